/*
 * Draws one page of the template and turns mouse, key, wheel and drop input into edits of the
 * document's objects and bands. Widget pixels become report units through kSheetMargin and the
 * zoom, and BandStrip::layout gives every band a caption and a body on the sheet, which anchor the
 * objects placed on it. A press picks a Drag mode and records each affected object's stored
 * rectangle in starts_. Each mouse move recomputes the objects from those records and the offset
 * since the press, and announces the change. The release commits the change under an undo name,
 * and Escape cancels it.
 */
#include "DesignCanvas.h"

#include "Bilingual.h"
#include "DesignerSettings.h"
#include "GroupResize.h"
#include "LineView.h"
#include "SelectionHandles.h"
#include "SheetPainter.h"
#include "TableView.h"

#include "DataTree.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

namespace tarvex::designer {

using engine::Band;
using engine::Object;
using engine::ObjectKind;

// Band children and page-level objects are the only ones handles, moves and nudges act on; bands
// themselves are not placed objects.
bool isPlacedObject(const Object* object) {
    return isOnBand(object) || isPageObject(object);
}

bool isOnBand(const Object* object) {
    return object && object->parent() && object->parent()->kind() == ObjectKind::Band;
}

bool isPageObject(const Object* object) {
    // A band whose parent is the page is excluded, so only plain objects outside any band count
    // here.
    return object && object->kind() != ObjectKind::Band && object->parent() &&
           object->parent()->kind() == ObjectKind::Page;
}

std::vector<Object*> pageObjects(const engine::Page& page) {
    std::vector<Object*> out;
    // Keeps the page's child order, which is also the drawing order, so the last entry is the
    // topmost.
    for (const auto& c : page.children())
        if (isPageObject(c.get()))
            out.push_back(c.get());
    return out;
}

// A table saved without a size of its own is as large as its grid: that is what the sheet draws,
// and where a click must find it.
bool sizedByGrid(const Object* o) {
    // Either side at zero or below counts, so a table with a stored width but no height still
    // takes its height from the grid.
    return o->kind() == ObjectKind::Table && (o->width <= 0 || o->height <= 0);
}

namespace {

QSizeF placedSize(const Object* o) {
    if (!sizedByGrid(o))
        return QSizeF(o->width, o->height);
    // Example: stored width 0 and height 50 with columns 30 and 40 gives 70 × 50; a stored
    // positive side always wins over the grid's sum.
    const auto& table = static_cast<const engine::TableView&>(*o);
    double w = 0, h = 0;
    for (double c : table.columnWidths())
        w += c;
    for (double r : table.rowHeights())
        h += r;
    return QSizeF(o->width > 0 ? o->width : w, o->height > 0 ? o->height : h);
}

} // namespace

bool isVerticalBand(const Object* object) {
    return object && object->kind() == ObjectKind::Band && static_cast<const Band*>(object)->vertical;
}

FlatSides flatSides(const Object& o) {
    // Diagonal lines and all non-lines may take any size, so they keep no side at zero.
    if (o.kind() != ObjectKind::Line || static_cast<const engine::LineView&>(o).diagonal)
        return {};
    // A point-sized line (0 × 0) gets neither flag, which lets a resize choose its direction.
    return {o.width == 0 && o.height != 0, o.height == 0 && o.width != 0};
}

DesignCanvas::DesignCanvas(DesignDocument& doc, int pageIndex, QWidget* parent)
    : QWidget(parent), doc_(doc), pageIndex_(pageIndex) {
    // Strong focus lets the arrow keys reach keyPressEvent for nudging after a click on the sheet.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking without a pressed button drives the cursor shapes shown over handles and band
    // edges.
    setMouseTracking(true);
    // SheetPainter paints the whole rect() on each paint, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    connect(&doc_, &DesignDocument::changed, this, [this] {
        // Band heights and page objects change the sheet's extent, so the size hint is re-read
        // before repainting.
        updateGeometry();
        adjustSize();
        update();
    });
    connect(&doc_, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
}

engine::Page* DesignCanvas::page() const {
    const auto pages = doc_.report().pages();
    // The index is checked against the current page list on every call, so a canvas whose page was
    // removed sees null instead of a stale page.
    return pageIndex_ >= 0 && std::size_t(pageIndex_) < pages.size() ? pages[std::size_t(pageIndex_)]
                                                                     : nullptr;
}

void DesignCanvas::setZoom(double zoom) {
    // Zoom is kept between a quarter and eight pixels per unit whatever the caller asks.
    zoom_ = std::clamp(zoom, 0.25, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

void DesignCanvas::setGrid(bool visible, bool snap) {
    grid_ = visible;
    snap_ = snap;
    update();
}

QPointF DesignCanvas::toUnits(const QPointF& pixel) const {
    // Example: with the margin of 18 and zoom 2, pixel (118, 58) becomes units (50, 20); toPixels
    // reverses it.
    return (pixel - QPointF(kSheetMargin, kSheetMargin)) / zoom_;
}

QPointF DesignCanvas::toPixels(const QPointF& units) const {
    return units * zoom_ + QPointF(kSheetMargin, kSheetMargin);
}

std::vector<BandStrip> DesignCanvas::strips() const {
    const engine::Page* p = page();
    return p ? BandStrip::layout(*p) : std::vector<BandStrip>{};
}

QPointF DesignCanvas::pageObjectOrigin() const {
    const engine::Page* p = page();
    // Page margins are stored in millimetres and converted to report units here.
    return p ? QPointF(p->leftMargin, p->topMargin) * engine::kUnitsPerMm : QPointF();
}

QRectF DesignCanvas::sheetRect(const Object* object) const {
    if (!isPlacedObject(object))
        return {};
    if (isPageObject(object)) // printed at its place from the margins' corner on every page
        return object->parent() == page()
                   ? QRectF(pageObjectOrigin() + QPointF(object->left, object->top), placedSize(object))
                   : QRectF();
    for (const BandStrip& s : strips())
        if (s.band == object->parent())
            return QRectF(QPointF(s.body.left() + object->left, s.body.top() + object->top),
                          placedSize(object));
    return {};
}

Object* DesignCanvas::elementAt(const QPointF& u) const {
    const auto all = strips();
    // Three pixels at any zoom: at zoom 2 the slack is 1.5 units, at zoom 0.5 it is 6.
    const double slack = 3 / zoom_; // thin lines are hard to hit exactly
    // Objects on the page itself are drawn above the strips, so they are hit first.
    const engine::Page* pg = page();
    if (pg) {
        const auto onPage = pageObjects(*pg);
        // Walked back to front so the object drawn last wins when rectangles overlap.
        for (auto it = onPage.rbegin(); it != onPage.rend(); ++it)
            if (sheetRect(*it).normalized().adjusted(-slack, -slack, slack, slack).contains(u))
                return *it;
    }
    // The objects of a strip are hit where they are drawn: inside the strip's area, so a text
    // running past the bottom of its band neither hides the next band's caption nor the objects
    // beneath it from a click.
    const double sheetWidth = pg ? pg->paperWidth * engine::kUnitsPerMm : 0;
    // Later strips and later children are tested first, matching the drawing order.
    for (auto s = all.rbegin(); s != all.rend(); ++s) {
        // shownArea limits the strip to what is drawn of it, using the paper width when the page
        // is known.
        if (!s->shownArea(sheetWidth).contains(u))
            continue;
        const auto& kids = s->band->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const Object* o = it->get();
            // Rectangles are normalized so lines and objects with negative extents still contain
            // points.
            const QRectF r = QRectF(QPointF(s->body.left() + o->left, s->body.top() + o->top), placedSize(o))
                                 .normalized()
                                 .adjusted(-slack, -slack, slack, slack);
            if (r.contains(u))
                return it->get();
        }
    }
    // A column's tab before the strips it crosses; its body only where no strip is.
    for (const BandStrip& s : all)
        if (s.vertical && s.caption.contains(u))
            return s.band;
    for (const BandStrip& s : all)
        if (!s.vertical && s.caption.united(s.body).contains(u))
            return s.band;
    for (const BandStrip& s : all)
        if (s.vertical && s.body.contains(u))
            return s.band;
    return nullptr;
}

QSize DesignCanvas::sizeHint() const {
    const engine::Page* p = page();
    if (!p)
        return QSize(200, 200);
    const double w = p->paperWidth * engine::kUnitsPerMm;
    const double h = BandStrip::sheetHeight(*p, strips());
    // The paper is scaled by the zoom, rounded up, and framed by the margin on both sides.
    return QSize(int(std::ceil(w * zoom_)) + 2 * kSheetMargin, int(std::ceil(h * zoom_)) + 2 * kSheetMargin);
}

double DesignCanvas::snap(double v) const {
    // With snapping off, values still round to whole units. Example with a step of 5: 12.4 becomes
    // 10 and 12.6 becomes 15.
    return snap_ ? std::round(v / DesignerSettings::kGridStep) * DesignerSettings::kGridStep : std::round(v);
}

double DesignCanvas::snapMoved(double v, double was) const {
    // The 1e-6 tolerance lets an edge the drag did not touch keep an off-grid position instead of
    // jumping to the grid.
    return std::abs(v - was) < 1e-6 ? was : snap(v);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SheetPainter::Marks marks;
    // Guides and the rubber rectangle are handed to the painter only in the modes that use them,
    // so leftovers from an earlier drag are not drawn.
    if (drag_ == Drag::Move)
        marks.guides = &guides_;
    if (drag_ == Drag::Rubber || drag_ == Drag::Place)
        marks.rubber = rubber_;
    SheetPainter(*this).paint(p, rect(), marks);
}

QList<Object*> DesignCanvas::placedSelection() const {
    QList<Object*> out;
    for (Object* o : doc_.selection())
        if (isPlacedObject(o))
            out.append(o);
    return out;
}

QRectF DesignCanvas::groupBox() const {
    const QList<Object*> placed = placedSelection();
    // A single object shows its own handles, so the group box exists only from two placed objects
    // up.
    if (placed.size() < 2)
        return {};
    QRectF box;
    for (Object* o : placed) {
        const QRectF r = sheetRect(o).normalized();
        // The first rectangle starts the box, and each later one widens it on whichever sides it
        // reaches past.
        box = box.isNull()
                  ? r
                  : QRectF(QPointF(std::min(box.left(), r.left()), std::min(box.top(), r.top())),
                           QPointF(std::max(box.right(), r.right()), std::max(box.bottom(), r.bottom())));
    }
    return box;
}

QRectF DesignCanvas::pixelRect(const QRectF& u) const {
    // Normalized so rectangles given by reversed corners still come out with positive size.
    return QRectF(toPixels(u.topLeft()), toPixels(u.bottomRight())).normalized();
}

int DesignCanvas::selectionHandleAt(const QPointF& pixel, QRectF* box) const {
    const auto& sel = doc_.selection();
    QRectF r = groupBox();
    int h = -1;
    // Priority: a group box, then a single placed object, then a single selected column's tab.
    if (!r.isNull()) {
        h = SelectionHandles::hit(pixelRect(r), pixel);
    } else if (sel.size() == 1 && isPlacedObject(sel[0])) {
        r = sheetRect(sel[0]);
        // A table sized by its grid is resized through its columns and rows, not by handles that
        // would give it a size of its own.
        h = sizedByGrid(sel[0]) ? -1 : SelectionHandles::hit(pixelRect(r), pixel);
    } else if (sel.size() == 1 && isVerticalBand(sel[0])) {
        // A column's width follows its sides; its height is the page's.
        for (const BandStrip& s : strips())
            if (s.band == sel[0])
                r = s.caption;
        // The rectangle is the column's caption, found in its strip.
        h = SelectionHandles::hit(pixelRect(r), pixel);
        // Only handle numbers 3 and 7 are kept for a column; any other hit counts as no handle.
        if (h != 3 && h != 7)
            h = -1;
    }
    // The box is reported even when no handle was hit, so callers get the rectangle the handles
    // were tested on.
    if (box)
        *box = r;
    return h;
}

void DesignCanvas::resizeGroup(const QPointF& d, bool keepProportions) {
    // The new group box is computed from the box at press time, the handle and the total drag
    // offset, not from the previous move.
    const QRectF to = GroupResize::box(groupStart_, handle_, d, keepProportions);
    // Edges that moved go on the grid where snapping is on; an edge the resize left where it was
    // stays there. An object never collapses below a unit (a line stays a line).
    auto fit = [this](double a, double length, double wasA, double wasLength) {
        // Example with snapping off: a = 10.6, length 0.3, wasA = 10 gives sa = 11 and sb = 11, so
        // the width falls back to max(1, round(0.3)) = 1.
        const double sa = snapMoved(a, wasA);
        // A side stored at zero, such as a straight line's, stays zero, so resizing a group never
        // tips a line into a diagonal.
        if (wasLength <= 0)
            return std::pair(sa, 0.0);
        const double sb = snapMoved(a + length, wasA + wasLength);
        return sb - sa >= 1 ? std::pair(sa, sb - sa) : std::pair(sa, std::max(1.0, std::round(length)));
    };
    for (const Start& s : starts_) {
        const QRectF placed =
            GroupResize::place(s.rect.translated(s.origin), groupStart_, to).translated(-s.origin);
        const auto [left, width] = fit(placed.left(), placed.width(), s.rect.left(), s.rect.width());
        const auto [top, height] = fit(placed.top(), placed.height(), s.rect.top(), s.rect.height());
        s.object->left = left;
        s.object->width = width;
        s.object->top = top;
        s.object->height = height;
    }
    // Objects are changed directly; the change opened at the press is committed on release.
    doc_.notifyChanged();
}

Band* DesignCanvas::bandAtEdge(const QPointF& u) const {
    const double slack = 3 / zoom_;
    for (const BandStrip& s : strips())
        if (!s.vertical && std::abs(u.y() - s.body.bottom()) <= slack && u.x() >= s.body.left() &&
            u.x() <= s.body.right())
            return s.band;
    return nullptr;
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Taking focus here makes the arrow keys act on what this click selects.
    setFocus();
    pressPixel_ = e->position().toPoint();
    pressUnits_ = toUnits(e->position());
    if (placing_) {
        // In placing mode every press starts a drawing, whatever lies under the cursor.
        rubber_ = QRectF(pressUnits_, QSizeF());
        drag_ = Drag::Place;
        return;
    }
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    QRectF handleBox;
    // Order of choice: resize handle, band edge, placed object, band caption, and else a rubber
    // band on empty sheet.
    handle_ = selectionHandleAt(e->position(), &handleBox);
    if (handle_ >= 0) {
        starts_.clear();
        const bool group = !groupBox().isNull();
        // Columns join a resize only when no group box exists; a group resize covers placed
        // objects alone.
        for (Object* o : doc_.selection())
            if (isPlacedObject(o) || (!group && isVerticalBand(o)))
                starts_.push_back({o, QRectF(o->left, o->top, o->width, o->height),
                                   sheetRect(o).topLeft() - QPointF(o->left, o->top)});
        // Opened here and closed by the release's commitChange or by Escape's cancelChange.
        doc_.beginChange();
        drag_ = group ? Drag::GroupResize : Drag::Resize;
        groupStart_ = handleBox;
        return;
    }
    // Shift skips the band edge so a shift-click near an edge can still add objects to the
    // selection.
    if (Band* b = bandAtEdge(pressUnits_); b && !shift) {
        dragBand_ = b;
        bandStartHeight_ = b->height;
        doc_.setSelection({b});
        doc_.beginChange();
        drag_ = Drag::BandHeight;
        return;
    }
    Object* hit = elementAt(pressUnits_);
    if (hit && isPlacedObject(hit)) {
        if (shift) {
            // A shift-click only toggles; it never starts a drag.
            doc_.toggleSelected(hit);
            return;
        }
        // Pressing an already selected object keeps the whole selection, so several objects move
        // together.
        if (!doc_.isSelected(hit))
            doc_.setSelection({hit});
        starts_.clear();
        for (Object* o : doc_.selection())
            if (isPlacedObject(o))
                starts_.push_back({o, QRectF(o->left, o->top, o->width, o->height), QPointF()});
        // No change is opened yet: a click without movement must not leave an undo step.
        drag_ = Drag::Pending;
        return;
    }
    if (hit && !shift) {
        const auto all = strips();
        for (const BandStrip& s : all)
            if (s.band == hit && s.caption.contains(pressUnits_)) {
                doc_.setSelection({hit});
                // A column is moved sideways by its tab.
                if (s.vertical) {
                    starts_ = {{hit, QRectF(hit->left, hit->top, hit->width, hit->height), QPointF()}};
                    drag_ = Drag::Pending;
                }
                return;
            }
    }
    // Shift keeps the current selection so the rubber band can add to it on release.
    if (!shift)
        doc_.setSelection({});
    rubber_ = QRectF(pressUnits_, QSizeF());
    drag_ = Drag::Rubber;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    const QPointF u = toUnits(e->position());
    // Reported on every move, dragging or not, for a position readout.
    emit cursorMoved(u);
    // The offset is measured from the press, so each move sets positions from starts_ rather than
    // adding to the last move.
    const QPointF d = u - pressUnits_;
    switch (drag_) {
    case Drag::None: {
        if (placing_)
            return;
        // A handle's cursor overrides the band edge's split cursor when both are under the mouse.
        Qt::CursorShape shape = bandAtEdge(u) ? Qt::SplitVCursor : Qt::ArrowCursor;
        if (const int h = selectionHandleAt(e->position()); h >= 0)
            shape = SelectionHandles::cursor(h);
        setCursor(shape);
        return;
    }
    case Drag::Pending:
        // Three pixels of Manhattan distance separate a click from a drag; only then does the move
        // open a change.
        if ((e->position().toPoint() - pressPixel_).manhattanLength() < 3)
            return;
        doc_.beginChange();
        drag_ = Drag::Move;
        [[fallthrough]];
    case Drag::Move: moveSelection(d); break;
    case Drag::Resize: {
        // A single-object resize; starts_ holds that one object.
        const Start& s = starts_.front();
        if (isVerticalBand(s.object)) {
            // Only the sides move: the column's Top and Height stay as the file has them.
            const QRectF r = SelectionHandles::resized(s.rect, handle_, d, 1);
            const double left = snap(r.left()), right = snap(r.right());
            // If snapping would make the column narrower than a unit, the unsnapped sides are
            // kept.
            s.object->left = right - left >= 1 ? left : r.left();
            s.object->width = right - left >= 1 ? right - left : r.width();
            doc_.notifyChanged();
            break;
        }
        const bool line = s.object->kind() == ObjectKind::Line;
        // Lines may shrink to zero, other objects not below a unit.
        QRectF r = SelectionHandles::resized(s.rect, handle_, d, line ? 0 : 1);
        // Only the edges the handle drags go on the grid; the others stay where they are.
        const QRectF snapped(
            QPointF(snapMoved(r.left(), s.rect.left()), snapMoved(r.top(), s.rect.top())),
            QPointF(snapMoved(r.right(), s.rect.right()), snapMoved(r.bottom(), s.rect.bottom())));
        // The snapped rectangle is used only if it keeps the minimum size; otherwise the raw one
        // stays.
        if (snapped.width() >= (line ? 0 : 1) && snapped.height() >= (line ? 0 : 1))
            r = snapped;
        // A straight line only grows along itself; a point-sized one follows the longer drag.
        FlatSides flat = flatSides(*s.object);
        if (line && s.rect.width() == 0 && s.rect.height() == 0 &&
            !static_cast<const engine::LineView*>(s.object)->diagonal) {
            // Example: a point-sized line dragged by (20, 5) gets flat.width false and flat.height
            // true, so it becomes a horizontal line.
            flat.width = std::abs(d.x()) < std::abs(d.y());
            flat.height = !flat.width;
        }
        if (flat.width)
            r = QRectF(s.rect.left(), r.top(), 0, r.height());
        if (flat.height)
            r = QRectF(r.left(), s.rect.top(), r.width(), 0);
        s.object->left = r.left();
        s.object->top = r.top();
        s.object->width = r.width();
        s.object->height = r.height();
        doc_.notifyChanged();
        break;
    }
    case Drag::GroupResize: resizeGroup(d, e->modifiers() & Qt::ShiftModifier); break;
    case Drag::BandHeight:
        // The height is snapped from the height at press time and never goes below zero.
        dragBand_->height = std::max(0.0, snap(bandStartHeight_ + d.y()));
        doc_.notifyChanged();
        break;
    case Drag::Rubber:
    case Drag::Place:
        // Normalized so a drag up or left still gives a positive rectangle.
        rubber_ = QRectF(pressUnits_, u).normalized();
        update();
        break;
    }
}

void DesignCanvas::moveSelection(const QPointF& d) {
    for (const Start& s : starts_) {
        // Positions come from the stored start plus the offset, snapped, so repeated moves do not
        // accumulate rounding.
        s.object->left = snap(s.rect.left() + d.x());
        // A column keeps its top and only moves sideways.
        if (!isVerticalBand(s.object)) // a column moves along the page only
            s.object->top = snap(s.rect.top() + d.y());
    }
    // Runs after snapping, so any catch on another object is added to the snapped position.
    lineUpWithOthers();
    doc_.notifyChanged();
}

// Edges and centres near those of other objects catch on them.
void DesignCanvas::lineUpWithOthers() {
    guides_ = {};
    // Collects the selected objects' sheet box and every unselected band child; page objects take
    // no part.
    QRectF box;
    std::vector<QRectF> others;
    for (const BandStrip& s : strips())
        for (const auto& c : s.band->children()) {
            const QRectF r =
                QRectF(s.body.left() + c->left, s.body.top() + c->top, c->width, c->height).normalized();
            if (!doc_.isSelected(c.get()))
                others.push_back(r);
            else
                box = box.isNull() ? r : box.united(r);
        }
    // Nothing lines up when the selection has no band object, nothing else is on the bands, or a
    // column is being moved.
    if (box.isNull() || others.empty() ||
        std::any_of(starts_.begin(), starts_.end(), [](const Start& s) { return !isPlacedObject(s.object); }))
        return;
    // With the grid on, objects stay on it and the lines only show what already lines up; without
    // it, edges within a few pixels catch.
    guides_ = SnapGuides::find(box, others, snap_ ? 0.01 : 4 / zoom_);
    for (const Start& s : starts_) {
        // Every moved object gets the same shift, so the selection keeps its shape.
        s.object->left += guides_.shift.x();
        s.object->top += guides_.shift.y();
    }
}

// An object dropped with its top-left corner on another band moves to that band.
void DesignCanvas::finishMove() {
    const auto all = strips();
    for (const Start& s : starts_) {
        // Objects of a column stay in it, and nothing falls into a column that crosses a strip.
        // Objects on the page itself stay there.
        if (!isOnBand(s.object) || static_cast<const Band*>(s.object->parent())->vertical)
            continue;
        // The sheet rectangle is taken before the object changes parent, while it still reflects
        // where it was dropped.
        const QRectF r = sheetRect(s.object);
        for (const BandStrip& strip : all) {
            // Only horizontal strips other than the current band take objects, and the top-left
            // corner decides which.
            if (strip.vertical || strip.band == s.object->parent() || !strip.body.contains(r.topLeft()))
                continue;
            // The same object changes owner, so the selection and starts_ still point at it
            // afterwards.
            std::unique_ptr<Object> owned = s.object->parent()->takeChild(s.object);
            // New left and top are the sheet position relative to the new band's body, snapped.
            owned->top = snap(r.top() - strip.body.top());
            owned->left = snap(r.left() - strip.body.left());
            strip.band->addChild(std::move(owned));
            // The first matching strip takes the object.
            break;
        }
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // drag_ is reset before any signal or commit so handlers see the canvas idle.
    const Drag was = std::exchange(drag_, Drag::None);
    switch (was) {
    case Drag::Move:
        guides_ = {};
        // Re-banding happens before the commit so it is part of the same undo step as the move.
        finishMove();
        doc_.commitChange(Pick(QStringLiteral("Перемещение\r\nMove")));
        break;
    case Drag::Resize: doc_.commitChange(Pick(QStringLiteral("Изменение размера\r\nResize"))); break;
    case Drag::GroupResize:
        doc_.commitChange(Pick(QStringLiteral("Изменение размера группы\r\nResize group")));
        break;
    case Drag::BandHeight:
        if (engine::Page* pg = page())
            BandStrip::storePlaces(*pg);
        doc_.commitChange(Pick(QStringLiteral("Высота бэнда\r\nBand height")));
        break;
    case Drag::Rubber: {
        // The rubber band picks what it touches of the objects as drawn, cut to their strips.
        QList<Object*> picked = (e->modifiers() & Qt::ShiftModifier) ? doc_.selection() : QList<Object*>{};
        const double sheetWidth = page() ? page()->paperWidth * engine::kUnitsPerMm : 0;
        for (const BandStrip& s : strips())
            for (const auto& c : s.band->children())
                if (rubber_.intersects(QRectF(s.body.left() + c->left, s.body.top() + c->top,
                                              std::max(1.0, c->width), std::max(1.0, c->height))
                                           .intersected(s.shownArea(sheetWidth))) &&
                    !picked.contains(c.get()))
                    picked.append(c.get());
        if (const engine::Page* pg = page())
            for (Object* o : pageObjects(*pg))
                if (rubber_.intersects(sheetRect(o).normalized().adjusted(0, 0, 1, 1)) && !picked.contains(o))
                    picked.append(o);
        rubber_ = QRectF();
        doc_.setSelection(picked);
        update();
        break;
    }
    case Drag::Place: {
        // The band is the one where the drawing began; the rectangle is cut to its width.
        Band* band = bandAt(pressUnits_);
        QRectF r;
        if (band) {
            const QPointF a = toBand(band, pressUnits_);
            // Under four pixels of Manhattan distance counts as a click and gives an empty
            // rectangle at the press point.
            const bool dragged = (e->position().toPoint() - pressPixel_).manhattanLength() >= 4;
            const QPointF b = dragged ? toBand(band, toUnits(e->position())) : a;
            r = QRectF(a, b).normalized();
            // The rectangle is clamped to the band's left and top, and to its width when the band
            // has one.
            r.setLeft(std::max(0.0, r.left()));
            r.setTop(std::max(0.0, r.top()));
            if (band->width > 0 && r.right() > band->width)
                r.setRight(std::max(r.left(), band->width));
            if (!dragged)
                r.setSize(QSizeF());
        }
        rubber_ = QRectF();
        update();
        // Before the mode ends: the tool that drew it is still chosen. The new object may bring a
        // page (a sub-report's), and the tabs with this sheet are built anew.
        const QPointer<DesignCanvas> alive(this);
        emit placeRequested(band, r);
        if (alive)
            setPlacing(false);
        return;
    }
    // A Pending press that never moved opened no change, so there is nothing to commit.
    default: break;
    }
    starts_.clear();
}

void DesignCanvas::setPlacing(bool on) {
    if (placing_ == on)
        return;
    placing_ = on;
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    if (!on) {
        // A drawing in progress is dropped along with the mode.
        if (drag_ == Drag::Place)
            drag_ = Drag::None;
        emit placingEnded();
    }
}

QRect DesignCanvas::pixelRectOf(const Object* object) const {
    if (!isPlacedObject(object))
        return {};
    // Only objects whose band has a strip on this page get a rectangle; page objects and objects
    // of other pages get an empty one.
    for (const BandStrip& s : strips())
        if (s.band == object->parent())
            return pixelRect(sheetRect(object)).toAlignedRect();
    return {}; // on another page
}

Band* DesignCanvas::bandAt(const QPointF& u) const {
    const auto all = strips();
    // Horizontal strips take precedence because columns cross them.
    for (const BandStrip& s : all)
        if (!s.vertical && s.body.contains(u))
            return s.band;
    for (const BandStrip& s : all)
        if (s.vertical && s.body.contains(u))
            return s.band;
    return nullptr;
}

QPointF DesignCanvas::toBand(const Band* band, const QPointF& u) const {
    for (const BandStrip& s : strips())
        if (s.band == band)
            return QPointF(snap(u.x() - s.body.left()), snap(u.y() - s.body.top()));
    // A band with no strip on this page leaves the point unchanged.
    return u;
}

void DesignCanvas::contextMenuEvent(QContextMenuEvent* e) {
    // A right click during a drag is ignored so it cannot change the selection mid-drag.
    if (drag_ != Drag::None)
        return;
    Object* hit = elementAt(toUnits(e->pos()));
    // Right-clicking a selected object keeps the multi-selection for the menu; right-clicking bare
    // sheet clears it.
    if (hit && !doc_.isSelected(hit))
        doc_.setSelection({hit});
    else if (!hit)
        doc_.setSelection({});
    emit contextMenuRequested(hit, e->globalPos());
    e->accept();
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* e) {
    // Only data tree entries carrying an expression are accepted.
    if (e->mimeData()->hasFormat(DataTree::expressionMime()))
        e->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* e) {
    const QPointF u = toUnits(e->position());
    emit cursorMoved(u);
    // Accepted only over a band or an element, so a drop outside every band is refused.
    if (e->mimeData()->hasFormat(DataTree::expressionMime()) && (bandAt(u) || elementAt(u)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* e) {
    const QMimeData* mime = e->mimeData();
    if (!mime->hasFormat(DataTree::expressionMime()))
        return;
    e->acceptProposedAction();
    // The data set part is empty when the dragged entry carried none, since QMimeData::data gives
    // an empty array for a missing format.
    emit expressionDropped(QString::fromUtf8(mime->data(DataTree::expressionMime())),
                           QString::fromUtf8(mime->data(DataTree::dataSetMime())), toUnits(e->position()));
}

void DesignCanvas::nudge(int dx, int dy, bool resize, bool fine) {
    // Ctrl or snapping off gives one-unit steps; otherwise one key press moves a whole grid step.
    const double step = fine || !snap_ ? 1.0 : DesignerSettings::kGridStep;
    QList<Object*> placed;
    for (Object* o : doc_.selection())
        if (isPlacedObject(o) || (isVerticalBand(o) && dx != 0))
            placed.append(o);
    if (placed.isEmpty())
        return;
    const QString what = resize ? Pick(QStringLiteral("Изменение размера\r\nResize"))
                                : Pick(QStringLiteral("Перемещение\r\nMove"));
    doc_.modify(
        what,
        [&] {
            for (Object* o : placed) {
                if (isVerticalBand(o)) { // a column only moves sideways and changes its width
                    if (resize)
                        o->width = std::max(1.0, o->width + dx * step);
                    else
                        o->left += dx * step;
                } else if (resize) {
                    // A straight line keeps its zero side and at least a unit of length.
                    const FlatSides flat = flatSides(*o);
                    if (!flat.width)
                        o->width = std::max(flat.height ? 1.0 : 0.0, o->width + dx * step);
                    if (!flat.height)
                        o->height = std::max(flat.width ? 1.0 : 0.0, o->height + dy * step);
                } else {
                    o->left += dx * step;
                    o->top += dy * step;
                }
            }
        },
        resize ? 2 : 1);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    Object* hit = elementAt(toUnits(e->position()));
    // Only placed objects open an editor; a double click on a band does nothing.
    if (isPlacedObject(hit)) {
        doc_.setSelection({hit});
        emit editRequested(hit);
    }
}

void DesignCanvas::wheelEvent(QWheelEvent* e) {
    // Without Ctrl, or for a purely horizontal wheel, the event goes back to the parent.
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0) {
        e->ignore(); // the scroll area scrolls
        return;
    }
    // Only the direction is sent; the receiver picks the zoom level.
    emit zoomStep(e->angleDelta().y() > 0 ? 1 : -1);
    e->accept();
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    // Shift makes arrows resize and Ctrl makes them move in fine steps; both can combine.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const bool fine = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left: nudge(-1, 0, resize, fine); return;
    case Qt::Key_Right: nudge(1, 0, resize, fine); return;
    case Qt::Key_Up: nudge(0, -1, resize, fine); return;
    case Qt::Key_Down: nudge(0, 1, resize, fine); return;
    case Qt::Key_Escape:
        // Escape first ends placing, then cancels a drag's change, and otherwise clears the
        // selection.
        if (placing_) {
            rubber_ = QRectF();
            setPlacing(false);
            update();
        } else if (drag_ != Drag::None) {
            drag_ = Drag::None;
            doc_.cancelChange();
        } else {
            doc_.setSelection({});
        }
        return;
    default: QWidget::keyPressEvent(e);
    }
}

} // namespace tarvex::designer

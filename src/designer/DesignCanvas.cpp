#include "DesignCanvas.h"

#include "Bilingual.h"
#include "DesignerSettings.h"
#include "ObjectPainter.h"
#include "SelectionHandles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tarvex::designer {

using engine::Band;
using engine::Object;
using engine::ObjectKind;

bool isPlacedObject(const Object* object)
{
    return object && object->parent() && object->parent()->kind() == ObjectKind::Band;
}

DesignCanvas::DesignCanvas(DesignDocument& doc, int pageIndex, QWidget* parent)
    : QWidget(parent), doc_(doc), pageIndex_(pageIndex)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&doc_, &DesignDocument::changed, this, [this] {
        updateGeometry();
        adjustSize();
        update();
    });
    connect(&doc_, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
}

engine::Page* DesignCanvas::page() const
{
    const auto pages = doc_.report().pages();
    return pageIndex_ >= 0 && std::size_t(pageIndex_) < pages.size() ? pages[std::size_t(pageIndex_)] : nullptr;
}

void DesignCanvas::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

void DesignCanvas::setGrid(bool visible, bool snap)
{
    grid_ = visible;
    snap_ = snap;
    update();
}

QPointF DesignCanvas::toUnits(const QPointF& pixel) const
{
    return (pixel - QPointF(kSheetMargin, kSheetMargin)) / zoom_;
}

QPointF DesignCanvas::toPixels(const QPointF& units) const
{
    return units * zoom_ + QPointF(kSheetMargin, kSheetMargin);
}

std::vector<BandStrip> DesignCanvas::strips() const
{
    const engine::Page* p = page();
    return p ? BandStrip::layout(*p) : std::vector<BandStrip>{};
}

QRectF DesignCanvas::sheetRect(const Object* object) const
{
    if (!isPlacedObject(object))
        return {};
    for (const BandStrip& s : strips())
        if (s.band == object->parent())
            return QRectF(s.body.left() + object->left, s.body.top() + object->top, object->width, object->height);
    return {};
}

Object* DesignCanvas::elementAt(const QPointF& u) const
{
    const auto all = strips();
    const double slack = 3 / zoom_; // thin lines are hard to hit exactly
    for (auto s = all.rbegin(); s != all.rend(); ++s) {
        const auto& kids = s->band->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const Object* o = it->get();
            const QRectF r = QRectF(s->body.left() + o->left, s->body.top() + o->top, o->width, o->height)
                                 .normalized()
                                 .adjusted(-slack, -slack, slack, slack);
            if (r.contains(u))
                return it->get();
        }
    }
    for (const BandStrip& s : all)
        if (s.caption.united(s.body).contains(u))
            return s.band;
    return nullptr;
}

QSize DesignCanvas::sizeHint() const
{
    const engine::Page* p = page();
    if (!p)
        return QSize(200, 200);
    const double w = p->paperWidth * engine::kUnitsPerMm;
    const double h = BandStrip::sheetHeight(*p, strips());
    return QSize(int(std::ceil(w * zoom_)) + 2 * kSheetMargin, int(std::ceil(h * zoom_)) + 2 * kSheetMargin);
}

double DesignCanvas::snap(double v) const
{
    return snap_ ? std::round(v / DesignerSettings::kGridStep) * DesignerSettings::kGridStep : std::round(v);
}

void DesignCanvas::paintStrip(QPainter& p, const BandStrip& s) const
{
    const Band& b = *s.band;
    const bool selected = doc_.isSelected(&b);
    QColor cap = BandStrip::kindColor(b.bandKind());
    p.fillRect(s.caption, selected ? cap.darker(125) : cap);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    f.setBold(selected);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    QString label = BandStrip::kindName(b.bandKind()) + QStringLiteral(": ") + b.name;
    if (!b.boundDataSetName().isEmpty())
        label += QStringLiteral("  \u2192 ") + b.boundDataSetName();
    if (!b.visible)
        label += Pick(QStringLiteral("  (скрыт)\r\n  (hidden)"));
    p.drawText(s.caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.drawText(s.caption.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(b.height / engine::kUnitsPerMm / 10, 'f', 2) + Pick(QStringLiteral(" см\r\n cm")));
    if (b.fillColor != engine::kColorNone)
        p.fillRect(s.body, engine::toQColor(b.fillColor));
    if (grid_ && s.body.height() > 0) {
        QPolygonF dots;
        const double step = DesignerSettings::kGridStep;
        for (double y = s.body.top(); y <= s.body.bottom(); y += step)
            for (double x = s.body.left(); x <= s.body.right(); x += step)
                dots << QPointF(x, y);
        p.setPen(QPen(QColor(170, 180, 195), 1.2 / zoom_));
        p.drawPoints(dots);
    }
    p.setPen(QPen(cap.darker(140), 0));
    p.drawLine(s.body.bottomLeft(), s.body.bottomRight());
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x8c, 0x96, 0xa2));
    const engine::Page* pg = page();
    if (!pg)
        return;
    const auto all = strips();
    const QRectF sheet(0, 0, pg->paperWidth * engine::kUnitsPerMm, BandStrip::sheetHeight(*pg, all));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.save();
    p.translate(kSheetMargin, kSheetMargin);
    p.scale(zoom_, zoom_);
    p.fillRect(sheet.translated(3 / zoom_, 3 / zoom_), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    const QRectF margins = sheet.adjusted(pg->leftMargin * engine::kUnitsPerMm, pg->topMargin * engine::kUnitsPerMm,
                                          -pg->rightMargin * engine::kUnitsPerMm,
                                          -pg->bottomMargin * engine::kUnitsPerMm);
    p.setPen(QPen(QColor(120, 150, 200), 0, Qt::DashLine));
    p.drawRect(margins);
    // The paper's own end, where the stacked strips run past it.
    if (sheet.height() > pg->paperHeight * engine::kUnitsPerMm + 0.5) {
        const double y = pg->paperHeight * engine::kUnitsPerMm;
        p.setPen(QPen(QColor(220, 120, 120), 0, Qt::DashDotLine));
        p.drawLine(QPointF(0, y), QPointF(sheet.width(), y));
    }
    for (const BandStrip& s : all)
        paintStrip(p, s);
    for (const BandStrip& s : all) {
        p.save();
        p.setClipRect(s.body.adjusted(-1, -1, 1, 1).united(QRectF(s.body.left(), s.body.top(), sheet.width(), 0)));
        for (const auto& c : s.band->children())
            ObjectPainter::paint(p, *c, QRectF(s.body.left() + c->left, s.body.top() + c->top, c->width, c->height));
        p.restore();
    }
    if (drag_ == Drag::Rubber && !rubber_.isNull()) {
        p.setPen(QPen(QColor(30, 110, 220), 0, Qt::DashLine));
        p.setBrush(QColor(30, 110, 220, 30));
        p.drawRect(rubber_);
    }
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto& sel = doc_.selection();
    for (int i = 0; i < sel.size(); ++i) {
        const QRectF r = sheetRect(sel[i]);
        if (r.isNull() && !isPlacedObject(sel[i]))
            continue;
        SelectionHandles::paint(p, QRectF(toPixels(r.topLeft()), toPixels(r.bottomRight())).normalized(), i == 0);
    }
}

Band* DesignCanvas::bandAtEdge(const QPointF& u) const
{
    const double slack = 3 / zoom_;
    for (const BandStrip& s : strips())
        if (std::abs(u.y() - s.body.bottom()) <= slack && u.x() >= s.body.left() && u.x() <= s.body.right())
            return s.band;
    return nullptr;
}

void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setFocus();
    pressPixel_ = e->position().toPoint();
    pressUnits_ = toUnits(e->position());
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const auto& sel = doc_.selection();
    if (sel.size() == 1 && isPlacedObject(sel[0])) {
        const QRectF r = sheetRect(sel[0]);
        handle_ = SelectionHandles::hit(QRectF(toPixels(r.topLeft()), toPixels(r.bottomRight())), e->position());
        if (handle_ >= 0) {
            starts_ = {{sel[0], QRectF(sel[0]->left, sel[0]->top, sel[0]->width, sel[0]->height)}};
            doc_.beginChange();
            drag_ = Drag::Resize;
            return;
        }
    }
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
            doc_.toggleSelected(hit);
            return;
        }
        if (!doc_.isSelected(hit))
            doc_.setSelection({hit});
        starts_.clear();
        for (Object* o : doc_.selection())
            if (isPlacedObject(o))
                starts_.push_back({o, QRectF(o->left, o->top, o->width, o->height)});
        drag_ = Drag::Pending;
        return;
    }
    if (hit && !shift) {
        const auto all = strips();
        for (const BandStrip& s : all)
            if (s.band == hit && s.caption.contains(pressUnits_)) {
                doc_.setSelection({hit});
                return;
            }
    }
    if (!shift)
        doc_.setSelection({});
    rubber_ = QRectF(pressUnits_, QSizeF());
    drag_ = Drag::Rubber;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF u = toUnits(e->position());
    emit cursorMoved(u);
    const QPointF d = u - pressUnits_;
    switch (drag_) {
    case Drag::None: {
        Qt::CursorShape shape = bandAtEdge(u) ? Qt::SplitVCursor : Qt::ArrowCursor;
        const auto& sel = doc_.selection();
        if (sel.size() == 1 && isPlacedObject(sel[0])) {
            const QRectF r = sheetRect(sel[0]);
            const int h = SelectionHandles::hit(QRectF(toPixels(r.topLeft()), toPixels(r.bottomRight())), e->position());
            if (h >= 0)
                shape = SelectionHandles::cursor(h);
        }
        setCursor(shape);
        return;
    }
    case Drag::Pending:
        if ((e->position().toPoint() - pressPixel_).manhattanLength() < 3)
            return;
        doc_.beginChange();
        drag_ = Drag::Move;
        [[fallthrough]];
    case Drag::Move:
        moveSelection(d);
        break;
    case Drag::Resize: {
        const Start& s = starts_.front();
        const bool line = s.object->kind() == ObjectKind::Line;
        QRectF r = SelectionHandles::resized(s.rect, handle_, d, line ? 0 : 1);
        const QRectF snapped(QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom())));
        if (snapped.width() >= (line ? 0 : 1) && snapped.height() >= (line ? 0 : 1))
            r = snapped;
        s.object->left = r.left();
        s.object->top = r.top();
        s.object->width = r.width();
        s.object->height = r.height();
        doc_.notifyChanged();
        break;
    }
    case Drag::BandHeight:
        dragBand_->height = std::max(0.0, snap(bandStartHeight_ + d.y()));
        doc_.notifyChanged();
        break;
    case Drag::Rubber:
        rubber_ = QRectF(pressUnits_, u).normalized();
        update();
        break;
    }
}

void DesignCanvas::moveSelection(const QPointF& d)
{
    for (const Start& s : starts_) {
        s.object->left = snap(s.rect.left() + d.x());
        s.object->top = snap(s.rect.top() + d.y());
    }
    doc_.notifyChanged();
}

// An object dropped with its top-left corner on another band moves to that band.
void DesignCanvas::finishMove()
{
    const auto all = strips();
    for (const Start& s : starts_) {
        const QRectF r = sheetRect(s.object);
        for (const BandStrip& strip : all) {
            if (strip.band == s.object->parent() || !strip.body.contains(r.topLeft()))
                continue;
            std::unique_ptr<Object> owned = s.object->parent()->takeChild(s.object);
            owned->top = snap(r.top() - strip.body.top());
            owned->left = snap(r.left() - strip.body.left());
            strip.band->addChild(std::move(owned));
            break;
        }
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag was = std::exchange(drag_, Drag::None);
    switch (was) {
    case Drag::Move:
        finishMove();
        doc_.commitChange(Pick(QStringLiteral("Перемещение\r\nMove")));
        break;
    case Drag::Resize:
        doc_.commitChange(Pick(QStringLiteral("Изменение размера\r\nResize")));
        break;
    case Drag::BandHeight:
        if (engine::Page* pg = page())
            BandStrip::storePlaces(*pg);
        doc_.commitChange(Pick(QStringLiteral("Высота бэнда\r\nBand height")));
        break;
    case Drag::Rubber: {
        QList<Object*> picked = (e->modifiers() & Qt::ShiftModifier) ? doc_.selection() : QList<Object*>{};
        for (const BandStrip& s : strips())
            for (const auto& c : s.band->children())
                if (rubber_.intersects(QRectF(s.body.left() + c->left, s.body.top() + c->top,
                                              std::max(1.0, c->width), std::max(1.0, c->height)))
                    && !picked.contains(c.get()))
                    picked.append(c.get());
        rubber_ = QRectF();
        doc_.setSelection(picked);
        update();
        break;
    }
    default:
        break;
    }
    starts_.clear();
}

void DesignCanvas::nudge(int dx, int dy, bool resize, bool fine)
{
    const double step = fine || !snap_ ? 1.0 : DesignerSettings::kGridStep;
    QList<Object*> placed;
    for (Object* o : doc_.selection())
        if (isPlacedObject(o))
            placed.append(o);
    if (placed.isEmpty())
        return;
    const QString what = resize ? Pick(QStringLiteral("Изменение размера\r\nResize"))
                                : Pick(QStringLiteral("Перемещение\r\nMove"));
    doc_.modify(what, [&] {
        for (Object* o : placed) {
            if (resize) {
                o->width = std::max(0.0, o->width + dx * step);
                o->height = std::max(0.0, o->height + dy * step);
            } else {
                o->left += dx * step;
                o->top += dy * step;
            }
        }
    }, resize ? 2 : 1);
}

void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    const bool fine = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Left: nudge(-1, 0, resize, fine); return;
    case Qt::Key_Right: nudge(1, 0, resize, fine); return;
    case Qt::Key_Up: nudge(0, -1, resize, fine); return;
    case Qt::Key_Down: nudge(0, 1, resize, fine); return;
    case Qt::Key_Escape:
        if (drag_ != Drag::None) {
            drag_ = Drag::None;
            doc_.cancelChange();
        } else {
            doc_.setSelection({});
        }
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace tarvex::designer

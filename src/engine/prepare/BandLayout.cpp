/*
 * Turns a band's template objects into positioned print items for one printing of the band. layout
 * collects the band's children and passes each to placeObject, which dispatches by object kind to
 * a place method that fills a Placed record with the object's rect, content height, stretch mode
 * and items. Cells of a cross table are then repeated under each vertical band, stretching grows
 * objects and shifts those below them, and each item is finally moved by its object's shift into a
 * BandImage. Placement reads and writes the shared ReportContext (current band, line, cross row
 * and column, vertical column), so the order of these steps matters. BandImage::splitAt later cuts
 * a finished image at a height.
 */
#include "BandLayout_p.h"

#include "BarcodeLayout_p.h"
#include "ChartLayout_p.h"
#include "CheckBoxView.h"
#include "CrossLayout_p.h"
#include "GradientLayout_p.h"
#include "LineView.h"
#include "MemoView.h"
#include "PictureView.h"
#include "RichText_p.h"
#include "RichView.h"
#include "ShapeView.h"
#include "SubreportView.h"
#include "TableView.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvex::engine {

namespace {

// Any other style name, including an empty one, draws solid.
Qt::PenStyle penStyle(const QString& s) {
    if (s == QLatin1String("fsDash"))
        return Qt::DashLine;
    if (s == QLatin1String("fsDot"))
        return Qt::DotLine;
    if (s == QLatin1String("fsDashDot"))
        return Qt::DashDotLine;
    if (s == QLatin1String("fsDashDotDot"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

// Collects the fill and the view's own frame into one RectItem; callers draw fill and frame as
// separate items taken from it, and placeMemo replaces the frame with the one its style resolves.
RectItem boxOf(const View& v, const QRectF& r, FrColor fill) {
    RectItem b;
    b.rect = r;
    b.fill = toQColor(fill);
    b.frameSides = v.frame.sides;
    b.frameWidth = v.frame.width;
    b.frameColor = toQColor(v.frame.color);
    b.frameStyle = penStyle(v.frame.style);
    return b;
}

} // namespace

// One object's layout while its band is laid out: where it sits, how it grows and moves, and the
// items it draws.
struct BandLayout::Placed {
    Object* obj = nullptr;
    QRectF rect; // relative to the band, after stretching (before shifting)
    // Template top and bottom; shifting compares these, not the stretched rect, to decide what
    // lies above what.
    double tplTop = 0;
    double tplBottom = 0;
    // Height added by stretching, negative when the content is smaller; objects below an
    // overlapping one shift by at least this plus that object's own shift.
    double growth = 0;
    // Downward move applied to every item of the object when the BandImage is built.
    double shift = 0;
    StretchMode stretch = StretchMode::DontStretch;
    double needed = 0;                     // content height for stretching
    std::vector<PreparedElement> elements; // positioned relative to the band at the template top
    // A sub-report draws nothing here; layout reports its position in the BandImage instead.
    bool isSubreport = false;
};

// The hook, when set, runs for each object just before it is placed, for each cross reached
// through NextCross and for each pass over a vertical band.
BandLayout::BandLayout(Report& report, ReportContext& context, Hook hook)
    : report_(report), ctx_(context), hook_(std::move(hook)) {}

TextFont BandLayout::textFont(const Font& f) const {
    TextFont t;
    // An empty font name falls back to Arial; the size is the font's pixel height.
    t.family = f.name.isEmpty() ? QStringLiteral("Arial") : f.name;
    t.pixelSize = f.pixelHeight();
    t.style = f.style;
    return t;
}

// Adds the object's Placed record to out unless it follows another cross, is invisible once the
// hook has run, or is an undrawable kind without size; x is the left edge in band coordinates,
// which differs from o.left for table and cross cells.
void BandLayout::placeObject(Object& o, Band& band, double x, std::vector<Placed>& out) {
    // A cross named as another's NextCross prints beside that one (its events run there), not at its
    // own place.
    if (o.kind() == ObjectKind::Cross && followsAnotherCross(static_cast<const CrossView&>(o)))
        return;
    // The hook runs before the visibility test, so a handler can still hide or show the object.
    if (hook_)
        hook_(o);
    if (!o.visible)
        return;
    Placed p;
    p.obj = &o;
    // Negative template sizes are clamped to 0, and tplBottom follows the clamped height.
    p.rect = QRectF(x, o.top, std::max(0.0, o.width), std::max(0.0, o.height));
    p.tplTop = o.top;
    p.tplBottom = o.top + p.rect.height();
    p.elements.reserve(3); // a memo's fill, text and frame

    switch (o.kind()) {
    case ObjectKind::Memo: placeMemo(o, band, p); break;
    case ObjectKind::Rich: placeRich(o, band, p); break;
    case ObjectKind::Picture: placePicture(o, band, p); break;
    case ObjectKind::Line: placeLine(o, band, p); break;
    case ObjectKind::Shape: placeShape(o, band, p); break;
    case ObjectKind::Chart: placeChart(o, band, p); break;
    case ObjectKind::Barcode: placeBarcode(o, band, p); break;
    case ObjectKind::CheckBox: placeCheckBox(o, band, p); break;
    case ObjectKind::Gradient: placeGradient(o, band, p); break;
    case ObjectKind::Cross: placeCross(o, band, p); break;
    case ObjectKind::Table: placeTable(o, band, p); break;
    // Sub-reports add no items; layout turns the flag into a BandImage sub-report entry.
    case ObjectKind::Subreport: p.isSubreport = true; break;
    default:
        // Kinds not named above that have no geometry or no positive size add nothing and are not
        // recorded at all.
        if (!o.hasGeometry || o.width <= 0 || o.height <= 0)
            return;
        // An object this engine cannot draw keeps its place as an empty frame.
        addItem(p, RectItem{p.rect, QColor(), Frame::All, 0.5, QColor(0x80, 0x80, 0x80), Qt::DotLine});
        report_.addWarning(
            QStringLiteral("%1 (%2) is drawn as an empty frame: the engine does not draw this kind of object")
                .arg(o.name, o.typeName()));
        break;
    }
    out.push_back(std::move(p));
}

void BandLayout::addItem(Placed& p, PreparedItem item) {
    // Every item takes the object's printable flag as it stands when the item is added.
    p.elements.push_back({std::move(item), p.obj->printable});
}

// Font, fill and frame resolve in this order: the band's font when the memo takes its parent's
// font and the band has one, then the parts the named style sets, then the highlight when its
// condition is true.
void BandLayout::placeMemo(Object& o, Band& band, Placed& p) {
    auto& m = static_cast<MemoView&>(o);
    Font font = (m.parentFont && band.hasFont) ? band.font : m.font;
    FrColor fill = m.fillColor;
    Frame frame = m.frame;
    if (!m.styleName.isEmpty()) {
        if (const Style* st = report_.findStyle(m.styleName)) {
            if (st->hasFont)
                font = st->font;
            if (st->hasFill)
                fill = st->fillColor;
            if (st->hasFrame)
                frame = st->frame;
        }
    }
    if (!m.highlight.condition.trimmed().isEmpty()) {
        // valueMemo points at this memo only while the condition is evaluated and is reset to null
        // straight after.
        ctx_.valueMemo = &m;
        const auto v = ctx_.evaluate(m.highlight.condition, m.name);
        ctx_.valueMemo = nullptr;
        // A failed evaluation gives no value and leaves the normal look.
        if (v && v->toBool()) {
            font = m.highlight.font;
            if (m.highlight.fillColor != kColorNone)
                fill = m.highlight.fillColor;
        }
    }
    QString text = ctx_.expandMemo(m);
    if (m.allowHtmlTags) {
        // Tags are dropped (their text stays); the usual entities are decoded.
        static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
        text.remove(tag);
        // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    }
    TextItem t;
    t.font = textFont(font);
    t.color = toQColor(font.color);
    t.hAlign = m.hAlign;
    t.vAlign = m.vAlign;
    t.gapX = m.gapX;
    t.gapY = m.gapY;
    // Brings any rotation into 0..359: -90 gives ((-90 % 360) + 360) % 360 = 270.
    t.rotation = ((m.rotation % 360) + 360) % 360;
    t.clip = m.clipped;
    t.lineHeight = measurer_.lineHeight(t.font, m.lineSpacing);
    const bool sideways = t.rotation == 90 || t.rotation == 270;
    // Text turned by 90 or 270 wraps along the object's height; both side gaps come off, so a
    // height of 40 with gapX 2 wraps at 36.
    const double wrapWidth = (sideways ? p.rect.height() : p.rect.width()) - 2 * m.gapX;
    // Auto-width memos never wrap; their width follows the widest line.
    t.lines = measurer_.breakLines(text, t.font, wrapWidth, m.wordWrap && !m.autoWidth, &t.textWidth);
    if (m.autoWidth) {
        double w = 0;
        for (const QString& l : t.lines)
            w = std::max(w, measurer_.textWidth(l, t.font));
        // Width becomes the widest line plus both gaps plus 1: a widest line of 50 with gapX 2
        // gives 55.
        p.rect.setWidth(w + 2 * m.gapX + 1);
        t.textWidth = w;
    }
    // Empty text keeps no lines, so needed below is just the two vertical gaps.
    if (text.isEmpty())
        t.lines.clear();
    // Content height for stretching: 3 lines of 12 with gapY 1 need 38.
    p.needed = t.lines.size() * t.lineHeight + 2 * m.gapY;
    p.stretch = m.stretchMode;
    RectItem box = boxOf(m, p.rect, fill);
    // The frame comes from the resolved style or view frame, not from the view's own frame that
    // boxOf read.
    box.frameSides = frame.sides;
    box.frameWidth = frame.width;
    box.frameColor = toQColor(frame.color);
    box.frameStyle = penStyle(frame.style);
    // Items go in painting order, fill, then text, then frame, so the frame lies over the text.
    if (box.fill.isValid())
        addItem(p, RectItem{p.rect, box.fill, 0, 0, QColor(), Qt::SolidLine});
    t.rect = p.rect;
    if (!t.lines.isEmpty())
        addItem(p, std::move(t));
    // A frame is drawn only when it has sides and a valid colour.
    if (box.frameSides != 0 && box.frameColor.isValid())
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

// Parses the rich text, warns about the parts it skipped, expands bracketed expressions run by
// run, and lays the paragraphs out at the object's width less both side gaps.
void BandLayout::placeRich(Object& o, Band& band, Placed& p) {
    auto& r = static_cast<RichView&>(o);
    QStringList skipped;
    std::vector<RichParagraph> paragraphs = parseRichText(r.richText, &skipped);
    if (!skipped.isEmpty())
        report_.addWarning(QStringLiteral("%1 (%2): its rich text holds %3, which are not printed")
                               .arg(o.name, o.typeName(), skipped.join(QStringLiteral(", "))));
    // [expressions] inside the text print their values in the format of the text around them.
    joinSplitExpressions(paragraphs);
    // A scratch memo named like the object lets each run use the memo expansion; only runs that
    // hold '[' go through it.
    MemoView expander;
    expander.name = r.name;
    for (RichParagraph& para : paragraphs)
        for (RichRun& run : para.runs)
            if (run.text.contains(QLatin1Char('['))) {
                expander.text = run.text;
                run.text = ctx_.expandMemo(expander);
            }
    std::vector<TextItem> lines;
    const double textHeight = layoutRichText(paragraphs, textFont(r.font), toQColor(r.font.color),
                                             p.rect.width() - 2 * r.gapX, measurer_, lines);
    p.needed = textHeight + 2 * r.gapY;
    p.stretch = r.stretchMode;
    const RectItem box = boxOf(r, p.rect, r.fillColor);
    if (box.fill.isValid())
        addItem(p, RectItem{p.rect, box.fill, 0, 0, QColor(), Qt::SolidLine});
    // Text below an object that cannot grow is cut off, as in memos.
    const bool grows = band.stretched && p.stretch != StretchMode::DontStretch;
    // The limit is in the text's own coordinates, before the move by the gaps below, with 0.5 of
    // tolerance.
    const double limit = p.rect.height() - r.gapY + 0.5;
    for (TextItem& t : lines) {
        if (!grows && t.rect.bottom() > limit) {
            // Keeps as many lines as fit under the limit: limit 30.5, block top 6 and line height
            // 12 keep int(24.5 / 12) = 2 lines.
            t.lines = t.lines.mid(0, std::max(0, int((limit - t.rect.top()) / t.lineHeight)));
            t.rect.setHeight(t.lines.size() * t.lineHeight);
            // A block left with no line is dropped.
            if (t.lines.isEmpty())
                continue;
        }
        // Moves the block from text coordinates into band coordinates, inside the gaps.
        t.rect.translate(p.rect.left() + r.gapX, p.rect.top() + r.gapY);
        addItem(p, std::move(t));
    }
    if (box.frameSides)
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

void BandLayout::placePicture(Object& o, Band&, Placed& p) {
    auto& pic = static_cast<PictureView&>(o);
    // Unreadable picture data only warns; fill and frame are still drawn.
    if (pic.pictureUnreadable())
        report_.addWarning(
            QStringLiteral(
                "%1 (%2): its picture data is not an image the engine reads; only its frame is drawn")
                .arg(o.name, o.typeName()));
    const RectItem box = boxOf(pic, p.rect, pic.fillColor);
    if (box.fill.isValid())
        addItem(p, RectItem{p.rect, box.fill, 0, 0, QColor(), Qt::SolidLine});
    // The natural size comes from the vector picture when there is one, otherwise from the
    // raster's pixel size.
    const QSizeF own = pic.vector ? pic.vector->size() : QSizeF(pic.picture.size());
    if ((pic.vector || !pic.picture.isNull()) && !own.isEmpty() && p.rect.width() > 0 &&
        p.rect.height() > 0) {
        QSizeF size = own;
        // An unstretched picture keeps its own size; a stretched one fills the object, or with the
        // aspect ratio kept takes the largest size that fits: 200x100 into 50x50 gives 50x25.
        if (pic.stretched) {
            if (pic.keepAspectRatio)
                size.scale(p.rect.size(), Qt::KeepAspectRatio);
            else
                size = p.rect.size();
        }
        QRectF target(p.rect.topLeft(), size);
        // A centred picture may overhang the object on every side; the cut below handles it.
        if (pic.center)
            target.moveCenter(p.rect.center());
        ImageItem img;
        if (pic.vector)
            img.vector = pic.vector;
        else
            img.image = pic.picture;
        // The part outside the object is cut off.
        const QRectF visible = target.intersected(p.rect);
        if (!visible.isEmpty()) {
            // Scales map the visible part back into picture coordinates: a 200-wide picture drawn
            // 100 wide has sx 2, so a visible part starting 10 right of the target's left starts
            // at 20 in the source.
            const double sx = own.width() / target.width();
            const double sy = own.height() / target.height();
            img.source = QRectF((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                                visible.width() * sx, visible.height() * sy);
            img.rect = visible;
            addItem(p, img);
        }
    }
    if (box.frameSides)
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

void BandLayout::placeLine(Object& o, Band&, Placed& p) {
    auto& l = static_cast<LineView&>(o);
    LineItem li;
    li.from = p.rect.topLeft();
    // The end uses the template width and height, not the clamped rect, so a line may run up or to
    // the left from its start.
    li.to = QPointF(p.rect.left() + o.width, p.rect.top() + o.height);
    li.width = l.frame.width;
    li.color = toQColor(l.frame.color);
    li.style = penStyle(l.frame.style);
    // A line without a valid colour draws nothing.
    if (li.color.isValid())
        addItem(p, li);
}

void BandLayout::placeShape(Object& o, Band&, Placed& p) {
    auto& s = static_cast<ShapeView&>(o);
    ShapeItem si;
    si.rect = p.rect;
    si.fill = toQColor(s.fillColor);
    si.pen = toQColor(s.frame.color);
    si.penWidth = s.frame.width;
    const QRectF& r = p.rect;
    switch (s.shape) {
    case ShapeView::Shape::Rectangle:
        si.points = QPolygonF(r);
        // A QPolygonF built from a rect closes itself by repeating the first corner; dropping it
        // leaves the four corners.
        si.points.removeLast();
        break;
    case ShapeView::Shape::RoundRectangle: si.kind = ShapeItem::Kind::RoundRect; break;
    case ShapeView::Shape::Ellipse: si.kind = ShapeItem::Kind::Ellipse; break;
    case ShapeView::Shape::Triangle:
        si.points << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
        break;
    case ShapeView::Shape::Diamond:
        si.points << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
                  << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
        break;
    case ShapeView::Shape::Diagonal1:
        // Diagonals are open two-point polylines.
        si.kind = ShapeItem::Kind::Polyline;
        si.points << r.bottomLeft() << r.topRight();
        break;
    case ShapeView::Shape::Diagonal2:
        si.kind = ShapeItem::Kind::Polyline;
        si.points << r.topLeft() << r.bottomRight();
        break;
    }
    addItem(p, si);
}

void BandLayout::placeChart(Object& o, Band&, Placed& p) {
    auto& chart = static_cast<ChartView&>(o);
    // The series are filled from data before layout; each note layoutChart gives becomes a
    // warning.
    fillChartSeries(chart, report_, ctx_);
    QStringList notes;
    for (auto& e : layoutChart(chart, p.rect, measurer_, &notes))
        addItem(p, std::move(e.item));
    for (const QString& n : notes)
        report_.addWarning(QStringLiteral("%1 (%2): %3").arg(o.name, o.typeName(), n));
}

void BandLayout::placeBarcode(Object& o, Band&, Placed& p) {
    auto& b = static_cast<BarcodeView&>(o);
    const QString data = barcodeData(b);
    QString why;
    QString note;
    // A non-empty why means no bars can be drawn; note is a remark that still lets the bars print.
    auto items = layoutBarcode(b, data, p.rect, measurer_, &why, &note);
    if (!note.isEmpty())
        report_.addWarning(QStringLiteral("%1 (%2): %3").arg(o.name, o.typeName(), note));
    const RectItem box = boxOf(b, p.rect, b.fillColor);
    if (box.fill.isValid())
        addItem(p, RectItem{p.rect, box.fill, 0, 0, QColor(), Qt::SolidLine});
    if (!why.isEmpty()) {
        // The value stays readable where the bars would be.
        report_.addWarning(QStringLiteral("%1 (%2): %3; its text is printed instead of bars")
                               .arg(o.name, o.typeName(), why));
        // The fallback text goes after the fill and before any items layoutBarcode still returned.
        TextItem t;
        t.rect = p.rect;
        t.lines = QStringList{data};
        t.font = textFont(b.font);
        t.hAlign = HAlign::Center;
        t.vAlign = VAlign::Center;
        t.lineHeight = measurer_.lineHeight(t.font, 0);
        addItem(p, t);
    }
    for (auto& item : items)
        addItem(p, std::move(item));
    if (box.frameSides)
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

void BandLayout::placeCheckBox(Object& o, Band&, Placed& p) {
    auto& c = static_cast<CheckBoxView&>(o);
    const RectItem box = boxOf(c, p.rect, c.fillColor);
    if (box.fill.isValid())
        addItem(p, RectItem{p.rect, box.fill, 0, 0, QColor(), Qt::SolidLine});
    // The ticks fall back to black when the check colour is not valid; their width comes from the
    // box size.
    const QColor ink = toQColor(c.checkColor).isValid() ? toQColor(c.checkColor) : QColor(Qt::black);
    for (const QLineF& l : c.strokes(checkBoxTicked(c), p.rect))
        addItem(p, LineItem{l.p1(), l.p2(), CheckBoxView::strokeWidth(p.rect), ink, Qt::SolidLine});
    if (box.frameSides)
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

void BandLayout::placeGradient(Object& o, Band&, Placed& p) {
    auto& g = static_cast<GradientView&>(o);
    if (p.rect.width() > 0 && p.rect.height() > 0)
        addItem(p, layoutGradient(g, p.rect));
    // Gradients take no fill colour; kColorNone is passed only to build the frame.
    const RectItem box = boxOf(g, p.rect, kColorNone);
    if (box.frameSides)
        addItem(p,
                RectItem{p.rect, QColor(), box.frameSides, box.frameWidth, box.frameColor, box.frameStyle});
}

void BandLayout::placeCross(Object& o, Band& band, Placed& p) {
    auto& cross = static_cast<CrossView&>(o);
    // The grid grows with the data; a stretched band grows with it. Crosses named by NextCross
    // follow on the right, or below when the band has no room left beside.
    QRectF grid;
    // The gap before each following cross is the nextCrossGap of the cross before it.
    const CrossView* previous = &cross;
    std::vector<CrossCell> cells = crossCells(cross);
    // Origin of the current grid: x in band coordinates, y measured from the object's top, which
    // emitCross adds later.
    QPointF at(p.rect.left(), 0);
    // Guards the NextCross walk against coming back to a cross already printed.
    QSet<const CrossView*> seen;
    for (CrossView* current = &cross; current;) {
        seen.insert(current);
        // The first cross starts at the object's left; a later one starts right of the grid so
        // far, or at the left below the grid when it would pass the band's width or the object's
        // right edge, whichever is larger.
        if (current != &cross && !cells.empty()) {
            QRectF size;
            // Bounding box of the next cross's cells; only its width is used, to test the room
            // left beside.
            for (const CrossCell& c : cells)
                size |= QRectF(c.memo->left, c.memo->top, c.memo->width, c.memo->height);
            const double gap = previous->nextCrossGap;
            at = QPointF(grid.right() + gap, grid.top());
            if (grid.isEmpty())
                at = QPointF(p.rect.left(), 0); // the crosses before printed nothing
            else if (at.x() + size.width() > std::max(band.width, p.rect.right()) + 0.5)
                at = QPointF(p.rect.left(), grid.bottom() + gap);
        }
        if (!cells.empty())
            grid |= emitCross(*current, cells, band, at, o.top, current->printable, p.elements);
        CrossView* next = nextCrossOf(*current);
        if (next && seen.contains(next)) {
            report_.addWarning(QStringLiteral("%1 (%2): its NextCross chain comes back to %3; it stops there")
                                   .arg(o.name, o.typeName(), next->name));
            next = nullptr;
        }
        previous = current;
        current = next;
        if (current) {
            if (hook_)
                hook_(*current);
            // An invisible follower contributes no cells, but the walk still goes on to its own
            // follower.
            cells = current->visible ? crossCells(*current) : std::vector<CrossCell>();
        }
    }
    if (!grid.isEmpty()) {
        // The object keeps its template height here; stretching grows it to the grid.
        p.rect.setWidth(grid.right() - p.rect.left());
        p.needed = grid.bottom();
        p.stretch = StretchMode::ActualHeight;
    }
}

// Each cell memo is sized from its column and row and placed as a memo at band x cx; cells past
// the last column width are skipped, and a row with fewer cells leaves the rest blank.
void BandLayout::placeTable(Object& o, Band& band, Placed& p) {
    auto& t = static_cast<TableView&>(o);
    const auto widths = t.columnWidths();
    const auto heights = t.rowHeights();
    double y = p.rect.top();
    for (size_t r = 0; r < heights.size(); ++r) {
        double cx = p.rect.left();
        const auto cells = t.rowCells(r);
        for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            MemoView* cell = cells[c];
            // Cell geometry is written into the cell itself relative to the table, so each layout
            // overwrites it and the placed items start relative to the table's top.
            cell->left = cx - p.rect.left();
            cell->top = y - p.rect.top();
            cell->width = widths[c];
            cell->height = heights[r];
            std::vector<Placed> tmp;
            placeObject(*cell, band, cx, tmp);
            for (auto& cp : tmp)
                for (auto& e : cp.elements) {
                    std::visit(
                        [&](auto& item) {
                            using T = std::decay_t<decltype(item)>;
                            // A memo cell yields only fill, text and frame items, so only text and
                            // rect items need the table's top added.
                            if constexpr (std::is_same_v<T, TextItem> || std::is_same_v<T, RectItem>)
                                item.rect.translate(0, o.top);
                        },
                        e.item);
                    p.elements.push_back(std::move(e));
                }
            cx += widths[c];
        }
        y += heights[r];
    }
}

bool BandLayout::checkBoxTicked(const CheckBoxView& c) {
    // A non-blank expression decides alone; otherwise the checked flag decides when there is no
    // data field; otherwise the field's text does.
    if (!c.expression.trimmed().isEmpty()) {
        const auto v = ctx_.evaluate(c.expression, c.name);
        return v && v->toBool();
    }
    if (c.dataField.isEmpty())
        return c.checked;
    // A field's text: empty, 0, False and No leave the box unticked.
    MemoView m;
    m.name = c.name;
    m.dataField = c.dataField;
    m.dataSetName = c.dataSetName;
    m.dataSetComponent = c.dataSetComponent;
    const QString text = ctx_.expandMemo(m).trimmed();
    static const QStringList no = {QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("no")};
    // The text is trimmed and lower-cased first, so " NO " leaves the box unticked while "1" or
    // "yes" ticks it.
    return !text.isEmpty() && !no.contains(text.toLower());
}

QString BandLayout::barcodeData(const BarcodeView& b) {
    // A non-blank expression decides alone; a failed evaluation gives an empty string.
    if (!b.expression.trimmed().isEmpty()) {
        const auto v = ctx_.evaluate(b.expression, b.name);
        return v ? v->toString() : QString();
    }
    // Fields and [expressions] in the text expand as in a memo.
    MemoView m;
    m.name = b.name;
    m.text = b.text;
    // A data field replaces the text entirely.
    if (!b.dataField.isEmpty()) {
        m.text.clear();
        m.dataField = b.dataField;
        m.dataSetName = b.dataSetName;
        m.dataSetComponent = b.dataSetComponent;
    }
    return ctx_.expandMemo(m);
}

// Builds the cells, expands each cell's text once with crossRow and crossColumn set to that cell,
// then fits the column widths to the expanded text.
std::vector<CrossCell> BandLayout::crossCells(CrossView& cross) {
    QString why;
    auto cells = buildCrossCells(cross, report_, &why);
    // The values a script added are used once: the next printing gathers its own.
    cross.addedRecords.clear();
    if (!why.isEmpty())
        report_.addWarning(QStringLiteral("%1 (%2): %3; the cross-tab prints nothing")
                               .arg(cross.name, cross.typeName(), why));
    // Columns widen to their longest printed text, as the designer's cross-tabs size themselves.
    for (auto& cell : cells) {
        ctx_.crossRow = cell.rowIndex;
        ctx_.crossColumn = cell.columnIndex;
        cell.memo->text = ctx_.expandMemo(*cell.memo);
        // The expanded text replaces the template and expressions are switched off for the later
        // placement of the cell.
        cell.memo->allowExpressions = false;
    }
    // -1 in both marks that no cross cell is current, as emitCross also leaves them.
    ctx_.crossRow = ctx_.crossColumn = -1;
    // A cell needs its widest CRLF-separated line plus both gaps plus 2: a 40-wide line with gapX
    // 2 needs 46.
    fitCrossColumns(cells, [&](const MemoView& m) {
        double w = 0;
        for (const QString& line : m.text.split(QStringLiteral("\r\n")))
            w = std::max(w, measurer_.textWidth(line, textFont(m.font)) + 2 * m.gapX + 2);
        return w;
    });
    return cells;
}

// Places every cell memo and the objects inside it at the grid origin at, with crossRow and
// crossColumn set per cell, moves all items down by the object's top, and returns the union of the
// placed rects measured from the object's top.
QRectF BandLayout::emitCross(const CrossView& cross, std::vector<CrossCell>& cells, Band& band, QPointF at,
                             double objectTop, bool printable, std::vector<PreparedElement>& out) {
    QRectF grid;
    for (const auto& cell : cells) {
        std::vector<Placed> tmp;
        // RowIndex and ColumnIndex in highlight conditions and in the cell's events.
        ctx_.crossRow = cell.rowIndex;
        ctx_.crossColumn = cell.columnIndex;
        const double top = cell.memo->top;
        // Cell tops are moved only for the placement and put back, so the template keeps its own
        // values for the next printing.
        cell.memo->top = top + at.y();
        placeObject(*cell.memo, band, at.x() + cell.memo->left, tmp);
        // Objects inside the cell, at their place in it.
        for (const auto& child : cell.memo->children()) {
            // Kinds the engine cannot draw are warned about and skipped inside a cell.
            if (child->kind() == ObjectKind::Other) {
                report_.addWarning(QStringLiteral("%1 (%2): %3 (%4) inside a cell is not printed")
                                       .arg(cross.name, cross.typeName(), child->name, child->typeName()));
                continue;
            }
            const double childTop = child->top;
            child->top = cell.memo->top + childTop;
            placeObject(*child, band, at.x() + cell.memo->left + child->left, tmp);
            child->top = childTop;
        }
        cell.memo->top = top;
        for (auto& cp : tmp) {
            grid |= cp.rect;
            for (auto& e : cp.elements) {
                std::visit(
                    [&](auto& item) {
                        using T = std::decay_t<decltype(item)>;
                        if constexpr (std::is_same_v<T, LineItem>) {
                            item.from.ry() += objectTop;
                            item.to.ry() += objectTop;
                        } else if constexpr (std::is_same_v<T, ShapeItem>) {
                            item.rect.translate(0, objectTop);
                            item.points.translate(0, objectTop);
                        } else {
                            item.rect.translate(0, objectTop);
                        }
                    },
                    e.item);
                // An item prints only when both its own object and the cross are printable.
                e.printable = e.printable && printable;
                out.push_back(std::move(e));
            }
        }
    }
    ctx_.crossRow = ctx_.crossColumn = -1;
    return grid;
}

// Computed once per BandLayout over the whole report: each cross that another cross names as
// NextCross is a follower, except that in a ring the first cross in template order stays a leader.
bool BandLayout::followsAnotherCross(const CrossView& cross) {
    if (!crossFollowersKnown_) {
        crossFollowersKnown_ = true;
        // Crosses in template order with the name of the cross that follows each.
        std::vector<std::pair<QString, QString>> crosses;
        // Depth-first walk; children are pushed in reverse so they pop in template order.
        std::vector<const Object*> stack{&report_.root()};
        while (!stack.empty()) {
            const Object* o = stack.back();
            stack.pop_back();
            if (o->kind() == ObjectKind::Cross) {
                const auto& c = static_cast<const CrossView&>(*o);
                // Names are lower-cased because NextCross matches without regard to case.
                crosses.emplace_back(c.name.toLower(), c.nextCross.toLower());
                // A cross naming itself does not make itself a follower.
                if (!c.nextCross.isEmpty() && c.nextCross.compare(c.name, Qt::CaseInsensitive) != 0)
                    crossFollowers_.insert(c.nextCross.toLower());
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(it->get());
        }
        // In a ring of crosses each naming the next, the first in the template leads (else none prints).
        QHash<QString, QString> nextOf;
        for (const auto& [name, next] : crosses)
            nextOf.insert(name, next);
        for (const auto& [name, next] : crosses) {
            if (!crossFollowers_.contains(name))
                continue;
            QString at = next;
            // Walk on while the crosses are followers; one made a leader already ends the ring.
            for (qsizetype steps = 0;
                 steps <= nextOf.size() && !at.isEmpty() && at != name && crossFollowers_.contains(at);
                 ++steps)
                at = nextOf.value(at);
            if (at == name)
                crossFollowers_.remove(name);
        }
    }
    // An unnamed cross is never a follower.
    return !cross.name.isEmpty() && crossFollowers_.contains(cross.name.toLower());
}

CrossView* BandLayout::nextCrossOf(const CrossView& cross) {
    // No NextCross gives null; a name found as no cross-tab warns and gives null.
    if (cross.nextCross.isEmpty())
        return nullptr;
    auto* next = report_.findObject<CrossView>(cross.nextCross);
    if (!next)
        report_.addWarning(QStringLiteral("%1 (%2): its NextCross %3 is no cross-tab of the report")
                               .arg(cross.name, cross.typeName(), cross.nextCross));
    return next;
}

// Places loose objects against a context band without stretching or shifting; their items keep
// template positions, and sub-reports are only warned about.
BandImage BandLayout::layoutObjects(const std::vector<Object*>& objects, Band& context) {
    std::vector<Placed> placed;
    for (Object* o : objects)
        placeObject(*o, context, o->left, placed);
    BandImage img;
    for (Placed& p : placed) {
        if (p.isSubreport) {
            report_.addWarning(QStringLiteral("%1 (%2) is not printed: sub-reports print only from a band")
                                   .arg(p.obj->name, p.obj->typeName()));
            continue;
        }
        for (PreparedElement& e : p.elements)
            img.elements.push_back(std::move(e));
    }
    return img;
}

BandImage BandLayout::layout(Band& band, const PageStructure& structure) {
    // currentBand is set for handlers and evaluations run during placement.
    ctx_.currentBand = &band;
    std::vector<Placed> placed;
    // Objects the structure puts into a vertical band's column are collected per vertical band and
    // placed later; all others are placed now at their own left.
    std::vector<std::vector<Object*>> cellsOf(structure.verticals.size());
    bool hasCells = false;
    // The handlers run while the band is laid out may add objects to it (a script creating a shape):
    // those print from the next time on, and the walk here stays on the objects it started with.
    std::vector<Object*> children;
    children.reserve(band.children().size());
    for (const auto& child : band.children())
        children.push_back(child.get());
    for (Object* child : children) {
        Object& o = *child;
        auto col = structure.cellColumn.constFind(&o);
        if (col != structure.cellColumn.constEnd()) {
            cellsOf[size_t(*col)].push_back(&o);
            hasCells = true;
            continue;
        }
        placeObject(o, band, o.left, placed);
    }
    if (hasCells) {
        // Cross table: the cells under each vertical band repeat for every record of its data set,
        // packed left to right from the band's left edge, in the order of the vertical bands (where
        // the designer put them only orders them). Inside a data column, Line counts the columns.
        double cursor = 0;
        // ctx_.line is put back after the vertical passes, since data columns set it to the column
        // number.
        const int outerLine = ctx_.line;
        for (size_t i = 0; i < structure.verticals.size(); ++i) {
            const VerticalBand& vb = structure.verticals[i];
            Band& vband = *vb.band;
            const bool data = vb.role == VerticalBand::Role::Data;
            auto placeCells = [&](int column) {
                if (data)
                    ctx_.line = column;
                // verticalColumn packs the vertical band index and the column: index 2, column 3
                // gives 2 * (kMaxColumns + 1) + 3; -1 outside data columns.
                ctx_.verticalColumn = data ? qint64(i) * (kMaxColumns + 1) + column : -1;
                if (hook_)
                    hook_(vband);
                // Aggregates over the vertical band (SUM(x, MasterData2) in a total column) count it.
                if (data) {
                    // Counting the vertical band must not change which band is taken as the last
                    // row; lastRowBand is put back after accumulate.
                    const Band* lastRow = ctx_.lastRowBand;
                    ctx_.accumulate(&vband);
                    ctx_.lastRowBand = lastRow;
                }
                // A data row counts in its columns' totals (a footer's SUM(x, MasterData1) per column).
                if (data && band.isDataBand())
                    ctx_.accumulateColumn(&band);
                // A hidden or zero-width vertical band still counts in aggregates but places
                // nothing and leaves the cursor where it is.
                if (!vband.visible || vband.width <= 0)
                    return;
                // crossDataStart keeps the leftmost x at which a data column starts.
                if (data && (crossDataStart < 0 || cursor < crossDataStart))
                    crossDataStart = cursor;
                for (Object* cell : cellsOf[i])
                    placeObject(*cell, band, cursor + (cell->left - vb.left), placed);
                cursor += vband.width;
                // The right edge of each non-header column goes into crossEdges.
                if (vb.role != VerticalBand::Role::Header)
                    crossEdges.push_back(cursor);
            };
            if (!data) {
                placeCells(0);
                continue;
            }
            DataSet* ds = report_.findDataSet(vband.boundDataSetName());
            // Without a data set, a vertical band with a row count repeats that many times, at
            // most kMaxColumns; with neither, it prints nothing and warns only when a data set
            // name is given.
            if (!ds) {
                if (vband.rowCount > 0) {
                    for (int r = 0; r < vband.rowCount && r < kMaxColumns; ++r)
                        placeCells(r + 1);
                } else if (!vband.boundDataSetName().isEmpty()) {
                    report_.addWarning(QStringLiteral("%1: data set '%2' is not bound")
                                           .arg(vband.name, vband.boundDataSetName()));
                }
                continue;
            }
            // The data set is rewound on each layout and at most kMaxColumns records are used;
            // columns are numbered from 1.
            ds->first();
            for (int n = 0; !ds->eof() && n < kMaxColumns; ++n) {
                placeCells(n + 1);
                ds->next();
            }
        }
        ctx_.line = outerLine;
        ctx_.verticalColumn = -1;
        // currentBand is set to this band again after the vertical passes.
        ctx_.currentBand = &band;
    }

    // Stretching, then shifting what lies below a grown object. A cross-tab grows with its data in any
    // band and pushes down what lies below it.
    bool crossGrows = false;
    for (const Placed& p : placed)
        crossGrows = crossGrows || (p.obj->kind() == ObjectKind::Cross && p.needed > p.rect.height() + 0.01);
    if (band.stretched || crossGrows) {
        for (Placed& p : placed) {
            // ActualHeight objects take their content height, which may also shrink them (negative
            // growth); in a band that isn't stretched only cross-tabs do this.
            if (p.stretch == StretchMode::ActualHeight &&
                (band.stretched || p.obj->kind() == ObjectKind::Cross)) {
                p.growth = p.needed - p.rect.height();
                p.rect.setHeight(p.needed);
            }
        }
        std::vector<const Placed*> grown;
        for (const Placed& p : placed)
            if (p.growth != 0)
                grown.push_back(&p);
        if (!grown.empty()) {
            std::vector<Placed*> order;
            for (Placed& p : placed)
                order.push_back(&p);
            // Objects are taken by template top; stable_sort keeps band order for equal tops.
            std::stable_sort(order.begin(), order.end(),
                             [](const Placed* a, const Placed* b) { return a->tplTop < b->tplTop; });
            for (Placed* p : order) {
                const auto* view = dynamic_cast<const View*>(p->obj);
                if (view && view->shiftMode == ShiftMode::Never)
                    continue;
                for (Placed* q : order) {
                    // Only an object whose template bottom lies at or above p's template top,
                    // within 0.01, can push p.
                    if (q == p || q->tplBottom > p->tplTop + 0.01)
                        continue;
                    // An object that neither grew nor moved pushes nothing.
                    if (q->growth == 0 && q->shift == 0)
                        continue;
                    const bool overlap =
                        q->rect.left() < p->rect.right() - 0.01 && p->rect.left() < q->rect.right() - 0.01;
                    if (!overlap)
                        continue;
                    // A WhenOverlapped object moves only when q's shifted, stretched bottom
                    // reaches below its template top.
                    if (view && view->shiftMode == ShiftMode::WhenOverlapped &&
                        q->tplTop + q->shift + q->rect.height() <= p->tplTop)
                        continue;
                    // Pushes add up down the band: q shifted by 5 and grown by 10 moves p by at
                    // least 15.
                    p->shift = std::max(p->shift, q->shift + q->growth);
                }
            }
        }
    }
    BandImage img;
    img.height = std::max(0.0, band.height);
    // A stretched band takes the lowest shifted bottom of its objects as its height, even below
    // the template height; a band grown only by a cross-tab keeps at least its template height.
    if ((band.stretched || crossGrows) && !band.children().empty()) {
        double bottom = 0;
        for (const Placed& p : placed)
            if (!p.isSubreport)
                bottom = std::max(bottom, p.rect.top() + p.shift + p.rect.height());
        img.height = band.stretched ? bottom : std::max(img.height, bottom);
        for (Placed& p : placed) {
            // MaxHeight objects then reach down to the band's new bottom.
            if (p.stretch == StretchMode::MaxHeight) {
                const double h = img.height - (p.rect.top() + p.shift);
                p.growth = h - p.rect.height();
                p.rect.setHeight(h);
            }
        }
    }
    size_t total = img.elements.size();
    for (const Placed& p : placed)
        total += p.elements.size();
    img.elements.reserve(total);
    for (Placed& p : placed) {
        if (p.isSubreport) {
            // A sub-report is reported at its shifted position and draws nothing itself.
            img.subreports.push_back(
                {static_cast<SubreportView*>(p.obj), p.rect.left(), p.rect.top() + p.shift});
            continue;
        }
        for (PreparedElement& e : p.elements) {
            std::visit(
                [&](auto& item) {
                    using T = std::decay_t<decltype(item)>;
                    if constexpr (std::is_same_v<T, LineItem>) {
                        item.from.ry() += p.shift;
                        item.to.ry() += p.shift;
                    } else if constexpr (std::is_same_v<T, ShapeItem>) {
                        item.rect.translate(0, p.shift);
                        item.points.translate(0, p.shift);
                    } else {
                        // An item exactly covering the object's template box, its top at tplTop
                        // and its height the height before growth, is the object's own box or text
                        // and grows with it; smaller inner items keep their size.
                        if (p.growth != 0 && item.rect.top() == p.tplTop &&
                            item.rect.height() == p.rect.height() - p.growth)
                            item.rect.setHeight(p.rect.height());
                        item.rect.translate(0, p.shift);
                    }
                },
                e.item);
            img.elements.push_back(std::move(e));
        }
    }
    return img;
}

// Cuts the image at y: this part keeps what lies above, the returned part gets what lies below
// moved up by y, and items crossing the cut are split in two.
BandImage BandImage::splitAt(double y) {
    BandImage rest;
    rest.height = std::max(0.0, height - y);
    height = y;
    std::vector<PreparedElement> keep;
    for (PreparedElement& e : elements) {
        std::visit(
            [&](auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, LineItem>) {
                    const double top = std::min(item.from.y(), item.to.y());
                    const double bottom = std::max(item.from.y(), item.to.y());
                    // Lines wholly above the cut stay and lines wholly below go, each within 0.01.
                    if (bottom <= y + 0.01) {
                        keep.push_back(e);
                    } else if (top >= y - 0.01) {
                        LineItem m = item;
                        m.from.ry() -= y;
                        m.to.ry() -= y;
                        rest.elements.push_back({m, e.printable});
                    } else {
                        // A line crossing the cut continues on the next page.
                        const double t = (y - item.from.y()) / (item.to.y() - item.from.y());
                        const QPointF mid = item.from + (item.to - item.from) * t;
                        LineItem a = item, b = item;
                        a.to = mid;
                        b.from = mid - QPointF(0, y);
                        b.to = item.to - QPointF(0, y);
                        keep.push_back({a, e.printable});
                        rest.elements.push_back({b, e.printable});
                    }
                } else if constexpr (std::is_same_v<T, ShapeItem>) {
                    // Shapes are never split: one whose rect or points start above the cut stays
                    // whole on this part.
                    if (item.rect.top() < y - 0.01 || item.points.boundingRect().top() < y - 0.01) {
                        keep.push_back(e);
                    } else {
                        ShapeItem m = item;
                        m.rect.translate(0, -y);
                        m.points.translate(0, -y);
                        rest.elements.push_back({m, e.printable});
                    }
                } else {
                    const QRectF r = item.rect;
                    if (r.bottom() <= y + 0.01) {
                        keep.push_back(e);
                        return;
                    }
                    if (r.top() >= y - 0.01) {
                        T m = item;
                        m.rect.translate(0, -y);
                        rest.elements.push_back({m, e.printable});
                        return;
                    }
                    T a = item, b = item;
                    a.rect.setBottom(y);
                    b.rect = QRectF(r.left(), 0, r.width(), r.bottom() - y);
                    if constexpr (std::is_same_v<T, RectItem>) {
                        // Split frames lose the side at the cut, so no line is drawn across it.
                        a.frameSides &= ~Frame::Bottom;
                        b.frameSides &= ~Frame::Top;
                    } else if constexpr (std::is_same_v<T, TextItem>) {
                        // Lines that fit above the cut: top 0, gapY 2, line height 12 and cut 40
                        // keep floor(38 / 12) = 3 lines.
                        const int fit =
                            std::max(0, int(std::floor((y - r.top() - item.gapY) / item.lineHeight)));
                        a.lines = item.lines.mid(0, fit);
                        b.lines = item.lines.mid(fit);
                        // Both parts align to the top so the kept lines don't move inside their
                        // shorter rects; the second part starts with no gap.
                        a.vAlign = VAlign::Top;
                        b.vAlign = VAlign::Top;
                        b.gapY = 0;
                    } else if constexpr (std::is_same_v<T, ImageItem>) {
                        // The source splits in the same fraction as the drawn height; a null
                        // source means the whole picture.
                        const double frac = (y - r.top()) / r.height();
                        const QRectF src = !item.source.isNull() ? item.source
                                           : item.vector
                                               ? QRectF(QPointF(0, 0), item.vector->size())
                                               : QRectF(0, 0, item.image.width(), item.image.height());
                        a.source = QRectF(src.left(), src.top(), src.width(), src.height() * frac);
                        b.source = QRectF(src.left(), src.top() + src.height() * frac, src.width(),
                                          src.height() * (1 - frac));
                    }
                    keep.push_back({a, e.printable});
                    rest.elements.push_back({b, e.printable});
                }
            },
            e.item);
    }
    elements = std::move(keep);
    // Sub-reports start on the part where their top lies.
    std::vector<Sub> subs;
    for (const Sub& s : subreports) {
        // A sub-report whose top lies exactly at the cut goes to the next part.
        if (s.top < y)
            subs.push_back(s);
        else
            rest.subreports.push_back({s.view, s.left, s.top - y});
    }
    subreports = std::move(subs);
    return rest;
}

} // namespace tarvex::engine

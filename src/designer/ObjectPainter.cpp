/*
 * Draws one template object as the designer sheet shows it. ObjectPainter::paint dispatches on the
 * engine kind to helpers for texts, shapes, pictures and tables, and draws lines, check boxes and
 * sub-reports inline. Kinds without a helper, such as charts and barcodes, get a hatched label
 * with their type and name. paint() saves and restores the painter around everything, so pens,
 * brushes and opacity set by the helpers do not reach the next object. Table cells reuse the text
 * helper, and unframed texts and pictures get a dotted outline.
 */
#include "ObjectPainter.h"

#include "Band.h"
#include "Bilingual.h"
#include "CheckBoxView.h"
#include "LineView.h"
#include "MemoView.h"
#include "PictureView.h"
#include "ShapeView.h"
#include "SubreportView.h"
#include "TableView.h"

#include <QFont>

namespace tarvex::designer {

using namespace engine;

namespace {

// Maps the template's frame style names to Qt pen styles; any other name, including the solid one,
// gives a solid line.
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

void paintFrame(QPainter& p, const Frame& frame, const QRectF& r) {
    if (frame.sides == 0)
        return;
    QPen pen(toQColor(frame.color), frame.width, penStyle(frame.style));
    // Square caps extend each side by half the pen width, so two sides meet at a corner without a
    // notch.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (frame.sides & Frame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.sides & Frame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame.sides & Frame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame.sides & Frame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintOutline(QPainter& p, const QRectF& r) {
    // Pen width 0 is Qt's cosmetic one-pixel pen, so the outline stays thin at any zoom of the
    // sheet.
    QPen pen(QColor(150, 150, 150), 0, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void paintLabel(QPainter& p, const QRectF& r, const QString& text) {
    // Saved and restored because the label changes brush, pen and font; the text keeps a 3 by 2
    // unit margin and wraps inside the box.
    p.save();
    p.setBrush(QBrush(QColor(230, 236, 245), Qt::BDiagPattern));
    p.setPen(QPen(QColor(120, 130, 150), 0, Qt::DashLine));
    p.drawRect(r);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(70, 80, 100));
    p.drawText(r.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    p.restore();
}

void paintMemo(QPainter& p, const MemoView& m, const QRectF& r) {
    if (m.fillColor != kColorNone)
        p.fillRect(r, toQColor(m.fillColor));
    Font font = m.font;
    // A text that follows its parent takes the band's font only when the parent is a band that has
    // one; otherwise it keeps its own font.
    if (m.parentFont)
        if (const auto* band = dynamic_cast<const Band*>(m.parent()); band && band->hasFont)
            font = band->font;
    QFont qf(font.name);
    qf.setPixelSize(std::max(1, int(std::lround(font.pixelHeight()))));
    qf.setBold(font.style & Font::Bold);
    qf.setItalic(font.style & Font::Italic);
    qf.setUnderline(font.style & Font::Underline);
    qf.setStrikeOut(font.style & Font::StrikeOut);
    p.setFont(qf);
    p.setPen(toQColor(font.color).isValid() ? toQColor(font.color) : QColor(Qt::black));
    int flags = 0;
    switch (m.hAlign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Block: flags |= Qt::AlignJustify; break;
    }
    switch (m.vAlign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (m.wordWrap)
        flags |= Qt::TextWordWrap;
    QString text = m.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty text bound to a field shows the field it prints, falling back to the component name
    // when the data set has no name: data set Peaks with field Mass gives [Peaks."Mass"].
    if (text.isEmpty() && !m.dataField.isEmpty())
        text = QStringLiteral("[%1.\"%2\"]")
                   .arg(m.dataSetName.isEmpty() ? m.dataSetComponent : m.dataSetName, m.dataField);
    const QRectF inner = r.adjusted(m.gapX, m.gapY, -m.gapX, -m.gapY);
    p.save();
    p.setClipRect(r);
    // Only quarter turns are drawn rotated; any other angle draws the text flat. The painter turns
    // about the box's centre, and the text box is laid around the origin with its sides swapped: a
    // 100 x 20 inner box becomes (-10, -50, 20, 100) before the turn.
    if (m.rotation == 90 || m.rotation == 270) {
        p.translate(r.center());
        p.rotate(-m.rotation);
        const QRectF turned(-inner.height() / 2, -inner.width() / 2, inner.height(), inner.width());
        p.drawText(turned, flags, text);
    } else {
        p.drawText(inner, flags, text);
    }
    p.restore();
    // The outline replaces a missing frame, and the frame is drawn after the text so its lines lie
    // on top.
    if (m.frame.sides == 0)
        paintOutline(p, r);
    paintFrame(p, m.frame, r);
}

void paintShape(QPainter& p, const ShapeView& s, const QRectF& r) {
    p.setBrush(s.fillColor != kColorNone ? QBrush(toQColor(s.fillColor)) : QBrush(Qt::NoBrush));
    p.setPen(QPen(toQColor(s.frame.color), s.frame.width, penStyle(s.frame.style)));
    switch (s.shape) {
    case ShapeView::Shape::Rectangle: p.drawRect(r); break;
    case ShapeView::Shape::RoundRectangle:
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 8, std::min(r.width(), r.height()) / 8);
        break;
    case ShapeView::Shape::Ellipse: p.drawEllipse(r); break;
    case ShapeView::Shape::Triangle:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ShapeView::Shape::Diamond:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case ShapeView::Shape::Diagonal1: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case ShapeView::Shape::Diagonal2: p.drawLine(r.topLeft(), r.bottomRight()); break;
    }
}

void paintPicture(QPainter& p, const PictureView& v, const QRectF& r) {
    if (v.picture.isNull()) {
        paintLabel(p, r, Pick(QStringLiteral("Рисунок\r\nPicture")) + QLatin1Char(' ') + v.name);
        return;
    }
    QRectF target = r;
    const QSizeF img = v.picture.size();
    // Unstretched, the image keeps its pixel size at the top left, or centred. Stretched with its
    // aspect kept, it is fitted inside, so 200 x 100 into 100 x 100 becomes 100 x 50. Stretched
    // otherwise, it fills r. The clip below crops any overflow.
    if (!v.stretched) {
        target.setSize(img);
        if (v.center)
            target.moveCenter(r.center());
    } else if (v.keepAspectRatio && img.width() > 0 && img.height() > 0) {
        target.setSize(img.scaled(r.size(), Qt::KeepAspectRatio));
        if (v.center)
            target.moveCenter(r.center());
    }
    p.save();
    p.setClipRect(r);
    p.drawImage(target, v.picture);
    p.restore();
    if (v.frame.sides == 0)
        paintOutline(p, r);
    paintFrame(p, v.frame, r);
}

// A table as its grid: columns and rows at the widths and heights the template holds, each cell
// drawn as a memo in its place. Cells past the last column are not printed and not drawn; a grid
// place without a cell gets the faint outline of an empty text.
void paintTable(QPainter& p, const TableView& t, const QRectF& r) {
    const auto widths = t.columnWidths();
    const auto heights = t.rowHeights();
    // A table without columns or rows has no grid to draw and shows as a label.
    if (widths.empty() || heights.empty()) {
        paintLabel(p, r, QStringLiteral("TableObject ") + t.name);
        return;
    }
    double y = r.top();
    for (std::size_t row = 0; row < heights.size(); ++row) {
        const auto cells = t.rowCells(row);
        double x = r.left();
        // Cells go from r's top left at the template's widths and heights, not scaled to r, so a
        // grid larger than r runs past it.
        for (std::size_t col = 0; col < widths.size(); ++col) {
            const QRectF cell(x, y, widths[col], heights[row]);
            p.save();
            if (col < cells.size()) {
                if (!cells[col]->visible)
                    p.setOpacity(p.opacity() * 0.45);
                paintMemo(p, *cells[col], cell);
            } else {
                paintOutline(p, cell);
            }
            p.restore();
            x += widths[col];
        }
        y += heights[row];
    }
}

} // namespace

void ObjectPainter::paint(QPainter& p, const Object& object, const QRectF& r) {
    p.save();
    if (!object.visible)
        p.setOpacity(0.45);
    switch (object.kind()) {
    case ObjectKind::Memo: paintMemo(p, static_cast<const MemoView&>(object), r); break;
    case ObjectKind::Line: {
        const auto& l = static_cast<const LineView&>(object);
        // Line pens are at least 0.5 units wide, so a zero-width frame still shows.
        p.setPen(QPen(toQColor(l.frame.color), std::max(0.5, l.frame.width), penStyle(l.frame.style)));
        // A diagonal line, or one whose box has both sides non-zero, runs to the bottom right. A
        // zero-width box gives a vertical line, and any other a horizontal one, so a 0 x 50 box
        // draws straight down.
        p.drawLine(r.topLeft(), l.diagonal || (r.width() != 0 && r.height() != 0)
                                    ? r.bottomRight()
                                    : (r.width() == 0 ? r.bottomLeft() : r.topRight()));
        break;
    }
    case ObjectKind::Shape: paintShape(p, static_cast<const ShapeView&>(object), r); break;
    case ObjectKind::Picture: paintPicture(p, static_cast<const PictureView&>(object), r); break;
    case ObjectKind::Table: paintTable(p, static_cast<const TableView&>(object), r); break;
    case ObjectKind::CheckBox: {
        // As it prints with its own state: the sheet has no data to decide an expression.
        const auto& c = static_cast<const CheckBoxView&>(object);
        if (c.fillColor != kColorNone)
            p.fillRect(r, toQColor(c.fillColor));
        const QColor ink = toQColor(c.checkColor).isValid() ? toQColor(c.checkColor) : QColor(Qt::black);
        // The tick or cross comes from CheckBoxView::strokes for the box's own checked state,
        // drawn before the frame so the frame lies over it.
        p.setPen(QPen(ink, CheckBoxView::strokeWidth(r), Qt::SolidLine, Qt::RoundCap));
        for (const QLineF& l : c.strokes(c.checked, r))
            p.drawLine(l);
        p.setPen(QPen(toQColor(c.frame.color), std::max(0.5, c.frame.width), penStyle(c.frame.style)));
        // Frame sides are drawn here rather than through paintFrame, with a pen at least 0.5 wide
        // and the default cap.
        const std::pair<int, QLineF> sides[] = {{Frame::Left, QLineF(r.topLeft(), r.bottomLeft())},
                                                {Frame::Right, QLineF(r.topRight(), r.bottomRight())},
                                                {Frame::Top, QLineF(r.topLeft(), r.topRight())},
                                                {Frame::Bottom, QLineF(r.bottomLeft(), r.bottomRight())}};
        for (const auto& [side, line] : sides)
            if (c.frame.sides & side)
                p.drawLine(line);
        break;
    }
    case ObjectKind::Subreport:
        paintLabel(p, r,
                   Pick(QStringLiteral("Вложенный отчет\r\nSub-report")) + QStringLiteral(": ") +
                       static_cast<const SubreportView&>(object).pageName);
        break;
    default:
        // The type name loses only a Tfrx prefix, so a chart named Chart1 of type TfrxChartView
        // shows as ChartView Chart1.
        paintLabel(p, r,
                   object.typeName().mid(object.typeName().startsWith(QLatin1String("Tfrx")) ? 4 : 0) +
                       QLatin1Char(' ') + object.name);
        break;
    }
    p.restore();
}

} // namespace tarvex::designer

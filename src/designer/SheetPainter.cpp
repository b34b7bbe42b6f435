#include "SheetPainter.h"

#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerSettings.h"
#include "ObjectPainter.h"
#include "SelectionHandles.h"
#include "SnapGuides.h"

#include <QPainterPath>

#include <cmath>

namespace tarvex::designer {

using engine::Band;
using engine::Object;

namespace {

// A band's caption box: its kind's colour (darker when selected) and the pen and font of its label.
void paintCaptionBox(QPainter& p, const QRectF& box, const QColor& colour, bool selected) {
    p.fillRect(box, selected ? colour.darker(125) : colour);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    f.setBold(selected);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
}

} // namespace

SheetPainter::SheetPainter(const DesignCanvas& canvas) : canvas_(canvas), doc_(canvas.document()) {}

void SheetPainter::paint(QPainter& p, const QRect& area, const Marks& marks) const {
    p.fillRect(area, QColor(0x8c, 0x96, 0xa2));
    const engine::Page* pg = canvas_.page();
    if (!pg)
        return;
    const auto all = canvas_.strips();
    const double zoom = canvas_.zoom();
    const QRectF sheet(0, 0, pg->paperWidth * engine::kUnitsPerMm, BandStrip::sheetHeight(*pg, all));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.save();
    p.translate(DesignCanvas::kSheetMargin, DesignCanvas::kSheetMargin);
    p.scale(zoom, zoom);
    p.fillRect(sheet.translated(3 / zoom, 3 / zoom), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    const QRectF margins =
        sheet.adjusted(pg->leftMargin * engine::kUnitsPerMm, pg->topMargin * engine::kUnitsPerMm,
                       -pg->rightMargin * engine::kUnitsPerMm, -pg->bottomMargin * engine::kUnitsPerMm);
    p.setPen(QPen(QColor(120, 150, 200), 0, Qt::DashLine));
    p.drawRect(margins);
    // The paper's own end, where the stacked strips run past it.
    if (sheet.height() > pg->paperHeight * engine::kUnitsPerMm + 0.5) {
        const double y = pg->paperHeight * engine::kUnitsPerMm;
        p.setPen(QPen(QColor(220, 120, 120), 0, Qt::DashDotLine));
        p.drawLine(QPointF(0, y), QPointF(sheet.width(), y));
    }
    for (const BandStrip& s : all)
        if (!s.vertical)
            paintStrip(p, s);
    for (const BandStrip& s : all)
        if (s.vertical)
            paintColumn(p, s, all);
    for (const BandStrip& s : all) {
        p.save();
        p.setClipRect(s.shownArea(sheet.width()));
        for (const auto& c : s.band->children())
            ObjectPainter::paint(p, *c,
                                 QRectF(s.body.left() + c->left, s.body.top() + c->top, c->width, c->height));
        p.restore();
    }
    if (const SnapGuides* g = marks.guides; g && (g->x || g->y)) {
        p.setPen(QPen(QColor(230, 40, 160), 0, Qt::DashLine));
        if (g->x)
            p.drawLine(QPointF(*g->x, 0), QPointF(*g->x, sheet.height()));
        if (g->y)
            p.drawLine(QPointF(0, *g->y), QPointF(sheet.width(), *g->y));
    }
    // Objects on the page outside any band print on every page where they lie; a dotted violet
    // outline tells them from the objects of the strips beneath.
    for (Object* o : pageObjects(*pg)) {
        const QRectF r = canvas_.sheetRect(o);
        ObjectPainter::paint(p, *o, QRectF(r.topLeft(), QSizeF(o->width, o->height)));
        p.setPen(QPen(QColor(150, 60, 190), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.normalized());
    }
    if (!marks.rubber.isNull()) {
        p.setPen(QPen(QColor(30, 110, 220), 0, Qt::DashLine));
        p.setBrush(QColor(30, 110, 220, 30));
        p.drawRect(marks.rubber);
    }
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    paintSelection(p, all);
}

void SheetPainter::paintSelection(QPainter& p, const std::vector<BandStrip>& all) const {
    const auto& sel = doc_.selection();
    const QRectF group = canvas_.groupBox();
    for (int i = 0; i < sel.size(); ++i) {
        if (isVerticalBand(sel[i])) {
            for (const BandStrip& s : all)
                if (s.band == sel[i]) {
                    p.setPen(QPen(QColor(30, 110, 220), 1, Qt::DashLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(canvas_.pixelRect(s.caption.united(s.body)));
                    SelectionHandles::paint(p, canvas_.pixelRect(s.caption), i == 0,
                                            SelectionHandles::kSides);
                }
            continue;
        }
        const QRectF r = canvas_.sheetRect(sel[i]);
        if (r.isNull() && !isPlacedObject(sel[i]))
            continue;
        // In a group the objects are outlined; the handles are the group box's.
        SelectionHandles::paint(p, canvas_.pixelRect(r), i == 0,
                                group.isNull() && !sizedByGrid(sel[i]) ? SelectionHandles::kAll : 0);
    }
    if (!group.isNull())
        SelectionHandles::paint(p, canvas_.pixelRect(group), true);
}

void SheetPainter::paintStrip(QPainter& p, const BandStrip& s) const {
    const Band& b = *s.band;
    const bool selected = doc_.isSelected(&b);
    QColor cap = BandStrip::kindColor(b.bandKind());
    paintCaptionBox(p, s.caption, cap, selected);
    QString label = BandStrip::kindName(b.bandKind()) + QStringLiteral(": ") + b.name;
    if (!b.boundDataSetName().isEmpty())
        label += QStringLiteral("  \u2192 ") + b.boundDataSetName();
    if (!b.visible)
        label += Pick(QStringLiteral("  (скрыт)\r\n  (hidden)"));
    p.drawText(s.caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.drawText(s.caption.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(b.height / engine::kUnitsPerMm / 10, 'f', 2) +
                   Pick(QStringLiteral(" см\r\n cm")));
    if (b.fillColor != engine::kColorNone)
        p.fillRect(s.body, engine::toQColor(b.fillColor));
    if (canvas_.gridVisible() && s.body.height() > 0) {
        QPolygonF dots;
        const double step = DesignerSettings::kGridStep;
        for (double y = s.body.top(); y <= s.body.bottom(); y += step)
            for (double x = s.body.left(); x <= s.body.right(); x += step)
                dots << QPointF(x, y);
        p.setPen(QPen(QColor(170, 180, 195), 1.2 / canvas_.zoom()));
        p.drawPoints(dots);
    }
    p.setPen(QPen(cap.darker(140), 0));
    p.drawLine(s.body.bottomLeft(), s.body.bottomRight());
}

// A vertical band: a tinted column across the strips, dashed at its sides, its tab in the lane
// above them and its caption written along it.
void SheetPainter::paintColumn(QPainter& p, const BandStrip& s, const std::vector<BandStrip>& all) const {
    const Band& b = *s.band;
    const bool selected = doc_.isSelected(&b);
    const QColor cap = BandStrip::kindColor(b.bandKind());
    // The tint leaves the captions of the strips it crosses readable.
    QPainterPath area;
    area.addRect(s.body);
    double labelTop = s.body.top();
    for (const BandStrip& h : all)
        if (!h.vertical) {
            QPainterPath bar;
            bar.addRect(h.caption);
            area = area.subtracted(bar);
            if (std::abs(h.caption.top() - labelTop) < 0.5)
                labelTop = h.caption.bottom();
        }
    QColor tint = cap;
    tint.setAlpha(selected ? 90 : 55);
    p.fillPath(area, tint);
    if (b.fillColor != engine::kColorNone) {
        QColor fill = engine::toQColor(b.fillColor);
        fill.setAlpha(70);
        p.fillPath(area, fill);
    }
    p.setPen(QPen(cap.darker(150), 0, Qt::DashLine));
    p.drawLine(s.body.topLeft(), s.body.bottomLeft());
    p.drawLine(s.body.topRight(), s.body.bottomRight());
    paintCaptionBox(p, s.caption, cap, selected);
    const QString width =
        QString::number(b.width / engine::kUnitsPerMm / 10, 'f', 2) + Pick(QStringLiteral(" см\r\n cm"));
    p.drawText(s.caption.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(b.name + QStringLiteral("  ") + width, Qt::ElideRight,
                                          int(std::max(0.0, s.caption.width() - 6))));
    QString label = BandStrip::kindName(b.bandKind()) +
                    Pick(QStringLiteral(" (вертикальный): \r\n (vertical): ")) + b.name;
    if (!b.boundDataSetName().isEmpty())
        label += QStringLiteral("  \u2192 ") + b.boundDataSetName();
    if (!b.visible)
        label += Pick(QStringLiteral("  (скрыт)\r\n  (hidden)"));
    // Read from bottom to top along the column's left side.
    p.save();
    const double length = std::max(0.0, s.body.bottom() - labelTop - 8);
    p.translate(s.body.left() + 2, labelTop + 4);
    p.rotate(90);
    p.setPen(cap.darker(190));
    p.drawText(QRectF(0, -13, length, 13), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(label, Qt::ElideRight, int(length)));
    p.restore();
}

} // namespace tarvex::designer

/*
 * Works out where a page's bands sit on the design sheet and writes their stacked places back into
 * the bands. The horizontal bands are sorted by stored Top and stacked from the top margin, below
 * the vertical bands' tab lane when there is one. Each strip gets a caption bar, then its body,
 * then a gap. The vertical bands come after, at their own left, spanning the whole stack.
 * sheetHeight and storePlaces both build on layout and verticalLane, so moving a strip means
 * changing layout and storePlaces together to keep the stored Top matching what is drawn.
 */
#include "BandStrip.h"

#include "Bilingual.h"

#include <algorithm>
#include <cmath>

namespace tarvex::designer {

using engine::Band;
using engine::BandKind;
using engine::kUnitsPerMm;

std::vector<BandStrip> BandStrip::layout(const engine::Page& page) {
    std::vector<Band*> bands;
    std::vector<Band*> columns;
    for (Band* b : page.bands())
        (b->vertical ? columns : bands).push_back(b);
    // A stable sort keeps file order among bands with equal Top, so equal values never reorder
    // from one layout to the next.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });

    const double left = page.leftMargin * kUnitsPerMm;
    // If the margins leave no room (or overlap), strips are still 20 units wide instead of zero or
    // negative.
    const double width = std::max(20.0, (page.paperWidth - page.leftMargin - page.rightMargin) * kUnitsPerMm);
    const double top = page.topMargin * kUnitsPerMm;
    double y = top + verticalLane(page);
    std::vector<BandStrip> out;
    // Worked trace with no vertical band: the first caption is at y = top, its body at top+17; a
    // 50-unit body moves y to top+17+50+6 = top+73 for the next strip.
    for (Band* b : bands) {
        BandStrip s;
        s.band = b;
        s.caption = QRectF(left, y, width, kCaptionHeight);
        s.body = QRectF(left, y + kCaptionHeight, width, std::max(0.0, b->height));
        y = s.body.bottom() + kGap;
        out.push_back(s);
    }
    // The columns cross every horizontal strip; without any they are as high as the band says.
    const double columnTop = top + verticalLane(page);
    // y has already moved one gap past the last body, so taking kGap off again gives that body's
    // bottom.
    const double columnBottom = bands.empty() ? 0 : y - kGap;
    for (Band* b : columns) {
        BandStrip s;
        s.band = b;
        s.vertical = true;
        const double x = left + b->left;
        const double w = std::max(0.0, b->width);
        // A vertical band's tab sits at the top margin, in the lane that verticalLane reserved
        // above the stack.
        s.caption = QRectF(x, top, w, kCaptionHeight);
        s.body = QRectF(x, columnTop, w, bands.empty() ? std::max(0.0, b->height) : columnBottom - columnTop);
        out.push_back(s);
    }
    return out;
}

double BandStrip::verticalLane(const engine::Page& page) {
    for (const Band* b : page.bands())
        if (b->vertical)
            return kCaptionHeight + kGap;
    return 0;
}

// Example: paper 297 mm tall gives 297·kUnitsPerMm, and the sheet only grows when some body bottom
// plus the bottom margin reaches past that.
double BandStrip::sheetHeight(const engine::Page& page, const std::vector<BandStrip>& strips) {
    double h = page.paperHeight * kUnitsPerMm;
    for (const BandStrip& s : strips)
        h = std::max(h, s.body.bottom() + page.bottomMargin * kUnitsPerMm);
    return h;
}

void BandStrip::storePlaces(engine::Page& page) {
    // Vertical bands keep their own Top (0); the lane of their tabs is not part of the page.
    const double origin = page.topMargin * kUnitsPerMm + verticalLane(page);
    for (const BandStrip& s : layout(page))
        if (!s.vertical)
            s.band->top = std::round(s.body.top() - origin);
}

QRectF BandStrip::shownArea(double sheetWidth) const {
    // One unit of slack on every side, so objects lying exactly on the border are still drawn and
    // hit.
    const QRectF shown = body.adjusted(-1, -1, 1, 1);
    // For a horizontal strip the result reaches right to body.left + sheetWidth.
    return vertical ? shown : shown.united(QRectF(body.left(), body.top(), sheetWidth, 0));
}

QString BandStrip::kindName(BandKind kind) {
    // Each caption goes to Pick as a pair of lines, one per language.
    switch (kind) {
    case BandKind::ReportTitle: return Pick(QStringLiteral("Заголовок отчета\r\nReport title"));
    case BandKind::ReportSummary: return Pick(QStringLiteral("Подвал отчета\r\nReport summary"));
    case BandKind::PageHeader: return Pick(QStringLiteral("Заголовок страницы\r\nPage header"));
    case BandKind::PageFooter: return Pick(QStringLiteral("Подвал страницы\r\nPage footer"));
    case BandKind::Header: return Pick(QStringLiteral("Заголовок данных\r\nHeader"));
    case BandKind::Footer: return Pick(QStringLiteral("Подвал данных\r\nFooter"));
    case BandKind::MasterData: return Pick(QStringLiteral("Данные 1 уровня\r\nMaster data"));
    case BandKind::DetailData: return Pick(QStringLiteral("Данные 2 уровня\r\nDetail data"));
    case BandKind::SubdetailData: return Pick(QStringLiteral("Данные 3 уровня\r\nSubdetail data"));
    case BandKind::DataBand4: return Pick(QStringLiteral("Данные 4 уровня\r\nData level 4"));
    case BandKind::DataBand5: return Pick(QStringLiteral("Данные 5 уровня\r\nData level 5"));
    case BandKind::DataBand6: return Pick(QStringLiteral("Данные 6 уровня\r\nData level 6"));
    case BandKind::GroupHeader: return Pick(QStringLiteral("Заголовок группы\r\nGroup header"));
    case BandKind::GroupFooter: return Pick(QStringLiteral("Подвал группы\r\nGroup footer"));
    case BandKind::Child: return Pick(QStringLiteral("Дочерний бэнд\r\nChild"));
    case BandKind::ColumnHeader: return Pick(QStringLiteral("Заголовок колонки\r\nColumn header"));
    case BandKind::ColumnFooter: return Pick(QStringLiteral("Подвал колонки\r\nColumn footer"));
    case BandKind::Overlay: return Pick(QStringLiteral("Фон\r\nOverlay"));
    }
    // Only reached for a value outside the listed kinds, which gets an empty caption.
    return {};
}

QColor BandStrip::kindColor(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary: return QColor(0xd9, 0xe4, 0xf5);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter: return QColor(0xe4, 0xe4, 0xe4);
    case BandKind::Header:
    case BandKind::Footer: return QColor(0xf3, 0xe6, 0xcc);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: return QColor(0xdc, 0xef, 0xdc);
    case BandKind::Child:
    case BandKind::Overlay: return QColor(0xee, 0xe3, 0xf3);
    // The data bands, and any kind not listed above, share this colour.
    default: return QColor(0xfb, 0xe0, 0xc6);
    }
}

} // namespace tarvex::designer

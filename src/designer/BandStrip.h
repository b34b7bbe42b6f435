#pragma once
// Where the bands of a page are shown in the designer: one strip per band, stacked in page order,
// each with a caption bar above its body.

#include "Page.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

namespace tarvex::designer {

/// One band on the design sheet. Rectangles are in report units from the paper's top-left corner.
struct BandStrip {
    engine::Band* band = nullptr;
    QRectF caption; ///< the labelled bar above the band
    QRectF body;    ///< the band itself: objects are placed relative to its top-left corner
    /// A vertical band (a column of a cross table): its caption is a tab in the lane above the
    /// horizontal strips, and its body runs down across all of them at the band's own left and
    /// width, so that the cells it repeats are seen inside it.
    bool vertical = false;

    /// Where the objects of this strip are drawn and found: its body (a pixel of slack around it),
    /// and for a horizontal strip the whole width of the sheet, as objects may stand past the
    /// band's right end.
    QRectF shownArea(double sheetWidth) const;

    /// Caption bar height and the gap between strips, report units.
    static constexpr double kCaptionHeight = 17;
    static constexpr double kGap = 6;

    /**
     * The strips of `page`: first the horizontal bands, stacked in the order their stored Top
     * gives (the order the file's designer showed them), file order among equals; then the
     * vertical bands in file order, which are not stacked.
     */
    static std::vector<BandStrip> layout(const engine::Page& page);
    /// Height of the lane that holds the vertical bands' tabs above the stacked strips; 0 when the
    /// page has no vertical band.
    static double verticalLane(const engine::Page& page);
    /// Height the sheet needs to show every strip: at least the paper's.
    static double sheetHeight(const engine::Page& page, const std::vector<BandStrip>& strips);
    /// Sets each band's stored Top to its place on the sheet, as the file keeps it.
    static void storePlaces(engine::Page& page);

    /// The caption shown for a band kind, in the active language ("Master data: MasterData1").
    static QString kindName(engine::BandKind kind);
    static QColor kindColor(engine::BandKind kind);
};

} // namespace tarvex::designer

#pragma once
// Draws one page of the template as the design sheet shows it: the paper and its margins, the band
// strips with their captions and grid, vertical bands as columns, the objects, and on top the
// marks of the selection and of an edit under way.

#include "BandStrip.h"

#include <QPainter>
#include <QRectF>

#include <vector>

namespace tarvex::designer {

class DesignCanvas;
class DesignDocument;
struct SnapGuides;

class SheetPainter {
public:
    /// What an edit under way adds to the sheet; nothing by default.
    struct Marks {
        const SnapGuides* guides = nullptr; ///< the lines a moved selection lines up on
        QRectF rubber; ///< the rubber band or the place of a new object being drawn (sheet units)
    };

    explicit SheetPainter(const DesignCanvas& canvas);

    /// Paints the canvas's whole widget area `area` (widget pixels) with the canvas's zoom.
    void paint(QPainter& p, const QRect& area, const Marks& marks) const;

private:
    void paintStrip(QPainter& p, const BandStrip& s) const;
    void paintColumn(QPainter& p, const BandStrip& s, const std::vector<BandStrip>& all) const;
    /// Handles of the selected objects (or of their group box) and the outline of a selected
    /// column, in widget pixels.
    void paintSelection(QPainter& p, const std::vector<BandStrip>& all) const;

    const DesignCanvas& canvas_;
    const DesignDocument& doc_;
};

} // namespace tarvex::designer

#pragma once
// Snap lines: while objects are dragged, their edges and centres catch on the edges and centres of
// the other objects of the page, and the line they align on is shown.

#include <QLineF>
#include <QRectF>

#include <optional>
#include <vector>

namespace tarvex::designer {

struct SnapGuides {
    /// How far to move the dragged box so that it lines up (zero where nothing is near).
    QPointF shift;
    /// The lines to draw, in sheet units: a vertical one at x, a horizontal one at y.
    std::optional<double> x;
    std::optional<double> y;

    /**
     * Lines up `moving` (sheet units) with `others`: its left, centre or right with theirs within
     * `tolerance`, independently across and down; the nearest match wins.
     */
    static SnapGuides find(const QRectF& moving, const std::vector<QRectF>& others, double tolerance);
};

} // namespace tarvex::designer

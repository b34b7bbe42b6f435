/*
 * Finds how far a dragged box must move to line up with other boxes. Its left, centre and right
 * are each compared with the left, centre and right of every other box, and the same is done for
 * top, middle and bottom. Across and down are chosen separately, and in each the closest pair
 * under the tolerance sets the shift and the guide line.
 */
#include "SnapGuides.h"

#include <cmath>

namespace tarvex::designer {

SnapGuides SnapGuides::find(const QRectF& moving, const std::vector<QRectF>& others, double tolerance) {
    SnapGuides out;
    const double mx[] = {moving.left(), moving.center().x(), moving.right()};
    const double my[] = {moving.top(), moving.center().y(), moving.bottom()};
    // Each best distance starts at the tolerance and the test is strict, so a gap exactly equal to
    // the tolerance never snaps, and on a tie the first pair found is kept. Example: with a
    // tolerance of 5, a moving left edge at 10 and another box's left edge at 13 give a shift of 3
    // and a guide at x 13.
    double bestX = tolerance, bestY = tolerance;
    for (const QRectF& o : others) {
        const double ox[] = {o.left(), o.center().x(), o.right()};
        const double oy[] = {o.top(), o.center().y(), o.bottom()};
        for (double a : mx)
            for (double b : ox)
                if (std::abs(b - a) < bestX) {
                    bestX = std::abs(b - a);
                    out.shift.setX(b - a);
                    out.x = b;
                }
        for (double a : my)
            for (double b : oy)
                if (std::abs(b - a) < bestY) {
                    bestY = std::abs(b - a);
                    out.shift.setY(b - a);
                    out.y = b;
                }
    }
    return out;
}

} // namespace tarvex::designer

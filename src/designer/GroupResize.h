#pragma once
// Resizing several selected objects at once by the handles of their common bounding box: every
// object keeps its place and size in proportion to the box.

#include <QRectF>

namespace tarvex::designer {

class GroupResize {
public:
    /**
     * The box `start` with the edges of `handle` moved by `delta` (the handle numbering of
     * SelectionHandles). With `keepProportions` the box keeps its width-to-height ratio: a corner
     * follows the axis that moved more, a side handle scales the other axis alike, and the sides
     * opposite the handle stay where they were.
     */
    static QRectF box(const QRectF& start, int handle, const QPointF& delta, bool keepProportions);

    /// Where an object that was at `object` inside the box `from` lies in the box `to`.
    static QRectF place(const QRectF& object, const QRectF& from, const QRectF& to);
};

} // namespace tarvex::designer

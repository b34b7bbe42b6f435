#include "GroupResize.h"

#include "SelectionHandles.h"

#include <cmath>

namespace tarvex::designer {

namespace {

bool movesLeft(int h) {
    return h == 0 || h == 6 || h == 7;
}
bool movesTop(int h) {
    return h == 0 || h == 1 || h == 2;
}
bool isCorner(int h) {
    return h == 0 || h == 2 || h == 4 || h == 6;
}

} // namespace

QRectF GroupResize::box(const QRectF& start, int handle, const QPointF& delta, bool keepProportions) {
    // A box never turns inside out: at least one unit wide and high unless it started flat (a row
    // of lines), which stays flat.
    const double minW = start.width() > 0 ? 1 : 0;
    const double minH = start.height() > 0 ? 1 : 0;
    const QRectF r = SelectionHandles::resized(start, handle, delta, std::min(minW, minH));
    QRectF free(r.topLeft(), QSizeF(std::max(r.width(), minW), std::max(r.height(), minH)));
    if (movesLeft(handle))
        free.moveRight(start.right());
    if (movesTop(handle))
        free.moveBottom(start.bottom());
    if (!keepProportions || start.width() <= 0 || start.height() <= 0)
        return free;

    const double sx = free.width() / start.width();
    const double sy = free.height() / start.height();
    double s = 1;
    if (handle == 3 || handle == 7)
        s = sx;
    else if (handle == 1 || handle == 5)
        s = sy;
    else if (isCorner(handle))
        s = std::abs(sx - 1) >= std::abs(sy - 1) ? sx : sy;
    const double w = std::max(minW, start.width() * s);
    const double h = std::max(minH, start.height() * s);
    const double left = movesLeft(handle) ? start.right() - w : start.left();
    const double top = movesTop(handle) ? start.bottom() - h : start.top();
    return QRectF(left, top, w, h);
}

QRectF GroupResize::place(const QRectF& object, const QRectF& from, const QRectF& to) {
    const double kx = from.width() > 0 ? to.width() / from.width() : 1;
    const double ky = from.height() > 0 ? to.height() / from.height() : 1;
    return QRectF(to.left() + (object.left() - from.left()) * kx, to.top() + (object.top() - from.top()) * ky,
                  object.width() * kx, object.height() * ky);
}

} // namespace tarvex::designer

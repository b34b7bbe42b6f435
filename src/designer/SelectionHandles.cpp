#include "SelectionHandles.h"

namespace tarvex::designer {

std::array<QRectF, SelectionHandles::kCount> SelectionHandles::rects(const QRectF& r) {
    const QPointF pts[kCount] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                                 r.topRight(),    QPointF(r.right(), r.center().y()),
                                 r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                                 r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    std::array<QRectF, kCount> out;
    for (int i = 0; i < kCount; ++i)
        out[std::size_t(i)] = QRectF(pts[i].x() - kSize / 2, pts[i].y() - kSize / 2, kSize, kSize);
    return out;
}

int SelectionHandles::hit(const QRectF& pixelRect, const QPointF& pixel) {
    const auto hs = rects(pixelRect);
    for (int i = 0; i < kCount; ++i)
        if (hs[std::size_t(i)].adjusted(-2, -2, 2, 2).contains(pixel))
            return i;
    return -1;
}

QRectF SelectionHandles::resized(const QRectF& start, int handle, const QPointF& d, double minSize) {
    double l = start.left(), t = start.top(), r = start.right(), b = start.bottom();
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    if (left)
        l = std::min(l + d.x(), r - minSize);
    if (right)
        r = std::max(r + d.x(), l + minSize);
    if (top)
        t = std::min(t + d.y(), b - minSize);
    if (bottom)
        b = std::max(b + d.y(), t + minSize);
    return QRectF(QPointF(l, t), QPointF(r, b));
}

Qt::CursorShape SelectionHandles::cursor(int handle) {
    switch (handle) {
    case 0:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeBDiagCursor;
    case 1:
    case 5: return Qt::SizeVerCursor;
    case 3:
    case 7: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

void SelectionHandles::paint(QPainter& p, const QRectF& pixelRect, bool primary, unsigned shown) {
    p.save();
    p.setPen(QPen(QColor(30, 110, 220), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(pixelRect);
    p.setPen(QPen(QColor(20, 80, 180), 1));
    p.setBrush(primary ? QColor(30, 110, 220) : QColor(255, 255, 255));
    const auto hs = rects(pixelRect);
    for (int i = 0; i < kCount; ++i)
        if (shown & (1u << i))
            p.drawRect(hs[std::size_t(i)]);
    p.restore();
}

} // namespace tarvex::designer

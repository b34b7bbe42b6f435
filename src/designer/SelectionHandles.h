#pragma once
// The eight resize handles around a selected object: where they are, which one a point hits, and
// the rectangle that dragging one gives.

#include <QCursor>
#include <QPainter>
#include <QRectF>

#include <array>

namespace tarvex::designer {

class SelectionHandles {
public:
    /// Handles clockwise from the top-left corner: 0 TL, 1 T, 2 TR, 3 R, 4 BR, 5 B, 6 BL, 7 L.
    static constexpr int kCount = 8;
    /// Handle size in screen pixels.
    static constexpr double kSize = 7;

    static std::array<QRectF, kCount> rects(const QRectF& pixelRect);
    /// The handle under `pixel`, or -1.
    static int hit(const QRectF& pixelRect, const QPointF& pixel);
    /// `start` with the edges of `handle` moved by `delta`; never narrower or lower than `minSize`.
    static QRectF resized(const QRectF& start, int handle, const QPointF& delta, double minSize);
    static Qt::CursorShape cursor(int handle);
    /// Which handles are drawn: a bit per handle number.
    static constexpr unsigned kAll = 0xff;
    static constexpr unsigned kSides = (1u << 3) | (1u << 7);
    /// The dashed outline and the handles of `shown`.
    static void paint(QPainter& painter, const QRectF& pixelRect, bool primary, unsigned shown = kAll);
};

} // namespace tarvex::designer

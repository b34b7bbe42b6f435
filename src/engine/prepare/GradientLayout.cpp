/*
 * Renders a gradient object as a small RGB image and returns it with the target rectangle, so the
 * output scales it to fit. The begin and end colours, each white when invalid, are blended per
 * pixel by mix. Horizontal and vertical styles use a 256-pixel strip, and elliptic and rectangle
 * styles use a 96-pixel square.
 */
#include "GradientLayout_p.h"

#include <algorithm>
#include <cmath>

namespace tarvex::engine {

namespace {

// Blends each channel linearly, with t clamped to [0,1], and returns an opaque colour; e.g. red 0
// to 255 at t 0.5 gives lround(127.5) = 128.
QRgb mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                int(std::lround(a.green() + (b.green() - a.green()) * t)),
                int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

} // namespace

ImageItem layoutGradient(const GradientView& view, const QRectF& rect) {
    QColor from = toQColor(view.beginColor);
    QColor to = toQColor(view.endColor);
    if (!from.isValid())
        from = Qt::white;
    if (!to.isValid())
        to = Qt::white;
    using S = GradientView::Style;
    // One pixel across for the straight runs (the output stretches it), a square for the round ones.
    constexpr int kSteps = 256;
    constexpr int kSquare = 96;
    QImage img;
    switch (view.style) {
    case S::Horizontal:
    case S::HorizCenter:
        img = QImage(kSteps, 1, QImage::Format_RGB32);
        for (int x = 0; x < kSteps; ++x) {
            double t = x / double(kSteps - 1);
            if (view.style == S::HorizCenter)
                t = 1 - std::abs(2 * t - 1);
            img.setPixel(x, 0, mix(from, to, t));
        }
        break;
    case S::Vertical:
    case S::VertCenter:
        img = QImage(1, kSteps, QImage::Format_RGB32);
        for (int y = 0; y < kSteps; ++y) {
            double t = y / double(kSteps - 1);
            if (view.style == S::VertCenter)
                t = 1 - std::abs(2 * t - 1);
            img.setPixel(0, y, mix(from, to, t));
        }
        break;
    case S::Elliptic:
    case S::Rectangle:
        // The end colour in the middle, the begin colour at the edges.
        img = QImage(kSquare, kSquare, QImage::Format_RGB32);
        for (int y = 0; y < kSquare; ++y) {
            for (int x = 0; x < kSquare; ++x) {
                // dx and dy run from 0 at the centre to 1 at the edges. Elliptic takes their
                // distance capped at 1, so the corners get the begin colour. Rectangle takes the
                // larger of the two, giving square rings.
                const double dx = std::abs(2.0 * x / (kSquare - 1) - 1);
                const double dy = std::abs(2.0 * y / (kSquare - 1) - 1);
                const double d =
                    view.style == S::Elliptic ? std::min(1.0, std::hypot(dx, dy)) : std::max(dx, dy);
                img.setPixel(x, y, mix(from, to, 1 - d));
            }
        }
        break;
    }
    ImageItem item;
    item.rect = rect;
    item.image = img;
    return item;
}

} // namespace tarvex::engine

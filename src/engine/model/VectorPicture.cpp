/*
 * Wraps vector pictures in wrappers that turn them a quarter clockwise or cut out a rectangle, and
 * draws or rasterises any picture. Each wrapper holds its inner picture by shared pointer, reports
 * its own size, and in draw maps the requested part into the inner picture's units while changing
 * the painter to match, so wrappers can be nested. paintVectorPicture sets up the painter mapping
 * from part to target that draw expects. rasterizeVectorPicture paints on a white bitmap scaled by
 * dpi / 96.
 */
#include "VectorPicture.h"

#include <QPainter>

#include <cmath>

namespace tarvex::engine {

namespace {

// An image of W x H turned clockwise is H x W, and its point (x, y) was the point (y, H - x).
class TurnedPicture : public VectorPicture {
public:
    explicit TurnedPicture(VectorPicturePtr inner) : inner_(std::move(inner)) {}
    QSizeF size() const override { return inner_->size().transposed(); }
    // Moving right by the inner height and turning 90 degrees sends inner point (x, y) to (H - y,
    // x), which is the turned picture's point.
    void draw(QPainter& painter, const QRectF& part, bool monochrome) const override {
        const double innerHeight = inner_->size().height();
        painter.save();
        painter.translate(innerHeight, 0);
        painter.rotate(90);
        // The outer part maps back to inner x from part.top over part.height, and inner y from H -
        // part.right over part.width. Example: inner 100 x 40 (H = 40), outer part x 0, y 10, 20
        // wide, 30 high gives inner x 10, y 20, 30 wide, 20 high.
        inner_->draw(painter, QRectF(part.top(), innerHeight - part.right(), part.height(), part.width()),
                     monochrome);
        painter.restore();
    }
    QStringList texts() const override { return inner_->texts(); }

private:
    VectorPicturePtr inner_;
};

class RegionPicture : public VectorPicture {
public:
    RegionPicture(VectorPicturePtr inner, const QRectF& region) : inner_(std::move(inner)), region_(region) {}
    QSizeF size() const override { return region_.size(); }
    void draw(QPainter& painter, const QRectF& part, bool monochrome) const override {
        // The part moves from region coordinates into inner ones and is cut to the region and to
        // the inner picture's bounds, so a region reaching past the picture draws nothing there.
        const QRectF inner = part.translated(region_.topLeft())
                                 .intersected(region_)
                                 .intersected(QRectF(QPointF(0, 0), inner_->size()));
        if (inner.isEmpty())
            return;
        painter.save();
        // Puts the region's top-left corner at this picture's origin.
        painter.translate(-region_.topLeft());
        inner_->draw(painter, inner, monochrome);
        painter.restore();
    }
    QStringList texts() const override { return inner_->texts(); }

private:
    VectorPicturePtr inner_;
    QRectF region_;
};

} // namespace

VectorPicturePtr turnedClockwise(VectorPicturePtr picture) {
    if (!picture)
        return nullptr;
    return std::make_shared<TurnedPicture>(std::move(picture));
}

VectorPicturePtr pictureRegion(VectorPicturePtr picture, const QRectF& part) {
    if (!picture)
        return nullptr;
    // Callers get null rather than an empty wrapper when the part is empty or lies wholly outside
    // the picture.
    if (part.isEmpty() || !part.intersects(QRectF(QPointF(0, 0), picture->size())))
        return nullptr;
    return std::make_shared<RegionPicture>(std::move(picture), part);
}

void paintVectorPicture(QPainter& painter, const VectorPicture& picture, const QRectF& target,
                        const QRectF& part, bool monochrome) {
    // Returning early also keeps the scale below from dividing by a zero part width or height.
    if (target.isEmpty() || part.isEmpty())
        return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // Example: part 200 x 100 drawn into a target 100 x 100 scales by 0.5 across and 1 down.
    painter.scale(target.width() / part.width(), target.height() / part.height());
    painter.translate(-part.topLeft());
    picture.draw(painter, part, monochrome);
    painter.restore();
}

QImage rasterizeVectorPicture(const VectorPicture& picture, const QRectF& part, const QSizeF& targetSize,
                              int dpi, bool monochrome) {
    const double scale = dpi / 96.0;
    // Example: dpi 300 gives scale 3.125, so a target 80 x 40 becomes a 250 x 125 pixel image.
    const double w = std::ceil(targetSize.width() * scale);
    const double h = std::ceil(targetSize.height() * scale);
    // A bitmap of a whole page at 300 dpi is about 10 megapixels; far past that the place is absurd.
    if (!(w >= 1 && h >= 1) || w * h > 200e6)
        return {};
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    // Dots per inch over 0.0254 is dots per metre: 300 dpi gives 11811.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    paintVectorPicture(painter, picture, QRectF(QPointF(0, 0), targetSize), part, monochrome);
    painter.end();
    return image;
}

} // namespace tarvex::engine

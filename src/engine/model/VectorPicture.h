#pragma once
// Picture content that draws itself with the painter instead of being an image: drawn at the
// resolution of whatever it is drawn on, so that a PDF gets lines and real text and a preview stays
// sharp at every zoom. Formats that can only hold a bitmap get it rasterised.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>

class QPainter;

namespace tarvex::engine {

class VectorPicture {
public:
    virtual ~VectorPicture() = default;

    /// The picture's size in its own units. A picture object lays it out as it would an image of
    /// that many pixels (one unit a report unit unless the object stretches it).
    virtual QSizeF size() const = 0;

    /**
     * Draws the part `part` (own units) of the picture. The painter already maps the picture's own
     * units to the device and clips to `part`; what lies wholly outside `part` should be left out,
     * so that a picture cut into strips does not repeat all of itself in every strip. Whatever is
     * resolution-dependent (how finely a curve is sampled) follows the painter's device.
     */
    virtual void draw(QPainter& painter, const QRectF& part, bool monochrome) const = 0;

    /// The texts the picture shows, for searching; none by default.
    virtual QStringList texts() const { return {}; }
};

using VectorPicturePtr = std::shared_ptr<const VectorPicture>;

/// The picture turned a quarter clockwise (as an image turned so: its width becomes its height).
VectorPicturePtr turnedClockwise(VectorPicturePtr picture);

/// The part `part` (own units) of the picture as a picture of its own, `part`'s size, with its
/// origin at the part's top-left corner; where the part reaches past the picture it is empty.
/// Null when the part does not meet the picture.
VectorPicturePtr pictureRegion(VectorPicturePtr picture, const QRectF& part);

/// Draws the part `part` of the picture into `target` (painter units), clipped to `target`.
void paintVectorPicture(QPainter& painter, const VectorPicture& picture, const QRectF& target,
                        const QRectF& part, bool monochrome = false);

/// The part `part` as a bitmap for a place `targetSize` report units large, at `dpi` (white
/// ground). A null image when the size is empty or too large to hold.
QImage rasterizeVectorPicture(const VectorPicture& picture, const QRectF& part, const QSizeF& targetSize,
                              int dpi, bool monochrome = false);

} // namespace tarvex::engine

/*
 * Reads and writes a picture object's layout flags and image. On reading, the hex Picture.PropData
 * is decoded and the image is taken from its "Data" blob, or else from the first entry whose bytes
 * decode as an image. The hex string and the image's cache key are kept, so that writing re-emits
 * the original data while the picture is the one that was read. A replaced image is instead
 * encoded fresh under "Data".
 */
#include "PictureView.h"

#include "PropData.h"

namespace tarvex::engine {

PictureView::PictureView(const QString& typeName) : View(typeName, ObjectKind::Picture) {}

void PictureView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    center = bag.takeBool(QStringLiteral("Center"), false);
    stretched = bag.takeBool(QStringLiteral("Stretched"), true);
    keepAspectRatio = bag.takeBool(QStringLiteral("KeepAspectRatio"), true);
    transparent = bag.takeBool(QStringLiteral("Transparent"), false);
    if (auto hex = bag.take(QStringLiteral("Picture.PropData"))) {
        // Kept even when no image can be decoded from it, which is what pictureUnreadable()
        // reports.
        loadedPropData_ = *hex;
        PropData pd;
        pd.decodeHex(*hex);
        picture = PropData::imageFromBlob(pd.value(QStringLiteral("Data")));
        // Newer files name the stream after the image format ("PNG", "JPEG" ...) and keep the image's own
        // bytes in it.
        for (qsizetype i = 0; picture.isNull() && i < pd.entries().size(); ++i)
            picture = QImage::fromData(pd.entries()[i].second);
        // QImage gives a new cache key when an image is replaced or modified, so comparing keys
        // shows whether the picture changed.
        loadedKey_ = picture.cacheKey();
    }
}

void PictureView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
    if (center)
        out.putBool(QStringLiteral("Center"), true);
    if (!stretched)
        out.putBool(QStringLiteral("Stretched"), false);
    if (!keepAspectRatio)
        out.putBool(QStringLiteral("KeepAspectRatio"), false);
    if (transparent)
        out.putBool(QStringLiteral("Transparent"), true);
    // An unchanged picture writes its original hex; a changed or code-assigned image is
    // re-encoded; a null picture with no loaded data writes nothing.
    if (!loadedPropData_.isEmpty() && picture.cacheKey() == loadedKey_) {
        out.putString(QStringLiteral("Picture.PropData"), loadedPropData_);
    } else if (!picture.isNull()) {
        PropData pd;
        pd.setValue(QStringLiteral("Data"), PropData::blobFromImage(picture));
        out.putString(QStringLiteral("Picture.PropData"), pd.encodeHex());
    }
}

} // namespace tarvex::engine

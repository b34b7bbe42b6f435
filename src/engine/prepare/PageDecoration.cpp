/*
 * Builds the decorations of a page from its extra attributes: a background picture spanning the
 * whole paper and a frame around the margin rectangle. Each is returned paired with a flag:
 * BackPicturePrintable for the picture, and true for the frame.
 */
#include "PageDecoration_p.h"

#include "PropData.h"
#include "View.h"

namespace tarvex::engine {

std::vector<PreparedElement> pageDecoration(const Page& page, bool* unreadable) {
    std::vector<PreparedElement> out;
    const QSizeF paper = page.paperSizeUnits();
    // Reads a boolean attribute, giving the fallback when the attribute is missing or does not
    // parse.
    auto flag = [&](const char* name, bool fallback) {
        const auto v = page.extra.value(QLatin1String(name));
        return v ? AttributeBag::parseBool(*v).value_or(fallback) : fallback;
    };
    if (const auto hex = page.extra.value(QStringLiteral("BackPicture.PropData"));
        hex && flag("BackPictureVisible", true)) {
        PropData pd;
        pd.decodeHex(*hex);
        QImage img = PropData::imageFromBlob(pd.value(QStringLiteral("Data")));
        // When the Data entry does not decode, each stored entry's bytes are tried as an image in
        // turn. If none loads, *unreadable is set (when given) and no picture is added.
        for (qsizetype i = 0; img.isNull() && i < pd.entries().size(); ++i)
            img = QImage::fromData(pd.entries()[i].second);
        if (img.isNull()) {
            if (unreadable)
                *unreadable = true;
        } else {
            ImageItem item;
            item.rect = QRectF(QPointF(0, 0), paper);
            item.image = img;
            out.push_back({item, flag("BackPicturePrintable", true)});
        }
    }
    // The frame reads like an object's: Frame.Typ, Frame.Width, Frame.Color, Frame.Style.
    AttributeBag bag = page.extra;
    Frame frame;
    View::readFrame(bag, frame);
    if (frame.sides != 0) {
        RectItem r;
        // Margins and paper sizes are in millimetres and scaled by kUnitsPerMm; e.g. 210 mm paper
        // with 10 mm side margins gives a 190 mm wide frame.
        r.rect = QRectF(page.leftMargin * kUnitsPerMm, page.topMargin * kUnitsPerMm,
                        (page.paperWidth - page.leftMargin - page.rightMargin) * kUnitsPerMm,
                        (page.paperHeight - page.topMargin - page.bottomMargin) * kUnitsPerMm);
        r.frameSides = frame.sides;
        r.frameWidth = frame.width;
        r.frameColor = toQColor(frame.color);
        // A frame with sides but an invalid colour is dropped.
        if (r.frameColor.isValid())
            out.push_back({r, true});
    }
    return out;
}

} // namespace tarvex::engine

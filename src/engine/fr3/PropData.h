#pragma once
// The binary property streams templates keep in hex "PropData" attributes (pictures, rich text, charts).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tarvex::engine {

/// Named binary properties of one PropData attribute.
class PropData {
public:
    using Entry = QPair<QString, QByteArray>;

    /// Decodes the hex text. Returns false (and keeps what was read so far) when the stream is damaged;
    /// reads never pass the end of the data.
    bool decodeHex(const QString& hex);
    QString encodeHex() const;

    const QList<Entry>& entries() const { return entries_; }
    QByteArray value(const QString& name) const;
    void setValue(const QString& name, const QByteArray& data);

    /// The image of a "Data" blob: a class name (TBitmap, TPngImage, TJPEGImage ...) then the image bytes.
    static QImage imageFromBlob(const QByteArray& blob);
    /// A "Data" blob holding `image` as PNG.
    static QByteArray blobFromImage(const QImage& image);

    /// The list properties of the report's own stream (older templates keep "Datasets" and "Variables"
    /// there): each list property by name with the texts of its items, in order. Other properties are
    /// stepped over; a damaged stream gives what was read before the damage.
    static QList<QPair<QString, QStringList>> decodeItemLists(const QString& hex);

private:
    QList<Entry> entries_;
};

} // namespace tarvex::engine

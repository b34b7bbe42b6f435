/*
 * Reads and writes the binary name/value property streams that templates hold as hex text in
 * PropData attributes. A bounds-checked Reader steps through the raw bytes. `decodeHex` keeps each
 * property's raw value bytes, `decodeItemLists` walks nested lists to collect their texts, and
 * `encodeHex` writes every entry back as binary. `imageFromBlob` and `blobFromImage` convert
 * between images and the class-name-prefixed blobs stored under a property.
 */
#include "PropData.h"

#include "TextDecoding.h"

#include <QBuffer>

namespace tarvex::engine {

namespace {

// Value kinds of the property stream that we can step over.
enum : quint8 {
    // Only these kinds are recognized; any other kind stops decoding, since its size cannot be
    // known.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaLString = 12,
    vaUTF8String = 20
};

class Reader {
public:
    explicit Reader(const QByteArray& d) : d_(d) {}
    bool atEnd() const { return pos_ >= d_.size(); }
    // Each read fails without moving the position when too few bytes remain.
    bool u8(quint8& v) {
        if (pos_ + 1 > d_.size())
            return false;
        v = static_cast<quint8>(d_[pos_++]);
        return true;
    }
    // Little-endian: bytes 01 00 00 00 give 1, because the loop starts from the last byte and
    // shifts earlier ones in below it.
    bool u32(quint32& v) {
        if (pos_ + 4 > d_.size())
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<quint8>(d_[pos_ + i]);
        pos_ += 4;
        return true;
    }
    bool bytes(qsizetype n, QByteArray& out) {
        // Written as n > size - pos so that a large n cannot overflow pos + n.
        if (n < 0 || n > d_.size() - pos_)
            return false;
        out = d_.mid(pos_, n);
        pos_ += n;
        return true;
    }

private:
    const QByteArray& d_;
    qsizetype pos_ = 0;
};

} // namespace

bool PropData::decodeHex(const QString& hex) {
    entries_.clear();
    // QByteArray::fromHex skips characters that are not hex digits.
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    Reader r(raw);
    while (!r.atEnd()) {
        quint8 len = 0;
        if (!r.u8(len))
            return false;
        // A zero name length ends the list; any bytes after it are ignored.
        if (len == 0)
            return true; // end of the property list
        QByteArray name;
        quint8 type = 0;
        if (!r.bytes(len, name) || !r.u8(type))
            return false;
        QByteArray value;
        quint32 n = 0;
        quint8 b = 0;
        switch (type) {
        // Long kinds carry a 4-byte length and vaString a 1-byte one. The kept value has no length
        // prefix, integers keep their raw bytes, and False, True and Null all keep an empty value,
        // so their kind is not kept.
        case vaBinary:
        case vaLString:
        case vaUTF8String:
            if (!r.u32(n) || !r.bytes(n, value))
                return false;
            break;
        case vaString:
            if (!r.u8(b) || !r.bytes(b, value))
                return false;
            break;
        case vaInt8:
            if (!r.bytes(1, value))
                return false;
            break;
        case vaInt16:
            if (!r.bytes(2, value))
                return false;
            break;
        case vaInt32:
            if (!r.bytes(4, value))
                return false;
            break;
        case vaFalse:
        case vaTrue:
        case vaNull: break;
        default: return false; // a kind we cannot step over: stop here
        }
        // Names are read as Latin-1, and an entry is kept only after its whole value was read.
        entries_.append({QString::fromLatin1(name), value});
    }
    return true;
}

namespace {

// Lists nest no deeper than this in the streams templates carry.
constexpr int kMaxListDepth = 8;

// Reads one value of kind `type`; the texts found in it (a text, or the texts of a list at any depth)
// are appended to `texts`. False when the stream is damaged or holds a kind that cannot be stepped over.
bool readValue(Reader& r, quint8 type, QStringList& texts, int depth) {
    QByteArray value;
    quint32 n = 0;
    quint8 b = 0;
    switch (type) {
    case vaList:
        // A top-level list is depth 0, so lists nested up to depth 7 are read and a deeper one
        // fails.
        if (depth >= kMaxListDepth)
            return false;
        for (;;) {
            quint8 t = 0;
            if (!r.u8(t))
                return false;
            // A vaNull tag where a value kind is expected ends the current list.
            if (t == vaNull)
                return true; // end of the list
            if (!readValue(r, t, texts, depth + 1))
                return false;
        }
    case vaString:
        if (!r.u8(b) || !r.bytes(b, value))
            return false;
        // Short and long strings alike are decoded as lenient UTF-8.
        texts << decodeLenientUtf8(value);
        return true;
    case vaLString:
    case vaUTF8String:
        if (!r.u32(n) || !r.bytes(n, value))
            return false;
        texts << decodeLenientUtf8(value);
        return true;
    // Binary values are stepped over and add no text.
    case vaBinary: return r.u32(n) && r.bytes(n, value);
    case vaInt8: return r.bytes(1, value);
    case vaInt16: return r.bytes(2, value);
    case vaInt32: return r.bytes(4, value);
    case vaFalse:
    case vaTrue:
    case vaNull: return true;
    default: return false;
    }
}

} // namespace

QList<QPair<QString, QStringList>> PropData::decodeItemLists(const QString& hex) {
    QList<QPair<QString, QStringList>> out;
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    Reader r(raw);
    while (!r.atEnd()) {
        quint8 len = 0;
        QByteArray name;
        quint8 type = 0;
        // Stops quietly at the first damage or at the end marker; `out` keeps the lists read
        // before it.
        if (!r.u8(len) || len == 0 || !r.bytes(len, name) || !r.u8(type))
            break;
        QStringList texts;
        if (!readValue(r, type, texts, 0))
            break;
        // Only list properties are returned; texts of a string found outside a list are dropped.
        if (type == vaList)
            out.append({QString::fromLatin1(name), texts});
    }
    return out;
}

// Every entry is written as vaBinary with a 4-byte little-endian length, whatever kind it was read
// as. Names are cut to 255 bytes so their length fits one byte, and a zero byte ends the stream.
// E.g. "Data" with 3 bytes gives 04, the name, 0A, 03 00 00 00, the bytes, then 00, all as
// uppercase hex.
QString PropData::encodeHex() const {
    QByteArray out;
    for (const auto& e : entries_) {
        const QByteArray name = e.first.toLatin1().left(255);
        out.append(char(name.size()));
        out.append(name);
        out.append(char(vaBinary));
        const quint32 n = static_cast<quint32>(e.second.size());
        for (int i = 0; i < 4; ++i)
            out.append(char((n >> (8 * i)) & 0xFF));
        out.append(e.second);
    }
    out.append(char(0));
    return QString::fromLatin1(out.toHex().toUpper());
}

// First match only; a missing name gives an empty array, just as a stored empty value does.
QByteArray PropData::value(const QString& name) const {
    for (const auto& e : entries_)
        if (e.first == name)
            return e.second;
    return QByteArray();
}

// An existing entry is replaced in place, so the order stays the same; a new name is appended.
void PropData::setValue(const QString& name, const QByteArray& data) {
    for (auto& e : entries_) {
        if (e.first == name) {
            e.second = data;
            return;
        }
    }
    entries_.append({name, data});
}

QImage PropData::imageFromBlob(const QByteArray& blob) {
    if (blob.isEmpty())
        return QImage();
    // The first byte is the length of the class name that follows it.
    const int nameLen = static_cast<quint8>(blob[0]);
    if (nameLen + 1 > blob.size())
        return QImage();
    const QByteArray rest = blob.mid(nameLen + 1);
    // The image follows the class name, for some classes after a 4-byte size: find its signature.
    static const QByteArray signatures[] = {QByteArray("BM"), QByteArray("\x89PNG", 4),
                                            QByteArray("\xFF\xD8", 2), QByteArray("GIF8"),
                                            QByteArray("\xD7\xCD\xC6\x9A", 4)};
    // Each signature is tried at offset 0 and then at 4, and the first that loads wins. Without
    // one, Qt is left to guess the format of the whole rest.
    for (qsizetype off : {qsizetype(0), qsizetype(4)}) {
        for (const QByteArray& sig : signatures) {
            if (rest.mid(off, sig.size()) == sig) {
                QImage img;
                if (img.loadFromData(reinterpret_cast<const uchar*>(rest.constData() + off),
                                     int(rest.size() - off)))
                    return img;
            }
        }
    }
    QImage img;
    img.loadFromData(rest);
    return img;
}

// If saving fails, png stays empty and the blob holds only the class name.
QByteArray PropData::blobFromImage(const QImage& image) {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    QByteArray blob;
    const QByteArray cls("TPngImage");
    // One length byte (9 here) then the class name, matching what imageFromBlob reads.
    blob.append(char(cls.size()));
    blob.append(cls);
    blob.append(png);
    return blob;
}

} // namespace tarvex::engine

/*
 * Turns record layouts written as text into WireArea field lists and fills zeroed byte records
 * from JSON objects by those lists. It also lists records back as JSON through the program's
 * FieldInfo descriptors and fetches published blocks. Each encoder parses its layout once and
 * hands it to encodeAuxRecord, which writes every JSON key through putElement at offset plus index
 * times width, converting text to CP1251. dumpAuxRecord walks the same positions the other way
 * through element.
 */
#include "AuxRecord.h"

#include "CodePage.h"
#include "SharedBlockReader.h"
#include "WireLayout.h"

#include <QJsonArray>
#include <QStringList>
#include <cstring>
#include <stdexcept>

using namespace tarvex::intake;

namespace tarvex::host {

// Each line splits on spaces into name, type and offset, and an "xK" suffix sets the element
// count. For example "wPage_Params i16x12 302" becomes I16 with count 12 and width 2, spanning
// bytes 302 to 326. "szName s71 23" becomes one Text element 71 bytes wide.
WireArea parseAuxLayout(const char* name, int size, const char* text) {
    WireArea area{QString::fromLatin1(name), size, {}};
    for (const QString& line : QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            throw std::logic_error("bad layout line: " + line.toStdString());
        QString type = parts[1];
        int count = 1;
        // Only an x after the first character marks an array, so a type such as "s71" keeps a
        // count of one.
        if (const qsizetype x = type.indexOf(QLatin1Char('x')); x > 0) {
            count = type.mid(x + 1).toInt();
            type = type.left(x);
        }
        WireField f{parts[0], WireType::U8, parts[2].toInt(), count, 1};
        if (type == QLatin1String("u8"))
            f = {f.name, WireType::U8, f.offset, count, 1};
        else if (type == QLatin1String("c"))
            f = {f.name, WireType::Char, f.offset, count, 1};
        else if (type == QLatin1String("u16"))
            f = {f.name, WireType::U16, f.offset, count, 2};
        else if (type == QLatin1String("i16"))
            f = {f.name, WireType::I16, f.offset, count, 2};
        else if (type == QLatin1String("i32"))
            f = {f.name, WireType::I32, f.offset, count, 4};
        else if (type == QLatin1String("f32"))
            f = {f.name, WireType::F32, f.offset, count, 4};
        else if (type == QLatin1String("f64"))
            f = {f.name, WireType::F64, f.offset, count, 8};
        else if (type.startsWith(QLatin1Char('s')))
            f = {f.name, WireType::Text, f.offset, count, type.mid(1).toInt()};
        else
            throw std::logic_error("bad layout type: " + line.toStdString());
        // A field must end within the record. For example dLimit_UECD at 360 with width 8 ends
        // exactly at the noise record's 368 bytes.
        if (f.offset + f.count * f.width > size)
            throw std::logic_error("field past its record: " + line.toStdString());
        area.fields.push_back(f);
    }
    return area;
}

namespace {

// Text fields, and Char fields given a string, take the string's bytes without a terminator. The
// record starts zeroed, so a shorter string is followed by zeros, while a string filling the whole
// width has none.
bool putElement(QByteArray& rec, const WireField& f, int i, const QJsonValue& v, const QString& where,
                QString* error) {
    const int at = f.offset + i * f.width;
    if (f.type == WireType::Text || (f.type == WireType::Char && v.isString())) {
        if (!v.isString()) {
            *error = QStringLiteral("%1: %2 is a text").arg(where, f.name);
            return false;
        }
        const QByteArray text = tarvex::toCp1251(v.toString());
        // The limit applies to the CP1251 bytes, not to the count of QString characters.
        if (text.size() > f.width) {
            *error = QStringLiteral("%1: %2 is %3 bytes long, the field holds %4")
                         .arg(where, f.name)
                         .arg(text.size())
                         .arg(f.width);
            return false;
        }
        std::memcpy(rec.data() + at, text.constData(), static_cast<std::size_t>(text.size()));
        return true;
    }
    if (!v.isDouble() && !v.isBool()) {
        *error = QStringLiteral("%1: %2 is a number").arg(where, f.name);
        return false;
    }
    // A true becomes 1 and a false 0. Other fractions are truncated toward zero, so 2.7 gives 2.
    const double d = v.isBool() ? (v.toBool() ? 1 : 0) : v.toDouble();
    switch (f.type) {
    case WireType::U8:
    case WireType::Char:
        // Going through int64 first makes an unsigned field take the value modulo its range, so -1
        // stored in a u8 becomes 255.
        putRaw<std::uint8_t>(rec, at, static_cast<std::uint8_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::U16:
        putRaw<std::uint16_t>(rec, at, static_cast<std::uint16_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::I16: putRaw<std::int16_t>(rec, at, static_cast<std::int16_t>(d)); break;
    case WireType::I32:
        putRaw<std::int32_t>(rec, at, static_cast<std::int32_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::F32: putRaw<float>(rec, at, static_cast<float>(d)); break;
    case WireType::F64: putRaw<double>(rec, at, d); break;
    case WireType::Text: break;
    }
    return true;
}

// Flattens depth first in order, so [[1,2],[3]] becomes [1,2,3] and a table can be given row by
// row.
void flatten(const QJsonArray& in, QJsonArray& out) {
    for (const QJsonValue& v : in) {
        if (v.isArray())
            flatten(v.toArray(), out);
        else
            out.append(v);
    }
}

// Reads element i at offset plus i times width. A zero Char becomes an empty string, and other
// values become the matching JSON number or decoded text.
QJsonValue element(const std::uint8_t* base, const tarvex::wire::FieldInfo& f, int i) {
    using tarvex::wire::Kind;
    const std::uint8_t* at = base + f.offset + i * f.width;
    switch (f.kind) {
    case Kind::U8: return static_cast<int>(tarvex::wire::load<std::uint8_t>(at, 0));
    case Kind::Char: {
        const char c = tarvex::wire::load<char>(at, 0);
        return c == 0 ? QString() : tarvex::decodeText(&c, 1);
    }
    case Kind::U16: return static_cast<int>(tarvex::wire::load<std::uint16_t>(at, 0));
    case Kind::I16: return static_cast<int>(tarvex::wire::load<std::int16_t>(at, 0));
    case Kind::I32: return tarvex::wire::load<std::int32_t>(at, 0);
    case Kind::F32: return static_cast<double>(tarvex::wire::load<float>(at, 0));
    case Kind::F64: return tarvex::wire::load<double>(at, 0);
    case Kind::Text: return tarvex::wire::text(at, 0, f.width);
    }
    return {};
}

} // namespace

bool encodeAuxRecord(const WireArea& area, const QJsonObject& fields, const QString& where, QByteArray* out,
                     QString* error, const QStringList& extra) {
    // Fields not named in the JSON stay zero, and so do array elements beyond those given.
    QByteArray rec(area.size, '\0');
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Keys in extra, such as the graduation "points", belong to the caller and are neither
        // checked nor written.
        if (extra.contains(it.key()))
            continue;
        const WireField* f = area.find(it.key());
        if (!f) {
            *error = QStringLiteral("%1: no field %2").arg(where, it.key());
            return false;
        }
        if (f->count == 1) {
            if (!putElement(rec, *f, 0, it.value(), where, error))
                return false;
            continue;
        }
        // A multi-element field needs a JSON array even when it holds a single value.
        if (!it.value().isArray()) {
            *error = QStringLiteral("%1: %2 is an array of %3").arg(where, f->name).arg(f->count);
            return false;
        }
        QJsonArray values;
        flatten(it.value().toArray(), values);
        if (values.size() > f->count) {
            *error = QStringLiteral("%1: %2 has %3 elements, the field holds %4")
                         .arg(where, f->name)
                         .arg(values.size())
                         .arg(f->count);
            return false;
        }
        for (int i = 0; i < values.size(); ++i)
            if (!putElement(rec, *f, i, values[i], where, error))
                return false;
    }
    *out = rec;
    return true;
}

QJsonObject dumpAuxRecord(const std::uint8_t* bytes, std::size_t size, tarvex::wire::FieldList fields) {
    QJsonObject out;
    for (const tarvex::wire::FieldInfo& f : fields) {
        // A field that does not fit wholly within the given size is left out of the listing
        // instead of being read past the end.
        if (static_cast<std::size_t>(f.offset + f.count * f.width) > size)
            continue;
        if (f.count == 1) {
            out.insert(QLatin1String(f.name), element(bytes, f, 0));
            continue;
        }
        QJsonArray values;
        for (int i = 0; i < f.count; ++i)
            values.append(element(bytes, f, i));
        out.insert(QLatin1String(f.name), values);
    }
    return out;
}

// The header block is read before the wanted kind. If either read fails, the result is nullopt.
std::optional<QByteArray> readPublishedBlock(int kind) {
    SharedBlockReader worker;
    if (!worker.readBlock(SharedBlockReader::kHeaderKind) || !worker.readBlock(kind))
        return std::nullopt;
    const BlockBuffer& b = worker.buffer();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

} // namespace tarvex::host

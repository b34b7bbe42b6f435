/*
 * Decodes the binary component-stream format: typed property values, property lists and nested
 * components with their children. readRoot checks the TPF0 signature and calls component, which
 * reads the class and name, a property list through readPropertyList, and then its children
 * recursively. value decodes one typed value and recurses for lists and collections. Every read
 * goes through u8 and bytes, which check the remaining length and advance the shared position
 * pos_, so a false return anywhere stops the read, while failed_ records the failure.
 * StreamComponent's lookups then convert the decoded values by their stored type.
 */
#include "ComponentStream.h"

#include <cmath>
#include <cstring>

namespace tarvex::engine {

namespace {

// Value type bytes of the binary property format.
enum : quint8 {
    // This is the byte before each value; value() rejects any byte not listed here.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21
};

// These limit the nesting and the entries of one list, set, collection or property list, so a
// damaged stream cannot recurse or loop without end.
constexpr int kMaxDepth = 32;
constexpr int kMaxItems = 100000;

// An 80-bit extended float: 64-bit mantissa with an explicit integer bit, then sign and 15-bit exponent.
double extendedToDouble(const QByteArray& b) {
    // Bytes 0-7 are the mantissa, least significant byte first, and the value is mantissa ×
    // 2^(exponent − 16383 − 63). For 1.0 the mantissa is 2^63 and the exponent is 16383, so 2^63 ×
    // 2^−63 = 1.
    quint64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | static_cast<quint8>(b[i]);
    const quint16 se = quint16(static_cast<quint8>(b[8]) | (static_cast<quint8>(b[9]) << 8));
    const int exponent = se & 0x7FFF;
    const bool negative = se & 0x8000;
    // A zero mantissa, and the all-ones exponent used for infinities and NaN, both give 0.
    if (mantissa == 0 || exponent == 0x7FFF)
        return 0;
    const double v = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

} // namespace

// Returns the first property whose name matches regardless of case, or null when none does.
const StreamProperty* StreamComponent::find(const QString& propertyName) const {
    for (const auto& p : properties)
        if (p.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString StreamComponent::text(const QString& propertyName, const QString& fallback) const {
    const StreamProperty* p = find(propertyName);
    if (!p)
        return fallback;
    // String lists and lists, such as the lines of a title, are joined with newlines.
    if (p->value.typeId() == QMetaType::QStringList)
        return p->value.toStringList().join(QStringLiteral("\n"));
    if (p->value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& v : p->value.toList())
            parts << v.toString();
        return parts.join(QStringLiteral("\n"));
    }
    return p->value.toString();
}

std::optional<double> StreamComponent::number(const QString& propertyName) const {
    const StreamProperty* p = find(propertyName);
    if (!p)
        return std::nullopt;
    bool ok = false;
    const double v = p->value.toDouble(&ok);
    // A text is never a number, even when it reads as one: "12" gives nullopt.
    return ok && p->value.typeId() != QMetaType::QString ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> StreamComponent::flag(const QString& propertyName) const {
    const StreamProperty* p = find(propertyName);
    // Only a stored bool is a flag; an integer 1 is not.
    if (!p || p->value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return p->value.toBool();
}

bool ComponentStreamReader::u8(quint8& v) {
    // Each read checks the remaining length first and leaves pos_ unchanged on failure.
    if (pos_ + 1 > d_.size())
        return false;
    v = static_cast<quint8>(d_[pos_++]);
    return true;
}

bool ComponentStreamReader::bytes(qsizetype n, QByteArray& out) {
    // The check is written as a subtraction so that a huge n cannot overflow pos_ + n.
    if (n < 0 || n > d_.size() - pos_)
        return false;
    out = d_.mid(pos_, n);
    pos_ += n;
    return true;
}

bool ComponentStreamReader::integer(int size, qint64& v) {
    QByteArray b;
    if (!bytes(size, b))
        return false;
    quint64 u = 0;
    // Bytes are little-endian, so for size 2 the bytes FF 7F give 0x7FFF; for size 1 the byte FF
    // has its top bit set and becomes -1.
    for (int i = size - 1; i >= 0; --i)
        u = (u << 8) | static_cast<quint8>(b[i]);
    // Sign extension from the value's width.
    if (size < 8 && (u & (quint64(1) << (size * 8 - 1))))
        u |= ~quint64(0) << (size * 8);
    v = static_cast<qint64>(u);
    return true;
}

bool ComponentStreamReader::shortString(QString& out) {
    quint8 n = 0;
    QByteArray b;
    // The length byte limits these strings to 255 bytes.
    if (!u8(n) || !bytes(n, b))
        return false;
    // Names and short texts are ANSI; UTF-8 when they decode as such.
    const QString utf8 = QString::fromUtf8(b);
    // Bytes that do not decode as UTF-8 are read as Latin-1 instead.
    out = utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(b) : utf8;
    return true;
}

bool ComponentStreamReader::value(QVariant& out, bool& identifier, int depth) {
    identifier = false;
    quint8 type = 0;
    // Each nested list or collection adds one level, so reading fails past kMaxDepth levels.
    if (depth > kMaxDepth || !u8(type))
        return false;
    qint64 i = 0;
    QByteArray b;
    QString s;
    switch (type) {
    case vaNull:
    case vaNil: out = QVariant(); return true;
    case vaInt8:
        if (!integer(1, i))
            return false;
        out = i;
        return true;
    case vaInt16:
        if (!integer(2, i))
            return false;
        out = i;
        return true;
    case vaInt32:
        if (!integer(4, i))
            return false;
        out = i;
        return true;
    case vaInt64:
        if (!integer(8, i))
            return false;
        out = i;
        return true;
    case vaExtended:
        if (!bytes(10, b))
            return false;
        out = extendedToDouble(b);
        return true;
    case vaSingle: {
        if (!bytes(4, b))
            return false;
        float f = 0;
        std::memcpy(&f, b.constData(), 4);
        // Infinite and NaN values become 0.
        out = std::isfinite(f) ? double(f) : 0.0;
        return true;
    }
    case vaDouble:
    // Dates are read as plain doubles with no conversion.
    case vaDate: {
        if (!bytes(8, b))
            return false;
        double f = 0;
        std::memcpy(&f, b.constData(), 8);
        out = std::isfinite(f) ? f : 0.0;
        return true;
    }
    case vaCurrency:
        if (!integer(8, i))
            return false;
        // Currency is an integer in ten-thousandths, so 12345 becomes 1.2345.
        out = double(i) / 10000.0;
        return true;
    // An identifier is read like a short string and is only marked as an identifier.
    case vaIdent: identifier = true; [[fallthrough]];
    case vaString:
        if (!shortString(s))
            return false;
        out = s;
        return true;
    case vaFalse: out = false; return true;
    case vaTrue: out = true; return true;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
    case vaWString: {
        if (!integer(4, i) || i < 0)
            return false;
        // A wide string's length counts UTF-16 units of two bytes each, so a length of 3 means 6
        // bytes.
        const qint64 n = type == vaWString ? i * 2 : i;
        if (!bytes(n, b))
            return false;
        if (type == vaBinary)
            out = b;
        else if (type == vaWString)
            out = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
        else if (type == vaUTF8String)
            out = QString::fromUtf8(b);
        else
            out = QString::fromLocal8Bit(b);
        return true;
    }
    case vaSet: {
        QStringList names;
        for (int n = 0; n < kMaxItems; ++n) {
            if (!shortString(s))
                return false;
            // An empty name ends the set.
            if (s.isEmpty()) {
                out = names;
                return true;
            }
            names << s;
        }
        return false;
    }
    case vaList: {
        QVariantList items;
        for (int n = 0; n < kMaxItems; ++n) {
            if (pos_ >= d_.size())
                return false;
            // A zero byte ends the list, so a null is never an item of a list.
            if (d_[pos_] == 0) {
                ++pos_;
                out = items;
                return true;
            }
            QVariant item;
            bool ident = false;
            if (!value(item, ident, depth + 1))
                return false;
            items << item;
        }
        return false;
    }
    case vaCollection: {
        QVariantList items;
        for (int n = 0; n < kMaxItems; ++n) {
            quint8 marker = 0;
            if (!u8(marker))
                return false;
            if (marker == 0) {
                out = items;
                return true;
            }
            // An item may carry its order as an integer before its list marker.
            if (marker == vaInt8 || marker == vaInt16 || marker == vaInt32) {
                if (!integer(marker == vaInt8 ? 1 : marker == vaInt16 ? 2 : 4, i) || !u8(marker))
                    return false;
            }
            if (marker != vaList)
                return false;
            QVariantMap props;
            // Each item holds name/value pairs up to an empty name.
            for (int k = 0; k < kMaxItems; ++k) {
                if (!shortString(s))
                    return false;
                if (s.isEmpty())
                    break;
                QVariant v;
                bool ident = false;
                if (!value(v, ident, depth + 1))
                    return false;
                props.insert(s, v);
            }
            items << props;
        }
        return false;
    }
    default: return false;
    }
}

std::vector<StreamProperty> ComponentStreamReader::readPropertyList() {
    std::vector<StreamProperty> out;
    // Stops at an empty name, at the end of the data or after kMaxItems entries; a bad name or
    // value sets failed_ and keeps the properties read before it.
    while (pos_ < d_.size() && int(out.size()) < kMaxItems) {
        StreamProperty p;
        if (!shortString(p.name)) {
            failed_ = true;
            break;
        }
        if (p.name.isEmpty())
            break;
        if (!value(p.value, p.identifier, 0)) {
            failed_ = true;
            break;
        }
        out.push_back(std::move(p));
    }
    return out;
}

bool ComponentStreamReader::component(StreamComponent& c, int depth) {
    if (depth > kMaxDepth || pos_ >= d_.size())
        return false;
    // Filer flags: 0xF0 | (inherited 1, child position 2, inline 4); a child position value follows.
    if ((static_cast<quint8>(d_[pos_]) & 0xF0) == 0xF0) {
        const quint8 flags = static_cast<quint8>(d_[pos_++]);
        if (flags & 2) {
            QVariant ignored;
            bool ident = false;
            if (!value(ignored, ident, depth))
                return false;
        }
    }
    if (!shortString(c.className) || !shortString(c.name))
        return false;
    c.properties = readPropertyList();
    // A damaged property list ends the component here.
    if (failed_)
        return false;
    for (int n = 0; n < kMaxItems; ++n) {
        if (pos_ >= d_.size())
            return false;
        // A zero byte closes the list of children.
        if (d_[pos_] == 0) {
            ++pos_;
            return true;
        }
        auto child = std::make_unique<StreamComponent>();
        const bool ok = component(*child, depth + 1);
        // A child is kept even when it failed, so its partly read contents stay in the tree.
        c.children.push_back(std::move(child));
        if (!ok)
            return false;
    }
    return false;
}

std::unique_ptr<StreamComponent> ComponentStreamReader::readRoot() {
    if (!d_.startsWith("TPF0"))
        return nullptr;
    // Reading starts after the four-byte signature.
    pos_ = 4;
    auto root = std::make_unique<StreamComponent>();
    if (!component(*root, 0)) {
        failed_ = true;
        // A root that failed is still returned, with whatever was read, once its class name was
        // read.
        if (root->className.isEmpty())
            return nullptr;
    }
    return root;
}

} // namespace tarvex::engine

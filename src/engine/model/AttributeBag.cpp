/*
 * Implements lookups, consuming typed readers and number formatting for AttributeBag. Every lookup
 * scans items_ in order and matches names exactly, so when a name repeats, the first item with it
 * wins. The typed take methods peek with value, parse the text and remove the attribute only when
 * parsing succeeds. Text that does not parse therefore stays in the bag and is written back with
 * the extra attributes. The put methods append through add, and numbers get a stable text form
 * from formatReal.
 */
#include "AttributeBag.h"

#include <cmath>

namespace tarvex::engine {

// Only the first item with the name is replaced, and a later duplicate keeps its value. An absent
// name goes to the end, after the items read from the file.
void AttributeBag::set(const QString& name, const QString& value) {
    for (auto& it : items_) {
        if (it.first == name) {
            it.second = value;
            return;
        }
    }
    add(name, value);
}

bool AttributeBag::contains(const QString& name) const {
    return value(name).has_value();
}

std::optional<QString> AttributeBag::value(const QString& name) const {
    for (const auto& it : items_)
        if (it.first == name)
            return it.second;
    return std::nullopt;
}

// Removes only the first match; a later item with the same name stays in the bag.
void AttributeBag::remove(const QString& name) {
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].first == name) {
            items_.removeAt(i);
            return;
        }
    }
}

// The value is copied before removeAt so it outlives the erase; like remove, this takes only the
// first item with the name.
std::optional<QString> AttributeBag::take(const QString& name) {
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].first == name) {
            QString v = items_[i].second;
            items_.removeAt(i);
            return v;
        }
    }
    return std::nullopt;
}

QString AttributeBag::takeString(const QString& name, const QString& fallback) {
    auto v = take(name);
    return v ? *v : fallback;
}

std::optional<double> AttributeBag::parseReal(const QString& s) {
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<bool> AttributeBag::parseBool(const QString& s) {
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The attribute is peeked first and taken only after it parses, so a failed parse leaves it where
// it was.
double AttributeBag::takeReal(const QString& name, double fallback) {
    auto v = value(name);
    if (!v)
        return fallback;
    auto d = parseReal(*v);
    if (!d)
        return fallback; // keep the malformed text so that writing does not lose it
    take(name);
    return *d;
}

// toInt parses decimal text after trimming, so "12.0" or "$0C" fail and stay in the bag.
int AttributeBag::takeInt(const QString& name, int fallback) {
    auto v = value(name);
    if (!v)
        return fallback;
    bool ok = false;
    const int i = v->trimmed().toInt(&ok);
    if (!ok)
        return fallback;
    take(name);
    return i;
}

bool AttributeBag::takeBool(const QString& name, bool fallback) {
    auto v = value(name);
    if (!v)
        return fallback;
    auto b = parseBool(*v);
    if (!b)
        return fallback;
    take(name);
    return *b;
}

std::optional<FrColor> AttributeBag::parseColor(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Decimal is tried first, and a leading "$" marks hex, so "$00FF0000" gives 0xFF0000, which as
    // 0x00BBGGRR is blue.
    qint64 c = t.toLongLong(&ok);
    if (!ok && t.startsWith(QLatin1Char('$')))
        c = t.mid(1).toLongLong(&ok, 16);
    if (ok)
        return static_cast<FrColor>(static_cast<qint32>(static_cast<quint32>(c & 0xFFFFFFFF)));
    // The named colours of the Delphi palette (0x00BBGGRR).
    static const struct {
        const char* name;
        FrColor color;
    } names[] = {
        {"clBlack", 0},          {"clWhite", 0xFFFFFF},      {"clRed", 0x0000FF},     {"clGreen", 0x008000},
        {"clBlue", 0xFF0000},    {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},  {"clNone", kColorNone},
        {"clYellow", 0x00FFFF},  {"clNavy", 0x800000},       {"clMaroon", 0x000080},  {"clOlive", 0x008080},
        {"clPurple", 0x800080},  {"clTeal", 0x808000},       {"clLime", 0x00FF00},    {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0}, {"clDkGray", 0x808080},     {"clLtGray", 0xC0C0C0},  {"clWindow", 0xFFFFFF},
        {"clWindowText", 0},     {"clBtnFace", 0xF0F0F0}};
    // Names match case-insensitively, so "CLRED" gives 0x0000FF.
    for (const auto& n : names)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.color;
    return std::nullopt;
}

FrColor AttributeBag::takeColor(const QString& name, FrColor fallback) {
    auto v = value(name);
    if (!v)
        return fallback;
    const auto c = parseColor(*v);
    if (!c)
        return fallback;
    take(name);
    return *c;
}

QString AttributeBag::formatReal(double v) {
    // Whole numbers print through qint64 with no fraction, so 120.0 gives "120"; the 1e15 bound
    // keeps the value within qint64.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    // Other values get five decimals, then lose trailing zeros and a bare point: 12.5 gives
    // "12.50000", then "12.5", and 0.000001 gives "0.00000", then "0".
    QString s = QString::number(v, 'f', 5);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative value (-4.4E-16 from a rounding error) rounds to nothing, not to "-0".
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    return s;
}

} // namespace tarvex::engine

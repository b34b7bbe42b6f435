/*
 * Reads the first peak table of a GAML XML file in one streaming pass, then converts each peak to
 * minutes and millivolts. During the pass it notes the Xdata and Ydata units found outside the
 * table and fills a RawPeak from each peak's value and parameter elements. The pass stops when the
 * first peaktable closes. Unit factors are applied only afterwards, so the units may appear
 * anywhere before that point, and a value the file lacks stays NaN the whole way.
 */
#include "GamlPeaks.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

namespace tarvex::host {

namespace {

// 256 << 20 is 256 MiB; a larger file is refused before any XML is parsed.
constexpr qint64 kMaxGamlBytes = 256LL << 20;

double minutesPer(const QString& unit) {
    const QString u = unit.trimmed().toLower();
    if (u.startsWith(QLatin1String("min")))
        return 1;
    if (u.startsWith(QLatin1String("millisec")) || u == QLatin1String("ms"))
        return 1.0 / 60000;
    if (u.startsWith(QLatin1String("hour")))
        return 60;
    return 1.0 / 60; // seconds, the ANDI convention
}

// NaN marks an absent value: text that does not parse, is not finite, or is exactly -1 comes back
// as NaN, and NaN then carries through every later product.
double number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && v != -1 ? v : NAN;
}

/// One peak as the file writes it, before units.
struct RawPeak {
    double x = NAN, y = NAN, startX = NAN, startY = NAN, endX = NAN, endY = NAN;
    double area = NAN, height = NAN, amount = NAN;
    QString name;
};

} // namespace

bool readGamlPeaks(const QString& path, std::vector<AndiPeak>* peaks, QString* error) {
    peaks->clear();
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxGamlBytes) {
        *error = QStringLiteral("%1: %2 bytes, more than the %3 a GAML peak table is read from")
                     .arg(fileName)
                     .arg(file.size())
                     .arg(kMaxGamlBytes);
        return false;
    }
    QXmlStreamReader xml(&file);
    QString xUnit, yUnit;
    std::vector<RawPeak> raw;
    bool gaml = false, inTable = false, done = false;
    RawPeak peak;
    QString parameter;
    // The loop ends at the end of the file or as soon as the first peak table has closed, so later
    // tables and anything malformed after them are never read.
    while (!xml.atEnd() && !done) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            // Units come only from Xdata and Ydata outside the table, so a units attribute inside
            // the peak table cannot replace the trace's units.
            if (name == QLatin1String("GAML"))
                gaml = true;
            else if (name == QLatin1String("Xdata") && !inTable)
                xUnit = xml.attributes().value(QLatin1String("units")).toString();
            else if (name == QLatin1String("Ydata") && !inTable)
                yUnit = xml.attributes().value(QLatin1String("units")).toString();
            else if (name == QLatin1String("peaktable"))
                inTable = true;
            else if (inTable && name == QLatin1String("peak")) {
                // Each peak starts from all-NaN values, so a value this peak omits cannot keep the
                // previous peak's number.
                peak = RawPeak{};
                peak.name = xml.attributes().value(QLatin1String("name")).toString().trimmed();
            } else if (inTable && name == QLatin1String("parameter")) {
                parameter = xml.attributes().value(QLatin1String("name")).toString().trimmed().toLower();
                // readElementText also consumes the parameter's end tag, so that end element never
                // reaches the end-element branch below.
                const QString text = xml.readElementText();
                // Percentage parameters are dropped first, so a name such as "Area %" cannot
                // overwrite the absolute area matched below.
                if (parameter.contains(QLatin1String("percent")) || parameter.contains(QLatin1Char('%')))
                    continue;
                // Matching is by substring in this order, so a name containing both "area" and
                // "height" fills only the area. A name parameter is used only when the peak
                // element had no name attribute.
                if (parameter.contains(QLatin1String("area")))
                    peak.area = number(text);
                else if (parameter.contains(QLatin1String("height")))
                    peak.height = number(text);
                else if (parameter.contains(QLatin1String("amount")) ||
                         parameter.contains(QLatin1String("concentration")))
                    peak.amount = number(text);
                else if ((parameter == QLatin1String("name") ||
                          parameter.contains(QLatin1String("component"))) &&
                         peak.name.isEmpty())
                    peak.name = text.trimmed();
            } else if (inTable) {
                // Only these six elements are stored; any other element inside the table is passed
                // over.
                double* slot = name == QLatin1String("peakXvalue")    ? &peak.x
                               : name == QLatin1String("peakYvalue")  ? &peak.y
                               : name == QLatin1String("startXvalue") ? &peak.startX
                               : name == QLatin1String("startYvalue") ? &peak.startY
                               : name == QLatin1String("endXvalue")   ? &peak.endX
                               : name == QLatin1String("endYvalue")   ? &peak.endY
                                                                      : nullptr;
                if (slot)
                    *slot = number(xml.readElementText());
            }
        } else if (xml.isEndElement()) {
            if (inTable && name == QLatin1String("peak")) {
                raw.push_back(peak);
                // The check follows the push, so up to kAndiMaxPeaks peaks are accepted and the
                // next one fails the whole read.
                if (static_cast<long long>(raw.size()) > kAndiMaxPeaks) {
                    *error = QStringLiteral("%1: more than %2 peaks").arg(fileName).arg(kAndiMaxPeaks);
                    return false;
                }
            } else if (name == QLatin1String("peaktable")) {
                done = true; // the first table is the run's
            }
        }
    }
    if (xml.hasError() && !done) {
        *error = QStringLiteral("%1: not a readable GAML file (%2 at line %3)")
                     .arg(fileName, xml.errorString())
                     .arg(xml.lineNumber());
        return false;
    }
    if (!gaml || !done) {
        *error = gaml ? QStringLiteral("%1: a GAML file without a peak table").arg(fileName)
                      : QStringLiteral("%1: not a GAML file (no GAML element)").arg(fileName);
        return false;
    }
    AndiRun::UnitReading reading;
    const double toMv = andiMillivoltsPer(yUnit, &reading);
    const double toMinutes = minutesPer(xUnit);
    for (const RawPeak& r : raw) {
        // A peak without a finite apex time is left out; missing start, end or baseline values
        // stay NaN in the result.
        if (!std::isfinite(r.x))
            continue;
        AndiPeak p;
        p.time = r.x * toMinutes;
        p.start = r.startX * toMinutes;
        p.end = r.endX * toMinutes;
        p.baseStart = r.startY * toMv;
        p.baseEnd = r.endY * toMv;
        double height = r.height;
        // The fallback height is the apex minus the straight baseline at the apex time. With a
        // start at (1, 10), an end at (3, 20) and the apex at (2, 50), the baseline is 15 and the
        // height is 35, before the mV factor.
        if (!std::isfinite(height) && std::isfinite(r.y) && std::isfinite(r.startX) &&
            std::isfinite(r.endX) && std::isfinite(r.startY) && std::isfinite(r.endY) && r.endX > r.startX) {
            const double base = r.startY + (r.endY - r.startY) * (r.x - r.startX) / (r.endX - r.startX);
            height = r.y - base;
        }
        p.height = height * toMv;
        // Area is scaled by both factors because it is signal times time. Amount keeps the file's
        // number unconverted.
        p.area = r.area * toMv * toMinutes;
        p.amount = r.amount;
        p.name = r.name;
        peaks->push_back(p);
    }
    return true;
}

} // namespace tarvex::host

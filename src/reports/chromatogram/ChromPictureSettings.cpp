/*
 * Loads the chromatogram-picture options from a SettingsStore group and saves the vector flag back
 * to it. The Vector key is parsed as a loose boolean. A missing or unreadable Vector value is
 * rewritten as "false", so the key exists after the first read. Scale and Range are optional, and
 * bad values leave the struct's defaults.
 */
#include "ChromPictureSettings.h"

#include "SettingsStore.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>

namespace tarvex::reports {

namespace {

const QString kOrganisation = QStringLiteral("Orlend");
const QString kApplication = QStringLiteral("TarvexPrint");
const QString kGroup = QStringLiteral("Picture");
const QString kVector = QStringLiteral("Vector");

// Trimmed and lowered first, so " TRUE " reads as true; anything other than true/false/1/0 gives
// nullopt.
std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

ChromPictureSettings readChromPictureSettings() {
    ChromPictureSettings settings;
    SettingsStore store(kOrganisation, kApplication, kGroup);
    const std::optional<QString> vector = store.readString(kVector);
    // An absent or unparsable value keeps the default and writes "false" back.
    if (const auto on = vector ? parseBool(*vector) : std::nullopt)
        settings.vector = *on;
    else
        store.writeString(kVector, QStringLiteral("false"));
    if (const auto scale = store.readString(QStringLiteral("Scale")))
        settings.scaleAll = scale->trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    if (const auto range = store.readString(QStringLiteral("Range"))) {
        const QStringList parts =
            range->split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
        bool okLow = false, okHigh = false;
        const double low = parts.size() == 2 ? parts[0].toDouble(&okLow) : 0;
        const double high = parts.size() == 2 ? parts[1].toDouble(&okHigh) : 0;
        // The range is taken only when there are exactly two finite numbers and the high bound is
        // above the low one.
        if (okLow && okHigh && std::isfinite(low) && std::isfinite(high) && high > low)
            settings.range = std::pair{low, high};
    }
    return settings;
}

bool saveChromPictureVector(bool vector, QString* error) {
    SettingsStore store(kOrganisation, kApplication, kGroup);
    return store.writeString(kVector, vector ? QStringLiteral("true") : QStringLiteral("false"), error);
}

} // namespace tarvex::reports

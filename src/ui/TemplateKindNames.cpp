/*
 * Maps template kinds 1 to 6 to fixed bilingual names; picked returns only the active language's
 * half of the same literal.
 */
#include "TemplateKindNames.h"

#include "Bilingual.h"

namespace tarvex::ui {

namespace {
const char* const kNames[TemplateKindNames::kCount] = {
    "Хроматограмма и Методика\r\nChromatogram and Method",
    "Шумы\r\nNoise",
    "Статистика\r\nStatistic",
    "Фиксация времен удерживания\r\nRetention time lock",
    "Градуировка\r\nCalibration",
    "Пакеты\r\nPackets",
};
} // namespace

QString TemplateKindNames::literal(int kind) {
    // Out-of-range kinds, such as 0 or 7, yield an empty string, and so does picked.
    if (kind < 1 || kind > kCount)
        return {};
    return QString::fromUtf8(kNames[kind - 1]);
}

QString TemplateKindNames::picked(int kind) {
    return tarvex::Pick(literal(kind));
}

} // namespace tarvex::ui

/*
 * Keeps the run's language in one process-wide index, reads the language the host has stored, and
 * picks one line of a bilingual text by that index.
 */
#include "Bilingual.h"

#include "SettingsStore.h"

#include <QRegularExpression>

namespace tarvex {

namespace {
int g_language = 0;
}

int languageIndex() {
    return g_language;
}
void setLanguageIndex(int index) {
    g_language = index;
}

int hostLanguageIndex() {
    constexpr int kRussian = static_cast<int>(Language::Russian);
    constexpr int kEnglish = static_cast<int>(Language::English);
    const SettingsStore host(QStringLiteral("Orlend"), QStringLiteral("TarvexWin"));
    // A missing value counts as Russian, and any stored value other than 2 also gives 1.
    return host.readInt(QStringLiteral("Lang")).value_or(kRussian) == kEnglish ? kEnglish : kRussian;
}

QString Pick(const QString& text) {
    // An index still at 0 (never set), or any other stray value, is written back as 1, so later
    // languageIndex() calls also see Russian.
    if (g_language != 1 && g_language != 2)
        g_language = 1;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A closing line break ends the last line; it does not start an empty one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (g_language == 1 && !lines.isEmpty())
        return lines.first();
    // Example: "Да\r\nYes\r\n" splits into three lines, the empty last is dropped, and English
    // gets "Yes"; a one-line text skips both branches and comes back whole.
    if (g_language == 2 && lines.size() >= 2)
        return lines.at(1);
    return text;
}

} // namespace tarvex

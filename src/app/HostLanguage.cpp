#include "HostLanguage.h"

#include "Bilingual.h"
#include "SettingsStore.h"
#include "Templates.h"
#include "UiStrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvex::app {

namespace {
QStringList lines(const QString& text) {
    QStringList out = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
} // namespace

HostLanguage::HostLanguage() {
    tarvex::SettingsStore host(QStringLiteral("Orlend"), QStringLiteral("TarvexWin"));
    constexpr int kRussian = static_cast<int>(tarvex::Language::Russian);
    constexpr int kEnglish = static_cast<int>(tarvex::Language::English);
    const int stored = host.readInt(QStringLiteral("Lang")).value_or(kRussian);
    language_ = stored == kEnglish ? kEnglish : kRussian;
    engineStrings_ = parseStringTable(tarvex::templates::text(language_ == kRussian
                                                                  ? QStringLiteral("engine-strings-ru.txt")
                                                                  : QStringLiteral("engine-strings-en.txt")));
    // The engine's own windows and messages speak the language of the run.
    tarvex::engine::setUiStrings(engineStrings_);
}

QString HostLanguage::translationList(int column) {
    QString out;
    for (const QString& line : lines(tarvex::templates::text(QStringLiteral("translation-list.tsv")))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (column == 0)
            out += tab < 0 ? line : line.left(tab);
        else
            out += tab < 0 ? QString() : line.mid(tab + 1);
        out += QStringLiteral("\r\n");
    }
    return out;
}

QHash<QString, QString> HostLanguage::parseStringTable(const QString& text) {
    QHash<QString, QString> table;
    for (const QString& line : lines(text)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || eq + 1 >= line.size())
            continue;
        table.insert(line.left(eq), line.mid(eq + 1));
    }
    return table;
}

} // namespace tarvex::app

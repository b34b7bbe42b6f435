/*
 * Takes the run's language index from the host and hands the engine its UI strings for that
 * language. It also splits the bundled translation list into either of its tab-separated columns
 * for the report dictionary.
 */
#include "HostLanguage.h"

#include "Bilingual.h"
#include "Templates.h"
#include "UiStrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvex::app {

namespace {
QStringList lines(const QString& text) {
    QStringList out = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line break would otherwise leave an empty last entry and add a blank CR LF line to
    // every column.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
} // namespace

HostLanguage::HostLanguage() : language_(tarvex::hostLanguageIndex()) {
    engineStrings_ = tarvex::templates::engineStrings(language_);
    // The engine's own windows and messages speak the language of the run.
    tarvex::engine::setUiStrings(engineStrings_);
}

QString HostLanguage::translationList(int column) {
    QString out;
    for (const QString& line : lines(tarvex::templates::text(QStringLiteral("translation-list.tsv")))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // A line without a tab gives the whole line in column 0 and an empty line in any other
        // column, so both columns keep the same line count and stay aligned entry by entry.
        if (column == 0)
            out += tab < 0 ? line : line.left(tab);
        else
            out += tab < 0 ? QString() : line.mid(tab + 1);
        out += QStringLiteral("\r\n");
    }
    return out;
}

} // namespace tarvex::app

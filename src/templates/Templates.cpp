/*
 * Reads files compiled into the program's resources under :/templates/, as raw bytes or as UTF-8
 * text, and parses "id=text" tables into hashes. engineStrings loads the English table for index 2
 * and the Russian one for any other index; a name with no resource gives empty bytes, empty text
 * and so an empty table.
 */
#include "Templates.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace tarvex::templates {

QByteArray bytes(const QString& name) {
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString text(const QString& name) {
    return QString::fromUtf8(bytes(name));
}

QHash<QString, QString> engineStrings(int languageIndex) {
    return parseStringTable(text(languageIndex == 2 ? QStringLiteral("engine-strings-en.txt")
                                                    : QStringLiteral("engine-strings-ru.txt")));
}

QHash<QString, QString> parseStringTable(const QString& text) {
    QHash<QString, QString> table;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 drops lines with no '=' or an empty id, and the second test drops an empty text,
        // as in "id="; only the first '=' splits, so "a=b=c" maps a to "b=c".
        if (eq <= 0 || eq + 1 >= line.size())
            continue;
        table.insert(line.left(eq), line.mid(eq + 1));
    }
    return table;
}

} // namespace tarvex::templates

#pragma once
// Access to the files compiled into the program: built-in report templates and text tables.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tarvex::templates {

/// A compiled-in text file by name ("translation-list.tsv"); empty when there is none.
QString text(const QString& name);

/// The engine's UI strings (id -> text) of a language: 2 English, anything else Russian.
QHash<QString, QString> engineStrings(int languageIndex);

/// Parses "id=text" lines; lines without a non-empty id and text (section lines) are skipped.
QHash<QString, QString> parseStringTable(const QString& text);

/// The bytes of a compiled-in file by name ("CommonReport.fr3"); empty when there is none.
QByteArray bytes(const QString& name);

} // namespace tarvex::templates

#pragma once
// What the documents a run writes say about themselves: the report's title and its author.

#include <QString>

namespace tarvex {

/// Set by the report driver from the job (report kind and name, the operator); the PDF files of
/// the run state them.
void setRunDocument(const QString& title, const QString& author);
QString runDocumentTitle();
QString runDocumentAuthor();

} // namespace tarvex

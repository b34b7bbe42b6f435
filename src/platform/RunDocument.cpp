/*
 * Keeps the title and author the run's documents state in two function-local statics:
 * setRunDocument overwrites both, the getters return copies, and both read empty until it is first
 * called.
 */
#include "RunDocument.h"

namespace tarvex {

namespace {
QString& title() {
    static QString value;
    return value;
}
QString& author() {
    static QString value;
    return value;
}
} // namespace

void setRunDocument(const QString& documentTitle, const QString& documentAuthor) {
    title() = documentTitle;
    author() = documentAuthor;
}

QString runDocumentTitle() {
    return title();
}

QString runDocumentAuthor() {
    return author();
}

} // namespace tarvex

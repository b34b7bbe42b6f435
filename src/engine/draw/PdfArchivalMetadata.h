#pragma once
// The XMP metadata of an archival (PDF/A-1b) file when it names an author, which the PDF writer's
// own metadata leaves out.

#include <QByteArray>
#include <QString>

namespace tarvex::engine {

/// The program named as the creator of every PDF it writes.
inline const QString kPdfCreator = QStringLiteral("TarvexPrint");

/**
 * An XMP packet with the PDF/A-1b identification, the title, the author, the creator tool and the
 * producer. Its dates are placeholders: the writer takes the time itself, and the metadata must
 * state the same creation date as the document information, so fillArchivalXmpDates() puts them in
 * once the file is written.
 */
QByteArray archivalXmp(const QString& title, const QString& author);

/// Replaces the date placeholders of the file's metadata by its /CreationDate, in place (the
/// placeholders keep their length, so no offset of the file moves). False with *error when the
/// file holds no placeholder or no creation date.
bool fillArchivalXmpDates(const QString& file, QString* error);

} // namespace tarvex::engine

#pragma once
// The settings that make the PDF files of a run archival and signed, and the document options
// they give the PDF writer.

#include "PdfPageWriter.h"
#include "SigningCredentials.h"

#include <QString>

#include <optional>

namespace tarvex::signing {

/**
 * From TarvexPrint.conf: group [Pdf], key Archival (true/false); group [Signature], keys
 * Certificate (a PKCS#12 file), PasswordFile, Reason, Location. A signature is asked for when
 * Certificate is set.
 */
struct PdfOutputSettings {
    bool archival = false;
    SigningFiles files;
    QString reason;
    QString location;
    bool signing() const { return !files.certificate.trimmed().isEmpty(); }

    static PdfOutputSettings read();
};

/**
 * The options of a PDF the program writes: title, author, archival form and, when a signature is
 * asked for, a seal that signs the finished file. The certificate is loaded and checked here, before
 * anything is drawn, so a bad one costs no work. nullopt when it cannot sign, with *message (one
 * bilingual-picked text for the user) and the run marked failed. A seal that fails later marks the
 * run failed too; its error is then the message for the user.
 */
std::optional<engine::PdfDocumentOptions> pdfDocumentOptions(const PdfOutputSettings& settings,
                                                             const QString& title, const QString& author,
                                                             QString* message);

} // namespace tarvex::signing

#pragma once
// Signing a PDF file: a PAdES baseline signature (CMS, SHA-256, the signer's certificate embedded,
// ETSI.CAdES.detached) in an incremental update appended to the file.

#include "SigningCredentials.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvex::signing {

struct SignatureDetails {
    QString reason;
    QString location;
    QDateTime time; ///< the claimed signing time (/M); the current time when not valid
};

/// The signed form of `pdf`: its bytes followed by the update with the signature. Empty with
/// *error when the file's structure is not one this can extend or OpenSSL fails.
QByteArray signPdf(const QByteArray& pdf, const SigningCredentials& credentials,
                   const SignatureDetails& details, QString* error);

/// Signs the file in place (appends the update). False with *error; the file may then be partial
/// and must be discarded by the caller.
bool signPdfFile(const QString& path, const SigningCredentials& credentials, const SignatureDetails& details,
                 QString* error);

/**
 * A detached CMS signature of `data`, as the signature dictionary of PAdES baseline B-B wants it:
 * SHA-256, the signer's certificate and its chain embedded, the signing-certificate-v2 attribute,
 * and no signing-time attribute (the claimed time is in the dictionary). Empty with *error.
 */
QByteArray cmsDetachedSignature(const QByteArray& data, const SigningCredentials& credentials,
                                QString* error);

} // namespace tarvex::signing

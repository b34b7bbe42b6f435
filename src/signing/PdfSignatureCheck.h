#pragma once
// Checking the last signature of a PDF file: who signed, when, and whether the file is unchanged.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvex::signing {

struct SignatureCheck {
    bool found = false;          ///< the file has a signature dictionary
    bool signatureValid = false; ///< the CMS signature matches the signed bytes
    bool wholeFile = false;      ///< the signed bytes are all of the file but the signature itself
    QString signer;              ///< the signing certificate's common name
    QString subFilter;           ///< e.g. ETSI.CAdES.detached
    QDateTime signingTime;       ///< the claimed time (/M)
    QDateTime certificateValidUntil;
    qint64 bytesAfter = 0; ///< bytes added after the signed revision
    QString problem;       ///< why it is not valid, in plain words

    /// Valid: the signature matches and nothing was added or changed since.
    bool valid() const { return found && signatureValid && wholeFile; }
};

/// Checks the last signature in `pdf`. The signer's certificate is not checked against a trust
/// store: the check says whether the file is the one the named certificate signed.
SignatureCheck checkPdfSignature(const QByteArray& pdf);

} // namespace tarvex::signing

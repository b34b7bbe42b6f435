#pragma once
// The signer's certificate and private key, from a PKCS#12 file and a file holding its password.

#include <QDateTime>
#include <QString>

#include <memory>

namespace tarvex::signing {

struct SigningFiles {
    QString certificate;  ///< PKCS#12 file with the key, the certificate and optionally its chain
    QString passwordFile; ///< first line: the password; empty: the PKCS#12 file has none
};

/// Why the credentials could not be used.
enum class CredentialProblem {
    None,
    CertificateUnreadable, ///< missing, not a file, or not PKCS#12
    PasswordFileUnreadable,
    PasswordFileOpenToOthers, ///< group or others may read or write it
    WrongPassword,
    NoKey,       ///< the file holds no private key, or one that does not match the certificate
    Expired,     ///< the certificate's validity ended before now
    NotYetValid, ///< the certificate's validity starts after now
};

class SigningCredentials {
public:
    ~SigningCredentials();
    SigningCredentials(const SigningCredentials&) = delete;
    SigningCredentials& operator=(const SigningCredentials&) = delete;

    /// Loads and checks the credentials as of `now`. Null with *problem and *message (the
    /// bilingual pick already made) when they cannot sign.
    static std::unique_ptr<SigningCredentials> load(const SigningFiles& files, const QDateTime& now,
                                                    CredentialProblem* problem, QString* message);

    /// The common name of the certificate's subject (the whole subject when it has none).
    QString signerName() const;
    QDateTime validUntil() const;

    // OpenSSL objects, owned here (void to keep OpenSSL out of the callers' includes).
    void* key() const { return key_; }
    void* certificate() const { return cert_; }
    void* chain() const { return chain_; }

private:
    SigningCredentials() = default;
    void* key_ = nullptr;
    void* cert_ = nullptr;
    void* chain_ = nullptr;
};

/// The subject's common name of an OpenSSL X509 (the whole subject when it has none).
QString certificateName(const void* x509);
/// An ASN1_TIME as a date and time in UTC.
QDateTime asn1Time(const void* asn1Time);

} // namespace tarvex::signing

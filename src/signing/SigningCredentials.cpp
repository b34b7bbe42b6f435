/*
 * Loads a signing key and certificate from a PKCS#12 file, with an optional password file, and
 * turns OpenSSL names and times into Qt values. SigningCredentials::load reads the file, checks
 * the password through the MAC when one is present, and parses the key, certificate and chain. It
 * refuses a key that does not match the certificate, or a certificate outside its validity at
 * `now`. Each refusal goes through refuse, which sets the problem kind and message and clears the
 * OpenSSL error queue. The loaded object owns the three OpenSSL objects and frees them in its
 * destructor.
 */
#include "SigningCredentials.h"

#include "Bilingual.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex::signing {

namespace {

// Either output may be null. Always returns false.
bool refuse(CredentialProblem kind, const QString& text, CredentialProblem* problem, QString* message) {
    if (problem)
        *problem = kind;
    if (message)
        *message = text;
    ERR_clear_error();
    return false;
}

// Reads the password: the first line of the file, which only its owner may read, as ssh asks of keys.
bool readPassword(const QString& path, QByteArray* password, CredentialProblem* problem, QString* message) {
    const QString unreadable = Pick(QStringLiteral("Не удалось прочитать файл пароля сертификата\r\n"
                                                   "The password file of the certificate cannot be read")) +
                               QStringLiteral(": ") + path;
    // O_CLOEXEC keeps the descriptor out of child processes; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(CredentialProblem::PasswordFileUnreadable, unreadable, problem, message);
    struct stat st {};
    // fstat on the open descriptor checks the very file that is read below, and only a regular
    // file is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(CredentialProblem::PasswordFileUnreadable, unreadable, problem, message);
    }
    // Any group or other permission bit refuses the file. The message shows the mode in octal,
    // e.g. 644.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return refuse(CredentialProblem::PasswordFileOpenToOthers,
                      Pick(QStringLiteral("Файл пароля доступен другим пользователям (права %2); "
                                          "разрешите доступ только владельцу (chmod 600): %1\r\n"
                                          "The password file can be read by other users (mode %2); allow "
                                          "only its owner (chmod 600): %1"))
                          .arg(path, QString::number(st.st_mode & 0777, 8)),
                      problem, message);
    }
    QByteArray bytes;
    char buffer[4096];
    ssize_t n = 0;
    // Appending stops once 65536 bytes or more are held; only the first line is used anyway.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < 65536)
        bytes.append(buffer, n);
    ::close(fd);
    // A negative n means read failed; 0 means end of file.
    if (n < 0)
        return refuse(CredentialProblem::PasswordFileUnreadable, unreadable, problem, message);
    // With no newline, the whole content is the password. A CRLF ending loses its CR, and an empty
    // file gives an empty password.
    const qsizetype end = bytes.indexOf('\n');
    *password = end < 0 ? bytes : bytes.left(end);
    if (password->endsWith('\r'))
        password->chop(1);
    return true;
}

} // namespace

QString certificateName(const void* x509) {
    const X509_NAME* name = X509_get_subject_name(static_cast<const X509*>(x509));
    if (!name)
        return {};
    // The first common name is converted to UTF-8. Without one, or when conversion fails, the
    // whole subject is returned in OpenSSL's one-line form.
    const int at = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (at >= 0) {
        unsigned char* utf8 = nullptr;
        const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
        if (len >= 0) {
            const QString cn = QString::fromUtf8(reinterpret_cast<const char*>(utf8), len);
            OPENSSL_free(utf8);
            return cn;
        }
    }
    char* line = X509_NAME_oneline(name, nullptr, 0);
    const QString whole = QString::fromUtf8(line);
    OPENSSL_free(line);
    return whole;
}

QDateTime asn1Time(const void* time) {
    struct tm t {};
    // A null or unreadable time gives an invalid QDateTime.
    if (!time || ASN1_TIME_to_tm(static_cast<const ASN1_TIME*>(time), &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0, hence the additions.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

SigningCredentials::~SigningCredentials() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
    X509_free(static_cast<X509*>(cert_));
    // Frees each chain certificate, then the stack.
    sk_X509_pop_free(static_cast<STACK_OF(X509)*>(chain_), X509_free);
}

std::unique_ptr<SigningCredentials> SigningCredentials::load(const SigningFiles& files, const QDateTime& now,
                                                             CredentialProblem* problem, QString* message) {
    if (problem)
        *problem = CredentialProblem::None;
    const QString unreadable =
        Pick(QStringLiteral("Не удалось прочитать сертификат подписи (файл PKCS#12)\r\n"
                            "The signing certificate (PKCS#12 file) cannot be read")) +
        QStringLiteral(": ") + files.certificate;
    QFile file(files.certificate);
    if (files.certificate.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        refuse(CredentialProblem::CertificateUnreadable, unreadable, problem, message);
        return nullptr;
    }
    // At most 16 MiB are read.
    const QByteArray der = file.read(16 * 1024 * 1024);
    QByteArray password;
    // Without a password file the password stays empty.
    if (!files.passwordFile.isEmpty() && !readPassword(files.passwordFile, &password, problem, message))
        return nullptr;

    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, der.size()), PKCS12_free);
    if (!p12) {
        refuse(CredentialProblem::CertificateUnreadable, unreadable, problem, message);
        return nullptr;
    }
    const QString wrongPassword =
        Pick(QStringLiteral(
            "Неверный пароль сертификата подписи\r\nWrong password for the signing certificate")) +
        QStringLiteral(": ") + files.certificate;
    // Checking the MAC first tells a wrong password apart from a damaged file.
    if (PKCS12_mac_present(p12.get()) &&
        !PKCS12_verify_mac(p12.get(), password.constData(), int(password.size()))) {
        refuse(CredentialProblem::WrongPassword, wrongPassword, problem, message);
        return nullptr;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (!PKCS12_parse(p12.get(), password.constData(), &key, &cert, &chain)) {
        // Files made by older tools protect the key with ciphers OpenSSL keeps in its legacy provider.
        ERR_clear_error();
        // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so
        // both are loaded.
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        if (!PKCS12_parse(p12.get(), password.constData(), &key, &cert, &chain)) {
            // With a MAC the password already passed, so a second failure means the file cannot be
            // used. Without a MAC the password cannot be checked otherwise, so it is reported as
            // wrong.
            refuse(PKCS12_mac_present(p12.get()) ? CredentialProblem::CertificateUnreadable
                                                 : CredentialProblem::WrongPassword,
                   PKCS12_mac_present(p12.get()) ? unreadable : wrongPassword, problem, message);
            return nullptr;
        }
    }
    // The object takes the three values before any check, so its destructor frees them on every
    // later return, including refusals.
    std::unique_ptr<SigningCredentials> c(new SigningCredentials);
    c->key_ = key;
    c->cert_ = cert;
    c->chain_ = chain;
    // X509_check_private_key fails when the key is not the certificate's own.
    if (!key || !cert || X509_check_private_key(cert, key) != 1) {
        refuse(CredentialProblem::NoKey,
               Pick(QStringLiteral("Файл сертификата не содержит закрытого ключа этого сертификата\r\n"
                                   "The certificate file holds no private key of its certificate")) +
                   QStringLiteral(": ") + files.certificate,
               problem, message);
        return nullptr;
    }
    // X509_cmp_time is negative when the certificate time is before `at` and positive when it is
    // after. So notAfter before now means expired, and notBefore after now means not yet valid.
    const time_t at = now.toSecsSinceEpoch();
    // asn1Time yields UTC values, hence the fixed 'UTC' label.
    const auto when = [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")); };
    if (X509_cmp_time(X509_get0_notAfter(cert), const_cast<time_t*>(&at)) < 0) {
        refuse(CredentialProblem::Expired,
               Pick(QStringLiteral("Срок действия сертификата подписи истек %2: %1\r\n"
                                   "The signing certificate expired on %2: %1"))
                   .arg(files.certificate, when(asn1Time(X509_get0_notAfter(cert)))),
               problem, message);
        return nullptr;
    }
    if (X509_cmp_time(X509_get0_notBefore(cert), const_cast<time_t*>(&at)) > 0) {
        refuse(CredentialProblem::NotYetValid,
               Pick(QStringLiteral("Сертификат подписи действует только с %2: %1\r\n"
                                   "The signing certificate is valid only from %2: %1"))
                   .arg(files.certificate, when(asn1Time(X509_get0_notBefore(cert)))),
               problem, message);
        return nullptr;
    }
    return c;
}

QString SigningCredentials::signerName() const {
    return certificateName(cert_);
}

QDateTime SigningCredentials::validUntil() const {
    return asn1Time(X509_get0_notAfter(static_cast<X509*>(cert_)));
}

} // namespace tarvex::signing

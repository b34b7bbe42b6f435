// Signing PDF files: which certificates and password files are refused, and whether a signed file
// is valid to our own check and to poppler's pdfsig, before and after a change.

#include "PdfSignatureCheck.h"
#include "PdfSigner.h"
#include "SigningCredentials.h"
#include "TestCertificates.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarvex::signing;

namespace {

// The signer name is non-ASCII, so the checks below show it survives the certificate, our own
// check and pdfsig's output.
const QString kSigner = QStringLiteral("Иванова Е.П.");

// A two-page PDF as the program's writer makes it.
QByteArray smallPdf(const QString& path) {
    {
        // The painter is declared after the writer, so it is destroyed first when the block ends;
        // the PDF is then complete on disk before it is read back.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(200, 200, QStringLiteral("Peak table"));
        writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Groups"));
    }
    QFile f(path);
    // An empty array when the file cannot be opened; the caller's startsWith("%PDF") check then
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns pdfsig's standard output after waiting up to 60 seconds. If the tool cannot start the
// output is empty, so the contains checks fail instead of the test hanging.
QString pdfsig(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfsig"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets its own temporary directory with a certificate made with validity argument 30 and
// protected by "s3cret". The expiry cases expect it to be expired 31 days on and not yet valid 2
// days back.
class Signing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        p12 = testcert::makePkcs12(dir.path(), QStringLiteral("good"), kSigner, 30, QStringLiteral("s3cret"));
        ASSERT_FALSE(p12.isEmpty()) << "openssl could not make a certificate";
        password = dir.filePath(QStringLiteral("password"));
        // Owner read and write only is the permission the loader accepts; the refusal cases show
        // that adding group or other read makes it refuse.
        ASSERT_TRUE(testcert::writePasswordFile(password, "s3cret", QFile::ReadOwner | QFile::WriteOwner));
    }

    // Clears problem and message before each load, so a case never sees the values left by the
    // case before it; the result is null when the credentials are refused.
    std::unique_ptr<SigningCredentials> load(const SigningFiles& files,
                                             const QDateTime& now = QDateTime::currentDateTimeUtc()) {
        problem = CredentialProblem::None;
        message.clear();
        return SigningCredentials::load(files, now, &problem, &message);
    }

    QTemporaryDir dir;
    QString p12, password;
    CredentialProblem problem = CredentialProblem::None;
    QString message;
};

TEST_F(Signing, CredentialsThatCannotSignAreRefusedWithTheirReason) {
    const QString expired =
        testcert::makePkcs12(dir.path(), QStringLiteral("old"), kSigner, -1, QStringLiteral("s3cret"));
    ASSERT_FALSE(expired.isEmpty());
    const QString wrong = dir.filePath(QStringLiteral("wrong"));
    ASSERT_TRUE(testcert::writePasswordFile(wrong, "guess", QFile::ReadOwner | QFile::WriteOwner));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(
        testcert::writePasswordFile(open, "s3cret", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString group = dir.filePath(QStringLiteral("group"));
    ASSERT_TRUE(testcert::writePasswordFile(group, "s3cret", QFile::ReadOwner | QFile::ReadGroup));
    const QString notPkcs12 = dir.filePath(QStringLiteral("good.pem"));

    struct Case {
        const char* what;
        SigningFiles files;
        QDateTime now;
        CredentialProblem expected;
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each case changes one thing from the good certificate and password pair. An empty password
    // path for a protected certificate counts as WrongPassword, not as an unreadable file.
    const Case cases[] = {
        {"missing certificate",
         {dir.filePath(QStringLiteral("none.p12")), password},
         now,
         CredentialProblem::CertificateUnreadable},
        {"certificate not PKCS#12", {notPkcs12, password}, now, CredentialProblem::CertificateUnreadable},
        {"missing password file",
         {p12, dir.filePath(QStringLiteral("none"))},
         now,
         CredentialProblem::PasswordFileUnreadable},
        {"password file readable by others", {p12, open}, now, CredentialProblem::PasswordFileOpenToOthers},
        {"password file readable by the group",
         {p12, group},
         now,
         CredentialProblem::PasswordFileOpenToOthers},
        {"wrong password", {p12, wrong}, now, CredentialProblem::WrongPassword},
        {"no password file for a protected file", {p12, {}}, now, CredentialProblem::WrongPassword},
        {"expired certificate", {expired, password}, now, CredentialProblem::Expired},
        {"signing after the validity", {p12, password}, now.addDays(31), CredentialProblem::Expired},
        {"signing before the validity", {p12, password}, now.addDays(-2), CredentialProblem::NotYetValid},
    };
    // For the two password-file problems the message must name the password file; for every other
    // problem it must name the certificate.
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.files, c.now), nullptr) << c.what;
        EXPECT_EQ(problem, c.expected) << c.what;
        EXPECT_FALSE(message.isEmpty()) << c.what;
        // The message names the file the user has to look at.
        EXPECT_TRUE(message.contains(problem == CredentialProblem::PasswordFileUnreadable ||
                                             problem == CredentialProblem::PasswordFileOpenToOthers
                                         ? c.files.passwordFile
                                         : c.files.certificate))
            << c.what << ": " << message.toStdString();
    }
    // After all the refusals the same fixture still loads, and the signer name is read from the
    // certificate.
    const auto good = load({p12, password});
    ASSERT_NE(good, nullptr) << message.toStdString();
    EXPECT_EQ(good->signerName(), kSigner);
}

TEST_F(Signing, SignedFileIsValidUntilAnyByteChanges) {
    const auto credentials = load({p12, password});
    ASSERT_NE(credentials, nullptr) << message.toStdString();
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray plain = smallPdf(path);
    ASSERT_TRUE(plain.startsWith("%PDF"));
    // An unsigned file reports no signature found, which tells the later results apart.
    EXPECT_FALSE(checkPdfSignature(plain).found);

    QString error;
    // A fixed signing time, so the time read back can be compared exactly.
    const QDateTime when(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);
    ASSERT_TRUE(signPdfFile(path, *credentials,
                            {QStringLiteral("Утверждено, GLP"), QStringLiteral("Lab 2"), when}, &error))
        << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray signedPdf = f.readAll();
    f.close();
    // An incremental update: the original bytes stay as they were.
    EXPECT_TRUE(signedPdf.startsWith(plain));

    // valid() needs more than a correct signature: the appended case below keeps signatureValid
    // true yet valid() false.
    const SignatureCheck check = checkPdfSignature(signedPdf);
    EXPECT_TRUE(check.valid()) << check.problem.toStdString();
    EXPECT_EQ(check.signer, kSigner);
    EXPECT_EQ(check.signingTime, when);
    EXPECT_EQ(check.subFilter, QStringLiteral("ETSI.CAdES.detached"));

    const QString poppler = pdfsig(path);
    EXPECT_TRUE(poppler.contains(QStringLiteral("Signature is Valid"))) << poppler.toStdString();
    EXPECT_TRUE(poppler.contains(kSigner)) << poppler.toStdString();
    EXPECT_TRUE(poppler.contains(QStringLiteral("SHA-256"))) << poppler.toStdString();
    EXPECT_TRUE(poppler.contains(QStringLiteral("Total document signed"))) << poppler.toStdString();

    // One byte changed anywhere in the signed range: in the page content, in the signature
    // dictionary's reason, in the last line of the file.
    const qsizetype reason = signedPdf.lastIndexOf("/Reason") + 12;
    // These offsets are 200 bytes in, the middle of the unsigned file, 12 bytes past the last
    // "/Reason" key (inside its value), and three bytes before the end.
    for (const qsizetype at : {qsizetype(200), plain.size() / 2, reason, signedPdf.size() - 3}) {
        QByteArray changed = signedPdf;
        // XOR with 0x01 flips the lowest bit, so the byte always differs from the signed one.
        changed[at] = char(changed[at] ^ 0x01);
        const SignatureCheck bad = checkPdfSignature(changed);
        EXPECT_FALSE(bad.valid()) << "byte " << at;
        EXPECT_FALSE(bad.signatureValid) << "byte " << at;
        // Each changed copy gets its own file named by offset, so pdfsig can check it and a
        // failing one can be inspected.
        const QString changedPath = dir.filePath(QStringLiteral("changed-%1.pdf").arg(at));
        QFile out(changedPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        out.close();
        EXPECT_FALSE(pdfsig(changedPath).contains(QStringLiteral("Signature is Valid"))) << "byte " << at;
    }
    // Bytes added after the signature leave the signed part intact, but the file is not the one signed.
    const SignatureCheck appended = checkPdfSignature(signedPdf + "\n1 0 obj\n(x)\nendobj\n");
    EXPECT_TRUE(appended.signatureValid);
    EXPECT_FALSE(appended.valid());
    EXPECT_GT(appended.bytesAfter, 0);
}

} // namespace

#include "PdfOutputSettings.h"

#include "Bilingual.h"
#include "PdfSigner.h"
#include "RunStatus.h"

#include <QDateTime>
#include <QSettings>

#include <memory>

namespace tarvex::signing {

namespace {

const QString kOrganisation = QStringLiteral("Orlend");
const QString kApplication = QStringLiteral("TarvexPrint");

bool isTrue(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes") ||
           v == QLatin1String("on");
}

QString notWritten() {
    return Pick(QStringLiteral("Файл PDF не записан.\r\nThe PDF file was not written."));
}

} // namespace

PdfOutputSettings PdfOutputSettings::read() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
    // A text with an unquoted comma ("Approved, GLP") reads back as a list: it is joined again.
    auto text = [&](const char* key) {
        const QVariant v = settings.value(QLatin1String(key));
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                    : v.toString();
    };
    PdfOutputSettings s;
    s.archival = isTrue(text("Pdf/Archival"));
    s.files.certificate = text("Signature/Certificate");
    s.files.passwordFile = text("Signature/PasswordFile");
    s.reason = text("Signature/Reason");
    s.location = text("Signature/Location");
    return s;
}

std::optional<engine::PdfDocumentOptions> pdfDocumentOptions(const PdfOutputSettings& settings,
                                                             const QString& title, const QString& author,
                                                             QString* message) {
    engine::PdfDocumentOptions options;
    options.title = title;
    options.author = author;
    options.archival = settings.archival;
    if (!settings.signing())
        return options;
    CredentialProblem problem = CredentialProblem::None;
    QString why;
    std::shared_ptr<SigningCredentials> credentials =
        SigningCredentials::load(settings.files, QDateTime::currentDateTimeUtc(), &problem, &why);
    if (!credentials) {
        if (message)
            *message = notWritten() + QLatin1Char(' ') + why;
        markRunFailed();
        return std::nullopt;
    }
    const SignatureDetails details{settings.reason, settings.location, {}};
    options.seal = [credentials, details](const QString& file, QString* error) {
        QString failure;
        if (signPdfFile(file, *credentials, details, &failure))
            return true;
        markRunFailed();
        if (error)
            *error = notWritten() + QLatin1Char(' ') +
                     Pick(QStringLiteral("Не удалось подписать файл\r\nThe file could not be signed")) +
                     QStringLiteral(": ") + failure;
        return false;
    };
    return options;
}

} // namespace tarvex::signing

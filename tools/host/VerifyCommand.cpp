/*
 * Reads the whole PDF into memory, passes its bytes to checkPdfSignature and prints one labelled
 * line per finding, each label padded to 24 characters. Exit status is 2 for a wrong call or an
 * unreadable file, 1 for an unsigned file or an invalid signature, and 0 only when the check
 * reports valid().
 */
#include "VerifyCommand.h"

#include "PdfSignatureCheck.h"

#include <QFile>

#include <cstdio>

namespace tarvex::host {

int cmdVerify(const QStringList& args) {
    if (args.size() != 1) {
        std::fputs("usage: tarvex-host verify FILE.pdf\n", stderr);
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tarvex-host: cannot read %s: %s\n", qUtf8Printable(args[0]),
                     qUtf8Printable(file.errorString()));
        return 2;
    }
    const auto check = tarvex::signing::checkPdfSignature(file.readAll());
    auto line = [](const char* label, const QString& value) {
        std::printf("%-24s %s\n", label, qUtf8Printable(value));
    };
    line("file:", args[0]);
    // An unsigned file stops after the file line with status 1, so none of the signature lines
    // below are printed.
    if (!check.found) {
        line("result:", QStringLiteral("NOT SIGNED"));
        return 1;
    }
    line("signer:", check.signer.isEmpty() ? QStringLiteral("(unknown)") : check.signer);
    line("signing time:", check.signingTime.isValid() ? check.signingTime.toString(Qt::ISODate)
                                                      : QStringLiteral("(not stated)"));
    line("signature format:", check.subFilter);
    line("signature matches:", check.signatureValid ? QStringLiteral("yes") : QStringLiteral("no"));
    // There are three outcomes here. "yes" means valid(). A count of appended bytes means the
    // signature matches but does not cover the whole file. A plain "no" covers everything else,
    // such as a signature that does not match.
    line("unchanged since signing:",
         check.valid() ? QStringLiteral("yes")
         : check.signatureValid && !check.wholeFile
             ? QStringLiteral("no: %1 byte(s) were added after the signature").arg(check.bytesAfter)
             : QStringLiteral("no"));
    if (check.certificateValidUntil.isValid())
        line("certificate valid until:", check.certificateValidUntil.toString(Qt::ISODate));
    line("result:", check.valid() ? QStringLiteral("VALID") : QStringLiteral("INVALID: ") + check.problem);
    // This note is printed for every signed file, valid or not, just before the status is
    // returned.
    std::puts("(the signer's certificate is shown as the file carries it; it is not checked against a trust "
              "store)");
    return check.valid() ? 0 : 1;
}

} // namespace tarvex::host

// Archival and signed PDF files end to end: the sample job exported by tarvexprint with the
// [Pdf] and [Signature] settings, checked with poppler's tools and with tarvex-host verify.

#include "E2eRun.h"
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Exports the sample job to PDF under a written TarvexPrint.conf holding a [Pdf] Archival flag
// and, optionally, a [Signature] section, then checks the file with poppler's pdfsig, pdfinfo,
// pdffonts and pdftotext and with the host's verify command. Each test works in its own E2eRun;
// testcert::makePkcs12 makes the certificate, its password goes in a file written with chosen
// permissions, and settings() turns these into configuration text. The first test also exports an
// unsigned copy in a separate run for comparison; the last gives certificates that must not sign
// and expects one error and no file.
const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");
// The certificate's common name, expected in pdfsig's output, in the XMP metadata and in verify's
// report.
const QString kSigner = QStringLiteral("Иванова Е.П.");

// Waits at most a minute and returns standard output only; exit status is ignored, so checks rest
// on the printed text.
QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Publishes the sample for a PDF export to `pdf` and runs tarvexprint; returns its exit status.
int exportSample(E2eRun& run, const QString& pdf) {
    // EXPECT rather than ASSERT: gtest's ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(run.host({QStringLiteral("publish"), kSample, QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=6"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + pdf}),
              0);
    return run.print(QStringLiteral("8193"));
}

// settings(false, "", "") gives only "[Pdf]\nArchival=false\n"; a certificate path adds the
// [Signature] section with its password file, reason and location.
QByteArray settings(bool archival, const QString& certificate, const QString& passwordFile) {
    QByteArray s = "[Pdf]\nArchival=" + QByteArray(archival ? "true" : "false") + "\n";
    if (!certificate.isEmpty())
        s += "[Signature]\nCertificate=" + certificate.toUtf8() + "\nPasswordFile=" + passwordFile.toUtf8() +
             "\nReason=\"Approved, GLP\"\nLocation=Laboratory 2\n";
    return s;
}

TEST(SignedPdf, SampleExportIsArchivalSignedAndReadsAsThePlainOne) {
    // A separate run, so its export is made without the signing configuration written for the
    // other run.
    E2eRun plainRun;
    const QString plain = plainRun.dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_EQ(exportSample(plainRun, plain), 0);

    E2eRun run;
    // Valid for 30 days; the failure cases use -1 for an expired one.
    const QString p12 = testcert::makePkcs12(run.dir.path(), QStringLiteral("analyst"), kSigner, 30,
                                             QStringLiteral("s3cret"));
    ASSERT_FALSE(p12.isEmpty());
    const QString password = run.dir.filePath(QStringLiteral("password"));
    // Owner-only permissions; the failure cases show a password file readable by group and others
    // is refused.
    ASSERT_TRUE(testcert::writePasswordFile(password, "s3cret", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(run.writeConfig(QStringLiteral("TarvexPrint.conf"), settings(true, p12, password)));
    const QString pdf = run.dir.filePath(QStringLiteral("signed.pdf"));
    ASSERT_EQ(exportSample(run, pdf), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    // A successful export leaves no .partial file behind.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".partial")));

    // Poppler finds the signature valid, over the whole file, by the certificate's holder.
    const QString sig = tool(QStringLiteral("pdfsig"), {pdf});
    EXPECT_TRUE(sig.contains(QStringLiteral("Signature Validation: Signature is Valid.")))
        << sig.toStdString();
    EXPECT_TRUE(sig.contains(QStringLiteral("Common Name: ") + kSigner)) << sig.toStdString();
    EXPECT_TRUE(sig.contains(QStringLiteral("Total document signed"))) << sig.toStdString();
    // pdfsig must report a CAdES detached signature covering the whole document.
    EXPECT_TRUE(sig.contains(QStringLiteral("ETSI.CAdES.detached"))) << sig.toStdString();

    // PDF/A-1b identification, title and author (the operator) in the metadata; every font embedded.
    const QString meta = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    // PDF/A part 1, conformance B, identified in the XMP metadata.
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdfaid:part>1</pdfaid:part>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")));
    EXPECT_TRUE(meta.contains(QStringLiteral("<rdf:li>Иванова Е.П.</rdf:li>"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("Природный газ, скв. 112, проба 3"))) << meta.toStdString();
    // The metadata states the creation date the document information states.
    const QString info = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), pdf});
    // -isodates makes pdfinfo print the date in ISO form, the same form the XMP CreateDate uses.
    const QString created =
        QRegularExpression(QStringLiteral("CreationDate:\\s+(\\S+)")).match(info).captured(1);
    ASSERT_FALSE(created.isEmpty()) << info.toStdString();
    EXPECT_TRUE(
        meta.contains(QStringLiteral("<xmp:CreateDate>") + created + QStringLiteral("</xmp:CreateDate>")))
        << created.toStdString() << "\n"
        << meta.toStdString();
    // pdffonts prints a header and a rule line first, hence mid(2) below; at least one font row
    // must follow.
    const QStringList fonts =
        tool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    // Each row must end "yes yes|no yes|no id gen", i.e. the emb column says yes for every font.
    for (const QString& row : fonts.mid(2))
        EXPECT_TRUE(row.contains(
            QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))))
            << row.toStdString();

    // The same text as the plain export, but for the time of printing in the page footers.
    const auto pageText = [](const QString& file) {
        // Timestamps like 01.02.2024 10:20:30 become "(printed)", so two exports made at different
        // times compare equal.
        return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .replace(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d")),
                     QStringLiteral("(printed)"));
    };
    const QString text = pageText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Природный газ, скв. 112, проба 3")));
    // Proves the footer timestamp was present and replaced, so the equality below isn't vacuous.
    EXPECT_TRUE(text.contains(QStringLiteral("(printed)")));
    EXPECT_EQ(text, pageText(plain));

    // The host's verify: valid with the signer and time; one changed byte makes it invalid.
    QString out;
    // Exit status 0 for a valid signature; the output must name the signer, an ISO signing time
    // and an unchanged file.
    EXPECT_EQ(run.host({QStringLiteral("verify"), pdf}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(kSigner)) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("signing time:\\s+\\d{4}-\\d\\d-\\d\\dT"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("unchanged since signing:\\s+yes"))));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // One bit of a byte at a fixed offset past the first "Contents" is flipped; writing back from
    // offset 0 keeps the file's length.
    const qsizetype at = bytes.indexOf("Contents") + 3000;
    bytes[at] = char(bytes[at] ^ 0x20);
    ASSERT_TRUE(f.seek(0));
    f.write(bytes);
    f.close();
    // The same file must now fail verify with status 1 and INVALID, and pdfsig must no longer call
    // it valid.
    EXPECT_EQ(run.host({QStringLiteral("verify"), pdf}, &out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("INVALID"))) << out.toStdString();
    EXPECT_FALSE(tool(QStringLiteral("pdfsig"), {pdf}).contains(QStringLiteral("Signature is Valid")));
    // An unsigned file is not valid either.
    EXPECT_EQ(run.host({QStringLiteral("verify"), plain}, &out), 1);
}

TEST(SignedPdf, ReportKeptForWantOfAPrinterIsSignedToo) {
    E2eRun run;
    // HOME points into the test folder, so the kept PDF is written there.
    run.env.insert(QStringLiteral("HOME"), run.dir.path());
    const QString p12 = testcert::makePkcs12(run.dir.path(), QStringLiteral("analyst"), kSigner, 30,
                                             QStringLiteral("s3cret"));
    ASSERT_FALSE(p12.isEmpty());
    const QString password = run.dir.filePath(QStringLiteral("password"));
    ASSERT_TRUE(testcert::writePasswordFile(password, "s3cret", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(run.writeConfig(QStringLiteral("TarvexPrint.conf"), settings(true, p12, password)));
    ASSERT_EQ(run.host({QStringLiteral("publish"), kSample, QStringLiteral("--set"),
                        QStringLiteral("printSettings.iPrinter_Index=-2")}),
              0);
    // Its exit status is not checked; the outcome is read from the error lines.
    run.print(QStringLiteral("1"));
    const QStringList errors = run.errors();
    // Two lines are expected; the second names the kept file after the fixed prefix.
    ASSERT_EQ(errors.size(), 2) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    const QString prefix = QStringLiteral("Отчет сохранен в файле PDF: ");
    ASSERT_TRUE(errors[1].startsWith(prefix)) << errors[1].toStdString();
    const QString kept = errors[1].mid(prefix.size());
    const QString sig = tool(QStringLiteral("pdfsig"), {kept});
    EXPECT_TRUE(sig.contains(QStringLiteral("Signature Validation: Signature is Valid.")))
        << sig.toStdString();
    EXPECT_TRUE(sig.contains(QStringLiteral("Common Name: ") + kSigner)) << sig.toStdString();
    const QString meta = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), kept});
    // The kept file carries the report's title in its metadata, as an export would.
    EXPECT_TRUE(meta.contains(QStringLiteral("Хроматограмма: Природный газ, скв. 112, проба 3")))
        << meta.toStdString();
}

TEST(SignedPdf, CertificateThatCannotSignStopsTheExportAndWritesNothing) {
    // One refusal scenario: its label, certificate validity in days, the password written to the
    // file, that file's permissions, and whether the configured certificate path points at no
    // file.
    struct Case {
        const char* what;
        int days;
        QByteArray password;
        QFile::Permissions mode;
        bool certificateMissing;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // Each case changes one thing from the working setup: validity, password, permissions, or
    // certificate path.
    const Case cases[] = {
        {"expired certificate", -1, "s3cret", owner, false},
        {"wrong password", 30, "guess", owner, false},
        {"password file readable by everyone", 30, "s3cret", owner | QFile::ReadGroup | QFile::ReadOther,
         false},
        {"missing certificate", 30, "s3cret", owner, true},
    };
    for (const Case& c : cases) {
        E2eRun run;
        QString p12 = testcert::makePkcs12(run.dir.path(), QStringLiteral("analyst"), kSigner, c.days,
                                           QStringLiteral("s3cret"));
        ASSERT_FALSE(p12.isEmpty()) << c.what;
        // The real certificate exists, but the configuration names a file that was never made.
        if (c.certificateMissing)
            p12 = run.dir.filePath(QStringLiteral("elsewhere.p12"));
        const QString password = run.dir.filePath(QStringLiteral("password"));
        ASSERT_TRUE(testcert::writePasswordFile(password, c.password, c.mode)) << c.what;
        // Archival is off, so signing is the only thing that can fail the export.
        ASSERT_TRUE(run.writeConfig(QStringLiteral("TarvexPrint.conf"), settings(false, p12, password)));
        const QString pdf = run.dir.filePath(QStringLiteral("report.pdf"));

        // A certificate that can't sign must fail the whole export, not fall back to an unsigned
        // file.
        EXPECT_NE(exportSample(run, pdf), 0) << c.what;
        const QStringList errors = run.errors();
        ASSERT_EQ(errors.size(), 1) << c.what << ": "
                                    << run.stderrLines.join(QLatin1Char('\n')).toStdString();
        // The one error names the certificate path in every case except the widened permissions,
        // where it names the password file.
        EXPECT_TRUE(errors.front().contains(c.mode == owner ? p12 : password))
            << errors.front().toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.what;
        // Neither the final file nor its .partial may remain after the failure.
        EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".partial"))) << c.what;
    }
}

} // namespace

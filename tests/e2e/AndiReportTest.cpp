// An ANDI file printed end to end: tarvex-host imports and publishes it, tarvexprint exports the
// chromatogram report to PDF, and the peak rows are read back from it.

#include "AndiFixture.h"
#include "E2eRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The report line that starts with `number` (a row of the peak or identification table) and
/// holds `word`.
QString row(const QString& text, const QString& number, const QString& word) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(number + QLatin1Char(' ')) && line.contains(word))
            return line.simplified();
    return {};
}

TEST(AndiReport, ImportedRunPrintsItsPeakRowsAndPassport) {
    E2eRun run;
    const QString cdf = run.dir.filePath(QStringLiteral("refinery.cdf"));
    ASSERT_TRUE(AndiFixture::sample().write(cdf));
    const QString pdf = run.dir.filePath(QStringLiteral("refinery.pdf"));
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=6"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + pdf}),
              0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    const QString text = pdfText(pdf);
    for (const char* passport : {"Refinery gas", "J. Smith", "RGA-3", "refinery.cdf", "12.04.2025 10:30:00",
                                 "Test Lab GC-7", "FID1A"})
        EXPECT_TRUE(text.contains(QLatin1String(passport))) << passport << "\n" << text.toStdString();

    // Peak rows: number, time, component, height, area, height %, area %. The missing height of
    // Ethane shows as "-" (so does its height share), and the height sum leaves it out.
    EXPECT_EQ(row(text, QStringLiteral("1"), QStringLiteral("Methane")),
              QStringLiteral("1 0.500 Methane 120.0000 7.5199 88.889 60.504"));
    EXPECT_EQ(row(text, QStringLiteral("2"), QStringLiteral("3.3422")),
              QStringLiteral("2 1.500 Ethane - 3.3422 - 26.891"));
    EXPECT_EQ(row(text, QStringLiteral("3"), QStringLiteral("3.000")),
              QStringLiteral("3 3.000 15.0000 1.5666 11.111 12.605"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s+135\\.0000\\s+12\\.4287\\s"))))
        << text.toStdString();
    // Identification rows: the named peaks; Ethane has neither amount nor height.
    EXPECT_EQ(row(text, QStringLiteral("1"), QStringLiteral("12.5000")),
              QStringLiteral("1 Methane 0.500 12.5000 120.0000 7.5199"));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("2\\s+Ethane\\s+1\\.500\\s+-\\s+-\\s+3\\.3422"))))
        << text.toStdString();
}

} // namespace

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
    EXPECT_EQ(run.errors(), QStringList {}) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    const QString text = pdfText(pdf);
    for (const char* passport : {"Refinery gas, 42", "J. Smith", "RGA-3", "refinery.cdf", "12.04.2025"})
        EXPECT_TRUE(text.contains(QLatin1String(passport))) << passport << "\n" << text.toStdString();

    // Peak rows: number, time, component, height, area, height %, area %; the missing height of
    // Ethane shows as "-", and the sums leave it out.
    EXPECT_EQ(row(text, QStringLiteral("1"), QStringLiteral("Methane")),
              QStringLiteral("1 0.50 Methane 120.0000 7.5199 88.89 81.79"));
    EXPECT_EQ(row(text, QStringLiteral("2"), QStringLiteral("Ethane")), QStringLiteral("2 1.50 Ethane - 3.3422 - 12.02"));
    EXPECT_FALSE(row(text, QStringLiteral("3"), QStringLiteral("3.00")).isEmpty()) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("135\\.0000\\s+11\\.4"))))
        << "height sum without the missing height\n" << text.toStdString();
}

} // namespace

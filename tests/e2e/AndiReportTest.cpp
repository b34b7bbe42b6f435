// An ANDI file printed end to end: tarvex-host imports and publishes it, tarvexprint exports the
// chromatogram report to PDF, and the peak rows are read back from it.

#include "AndiFixture.h"
#include "E2eRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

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
    // The file gives every peak's start, so the width column (start to apex, seconds) prints.
    EXPECT_EQ(row(text, QStringLiteral("1"), QStringLiteral("Methane")).toStdString(),
              "1 0.500 Methane 120.0000 7.5199 88.889 60.504 7.50");
    EXPECT_EQ(row(text, QStringLiteral("2"), QStringLiteral("3.3422")).toStdString(),
              "2 1.500 Ethane - 3.3422 - 26.891 10.00");
    EXPECT_EQ(row(text, QStringLiteral("3"), QStringLiteral("3.000")).toStdString(),
              "3 3.000 15.0000 1.5666 11.111 12.605 12.50");
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n\\s+135\\.0000\\s+12\\.4287\\s"))))
        << text.toStdString();
    // Identification rows: the named peaks; Ethane has neither amount nor height.
    EXPECT_EQ(row(text, QStringLiteral("1"), QStringLiteral("12.5000")),
              QStringLiteral("1 Methane 0.500 12.5000 120.0000 7.5199"));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("2\\s+Ethane\\s+1\\.500\\s+-\\s+-\\s+3\\.3422"))))
        << text.toStdString();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// A run whose file gives no heights, no peak starts or ends, and "none" for the sample id.
AndiFixture withoutHeights() {
    AndiFixture f = AndiFixture::sample();
    f.withHeights = false;
    f.withBounds = false;
    f.texts = {{QStringLiteral("sample_id"), QStringLiteral("none")}};
    return f;
}

TEST(AndiReport, NothingIsPrintedThatTheFileDoesNotSay) {
    E2eRun run;
    ASSERT_TRUE(run.setHostLanguage(2)); // English, the language of the texts below
    const QString cdf = run.dir.filePath(QStringLiteral("bare.cdf"));
    ASSERT_TRUE(withoutHeights().write(cdf));
    // The README's first example: the export goes to bare.pdf beside the run.
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish")}), 0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    EXPECT_EQ(run.errors(), QStringList{}) << run.stderrLines.join(QLatin1Char('\n')).toStdString();
    const QString text = pdfText(run.dir.filePath(QStringLiteral("bare.pdf")));
    ASSERT_TRUE(text.contains(QStringLiteral("Refinery gas"))) << text.toStdString();
    for (const char* invented : {"Tarvex-100", "FID-FPD-ECD", "Normalization", "Packed", "Height"})
        EXPECT_FALSE(text.contains(QLatin1String(invented))) << invented << "\n" << text.toStdString();

    // The workbook: no sample number, no calculation, no device.
    const QString book = run.dir.filePath(QStringLiteral("bare.xml"));
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=7"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + book}),
              0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    const QString xml = QString::fromUtf8(fileBytes(book));
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral("Number of sample</Data></Cell>\\s*<Cell><Data ss:Type=\"String\">-</Data>"))))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Normalization")));
    EXPECT_FALSE(xml.contains(QStringLiteral("Tarvex-100")));
    // The width column (hidden) holds "-" for every peak, never a number of rounding noise.
    const qsizetype firstRow = xml.indexOf(QStringLiteral("Width,sec"));
    ASSERT_GE(firstRow, 0);
    const QStringList rows = xml.mid(firstRow).split(QStringLiteral("<Row"));
    ASSERT_GE(rows.size(), 4);
    for (int r = 1; r <= 3; ++r) {
        const QStringList cells = rows[r].split(QStringLiteral("<Cell"));
        ASSERT_GE(cells.size(), 11) << r;
        EXPECT_TRUE(cells[10].contains(QStringLiteral("ss:Type=\"String\">-</Data>")))
            << cells[10].toStdString();
    }

    // The plain-text listing: the missing height sum is "-", and every number stands apart
    // from the one before it.
    const QString listing = run.dir.filePath(QStringLiteral("bare.txt"));
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=12"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + listing}),
              0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    const QList<QByteArray> lines = fileBytes(listing).split('\n');
    qsizetype rule = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("_____"))
            rule = i;
    ASSERT_GT(rule, 0);
    const QByteArray totals = lines[rule + 1].simplified();
    // The run's length, the height sum (none), the area and amount sums of the named peaks.
    EXPECT_EQ(totals, QByteArray("5.00 - 10.862 12.50")) << totals.constData();
}

TEST(AndiReport, LargeAreaSumsStandApartInThePlainTextListing) {
    E2eRun run;
    AndiFixture f = AndiFixture::sample();
    for (AndiFixturePeak& p : f.peaks) { // areas of a few million mV·min
        p.height = p.height < 0 ? p.height : p.height * 1e6;
        p.area *= 1e6;
    }
    const QString cdf = run.dir.filePath(QStringLiteral("big.cdf"));
    ASSERT_TRUE(f.write(cdf));
    const QString listing = run.dir.filePath(QStringLiteral("big.txt"));
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=12"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + listing}),
              0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    const QByteArray text = fileBytes(listing);
    // Heights 120000000 and areas 7519884.5...: each number of the totals line is its own word.
    const QList<QByteArray> lines = text.split('\n');
    QByteArray totals;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith("_____"))
            totals = lines[i + 1];
    // The run's length, the height sum (13 characters), the area sum (12): blanks between them.
    EXPECT_TRUE(QString::fromLatin1(totals).contains(
        QRegularExpression(QStringLiteral("^ *5\\.00 +120000000\\.000 +1086\\d{4}\\.\\d{3} +12\\.50\\s*$"))))
        << totals.constData();
}

TEST(AndiReport, AnUnlistedSolventPeakPrintsWithTheAnalytesReadable) {
    // The scale itself is checked with the picture's layout (host tests); this prints the
    // report, to be looked at: TARVEX_KEEP_PDF=/tmp/solvent.pdf keeps it.
    E2eRun run;
    AndiFixture f = AndiFixture::sample();
    f.peaks.push_back({12.0, 5000.0, 5000.0 * 1.0 * std::sqrt(2 * M_PI), 1.0, QString(), -1, false});
    const QString cdf = run.dir.filePath(QStringLiteral("solvent.cdf"));
    ASSERT_TRUE(f.write(cdf));
    ASSERT_EQ(run.host({QStringLiteral("import"), cdf, QStringLiteral("--publish")}), 0);
    ASSERT_EQ(run.print(QStringLiteral("8193")), 0);
    const QString pdf = run.dir.filePath(QStringLiteral("solvent.pdf"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Methane"))) << text.toStdString();
    if (const QByteArray keep = qgetenv("TARVEX_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    }
}

TEST(AndiReport, ABatchPrintsOnePdfPerRunAndFailsWhenOneRunFails) {
    E2eRun run;
    const QString a = run.dir.filePath(QStringLiteral("a.cdf")),
                  b = run.dir.filePath(QStringLiteral("b.cdf"));
    const QString cut = run.dir.filePath(QStringLiteral("cut.cdf"));
    ASSERT_TRUE(AndiFixture::sample().write(a));
    ASSERT_TRUE(withoutHeights().write(b));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileBytes(a).left(3000));
    }
    const QString out = run.dir.filePath(QStringLiteral("pdf"));
    QString said;
    EXPECT_EQ(run.host({QStringLiteral("import"), a, cut, b, QStringLiteral("--pdf-dir"), out}, &said), 2);
    const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << said.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("a.cdf: 3 peaks, 3000 points -> ") + out + QStringLiteral("/a.pdf"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("cut.cdf: failed: cut.cdf: the file is cut short")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("b.cdf: 3 peaks"))) << lines[2].toStdString();
    EXPECT_TRUE(pdfText(out + QStringLiteral("/a.pdf")).contains(QStringLiteral("Methane")));
    EXPECT_TRUE(pdfText(out + QStringLiteral("/b.pdf")).contains(QStringLiteral("Methane")));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/cut.pdf")));
}

} // namespace

// ANDI files as the data systems in use write them: the spellings of the detector unit, tables
// in another unit than the trace, texts where numbers belong, placeholders. Each is imported by
// tarvex-host as a user runs it, and the job is checked against the trace it was made from.

#include "AndiFixture.h"
#include "AndiImport.h"
#include "ChromPicture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// One run of the import command: its exit status, -1 when it did not finish, the job parsed from
// standard output, and standard error.
struct Output {
    int exit = -1;
    QJsonObject job;
    QString said; // standard error
};

// Runs the built host binary with import, the path and any extra options. A run over 60 s leaves
// exit at -1 and the job empty; output that is not a JSON object also yields an empty job.
Output importFile(const QString& path, const QStringList& more = {}) {
    QProcess p;
    p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvex-host"),
            QStringList{QStringLiteral("import"), path} + more);
    Output out;
    if (!p.waitForFinished(60000))
        return out;
    out.exit = p.exitCode();
    out.job = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    out.said = QString::fromUtf8(p.readAllStandardError());
    return out;
}

// Row k of the job's peak table, or an empty object when k is out of range.
QJsonObject peakRow(const QJsonObject& job, int k) {
    return job.value(QStringLiteral("peaks")).toArray().at(k).toObject();
}

/// Three peaks on a 1 mV baseline, in mV and mV·s: what every writer's file below describes.
AndiFixture threePeaks() {
    // Unlike sample(), Ethane's height is given here, so every peak has both height and area.
    AndiFixture f;
    const double root = std::sqrt(2 * M_PI);
    f.peaks = {
        {30.0, 120.0, 120.0 * 1.5 * root, 1.5, QStringLiteral("Methane"), 12.5},
        {90.0, 40.0, 40.0 * 2.0 * root, 2.0, QStringLiteral("Ethane"), -1},
        {180.0, 15.0, 15.0 * 2.5 * root, 2.5, QString(), -1},
    };
    return f;
}

TEST(AndiWriters, EveryWritersUnitPrintsTheTracesMillivolts) {
    // trace, heights and areas are the factors the fixture multiplies into the trace, the table
    // heights and the table areas; printed is the factor expected in the job's peak values.
    struct Case {
        const char* writer;
        const char* unit;
        double trace, heights, areas; // file values per mV and mV·s
        bool bounds, heightsGiven;
        const char* warning; // in the one line on standard error, or nullptr for none
        double printed = 1;  // the printed values per the trace's
    };
    // In the areas-in-µV·s case the trace is in V (1e-3 per mV) while areas are 1e3 per mV·s, 10⁶
    // times the trace's unit, so the warning reports 1e-6. With no unit, heights at 10⁴ and areas
    // at 10 times the trace are both powers of ten and are corrected; a factor of 4 is not, so
    // nothing is said and 4 × the values print.
    const Case cases[] = {
        {"uVolts", "uVolts", 1e3, 1e3, 1e3, true, true, nullptr},
        {"microvolts", "microvolts", 1e3, 1e3, 1e3, true, true, nullptr},
        {"micro sign", "\u00b5V", 1e3, 1e3, 1e3, true, true, nullptr},
        {"millivolts", "mV", 1, 1, 1, true, true, nullptr},
        {"Volts", "Volts", 1e-3, 1e-3, 1e-3, true, true, nullptr},
        {"V", "V", 1e-3, 1e-3, 1e-3, true, true, nullptr},
        {"a voltage among other words", "counts/uV second", 1e3, 1e3, 1e3, true, true,
         "the signal is taken in the voltage it names (1 unit = 0.001 mV)"},
        {"volts with areas in µV·s, no heights, no start or end", "Volts", 1e-3, 1, 1e3, false, false,
         "multiplied areas by 1e-6 to match the trace's integrals (3 of 3 peaks agree)"},
        {"no unit, table 10^4 and 10 times the trace", "", 1, 1e4, 10, true, true,
         "multiplied heights by 1e-4 and areas by 1e-1"},
        {"no unit, the same without start and end", "", 1, 1e4, 10, false, true,
         "multiplied heights by 1e-4 and areas by 1e-1"},
        // A table four times the trace is no unit's doing: it prints as the file has it.
        {"no unit, table four times the trace", "", 1, 4, 4, true, true, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        QTemporaryDir dir;
        AndiFixture f = threePeaks();
        f.detectorUnit = QString::fromUtf8(c.unit);
        f.traceFactor = c.trace;
        f.heightFactor = c.heights;
        f.areaFactor = c.areas;
        f.withBounds = c.bounds;
        // With every height at -1 the fixture derives the trace from the areas, so the curve is
        // unchanged.
        if (!c.heightsGiven)
            for (AndiFixturePeak& p : f.peaks)
                p.height = -1;
        const QString path = dir.filePath(QStringLiteral("run.cdf"));
        ASSERT_TRUE(f.write(path));
        const Output out = importFile(path);
        ASSERT_EQ(out.exit, 0) << out.said.toStdString();
        // Empty parts are skipped, so a warning's trailing newline does not count as a second
        // line.
        const QStringList lines = out.said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (c.warning) {
            ASSERT_EQ(lines.size(), 1) << out.said.toStdString();
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.warning))) << out.said.toStdString();
        } else {
            EXPECT_TRUE(lines.isEmpty()) << out.said.toStdString();
        }
        // The trace in mV: 121 mV at the first apex (30 s, point 300).
        const double scale = out.job.value(QStringLiteral("chromatogram"))
                                 .toObject()
                                 .value(QStringLiteral("dChr_AdcScale"))
                                 .toDouble();
        // Whatever the file's unit, counts times scale must give 121 mV at point 300.
        EXPECT_NEAR(out.job.value(QStringLiteral("signal")).toArray().at(0).toArray().at(300).toDouble() *
                        scale,
                    121.0, 1e-3);
        for (int k = 0; k < 3; ++k) {
            const QJsonObject row = peakRow(out.job, k);
            const AndiFixturePeak& p = f.peaks[static_cast<std::size_t>(k)];
            // Areas are expected in mV·min: Methane's 120 × 1.5 × √(2π) ≈ 451.19 mV·s gives about
            // 7.52, within a relative 1e-5.
            EXPECT_NEAR(row.value(QStringLiteral("fPeak_Area")).toDouble(), c.printed * p.area / 60,
                        1e-5 * c.printed * p.area)
                << k;
            if (c.heightsGiven)
                EXPECT_NEAR(row.value(QStringLiteral("fPeak_Height")).toDouble(), c.printed * p.height,
                            1e-5 * c.printed * p.height)
                    << k;
            else
                EXPECT_TRUE(row.value(QStringLiteral("fPeak_Height")).isNull()) << k;
        }
    }
}

// With no unit and heights 10⁴ times the trace, --units declared keeps the file's numbers, so
// Methane prints 120 × 10⁴ = 1.2e6, and standard error names the correction it declined.
TEST(AndiWriters, DeclaredUnitsKeepTheFilesValuesAndSaySo) {
    QTemporaryDir dir;
    AndiFixture f = threePeaks();
    f.detectorUnit = QString();
    f.heightFactor = 1e4;
    const QString path = dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(f.write(path));
    const Output out = importFile(path, {QStringLiteral("--units"), QStringLiteral("declared")});
    ASSERT_EQ(out.exit, 0);
    EXPECT_TRUE(out.said.contains(QStringLiteral("it would take heights by 1e-4")) &&
                out.said.contains(QStringLiteral("printed as declared")))
        << out.said.toStdString();
    EXPECT_NEAR(peakRow(out.job, 0).value(QStringLiteral("fPeak_Height")).toDouble(), 1.2e6, 1);
}

TEST(AndiWriters, ThePassportHoldsOnlyWhatTheFileSays) {
    QTemporaryDir dir;
    AndiFixture f = threePeaks();
    // Each entry replaces, or when empty deletes, one of the fixture's attributes; the volume
    // becomes a text in place of the float.
    f.texts = {
        {QStringLiteral("sample_id"), QStringLiteral("none")},
        {QStringLiteral("sample_name"), QStringLiteral("Crude C-12")},
        {QStringLiteral("experiment_title"), QStringLiteral("Analysis")},
        {QStringLiteral("company_method_name"), QString()},
        {QStringLiteral("instrument_method_filename"), QStringLiteral("C:\\Methods\\RGA.M")},
        {QStringLiteral("peak_processing_method_filename"), QStringLiteral("RGA-int.mth")},
        {QStringLiteral("detection_method_comments"), QStringLiteral("FID at 250 C")},
        {QStringLiteral("peak_processing_results_comments"), QStringLiteral("manual baseline")},
        {QStringLiteral("sample_injection_volume"),
         QStringLiteral("1.00")}, // a text, as some writers store it
    };
    const QString path = dir.filePath(QStringLiteral("crude.cdf"));
    ASSERT_TRUE(f.write(path));
    const Output out = importFile(path);
    ASSERT_EQ(out.exit, 0) << out.said.toStdString();
    const QJsonObject chrom = out.job.value(QStringLiteral("chromatogram")).toObject();
    const QJsonObject method = out.job.value(QStringLiteral("method")).toObject();
    EXPECT_EQ(chrom.value(QStringLiteral("iNumProba")).toInt(), INT32_MIN); // none: printed "-"
    EXPECT_EQ(chrom.value(QStringLiteral("szChr_SampleName")).toString(), QStringLiteral("Crude C-12"));
    EXPECT_DOUBLE_EQ(chrom.value(QStringLiteral("dVolume")).toDouble(), 1.0);
    // With both a title and a sample name in the file, the chromatogram takes the sample name.
    EXPECT_EQ(chrom.value(QStringLiteral("szNameChrom")).toString(), QStringLiteral("Crude C-12"));
    // company_method_name was deleted, so the method name comes from instrument_method_filename.
    EXPECT_EQ(chrom.value(QStringLiteral("szFileMethod")).toString(), QStringLiteral("C:\\Methods\\RGA.M"));
    EXPECT_EQ(method.value(QStringLiteral("szNameMethod")).toString(), QStringLiteral("C:\\Methods\\RGA.M"));
    const QString comment = chrom.value(QStringLiteral("szChromComment")).toString();
    // The comment gathers the processing method file and both comment attributes, each behind its
    // own prefix.
    for (const char* part :
         {"processing method RGA-int.mth", "detector: FID at 250 C", "processing: manual baseline"})
        EXPECT_TRUE(comment.contains(QLatin1String(part))) << part << " in " << comment.toStdString();
    // These device and calculation fields are expected to hold 255.
    EXPECT_EQ(chrom.value(QStringLiteral("bChr_TypeDevice")).toInt(), 255);
    EXPECT_EQ(method.value(QStringLiteral("bType_Device")).toInt(), 255);
    EXPECT_EQ(method.value(QStringLiteral("bMeth_CalcMethod")).toInt(), 255);
}

TEST(AndiWriters, SamplesThatAreNotNumbersAreGapsNotZeros) {
    QTemporaryDir dir;
    AndiFixture f = threePeaks();
    // Points 1000 to 1299 are 100 to 130 s at 0.1 s; one is infinity and the rest NaN, and all 300
    // must be counted.
    for (int i = 1000; i < 1300; ++i) // 100 to 130 s, on the baseline
        f.replaced.emplace_back(i, i == 1100 ? INFINITY : NAN);
    const QString path = dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(f.write(path));
    const Output out = importFile(path);
    ASSERT_EQ(out.exit, 0);
    // The first bad sample, at 100 s, is reported as 1.667 min.
    EXPECT_TRUE(
        out.said.contains(QStringLiteral("300 samples of the signal are not numbers (the first at 1.667 "
                                         "min); they are gaps in the picture")))
        << out.said.toStdString();
    const QJsonObject picture = out.job.value(QStringLiteral("picture")).toObject();
    // One gap, given by its first and last point.
    EXPECT_EQ(picture.value(QStringLiteral("gaps")).toArray(), (QJsonArray{QJsonArray{1000, 1299}}));
    // The counts hold the sample before the gap (the baseline), never zero.
    const QJsonArray counts = out.job.value(QStringLiteral("signal")).toArray().at(0).toArray();
    // Point 999 is the last good sample before the gap.
    EXPECT_EQ(counts.at(1150).toDouble(), counts.at(999).toDouble());
    EXPECT_NE(counts.at(1150).toDouble(), 0.0);

    // The picture draws nothing in the gap's columns.
    std::vector<std::vector<std::int32_t>> signal(1);
    for (const QJsonValue v : counts)
        signal[0].push_back(static_cast<std::int32_t>(v.toDouble()));
    // Lays out the picture from the job and the integer counts.
    const tarvex::host::ChromLayout l = tarvex::host::layoutChromatogram(out.job, signal, picture);
    const double minutes = 115.0 / 60.0;
    // The column for 115 s, mid-gap: its share of the plotted minutes times the plot width,
    // counted from the left edge.
    const int x = l.left + static_cast<int>(std::lround(minutes / l.minutes * (l.right - l.left)));
    // INT_MAX in traceTop marks a column with nothing drawn; 40 columns to the left is expected to
    // hold trace.
    EXPECT_EQ(l.traceTop.at(static_cast<std::size_t>(x - l.left)), INT_MAX);
    EXPECT_NE(l.traceTop.at(static_cast<std::size_t>(x - l.left - 40)), INT_MAX);
}

TEST(AndiWriters, TheScaleStopsAboveTheListedPeaksWhenASolventPeakIsNotListed) {
    QTemporaryDir dir;
    AndiFixture f = threePeaks();
    // A 5000 mV peak at 12 s that is on the trace but left out of the table, like a solvent peak.
    f.peaks.push_back({12.0, 5000.0, 5000.0 * std::sqrt(2 * M_PI), 1.0, QString(), -1, false});
    const QString path = dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(f.write(path));
    const Output out = importFile(path);
    ASSERT_EQ(out.exit, 0);
    std::vector<std::vector<std::int32_t>> signal(1);
    for (const QJsonValue v : out.job.value(QStringLiteral("signal")).toArray().at(0).toArray())
        signal[0].push_back(static_cast<std::int32_t>(v.toDouble()));
    const QJsonObject picture = out.job.value(QStringLiteral("picture")).toObject();
    const tarvex::host::ChromLayout l = tarvex::host::layoutChromatogram(out.job, signal, picture);
    EXPECT_EQ(l.width, 650); // the widest picture a portrait page prints upright
    EXPECT_EQ(l.height, 336);
    // The range ends below the unlisted peak, so the trace is clipped.
    EXPECT_TRUE(l.clipped);
    // A little above the tallest listed peak (121 mV), far below the solvent's 5001 mV.
    EXPECT_GT(l.hi, 121);
    EXPECT_LT(l.hi, 140);
    // No peak label is left out.
    EXPECT_EQ(l.labelsLeftOut, 0);

    // --set picture.range=[a,b] is taken as the JSON array it is, and the range follows it.
    const Output ranged =
        importFile(path, {QStringLiteral("--set"), QStringLiteral("picture.range=[0, 50]")});
    const QJsonObject rangedPicture = ranged.job.value(QStringLiteral("picture")).toObject();
    EXPECT_EQ(rangedPicture.value(QStringLiteral("range")).toArray(), (QJsonArray{0, 50}));
    const tarvex::host::ChromLayout r = tarvex::host::layoutChromatogram(ranged.job, signal, rangedPicture);
    EXPECT_DOUBLE_EQ(r.lo, 0);
    EXPECT_DOUBLE_EQ(r.hi, 50);
}

TEST(AndiWriters, APeakTableFromAGamlFileTakesThePlaceOfTheRunsOwn) {
    QTemporaryDir dir;
    AndiFixture f = threePeaks();
    f.detectorUnit = QStringLiteral("uV");
    // Trace, heights and areas are all in µV and declared as uV, so the file agrees with itself;
    // only the table comes from elsewhere.
    f.traceFactor = f.heightFactor = f.areaFactor = 1e3;
    f.withPeakTable = false; // the run's file has none; its data system wrote the table to GAML
    const QString cdf = dir.filePath(QStringLiteral("run.cdf")),
                  gaml = dir.filePath(QStringLiteral("run.gaml"));
    ASSERT_TRUE(f.write(cdf));
    // Two of the peaks, in seconds and microvolts: the first with its height, the second
    // with its apex and baseline only (its height is the apex above the baseline).
    QFile g(gaml);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<GAML version="1.20"><experiment name="run"><trace name="FID" technique="CHROM">
 <Xdata units="SECONDS"><values format="FLOAT32" byteorder="INTEL" numvalues="0"></values>
  <Ydata units="MICROVOLTS"><values format="FLOAT32" byteorder="INTEL" numvalues="0"></values>
   <peaktable name="Integration">
    <peak number="1" group="">
     <peakXvalue>30.0</peakXvalue><peakYvalue>121000</peakYvalue>
     <baseline><startXvalue>22.5</startXvalue><startYvalue>1000</startYvalue>
      <endXvalue>37.5</endXvalue><endYvalue>1000</endYvalue></baseline>
     <parameter name="Name">Methane</parameter>
     <parameter name="Area">451188.5</parameter>
     <parameter name="Area Percent">70</parameter>
     <parameter name="Height">120000</parameter>
    </peak>
    <peak number="2" group="">
     <peakXvalue>90.0</peakXvalue><peakYvalue>41000</peakYvalue>
     <baseline><startXvalue>80</startXvalue><startYvalue>1000</startYvalue>
      <endXvalue>100</endXvalue><endYvalue>1000</endYvalue></baseline>
     <parameter name="Component">Ethane</parameter>
     <parameter name="Area">200530.1</parameter>
    </peak>
   </peaktable>
  </Ydata></Xdata></trace></experiment></GAML>
)");
    g.close();
    // --peaks puts the GAML table in place of the run's own; nothing is reported because its units
    // match the trace.
    const Output out = importFile(cdf, {QStringLiteral("--peaks"), gaml});
    ASSERT_EQ(out.exit, 0) << out.said.toStdString();
    EXPECT_TRUE(out.said.isEmpty()) << out.said.toStdString();
    const QJsonArray peaks = out.job.value(QStringLiteral("peaks")).toArray();
    ASSERT_EQ(peaks.size(), 2);
    EXPECT_NEAR(peakRow(out.job, 0).value(QStringLiteral("fPeak_Time")).toDouble(), 0.5, 1e-9);
    // Methane's Height parameter, 120000 µV, is 120 mV.
    EXPECT_NEAR(peakRow(out.job, 0).value(QStringLiteral("fPeak_Height")).toDouble(), 120, 1e-9);
    // The Area parameter 451188.5 µV·s is 451.1885 mV·s, divided by 60 for minutes.
    EXPECT_NEAR(peakRow(out.job, 0).value(QStringLiteral("fPeak_Area")).toDouble(), 451.1885 / 60, 1e-9);
    // Ethane has no Height parameter: its apex 41000 minus the baseline 1000 gives 40000 µV, so 40
    // mV.
    EXPECT_NEAR(peakRow(out.job, 1).value(QStringLiteral("fPeak_Height")).toDouble(), 40, 1e-9);
    // The baseline start at 22.5 s falls on point 225.
    EXPECT_EQ(peakRow(out.job, 0).value(QStringLiteral("iPeak_StartPoint")).toInt(), 225);
    const QJsonArray comps = out.job.value(QStringLiteral("components")).toArray();
    // Methane is named by its Name parameter and Ethane by Component; both become components.
    ASSERT_EQ(comps.size(), 2);
    EXPECT_EQ(comps.at(1).toObject().value(QStringLiteral("szComp_Name")).toString(),
              QStringLiteral("Ethane"));

    // A GAML file whose trace has no peak table is refused with status 2, and the message names
    // the file.
    QFile bad(dir.filePath(QStringLiteral("bad.gaml")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<GAML><experiment><trace></trace></experiment></GAML>");
    bad.close();
    const Output refused = importFile(cdf, {QStringLiteral("--peaks"), bad.fileName()});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_TRUE(refused.said.contains(QStringLiteral("bad.gaml: a GAML file without a peak table")))
        << refused.said.toStdString();
}

} // namespace

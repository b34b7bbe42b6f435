// ANDI/AIA chromatography files into print jobs: the reader's values and units, the job it
// makes (and that the encoder accepts), and the files it refuses, with tarvex-host's exit status.

#include "AndiImport.h"
#include "AndiFixture.h"
#include "AndiToJob.h"
#include "JobEncoder.h"

#include <netcdf.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// One import's results: the reader's run and the job built from it.
struct Imported {
    tarvex::host::AndiRun run;
    QJsonObject job;
};

// Writes, reads, builds and encodes in turn. EXPECT rather than ASSERT lets it return a partial
// result, so the caller's checks still report; the encoded blocks only show the encoder accepts
// the job and are then dropped.
Imported import(const AndiFixture& fixture, QTemporaryDir& dir, const char* name = "run.cdf") {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(fixture.write(path));
    Imported out;
    QString error;
    EXPECT_TRUE(tarvex::host::readAndi(path, &out.run, &error)) << error.toStdString();
    out.job = tarvex::host::andiJob(out.run);
    tarvex::host::EncodedJob blocks;
    EXPECT_TRUE(tarvex::host::encodeJob(out.job, &blocks, &error)) << error.toStdString();
    return out;
}

QJsonObject area(const QJsonObject& job, const char* name) {
    return job.value(QLatin1String(name)).toObject();
}
QJsonArray rows(const QJsonObject& job, const char* name) {
    return job.value(QLatin1String(name)).toArray();
}

// Returns the file's netCDF format, or -1 when it cannot be opened, confirming the fixture really
// wrote classic or 64-bit-offset data.
int fileFormat(const QString& path) {
    int nc = -1, format = 0;
    if (nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &nc) != NC_NOERR)
        return -1;
    nc_inq_format(nc, &format);
    nc_close(nc);
    return format;
}

TEST(AndiImport, ClassicAndOffsetFilesMakeTheSameCompleteJob) {
    for (const int format : {0, NC_64BIT_OFFSET}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        AndiFixture fixture = AndiFixture::sample();
        fixture.format = format;
        const Imported in = import(fixture, dir);
        EXPECT_EQ(fileFormat(dir.filePath(QStringLiteral("run.cdf"))),
                  format == 0 ? NC_FORMAT_CLASSIC : NC_FORMAT_64BIT_OFFSET);

        const QJsonObject chrom = area(in.job, "chromatogram");
        EXPECT_EQ(chrom.value(QStringLiteral("szChr_SampleName")).toString(), QStringLiteral("Refinery gas"));
        // The sample_id text "42" becomes the sample number.
        EXPECT_EQ(chrom.value(QStringLiteral("iNumProba")).toInt(), 42);
        EXPECT_DOUBLE_EQ(chrom.value(QStringLiteral("dVolume")).toDouble(), 0.5);
        EXPECT_EQ(chrom.value(QStringLiteral("szNameMan")).toString(), QStringLiteral("J. Smith"));
        EXPECT_EQ(chrom.value(QStringLiteral("szFileMethod")).toString(), QStringLiteral("RGA-3"));
        EXPECT_EQ(area(in.job, "method").value(QStringLiteral("szNameMethod")).toString(),
                  QStringLiteral("RGA-3"));
        EXPECT_EQ(chrom.value(QStringLiteral("szChr_DetName6")).toArray().at(0).toString(),
                  QStringLiteral("FID1A"));
        // 12 April 2025 10:30 is day 45759 since 30 December 1899, plus 10.5 hours.
        EXPECT_NEAR(chrom.value(QStringLiteral("dChr_DateTime")).toDouble(), 45759 + 10.5 / 24, 1e-9);
        const QString comment = chrom.value(QStringLiteral("szChromComment")).toString();
        EXPECT_TRUE(comment.contains(QStringLiteral("run.cdf")) &&
                    comment.contains(QStringLiteral("Test Lab GC-7")))
            << comment.toStdString();

        // The signal: 10 points per second, in counts that give back the trace in mV.
        EXPECT_DOUBLE_EQ(chrom.value(QStringLiteral("fChr_Rate")).toDouble(), 1.0 / static_cast<float>(0.1));
        // Counts times dChr_AdcScale give mV; point 300 is 30 s, 1 mV of baseline plus the 120 mV
        // apex.
        const double scale = chrom.value(QStringLiteral("dChr_AdcScale")).toDouble();
        const QJsonArray signal = rows(in.job, "signal").at(0).toArray();
        ASSERT_EQ(signal.size(), fixture.points);
        EXPECT_NEAR(signal.at(300).toDouble() * scale, 121.0, 1e-3); // apex of the first peak at 30 s
        EXPECT_NEAR(signal.at(0).toDouble() * scale, 1.0, 1e-3);

        // Peaks in minutes and mV·min; the missing height stays missing and out of the sums.
        const QJsonArray peaks = rows(in.job, "peaks");
        ASSERT_EQ(peaks.size(), 3);
        const QJsonObject first = peaks.at(0).toObject(), second = peaks.at(1).toObject();
        // 30 s is 0.5 min, and the area in mV·s is divided by 60 for mV·min.
        EXPECT_NEAR(first.value(QStringLiteral("fPeak_Time")).toDouble(), 0.5, 1e-6);
        EXPECT_NEAR(first.value(QStringLiteral("fPeak_Area")).toDouble(),
                    120 * 1.5 * std::sqrt(2 * M_PI) / 60, 1e-3);
        EXPECT_NEAR(first.value(QStringLiteral("fPeak_Height")).toDouble(), 120, 1e-4);
        // 5σ is 7.5 s, so the start is 22.5 s, which is point 225 at 0.1 s.
        EXPECT_EQ(first.value(QStringLiteral("iPeak_StartPoint")).toInt(), 225); // 30 s − 5 σ
        EXPECT_TRUE(second.value(QStringLiteral("fPeak_Height")).isNull());
        EXPECT_TRUE(second.value(QStringLiteral("fPeak_HeightPct")).isNull());
        // Percentages and sums use only given heights: 120 + 15 = 135, so the first peak is 100 ×
        // 120 / 135 ≈ 88.9 %.
        EXPECT_NEAR(first.value(QStringLiteral("fPeak_HeightPct")).toDouble(), 100 * 120.0 / 135.0, 1e-3);
        EXPECT_NEAR(chrom.value(QStringLiteral("dPeakSum")).toArray().at(1).toDouble(), 135, 1e-3);
        // The unnamed third peak refers to no component.
        EXPECT_EQ(peaks.at(2).toObject().value(QStringLiteral("iPeak_Comp")).toInt(), -1);

        // Named peaks are the identified components, the amount their concentration.
        const QJsonArray comps = rows(in.job, "components"), ident = rows(in.job, "ident");
        // Two named peaks give two components and two ident rows; Ethane's amount of -1 becomes a
        // null concentration.
        ASSERT_EQ(comps.size(), 2);
        ASSERT_EQ(ident.size(), 2);
        EXPECT_EQ(comps.at(1).toObject().value(QStringLiteral("szComp_Name")).toString(),
                  QStringLiteral("Ethane"));
        EXPECT_EQ(ident.at(1).toObject().value(QStringLiteral("iIdent_Peak")).toInt(), 1);
        EXPECT_DOUBLE_EQ(
            ident.at(0).toObject().value(QStringLiteral("fIdent_Conc")).toArray().at(0).toDouble(), 12.5);
        EXPECT_TRUE(ident.at(1).toObject().value(QStringLiteral("fIdent_Conc")).toArray().at(0).isNull());
    }
}

TEST(AndiImport, DelayPlacesTheFirstPointAfterInjection) {
    // delay is the signed time in seconds from injection to the first sample; points is the job's
    // expected signal length.
    struct Case {
        double delay;
        int points; // in the job
    };
    // Each length is 3000 plus delay / interval: -2 s drops the 20 samples recorded before
    // injection, and 1.5 s adds 15 ahead of the first.
    for (const Case c : {Case{-2.0, 2980}, Case{0, 3000}, Case{1.5, 3015}}) {
        SCOPED_TRACE(c.delay);
        QTemporaryDir dir;
        AndiFixture fixture = AndiFixture::sample();
        fixture.delay = c.delay;
        const Imported in = import(fixture, dir);
        const QJsonArray signal = rows(in.job, "signal").at(0).toArray();
        ASSERT_EQ(signal.size(), c.points);
        // Wherever the recording started, point 300 is 30 s after injection: the first apex.
        const double scale = area(in.job, "chromatogram").value(QStringLiteral("dChr_AdcScale")).toDouble();
        EXPECT_NEAR(signal.at(300).toDouble() * scale, 121.0, 1e-3);
    }
}

TEST(AndiImport, UnitsThatDisagreeWithTheTraceAreFoundByTheirPowerOfTen) {
    QTemporaryDir dir;
    AndiFixture fixture = AndiFixture::sample();
    // Declaring µV with the trace at 1000 × mV and the table in plain mV leaves the table 10³ too
    // small against the trace.
    fixture.detectorUnit = QStringLiteral("uV"); // the trace in µV ...
    fixture.traceFactor = 1000;                  // ... while the table's heights and areas are in mV
    Imported in = import(fixture, dir);
    // The reader turns the µV trace into mV: 121000 becomes 121.
    EXPECT_NEAR(in.run.trace[300], 121.0, 1e-3);
    // All three listed peaks are compared with the trace, and heights and areas both come out off
    // by 10³.
    const tarvex::host::AndiUnitCheck check = tarvex::host::checkAndiUnits(in.run);
    EXPECT_EQ(check.heightPower, 3);
    EXPECT_EQ(check.areaPower, 3);
    EXPECT_EQ(check.peaksCompared, 3);
    // Rescaling multiplies the table by 10³, bringing Methane's height back to 120.
    tarvex::host::rescaleAndiPeaks(&in.run, check);
    EXPECT_NEAR(in.run.peaks[0].height, 120, 1e-3);

    QTemporaryDir agree;
    // A consistent file gives power 0 for both.
    const Imported fine = import(AndiFixture::sample(), agree);
    const tarvex::host::AndiUnitCheck none = tarvex::host::checkAndiUnits(fine.run);
    EXPECT_EQ(none.heightPower, 0);
    EXPECT_EQ(none.areaPower, 0);

    // tarvex-host says so on standard error and rescales with --units trace.
    const QString path = dir.filePath(QStringLiteral("run.cdf"));
    QProcess p;
    // The host binary reports the mismatch on standard error; --units trace applies the rescale,
    // exits 0 and prints the job as JSON on standard output.
    p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvex-host"),
            {QStringLiteral("import"), path, QStringLiteral("--units"), QStringLiteral("trace")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString said = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("heights")) && said.contains(QStringLiteral("1e3")))
        << said.toStdString();
    const QJsonObject job = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_NEAR(rows(job, "peaks").at(0).toObject().value(QStringLiteral("fPeak_Height")).toDouble(), 120,
                1e-3);
}

// Without a table the job keeps the full signal but has no peaks, printing of peaks and idents is
// off, and the comment says why.
TEST(AndiImport, WithoutPeakTableTheJobHasASignalAndNoTables) {
    QTemporaryDir dir;
    AndiFixture fixture = AndiFixture::sample();
    fixture.withPeakTable = false;
    const Imported in = import(fixture, dir);
    EXPECT_FALSE(in.run.hasPeakTable);
    EXPECT_TRUE(rows(in.job, "peaks").isEmpty());
    EXPECT_EQ(area(in.job, "method").value(QStringLiteral("bPrn_Peaks")).toInt(), 0);
    EXPECT_EQ(area(in.job, "method").value(QStringLiteral("bPrn_Ident")).toInt(), 0);
    EXPECT_TRUE(area(in.job, "chromatogram")
                    .value(QStringLiteral("szChromComment"))
                    .toString()
                    .contains(QStringLiteral("no peak table")));
    EXPECT_EQ(rows(in.job, "signal").at(0).toArray().size(), fixture.points);
}

// Four refused inputs: text that is not netCDF, netCDF without ANDI variables, ANDI without
// ordinate_values, and a path with no file.
TEST(AndiImport, UnreadableFilesAreRefusedNamingWhatIsMissing) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.cdf"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("time,signal\n0,1\n");
    f.close();

    const QString other = dir.filePath(QStringLiteral("other.nc")); // netCDF, but not ANDI
    int nc = -1, dim = -1, var = -1;
    ASSERT_EQ(nc_create(QFile::encodeName(other).constData(), NC_CLOBBER, &nc), NC_NOERR);
    nc_def_dim(nc, "x", 4, &dim);
    nc_def_var(nc, "temperature", NC_FLOAT, 1, &dim, &var);
    ASSERT_EQ(nc_close(nc), NC_NOERR);

    AndiFixture noSignal = AndiFixture::sample();
    noSignal.withSignal = false;
    const QString bare = dir.filePath(QStringLiteral("bare.cdf"));
    ASSERT_TRUE(noSignal.write(bare));

    struct Case {
        QString path;
        const char* says;
    };
    for (const Case& c : {Case{text, "not a netCDF file"}, Case{other, "not ANDI chromatography"},
                          Case{bare, "without a signal (no ordinate_values)"},
                          Case{dir.filePath(QStringLiteral("absent.cdf")), "no such file"}}) {
        SCOPED_TRACE(c.path.toStdString());
        tarvex::host::AndiRun run;
        QString error;
        // The reader returns false and names the cause in error.
        EXPECT_FALSE(tarvex::host::readAndi(c.path, &run, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        QProcess p;
        p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvex-host"), {QStringLiteral("import"), c.path});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The command exits with status 2, writes exactly one line naming the same cause on
        // standard error, and writes nothing to standard output.
        EXPECT_EQ(p.exitCode(), 2);
        const QString said = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

} // namespace

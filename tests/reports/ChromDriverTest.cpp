// The chromatogram driver's own rules: column widths, section switches, coefficients, header
// files and the result file's overwrite question.

#include "ChromDriver.h"
#include "Bilingual.h"
#include "JobEncoder.h"
#include "JobRecord.h"
#include "Programmes.h"
#include "Prompt.h"
#include "QtPrinters.h"
#include "ReportSession.h"
#include "ResultFile.h"
#include "RowSteps.h"
#include "SectionSwitches.h"
#include "SharedBlockReader.h"

#include "JobModules.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace tarvex::reports;

using namespace tarvex::outputs;

namespace {

// A minimal job: one detector, switched on and set to print, print version 8, a three-point signal
// and no picture. Tests add only the fields they need on top of this.
QJsonObject baseJob() {
    return {
        {QStringLiteral("chromatogram"), QJsonObject{{QStringLiteral("szNameChrom"), QStringLiteral("Проба")},
                                                     {QStringLiteral("fChr_Rate"), 10}}},
        {QStringLiteral("method"), QJsonObject{{QStringLiteral("bMeth_DetOn"), QJsonArray{1}},
                                               {QStringLiteral("bDet_PrintFlag"), QJsonArray{1}}}},
        {QStringLiteral("printSettings"), QJsonObject{{QStringLiteral("iPrint_Version"), 8}}},
        {QStringLiteral("signal"), QJsonArray{QJsonArray{1, 2, 3}}},
        {QStringLiteral("picture"), false},
    };
}

// value() returns a copy of the nested object, so the field is set on that copy and the copy is
// inserted back. A missing area starts as an empty object.
QJsonObject with(QJsonObject job, const char* area, const char* field, const QJsonValue& value) {
    QJsonObject a = job.value(QLatin1String(area)).toObject();
    a.insert(QLatin1String(field), value);
    job.insert(QLatin1String(area), a);
    return job;
}

using Job = testjob::JobModules;

QJsonArray repeat(double v, int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(v);
    return a;
}

// Peak widths are read from index 1 to 12, and index 1 is the fixed first column of 33.
TEST(ChromDriver, ColumnWidths) {
    QJsonObject job = baseJob();
    job = with(job, "printSettings", "bPeakCol_On", repeat(1, 12));
    job = with(job, "printSettings", "fPeakCol_Width", repeat(8, 12));
    {
        Job j(job);
        ComputeColumnWidths(j.data, ColumnWidthTable::Peak);
        const auto& w = j.data.columnWidths;
        EXPECT_EQ(w[1], 33);
        long long sum = 0;
        for (int i = 1; i <= 12; ++i)
            sum += w[static_cast<std::size_t>(i)];
        // Columns 2 to 12 share the page width (rounded up); the first column comes on top.
        EXPECT_EQ(w[2], 58); // ceil(ceil(8 * 6.5) * 630 / (11 * 52))
        EXPECT_EQ(sum, 33 + 11 * 58);
    }
    {
        QJsonArray on = repeat(0, 12);
        on[0] = 1;
        // Only the first column is on, so it keeps its 33 and every other peak column gets width
        // 0.
        Job j(with(job, "printSettings", "bPeakCol_On", on));
        ComputeColumnWidths(j.data, ColumnWidthTable::Peak);
        EXPECT_EQ(j.data.columnWidths[1], 33);
        for (int i = 2; i <= 12; ++i)
            EXPECT_EQ(j.data.columnWidths[static_cast<std::size_t>(i)], 0) << i;
    }
    {
        Job j(with(job, "printSettings", "bExport_Format", 7));
        j.data.exportFlag = true;
        ComputeColumnWidths(j.data, ColumnWidthTable::Peak);
        // 8 * 6.5 = 52, the same raw width as before scaling.
        EXPECT_EQ(j.data.columnWidths[2], 52); // unscaled for the workbook
    }
    {
        QJsonObject stats = with(job, "printSettings", "bCompStatCol_On", repeat(1, 14));
        stats = with(stats, "printSettings", "fCompStatCol_Width", repeat(10, 14));
        Job j(stats);
        // The CompStat columns share the same width array, with column n stored at index 36 + n;
        // here 10 * 6.5 gives 65 each.
        ComputeColumnWidths(j.data, ColumnWidthTable::CompStat);
        // 33 + 9 x 65 = 618 fits; the tenth column would pass 630 and is left out, as are the rest.
        EXPECT_EQ(j.data.columnWidths[36 + 10], 65);
        EXPECT_EQ(j.data.columnWidths[36 + 11], 0);
        EXPECT_EQ(j.data.columnWidths[36 + 14], 0);
    }
}

TEST(ChromDriver, SectionsFollowModeSwitchesAndData) {
    QJsonObject job = baseJob();
    for (const char* f : {"bPrn_ChromTitle", "bPrn_Operator", "bPrn_Peaks", "bPrn_Picture", "bPrn_Temps"})
        job = with(job, "method", f, 1);
    // Both jobs below are built from this same job. Only the mode flag set on data differs, so any
    // difference in the table comes from the mode.
    job = with(job, "method", "bType_MultiDet", 2);
    job = with(job, "printSettings", "bPrintTemps", 0);
    Job chromMode(job);
    chromMode.data.chromMode = true;
    SetReportSections(chromMode.data, chromMode.chrom);
    struct Case {
        const char* section;
        int chrom;
        int method;
    };
    Job methodMode(job);
    methodMode.data.methodMode = true;
    SetReportSections(methodMode.data, methodMode.chrom);
    // Each entry holds the expected range end count of a section in chromatogram mode and in
    // method mode.
    const Case cases[] = {
        {"ChromPrint", 1, 0},       {"ChromTitlePrint", 1, 0},     {"ChromPrintMan", 1, 1},
        {"PeakPrint", 1, 0},        {"ChromPicturePrint", 1, 0},   {"IdentPrint", 0, 0},
        {"TempPrint", 1, 0},        {"MethodPrint", 0, 1},         {"Qsl", 0, 0},
        {"TempRx4", 1, 1},          {"Gas3Print", 1, 1},           {"ReaperPrint", 1, 1},
        {"AddCalcTextPrint", 0, 0}, {"ChromPeakAddOnPrint", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chromMode.section(c.section), c.chrom) << c.section << " in chromatogram mode";
        EXPECT_EQ(methodMode.section(c.section), c.method) << c.section << " in method mode";
    }

    // Device type 8 has its own temperature sections.
    Job dx8(with(job, "method", "bType_Device", 8));
    dx8.data.chromMode = true;
    SetReportSections(dx8.data, dx8.chrom);
    EXPECT_EQ(dx8.section("Qsl"), 1);
    EXPECT_EQ(dx8.section("Dx8PKVisible"), 1);
    EXPECT_EQ(dx8.section("TempRx4"), 0);

    // Peaks switched on but no detector to print them: no peak table.
    Job noDetector(with(job, "method", "bDet_PrintFlag", QJsonArray{0}));
    noDetector.data.chromMode = true;
    SetReportSections(noDetector.data, noDetector.chrom);
    EXPECT_EQ(noDetector.section("PeakPrint"), 0);
}

TEST(ChromDriver, CoefficientsKeepTheirOrderWithoutGaps) {
    // The on flags {0,1,0,1} keep the second and fourth coefficients, 11 and 13, in their original
    // order, and the switched-off ones leave no empty slots.
    QJsonObject job = with(baseJob(), "chromatogram", "bAddCalc_CoefOn", QJsonArray{0, 1, 0, 1});
    job = with(job, "chromatogram", "dAddCalc_Coef", QJsonArray{10, 11, 12, 13});
    job = with(job, "chromatogram", "bChr_HasAddCalc", 1);
    Job j(job);
    CollectAddCalcCoefs(j.data, j.chrom);
    ASSERT_EQ(j.data.addCalcCoefs.size(), 2U);
    EXPECT_EQ(j.data.addCalcCoefs[0].second, 11);
    EXPECT_EQ(j.data.addCalcCoefs[1].second, 13);
    // Expects 2 here, which matches the number of coefficients kept.
    EXPECT_EQ(j.data.columnWidths[0], 2);
    EXPECT_EQ(j.data.rowSource(QStringLiteral("AddCalcCoefsDataset"))->rangeEndCount(), 2);
}

TEST(ChromDriver, HeaderFileIsReadTrimmedAndAMissingOneIsSilent) {
    QTemporaryDir dir;
    const QString header = dir.filePath(QStringLiteral("head.txt"));
    QFile f(header);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  Лаборатория №1\r\nГОСТ 31371  \r\n\r\n");
    f.close();
    QJsonObject job = with(baseJob(), "printSettings", "bPrint_HeaderFile", 1);
    Job j(with(job, "printSettings", "szHeaderFile", header));
    // The whole text is trimmed: leading spaces, trailing spaces and the blank line at the end go,
    // while the CRLF between the two lines stays.
    EXPECT_EQ(LoadTextFile(j.data, 0), QStringLiteral("Лаборатория №1\r\nГОСТ 31371"));
    Job missing(with(job, "printSettings", "szHeaderFile", dir.filePath(QStringLiteral("none.txt"))));
    // A missing file gives an empty string.
    EXPECT_EQ(LoadTextFile(missing.data, 0), QString());
}

TEST(ResultFile, OverwriteQuestionAndCompanionFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("result.txt"));
    const QString companion = dir.filePath(QStringLiteral("result.chrom"));
    auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QJsonObject job = with(baseJob(), "printSettings", "bExport_Format", 12);
    job = with(job, "printSettings", "szExport_File", target);

    struct Case {
        bool answer;
        bool replaced;
    };
    // Runs twice from the same starting files. The recording prompt's default answer stands in for
    // the user, once declining and once agreeing.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        writeFile(target, "old result");
        writeFile(companion, "old signal");
        auto recording = std::make_unique<tarvex::RecordingPrompt>();
        auto* rec = recording.get();
        rec->defaultAnswer = c.answer;
        auto previous = tarvex::setPrompt(std::move(recording));
        Job j(job);
        j.data.exportFlag = true;
        WriteResultFile(j.data, j.chrom, j.data.commonReport(), false);
        // The prompt is put back right after the write, before any assertion can return early, and
        // the test's own prompt is held in mine so rec stays valid.
        const auto mine = tarvex::setPrompt(std::move(previous)); // keeps the recording alive
        QStringList questions;
        for (const auto& e : rec->entries)
            if (e.kind == tarvex::RecordingPrompt::Kind::Confirm)
                questions << e.text;
        // Exactly one confirmation question is expected. On failure, every text the prompt
        // recorded is printed.
        ASSERT_EQ(questions.size(), 1) << rec->texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(questions[0].startsWith(target + QStringLiteral(" Уже существует")));
        EXPECT_EQ(read(target) != "old result", c.replaced);
        // The old companion goes once the user agreed to replace, even when none is written.
        EXPECT_EQ(QFile::exists(companion), !c.replaced);
    }
    EXPECT_EQ(CompanionSignalName(QStringLiteral("/a/b/noext")), QStringLiteral("/a/b/noext.chrom"));
    // Only the extension of the file name is replaced. A dot in a directory name is left alone,
    // and a name with no extension gets ".chrom" added.
    EXPECT_EQ(CompanionSignalName(QStringLiteral("/a/b.c/x.pdf")), QStringLiteral("/a/b.c/x.chrom"));
}

} // namespace

namespace {

TEST(Programmes, TwoStepProgrammesAndTheLastOvenRow) {
    QJsonObject job = with(baseJob(), "method", "PrgrPress1", QJsonArray{1.5, 2.5, 0, 0.1});
    job = with(job, "method", "PrgrColumnTemp", QJsonArray{50, 120, 200, 250, 280});
    job = with(job, "method", "PrgrColumnTime", QJsonArray{2, 1, 0, 3});
    Job j(job);
    InstallProgrammeSources(j.data, j.chrom);
    // Variables hold expressions, so text values come back quoted, for example '1.5', while the
    // numeric zero speed comes back bare. An unset name gives an empty string.
    auto value = [&](const char* name) {
        const QString* e = j.data.commonReport().variables().expression(QString::fromLatin1(name));
        return e ? *e : QString();
    };
    // The pressure rows are read one at a time through the row source, and after each first() or
    // next() the variables show that row.
    testjob::rows(j.data, "PressProgrDataSet").first();
    EXPECT_EQ(value("PrgrPressPressure1"), QStringLiteral("'1.5'"));
    EXPECT_EQ(value("PrgrPressTime1"), QStringLiteral("'0'")); // a zero hold time is a number, not "-"
    testjob::rows(j.data, "PressProgrDataSet").next();
    EXPECT_EQ(value("PrgrPressPressure1"), QStringLiteral("'2.5'"));
    EXPECT_EQ(value("PrgrPressTime1"), QStringLiteral("'-'"));
    EXPECT_EQ(value("PrgrPressSpeed1"), QStringLiteral("0"));
    // The oven table restarts at its own first row and ends with the final temperature alone.
    testjob::rows(j.data, "TempProgrDataSet").first();
    EXPECT_EQ(value("PrgrColumnTemp"), QStringLiteral("'50'"));
    for (int i = 0; i < 4; ++i)
        testjob::rows(j.data, "TempProgrDataSet").next();
    EXPECT_EQ(value("PrgrColumnTemp"), QStringLiteral("'280'"));
    EXPECT_EQ(value("PrgrColumnTime"), QStringLiteral("''"));
    // The pressure source was left on its second row, and moving through the oven rows does not
    // change its variables.
    EXPECT_EQ(value("PrgrPressPressure1"), QStringLiteral("'2.5'")); // rows past the second leave them
}

} // namespace

// The report data module: templates from files, translation of built-in templates, row sources
// driving a report, and the printer choice.

#include "ReportSession.h"
#include "Bilingual.h"
#include "NoiseRecord.h"
#include "PreparedReport.h"
#include "Prompt.h"
#include "QtPrinters.h"
#include "RowSteps.h"
#include "StatisticsRecord.h"
#include "TemplateAssignments.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarvex::reports;

using namespace tarvex::intake;

namespace {

using tarvex::RecordingPrompt;

// Installs a RecordingPrompt as the global prompt for the object's lifetime. It keeps a raw
// pointer so the messages shown can be read after setPrompt has taken ownership.
class Recording {
public:
    Recording() {
        auto p = std::make_unique<RecordingPrompt>();
        rec = p.get();
        previous = tarvex::setPrompt(std::move(p));
    }
    // Puts the earlier prompt back, so messages from later tests are not recorded here.
    ~Recording() { tarvex::setPrompt(std::move(previous)); }
    RecordingPrompt* rec;
    std::unique_ptr<tarvex::Prompt> previous;
};

// A one-page template: a title memo and a data band on `dataSet` showing `[Row]`.
QByteArray tableTemplate(const QString& title, const QString& dataSet) {
    // QString::arg with two arguments fills %1 and %2 in one pass. The result is UTF-8 bytes to
    // match the declared encoding, so Cyrillic names survive the load.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<TfrxReport Version=\"4.0\"><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
                          "PaperHeight=\"297\" "
                          "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                          "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"30\"><TfrxMemoView Name=\"Memo1\" "
                          "Width=\"400\" "
                          "Height=\"20\" Text=\"%1\"/></TfrxReportTitle>"
                          "<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"20\" DataSetName=\"%2\">"
                          "<TfrxMemoView Name=\"Memo2\" Width=\"300\" Height=\"18\" Text=\"row "
                          "[Row]\"/></TfrxMasterData>"
                          "</TfrxReportPage></TfrxReport>")
        .arg(title, dataSet)
        .toUtf8();
}

QStringList preparedTexts(tarvex::engine::Report& report) {
    tarvex::engine::PreparedReport prepared;
    QString error;
    // A failed prepare prints the engine's error, and the texts of whatever was prepared are still
    // returned.
    EXPECT_TRUE(report.prepare(prepared, &error)) << error.toStdString();
    return prepared.allTexts();
}

// The cases cover five situations. With the check off the file is ignored, and with the check on
// and no file the built-in stays silently. A readable file replaces the built-in, a missing one
// gives a message naming it, and a malformed one gives the bilingual load error followed by its
// path. In every failing case the built-in template is the one that prints.
TEST(DataModule, ExternalTemplatesReplaceOrKeepTheBuiltInOne) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.fr3"));
    const QString bad = dir.filePath(QStringLiteral("bad.fr3"));
    const QString missing = dir.filePath(QStringLiteral("missing.fr3"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tableTemplate(QStringLiteral("External"), QStringLiteral("Пики")));
        QFile b(bad);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("<TfrxReport><TfrxReportPage Name=\"P\">\n<oops</TfrxReport>");
    }
    // Language 1 makes the messages come in the combined Russian and English form expected below.
    tarvex::setLanguageIndex(1);
    struct Case {
        bool check;
        QString file;
        QString expectedTitle;
        QStringList messages;
    };
    const QString loadError = QStringLiteral("Ошибка при загрузке шаблона отчета из файла \r\nError at "
                                             "loading a pattern of the report from a file");
    const Case cases[] = {
        {false, good, QStringLiteral("Built-in"), {}},
        {true, QString(), QStringLiteral("Built-in"), {}},
        {true, good, QStringLiteral("External"), {}},
        {true,
         missing,
         QStringLiteral("Built-in"),
         {QStringLiteral("Невозможно найти файл шаблона отчета \r\n") + missing +
          QStringLiteral("\r\nБудет использоваться стандартный шаблон")}},
        {true, bad, QStringLiteral("Built-in"), {loadError + bad}},
    };
    for (const Case& c : cases) {
        // A fresh prompt and session per case keep messages and templates from carrying over
        // between cases.
        Recording recording;
        ReportSession data;
        // The built-in template is set first; it is what remains when the external file is missing
        // or fails to load.
        ASSERT_TRUE(data.SetBuiltInTemplate(
            data.noiseReport(), tableTemplate(QStringLiteral("Built-in"), QStringLiteral("Пики"))));
        TemplateAssignments settings;
        // Slot 2 of the assignments belongs to the noise report, the only report this job asks
        // for.
        settings.check[2] = c.check;
        settings.file[2] = c.file;
        JobFlags job;
        job.noise = true;
        data.LoadExternalTemplates(job, settings);
        const QStringList said = recording.rec->texts();
        ASSERT_EQ(said.size(), c.messages.size()) << c.file.toStdString();
        // The comparison uses startsWith because the load error is followed by the place of the
        // fault.
        for (qsizetype i = 0; i < said.size(); ++i) // the load error goes on with the place of the fault
            EXPECT_TRUE(said[i].startsWith(c.messages[i])) << said[i].toStdString();
        EXPECT_TRUE(preparedTexts(data.noiseReport()).contains(c.expectedTitle)) << c.file.toStdString();
    }
}

// The chromatogram and the method print with one component: a job asking for both loads its
// assigned file once, so a missing file is one message (it used to come twice).
TEST(DataModule, SharedComponentLoadsItsFileOnce) {
    Recording recording;
    ReportSession data;
    TemplateAssignments settings;
    // Slot 1 is the assignment shared by the chromatogram and the method reports.
    settings.check[1] = true;
    settings.file[1] = QStringLiteral("/nonexistent/CommonReport.fr3");
    JobFlags job;
    job.chromatogram = job.method = true;
    data.LoadExternalTemplates(job, settings);
    // Exactly one message is expected even though two reports in the job use this file.
    EXPECT_EQ(recording.rec->texts().size(), 1) << recording.rec->texts().join(u'|').toStdString();
}

TEST(DataModule, BuiltInTemplatesAreTranslatedExternalOnesNever) {
    ReportSession data;
    // The two texts are parallel lists separated by CRLF, so line n of the Russian maps to line n
    // of the English.
    data.LoadDictionary(QStringLiteral("Пики\r\nГруппы\r\n"), QStringLiteral("peaks\r\ngroups\r\n"));
    tarvex::setLanguageIndex(2);
    data.SetBuiltInTemplate(data.commonReport(),
                            tableTemplate(QStringLiteral("  пики  "), QStringLiteral("none")));
    // In language 2 the built-in title "  пики  " becomes "peaks". The surrounding spaces and the
    // lower-case first letter do not stop the match with "Пики".
    EXPECT_TRUE(preparedTexts(data.commonReport()).contains(QStringLiteral("peaks")));
    data.SetBuiltInTemplate(data.statisticsReport(),
                            tableTemplate(QStringLiteral("Неизвестно"), QStringLiteral("none")));
    // A word missing from the dictionary prints unchanged.
    EXPECT_TRUE(preparedTexts(data.statisticsReport()).contains(QStringLiteral("Неизвестно")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ext.fr3"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tableTemplate(QStringLiteral("Пики"), QStringLiteral("none")));
    f.close();
    TemplateAssignments settings;
    settings.check[1] = true;
    settings.file[1] = file;
    JobFlags job;
    job.chromatogram = true;
    data.LoadExternalTemplates(job, settings);
    // The same word loaded from an external file stays in Russian even with English selected.
    EXPECT_TRUE(preparedTexts(data.commonReport()).contains(QStringLiteral("Пики")));
    // Restores the global language for later tests.
    tarvex::setLanguageIndex(1);
}

TEST(DataModule, RowSourcesDriveTheTableAndKeepTheirIndices) {
    ReportSession data;
    data.SetBuiltInTemplate(data.commonReport(), tableTemplate(QStringLiteral("T"), QStringLiteral("Пики")));
    int refills = 0;
    // The refill runs once per row and writes the source's current index into the template's Row
    // variable, which the data band prints as "row N".
    data.setRefill(QStringLiteral("PeakDataSet"), [&] {
        ++refills;
        data.commonReport().setVariable(QStringLiteral("Row"),
                                        QString::number(data.rowIndex(QStringLiteral("PeakDataSet"))));
    });
    // A range end count of 3 gives rows 0, 1 and 2.
    data.rowSource(QStringLiteral("PeakDataSet"))->setRangeEndCount(3);
    QStringList texts = preparedTexts(data.commonReport());
    EXPECT_TRUE(texts.contains(QStringLiteral("row 0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("row 2")));
    EXPECT_FALSE(texts.contains(QStringLiteral("row 3")));

    data.rowSource(QStringLiteral("PeakDataSet"))->setRangeEndCount(0);
    refills = 0;
    texts = preparedTexts(data.commonReport());
    EXPECT_EQ(texts.filter(QStringLiteral("row ")).size(), 0);
    // With a count of 0 the band prints no row and the refill is never called.
    EXPECT_EQ(refills, 0);

    // A step back from the first row (printing never takes one) goes to -1; the refill sees it and
    // must read nothing there.
    data.rowSource(QStringLiteral("PeakDataSet"))->setRangeEndCount(3);
    testjob::rows(data, "PeakDataSet").first();
    // Stepping before row 0 leaves the index at -1, which a refill must treat as no row.
    testjob::rows(data, "PeakDataSet").onPrior();
    EXPECT_EQ(data.rowIndex(QStringLiteral("PeakDataSet")), -1);
    testjob::rows(data, "ChromPeakColumns").first();
    EXPECT_EQ(data.rowIndex(QStringLiteral("ChromPeakColumns")), 1); // column sources count from 1

    // Two sources on one index: each starts again at 0 on its own First.
    testjob::rows(data, "TempProgrDataSet").first();
    // TempProgrDataSet and PressProgrDataSet share one index, so two steps through the first are
    // read as 2 through the second.
    testjob::rows(data, "TempProgrDataSet").next();
    testjob::rows(data, "TempProgrDataSet").next();
    EXPECT_EQ(data.rowIndex(QStringLiteral("PressProgrDataSet")), 2);
    testjob::rows(data, "PressProgrDataSet").first();
    EXPECT_EQ(data.rowIndex(QStringLiteral("PressProgrDataSet")), 0);
    EXPECT_EQ(data.rowIndex(QStringLiteral("TempProgrDataSet")), 0);

    // In design mode the index moves but the template's own values stay.
    data.designMode = true;
    refills = 0;
    testjob::rows(data, "PeakDataSet").next();
    EXPECT_EQ(refills, 0);
}

TEST(DataModule, MasterRowsRewindTheirDetail) {
    ReportSession data;
    std::vector<int> counts = {2, 0, 5};
    // The detail's row count is taken from the callback each time the master moves, using the
    // master's current row.
    data.setDetail(QStringLiteral("MethCompDataSet"), QStringLiteral("GradCompPointDataset"), [&] {
        return counts[static_cast<std::size_t>(data.rowIndex(QStringLiteral("MethCompDataSet")))];
    });
    // The stale detail index 7 shows that the master's First resets the detail to 0 as well as
    // setting its count.
    data.rowIndex(QStringLiteral("GradCompPointDataset")) = 7;
    testjob::rows(data, "MethCompDataSet").first();
    EXPECT_EQ(data.rowSource(QStringLiteral("GradCompPointDataset"))->rangeEndCount(), 2);
    EXPECT_EQ(data.rowIndex(QStringLiteral("GradCompPointDataset")), 0);
    testjob::rows(data, "MethCompDataSet").next();
    // Master row 1 maps to a count of 0, so the detail prints nothing for it.
    EXPECT_EQ(data.rowSource(QStringLiteral("GradCompPointDataset"))->rangeEndCount(), 0);
}

TEST(DataModule, PrinterChoiceAndPageWidth) {
    ReportSession data;
    data.noiseRecord.assign(NoiseRecord::kSize, 0);
    data.statisticsRecord.assign(StatisticsRecord::kSize, 0);
    // These bytes follow the noise group layout at offset 290: printer index, then orientation at
    // 294, then the monochrome byte at 295.
    data.noiseRecord[290] = 3;
    data.noiseRecord[294] = 1; // landscape
    data.noiseRecord[295] = 1; // monochrome
    // The statistics group sits at offset 2277 with printer 2. Since noise is selected too and
    // taken later, printer 3 wins.
    data.statisticsRecord[2277] = 2;
    data.flags.noise = data.flags.statistics = true;
    PageSetup s = data.ChoosePrinterSettings();
    EXPECT_EQ(s.printerIndex, 3);
    // Landscape from the noise group gives the 880 page width.
    EXPECT_EQ(data.pageWidth, 880);
    // The monochrome flag is read in a separate call from the printer choice.
    data.ChooseMonochrome();
    EXPECT_TRUE(data.monochrome);

    ReportSession exporting;
    QByteArray block(1267, '\0');
    // Byte 270 of the 1267-byte print settings holds the value 7. With exporting set, that value
    // gives the 10000 width, as PageWidthFor does with true and 7.
    block[270] = 7; // column-aligned text
    exporting.printSettings.assign(reinterpret_cast<const std::uint8_t*>(block.constData()), 1267);
    exporting.flags.chromatogram = true;
    exporting.exportFlag = true;
    exporting.ChoosePrinterSettings();
    EXPECT_EQ(exporting.pageWidth, 10000);
}

} // namespace

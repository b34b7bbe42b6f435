// The method report's tables: ranges, section switching, component and group rows, graphs,
// detectors and events, on jobs written by the host stand-in and decoded by the program.

#include "MethodReport.h"
#include "Bilingual.h"
#include "ChromDriver.h"
#include "ChromTablesFixture.h"
#include "JobEncoder.h"
#include "JobModules.h"
#include "JobRecord.h"
#include "MethodRows.h"
#include "PictureView.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "RowSteps.h"
#include "SectionSwitches.h"
#include "SharedBlockReader.h"
#include "ValueFormat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstring>
#include <gtest/gtest.h>

using namespace tarvex::reports;

namespace {

QJsonObject point(double conc, double area, bool out = false) {
    return {{QStringLiteral("dPoint_Conc"), conc},
            {QStringLiteral("dPoint_Area"), QJsonArray{area}},
            {QStringLiteral("bPoint_Out"), out ? 1 : 0},
            {QStringLiteral("szPoint_Chrom"), QStringLiteral("ГСО")}};
}

// Ten components: the third a reference peak in groups 3 and 2 with a quadratic calibration and
// two points; the fifth with rejected points only. Three groups; two detectors, the second off.
QJsonObject methodJob() {
    QJsonArray comps;
    for (int c = 0; c < 10; ++c)
        comps.append(QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("К%1").arg(c + 1)},
                                 {QStringLiteral("dComp_Time"), 1.0 + c},
                                 {QStringLiteral("bComp_DetOn"), QJsonArray{1}}});
    QJsonObject third = comps[2].toObject();
    third.insert(QStringLiteral("bComp_Reper"), 1);
    third.insert(QStringLiteral("iGroup_Num"), QJsonArray{3, 0, 2});
    third.insert(QStringLiteral("bCalib_Func"), 3);
    third.insert(QStringLiteral("sCalib_K0"), QJsonArray{0.5});
    third.insert(QStringLiteral("sCalib_K1"), QJsonArray{2.0});
    third.insert(QStringLiteral("sCalib_K2"), QJsonArray{0.25});
    third.insert(QStringLiteral("sCalib_SKO"), QJsonArray{0.21});
    third.insert(QStringLiteral("dMax_Concen"), 100);
    third.insert(QStringLiteral("points"), QJsonArray{point(1, 2.5), point(2, 5.5, true)});
    comps[2] = third;
    QJsonObject fifth = comps[4].toObject();
    fifth.insert(QStringLiteral("points"), QJsonArray{point(1, 2, true), point(2, 4, true)});
    comps[4] = fifth;
    QJsonArray groups;
    for (int g = 0; g < 3; ++g)
        groups.append(QJsonObject{{QStringLiteral("szGroup_Name"), QStringLiteral("Группа%1").arg(g + 1)},
                                  {QStringLiteral("dGroup_TimeBeg"), g * 2.0},
                                  {QStringLiteral("dGroup_TimeEnd"), g * 2.0 + 1.5},
                                  {QStringLiteral("dGroup_IndexBeg"), 500 + g},
                                  {QStringLiteral("dGroup_IndexEnd"), 600 + g}});
    QJsonObject events;
    return {
        {QStringLiteral("chromatogram"), QJsonObject{{QStringLiteral("fChr_Rate"), 10}}},
        {QStringLiteral("method"),
         QJsonObject{
             {QStringLiteral("bType_Device"), 0},
             {QStringLiteral("bType_MultiDet"), 2},
             {QStringLiteral("bMeth_DetOn"), QJsonArray{0, 1, 0}},
             {QStringLiteral("bMeth_CalcMethod"), 1},
             {QStringLiteral("dProc_ThresH"), QJsonArray{0.5, 0.75}},
             {QStringLiteral("events"), QJsonArray{QJsonArray{QJsonObject{{QStringLiteral("time"), 1.5},
                                                                          {QStringLiteral("value"), 2},
                                                                          {QStringLiteral("type"), 25}}}}}}},
        {QStringLiteral("components"), comps},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("printSettings"), QJsonObject{{QStringLiteral("iPrint_Version"), 8},
                                                      {QStringLiteral("bPrintMethComps"), 1},
                                                      {QStringLiteral("bPrintCompPassport"), 1},
                                                      {QStringLiteral("bPrintCompGrad"), 1},
                                                      {QStringLiteral("bPrintGradCoefs"), 1},
                                                      {QStringLiteral("bPrintGradGraph"), 1},
                                                      {QStringLiteral("bPrintMethGroups"), 1}}},
        {QStringLiteral("signal"), QJsonArray{QJsonArray{1, 2, 3}}},
        {QStringLiteral("picture"), false},
    };
}

using chromtest::with;

// A data module and a record filled from a job, in method mode, with the method sources.
struct MethodJob : testjob::JobModules {
    // Russian before anything is decoded.
    explicit MethodJob(const QJsonObject& job) : JobModules((tarvex::setLanguageIndex(1), job)) {
        data.methodMode = true;
        data.chromMode = false;
        InstallMethodSources(data, chrom);
        InstallDetectorSources(data, chrom);
        data.compGradPictures =
            ReadGraphImages(reinterpret_cast<const std::uint8_t*>(blocks.compGraphs.constData()),
                            static_cast<std::size_t>(blocks.compGraphs.size()), nullptr);
    }
    QString var(const char* name) {
        const QString* e = data.commonReport().variables().expression(QString::fromLatin1(name));
        return e ? *e : QStringLiteral("<unset>");
    }
    // The engine's walk: the component row `c` (from the first printed one) and its band.
    void compRow(int row) {
        // The row's variables are filled as a step onto it fills them, whichever row was read before.
        data.rowIndex(QStringLiteral("MethCompDataSet")) = row - 1;
        testjob::rows(data, "MethCompDataSet").onNext();
        BeforeCompRow(data, chrom);
    }
};

TEST(MethodReport, RangesClampToTheTable) {
    struct Case {
        bool on;
        int from, to;
        int first, count;
    };
    // Ten components; the range counts from 1.
    const Case cases[] = {
        {false, 5, 2, 0, 10},  // off: the whole table
        {true, 3, 1000, 2, 8}, // past the end: up to the last component
        {true, 3, 3, 2, 1},    // one component
        {true, 5, 2, 4, 0},    // reversed: nothing
        {true, 11, 20, 10, 0}, // beyond the table: nothing, and no index past it
        {true, 0, 4, 0, 4},    // a lower bound below 1 starts at the first component
        {true, -5, -1, 0, 0},  // both below 1
        {true, 1, 2147483647, 0, 10}, {true, 2147483647, 2147483647, 10, 0},
    };
    for (const Case& c : cases) {
        QJsonObject job = with(methodJob(), "printSettings", "bCompRangeOn", c.on ? 1 : 0);
        job = with(job, "printSettings", "iCompFrom", c.from);
        job = with(job, "printSettings", "iCompTo", c.to);
        MethodJob j(job);
        const RowRange r = CompRowRange(j.data, j.chrom);
        EXPECT_EQ(r.first, c.first) << c.from << ".." << c.to;
        EXPECT_EQ(r.count, c.count) << c.from << ".." << c.to;
        SetCompRowCount(j.data, j.chrom);
        EXPECT_EQ(j.data.rowSource(QStringLiteral("MethCompDataSet"))->rangeEndCount(), c.count);
        EXPECT_LE(r.first + r.count, 10);
    }
    // The row source starts at the range's first component.
    QJsonObject job = with(methodJob(), "printSettings", "bCompRangeOn", 1);
    job = with(job, "printSettings", "iCompFrom", 3);
    job = with(job, "printSettings", "iCompTo", 1000);
    MethodJob j(job);
    testjob::rows(j.data, "MethCompDataSet").first();
    EXPECT_EQ(j.var("CompNumber"), QStringLiteral("3"));
    EXPECT_EQ(j.var("szComp_Name"), QStringLiteral("'К3'"));
}

TEST(MethodReport, FullShortAndGasolineTablesBySubSections) {
    struct Case {
        int passport, props, grad, extra, calc, add;
        int full, shortTable, gasoline;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, 1, 0, 0}, // any sub-section: the full table
        {0, 0, 0, 0, 1, 0, 0, 1, 0}, // none: the short table
        {0, 0, 0, 1, 1, 0, 1, 0, 0}, // the fourth switch counts as a chosen sub-section
        {0, 1, 0, 0, 1, 3, 0, 0, 1}, // properties alone of a gasoline method: the gasoline table
        {0, 1, 0, 0, 2, 3, 1, 0, 0}, // the same under another calculation: the full table
        {1, 1, 0, 0, 1, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        QJsonObject job = with(methodJob(), "printSettings", "bPrintCompPassport", c.passport);
        job = with(job, "printSettings", "bPrintCompProps", c.props);
        job = with(job, "printSettings", "bPrintCompGrad", c.grad);
        job = with(job, "printSettings", "bPrintCompExtra", c.extra);
        job = with(job, "method", "bMeth_CalcMethod", c.calc);
        job = with(job, "method", "bMeth_AddCalc", c.add);
        MethodJob j(job);
        SetReportSections(j.data, j.chrom);
        const std::string at = std::to_string(c.passport) + std::to_string(c.props) + std::to_string(c.grad) +
                               std::to_string(c.extra) + " calc " + std::to_string(c.calc);
        EXPECT_EQ(j.section("MethodCompPrint"), c.full) << at;
        EXPECT_EQ(j.section("MethodCompPrintShort"), c.shortTable) << at;
        EXPECT_EQ(j.section("MethodCompReportPrintBenzin"), c.gasoline) << at;
    }
}

TEST(MethodReport, PerRowSwitchingOfComponents) {
    // Identification by relative volume: the time window and time only for the reference peak.
    MethodJob j(with(methodJob(), "method", "bMeth_IdentMode", 1));
    SetMethodSectionVisibility(j.data, j.chrom);
    EXPECT_EQ(j.section("MethodCompVolumeWindow"), 1);
    EXPECT_EQ(j.section("MethodCompIndexWindow"), 0);
    j.compRow(2);
    EXPECT_EQ(j.var("dComp_Time"), FormatGeneral(8, 5, false, 3.0));
    EXPECT_EQ(j.section("MethodCompTimeWindow"), 1);
    EXPECT_EQ(j.section("MethodCompGroup"), 1);
    EXPECT_EQ(j.var("iGroup_Num"), QStringLiteral("'Группа3 ; Группа2 ; '"));
    EXPECT_EQ(j.var("CompType"), QStringLiteral("'Реперный ; '"));
    EXPECT_EQ(j.section("MethodGradFunc_SCO"), 1);
    EXPECT_EQ(j.section("MethodGradCoef"), 1);
    EXPECT_EQ(j.var("kAll"), QStringLiteral("'k0=0.5 ; k1=2 ; k2=0.25'"));
    EXPECT_EQ(j.var("Comp_dGrad_SKO"), FormatGeneral(8, 5, false, 0.21)); // not 0.20999999
    EXPECT_EQ(j.section("MethodMolMassa"), 0);
    EXPECT_EQ(j.section("MethodPredelConc"), 1);
    j.compRow(1);
    EXPECT_EQ(j.var("dComp_Time"), QStringLiteral("'-'"));
    EXPECT_EQ(j.section("MethodCompTimeWindow"), 0);
    EXPECT_EQ(j.section("MethodCompGroup"), 0);
    EXPECT_EQ(j.section("MethodGradFunc_SCO"), 0); // no points

    // Identification by time: every component shows its time window; that is the method-wide switch.
    MethodJob t(methodJob());
    SetMethodSectionVisibility(t.data, t.chrom);
    t.compRow(1);
    EXPECT_EQ(t.section("MethodCompTimeWindow"), 1);
    EXPECT_EQ(t.section("MethodCompVolumeWindow"), 0);
}

TEST(MethodReport, CalibrationFunctionsAndCoefficients) {
    struct Case {
        int calc, func;
        const char* function;
        int funcBand, coefBand, relBand, correctionBand;
    };
    const Case cases[] = {
        {1, 8, "Отн.коэффициент", 0, 0, 1, 1}, // relative coefficient of internal normalization
        {0, 8, "y= f2(x)", 1, 0, 0, 0},        // the same code is a function under normalization
        {3, 9, "y= f2(x)", 1, 0, 0, 1},        {2, 6, "y=k0*x^k1", 1, 1, 0, 1}, {0, 11, "", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QJsonObject job = with(methodJob(), "method", "bMeth_CalcMethod", c.calc);
        QJsonArray comps = job.value(QStringLiteral("components")).toArray();
        QJsonObject third = comps[2].toObject();
        third.insert(QStringLiteral("bCalib_Func"), c.func);
        third.insert(QStringLiteral("dCalib_CoefAdd1"), 1.25);
        third.insert(QStringLiteral("dCalib_CoefAdd2"), 1.5);
        third.insert(QStringLiteral("dCalib_CoefAdd3"), 1.75);
        comps[2] = third;
        job.insert(QStringLiteral("components"), comps);
        MethodJob j(job);
        j.compRow(2);
        const std::string at = std::to_string(c.calc) + "/" + std::to_string(c.func);
        EXPECT_EQ(j.var("Comp_bGrad_Func"), QuoteText(QString::fromUtf8(c.function))) << at;
        EXPECT_EQ(j.section("MethodGradFunc_SCO"), c.funcBand) << at;
        EXPECT_EQ(j.section("MethodGradCoef"), c.coefBand) << at;
        EXPECT_EQ(j.section("MethodOtnCoef"), c.relBand) << at;
        EXPECT_EQ(j.section("MethodGradPCoef"), c.correctionBand) << at;
        if (c.calc == 0) {
            EXPECT_EQ(j.var("Comp_dComp_CoefAdd"), QStringLiteral("''")) << at;
        }
    }
}

TEST(MethodReport, GraphPicturesByComponentAndDamagedOnesSkipped) {
    // The host's block: one image per component, the second damaged.
    QJsonObject job = methodJob();
    job.insert(
        QStringLiteral("calibGraphs"),
        QJsonObject{{QStringLiteral("components"), QJsonObject{{QStringLiteral("width"), 120},
                                                               {QStringLiteral("height"), 80},
                                                               {QStringLiteral("damaged"), QJsonArray{1}}}}});
    MethodJob j(job);
    std::vector<int> damaged;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(j.blocks.compGraphs.constData());
    const auto size = static_cast<std::size_t>(j.blocks.compGraphs.size());
    const std::vector<QImage> images = ReadGraphImages(bytes, size, &damaged);
    ASSERT_EQ(images.size(), 10u); // the damaged image keeps its place
    EXPECT_TRUE(images[1].isNull());
    EXPECT_FALSE(images[2].isNull());
    EXPECT_EQ(images[2].width(), 120);
    EXPECT_EQ(damaged, std::vector<int>{1});
    // A block cut inside an image: the images before it stay, the rest is reported.
    damaged.clear();
    EXPECT_EQ(ReadGraphImages(bytes, size - 100, &damaged).size(), 9u);
    EXPECT_EQ(damaged, (std::vector<int>{1, 9}));
    // A stated size of zero cannot stall the reader.
    std::vector<std::uint8_t> zero(64, 0);
    zero[0] = 'B';
    zero[1] = 'M';
    damaged.clear();
    EXPECT_TRUE(ReadGraphImages(zero.data(), zero.size(), &damaged).empty());
    EXPECT_EQ(damaged, std::vector<int>{0});

    // The picture goes to the row with a kept point; none for only rejected points or no picture.
    const QString picture = QStringLiteral("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage "
                                           "Name=\"P\"><TfrxMasterData Name=\"M\" Height=\"10\" "
                                           "Top=\"0\" Width=\"100\"><TfrxPictureView Name=\"Picture3\" "
                                           "Width=\"10\" Height=\"10\"/></TfrxMasterData>"
                                           "</TfrxReportPage></TfrxReport>");
    ASSERT_TRUE(j.data.SetBuiltInTemplate(j.data.commonReport(), picture.toUtf8()));
    j.data.compGradPictures = images;
    j.compRow(2);
    EXPECT_EQ(j.section("MethodGradGraph"), 1);
    auto* view = j.data.commonReport().findObject<tarvex::engine::PictureView>(QStringLiteral("Picture3"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->picture.width(), 120);
    j.compRow(4); // only rejected points
    EXPECT_EQ(j.section("MethodGradGraph"), 0);
    j.data.compGradPictures[2] = QImage(); // the third component's picture was damaged
    j.compRow(2);
    EXPECT_EQ(j.section("MethodGradGraph"), 0);
    j.data.compGradPictures.resize(2); // fewer pictures than components
    j.compRow(2);
    EXPECT_EQ(j.section("MethodGradGraph"), 0);
}

TEST(MethodReport, GroupWindows) {
    // A gasoline method: a group without a window takes the time of the component naming it second.
    QJsonObject job = with(methodJob(), "method", "bMeth_AddCalc", 3);
    QJsonArray groups = job.value(QStringLiteral("groups")).toArray();
    QJsonObject first = groups[0].toObject();
    first.insert(QStringLiteral("dGroup_TimeEnd"), 0);
    groups[0] = first;
    QJsonObject second = groups[1].toObject();
    second.insert(QStringLiteral("dGroup_TimeBeg"), 0);
    second.insert(QStringLiteral("dGroup_TimeEnd"), 0);
    groups[1] = second;
    job.insert(QStringLiteral("groups"), groups);
    QJsonArray comps = job.value(QStringLiteral("components")).toArray();
    QJsonObject third = comps[2].toObject();
    third.insert(QStringLiteral("iGroup_Num"), QJsonArray{0, 2});
    comps[2] = third;
    job.insert(QStringLiteral("components"), comps);
    {
        MethodJob j(job);
        EXPECT_EQ(groupWindow(j.chrom, 1, -1).text, QStringLiteral("3"));
        EXPECT_EQ(groupWindow(j.chrom, 0, -1).text, QStringLiteral("-")); // no component names group 1
        EXPECT_EQ(groupWindow(j.chrom, 2, -1).text, ReportNumberLocale().toString(4.0) +
                                                        QStringLiteral(" - ") +
                                                        ReportNumberLocale().toString(5.5));
    }
    // Identification by index: the index window.
    MethodJob j(with(methodJob(), "method", "bMeth_IdentMode", 2));
    EXPECT_EQ(groupWindow(j.chrom, 1, -1).text, QStringLiteral("501 - 601"));
    testjob::rows(j.data, "MethGroupDataset").first();
    EXPECT_EQ(j.var("GroupTimeBeginEnd"), QStringLiteral("'500 - 600'"));
    EXPECT_EQ(j.var("Density_GazTemp"), QStringLiteral("'-50'")); // a text in the group table
    testjob::rows(j.data, "MethCompDataSet").first();
    EXPECT_EQ(j.var("Density_GazTemp"), QStringLiteral("-50")); // a number in the component table
}

TEST(MethodReport, DetectorsAndEvents) {
    MethodJob j(methodJob());
    ASSERT_EQ(j.chrom.iDet_Count(), 1);
    // The only entry is channel 1: its parameters come from the channel, not from row 0.
    j.data.rowSource(QStringLiteral("MethDetectorDataset"))->setRangeEndCount(1);
    testjob::rows(j.data, "MethDetectorDataset").first();
    EXPECT_EQ(j.var("dProc_ThresH"), FormatGeneral(8, 5, false, 0.75));
    EXPECT_EQ(j.data.rowSource(QStringLiteral("IntegerEventDataset"))->rangeEndCount(), 1);
    testjob::rows(j.data, "IntegerEventDataset").first();
    EXPECT_EQ(j.var("IntEventNumber"), QStringLiteral("1"));
    EXPECT_EQ(j.var("bProc_TypeEvent"), QStringLiteral("''")); // code 25 names no event
    EXPECT_EQ(j.var("dProc_TimeEvent"), FormatGeneral(8, 5, false, 1.5));
    EXPECT_EQ(DetectorBandVisible(j.data, j.chrom, QStringLiteral("DetailData9")), 1);
    EXPECT_EQ(DetectorBandVisible(j.data, j.chrom, QStringLiteral("Header11")), 1);
    EXPECT_EQ(DetectorBandVisible(j.data, j.chrom, QStringLiteral("Memo1")), -1);

    // Own names list every channel: a switched-off one prints none of its bands, nor its events.
    QJsonObject job = with(methodJob(), "method", "bMeth_OwnDetNames", 1);
    job = with(job, "method", "bMeth_OwnDetCount", 2);
    job = with(job, "method", "bMeth_DetOn", QJsonArray{0, 1});
    MethodJob own(job);
    ASSERT_EQ(own.chrom.iDet_Count(), 2);
    testjob::rows(own.data, "MethDetectorDataset").first();
    EXPECT_EQ(DetectorBandVisible(own.data, own.chrom, QStringLiteral("DetailData4")), 0);
    EXPECT_EQ(DetectorBandVisible(own.data, own.chrom, QStringLiteral("DetailData7")), 0);
    testjob::rows(own.data, "MethDetectorDataset").next();
    EXPECT_EQ(DetectorBandVisible(own.data, own.chrom, QStringLiteral("DetailData4")), 1);
    // Row 1 has no events of its own: neither the header nor rows.
    EXPECT_EQ(own.data.rowSource(QStringLiteral("IntegerEventDataset"))->rangeEndCount(), 0);
    EXPECT_EQ(DetectorBandVisible(own.data, own.chrom, QStringLiteral("Header11")), 0);
}

TEST(MethodReport, DesignModeLeavesTheTemplateAlone) {
    MethodJob j(methodJob());
    j.data.designMode = true;
    SetMethodSectionVisibility(j.data, j.chrom);
    testjob::rows(j.data, "MethCompDataSet").first();
    testjob::rows(j.data, "MethDetectorDataset").first();
    EXPECT_EQ(j.var("szComp_Name"), QStringLiteral("<unset>"));
    EXPECT_EQ(j.var("DetectorName"), QStringLiteral("<unset>"));
}

} // namespace

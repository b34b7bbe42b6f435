// The retention-time-lock and graduation drivers: section switches, calibration rows and
// pictures, the graduation block's decoding and what the built-in templates print.

#include "AuxReportFixture.h"
#include "GraduationBlock.h"
#include "GraduationReport.h"
#include "PictureView.h"
#include "RtlReport.h"

#include <QJsonArray>

using namespace tarvex::reports;

using namespace tarvex::intake;

namespace {

// Encodes the JSON fields into the host's binary RTL block and stores it as the session's record.
// The section switches and variables are then set from that record, so the record must be in place
// before either call.
void loadRtl(AuxFixture& f, const QJsonObject& rtl) {
    QByteArray block;
    QString error;
    ASSERT_TRUE(tarvex::host::encodeRtlBlock(rtl, &block, &error)) << error.toStdString();
    f.data.rtlRecord = AuxFixture::bytes(block);
    SetRtlSections(f.data);
    FillRtlVariables(f.data);
}

TEST(RtlReport, SectionSwitches) {
    struct Case {
        const char* what;
        QJsonObject rtl;
        std::vector<std::pair<const char*, int>> sections;
    };
    // Page 2 prints only when results were calculated and the calculated rate is non-zero. The
    // pressure switch follows the rate even without calculation. A zero dTime1 turns off the time
    // section while pressure stays on. A calibration alone prints its page and calibration block
    // without time or pressure.
    const Case cases[] = {
        {"programming without calibration but with a calculated rate",
         {{QStringLiteral("bRtlCalculated"), 1}, {QStringLiteral("dPressCalc2"), 0.1}},
         {{"RTLPage2", 1},
          {"RTLPress2", 1},
          {"RTLTime2", 0},
          {"RTL_Calibr2", 0},
          {"RTLPage1", 0},
          {"RTLPage3", 0}}},
        {"the same rate without calculation results does not print",
         {{QStringLiteral("bRtlCalculated"), 0}, {QStringLiteral("dPressCalc2"), 0.1}},
         {{"RTLPage2", 0}, {"RTLPress2", 1}}},
        {"a pressure without a locked time",
         {{QStringLiteral("bRtlCalculated"), 1},
          {QStringLiteral("dTime1"), 0},
          {QStringLiteral("dPressCalc1"), 1.02}},
         {{"RTLPage1", 1}, {"RTLTime1", 0}, {"RTLPress1", 1}}},
        {"a calibration alone",
         {{QStringLiteral("bRtlCalibr3"), 1}},
         {{"RTLPage3", 1}, {"RTL_Calibr3", 1}, {"RTLTime3", 0}, {"RTLPress3", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh fixture, so switches from one case cannot leak into the next. The
        // section helper reports each switch as 1 or 0.
        AuxFixture f;
        loadRtl(f, c.rtl);
        for (const auto& [name, on] : c.sections)
            EXPECT_EQ(f.section(name), on) << name;
    }
}

TEST(RtlReport, EachCalibrationListsItsOwnPointsAndPicture) {
    AuxFixture f;
    // Sections 2 and 3 each have five pressure–time points and a component name. Only section 2
    // has a calculated rate; section 1 has neither calibration nor rate.
    loadRtl(f, {{QStringLiteral("szName_Met"), QStringLiteral("NG-RTL.mtd")},
                {QStringLiteral("bRtlCalibr2"), 1},
                {QStringLiteral("szName_Comp2"), QStringLiteral("Бутан")},
                {QStringLiteral("dRtlPress2"), QJsonArray{0.05, 0.075, 0.1, 0.125, 0.15}},
                {QStringLiteral("dRtlTimes2"), QJsonArray{9.874, 9.512, 9.186, 8.893, 8.627}},
                {QStringLiteral("bRtlCalibr3"), 1},
                {QStringLiteral("szName_Comp3"), QStringLiteral("Пентан")},
                {QStringLiteral("dRtlPress3"), QJsonArray{1.5, 1.6, 1.7, 1.8, 1.9}},
                {QStringLiteral("dRtlTimes3"), QJsonArray{12.25, 11.75, 11.5, 11.0, 10.625}},
                {QStringLiteral("bRtlCalculated"), 1},
                {QStringLiteral("dPressCalc2"), 0.10375}});
    QImage one(40, 20, QImage::Format_RGB32);
    one.fill(Qt::red);
    // The pictures are matched by position: the first image goes to Picture1 and the empty second
    // one leaves Picture2 null.
    f.data.rtlPictures = {one, QImage(), QImage()};
    // The refill makes each printed row of RTLDataset reload its values from the current index.
    // The direct call fills the current row before the report is prepared.
    f.data.setRefill(QStringLiteral("RTLDataset"), [&f] { FillRtlRow(f.data); });
    FillRtlRow(f.data);
    // Variables hold engine expressions, so text is wrapped in single quotes. The rate keeps all
    // five decimals, 0.10375.
    EXPECT_EQ(AuxFixture::var(f.data.rtlReport(), "dPressCalc2"), QStringLiteral("'0.10375'"));
    const QStringList texts = AuxFixture::texts(f.data.rtlReport());
    for (const char* t : {"NG-RTL.mtd", "Программирование", "Бутан", "0.075", "9.512", "8.627", "Изобара 2",
                          "Пентан", "1.6", "10.625", "0.10375", "Расчетная скорость, атм/мин"})
        EXPECT_TRUE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;
    // Section 1 has no calibration, so its isobar heading is absent.
    EXPECT_FALSE(AuxFixture::has(texts, QStringLiteral("Изобара 1")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Время удерживания"))); // no locked time in any section
    const auto* p1 = f.data.rtlReport().findObject<tarvex::engine::PictureView>(QStringLiteral("Picture1"));
    const auto* p2 = f.data.rtlReport().findObject<tarvex::engine::PictureView>(QStringLiteral("Picture2"));
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->picture.size(), one.size());
    EXPECT_TRUE(p2->picture.isNull());
}

QByteArray gradBlock(QJsonObject grad) {
    QByteArray block;
    QString error;
    // A failed encode is reported, and the block returned is whatever was written.
    EXPECT_TRUE(tarvex::host::encodeGraduationBlock(grad, &block, &error)) << error.toStdString();
    return block;
}

QJsonArray points(int n) {
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("К%1").arg(i + 1)},
                               {QStringLiteral("dConc_Grad"), 1.5 * (i + 1)}});
    return out;
}

TEST(GraduationBlock, DecodesByTheHostsRecordSizes) {
    struct Case {
        const char* what;
        QJsonObject header;
        int count;
        std::vector<std::pair<const char*, double>> expected;
    };
    // The header's size fields tell the decoder how far to step for the header and for each point.
    // With 80-byte points the concentration is still inside each record. At 40 bytes it is cut off
    // and reads 0, and a 700-byte header is stepped over. A count of 0 gives no points. A count of
    // two billion is held to the two points the block actually contains.
    const Case cases[] = {
        {"local sizes", {{QStringLiteral("points"), points(3)}}, 3, {{"К1", 1.5}, {"К2", 3.0}, {"К3", 4.5}}},
        {"80-byte points",
         {{QStringLiteral("points"), points(2)}, {QStringLiteral("iGrad_PointSize"), 80}},
         2,
         {{"К1", 1.5}, {"К2", 3.0}}},
        {"40-byte points lose the concentration",
         {{QStringLiteral("points"), points(2)}, {QStringLiteral("iGrad_PointSize"), 40}},
         2,
         {{"К1", 0}, {"К2", 0}}},
        {"a longer header",
         {{QStringLiteral("points"), points(1)}, {QStringLiteral("iGrad_HeaderSize"), 700}},
         1,
         {{"К1", 1.5}}},
        {"count 0", {{QStringLiteral("points"), points(2)}, {QStringLiteral("iGrad_Count"), 0}}, 0, {}},
        {"a count no block holds",
         {{QStringLiteral("points"), points(2)}, {QStringLiteral("iGrad_Count"), 2000000000}},
         2,
         {{"К1", 1.5}, {"К2", 3.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray block = gradBlock(c.header);
        // A fresh decoder per case, so no points stay from the previous block.
        GraduationBlock g;
        EXPECT_TRUE(g.decode(reinterpret_cast<const std::uint8_t*>(block.constData()),
                             static_cast<std::size_t>(block.size())));
        ASSERT_EQ(g.count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(g.point(i).szComp_Name(),
                      QString::fromUtf8(c.expected[static_cast<std::size_t>(i)].first));
            EXPECT_EQ(g.point(i).dConc_Grad(), c.expected[static_cast<std::size_t>(i)].second);
        }
    }
    // A negative point size cannot be decoded; the header read before it stays.
    const QByteArray bad = gradBlock({{QStringLiteral("szName"), QStringLiteral("ПГС")},
                                      {QStringLiteral("points"), points(2)},
                                      {QStringLiteral("iGrad_PointSize"), -60},
                                      {QStringLiteral("iGrad_Count"), 2}});
    // Decode reports failure on a negative point size. The header fields read before that stay
    // readable, while the count falls to 0.
    GraduationBlock g;
    EXPECT_FALSE(g.decode(reinterpret_cast<const std::uint8_t*>(bad.constData()),
                          static_cast<std::size_t>(bad.size())));
    EXPECT_EQ(g.header().szName(), QStringLiteral("ПГС"));
    EXPECT_EQ(g.count(), 0);
}

TEST(GraduationReport, UnitsCommentAndRows) {
    // AuxFixture takes the language to set. Unit code 12 gives the same text in both languages.
    // Code 1 differs, with a leading space only in Russian, and code 14 has no text.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        AuxFixture f(language);
        EXPECT_EQ(GraduationUnitText(12), QStringLiteral(" ppm обьем."));
        EXPECT_EQ(GraduationUnitText(1), language == 1 ? QStringLiteral(" мг/мл") : QStringLiteral("mg/ml"));
        EXPECT_EQ(GraduationUnitText(14), QString());
    }
    AuxFixture f;
    // The comment's brackets and <Line> are printed literally, not taken as expressions or tags.
    const QByteArray block =
        gradBlock({{QStringLiteral("szName"), QStringLiteral("ПГС 4417")},
                   {QStringLiteral("szGrad_Comment"), QStringLiteral("годна до [12.03.2026] <Line>")},
                   {QStringLiteral("bGrad_Unit"), 12},
                   {QStringLiteral("points"), points(3)}});
    f.data.graduationBlock = AuxFixture::bytes(block);
    GraduationBlock g;
    // The steps run in order: decode, set row 0, fill the variables for that row, set the row
    // count, then install the refill for the later rows.
    DecodeGraduationBlock(f.data, g);
    f.data.rowIndex(QStringLiteral("GradDataSet")) = 0;
    FillGraduationVariables(f.data, g);
    f.data.rowSource(QStringLiteral("GradDataSet"))->setRangeEndCount(g.count());
    f.data.setRefill(QStringLiteral("GradDataSet"), [&] { FillGraduationVariables(f.data, g); });
    // bGrad_Size carries the unit text for code 12, quoted as a string expression.
    EXPECT_EQ(AuxFixture::var(f.data.graduationReport(), "bGrad_Size"), QStringLiteral("' ppm обьем.'"));
    const QStringList texts = AuxFixture::texts(f.data.graduationReport());
    for (const char* t :
         {"ПГС 4417", "годна до [12.03.2026] <Line>", "К1", "К3", "4.5", "ppm обьем.", "Градуировка"})
        EXPECT_TRUE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;

    // No points: the table is empty and its variables keep the template's defaults.
    AuxFixture empty;
    empty.data.graduationBlock =
        AuxFixture::bytes(gradBlock({{QStringLiteral("szName"), QStringLiteral("Пустая")}}));
    GraduationBlock none;
    DecodeGraduationBlock(empty.data, none);
    FillGraduationVariables(empty.data, none);
    // With no points, a text field keeps the empty string and a number keeps 0.
    EXPECT_EQ(AuxFixture::var(empty.data.graduationReport(), "szComp_Name"), QStringLiteral("''"));
    EXPECT_EQ(AuxFixture::var(empty.data.graduationReport(), "dConc_Grad"), QStringLiteral("0"));
    // With no rows, the table is empty but the header's name still prints.
    empty.data.rowSource(QStringLiteral("GradDataSet"))->setRangeEndCount(0);
    EXPECT_TRUE(AuxFixture::has(AuxFixture::texts(empty.data.graduationReport()), QStringLiteral("Пустая")));
}

} // namespace

// The statistics report's driver: column widths, the cells of both cross tables, and the
// prepared report of a run.

#include "StatisticsReport.h"
#include "AuxReportFixture.h"
#include "StatisticsRecord.h"

#include <QJsonArray>

using namespace tarvex::reports;

using namespace tarvex::intake;

namespace {

QJsonArray ints(std::initializer_list<int> v) {
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

// Encodes the JSON fields into the host's statistics block and returns its bytes. Fields the JSON
// leaves out take the encoder's defaults.
std::vector<std::uint8_t> record(const QJsonObject& fields) {
    QByteArray block;
    QString error;
    EXPECT_TRUE(tarvex::host::encodeStatisticsBlock(fields, &block, &error)) << error.toStdString();
    return AuxFixture::bytes(block);
}

TEST(StatisticsReport, ColumnWidths) {
    struct Case {
        const char* what;
        QJsonArray on;
        int pageWidth;
        std::array<int, 10> source;
        std::array<int, 9> result;
    };
    // Column 1 is always 25 wide, and quantity i of the on-list goes to column i + 2. Each
    // quantity gets 62 when all seven are on and 80 otherwise. The last source column takes what
    // the page leaves, 630 − 25 − 7 × 62 = 171 and 880 − 25 − 2 × 80 = 695. That column stays 0
    // when nothing besides the calculator is on. In the result widths, column 1 is 200 and the
    // rest repeat columns 2 to 8.
    const Case cases[] = {
        {"all seven, portrait",
         ints({1, 1, 1, 1, 1, 1, 1}),
         630,
         {0, 25, 62, 62, 62, 62, 62, 62, 62, 171},
         {0, 200, 62, 62, 62, 62, 62, 62, 62}},
        {"only the calculator",
         ints({0, 0, 0, 0, 0, 0, 1}),
         630,
         {0, 25, 0, 0, 0, 0, 0, 0, 80, 0},
         {0, 200, 0, 0, 0, 0, 0, 0, 80}},
        {"area and time, landscape",
         ints({1, 0, 1, 0, 0, 0, 0}),
         880,
         {0, 25, 80, 0, 80, 0, 0, 0, 0, 695},
         {0, 200, 80, 0, 80, 0, 0, 0, 0}},
        {"nothing present",
         ints({0, 0, 0, 0, 0, 0, 0}),
         630,
         {0, 25, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 200, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = record({{QStringLiteral("bStatColumnOn"), c.on}});
        const StatisticsColumnWidths w = statisticsColumnWidths(StatisticsRecord(bytes.data()), c.pageWidth);
        EXPECT_EQ(w.source, c.source);
        EXPECT_EQ(w.result, c.result);
    }
}

// Five results of the first quantities and eight of the calculator: eight rows; the rows past
// the fifth show dashes but the calculator's values, and never an abnormal mark.
TEST(StatisticsReport, CellsOfShortAndLongQuantities) {
    AuxFixture f;
    QJsonArray area, calc;
    for (int i = 0; i < 15; ++i) {
        area.append(100.5 + i);
        calc.append(0.25 * (i + 1));
    }
    // The first inner array of bStatAbnorm holds the area's flags by row, with rows 1, 5 and 6
    // flagged. Area has 5 results and the calculator 8, so the table runs to 8 rows.
    f.data.statisticsRecord =
        record({{QStringLiteral("bStatColumnOn"), ints({1, 0, 0, 0, 0, 0, 1})},
                {QStringLiteral("bStatCount"), 5},
                {QStringLiteral("bStatCalcCount"), 8},
                {QStringLiteral("dStatArea"), area},
                {QStringLiteral("dStatCalc"), calc},
                {QStringLiteral("szStatFile"), QJsonArray{QStringLiteral("a.chr"), QStringLiteral("b.chr")}},
                {QStringLiteral("bStatAbnorm"), QJsonArray{ints({0, 1, 0, 0, 0, 1, 1})}},
                {QStringLiteral("bStatN"), ints({5, 0, 0, 0, 0, 0, 8})},
                {QStringLiteral("dStatMean"), QJsonArray{102.5, 0, 0, 0, 0, 0, 1.125}}});
    // The cell to fill is chosen by setting the indices of the column source and the row source.
    // Both the value and the abnormal mark are returned, joined as two quoted expressions.
    auto cell = [&](int c, int r) {
        f.data.rowIndex(QStringLiteral("SKOColumn1")) = c;
        f.data.rowIndex(QStringLiteral("StaticDataset")) = r;
        FillStatisticsCell(f.data);
        return AuxFixture::var(f.data.statisticsReport(), "ValueSCO") +
               AuxFixture::var(f.data.statisticsReport(), "AnormSCO");
    };
    // Column 1 numbers the rows from 1.
    EXPECT_EQ(cell(1, 0), QStringLiteral("'1'''"));
    // Area row 1 is 100.5 + 1 and is flagged, so it carries the '*' mark.
    EXPECT_EQ(cell(2, 1), QStringLiteral("'101.5''*'"));
    // Column 9 holds the file names, and row 1 is the second one.
    EXPECT_EQ(cell(9, 1), QStringLiteral("'b.chr'''"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("'-'''"));   // past bStatCount, though flagged
    // The calculator value at row 5 is 0.25 × 6 = 1.5, printed in shortest form.
    EXPECT_EQ(cell(8, 5), QStringLiteral("'1.5'''")); // the calculator goes on, unmarked
    // The calculator value at row 7 is 0.25 × 8 = 2, printed without decimals.
    EXPECT_EQ(cell(8, 7), QStringLiteral("'2'''"));
    // Row 8 is past the calculator's count of 8, so it shows a dash.
    EXPECT_EQ(cell(8, 8), QStringLiteral("'-'''"));
    // Row 6 is past bStatCount, so the file column shows a dash.
    EXPECT_EQ(cell(9, 6), QStringLiteral("'-'''"));

    // The result table uses its own column and row sources. Column 1 holds the labels, and column
    // k shows quantity k − 2.
    auto result = [&](int k, int j) {
        f.data.rowIndex(QStringLiteral("SCOColumn2")) = k;
        f.data.rowIndex(QStringLiteral("SKORow")) = j;
        FillStatisticsCell(f.data);
        return AuxFixture::var(f.data.statisticsReport(), "ValueResult");
    };
    EXPECT_EQ(result(1, 1), QStringLiteral("'Доверительная вероятность'"));
    EXPECT_EQ(result(2, 1), QStringLiteral("'0.95'"));
    // Row 2 is the result count from bStatN and row 3 the mean from dStatMean. Column 8 is the
    // calculator's, giving 1.125.
    EXPECT_EQ(result(2, 2), QStringLiteral("'5'"));
    EXPECT_EQ(result(2, 3), QStringLiteral("'102.5'"));
    EXPECT_EQ(result(8, 3), QStringLiteral("'1.125'"));
}

TEST(StatisticsReport, PreparedReportShowsPresentQuantitiesOnly) {
    AuxFixture f;
    QJsonArray files;
    for (int i = 0; i < 15; ++i)
        files.append(QStringLiteral("run-%1.chr").arg(i + 1));
    QJsonArray area;
    for (int i = 0; i < 15; ++i)
        area.append(1500 + i);
    // bStatCount asks for 20 rows but the block holds only 15 results and files. Area and the
    // third quantity are on; the calculator is off.
    f.data.statisticsRecord = record({{QStringLiteral("bStatColumnOn"), ints({1, 0, 1, 0, 0, 0, 0})},
                                      {QStringLiteral("bStatCount"), 20},
                                      {QStringLiteral("dStatArea"), area},
                                      {QStringLiteral("szStatFile"), files},
                                      {QStringLiteral("szComp_Name"), QStringLiteral("Метан")},
                                      {QStringLiteral("bStatAbnormKept"), 0}});
    SetUpStatisticsReport(f.data);
    // The row count is held to 15.
    EXPECT_EQ(f.data.rowSource(QStringLiteral("StaticDataset"))->rangeEndCount(), 15);
    EXPECT_EQ(f.section("StaticNotCalcPrint"), 1);
    EXPECT_EQ(f.section("StaticAnormPrint"), 0);
    const QStringList texts = AuxFixture::texts(f.data.statisticsReport());
    // run-15.chr and 1514 (1500 + 14) are the last file and the last area value.
    for (const char* t : {"Площадь", "Файл", "run-15.chr", "1514", "Метан", "Выборочное среднее", "0.95"})
        EXPECT_TRUE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;
    // Columns that are off, such as height, first concentration and the calculator, leave no
    // header. Neither does the note about abnormal results.
    for (const char* t : {"Высота", "Концен.1", "Калькул.", "Анормальные результаты не отбрасывались"})
        EXPECT_FALSE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;
}

} // namespace

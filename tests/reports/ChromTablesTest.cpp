// The chromatogram report's tables: jobs written by the host stand-in's encoder, decoded into the
// print-job record, and walked through the data module's row-source handlers as the engine would.

#include "ChromTablesFixture.h"
#include "RowSteps.h"

#include "ChartView.h"
#include "ChromTables.h"

#include <gtest/gtest.h>

using namespace tarvex::reports;

// The suite is named after the test program, so that `ctest -R chromtables` selects it.
using chromtables = chromtest::ChromTables;
using chromtest::num;
using chromtest::with;

namespace {

// Two detectors: the first with three peaks, the second with two. Three components, three
// identification records (the first component twice), two groups and three group results.
QJsonObject tablesJob() {
    // Shorthand for building a QJsonArray from a braced list of mixed values.
    const auto arr = [](std::initializer_list<QJsonValue> v) { return QJsonArray(v); };
    // iChr_PeakLast gives each detector's last peak index: 2 gives the first detector three peaks,
    // 1 gives the second two, and -1 leaves the other eight slots empty. dPeakSum is read by peak
    // list: 40.5 is list 0's area sum and 90.75 is list 1's.
    QJsonObject chrom{
        {QStringLiteral("fChr_Rate"), 10},
        {QStringLiteral("iChr_PeakLast"), arr({2, 1, -1, -1, -1, -1, -1, -1, -1, -1})},
        {QStringLiteral("dPeakSum"), arr({40.5, 7.25, 90.75, 11.5})},
        {QStringLiteral("dUndetectablePct"), 2.5},
        {QStringLiteral("dIdentSum"), arr({100, 99.5, 12, 8.5, 44.25})},
        {QStringLiteral("szConc_Name1"), QStringLiteral("Мольная доля, %")},
        {QStringLiteral("szConc_Name2"), QStringLiteral("Массовая доля, %")},
        {QStringLiteral("szConc_Name3"), QStringLiteral("г/м3")},
    };
    // Two detectors, both on and printed. The second uses peak list 1, which decides its sums and
    // which detector a list-1 record or group result names.
    QJsonObject method{
        {QStringLiteral("bType_Device"), 0},
        {QStringLiteral("bType_MultiDet"), 2},
        {QStringLiteral("bMeth_DetOn"), arr({1, 1})},
        {QStringLiteral("bMeth_DetPeakList"), arr({0, 1})},
        {QStringLiteral("bDet_PrintFlag"), arr({1, 1})},
    };
    // Peak p has area 12.5 + p, height 3.25 + p and index 650 + p. Peak 0 has no component (-1);
    // the others have component p % 3. Only peak 1 carries flags 3. Peaks 0–2 belong to the first
    // detector and peaks 3–4 to the second.
    QJsonArray peaks;
    const double times[] = {1.0, 2.5, 4.0, 1.25, 3.5};
    for (int p = 0; p < 5; ++p)
        peaks.append(QJsonObject{{QStringLiteral("iPeak_StartPoint"), 100},
                                 {QStringLiteral("fPeak_Time"), times[p]},
                                 {QStringLiteral("fPeak_Area"), 12.5 + p},
                                 {QStringLiteral("fPeak_Height"), 3.25 + p},
                                 {QStringLiteral("fPeak_RelVolume"), 0.75},
                                 {QStringLiteral("fPeak_HeightPct"), 10.5},
                                 {QStringLiteral("fPeak_AreaPct"), 20.25},
                                 {QStringLiteral("iPeak_Comp"), p == 0 ? -1 : p % 3},
                                 {QStringLiteral("fPeak_Index"), 650 + p},
                                 {QStringLiteral("wPeak_Flags"), p == 1 ? 3 : 0},
                                 {QStringLiteral("wPeak_Group"), arr({3, 0, 7})}});
    // Этан is the only component with group numbers and the only one without an index window.
    // Пропан is the reference component.
    QJsonArray comps{
        QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("Метан")},
                    {QStringLiteral("dComp_Time"), 1.0},
                    {QStringLiteral("dRTime_DTM"), 0.125},
                    {QStringLiteral("dIndex_DTM"), 5.0},
                    {QStringLiteral("bComp_MainD"), 0}},
        QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("Этан")},
                    {QStringLiteral("dComp_Time"), 2.0},
                    {QStringLiteral("dRTime_DTM"), 0.25},
                    {QStringLiteral("bComp_MainD"), 1},
                    {QStringLiteral("iGroup_Num"), arr({0, 2})}},
        QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("Пропан")},
                    {QStringLiteral("dComp_Time"), 3.0},
                    {QStringLiteral("dRTime_DTM"), 0.375},
                    {QStringLiteral("dIndex_DTM"), 7.0},
                    {QStringLiteral("bComp_Reper"), 1},
                    {QStringLiteral("bComp_MainD"), 1}},
    };
    // Record 0 puts Метан on list 0's peak 1. Record 1 puts Пропан on list 1's peak 0, the job's
    // peak 3. Record 2 puts Метан again on list 0's peak 2.
    QJsonArray ident{
        QJsonObject{{QStringLiteral("fIdent_Conc"), arr({70.5, 60, 1})},
                    {QStringLiteral("bIdent_PeakList"), 0},
                    {QStringLiteral("iIdent_Peak"), 1},
                    {QStringLiteral("iIdent_Comp"), 0}},
        QJsonObject{{QStringLiteral("fIdent_Conc"), arr({20, 30, 2})},
                    {QStringLiteral("bIdent_PeakList"), 1},
                    {QStringLiteral("iIdent_Peak"), 0},
                    {QStringLiteral("iIdent_Comp"), 2}},
        QJsonObject{{QStringLiteral("fIdent_Conc"), arr({9, 9, 9})},
                    {QStringLiteral("bIdent_PeakList"), 0},
                    {QStringLiteral("iIdent_Peak"), 2},
                    {QStringLiteral("iIdent_Comp"), 0}},
    };
    // The second group has only a name, so its times and indices read as zero.
    QJsonArray groups{
        QJsonObject{{QStringLiteral("szGroup_Name"), QStringLiteral("C1-C4")},
                    {QStringLiteral("dGroup_TimeBeg"), 0.5},
                    {QStringLiteral("dGroup_TimeEnd"), 4.5},
                    {QStringLiteral("dGroup_IndexBeg"), 500},
                    {QStringLiteral("dGroup_IndexEnd"), 600}},
        QJsonObject{{QStringLiteral("szGroup_Name"), QStringLiteral("C5+")}},
    };
    // Result 0 is group 0 on peak list 1. Result 1 names group 5, past the two groups, to give an
    // unknown group. Result 2 is group 1.
    QJsonArray groupResults{
        QJsonObject{{QStringLiteral("fGroupRes_Conc"), arr({50, 40, 3})},
                    {QStringLiteral("fGroupRes_Area"), 12.25},
                    {QStringLiteral("fGroupRes_Height"), 1.5},
                    {QStringLiteral("bGroupRes_PeakList"), 1},
                    {QStringLiteral("iGroupRes_Group"), 0}},
        QJsonObject{{QStringLiteral("fGroupRes_Conc"), arr({1, 1, 1})},
                    {QStringLiteral("iGroupRes_Group"), 5}},
        QJsonObject{{QStringLiteral("fGroupRes_Conc"), arr({2, 2, 2})},
                    {QStringLiteral("iGroupRes_Group"), 1}},
    };
    // Format arrays are indexed by column minus one. For peaks, column 6 gets code 11, column 7
    // code 2 and column 8 code 6.
    QJsonObject settings{
        {QStringLiteral("iPrint_Version"), 8},
        {QStringLiteral("bPeakCol_Format"), arr({0, 1, 0, 0, 0, 11, 2, 6, 1, 1, 0, 0})},
        {QStringLiteral("bIdentCol_Format"), arr({0, 0, 1, 1, 2, 1, 1, 1, 1, 1})},
        {QStringLiteral("bGroupCol_Format"), arr({0, 0, 0, 1, 1, 1, 1, 1, 1, 1})},
        {QStringLiteral("bCompStatCol_Format"), arr({0, 0, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
    };
    // The comment's second line has an empty field between 1.5 and 2.0. The third line has a
    // leading empty field and a padded x. Together they exercise the table's dropping and trimming
    // of fields.
    return {
        {QStringLiteral("chromatogram"), chrom},
        {QStringLiteral("method"), method},
        {QStringLiteral("printSettings"), settings},
        {QStringLiteral("peaks"), peaks},
        {QStringLiteral("components"), comps},
        {QStringLiteral("groups"), groups},
        {QStringLiteral("ident"), ident},
        {QStringLiteral("groupResults"), groupResults},
        {QStringLiteral("compStat"),
         QJsonArray{QJsonObject{{QStringLiteral("fStat_Average"), arr({70.4, 2, 3})},
                                {QStringLiteral("fStat_SKO"), arr({0.5})}},
                    QJsonObject{}, QJsonObject{}}},
        {QStringLiteral("journal"),
         QJsonArray{QJsonObject{{QStringLiteral("iJourn_Time"), 90},
                                {QStringLiteral("szJourn_Event"), QStringLiteral("Старт")},
                                {QStringLiteral("bJourn_Kind"), 1}},
                    QJsonObject{{QStringLiteral("iJourn_Time"), 30},
                                {QStringLiteral("szJourn_Event"), QStringLiteral("Кран")},
                                {QStringLiteral("bJourn_Kind"), 3}}}},
        {QStringLiteral("comment"), QStringLiteral("a\tb\r\n1.5\t\t2.0\r\n\t x \r\n")},
        {QStringLiteral("picture"), false},
    };
}

// Peak cells of the first detector's second peak: the value by the column's format code, the
// footer by the detector's peak list.
TEST_F(chromtables, PeakColumnsOfOnePeak) {
    // Peak 1 of the first detector: time 2.5, area 13.5, index 651, component 1 (Этан), flags 3
    // and groups {3, 0, 7}, of which the zero is not printed.
    load(tablesJob());
    struct Case {
        int column;
        QString header, value, sum;
    };
    // Code 2 prints three decimals (13.500, and the sum 40.500 from list 0). Code 6 prints an
    // exponent form. Both percentage sums read 97.5, which is 100 less dUndetectablePct's 2.5.
    const Case cases[] = {
        {1, QStringLiteral("№"), QStringLiteral("2"), QString()},
        {2, QStringLiteral("Время, мин"), num("2.50"), QString()},
        {3, QStringLiteral("Отн.объем"), num("651.0"),
         QString()}, // time identification prints the index field
        {4, QStringLiteral("Детектор"), chrom_->detector(0).szDet_Name, QString()},
        {5, QStringLiteral("Компонент"), QStringLiteral("Этан"), QString()},
        {6, QStringLiteral("Высота,мв"), QString(), QString()}, // format code 11: empty cells and sum
        {7, QStringLiteral("Площадь,мв*мин"), num("13.500"), num("40.500")},
        {8, QStringLiteral("Высота,%"), num("1.05E+01"), num("9.75E+01")},
        {9, QStringLiteral("Площадь,%"), num("20.25"), num("97.50")},
        {10, QStringLiteral("Ширина,сек"), num("140.00"), QString()}, // (2.5*60*10 - 100) / 10
        {11, QStringLiteral("Тип"), QStringLiteral("Б-Б   "), QString()},
        {12, QStringLiteral("Группа"), QStringLiteral("3,7"), QString()},
    };
    // Stepping onto a detector sets the peak source's row count to that detector's peaks.
    moveTo("PeakDetectorDataset", 0);
    EXPECT_EQ(rows("PeakDataSet"), 3);
    moveTo("PeakDataSet", 1);
    for (const Case& c : cases) {
        // Each column step refills the header, the value and the sum together for the current
        // peak.
        moveTo("ChromPeakColumns", c.column);
        EXPECT_EQ(var("ChromPeakHeader"), c.header) << c.column;
        EXPECT_EQ(var("ChromPeakValue"), c.value) << c.column;
        EXPECT_EQ(var("ChromPeakSumma"), c.sum) << c.column;
    }
}

// The master band walks the detectors: each selects its peaks, a detector not printed has none,
// and the sums follow the detector's own peak list.
TEST_F(chromtables, PeakTableWalksDetectorByDetector) {
    // The second detector is not printed, so its peak source gets no rows.
    load(with(tablesJob(), "method", "bDet_PrintFlag", QJsonArray{1, 0}));
    // The column index is set directly. The detector step below then fills the cells for whatever
    // column is current.
    data_->rowIndex(QStringLiteral("ChromPeakColumns")) = 2;
    // Stepping the detector also puts the peak source on its first row, whose time 1.00 shows at
    // once.
    testjob::rows(*data_, "PeakDetectorDataset").first();
    EXPECT_EQ(rows("PeakDataSet"), 3);
    EXPECT_EQ(var("ChromPeakValue"), num("1.00"));
    testjob::rows(*data_, "PeakDataSet").next();
    testjob::rows(*data_, "PeakDataSet").next();
    EXPECT_EQ(var("ChromPeakValue"), num("4.00"));

    // A step back from the first row reads no peak (not the one before the detector's first).
    testjob::rows(*data_, "PeakDetectorDataset").next();
    // Stepping to the unprinted second detector.
    EXPECT_EQ(rows("PeakDataSet"), 0);
    // readOutside steps from -2 onto -1, the row before the detector's first. The value must be
    // empty, not a peak of the previous detector.
    readOutside("PeakDataSet", -1);
    EXPECT_EQ(data_->rowIndex(QStringLiteral("PeakDataSet")), -1);
    EXPECT_EQ(var("ChromPeakValue"), QString());

    // The unprinted detector still yields its own list's sum: 90.75 from list 1.
    moveTo("ChromPeakColumns", 7); // column 7: area sum of the second peak list
    EXPECT_EQ(var("ChromPeakSumma"), num("90.750"));

    // Detector entries past the table give empty values and sums.
    testjob::rows(*data_, "PeakDetectorDataset").next();
    // A third detector step goes past the two detectors.
    EXPECT_EQ(var("ChromPeakValue"), QString());
    EXPECT_EQ(var("ChromPeakSumma"), QString());
}

TEST_F(chromtables, PeakCellsOfSpecialPeaks) {
    // Index identification with IndexKind 1 relabels column 3 and fills it from peak 0's index,
    // 650.
    load(with(with(tablesJob(), "method", "bMeth_IdentMode", 2), "method", "bMeth_IndexKind", 1));
    moveTo("PeakDetectorDataset", 0);
    moveTo("ChromPeakColumns", 3);
    EXPECT_EQ(var("ChromPeakHeader"), QStringLiteral("Т.кипения"));
    EXPECT_EQ(var("ChromPeakValue"), num("650.0"));
    moveTo("ChromPeakColumns", 5);
    EXPECT_EQ(var("ChromPeakValue"), QString()); // component index -1

    struct TypeCase {
        unsigned flags;
        QString code;
    };
    // The code has six places. Bit 2 gives 'Б' in the first place, bit 1 or 2 gives '-' in the
    // second, bit 1 gives 'Б' in the third, and 256 gives '*' in the fifth. The last place shows
    // 'Н' for 64, or 'Х' when 128 is set.
    const TypeCase types[] = {
        {0, QStringLiteral("      ")},   {2, QStringLiteral("Б-    ")},
        {1, QStringLiteral(" -Б   ")},   {3, QStringLiteral("Б-Б   ")},
        {64, QStringLiteral("     Н")},  {64 | 128, QStringLiteral("     Х")},
        {256, QStringLiteral("    * ")}, {2 | 256 | 128, QStringLiteral("Б-  *Х")},
    };
    for (const TypeCase& t : types)
        EXPECT_EQ(PeakTypeCode(t.flags), t.code) << t.flags;

    // Method mode leaves the chromatogram's cells alone.
    data_->commonReport().setVariable(QStringLiteral("ChromPeakValue"), QStringLiteral("'kept'"));
    // The variable is seeded as a quoted expression, the form variables hold. In method mode a
    // column step must leave it alone.
    data_->methodMode = true;
    testjob::rows(*data_, "ChromPeakColumns").first();
    EXPECT_EQ(var("ChromPeakValue"), QStringLiteral("kept"));
}

TEST_F(chromtables, IdentificationByRecord) {
    load(tablesJob());
    testjob::rows(*data_, "IdentDataset").first();
    testjob::rows(*data_, "IdentDataset")
        .next(); // row 1: the third component, found on the second detector's first peak
    // Record 1 traces to peak 3 (time 1.25, height 6.25, area 15.5), Пропан's window 0.375 and the
    // record's concentrations 20, 30 and 2.
    const QStringList expected = {QStringLiteral("2"),
                                  QStringLiteral("Пропан"),
                                  chrom_->detector(1).szDet_Name,
                                  num("1.25"),
                                  num("0.375"),
                                  num("20.00"),
                                  num("30.00"),
                                  num("2.00"),
                                  num("6.25"),
                                  num("15.50")};
    // first and next each refill IdentValue, so the loop reads columns 1 to 10 in turn.
    testjob::rows(*data_, "ChromIdentColumn").first();
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(var("IdentValue"), expected[c - 1]) << c;
        testjob::rows(*data_, "ChromIdentColumn").next();
    }
    moveTo("ChromIdentColumn", 5);
    EXPECT_EQ(var("IdentHeader"), QStringLiteral("Окно,мин"));
    moveTo("ChromIdentColumn", 6);
    // The concentration header is szConc_Name1, and the sum 100.00 matches dIdentSum's first
    // value. Column 2 has no sum.
    EXPECT_EQ(var("IdentHeader"), QStringLiteral("Мольная доля, %"));
    EXPECT_EQ(var("IdentSumma"), num("100.00"));
    moveTo("ChromIdentColumn", 2);
    EXPECT_EQ(var("IdentSumma"), QString());

    // Headers follow the language whenever a cell is refilled. TearDown sets language 1 back.
    tarvex::setLanguageIndex(2);
    moveTo("ChromIdentColumn", 5);
    EXPECT_EQ(var("IdentHeader"), QStringLiteral("Window,min"));

    // Rows outside the table show nothing.
    readOutside("IdentDataset", -1);
    // Rows -1 and 3 lie outside the three records.
    EXPECT_EQ(var("IdentValue"), QString());
    moveTo("IdentDataset", 3);
    EXPECT_EQ(var("IdentValue"), QString());
}

TEST_F(chromtables, IdentificationByComponent) {
    // By component, the rows are the method's three components. Each takes its first
    // identification record; a component without a record takes its main detector, its expected
    // time and its window, with '-' in place of values.
    load(with(tablesJob(), "printSettings", "bIdent_ByComp", 1));
    struct Case {
        int row, column;
        QString value;
    };
    const Case cases[] = {
        {0, 2, QStringLiteral("Метан")},
        {0, 6, num("70.50")}, // the first of the component's two records
        {0, 4, num("2.50")},  // the time of that record's peak
        {1, 2, QStringLiteral("Этан")},
        {1, 3, QString()},   // replaced below: the main detector's name
        {1, 4, num("2.00")}, // no record: the method's expected time
        {1, 5, num("0.250")},
        {1, 6, QStringLiteral("-")},
        {1, 9, QStringLiteral("-")},
        {1, 10, QStringLiteral("-")},
        {2, 6, num("20.00")},
    };
    for (Case c : cases) {
        // The detector name is known only after load, so that one case is patched in its local
        // copy.
        if (c.row == 1 && c.column == 3)
            c.value = chrom_->detector(1).szDet_Name;
        moveTo("IdentDataset", c.row);
        moveTo("ChromIdentColumn", c.column);
        EXPECT_EQ(var("IdentValue"), c.value) << c.row << "/" << c.column;
    }
    // Only the method's components are rows.
    moveTo("IdentDataset", 3);
    EXPECT_EQ(var("IdentValue"), QString());
}

TEST_F(chromtables, IdentificationWindowInIndexMode) {
    // IdentMode 2: the window header drops its unit. Метан shows its index window dIndex_DTM,
    // while Пропан, as the reference component, keeps its time window.
    load(with(tablesJob(), "method", "bMeth_IdentMode", 2));
    // The column is fixed first; each row step then refills the cell for it.
    moveTo("ChromIdentColumn", 5);
    moveTo("IdentDataset", 0);
    EXPECT_EQ(var("IdentHeader"), QStringLiteral("Окно"));
    EXPECT_EQ(var("IdentValue"), num("5.000")); // index window
    moveTo("IdentDataset", 1);
    EXPECT_EQ(var("IdentValue"), num("0.375")); // a reference component keeps its time window
}

// Rows are group results: row 0 is C1-C4, row 1 the unknown group 5 and row 2 C5+.
TEST_F(chromtables, GroupTable) {
    struct Case {
        const char* name;
        QJsonObject job;
        int row, column;
        QString header, value;
    };
    // With CalcMethod 1 and AddCalc 3, group 1, which has no bounds of its own, shows 2.00 at both
    // ends. Without them it shows 0.00.
    const QJsonObject gasoline =
        with(with(tablesJob(), "method", "bMeth_CalcMethod", 1), "method", "bMeth_AddCalc", 3);
    const Case cases[] = {
        {"name", tablesJob(), 0, 2, QStringLiteral("Группа"), QStringLiteral("C1-C4")},
        {"start", tablesJob(), 0, 4, QStringLiteral("Время начала, мин"), num("0.50")},
        {"end", tablesJob(), 0, 5, QStringLiteral("Время конца, мин"), num("4.50")},
        {"area", tablesJob(), 0, 10, QStringLiteral("Площадь,мв*мин"), num("12.25")},
        {"index start", with(tablesJob(), "method", "bMeth_IdentMode", 2), 0, 4,
         QStringLiteral("Индекс начала, мин"), num("500.00")},
        {"unknown group: no name", tablesJob(), 1, 2, QStringLiteral("Группа"), QString()},
        {"unknown group: interval 0", tablesJob(), 1, 5, QStringLiteral("Время конца, мин"), num("0.00")},
        {"gasoline group at its member", gasoline, 2, 4, QStringLiteral("Время начала, мин"), num("2.00")},
        {"gasoline group end", gasoline, 2, 5, QStringLiteral("Время конца, мин"), num("2.00")},
        {"no interval outside gasoline", tablesJob(), 2, 4, QStringLiteral("Время начала, мин"), num("0.00")},
        {"past the last row", tablesJob(), 3, 1, QStringLiteral("№"), QString()},
    };
    for (const Case& c : cases) {
        // Each case loads its own job, because the jobs differ.
        load(c.job);
        moveTo("GroupDataset", c.row);
        moveTo("ChromGroupColumn", c.column);
        EXPECT_EQ(var("GroupHeader"), c.header) << c.name;
        EXPECT_EQ(var("GroupValue"), c.value) << c.name;
    }
    load(tablesJob());
    moveTo("GroupDataset", 0);
    moveTo("ChromGroupColumn", 3);
    // Column 3 names the detector of the result's peak list. Result 0 reads list 1, which is the
    // second detector's.
    EXPECT_EQ(var("GroupValue"), chrom_->detector(1).szDet_Name);
}

TEST_F(chromtables, JournalAndStatistics) {
    load(tablesJob());
    struct Case {
        int row, column;
        QString value;
    };
    // Journal times divide by 60, so 90 shows as 1.5. Kind 1 prints 'Вкл.' and kind 3 prints
    // nothing.
    const Case journal[] = {
        {0, 1, QStringLiteral("1")},
        {0, 2, num("1.5")},
        {0, 3, QStringLiteral("Старт")},
        {0, 4, QStringLiteral("Вкл.")},
        {1, 4, QString()},
        {-1, 2, QString()},
        {2, 1, QString()},
    };
    for (const Case& c : journal) {
        moveTo("JournalDataset", c.row);
        moveTo("JournalColumn", c.column);
        EXPECT_EQ(var("JournValue"), c.value) << c.row << "/" << c.column;
        // The title is checked on every row, including the rows outside the journal.
        EXPECT_EQ(var("JournTitle"), QStringLiteral("Журнал событий"));
    }
    // Code 20 at index 2 (column 3) is treated as 10 and prints a six-digit exponent form. Column
    // 7 shows 2.00, fStat_Average's second value.
    const Case stats[] = {
        {0, 2, QStringLiteral("Метан")},
        {0, 3, num("7.040000E+01")}, // code 20 counts as 10
        {0, 4, num("0.50")},
        {0, 7, num("2.00")},
        {3, 3, QString()},
    };
    for (const Case& c : stats) {
        moveTo("IdentStatDataSet", c.row);
        moveTo("CompStatColumn", c.column);
        EXPECT_EQ(var("StatValue"), c.value) << c.row << "/" << c.column;
    }
    // The header left after the last step, column 3 of an outside row, still names the column.
    EXPECT_EQ(var("StatHeader"), QStringLiteral("Среднее 1"));

    // An empty journal changes the title.
    load(with(tablesJob(), "journal", QJsonArray{}));
    testjob::rows(*data_, "JournalDataset").first();
    EXPECT_EQ(var("JournTitle"), QStringLiteral("Событий нет"));
}

TEST_F(chromtables, AdditionalCalculationTableAndCoefficients) {
    load(tablesJob());
    // The counts are three comment lines and at most two non-empty fields on a line.
    SetAddCalcTableCounts(*data_, *chrom_);
    EXPECT_EQ(rows("AddCalcExcelRowDataSet"), 3);
    EXPECT_EQ(rows("AddCalcExcelColumnDataSet"), 2);

    // The engine walks both record-number sources; the cell follows their record numbers.
    auto* columns = data_->rowSource(QStringLiteral("AddCalcExcelColumnDataSet"));
    auto* lines = data_->rowSource(QStringLiteral("AddCalcExcelRowDataSet"));
    lines->first();
    lines->next();
    columns->first();
    EXPECT_EQ(var("AddCalcTableValue"), QStringLiteral("1.5"));
    columns->next(); // the empty field between them is dropped
    EXPECT_EQ(var("AddCalcTableValue"), QStringLiteral("2.0"));
    lines->next();
    EXPECT_EQ(var("AddCalcTableValue"), QString());
    columns->first();
    EXPECT_EQ(var("AddCalcTableValue"), QStringLiteral("x"));

    // An empty comment leaves both counts at 0.
    load(with(tablesJob(), "comment", QString()));
    SetAddCalcTableCounts(*data_, *chrom_);
    EXPECT_EQ(rows("AddCalcExcelRowDataSet"), 0);
    EXPECT_EQ(rows("AddCalcExcelColumnDataSet"), 0);

    // Names are stored as quoted expressions, so the apostrophe is doubled. The third step goes
    // past the two entries and empties the name.
    data_->addCalcCoefs = {{QStringLiteral("Давление, кПа"), 101.325}, {QStringLiteral("O'Brien"), 0}};
    testjob::rows(*data_, "AddCalcCoefsDataset").first();
    EXPECT_EQ(var("AddCalcCoefName"), QStringLiteral("Давление, кПа"));
    EXPECT_EQ(var("AddCalcCoefValue"), num("101.325"));
    testjob::rows(*data_, "AddCalcCoefsDataset").next();
    EXPECT_EQ(*data_->commonReport().variables().expression(QStringLiteral("AddCalcCoefName")),
              QStringLiteral("'O''Brien'"));
    testjob::rows(*data_, "AddCalcCoefsDataset").next();
    EXPECT_EQ(var("AddCalcCoefName"), QString());
}

TEST_F(chromtables, AddOnLine) {
    struct Case {
        const char* name;
        int language;
        QJsonObject chrom, method;
        QString line;
    };
    // Builds a QJsonObject from key/value pairs.
    const auto obj = [](std::initializer_list<QPair<QString, QJsonValue>> v) {
        QJsonObject o;
        for (const auto& [k, x] : v)
            o.insert(k, x);
        return o;
    };
    // S selects the calculation method and A the additional calculation.
    const QString S = QStringLiteral("bMeth_CalcMethod"), A = QStringLiteral("bMeth_AddCalc");
    // Only values above 0 appear. Unknown share prints four decimals: 1.234567 becomes 1.2346. A
    // bio-liquid coefficient replaces the rest of the line.
    const Case cases[] = {
        {"normalisation says nothing", 1, {}, obj({{S, 0}}), QString()},
        {"unknown share", 1, obj({{QStringLiteral("dAdd_UnknownPct"), 1.234567}}), obj({{S, 1}, {A, 3}}),
         QStringLiteral("Процент неизвестных = ") + num("1.2346") + QStringLiteral(" ;")},
        {"gas contents above 0 only", 1,
         obj({{QStringLiteral("dAdd_H2S_CO2"), 0.5}, {QStringLiteral("dAdd_RatioN2O2"), 3.5}}),
         obj({{S, 2}, {A, 2}}),
         QStringLiteral(" Содержание H2S+CO2 : ") + num("0.5") +
             QStringLiteral(" ,% Соотношение K=N2/O2 : ") + num("3.5")},
        {"sample volume in grams", 2, obj({{QStringLiteral("dVolume"), 0.25}}),
         obj({{S, 2}, {A, 0}, {QStringLiteral("bSize_Volume"), 2}}),
         QStringLiteral("Sample volume: ") + num("0.25") + QStringLiteral(" г")},
        {"ethanol", 1, obj({{QStringLiteral("dVolume"), 1}, {QStringLiteral("dAdd_EthanolPct"), 5}}),
         obj({{S, 2}, {A, 1}, {QStringLiteral("bSize_Volume"), 1}}),
         QStringLiteral("Объем пробы: 1 мл     Объемная доля этилового спирта: 5%")},
        {"oil", 2, obj({{QStringLiteral("dVolume"), 2}, {QStringLiteral("dAdd_OilDensity"), 0.85}}),
         obj({{S, 2}, {A, 5}}),
         QStringLiteral("Sample volume: 2mcl     Плотность нефти: ") + num("0.85") +
             QStringLiteral(" g/sm3")},
        {"internal standard amount", 1,
         obj({{QStringLiteral("dIS_Amount2"), 1.5}, {QStringLiteral("dPure_Amount"), 10}}),
         obj({{S, 3},
              {A, 0},
              {QStringLiteral("bIS_QuantityKind"), 2},
              {QStringLiteral("bSize_VolumeInt"), 1}}),
         QStringLiteral("Количество внутреннего стандарта: ") + num("1.5") +
             QStringLiteral(" % : Объем чистой пробы 10мл ")},
        {"extract", 2,
         obj({{QStringLiteral("bExtract_On"), 1},
              {QStringLiteral("dExtract_Volume"), 5},
              {QStringLiteral("dSample_Weight"), 2},
              {QStringLiteral("dVolume"), 1}}),
         obj({{S, 2}, {A, 0}}),
         QStringLiteral("Sample volume: 1 mclExtract volume: 5 ,ml Навеска образца: 2 ml(g)")},
        {"bio liquid replaces the line", 2,
         obj({{QStringLiteral("dIS_Amount"), 4},
              {QStringLiteral("dPure_Amount"), 3},
              {QStringLiteral("dBioCoef"), 1.25},
              {QStringLiteral("bExtract_On"), 1}}),
         obj({{S, 3}, {A, 3}}),
         QStringLiteral("Standart: 4ml*‰; Sample: 3 ml ;Коэф.биожидкости ") + num("1.25")},
    };
    // Each case lays its fields over tablesJob's chromatogram and method, loads, and reads the
    // line in the case's language.
    for (const Case& c : cases) {
        QJsonObject job = tablesJob();
        QJsonObject chrom = job.value(QStringLiteral("chromatogram")).toObject();
        QJsonObject method = job.value(QStringLiteral("method")).toObject();
        for (auto it = c.chrom.begin(); it != c.chrom.end(); ++it)
            chrom.insert(it.key(), it.value());
        for (auto it = c.method.begin(); it != c.method.end(); ++it)
            method.insert(it.key(), it.value());
        job.insert(QStringLiteral("chromatogram"), chrom);
        job.insert(QStringLiteral("method"), method);
        load(job);
        // The language is set after load and reset to 1 once the line is read.
        tarvex::setLanguageIndex(c.language);
        EXPECT_EQ(IdentAddOnLine(*data_, *chrom_), c.line) << c.name;
        tarvex::setLanguageIndex(1);
    }
}

TEST_F(chromtables, GraphsConfigureTheChart) {
    QJsonObject job = tablesJob();
    // Two graphs. The first has a title, three points, a fixed bottom maximum, format 1 and a
    // grid. The second starts from the origin, has markers and uses format 9.
    job.insert(QStringLiteral("graphs"),
               QJsonArray{QJsonObject{{QStringLiteral("szGraph_Title"), QStringLiteral("Z(P)")},
                                      {QStringLiteral("bGraph_TitleOn"), 1},
                                      {QStringLiteral("szGraph_LeftTitle"), QStringLiteral("Z")},
                                      {QStringLiteral("dGraph_BottomMax"), 10},
                                      {QStringLiteral("bGraph_ValueFormat"), 1},
                                      {QStringLiteral("bGraph_Grid"), 1},
                                      {QStringLiteral("points"),
                                       QJsonArray{QJsonArray{0, 5}, QJsonArray{1, 2.5}, QJsonArray{3, 4}}}},
                          QJsonObject{{QStringLiteral("bGraph_FromOrigin"), 1},
                                      {QStringLiteral("bGraph_Markers"), 1},
                                      {QStringLiteral("bGraph_ValueFormat"), 9},
                                      {QStringLiteral("points"), QJsonArray{QJsonArray{0, 1}}}}});
    load(job);
    ASSERT_EQ(chrom_->iAddCalcGraph_Count(), 2);
    useTemplate(QStringLiteral(
        "<TfrxReportTitle Name=\"T\" Height=\"300\"><TfrxChartView Name=\"Chart1\" Width=\"300\" "
        "Height=\"200\"/></TfrxReportTitle>"));
    auto* chart = data_->commonReport().findObject<tarvex::engine::ChartView>(QStringLiteral("Chart1"));
    ASSERT_NE(chart, nullptr);
    auto* graphs = data_->rowSource(QStringLiteral("AddCalcGraphsDataSet"));
    // The count is set by hand, and first() applies graph 0 to the chart.
    graphs->setRangeEndCount(2);
    graphs->first();
    EXPECT_EQ(chart->title, QStringLiteral("Z(P)"));
    EXPECT_TRUE(chart->titleVisible);
    EXPECT_EQ(chart->leftAxis.title, QStringLiteral("Z"));
    EXPECT_FALSE(chart->leftAxis.titleVisible);
    EXPECT_FALSE(chart->bottomAxis.automatic);
    EXPECT_EQ(chart->bottomAxis.maximum, 10);
    EXPECT_TRUE(chart->gridVisible);
    EXPECT_FALSE(chart->labelsVisible);
    // Format 1 gives '0.0'.
    EXPECT_EQ(chart->valueFormat, QStringLiteral("0.0"));
    ASSERT_EQ(chart->series.size(), 2u);
    // The point (0, 5) is left out; the plain line shows the rest.
    for (const auto& s : chart->series) {
        // Of the points (0, 5), (1, 2.5) and (3, 4), the first is dropped. source2 carries the y
        // values and source3 the x values, with the report locale's decimal separator.
        EXPECT_EQ(s.source2, QStringLiteral("%1;4;").arg(num("2.5")));
        EXPECT_EQ(s.source3, QStringLiteral("1;3;"));
        // Without markers, the plain series is active and the marker series is not.
        EXPECT_EQ(s.active, !s.pointMarkers);
    }
    graphs->next();
    // The title is hidden because the second graph does not switch it on.
    EXPECT_EQ(chart->valueFormat, QStringLiteral("0.0")); // format 9 keeps what the chart had
    EXPECT_FALSE(chart->titleVisible);
    for (const auto& s : chart->series) {
        EXPECT_EQ(s.source2, QStringLiteral("0;")); // only the origin
        EXPECT_EQ(s.source3, QStringLiteral("0;"));
        // With markers, the marker series becomes active. Both series hold the single point.
        EXPECT_EQ(s.active, s.pointMarkers);
        EXPECT_EQ(s.points().size(), 1u);
    }
}

TEST_F(chromtables, DesignModeChangesNothing) {
    load(tablesJob());
    data_->addCalcCoefs = {{QStringLiteral("k"), 1}};
    data_->designMode = true;
    // The variable count before stepping. A handler that set any variable would add to it.
    const std::size_t before = data_->commonReport().variables().items().size();
    // Every source steps onto its first row. In design mode none of them may add or change a
    // variable.
    testjob::rows(*data_, "PeakDetectorDataset").first();
    testjob::rows(*data_, "IdentDataset").first();
    testjob::rows(*data_, "GroupDataset").first();
    testjob::rows(*data_, "JournalDataset").first();
    testjob::rows(*data_, "IdentStatDataSet").first();
    testjob::rows(*data_, "AddCalcCoefsDataset").first();
    testjob::rows(*data_, "CompStatChrom").first();
    EXPECT_EQ(data_->commonReport().variables().items().size(), before);
    EXPECT_FALSE(data_->commonReport().variables().contains(QStringLiteral("ChromPeakValue")));
    EXPECT_FALSE(data_->commonReport().variables().contains(QStringLiteral("AddCalcCoefName")));
}

} // namespace

// Cross tables: a horizontal data band times a vertical data band, column widths from the hook;
// cross-tab objects on header levels, fed by scripts, and one following another.

#include "EngineTestSupport.h"

#include "Band.h"
#include "Expression.h"
#include "MemoView.h"
#include "TableDataSet.h"
#include "UserDataSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tarvex::engine;
using enginetest::templateXml;

// A 1000-record horizontal band is crossed with a 12-record vertical band. The host hook sets each
// cell's width from the current column. Each page is checked for the reprinted header row followed
// by whole rows of cells in record order. The first row's cells must also lie edge to edge from
// the left margin.
TEST(CrossTable, ColumnsFromVerticalBandWithHookWidths) {
    // Header row and data rows; the cells lie in the x-range of the vertical band MasterData49.
    Report r;
    enginetest::load(
        r,
        templateXml(QStringLiteral(
            "<TfrxHeader Name=\"Header1\" Top=\"20\" Height=\"20\" Width=\"700\" ReprintOnNewPage=\"True\">"
            "<TfrxMemoView Name=\"Memo272\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"20\" "
            "Text=\"[ChromPeakHeader]\" Frame.Typ=\"15\"/></TfrxHeader>"
            "<TfrxMasterData Name=\"PeakRows\" Top=\"60\" Height=\"18\" Width=\"700\" DataSetName=\"Пики\" "
            "Stretched=\"True\">"
            "<TfrxMemoView Name=\"Memo273\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"18\" "
            "Text=\"[ChromPeakValue]\" WordWrap=\"False\" Frame.Typ=\"15\" "
            "StretchMode=\"smMaxHeight\"/></TfrxMasterData>"
            "<TfrxMasterData Name=\"MasterData49\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"200\" "
            "Vertical=\"True\" DataSetName=\"Колонки таблицы пиков\"/>")));
    constexpr int kColumns = 12;
    constexpr int kRows = 1000;
    // The array is indexed by the one-based column number, so entry 0 is never read. Columns 3 and
    // 7 have width 0 and are hidden, leaving 10 columns: C1, C2, C4, C5, C6 and C8 to C12.
    const int widths[kColumns + 1] = {0, 30, 80, 0, 60, 60, 45, 0, 50, 50, 40, 40, 45};
    UserDataSet rows(QStringLiteral("Пики"));
    UserDataSet cols(QStringLiteral("Колонки таблицы пиков"));
    rows.setRangeEndCount(kRows);
    cols.setRangeEndCount(kColumns);
    // Both counters are shared by the data set callbacks, `refill` and the hook. The hook
    // therefore sees whichever column the vertical band is currently on. `row` is zero-based and
    // `col` is one-based to match `widths`.
    int row = 0, col = 1;
    // Both variables are rebuilt from the current counters after every move of either data set.
    // The row number is one-based in the text, so row 0 at column 4 gives "1:4" and header "C4".
    auto refill = [&] {
        r.setVariable(QStringLiteral("ChromPeakHeader"), quoteText(QStringLiteral("C%1").arg(col)));
        r.setVariable(QStringLiteral("ChromPeakValue"),
                      quoteText(QStringLiteral("%1:%2").arg(row + 1).arg(col)));
    };
    // Each data set resets its own counter on First and advances it on Next, so a new record of
    // one band keeps the other band's position.
    rows.onFirst = [&] {
        row = 0;
        refill();
    };
    rows.onNext = [&] {
        ++row;
        refill();
    };
    cols.onFirst = [&] {
        col = 1;
        refill();
    };
    cols.onNext = [&] {
        ++col;
        refill();
    };
    r.addDataSet(&rows);
    r.addDataSet(&cols);
    // The host's hook: the vertical band and its cells take the width of the current column and vanish at 0.
    r.onBeforePrint = [&](Object& o) {
        if (o.name == QLatin1String("MasterData49") || o.name == QLatin1String("Memo272") ||
            o.name == QLatin1String("Memo273")) {
            // `col` is the column the vertical band stands on when the hook runs. For example,
            // column 3 reads width 0, so that band and its cells become invisible and unprintable.
            const int w = widths[col];
            o.visible = w > 0;
            o.printable = o.visible;
            o.width = w;
        }
    };
    const PreparedReport p = enginetest::prepare(r);
    // 1000 rows of 18 units must spread over many pages, which exercises the header reprint on
    // every page.
    ASSERT_GT(p.pageCount(), 15);

    // The expected header holds only the columns with a nonzero width, in column order.
    QStringList expectedHeader;
    for (int c = 1; c <= kColumns; ++c)
        if (widths[c] > 0)
            expectedHeader << QStringLiteral("C%1").arg(c);
    // The row counter runs across pages, so a row repeated or skipped at a page break shifts every
    // later cell. After the last page it must reach kRows + 1.
    int nextRow = 1;
    for (int page = 0; page < p.pageCount(); ++page) {
        const QStringList t = p.pageTexts(page);
        ASSERT_GE(t.size(), expectedHeader.size());
        // Each page, not only the first, must begin with the header cells, because Header1 has
        // ReprintOnNewPage.
        EXPECT_EQ(t.mid(0, expectedHeader.size()), expectedHeader) << "page " << page + 1;
        const QStringList cells = t.mid(expectedHeader.size());
        // After the header, the page texts must form whole rows of as many cells as there are
        // visible columns.
        ASSERT_EQ(cells.size() % expectedHeader.size(), 0);
        for (qsizetype i = 0; i < cells.size(); i += expectedHeader.size()) {
            for (qsizetype k = 0; k < expectedHeader.size(); ++k)
                EXPECT_EQ(cells[i + k], QStringLiteral("%1:%2").arg(nextRow).arg(expectedHeader[k].mid(1)));
            ++nextRow;
        }
    }
    EXPECT_EQ(nextRow, kRows + 1);

    // Cells sit side by side with the widths from the hook; hidden columns leave no gap.
    std::vector<QRectF> firstRow;
    // First-row cells are found by the "1:" prefix. This does not match "10:2" or "100:4", whose
    // text before the colon is longer.
    for (const auto& e : p.pages[0].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item);
            t && t->lines.value(0).startsWith(QStringLiteral("1:")))
            firstRow.push_back(t->rect);
    ASSERT_EQ(firstRow.size(), size_t(expectedHeader.size()));
    // The cells have Left 0 in their bands, so the first one starts at the 10 mm page margin. Each
    // later cell starts where the previous visible one ended. For example, C4 starts at margin +
    // 110 (30 + 80), since column 3 leaves no gap.
    double x = 10 * kUnitsPerMm;
    size_t k = 0;
    for (int c = 1; c <= kColumns; ++c) {
        if (widths[c] == 0)
            continue;
        EXPECT_NEAR(firstRow[k].left(), x, 0.01) << "column " << c;
        EXPECT_NEAR(firstRow[k].width(), widths[c], 0.01);
        x += widths[c];
        ++k;
    }
}

namespace {

// The texts of a page grouped into lines by their top, each line left to right.
QList<QStringList> textLines(const PreparedReport& p) {
    // Keying by rounded top, then by left, sorts the texts top to bottom and then left to right.
    // Only page 0 is read. Two texts at the same rounded top and the same left keep only the later
    // one.
    std::map<int, std::map<double, QString>> lines;
    for (const auto& e : p.pages[0].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item))
            lines[int(std::lround(t->rect.top()))][t->rect.left()] = t->lines.join(QLatin1Char(' '));
    QList<QStringList> out;
    for (const auto& [y, line] : lines) {
        QStringList l;
        for (const auto& [x, text] : line)
            l << text;
        out << l;
    }
    return out;
}

// Converts a literal table into the same `QList<QStringList>` form that `textLines` returns, so
// the two can be compared with `EXPECT_EQ`.
QList<QStringList> lines(const std::vector<std::vector<const char*>>& table) {
    QList<QStringList> out;
    for (const auto& row : table) {
        QStringList l;
        for (const char* t : row)
            l << QString::fromUtf8(t);
        out << l;
    }
    return out;
}

// Each field name is one header level. Several levels are separated by "&#13;&#10;", which is a
// line break inside the XML attribute, as the two-level test uses.
QByteArray crossTemplate(const QString& rowFields, const QString& columnFields) {
    return templateXml(
        QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"30\" Width=\"700\">"
                       "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" "
                       "DataSetName=\"Pay\" RowFields.Text=\"%1\" ColumnFields.Text=\"%2\" "
                       "CellFields.Text=\"Salary\"/></TfrxReportTitle>")
            .arg(rowFields, columnFields));
}

} // namespace

// Header fields on two levels: the outer value spans its group, each group ends with its subtotal, the
// grand total closes the axis; the same along rows and along columns.
TEST(CrossTable, TwoHeaderLevelsWithSubtotalsAndGrandTotals) {
    // The records give A 10 and 20 in 2000 (months 1 and 2), A 30 in 2001/1, B 5 in 2000/1 and B 7
    // in 2001/2. The sum of all salaries is 72.
    TableDataSet pay(QStringLiteral("Pay"));
    pay.parseCsv(QStringLiteral("Name,Year,Month,Salary\nA,2000,1,10\nA,2000,2,20\nA,2001,1,30\n"
                                "B,2000,1,5\nB,2001,2,7\n"));
    {
        SCOPED_TRACE("columns");
        Report r;
        enginetest::load(r, crossTemplate(QStringLiteral("Name"), QStringLiteral("Year&#13;&#10;Month")));
        r.addDataSet(&pay);
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        // Empty cells print no text, so rows with missing combinations are shorter. B reads 5
        // (2000/1), 5 (2000 total), 7 (2001/2), 7 (2001 total) and 12. The corner cell left of the
        // year row is empty too, so that line has three texts.
        const QList<QStringList> expected = lines({
            {"2000", "2001", "Grand Total"},
            {"1", "2", "Total", "1", "2", "Total"},
            {"A", "10", "20", "30", "30", "30", "60"},
            {"B", "5", "5", "7", "7", "12"},
            {"Grand Total", "15", "20", "35", "30", "7", "37", "72"},
        });
        EXPECT_EQ(textLines(p), expected);
    }
    {
        SCOPED_TRACE("rows");
        Report r;
        enginetest::load(r, crossTemplate(QStringLiteral("Year&#13;&#10;Month"), QStringLiteral("Name")));
        r.addDataSet(&pay);
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        // With years on rows, the outer value 2000 shares its line with month 1 and does not
        // repeat on the month 2 line. Each year's "Total" row follows its months.
        const QList<QStringList> expected = lines({
            {"A", "B", "Grand Total"},
            {"2000", "1", "10", "5", "15"},
            {"2", "20", "20"},
            {"Total", "30", "5", "35"},
            {"2001", "1", "30", "30"},
            {"2", "7", "7"},
            {"Total", "30", "7", "37"},
            {"Grand Total", "60", "12", "72"},
        });
        EXPECT_EQ(textLines(p), expected);
    }
}

namespace {

// The records a script gives a cross-tab without a data set, from the data band's handler, in a report
// that takes two passes.
const char* const kAddValues =
    "procedure RowsOnBeforePrint(Sender: TfrxComponent);\n"
    "begin\n  X.AddValue([<Pay.\"Name\">], [<Pay.\"Year\">], [<Pay.\"Salary\">]);\nend;\nbegin\nend.";

// `crossAttrs` is inserted into the cross element as it stands, so a case can add attributes such
// as RowLevels. The data band has height 0, so it prints nothing but still runs its handler for
// each record. The Pages memo sits at the cross's top and ends up on its first line.
QByteArray manualCrossTemplate(const QString& crossAttrs) {
    return templateXml(
        QStringLiteral(
            "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"0\" Width=\"700\" DataSetName=\"Pay\" "
            "OnBeforePrint=\"RowsOnBeforePrint\"/>"
            "<TfrxReportSummary Name=\"S\" Top=\"40\" Height=\"30\" Width=\"700\">"
            "<TfrxCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" %1/>"
            "<TfrxMemoView Name=\"Pages\" Left=\"600\" Top=\"0\" Width=\"90\" Height=\"18\" "
            "Text=\"of [TotalPages]\"/></TfrxReportSummary>")
            .arg(crossAttrs));
}

} // namespace

// A cross-tab fed by AddValue sums what the script gave it as a data-bound one sums its records; the
// values count once however many passes the report takes. AddValue on a data-bound cross and a cross
// nobody fed are named in warnings.
TEST(CrossTable, ValuesAddedByScripts) {
    TableDataSet pay(QStringLiteral("Pay"));
    pay.parseCsv(QStringLiteral("Name,Year,Salary\nA,2000,10\nA,2000,20\nA,2001,30\nB,2000,5\n"));
    // `warning` set to nullptr means the case expects no warnings at all; otherwise the joined
    // warnings must contain the given text.
    const struct {
        const char* name;
        QString crossAttrs;
        const char* script;
        QList<QStringList> lines; // empty: the cross prints nothing
        const char* warning;
    } cases[] = {
        {"fed from the data band", QString(), kAddValues,
         lines({{"2000", "2001", "Grand Total", "of 1"},
                {"A", "30", "30", "60"},
                {"B", "5", "5"},
                {"Grand Total", "35", "30", "65"}}),
         nullptr},
        {"two row levels, one column level", QStringLiteral("RowLevels=\"2\""),
         "procedure RowsOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
         "  X.AddValue([<Pay.\"Name\">, <Pay.\"Year\">], ['sum'], [<Pay.\"Salary\">]);\nend;\nbegin\nend.",
         lines({{"sum", "Grand Total", "of 1"},
                {"A", "2000", "30", "30"},
                {"2001", "30", "30"},
                {"Total", "60", "60"},
                {"B", "2000", "5", "5"},
                {"Total", "5", "5"},
                {"Grand Total", "65", "65"}}),
         nullptr},
        {"nothing added", QString(), "begin\nend.", lines({{"of 1"}}), "no values were added to it"},
    };
    // Each case gets a fresh Report but shares the same `pay` data set. The first case's A/2000
    // cell must read 30 (10 + 20) and not 60, even though the report is prepared in two passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        enginetest::load(r, manualCrossTemplate(c.crossAttrs));
        r.addDataSet(&pay);
        r.scriptText = QString::fromUtf8(c.script);
        const PreparedReport p = enginetest::prepare(r);
        // The whole report, including "of 1" from TotalPages, must fit on a single page in every
        // case.
        ASSERT_EQ(p.pageCount(), 1);
        const QString warnings = r.warnings().join(QLatin1Char('\n'));
        if (c.warning) {
            EXPECT_TRUE(warnings.contains(QLatin1String(c.warning))) << warnings.toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        }
        EXPECT_EQ(textLines(p), c.lines);
    }
    {
        // A data-bound cross receives the same AddValue script. It must name the refusal in a
        // warning and still build its grid from its own data set.
        SCOPED_TRACE("a data-bound cross");
        Report r;
        enginetest::load(r,
                         templateXml(QStringLiteral(
                             "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"0\" Width=\"700\" "
                             "DataSetName=\"Pay\" OnBeforePrint=\"RowsOnBeforePrint\"/>"
                             "<TfrxReportSummary Name=\"S\" Top=\"40\" Height=\"30\" Width=\"700\">"
                             "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" "
                             "DataSetName=\"Pay\" RowFields.Text=\"Name\" ColumnFields.Text=\"Year\" "
                             "CellFields.Text=\"Salary\"/></TfrxReportSummary>")));
        r.addDataSet(&pay);
        r.scriptText = QString::fromLatin1(kAddValues);
        const PreparedReport p = enginetest::prepare(r);
        const QString warnings = r.warnings().join(QLatin1Char('\n'));
        EXPECT_TRUE(warnings.contains(QLatin1String("AddValue needs a cross-tab without a data set")))
            << warnings.toStdString();
        // The cross still prints its own records.
        EXPECT_EQ(textLines(p).value(1), lines({{"A", "30", "30", "60"}}).value(0));
    }
}

// NextCross: the second cross-tab prints right of the first, NextCrossGap apart, or below it when the
// band has no room left beside it, and never at its own place. Crosses naming each other in a ring print
// once each, with a warning.
TEST(CrossTable, NextCrossFollowsTheFirst) {
    // Each text the checks look for occurs in one grid only. The grand total 15 (10 + 5) belongs
    // to the first, while C and 2010 come only from `later`.
    TableDataSet pay(QStringLiteral("Pay"));
    pay.parseCsv(QStringLiteral("Name,Year,Salary\nA,2000,10\nB,2001,5\n"));
    TableDataSet later(QStringLiteral("Later"));
    later.parseCsv(QStringLiteral("Name,Year,Salary\nC,2010,3\nD,2011,4\n"));
    // Builds a data-bound cross with the same field layout each time. Only its name, data set,
    // left position and extra attributes change.
    auto cross = [](const char* name, const char* dataSet, double left, const QString& extra) {
        return QStringLiteral(
                   "<TfrxDBCrossView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"100\" Height=\"30\" "
                   "DataSetName=\"%3\" RowFields.Text=\"Name\" ColumnFields.Text=\"Year\" "
                   "CellFields.Text=\"Salary\" %4/>")
            .arg(QLatin1String(name))
            .arg(left)
            .arg(QLatin1String(dataSet), extra);
    };
    const struct {
        const char* name;
        bool room;
        bool ring; // the second names the first as its NextCross
    } cases[] = {{"beside", true, false}, {"below", false, false}, {"in a ring", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool room = c.room;
        // A 700-wide band leaves room for the second grid beside the first; a 300-wide band forces
        // it below. In every case the second's own Left of 150 must not be used.
        const int width = room ? 700 : 300;
        Report r;
        enginetest::load(
            r,
            templateXml(
                QStringLiteral(
                    "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"30\" Width=\"%1\">%2</TfrxReportTitle>"
                    "<TfrxReportSummary Name=\"S\" Top=\"100\" Height=\"30\" Width=\"%1\">%3"
                    "</TfrxReportSummary>")
                    .arg(width)
                    .arg(cross("First", "Pay", 0, QStringLiteral("NextCross=\"Second\" NextCrossGap=\"17\"")),
                         cross("Second", "Later", 150,
                               c.ring ? QStringLiteral("NextCross=\"First\"") : QString()))));
        r.addDataSet(&pay);
        r.addDataSet(&later);
        const PreparedReport p = enginetest::prepare(r);
        const QString warnings = r.warnings().join(QLatin1Char('\n'));
        // In a ring, Second names First back. A warning must say the chain comes back to First,
        // and every other case must prepare without warnings.
        if (c.ring) {
            EXPECT_TRUE(warnings.contains(QLatin1String("comes back to First"))) << warnings.toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        }
        // The first grid ends with its grand total 15; the second begins with its row header C and its
        // column header 2010. Each prints once.
        std::map<QString, std::vector<QRectF>> at;
        for (const auto& e : p.pages[0].elements)
            if (const auto* t = std::get_if<TextItem>(&e.item))
                at[t->lines.join(QLatin1Char(' '))].push_back(t->rect);
        // Exactly one of each text proves that no grid printed twice. This holds even in the ring
        // and at the second cross's own template position.
        ASSERT_EQ(at[QStringLiteral("15")].size(), 1u);
        ASSERT_EQ(at[QStringLiteral("C")].size(), 1u);
        ASSERT_EQ(at[QStringLiteral("2010")].size(), 1u);
        const QRectF firstCorner = at[QStringLiteral("15")][0];
        const double secondLeft = at[QStringLiteral("C")][0].left();
        const double secondTop = at[QStringLiteral("2010")][0].top();
        // The expected positions are measured from the 10 mm page margin, converted with
        // `kUnitsPerMm`.
        const double margin = 10 * kUnitsPerMm;
        if (room) {
            // Beside: the second grid starts 17 units (NextCrossGap) right of the first grid's
            // last cell. Its column header lies on the top margin, level with the first grid.
            EXPECT_NEAR(secondLeft, firstCorner.right() + 17, 0.5);
            EXPECT_NEAR(secondTop, margin, 0.5);
        } else {
            // Below: the second grid starts at the left margin. Its column header lies 17 units
            // under the bottom of the first grid's grand total cell.
            EXPECT_NEAR(secondLeft, margin, 0.5);
            EXPECT_NEAR(secondTop, firstCorner.bottom() + 17, 0.5);
        }
    }
}

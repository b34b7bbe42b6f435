// How pages follow their content: vertical bands packed after the row header with their own line
// counter and totals, a table wider than the paper cut into slices of columns without printing its rows
// twice, endless pages that grow down or across, and a page printed in the room the previous one left.

#include "EngineTestSupport.h"

#include "TableDataSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tarvex::engine;
using enginetest::templateXml;

namespace {

QString rowMemo(const QString& name, double left, double width, const QString& text) {
    return QStringLiteral(
               "<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" Height=\"20\" Text=\"%4\"/>")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(text);
}

// A multiplication table: rows counted by the script, a row-header column, `columns` data columns of 100
// units counted by <Line>, and a total column summing each row over the vertical data band.
// `more`: bands after the table's.
QByteArray tableTemplate(int rows, int columns, const QString& pageAttrs, const QString& more = QString()) {
    return templateXml(
        QStringLiteral("<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" RowCount=\"%1\" "
                       "OnBeforePrint=\"RowsOnBeforePrint\">%3%4%5</TfrxMasterData>"
                       "<TfrxHeader Name=\"RowHead\" Left=\"40\" Top=\"0\" Width=\"100\" Height=\"500\" "
                       "Vertical=\"True\"/>"
                       "<TfrxMasterData Name=\"Cols\" Left=\"150\" Top=\"0\" Width=\"100\" Height=\"500\" "
                       "Vertical=\"True\" RowCount=\"%2\"/>"
                       "<TfrxFooter Name=\"Sums\" Left=\"260\" Top=\"0\" Width=\"100\" Height=\"500\" "
                       "Vertical=\"True\"/>%6")
            .arg(rows)
            .arg(columns)
            .arg(rowMemo(QStringLiteral("Head"), 40, 100, QStringLiteral("row [Y]")),
                 rowMemo(QStringLiteral("Cell"), 150, 100, QStringLiteral("[Y]x[Line]=[Y * Line]")),
                 rowMemo(QStringLiteral("Sum"), 260, 100, QStringLiteral("sum [SUM(Y * Line, Cols)]")), more),
        QString(), pageAttrs);
}

const char* const kCountRows =
    "var Y: Integer;\n"
    "procedure RowsOnBeforePrint(Sender: TfrxComponent);\nbegin\n  Inc(Y);\nend;\n\n"
    "begin\n  Y := 0;\nend.";

double rightmost(const PreparedPage& page) {
    double r = 0;
    for (const auto& e : page.elements)
        if (const auto* t = std::get_if<TextItem>(&e.item))
            r = std::max(r, t->rect.right());
    return r;
}

} // namespace

TEST(PageFlow, VerticalBandsCountColumnsAndWideTablesContinueWithoutPrintingRowsAgain) {
    Report r;
    enginetest::load(r, tableTemplate(3, 9, QString()));
    r.scriptText = QString::fromLatin1(kCountRows);
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    // 718 units across: the row header and six columns, then the row header, three columns and the totals.
    ASSERT_EQ(p.pageCount(), 2);
    QStringList first;
    QStringList second;
    for (int y = 1; y <= 3; ++y) {
        first << QStringLiteral("row %1").arg(y);
        for (int x = 1; x <= 6; ++x)
            first << QStringLiteral("%1x%2=%3").arg(y).arg(x).arg(y * x);
        second << QStringLiteral("row %1").arg(y);
        for (int x = 7; x <= 9; ++x)
            second << QStringLiteral("%1x%2=%3").arg(y).arg(x).arg(y * x);
        second << QStringLiteral("sum %1").arg(45 * y);
    }
    EXPECT_EQ(enginetest::texts(p, 0), first);
    EXPECT_EQ(enginetest::texts(p, 1), second);
    // The row header starts at the band's left edge and the data columns follow it without the gap the
    // designer left, on both pages.
    for (int page = 0; page < 2; ++page) {
        for (const auto& e : p.pages[size_t(page)].elements) {
            const auto* t = std::get_if<TextItem>(&e.item);
            if (t && t->lines.value(0).contains(QLatin1Char('x'))) {
                EXPECT_NEAR(std::remainder(t->rect.left() - 10 * kUnitsPerMm, 100.0), 0.0, 0.01) << page;
            } else if (t && t->lines.value(0).startsWith(QLatin1String("row"))) {
                EXPECT_NEAR(t->rect.left(), 10 * kUnitsPerMm, 0.01) << page;
            }
        }
    }
}

// Totals over a vertical band: a row's total column sums the row's cells, a footer row's cell under the
// data column sums that column's cells over the rows.
TEST(PageFlow, TotalsPerRowAndPerColumnOfAVerticalBand) {
    Report r;
    enginetest::load(
        r, tableTemplate(3, 4, QString(),
                         QStringLiteral("<TfrxFooter Name=\"Totals\" Top=\"40\" Height=\"20\" "
                                        "Width=\"700\">%1%2</TfrxFooter>")
                             .arg(rowMemo(QStringLiteral("TotalHead"), 40, 100, QStringLiteral("total")),
                                  rowMemo(QStringLiteral("ColumnSum"), 150, 100,
                                          QStringLiteral("[SUM(Y * Line, Rows)]")))));
    r.scriptText = QString::fromLatin1(kCountRows);
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(p.pageCount(), 1);
    QStringList expected;
    for (int y = 1; y <= 3; ++y) {
        expected << QStringLiteral("row %1").arg(y);
        for (int x = 1; x <= 4; ++x)
            expected << QStringLiteral("%1x%2=%3").arg(y).arg(x).arg(y * x);
        expected << QStringLiteral("sum %1").arg(10 * y);
    }
    expected << QStringLiteral("total");
    for (int x = 1; x <= 4; ++x)
        expected << QString::number(6 * x); // x * (1 + 2 + 3)
    EXPECT_EQ(enginetest::texts(p, 0), expected);
}

TEST(PageFlow, EndlessPagesGrowWithTheirContent) {
    const struct {
        const char* attrs;
        int rows;
        int columns;
        bool taller;
        bool wider;
    } cases[] = {
        {"EndlessHeight=\"True\"", 80, 2, true, false},
        {"EndlessWidth=\"True\"", 3, 12, false, true},
        {"EndlessHeight=\"True\" EndlessWidth=\"True\"", 80, 12, true, true},
    };
    const QSizeF a4(210 * kUnitsPerMm, 297 * kUnitsPerMm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        Report r;
        enginetest::load(r, tableTemplate(c.rows, c.columns, QLatin1String(c.attrs)));
        r.scriptText = QString::fromLatin1(kCountRows);
        const PreparedReport p = enginetest::prepare(r);
        ASSERT_EQ(p.pageCount(), 1);
        const PreparedPage& page = p.pages[0];
        const QStringList texts = enginetest::texts(p, 0);
        EXPECT_TRUE(
            texts.contains(QStringLiteral("%1x%2=%3").arg(c.rows).arg(c.columns).arg(c.rows * c.columns)));
        if (c.taller) {
            // As tall as the rows with the margins.
            EXPECT_NEAR(page.size.height(), c.rows * 20 + 20 * kUnitsPerMm, 1.0);
        } else {
            EXPECT_EQ(page.size.height(), a4.height());
        }
        if (c.wider)
            EXPECT_NEAR(page.size.width(), rightmost(page) + 10 * kUnitsPerMm, 0.5);
        else
            EXPECT_EQ(page.size.width(), a4.width());
    }
}

TEST(PageFlow, PrintOnPreviousPageStartsInTheRoomLeft) {
    for (const bool onPrevious : {false, true}) {
        SCOPED_TRACE(onPrevious);
        const QByteArray xml =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>"
                "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T1\" Top=\"0\" Height=\"40\" "
                "Width=\"700\">%1</TfrxReportTitle>"
                "<TfrxPageFooter Name=\"F1\" Top=\"200\" Height=\"20\" Width=\"700\">%3</TfrxPageFooter>"
                "</TfrxReportPage>"
                "<TfrxReportPage Name=\"Page2\" PrintOnPreviousPage=\"%4\"><TfrxReportTitle Name=\"T2\" "
                "Top=\"0\" Height=\"40\" Width=\"700\">%2</TfrxReportTitle></TfrxReportPage></TfrxReport>")
                .arg(rowMemo(QStringLiteral("A"), 0, 100, QStringLiteral("first")),
                     rowMemo(QStringLiteral("B"), 0, 100, QStringLiteral("second")),
                     rowMemo(QStringLiteral("P"), 0, 100, QStringLiteral("page [Page#]")),
                     onPrevious ? QStringLiteral("True") : QStringLiteral("False"))
                .toUtf8();
        Report r;
        enginetest::load(r, xml);
        const PreparedReport p = enginetest::prepare(r);
        if (!onPrevious) {
            ASSERT_EQ(p.pageCount(), 2);
            continue;
        }
        ASSERT_EQ(p.pageCount(), 1);
        EXPECT_EQ(enginetest::texts(p, 0),
                  (QStringList{QStringLiteral("first"), QStringLiteral("page 1"), QStringLiteral("second")}));
        std::map<QString, double> top;
        for (const auto& e : p.pages[0].elements)
            if (const auto* t = std::get_if<TextItem>(&e.item))
                top[t->lines.value(0)] = t->rect.top();
        EXPECT_NEAR(top[QStringLiteral("second")] - top[QStringLiteral("first")], 40, 0.01);
    }
}

// Real templates print what their designer showed: every cell field of a cross-tab with its own totals,
// the column header and footer of each page column, and barcodes at the module width and wide-bar ratio
// the object asks for.

#include "EngineTestSupport.h"

#include "PropData.h"
#include "Render.h"
#include "TableDataSet.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using namespace tarvex::engine;
using enginetest::anyWarning;
using enginetest::kMargin;
using enginetest::templateXml;

namespace {

/// Where the text items reading `text` lie on `page`, in placing order.
std::vector<QRectF> textRects(const PreparedReport& r, int page, const QString& text) {
    std::vector<QRectF> out;
    for (const PreparedElement& e : r.pages[size_t(page)].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item); t && t->lines.join(QLatin1Char(' ')) == text)
            out.push_back(t->rect);
    return out;
}

// Sample memos of a cross-tab with two cell fields: one per field for each of data cell, row total,
// column total and grand total; cell functions as given.
QString crossMemos(const QString& functions) {
    QByteArray cells;
    for (int i = 0; i < 8; ++i)
        cells += "<TfrxMemoView Width=\"50\" Height=\"20\" DisplayFormat.FormatStr=\"%2.1f\" "
                 "DisplayFormat.Kind=\"fkNumeric\" Text=\"0\"/>";
    PropData pd;
    pd.setValue(
        QStringLiteral("Memos"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><cross><cellmemos>" + cells +
            "</cellmemos>"
            "<cellheadermemos><TfrxMemoView Text=\"\"/><TfrxMemoView Text=\"Max height\"/></cellheadermemos>"
            "<columnmemos><TfrxMemoView Width=\"50\" Height=\"24\" Text=\"\"/></columnmemos>"
            "<rowmemos><TfrxMemoView Width=\"80\" Height=\"20\" Text=\"\"/></rowmemos>"
            "<columntotalmemos><TfrxMemoView Width=\"50\" Height=\"24\" Text=\"All\"/></columntotalmemos>"
            "<rowtotalmemos><TfrxMemoView Width=\"80\" Height=\"20\" Text=\"Sum\"/></rowtotalmemos>"
            "<cellfunctions>" +
            functions.toUtf8() +
            "</cellfunctions><columnsort><item 0/></columnsort><rowsort><item 0/></rowsort></cross>");
    return pd.encodeHex();
}

} // namespace

// Two cell fields, summed and maximised: each cell prints both values, one under the other or (PlainCells)
// side by side under a column header spanning them, and every total row and column has both. The rows
// come sorted although the data start with C2.
TEST(TemplateFidelity, CrossTabPrintsEveryCellFieldWithItsTotals) {
    TableDataSet runs(QStringLiteral("Runs"));
    runs.setColumns(
        {QStringLiteral("Column"), QStringLiteral("Gas"), QStringLiteral("Area"), QStringLiteral("Height")});
    runs.addRow({Value(QStringLiteral("C2")), Value(QStringLiteral("N2")), Value(2.0), Value(qint64(7))});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("He")), Value(1.5), Value(qint64(3))});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("He")), Value(0.25), Value(qint64(9))});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("N2")), Value(4.0), Value(qint64(1))});
    struct Case {
        const char* name;
        QString attrs;
        QStringList texts;
        double gridHeight;
    };
    const QString area = QStringLiteral("Area");
    const QString maxH = QStringLiteral("Max height");
    const std::vector<Case> cases = {
        {"one under another",
         QString(),
         {QStringLiteral("He"),
          QStringLiteral("N2"),
          QStringLiteral("All"),
          QStringLiteral("C1"),
          area,
          maxH,
          QStringLiteral("1.8"),
          QStringLiteral("9.0"),
          QStringLiteral("4.0"),
          QStringLiteral("1.0"),
          QStringLiteral("5.8"),
          QStringLiteral("9.0"),
          QStringLiteral("C2"),
          area,
          maxH,
          QStringLiteral("2.0"),
          QStringLiteral("7.0"),
          QStringLiteral("2.0"),
          QStringLiteral("7.0"),
          QStringLiteral("Sum"),
          area,
          maxH,
          QStringLiteral("1.8"),
          QStringLiteral("9.0"),
          QStringLiteral("6.0"),
          QStringLiteral("7.0"),
          QStringLiteral("7.8"),
          QStringLiteral("9.0"),
          QStringLiteral("below")},
         24 + 3 * 2 * 20},
        {"side by side",
         QStringLiteral("PlainCells=\"True\""),
         {QStringLiteral("He"),
          area,
          maxH,
          QStringLiteral("N2"),
          area,
          maxH,
          QStringLiteral("All"),
          area,
          maxH,
          QStringLiteral("C1"),
          QStringLiteral("1.8"),
          QStringLiteral("9.0"),
          QStringLiteral("4.0"),
          QStringLiteral("1.0"),
          QStringLiteral("5.8"),
          QStringLiteral("9.0"),
          QStringLiteral("C2"),
          QStringLiteral("2.0"),
          QStringLiteral("7.0"),
          QStringLiteral("2.0"),
          QStringLiteral("7.0"),
          QStringLiteral("Sum"),
          QStringLiteral("1.8"),
          QStringLiteral("9.0"),
          QStringLiteral("6.0"),
          QStringLiteral("7.0"),
          QStringLiteral("7.8"),
          QStringLiteral("9.0"),
          QStringLiteral("below")},
         24 + 20 + 3 * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        enginetest::load(
            r,
            templateXml(
                QStringLiteral(
                    "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"30\" Width=\"700\" Stretched=\"True\">"
                    "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" "
                    "DataSetName=\"Runs\" RowFields.Text=\"Column\""
                    " ColumnFields.Text=\"Gas\" CellFields.Text=\"Area&#13;&#10;Height\" %1 "
                    "PropData=\"%2\"/></TfrxReportTitle>"
                    "<TfrxMasterData Name=\"After\" Top=\"100\" Height=\"20\" Width=\"700\" RowCount=\"1\">"
                    "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
                    "Text=\"below\"/></TfrxMasterData>")
                    .arg(c.attrs, crossMemos(QStringLiteral("<item 1/><item 3/>")))));
        r.addDataSet(&runs);
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p.pageTexts(0), c.texts);
        const auto below = textRects(p, 0, QStringLiteral("below"));
        ASSERT_EQ(below.size(), 1u);
        EXPECT_NEAR(below[0].top(), kMargin + c.gridHeight, 0.01); // the band grew to the whole grid
        // Each column header spans the cells of its column: He over both of its values.
        const QRectF he = textRects(p, 0, QStringLiteral("He")).at(0);
        const auto areas = textRects(p, 0, area);
        const auto heights = textRects(p, 0, maxH);
        if (c.attrs.isEmpty()) {
            EXPECT_NEAR(heights[0].top() - areas[0].top(), 20, 0.01);
        } else {
            EXPECT_NEAR(he.left(), areas[0].left(), 0.01);
            EXPECT_NEAR(he.right(), heights[0].right(), 0.01);
            EXPECT_GE(heights[0].width(), 50); // widened to its name, never below the sample
        }
    }
    {
        SCOPED_TRACE("an aggregate the engine does not know, and a text summed");
        Report r;
        enginetest::load(
            r, templateXml(
                   QStringLiteral(
                       "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"30\" Width=\"700\" Stretched=\"True\">"
                       "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" "
                       "DataSetName=\"Runs\" RowFields.Text=\"Column\""
                       " ColumnFields.Text=\"Gas\" CellFields.Text=\"Area&#13;&#10;Gas\" "
                       "PropData=\"%1\"/></TfrxReportTitle>")
                       .arg(crossMemos(QStringLiteral("<item 9/><item 1/>")))));
        r.addDataSet(&runs);
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(anyWarning(r, {QStringLiteral("X (TfrxDBCrossView)"), QStringLiteral("aggregate 9"),
                                   QStringLiteral("Area")}))
            << r.warnings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(anyWarning(r, {QStringLiteral("X (TfrxDBCrossView)"), QStringLiteral("Gas holds text")}));
        EXPECT_TRUE(p.pageTexts(0).contains(QStringLiteral("7.8"))); // the unknown aggregate sums
    }
}

// A page of two columns prints its column header at the top of each column and its column footer under
// each column's last record, at the column's own left edge (ColumnPositions may start off the margin);
// the footer's totals count its own column.
TEST(TemplateFidelity, PageColumnsRepeatTheirHeaderAndFooter) {
    const double record = 50 * kUnitsPerMm;
    Report r;
    enginetest::load(
        r, templateXml(
               QStringLiteral(
                   "<TfrxColumnHeader Name=\"CH\" Top=\"0\" Height=\"20\" Width=\"300\">"
                   "<TfrxMemoView Name=\"H\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
                   "Text=\"head\"/></TfrxColumnHeader>"
                   "<TfrxMasterData Name=\"D\" Top=\"40\" Height=\"%1\" Width=\"300\" RowCount=\"12\">"
                   "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"rec "
                   "[Line]\"/></TfrxMasterData>"
                   "<TfrxColumnFooter Name=\"CF\" Top=\"300\" Height=\"20\" Width=\"300\">"
                   "<TfrxMemoView Name=\"F\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"foot "
                   "[COUNT(D)]\"/></TfrxColumnFooter>")
                   .arg(record),
               QString(),
               QStringLiteral("Columns=\"2\" ColumnWidth=\"90\" ColumnPositions.Text=\"5&#13;&#10;100\"")));
    const PreparedReport p = enginetest::prepare(r);
    // 277 mm of body less header and footer hold five records a column: 5 + 5 on page 1, 2 on page 2.
    ASSERT_EQ(p.pageCount(), 2);
    const double x0 = kMargin + 5 * kUnitsPerMm;
    const double x1 = kMargin + 100 * kUnitsPerMm;
    struct Expect {
        int page;
        const char* text;
        std::vector<QPointF> at;
    };
    const std::vector<Expect> expects = {
        {0, "head", {{x0, kMargin}, {x1, kMargin}}},
        {0, "foot 5", {{x0, kMargin + 20 + 5 * record}, {x1, kMargin + 20 + 5 * record}}},
        {1, "head", {{x0, kMargin}}},
        {1, "foot 2", {{x0, kMargin + 20 + 2 * record}}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(
            QStringLiteral("%1 on page %2").arg(QLatin1String(e.text)).arg(e.page + 1).toStdString());
        const auto rects = textRects(p, e.page, QLatin1String(e.text));
        ASSERT_EQ(rects.size(), e.at.size());
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i].left(), e.at[i].x(), 0.01);
            EXPECT_NEAR(rects[i].top(), e.at[i].y(), 0.01);
        }
    }
    EXPECT_NEAR(textRects(p, 0, QStringLiteral("rec 6")).at(0).left(), x1, 0.01);
    EXPECT_NEAR(textRects(p, 0, QStringLiteral("rec 6")).at(0).top(), kMargin + 20, 0.01);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
}

// A narrow element is Zoom report units wide and a wide one WideBarRatio times that (the designer's
// sizing: Code 39 of "12345678" at zoom 1 is the 129 units its object has); without AutoSize the bars
// fill the object. The bars still decode; a ratio readers cannot take is drawn with the nearest one
// they can, and named.
TEST(TemplateFidelity, BarcodeZoomAndWideBarRatioSetTheBarWidths) {
    struct Case {
        const char* type;
        const char* text;
        QString attrs;
        double narrow;
        double wide; // negative: not checked
        double total;
        QString decoded; // zbarimg's "TYPE:data"
        QString warning;
    };
    const std::vector<Case> cases = {
        {"bcCode39", "12345678", QString(), 1, 2, 129, QStringLiteral("CODE-39:12345678"), QString()},
        {"bcCode39", "12345678", QStringLiteral("WideBarRatio=\"3\" Zoom=\"1,5\""), 1.5, 4.5,
         1.5 * (69 + 30 * 3), QStringLiteral("CODE-39:12345678"), QString()},
        {"bcCode_2_5_interleaved", "12345678", QStringLiteral("WideBarRatio=\"2.5\" Zoom=\"2\""), 2, 5,
         2 * (30 + 17 * 2.5), QStringLiteral("I2/5:12345678"), QString()},
        // Codabar (start A, stop B added): the symbol's last narrow element is a space, which draws nothing.
        {"bcCodeCodabar", "12345678", QStringLiteral("WideBarRatio=\"3\" Zoom=\"2\""), 2, 6,
         2 * (57 + 22 * 3), QStringLiteral("Codabar:A12345678B"), QString()},
        {"bcCode39", "12345678", QStringLiteral("WideBarRatio=\"1.2\" Zoom=\"2\""), 2, 4, 2 * 129,
         QStringLiteral("CODE-39:12345678"), QStringLiteral("WideBarRatio 1.2 is outside 2 to 3")},
        // 101 modules: start, six characters and the check character of 11, the stop of 13.
        {"bcCode128B", "Tarvex", QStringLiteral("AutoSize=\"False\""), 400.0 / 101, -1, 400,
         QStringLiteral("CODE-128:Tarvex"), QString()},
    };
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QTemporaryDir tmp;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.type), c.attrs).toStdString());
        Report r;
        enginetest::load(
            r,
            templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"200\" Width=\"700\">"
                                       "<TfrxBarCodeView Name=\"B\" Left=\"50\" Top=\"20\" Width=\"%1\" "
                                       "Height=\"90\" BarType=\"%2\" Text=\"%3\" %4/>"
                                       "</TfrxReportTitle>")
                            .arg(c.attrs.isEmpty() ? 129 : 400)
                            .arg(QLatin1String(c.type), QLatin1String(c.text), c.attrs)));
        const PreparedReport p = enginetest::prepare(r);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(anyWarning(r, {QStringLiteral("B (TfrxBarCodeView)"), c.warning}))
                << r.warnings().join(QLatin1Char('\n')).toStdString();
        }
        double narrow = 1e9;
        double wide = 0;
        double left = 1e9;
        double right = 0;
        for (const PreparedElement& e : p.pages[0].elements)
            if (const auto* bar = std::get_if<RectItem>(&e.item)) {
                narrow = std::min(narrow, bar->rect.width());
                wide = std::max(wide, bar->rect.width());
                left = std::min(left, bar->rect.left());
                right = std::max(right, bar->rect.right());
            }
        EXPECT_NEAR(narrow, c.narrow, 0.01);
        if (c.wide >= 0) {
            EXPECT_NEAR(wide, c.wide, 0.01);
        }
        EXPECT_NEAR(left, kMargin + 50, 0.01);
        EXPECT_NEAR(right - left, c.total, 0.01);
        if (zbar.isEmpty())
            continue;
        QString error;
        const QStringList files = exportImages(p, tmp.filePath(QStringLiteral("bars%1.png").arg(++n)),
                                               QStringLiteral("PNG"), 200, &error);
        ASSERT_EQ(files.size(), 1) << error.toStdString();
        QProcess z;
        z.start(zbar, {QStringLiteral("--quiet"), files.front()});
        ASSERT_TRUE(z.waitForFinished(60000));
        const QStringList found =
            QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(found.contains(c.decoded))
            << "zbarimg read: " << found.join(QLatin1String(" | ")).toStdString();
    }
    if (zbar.isEmpty())
        GTEST_SKIP() << "bar widths checked; zbarimg (zbar-tools) is not installed to decode them";
}

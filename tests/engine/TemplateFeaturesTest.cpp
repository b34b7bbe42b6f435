// What real templates use beyond plain bands: objects placed on the page itself, columns of a page and
// of a data band, barcodes, gradients, dot-matrix pages, inherited templates, and the warnings for
// whatever is still not drawn.

#include "EngineTestSupport.h"

#include "PropData.h"
#include "Render.h"
#include "TableDataSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using namespace tarvex::engine;
using enginetest::anyWarning;
using enginetest::kMargin;
using enginetest::templateXml;

namespace {

/// Where the first text item reading `text` lies on `page`; a null rect when there is none.
QRectF textRect(const PreparedReport& r, int page, const QString& text) {
    // Elements are scanned in page order, so the first match wins. A text's wrapped lines are
    // joined with single spaces before comparing, so a memo that wrapped still matches its full
    // text. The page must be a valid index into the pages.
    for (const PreparedElement& e : r.pages[size_t(page)].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item); t && t->lines.join(QLatin1Char(' ')) == text)
            return t->rect;
    // Callers test isNull before using the rect. A missing text also gives left and top of 0, so a
    // near-check against the margin fails instead of passing by chance.
    return QRectF();
}

// Counts the elements whose item variant currently holds T. T must be one of the item
// alternatives, or holds_alternative does not compile.
template <class T> int countItems(const PreparedPage& page) {
    int n = 0;
    for (const PreparedElement& e : page.elements)
        n += std::holds_alternative<T>(e.item) ? 1 : 0;
    return n;
}

// If the open fails, ASSERT_TRUE marks the test failed but returns only from this helper, so the
// caller goes on. The QFile closes when it goes out of scope, which flushes the bytes before the
// caller loads the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A form drawn with objects on the page itself prints them on every page of the report, at their place
// relative to the margins, beneath what the bands print.
TEST(TemplateFeatures, PageObjectsPrintOnEveryPage) {
    // The band's four rows of 400 units each cannot all fit on one page, so the report runs to at
    // least two pages. That gives the page objects, the stamp memo and the rule line, more than
    // one page to repeat on.
    Report r;
    enginetest::load(
        r,
        templateXml(QStringLiteral(
            "<TfrxMemoView Name=\"Stamp\" Left=\"500\" Top=\"5\" Width=\"150\" Height=\"20\" Text=\"FORM "
            "7\"/>"
            "<TfrxLineView Name=\"Rule\" Left=\"0\" Top=\"30\" Width=\"700\" Height=\"0\" Frame.Typ=\"4\"/>"
            "<TfrxMasterData Name=\"D\" Top=\"100\" Height=\"400\" Width=\"700\" RowCount=\"4\">"
            "<TfrxMemoView Name=\"Row\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"row "
            "[Line]\"/></TfrxMasterData>")));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_GE(p.pageCount(), 2);
    // On each page the stamp sits at its own Left and Top, shifted only by the margin, e.g.
    // kMargin + 500 across. The rule line is printed exactly once per page and the data rows add
    // no lines.
    for (int page = 0; page < p.pageCount(); ++page) {
        SCOPED_TRACE(page);
        const QRectF stamp = textRect(p, page, QStringLiteral("FORM 7"));
        ASSERT_FALSE(stamp.isNull());
        EXPECT_NEAR(stamp.left(), kMargin + 500, 0.01);
        EXPECT_NEAR(stamp.top(), kMargin + 5, 0.01);
        EXPECT_EQ(countItems<LineItem>(p.pages[size_t(page)]), 1);
    }
    // The third row landing on the second page shows the bands really continued past the first
    // page while the page objects repeated.
    EXPECT_FALSE(textRect(p, 1, QStringLiteral("row 3")).isNull());
    // Both page objects are kinds the engine draws, so no warning is expected; any warning is
    // printed to explain the failure.
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
}

// Seven records in three columns: a data band with Columns lays them side by side, three to a row;
// a page with Columns fills one column down before the next.
TEST(TemplateFeatures, ThreeColumnsOfSevenRecords) {
    // For record i, the expected left is kMargin + 5 + column × columnStep and the expected top is
    // kMargin + row × bandHeight. The 5 is the memo's own Left inside the band.
    struct Case {
        const char* name;
        QString pageAttrs;
        QString bandAttrs;
        double bandHeight;
        // expected (column, row) of records 1..7
        std::vector<std::pair<int, int>> cells;
        double columnStep;
    };
    // Band-column sizes are read as plain units: a width of 200 plus a gap of 10 gives a step of
    // 210. Page-column positions and the page-column band height are scaled by kUnitsPerMm, since
    // the page measures them in millimetres.
    const double mm = kUnitsPerMm;
    const std::vector<Case> cases = {
        {"band columns",
         QString(),
         QStringLiteral("Columns=\"3\" ColumnWidth=\"200\" ColumnGap=\"10\""),
         30,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
         210},
        // A page of 297 mm with 10 mm margins holds three 90 mm records in a column.
        {"page columns",
         QStringLiteral(
             "Columns=\"3\" ColumnWidth=\"60\" ColumnPositions.Text=\"0&#13;&#10;60&#13;&#10;120\""),
         QString(),
         90 * mm,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}},
         60 * mm},
    };
    // Each case loads a fresh report. The band height goes into %1 and the band's column
    // attributes into %2, which is empty for the page case. The page attributes are passed as
    // templateXml's third argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        enginetest::load(
            r, templateXml(
                   QStringLiteral(
                       "<TfrxMasterData Name=\"D\" Top=\"0\" Height=\"%1\" Width=\"700\" RowCount=\"7\" %2>"
                       "<TfrxMemoView Name=\"M\" Left=\"5\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"rec "
                       "[Line]\"/></TfrxMasterData>")
                       .arg(c.bandHeight)
                       .arg(c.bandAttrs),
                   QString(), c.pageAttrs));
        const PreparedReport p = enginetest::prepare(r);
        // In both layouts all seven records fit one page: at most three rows of 30 units, or three
        // columns of three 90 mm records each.
        ASSERT_EQ(p.pageCount(), 1);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i + 1);
            const QRectF at = textRect(p, 0, QStringLiteral("rec %1").arg(i + 1));
            ASSERT_FALSE(at.isNull());
            // Band case, record 5 is cell (1, 1): left is kMargin + 5 + 210 and top is kMargin +
            // 30. Page case, record 7 is cell (2, 0): left is kMargin + 5 + 120 mm and top is
            // kMargin.
            EXPECT_NEAR(at.left(), kMargin + 5 + c.cells[size_t(i)].first * c.columnStep, 0.01);
            EXPECT_NEAR(at.top(), kMargin + c.cells[size_t(i)].second * c.bandHeight, 0.01);
        }
    }
}

// The last column full, the next record starts a new page in the first column again.
TEST(TemplateFeatures, PageColumnsContinueOnTheNextPage) {
    // Each record is 130 mm tall, so with the page size assumed in the earlier case a column holds
    // two records. Records 1–2 fill column 0 and 3–4 fill column 1 on the first page. Records 5–6
    // start over in column 0 on the second page, and record 7 goes into column 1 there.
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral(
                           "<TfrxMasterData Name=\"D\" Top=\"0\" Height=\"%1\" Width=\"300\" RowCount=\"7\">"
                           "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
                           "Text=\"rec [Line]\"/></TfrxMasterData>")
                           .arg(130 * kUnitsPerMm),
                       QString(), QStringLiteral("Columns=\"2\" ColumnWidth=\"95\"")));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 2);
    // Record 3 opens the second column, one ColumnWidth of 95 mm to the right of the margin.
    EXPECT_NEAR(textRect(p, 0, QStringLiteral("rec 3")).left(), kMargin + 95 * kUnitsPerMm, 0.01);
    // Record 5 is the first record after both columns are full, so it appears on page two back at
    // the top-left margin.
    EXPECT_NEAR(textRect(p, 1, QStringLiteral("rec 5")).left(), kMargin, 0.01);
    EXPECT_NEAR(textRect(p, 1, QStringLiteral("rec 5")).top(), kMargin, 0.01);
}

// Bars drawn by the engine decode back to the text with a barcode reader, for the linear symbologies
// templates use and for the 2-D ones; rotated bars too.
TEST(TemplateFeatures, BarcodesDecodeToTheirText) {
    // findExecutable returns an empty string when zbarimg is not on the PATH. The test is then
    // skipped rather than failed.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    // The element and type pick the XML tag and BarType. The text and extra attributes build the
    // object, and decoded must equal one whole output line of zbarimg.
    struct Case {
        const char* element;
        const char* type;
        QString text;
        QString extra;
        QString decoded; // zbarimg's "TYPE:data"
    };
    // The EAN cases give the data without its check digit. For the EAN-13 data, weights 1 and 3
    // alternating from the left sum to 89, so the appended check digit is 1. For EAN-8, weights 3
    // and 1 sum to 86, giving 4. The rotated Code 39 case reads the same way once turned.
    const std::vector<Case> cases = {
        {"TfrxBarCodeView", "bcCode128B", QStringLiteral("Tarvex-42"), QString(),
         QStringLiteral("CODE-128:Tarvex-42")},
        {"TfrxBarCodeView", "bcCode128C", QStringLiteral("12345678"), QString(),
         QStringLiteral("CODE-128:12345678")},
        {"TfrxBarCodeView", "bcCode39", QStringLiteral("AB-12"), QString(), QStringLiteral("CODE-39:AB-12")},
        {"TfrxBarCodeView", "bcCode_2_5_interleaved", QStringLiteral("12345678"), QString(),
         QStringLiteral("I2/5:12345678")},
        {"TfrxBarCodeView", "bcCodeEAN13", QStringLiteral("400638133393"),
         QStringLiteral("CalcCheckSum=\"True\""), QStringLiteral("EAN-13:4006381333931")},
        {"TfrxBarCodeView", "bcCodeEAN8", QStringLiteral("9638507"), QString(),
         QStringLiteral("EAN-8:96385074")},
        {"TfrxBarCodeView", "bcCode39", QStringLiteral("ROT90"), QStringLiteral("Rotation=\"90\""),
         QStringLiteral("CODE-39:ROT90")},
        {"TfrxBarcode2DView", "bcCodeQR", QStringLiteral("Проба 5 / sample"), QString(),
         QStringLiteral("QR-Code:Проба 5 / sample")},
    };
    // One temporary folder holds every image. Files are named by BarType, so the two bcCode39
    // cases write the same file. The second write is harmless because each image is read by
    // zbarimg before the next case runs.
    QTemporaryDir tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const bool rotated = c.extra.contains(QLatin1String("Rotation"));
        const bool twoD = QLatin1String(c.element) == QLatin1String("TfrxBarcode2DView");
        // Linear bars get a wide, short box. A rotation of 90 needs the box turned too, so the
        // bars run along its height. 2-D symbols get a square.
        const QString size = twoD      ? QStringLiteral("Width=\"200\" Height=\"200\"")
                             : rotated ? QStringLiteral("Width=\"90\" Height=\"400\"")
                                       : QStringLiteral("Width=\"400\" Height=\"90\"");
        Report r;
        enginetest::load(
            r,
            templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"500\" Width=\"700\">"
                                       "<%1 Name=\"B\" Left=\"100\" Top=\"50\" %2 BarType=\"%3\" Text=\"%4\" "
                                       "%5/></TfrxReportTitle>")
                            .arg(QLatin1String(c.element), size, QLatin1String(c.type),
                                 c.text.toHtmlEscaped(), c.extra)));
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        QString error;
        const QStringList files =
            exportImages(p, tmp.filePath(QStringLiteral("%1.png").arg(QLatin1String(c.type))),
                         QStringLiteral("PNG"), 200, &error);
        // The report title makes a single page, so exactly one image is expected. Any export error
        // message is shown on failure.
        ASSERT_EQ(files.size(), 1) << error.toStdString();
        QProcess z;
        // --quiet stops zbarimg from printing its summary, so standard output holds only the
        // decoded TYPE:data lines.
        z.start(zbar, {QStringLiteral("--quiet"), files.front()});
        ASSERT_TRUE(z.waitForFinished(60000));
        // SkipEmptyParts drops the empty piece after the trailing newline. contains then needs an
        // exact match with one decoded line.
        const QStringList found =
            QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_TRUE(found.contains(c.decoded))
            << "zbarimg read: " << found.join(QLatin1String(" | ")).toStdString();
    }
}

// The human-readable text goes under the bars; a text the symbology cannot take is named in a warning
// and printed in place of the bars.
TEST(TemplateFeatures, BarcodeTextAndRefusedData) {
    // Good takes its text from an expression, which evaluates to AB1. Bad gives letters to a
    // digits-only symbology. Odd names a BarType the engine does not know.
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"300\" Width=\"700\">"
                                      "<TfrxBarCodeView Name=\"Good\" Left=\"0\" Top=\"0\" Width=\"200\" "
                                      "Height=\"80\" BarType=\"bcCode39\" Expression=\"'A' + 'B1'\"/>"
                                      "<TfrxBarCodeView Name=\"Bad\" Left=\"0\" Top=\"100\" Width=\"200\" "
                                      "Height=\"80\" BarType=\"bcCodeEAN13\" Text=\"12AB\"/>"
                                      "<TfrxBarCodeView Name=\"Odd\" Left=\"300\" Top=\"100\" Width=\"200\" "
                                      "Height=\"80\" BarType=\"bcNoSuchCode\" Text=\"1\"/>"
                                      "</TfrxReportTitle>")));
    const PreparedReport p = enginetest::prepare(r);
    const QRectF caption = textRect(p, 0, QStringLiteral("AB1"));
    ASSERT_FALSE(caption.isNull());
    // The bars start at the margin and are 80 units tall, so a caption placed beneath them starts
    // lower than half that height.
    EXPECT_GT(caption.top(), kMargin + 40); // below the bars
    // Bars are drawn as filled RectItems, so a count above 20 shows that a symbol was actually
    // drawn.
    EXPECT_GT(countItems<RectItem>(p.pages[0]), 20);
    EXPECT_TRUE(
        anyWarning(r, {QStringLiteral("Bad"), QStringLiteral("TfrxBarCodeView"), QStringLiteral("12AB")}))
        << r.warnings().join(QLatin1Char('\n')).toStdString();
    // The refused text itself still prints where the bars would be.
    EXPECT_FALSE(textRect(p, 0, QStringLiteral("12AB")).isNull());
    EXPECT_TRUE(anyWarning(
        r, {QStringLiteral("Odd"), QStringLiteral("bcNoSuchCode"), QStringLiteral("not supported")}));
    // Exactly two warnings, one for Bad and one for Odd, so the good barcode added none.
    EXPECT_EQ(r.warnings().size(), 2);
}

// The 2-D symbols the reader cannot check: drawn as modules of the symbol's own grid, square for matrix
// symbols, without a warning.
TEST(TemplateFeatures, TwoDimensionalSymbolsDrawModules) {
    // ShowText is False so no caption is printed. The page then holds only the module rectangles
    // that the checks below look at.
    for (const char* type : {"bcCodeDataMatrix", "bcCodePDF417"}) {
        SCOPED_TRACE(type);
        Report r;
        enginetest::load(
            r, templateXml(
                   QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"300\" Width=\"700\">"
                                  "<TfrxBarcode2DView Name=\"B\" Left=\"0\" Top=\"0\" Width=\"300\" "
                                  "Height=\"150\" BarType=\"%1\" ShowText=\"False\" Text=\"Lot 2026-118\"/>"
                                  "</TfrxReportTitle>")
                       .arg(QLatin1String(type))));
        const PreparedReport p = enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        // The large start values mean the first RectItem always lowers the minima. right tracks
        // the furthest right edge of any module.
        double minHeight = 1e9;
        double minWidth = 1e9;
        double right = 0;
        for (const PreparedElement& e : p.pages[0].elements) {
            if (const auto* rect = std::get_if<RectItem>(&e.item)) {
                minHeight = std::min(minHeight, rect->rect.height());
                minWidth = std::min(minWidth, rect->rect.width());
                right = std::max(right, rect->rect.right());
            }
        }
        EXPECT_GT(countItems<RectItem>(p.pages[0]), 30);
        // The object starts at Left 0 and is 300 units wide, so every module must end within
        // kMargin + 300.
        EXPECT_LE(right, kMargin + 300 + 0.01); // inside the object
        // Only DataMatrix is held to square modules. PDF417 modules may be taller than they are
        // wide.
        if (QLatin1String(type) == QLatin1String("bcCodeDataMatrix")) {
            EXPECT_NEAR(minWidth, minHeight, 0.01); // square modules
        }
    }
}

// Gradients are drawn as a run of colours; objects the engine cannot draw are named in a warning with
// their type and the reason, and the report still prints.
TEST(TemplateFeatures, GradientsDrawnAndUnknownObjectsWarned) {
    // Colour numbers are read with red in the lowest byte. So BeginColor 255 is red and 16711680
    // is blue, as the pixel checks below expect.
    Report r;
    enginetest::load(r, templateXml(QStringLiteral(
                            "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"100\" Width=\"700\">"
                            "<TfrxGradientView Name=\"G\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"40\" "
                            "BeginColor=\"255\" EndColor=\"16711680\"/>"
                            "<TfrxOleView Name=\"Ole1\" Left=\"0\" Top=\"50\" Width=\"100\" Height=\"40\"/>"
                            "<TfrxMemoView Name=\"M\" Left=\"200\" Top=\"50\" Width=\"100\" Height=\"20\" "
                            "Text=\"still here\"/>"
                            "</TfrxReportTitle>")));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    // The loop keeps the last ImageItem on the page; the gradient is the only object here expected
    // to yield one.
    const ImageItem* gradient = nullptr;
    for (const PreparedElement& e : p.pages[0].elements)
        if (const auto* img = std::get_if<ImageItem>(&e.item))
            gradient = img;
    ASSERT_NE(gradient, nullptr);
    // Red on the left, blue on the right.
    EXPECT_EQ(QColor(gradient->image.pixel(0, 0)), QColor(255, 0, 0));
    // Pixel 0 is the begin colour and the last column of the image is the end colour, so the run
    // goes from left to right.
    EXPECT_EQ(QColor(gradient->image.pixel(gradient->image.width() - 1, 0)), QColor(0, 0, 255));
    EXPECT_FALSE(textRect(p, 0, QStringLiteral("still here")).isNull());
    // The OLE object is the only thing not drawn, so exactly one warning names it, its type and
    // the reason, while the memo beside it still prints.
    ASSERT_EQ(r.warnings().size(), 1);
    EXPECT_TRUE(anyWarning(
        r, {QStringLiteral("Ole1"), QStringLiteral("TfrxOleView"), QStringLiteral("does not draw")}));
}

// Check boxes print their mark by their own state, an expression or a data field, each mark style
// as its strokes, and are saved back as read.
TEST(TemplateFeatures, CheckBoxesPrintTheirMark) {
    // Own has no Checked attribute and no expression, and the test expects its cross, so such a
    // box prints as ticked. Off is unticked and uses a minus. ExprNo's expression is false and it
    // has no unticked style, so it prints as a frame only. ExprYes's expression is true and it
    // uses a plus. The &gt; entities are the XML form of the comparisons.
    const QString bands = QStringLiteral(
        "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"100\" Width=\"700\">"
        "<TfrxCheckBoxView Name=\"Own\" Left=\"0\" Top=\"0\" Width=\"20\" Height=\"20\" CheckColor=\"255\" "
        "CheckStyle=\"csCross\"/>"
        "<TfrxCheckBoxView Name=\"Off\" Left=\"30\" Top=\"0\" Width=\"20\" Height=\"20\" "
        "CheckColor=\"65280\" "
        "Checked=\"False\" UncheckStyle=\"usMinus\"/>"
        "<TfrxCheckBoxView Name=\"ExprNo\" Left=\"60\" Top=\"0\" Width=\"20\" Height=\"20\" "
        "CheckColor=\"16711680\" Expression=\"1 &gt; 2\" Frame.Typ=\"15\"/>"
        "<TfrxCheckBoxView Name=\"ExprYes\" Left=\"90\" Top=\"0\" Width=\"20\" Height=\"20\" "
        "CheckColor=\"16776960\" Expression=\"2 &gt; 1\" CheckStyle=\"csPlus\"/>"
        "</TfrxReportTitle>");
    Report r;
    enginetest::load(r, templateXml(bands));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    // Strokes are counted by colour, so each box's mark is told apart by its CheckColor: 255 is
    // red, 65280 green, 16711680 blue and 16776960 cyan in RGB. map::operator[] yields 0 for a
    // colour that drew nothing.
    std::map<QRgb, int> strokes;
    int frames = 0;
    for (const PreparedElement& e : p.pages[0].elements) {
        if (const auto* l = std::get_if<LineItem>(&e.item))
            ++strokes[l->color.rgb()];
        // Only ExprNo sets Frame.Typ, so exactly one rectangle is expected to carry that frame.
        if (const auto* box = std::get_if<RectItem>(&e.item))
            frames += box->frameSides == 15;
    }
    EXPECT_EQ(strokes[qRgb(255, 0, 0)], 2);   // a cross
    EXPECT_EQ(strokes[qRgb(0, 255, 0)], 1);   // unticked: a minus
    EXPECT_EQ(strokes[qRgb(0, 0, 255)], 0);   // unticked by its expression: empty, framed
    EXPECT_EQ(strokes[qRgb(0, 255, 255)], 2); // ticked by its expression: a plus
    EXPECT_EQ(frames, 1);

    // Loading the saved data and saving it again must give the same bytes, so nothing read from
    // the template is lost or changed on a round trip.
    Report copy;
    ASSERT_TRUE(copy.loadFromData(r.saveToData()));
    EXPECT_EQ(copy.saveToData(), r.saveToData());
    const QString saved = QString::fromUtf8(r.saveToData());
    // Each attribute must come back exactly as written, including the escaped comparison in the
    // expression.
    for (const char* kept : {"CheckStyle=\"csCross\"", "Checked=\"False\"", "UncheckStyle=\"usMinus\"",
                             "Expression=\"1 &gt; 2\"", "CheckStyle=\"csPlus\""})
        EXPECT_TRUE(saved.contains(QLatin1String(kept))) << kept;
}

// A dot-matrix page prints as a text page in a fixed-pitch font.
TEST(TemplateFeatures, DotMatrixPagePrintsAsText) {
    Report r;
    // The DMP page has zero margins. The memo's Left is written with a decimal comma, and the page
    // must still load and print its text.
    enginetest::load(r, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>"
                                   "<TfrxDMPPage Name=\"Page1\" PaperWidth=\"200\" PaperHeight=\"280\" "
                                   "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
                                   "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"18\" Width=\"700\">"
                                   "<TfrxDMPMemoView Name=\"D1\" Left=\"9,6\" Top=\"0\" Width=\"240\" "
                                   "Height=\"18\" FontStyle=\"1\" Memo.Text=\"Company\"/>"
                                   "</TfrxReportTitle></TfrxDMPPage></TfrxReport>"));
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    // Only the first TextItem is checked: its text, the fixed-pitch family, and FontStyle 1 read
    // as Bold. If no text is found, the loop falls through to FAIL.
    for (const PreparedElement& e : p.pages[0].elements) {
        if (const auto* t = std::get_if<TextItem>(&e.item)) {
            EXPECT_EQ(t->lines, QStringList{QStringLiteral("Company")});
            EXPECT_EQ(t->font.family, QStringLiteral("Courier New"));
            EXPECT_EQ(t->font.style, int(Font::Bold));
            return;
        }
    }
    FAIL() << "no text printed";
}

// An inherited template is its parent with the child's changes: a memo of the parent overridden, a memo
// added, the rest as the parent has it. The parent is found by file name beside the child or in the
// loader's folders; a missing one is an error that names it.
TEST(TemplateFeatures, InheritedTemplates) {
    // The parent is written once into a bases subfolder. Each case below decides where the child
    // is written and whether that folder is searched.
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("bases"))));
    const QByteArray base =
        templateXml(QStringLiteral("<TfrxReportTitle Name=\"Title\" Top=\"0\" Height=\"60\" Width=\"700\">"
                                   "<TfrxMemoView Name=\"Caption\" Left=\"0\" Top=\"0\" Width=\"300\" "
                                   "Height=\"20\" Text=\"Base caption\"/>"
                                   "<TfrxMemoView Name=\"Company\" Left=\"0\" Top=\"30\" Width=\"300\" "
                                   "Height=\"20\" Text=\"Company name\"/>"
                                   "</TfrxReportTitle>"));
    writeFile(tmp.filePath(QStringLiteral("bases/Base.fr3")), base);
    // The child overrides Title's height to 90 and Caption's text, and adds Extra at Top 60. The
    // %1 placeholder takes each case's ParentReport value.
    const QString child = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<inherited ParentReport=\"%1\">"
                                         "<inherited Name=\"Page1\"><inherited Name=\"Title\" Height=\"90\">"
                                         "<inherited Name=\"Caption\" Text=\"Child caption\"/>"
                                         "<TfrxMemoView Name=\"Extra\" Left=\"0\" Top=\"60\" Width=\"300\" "
                                         "Height=\"20\" Text=\"Added by child\"/>"
                                         "</inherited></inherited></inherited>\n");

    struct Case {
        const char* name;
        QString parentRef;
        bool parentBesideChild;
        bool searchFolder;
        bool loads;
    };
    // The Windows-path case writes the child beside the parent. Only the file name, matched
    // regardless of letter case, can then find Base.fr3. The missing case has the child in the
    // root with no search folder.
    const std::vector<Case> cases = {
        {"beside the child", QStringLiteral("Base.fr3"), true, false, true},
        {"windows path, letter case", QStringLiteral("C:\\Reports\\BASE.FR3"), true, false, true},
        {"in a loader folder", QStringLiteral("Base.fr3"), false, true, true},
        {"missing", QStringLiteral("Base.fr3"), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the child into bases puts it beside the parent; otherwise it goes into the
        // temporary folder's root.
        const QString folder =
            tmp.filePath(c.parentBesideChild ? QStringLiteral("bases") : QStringLiteral("."));
        const QString childPath = QDir(folder).filePath(QStringLiteral("Child.fr3"));
        // The parent reference is HTML-escaped because it sits in an XML attribute; the
        // backslashes of the Windows path pass through unchanged.
        writeFile(childPath, child.arg(c.parentRef.toHtmlEscaped()).toUtf8());
        Report r;
        if (c.searchFolder)
            r.templateFolders << tmp.filePath(QStringLiteral("bases"));
        LoadError e;
        const bool loaded = r.load(childPath, &e);
        ASSERT_EQ(loaded, c.loads) << e.toString().toStdString();
        // A failed load must name the parent it could not find and leave the report with no pages.
        if (!loaded) {
            EXPECT_TRUE(e.message.contains(QLatin1String("Base.fr3"))) << e.toString().toStdString();
            EXPECT_TRUE(r.pages().empty());
            continue;
        }
        const PreparedReport p = enginetest::prepare(r);
        const QStringList texts = p.pageTexts(0);
        // Texts come in band position order: the overridden caption at Top 0, the parent's
        // untouched memo at 30, and the child's memo at 60.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Child caption"), QStringLiteral("Company name"),
                                      QStringLiteral("Added by child")}));
        EXPECT_NEAR(r.findObject(QStringLiteral("Title"))->height, 90, 0.01);
        // The child file is removed before the next case writes its own child. The missing case
        // skips this via continue, and that is harmless because each case overwrites Child.fr3.
        QFile::remove(childPath);
    }
}

// A data-bound cross-tab sums its data set into rows and columns with totals, in the look of its sample
// memos; the page's frame is drawn around the margins.
TEST(TemplateFeatures, CrossTabSumsItsDataAndPageFrameIsDrawn) {
    // The sample memos are kept as an XML blob and hex-encoded into the PropData attribute. They
    // give the cell format %2.1f, the header heights of 24 units, the row height of 20 and the
    // total captions All and Sum.
    PropData pd;
    pd.setValue(
        QStringLiteral("Memos"),
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><cross>"
            "<cellmemos><TfrxMemoView Width=\"50\" Height=\"20\" DisplayFormat.FormatStr=\"%2.1f\" "
            "DisplayFormat.Kind=\"fkNumeric\" Text=\"0\"/></cellmemos>"
            "<columnmemos><TfrxMemoView Width=\"50\" Height=\"24\" Text=\"\"/></columnmemos>"
            "<rowmemos><TfrxMemoView Width=\"80\" Height=\"20\" Text=\"\"/></rowmemos>"
            "<columntotalmemos><TfrxMemoView Width=\"50\" Height=\"24\" Text=\"All\"/></columntotalmemos>"
            "<rowtotalmemos><TfrxMemoView Width=\"80\" Height=\"20\" Text=\"Sum\"/></rowtotalmemos>"
            "</cross>"));
    Report r;
    // Rows group by Column, columns by Gas, and cells sum Area. The title band is stretched so it
    // can grow to hold the grid. The page attributes ask for a frame of width 2.
    enginetest::load(
        r, templateXml(
               QStringLiteral(
                   "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"30\" Width=\"700\" Stretched=\"True\">"
                   "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"30\" "
                   "DataSetName=\"Runs\" RowFields.Text=\"Column\""
                   " ColumnFields.Text=\"Gas\" CellFields.Text=\"Area\" PropData=\"%1\"/></TfrxReportTitle>"
                   "<TfrxMasterData Name=\"After\" Top=\"100\" Height=\"20\" Width=\"700\" RowCount=\"1\">"
                   "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
                   "Text=\"below\"/></TfrxMasterData>")
                   .arg(pd.encodeHex()),
               QString(), QStringLiteral("Frame.Typ=\"15\" Frame.Width=\"2\"")));
    // The data set is passed by address, so it must outlive prepare. The C1/He pair appears twice,
    // which makes its cell a sum.
    TableDataSet runs(QStringLiteral("Runs"));
    runs.setColumns({QStringLiteral("Column"), QStringLiteral("Gas"), QStringLiteral("Area")});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("He")), Value(1.5)});
    runs.addRow({Value(QStringLiteral("C2")), Value(QStringLiteral("N2")), Value(2.0)});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("He")), Value(0.25)});
    runs.addRow({Value(QStringLiteral("C1")), Value(QStringLiteral("N2")), Value(4.0)});
    r.addDataSet(&runs);
    const PreparedReport p = enginetest::prepare(r);
    // C1/He is 1.5 + 0.25 = 1.75, printed as 1.8. The C1 row total is 1.75 + 4.0 = 5.75, printed
    // as 5.8. The N2 column is 4.0 + 2.0 = 6.0, and the grand total is 7.75, printed as 7.8.
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    // Header row, then C1, C2 and the totals, each left to right (the data row's memo comes after).
    EXPECT_EQ(p.pageTexts(0),
              (QStringList{QStringLiteral("He"), QStringLiteral("N2"), QStringLiteral("All"),
                           QStringLiteral("C1"), QStringLiteral("1.8"), QStringLiteral("4.0"),
                           QStringLiteral("5.8"), QStringLiteral("C2"), QStringLiteral("2.0"),
                           QStringLiteral("2.0"), QStringLiteral("Sum"), QStringLiteral("1.8"),
                           QStringLiteral("6.0"), QStringLiteral("7.8"), QStringLiteral("below")}));
    // The empty cell (C2, He) prints nothing; the band grew to hold the grid: 24 + 3 * 20.
    EXPECT_NEAR(textRect(p, 0, QStringLiteral("below")).top(), kMargin + 84, 0.01);
    // The page frame is recognised as a rectangle with all sides framed, width 2, whose left edge
    // is on the margin.
    bool frame = false;
    for (const PreparedElement& e : p.pages[0].elements)
        if (const auto* rect = std::get_if<RectItem>(&e.item))
            frame = frame || (rect->frameSides == Frame::All && rect->frameWidth == 2 &&
                              std::abs(rect->rect.left() - kMargin) < 0.01);
    EXPECT_TRUE(frame);
}

// A cross table wider than the page goes on over further pages with the columns left over; the header
// column prints on each. Inside a sub-report the cells sit under their own header, shifted with it.
TEST(TemplateFeatures, WideCrossTableContinuesOnTheNextPage) {
    // Rows prints one horizontal row: a 100-unit head and a 200-unit cell. The vertical bands
    // repeat that cell across for each Cols record, and &#34; quotes the field name N inside the
    // expression.
    const QString cross = QStringLiteral(
        "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" RowCount=\"1\">"
        "<TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"name\"/>"
        "<TfrxMemoView Name=\"Cell\" Left=\"100\" Top=\"0\" Width=\"200\" Height=\"20\" "
        "Text=\"c[Cols.&#34;N&#34;]\"/></TfrxMasterData>"
        "<TfrxHeader Name=\"VH\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"200\" Vertical=\"True\"/>"
        "<TfrxMasterData Name=\"VD\" Left=\"100\" Top=\"0\" Width=\"200\" Height=\"200\" Vertical=\"True\" "
        "DataSetName=\"Cols\"/>");
    // Seven records give seven 200-unit columns. The same data set object is reused by both blocks
    // below.
    TableDataSet cols(QStringLiteral("Cols"));
    cols.setColumns({QStringLiteral("N")});
    for (int i = 1; i <= 7; ++i)
        cols.addRow({Value(qint64(i))});
    {
        SCOPED_TRACE("on the page");
        Report r;
        enginetest::load(r, templateXml(cross));
        r.addDataSet(&cols);
        const PreparedReport p = enginetest::prepare(r);
        // 718 units across: the header column and three of 200 per page.
        ASSERT_EQ(p.pageCount(), 3);
        EXPECT_EQ(p.pageTexts(0), (QStringList{QStringLiteral("name"), QStringLiteral("c1"),
                                               QStringLiteral("c2"), QStringLiteral("c3")}));
        EXPECT_EQ(p.pageTexts(1), (QStringList{QStringLiteral("name"), QStringLiteral("c4"),
                                               QStringLiteral("c5"), QStringLiteral("c6")}));
        EXPECT_EQ(p.pageTexts(2), (QStringList{QStringLiteral("name"), QStringLiteral("c7")}));
        // On a continuation page, the first leftover column starts right after the repeated header
        // column.
        EXPECT_NEAR(textRect(p, 1, QStringLiteral("c4")).left(), kMargin + 100, 0.01);
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    }
    {
        SCOPED_TRACE("in a sub-report");
        Report r;
        // Page2 holds the cross table, and the sub-report on Page1 places it at Left 50 inside the
        // title band.
        const QByteArray xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport>"
                           "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Top=\"0\" "
                           "Height=\"40\" Width=\"700\">"
                           "<TfrxSubreport Name=\"S\" Left=\"50\" Top=\"10\" Width=\"300\" Height=\"20\" "
                           "Page=\"Page2\"/></TfrxReportTitle></TfrxReportPage>"
                           "<TfrxReportPage Name=\"Page2\">%1</TfrxReportPage></TfrxReport>")
                .arg(cross)
                .toUtf8();
        enginetest::load(r, xml);
        // The rows are cleared first so this report sees only two columns; the data set is then
        // added to the new report by address.
        cols.clearRows();
        cols.addRow({Value(qint64(1))});
        cols.addRow({Value(qint64(2))});
        r.addDataSet(&cols);
        const PreparedReport p = enginetest::prepare(r);
        const QRectF head = textRect(p, 0, QStringLiteral("name"));
        ASSERT_FALSE(head.isNull());
        // Each cell is measured from the head text, 100 and 300 units to its right, so the whole
        // grid moves with the sub-report's offset.
        EXPECT_NEAR(textRect(p, 0, QStringLiteral("c1")).left(), head.left() + 100, 0.01);
        EXPECT_NEAR(textRect(p, 0, QStringLiteral("c2")).left(), head.left() + 300, 0.01);
        EXPECT_NEAR(head.left(), kMargin + 50, 0.01);
    }
}

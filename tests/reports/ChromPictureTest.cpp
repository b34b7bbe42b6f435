// The chromatogram picture and CommonReport's before-print hook: rotation and framing, strips,
// the rich texts, the column widths of the cross tables, the band rules of export mode, and a
// small template prepared by the engine with the hook and the peak table's sources.

#include "ChromTablesFixture.h"

#include "Band.h"
#include "MemoView.h"
#include "PictureView.h"
#include "PreparedReport.h"
#include "RichView.h"

#include <QColor>
#include <QImage>

using namespace tarvex::reports;

// The suite is named after the test program, so that `ctest -R chromtables` selects it.
using chromtables = chromtest::ChromTables;
using chromtest::num;
using chromtest::with;
using namespace tarvex::engine;

namespace {

// The base job that the tests change through `with`. It has one detector, switched on and printed,
// and a single peak (last index 0) at 1.5 min. Additional calculation is on. The comment has two
// tab-separated lines, and the second line has three fields. That text is what Rich3 expects, and
// the three fields are why the additional-calculation column width is a third of the page.
QJsonObject pictureJob() {
    return {
        {QStringLiteral("chromatogram"),
         QJsonObject{{QStringLiteral("fChr_Rate"), 10}, {QStringLiteral("iChr_PeakLast"), QJsonArray{0}}}},
        {QStringLiteral("method"), QJsonObject{{QStringLiteral("bMeth_DetOn"), QJsonArray{1}},
                                               {QStringLiteral("bDet_PrintFlag"), QJsonArray{1}},
                                               {QStringLiteral("bPrn_AddCalc"), 1}}},
        {QStringLiteral("printSettings"), QJsonObject{{QStringLiteral("iPrint_Version"), 8}}},
        {QStringLiteral("peaks"), QJsonArray{QJsonObject{{QStringLiteral("fPeak_Time"), 1.5}}}},
        {QStringLiteral("comment"), QStringLiteral("Z\t0.998\r\nM\t16.04\tг/моль\r\n")},
        {QStringLiteral("picture"), false},
    };
}

// A picture whose every pixel tells its place: red = column, green = row.
QImage numbered(int width, int height) {
    // RGB32, so setPixel takes plain qRgb values. Coordinates wrap at 256, so the wide pictures
    // repeat red values, and the checks below pick points whose values still tell where they came
    // from. Blue 7 keeps every pixel apart from the black frame and the white padding.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
    return image;
}

// At both page widths the picture turns only when it is more than 20 pixels wider than the page.
// At 630, a width of 650 stays and 651 turns; at 880 the same step lies between 900 and 901.
TEST_F(chromtables, PictureIsTurnedOnlyWhenWiderThanThePageAllows) {
    load(pictureJob());
    struct Case {
        int pageWidth, width;
        bool turned;
    };
    // Each pair sits on either side of the limit, so the boundary value itself is checked.
    const Case cases[] = {{630, 650, false}, {630, 651, true}, {880, 900, false}, {880, 901, true}};
    for (const Case& c : cases) {
        // The fit works in place on the session's picture, so each case sets the page width and a
        // fresh picture before calling it.
        data_->pageWidth = c.pageWidth;
        data_->chromPicture = numbered(c.width, 40);
        FitChromPicture(*data_);
        const QImage& p = data_->chromPicture;
        SCOPED_TRACE(c.width);
        if (c.turned) {
            // A turned picture swaps its sides to 40 × width and comes back in RGB888.
            ASSERT_EQ(p.size(), QSize(40, c.width));
            EXPECT_EQ(p.format(), QImage::Format_RGB888);
            // A quarter turn clockwise: new (x, y) is old (y, height - 1 - x).
            EXPECT_EQ(p.pixel(36, 5), qRgb(5, 3, 7));
            // Traced: new (1, 200) is old (200, 40 - 1 - 1) = (200, 38), so red 200 and green 38.
            EXPECT_EQ(p.pixel(1, 200), qRgb(200, 38, 7));
        } else {
            ASSERT_EQ(p.size(), QSize(c.width, 40));
            // When the picture is not turned, the inner pixels are left alone: (5, 3) still reads
            // red 5, green 3.
            EXPECT_EQ(p.pixel(5, 3), qRgb(5, 3, 7));
        }
        // A black frame on the outer pixels; the pixels inside it stay.
        for (const QPoint corner : {QPoint(0, 0), QPoint(p.width() - 1, 0), QPoint(0, p.height() - 1),
                                    QPoint(p.width() - 1, p.height() - 1), QPoint(p.width() / 2, 0)})
            EXPECT_EQ(p.pixel(corner), qRgb(0, 0, 0));
        // (1, 1) lies just inside the frame. Unturned it is old (1, 1); turned it is old (1, 38).
        // Neither is black.
        EXPECT_NE(p.pixel(1, 1), qRgb(0, 0, 0));
    }
    // An empty picture must stay empty; it is neither turned nor framed.
    data_->chromPicture = QImage();
    FitChromPicture(*data_); // no picture: nothing to fit
    EXPECT_TRUE(data_->chromPicture.isNull());
}

// A picture 95 rows high prints as four strips; the last holds five rows and 25 white ones.
TEST_F(chromtables, StripsCutThePictureIntoThirtyRowPieces) {
    load(pictureJob());
    // The master band reads the picture-strip source. Its picture view starts 600 wide, so the
    // width check below shows the hook resizing it to the strip.
    useTemplate(
        QStringLiteral("<TfrxMasterData Name=\"MasterData1\" Height=\"30\" DataSetName=\"Части картинки\">"
                       "<TfrxPictureView Name=\"Picture1\" Width=\"600\" Height=\"30\"/></TfrxMasterData>"));
    // 95 rows: strips 0–2 carry rows 0–89, and strip 3 carries rows 90–94 followed by white rows
    // up to 30.
    data_->chromPicture = numbered(20, 95);
    auto* picture = data_->commonReport().findObject<PictureView>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);
    for (int k = 0; k < 4; ++k) {
        // The hook picks the strip by the current row of BitmapPartDataSet, so setting the index
        // is enough; the source is never stepped.
        data_->rowIndex(QStringLiteral("BitmapPartDataSet")) = k;
        commonBeforePrint(*data_, *chrom_, *picture);
        const QImage& strip = picture->picture;
        // Every strip has the picture's width and exactly 30 rows, padding included.
        ASSERT_EQ(strip.size(), QSize(20, 30)) << k;
        // The view's width is set to the strip's 20 pixels, down from the template's 600.
        EXPECT_EQ(picture->width, 20);
        int white = 0;
        for (int y = 0; y < 30; ++y) {
            // Strip k starts at picture row 30k. Rows past 94 must be white at both a middle
            // column and the last column. Only strip 3 has such rows: 120 - 95 = 25.
            const int row = k * 30 + y;
            if (row < 95)
                EXPECT_EQ(strip.pixel(3, y), qRgb(3, row, 7)) << k << "/" << y;
            else if (strip.pixel(3, y) == qRgb(255, 255, 255) && strip.pixel(19, y) == qRgb(255, 255, 255))
                ++white;
        }
        EXPECT_EQ(white, k == 3 ? 25 : 0);
    }

    // The whole picture goes into Picture2 when the template has one.
    PutWholePicture(*data_); // none here: nothing happens
    // A new template holding Picture2 in a report title. Only the template changes; the session's
    // 20 × 95 picture stays as it was.
    useTemplate(QStringLiteral("<TfrxReportTitle Name=\"T\" Height=\"40\"><TfrxPictureView Name=\"Picture2\" "
                               "Width=\"40\" Height=\"30\"/></TfrxReportTitle>"));
    PutWholePicture(*data_);
    // The view receives the whole 20 × 95 picture unchanged, not a strip of it.
    EXPECT_EQ(data_->commonReport().findObject<PictureView>(QStringLiteral("Picture2"))->picture,
              data_->chromPicture);
}

// Rich1 takes the header text, Rich2 the footer text and Rich3 the job's comment, each only when
// its flag is on. When a flag is off, Rich1 and Rich2 are cleared, while Rich3 keeps the
// template's content.
TEST_F(chromtables, RichTextsOfHeaderFooterAndAdditionalCalculation) {
    struct Case {
        const char* name;
        const char* object;
        QJsonObject job;
        QString text;
        bool cleared;
    };
    // Additional calculation off: Rich3 keeps whatever the template gave it.
    const QJsonObject noAddCalc = with(pictureJob(), "method", "bPrn_AddCalc", 0);
    // Header flag on. It is reused in the last case to show that it does not turn the footer on.
    const QJsonObject headerOn = with(pictureJob(), "printSettings", "bPrint_HeaderFile", 1);
    const Case cases[] = {
        {"additional calculation off: template content stays", "Rich3", noAddCalc, QStringLiteral("template"),
         false},
        {"additional calculation text", "Rich3", pictureJob(),
         QStringLiteral("Z\t0.998\r\nM\t16.04\tг/моль\r\n"), false},
        {"additional calculation without text", "Rich3", with(pictureJob(), "comment", QString()), QString(),
         true},
        {"header file on", "Rich1", headerOn, QStringLiteral("Лаборатория №2"), false},
        {"header file off", "Rich1", pictureJob(), QString(), true},
        {"footer file on", "Rich2", with(pictureJob(), "printSettings", "bPrint_FooterFile", 1),
         QStringLiteral("Подпись"), false},
        {"footer file off", "Rich2", headerOn, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own job, because the flags live in the encoded method and print
        // settings. load makes a new session, so the template and the header and footer texts must
        // be set after it.
        load(c.job);
        useTemplate(QStringLiteral(
            "<TfrxReportTitle Name=\"T\" Height=\"200\"><TfrxRichView Name=\"Rich1\" Width=\"300\" "
            "Height=\"40\"/><TfrxRichView Name=\"Rich2\" Top=\"50\" Width=\"300\" Height=\"40\"/>"
            "<TfrxRichView Name=\"Rich3\" Top=\"100\" Width=\"300\" Height=\"40\"/></TfrxReportTitle>"));
        data_->headerText = QStringLiteral("Лаборатория №2");
        data_->footerText = QStringLiteral("Подпись");
        auto* rich = data_->commonReport().findObject<RichView>(QLatin1String(c.object));
        ASSERT_NE(rich, nullptr);
        // Seeded text and stretch mode let each case tell kept content from replaced or cleared
        // content.
        rich->richText = QStringLiteral("template");
        rich->stretchMode = StretchMode::MaxHeight;
        commonBeforePrint(*data_, *chrom_, *rich);
        EXPECT_EQ(rich->richText, c.text);
        // A cleared view is also switched from the seeded MaxHeight to DontStretch.
        if (c.cleared) {
            EXPECT_EQ(rich->stretchMode, StretchMode::DontStretch);
        }
        // The font's charset is checked only when Rich3 receives the comment text, and it must
        // then be 204.
        if (QLatin1String(c.object) == QLatin1String("Rich3") && !c.text.isEmpty() &&
            c.text != QLatin1String("template")) {
            EXPECT_EQ(rich->font.charset, 204);
        }
    }
}

// Three bands go through the hook under each export setting. Only PageFooter1 and Header1 are
// affected. Header11 has the same band type and reprint flag but keeps them.
TEST_F(chromtables, ExportModeBandRules) {
    struct Case {
        bool exportFlag;
        int format;
        bool footerShown, headerReprinted;
    };
    const Case cases[] = {
        {false, 3, true, true}, // printing: bands as the template has them
        {true, 6, true, true},  // PDF keeps the page footer
        {true, 4, true, true},  // so do the picture formats
        {true, 3, false, true}, // HTML does not
        {true, 0, false, true},
        {true, 1, false, false}, // the spreadsheet formats print the table header once
        {true, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The format code travels in the print settings. The hook acts on it only when the
        // session's exportFlag is also set, as the first case shows with format 3.
        load(with(pictureJob(), "printSettings", "bExport_Format", c.format));
        useTemplate(
            QStringLiteral("<TfrxHeader Name=\"Header1\" Height=\"20\" ReprintOnNewPage=\"True\"/>"
                           "<TfrxPageFooter Name=\"PageFooter1\" Top=\"900\" Height=\"20\"/>"
                           "<TfrxHeader Name=\"Header11\" Height=\"20\" ReprintOnNewPage=\"True\"/>"));
        data_->exportFlag = c.exportFlag;
        // The hook is called once for each band, as the engine would call it before printing that
        // band.
        for (const char* name : {"Header1", "PageFooter1", "Header11"})
            commonBeforePrint(*data_, *chrom_, *data_->commonReport().findObject(QLatin1String(name)));
        EXPECT_EQ(data_->commonReport().findObject<Band>(QStringLiteral("PageFooter1"))->visible,
                  c.footerShown);
        EXPECT_EQ(data_->commonReport().findObject<Band>(QStringLiteral("Header1"))->reprintOnNewPage,
                  c.headerReprinted);
        // The method report's detector header is not one of these bands.
        EXPECT_TRUE(data_->commonReport().findObject<Band>(QStringLiteral("Header11"))->reprintOnNewPage);
    }
}

// The width table holds every cross table's columns one after another. With width 100 + i, each
// expected width gives the index it came from: peak column 2 is index 2, ident column 2 is 14,
// group column 10 is 32, journal column 4 is 36 and statistics column 14 is 50.
TEST_F(chromtables, ColumnObjectsTakeTheWidthOfTheCurrentColumn) {
    load(pictureJob());
    useTemplate(
        QStringLiteral("<TfrxMasterData Name=\"MasterData56\" Height=\"20\" Width=\"60\" Vertical=\"True\"/>"
                       "<TfrxMasterData Name=\"MasterData2\" Top=\"40\" Height=\"20\" Width=\"600\">"
                       "<TfrxMemoView Name=\"Memo273\" Width=\"60\" Height=\"18\"/><TfrxMemoView "
                       "Name=\"Memo282\" Width=\"60\" Height=\"18\"/>"
                       "<TfrxMemoView Name=\"Memo285\" Width=\"60\" Height=\"18\"/><TfrxMemoView "
                       "Name=\"Memo288\" Width=\"60\" Height=\"18\"/>"
                       "<TfrxMemoView Name=\"Memo671\" Width=\"60\" Height=\"18\"/><TfrxMemoView "
                       "Name=\"Memo5\" Width=\"60\" Height=\"18\"/>"
                       "</TfrxMasterData>"));
    // Distinct widths make each expected value point back to its index.
    for (std::size_t i = 0; i < data_->columnWidths.size(); ++i)
        data_->columnWidths[i] = 100 + static_cast<int>(i);
    // Peak column 3 is switched off by a zero width.
    data_->columnWidths[3] = 0;
    struct Case {
        const char* object;
        const char* source;
        int column;
        int width;
    };
    // Group column 0 comes out 0 even though the table holds nonzero widths around it.
    const Case cases[] = {
        {"Memo273", "ChromPeakColumns", 2, 102},
        {"Memo273", "ChromPeakColumns", 3, 0},  // a column switched off is not printed
        {"Memo273", "ChromPeakColumns", 13, 0}, // nor one past the table
        {"MasterData56", "ChromIdentColumn", 2, 114},
        {"Memo282", "ChromGroupColumn", 10, 132},
        {"Memo282", "ChromGroupColumn", 0, 0},
        {"Memo285", "JournalColumn", 4, 136},
        {"Memo288", "CompStatColumn", 14, 150},
        {"Memo671", "AddCalcExcelColumnDataSet", 0, 210}, // 630 shared by the text's three columns
        {"Memo5", "ChromPeakColumns", 3, 60},             // other objects keep their width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // The hook reads the column from the current row of the case's source.
        data_->rowIndex(QLatin1String(c.source)) = c.column;
        Object* object = data_->commonReport().findObject(QLatin1String(c.object));
        ASSERT_NE(object, nullptr);
        // The cases share objects, and the hook changes width, visibility and printability, so
        // each case resets all three first.
        object->width = 60;
        object->visible = true;
        object->printable = true;
        commonBeforePrint(*data_, *chrom_, *object);
        EXPECT_EQ(object->width, c.width);
        // A zero width hides the object. For memos it also stops printing; the vertical band
        // MasterData56 is checked for visibility only.
        EXPECT_EQ(object->visible, c.width > 0);
        if (dynamic_cast<MemoView*>(object)) {
            EXPECT_EQ(object->printable, c.width > 0);
        }
    }
    // At 880 the comment's three columns share the wider page.
    data_->pageWidth = 880;
    Object* memo671 = data_->commonReport().findObject(QStringLiteral("Memo671"));
    commonBeforePrint(*data_, *chrom_, *memo671);
    EXPECT_EQ(memo671->width, 294); // 880 / 3 rounded up

    // The common adjustment runs first; in design mode nothing at all happens.
    auto* memo = data_->commonReport().findObject<MemoView>(QStringLiteral("Memo5"));
    // Monochrome printing whitens fills. That makes the common adjustment visible on an object
    // whose width the hook leaves alone.
    data_->monochrome = true;
    memo->fillColor = 0x00FF00;
    // In design mode the hook returns before the adjustment, so the green fill stays.
    data_->designMode = true;
    commonBeforePrint(*data_, *chrom_, *memo);
    EXPECT_EQ(memo->fillColor, 0x00FF00u);
    data_->designMode = false;
    commonBeforePrint(*data_, *chrom_, *memo);
    EXPECT_EQ(memo->fillColor, kColorWhite);
}

// The peak table as a template binds it: detectors as master rows, their peaks as detail rows,
// and the columns as a vertical band whose width the hook sets.
TEST_F(chromtables, PeakTableThroughTheEngine) {
    // Two detectors. iChr_PeakLast gives each detector's last peak index within its own run: the
    // first detector has peaks 1.5 and 2.75, and the second has one peak of its own, the job's
    // third (3.25).
    QJsonObject job = pictureJob();
    job.insert(QStringLiteral("chromatogram"),
               QJsonObject{{QStringLiteral("fChr_Rate"), 10},
                           {QStringLiteral("iChr_PeakLast"), QJsonArray{1, 0}},
                           {QStringLiteral("dPeakSum"), QJsonArray{33.5, 4, 8.25, 1}}});
    // The second detector reads peak list 1, so its footer takes that list's sum, 8.25, instead of
    // list 0's 33.5.
    job.insert(QStringLiteral("method"), QJsonObject{{QStringLiteral("bMeth_DetOn"), QJsonArray{1, 1}},
                                                     {QStringLiteral("bMeth_DetPeakList"), QJsonArray{0, 1}},
                                                     {QStringLiteral("bDet_PrintFlag"), QJsonArray{1, 1}}});
    QJsonArray peaks;
    // Each area is ten times its time: 15.0, 27.5 and 32.5.
    for (double t : {1.5, 2.75, 3.25})
        peaks.append(QJsonObject{{QStringLiteral("fPeak_Time"), t}, {QStringLiteral("fPeak_Area"), t * 10}});
    job.insert(QStringLiteral("peaks"), peaks);
    // Format code 1 for the time and area columns (array indices 1 and 6) prints two decimals, in
    // both the cells and the sums.
    job = with(job, "printSettings", "bPeakCol_Format", QJsonArray{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
    load(job);
    useTemplate(QStringLiteral(
        "<TfrxMasterData Name=\"MasterData50\" Top=\"20\" Height=\"20\" Width=\"700\" DataSetName=\"Пики по "
        "детекторам хроматограммы\">"
        "<TfrxMemoView Name=\"Memo272\" Width=\"60\" Height=\"18\" "
        "Text=\"[ChromPeakHeader]\"/></TfrxMasterData>"
        "<TfrxDetailData Name=\"DetailData50\" Top=\"60\" Height=\"18\" Width=\"700\" DataSetName=\"Пики\">"
        "<TfrxMemoView Name=\"Memo273\" Width=\"60\" Height=\"18\" "
        "Text=\"[ChromPeakValue]\"/></TfrxDetailData>"
        "<TfrxFooter Name=\"Footer50\" Top=\"100\" Height=\"18\" Width=\"700\">"
        "<TfrxMemoView Name=\"Memo274\" Width=\"60\" Height=\"18\" Text=\"[ChromPeakSumma]\"/></TfrxFooter>"
        "<TfrxMasterData Name=\"MasterData49\" Width=\"60\" Height=\"200\" Vertical=\"True\" "
        "DataSetName=\"Колонки таблицы пиков\"/>"));
    // Only the time and area columns are printed.
    data_->columnWidths = {};
    // Widths decide which columns print. Only columns 2 and 7 get one, so the vertical band yields
    // two columns and the detector column never appears.
    data_->columnWidths[2] = 80;
    data_->columnWidths[7] = 150;
    // The engine walks the detector source only up to the count set here, which is the record's
    // detector count.
    data_->rowSource(QStringLiteral("PeakDetectorDataset"))->setRangeEndCount(chrom_->iDet_Count());
    // With the hook wired in, the engine calls it for each object before printing. That is how the
    // vertical band and its memos get the column widths.
    data_->commonReport().onBeforePrint = [this](Object& o) { commonBeforePrint(*data_, *chrom_, o); };
    PreparedReport prepared;
    QString error;
    // On failure, prepare returns false and fills in a message, which the assertion prints.
    ASSERT_TRUE(data_->commonReport().prepare(prepared, &error)) << error.toStdString();
    // All printed texts in order. For each detector: the header row, then each peak's cells, then
    // the footer.
    const QStringList texts = prepared.allTexts();
    const QStringList expected = {
        QStringLiteral("Время, мин"),
        QStringLiteral("Площадь,мв*мин"),
        num("1.50"),
        num("15.00"),
        num("2.75"),
        num("27.50"),
        num("33.50"), // no sum under the time
        QStringLiteral("Время, мин"),
        QStringLiteral("Площадь,мв*мин"),
        num("3.25"),
        num("32.50"),
        num("8.25"),
    };
    EXPECT_EQ(texts, expected);
    // Column 4, the detector name, has width 0 and so prints nothing.
    EXPECT_FALSE(texts.contains(QStringLiteral("Детектор")));
}

// Strips printed through the engine stay inside the printable width, keep their proportions, meet
// without gaps and together carry every row of the picture. The wide host picture turns to 800
// pixels, more than the 718 units of an A4 page with 10 mm margins.
TEST_F(chromtables, StripsStayInsideThePrintableArea) {
    // Each case gives the host picture, the strip width after FitChromPicture and the printed
    // width that is expected.
    struct Case {
        QSize host;
        int stripWidth;
        double printedWidth;
    };
    // 190 mm is A4's 210 mm less the 10 mm margin on each side.
    constexpr double kPrintable = 190 * kUnitsPerMm;
    // 1600 × 800 turns to 800 × 1600; being wider than the printable 718 units, it is scaled down
    // to them. 620 × 320 stays as it is and prints at its own 620.
    const Case cases[] = {{QSize(1600, 800), 800, kPrintable}, {QSize(620, 320), 620, 620}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.width());
        load(pictureJob());
        useTemplate(
            QStringLiteral("<TfrxMasterData Name=\"PictureStripBand\" Height=\"30\" Width=\"718\" "
                           "DataSetName=\"Части картинки\"><TfrxPictureView Name=\"Picture1\" Width=\"630\" "
                           "Height=\"30\" KeepAspectRatio=\"True\" Stretched=\"True\"/></TfrxMasterData>"));
        data_->chromPicture = numbered(c.host.width(), c.host.height());
        FitChromPicture(*data_);
        ASSERT_EQ(data_->chromPicture.width(), c.stripWidth);
        // Strip count rounded up: 1600 rows give (1600 + 29) / 30 = 54 strips, and 320 rows give
        // 11.
        const int strips = (data_->chromPicture.height() + 29) / 30;
        data_->rowSource(QStringLiteral("BitmapPartDataSet"))->setRangeEndCount(strips);
        data_->commonReport().onBeforePrint = [this](Object& o) { commonBeforePrint(*data_, *chrom_, o); };
        PreparedReport prepared;
        QString error;
        ASSERT_TRUE(data_->commonReport().prepare(prepared, &error)) << error.toStdString();
        // The left margin, where every strip must start.
        const double left = 10 * kUnitsPerMm;
        int images = 0;
        double rows = 0;
        for (const PreparedPage& page : prepared.pages) {
            double bottom = -1;
            for (const PreparedElement& e : page.elements) {
                const auto* image = std::get_if<ImageItem>(&e.item);
                if (!image)
                    continue;
                ++images;
                // A null source rectangle means the whole image is drawn.
                const QRectF source =
                    image->source.isNull() ? QRectF(QPointF(), QSizeF(image->image.size())) : image->source;
                // Source rows are summed over all pages. Padding makes each strip 30 rows, so the
                // total must be strips × 30.
                rows += source.height();
                EXPECT_NEAR(image->rect.left(), left, 0.01);
                EXPECT_NEAR(image->rect.width(), c.printedWidth, 0.01);
                // The right edge must stay within the page less the right margin.
                EXPECT_LE(image->rect.right(), page.size.width() - left + 0.01);
                // Width over height must match the source's, so the scaling kept the proportions.
                EXPECT_NEAR(image->rect.width() / image->rect.height(), source.width() / source.height(),
                            0.01);
                // bottom is reset on each page, so only strips on the same page must touch.
                if (bottom >= 0) {
                    EXPECT_NEAR(image->rect.top(), bottom, 0.01) << "a gap between strips";
                }
                bottom = image->rect.bottom();
            }
        }
        // At least one image per strip; the exact check is on the rows.
        EXPECT_GE(images, strips);
        EXPECT_NEAR(rows, strips * 30, 0.01);
    }
}

} // namespace

// Drawing prepared pages: the painter calls a page costs (frames, clipping, saved states), pictures
// written into PDF without loss, and pages handed on while the report is prepared.

#include "EngineTestSupport.h"

#include "PdfPageWriter.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>

using namespace tarvex::engine;
using enginetest::templateXml;

namespace {

// Counts what a painter asks of its device.
class CountingEngine : public QPaintEngine {
public:
    int rects = 0;
    int lines = 0;
    int texts = 0;
    int clips = 0;
    int transforms = 0;

    CountingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            ++clips;
        if (changed.state() & DirtyTransform)
            ++transforms;
    }
    void drawRects(const QRectF*, int count) override { rects += count; }
    void drawRects(const QRect*, int count) override { rects += count; }
    void drawLines(const QLineF*, int count) override { lines += count; }
    void drawLines(const QLine*, int count) override { lines += count; }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
};

class CountingDevice : public QPaintDevice {
public:
    mutable CountingEngine engine;
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 800;
        case PdmHeight: return 1100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1;
        default: return 0;
        }
    }
};

TextItem text(const QString& line, bool clip, int rotation = 0) {
    TextItem t;
    t.rect = QRectF(10, 10, 70, 18);
    t.lines = {line};
    t.font.family = QStringLiteral("Liberation Sans");
    t.font.pixelSize = 12;
    t.clip = clip;
    t.rotation = rotation;
    return t;
}

} // namespace

// What each kind of element costs the painter: a frame of four equal sides is one rectangle; a text
// that fits is one text call without clip or saved state; only a text that spills out of a clipped
// object is clipped, and only a turned text moves the coordinates.
TEST(Draw, EachElementCostsTheFewestPainterCalls) {
    struct Case {
        const char* name;
        PreparedItem item;
        int rects, lines, texts, clips, transforms;
    };
    RectItem all;
    all.rect = QRectF(10, 10, 70, 18);
    all.frameSides = Frame::All;
    RectItem two = all;
    two.frameSides = Frame::Left | Frame::Top;
    TextItem twoLines = text(QStringLiteral("12.5"), true);
    twoLines.lines << QStringLiteral("13.5");
    twoLines.rect.setHeight(40);
    const Case cases[] = {
        {"four sides", all, 1, 0, 0, 0, 0},
        {"two sides", two, 0, 2, 0, 0, 0},
        {"text that fits", text(QStringLiteral("1249.76"), true), 0, 0, 1, 0, 0},
        {"two lines that fit", twoLines, 0, 0, 2, 0, 0},
        {"text wider than its object", text(QStringLiteral("a text far wider than seventy units"), true), 0,
         0, 1, 1, 0},
        {"wide text not clipped", text(QStringLiteral("a text far wider than seventy units"), false), 0, 0, 1,
         0, 0},
        {"turned text", text(QStringLiteral("12"), true, 90), 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedPage page;
        page.size = QSizeF(800, 1100);
        page.elements.push_back({c.item, true});
        CountingDevice device;
        {
            QPainter painter(&device);
            render(page, painter);
        }
        const CountingEngine& e = device.engine;
        EXPECT_EQ(e.rects, c.rects);
        EXPECT_EQ(e.lines, c.lines);
        EXPECT_EQ(e.texts, c.texts);
        // The engine hears of state changes when it next draws, so only none or some can be told apart.
        EXPECT_EQ(e.clips > 0, c.clips > 0);
        EXPECT_EQ(e.transforms > 0, c.transforms > 0);
    }
}

// A picture full of fine detail goes into the PDF losslessly (no DCT/JPEG stream) at its own size.
TEST(Draw, PicturesGoIntoPdfWithoutLoss) {
    QImage picture(300, 40, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x * 7 + y * 13) % 5 == 0 ? qRgb(0, 0, 160) : qRgb(255, 255, 255));
    PreparedPage page;
    page.size = QSizeF(794, 1123);
    ImageItem image;
    image.rect = QRectF(40, 40, 300, 40);
    image.image = picture;
    page.elements.push_back({image, true});
    PreparedReport report;
    report.pages.push_back(page);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(report, pdf, &error)) << error.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("/DCTDecode"));
    EXPECT_TRUE(bytes.contains("/Width 300")) << "the picture keeps its resolution";
}

// Pages handed to a sink while the report is prepared are the pages a kept report has, in order,
// with page totals from the counting pass; a report with no record hands on nothing; an unfinished
// PDF writer leaves the file that was there.
TEST(Draw, PagesAreHandedOnAsTheyAreFinished) {
    struct Case {
        const char* name;
        int rows;
    };
    const QString body =
        QStringLiteral("<TfrxMasterData Name=\"D\" Top=\"20\" Height=\"300\" Width=\"700\" RowCount=\"%1\">"
                       "<TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Text=\"row [Line#] of page "
                       "[Page#]/[TotalPages#]\"/></TfrxMasterData>");
    for (const Case& c : {Case{"seven pages", 20}, Case{"no records", 0}}) {
        SCOPED_TRACE(c.name);
        Report kept;
        enginetest::load(kept, templateXml(body.arg(c.rows)));
        const PreparedReport whole = enginetest::prepare(kept);
        Report streamed;
        enginetest::load(streamed, templateXml(body.arg(c.rows)));
        std::vector<QStringList> handed;
        PreparedReport rest;
        QString error;
        ASSERT_TRUE(streamed.prepare(
            rest,
            [&](PreparedPage&& page) {
                PreparedReport one;
                one.pages.push_back(std::move(page));
                handed.push_back(one.pageTexts(0));
            },
            &error))
            << error.toStdString();
        EXPECT_EQ(rest.pageCount(), 0);
        ASSERT_EQ(int(handed.size()), whole.pageCount());
        for (int i = 0; i < whole.pageCount(); ++i)
            EXPECT_EQ(handed[size_t(i)], whole.pageTexts(i)) << i;
        if (c.rows > 0) {
            EXPECT_TRUE(
                handed.back().contains(QStringLiteral("row 20 of page %1/%1").arg(whole.pageCount())));
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        PdfPageWriter writer(path);
        PreparedPage page;
        page.size = QSizeF(794, 1123);
        writer.addPage(page);
        // not finished: a report that failed half-way
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".partial")));
}

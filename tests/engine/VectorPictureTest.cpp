// Pictures that draw themselves: laid out as a picture object, drawn at the device's resolution,
// turned and cut into parts, kept as vectors and text in a PDF and rasterised at 300 dpi for the
// formats that hold only bitmaps.

#include "EngineTestSupport.h"

#include "ExportHtml.h"
#include "PictureView.h"
#include "PreparedReportIo.h"
#include "Render.h"
#include "VectorPicture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tarvex::engine;

namespace {

// 100 x 50 units: a red block at (10, 10)-(20, 15) and a line of text. Remembers the parts it was
// asked to draw and how many device pixels a unit was.
class Marker : public VectorPicture {
public:
    QSizeF size() const override { return {100, 50}; }
    void draw(QPainter& p, const QRectF& part, bool monochrome) const override {
        parts.push_back(part);
        pixelsPerUnit.push_back(p.combinedTransform().map(QLineF(0, 0, 1, 0)).length());
        p.fillRect(QRectF(10, 10, 10, 5), monochrome ? QColor(Qt::gray) : QColor(Qt::red));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(8);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(30, 40), QStringLiteral("VECTOR-TEXT"));
    }
    mutable std::vector<QRectF> parts;
    mutable std::vector<double> pixelsPerUnit;
};

// Where the red block's centre is in `picture` drawn 1:1 at 4 pixels a unit; (-1, -1) when absent.
QPointF redCentre(const VectorPicture& picture) {
    QImage image((picture.size() * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(4, 4);
        paintVectorPicture(p, picture, QRectF(QPointF(0, 0), picture.size()),
                           QRectF(QPointF(0, 0), picture.size()));
    }
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return n ? QPointF(sx / n / 4, sy / n / 4) : QPointF(-1, -1);
}

// A report whose one picture object (200 x 100 units, stretched) shows `picture`.
PreparedReport preparedWith(Report& report, const VectorPicturePtr& picture) {
    enginetest::load(
        report, enginetest::templateXml(QStringLiteral(
                    "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"120\">"
                    "<TfrxPictureView Name=\"Chart\" Left=\"10\" Top=\"5\" Width=\"200\" Height=\"100\"/>"
                    "</TfrxReportTitle>")));
    report.findObject<PictureView>(QStringLiteral("Chart"))->vector = picture;
    return enginetest::prepare(report);
}

const ImageItem* vectorItem(const PreparedReport& prepared) {
    for (const PreparedElement& e : prepared.pages.at(0).elements)
        if (const auto* img = std::get_if<ImageItem>(&e.item); img && img->vector)
            return img;
    return nullptr;
}

} // namespace

TEST(VectorPicture, TurnedAndCutPicturesPutEveryPointWhereAnImageWouldHaveIt) {
    const auto marker = std::make_shared<Marker>();
    // The block's centre is (15, 12.5); turned clockwise a W x H picture's point (x, y) goes to (H - y, x).
    struct Case {
        const char* what;
        VectorPicturePtr picture;
        QSizeF size;
        QPointF centre;
    };
    const VectorPicturePtr turned = turnedClockwise(marker);
    const Case cases[] = {
        {"as it is", marker, {100, 50}, {15, 12.5}},
        {"turned", turned, {50, 100}, {37.5, 15}},
        {"a strip of the turned picture", pictureRegion(turned, QRectF(0, 10, 50, 10)), {50, 10}, {37.5, 5}},
        {"a part reaching past the picture keeps its size",
         pictureRegion(marker, QRectF(0, 5, 100, 60)),
         {100, 60},
         {15, 7.5}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.picture) << c.what;
        EXPECT_EQ(c.picture->size(), c.size) << c.what;
        const QPointF at = redCentre(*c.picture);
        EXPECT_NEAR(at.x(), c.centre.x(), 0.2) << c.what;
        EXPECT_NEAR(at.y(), c.centre.y(), 0.2) << c.what;
    }
    // A strip asks the picture for its own part only, in the picture's own units.
    marker->parts.clear();
    redCentre(*pictureRegion(turned, QRectF(0, 10, 50, 10)));
    ASSERT_EQ(marker->parts.size(), 1u);
    EXPECT_EQ(marker->parts[0], QRectF(10, 0, 10, 50));
    EXPECT_FALSE(pictureRegion(marker, QRectF(200, 0, 10, 10))) << "a part beside the picture is nothing";
}

TEST(VectorPicture, PictureObjectDrawsItAtTheResolutionOfTheDevice) {
    const auto marker = std::make_shared<Marker>();
    Report report;
    const PreparedReport prepared = preparedWith(report, marker);
    const ImageItem* item = vectorItem(prepared);
    ASSERT_NE(item, nullptr) << "the picture goes into the page as itself, not as an image";
    EXPECT_EQ(item->rect.size(), QSizeF(200, 100)) << "stretched to the object like an image of its size";
    EXPECT_EQ(item->source, QRectF(0, 0, 100, 50));

    for (const int dpi : {96, 300}) {
        marker->pixelsPerUnit.clear();
        QImage page((prepared.pages[0].size * dpi / 96).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.scale(dpi / 96.0, dpi / 96.0);
            render(prepared.pages[0], p);
        }
        ASSERT_EQ(marker->pixelsPerUnit.size(), 1u);
        EXPECT_NEAR(marker->pixelsPerUnit[0], 2 * dpi / 96.0, 1e-6) << "object scale 2 at " << dpi << " dpi";
        // The block's centre (15, 12.5) is at twice that from the object's corner.
        const QPointF centre = (item->rect.topLeft() + QPointF(30, 25)) * dpi / 96.0;
        EXPECT_EQ(page.pixel(centre.toPoint()), qRgb(255, 0, 0)) << dpi << " dpi";
    }
}

TEST(VectorPicture, PdfKeepsVectorsAndTextAndBitmapFormatsGetThreeHundredDpi) {
    const auto marker = std::make_shared<Marker>();
    Report report;
    const PreparedReport prepared = preparedWith(report, marker);
    QTemporaryDir dir;

    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(prepared, pdf, &error)) << error.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("/Subtype /Image")) << "no bitmap in the PDF";
    EXPECT_TRUE(enginetest::pdfText(pdf).contains(QStringLiteral("VECTOR-TEXT")));

    const QString html = dir.filePath(QStringLiteral("v.html"));
    ASSERT_TRUE(exportHtml(prepared, html, {}, &error)) << error.toStdString();
    const QStringList files = QDir(dir.filePath(QStringLiteral("v.files"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(dir.path()).entryList().join(QLatin1Char(' ')).toStdString();
    const QImage bitmap(dir.filePath(QStringLiteral("v.files/") + files[0]));
    EXPECT_EQ(bitmap.size(), QSize(625, 313)) << "200 x 100 units at 300 dpi";

    const QString saved = dir.filePath(QStringLiteral("v.fp3"));
    ASSERT_TRUE(savePreparedReport(prepared, saved, &error)) << error.toStdString();
    PreparedReport reopened;
    ASSERT_TRUE(loadPreparedReport(saved, reopened, &error)) << error.toStdString();
    const ImageItem* kept = nullptr;
    for (const PreparedElement& e : reopened.pages.at(0).elements)
        if (const auto* img = std::get_if<ImageItem>(&e.item))
            kept = img;
    ASSERT_NE(kept, nullptr) << "the prepared-report file keeps the picture as a bitmap";
    EXPECT_EQ(kept->image.size(), QSize(625, 313));
    EXPECT_EQ(kept->rect, vectorItem(prepared)->rect);
}

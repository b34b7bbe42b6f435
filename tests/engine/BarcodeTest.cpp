// Barcode digits as the template gives them: EAN check digits taken as written unless the template asks
// for them to be computed, EAN-8 values as EAN-8, 2-D texts stored as hex bytes, and the module size
// of 2-D codes following Zoom. Bars are decoded back with zbarimg where it is installed.

#include "EngineTestSupport.h"

#include "Render.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using namespace tarvex::engine;
using enginetest::templateXml;

namespace {

// Loads a template whose report title holds one element named B at (100, 50), with `element` as
// its tag, `size` as its extent and `attrs` as its other attributes, then prepares it. The Report
// is the caller's, so the test can read its warnings afterwards.
PreparedReport barcodeReport(Report& r, const QString& element, const QString& attrs,
                             const QString& size = QStringLiteral("Width=\"400\" Height=\"90\"")) {
    enginetest::load(
        r, templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"500\" Width=\"700\">"
                                      "<%1 Name=\"B\" Left=\"100\" Top=\"50\" %2 %3/></TfrxReportTitle>")
                           .arg(element, size, attrs)));
    return enginetest::prepare(r);
}

// Only black-filled rectangles on the first page count as bars. The page list must not be empty.
// Sorting by left edge puts the bars in symbol order for modulesOf.
std::vector<QRectF> bars(const PreparedReport& p) {
    std::vector<QRectF> out;
    for (const auto& e : p.pages[0].elements)
        if (const auto* box = std::get_if<RectItem>(&e.item); box && box->fill == QColor(Qt::black))
            out.push_back(box->rect);
    std::sort(out.begin(), out.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return out;
}

// The modules of a one-row symbol `modules` wide, read back from its bars: '1' for a dark module.
QString modulesOf(const PreparedReport& p, int modules) {
    const std::vector<QRectF> b = bars(p);
    if (b.empty())
        return QString();
    // The sampling grid runs from the first bar's left edge to the last bar's right edge. This
    // holds only for symbols that begin and end with a dark module, as the EAN guards 101 do.
    const double left = b.front().left();
    // For example, bars spanning 190 units for 95 modules give a unit of 2, so module i is read at
    // left + 2i + 1.
    const double unit = (b.back().right() - left) / modules;
    QString out(modules, QLatin1Char('0'));
    for (int i = 0; i < modules; ++i) {
        // Reading at a module's centre keeps a bar's edge, shared with its neighbour, from marking
        // two modules.
        const double x = left + (i + 0.5) * unit;
        for (const QRectF& r : b)
            if (r.left() <= x && x <= r.right())
                out[i] = QLatin1Char('1');
    }
    return out;
}

} // namespace

TEST(Barcodes, Ean13KeepsTheCheckDigitItIsGivenUnlessAskedToComputeIt) {
    Report good, wrong, computed;
    // The three reports differ only in the check digit and in CalcCheckSum. `wrong` keeps its
    // written 2, and `computed` is expected to replace it with the 1 that `good` carries.
    const PreparedReport pg = barcodeReport(good, QStringLiteral("TfrxBarCodeView"),
                                            QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"4006381333931\""));
    const PreparedReport pw = barcodeReport(wrong, QStringLiteral("TfrxBarCodeView"),
                                            QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"4006381333932\""));
    const PreparedReport pc =
        barcodeReport(computed, QStringLiteral("TfrxBarCodeView"),
                      QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"4006381333932\" CalcCheckSum=\"True\""));
    for (const Report* r : {&good, &wrong, &computed})
        EXPECT_TRUE(r->warnings().isEmpty()) << r->warnings().join(QLatin1Char('\n')).toStdString();
    const QString mg = modulesOf(pg, 95), mw = modulesOf(pw, 95), mc = modulesOf(pc, 95);
    ASSERT_EQ(mg.size(), 95);
    // Guards, and the last digit (modules 85 to 91) in the right-hand code: 1 is 1100110, 2 is 1101100.
    EXPECT_EQ(mg.left(3), QStringLiteral("101"));
    // The centre guard takes modules 45 to 49.
    EXPECT_EQ(mg.mid(45, 5), QStringLiteral("01010"));
    EXPECT_EQ(mg.right(3), QStringLiteral("101"));
    EXPECT_EQ(mg.mid(85, 7), QStringLiteral("1100110"));
    EXPECT_EQ(mw.mid(85, 7), QStringLiteral("1101100"));
    // Only the last digit differs, so everything before module 85 matches the good symbol.
    EXPECT_EQ(mw.left(85), mg.left(85));
    EXPECT_EQ(mc, mg);
    // The caption shows the digits the bars carry.
    EXPECT_TRUE(enginetest::texts(pw, 0).contains(QStringLiteral("4006381333932")));
    EXPECT_TRUE(enginetest::texts(pc, 0).contains(QStringLiteral("4006381333931")));
}

TEST(Barcodes, DigitsAndHexTextsDecodeBack) {
    // The decode test needs zbarimg on PATH and is skipped when it is not there.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const QString utf16 = QStringLiteral("Проба QR");
    QByteArray utf16Bytes;
    // Each UTF-16 code unit is appended low byte first (little-endian), so the hex data holds the
    // text's UTF-16LE bytes, which zbarimg is expected to return as the original text.
    for (QChar c : utf16)
        utf16Bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const struct {
        const char* element;
        QString attrs;
        QString decoded; // zbarimg's "TYPE:data"
    } cases[] = {
        {"TfrxBarCodeView", QStringLiteral("BarType=\"bcCodeEAN8\" Text=\"12345670\""),
         QStringLiteral("EAN-8:12345670")},
        {"TfrxBarCodeView", QStringLiteral("BarType=\"bcCodeEAN8\" Text=\"1234567\""),
         QStringLiteral("EAN-8:12345670")},
        {"TfrxBarCodeView", QStringLiteral("BarType=\"bcCodeEAN13\" Text=\"4006381333931\""),
         QStringLiteral("EAN-13:4006381333931")},
        {"TfrxBarcode2DView",
         QStringLiteral("BarType=\"bcCodeQR\" HexData=\"%1\"")
             .arg(QString::fromLatin1(QByteArray("Hex text 1").toHex())),
         QStringLiteral("QR-Code:Hex text 1")},
        {"TfrxBarcode2DView",
         QStringLiteral("BarType=\"bcCodeQR\" HexData=\"%1\"").arg(QString::fromLatin1(utf16Bytes.toHex())),
         QStringLiteral("QR-Code:") + utf16},
    };
    QTemporaryDir tmp;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs.toStdString());
        const bool twoD = QLatin1String(c.element) == QLatin1String("TfrxBarcode2DView");
        Report r;
        // 2-D codes get a 200 x 200 square, and 1-D codes keep the default 400 x 90 box.
        const PreparedReport p = barcodeReport(r, QLatin1String(c.element), c.attrs,
                                               twoD ? QStringLiteral("Width=\"200\" Height=\"200\"")
                                                    : QStringLiteral("Width=\"400\" Height=\"90\""));
        EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
        QString error;
        // Each case exports to its own file (b0.png, b1.png, ...), so no case reads an earlier
        // case's image. The one-page report must give exactly one file.
        const QStringList files = exportImages(p, tmp.filePath(QStringLiteral("b%1.png").arg(n++)),
                                               QStringLiteral("PNG"), 200, &error);
        ASSERT_EQ(files.size(), 1) << error.toStdString();
        QProcess z;
        z.start(zbar, {QStringLiteral("--quiet"), files.front()});
        ASSERT_TRUE(z.waitForFinished(60000));
        const QStringList found =
            QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With --quiet, zbarimg prints one "TYPE:data" line per symbol it finds. The list must be
        // exactly the one expected line, so finding no symbol, two symbols or the wrong type
        // fails.
        EXPECT_EQ(found, QStringList{c.decoded});
    }
}

// A 2-D module is PixelSize x Zoom report units; an object too small for that gets the largest modules
// that fit. The hex text is written back as it was read.
TEST(Barcodes, TwoDimensionalModulesFollowZoom) {
    auto extent = [](const QString& zoom, const QString& size) {
        Report r;
        const PreparedReport p = barcodeReport(
            r, QStringLiteral("TfrxBarcode2DView"),
            QStringLiteral(
                "BarType=\"bcCodeQR\" Text=\"zoom\" ShowText=\"False\" BarProperties.PixelSize=\"2\" %1")
                .arg(zoom),
            size);
        const std::vector<QRectF> b = bars(p);
        // The extreme starting values are replaced by the first bar. When no bar is drawn, the
        // lambda returns 0 instead of a negative span.
        double left = 1e9, right = -1e9;
        for (const QRectF& rect : b) {
            left = std::min(left, rect.left());
            right = std::max(right, rect.right());
        }
        return b.empty() ? 0.0 : right - left;
    };
    const QString big = QStringLiteral("Width=\"300\" Height=\"300\"");
    const double one = extent(QString(), big);
    EXPECT_NEAR(one, 21 * 2, 0.01); // version 1: 21 modules of 2 units
    // Zoom multiplies the module size, so Zoom 2 doubles the span of the unzoomed symbol.
    EXPECT_NEAR(extent(QStringLiteral("Zoom=\"2\""), big), 2 * one, 0.01);
    // At Zoom 10 the modules would be 20 units each, 420 for 21 modules, which is more than the
    // 100-unit object. The symbol is expected to span exactly the object's width.
    EXPECT_NEAR(extent(QStringLiteral("Zoom=\"10\""), QStringLiteral("Width=\"100\" Height=\"100\"")), 100,
                0.01);

    Report r;
    barcodeReport(r, QStringLiteral("TfrxBarcode2DView"),
                  QStringLiteral("BarType=\"bcCodeQR\" HexData=\"414243\""));
    // Saving must write HexData back unchanged and must not add a Text attribute holding the
    // decoded ABC.
    const QByteArray saved = r.saveToData();
    EXPECT_TRUE(saved.contains("HexData=\"414243\"")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Text=\"ABC\""));
}

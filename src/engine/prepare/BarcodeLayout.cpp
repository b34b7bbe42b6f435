#include "BarcodeLayout_p.h"

#include <zint.h>

#include <QTransform>

#include <array>
#include <memory>

namespace tarvex::engine {

namespace {

struct Symbology {
    const char* name;
    int zint;
    bool twoD;
};

// The template's symbology names and the libzint symbol that draws each.
constexpr std::array<Symbology, 30> kSymbologies{{
    {"bcCode_2_5_interleaved", BARCODE_C25INTER, false},
    {"bcCode_2_5_industrial", BARCODE_C25IND, false},
    {"bcCode_2_5_matrix", BARCODE_C25STANDARD, false},
    {"bcCode39", BARCODE_CODE39, false},
    {"bcCode39Extended", BARCODE_EXCODE39, false},
    {"bcCode128", BARCODE_CODE128, false},
    {"bcCode128A", BARCODE_CODE128, false},
    {"bcCode128B", BARCODE_CODE128B, false},
    {"bcCode128C", BARCODE_CODE128, false},
    {"bcCode93", BARCODE_CODE93, false},
    {"bcCode93Extended", BARCODE_CODE93, false},
    {"bcCodeMSI", BARCODE_MSI_PLESSEY, false},
    {"bcCodePostNet", BARCODE_POSTNET, false},
    {"bcCodeCodabar", BARCODE_CODABAR, false},
    {"bcCodeEAN8", BARCODE_EANX, false},
    {"bcCodeEAN13", BARCODE_EANX, false},
    {"bcCodeUPC_A", BARCODE_UPCA, false},
    {"bcCodeUPC_E0", BARCODE_UPCE, false},
    {"bcCodeUPC_E1", BARCODE_UPCE, false},
    {"bcCodeUPC_Supp2", BARCODE_EANX, false},
    {"bcCodeUPC_Supp5", BARCODE_EANX, false},
    {"bcCodeEAN128", BARCODE_GS1_128, false},
    {"bcCodeEAN128A", BARCODE_GS1_128, false},
    {"bcCodeEAN128B", BARCODE_GS1_128, false},
    {"bcCodeEAN128C", BARCODE_GS1_128, false},
    {"bcCodeQR", BARCODE_QRCODE, true},
    {"bcCodeDataMatrix", BARCODE_DATAMATRIX, true},
    {"bcCodePDF417", BARCODE_PDF417, true},
    {"bcCodeAztec", BARCODE_AZTEC, true},
    {"bcCodeMaxiCode", BARCODE_MAXICODE, true},
}};

const Symbology* findSymbology(const QString& name) {
    for (const Symbology& s : kSymbologies)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool moduleSet(const zint_symbol& s, int row, int col) {
    return (s.encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

// The text a symbology takes, from the text the template gives: start and stop characters Codabar needs,
// the check digit asked for, the number-system digit of UPC-E1, GS1-128 data without application-identifier
// brackets (its first two digits are the identifier: the same bars either way).
QString prepareData(const QString& type, const QString& data, bool calcCheckSum, zint_symbol& s) {
    QString d = data;
    const QString t = type.toLower();
    if (t == QLatin1String("bccodecodabar")) {
        static const QString startStop = QStringLiteral("ABCDabcd");
        if (d.isEmpty() || !startStop.contains(d.front()))
            d = QLatin1Char('A') + d + QLatin1Char('B');
    } else if (t == QLatin1String("bccodeean8") && calcCheckSum && d.size() == 8) {
        d.chop(1); // the check digit is computed, not taken
    } else if (t == QLatin1String("bccodeean13") && calcCheckSum && d.size() == 13) {
        d.chop(1);
    } else if (t == QLatin1String("bccodeupc_e1") && d.size() <= 6) {
        d = QLatin1Char('1') + d;
    } else if (t.startsWith(QLatin1String("bccodeean128"))) {
        if (!d.contains(QLatin1Char('[')) && !d.contains(QLatin1Char('(')) && d.size() > 2)
            d = QLatin1Char('[') + d.left(2) + QLatin1Char(']') + d.mid(2);
        s.input_mode = GS1_MODE | GS1NOCHECK_MODE;
        if (d.contains(QLatin1Char('(')))
            s.input_mode |= GS1PARENS_MODE;
    }
    if (calcCheckSum) {
        if (s.symbology == BARCODE_C25INTER || s.symbology == BARCODE_C25IND ||
            s.symbology == BARCODE_C25STANDARD || s.symbology == BARCODE_CODE39 ||
            s.symbology == BARCODE_EXCODE39)
            s.option_2 = 1;
        else if (s.symbology == BARCODE_MSI_PLESSEY)
            s.option_2 = 1; // modulo 10
    }
    return d;
}

// The width in modules libzint gives a wide element of the symbologies built from two widths of bar and
// space; 0 for the others, whose elements are whole modules of one width.
int zintWideModules(int symbology) {
    switch (symbology) {
    case BARCODE_CODE39:
    case BARCODE_EXCODE39:
    case BARCODE_CODABAR: return 2;
    case BARCODE_C25INTER:
    case BARCODE_C25IND:
    case BARCODE_C25STANDARD:
    case BARCODE_C25IATA:
    case BARCODE_C25LOGIC: return 3;
    default: return 0;
    }
}

// The left edge of every module boundary of row 0, in narrow-element widths: a narrow element is one
// wide, a wide element `ratio` wide. Elements of one width only map module for module.
std::vector<double> moduleEdges(const zint_symbol& s, int wideModules, double ratio) {
    std::vector<double> x(size_t(s.width) + 1);
    for (int c = 0; c < s.width;) {
        int end = c;
        while (end < s.width && moduleSet(s, 0, end) == moduleSet(s, 0, c))
            ++end;
        const int run = end - c;
        // libzint draws a narrow element one module wide and a wide one `wideModules`; the rare longer
        // run (a start bar) keeps its proportion to the wide element.
        const double width = wideModules <= 0 || run == 1 ? run : run * ratio / wideModules;
        for (int k = c; k < end; ++k)
            x[size_t(k) + 1] = x[size_t(c)] + width * (k + 1 - c) / run;
        c = end;
    }
    return x;
}

} // namespace

std::vector<PreparedItem> layoutBarcode(const BarcodeView& barcode, const QString& data, const QRectF& rect,
                                        TextMeasurer& measurer, QString* error, QString* note) {
    std::vector<PreparedItem> items;
    const QString type = barcode.effectiveType();
    const Symbology* sym = findSymbology(type);
    if (!sym) {
        if (error)
            *error = QStringLiteral("the bar type %1 is not supported").arg(type);
        return items;
    }
    if (data.isEmpty())
        return items; // nothing to encode: an empty field prints no bars
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        if (error)
            *error = QStringLiteral("out of memory");
        return items;
    }
    s->symbology = sym->zint;
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    const QByteArray bytes = prepareData(type, data, barcode.calcCheckSum, *s).toUtf8();
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    if (rc >= ZINT_ERROR || s->rows <= 0 || s->width <= 0) {
        if (error)
            *error = QStringLiteral("'%1' cannot be encoded as %2: %3")
                         .arg(data, type, QString::fromUtf8(s->errtxt));
        return items;
    }

    // Work in the object's own frame, where the bars stand upright, then turn it into place.
    const int rot = ((barcode.rotation % 360) + 360) % 360;
    const bool sideways = rot == 90 || rot == 270;
    const double w = sideways ? rect.height() : rect.width();
    const double h = sideways ? rect.width() : rect.height();
    QTransform toPage;
    toPage.translate(rect.center().x(), rect.center().y());
    toPage.rotate(-rot); // template rotation is counter-clockwise
    toPage.translate(-w / 2, -h / 2);

    TextFont font;
    font.family = barcode.font.name.isEmpty() ? QStringLiteral("Arial") : barcode.font.name;
    font.pixelSize = barcode.font.pixelHeight();
    font.style = barcode.font.style;
    QString caption = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    if (caption.isEmpty())
        caption = data;
    if (s->symbology == BARCODE_CODE39 || s->symbology == BARCODE_EXCODE39) {
        if (caption.startsWith(QLatin1Char('*')) && caption.endsWith(QLatin1Char('*')) && caption.size() >= 2)
            caption = caption.mid(1, caption.size() - 2);
    }
    const double textHeight = barcode.showText ? measurer.lineHeight(font, 0) : 0;
    const double barsHeight = std::max(1.0, h - textHeight);

    const QColor ink = toQColor(barcode.barColor).isValid() ? toQColor(barcode.barColor) : QColor(Qt::black);
    // Linear symbols: a narrow element is Zoom report units wide and a wide one WideBarRatio times that,
    // which is how the designer sizes the object to its symbol. A longer text at run time narrows the
    // modules rather than run over the neighbours; without AutoSize the bars fill the object's width.
    std::vector<double> edges;
    if (!sym->twoD) {
        double ratio = barcode.wideBarRatio;
        const int wide = s->rows == 1 ? zintWideModules(s->symbology) : 0;
        if (wide > 0 && !(ratio >= 2 && ratio <= 3)) {
            // Readers take wide elements of two to three narrow ones; outside that the bars do not scan.
            if (note)
                *note = QStringLiteral("WideBarRatio %1 is outside 2 to 3; the bars are drawn with %2")
                            .arg(ratio)
                            .arg(ratio > 3 ? 3 : 2);
            ratio = ratio > 3 ? 3 : 2;
        }
        edges = moduleEdges(*s, wide, ratio);
    }
    double unitW = w / s->width; // of one module (linear symbols: of one narrow element)
    if (!edges.empty()) {
        const double units = edges.back();
        const double zoom = barcode.zoom > 0 && barcode.zoom <= 1000 ? barcode.zoom : 1;
        unitW = barcode.autoSize ? std::min(zoom, w / units) : w / units;
    } else {
        edges.resize(size_t(s->width) + 1);
        for (int c = 0; c <= s->width; ++c)
            edges[size_t(c)] = c;
    }
    double moduleH = 0;
    double totalRows = 0;
    for (int r = 0; r < s->rows; ++r)
        totalRows += s->row_height[r] > 0 ? s->row_height[r] : 1;
    moduleH = barsHeight / totalRows;
    if (sym->twoD && s->symbology != BARCODE_PDF417) {
        // Matrix symbols keep square modules.
        unitW = moduleH = std::min(w / s->width, barsHeight / totalRows);
    }
    const double symbolW = unitW * edges.back();
    double y = 0;
    for (int r = 0; r < s->rows; ++r) {
        const double rowH = (s->row_height[r] > 0 ? s->row_height[r] : 1) * moduleH;
        for (int c = 0; c < s->width;) {
            if (!moduleSet(*s, r, c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < s->width && moduleSet(*s, r, end))
                ++end;
            RectItem bar;
            const double x0 = edges[size_t(c)] * unitW;
            bar.rect = toPage.mapRect(QRectF(x0, y, edges[size_t(end)] * unitW - x0, rowH));
            bar.fill = ink;
            bar.frameSides = 0;
            items.push_back(bar);
            c = end;
        }
        y += rowH;
    }
    if (barcode.showText && !caption.isEmpty()) {
        TextItem t;
        t.rect = toPage.mapRect(QRectF(0, y, symbolW, textHeight));
        t.lines = QStringList{caption};
        t.font = font;
        t.color = toQColor(barcode.font.color).isValid() ? toQColor(barcode.font.color) : QColor(Qt::black);
        t.hAlign = HAlign::Center;
        t.vAlign = VAlign::Top;
        t.gapX = 0;
        t.gapY = 0;
        t.lineHeight = textHeight;
        t.rotation = rot;
        t.clip = false;
        items.push_back(t);
    }
    return items;
}

} // namespace tarvex::engine

#include "BarcodeLayout_p.h"

#include <zint.h>

#include <QTransform>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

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

// The modules of an encoded symbol, row by row, whoever encoded it.
struct ModuleGrid {
    int width = 0;
    std::vector<std::vector<bool>> rows;
    std::vector<double> rowHeights; ///< relative heights (1 when the encoder gives none)
    QString caption;
    bool set(int row, int col) const { return rows[size_t(row)][size_t(col)]; }
};

ModuleGrid gridOf(const zint_symbol& s) {
    ModuleGrid g;
    g.width = s.width;
    for (int r = 0; r < s.rows; ++r) {
        std::vector<bool> row(size_t(s.width));
        for (int c = 0; c < s.width; ++c)
            row[size_t(c)] = moduleSet(s, r, c);
        g.rows.push_back(std::move(row));
        g.rowHeights.push_back(s.row_height[r] > 0 ? s.row_height[r] : 1);
    }
    g.caption = QString::fromUtf8(reinterpret_cast<const char*>(s.text));
    return g;
}

// EAN-13, EAN-8 and UPC-A are drawn from their own digits: the symbol carries the check digit as the
// template gives it (libzint refuses a wrong one), or as computed when the template asks for that.
int eanCheckDigit(const QString& digits) {
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digits[digits.size() - 1 - i].digitValue();
        sum += i % 2 == 0 ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// `length` digits with the check digit last; nullopt when the text cannot be that.
std::optional<QString> eanDigits(QString d, qsizetype length, bool calcCheckSum, QString* error) {
    d = d.trimmed();
    if (!allDigits(d) || (d.size() != length && d.size() != length - 1)) {
        if (error)
            *error =
                QStringLiteral("needs %1 digits (or %2 without the check digit)").arg(length).arg(length - 1);
        return std::nullopt;
    }
    if (d.size() == length && calcCheckSum)
        d.chop(1);
    if (d.size() == length - 1)
        d += QString::number(eanCheckDigit(d));
    return d;
}

ModuleGrid encodeEan(const QString& digits) {
    static const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                            "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    std::vector<bool> row;
    auto put = [&](const char* bits) {
        for (const char* b = bits; *b; ++b)
            row.push_back(*b == '1');
    };
    // R codes are the L codes inverted; G codes the R codes reversed.
    auto putDigit = [&](int d, char set) {
        QByteArray code(kL[d]);
        if (set != 'L')
            for (char& c : code)
                c = c == '1' ? '0' : '1';
        if (set == 'G')
            std::reverse(code.begin(), code.end());
        put(code.constData());
    };
    const bool ean8 = digits.size() == 8;
    const qsizetype half = ean8 ? 4 : 6;
    const QString data = ean8 ? digits : digits.mid(1);
    const char* parity = ean8 ? "LLLL" : kParity[digits[0].digitValue()];
    put("101");
    for (qsizetype i = 0; i < half; ++i)
        putDigit(data[i].digitValue(), parity[i]);
    put("01010");
    for (qsizetype i = half; i < 2 * half; ++i)
        putDigit(data[i].digitValue(), 'R');
    put("101");
    ModuleGrid g;
    g.width = int(row.size());
    g.rows.push_back(std::move(row));
    g.rowHeights.push_back(1);
    g.caption = digits;
    return g;
}

// Matrix symbols keep square modules; stacked ones (PDF417) have rows of their own height.
bool isMatrixSymbol(int symbology) {
    return symbology != BARCODE_PDF417;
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
    ModuleGrid grid;
    int wideModules = 0;
    const QString lowerType = type.toLower();
    const qsizetype eanLength = lowerType == QLatin1String("bccodeean13")   ? 13
                                : lowerType == QLatin1String("bccodeean8")  ? 8
                                : lowerType == QLatin1String("bccodeupc_a") ? 12
                                                                            : 0;
    if (eanLength > 0) {
        QString why;
        const auto digits = eanDigits(data, eanLength, barcode.calcCheckSum, &why);
        if (!digits) {
            if (error)
                *error = QStringLiteral("'%1' cannot be encoded as %2: %3").arg(data, type, why);
            return items;
        }
        // UPC-A is EAN-13 with a leading zero; its caption keeps its own twelve digits.
        grid = encodeEan(eanLength == 12 ? QLatin1Char('0') + *digits : *digits);
        grid.caption = *digits;
    } else {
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
        grid = gridOf(*s);
        wideModules = s->rows == 1 ? zintWideModules(s->symbology) : 0;
        if (s->symbology == BARCODE_CODE39 || s->symbology == BARCODE_EXCODE39) {
            QString& c = grid.caption;
            if (c.startsWith(QLatin1Char('*')) && c.endsWith(QLatin1Char('*')) && c.size() >= 2)
                c = c.mid(1, c.size() - 2);
        }
    }
    if (grid.caption.isEmpty())
        grid.caption = data;
    const int rows = int(grid.rows.size());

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
    const QString caption = grid.caption;
    const double textHeight = barcode.showText ? measurer.lineHeight(font, 0) : 0;
    const double barsHeight = std::max(1.0, h - textHeight);

    const QColor ink = toQColor(barcode.barColor).isValid() ? toQColor(barcode.barColor) : QColor(Qt::black);
    const double zoom = barcode.zoom > 0 && barcode.zoom <= 1000 ? barcode.zoom : 1;
    // Linear symbols: a narrow element is Zoom report units wide and a wide one WideBarRatio times that,
    // which is how the designer sizes the object to its symbol. A longer text at run time narrows the
    // modules rather than run over the neighbours; without AutoSize the bars fill the object's width.
    std::vector<double> edges;
    if (!sym->twoD) {
        double ratio = barcode.wideBarRatio;
        if (wideModules > 0 && !(ratio >= 2 && ratio <= 3)) {
            // Readers take wide elements of two to three narrow ones; outside that the bars do not scan.
            if (note)
                *note = QStringLiteral("WideBarRatio %1 is outside 2 to 3; the bars are drawn with %2")
                            .arg(ratio)
                            .arg(ratio > 3 ? 3 : 2);
            ratio = ratio > 3 ? 3 : 2;
        }
        std::vector<double> x(size_t(grid.width) + 1);
        for (int c = 0; c < grid.width;) {
            int end = c;
            while (end < grid.width && grid.set(0, end) == grid.set(0, c))
                ++end;
            const int run = end - c;
            // libzint draws a narrow element one module wide and a wide one `wideModules`; the rare longer
            // run (a start bar) keeps its proportion to the wide element.
            const double width = wideModules <= 0 || run == 1 ? run : run * ratio / wideModules;
            for (int k = c; k < end; ++k)
                x[size_t(k) + 1] = x[size_t(c)] + width * (k + 1 - c) / run;
            c = end;
        }
        edges = std::move(x);
    }
    double unitW = w / grid.width; // of one module (linear symbols: of one narrow element)
    if (!edges.empty()) {
        const double units = edges.back();
        unitW = barcode.autoSize ? std::min(zoom, w / units) : w / units;
    } else {
        edges.resize(size_t(grid.width) + 1);
        for (int c = 0; c <= grid.width; ++c)
            edges[size_t(c)] = c;
    }
    double totalRows = 0;
    for (double rh : grid.rowHeights)
        totalRows += rh;
    double moduleH = barsHeight / totalRows;
    if (sym->twoD) {
        // 2-D symbols: a module is PixelSize x Zoom report units, as the designer sizes the object, but
        // never so large that the symbol leaves the object; without AutoSize, or without a module size,
        // the symbol fills the object.
        const auto pixelSize = AttributeBag::parseReal(
            barcode.extra.value(QStringLiteral("BarProperties.PixelSize")).value_or(QString()));
        const bool square = isMatrixSymbol(sym->zint);
        const double fitW = w / grid.width;
        const double fitH = barsHeight / totalRows;
        if (square)
            unitW = moduleH = std::min(fitW, fitH);
        if (barcode.autoSize && pixelSize && *pixelSize > 0) {
            const double want = *pixelSize * zoom;
            unitW = std::min(unitW, want);
            if (square)
                moduleH = unitW;
            else
                moduleH = std::min(moduleH, want * 3); // stacked rows are three modules high
        }
    }
    const double symbolW = unitW * edges.back();
    double y = 0;
    for (int r = 0; r < rows; ++r) {
        const double rowH = grid.rowHeights[size_t(r)] * moduleH;
        for (int c = 0; c < grid.width;) {
            if (!grid.set(r, c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < grid.width && grid.set(r, end))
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

// The floor for the engine's PDF output: the grid that grid_floor_bench.sh renders through
// report-render, drawn here straight with QPainter into QPdfWriter in the cheapest honest way: one
// rectangle and one text call per cell, no clipping, no saved painter states, the same fonts, page
// size, geometry and page breaks. Usage: bench_pdf_floor grid.csv out.pdf

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>

namespace {

// The geometry of the grid template the script writes (report units, 1/96 inch).
constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double kCellWidth = 70;
constexpr double kRowHeight = 18;
constexpr double kGapX = 2;
constexpr double kGapY = 1;
constexpr int kDpi = 600;

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_pdf_floor grid.csv out.pdf\n");
        return 1;
    }
    QFile csv(QString::fromLocal8Bit(argv[1]));
    if (!csv.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QList<QByteArray> header = csv.readLine().trimmed().split(',');

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.scale(kDpi / 96.0, kDpi / 96.0);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    p.setFont(font);
    // A mitre-joined solid pen lets the PDF engine write each frame as one native rectangle; with
    // Qt's default bevel join it would write the outline of the stroke as a filled path instead.
    QPen pen(Qt::black, 1);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const double ascent = QFontMetricsF(font).ascent();
    const double left = 10 * kUnitsPerMm;
    const double top = 10 * kUnitsPerMm;
    const double bottom = (297 - 10) * kUnitsPerMm;
    double y = top;
    auto drawRow = [&](const QList<QByteArray>& cells) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const double x = left + double(c) * kCellWidth;
            p.drawRect(QRectF(x, y, kCellWidth, kRowHeight));
            p.drawText(QPointF(x + kGapX, y + kGapY + ascent), QString::fromLatin1(cells[c]));
        }
        y += kRowHeight;
    };
    drawRow(header);
    while (!csv.atEnd()) {
        const QByteArray line = csv.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (y + kRowHeight > bottom + 0.01) {
            writer.newPage();
            y = top;
            drawRow(header);
        }
        drawRow(line.split(','));
    }
    return p.end() ? 0 : 3;
}

/*
 * Renders one calibration graph per JSON row as a BMP image and concatenates the images.
 * drawCalibGraphs clamps the picture size and calls drawOne for each row. drawOne picks the row's
 * main detector and base (area or height), reads the function's coefficients for that pair, and
 * scales both axes to fit the points and the curve's value at the largest amount. It then draws
 * the grid, the tick labels, the curve and the points with BmpPainter. Rows listed as damaged have
 * their bits-per-pixel field corrupted after drawing.
 */
#include "CalibGraphPainter.h"

#include "BmpPainter.h"

#include <QJsonArray>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex::host {

namespace {

constexpr std::uint32_t kAxis = 0x000000, kGrid = 0xD8D8D8, kCurve = 0x0040C0, kPoint = 0x006000,
                        kOut = 0xC00000;

// A missing key or an out-of-range index gives 0.0, because an undefined JSON value converts to
// the default.
double at(const QJsonObject& row, const char* key, int i) {
    return row.value(QLatin1String(key)).toArray().at(i).toDouble();
}

// Uses fewer decimals for larger magnitudes: 250 gives "250", 12.34 gives "12.3", 3.14159 gives
// "3.14" and 0.5 gives "0.500"; zero is always "0".
std::string label(double v) {
    char buffer[32];
    const double a = std::fabs(v);
    std::snprintf(buffer, sizeof buffer,
                  a >= 100 || v == 0 ? "%.0f"
                  : a >= 10          ? "%.1f"
                  : a >= 1           ? "%.2f"
                                     : "%.3f",
                  v);
    return buffer;
}

// Returns the smallest of 1, 2, 5 or 10 times a power of ten that is at least range/most. For
// example, range 37 with most 6 gives raw 6.17, power 1 and step 10; a range that is not positive
// gives 1.
double niceStep(double range, int most) {
    if (range <= 0)
        return 1;
    const double raw = range / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// The value of calibration function `func` at amount x (functions 0 to 6; others have no curve).
bool curve(int func, const double k[4], double x, double* y) {
    // k[0] to k[3] are the constant, linear, square and cube terms. Function 6 is a power law, k0
    // times x to the power k1, with a negative x taken as 0.
    switch (func) {
    case 0: *y = k[1] * x; return true;
    case 1: *y = k[1] * x + k[0]; return true;
    case 2: *y = k[2] * x * x + k[1] * x; return true;
    case 3: *y = k[2] * x * x + k[1] * x + k[0]; return true;
    case 4: *y = k[3] * x * x * x + k[2] * x * x + k[1] * x; return true;
    case 5: *y = k[3] * x * x * x + k[2] * x * x + k[1] * x + k[0]; return true;
    case 6: *y = k[0] * std::pow(std::max(x, 0.0), k[1]); return true;
    default: return false;
    }
}

void disc(BmpPainter& c, int x, int y, int r, std::uint32_t rgb) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r)
                c.pixel(x + dx, y + dy, rgb);
}

void cross(BmpPainter& c, int x, int y, int r, std::uint32_t rgb) {
    for (int w = -1; w <= 1; ++w) {
        c.line(x - r + w, y - r, x + r + w, y + r, rgb);
        c.line(x - r + w, y + r, x + r + w, y - r, rgb);
    }
}

QByteArray drawOne(const QJsonObject& row, int width, int height) {
    BmpPainter canvas(width, height);
    // The component field wins; the group field is the fallback, and the value is 0 when neither
    // is present.
    const int main =
        row.value(QStringLiteral("bComp_MainD")).toInt(row.value(QStringLiteral("bGroup_MainD")).toInt());
    const int base =
        row.value(QStringLiteral("bComp_Base")).toInt(row.value(QStringLiteral("bGroup_Base")).toInt());
    const int func = row.value(QStringLiteral("bCalib_Func")).toInt();
    // Coefficients are stored per detector and base pair at slot 2*main + base; for example, main
    // 1 with the height base (1) reads index 3.
    const int slot = 2 * main + base;
    const double k[4] = {at(row, "sCalib_K0", slot), at(row, "sCalib_K1", slot), at(row, "sCalib_K2", slot),
                         at(row, "sCalib_K3", slot)};
    struct P {
        double x, y;
        bool out;
    };
    std::vector<P> points;
    for (const QJsonValue& v : row.value(QStringLiteral("points")).toArray()) {
        const QJsonObject p = v.toObject();
        // Base 0 plots area and any other base plots height; both are read at the main detector's
        // index.
        const char* key = base == 0 ? "dPoint_Area" : "dPoint_Height";
        points.push_back({p.value(QStringLiteral("dPoint_Conc")).toDouble(), at(p, key, main),
                          p.value(QStringLiteral("bPoint_Out")).toVariant().toInt() != 0});
    }
    double xMax = 0, yMax = 0;
    for (const P& p : points) {
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    double y = 0;
    // The curve's value at the largest amount also sets the y range, so a curve that rises above
    // the points stays in view.
    if (curve(func, k, xMax, &y))
        yMax = std::max(yMax, y);
    // Adds 10% headroom on both axes. No points, or all-zero values, give a unit range instead of
    // a zero divisor.
    xMax = xMax > 0 ? xMax * 1.1 : 1;
    yMax = yMax > 0 ? yMax * 1.1 : 1;

    const int left = 96, right = width - 24, top = 16, bottom = height - 34;
    // When the picture is too small for the margins, a blank white image is returned.
    if (right <= left || bottom <= top)
        return canvas.bmp();
    const auto px = [&](double v) { return left + static_cast<int>(std::lround(v / xMax * (right - left))); };
    const auto py = [&](double v) {
        return bottom - static_cast<int>(std::lround(v / yMax * (bottom - top)));
    };
    // As many x ticks as their labels leave room for.
    double xs = niceStep(xMax, 8);
    // The first try aims at up to 8 ticks. Fewer are tried, down to 2, until neighbouring ticks
    // are at least the widest label (that of xMax, or "0.000") plus 16 pixels apart.
    for (int most = 7; most > 1 && px(xs) - px(0) < std::max(BmpPainter::textWidth(label(xMax), 2),
                                                             BmpPainter::textWidth("0.000", 2)) +
                                                        16;
         --most)
        xs = niceStep(xMax, most);
    const double ys = niceStep(yMax, 6);
    // The 1e-12 tolerance keeps a tick that should land on the axis end despite rounding in the
    // repeated addition.
    for (double v = 0; v <= xMax + 1e-12; v += xs) {
        canvas.line(px(v), top, px(v), bottom, kGrid);
        canvas.line(px(v), bottom, px(v), bottom + 4, kAxis);
        const std::string t = label(v);
        // Centred under its tick, but the last label is kept inside the picture.
        const int w = BmpPainter::textWidth(t, 2);
        canvas.text(std::min(px(v) - w / 2, width - 2 - w), bottom + 8, t, kAxis, false, 2);
    }
    for (double v = 0; v <= yMax + 1e-12; v += ys) {
        canvas.line(left, py(v), right, py(v), kGrid);
        canvas.line(left - 4, py(v), left, py(v), kAxis);
        const std::string t = label(v);
        // Labels are right-aligned 8 pixels left of the axis and raised 7 pixels, which is half
        // their 14-pixel height at scale 2.
        canvas.text(left - 8 - BmpPainter::textWidth(t, 2), py(v) - 7, t, kAxis, false, 2);
    }
    canvas.line(left, bottom, right, bottom, kAxis);
    canvas.line(left, top, left, bottom, kAxis);
    // The function as a two-pixel polyline over the drawn range.
    int lastX = -1, lastY = 0;
    // The curve is sampled every 2 pixels and stops at the first undefined or non-finite value, so
    // an unknown function draws no curve. Values are clamped to the plot, so the polyline runs
    // along the frame instead of leaving it.
    for (int sx = left; sx <= right; sx += 2) {
        const double x = (sx - left) * xMax / (right - left);
        if (!curve(func, k, x, &y) || !std::isfinite(y))
            break;
        const int sy = std::clamp(py(y), top, bottom);
        if (lastX >= 0) {
            canvas.line(lastX, lastY, sx, sy, kCurve);
            // The second line, one pixel lower, makes the curve two pixels thick.
            canvas.line(lastX, lastY + 1, sx, sy + 1, kCurve);
        }
        lastX = sx;
        lastY = sy;
    }
    for (const P& p : points) {
        // Rejected points are drawn as crosses of radius 5, three pixels wide; kept points are
        // drawn as filled discs of radius 4.
        if (p.out)
            cross(canvas, px(p.x), py(p.y), 5, kOut);
        else
            disc(canvas, px(p.x), py(p.y), 4, kPoint);
    }
    return canvas.bmp();
}

} // namespace

QByteArray drawCalibGraphs(const std::vector<QJsonObject>& rows, const QJsonObject& options) {
    // The size defaults to 640 x 400 and is clamped to 80..4000 wide and 60..4000 high.
    const int width = std::clamp(options.value(QStringLiteral("width")).toInt(640), 80, 4000);
    const int height = std::clamp(options.value(QStringLiteral("height")).toInt(400), 60, 4000);
    const QJsonArray damaged = options.value(QStringLiteral("damaged")).toArray();
    QByteArray out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QByteArray image = drawOne(rows[i], width, height);
        // Byte 28 is the low byte of the info header's bits-per-pixel field (the 14-byte file
        // header plus 14), which otherwise holds 24.
        if (damaged.contains(static_cast<int>(i)))
            image[28] = 7; // bits per pixel: no bitmap has 7, so the image cannot be read
        out += image;
    }
    return out;
}

} // namespace tarvex::host

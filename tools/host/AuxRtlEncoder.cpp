// The retention-time-lock block (kind 5, 741 bytes) and its calibration pictures (kind 13: up
// to three BMP files one after another).

#include "AuxEncoders.h"
#include "AuxRecord.h"
#include "BmpPainter.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace tarvex::host {

namespace {
// The three sections sit 132 bytes apart, starting at 260, 392 and 524. Each holds a calibrated
// flag, a component name, five pressures and five times. The last field, 12 i16 values from 717,
// ends at 741.
const char kRtl[] = R"(
szName_Met s260 0
bRtlCalibr1 u8 260
szName_Comp1 s51 261
dRtlPress1 f64x5 312
dRtlTimes1 f64x5 352
bRtlCalibr2 u8 392
szName_Comp2 s51 393
dRtlPress2 f64x5 444
dRtlTimes2 f64x5 484
bRtlCalibr3 u8 524
szName_Comp3 s51 525
dRtlPress3 f64x5 576
dRtlTimes3 f64x5 616
bRtlCalculated u8 656
dTime1 f64 657
dPressCalc1 f64 665
dTime2 f64 673
dPressCalc2 f64 681
dTime3 f64 689
dPressCalc3 f64 697
iPrinter_Index i32 705
bOrientation u8 709
bPrint_Mono u8 710
iPage_Fields i32 711
wPage_Params i16x12 717
)";

// Uses three significant digits, so 1234.5 is labelled "1.23e+03".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}

// Retention time against pressure: the five points, joined, on labelled axes.
QByteArray drawCalibration(const QJsonArray& press, const QJsonArray& times) {
    BmpPainter p(560, 260);
    const int left = 50, right = 540, top = 24, bottom = 226;
    std::vector<std::pair<double, double>> pts;
    // Pairs are taken only up to the shorter array. Sorting by pressure makes the joining line run
    // left to right.
    for (qsizetype i = 0; i < std::min(press.size(), times.size()); ++i)
        pts.emplace_back(press[i].toDouble(), times[i].toDouble());
    std::sort(pts.begin(), pts.end());
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!pts.empty()) {
        x0 = x1 = pts.front().first;
        y0 = y1 = pts.front().second;
        for (const auto& [x, y] : pts) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // Each range is widened by a tenth on both sides, or by 1 when all values are equal. For
    // example pressures 100 to 200 give an axis from 90 to 210.
    const double dx = x1 > x0 ? (x1 - x0) * 0.1 : 1, dy = y1 > y0 ? (y1 - y0) * 0.1 : 1;
    x0 -= dx, x1 += dx, y0 -= dy, y1 += dy;
    auto sx = [&](double x) {
        return left + static_cast<int>(std::lround((x - x0) / (x1 - x0) * (right - left)));
    };
    auto sy = [&](double y) {
        return bottom - static_cast<int>(std::lround((y - y0) / (y1 - y0) * (bottom - top)));
    };
    const std::uint32_t axis = 0x404040, grid = 0xDDDDDD, curve = 0x1F5FA8;
    // Draws five grid lines each way, at quarters of the padded range, each labelled with its
    // value.
    for (int k = 0; k <= 4; ++k) {
        const int gx = left + (right - left) * k / 4, gy = bottom - (bottom - top) * k / 4;
        p.line(gx, top, gx, bottom, grid);
        p.line(left, gy, right, gy, grid);
        const std::string xl = number(x0 + (x1 - x0) * k / 4), yl = number(y0 + (y1 - y0) * k / 4);
        p.text(gx - BmpPainter::textWidth(xl) / 2, bottom + 6, xl, axis);
        p.text(left - 6 - BmpPainter::textWidth(yl), gy - 3, yl, axis);
    }
    p.line(left, top, left, bottom, axis);
    p.line(left, bottom, right, bottom, axis);
    p.text(left - 6 - BmpPainter::textWidth("min"), 6, "min", axis);
    for (std::size_t i = 1; i < pts.size(); ++i)
        p.line(sx(pts[i - 1].first), sy(pts[i - 1].second), sx(pts[i].first), sy(pts[i].second), curve);
    // Each point is marked with a 7 by 7 pixel square centred on it.
    for (const auto& [x, y] : pts)
        for (int a = -3; a <= 3; ++a)
            for (int b = -3; b <= 3; ++b)
                p.pixel(sx(x) + a, sy(y) + b, 0xC03020);
    return p.bmp();
}

} // namespace

bool encodeRtlBlock(const QJsonObject& area, QByteArray* out, QString* error) {
    static const WireArea kArea = parseAuxLayout("rtl", 741, kRtl);
    return encodeAuxRecord(kArea, area, QStringLiteral("rtl"), out, error);
}

QByteArray encodeRtlPictures(const QJsonObject& rtl, const QJsonValue& pictures) {
    // Only an explicit false turns the pictures off, so a missing or any other value draws them.
    if (pictures.isBool() && !pictures.toBool())
        return {};
    int last = 0;
    // The highest section whose flag is nonzero sets the picture count. Every section up to it is
    // drawn, calibrated or not: flags 0, 1, 0 give two pictures.
    for (int s = 1; s <= 3; ++s)
        if (rtl.value(QStringLiteral("bRtlCalibr%1").arg(s)).toInt() != 0)
            last = s;
    QByteArray out;
    for (int s = 1; s <= last; ++s)
        out += drawCalibration(rtl.value(QStringLiteral("dRtlPress%1").arg(s)).toArray(),
                               rtl.value(QStringLiteral("dRtlTimes%1").arg(s)).toArray());
    return out;
}

} // namespace tarvex::host

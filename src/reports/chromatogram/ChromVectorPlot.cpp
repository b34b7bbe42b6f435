#include "ChromVectorPlot.h"

#include "ChromTraceReduction.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace tarvex::reports {

namespace {

const QColor kGrid(0xDC, 0xDC, 0xDC);
const QColor kBaseline(0xC0, 0x30, 0x30);
const QColor kLeader(0x9C, 0x9C, 0x9C);
constexpr double kTraceWidth = 0.7;
constexpr double kLineWidth = 0.5;
constexpr double kMarkLength = 4;

QString number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

/// Decimals that show every multiple of `step` (1, 2 or 5 times a power of ten) exactly.
int decimalsOf(double step) {
    return step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
}

QColor tone(const QColor& c, bool monochrome) {
    if (!monochrome)
        return c;
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

/// A PDF holds every coordinate as decimal text: a whole device pixel (at the PDF writer's
/// resolution, a few hundredths of a millimetre) is written as a short integer and compresses
/// well, where a fraction takes ten digits. Other devices keep the fractions for their smoothing.
bool snapsToDevicePixels(QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
}

QPointF onDevice(const QTransform& device, const QPointF& p, bool snap) {
    const QPointF d = device.map(p);
    return snap ? QPointF(std::round(d.x()), std::round(d.y())) : d;
}

/// How much longer a length is on the device than in the painter's units.
double deviceScale(const QTransform& device) {
    return std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21()));
}

/// Draws the lines (painter units) in one call, with their ends on the device's pixels where
/// that makes the file smaller. The pen's width is in painter units.
void drawLinesOnDevice(QPainter& painter, QPen pen, std::vector<QLineF> lines) {
    if (lines.empty())
        return;
    const QTransform device = painter.combinedTransform();
    const bool snap = snapsToDevicePixels(painter);
    for (QLineF& line : lines)
        line = QLineF(onDevice(device, line.p1(), snap), onDevice(device, line.p2(), snap));
    pen.setWidthF(pen.widthF() * deviceScale(device));
    painter.save();
    painter.resetTransform();
    painter.setPen(pen);
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

QPen linePen(const QColor& colour, double width) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

double niceStep(double least) {
    if (!(least > 0) || !std::isfinite(least))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least * (1 - 1e-12))
            return m * power;
    return 10 * power;
}

double ChromPlotLayout::xOf(double m) const {
    return frame.left() + m / minutes * frame.width();
}

double ChromPlotLayout::yOf(std::size_t trace, double value) const {
    const auto [lo, hi] = ranges[trace];
    return frame.bottom() - (value - lo) / (hi - lo) * (frame.bottom() - dataTop);
}

ChromVectorPlot::ChromVectorPlot(ChromPlotData data, ChromPlotStyle style)
    : data_(std::move(data)), style_(std::move(style)), font_(style_.fontFamily) {
    if (!(data_.pointsPerMinute > 0) || !std::isfinite(data_.pointsPerMinute))
        data_.pointsPerMinute = 600;
    font_.setPixelSize(std::max(1, style_.fontSize));
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setKerning(false);
    lay();
}

QString ChromVectorPlot::labelText(const ChromPlotPeak& peak) {
    const QString time = number(peak.time, peak.time < 100 ? 2 : 1);
    const QString name = peak.name.trimmed();
    return name.isEmpty() ? time : time + QLatin1Char(' ') + name;
}

double ChromVectorPlot::valueAt(std::size_t trace, double minutes) const {
    const auto& v = data_.traces[trace].values;
    if (v.empty())
        return 0;
    const double p = std::clamp(std::round(minutes * data_.pointsPerMinute), 0.0, double(v.size() - 1));
    return v[std::size_t(p)];
}

void ChromVectorPlot::lay() {
    ChromPlotLayout& l = layout_;
    const QFontMetricsF fm(font_);
    const double line = fm.height();
    const auto width = [&](const QString& s) { return fm.horizontalAdvance(s); };
    const double w = style_.size.width();
    const double h = style_.size.height();
    const std::size_t traces = data_.traces.size();

    std::size_t points = 0;
    for (const ChromPlotTrace& t : data_.traces)
        points = std::max(points, t.values.size());
    l.minutes = points > 1 ? double(points - 1) / data_.pointsPerMinute : 1.0;

    // Value ranges: each trace to its own, a little room below for baselines and marks. A peak more
    // than ten times the next would flatten every other: the scale then stops a little above the next.
    std::vector<bool> cut(traces, false);
    for (std::size_t c = 0; c < traces; ++c) {
        const auto& v = data_.traces[c].values;
        double lo = 0, hi = 1;
        if (!v.empty()) {
            const auto [a, b] = std::minmax_element(v.begin(), v.end());
            lo = *a;
            hi = *b;
        }
        if (!style_.scaleAll) {
            std::vector<double> heights;
            for (const ChromPlotPeak& p : data_.peaks)
                if (p.trace == c)
                    heights.push_back(std::max(0.0, valueAt(c, p.time) - lo));
            std::sort(heights.rbegin(), heights.rend());
            if (heights.size() >= 2 && heights[1] > 0 && heights[0] > 10 * heights[1]) {
                hi = lo + heights[1] * 1.1;
                cut[c] = true;
            }
        }
        if (!(hi > lo))
            hi = lo + 1;
        l.ranges.emplace_back(lo - 0.04 * (hi - lo), hi);
    }
    if (traces > 0 && style_.range && style_.range->second > style_.range->first) {
        l.ranges[0] = *style_.range;
        cut[0] = false;
    }

    // The frame: room on the left for the signal numbers and title, below for the time numbers
    // and, on a row of their own, the time title; above the traces a band for peak labels.
    const double top = 4;
    const double bottom = h - 2 * (line + 4) - 2;
    const double band = std::max(width(QStringLiteral("00.00")) + 6, 0.2 * (bottom - top));
    l.dataTop = top + (data_.peaks.empty() ? 6 : band);
    l.labelOfPeak.assign(data_.peaks.size(), -1);
    if (bottom - l.dataTop < 20 || w < 80 || traces == 0) { // too small for axes: a frame only
        l.frame = QRectF(0, 0, w, h);
        l.dataTop = 0;
        if (l.ranges.empty())
            l.ranges.emplace_back(0, 1);
        l.labelsLeftOut = int(data_.peaks.size());
        return;
    }

    const auto [lo, hi] = l.ranges[0];
    const double perUnit = (hi - lo) / (bottom - l.dataTop);
    const double valueStep = niceStep(perUnit * (line + 8)); // numbers at least a line and a gap apart
    const int valueDecimals = decimalsOf(valueStep);
    const double topValue = lo + (bottom - top) * perUnit;
    std::vector<std::pair<double, QString>> valueTicks;
    double widest = 0;
    for (double k = std::ceil(lo / valueStep - 1e-9); k * valueStep <= topValue + 1e-9 * valueStep; ++k) {
        const double v = k * valueStep; // k = 0 gives an exact 0, never "-0"
        valueTicks.emplace_back(v, number(v, valueDecimals));
        widest = std::max(widest, width(valueTicks.back().second));
        if (valueTicks.size() > 200)
            break;
    }
    const double left = 2 + line + 4 + widest + 6;
    const double right = w - 12;
    if (right - left < 20) {
        l.frame = QRectF(0, 0, w, h);
        l.labelsLeftOut = int(data_.peaks.size());
        return;
    }
    l.frame = QRectF(left, top, right - left, bottom - top);

    for (const auto& [v, text] : valueTicks) {
        const double y = l.yOf(0, v);
        l.valueGrid.push_back(y);
        const double tw = width(text);
        l.texts.push_back({text, QRectF(left - 6 - tw, std::clamp(y - line / 2, 0.0, h - line), tw, line)});
    }
    const double titleLength = width(style_.signalTitle);
    l.texts.push_back({style_.signalTitle,
                       QRectF(2, std::clamp((top + bottom) / 2 - titleLength / 2, 0.0, h), line, titleLength),
                       true});

    // Time numbers at least their width and a gap apart; the title on the row below them.
    const double minutesPerUnit = l.minutes / l.frame.width();
    const double timeStep = niceStep(minutesPerUnit * (width(number(l.minutes, 2)) + 10));
    const int timeDecimals = decimalsOf(timeStep);
    for (double k = 0; k * timeStep <= l.minutes * (1 + 1e-9); ++k) {
        const double t = k * timeStep;
        const QString text = number(t, timeDecimals);
        const double tw = width(text);
        const double x = l.xOf(t);
        l.timeGrid.push_back(x);
        l.texts.push_back({text, QRectF(std::min(x - tw / 2, w - tw), bottom + 4, tw, line)});
        if (l.timeGrid.size() > 400)
            break;
    }
    const double timeTitleWidth = width(style_.timeTitle);
    l.texts.push_back(
        {style_.timeTitle, QRectF(right - timeTitleWidth, bottom + 4 + line, timeTitleWidth, line)});

    // What the labels must stay clear of: the top of every trace, column by column. A trace
    // thinned to the lowest and highest sample of each quarter column keeps every top and the
    // flanks between them, at a fraction of the samples of a long signal.
    constexpr double kSkylineStep = 0.5;
    TraceSkyline skyline(left, right, kSkylineStep, bottom);
    const auto clampY = [&](double y) { return std::clamp(y, top, bottom); };
    const auto fineColumns = std::size_t(4 * std::ceil((right - left) / kSkylineStep));
    for (std::size_t c = 0; c < traces; ++c) {
        const std::vector<QPointF> thinned = reduceByColumn(
            {data_.traces[c].values, 0.0, 1.0 / data_.pointsPerMinute}, 0.0, l.minutes, fineColumns);
        QPointF previous;
        for (std::size_t i = 0; i < thinned.size(); ++i) {
            const QPointF point(l.xOf(thinned[i].x()), clampY(l.yOf(c, thinned[i].y())));
            skyline.addSegment(i > 0 ? previous : point, point);
            previous = point;
        }
    }

    // Each peak's baseline from its start to its end, with a short mark at both ends.
    for (const ChromPlotPeak& p : data_.peaks) {
        if (p.trace >= traces || !std::isfinite(p.start) || !std::isfinite(p.end) || !(p.end > p.start))
            continue;
        const QPointF a(l.xOf(p.start), clampY(l.yOf(p.trace, valueAt(p.trace, p.start))));
        const QPointF b(l.xOf(p.end), clampY(l.yOf(p.trace, valueAt(p.trace, p.end))));
        const QColor colour = kBaseline;
        l.baselines.push_back({QLineF(a, b), colour});
        l.baselines.push_back({QLineF(a.x(), a.y() - kMarkLength, a.x(), a.y() + kMarkLength), colour});
        l.baselines.push_back({QLineF(b.x(), b.y() - kMarkLength, b.x(), b.y() + kMarkLength), colour});
    }

    // Peak labels, reading upwards from just above the apex.
    std::vector<LabelRequest> requests;
    std::vector<QString> labelTexts;
    for (const ChromPlotPeak& p : data_.peaks) {
        LabelRequest r;
        const QString text = labelText(p);
        labelTexts.push_back(text);
        r.size = QSizeF(line, width(text));
        if (!p.name.trimmed().isEmpty())
            r.shortSize = QSizeF(line, width(number(p.time, p.time < 100 ? 2 : 1)));
        if (p.trace >= traces || !std::isfinite(p.time)) {
            r.anchor = QPointF(NAN, NAN);
            requests.push_back(r);
            continue;
        }
        // The table's time is rounded: the apex is the highest sample within a few seconds of it.
        double apex = valueAt(p.trace, p.time);
        for (double dt = -0.005; dt <= 0.005 + 1e-12; dt += 0.5 / data_.pointsPerMinute)
            apex = std::max(apex, valueAt(p.trace, p.time + dt));
        const double apexY = l.yOf(p.trace, apex);
        if (cut[p.trace] && apex > l.ranges[p.trace].second)
            l.breaks.emplace_back(l.xOf(p.time), l.dataTop);
        r.besideOnly = apexY < top + 0.5; // its top is cut off: the label goes beside it
        r.anchor = QPointF(l.xOf(p.time), r.besideOnly ? l.dataTop : apexY);
        requests.push_back(r);
    }
    LabelPlacementOptions options;
    options.area = l.frame.adjusted(1, 1, -1, -1);
    const std::vector<LabelPlacement> placed = placeLabels(requests, skyline, options);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].placed) {
            ++l.labelsLeftOut;
            continue;
        }
        l.labelOfPeak[i] = int(l.texts.size());
        const ChromPlotPeak& peak = data_.peaks[i];
        const QString text = placed[i].shortened ? number(peak.time, peak.time < 100 ? 2 : 1) : labelTexts[i];
        l.texts.push_back({text, placed[i].box, true, data_.traces[peak.trace].colour});
        if (placed[i].hasLeader)
            l.leaders.push_back(placed[i].leader);
    }
}

QStringList ChromVectorPlot::texts() const {
    QStringList out;
    for (const ChromPlotLayout::Text& t : layout_.texts)
        out << t.text;
    return out;
}

void ChromVectorPlot::drawTraces(QPainter& painter, const QRectF& part, bool monochrome) const {
    const ChromPlotLayout& l = layout_;
    const QRectF& f = l.frame;
    const double from = std::max(part.left(), f.left());
    const double to = std::min(part.right(), f.right());
    if (!(to > from) || part.bottom() < f.top() || part.top() > f.bottom())
        return;
    const double tFrom = (from - f.left()) / f.width() * l.minutes;
    const double tTo = (to - f.left()) / f.width() * l.minutes;
    // As many columns as the device has pixels along the time axis here.
    const QTransform toDevice = painter.combinedTransform();
    const bool snap = snapsToDevicePixels(painter);
    const double pixels =
        QLineF(toDevice.map(QPointF(from, f.top())), toDevice.map(QPointF(to, f.top()))).length();
    const auto columns = std::size_t(std::clamp(std::ceil(pixels), 1.0, 200000.0));

    painter.save();
    painter.setClipRect(f, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    const double yLow = std::max(part.top(), f.top()) - 1;
    const double yHigh = std::min(part.bottom(), f.bottom()) + 1;
    for (std::size_t c = data_.traces.size(); c-- > 0;) { // the first trace on top
        const ChromPlotTrace& trace = data_.traces[c];
        QPen pen(tone(trace.colour, monochrome));
        pen.setWidthF(kTraceWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const std::vector<QPointF> points =
            reduceByColumn({trace.values, 0.0, 1.0 / data_.pointsPerMinute}, tFrom, tTo, columns);
        // Far outside the frame a point only needs to stay outside it.
        std::vector<QPointF> mapped(points.size()), device(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            mapped[i] = QPointF(l.xOf(points[i].x()),
                                std::clamp(l.yOf(c, points[i].y()), f.top() - 2, f.bottom() + 2));
            device[i] = onDevice(toDevice, mapped[i], snap);
        }
        // What stays within a third of a device pixel of the line drawn is left out.
        const std::vector<std::size_t> kept = simplifiedIndices(device, 1.0 / 3);
        // Only the runs that pass through the part drawn: a strip does not carry the whole trace.
        std::vector<QPolygonF> runs(1);
        for (std::size_t k = 1; k < kept.size(); ++k) {
            const QPointF& a = mapped[kept[k - 1]];
            const QPointF& b = mapped[kept[k]];
            if (std::max(a.y(), b.y()) >= yLow && std::min(a.y(), b.y()) <= yHigh) {
                if (runs.back().isEmpty())
                    runs.back() << device[kept[k - 1]];
                runs.back() << device[kept[k]];
            } else if (!runs.back().isEmpty()) {
                runs.emplace_back();
            }
        }
        // One path per run, drawn in device units: no per-segment calls.
        painter.save();
        painter.resetTransform();
        pen.setWidthF(kTraceWidth * deviceScale(toDevice));
        painter.setPen(pen);
        for (const QPolygonF& run : runs)
            if (run.size() > 1)
                painter.drawPolyline(run);
        if (points.size() == 1)
            painter.drawPoint(device[0]);
        painter.restore();
    }
    painter.restore();
}

void ChromVectorPlot::draw(QPainter& painter, const QRectF& part, bool monochrome) const {
    const ChromPlotLayout& l = layout_;
    const QRectF& f = l.frame;
    const QRectF near = part.adjusted(-2, -2, 2, 2);
    painter.save();
    painter.setBrush(Qt::NoBrush);

    // The outer edge, as the host's picture gets a frame when it is fitted to the page.
    QPen edge = linePen(tone(Qt::black, monochrome), 0.8);
    edge.setJoinStyle(Qt::MiterJoin);
    painter.setPen(edge);
    painter.drawRect(QRectF(QPointF(0.4, 0.4), style_.size - QSizeF(0.8, 0.8)));

    std::vector<QLineF> grid, ticks;
    for (const double x : l.timeGrid)
        if (x >= near.left() && x <= near.right()) {
            grid.emplace_back(x, f.top(), x, f.bottom());
            ticks.emplace_back(x, f.bottom(), x, f.bottom() + 3);
        }
    for (const double y : l.valueGrid)
        if (y >= near.top() && y <= near.bottom() && y >= f.top() && y <= f.bottom()) {
            grid.emplace_back(f.left(), y, f.right(), y);
            ticks.emplace_back(f.left() - 3, y, f.left(), y);
        }
    drawLinesOnDevice(painter, linePen(tone(kGrid, monochrome), kLineWidth), std::move(grid));
    drawLinesOnDevice(painter, linePen(tone(Qt::black, monochrome), kLineWidth), std::move(ticks));
    painter.setPen(linePen(tone(Qt::black, monochrome), kLineWidth));
    if (f.intersects(near))
        painter.drawRect(f);

    drawTraces(painter, part, monochrome);

    // Lines of one colour go out as one path: a thousand peaks' baselines are one stroke, not
    // three thousand.
    std::vector<QLineF> batch;
    for (std::size_t i = 0; i < l.baselines.size();) {
        const QColor colour = l.baselines[i].second;
        batch.clear();
        for (; i < l.baselines.size() && l.baselines[i].second == colour; ++i) {
            const QLineF& line = l.baselines[i].first;
            if (QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1).intersects(near))
                batch.push_back(line);
        }
        drawLinesOnDevice(painter, linePen(tone(colour, monochrome), kLineWidth), batch);
    }
    // A cut peak: two slanted strokes across it where it leaves the band, white between them.
    for (const QPointF& b : l.breaks) {
        if (!near.contains(b))
            continue;
        const QPolygonF gapShape({QPointF(b.x() - 5, b.y() + 1), QPointF(b.x() + 5, b.y() - 2),
                                  QPointF(b.x() + 5, b.y() + 1), QPointF(b.x() - 5, b.y() + 4)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPolygon(gapShape);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(linePen(tone(Qt::black, monochrome), kLineWidth));
        painter.drawLine(gapShape[0], gapShape[1]);
        painter.drawLine(gapShape[3], gapShape[2]);
    }
    painter.setPen(linePen(tone(kLeader, monochrome), kLineWidth));
    for (const QPolygonF& leader : l.leaders)
        if (leader.boundingRect().adjusted(-1, -1, 1, 1).intersects(near))
            painter.drawPolyline(leader);

    painter.setFont(font_);
    const QFontMetricsF fm(font_);
    for (const ChromPlotLayout::Text& t : l.texts) {
        if (!t.box.intersects(near))
            continue;
        painter.setPen(tone(t.colour, monochrome));
        if (!t.vertical) {
            painter.drawText(QPointF(t.box.left(), t.box.top() + fm.ascent()), t.text);
            continue;
        }
        painter.save();
        painter.translate(t.box.left() + fm.ascent(), t.box.bottom());
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), t.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace tarvex::reports

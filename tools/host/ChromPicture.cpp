#include "ChromPicture.h"

#include "BmpPainter.h"

#include <QJsonArray>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tarvex::host {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrid = 0xDCDCDC;
constexpr std::uint32_t kBaseline = 0xC03030;
constexpr std::uint32_t kChannelColours[] = {0x000000, 0x0000C0, 0xC00000, 0x008000, 0x806000,
                                             0x800080, 0x008080, 0x404040, 0xC06000, 0x6060C0};
constexpr int kGlyphHeight = 7;

std::string number(double value, int decimals) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

/// Decimals that show every multiple of `step` (1, 2 or 5 times a power of ten) exactly.
int decimalsOf(double step) {
    return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

/// The smallest step of 1, 2 or 5 times a power of ten that is at least `least`.
double niceStep(double least) {
    if (!(least > 0) || !std::isfinite(least))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least * (1 - 1e-12))
            return m * power;
    return 10 * power;
}

struct Peak {
    double time = 0;
    double height = NAN; // mV, as the table gives it
    double start = NAN, end = NAN;
    double baseStart = NAN, baseEnd = NAN; // the integration baseline's mV at start and end, when given
};

/// Everything the layout and the painting share.
struct Plan {
    ChromLayout layout;
    std::vector<std::vector<double>> mv; // per channel
    std::vector<std::pair<double, double>> ranges;
    std::vector<std::vector<Peak>> peaks; // per channel
    std::vector<char> gap;                // per point of the first channel: no sample there
    double rate = 10;
    int dataTop = 0; // the top of the band the traces are scaled to; labels live above it

    int xOf(double minutes) const {
        const ChromLayout& l = layout;
        // A table may give any time: a place far outside the picture stays a little outside it,
        // so that a line to it is drawn (and clipped) in a bounded number of steps.
        const double x = l.left + minutes / l.minutes * (l.right - l.left);
        return std::isfinite(x) ? static_cast<int>(std::lround(std::clamp(x, -2.0 * l.width, 3.0 * l.width)))
                                : l.left;
    }
    double yExact(std::size_t c, double value) const {
        const auto [lo, hi] = ranges[c];
        return layout.bottom - (value - lo) / (hi - lo) * (layout.bottom - dataTop);
    }
    int yOf(std::size_t c, double value) const {
        return static_cast<int>(
            std::lround(std::clamp(yExact(c, value), double(layout.top), double(layout.bottom))));
    }
    bool isGap(std::size_t c, std::size_t i) const { return c == 0 && i < gap.size() && gap[i]; }
    double at(std::size_t c, double minutes) const {
        const auto& v = mv[c];
        if (v.empty())
            return 0;
        const double p = minutes * 60 * rate; // clamped before the cast: a table may give any time
        const double last = static_cast<double>(v.size()) - 1;
        return v[static_cast<std::size_t>(std::isfinite(p) ? std::llround(std::clamp(p, 0.0, last)) : 0)];
    }
};

double valueOf(const QJsonObject& row, const char* key) {
    const QJsonValue v = row.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : NAN;
}

/// The peaks of each channel: the recipe's spans, or the channel's peak list of the table.
std::vector<std::vector<Peak>> channelPeaks(const QJsonObject& job, const QJsonObject& picture,
                                            std::size_t channels) {
    std::vector<QJsonObject> rows;
    const QJsonValue table = job.value(QStringLiteral("peaks"));
    if (table.isArray()) {
        for (const QJsonValue& r : table.toArray())
            rows.push_back(r.toObject());
    } else if (table.isObject()) {
        const QJsonObject columns = table.toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const QJsonArray column = it.value().toArray();
            rows.resize(std::max(rows.size(), static_cast<std::size_t>(column.size())));
            for (qsizetype i = 0; i < column.size(); ++i)
                rows[static_cast<std::size_t>(i)].insert(it.key(), column[i]);
        }
    }
    const QJsonArray bounds = picture.value(QStringLiteral("peakBounds")).toArray();
    const auto peakAt = [&](std::size_t k) {
        Peak p;
        p.time = valueOf(rows[k], "fPeak_Time");
        p.height = valueOf(rows[k], "fPeak_Height");
        const QJsonArray b = bounds.at(static_cast<qsizetype>(k)).toArray();
        p.start = b.at(0).isDouble() ? b.at(0).toDouble() : NAN;
        p.end = b.at(1).isDouble() ? b.at(1).toDouble() : NAN;
        p.baseStart = b.at(2).isDouble() ? b.at(2).toDouble() : NAN;
        p.baseEnd = b.at(3).isDouble() ? b.at(3).toDouble() : NAN;
        return p;
    };
    std::vector<std::vector<Peak>> out(channels);
    const auto take = [&](std::size_t c, long long first, long long count) {
        for (long long k = std::max(0LL, first); k < first + count && k < static_cast<long long>(rows.size());
             ++k) {
            const Peak p = peakAt(static_cast<std::size_t>(k));
            if (std::isfinite(p.time))
                out[c].push_back(p);
        }
    };
    const QJsonValue signal = job.value(QStringLiteral("signal"));
    if (signal.isObject()) {
        const QJsonArray recipe = signal.toObject().value(QStringLiteral("channels")).toArray();
        for (std::size_t c = 0; c < channels && c < static_cast<std::size_t>(recipe.size()); ++c) {
            const QJsonArray span =
                recipe[static_cast<qsizetype>(c)].toObject().value(QStringLiteral("peaks")).toArray();
            take(c, span.at(0).toInteger(), span.at(1).toInteger());
        }
        return out;
    }
    // Peak list l holds iChr_PeakLast[l] + 1 peaks, stored after those of the lists before it.
    const QJsonArray last =
        job.value(QStringLiteral("chromatogram")).toObject().value(QStringLiteral("iChr_PeakLast")).toArray();
    const QJsonArray listOf =
        job.value(QStringLiteral("method")).toObject().value(QStringLiteral("bMeth_DetPeakList")).toArray();
    std::vector<long long> first(11, 0), count(10, 0);
    for (int l = 0; l < 10; ++l) {
        count[static_cast<std::size_t>(l)] = std::max<long long>(0, last.at(l).toInteger(-1) + 1);
        first[static_cast<std::size_t>(l) + 1] =
            first[static_cast<std::size_t>(l)] + count[static_cast<std::size_t>(l)];
    }
    if (last.isEmpty()) // no lists given: every peak belongs to the first channel
        count[0] = static_cast<long long>(rows.size());
    for (std::size_t c = 0; c < channels; ++c) {
        const auto l = static_cast<std::size_t>(std::clamp<long long>(
            listOf.at(static_cast<qsizetype>(c)).toInteger(static_cast<long long>(c)), 0, 9));
        take(c, first[l], count[l]);
    }
    return out;
}

/// The millivolt range of a channel. A peak more than ten times the next would flatten every
/// other peak, so by default the scale stops a little above the second largest. The trace's
/// highest point counts as a peak of its own when it lies outside every listed peak (a solvent
/// peak the table leaves out).
std::pair<double, double> rangeOf(const Plan& plan, std::size_t c, bool all, bool* clipped) {
    const auto& v = plan.mv[c];
    double a = INFINITY, b = -INFINITY;
    std::size_t top = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (plan.isGap(c, i))
            continue;
        a = std::min(a, v[i]);
        if (v[i] > b) {
            b = v[i];
            top = i;
        }
    }
    if (!std::isfinite(a) || !std::isfinite(b))
        return {0.0, 1.0};
    if (!all) {
        std::vector<double> heights;
        const double topMinutes = static_cast<double>(top) / plan.rate / 60.0;
        const double near = std::max(3.0 / plan.rate, 1.0) / 60.0; // a second or three points
        bool listed = false;
        for (const Peak& p : plan.peaks[c]) {
            heights.push_back(std::max(0.0, plan.at(c, p.time) - a));
            const bool within = std::isfinite(p.start) && std::isfinite(p.end) && p.end > p.start
                                    ? topMinutes >= p.start - near && topMinutes <= p.end + near
                                    : std::fabs(topMinutes - p.time) <= near;
            listed = listed || within;
        }
        if (!listed && !heights.empty())
            heights.push_back(b - a);
        std::sort(heights.rbegin(), heights.rend());
        if (heights.size() >= 2 && heights[1] > 0 && heights[0] > 10 * heights[1]) {
            b = a + heights[1] * 1.1;
            *clipped = true;
        }
    }
    if (!(b > a))
        return {a, a + 1};
    return {a - 0.04 * (b - a), b}; // a little room below, so that baselines and marks show
}

void addText(ChromLayout& l, int x, int y, const std::string& text, bool vertical = false, bool peak = false,
             std::uint32_t colour = kBlack) {
    const int length = BmpPainter::textWidth(text) - 1;
    PictureText t;
    t.text = text;
    t.vertical = vertical;
    t.peakLabel = peak;
    t.colour = colour;
    // A vertical text reads upwards from (x, y): its foot is at y.
    t.box = vertical ? PictureBox{x, y - length, x + kGlyphHeight - 1, y}
                     : PictureBox{x, y, x + length, y + kGlyphHeight - 1};
    l.texts.push_back(t);
}

Plan plan(const QJsonObject& job, const std::vector<std::vector<std::int32_t>>& signal,
          const QJsonObject& picture) {
    Plan p;
    ChromLayout& l = p.layout;
    l.width = std::clamp(picture.value(QStringLiteral("width")).toInt(600), 1, 20000);
    l.height = std::clamp(picture.value(QStringLiteral("height")).toInt(300), 1, 20000);
    const QJsonObject chrom = job.value(QStringLiteral("chromatogram")).toObject();
    p.rate = chrom.value(QStringLiteral("fChr_Rate")).toDouble(10);
    if (!(p.rate > 0))
        p.rate = 10;
    const double scale = chrom.value(QStringLiteral("dChr_AdcScale")).toDouble(1);
    for (const auto& channel : signal) {
        std::vector<double> mv;
        mv.reserve(channel.size());
        for (const std::int32_t s : channel)
            mv.push_back(s * scale);
        p.mv.push_back(std::move(mv));
    }
    const std::size_t points = signal.empty() ? 0 : signal[0].size();
    // Stretches of the first channel without samples: [first, last] point, both included.
    for (const QJsonValue& g : picture.value(QStringLiteral("gaps")).toArray()) {
        const QJsonArray span = g.toArray();
        const long long from = std::max(0LL, span.at(0).toInteger(-1));
        const long long to = std::min(static_cast<long long>(points) - 1, span.at(1).toInteger(-1));
        if (span.at(0).toInteger(-1) < 0 || to < from)
            continue;
        p.gap.resize(points, 0);
        std::fill(p.gap.begin() + from, p.gap.begin() + to + 1, 1);
    }
    l.minutes = points > 1 ? static_cast<double>(points - 1) / p.rate / 60.0 : 1.0;
    p.peaks = channelPeaks(job, picture, signal.size());
    const bool all = picture.value(QStringLiteral("scale")).toString() == QStringLiteral("all");
    for (std::size_t c = 0; c < p.mv.size(); ++c) {
        bool clipped = false;
        p.ranges.push_back(p.mv[c].empty() ? std::pair{0.0, 1.0} : rangeOf(p, c, all, &clipped));
        l.clipped = l.clipped || (c == 0 && clipped);
    }
    const QJsonArray range = picture.value(QStringLiteral("range")).toArray();
    if (!p.ranges.empty() && range.size() == 2 && range[1].toDouble() > range[0].toDouble()) {
        p.ranges[0] = {range[0].toDouble(), range[1].toDouble()};
        l.clipped = false;
    }

    // Frame: room on the left for the millivolt labels and the axis name, below for the time
    // labels and, on a row of its own, the time axis name; above the traces for peak labels.
    l.top = 4;
    l.bottom = l.height - 2 * (kGlyphHeight + 5) - 2;
    const bool labels = std::any_of(p.peaks.begin(), p.peaks.end(), [](const auto& v) { return !v.empty(); });
    p.dataTop = l.top + (labels ? BmpPainter::textWidth("00.00") + 6 : 6);
    if (l.bottom - p.dataTop < 20 || l.width < 80) { // too small to draw in: a frame only
        l.left = 0;
        l.right = l.width - 1;
        return p;
    }
    if (p.ranges.empty())
        p.ranges.push_back({0.0, 1.0});
    const auto [lo, hi] = p.ranges[0];
    l.lo = lo;
    l.hi = hi;
    const double perPixel = (hi - lo) / (l.bottom - p.dataTop);
    const double mvStep = niceStep(perPixel * (kGlyphHeight + 9)); // labels at least 16 pixels apart
    const int mvDecimals = decimalsOf(mvStep);
    const double topValue = lo + (l.bottom - l.top) * perPixel;
    std::vector<std::pair<double, std::string>> mvTicks;
    int widest = 0;
    for (long long k = static_cast<long long>(std::ceil(lo / mvStep - 1e-9));
         k * mvStep <= topValue + 1e-9 * mvStep; ++k) {
        const double v = static_cast<double>(k) * mvStep; // k = 0 gives an exact 0, never "-0"
        mvTicks.emplace_back(v, number(v, mvDecimals));
        widest = std::max(widest, BmpPainter::textWidth(mvTicks.back().second));
        if (mvTicks.size() > 200)
            break;
    }
    l.left = 2 + kGlyphHeight + 4 + widest + 6;
    l.right = l.width - 12;
    if (l.right - l.left < 20) {
        l.left = 0;
        l.right = l.width - 1;
        return p;
    }
    for (const auto& [v, text] : mvTicks) {
        const int y = p.yOf(0, v);
        addText(l, l.left - 6 - BmpPainter::textWidth(text) + 1,
                std::clamp(y - 3, 0, l.height - kGlyphHeight), text);
    }
    addText(l, 2, (l.top + l.bottom) / 2 + BmpPainter::textWidth("mV") / 2, "mV", true);

    // Time labels at least their width plus a gap apart; the axis name on the row below them.
    const std::string widestTime = number(l.minutes, 2);
    const double minutesPerPixel = l.minutes / (l.right - l.left);
    double step = niceStep(minutesPerPixel * (BmpPainter::textWidth(widestTime) + 10));
    const int timeDecimals = decimalsOf(step);
    for (long long k = 0; k * step <= l.minutes * (1 + 1e-9); ++k) {
        const double t = static_cast<double>(k) * step;
        const std::string text = number(t, timeDecimals);
        const int x =
            std::min(p.xOf(t) - BmpPainter::textWidth(text) / 2, l.width - BmpPainter::textWidth(text));
        addText(l, x, l.bottom + 5, text);
    }
    const std::string timeName = "Time, min";
    addText(l, l.right - BmpPainter::textWidth(timeName) + 1, l.bottom + 5 + kGlyphHeight + 5, timeName);

    // The topmost trace pixel of every column, for the peak labels to stay clear of.
    l.traceTop.assign(static_cast<std::size_t>(l.right - l.left + 1), INT_MAX);
    for (std::size_t c = 0; c < p.mv.size(); ++c)
        for (std::size_t i = 0; i < p.mv[c].size(); ++i) {
            if (p.isGap(c, i))
                continue;
            const int x = p.xOf(static_cast<double>(i) / p.rate / 60.0) - l.left;
            const int y = p.yOf(c, p.mv[c][i]);
            const int y0 = i > 0 && !p.isGap(c, i - 1) ? p.yOf(c, p.mv[c][i - 1]) : y;
            auto& top = l.traceTop[static_cast<std::size_t>(std::clamp(x, 0, l.right - l.left))];
            top = std::min({top, y, y0});
        }
    const auto clearAbove = [&](int x0, int x1) {
        int most = l.bottom;
        for (int x = std::max(x0, l.left); x <= std::min(x1, l.right); ++x)
            most = std::min(most, l.traceTop[static_cast<std::size_t>(x - l.left)]);
        return most;
    };

    // Peak labels: just above the trace at the apex, raised above any label in the way, moved
    // sideways when there is no room above.
    std::vector<PictureBox> placed;
    for (std::size_t c = 0; c < p.peaks.size(); ++c)
        for (const Peak& peak : p.peaks[c]) {
            const std::string text = number(peak.time, peak.time < 100 ? 2 : 1);
            const int length = BmpPainter::textWidth(text) - 1;
            bool done = false;
            for (const int shift : {0, 8, -8, 16, -16, 24, -24}) {
                const int x = p.xOf(peak.time) - 3 + shift;
                if (x < l.left + 1 || x + kGlyphHeight > l.right)
                    continue;
                // Never below the apex: a label moved aside stays at its peak's height.
                // A peak cut at the top has its label beside it, at the top of the traces' band.
                const bool offTop = p.yExact(c, p.at(c, peak.time)) < p.dataTop;
                const int apexY = offTop ? p.dataTop + length + 3 : p.yOf(c, p.at(c, peak.time));
                PictureBox box{x, 0, x + kGlyphHeight - 1,
                               std::min(clearAbove(x - 1, x + kGlyphHeight), apexY) - 3};
                box.y0 = box.y1 - length;
                for (bool moved = true; moved;) {
                    moved = false;
                    for (const PictureBox& other : placed)
                        if (PictureBox{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.overlaps(other)) {
                            box.y1 = other.y0 - 3;
                            box.y0 = box.y1 - length;
                            moved = true;
                        }
                }
                if (box.y0 < l.top + 1)
                    continue;
                placed.push_back(box);
                if (shift != 0 && !offTop) // a leader from the apex to the label's foot
                    l.leaders.push_back({p.xOf(peak.time), apexY - 1, box.x0 + kGlyphHeight / 2, box.y1 + 2});
                addText(l, box.x0, box.y1, text, true, true, kChannelColours[c % std::size(kChannelColours)]);
                done = true;
                break;
            }
            l.labelsLeftOut += done ? 0 : 1;
        }
    return p;
}

} // namespace

ChromLayout layoutChromatogram(const QJsonObject& job, const std::vector<std::vector<std::int32_t>>& signal,
                               const QJsonObject& picture) {
    return plan(job, signal, picture).layout;
}

QByteArray drawChromatogram(const QJsonObject& job, const std::vector<std::vector<std::int32_t>>& signal,
                            const QJsonObject& picture) {
    const Plan p = plan(job, signal, picture);
    const ChromLayout& l = p.layout;
    BmpPainter canvas(l.width, l.height);
    if (l.traceTop.empty()) // too small for axes
        return canvas.bmp();
    for (const PictureText& t : l.texts)
        if (!t.vertical && !t.peakLabel && t.box.y0 == l.bottom + 5) {
            const int x = (t.box.x0 + t.box.x1) / 2;
            canvas.line(x, l.top, x, l.bottom, kGrid);
            canvas.line(x, l.bottom, x, l.bottom + 3, kBlack);
        } else if (!t.vertical && t.box.x1 < l.left) {
            const int y = t.box.y0 + 3;
            canvas.line(l.left + 1, y, l.right, y, kGrid);
            canvas.line(l.left - 3, y, l.left, y, kBlack);
        }
    canvas.line(l.left, l.top, l.right, l.top, kBlack);
    canvas.line(l.left, l.bottom, l.right, l.bottom, kBlack);
    canvas.line(l.left, l.top, l.left, l.bottom, kBlack);
    canvas.line(l.right, l.top, l.right, l.bottom, kBlack);

    for (std::size_t c = p.mv.size(); c-- > 0;) { // the first channel on top
        const std::uint32_t colour = kChannelColours[c % std::size(kChannelColours)];
        const auto& v = p.mv[c];
        for (std::size_t i = 1; i < v.size(); ++i)
            if (!p.isGap(c, i - 1) && !p.isGap(c, i))
                canvas.line(p.xOf((i - 1) / p.rate / 60.0), p.yOf(c, v[i - 1]), p.xOf(i / p.rate / 60.0),
                            p.yOf(c, v[i]), colour);
    }
    // Each peak's baseline from its start to its end, with a short mark at both ends.
    for (std::size_t c = 0; c < p.peaks.size(); ++c)
        for (const Peak& peak : p.peaks[c]) {
            if (!std::isfinite(peak.start) || !std::isfinite(peak.end) || peak.end <= peak.start)
                continue;
            const int xs = p.xOf(peak.start), xe = p.xOf(peak.end);
            // The file's own baseline where it gives one, else the trace at the start and end.
            const bool given = std::isfinite(peak.baseStart) && std::isfinite(peak.baseEnd);
            const int ys = p.yOf(c, given ? peak.baseStart : p.at(c, peak.start));
            const int ye = p.yOf(c, given ? peak.baseEnd : p.at(c, peak.end));
            canvas.line(xs, ys, xe, ye, kBaseline);
            canvas.line(xs, ys - 4, xs, ys + 4, kBaseline);
            canvas.line(xe, ye - 4, xe, ye + 4, kBaseline);
        }
    for (const PictureBox& leader : l.leaders)
        canvas.line(leader.x0, leader.y0, leader.x1, leader.y1, kGrid - 0x404040);
    for (const PictureText& t : l.texts)
        canvas.text(t.box.x0, t.vertical ? t.box.y1 : t.box.y0, t.text, t.colour, t.vertical);
    return canvas.bmp();
}

} // namespace tarvex::host

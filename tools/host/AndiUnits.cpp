// The peak table against the trace: writers disagree on the units of areas and heights (and
// some declare none), so the importer measures each peak on the trace and finds the power of
// ten that brings the table to it.

#include "AndiImport.h"

#include <algorithm>
#include <cmath>

namespace tarvex::host {

namespace {

/// Points a peak may reach either side of its apex; a wider one is not compared, so that a
/// table of many peaks costs at most this much of the trace each.
constexpr long long kLongestDescent = 100'000;

struct Measured {
    double apex = 0;     // mV above the baseline
    double integral = 0; // mV·min above the baseline
};

class TraceMeasure {
public:
    explicit TraceMeasure(const AndiRun& run) : y_(run.trace), perMinute_(60.0 / run.interval) {}

    /// The peak at `p` measured on the trace; false when the trace shows none there.
    bool measure(const AndiPeak& p, Measured* out) const {
        if (y_.size() < 5)
            return false;
        long long a = 0, b = 0;
        if (std::isfinite(p.start) && std::isfinite(p.end) && p.end > p.start) {
            a = point(p.start);
            b = point(p.end);
        } else if (!window(point(p.time), &a, &b)) {
            return false;
        }
        if (b - a < 2 || b - a > 2 * kLongestDescent || !finite(a) || !finite(b))
            return false;
        const double ya = y_[idx(a)], yb = y_[idx(b)];
        double apex = 0, integral = 0;
        for (long long i = a; i <= b; ++i) {
            if (!finite(i))
                return false; // a gap in the peak: nothing to compare
            const double base = ya + (yb - ya) * static_cast<double>(i - a) / static_cast<double>(b - a);
            const double v = y_[idx(i)] - base;
            apex = std::max(apex, v);
            integral += (i == a || i == b ? 0.5 : 1.0) * v;
        }
        out->apex = apex;
        out->integral = integral / perMinute_;
        return apex > 0 && integral > 0;
    }

private:
    static std::size_t idx(long long i) { return static_cast<std::size_t>(i); }
    long long last() const { return static_cast<long long>(y_.size()) - 1; }
    bool finite(long long i) const { return std::isfinite(y_[idx(i)]); }
    long long point(double minutes) const {
        const double p = minutes * perMinute_; // clamped before the cast: a file may give any time
        return std::isfinite(p) ? static_cast<long long>(std::llround(std::clamp(p, 0.0, double(last()))))
                                : 0;
    }
    /// The trace smoothed over five points, so that noise does not end a descent early.
    double smooth(long long i) const {
        double sum = 0;
        int n = 0;
        for (long long k = std::max(0LL, i - 2); k <= std::min(last(), i + 2); ++k)
            if (finite(k)) {
                sum += y_[idx(k)];
                ++n;
            }
        return n > 0 ? sum / n : NAN;
    }
    /// The peak around `guess` as the trace shows it: its apex (the highest point within a
    /// second or three points of the retention time), the valleys either side, and a window
    /// of two and a half half-height widths each side of the apex, kept between the valleys.
    bool window(long long guess, long long* from, long long* to) const {
        const long long reach =
            static_cast<long long>(std::clamp(perMinute_ / 60.0, 3.0, double(kLongestDescent)));
        long long apex = guess;
        for (long long i = std::max(0LL, guess - reach); i <= std::min(last(), guess + reach); ++i)
            if (finite(i) && (!finite(apex) || y_[idx(i)] > y_[idx(apex)]))
                apex = i;
        if (!finite(apex))
            return false;
        long long left = apex, right = apex;
        const long long stop = std::max(0LL, apex - kLongestDescent);
        const long long end = std::min(last(), apex + kLongestDescent);
        while (left > stop && smooth(left - 1) <= smooth(left))
            --left;
        while (right < end && smooth(right + 1) <= smooth(right))
            ++right;
        const double base = std::min(smooth(left), smooth(right));
        const double half = base + (y_[idx(apex)] - base) / 2;
        if (!(y_[idx(apex)] > base))
            return false;
        long long hl = apex, hr = apex;
        while (hl > left && smooth(hl) > half)
            --hl;
        while (hr < right && smooth(hr) > half)
            ++hr;
        const long long width = std::max(1LL, hr - hl);
        *from = std::max(left, apex - width * 5 / 2);
        *to = std::min(right, apex + width * 5 / 2);
        return true;
    }

    const std::vector<double>& y_;
    double perMinute_;
};

struct Vote {
    int power = 0, compared = 0, agree = 0;
};

/// The power of ten most ratios lie near: their median, rounded, when it is no further than a
/// factor of 1.6 from a power of ten (a unit is off by an exact power; a ratio of five says
/// nothing) and more than half of the ratios lie within a factor of three of it.
Vote vote(std::vector<double> logs) {
    Vote v;
    v.compared = static_cast<int>(logs.size());
    if (logs.empty())
        return v;
    std::sort(logs.begin(), logs.end());
    const double median = logs[logs.size() / 2];
    const double p = std::round(median);
    for (const double l : logs)
        v.agree += std::fabs(l - p) <= std::log10(3.0) ? 1 : 0;
    if (std::fabs(median - p) <= std::log10(1.6) && 2 * v.agree > v.compared)
        v.power = static_cast<int>(p);
    return v;
}

} // namespace

AndiUnitCheck checkAndiUnits(const AndiRun& run) {
    AndiUnitCheck out;
    if (!(run.interval > 0))
        return out;
    const TraceMeasure trace(run);
    std::vector<double> heights, areas;
    for (const AndiPeak& p : run.peaks) {
        Measured m;
        if (!trace.measure(p, &m))
            continue;
        ++out.peaksCompared;
        if (std::isfinite(p.height) && p.height > 0)
            heights.push_back(std::log10(m.apex / p.height));
        if (std::isfinite(p.area) && p.area > 0)
            areas.push_back(std::log10(m.integral / p.area));
    }
    const Vote h = vote(heights), a = vote(areas);
    out.heightPower = h.power;
    out.heightsCompared = h.compared;
    out.heightsAgree = h.agree;
    out.areaPower = a.power;
    out.areasCompared = a.compared;
    out.areasAgree = a.agree;
    return out;
}

void rescaleAndiPeaks(AndiRun* run, const AndiUnitCheck& by) {
    const double h = std::pow(10.0, by.heightPower), a = std::pow(10.0, by.areaPower);
    for (AndiPeak& p : run->peaks) {
        p.height *= h;
        p.area *= a;
    }
}

} // namespace tarvex::host

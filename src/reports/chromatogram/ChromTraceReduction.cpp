/*
 * Thins evenly spaced samples for drawing and then simplifies the resulting polyline.
 * reduceByColumn picks the samples of an x span: all of them when they are few, otherwise each
 * column's lowest and highest sample plus the samples at the span's ends. simplifiedIndices is
 * independent of it: it takes any point list, such as the device coordinates of reduceByColumn's
 * output, and returns the indices that must stay so that the dropped points lie within a tolerance
 * of the line drawn.
 */
#include "ChromTraceReduction.h"

#include <algorithm>
#include <cmath>

namespace tarvex::reports {

std::vector<QPointF> reduceByColumn(const EvenSamples& samples, double from, double to, std::size_t columns) {
    std::vector<QPointF> out;
    const std::size_t n = samples.values.size();
    // An empty trace, a step that is not positive (or is NaN), a span that is empty or inverted,
    // or zero columns all give no points.
    if (n == 0 || !(samples.stepX > 0) || !(to > from) || columns == 0)
        return out;
    // Sample indices from the one before `from` to the one after `to`.
    const double firstIndex = std::floor((from - samples.firstX) / samples.stepX);
    const double lastIndex = std::ceil((to - samples.firstX) / samples.stepX);
    // The span is widened outward to whole sample indices, then clamped. With firstX 0 and step
    // 0.1, a span from 0.25 to 0.5 gives indices 2 to 5. A span lying wholly before the first
    // sample or after the last gives no points.
    if (lastIndex < 0 || firstIndex > double(n - 1))
        return out;
    const std::size_t first = std::size_t(std::max(0.0, firstIndex));
    const std::size_t last = std::size_t(std::min(double(n - 1), lastIndex));
    const auto point = [&](std::size_t i) {
        return QPointF(samples.firstX + double(i) * samples.stepX, samples.values[i]);
    };

    // With at most two samples per column on average, every sample in the span is kept.
    if (last - first + 1 <= 2 * columns) {
        out.reserve(last - first + 1);
        for (std::size_t i = first; i <= last; ++i)
            out.push_back(point(i));
        return out;
    }
    out.reserve(2 * columns + 2);
    // pushed starts at n, which no valid index equals, so the first push always appends. Later
    // pushes skip an index equal to the one just pushed, for example when the first sample is also
    // its column's minimum.
    std::size_t pushed = n; // no index yet
    const auto push = [&](std::size_t i) {
        if (i != pushed)
            out.push_back(point(i));
        pushed = i;
    };
    const auto xAt = [&](std::size_t i) { return samples.firstX + double(i) * samples.stepX; };
    // The first and last samples stay, so that the line runs on to the edges; a sample just
    // outside the span counts with the column next to it.
    push(first);
    const double columnWidth = (to - from) / double(columns);
    const auto columnOf = [&](std::size_t i) {
        // The clamp puts the sample just before `from` into column 0 and the one just after `to`
        // into the last column.
        return std::clamp(std::floor((xAt(i) - from) / columnWidth), 0.0, double(columns - 1));
    };
    for (std::size_t i = first; i <= last;) {
        const double column = columnOf(i);
        std::size_t lo = i, hi = i, j = i + 1;
        // Each pass covers one run of consecutive samples in the same column. The strict
        // comparisons keep the earliest index on ties.
        for (; j <= last && columnOf(j) == column; ++j) {
            if (samples.values[j] < samples.values[lo])
                lo = j;
            if (samples.values[j] > samples.values[hi])
                hi = j;
        }
        // Pushing the smaller index first keeps the output in x order. The result holds at most 2
        // * columns + 2 points.
        push(std::min(lo, hi));
        push(std::max(lo, hi));
        i = j;
    }
    push(last);
    return out;
}

// An iterative Douglas-Peucker that uses an explicit stack of index spans, so deep recursion is
// avoided; two or fewer points are returned as they are.
std::vector<std::size_t> simplifiedIndices(const std::vector<QPointF>& points, double tolerance) {
    const std::size_t n = points.size();
    if (n <= 2) {
        std::vector<std::size_t> all(n);
        for (std::size_t i = 0; i < n; ++i)
            all[i] = i;
        return all;
    }
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        const QPointF& p = points[a];
        const QPointF d = points[b] - p;
        const double length = std::hypot(d.x(), d.y());
        double farthest = -1;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const QPointF v = points[i] - p;
            // The perpendicular distance is the cross product divided by the chord length. When
            // the span's ends coincide, the plain distance to the start is used instead.
            const double distance =
                length > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length : std::hypot(v.x(), v.y());
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        // farthest starts at -1, so any span with inner points has a candidate. It is split only
        // beyond the tolerance, and halves without inner points are not pushed again.
        if (farthest > tolerance) {
            keep[at] = true;
            if (at - a > 1)
                spans.emplace_back(a, at);
            if (b - at > 1)
                spans.emplace_back(at, b);
        }
    }
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(i);
    return out;
}

} // namespace tarvex::reports

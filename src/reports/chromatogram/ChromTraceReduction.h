#pragma once
// Thinning a long trace to what the output device can show: per device pixel column only the
// lowest and the highest sample, so that no peak top is lost and a 100 000-point trace does not
// put 100 000 points into a PDF.

#include <QPointF>

#include <cstddef>
#include <span>
#include <vector>

namespace tarvex::reports {

/// Samples at x = firstX + i * stepX (i from 0), with their values as y.
struct EvenSamples {
    std::span<const double> values;
    double firstX = 0;
    double stepX = 1;
};

/**
 * The points to draw of `samples` between x = `from` and x = `to`, in order of x. The span is
 * cut into `columns` equal columns; where a column holds more than two samples only its minimum
 * and maximum are kept, in the order they occur. With no more than two samples a column on
 * average, every sample in the span is kept. The samples at the span's ends (the nearest ones at or
 * just outside them) are always kept, so that the line runs on to the edges.
 */
std::vector<QPointF> reduceByColumn(const EvenSamples& samples, double from, double to, std::size_t columns);

/**
 * The points of a polyline that must stay so that no point left out is further than `tolerance`
 * from the line drawn (Douglas-Peucker): in device pixels, a flat stretch of baseline becomes a
 * few points while every peak keeps its top. Indices into `points`, in order, first and last
 * always among them.
 */
std::vector<std::size_t> simplifiedIndices(const std::vector<QPointF>& points, double tolerance);

} // namespace tarvex::reports

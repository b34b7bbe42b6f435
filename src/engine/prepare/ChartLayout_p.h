#pragma once
// Turns a chart object into drawing primitives: frame, title, legend, axes with labels, grid and the
// series drawn by kind (private to the engine).

#include "ChartView.h"
#include "PreparedReport.h"
#include "ReportContext_p.h"
#include "TextLayout_p.h"

namespace tarvex::engine {

/// Fills the points of every series bound to a data set from its records (label/X and value
/// expressions evaluated per record); the data set's position is kept. Problems are warnings.
void fillChartSeries(ChartView& chart, Report& report, ReportContext& context);

/// The chart's primitives in `rect`. What the engine does not draw (a series kind, a pie next to other
/// series) is added to `notes` when given.
std::vector<PreparedElement> layoutChart(const ChartView& chart, const QRectF& rect, TextMeasurer& measurer,
                                         QStringList* notes = nullptr);

} // namespace tarvex::engine

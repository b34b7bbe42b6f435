#pragma once
// What scripts reach of charts and cross-tabs: a chart's series (AddSeries, Series[i].Add, AddXY, Clear,
// SeriesCount) and the records a script gives a cross-tab (AddValue). A chart or cross a script changed
// is put back as it was when the run ends, and at the start of each pass as it was when the passes began.

#include "ChartView.h"
#include "CrossView.h"
#include "ScriptValue.h"

#include <optional>
#include <utility>
#include <vector>

namespace tarvex::engine {
class Report;
}

namespace tarvex::engine::script {

/// Chart members: Series (indexable), SeriesCount, Chart (the chart itself, as scripts written for the
/// chart component reach it); of a series: Count, Title, Active, Color/SeriesColor. nullopt when the
/// name is none of them.
std::optional<ScriptValue> chartMember(ChartView& chart, const ScriptRef& ref, const QString& key);
bool setChartMember(ChartView& chart, const ScriptRef& ref, const QString& key, const Value& v);
/// AddSeries(kind), ClearSeries, Series[i].Add(value[, label]), AddXY(x, y[, label]), AddY, Clear, Delete,
/// Count. `notice` is set for what is taken but not drawn (a colour per point).
std::optional<ScriptValue> chartMethod(ChartView& chart, const ScriptRef& ref, const QString& key,
                                       const std::vector<ScriptValue>& args, QString& notice);
/// Series[i]; faults for an index past the series.
std::optional<ScriptValue> chartIndex(ChartView& chart, const ScriptRef& ref,
                                      const std::vector<ScriptValue>& indices);

/// Cross.AddValue([rows], [columns], [cells]) and Cross.ClearValues; nullopt for other names.
std::optional<ScriptValue> crossMethod(CrossView& cross, const QString& key,
                                       const std::vector<ScriptValue>& args);

/// The series of every chart and the added records of every cross-tab of a report, to put back later.
class ChartCrossState {
public:
    void capture(Report& report);
    void restore() const;
    bool empty() const { return charts_.empty() && crosses_.empty(); }

private:
    std::vector<std::pair<ChartView*, std::vector<ChartSeries>>> charts_;
    std::vector<std::pair<CrossView*, std::vector<CrossRecord>>> crosses_;
};

} // namespace tarvex::engine::script

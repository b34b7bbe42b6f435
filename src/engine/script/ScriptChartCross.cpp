/*
 * Answers script requests on charts and cross-tabs through a ScriptRef whose path says what is
 * reached: an empty path or "chart" is the chart, "series" with an empty key is the series list,
 * and "series" with a numeric key is one series. Each entry point first tries the single-series
 * case through seriesOf and then falls back to chart-level names; bad indices, non-numbers and the
 * size limits throw ScriptFault. ChartCrossState copies every chart's series and every cross-tab's
 * added records so they can be assigned back later.
 */
#include "ScriptChartCross.h"

#include "Report.h"

#include <cmath>

namespace tarvex::engine::script {

namespace {

// Bounds that keep a script's loop from filling memory with points, series or records.
constexpr size_t kMaxPoints = 100000;
// Checked before each AddSeries, so a chart never gets more than this many series through scripts.
constexpr size_t kMaxSeries = 100;
// Checked before each AddValue against the records already added to that cross-tab.
constexpr size_t kMaxCrossRecords = 1000000;
// A point colour argument equal to this raises no notice; any other colour is reported as not
// drawn.
constexpr qint64 kDefaultPointColor = 0x20000000; // clTeeColor: the series' own colour

// The series kinds of AddSeries in the order scripts number them (csLine, csArea, ...).
struct KindName {
    ChartSeriesKind kind;
    const char* className;
};
// Indexed by the number a script passes to AddSeries: 0 gives a line series and 5 a pie series; a
// number outside 0..7 gives ChartSeriesKind::Other.
constexpr KindName kKinds[] = {
    {ChartSeriesKind::Line, "TLineSeries"},         {ChartSeriesKind::Area, "TAreaSeries"},
    {ChartSeriesKind::Point, "TPointSeries"},       {ChartSeriesKind::Bar, "TBarSeries"},
    {ChartSeriesKind::HorizBar, "THorizBarSeries"}, {ChartSeriesKind::Pie, "TPieSeries"},
    {ChartSeriesKind::Other, "TGanttSeries"},       {ChartSeriesKind::FastLine, "TFastLineSeries"},
};

ScriptValue seriesRef(const ScriptRef& chartRef, size_t i) {
    // The copy keeps whatever else the chart reference holds, so the series reference still leads
    // to the same chart; index 2 becomes the key "2".
    ScriptRef r = chartRef;
    r.path = QStringLiteral("series");
    r.key = QString::number(i);
    return ScriptValue::reference(r);
}

// The series a reference names (Series[i]); null for the chart itself or the list.
ChartSeries* seriesOf(ChartView& chart, const ScriptRef& ref) {
    // An empty key is the list itself, so this returns null and callers go on to the chart-level
    // names.
    if (ref.path != QLatin1String("series") || ref.key.isEmpty())
        return nullptr;
    bool ok = false;
    const qsizetype i = ref.key.toLongLong(&ok);
    // A key that is not a number, is negative or lies past the last series faults rather than
    // returning null.
    if (!ok || i < 0 || size_t(i) >= chart.series.size())
        throw ScriptFault{QStringLiteral("%1: there is no series %2").arg(chart.name, ref.key)};
    return &chart.series[size_t(i)];
}

double number(const ScriptValue& v, const ChartView& chart, const char* what) {
    bool ok = false;
    const double d = v.scalar().toReal(&ok);
    // NaN and infinities are refused along with text that does not convert, so no non-finite value
    // reaches a series.
    if (!ok || !std::isfinite(d))
        throw ScriptFault{QStringLiteral("%1: %2 '%3' is not a number")
                              .arg(chart.name, QLatin1String(what), v.scalar().toString())};
    return d;
}

// The values of an argument written as a list ([a, b]) or as one value.
std::vector<Value> valuesOf(const ScriptValue& v) {
    std::vector<Value> out;
    if (v.isArray()) {
        for (const ScriptValue& item : v.items())
            out.push_back(item.scalar());
    } else {
        out.push_back(v.scalar());
    }
    return out;
}

QStringList textsOf(const ScriptValue& v) {
    QStringList out;
    for (const Value& value : valuesOf(v))
        out << value.toString();
    return out;
}

} // namespace

std::optional<ScriptValue> chartMember(ChartView& chart, const ScriptRef& ref, const QString& key) {
    // Series properties come first; Count reads points(), the points the series draws.
    if (ChartSeries* s = seriesOf(chart, ref)) {
        if (key == QLatin1String("count"))
            return Value(qint64(s->points().size()));
        if (key == QLatin1String("title") || key == QLatin1String("name"))
            return Value(s->title);
        if (key == QLatin1String("active"))
            return Value(s->active);
        if (key == QLatin1String("color") || key == QLatin1String("seriescolor"))
            return Value(qint64(s->color));
        return std::nullopt;
    }
    // Reached only for the list itself (empty key), which answers nothing but Count.
    if (ref.path == QLatin1String("series"))
        return key == QLatin1String("count") ? std::optional<ScriptValue>(Value(qint64(chart.series.size())))
                                             : std::nullopt;
    if (!ref.path.isEmpty() && ref.path != QLatin1String("chart"))
        return std::nullopt;
    if (key == QLatin1String("seriescount"))
        return Value(qint64(chart.series.size()));
    if (key == QLatin1String("series") || key == QLatin1String("serieslist")) {
        ScriptRef r = ref;
        r.path = QStringLiteral("series");
        // The cleared key makes the result the whole list, which chartIndex then indexes as
        // Series[i].
        r.key.clear();
        return ScriptValue::reference(r);
    }
    // Only a reference with an empty path turns into the chart path; Chart.Chart is nullopt.
    if (key == QLatin1String("chart") && ref.path.isEmpty()) {
        ScriptRef r = ref;
        r.path = QStringLiteral("chart");
        return ScriptValue::reference(r);
    }
    return std::nullopt;
}

bool setChartMember(ChartView& chart, const ScriptRef& ref, const QString& key, const Value& v) {
    ChartSeries* s = seriesOf(chart, ref);
    // Only properties of a single series can be set; any chart-level name returns false.
    if (!s)
        return false;
    bool ok = true;
    if (key == QLatin1String("title"))
        s->title = v.toString();
    else if (key == QLatin1String("active"))
        s->active = v.toBool();
    else if (key == QLatin1String("color") || key == QLatin1String("seriescolor")) {
        s->color = FrColor(v.toInt(&ok));
        // A colour that is not an integer clears hasColor and makes the whole call return false.
        s->hasColor = ok;
    } else
        return false;
    return ok;
}

std::optional<ScriptValue> chartMethod(ChartView& chart, const ScriptRef& ref, const QString& key,
                                       const std::vector<ScriptValue>& args, QString& notice) {
    if (ChartSeries* s = seriesOf(chart, ref)) {
        const bool add = key == QLatin1String("add") || key == QLatin1String("addy");
        const bool addXY = key == QLatin1String("addxy");
        // Add and AddY take value, label and colour (1 to 3 arguments); AddXY takes x, y, label
        // and colour (2 to 4). Calls with other counts fall through to the later names and end as
        // nullopt.
        if ((add && !args.empty() && args.size() <= 3) || (addXY && args.size() >= 2 && args.size() <= 4)) {
            // The limit is tested before adding, so a series reaches exactly kMaxPoints points at
            // most.
            if (s->values.size() >= kMaxPoints)
                throw ScriptFault{QStringLiteral("%1: a series holds no more than %2 points")
                                      .arg(chart.name)
                                      .arg(kMaxPoints)};
            // The label follows the values: Add(5, 'a') has it at 1, and AddXY(1, 5, 'a', c) at 2
            // with the colour at 3.
            const size_t labelAt = addXY ? 2 : 1;
            const QString label = args.size() > labelAt ? args[labelAt].scalar().toString() : QString();
            if (args.size() > labelAt + 1 && args[labelAt + 1].scalar().toInt() != kDefaultPointColor)
                notice = QStringLiteral("%1: colours of single points are not drawn; the points take the "
                                        "series' colour")
                             .arg(chart.name);
            // A series given points by the script draws those instead of its fixed lists.
            if (addXY)
                s->addXY(number(args[0], chart, "X value"), number(args[1], chart, "value"), label);
            else
                s->add(number(args[0], chart, "value"), label);
            // The new point's index: the first point added returns 0.
            return Value(qint64(s->values.size() - 1));
        }
        if (key == QLatin1String("clear") && args.empty()) {
            // The source lists are emptied along with the points.
            s->clear();
            s->source1.clear();
            s->source2.clear();
            s->source3.clear();
            return ScriptValue();
        }
        if (key == QLatin1String("delete") && args.size() == 1) {
            const qint64 i = args[0].scalar().toInt();
            // Valid indices are 0 to values.size() - 1; others fault.
            if (i < 0 || size_t(i) >= s->values.size())
                throw ScriptFault{QStringLiteral("%1: the series has no point %2").arg(chart.name).arg(i)};
            s->values.erase(s->values.begin() + i);
            return ScriptValue();
        }
        if (key == QLatin1String("count") && args.empty())
            return Value(qint64(s->points().size()));
        return std::nullopt;
    }
    // Chart-level methods are reached from the chart, its "chart" path or the series list.
    if (!ref.path.isEmpty() && ref.path != QLatin1String("chart") && ref.path != QLatin1String("series"))
        return std::nullopt;
    if (key == QLatin1String("addseries") && args.size() == 1) {
        if (chart.series.size() >= kMaxSeries)
            throw ScriptFault{
                QStringLiteral("%1: a chart holds no more than %2 series").arg(chart.name).arg(kMaxSeries)};
        // AddSeries(9) gives a series of kind Other named "series kind 9".
        const qint64 k = args[0].scalar().toInt();
        ChartSeries s;
        s.writtenAsItem = false;
        if (k >= 0 && size_t(k) < std::size(kKinds)) {
            s.kind = kKinds[k].kind;
            s.kindName = QLatin1String(kKinds[k].className);
        } else {
            s.kind = ChartSeriesKind::Other;
            s.kindName = QStringLiteral("series kind %1").arg(k);
        }
        // Only a pie series colours each point separately.
        s.colorEachPoint = s.kind == ChartSeriesKind::Pie;
        chart.series.push_back(std::move(s));
        // The new series is last, so its reference carries index size() - 1.
        return seriesRef(ref, chart.series.size() - 1);
    }
    // Clear removes all series only when called on the list (Series.Clear); on one series it was
    // taken above.
    if ((key == QLatin1String("clearseries") || key == QLatin1String("removeallseries") ||
         (key == QLatin1String("clear") && ref.path == QLatin1String("series"))) &&
        args.empty()) {
        chart.series.clear();
        return ScriptValue();
    }
    if (key == QLatin1String("seriescount") && args.empty())
        return Value(qint64(chart.series.size()));
    return std::nullopt;
}

std::optional<ScriptValue> chartIndex(ChartView& chart, const ScriptRef& ref,
                                      const std::vector<ScriptValue>& indices) {
    // Only the list indexed with exactly one value; Series[1] of a chart with one series faults.
    if (ref.path != QLatin1String("series") || !ref.key.isEmpty() || indices.size() != 1)
        return std::nullopt;
    const qint64 i = indices[0].scalar().toInt();
    if (i < 0 || size_t(i) >= chart.series.size())
        throw ScriptFault{QStringLiteral("%1: there is no series %2").arg(chart.name).arg(i)};
    return seriesRef(ref, size_t(i));
}

std::optional<ScriptValue> crossMethod(CrossView& cross, const QString& key,
                                       const std::vector<ScriptValue>& args) {
    if (key == QLatin1String("addvalue") && args.size() == 3) {
        // Values can be added only to a cross-tab that reads no data set; the fault names the set
        // it reads.
        if (!cross.manualData)
            throw ScriptFault{QStringLiteral("%1: AddValue needs a cross-tab without a data set (this one "
                                             "reads %2)")
                                  .arg(cross.name, cross.boundDataSetName())};
        if (cross.addedRecords.size() >= kMaxCrossRecords)
            throw ScriptFault{QStringLiteral("%1: no more than %2 values can be added")
                                  .arg(cross.name)
                                  .arg(kMaxCrossRecords)};
        CrossRecord rec;
        // Rows, columns and cells may each be a list or a single value.
        rec.rows = textsOf(args[0]);
        rec.columns = textsOf(args[1]);
        rec.cells = valuesOf(args[2]);
        cross.addedRecords.push_back(std::move(rec));
        return ScriptValue();
    }
    if (key == QLatin1String("clearvalues") && args.empty()) {
        cross.addedRecords.clear();
        return ScriptValue();
    }
    return std::nullopt;
}

void ChartCrossState::capture(Report& report) {
    // Clearing first means a second capture replaces the first rather than adding to it.
    charts_.clear();
    crosses_.clear();
    // Depth-first walk from the root: every object under it is visited once, and children are
    // pushed after their parent is checked.
    std::vector<Object*> stack{&report.root()};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->kind() == ObjectKind::Chart) {
            auto* c = static_cast<ChartView*>(o);
            charts_.emplace_back(c, c->series);
        } else if (o->kind() == ObjectKind::Cross) {
            auto* c = static_cast<CrossView*>(o);
            crosses_.emplace_back(c, c->addedRecords);
        }
        for (const auto& child : o->children())
            stack.push_back(child.get());
    }
}

void ChartCrossState::restore() const {
    // Assigns through the pointers taken at capture, so those objects must still exist; charts and
    // cross-tabs that were not captured are left as they are.
    for (const auto& [chart, series] : charts_)
        chart->series = series;
    for (const auto& [cross, records] : crosses_)
        cross->addedRecords = records;
}

} // namespace tarvex::engine::script

/*
 * Reads a chart object's settings and series from the hex-encoded PropData attribute and derives
 * each series' points and labels. readAttributes passes PropData to readChartStream, which decodes
 * a property list. Its "Chart" entry is a component stream whose children become series. Its
 * "SeriesData" entries are attribute texts that seriesForItem pairs in order with those series
 * before readSeriesItem fills in their data sources. points and labels turn the ';'-separated
 * fixed lists into matching sequences, unless values set by code take their place or the series is
 * bound to a data set.
 */
#include "ChartView.h"

#include "ComponentStream.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvex::engine {

namespace {

// Compares case-insensitively, so "tbarseries" gives Bar; any class not in the table gives Other.
ChartSeriesKind kindOfClass(const QString& cls) {
    static const struct {
        const char* name;
        ChartSeriesKind kind;
    } kinds[] = {{"TLineSeries", ChartSeriesKind::Line}, {"TFastLineSeries", ChartSeriesKind::FastLine},
                 {"TBarSeries", ChartSeriesKind::Bar},   {"THorizBarSeries", ChartSeriesKind::HorizBar},
                 {"TAreaSeries", ChartSeriesKind::Area}, {"TPointSeries", ChartSeriesKind::Point},
                 {"TPieSeries", ChartSeriesKind::Pie}};
    for (const auto& k : kinds)
        if (cls.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    return ChartSeriesKind::Other;
}

// The attributes of a series-data item, written like XML attributes (name="value" with entities).
AttributeBag itemAttributes(const QString& text) {
    // A name starts with a letter or underscore and may hold dots; a value runs to the next double
    // quote, so a quote inside a value must be written as an entity.
    static const QRegularExpression attr(QStringLiteral("([A-Za-z_][\\w.]*)=\"([^\"]*)\""));
    AttributeBag bag;
    for (auto it = attr.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString v = m.captured(2);
        // &amp; is replaced last so an escaped entity stays literal: "&amp;lt;" becomes "&lt;",
        // not "<".
        v.replace(QLatin1String("&#34;"), QLatin1String("\""))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#13;"), QLatin1String("\r"))
            .replace(QLatin1String("&#10;"), QLatin1String("\n"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        bag.add(m.captured(1), v);
    }
    return bag;
}

// A missing property gives no colour, so callers keep their default; otherwise the value's text
// goes to AttributeBag::parseColor.
std::optional<FrColor> colorOf(const StreamComponent& c, const QString& name) {
    const StreamProperty* p = c.find(name);
    if (!p)
        return std::nullopt;
    return AttributeBag::parseColor(p->value.toString());
}

// Each field changes only when the stream holds its property, so anything absent keeps its current
// value; an empty caption also keeps the old title.
void readAxis(const StreamComponent& chart, const QString& prefix, ChartAxis& axis) {
    const QString caption = chart.text(prefix + QStringLiteral(".Title.Caption"));
    if (!caption.isEmpty())
        axis.title = caption;
    if (const auto v = chart.flag(prefix + QStringLiteral(".Title.Visible")))
        axis.titleVisible = *v;
    if (const auto v = chart.flag(prefix + QStringLiteral(".Automatic")))
        axis.automatic = *v;
    if (const auto v = chart.number(prefix + QStringLiteral(".Minimum")))
        axis.minimum = *v;
    if (const auto v = chart.number(prefix + QStringLiteral(".Maximum")))
        axis.maximum = *v;
    if (const auto v = chart.number(prefix + QStringLiteral(".Increment")))
        axis.increment = std::max(0.0, *v);
}

} // namespace

// X is the number of points already held, so the first three add() calls on an empty series give X
// 0, 1 and 2; points added with addXY also count.
void ChartSeries::add(double y, const QString& label) {
    values.push_back({double(values.size()), y, label});
}

void ChartSeries::addXY(double x, double y, const QString& label) {
    values.push_back({x, y, label});
}

std::vector<QPointF> ChartSeries::points() const {
    std::vector<QPointF> pts;
    if (!values.empty()) {
        pts.reserve(values.size());
        for (const ChartPoint& p : values)
            pts.emplace_back(p.x, p.y);
        return pts;
    }
    // A bound series without values has no points yet, because its lists are expressions, not
    // numbers.
    if (bound())
        return pts;
    auto numbers = [](const QString& list) {
        std::vector<std::optional<double>> out;
        for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out.push_back(AttributeBag::parseReal(part));
        return out;
    };
    const auto ys = numbers(source2);
    const auto xs = numbers(source3);
    // Empty parts were dropped when splitting, so "1;;3" gives X 0 and 1. An unreadable Y or X
    // drops its point but keeps the index: source2 "1;x;3" with no source3 gives (0,1) and (2,3).
    // With source3 set, any Y past its last entry is dropped.
    for (size_t i = 0; i < ys.size(); ++i) {
        const std::optional<double> x =
            source3.isEmpty() ? std::optional<double>(double(i)) : (i < xs.size() ? xs[i] : std::nullopt);
        if (x && ys[i])
            pts.emplace_back(*x, *ys[i]);
    }
    return pts;
}

QStringList ChartSeries::labels() const {
    QStringList out;
    if (!values.empty()) {
        for (const ChartPoint& p : values)
            out << p.label;
        return out;
    }
    if (bound())
        return out;
    // Fixed data: labels pair with the values that were read.
    const QStringList names = source1.split(QLatin1Char(';'));
    const QStringList ys = source2.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList xs = source3.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < ys.size(); ++i) {
        const bool hasX = source3.isEmpty() || (i < xs.size() && AttributeBag::parseReal(xs[i]));
        if (hasX && AttributeBag::parseReal(ys[i]))
            out << (i < names.size() ? names[i].trimmed() : QString());
    }
    return out;
}

ChartView::ChartView(const QString& typeName) : View(typeName, ObjectKind::Chart) {}

ChartSeries& ChartView::seriesForItem() {
    // Items pair in order with the series the chart stream created, at most streamSeries_ of them;
    // any further item gets a new series, which keeps writtenAsItem true.
    if (itemsRead_ < streamSeries_ && itemsRead_ < series.size())
        return series[itemsRead_++];
    series.emplace_back();
    return series.back();
}

void ChartView::readSeriesItem(ChartSeries& s, AttributeBag& bag) {
    const QString type = bag.takeString(QStringLiteral("DataType"));
    QString dataSet = bag.takeString(QStringLiteral("DataSetName"));
    const QString component = bag.takeString(QStringLiteral("DataSet"));
    // DataSetName wins; the DataSet component name is used only when it is empty.
    if (dataSet.isEmpty())
        dataSet = component;
    // Only dtDBData or dtBandData with a data set name make the series bound; otherwise the
    // sources are fixed data and dataSetName is left untouched.
    const bool bound =
        (type == QLatin1String("dtDBData") || type == QLatin1String("dtBandData")) && !dataSet.isEmpty();
    QString x = bag.takeString(QStringLiteral("XSource"));
    QString y = bag.takeString(QStringLiteral("YSource"));
    // The Source1/Source2 spelling replaces XSource/YSource when either is present; XSource and
    // YSource are taken out of the bag either way.
    if (bag.contains(QStringLiteral("Source1")) || bag.contains(QStringLiteral("Source2"))) {
        x = bag.takeString(QStringLiteral("Source1"));
        y = bag.takeString(QStringLiteral("Source2"));
        s.source3 = bag.takeString(QStringLiteral("Source3"));
    }
    s.source1 = x;
    s.source2 = y;
    if (bound)
        s.dataSetName = dataSet;
    const QString xType = bag.takeString(QStringLiteral("XType"));
    // Without XType, xIsText keeps its value; any XType other than xtText makes X numeric.
    if (!xType.isEmpty())
        s.xIsText = xType == QLatin1String("xtText");
}

void ChartView::readChartStream(const QString& propDataHex) {
    // The decoded bytes are a property list; the Chart entry's binary value holds the TPF0 stream
    // itself.
    const QByteArray raw = QByteArray::fromHex(propDataHex.toLatin1());
    ComponentStreamReader outer(raw);
    const std::vector<StreamProperty> props = outer.readPropertyList();
    for (const StreamProperty& p : props) {
        if (p.name == QLatin1String("Chart") && p.value.typeId() == QMetaType::QByteArray) {
            const QByteArray stream = p.value.toByteArray();
            ComponentStreamReader reader(stream);
            const auto chart = reader.readRoot();
            if (!chart)
                continue;
            const QString t = chart->text(QStringLiteral("Title.Text.Strings"));
            if (!t.isEmpty())
                title = t;
            // A missing Title.Visible or Legend.Visible means visible, which overrides
            // legendVisible's false default.
            titleVisible = chart->flag(QStringLiteral("Title.Visible")).value_or(true);
            legendVisible = chart->flag(QStringLiteral("Legend.Visible")).value_or(true);
            readAxis(*chart, QStringLiteral("BottomAxis"), bottomAxis);
            readAxis(*chart, QStringLiteral("LeftAxis"), leftAxis);
            if (const auto g = chart->flag(QStringLiteral("LeftAxis.Grid.Visible")))
                gridVisible = *g;
            if (const auto c = colorOf(*chart, QStringLiteral("Color")))
                fillColor = *c;
            // The stream's series replace any held before.
            series.clear();
            for (const auto& child : chart->children) {
                ChartSeries s;
                // These series are not written as elements of their own; the stream that is
                // written back holds them.
                s.writtenAsItem = false;
                s.kindName = child->className;
                s.kind = kindOfClass(child->className);
                s.title = child->text(QStringLiteral("Title"));
                if (const auto c = colorOf(*child, QStringLiteral("SeriesColor"))) {
                    s.color = *c;
                    s.hasColor = true;
                }
                s.active = child->flag(QStringLiteral("Active")).value_or(true);
                // Without a ColorEachPoint property, only pie series colour each point.
                s.colorEachPoint =
                    child->flag(QStringLiteral("ColorEachPoint")).value_or(s.kind == ChartSeriesKind::Pie);
                const QString multi = child->text(QStringLiteral("MultiBar"));
                s.stacked = multi == QLatin1String("mbStacked") || multi == QLatin1String("mbStacked100");
                if (s.kind == ChartSeriesKind::Line)
                    s.pointMarkers = child->flag(QStringLiteral("Pointer.Visible")).value_or(false);
                if (const auto w = child->number(QStringLiteral("LinePen.Width")))
                    s.lineWidth = std::clamp(*w, 0.5, 10.0);
                series.push_back(std::move(s));
            }
            // This count lets seriesForItem pair later items with the stream's series.
            streamSeries_ = series.size();
        } else if (p.name == QLatin1String("SeriesData") && p.value.typeId() == QMetaType::QVariantList) {
            for (const QVariant& item : p.value.toList()) {
                QString text;
                // An item is either the attribute text or a list whose first entry is that text;
                // an empty list gives an empty text, which still takes up a series.
                if (item.typeId() == QMetaType::QVariantList && !item.toList().isEmpty())
                    text = item.toList().first().toString();
                else
                    text = item.toString();
                AttributeBag bag = itemAttributes(text);
                readSeriesItem(seriesForItem(), bag);
            }
        }
    }
}

void ChartView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    // The stream stays in the bag, so that it is written back as read.
    const QString propData = bag.value(QStringLiteral("PropData")).value_or(QString());
    if (!propData.isEmpty())
        readChartStream(propData);
}

// Only the View attributes are written; the chart fields read from the stream are not put into
// `out` here.
void ChartView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
}

} // namespace tarvex::engine

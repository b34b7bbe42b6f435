#pragma once
// A chart object: series of values drawn in a frame with axes, titles, a grid and a legend.
//
// The chart's settings and series come from its binary chart stream (PropData "Chart": the series kinds,
// titles and colours) and its series data (PropData "SeriesData" or TfrxSeriesItem elements: fixed
// values or the data set and fields each series reads). Programs and scripts may also set everything
// from code before the report is prepared. The stream itself is kept and written back as read.

#include "View.h"

#include <QPointF>

namespace tarvex::engine {

/// How a series is drawn.
enum class ChartSeriesKind {
    Line,     ///< a line through the points (optionally with markers)
    FastLine, ///< a plain line
    Bar,      ///< vertical bars, one slot per point
    HorizBar, ///< horizontal bars
    Area,     ///< a line with the area below it filled
    Point,    ///< markers only
    Pie,      ///< the points as sectors of a circle
    Other     ///< a kind the engine does not draw (named in a warning)
};

/// One point of a series: its value, where it lies along the other axis, and its label.
struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;
};

/// One series. Fixed data are lists separated by ';' (the template notation); a series bound to a data
/// set gets its points from the records when the report is prepared; code may add points directly.
struct ChartSeries {
    QString typeName = QStringLiteral("TfrxSeriesItem"); ///< element name in the file
    ChartSeriesKind kind = ChartSeriesKind::Line;
    QString kindName; ///< class name in the chart stream ("TBarSeries"); empty for a plain line
    QString title;    ///< legend text
    QString source1;  ///< labels (fixed data), or the label/X expression of a bound series
    QString source2;  ///< Y values (fixed data), or the value expression of a bound series
    QString source3;  ///< X values; when empty the points are numbered 0, 1, 2 ...
    /// Data set the series reads (bound series); empty for fixed data.
    QString dataSetName;
    /// The X values of a bound series are labels along a category axis rather than numbers.
    bool xIsText = true;
    bool active = true;
    bool pointMarkers = false; ///< circles at the points
    bool stacked = false;      ///< bars on top of the previous bar series instead of beside it
    bool colorEachPoint = false;
    FrColor color = kColorBlack;
    bool hasColor = false; ///< false: the chart picks a colour from its palette
    double lineWidth = 1.5;
    AttributeBag extra; ///< uninterpreted attributes of the element
    /// Written to the file as an element of its own (false for series that only the chart stream holds).
    bool writtenAsItem = true;
    /// Points set by code or filled from the bound data set; when not empty they replace the lists.
    std::vector<ChartPoint> values;

    /// Adds a point after the last one (its X is its number).
    void add(double y, const QString& label = {});
    /// Adds a point at `x`.
    void addXY(double x, double y, const QString& label = {});
    void clear() { values.clear(); }

    /// The points of the series (fixed lists pair up to the shorter list; unreadable numbers skipped).
    std::vector<QPointF> points() const;
    /// The labels of the points, one per point of points() (empty texts where none).
    QStringList labels() const;
    bool bound() const { return !dataSetName.isEmpty(); }
};

struct ChartAxis {
    QString title;
    bool titleVisible = true;
    bool automatic = true; ///< scale from the data; otherwise minimum/maximum
    double minimum = 0;
    double maximum = 0;
    double increment = 0; ///< 0: chosen from the range
};

class ChartView : public View {
public:
    explicit ChartView(const QString& typeName = QStringLiteral("TfrxChartView"));

    QString title;
    bool titleVisible = true;
    ChartAxis bottomAxis;
    ChartAxis leftAxis;
    bool labelsVisible = true;
    bool gridVisible = true;
    bool legendVisible = false;                   ///< the chart stream turns it on (its default there)
    QString valueFormat = QStringLiteral("0.##"); ///< FormatFloat picture of axis labels
    std::vector<ChartSeries> series;

    /// The series a TfrxSeriesItem element describes: the next series of the chart stream that has
    /// no item yet, or a new one.
    ChartSeries& seriesForItem();
    /// Reads the binding or fixed data of one series item (its attributes), from an element or from
    /// the stream's series data; the attributes read are taken from `bag`.
    static void readSeriesItem(ChartSeries& s, AttributeBag& bag);

    void readAttributes(AttributeBag& bag) override;
    void writeAttributes(AttributeBag& out) const override;

private:
    void readChartStream(const QString& propDataHex);
    size_t itemsRead_ = 0;
    size_t streamSeries_ = 0;
};

} // namespace tarvex::engine

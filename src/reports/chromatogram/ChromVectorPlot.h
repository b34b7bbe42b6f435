#pragma once
// The chromatogram drawn from the job's signal and peak table as vector graphics: traces in the
// detectors' colours, time and signal axes with 1-2-5 ticks and grid, each peak labelled with its
// retention time and component, baselines with start and end marks, a peak that would flatten the
// others cut with a break mark. It fills the host picture's place in the report.

#include "ChromLabelPlacement.h"
#include "VectorPicture.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace tarvex::reports {

struct ChromPlotTrace {
    std::vector<double> values; ///< one sample per signal point, in the signal's unit
    QColor colour;
};

struct ChromPlotPeak {
    std::size_t trace = 0; ///< index into the traces
    double time = 0;       ///< retention time, minutes
    double start = NAN;    ///< minutes; NaN when not known (then no baseline is drawn)
    double end = NAN;
    QString name; ///< the identified component; empty when the peak is not identified
};

struct ChromPlotData {
    std::vector<ChromPlotTrace> traces;
    double pointsPerMinute = 600;
    std::vector<ChromPlotPeak> peaks;
};

struct ChromPlotStyle {
    QSizeF size{620, 320};                           ///< the picture's own size (report units at scale 1)
    QString fontFamily = QStringLiteral("Arial");    ///< the report's font
    int fontSize = 8;                                ///< character height, picture units
    QString timeTitle = QStringLiteral("Time, min"); ///< axis titles, in the language of the run
    QString signalTitle = QStringLiteral("mV");
    std::optional<std::pair<double, double>> range; ///< signal range of the first trace, else automatic
    bool scaleAll = false;                          ///< never cut the largest peak
};

/// Where everything goes, in picture units with y growing downwards.
struct ChromPlotLayout {
    struct Text {
        QString text;
        QRectF box;
        bool vertical = false; ///< reads upwards, from the box's bottom
        QColor colour = Qt::black;
    };
    QRectF frame;                                  ///< the plot frame
    double dataTop = 0;                            ///< the top of the band the traces are scaled to
    double minutes = 1;                            ///< time at the right edge
    std::vector<std::pair<double, double>> ranges; ///< per trace: values at the bottom and at dataTop
    std::vector<double> timeGrid, valueGrid;       ///< x of the time ticks, y of the signal ticks
    std::vector<Text> texts;                       ///< tick numbers, axis titles, then the peak labels
    std::vector<int> labelOfPeak;                  ///< per peak: its index in texts, -1 when left out
    std::vector<QPolygonF> leaders;
    std::vector<std::pair<QLineF, QColor>> baselines; ///< the baselines with their start and end marks
    std::vector<QPointF> breaks;                      ///< where a cut peak leaves the band
    int labelsLeftOut = 0;

    double xOf(double minutes) const;
    double yOf(std::size_t trace, double value) const;
};

class ChromVectorPlot final : public engine::VectorPicture {
public:
    ChromVectorPlot(ChromPlotData data, ChromPlotStyle style);

    QSizeF size() const override { return style_.size; }
    void draw(QPainter& painter, const QRectF& part, bool monochrome) const override;
    QStringList texts() const override;

    const ChromPlotLayout& layout() const { return layout_; }
    const ChromPlotData& data() const { return data_; }

    /// The label of a peak: its retention time with two decimals (one from 100 minutes), then the
    /// component's name when it has one.
    static QString labelText(const ChromPlotPeak& peak);

private:
    void lay();
    double valueAt(std::size_t trace, double minutes) const;
    void drawTraces(QPainter& painter, const QRectF& part, bool monochrome) const;

    ChromPlotData data_;
    ChromPlotStyle style_;
    QFont font_;
    ChromPlotLayout layout_;
};

/// The smallest step of 1, 2 or 5 times a power of ten that is at least `least`.
double niceStep(double least);

} // namespace tarvex::reports

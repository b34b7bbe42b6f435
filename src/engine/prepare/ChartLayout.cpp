#include "ChartLayout_p.h"

#include "DataSet.h"
#include "Formatting.h"
#include "Report.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex::engine {

namespace {

struct Range {
    double lo = 0;
    double hi = 1;
    double step = 0.2;
};

// The smallest step of 1, 2 or 5 times a power of ten not below `raw`.
double niceStep(double raw) {
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    return (f <= 1 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 5 + 1e-9 ? 5 : 10) * mag;
}

// At most `maxIntervals` intervals between ticks: a given step is kept while its labels have room,
// otherwise a step of 1, 2 or 5 times a power of ten is chosen.
Range axisRange(const ChartAxis& axis, double dataLo, double dataHi, int maxIntervals) {
    Range r;
    if (!axis.automatic && axis.maximum > axis.minimum) {
        r.lo = axis.minimum;
        r.hi = axis.maximum;
    } else if (dataHi > dataLo) {
        r.lo = dataLo;
        r.hi = dataHi;
    } else {
        r.lo = dataLo - 1;
        r.hi = dataLo + 1;
    }
    const double span = r.hi - r.lo;
    maxIntervals = std::max(1, maxIntervals);
    if (axis.increment > 0 && span / axis.increment <= maxIntervals + 1e-6) {
        r.step = axis.increment;
    } else {
        // About five intervals, fewer when the labels need the room.
        r.step = niceStep(span / std::min(5, maxIntervals));
        while (span / r.step > maxIntervals + 1e-6)
            r.step = niceStep(r.step * 1.5);
    }
    return r;
}

std::vector<double> ticksOf(const Range& r) {
    std::vector<double> t;
    const double first = std::ceil(r.lo / r.step - 1e-9);
    for (int i = 0; i < 200; ++i) {
        const double v = (first + i) * r.step;
        if (v > r.hi + r.step * 1e-6)
            break;
        t.push_back(std::fabs(v) < r.step * 1e-9 ? 0.0 : v);
    }
    return t;
}

// Decimals that write every multiple of `step` exactly (0.005 needs 3, 0.25 needs 2).
int decimalsOf(double step) {
    for (int d = 0; d < 10; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 10;
}

// Labels in the chart's format; when it writes two neighbouring ticks alike (0.975 and 0.98 both as
// "0.98") or rounds a tick visibly, every label gets the decimals the step needs instead.
QStringList tickLabels(const QString& format, const std::vector<double>& ticks, double step) {
    QStringList labels;
    bool inexact = false;
    for (double v : ticks) {
        labels << formatFloat(format, v);
        if (labels.size() > 1 && labels.back() == labels[labels.size() - 2])
            inexact = true;
        // A label that rounds its tick by more than a hundredth of a step (0.25 as "0.3") misleads.
        QString plain = labels.back();
        plain.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        bool ok = false;
        const double shown = plain.toDouble(&ok);
        if (ok && std::fabs(shown - v) > step * 0.01)
            inexact = true;
    }
    if (!inexact)
        return labels;
    const int decimals = decimalsOf(step);
    const QString picture =
        decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    labels.clear();
    for (double v : ticks)
        labels << formatFloat(picture, v);
    return labels;
}

TextItem label(const QString& text, const QRectF& rect, HAlign h, VAlign v, double size, int style = 0) {
    TextItem t;
    t.rect = rect;
    t.lines = QStringList{text};
    t.font.pixelSize = size;
    t.font.style = style;
    t.hAlign = h;
    t.vAlign = v;
    t.gapX = 0;
    t.gapY = 0;
    t.lineHeight = size * 1.2;
    t.clip = false;
    return t;
}

// Colours for series without one of their own and for the points of a pie (RGB).
QColor paletteColor(size_t i) {
    static const QRgb colors[] = {0xFF0000, 0x00A000, 0xE0C000, 0x0000FF, 0xFF8000, 0x808080,
                                  0xFF00FF, 0x008080, 0x000080, 0x800000, 0x00E000, 0x800080};
    return QColor::fromRgb(colors[i % (sizeof colors / sizeof colors[0])]);
}

QColor seriesColor(const ChartSeries& s, size_t index) {
    // A series of the chart stream without a colour of its own takes the palette's; one set up by code
    // keeps its colour.
    return s.hasColor || s.kindName.isEmpty() ? toQColor(s.color) : paletteColor(index);
}

bool drawnKind(ChartSeriesKind k) {
    return k != ChartSeriesKind::Other;
}

bool isBar(ChartSeriesKind k) {
    return k == ChartSeriesKind::Bar || k == ChartSeriesKind::HorizBar;
}

// A field written as DataSet."Field" is read as such; anything else is an expression.
QString sourceExpression(const QString& source) {
    static const QRegularExpression field(QStringLiteral("^\\s*[^<>\\[\\]\"]+\\.\"[^\"]*\"\\s*$"));
    return field.match(source).hasMatch() ? QLatin1Char('<') + source.trimmed() + QLatin1Char('>') : source;
}

ShapeItem polygon(const QPolygonF& pts, const QColor& fill, const QColor& pen, double penWidth = 0.5) {
    ShapeItem s;
    s.kind = ShapeItem::Kind::Polygon;
    s.points = pts;
    s.fill = fill;
    s.pen = pen;
    s.penWidth = penWidth;
    return s;
}

struct LegendEntry {
    QString text;
    QColor color;
};

// The legend box at the right of `area`; returns the width it takes (0 when nothing is drawn).
double drawLegend(const std::vector<LegendEntry>& entries, const QRectF& area, TextMeasurer& measurer,
                  double fontSize, std::vector<PreparedElement>& out) {
    if (entries.empty())
        return 0;
    TextFont f;
    f.pixelSize = fontSize;
    double textWidth = 0;
    for (const auto& e : entries)
        textWidth = std::max(textWidth, measurer.textWidth(e.text, f));
    const double lineH = fontSize * 1.4;
    const double width = std::min(std::max(textWidth, 24.0) + 30, area.width() * 0.4);
    const int fits = std::max(1, int((area.height() - 8) / lineH));
    const int shown = std::min(int(entries.size()), fits);
    const double height = shown * lineH + 8;
    const QRectF box(area.right() - width, area.top() + std::max(0.0, (area.height() - height) / 2), width,
                     height);
    RectItem frame;
    frame.rect = box;
    frame.fill = Qt::white;
    frame.frameSides = Frame::All;
    frame.frameWidth = 0.5;
    out.push_back({frame, true});
    for (int i = 0; i < shown; ++i) {
        const double y = box.top() + 4 + i * lineH;
        RectItem swatch;
        swatch.rect = QRectF(box.left() + 5, y + (lineH - fontSize * 0.8) / 2, 14, fontSize * 0.8);
        swatch.fill = entries[size_t(i)].color;
        swatch.frameSides = Frame::All;
        swatch.frameWidth = 0.5;
        out.push_back({swatch, true});
        out.push_back({label(entries[size_t(i)].text, QRectF(box.left() + 23, y, width - 26, lineH),
                             HAlign::Left, VAlign::Center, fontSize),
                       true});
    }
    return width + 6;
}

void drawPie(const ChartSeries& s, const QRectF& area, std::vector<PreparedElement>& out) {
    const std::vector<QPointF> pts = s.points();
    double total = 0;
    for (const QPointF& p : pts)
        total += std::fabs(p.y());
    const double d = std::min(area.width(), area.height()) - 8;
    if (total <= 0 || d < 10)
        return;
    const QPointF c = area.center();
    const double r = d / 2;
    double angle = 90; // from the top, counter-clockwise as angles grow
    for (size_t i = 0; i < pts.size(); ++i) {
        const double sweep = 360 * std::fabs(pts[i].y()) / total;
        if (sweep <= 0)
            continue;
        QPolygonF sector;
        sector << c;
        const int steps = std::max(2, int(sweep / 3));
        for (int k = 0; k <= steps; ++k) {
            const double a = (angle + sweep * k / steps) * std::numbers::pi / 180;
            sector << QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        }
        const QColor color = s.colorEachPoint ? paletteColor(i) : toQColor(s.color);
        out.push_back({polygon(sector, color, Qt::black, 0.5), true});
        angle += sweep;
    }
}

} // namespace

void fillChartSeries(ChartView& chart, Report& report, ReportContext& context) {
    for (ChartSeries& s : chart.series) {
        if (!s.bound())
            continue;
        s.values.clear();
        DataSet* ds = report.findDataSet(s.dataSetName);
        if (!ds) {
            report.addWarning(QStringLiteral("%1 (%2): series '%3' reads data set '%4', which is not bound; "
                                             "it draws no points")
                                  .arg(chart.name, chart.typeName(), s.title, s.dataSetName));
            continue;
        }
        const QString xExpr = sourceExpression(s.source1);
        const QString yExpr = sourceExpression(s.source2);
        const int keep = ds->recNo();
        constexpr int kMaxPoints = 100000;
        ds->first();
        for (int n = 0; !ds->eof() && n < kMaxPoints; ++n, ds->next()) {
            const auto y =
                yExpr.trimmed().isEmpty() ? std::optional<Value>() : context.evaluate(yExpr, chart.name);
            bool ok = false;
            const double value = y ? y->toReal(&ok) : 0;
            if (!ok)
                continue;
            const auto x =
                xExpr.trimmed().isEmpty() ? std::optional<Value>() : context.evaluate(xExpr, chart.name);
            if (s.xIsText || !x)
                s.add(value, x ? x->toString() : QString());
            else
                s.addXY(x->toReal(), value, x->toString());
        }
        // Back to the record the band was on.
        ds->first();
        for (int n = 0; n < keep && !ds->eof(); ++n)
            ds->next();
    }
}

std::vector<PreparedElement> layoutChart(const ChartView& chart, const QRectF& rect, TextMeasurer& measurer,
                                         QStringList* notes) {
    std::vector<PreparedElement> out;
    RectItem box;
    box.rect = rect;
    box.fill = toQColor(chart.fillColor == kColorNone ? kColorWhite : chart.fillColor);
    box.frameSides = chart.frame.sides;
    box.frameColor = toQColor(chart.frame.color);
    out.push_back({box, true});
    if (rect.width() < 40 || rect.height() < 40)
        return out;

    // The series drawn, with their colours.
    struct Drawn {
        const ChartSeries* s;
        QColor color;
        std::vector<QPointF> pts;
    };
    std::vector<Drawn> drawn;
    const ChartSeries* pie = nullptr;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        if (!s.active)
            continue;
        if (!drawnKind(s.kind)) {
            if (notes)
                *notes << QStringLiteral("series '%1' of kind %2 is not drawn").arg(s.title, s.kindName);
            continue;
        }
        if (s.kind == ChartSeriesKind::Pie) {
            if (!pie)
                pie = &s;
            else if (notes)
                *notes << QStringLiteral("only the first pie series is drawn; '%1' is left out").arg(s.title);
            continue;
        }
        drawn.push_back({&s, seriesColor(s, i), s.points()});
    }
    if (pie && !drawn.empty()) {
        if (notes)
            *notes << QStringLiteral("the pie series '%1' is not drawn together with series on axes")
                          .arg(pie->title);
        pie = nullptr;
    }

    const double fontSize = 11;
    double top = rect.top() + 4;
    if (chart.titleVisible && !chart.title.isEmpty()) {
        out.push_back({label(chart.title, QRectF(rect.left(), top, rect.width(), fontSize * 1.4),
                             HAlign::Center, VAlign::Top, fontSize + 1, Font::Bold),
                       true});
        top += fontSize * 1.6;
    }
    QRectF area(rect.left() + 4, top, rect.width() - 8, rect.bottom() - 4 - top);
    if (chart.legendVisible) {
        std::vector<LegendEntry> entries;
        if (pie) {
            const QStringList labels = pie->labels();
            const auto pts = pie->points();
            for (size_t i = 0; i < pts.size(); ++i)
                entries.push_back({i < size_t(labels.size()) && !labels[qsizetype(i)].isEmpty()
                                       ? labels[qsizetype(i)]
                                       : formatFloat(chart.valueFormat, pts[i].y()),
                                   pie->colorEachPoint ? paletteColor(i) : toQColor(pie->color)});
        } else {
            for (const Drawn& d : drawn)
                entries.push_back({d.s->title, d.color});
        }
        area.setRight(area.right() - drawLegend(entries, area, measurer, fontSize - 1, out));
    }
    if (pie) {
        drawPie(*pie, area, out);
        return out;
    }

    // Category axis: bars, or points with text labels, sit in one slot per point.
    bool category = false;
    bool horizontal = false;
    int slotCount = 0;
    QStringList categoryLabels;
    for (const Drawn& d : drawn) {
        const QStringList labels = d.s->labels();
        const bool texts =
            std::any_of(labels.begin(), labels.end(), [](const QString& l) { return !l.isEmpty(); });
        if (isBar(d.s->kind) || (texts && d.s->xIsText))
            category = true;
        if (d.s->kind == ChartSeriesKind::HorizBar)
            horizontal = true;
        slotCount = std::max(slotCount, int(d.pts.size()));
        if (texts && categoryLabels.isEmpty())
            categoryLabels = labels;
    }

    const bool leftTitle = chart.leftAxis.titleVisible && !chart.leftAxis.title.isEmpty();
    const bool bottomTitle = chart.bottomAxis.titleVisible && !chart.bottomAxis.title.isEmpty();
    QRectF plot(area.left() + 46 + (leftTitle ? fontSize * 1.5 : 0), area.top() + 6, 0, 0);
    plot.setRight(area.right() - 8);
    plot.setBottom(area.bottom() - 18 - (bottomTitle ? fontSize * 1.5 : 0));
    if (plot.width() < 10 || plot.height() < 10)
        return out;

    // Value range; bars and areas start at zero, stacked bars add up per slot.
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    bool any = false;
    auto widen = [&](double x, double y) {
        if (!any) {
            xlo = xhi = x;
            ylo = yhi = y;
            any = true;
        }
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
    };
    std::vector<double> stackPos(size_t(slotCount), 0), stackNeg(size_t(slotCount), 0);
    int sideBars = 0;
    for (const Drawn& d : drawn) {
        const bool bar = isBar(d.s->kind);
        if (bar && !(d.s->stacked && sideBars > 0))
            ++sideBars;
        for (size_t i = 0; i < d.pts.size(); ++i) {
            const double x = category ? double(i) : d.pts[i].x();
            double y = d.pts[i].y();
            if (bar && d.s->stacked) {
                double& acc = y >= 0 ? stackPos[i] : stackNeg[i];
                acc += y;
                y = acc;
            } else if (bar) {
                (y >= 0 ? stackPos[i] : stackNeg[i]) = y;
            }
            widen(x, y);
            if (bar || d.s->kind == ChartSeriesKind::Area)
                widen(x, 0);
        }
    }
    if (category) {
        xlo = -0.5;
        xhi = std::max(0, slotCount - 1) + 0.5;
    }

    // The value axis runs up the left side, or along the bottom for horizontal bars.
    const double valueLength = horizontal ? plot.width() : plot.height();
    const double categoryLength = horizontal ? plot.height() : plot.width();
    const ChartAxis& valueAxis = horizontal ? chart.bottomAxis : chart.leftAxis;
    const Range vr =
        axisRange(valueAxis, ylo, yhi, int(horizontal ? valueLength / 48 : valueLength / (fontSize * 1.5)));
    Range cr;
    if (category) {
        cr.lo = xlo;
        cr.hi = xhi;
        cr.step = 1;
    } else {
        cr = axisRange(chart.bottomAxis, xlo, xhi, int(categoryLength / 48));
    }
    auto mapValue = [&](double v) {
        const double f = (v - vr.lo) / (vr.hi - vr.lo);
        return horizontal ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
    };
    auto mapCategory = [&](double c) {
        const double f = (c - cr.lo) / (cr.hi - cr.lo);
        return horizontal ? plot.top() + f * plot.height() : plot.left() + f * plot.width();
    };
    auto at = [&](double c, double v) {
        return horizontal ? QPointF(mapValue(v), mapCategory(c)) : QPointF(mapCategory(c), mapValue(v));
    };

    const QColor gridColor(0xC0, 0xC0, 0xC0);
    // Value ticks with grid lines.
    const std::vector<double> vTicks = ticksOf(vr);
    const QStringList vLabels = tickLabels(chart.valueFormat, vTicks, vr.step);
    for (size_t i = 0; i < vTicks.size(); ++i) {
        const double p = mapValue(vTicks[i]);
        if (chart.gridVisible)
            out.push_back({horizontal ? LineItem{QPointF(p, plot.top()), QPointF(p, plot.bottom()), 0.5,
                                                 gridColor, Qt::SolidLine}
                                      : LineItem{QPointF(plot.left(), p), QPointF(plot.right(), p), 0.5,
                                                 gridColor, Qt::SolidLine},
                           true});
        if (chart.labelsVisible)
            out.push_back(
                {horizontal
                     ? label(vLabels[qsizetype(i)], QRectF(p - 30, plot.bottom() + 3, 60, fontSize * 1.3),
                             HAlign::Center, VAlign::Top, fontSize)
                     : label(vLabels[qsizetype(i)],
                             QRectF(plot.left() - 48, p - fontSize * 0.65, 44, fontSize * 1.3), HAlign::Right,
                             VAlign::Center, fontSize),
                 true});
    }
    // Category or X ticks.
    if (!category && chart.gridVisible) {
        for (double tick : ticksOf(cr)) {
            const double x = mapCategory(tick);
            out.push_back(
                {LineItem{QPointF(x, plot.top()), QPointF(x, plot.bottom()), 0.5, gridColor, Qt::SolidLine},
                 true});
        }
    }
    if (chart.labelsVisible) {
        if (category) {
            TextFont f;
            f.pixelSize = fontSize;
            double widest = 1;
            for (const QString& l : categoryLabels)
                widest = std::max(widest, measurer.textWidth(l, f));
            const double room = categoryLength / std::max(1, slotCount);
            const double need = horizontal ? fontSize * 1.3 : widest + 6;
            const int every = std::max(1, int(std::ceil(need / std::max(1.0, room))));
            for (int i = 0; i < slotCount; i += every) {
                const QString text = i < categoryLabels.size() ? categoryLabels[i] : QString::number(i);
                const double c = mapCategory(i);
                out.push_back(
                    {horizontal
                         ? label(text, QRectF(plot.left() - 48, c - fontSize * 0.65, 44, fontSize * 1.3),
                                 HAlign::Right, VAlign::Center, fontSize)
                         : label(
                               text,
                               QRectF(c - need / 2 * every, plot.bottom() + 3, need * every, fontSize * 1.3),
                               HAlign::Center, VAlign::Top, fontSize),
                     true});
            }
        } else {
            const std::vector<double> xTicks = ticksOf(cr);
            const QStringList xLabels = tickLabels(chart.valueFormat, xTicks, cr.step);
            for (size_t i = 0; i < xTicks.size(); ++i) {
                const double x = mapCategory(xTicks[i]);
                out.push_back(
                    {label(xLabels[qsizetype(i)], QRectF(x - 30, plot.bottom() + 3, 60, fontSize * 1.3),
                           HAlign::Center, VAlign::Top, fontSize),
                     true});
            }
        }
    }
    RectItem frame;
    frame.rect = plot;
    frame.frameSides = Frame::All;
    out.push_back({frame, true});
    if (bottomTitle)
        out.push_back(
            {label(chart.bottomAxis.title,
                   QRectF(plot.left(), rect.bottom() - fontSize * 1.6, plot.width(), fontSize * 1.4),
                   HAlign::Center, VAlign::Top, fontSize),
             true});
    if (leftTitle) {
        TextItem t =
            label(chart.leftAxis.title, QRectF(rect.left() + 2, plot.top(), fontSize * 1.4, plot.height()),
                  HAlign::Center, VAlign::Center, fontSize);
        t.rotation = 90;
        out.push_back({t, true});
    }

    // Series, in order: bars first share their slot side by side (stacked ones on the previous bar).
    std::fill(stackPos.begin(), stackPos.end(), 0);
    std::fill(stackNeg.begin(), stackNeg.end(), 0);
    const double slotWidth = categoryLength / std::max(1, slotCount);
    const double barWidth = slotWidth * 0.7 / std::max(1, sideBars);
    int barIndex = -1;
    for (const Drawn& d : drawn) {
        const ChartSeries& s = *d.s;
        if (isBar(s.kind)) {
            if (!(s.stacked && barIndex >= 0)) {
                ++barIndex;
                std::fill(stackPos.begin(), stackPos.end(), 0);
                std::fill(stackNeg.begin(), stackNeg.end(), 0);
            }
            for (size_t i = 0; i < d.pts.size(); ++i) {
                const double y = d.pts[i].y();
                double& acc = y >= 0 ? stackPos[i] : stackNeg[i];
                const double from = s.stacked ? acc : 0;
                acc = s.stacked ? acc + y : y;
                const double c0 = mapCategory(double(i)) - slotWidth * 0.35 + barIndex * barWidth;
                const double v0 = mapValue(from);
                const double v1 = mapValue(from + y);
                const QRectF bar =
                    horizontal
                        ? QRectF(QPointF(std::min(v0, v1), c0), QPointF(std::max(v0, v1), c0 + barWidth))
                        : QRectF(QPointF(c0, std::min(v0, v1)), QPointF(c0 + barWidth, std::max(v0, v1)));
                const QColor color = s.colorEachPoint ? paletteColor(i) : d.color;
                QPolygonF poly(bar);
                poly.removeLast();
                out.push_back({polygon(poly, color, color.darker(150)), true});
            }
            continue;
        }
        QPolygonF line;
        for (size_t i = 0; i < d.pts.size(); ++i)
            line << at(category ? double(i) : d.pts[i].x(), d.pts[i].y());
        if (s.kind == ChartSeriesKind::Area && line.size() >= 2) {
            QPolygonF fill = line;
            const double base = std::clamp(0.0, vr.lo, vr.hi);
            fill << at(category ? double(d.pts.size() - 1) : d.pts.back().x(), base)
                 << at(category ? 0.0 : d.pts.front().x(), base);
            out.push_back({polygon(fill, d.color, d.color.darker(150)), true});
        }
        if (s.kind != ChartSeriesKind::Point && s.kind != ChartSeriesKind::Area && line.size() >= 2) {
            ShapeItem l;
            l.kind = ShapeItem::Kind::Polyline;
            l.points = line;
            l.pen = d.color;
            l.penWidth = s.lineWidth;
            out.push_back({l, true});
        }
        if (s.pointMarkers || s.kind == ChartSeriesKind::Point) {
            for (const QPointF& p : line) {
                ShapeItem m;
                m.kind = ShapeItem::Kind::Ellipse;
                m.rect = QRectF(p.x() - 3, p.y() - 3, 6, 6);
                m.pen = d.color;
                m.fill = s.kind == ChartSeriesKind::Point ? d.color : QColor(Qt::white);
                out.push_back({m, true});
            }
        }
    }
    return out;
}

} // namespace tarvex::engine

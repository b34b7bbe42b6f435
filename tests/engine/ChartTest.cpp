// Charts: axis tick steps and labels that tell neighbouring ticks apart; series read from the chart
// stream of the template and drawn by kind from their bound data.

#include "EngineTestSupport.h"

#include "ChartView.h"
#include "Render.h"
#include "TableDataSet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <set>

using namespace tarvex::engine;
using enginetest::templateXml;

namespace {

// The value-axis labels (right-aligned texts) of a 400 x 300 chart whose left axis is set as given.
QStringList leftAxisLabels(double minimum, double maximum, double increment, const QString& format) {
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"300\" Width=\"700\">"
                                      "<TfrxChartView Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"400\" "
                                      "Height=\"300\"/></TfrxReportTitle>")));
    auto* chart = r.findObject<ChartView>(QStringLiteral("Chart1"));
    EXPECT_NE(chart, nullptr);
    if (!chart)
        return {};
    chart->titleVisible = false;
    chart->valueFormat = format;
    chart->leftAxis.automatic = increment < 0;
    chart->leftAxis.minimum = minimum;
    chart->leftAxis.maximum = maximum;
    chart->leftAxis.increment = std::max(0.0, increment);
    ChartSeries s;
    s.source3 = QStringLiteral("0;5;10;");
    s.source2 = QStringLiteral("%1;%2;%3;").arg(maximum).arg((minimum + maximum) / 2).arg(minimum);
    chart->series.push_back(s);
    const PreparedReport p = enginetest::prepare(r);
    QStringList labels;
    if (p.pageCount() == 0)
        return labels;
    for (const auto& e : p.pages[0].elements)
        if (const auto* t = std::get_if<TextItem>(&e.item); t && t->hAlign == HAlign::Right)
            labels << t->lines.join(QString());
    return labels;
}

} // namespace

TEST(Chart, ValueAxisLabelsAreDistinctAndMatchTheirTicks) {
    struct Case {
        double minimum, maximum, increment; // increment < 0: automatic scale
        const char* format;
        QStringList labels; // bottom to top
    };
    const Case cases[] = {
        // A step finer than the format's decimals gets the decimals it needs.
        {0.97,
         1.00,
         0.005,
         "0.00",
         {QStringLiteral("0.970"), QStringLiteral("0.975"), QStringLiteral("0.980"), QStringLiteral("0.985"),
          QStringLiteral("0.990"), QStringLiteral("0.995"), QStringLiteral("1.000")}},
        // Distinct but rounded labels (0.25 written as 0.3) are written exactly too.
        {0,
         1,
         0.25,
         "0.0",
         {QStringLiteral("0.00"), QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("0.75"),
          QStringLiteral("1.00")}},
        // The format is kept when it tells the ticks apart.
        {0.97,
         1.00,
         0.01,
         "0.00",
         {QStringLiteral("0.97"), QStringLiteral("0.98"), QStringLiteral("0.99"), QStringLiteral("1.00")}},
        // Automatic scales step by 1, 2 or 5 times a power of ten.
        {0.97,
         1.00,
         -1,
         "0.##",
         {QStringLiteral("0.97"), QStringLiteral("0.98"), QStringLiteral("0.99"), QStringLiteral("1")}},
        {0,
         10,
         -1,
         "0",
         {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"),
          QStringLiteral("8"), QStringLiteral("10")}},
        // A step too fine for the axis' height gives way to a coarser one.
        {0,
         100,
         1,
         "0",
         {QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60"),
          QStringLiteral("80"), QStringLiteral("100")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 step %3 format %4")
                         .arg(c.minimum)
                         .arg(c.maximum)
                         .arg(c.increment)
                         .arg(QLatin1String(c.format))
                         .toStdString());
        EXPECT_EQ(leftAxisLabels(c.minimum, c.maximum, c.increment, QLatin1String(c.format)), c.labels);
    }
}

// Charts as templates store them: a component stream of the chart with its series, and the series data
// that binds each series to a data set.

namespace {

// Writes the binary property format of chart streams.
class StreamWriter {
public:
    QByteArray bytes;
    void name(const QByteArray& s) {
        bytes.append(char(s.size()));
        bytes.append(s);
    }
    void ident(const QByteArray& prop, const QByteArray& v) {
        name(prop);
        bytes.append(char(7));
        name(v);
    }
    void text(const QByteArray& prop, const QByteArray& v) {
        name(prop);
        bytes.append(char(6));
        name(v);
    }
    void flag(const QByteArray& prop, bool v) {
        name(prop);
        bytes.append(char(v ? 9 : 8));
    }
    void strings(const QByteArray& prop, const QList<QByteArray>& list) {
        name(prop);
        bytes.append(char(1));
        for (const QByteArray& s : list) {
            bytes.append(char(6));
            name(s);
        }
        bytes.append(char(0));
    }
    void end() { bytes.append(char(0)); }
    void u32(quint32 n) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((n >> (8 * i)) & 0xFF));
    }
};

struct SeriesSpec {
    QByteArray kind; // TBarSeries ...
    QByteArray title;
    QByteArray color; // clRed ...
    QString binding;  // series data item text
};

// The PropData attribute of a chart with a title, no legend, and the given series.
QString chartPropData(const QByteArray& title, const std::vector<SeriesSpec>& series, bool legend = false) {
    StreamWriter chart;
    chart.bytes = "TPF0";
    chart.name("TChart");
    chart.name("Chart");
    chart.strings("Title.Text.Strings", {title});
    chart.flag("Legend.Visible", legend);
    chart.flag("View3D", false);
    chart.end();
    for (const SeriesSpec& s : series) {
        chart.name(s.kind);
        chart.name("");
        chart.text("Title", s.title);
        chart.ident("SeriesColor", s.color);
        chart.end(); // properties
        chart.end(); // children
    }
    chart.end();
    StreamWriter pd;
    pd.name("Chart");
    pd.bytes.append(char(10));
    pd.u32(quint32(chart.bytes.size()));
    pd.bytes.append(chart.bytes);
    pd.name("SeriesData");
    pd.bytes.append(char(1));
    for (const SeriesSpec& s : series) {
        const QByteArray item = s.binding.toUtf8();
        pd.bytes.append(char(1));
        pd.bytes.append(char(12));
        pd.u32(quint32(item.size()));
        pd.bytes.append(item);
        pd.end();
    }
    pd.end();
    pd.end();
    return QString::fromLatin1(pd.bytes.toHex().toUpper());
}

QString boundTo(const QString& dataSet, const QString& x, const QString& y) {
    return QStringLiteral(
               " DataType=\"dtDBData\" DataSet=\"%1\" DataSetName=\"%1\" XSource=\"%1.&#34;%2&#34;\" "
               "YSource=\"%1.&#34;%3&#34;\" XType=\"xtText\"")
        .arg(dataSet, x, y);
}

QByteArray chartTemplate(const QString& propData) {
    return templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"320\" Width=\"700\">"
                                      "<TfrxChartView Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" "
                                      "Height=\"300\" PropData=\"%1\"/></TfrxReportTitle>")
                           .arg(propData));
}

QImage pageImage(const PreparedPage& page) {
    QImage img(int(page.size.width()) + 1, int(page.size.height()) + 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    render(page, p);
    p.end();
    return img;
}

bool reddish(QRgb c) {
    return qRed(c) > 140 && qGreen(c) < 70 && qBlue(c) < 70;
}
// The heights of the red bars of a page, left to right (runs of columns holding red pixels).
std::vector<int> redBarHeights(const QImage& img) {
    std::vector<int> heights;
    int current = 0;
    for (int x = 0; x < img.width(); ++x) {
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            red += reddish(img.pixel(x, y)) ? 1 : 0;
        if (red > 0) {
            current = std::max(current, red);
        } else if (current > 0) {
            heights.push_back(current);
            current = 0;
        }
    }
    return heights;
}

bool bluish(QRgb c) {
    return qBlue(c) > 140 && qRed(c) < 90 && qGreen(c) < 90;
}

} // namespace

TEST(Chart, BarAndLineSeriesAreDrawnFromTheirBoundDataSet) {
    Report r;
    enginetest::load(
        r, chartTemplate(chartPropData(
               "Sales",
               {{"TBarSeries", "Amount", "clRed",
                 boundTo(QStringLiteral("Sales"), QStringLiteral("Month"), QStringLiteral("Amount"))},
                {"TLineSeries", "Trend", "clBlue",
                 boundTo(QStringLiteral("Sales"), QStringLiteral("Month"), QStringLiteral("Amount"))}})));
    auto* chart = r.findObject<ChartView>(QStringLiteral("Chart1"));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->title, QStringLiteral("Sales"));
    EXPECT_EQ(chart->series[0].kind, ChartSeriesKind::Bar);
    EXPECT_EQ(chart->series[1].kind, ChartSeriesKind::Line);
    EXPECT_EQ(chart->series[0].dataSetName, QStringLiteral("Sales"));
    TableDataSet sales(QStringLiteral("Sales"));
    sales.parseCsv(QStringLiteral("Month,Amount\nJan,10\nFeb,20\nMar,40\n"));
    r.addDataSet(&sales);
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QStringLiteral("; ")).toStdString();
    // The category labels are the month names.
    const QStringList texts = enginetest::texts(p, 0);
    for (const char* month : {"Jan", "Feb", "Mar"})
        EXPECT_TRUE(texts.contains(QLatin1String(month))) << month;

    // Bars: runs of red columns, their heights in proportion to 10 : 20 : 40.
    const QImage img = pageImage(p.pages[0]);
    const std::vector<int> barHeights = redBarHeights(img);
    ASSERT_EQ(barHeights.size(), 3u);
    EXPECT_NEAR(double(barHeights[1]) / barHeights[0], 2.0, 0.15);
    EXPECT_NEAR(double(barHeights[2]) / barHeights[0], 4.0, 0.3);

    // The line: its points lie over the bars' tops, in the same proportion, and are drawn in blue.
    const ShapeItem* line = nullptr;
    for (const auto& e : p.pages[0].elements)
        if (const auto* s = std::get_if<ShapeItem>(&e.item); s && s->kind == ShapeItem::Kind::Polyline)
            line = s;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 3);
    const double base = line->points[0].y() + barHeights[0]; // the zero line, a bar's height below 10
    EXPECT_NEAR(base - line->points[1].y(), 2 * barHeights[0], 3);
    EXPECT_NEAR(base - line->points[2].y(), 4 * barHeights[0], 4);
    for (const QPointF& pt : line->points) {
        bool blue = false;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                blue = blue || bluish(img.pixel(int(pt.x()) + dx, int(pt.y()) + dy));
        EXPECT_TRUE(blue) << pt.x() << "," << pt.y();
    }
}

TEST(Chart, PieSectorsPerPointAndUndrawnKindsAreWarnings) {
    Report r;
    enginetest::load(
        r, chartTemplate(chartPropData(
               "Share",
               {{"TPieSeries", "Share", "clRed",
                 boundTo(QStringLiteral("Sales"), QStringLiteral("Month"), QStringLiteral("Amount"))},
                {"TBubbleSeries", "Bubbles", "clBlue",
                 boundTo(QStringLiteral("Sales"), QStringLiteral("Month"), QStringLiteral("Amount"))}},
               true)));
    TableDataSet sales(QStringLiteral("Sales"));
    sales.parseCsv(QStringLiteral("Month,Amount\nJan,10\nFeb,20\nMar,40\n"));
    r.addDataSet(&sales);
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 1);
    std::set<QRgb> sectorColors;
    for (const auto& e : p.pages[0].elements)
        if (const auto* s = std::get_if<ShapeItem>(&e.item); s && s->kind == ShapeItem::Kind::Polygon)
            sectorColors.insert(s->fill.rgb());
    EXPECT_EQ(sectorColors.size(), 3u);
    // The legend names the points.
    const QStringList texts = enginetest::texts(p, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Feb")));
    ASSERT_EQ(r.warnings().size(), 1);
    EXPECT_TRUE(r.warnings()[0].contains(QLatin1String("TBubbleSeries"))) << r.warnings()[0].toStdString();
}

TEST(Chart, SampleChartStreamsGiveTheirSeriesAndBindings) {
    const QString path = QStringLiteral(
        TARVEX_SOURCE_DIR "/../shared/fr3-samples/atlemarkeng__DELPHI-FastReport__Demos_Main_25.fr3");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no sample at " << path.toStdString();
    Report r;
    LoadError e;
    ASSERT_TRUE(r.load(path, &e)) << e.toString().toStdString();
    const struct {
        const char* chart;
        const char* title;
        const char* firstDataSet;
    } expected[] = {{"Chart1", "GBP to USD", "GBP1999"},
                    {"Chart2", "CAD to USD", "CAD1999"},
                    {"Chart3", "EUR to USD", "EUR1999"}};
    for (const auto& x : expected) {
        SCOPED_TRACE(x.chart);
        auto* chart = r.findObject<ChartView>(QLatin1String(x.chart));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->title, QLatin1String(x.title));
        ASSERT_EQ(chart->series.size(), 7u);
        for (size_t i = 0; i < chart->series.size(); ++i) {
            EXPECT_EQ(chart->series[i].kind, ChartSeriesKind::FastLine);
            EXPECT_EQ(chart->series[i].title, QString::number(1999 + int(i)));
        }
        EXPECT_EQ(chart->series[0].dataSetName, QLatin1String(x.firstDataSet));
        EXPECT_EQ(chart->series[0].color, 0x0000FF); // clRed
        EXPECT_TRUE(chart->legendVisible);
    }
}

namespace {

// A chart with no series of its own, a memo the script writes to, and a memo that makes the report
// take two passes (its series must not be filled twice).
QByteArray scriptChartTemplate(const QString& chartEvent) {
    return templateXml(
        QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"340\" Width=\"700\">"
                       "<TfrxChartView Name=\"Chart1\" Left=\"0\" Top=\"0\" Width=\"500\" Height=\"300\" "
                       "OnBeforePrint=\"%1\"/>"
                       "<TfrxMemoView Name=\"Info\" Left=\"0\" Top=\"310\" Width=\"300\" Height=\"20\"/>"
                       "<TfrxMemoView Name=\"Pages\" Left=\"400\" Top=\"310\" Width=\"100\" Height=\"20\" "
                       "Text=\"[Page] of [TotalPages]\"/></TfrxReportTitle>")
            .arg(chartEvent));
}

} // namespace

// Series a script gives a chart: added by kind, filled with Add/AddXY, cleared, counted; the points are
// drawn as any others, once however many passes the report takes.
TEST(Chart, SeriesFromScripts) {
    const struct {
        const char* name;
        const char* body;              // of Chart1's OnBeforePrint
        const char* info;              // what the script wrote into Info
        std::vector<double> barRatios; // red bar heights over the first; empty: no bars checked
        const char* warning;           // part of the one warning expected; null: none
    } cases[] = {
        {"bars with labels",
         "Chart1.AddSeries(csBar); Chart1.Series[0].Color := clRed;\n"
         "Chart1.Series[0].Add(10, 'Jan'); Chart1.Series[0].Add(20, 'Feb'); Chart1.Series[0].Add(40, "
         "'Mar');\n"
         "Info.Text := IntToStr(Chart1.SeriesCount) + ' ' + IntToStr(Chart1.Series[0].Count);",
         "1 3",
         {1, 2, 4},
         nullptr},
        {"cleared and refilled, through the chart component",
         "Chart1.AddSeries(csBar); Chart1.Chart.Series[0].SeriesColor := clRed;\n"
         "Chart1.Series[0].Add(99); Chart1.Series[0].Clear;\n"
         "Chart1.Series[0].AddXY(1, 30, 'a'); Chart1.Series[0].AddXY(2, 15, 'b');\n"
         "Info.Text := IntToStr(Chart1.Chart.SeriesCount) + ' ' + IntToStr(Chart1.Series[0].Count);",
         "1 2",
         {1, 0.5},
         nullptr},
        {"two series, one cleared away",
         "Chart1.AddSeries(csLine); Chart1.AddSeries(csPie); Chart1.ClearSeries; Chart1.AddSeries(csLine);\n"
         "Info.Text := IntToStr(Chart1.SeriesCount);",
         "1",
         {},
         nullptr},
        {"a series that is not there",
         "Chart1.AddSeries(csBar); Chart1.Series[1].Add(5); Info.Text := 'not reached';",
         "",
         {},
         "there is no series 1"},
        {"a value that is not a number",
         "Chart1.AddSeries(csBar); Chart1.Series[0].Add('x'); Info.Text := 'not reached';",
         "",
         {},
         "'x' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        enginetest::load(r, scriptChartTemplate(QStringLiteral("ChartOnBeforePrint")));
        r.scriptText =
            QStringLiteral("procedure ChartOnBeforePrint(Sender: TfrxComponent);\nbegin\n%1\nend;\n"
                           "begin\nend.")
                .arg(QLatin1String(c.body));
        const PreparedReport p = enginetest::prepare(r);
        ASSERT_EQ(p.pageCount(), 1);
        const QString warnings = r.warnings().join(QLatin1Char('\n'));
        if (c.warning) {
            EXPECT_TRUE(warnings.contains(QLatin1String(c.warning))) << warnings.toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        }
        const QStringList texts = enginetest::texts(p, 0);
        if (*c.info) {
            EXPECT_TRUE(texts.contains(QLatin1String(c.info))) << texts.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_FALSE(texts.contains(QStringLiteral("not reached")));
        if (c.barRatios.empty())
            continue;
        const std::vector<int> bars = redBarHeights(pageImage(p.pages[0]));
        ASSERT_EQ(bars.size(), c.barRatios.size());
        for (size_t i = 1; i < bars.size(); ++i)
            EXPECT_NEAR(double(bars[i]) / bars[0], c.barRatios[i], 0.08 * c.barRatios[i]) << i;
        // The labels the script gave name the categories.
        if (QByteArray(c.body).contains("'Feb'")) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Feb")));
        }
    }
}

// What a script added to a chart belongs to that run: the template keeps the series it had.
TEST(Chart, SeriesAddedByAScriptAreGoneAfterTheRun) {
    Report r;
    enginetest::load(r, scriptChartTemplate(QStringLiteral("ChartOnBeforePrint")));
    r.scriptText = QStringLiteral("procedure ChartOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                                  "  Chart1.AddSeries(csBar); Chart1.Series[0].Add(3);\nend;\nbegin\nend.");
    for (int run = 0; run < 2; ++run) {
        enginetest::prepare(r);
        auto* chart = r.findObject<ChartView>(QStringLiteral("Chart1"));
        ASSERT_NE(chart, nullptr);
        EXPECT_TRUE(chart->series.empty()) << run;
    }
}

// The chromatogram drawn from the signal: thinning a long trace per device column, placing the
// peak labels, the plot's axes, cut peaks and labels, and the driver's step that puts it in the
// host picture's place.

#include "ChromTablesFixture.h"

#include "ChromLabelPlacement.h"
#include "ChromTraceReduction.h"
#include "ChromVectorPlot.h"
#include "ChromVectorSource.h"
#include "PictureView.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using chromvector = chromtest::ChromTables;
using namespace tarvex::reports;

namespace {

constexpr double kUnitsPerMm = 96 / 25.4;

bool overlap(const QRectF& a, const QRectF& b) {
    return a.intersects(b);
}

// Whether a leader passes through a label box (its last point, on its own label, left out).
bool crosses(const QPolygonF& leader, const QRectF& box) {
    for (qsizetype k = 0; k + 1 < leader.size(); ++k)
        for (int i = 0; i < 100; ++i)
            if (box.contains(QLineF(leader[k], leader[k + 1]).pointAt(i / 100.0)))
                return true;
    return false;
}

// A flat trace with narrow Gaussian peaks (time in minutes, height) on `points` samples over 12 minutes.
ChromPlotData synthetic(std::size_t points, const std::vector<std::pair<double, double>>& peaks,
                        double sigmaMinutes = 0.02) {
    ChromPlotData data;
    data.pointsPerMinute = double(points - 1) / 12.0;
    ChromPlotTrace trace;
    trace.colour = Qt::black;
    trace.values.assign(points, 1.0);
    for (std::size_t i = 0; i < points; ++i) {
        const double t = double(i) / data.pointsPerMinute;
        for (const auto& [at, height] : peaks)
            trace.values[i] += height * std::exp(-(t - at) * (t - at) / (2 * sigmaMinutes * sigmaMinutes));
    }
    data.traces.push_back(std::move(trace));
    for (const auto& [at, height] : peaks) {
        ChromPlotPeak p;
        p.time = at;
        data.peaks.push_back(p);
    }
    return data;
}

} // namespace

TEST(ChromTraceReduction, KeepsTheExtremesOfEveryColumnAndNothingMore) {
    struct Case {
        const char* what;
        std::size_t samples, columns;
        double from, to;
        bool everySample;
    };
    const Case cases[] = {
        {"100 000 samples on 1000 columns", 100000, 1000, 0, 99999, false},
        {"a part of the trace", 100000, 300, 20000, 30000, false},
        {"fewer than two samples a column: all of them", 1500, 1000, 0, 1499, true},
    };
    for (const Case& c : cases) {
        std::vector<double> values(c.samples);
        for (std::size_t i = 0; i < c.samples; ++i)
            values[i] = std::sin(double(i) * 0.37); // noise-like, every column has a low and a high
        const std::size_t spike = std::size_t((c.from + c.to) / 2) + 17;
        values[spike] = 50; // one sample wide: a naive thinning would drop it
        const std::vector<QPointF> kept = reduceByColumn({values, 0, 1}, c.from, c.to, c.columns);
        const auto top = std::max_element(kept.begin(), kept.end(),
                                          [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        EXPECT_EQ(top->y(), 50) << c.what;
        EXPECT_EQ(top->x(), double(spike)) << c.what;
        if (c.everySample) {
            EXPECT_EQ(kept.size(), c.samples) << c.what;
        } else {
            EXPECT_LE(kept.size(), 2 * c.columns + 2) << c.what;
            EXPECT_GE(kept.size(), 2 * c.columns - 2) << c.what;
        }
        // In order of x, from the sample before the span to the one after it.
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](const QPointF& a, const QPointF& b) {
            return a.x() < b.x();
        })) << c.what;
        EXPECT_LE(kept.front().x(), c.from) << c.what;
        EXPECT_GE(kept.back().x(), std::min(c.to, double(c.samples - 1))) << c.what;
    }
}

TEST(ChromLabelPlacement, CrowdedLabelsNeverOverlapEachOtherOrTheTrace) {
    // A trace with a tall narrow peak at x = 100 among low ground, and fourteen labels crowded
    // around it, some closer together than a label is wide.
    TraceSkyline skyline(0, 300, 0.5, 200);
    const auto groundY = [](double x) { return 190 - 150 * std::exp(-(x - 100) * (x - 100) / 8.0); };
    for (double x = 0; x < 300; x += 0.25)
        skyline.addSegment({x, groundY(x)}, {x + 0.25, groundY(x + 0.25)});
    std::vector<LabelRequest> requests;
    for (const double x :
         {60.0, 62.0, 64.0, 90.0, 95.0, 97.0, 100.0, 103.0, 104.0, 110.0, 180.0, 181.0, 182.0, 183.0})
        requests.push_back({QPointF(x, groundY(x)), QSizeF(9, 40), false, QSizeF()});
    LabelPlacementOptions options;
    options.area = QRectF(0, 0, 300, 200);
    const std::vector<LabelPlacement> placed = placeLabels(requests, skyline, options);
    ASSERT_EQ(placed.size(), requests.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const LabelPlacement& a = placed[i];
        ASSERT_TRUE(a.placed) << "label at " << requests[i].anchor.x();
        EXPECT_TRUE(options.area.contains(a.box));
        EXPECT_LE(a.box.bottom(), skyline.topOver(a.box.left(), a.box.right()))
            << "over the trace at " << requests[i].anchor.x();
        if (a.hasLeader) {
            EXPECT_DOUBLE_EQ(a.leader.first().x(), requests[i].anchor.x())
                << "a leader starts at its own apex";
            EXPECT_TRUE(a.box.contains(a.leader.last())) << "and ends on its label";
            for (qsizetype k = 0; k + 1 < a.leader.size(); ++k)
                EXPECT_TRUE(skyline.lineClear(QLineF(a.leader[k], a.leader[k + 1]), 0.4, k == 0 ? 1.1 : 0))
                    << "a leader crosses the trace at " << requests[i].anchor.x();
        } else {
            EXPECT_NEAR(a.box.center().x(), requests[i].anchor.x(), 1e-9)
                << "a label on its apex is centred on it";
        }
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(overlap(a.box, placed[j].box))
                << requests[i].anchor.x() << " and " << requests[j].anchor.x();
            for (const auto& [label, other] : {std::pair{&a, &placed[j]}, std::pair{&placed[j], &a}})
                if (other->hasLeader) {
                    EXPECT_FALSE(crosses(other->leader, label->box)) << "a leader through a label";
                }
        }
    }
    // Where the area leaves room, a label stands on its own apex: on flat ground without a leader,
    // beside the tall peak's foot lifted over it with a leader straight down to its apex.
    EXPECT_FALSE(placed[0].hasLeader);
    EXPECT_NEAR(placed[9].box.center().x(), 110, 1e-9);
    ASSERT_TRUE(placed[9].hasLeader);
    EXPECT_EQ(placed[9].leader.size(), 2);
    EXPECT_DOUBLE_EQ(placed[9].leader.last().x(), 110);
}

TEST(ChromLabelPlacement, LabelLiftedFarAboveItsApexHasALeaderDownToIt) {
    // A low peak at x = 94 beside the flank of a tall one at x = 100: a label centred on the low
    // apex must clear the flank, which lifts it far above the apex it names.
    TraceSkyline skyline(0, 200, 0.5, 200);
    const auto y = [](double x) {
        return 190 - 150 * std::exp(-(x - 100) * (x - 100) / 8.0) - 10 * std::exp(-(x - 94) * (x - 94) / 2.0);
    };
    for (double x = 0; x < 200; x += 0.25)
        skyline.addSegment({x, y(x)}, {x + 0.25, y(x + 0.25)});
    LabelPlacementOptions options;
    options.area = QRectF(0, 0, 200, 200);
    const auto placed = placeLabels({{QPointF(94, y(94)), QSizeF(9, 30), false, QSizeF()}}, skyline, options);
    ASSERT_TRUE(placed[0].placed);
    const LabelPlacement& p = placed[0];
    ASSERT_LT(p.box.bottom(), y(94) - options.leaderGap - options.liftWithoutLeader)
        << "lifted over the flank";
    ASSERT_TRUE(p.hasLeader) << "so a leader shows which apex it names";
    EXPECT_DOUBLE_EQ(p.leader.first().x(), 94);
    EXPECT_NEAR(p.leader.first().y(), y(94) - options.leaderGap, 1e-9);
    EXPECT_TRUE(p.box.contains(p.leader.last()));
}

TEST(ChromLabelPlacement, LabelWithNoRoomIsLeftOutInsteadOfOverlapping) {
    TraceSkyline skyline(0, 50, 0.5, 100);
    for (double x = 0; x < 50; x += 0.5)
        skyline.addSegment({x, 10}, {x + 0.5, 10}); // the trace runs along the top: no room anywhere
    LabelPlacementOptions options;
    options.area = QRectF(0, 0, 50, 100);
    const auto placed = placeLabels({{QPointF(25, 10), QSizeF(9, 30), false, QSizeF()}}, skyline, options);
    EXPECT_FALSE(placed[0].placed);
}

TEST(ChromVectorPlot, AxesTicksAndLabelsSitOnTheirValues) {
    ChromPlotData data = synthetic(7201, {{1.0, 100}, {5.1, 40}, {5.3, 30}, {8.0, 20}});
    data.peaks[1].name = QStringLiteral("Пропан");
    const ChromVectorPlot plot(data, ChromPlotStyle());
    const ChromPlotLayout& l = plot.layout();
    EXPECT_EQ(l.labelsLeftOut, 0);
    EXPECT_NEAR(l.minutes, 12, 1e-9);
    // Time ticks every 1, 2 or 5 times a power of ten, each at its time.
    ASSERT_GE(l.timeGrid.size(), 3u);
    const double step = (l.timeGrid[1] - l.timeGrid[0]) / l.frame.width() * l.minutes;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                std::abs(mantissa - 5) < 1e-6)
        << step;
    EXPECT_DOUBLE_EQ(l.timeGrid[0], l.frame.left());
    // Each peak's label: its time with two decimals and its name, centred on the peak's time
    // within half a millimetre unless a leader joins it to its apex.
    const QStringList expected{QStringLiteral("1.00"), QStringLiteral("5.10 Пропан"), QStringLiteral("5.30"),
                               QStringLiteral("8.00")};
    for (std::size_t i = 0; i < data.peaks.size(); ++i) {
        const int t = l.labelOfPeak[i];
        ASSERT_GE(t, 0);
        const auto& text = l.texts[std::size_t(t)];
        EXPECT_EQ(text.text, expected[int(i)]);
        EXPECT_TRUE(text.vertical);
        const double off = std::abs(text.box.center().x() - l.xOf(data.peaks[i].time));
        const bool joined = std::any_of(l.leaders.begin(), l.leaders.end(), [&](const QPolygonF& leader) {
            return std::abs(leader.first().x() - l.xOf(data.peaks[i].time)) < 1e-6 &&
                   text.box.contains(leader.last());
        });
        EXPECT_TRUE(off <= 0.5 * kUnitsPerMm || joined)
            << expected[int(i)].toStdString() << " is " << off << " units off";
    }
    EXPECT_TRUE(plot.texts().contains(QStringLiteral("5.10 Пропан")));
}

TEST(ChromVectorPlot, PeakTenTimesTheNextIsCutWithABreakUnlessTheJobSaysOtherwise) {
    const ChromPlotData data = synthetic(3601, {{1.0, 2000}, {4.0, 100}, {7.0, 50}});
    struct Case {
        const char* what;
        bool scaleAll;
        std::optional<std::pair<double, double>> range;
        double top; // the signal at the band's top
        bool broken;
    };
    const Case cases[] = {
        {"cut a little above the next peak", false, std::nullopt, 1 + 110, true},
        {"Scale all", true, std::nullopt, 2001, false},
        {"a range of its own", false, std::pair{0.0, 500.0}, 500, false},
    };
    for (const Case& c : cases) {
        ChromPlotStyle style;
        style.scaleAll = c.scaleAll;
        style.range = c.range;
        const ChromVectorPlot plot(data, style);
        const ChromPlotLayout& l = plot.layout();
        EXPECT_NEAR(l.ranges[0].second, c.top, 0.5) << c.what;
        EXPECT_EQ(!l.breaks.empty(), c.broken) << c.what;
        if (c.broken) {
            EXPECT_NEAR(l.breaks[0].x(), l.xOf(1.0), 1e-9);
        }
        EXPECT_EQ(l.labelsLeftOut, 0) << c.what << ": the cut peak's label goes beside it";
    }
}

// The plot drawn into a PDF page of its own size and read back as a picture at `dpi` by
// pdftoppm; a null image when pdftoppm is not there.
QImage throughPdf(const ChromVectorPlot& plot, int dpi) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(
            QPageSize(QSizeF(plot.size().width() / kUnitsPerMm, plot.size().height() / kUnitsPerMm),
                      QPageSize::Millimeter));
        QPainter p(&writer);
        p.scale(600 / 96.0, 600 / 96.0);
        plot.draw(p, QRectF(QPointF(0, 0), plot.size()), false);
    }
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("plot"))});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(dir.filePath(QStringLiteral("plot.png"))).convertToFormat(QImage::Format_RGB32);
}

TEST(ChromVectorPlot, NarrowPeakOfALongTraceKeepsItsApexWhenDrawn) {
    // 100 000 points over 12 minutes; the peak is a few samples wide, far narrower than a pixel.
    const ChromPlotData data = synthetic(100000, {{3.0, 20}, {6.00003, 80}, {9.0, 40}}, 0.0004);
    const ChromVectorPlot plot(data, ChromPlotStyle());
    const ChromPlotLayout& l = plot.layout();
    constexpr double scale = 2; // 192 dpi: about 1100 device columns for 100 000 samples
    QImage direct((plot.size() * scale).toSize(), QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        plot.draw(p, QRectF(QPointF(0, 0), plot.size()), false);
    }
    double apex = 0;
    for (const double v : data.traces[0].values)
        apex = std::max(apex, v);
    const int x = int(l.xOf(6.00003) * scale);
    // Below the peak's label, which stands on its apex.
    ASSERT_GE(l.labelOfPeak[1], 0);
    const double below = l.texts[std::size_t(l.labelOfPeak[1])].box.bottom();
    // Drawn on a picture, and into a PDF (whose points lie on its 600 dpi pixels) read back.
    const QImage pdf = throughPdf(plot, int(96 * scale));
    for (const auto& [how, image] : {std::pair{"picture", direct}, std::pair{"pdf", pdf}}) {
        if (image.isNull()) {
            ADD_FAILURE() << "pdftoppm did not read the PDF back";
            continue;
        }
        int topmost = image.height();
        for (int dx = -2; dx <= 2; ++dx)
            for (int y = int(below * scale) + 1; y < int(l.frame.bottom() * scale); ++y)
                if (qGray(image.pixel(x + dx, y)) < 100) { // the black trace, not the grey grid
                    topmost = std::min(topmost, y);
                    break;
                }
        EXPECT_NEAR(topmost, l.yOf(0, apex) * scale, 1.5) << how << ": the apex is drawn at its height";
    }
}

TEST_F(chromvector, DriverDrawsTheJobsSignalOrFallsBackWithOneNote) {
    QJsonObject job{
        {QStringLiteral("chromatogram"), QJsonObject{{QStringLiteral("fChr_Rate"), 10},
                                                     {QStringLiteral("dChr_AdcScale"), 0.001},
                                                     {QStringLiteral("iChr_PeakLast"), QJsonArray{1}}}},
        {QStringLiteral("method"), QJsonObject{{QStringLiteral("bMeth_DetOn"), QJsonArray{1}},
                                               {QStringLiteral("bDet_PrintFlag"), QJsonArray{1}}}},
        {QStringLiteral("components"),
         QJsonArray{QJsonObject{{QStringLiteral("szComp_Name"), QStringLiteral("Метан")},
                                {QStringLiteral("dComp_Time"), 1.0}}}},
        {QStringLiteral("printSettings"), QJsonObject{{QStringLiteral("iPrint_Version"), 8}}},
        {QStringLiteral("peaks"), QJsonArray{QJsonObject{{QStringLiteral("fPeak_Time"), 1.0},
                                                         {QStringLiteral("fPeak_Height"), 50.0},
                                                         {QStringLiteral("fPeak_Area"), 2.0},
                                                         {QStringLiteral("iPeak_StartPoint"), 500},
                                                         {QStringLiteral("iPeak_Comp"), 0}},
                                             QJsonObject{{QStringLiteral("fPeak_Time"), 3.0},
                                                         {QStringLiteral("fPeak_Height"), 20.0},
                                                         {QStringLiteral("fPeak_Area"), 1.0},
                                                         {QStringLiteral("iPeak_StartPoint"), 1700},
                                                         {QStringLiteral("iPeak_Comp"), -1}}}},
        {QStringLiteral("signal"),
         QJsonObject{{QStringLiteral("points"), 3000},
                     {QStringLiteral("channels"),
                      QJsonArray{QJsonObject{{QStringLiteral("peaks"), QJsonArray{0, 2}}}}}}},
        {QStringLiteral("picture"), false},
    };
    load(job);
    data_->chromPicture = QImage(700, 300, QImage::Format_RGB32);
    ChromPictureSettings settings;
    settings.vector = true;
    PrepareVectorChromPicture(*data_, *chrom_, settings);
    ASSERT_TRUE(data_->chromVector);
    EXPECT_EQ(data_->chromVector->size(), QSizeF(700, 300)) << "the host picture's size";
    const auto* plot = dynamic_cast<const ChromVectorPlot*>(data_->chromVector.get());
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->data().peaks.size(), 2u);
    EXPECT_EQ(plot->data().peaks[0].name, QStringLiteral("Метан"));
    EXPECT_NEAR(plot->data().peaks[0].start, 500 / 600.0, 1e-9);
    EXPECT_GT(plot->data().peaks[0].end, 1.0);
    EXPECT_LT(plot->data().peaks[0].end, 1.7) << "back on the baseline before the next peak";
    EXPECT_NEAR(plot->data().traces[0].values[600], 51, 1) << "converter counts times the step: mV";
    EXPECT_TRUE(prompt_->texts().isEmpty()) << prompt_->texts().join(QLatin1Char('|')).toStdString();

    // Wider than the page allows: turned like the host's picture; strips are parts of it.
    data_->pageWidth = 630;
    FitChromPicture(*data_);
    EXPECT_EQ(data_->chromVector->size(), QSizeF(300, 700));
    data_->rowIndex(QStringLiteral("BitmapPartDataSet")) = 23;
    CutStrip(*data_);
    ASSERT_TRUE(data_->chromStripVector);
    EXPECT_EQ(data_->chromStripVector->size(), QSizeF(300, 30)) << "the last strip keeps its height";

    // Switched off: nothing drawn, nothing said.
    settings.vector = false;
    PrepareVectorChromPicture(*data_, *chrom_, settings);
    EXPECT_FALSE(data_->chromVector);
    EXPECT_TRUE(prompt_->texts().isEmpty());

    // A job without a signal prints the host's picture and says why, once.
    load(chromtest::with(job, "signal", QJsonValue()));
    settings.vector = true;
    PrepareVectorChromPicture(*data_, *chrom_, settings);
    EXPECT_FALSE(data_->chromVector);
    ASSERT_EQ(prompt_->entries.size(), 1u);
    EXPECT_EQ(prompt_->entries[0].kind, tarvex::RecordingPrompt::Kind::Log);
    EXPECT_TRUE(prompt_->entries[0].text.contains(QStringLiteral("нет сигнала")))
        << prompt_->entries[0].text.toStdString();
}

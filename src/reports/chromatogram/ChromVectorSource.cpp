/*
 * Turns a job record's signal channels and peak table into plot data and places a vector plot in
 * the report session. chromPlotDataOf checks the channel count, rate and converter step, builds
 * one trace per printed detector's channel (or per channel when none is printed), then adds each
 * detector's peaks and derives their ends with peakEndIndex. PrepareVectorChromPicture clears both
 * vector slots, then, when DrawsChromFromSignal allows, sizes the plot from the host picture,
 * takes the report's most used font, and logs when there is no usable signal or when labels did
 * not fit.
 */
#include "ChromVectorSource.h"

#include "Bilingual.h"
#include "JobRecord.h"
#include "MemoView.h"
#include "Prompt.h"
#include "ReportSession.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <set>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// The host's colours per signal channel.
const QRgb kChannelColours[] = {0x000000, 0x0000C0, 0xC00000, 0x008000, 0x806000,
                                0x800080, 0x008080, 0x404040, 0xC06000, 0x6060C0};

// The host's picture size when it sent none that can be read.
const QSizeF kDefaultPictureSize(620, 320);

// Hands a two-language text, its Russian and English halves split by \r\n, to Pick.
QString why(const char* bilingual) {
    return Pick(QString::fromUtf8(bilingual));
}

} // namespace

// Example: 100 values, start 10, apex 15, nextStart 40 gives limit min(99, 15 + max(2, 20),
// max(40, 16)) = 35; the scan over 16..35 stops at the first value at or below values[10], else
// returns 35.
std::size_t peakEndIndex(const std::vector<double>& values, std::size_t start, std::size_t apex,
                         std::size_t nextStart) {
    const std::size_t n = values.size();
    if (n == 0)
        return 0;
    // Clamping keeps apex a valid index and start not after it, so apex - start cannot wrap around
    // below zero.
    apex = std::min(apex, n - 1);
    start = std::min(start, apex);
    // A peak is about as wide after its apex as before it; a tailing one gets four times that.
    const std::size_t limit =
        std::min({n - 1, apex + std::max<std::size_t>(2, 4 * (apex - start)), std::max(nextStart, apex + 1)});
    const double level = values[start];
    for (std::size_t i = apex + 1; i <= limit; ++i)
        if (values[i] <= level || i >= nextStart)
            return i;
    // The trace never came back to the start's level before the limit.
    return limit;
}

std::optional<ChromPlotData> chromPlotDataOf(const JobRecord& chrom, QString* reason) {
    const auto fail = [&](const QString& text) {
        if (reason)
            *reason = text;
        return std::optional<ChromPlotData>();
    };
    // Capping at kMaxChannels keeps traceOfChannel's indexing in bounds; a first channel with
    // fewer than two samples counts as no signal.
    const int channels = std::min<int>(chrom.bChr_ChannelCount(), JobRecord::kMaxChannels);
    if (channels <= 0 || chrom.SignalChannel(0).size() < 2)
        return fail(why("в задании нет сигнала\r\nthe job holds no signal"));
    const double rate = chrom.fChr_Rate();
    const double scale = chrom.dChr_AdcScale();
    if (!std::isfinite(rate) || !(rate > 0) || !std::isfinite(scale) || !(scale > 0))
        return fail(
            why("частота или шаг АЦП сигнала не заданы\r\nthe signal's rate or converter step is not set"));

    ChromPlotData data;
    // The rate is taken per second, so 10 gives 600 points a minute.
    data.pointsPerMinute = rate * 60;
    // The printed detectors' channels, each once; every channel when no detector is printed.
    std::vector<int> entries;
    for (int k = 0; k < chrom.iDet_Count(); ++k)
        if (chrom.detector(k).bDet_Print)
            entries.push_back(k);
    std::vector<int> traceOfChannel(JobRecord::kMaxChannels, -1);
    // Skips channels out of range, empty, or already added, so two detectors sharing a channel
    // share one trace; colours go by channel index modulo the ten colours, so channel 12 gets the
    // third.
    const auto addChannel = [&](int c) {
        if (c < 0 || c >= channels || traceOfChannel[std::size_t(c)] >= 0 || chrom.SignalChannel(c).empty())
            return;
        const std::span<const std::int32_t> samples = chrom.SignalChannel(c);
        ChromPlotTrace trace;
        trace.values.reserve(samples.size());
        for (const std::int32_t s : samples)
            trace.values.push_back(double(s) * scale);
        trace.colour = QColor(kChannelColours[std::size_t(c) % std::size(kChannelColours)]);
        traceOfChannel[std::size_t(c)] = int(data.traces.size());
        data.traces.push_back(std::move(trace));
    };
    // With no detector printed, every channel is drawn and every detector's peaks are taken.
    if (entries.empty()) {
        for (int c = 0; c < channels; ++c)
            addChannel(c);
        for (int k = 0; k < chrom.iDet_Count(); ++k)
            entries.push_back(k);
    } else {
        for (const int k : entries)
            addChannel(chrom.detector(k).iDet_Channel);
    }
    if (data.traces.empty())
        return fail(why("в задании нет сигнала\r\nthe job holds no signal"));

    // A peak index within the ranges of two detectors is kept only for the first detector that
    // lists it.
    std::set<int> seen;
    for (const int k : entries) {
        const DetectorEntry& entry = chrom.detector(k);
        const int channel = entry.iDet_Channel;
        // A detector whose channel got no trace contributes no peaks.
        if (channel < 0 || channel >= JobRecord::kMaxChannels || traceOfChannel[std::size_t(channel)] < 0)
            continue;
        const auto trace = std::size_t(traceOfChannel[std::size_t(channel)]);
        const std::vector<double>& values = data.traces[trace].values;
        const std::size_t first = data.peaks.size();
        for (int p = entry.iDet_FirstPeak; p < entry.iDet_FirstPeak + entry.iDet_PeakCount; ++p) {
            if (!seen.insert(p).second)
                continue;
            const PeakRecord rec = chrom.peak(p);
            ChromPlotPeak peak;
            peak.trace = trace;
            peak.time = double(rec.fPeak_Time());
            if (!std::isfinite(peak.time))
                continue;
            // The apex index is time times rate, e.g. 2.5 min at 600 points/min gives 1500; the
            // table's start is kept only when it lies before the apex and the apex lies inside the
            // trace, otherwise start stays NaN and the peak gets no end.
            const double apex = std::round(peak.time * data.pointsPerMinute);
            const std::int32_t start = rec.iPeak_StartPoint();
            if (start >= 0 && double(start) < apex && apex < double(values.size()))
                peak.start = double(start) / data.pointsPerMinute;
            const int comp = rec.iPeak_Comp();
            // An out-of-range component leaves the name empty, so the peak is unidentified.
            if (comp >= 0 && comp < chrom.iMax_Comp())
                peak.name = chrom.component(comp).szComp_Name().trimmed();
            data.peaks.push_back(peak);
        }
        // Ends: up to where the trace comes back, but never past the next peak's start.
        std::vector<std::size_t> order(data.peaks.size() - first);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = first + i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return data.peaks[a].time < data.peaks[b].time; });
        for (std::size_t i = 0; i < order.size(); ++i) {
            ChromPlotPeak& peak = data.peaks[order[i]];
            if (!std::isfinite(peak.start))
                continue;
            // Without a later peak that has a start, the end may run to the sample count; peaks
            // without a start are passed over in this search.
            std::size_t nextStart = values.size();
            for (std::size_t j = i + 1; j < order.size(); ++j)
                if (std::isfinite(data.peaks[order[j]].start)) {
                    nextStart = std::size_t(std::llround(data.peaks[order[j]].start * data.pointsPerMinute));
                    break;
                }
            const auto startIndex = std::size_t(std::llround(peak.start * data.pointsPerMinute));
            const auto apexIndex = std::size_t(std::llround(peak.time * data.pointsPerMinute));
            // The max keeps the bound past the apex even when the next start lies at or before it.
            peak.end =
                double(peakEndIndex(values, startIndex, apexIndex, std::max(nextStart, apexIndex + 1))) /
                data.pointsPerMinute;
        }
    }
    return data;
}

namespace {

// The family most of the report's texts use.
QString reportFontFamily(tarvex::engine::Report& report) {
    // Counts font names of every MemoView in the report's object tree, walked depth-first with an
    // explicit stack.
    QHash<QString, int> counts;
    std::vector<const tarvex::engine::Object*> stack{&report.root()};
    while (!stack.empty()) {
        const tarvex::engine::Object* o = stack.back();
        stack.pop_back();
        if (const auto* memo = dynamic_cast<const tarvex::engine::MemoView*>(o))
            ++counts[memo->font.name];
        for (const auto& child : o->children())
            stack.push_back(child.get());
    }
    QString best = QStringLiteral("Arial");
    int most = 0;
    // Ties go to the alphabetically smaller name; Arial is returned only when no memo is found.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    return best;
}

} // namespace

bool DrawsChromFromSignal(const ReportSession& data, const ChromPictureSettings& settings) {
    return settings.vector && !data.designMode;
}

void PrepareVectorChromPicture(ReportSession& data, const JobRecord& chrom,
                               const ChromPictureSettings& settings) {
    // Both slots are cleared before any early return, so a previous job's plot never remains when
    // this run draws none.
    data.chromVector.reset();
    data.chromStripVector.reset();
    if (!DrawsChromFromSignal(data, settings))
        return;
    QString reason;
    std::optional<ChromPlotData> plotData = chromPlotDataOf(chrom, &reason);
    if (!plotData) {
        tarvex::prompt().log(tarvex::Pick(QStringLiteral("Хроматограмма печатается рисунком Tarvex: %1\r\n"
                                                         "The chromatogram prints as Tarvex's picture: %1"))
                                 .arg(reason));
        return;
    }
    ChromPlotStyle style;
    // The host's picture, when it sent one, gives the size, so that every template places it alike.
    if (data.chromPicture.width() >= 80 && data.chromPicture.height() >= 60)
        style.size = QSizeF(data.chromPicture.size());
    else
        style.size = kDefaultPictureSize;
    style.fontFamily = reportFontFamily(data.commonReport());
    style.timeTitle = tarvex::Pick(QStringLiteral("Время, мин\r\nTime, min"));
    style.signalTitle = tarvex::Pick(QStringLiteral("мВ\r\nmV"));
    style.scaleAll = settings.scaleAll;
    style.range = settings.range;
    auto plot = std::make_shared<ChromVectorPlot>(std::move(*plotData), style);
    // Reports how many peak labels the layout left out, out of all peaks.
    if (plot->layout().labelsLeftOut > 0)
        tarvex::prompt().log(
            tarvex::Pick(QStringLiteral("На хроматограмме нет места для подписей пиков: %1 из %2\r\n"
                                        "No room on the chromatogram for %1 of %2 peak labels"))
                .arg(plot->layout().labelsLeftOut)
                .arg(plot->data().peaks.size()));
    data.chromVector = std::move(plot);
}

} // namespace tarvex::reports

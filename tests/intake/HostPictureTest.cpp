// The host stand-in's chromatogram picture: a solvent peak does not flatten the analytes, and
// no text of the picture (tick labels, axis names, peak labels) lies on another or on the trace.

#include "ChromPicture.h"
#include "JobEncoder.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// The signal is kept apart from the job because layoutChromatogram takes the channels as a
// separate argument.
struct Trace {
    QJsonObject job;
    std::vector<std::vector<std::int32_t>> signal;
};

/// One channel at 10 points per second in µV counts: a solvent peak at 0.3 min, 100 times
/// taller than the analytes that follow, two of them only 0.04 min apart.
Trace solventRun(int minutes = 8) {
    // The rate is 10 points per second, so a run has minutes * 600 points and point p lies at p /
    // 10 / 60 minutes.
    const double rate = 10;
    const std::vector<std::pair<double, double>> peaks = {{0.3, 5000}, {1.2, 50},  {1.24, 45}, {2.5, 30},
                                                          {4.0, 50},   {4.03, 20}, {6.5, 40}};
    QJsonArray table, bounds;
    std::vector<std::int32_t> counts;
    for (int p = 0; p < minutes * 600; ++p) {
        const double t = p / rate / 60;
        double mv = 2;
        for (const auto& [apex, height] : peaks)
            mv += height * std::exp(-(t - apex) * (t - apex) / (2 * 0.004 * 0.004));
        // Counts are mV * 1000, matching dChr_AdcScale 0.001.
        counts.push_back(static_cast<std::int32_t>(std::lround(mv * 1000)));
    }
    for (const auto& [apex, height] : peaks) {
        table.append(
            QJsonObject{{QStringLiteral("fPeak_Time"), apex}, {QStringLiteral("fPeak_Height"), height}});
        // Each peak's bounds lie 0.02 min either side of its apex.
        bounds.append(QJsonArray{apex - 0.02, apex + 0.02});
    }
    Trace out;
    out.job = QJsonObject{
        {QStringLiteral("chromatogram"),
         QJsonObject{{QStringLiteral("fChr_Rate"), rate}, {QStringLiteral("dChr_AdcScale"), 0.001}}},
        {QStringLiteral("peaks"), table},
        {QStringLiteral("picture"), QJsonObject{{QStringLiteral("peakBounds"), bounds}}},
    };
    out.signal = {counts};
    return out;
}

/// Pixel height of a peak of `mv` millivolts above the baseline.
double pixels(const tarvex::host::ChromLayout& l, double mv) {
    // Millivolts are scaled by the visible range lo..hi onto the plot's pixel span from top to
    // bottom.
    return mv / (l.hi - l.lo) * (l.bottom - l.top);
}

// By default the 5000 mV solvent peak is clipped, so the 20 mV analyte stands over 40 px. Scale
// "all" keeps the whole peak, with hi above 5000 and the analyte under 3 px, and a fixed range
// sets hi to exactly 250.
TEST(HostPicture, ASolventPeakIsCutSoThatTheAnalytesAreReadable) {
    const Trace run = solventRun();
    const QJsonObject picture = run.job.value(QStringLiteral("picture")).toObject();
    const tarvex::host::ChromLayout cut = tarvex::host::layoutChromatogram(run.job, run.signal, picture);
    EXPECT_TRUE(cut.clipped);
    EXPECT_GT(pixels(cut, 20), 40) << "the smallest analyte stands at least 40 pixels tall";
    EXPECT_LT(cut.hi, 100);

    QJsonObject all = picture;
    all.insert(QStringLiteral("scale"), QStringLiteral("all"));
    const tarvex::host::ChromLayout whole = tarvex::host::layoutChromatogram(run.job, run.signal, all);
    EXPECT_FALSE(whole.clipped);
    EXPECT_GT(whole.hi, 5000);
    EXPECT_LT(pixels(whole, 20), 3);

    QJsonObject fixed = picture;
    fixed.insert(QStringLiteral("range"), QJsonArray{0, 250});
    const tarvex::host::ChromLayout ranged = tarvex::host::layoutChromatogram(run.job, run.signal, fixed);
    EXPECT_DOUBLE_EQ(ranged.hi, 250);
}

// The sizes include a narrow 300x200 picture and a 125-minute run.
TEST(HostPicture, NoTextLiesOnAnotherOrOnTheTrace) {
    struct Size {
        int width, height, minutes;
    };
    for (const Size s : {Size{600, 300, 8}, Size{620, 320, 30}, Size{300, 200, 8}, Size{1200, 400, 125}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const Trace run = solventRun(s.minutes);
        QJsonObject picture = run.job.value(QStringLiteral("picture")).toObject();
        picture.insert(QStringLiteral("width"), s.width);
        picture.insert(QStringLiteral("height"), s.height);
        const tarvex::host::ChromLayout l = tarvex::host::layoutChromatogram(run.job, run.signal, picture);
        int labels = 0;
        for (std::size_t i = 0; i < l.texts.size(); ++i) {
            const tarvex::host::PictureText& t = l.texts[i];
            EXPECT_GE(t.box.x0, 0);
            EXPECT_GE(t.box.y0, 0);
            EXPECT_LT(t.box.x1, l.width) << t.text;
            EXPECT_LT(t.box.y1, l.height) << t.text;
            // rfind("-0", 0) returns 0 only when the text starts with "-0".
            EXPECT_NE(t.text.rfind("-0", 0), 0u) << "no negative zero";
            for (std::size_t j = i + 1; j < l.texts.size(); ++j)
                EXPECT_FALSE(t.box.overlaps(l.texts[j].box)) << t.text << " on " << l.texts[j].text;
            if (!t.peakLabel)
                continue;
            ++labels;
            // A smaller y is higher in the picture, so every column of a label's box must lie
            // above the trace top, which is indexed from the plot's left edge.
            for (int x = t.box.x0; x <= t.box.x1; ++x)
                EXPECT_LT(t.box.y1, l.traceTop[static_cast<std::size_t>(x - l.left)])
                    << t.text << " on the trace";
        }
        // Each of the seven peaks is either labelled or counted as left out, and at most one may
        // be left out.
        EXPECT_EQ(labels + l.labelsLeftOut, 7);
        EXPECT_GE(labels, 6);
    }
}

// encodeJob takes the signal inside the JSON job, so channel 0 is copied into "signal". No size is
// asked for here, and 600x300 is expected.
TEST(HostPicture, TheBlockIsA24BitBitmapOfTheAskedSize) {
    const Trace run = solventRun();
    tarvex::host::EncodedJob blocks;
    QString error;
    QJsonObject job = run.job;
    QJsonArray channel;
    for (const std::int32_t v : run.signal[0])
        channel.append(v);
    job.insert(QStringLiteral("signal"), QJsonArray{channel});
    ASSERT_TRUE(tarvex::host::encodeJob(job, &blocks, &error)) << error.toStdString();
    const QByteArray& bmp = blocks.picture;
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // This reads a little-endian 32-bit value. At offsets 18 and 22 of the bitmap header are the
    // width and height, byte 28 is the bit count and offset 2 holds the file size, which must
    // equal the block size.
    const auto u32 = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + i])) << (8 * i);
        return v;
    };
    EXPECT_EQ(u32(18), 600u);
    EXPECT_EQ(u32(22), 300u);
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    EXPECT_EQ(static_cast<std::uint32_t>(bmp.size()), u32(2));
}

} // namespace

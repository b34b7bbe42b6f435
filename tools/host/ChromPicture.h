#pragma once
// The chromatogram picture the host hands over in block 9, drawn as a data system draws it:
// the traces, time and millivolt axes with 1-2-5 ticks, the retention time at each peak apex,
// each peak's baseline with its start and end marks.

#include <QByteArray>
#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::host {

struct PictureBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive pixel bounds
    bool overlaps(const PictureBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

struct PictureText {
    PictureBox box;
    std::string text;
    bool vertical = false;
    bool peakLabel = false;
    std::uint32_t colour = 0;
};

/// Where everything goes; drawChromatogram paints it, tests measure it.
struct ChromLayout {
    int width = 0, height = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // the plot frame
    double minutes = 1;                           // time at the right edge
    double lo = 0, hi = 1;                        // millivolts of the first channel at the bottom and top
    bool clipped = false;                         // the largest peak runs off the top
    std::vector<int> traceTop;                    // per column from left to right: topmost trace pixel
    std::vector<PictureText> texts;               // tick labels, axis names, peak labels
    std::vector<PictureBox> leaders;              // lines (x0, y0)-(x1, y1) from an apex to its moved label
    int labelsLeftOut = 0;                        // peak labels with no free place
};

/**
 * Lays out the job's chromatogram: every channel of `signal` (converter counts, dChr_AdcScale
 * mV each, fChr_Rate points per second), labels from the peak table of each channel's peak list.
 * `picture` may give "width" and "height" (default 600 x 300), "range" ([low, high] mV of the
 * first channel), "scale" ("all": always to the largest peak; by default a peak more than ten
 * times the next is cut so that the others stay readable) and "peakBounds" ([start, end] in
 * minutes per peak, for the baselines).
 */
ChromLayout layoutChromatogram(const QJsonObject& job, const std::vector<std::vector<std::int32_t>>& signal,
                               const QJsonObject& picture);

/// The picture as a 24-bit BMP file image.
QByteArray drawChromatogram(const QJsonObject& job, const std::vector<std::vector<std::int32_t>>& signal,
                            const QJsonObject& picture);

} // namespace tarvex::host

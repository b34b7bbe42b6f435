#pragma once
// The vector chromatogram of a job: the plot's traces and peaks taken from the decoded signal and
// peak table, and the driver's step that puts it in the host picture's place when it is asked for.

#include "ChromPictureSettings.h"
#include "ChromVectorPlot.h"

#include <QString>

#include <optional>

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

class ReportSession;

/**
 * The traces of the printed detectors (every channel when none is printed), in millivolts, with
 * their peaks: retention time, start from the table, component name. The table gives no peak end:
 * it is where the trace after the apex comes back to the start's level, or the next peak's start
 * when that comes first. Nothing when the job has no signal or one that cannot be read; `why`
 * then says what is wrong.
 */
std::optional<ChromPlotData> chromPlotDataOf(const intake::JobRecord& chrom, QString* why);

/// Where a peak ends (sample index), as described above; `nextStart` is the next peak's start or
/// the sample count.
std::size_t peakEndIndex(const std::vector<double>& values, std::size_t start, std::size_t apex,
                         std::size_t nextStart);

/// Whether this run draws the chromatogram from the signal: the user's [Picture] Vector in every run
/// that fills a report with a job. Printing, the exports, the designer's job preview and
/// report-render --job all come here through the chromatogram driver; a template only being
/// edited has no job to draw from.
bool DrawsChromFromSignal(const ReportSession& data, const ChromPictureSettings& settings);

/// With the vector switch on, builds the plot for the chromatogram picture into the data module
/// (the picture's size is the host picture's). Without a signal it says so once on standard error
/// and the host's picture prints.
void PrepareVectorChromPicture(ReportSession& data, const intake::JobRecord& chrom,
                               const ChromPictureSettings& settings);

} // namespace tarvex::reports

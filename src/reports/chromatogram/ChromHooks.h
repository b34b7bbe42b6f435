#pragma once
// The chromatogram report's tables, picture and object hook: what the engine calls back while it
// builds CommonReport. The driver installs them; they read the print-job record and the data
// module and write CommonReport's variables.

#include <QSize>
#include <QString>

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::engine {
class Object;
class PictureView;
} // namespace tarvex::engine

namespace tarvex::reports {

/// Installs the refill routines of the peak, identification, group, journal, component-statistics,
/// statistics-chromatogram, coefficient, additional-calculation and graph row sources.
void InstallChromatogramSources(ReportSession& data, intake::JobRecord& chrom);

/// CommonReport's before-print hook: the common adjustment, then the picture strips, the rich-text
/// header, footer and additional calculation, the column widths, the export band rules.
void commonBeforePrint(ReportSession& data, intake::JobRecord& chrom, tarvex::engine::Object& object);

/// The size of the chromatogram picture that prints: the drawn one when there is one, else the host's.
QSize ChromPictureSize(const ReportSession& data);
/// Rotates a picture too wide for the page and frames it.
void FitChromPicture(ReportSession& data);
/// Puts the whole picture into Picture2 (when the template has it).
void PutWholePicture(ReportSession& data);
/// Makes the strip of the current strip index (30 rows, white past the picture's end).
void CutStrip(ReportSession& data);
/// Sizes the strip object to a strip `stripWidth` pixels wide, one report unit a pixel, narrowed with
/// its proportions when the page's printable area is narrower; a band the strip filled follows.
void FitStripObject(tarvex::engine::PictureView& picture, int stripWidth);

/// The line printed above the identification table; empty when there is nothing to say.
QString IdentAddOnLine(const ReportSession& data, const intake::JobRecord& chrom);
/// The row and column counts of the additional-calculation text table.
void SetAddCalcTableCounts(ReportSession& data, const intake::JobRecord& chrom);

} // namespace tarvex::reports

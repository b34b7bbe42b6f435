#pragma once
// What the method report's row files share: the row fills and the per-row switching.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace tarvex::intake {
class CalibrationRecord;
class JobRecord;
class ComponentRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

class ReportSession;

/// Names of the detectors whose flag is set in `on` (ten flags), joined by ",".
QString DetectorNames(const intake::JobRecord& chrom, const std::uint8_t* on, bool groupRule);
/// The name of detector `d`; empty beyond the detectors the job names.
QString MainDetectorName(const intake::JobRecord& chrom, int d);

/// Texts of a component row that the printed table and the result files share. The retention
/// time prints as "-" for a component that is not a reference peak in identification modes 1
/// and 2 (CompTimePrinted false).
bool CompTimePrinted(const intake::JobRecord& chrom, const intake::ComponentRecord& comp);
/// The identification value of the short table: its title ("-" in mode 0) and, in modes 1 and
/// 2, the relative volume, index or boiling temperature (false when there is none).
bool CompIdentValue(const intake::JobRecord& chrom, const intake::ComponentRecord& comp, QString* title,
                    double* value);
/// "Int.Standart ; Reper ; Main ; " as far as the component is each (picked).
QString CompTypeText(const intake::ComponentRecord& comp);
/// The names of the groups the component belongs to, each followed by " ; ".
QString CompGroupsText(const intake::JobRecord& chrom, const intake::ComponentRecord& comp);

/// Component and group rows: point mode refills only the calibration and point variables.
void FillCompRow(ReportSession& data, const intake::JobRecord& chrom, bool pointMode);
void FillGroupRow(ReportSession& data, const intake::JobRecord& chrom, bool pointMode);
/// Density and fugitivity rows of condensed gas for the current component or group.
void FillDensityRow(ReportSession& data, const intake::JobRecord& chrom, bool groupSection);
void BeforeCompRow(ReportSession& data, const intake::JobRecord& chrom);
void BeforeGroupRow(ReportSession& data, const intake::JobRecord& chrom);
/// The calibration sub-sections of one row (function and RMS, coefficients, correction and
/// relative coefficient).
void SetCalibSections(ReportSession& data, const intake::JobRecord& chrom,
                      const intake::CalibrationRecord& calib);
void PutGraph(ReportSession& data, const char* pictureName, const std::vector<QImage>& list, int index,
              bool measured, bool anyPointKept, bool realFunction);

/// Detectors and integration events.
void FillDetectorRow(ReportSession& data, const intake::JobRecord& chrom);
void SetDetectorFilterSections(ReportSession& data, const intake::JobRecord& chrom);
void FillEventRow(ReportSession& data, const intake::JobRecord& chrom);
/// The visibility of a detector band for the current detector row; -1 when `name` is none of them.
int DetectorBandVisible(ReportSession& data, const intake::JobRecord& chrom, const QString& name);
/// Events of detector row `k` (0 to 50) and the text of an event type (empty above 19).
int EventCount(const intake::JobRecord& chrom, int k);
QString EventTypeText(int code);

} // namespace tarvex::reports

#pragma once
// What the method report's row files share: the row fills and the per-row switching.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

class TCalibRec;
class TChromModule;
class TCompRec;
class TDataModule1;

/// Names of the detectors whose flag is set in `on` (ten flags), joined by ",".
QString DetectorNames(const TChromModule& chrom, const std::uint8_t* on, bool groupRule);
/// The name of detector `d`; empty beyond the detectors the job names.
QString MainDetectorName(const TChromModule& chrom, int d);

/// Texts of a component row that the printed table and the result files share. The retention
/// time prints as "-" for a component that is not a reference peak in identification modes 1
/// and 2 (CompTimePrinted false).
bool CompTimePrinted(const TChromModule& chrom, const TCompRec& comp);
/// The identification value of the short table: its title ("-" in mode 0) and, in modes 1 and
/// 2, the relative volume, index or boiling temperature (false when there is none).
bool CompIdentValue(const TChromModule& chrom, const TCompRec& comp, QString* title, double* value);
/// "Int.Standart ; Reper ; Main ; " as far as the component is each (picked).
QString CompTypeText(const TCompRec& comp);
/// The names of the groups the component belongs to, each followed by " ; ".
QString CompGroupsText(const TChromModule& chrom, const TCompRec& comp);

/// Component and group rows: point mode refills only the calibration and point variables.
void FillCompRow(TDataModule1& data, const TChromModule& chrom, bool pointMode);
void FillGroupRow(TDataModule1& data, const TChromModule& chrom, bool pointMode);
/// Density and fugitivity rows of condensed gas for the current component or group.
void FillDensityRow(TDataModule1& data, const TChromModule& chrom, bool groupSection);
void BeforeCompRow(TDataModule1& data, const TChromModule& chrom);
void BeforeGroupRow(TDataModule1& data, const TChromModule& chrom);
/// The calibration sub-sections of one row (function and RMS, coefficients, correction and
/// relative coefficient).
void SetCalibSections(TDataModule1& data, const TChromModule& chrom, const TCalibRec& calib);
void PutGraph(TDataModule1& data, const char* pictureName, const std::vector<QImage>& list, int index,
              bool measured, bool anyPointKept, bool realFunction);

/// Detectors and integration events.
void FillDetectorRow(TDataModule1& data, const TChromModule& chrom);
void SetDetectorFilterSections(TDataModule1& data, const TChromModule& chrom);
void FillEventRow(TDataModule1& data, const TChromModule& chrom);
/// The visibility of a detector band for the current detector row; -1 when `name` is none of them.
int DetectorBandVisible(TDataModule1& data, const TChromModule& chrom, const QString& name);
/// Events of detector row `k` (0 to 50) and the text of an event type (empty above 19).
int EventCount(const TChromModule& chrom, int k);
QString EventTypeText(int code);

#pragma once
// The noise and detection-limit report: detector noise and drift of an analysis, a detector
// verification, or a detection-limit calculation, all computed by the host.

#include "AuxReportSteps.h"
#include "ReportSession.h"

#include <QString>

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::engine {
class Object;
}

namespace tarvex::reports {

/// Switches the report's pages and rows from the noise record. Nothing in design mode.
void SetNoiseSections(ReportSession& data);
/// Fills the report's variables from the noise record (after SetNoiseSections). Nothing in design mode.
void FillNoiseVariables(ReportSession& data);
/// Printer settings, sections, variables, then preview, print or export of NoiseReport.
void PrintNoiseReport(ReportSession& data, const ResultWriter& writer = {});
/// The before-print handler of NoiseReport (and of views that bind NoiseEngBeforePrint).
void noiseBeforePrint(ReportSession& data, tarvex::engine::Object& view);

/// Scientific notation with 7 significant digits and a signed exponent of at least two digits.
QString NoiseScientific(double value);
/// At least two integer digits and two decimals (2.5 gives 02.50).
QString NoiseInterval(double value);
/// Whether the detector name holds the thermal-conductivity abbreviation of the active language;
/// `upperCase` compares in ASCII upper case (the section step), otherwise trimmed as it is.
bool NoiseIsTcd(const QString& detector, bool upperCase);

} // namespace tarvex::reports

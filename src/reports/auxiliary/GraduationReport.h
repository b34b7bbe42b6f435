#pragma once
// The graduation report: a calibration mixture of the instrument with its name, file, comment
// and the table of its components' concentrations in one unit.

#include "AuxReportSteps.h"
#include "ReportSession.h"

#include <QString>

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::intake {
class GraduationBlock;
} // namespace tarvex::intake

namespace tarvex::engine {
class Object;
}

namespace tarvex::reports {

/// Decodes the copied graduation block; a block that cannot be decoded is told to the user and
/// what was read before the fault is kept.
void DecodeGraduationBlock(const ReportSession& data, intake::GraduationBlock& graduation);
/// The unit text of a unit code, in the active language; empty for unknown codes.
QString GraduationUnitText(int code);
/// Name, file, comment and, when there are points, the unit and the current point. Nothing in
/// design mode.
void FillGraduationVariables(ReportSession& data, const intake::GraduationBlock& graduation);
/// Printer settings, variables, row count, then preview, print or export of GRAD1Report.
void PrintGraduationReport(ReportSession& data, const intake::GraduationBlock& graduation,
                           const ResultWriter& writer = {});
void graduationBeforePrint(ReportSession& data, tarvex::engine::Object& view);

} // namespace tarvex::reports

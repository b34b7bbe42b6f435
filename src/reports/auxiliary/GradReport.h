#pragma once
// The graduation report: a calibration mixture of the instrument with its name, file, comment
// and the table of its components' concentrations in one unit.

#include "AuxReportRun.h"

#include <QString>

class TDataModule1;
class TGraduation;
namespace tarvex::engine {
class Object;
}

/// Decodes the copied graduation block; a block that cannot be decoded is told to the user and
/// what was read before the fault is kept.
void DecodeGraduationBlock(const TDataModule1& data, TGraduation& graduation);
/// The unit text of a unit code, in the active language; empty for unknown codes.
QString GraduationUnitText(int code);
/// Name, file, comment and, when there are points, the unit and the current point. Nothing in
/// design mode.
void FillGraduationVariables(TDataModule1& data, const TGraduation& graduation);
/// Printer settings, variables, row count, then preview, print or export of GRAD1Report.
void PrintGraduationReport(TDataModule1& data, const TGraduation& graduation,
                           const TAuxExportWriter& writer = {});
void GRAD1ReportBeforePrint(TDataModule1& data, tarvex::engine::Object& view);

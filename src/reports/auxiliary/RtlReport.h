#pragma once
// The retention-time-lock calibration report: for isobar 1, the pressure programming and
// isobar 2, the calibration points with their picture and the locked results of the host.

#include "AuxReportSteps.h"
#include "ReportSession.h"

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::engine {
class Object;
}

namespace tarvex::reports {

/// Switches the three sections and their rows from the record. Nothing in design mode.
void SetRtlSections(ReportSession& data);
/// The method, component and result variables. Nothing in design mode.
void FillRtlVariables(ReportSession& data);
/// The calibration row of the current index of RTLDataset in all three sections, and the
/// pictures. Nothing in design mode.
void FillRtlRow(ReportSession& data);
/// Printer settings, sections, variables, then preview, print or export of RTLReport. A
/// failure on the way is told to the user and ends the report.
void PrintRtlReport(ReportSession& data, const ResultWriter& writer = {});
void rtlBeforePrint(ReportSession& data, tarvex::engine::Object& view);

} // namespace tarvex::reports

#pragma once
// Connects the dispatch's branches to the report drivers this program has.

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::app {

class Dispatcher;

} // namespace tarvex::app

namespace tarvex::engine {
class Report;
}

namespace tarvex::app {

/// Loads the built-in templates into the report components and installs the drivers.
void InstallReportDrivers(Dispatcher& dispatch, reports::ReportSession& data, intake::JobRecord& chrom);

/// The result file of a report other than the chromatogram and method: one of the engine's page
/// formats (0 to 6, and 8). The listings, the workbook and the signal files describe a
/// chromatogram and are refused with a message. Reads the print settings when they are not yet read.
bool WritePageFormatResult(reports::ReportSession& data, intake::JobRecord& chrom,
                           tarvex::engine::Report& report);

} // namespace tarvex::app

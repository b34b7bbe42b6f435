#pragma once
// Connects the dispatch's branches to the report drivers this program has.

class JobRecord;
class ReportSession;
class Dispatcher;
namespace tarvex::engine {
class Report;
}

/// Loads the built-in templates into the report components and installs the drivers.
void InstallReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom);

/// The result file of a report other than the chromatogram and method: one of the engine's page
/// formats (0 to 6, and 8). The listings, the workbook and the signal files describe a
/// chromatogram and are refused with a message. Reads the print settings when they are not yet read.
bool WritePageFormatResult(ReportSession& data, JobRecord& chrom, tarvex::engine::Report& report);

#pragma once
// Connects the noise, statistics, retention-time-lock and graduation branches of the dispatch
// to their drivers, with their built-in templates and the export-mode result file.

class JobRecord;
class ReportSession;
class Dispatcher;
namespace tarvex::engine {
class Report;
}

void InstallAuxReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom);

/// The result file of a report other than the chromatogram and method: one of the engine's page
/// formats (0 to 6, and 8). The listings, the workbook and the signal files describe a
/// chromatogram and are refused with a message. Reads the print settings when they are not yet read.
bool WritePageFormatResult(ReportSession& data, JobRecord& chrom, tarvex::engine::Report& report);

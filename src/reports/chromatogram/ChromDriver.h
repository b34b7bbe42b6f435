#pragma once
// The chromatogram report's driver: from the decoded job to a filled CommonReport, then the
// preview, the printer or the result file.

#include "ReportSession.h"

#include <QString>

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

/// Fills CommonReport for the chromatogram, then previews or prints it, or in export mode hands
/// it to `writeResultFile` (formats and files come from the print settings).
void RunChromatogramReport(ReportSession& data, intake::JobRecord& chrom,
                           const ResultWriter& writeResultFile);

/// Switches every chromatogram and method section of CommonReport for the current mode.
void SetReportSections(ReportSession& data, const intake::JobRecord& chrom);
void SetDetectorSections(ReportSession& data, const intake::JobRecord& chrom);
void SetTableRowCounts(ReportSession& data, const intake::JobRecord& chrom);

enum class ColumnWidthTable { Peak, Ident, Group, Journal, CompStat };
/// The column widths of one table into the data module's width table (report units).
void ComputeColumnWidths(ReportSession& data, ColumnWidthTable table);

/// The header (0) or footer (1) text file of the print settings; empty when switched off or
/// unreadable (the user is told).
QString LoadTextFile(const ReportSession& data, int which);
void CollectAddCalcCoefs(ReportSession& data, const intake::JobRecord& chrom);

} // namespace tarvex::reports

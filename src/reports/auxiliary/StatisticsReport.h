#pragma once
// The statistics report: a repeatability check of one component over up to 15 results, as two
// cross tables (the results, and the statistics the host computed) whose columns appear only for
// the quantities present.

#include "AuxReportSteps.h"
#include "ReportSession.h"

#include "Appearance.h"

#include <array>
#include <optional>

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::intake {
class StatisticsRecord;
} // namespace tarvex::intake

namespace tarvex::engine {
class Object;
}

namespace tarvex::reports {

/// Column widths of the two tables in report units: source columns 1..9, result columns 1..8
/// (index 0 unused). A width of 0 hides the column.
struct StatisticsColumnWidths {
    std::array<int, 10> source{};
    std::array<int, 9> result{};
    /// The value cell's alignment in the template, taken at its first print.
    std::optional<tarvex::engine::HAlign> valueAlign;
};

/// The widths for a record and a page width (630 portrait, 880 landscape).
StatisticsColumnWidths statisticsColumnWidths(const intake::StatisticsRecord& record, int pageWidth);

/// Detector, chromatograph, component and operator. Nothing in design mode.
void FillStatisticsHeader(ReportSession& data);
/// The five cell variables from the current column and row of both tables. Nothing in design mode.
void FillStatisticsCell(ReportSession& data);
/// Installs the refill of the four row sources of the two tables.
void InstallStatisticsSources(ReportSession& data);
/// Printer settings, widths, row count, sections, header, row sources and before-print handler.
void SetUpStatisticsReport(ReportSession& data);
/// SetUpStatisticsReport, then preview, print or export of StaticReport.
void PrintStatisticsReport(ReportSession& data, const ResultWriter& writer = {});
/// The before-print handler: the common adjustment, then the width of the current column.
void statisticsBeforePrint(ReportSession& data, StatisticsColumnWidths& widths, tarvex::engine::Object& view);

} // namespace tarvex::reports

#pragma once
// The result file of an exporting run: one file in the format the print settings choose, and
// the signal table beside it when asked for.

#include <QString>

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::engine {
class Report;
}

namespace tarvex::outputs {

/// The companion signal file's name: the extension replaced by ".chrom" (appended when none).
QString CompanionSignalName(const QString& fileName);

/**
 * Writes the result file of `report` (already filled by its driver) to the file the print
 * settings name, in their format. An existing file is replaced only when the user agrees, and
 * only when it can be opened for writing. `chromTables` says the report has the chromatogram's
 * tables, which the workbook and the column listing repeat (without them those formats cannot be
 * written and the user is told). In method mode those two formats hold the method's components
 * and groups instead.
 * Returns false when nothing was written.
 */
bool WriteResultFile(reports::ReportSession& data, intake::JobRecord& chrom, tarvex::engine::Report& report,
                     bool chromTables);

} // namespace tarvex::outputs

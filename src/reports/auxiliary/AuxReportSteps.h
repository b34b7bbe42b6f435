#pragma once
// Steps every auxiliary report driver shares: section switches, row counts, quoted variables,
// and the last step that previews, prints or exports the filled report.

#include "ReportKinds.h"

#include <QString>
#include <functional>

class ReportSession;
namespace tarvex::engine {
class Report;
}

/// Writes a filled report as the export-mode result file; false when nothing was written. The
/// program installs it, since the result-file writer sits above the reports.
using AuxExportWriter = std::function<bool(tarvex::engine::Report&)>;

namespace auxreport {

/// Switches a section of any visibility module on (one row) or off (none).
void section(ReportSession& data, const char* name, bool on);
/// Gives a row source `count` rows (negative counts are 0).
void setCount(ReportSession& data, const char* name, long long count);
/// Sets a text variable as a quoted string expression.
void setText(tarvex::engine::Report& report, const char* name, const QString& text);

/**
 * The last step of a driver: in export mode, with a writer installed, the report goes to the
 * result file; otherwise the report of `kind` is prepared and previewed or printed.
 */
void Run(ReportSession& data, ReportKind kind, tarvex::engine::Report& report, const AuxExportWriter& writer);

} // namespace auxreport

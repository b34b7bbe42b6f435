#pragma once
// The repeatability report: the chromatograms of a series and the repeatability of each
// component the host computed from them.

#include "ReportSession.h"
#include "ValueFormat.h"

#include <QString>
#include <functional>

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::intake {
struct RepeatabilityBlock;
} // namespace tarvex::intake

namespace tarvex::engine {
class Report;
}

namespace tarvex::reports {

/// Writes the result file of a filled report in export mode (installed by the program).

/**
 * Decodes the repeatability block the dispatch read into the data module, fills ShodReport and
 * previews or prints it, or in export mode hands it to `writeResultFile`. A block that ends
 * before its declared records is told to the user; the records it holds still print.
 */
void PrintRepeatabilityReport(ReportSession& data, const ResultWriter& writeResultFile);

/// The row variables: chromatogram `chromRow`'s file name, component `compRow`'s name and
/// repeatability ("Unknown" in the active language for -1).
void FillRepeatabilityRow(ReportSession& data, const intake::RepeatabilityBlock& shod, int chromRow,
                          int compRow);

/// The printed repeatability of a component: general form, 8 digits, or the "not determined" text.
QString repeatabilityText(double value, const QLocale& locale = ReportNumberLocale());

} // namespace tarvex::reports

#pragma once
// The peak-property report: one peak's coordinates and the column-efficiency figures the host
// computed for it.

#include "RepeatabilityReport.h"

#include "ValueFormat.h"

#include <QString>

namespace tarvex::intake {
class PeakPropertyRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

/// Fills PeakPropertyReport from the record the dispatch read, then previews or prints it, or in
/// export mode hands it to `writeResultFile`.
void PrintPeakPropertyReport(ReportSession& data, const ResultWriter& writeResultFile);

/// Sets every variable of the record on `report`: texts quoted, the peak number as an integer,
/// the figures in fixed-point form with the decimals each one is printed with.
void FillPeakPropertyVariables(tarvex::engine::Report& report, const intake::PeakPropertyRecord& peak);

/**
 * Fixed-point text with `decimals` decimals after rounding to `precision` significant digits;
 * a number with more integer digits than `precision` takes the general form instead, and one
 * that is not a number prints as "0". The decimal separator follows the regional settings.
 */
QString FixedNumber(double value, int decimals, int precision = 7,
                    const QLocale& locale = ReportNumberLocale());

} // namespace tarvex::reports

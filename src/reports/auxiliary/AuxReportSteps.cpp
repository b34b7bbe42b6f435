/*
 * Passes the text through QuoteText so the report evaluates the variable as a literal string.
 */
#include "AuxReportSteps.h"

#include "Report.h"
#include "ValueFormat.h"

namespace tarvex::reports {

namespace detail {

void setText(tarvex::engine::Report& report, const char* name, const QString& text) {
    report.setVariable(QString::fromLatin1(name), QuoteText(text));
}

} // namespace detail

} // namespace tarvex::reports

/*
 * Small steps for the auxiliary report drivers: switching a named section on or off, setting a row
 * source's count clamped to int, quoting a text variable, and finishing a report either by export
 * or by running it.
 */
#include "AuxReportRun.h"

#include "Report.h"
#include "TDataModule1.h"
#include "TVisibilityModule.h"
#include "ValueFormat.h"

#include <climits>

namespace auxreport {

void section(TDataModule1& data, const char* name, bool on) {
    SetSection(data.section(QString::fromLatin1(name)), on ? 1 : 0);
}

// The count is clamped into int range: -3 gives 0 and 5000000000 gives INT_MAX. An unknown name is
// ignored.
void setCount(TDataModule1& data, const char* name, long long count) {
    if (auto* ds = data.rowSource(QString::fromLatin1(name)))
        ds->setRangeEndCount(count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count));
}

void setText(tarvex::engine::Report& report, const char* name, const QString& text) {
    report.setVariable(QString::fromLatin1(name), QuoteText(text));
}

// With exportFlag set and a writer given, only the writer runs; otherwise the module runs the
// report.
void Run(TDataModule1& data, int runValue, tarvex::engine::Report& report, const TAuxExportWriter& writer) {
    if (data.exportFlag && writer) {
        writer(report);
        return;
    }
    data.RunReport(runValue);
}

} // namespace auxreport

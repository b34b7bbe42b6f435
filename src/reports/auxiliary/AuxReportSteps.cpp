#include "AuxReportSteps.h"

#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

#include <climits>

namespace auxreport {

void section(ReportSession& data, const char* name, bool on) {
    setSection(data.section(QString::fromLatin1(name)), on ? 1 : 0);
}

void setCount(ReportSession& data, const char* name, long long count) {
    if (auto* ds = data.rowSource(QString::fromLatin1(name)))
        ds->setRangeEndCount(count < 0 ? 0 : count > INT_MAX ? INT_MAX : static_cast<int>(count));
}

void setText(tarvex::engine::Report& report, const char* name, const QString& text) {
    report.setVariable(QString::fromLatin1(name), QuoteText(text));
}

void Run(ReportSession& data, ReportKind kind, tarvex::engine::Report& report,
         const AuxExportWriter& writer) {
    if (data.exportFlag && writer) {
        writer(report);
        return;
    }
    data.runReport(kind);
}

} // namespace auxreport

/*
 * Sets the report variables for one row of the oven-temperature, injector and column-pressure
 * programme tables, and registers that filler as the refill of both programme row sources. Each
 * call reads the current row of the TempProgrDataSet source and writes that row's oven values. On
 * rows 0 and 1 it also writes the initial and final steps of the injector programme and of both
 * pressure programmes. Nothing is written in design mode or when there is no current row.
 */
#include "Programmes.h"

#include "JobRecord.h"
#include "ReportSession.h"
#include "ValueFormat.h"

namespace tarvex::reports {

using namespace tarvex::intake;

// Row 0 takes entries 0, 2 and 3 of each two-step array as value, hold time and rate. Row 1 takes
// entry 1 as the final value, with a quoted dash for the time and an unquoted 0 for the rate. Rows
// 2 and above do not touch these variables, so they keep what row 1 wrote.
void FillProgrammeRow(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    auto set = [&report](const char* name, const QString& value) {
        report.setVariable(QString::fromLatin1(name), value);
    };
    // The row comes from the temperature source whichever of the two refills runs. A negative
    // index means there is no current row and leaves every variable as it was.
    const int r = data.rowIndex(QStringLiteral("TempProgrDataSet"));
    if (r < 0)
        return;
    // The oven: five temperatures, the last of which has no hold time or rate after it.
    set("PrgrColumnTemp", r < 5 ? GeneralText(chrom.PrgrColumnTemp(r)) : QuoteText(QString()));
    set("PrgrColumnTime", r < 4 ? GeneralText(chrom.PrgrColumnTime(r)) : QuoteText(QString()));
    set("PrgrColumnSpeed", r < 4 ? GeneralText(chrom.PrgrColumnSpeed(r)) : QuoteText(QString()));

    // Two-step programmes: the initial value with its hold time and rate, then the final value.
    if (r == 0) {
        set("PrgrIspTemp", GeneralText(chrom.PrgrIsp(0)));
        set("PrgrIspTime", GeneralText(chrom.PrgrIsp(2)));
        set("PrgrIspSpeed", GeneralText(chrom.PrgrIsp(3)));
        set("PrgrPressPressure1", GeneralText(chrom.PrgrPress1(0)));
        set("PrgrPressTime1", GeneralText(chrom.PrgrPress1(2)));
        set("PrgrPressSpeed1", GeneralText(chrom.PrgrPress1(3)));
        set("PrgrPressPressure2", GeneralText(chrom.PrgrPress2(0)));
        set("PrgrPressTime2", GeneralText(chrom.PrgrPress2(2)));
        set("PrgrPressSpeed2", GeneralText(chrom.PrgrPress2(3)));
    } else if (r == 1) {
        set("PrgrIspTemp", GeneralText(chrom.PrgrIsp(1)));
        set("PrgrIspTime", QuoteText(QStringLiteral("-")));
        set("PrgrIspSpeed", QStringLiteral("0"));
        set("PrgrPressPressure1", GeneralText(chrom.PrgrPress1(1)));
        set("PrgrPressTime1", QuoteText(QStringLiteral("-")));
        set("PrgrPressSpeed1", QStringLiteral("0"));
        set("PrgrPressPressure2", GeneralText(chrom.PrgrPress2(1)));
        set("PrgrPressTime2", QuoteText(QStringLiteral("-")));
        set("PrgrPressSpeed2", QStringLiteral("0"));
    }
}

void InstallProgrammeSources(ReportSession& data, const JobRecord& chrom) {
    // The lambda holds data and chrom by reference, so both must outlive every refill the session
    // keeps.
    for (const char* name : {"TempProgrDataSet", "PressProgrDataSet"})
        data.setRefill(QString::fromLatin1(name), [&data, &chrom] { FillProgrammeRow(data, chrom); });
}

} // namespace tarvex::reports

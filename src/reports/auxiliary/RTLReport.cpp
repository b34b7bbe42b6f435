/*
 * Fills and runs the RTL report from the raw record kept in TDataModule1. SetRtlSections chooses
 * which of the three sections and their parts show, FillRtlVariables sets the per-report values,
 * and FillRtlRow, installed as the RTLDataset refill, sets each calibration row's pressure,
 * retention time and pictures. PrintRtlReport calls them in that order and turns any
 * std::exception into the module's print-failure handling.
 */
#include "RTLReport.h"

#include "PictureView.h"
#include "Report.h"
#include "TDataModule1.h"
#include "TRtlRecord.h"
#include "ValueFormat.h"

#include <exception>

namespace {

// Every RTL number goes through this one general format.
QString general(double v) {
    return FormatGeneral(8, 5, false, v);
}

} // namespace

void SetRtlSections(TDataModule1& data) {
    if (data.designMode)
        return;
    const TRtlRecord r = TRtlRecord::of(data.rtlRecord);
    const bool calculated = r.bRtlCalculated() != 0;
    // Each name table has three entries indexed by s - 1, so kSections must not exceed three.
    static const char* const kPage[] = {"RTLPage1", "RTLPage2", "RTLPage3"};
    static const char* const kCalibr[] = {"RTL_Calibr1", "RTL_Calibr2", "RTL_Calibr3"};
    static const char* const kTime[] = {"RTLTime1", "RTLTime2", "RTLTime3"};
    static const char* const kPress[] = {"RTLPress1", "RTLPress2", "RTLPress3"};
    for (int s = 1; s <= TRtlRecord::kSections; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        const bool results = r.time(s) != 0 || r.pressCalc(s) != 0;
        // A page shows when its section is calibrated, or when results were calculated and the
        // section has a nonzero time or calculated pressure; for example uncalibrated, flag set,
        // time 0 and pressure 3.1 shows the page and its pressure part but hides its calibration
        // and time parts.
        auxreport::section(data, kPage[i], r.calibrated(s) || (calculated && results));
        auxreport::section(data, kCalibr[i], r.calibrated(s));
        auxreport::section(data, kTime[i], r.time(s) != 0);
        auxreport::section(data, kPress[i], r.pressCalc(s) != 0);
    }
}

void FillRtlVariables(TDataModule1& data) {
    if (data.designMode)
        return;
    const TRtlRecord r = TRtlRecord::of(data.rtlRecord);
    tarvex::engine::Report& report = data.RTLReport();
    auxreport::setText(report, "szName_Met", r.szName_Met());
    auxreport::setText(report, "szName_Comp1", r.szName_Comp1());
    auxreport::setText(report, "szName_Comp2", r.szName_Comp2());
    auxreport::setText(report, "szName_Comp3", r.szName_Comp3());
    for (int s = 1; s <= TRtlRecord::kSections; ++s) {
        report.setVariable(QStringLiteral("dTime%1").arg(s), general(r.time(s)));
        report.setVariable(QStringLiteral("dPressCalc%1").arg(s), general(r.pressCalc(s)));
    }
}

void FillRtlRow(TDataModule1& data) {
    if (data.designMode)
        return;
    const TRtlRecord r = TRtlRecord::of(data.rtlRecord);
    tarvex::engine::Report& report = data.RTLReport();
    const int i = data.rowIndex(QStringLiteral("RTLDataset"));
    for (int s = 1; s <= TRtlRecord::kSections; ++s) {
        report.setVariable(QStringLiteral("dPress%1").arg(s), general(r.pressure(s, i)));
        report.setVariable(QStringLiteral("dTimes%1").arg(s), general(r.retention(s, i)));
        // A template without a PictureN object simply skips that picture.
        if (auto* picture =
                report.findObject<tarvex::engine::PictureView>(QStringLiteral("Picture%1").arg(s)))
            picture->picture = data.rtlPictures[static_cast<std::size_t>(s - 1)];
    }
}

void RTLReportBeforePrint(TDataModule1& data, tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
}

void PrintRtlReport(TDataModule1& data, const TAuxExportWriter& writer) {
    try {
        data.ApplyPrinterSettings();
        SetRtlSections(data);
        FillRtlVariables(data);
        // Installed before the explicit first fill, so later moves of RTLDataset refresh the same
        // variables.
        data.setRefill(QStringLiteral("RTLDataset"), [&data] { FillRtlRow(data); });
        // The pictures belong to the sections, not to a row: give them before the first row too.
        FillRtlRow(data);
        data.RTLReport().onBeforePrint = [&data](tarvex::engine::Object& view) {
            RTLReportBeforePrint(data, view);
        };
        auxreport::Run(data, 16, data.RTLReport(), writer);
    } catch (const std::exception&) {
        TDataModule1::HandlePrintException();
    }
}

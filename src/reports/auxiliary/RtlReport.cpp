/*
 * Fills and runs the retention-time-lock report from the raw record in ReportSession. Section
 * visibility is set first, then the method, component and result variables, then FillRtlRow as the
 * RTLDataset refill, which sets each calibration row's pressure and retention time for all three
 * sections and gives each section its picture; finish then previews, prints or exports.
 */
#include "RtlReport.h"

#include "PictureView.h"
#include "Report.h"
#include "ReportSession.h"
#include "RtlRecord.h"
#include "ValueFormat.h"

#include <exception>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// One general format shared by every number this report prints.
QString general(double v) {
    return FormatGeneral(8, 5, false, v);
}

} // namespace

void SetRtlSections(ReportSession& data) {
    if (data.designMode)
        return;
    const RtlRecord r = RtlRecord::of(data.rtlRecord);
    const bool calculated = r.bRtlCalculated() != 0;
    // The tables hold three names each, indexed by s - 1, so they bound kSections at three.
    static const char* const kPage[] = {"RTLPage1", "RTLPage2", "RTLPage3"};
    static const char* const kCalibr[] = {"RTL_Calibr1", "RTL_Calibr2", "RTL_Calibr3"};
    static const char* const kTime[] = {"RTLTime1", "RTLTime2", "RTLTime3"};
    static const char* const kPress[] = {"RTLPress1", "RTLPress2", "RTLPress3"};
    for (int s = 1; s <= RtlRecord::kSections; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        const bool results = r.time(s) != 0 || r.pressCalc(s) != 0;
        // A section's page shows if it is calibrated, or if the record is marked calculated and
        // the section has a nonzero time or calculated pressure; its four parts are switched
        // independently.
        data.showSection(kPage[i], r.calibrated(s) || (calculated && results));
        data.showSection(kCalibr[i], r.calibrated(s));
        data.showSection(kTime[i], r.time(s) != 0);
        data.showSection(kPress[i], r.pressCalc(s) != 0);
    }
}

void FillRtlVariables(ReportSession& data) {
    if (data.designMode)
        return;
    const RtlRecord r = RtlRecord::of(data.rtlRecord);
    tarvex::engine::Report& report = data.rtlReport();
    detail::setText(report, "szName_Met", r.szName_Met());
    detail::setText(report, "szName_Comp1", r.szName_Comp1());
    detail::setText(report, "szName_Comp2", r.szName_Comp2());
    detail::setText(report, "szName_Comp3", r.szName_Comp3());
    for (int s = 1; s <= RtlRecord::kSections; ++s) {
        report.setVariable(QStringLiteral("dTime%1").arg(s), general(r.time(s)));
        report.setVariable(QStringLiteral("dPressCalc%1").arg(s), general(r.pressCalc(s)));
    }
}

void FillRtlRow(ReportSession& data) {
    if (data.designMode)
        return;
    const RtlRecord r = RtlRecord::of(data.rtlRecord);
    tarvex::engine::Report& report = data.rtlReport();
    // The same row index reads all three sections, so their calibration tables advance together.
    const int i = data.rowIndex(QStringLiteral("RTLDataset"));
    for (int s = 1; s <= RtlRecord::kSections; ++s) {
        report.setVariable(QStringLiteral("dPress%1").arg(s), general(r.pressure(s, i)));
        report.setVariable(QStringLiteral("dTimes%1").arg(s), general(r.retention(s, i)));
        if (auto* picture =
                report.findObject<tarvex::engine::PictureView>(QStringLiteral("Picture%1").arg(s)))
            picture->picture = data.rtlPictures[static_cast<std::size_t>(s - 1)];
    }
}

// Design mode leaves views as the template draws them.
void rtlBeforePrint(ReportSession& data, tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
}

void PrintRtlReport(ReportSession& data, const ResultWriter& writer) {
    data.applyPrinterSettings();
    SetRtlSections(data);
    FillRtlVariables(data);
    // Installed before the explicit first fill, so later moves of RTLDataset refresh the same
    // variables.
    data.setRefill(QStringLiteral("RTLDataset"), [&data] { FillRtlRow(data); });
    // The pictures belong to the sections, not to a row: give them before the first row too.
    FillRtlRow(data);
    data.rtlReport().onBeforePrint = [&data](tarvex::engine::Object& view) { rtlBeforePrint(data, view); };
    data.finish(ReportKind::Rtl, data.rtlReport(), writer);
}

} // namespace tarvex::reports

/*
 * Fills and prints the graduation report of a ReportSession. The session's graduation bytes decode
 * into a GraduationBlock. The print step zeroes the GradDataSet row index and fills the header and
 * the first point. It then sets the row count from the block and installs a refill that fills the
 * variables again for the current row each time the row source steps. Finally the session finishes
 * the report as ReportKind::Graduation with the given writer.
 */
#include "GraduationReport.h"

#include "Bilingual.h"
#include "GraduationBlock.h"
#include "MemoView.h"
#include "Prompt.h"
#include "Report.h"
#include "ReportSession.h"

namespace tarvex::reports {

using namespace tarvex::intake;

// On a decode failure the user sees a bilingual error and the block keeps what was read before it.
void DecodeGraduationBlock(const ReportSession& data, GraduationBlock& graduation) {
    if (!graduation.decode(data.graduationBlock.data(), data.graduationBlock.size()))
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Ошибка передачи калибровки\r\nError of transfer of calibration")));
}

// Out-of-range codes, negative or past the last of the fourteen entries, return empty. Otherwise
// Pick takes the active-language half of the entry.
QString GraduationUnitText(int code) {
    static const char* const kUnits[] = {" мкг/мл\r\nmcg/ml",
                                         " мг/мл\r\nmg/ml",
                                         " мг/л\r\nmg/l",
                                         " мг/м3\r\nmg/m3",
                                         " мг/кг\r\nmg/kg",
                                         " г/100м3\r\ng/100m3",
                                         "г\r\ng",
                                         "мл\r\nml",
                                         "обьемные %\r\nvolume %",
                                         "массовые %\r\nmass %",
                                         "обьемные‰\r\nvolume‰",
                                         "массовые‰\r\nMass‰",
                                         " ppm обьем.",
                                         " ppm мас."};
    if (code < 0 || code >= static_cast<int>(std::size(kUnits)))
        return {};
    return tarvex::Pick(QString::fromUtf8(kUnits[code]));
}

// The name, file and comment are set every time. The unit and point are set only when points
// exist, using the row index that the GradDataSet steps move.
void FillGraduationVariables(ReportSession& data, const GraduationBlock& graduation) {
    if (data.designMode)
        return;
    tarvex::engine::Report& report = data.graduationReport();
    const GraduationHeader h = graduation.header();
    detail::setText(report, "szName", h.szName());
    detail::setText(report, "szNameFile", data.printSettings.szNameFile());
    // The comment is the memo's text itself; the built-in memo takes brackets in it literally.
    if (auto* memo = report.findObject<tarvex::engine::MemoView>(QStringLiteral("Memo13")))
        memo->text = h.szGrad_Comment();
    if (graduation.count() > 0) {
        detail::setText(report, "bGrad_Size", GraduationUnitText(h.bGrad_Unit()));
        // A row index of 0 selects the first point; the refill calls this again after each step.
        const GraduationPoint p = graduation.point(data.rowIndex(QStringLiteral("GradDataSet")));
        detail::setText(report, "szComp_Name", p.szComp_Name());
        // Written without QuoteText, with 15 significant digits, so the report receives a number.
        report.setVariable(QStringLiteral("dConc_Grad"), QString::number(p.dConc_Grad(), 'g', 15));
    }
}

void graduationBeforePrint(ReportSession& data, tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
}

void PrintGraduationReport(ReportSession& data, const GraduationBlock& graduation,
                           const ResultWriter& writer) {
    data.applyPrinterSettings();
    // Zeroed before filling so the first fill shows point 0.
    data.rowIndex(QStringLiteral("GradDataSet")) = 0;
    FillGraduationVariables(data, graduation);
    data.setRowCount("GradDataSet", graduation.count());
    data.setRefill(QStringLiteral("GradDataSet"),
                   [&data, &graduation] { FillGraduationVariables(data, graduation); });
    // Design mode skips the view adjustment.
    data.graduationReport().onBeforePrint = [&data](tarvex::engine::Object& view) {
        graduationBeforePrint(data, view);
    };
    // Hands the report to the session's finish step, which runs it or writes it through writer.
    data.finish(ReportKind::Graduation, data.graduationReport(), writer);
}

} // namespace tarvex::reports

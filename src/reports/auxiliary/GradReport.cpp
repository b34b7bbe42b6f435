/*
 * Prints the graduation report from the data module. The copied block decodes into a TGraduation.
 * The printing step resets the GradDataSet row index to zero and fills the header variables and
 * the first point. It then sets the row count and installs a refill that fills the variables again
 * for the current index on each row step. Last it runs or exports GRAD1Report.
 */
#include "GradReport.h"

#include "Bilingual.h"
#include "MemoView.h"
#include "Prompt.h"
#include "Report.h"
#include "TDataModule1.h"
#include "TGraduation.h"

// A failed decode only shows a bilingual error. The graduation keeps whatever decode left in it.
void DecodeGraduationBlock(const TDataModule1& data, TGraduation& graduation) {
    if (!graduation.decode(data.graduationBlock.data(), data.graduationBlock.size()))
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Ошибка передачи калибровки\r\nError of transfer of calibration")));
}

// The code indexes the table directly, so code 2 selects the third entry. Codes that are negative
// or past the end give an empty string before Pick is reached.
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

// The unit and point variables are skipped when there are no points. The point read is the one at
// GradDataSet's current row index, which row steps move.
void FillGraduationVariables(TDataModule1& data, const TGraduation& graduation) {
    if (data.designMode)
        return;
    tarvex::engine::Report& report = data.GRAD1Report();
    const TGradHeader h = graduation.header();
    auxreport::setText(report, "szName", h.szName());
    auxreport::setText(report, "szNameFile", data.printSettings.szNameFile());
    // The comment is the memo's text itself; the built-in memo takes brackets in it literally.
    if (auto* memo = report.findObject<tarvex::engine::MemoView>(QStringLiteral("Memo13")))
        memo->text = h.szGrad_Comment();
    if (graduation.count() > 0) {
        auxreport::setText(report, "bGrad_Size", GraduationUnitText(h.bGrad_Unit()));
        const TGradPoint p = graduation.point(data.rowIndex(QStringLiteral("GradDataSet")));
        auxreport::setText(report, "szComp_Name", p.szComp_Name());
        // The value is set unquoted with 15 significant digits, so 0.125 stays "0.125" and the
        // report reads it as a number.
        report.setVariable(QStringLiteral("dConc_Grad"), QString::number(p.dConc_Grad(), 'g', 15));
    }
}

void GRAD1ReportBeforePrint(TDataModule1& data, tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
}

void PrintGraduationReport(TDataModule1& data, const TGraduation& graduation,
                           const TAuxExportWriter& writer) {
    data.ApplyPrinterSettings();
    // Reset before the first fill so the variables show point 0 before any row step runs.
    data.rowIndex(QStringLiteral("GradDataSet")) = 0;
    FillGraduationVariables(data, graduation);
    auxreport::setCount(data, "GradDataSet", graduation.count());
    data.setRefill(QStringLiteral("GradDataSet"),
                   [&data, &graduation] { FillGraduationVariables(data, graduation); });
    data.GRAD1Report().onBeforePrint = [&data](tarvex::engine::Object& view) {
        GRAD1ReportBeforePrint(data, view);
    };
    // Runs GRAD1Report, or exports it when the export flag is set and a writer is given.
    auxreport::Run(data, 32, data.GRAD1Report(), writer);
}

// Which sections of CommonReport print, and the driver's order of steps.

#include "ChromDriver.h"

#include "ChromHooks.h"
#include "ChromPassport.h"
#include "ChromTables.h"
#include "ChromVectorSource.h"
#include "JobRecord.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {} // namespace

// Switches each named CommonReport section on or off from the print-job record and the print
// settings; in design mode nothing is changed. M chooses the source of most switches: in method
// mode they come from the method print switches in PrintSettings, otherwise from the record's
// bPrn_ flags. RunChromatogramReport calls it only after setting methodMode false and chromMode
// true, so there M is false and C is true.
void SetReportSections(ReportSession& data, const JobRecord& r) {
    if (data.designMode)
        return;
    const bool M = data.methodMode;
    const bool C = data.chromMode;
    const PrintSettings& ps = data.printSettings;
    // w and ps name the same PrintSettings object, so a switch read through either gives the same
    // value.
    const PrintSettings& w = ps; // the method print switches
    const int device = r.bType_Device();
    const int ext = r.iExtDevices();
    const int format = ps.bExport_Format();

    // SetDetectorSections runs exactly once in either mode: before ChromPrint is switched in
    // method mode, after it otherwise.
    if (M)
        SetDetectorSections(data, r);
    data.showSection("ChromPrint", !M);
    if (!M)
        SetDetectorSections(data, r);
    data.showSection("UpravlPrint", M ? w.bPrintUpravl() : r.bPrn_Control() != 0);
    // Column mode 0 shows only column 1, 1 only column 2, and 2 both; any other value hides both
    // sections.
    data.showSection("Column1Print", r.bChr_ColumnMode() == 0 || r.bChr_ColumnMode() == 2);
    data.showSection("Column2Print", r.bChr_ColumnMode() == 1 || r.bChr_ColumnMode() == 2);
    data.showSection("StatChromPrint", r.bChr_HasStatChrom() && r.iStatChrom_Count() != 0);
    data.showSection("ChromTitlePrint", r.bPrn_ChromTitle() && C);
    data.showSection("ChromPrintMan", r.bPrn_Operator() && r.bPrn_ChromTitle());
    data.showSection("ChromPrintComment", r.bPrn_Comment() && r.bPrn_ChromTitle());
    data.showSection("ChromPrintDevice", r.bPrn_Device() && r.bPrn_ChromTitle());
    data.showSection("ReaperPrint", r.iReper_Index() >= 0);
    data.showSection("ProbaPrint", r.bPrn_Sample() && !M);
    data.showSection("ColumnPrint", r.bPrn_Column() && !M);
    // Device codes 8, 10 and 11 hide the method module. Qsl is shown only for 8 and 11, and
    // TempRx4 is hidden for those two but stays on for 10.
    data.showSection("MethodModulePrint", device != 8 && device != 10 && device != 11);
    data.showSection("TempRx4", device != 8 && device != 11);
    data.showSection("Qsl", device == 8 || device == 11);
    // For devices other than 8, 10 and 11 neither branch runs, so the Qsl temperature sections and
    // Dx8PKVisible keep whatever state they already had.
    if (device == 10 || device == 11) {
        data.showSection("QslTempDet1", r.bQsl_TempDetOn(0));
        data.showSection("QslTempDet2", r.bQsl_TempDetOn(1));
        data.showSection("QslTempDet3", r.bQsl_TempDetOn(2));
        data.showSection("QslTempISP1", ps.bPrint_QslTempISP1());
        data.showSection("QslTempISP2", ps.bPrint_QslTempISP2());
        data.showSection("Dx8PKVisible", false);
    } else if (device == 8) {
        data.showSection("QslTempDet1", false);
        data.showSection("QslTempDet2", false);
        data.showSection("QslTempDet3", false);
        data.showSection("QslTempISP1", ps.bPrint_QslTempISP1());
        data.showSection("QslTempISP2", ps.bPrint_QslTempISP2());
        data.showSection("Dx8PKVisible", true);
    }
    data.showSection("H2AirPrint", device != 8 && device != 10 && device != 11 && !ps.bPrint_NoH2Air());
    data.showSection("Gas3Print", true);
    data.showSection("Gas4Print", ps.bPrint_Gas4());
    // ext is a bit mask of extra devices: 1 DAJ, 2 DAG, 4 Vaport, 8 CranBlow, 16 CranChange, 32
    // DRP, 64 HT300A. Each of these except VaportPrint also needs method mode and PrintDevices.
    // For example, ext = 5 with devices true shows DAJ and, when the record prints temperatures,
    // Vaport.
    const bool devices = M && w.bPrintDevices();
    data.showSection("DAJPrint", devices && (ext & 1));
    data.showSection("DAGPrint", devices && (ext & 2));
    data.showSection("VaportPrint", (ext & 4) && r.bPrn_Temps());
    // Outside method mode the record's temperature flag decides; in method mode the PrintTemps
    // switch does. The evaporator and detector sections add their own exclusions only outside
    // method mode.
    const bool temps = (r.bPrn_Temps() && !M) || (w.bPrintTemps() && M);
    data.showSection("VaportTempPrint",
                     (r.bPrn_Temps() && !M && !r.bChr_NoEvapTemp()) || (w.bPrintTemps() && M));
    data.showSection("CranBlowPrint", devices && (ext & 8));
    data.showSection("CranChangePrint", devices && (ext & 16));
    data.showSection("DRPPrint", devices && (ext & 32));
    data.showSection("HT300APrint", devices && (ext & 64));
    data.showSection("HT300APreWash", r.bHT_PreWash());
    data.showSection("HT300APostWash", r.bHT_PostWash());
    data.showSection("HT300ASampleWash", r.bHT_SampleWash());
    data.showSection("HT300AIntStandart", r.bHT_IntStd());
    data.showSection("HT300ATypeInj1", r.bHT_InjType() == 0);
    data.showSection("HT300ATypeInj2", r.bHT_InjType() == 1);
    data.showSection("TempPrint", temps);
    data.showSection("DetectorTempPrint",
                     (r.bPrn_Temps() && !M && !r.bChr_NoDetTemp()) || (w.bPrintTemps() && M));
    // Exactly one of these two column-temperature sections shows when temperatures print, chosen
    // by whether the column temperature is programmed.
    data.showSection("ProgColumnPrint", r.bMeth_ColTempProg() && temps);
    data.showSection("TempColumnPrint", !r.bMeth_ColTempProg() && temps);
    data.showSection("GasPrint", (r.bPrn_Gases() && !M) || (w.bPrintGas() && M));
    // Each column's pressure prints either as a programme or as a fixed value; BlowPress shows
    // when either column's pressure prints.
    data.showSection("Column1ProgPress", ps.bPrint_Column1Press() && r.bMeth_Col1PressProg());
    data.showSection("Column1Press", ps.bPrint_Column1Press() && !r.bMeth_Col1PressProg());
    data.showSection("Column2ProgPress", ps.bPrint_Column2Press() && r.bMeth_Col2PressProg());
    data.showSection("Column2Press", ps.bPrint_Column2Press() && !r.bMeth_Col2PressProg());
    data.showSection("BlowPress", ps.bPrint_Column1Press() || ps.bPrint_Column2Press());
    data.showSection("IdentParams",
                     (r.bPrn_Processing() && !M) || (w.bPrintUpravl() && M && w.bPrintIdentParams()));
    data.showSection("CalcParams",
                     (r.bPrn_Processing() && !M) || (w.bPrintUpravl() && M && w.bPrintCalcParams()));
    data.showSection("IndexPrint", r.bMeth_IdentMode() == 2);
    data.showSection("DevicePrint", devices);
    data.showSection("SplitPrint", (r.bPrn_Control() && r.bMeth_SplitOn() && r.bPrn_Split() && !M) ||
                                       (w.bPrintSplit() && M));
    data.showSection("EconomiaPrint",
                     (r.bPrn_Control() && r.bMeth_EconomyOn() && !M) || (w.bPrintEconomy() && M));
    data.showSection("BlowPrint", (r.bPrn_Control() && r.bMeth_BlowOn() && !M) || (w.bPrintBlow() && M));
    // IntegrEventsPrint is written only in method or chromatogram mode; with both set, the
    // chromatogram value wins because it is written last, and with neither set the section keeps
    // its previous state.
    if (M)
        data.showSection("IntegrEventsPrint", w.bPrintIntegrEvents() && w.bPrintUpravl());
    if (C)
        data.showSection("IntegrEventsPrint", r.bPrn_Processing());
    data.showSection("MethodComment", !r.szMeth_Comment().trimmed().isEmpty() && w.bPrintMethPassport());
    data.showSection("MethodPasport", w.bPrintMethPassport());
    data.showSection("MethodPrint", M);
    // PeakPrint needs at least one detector marked for printing; with no detectors it stays off.
    bool anyDetectorPrinted = false;
    for (int k = 0; k < r.iDet_Count(); ++k)
        anyDetectorPrinted = anyDetectorPrinted || r.detector(k).bDet_Print;
    data.showSection("PeakPrint", r.bPrn_Peaks() && anyDetectorPrinted && !M);
    data.showSection("ChromPicturePrint", r.bPrn_Picture() && !M);
    data.showSection("IdentPrint", r.bPrn_Ident() && !M);
    data.showSection("ChromGroupPrint", r.bPrn_Groups() && !M);
    data.showSection("JournalPrint", ps.bPrint_Journal() && !M);
    data.showSection("AddCalcPrint", r.bPrn_AddCalc() && !M);
    data.showSection("CompStatPrint", r.bPrn_CompStat() && !M);

    // The sub-switches are bools summed as 0 or 1, so compSubs counts how many of the four
    // component parts print. With calc1gas true and only the properties switch on, compSubs is 1
    // and gasComp is true, so MethodCompReportPrintBenzin shows. With no sub-switch on, the short
    // table shows; in every other case the full table shows. gasComp needs a count of 1 and
    // noCompSub a count of 0, so at most one of the three component sections shows. Groups follow
    // the same rule with three sub-switches.
    const bool calc1gas = r.bMeth_CalcMethod() == 1 && r.bMeth_AddCalc() == 3;
    const int compSubs =
        w.bPrintCompPassport() + w.bPrintCompProps() + w.bPrintCompGrad() + w.bPrintCompExtra();
    const bool gasComp = compSubs == 1 && w.bPrintCompProps() && calc1gas;
    const bool noCompSub = compSubs == 0 && !gasComp;
    const int groupSubs = w.bPrintGroupPassport() + w.bPrintGroupProps() + w.bPrintGroupGrad();
    const bool gasGroup = groupSubs == 1 && w.bPrintGroupProps() && calc1gas;
    const bool noGroupSub = groupSubs == 0 && !gasGroup;
    data.showSection("MethodCompPrint", w.bPrintMethComps() && M && !(noCompSub || gasComp));
    data.showSection("MethodGroupPrint", w.bPrintMethGroups() && M && !(noGroupSub || gasGroup));
    data.showSection("MethodCompPrintShort", w.bPrintMethComps() && M && noCompSub);
    data.showSection("MethodCompReportPrintBenzin", w.bPrintMethComps() && M && gasComp);
    data.showSection("MethodGroupReportPrintBenzin", w.bPrintMethGroups() && M && gasGroup);
    data.showSection("MethodGroupPrintShort", w.bPrintMethGroups() && M && noGroupSub);

    // When exporting, format codes above 4 take the RTF section and codes below 5 the text
    // section. When printing, the RTF section shows whenever the record has a comment.
    const bool comment = r.iChr_CommentLen() > 0;
    data.showSection("AddCalcRTFPrint", data.exportFlag ? comment && format > 4 : comment);
    data.showSection("AddCalcTextPrint", data.exportFlag && comment && format < 5);
    data.showSection("AddCalcCoefPrint", r.bAddCalc_CoefPrint() && !data.addCalcCoefs.empty());
    data.showSection("ChromIdentAddOnPrint", !IdentAddOnLine(data, r).isEmpty());
    data.showSection("ChromPeakAddOnPrint", r.bMeth_CalcMethod() <= 1 && r.dUndetectablePct() > 0);
}

// A file-only export (SignalFile or TextListing) skips all report preparation and goes straight to
// finish. Otherwise the modes are set before the column widths and the section switches, which
// read them.
void RunChromatogramReport(ReportSession& data, JobRecord& chrom, const ResultWriter& writeResultFile) {
    using enum ExportFormat;
    const ExportFormat format = data.printSettings.exportFormat();
    const bool fileOnly = data.exportFlag && (format == SignalFile || format == TextListing);
    if (!fileOnly) {
        data.applyPrinterSettings();
        SetTableRowCounts(data, chrom);
        data.headerText = LoadTextFile(data, 0);
        data.footerText = LoadTextFile(data, 1);
        data.methodMode = false;
        data.chromMode = true;
        ComputeColumnWidths(data, ColumnWidthTable::Journal);
        ComputeColumnWidths(data, ColumnWidthTable::Ident);
        ComputeColumnWidths(data, ColumnWidthTable::Group);
        ComputeColumnWidths(data, ColumnWidthTable::Peak);
        ComputeColumnWidths(data, ColumnWidthTable::CompStat);
        // Export formats override the record's picture flags. RTF, spreadsheet XML, XLSX, HTML and
        // PDF ask for the whole picture, while spreadsheet XML, prepared report, column text and
        // signal file turn the picture off. Spreadsheet XML is in both lists, so it ends with no
        // picture.
        if (data.exportFlag) {
            if (format == Rtf || format == SpreadsheetXml || format == Xlsx || format == Html ||
                format == Pdf)
                chrom.SetPrn_PictureWhole(1);
            if (format == SpreadsheetXml || format == PreparedReport || format == ColumnTextAnsi ||
                format == ColumnTextOem || format == SignalFile)
                chrom.SetPrn_Picture(0);
        }
        // methodMode was set false above, so only the record's picture flag decides here.
        if (chrom.bPrn_Picture() && !data.methodMode) {
            PrepareVectorChromPicture(data, chrom, tarvex::reports::readChromPictureSettings());
            FitChromPicture(data);
            // A picture under 1000 units high prints whole, in the solid section, with no strips.
            // Otherwise it prints as strips of 30 units, rounded up: a height of 1000 gives (1000
            // + 29) / 30 = 34 strip rows.
            if (chrom.bPrn_PictureWhole() && ChromPictureSize(data).height() < 1000) {
                PutWholePicture(data);
                data.showSection("ChromPicturePrintSolid", true);
                data.setRowCount("BitmapPartDataSet", 0);
            } else {
                data.setRowCount("BitmapPartDataSet", (ChromPictureSize(data).height() + 29) / 30);
                data.showSection("ChromPicturePrintSolid", false);
            }
        }
        // The coefficient row count starts at zero so that it stays zero when the record prints no
        // additional calculation.
        data.setRowCount("AddCalcCoefsDataset", 0);
        if (chrom.bPrn_AddCalc())
            CollectAddCalcCoefs(data, chrom);
        SetAddCalcTableCounts(data, chrom);
        FillPassport(data, chrom);
        // The journal's heading prints before its first row; with no rows no row event sets it.
        if (!data.designMode)
            data.commonReport().setVariable(QStringLiteral("JournTitle"), QuoteText(JournalTitle(chrom)));
        // SetReportSections reads the modes set above and data.addCalcCoefs, so it runs after
        // them.
        SetReportSections(data, chrom);
        data.setRowCount("AddCalcGraphsDataSet", chrom.iAddCalcGraph_Count());
    }
    // finish runs in every case, including a file-only export.
    data.finish(ReportKind::Chromatogram, data.commonReport(), writeResultFile);
}

} // namespace tarvex::reports

// The method group table: the refill of each group row and of its calibration points, the group
// window, and the per-row section switching.

#include "MethodCalibText.h"
#include "MethodReport.h"
#include "MethodRows.h"

#include "JobRecord.h"
#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// Plain decimal form: the shortest text, up to 15 significant digits, "." as separator.
QString plain(double v) {
    return ReportNumberLocale().toString(v, 'g', 15).remove(ReportNumberLocale().groupSeparator());
}

int currentGroup(ReportSession& data, const JobRecord& chrom) {
    return GroupRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethGroupDataset"));
}

} // namespace

GroupWindow groupWindow(const JobRecord& chrom, int g, int n) {
    const GroupRecord rec = chrom.group(g);
    GroupWindow w;
    const bool index = chrom.bMeth_IdentMode() == 2;
    w.start = index ? rec.dGroup_IndexBeg() : rec.dGroup_TimeBeg();
    w.end = index ? rec.dGroup_IndexEnd() : rec.dGroup_TimeEnd();
    w.text = plain(w.start) + QStringLiteral(" - ") + plain(w.end);
    const bool gasoline = chrom.bMeth_CalcMethod() == 1 && chrom.bMeth_AddCalc() == 3;
    if (!gasoline || w.start != 0 || w.end != 0)
        return w;
    // A gasoline group without a window is the group of the component that names it second.
    const int k = std::max(g + 1, n);
    const int comps = std::min(chrom.iMax_Comp(), JobRecord::kMaxComps);
    for (int c = 0; c < comps; ++c) {
        const ComponentRecord comp = chrom.component(c);
        if (comp.iGroup_Num(1) == k) {
            w.start = w.end = index ? comp.dComp_Index() : comp.dComp_Time();
            w.text = plain(w.start);
            return w;
        }
    }
    w.text = QStringLiteral("-");
    return w;
}

void FillGroupRow(ReportSession& data, const JobRecord& chrom, bool pointMode) {
    if (data.designMode || !data.methodMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    auto set = [&report](const char* name, const QString& value) {
        report.setVariable(QString::fromLatin1(name), value);
    };
    const int g = currentGroup(data, chrom);
    const GroupRecord group = chrom.group(g);
    const CalibrationRecord calib = chrom.groupCalibration(g);
    const int calc = chrom.bMeth_CalcMethod();

    if (!pointMode) {
        set("GroupNumber", IntegerText(g + 1));
        set("szGroup_Name", QuoteText(group.szGroup_Name()));
        const GroupWindow window = groupWindow(chrom, g, -1);
        set("GroupTimeBeginEnd", QuoteText(window.text));
        set("dGroup_TimeBeg", NumberExpression(window.start));
        set("dGroup_TimeEnd", NumberExpression(window.end));
        set("dGroup_Tkip", NumberExpression(group.dGroup_Tkip()));
        set("bGroup_Base", QuoteText(BaseText(group.bGroup_Base(), calc, chrom.bMeth_AddCalc())));
        std::uint8_t on[10];
        for (int d = 0; d < 10; ++d)
            on[d] = group.bGroup_DetOn(d);
        set("bGroup_Det", QuoteText(DetectorNames(chrom, on, true)));
        set("dGroup_Molekula", GeneralText(group.dGroup_Molekula()));
        set("dGroup_Density", GeneralText(group.dGroup_Density()));
        set("dGroup_MassCoef", GeneralText(group.dGroup_MassCoef()));
        set("dGroup_PressPar", GeneralText(group.dGroup_PressPar()));
        set("dMin_Concen", GeneralText(group.dMin_Concen()));
        set("dMax_Concen", GeneralText(group.dMax_Concen()));
        set("dGroup_RelDensity20", GeneralText(group.dGroup_RelDensity20()));
        set("dGroup_RelDensity0", GeneralText(group.dGroup_RelDensity0()));
        set("dDjoul_T20min", GeneralText(group.dDjoul_T20min()));
        set("dDjoul_T20max", GeneralText(group.dDjoul_T20max()));
        set("dDjoul_T0min", GeneralText(group.dDjoul_T0min()));
        set("dDjoul_T0max", GeneralText(group.dDjoul_T0max()));
        set("dDjoul_T20mincalor", GeneralText(group.dDjoul_T20mincalor()));
        set("dDjoul_T20maxcalor", GeneralText(group.dDjoul_T20maxcalor()));
        set("dDjoul_T0mincalor", GeneralText(group.dDjoul_T0mincalor()));
        set("dDjoul_T0maxcalor", GeneralText(group.dDjoul_T0maxcalor()));
        set("dSqrtB20", GeneralText(group.dSqrtB20()));
        set("dSqrtB0", GeneralText(group.dSqrtB0()));
        set("bSize_Density",
            group.bSize_Density() == 0 ? PickedText(" г/см3\r\n g/sm3") : PickedText("кг/м3\r\nkg/m3"));
        set("dDensity_Gaz", GeneralText(group.dDensity_Gaz(0)));
        set("Density_GazTemp", GeneralText(-50));
        set("Density_GazNumber", IntegerText(1));
    }

    double coef = 0;
    const QString correction = CorrectionCoef(calib, calc, &coef) ? GeneralText(coef) : QuoteText(QString());
    set("Comp_dComp_CoefAdd", correction);
    set("Group_dComp_CoefAdd", correction);
    set("ConstCoef", calc == 1   ? GeneralText(calib.dCalib_Const1())
                     : calc == 3 ? GeneralText(calib.dCalib_Const3())
                                 : QuoteText(QString()));
    set("Comp_BenzinOctan", GeneralText(group.dGroup_Octan()));
    set("Comp_BenzinOctanMot", GeneralText(group.dGroup_OctanMot()));
    set("Comp_BenzinCetan", GeneralText(group.dGroup_Cetan()));
    if (calib.iCalib_PointCount() <= 0)
        return;
    const int d = group.bGroup_MainD(), base = group.bGroup_Base();
    const int p = data.rowIndex(QStringLiteral("GradGroupPointDataset"));
    const CalibrationPoint point = chrom.GroupPoint(g, p);
    set("Group_PointCount", IntegerText(calib.iCalib_PointCount()));
    set("Group_bGrad_Func", QuoteText(FunctionText(calib.bCalib_Func(), calc)));
    set("Group_bSize_Grad", QuoteText(UnitText(calib, calc, true)));
    set("Group_dGrad_SKO", GeneralText(HostSingle(calib.sCalib_SKO(2 * d + base))));
    set("Group_NumberGradPoint", IntegerText(p + 1));
    set("Group_dGrad_Conc", GeneralText(point.dPoint_Conc()));
    const bool volume = calc == 0 || calc == 2;
    set("Group_dGrad_Volume", volume ? GeneralText(point.dPoint_Volume()) : QuoteText(QStringLiteral("-")));
    set("VolumeName", volume ? PickedText("Объем\r\nVolume") : QuoteText(QStringLiteral("-")));
    set("kAll", QuoteText(CoefficientText(calib, d, base)));
    set("Group_bFlag_Out", YesNo(point.bPoint_Out()));
    set("Group_szName_Chrom", QuoteText(point.szPoint_Chrom()));
    set("Group_szDate", QuoteText(point.szPoint_Date()));
    set("Group_szTime", QuoteText(point.szPoint_Time()));
    set("dGrad_Error", GeneralText(point.dPoint_Error(d)));
    set("Group_Base", GeneralText(base == 0 ? point.dPoint_Area(d) : point.dPoint_Height(d)));
}

void BeforeGroupRow(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode || data.chromMode)
        return;
    const PrintSettings& w = data.printSettings;
    const int g = currentGroup(data, chrom);
    const GroupRecord group = chrom.group(g);
    const CalibrationRecord calib = chrom.groupCalibration(g);
    auto section = [&data](const char* name, bool on) {
        setSection(data.section(QString::fromLatin1(name)), on ? 1 : 0);
    };
    PropertyFlags f{};
    GroupPropertyFlags(data, chrom, group, f);
    section("MethodGroupProperies", f[6] && w.bPrintGroupProps());
    section("MethodMolMassa", f[0]);
    section("MethodMassCoef", f[1]);
    section("MethodDavlNasPara", f[2]);
    section("MethodPlotnost", f[3]);
    section("MethodPredelConc", f[4]);
    SetCalibSections(data, chrom, calib);
    section("MethodGroupGrad", w.bPrintGradCoefs());
    bool kept = false;
    for (int p = 0; p < calib.iCalib_PointCount() && !kept; ++p)
        kept = !chrom.GroupPoint(g, p).bPoint_Out();
    PutGraph(data, "Picture4", data.groupGradPictures, g, group.bGroup_DetOn(group.bGroup_MainD()) != 0, kept,
             IsRealFunction(calib.bCalib_Func(), chrom.bMeth_CalcMethod()));
}

} // namespace tarvex::reports

// The method component table: the refill of each component row and of its calibration points,
// the density and fugitivity rows of condensed gas, and the per-row section switching.

#include "MethodCalibText.h"
#include "MethodReport.h"
#include "MethodRows.h"

#include "Bilingual.h"
#include "JobRecord.h"
#include "MemoView.h"
#include "PictureView.h"
#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

#include <QStringList>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// The name of group number `n` (counted from 1); empty for no group or one the method lacks.
QString groupName(const JobRecord& chrom, int n) {
    // Group numbers count from 1 and are checked against both the method's group count and the
    // storage limit. So 0, a negative number, or a number past the method's groups gives an empty
    // name.
    return n >= 1 && n <= std::min(chrom.iMax_Group(), JobRecord::kMaxGroups)
               ? chrom.group(n - 1).szGroup_Name()
               : QString();
}

// The first group whose window holds the component (identification modes 0 and 2); -1 for none.
int windowGroup(const JobRecord& chrom, const ComponentRecord& c) {
    // Only time identification (mode 0) and index identification (mode 2) have group windows;
    // every other mode answers -1.
    const int mode = chrom.bMeth_IdentMode();
    if (mode != 0 && mode != 2)
        return -1;
    const int groups = std::min(chrom.iMax_Group(), JobRecord::kMaxGroups);
    for (int g = 0; g < groups; ++g) {
        const GroupRecord r = chrom.group(g);
        // Both bounds are strict, so a component exactly on a window edge is outside it. The loop
        // returns the first matching group in table order.
        const bool inside =
            mode == 0 ? r.dGroup_TimeBeg() < c.dComp_Time() && c.dComp_Time() < r.dGroup_TimeEnd()
                      : r.dGroup_IndexBeg() < c.dComp_Index() && c.dComp_Index() < r.dGroup_IndexEnd();
        if (inside)
            return g;
    }
    return -1;
}

QString octane(const JobRecord& chrom, const ComponentRecord& c, bool motor) {
    const auto value = [&](int g) {
        const GroupRecord r = chrom.group(g);
        return GeneralText(motor ? r.dGroup_OctanMot() : r.dGroup_Octan());
    };
    // A set second group slot decides the octane directly. If its number is past the method's
    // groups, a quoted 0 is printed and no windows are searched.
    const int second = c.iGroup_Num(1);
    if (second >= 1)
        return second <= std::min(chrom.iMax_Group(), JobRecord::kMaxGroups) ? value(second - 1)
                                                                             : QuoteText(QStringLiteral("0"));
    // Without a second group, a component that has a first group takes the octane of the window
    // that holds it. No match also prints a quoted 0.
    if (c.iGroup_Num(0) > 0) {
        const int g = windowGroup(chrom, c);
        if (g >= 0)
            return value(g);
    }
    return QuoteText(QStringLiteral("0"));
}

void setMemoVisible(tarvex::engine::Report& report, const char* name, bool on) {
    // A report without this memo object is left unchanged.
    if (auto* memo = report.findObject<tarvex::engine::MemoView>(QString::fromLatin1(name)))
        memo->visible = on;
}

} // namespace

bool CompTimePrinted(const JobRecord& chrom, const ComponentRecord& comp) {
    const int mode = chrom.bMeth_IdentMode();
    // In modes 1 and 2 the retention time is printed only for reper components; every other mode
    // prints it for all components.
    return !(mode == 1 || mode == 2) || comp.bComp_Reper();
}

bool CompIdentValue(const JobRecord& chrom, const ComponentRecord& comp, QString* title, double* value) {
    const int mode = chrom.bMeth_IdentMode(), kind = chrom.bMeth_IndexKind();
    // Mode 1 gives relative volume, and mode 2 gives index or boiling temperature for index kind 0
    // or 1. Any other combination sets the title to a dash, leaves *value alone and returns false.
    if (mode == 1) {
        *title = tarvex::Pick(QStringLiteral("Отн.объем\r\nRel.volume"));
        *value = comp.dComp_RelatV();
    } else if (mode == 2 && kind == 0) {
        *title = tarvex::Pick(QStringLiteral("Индекс\r\nIndex"));
        *value = comp.dComp_Index();
    } else if (mode == 2 && kind == 1) {
        *title = tarvex::Pick(QStringLiteral("Т.кипения\r\nT.boiling"));
        *value = comp.dComp_Tkip();
    } else {
        *title = QStringLiteral("-");
        return false;
    }
    return true;
}

QString CompTypeText(const ComponentRecord& comp) {
    // Each set flag adds its text followed by " ; ". A component with no flags gets an empty
    // string, and one with all three gets three entries, each with a trailing separator.
    QString type;
    if (comp.bComp_IntStd())
        type += tarvex::Pick(QStringLiteral("Внутр.стандарт\r\nInt.Standart")) + QStringLiteral(" ; ");
    if (comp.bComp_Reper())
        type += tarvex::Pick(QStringLiteral("Реперный\r\nReper")) + QStringLiteral(" ; ");
    if (comp.bComp_Main())
        type += tarvex::Pick(QStringLiteral("Основной\r\nMain")) + QStringLiteral(" ; ");
    return type;
}

QString CompGroupsText(const JobRecord& chrom, const ComponentRecord& comp) {
    QString groups;
    // Five group slots are read and any slot of 0 or less is skipped. A number beyond the method's
    // groups still adds an empty name and a separator.
    for (int i = 0; i < 5; ++i)
        if (comp.iGroup_Num(i) > 0)
            groups += groupName(chrom, comp.iGroup_Num(i)) + QStringLiteral(" ; ");
    return groups;
}

QString DetectorNames(const JobRecord& chrom, const std::uint8_t* on, bool groupRule) {
    const QStringList names = chrom.ChannelNames();
    (void)groupRule; // the channel-name list already holds the method's own names when it has them
    QStringList listed;
    // At most ten detectors are listed, and never more than the channel-name list holds; on must
    // point at ten flags.
    for (int d = 0; d < 10 && d < names.size(); ++d)
        if (on[d])
            listed << names.at(d);
    return listed.join(QLatin1Char(','));
}

QString MainDetectorName(const JobRecord& chrom, int d) {
    // An index outside the method's detector count gives an empty name, and QStringList::value
    // also gives an empty string when the name list is shorter.
    if (d < 0 || d >= chrom.DetectorCount())
        return {};
    return chrom.ChannelNames().value(d);
}

// Writes the report variables of the current component row. With pointMode it skips the
// component's own fields and writes only the calibration and current-point values. Nothing happens
// in design mode or outside method mode.
void FillCompRow(ReportSession& data, const JobRecord& chrom, bool pointMode) {
    if (data.designMode || !data.methodMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    auto set = [&report](const char* name, const QString& value) {
        report.setVariable(QString::fromLatin1(name), value);
    };
    // The table row is offset by the first component of the print range. A range starting at
    // component 5 gives first 4, so row index 2 reads component index 6, printed as number 7.
    const int c = CompRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethCompDataSet"));
    const ComponentRecord comp = chrom.component(c);
    const CalibrationRecord calib = chrom.componentCalibration(c);
    const int calc = chrom.bMeth_CalcMethod(), mode = chrom.bMeth_IdentMode();

    if (!pointMode) {
        set("CompNumber", IntegerText(c + 1));
        set("szComp_Name", QuoteText(comp.szComp_Name()));
        // For modes above 2 the time variable is not written and keeps its previous value.
        if (mode <= 2)
            set("dComp_Time", CompTimePrinted(chrom, comp) ? GeneralText(comp.dComp_Time())
                                                           : QuoteText(QStringLiteral("-")));
        set("dComp_RelatV", GeneralText(comp.dComp_RelatV()));
        set("dComp_Index", GeneralText(comp.dComp_Index()));
        set("dComp_Tkip", GeneralText(comp.dComp_Tkip()));
        set("dRTime_DTM", GeneralText(comp.dRTime_DTM()));
        set("dVRelat_DTM", GeneralText(comp.dVRelat_DTM()));
        set("dIndex_DTM", GeneralText(comp.dIndex_DTM()));

        // The gasoline group code is a space, the first letter of the first group's name, a dash,
        // and up to five letters of the third slot's group name. Groups "Paraffins" and "Normal"
        // give " P-Norma", and with no groups it is " -".
        QString benzin = QStringLiteral(" ");
        const QString first = groupName(chrom, comp.iGroup_Num(0));
        if (!first.isEmpty())
            benzin += first.left(1);
        benzin += QLatin1Char('-');
        benzin += groupName(chrom, comp.iGroup_Num(2)).left(5);
        set("Comp_BenzinGroup", QuoteText(benzin));
        set("Comp_BenzinOctan", octane(chrom, comp, false));
        set("Comp_BenzinOctanMot", octane(chrom, comp, true));

        set("bComp_Base", QuoteText(BaseText(comp.bComp_Base(), calc, chrom.bMeth_AddCalc())));
        QString header;
        double identValue = 0;
        // header is always set; identValue is used only when the call returns true.
        const bool hasIdentValue = CompIdentValue(chrom, comp, &header, &identValue);
        set("CompAddGraphHeader", QuoteText(header));
        set("CompAddGraphValue", hasIdentValue ? GeneralText(identValue) : QuoteText(QString()));
        // Both memos are hidden only in mode 0, where CompIdentValue has no value to give.
        setMemoVisible(report, "Memo308", mode != 0);
        setMemoVisible(report, "Memo309", mode != 0);

        set("CompType", QuoteText(CompTypeText(comp)));
        // The per-detector switches are copied into the ten-entry array that DetectorNames reads.
        std::uint8_t on[10];
        for (int d = 0; d < 10; ++d)
            on[d] = comp.bComp_DetOn(d);
        set("bComp_Det", QuoteText(DetectorNames(chrom, on, false)));
        set("bComp_MainD", QuoteText(MainDetectorName(chrom, comp.bComp_MainD())));

        set("dComp_Molekula", GeneralText(comp.dComp_Molekula()));
        set("dComp_Density", GeneralText(comp.dComp_Density()));
        set("dComp_MassCoef", GeneralText(comp.dComp_MassCoef()));
        set("dComp_PressPar", GeneralText(comp.dComp_PressPar()));
        set("dMin_Concen", GeneralText(comp.dMin_Concen()));
        set("dMax_Concen", GeneralText(comp.dMax_Concen()));
        set("bSize_Density",
            comp.bSize_Density() == 0 ? PickedText(" г/см3\r\n g/sm3") : PickedText("кг/м3\r\nkg/m3"));
        set("dDensity_Gaz", GeneralText(comp.dDensity_Gaz(0)));
        set("Density_GazTemp", IntegerText(-50));
        set("Density_GazNumber", IntegerText(1));
        set("dComp_RelDensity20", GeneralText(comp.dComp_RelDensity20()));
        set("dComp_RelDensity0", GeneralText(comp.dComp_RelDensity0()));
        set("dDjoul_T20min", GeneralText(comp.dDjoul_T20min()));
        set("dDjoul_T20max", GeneralText(comp.dDjoul_T20max()));
        set("dDjoul_T0min", GeneralText(comp.dDjoul_T0min()));
        set("dDjoul_T0max", GeneralText(comp.dDjoul_T0max()));
        set("dDjoul_T20mincalor", GeneralText(comp.dDjoul_T20mincalor()));
        set("dDjoul_T20maxcalor", GeneralText(comp.dDjoul_T20maxcalor()));
        set("dDjoul_T0mincalor", GeneralText(comp.dDjoul_T0mincalor()));
        set("dDjoul_T0maxcalor", GeneralText(comp.dDjoul_T0maxcalor()));
        set("dSqrtB20", GeneralText(comp.dSqrtB20()));
        set("dSqrtB0", GeneralText(comp.dSqrtB0()));
        set("iGroup_Num", QuoteText(CompGroupsText(chrom, comp)));
    }

    // The calibration variables are written in both modes. The correction coefficient prints only
    // for methods 1 to 3, and the constant only for methods 1 and 3.
    double coef = 0;
    set("Comp_dComp_CoefAdd", CorrectionCoef(calib, calc, &coef) ? GeneralText(coef) : QuoteText(QString()));
    set("ConstCoef", calc == 1   ? GeneralText(calib.dCalib_Const1())
                     : calc == 3 ? GeneralText(calib.dCalib_Const3())
                                 : QuoteText(QStringLiteral(" ")));
    // With no calibration points, the count, function, unit and point variables are not written
    // and keep their previous values.
    if (calib.iCalib_PointCount() <= 0)
        return;
    // The main detector and base choose slot 2*d+base for the deviation and the coefficients. They
    // also decide whether the point's area or its height is printed.
    const int d = comp.bComp_MainD(), base = comp.bComp_Base();
    const int p = data.rowIndex(QStringLiteral("GradCompPointDataset"));
    const CalibrationPoint point = chrom.CompPoint(c, p);
    set("Comp_PointCount", IntegerText(calib.iCalib_PointCount()));
    set("Comp_bGrad_Func", QuoteText(FunctionText(calib.bCalib_Func(), calc)));
    set("Comp_bSize_Grad", QuoteText(UnitText(calib, calc, false)));
    set("Comp_dGrad_SKO", GeneralText(HostSingle(calib.sCalib_SKO(2 * d + base))));
    set("Comp_NumberGradPoint", IntegerText(p + 1));
    set("Comp_dGrad_Conc", GeneralText(point.dPoint_Conc()));
    // Only methods 0 and 2 have a volume column; methods 1 and 3 print a quoted dash for both the
    // value and its title.
    const bool volume = calc == 0 || calc == 2;
    set("Comp_dGrad_Volume", volume ? GeneralText(point.dPoint_Volume()) : QuoteText(QStringLiteral("-")));
    set("VolumeName", volume ? PickedText("Объем\r\nVolume") : QuoteText(QStringLiteral("-")));
    set("Comp_bFlag_Out", YesNo(point.bPoint_Out()));
    set("Comp_szName_Chrom", QuoteText(point.szPoint_Chrom()));
    set("Comp_szDate", QuoteText(point.szPoint_Date()));
    set("Comp_szTime", QuoteText(point.szPoint_Time()));
    set("kAll", QuoteText(CoefficientText(calib, d, base)));
    set("dGrad_Error", GeneralText(point.dPoint_Error(d)));
    set("Comp_Base", GeneralText(base == 0 ? point.dPoint_Area(d) : point.dPoint_Height(d)));
}

// Writes the density and fugitivity variables for the current density and fugitivity records. They
// belong either to the current group row or to the current component row, each offset by the start
// of its print range. The values are set as number expressions, not as quoted text.
void FillDensityRow(ReportSession& data, const JobRecord& chrom, bool groupSection) {
    if (data.designMode || !data.methodMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    const auto* density = data.rowSource(QStringLiteral("MethodCompGroupPlotnist"));
    const auto* fugitivity = data.rowSource(QStringLiteral("MethodCompGroupFugitiv"));
    // A missing row source counts as record 0.
    const int r = density ? density->recNo() : 0;
    const int q = fugitivity ? fugitivity->recNo() : 0;
    // These are the pressures of the eight fugitivity rows. Record 3 prints 1.0, and a record
    // number outside 0 to 7 prints 0.
    static constexpr double kPressure[] = {0.05, 0.1, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    auto set = [&report](const char* name, double v) {
        report.setVariable(QString::fromLatin1(name), NumberExpression(v));
    };
    if (groupSection) {
        const int g = GroupRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethGroupDataset"));
        const GroupRecord rec = chrom.group(g);
        set("Plotnost1", rec.dDensity_Gaz(r));
        set("Fugitiv45", rec.dGroup_Fug45(q));
        set("Fugitiv-20", rec.dGroup_FugM20(q));
        set("Fugitiv-35", rec.dGroup_FugM35(q));
        set("Fugitiv-40", rec.dGroup_FugM40(q));
    } else {
        const int c = CompRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethCompDataSet"));
        const ComponentRecord rec = chrom.component(c);
        set("Plotnost1", rec.dDensity_Gaz(r));
        set("Fugitiv45", rec.dComp_Fug45(q));
        set("Fugitiv-20", rec.dComp_FugM20(q));
        set("Fugitiv-35", rec.dComp_FugM35(q));
        set("Fugitiv-40", rec.dComp_FugM40(q));
    }
    set("Fugitiv1", q >= 0 && q < 8 ? kPressure[q] : 0.0);
}

// Switches the sections of one component row from its property flags before the row prints. It is
// skipped in design mode and in chromatogram mode.
void BeforeCompRow(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode || data.chromMode)
        return;
    const PrintSettings& w = data.printSettings;
    const int c = CompRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethCompDataSet"));
    const ComponentRecord comp = chrom.component(c);
    const CalibrationRecord calib = chrom.componentCalibration(c);
    auto section = [&data](const char* name, bool on) {
        setSection(data.section(QString::fromLatin1(name)), on ? 1 : 0);
    };
    // Flag order: 0 molar mass, 1 mass coefficient, 2 vapour pressure, 3 density, 4 concentration
    // limit, 5 boiling temperature, 6 any of those, 7 time window, 8 groups, 9 type.
    PropertyFlags f{};
    CompPropertyFlags(data, chrom, comp, f);
    section("MethodCompGroup", f[8]);
    section("MethodCompType", f[9]);
    const int mode = chrom.bMeth_IdentMode();
    // The time window section is only switched in modes 1 and 2; in other modes its state is left
    // as it was.
    if (mode == 1 || mode == 2)
        section("MethodCompTimeWindow", f[7]);
    // The properties section needs both a property on this row and the print setting.
    section("MethodCompPoperties", f[6] && w.bPrintCompProps());
    section("MethodMolMassa", f[0]);
    section("MethodMassCoef", f[1]);
    section("MethodDavlNasPara", f[2]);
    section("MethodPlotnost", f[3]);
    section("MethodPredelConc", f[4]);
    section("MethodTKip", f[5]);
    SetCalibSections(data, chrom, calib);
    section("MethodCompGrad", w.bPrintGradCoefs());

    // kept becomes true at the first point not marked out. With no points it stays false and
    // PutGraph shows no graph.
    bool kept = false;
    for (int p = 0; p < calib.iCalib_PointCount() && !kept; ++p)
        kept = !chrom.CompPoint(c, p).bPoint_Out();
    // The component index c selects the picture. measured is true when the component's main
    // detector is switched on.
    PutGraph(data, "Picture3", data.compGradPictures, c, comp.bComp_DetOn(comp.bComp_MainD()) != 0, kept,
             IsRealFunction(calib.bCalib_Func(), chrom.bMeth_CalcMethod()));
}

// The deviation and coefficient sections also need coefficient printing and at least one point.
// MethodGradPCoef follows methods 1 to 3 alone, and the relative coefficient section shows only
// for code 8 under methods 1 and 3.
void SetCalibSections(ReportSession& data, const JobRecord& chrom, const CalibrationRecord& calib) {
    const PrintSettings& w = data.printSettings;
    const int calc = chrom.bMeth_CalcMethod(), func = calib.bCalib_Func();
    const bool points = calib.iCalib_PointCount() > 0;
    auto section = [&data](const char* name, bool on) {
        setSection(data.section(QString::fromLatin1(name)), on ? 1 : 0);
    };
    section("MethodGradFunc_SCO", w.bPrintGradCoefs() && points && IsRealFunction(func, calc));
    // Codes 0 to 6 are the ones CoefficientText has coefficient lists for.
    section("MethodGradCoef", w.bPrintGradCoefs() && points && func <= 6);
    section("MethodGradPCoef", calc >= 1 && calc <= 3);
    section("MethodOtnCoef", (calc == 1 || calc == 3) && func == 8);
}

void PutGraph(ReportSession& data, const char* pictureName, const std::vector<QImage>& list, int index,
              bool measured, bool anyPointKept, bool realFunction) {
    auto* graph = data.section(QStringLiteral("MethodGradGraph"));
    // The graph section is hidden first, so every early return below leaves it hidden.
    setSection(graph, 0);
    auto* picture =
        data.commonReport().findObject<tarvex::engine::PictureView>(QString::fromLatin1(pictureName));
    // Any of these leaves the picture as it was: no picture object, graph printing off, an empty
    // list, an unmeasured component, all points out, an index out of range, or a null image.
    if (!picture || !data.printSettings.bPrintGradGraph() || list.empty() || !measured || !anyPointKept ||
        index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)].isNull())
        return;
    picture->picture = list[static_cast<std::size_t>(index)];
    // The picture is assigned even for the relative coefficient, but the section is shown only for
    // a real function.
    setSection(graph, realFunction ? 1 : 0);
}

} // namespace tarvex::reports

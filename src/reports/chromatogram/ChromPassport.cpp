/*
 * Builds the first-page "passport" of the chromatogram and method reports by writing named
 * variables and memo texts into the session's common report from a JobRecord and the print
 * settings. FillPassport is the entry point. It reads the chromatogram and method flags once, then
 * sets each variable through a small lambda. It calls the free text helpers above it to turn
 * numeric codes into labels. It also calls FindInternalStandard, which stores the found component
 * index in the session as a side effect. Nothing is written in design mode.
 */
#include "ChromPassport.h"

#include "Bilingual.h"
#include "ChromHooks.h"
#include "JobRecord.h"
#include "MemoView.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

using tarvex::Pick;

// Writes text only when the report holds a MemoView of that name; a template without the memo is
// skipped silently rather than failing.
void setMemo(tarvex::engine::Report& report, const QString& name, const QString& text) {
    if (auto* memo = report.findObject<tarvex::engine::MemoView>(name))
        memo->text = text;
}

} // namespace

// Codes 0 to 2 have their own label; any other code returns `current` unchanged, so a caller can
// keep a text it already has.
QString IdentModeText(int mode, const QString& current) {
    switch (mode) {
    case 0: return Pick(QStringLiteral("Время\r\nTime"));
    case 1: return Pick(QStringLiteral("Относительный обьем\r\nRelative volume"));
    case 2: return Pick(QStringLiteral("Индексы Ковача\r\nCovash Indexes"));
    default: return current;
    }
}

// Same scheme as IdentModeText: three known codes, and any other code falls back to `current`.
QString PeakChoiceText(int choice, const QString& current) {
    switch (choice) {
    case 0: return Pick(QStringLiteral("Ближайший по времени\r\nNearest on time"));
    case 1: return Pick(QStringLiteral("Максимальная высота\r\nMaximal heigth"));
    case 2: return Pick(QStringLiteral("Максимальная площадь\r\nMaximal area"));
    default: return current;
    }
}

// Unknown codes give an empty string rather than a fallback, unlike the two functions above.
QString SampleModeText(int k) {
    switch (k) {
    case 0: return Pick(QStringLiteral("Инжекция\r\nInjection"));
    case 1: return Pick(QStringLiteral("Проба\r\nSample"));
    case 2: return Pick(QStringLiteral("Шаг серии\r\nSeries"));
    default: return {};
    }
}

QString SolventText(int k) {
    // Index k maps straight to a letter, so 0 gives "A" and 3 gives "D"; negatives and values from
    // 4 up give an empty string.
    static const char* const kNames[] = {"A", "B", "C", "D"};
    return k >= 0 && k < 4 ? QString::fromLatin1(kNames[k]) : QString();
}

QString ConcentrationUnitText(int code) {
    static const char* const kUnits[] = {
        " мкг/мл\r\nmcg/ml", " мг/мл\r\nmg/ml", " мг/л\r\nmg/l", " мг/м3\r\nmg/m3",
        " мг/кг\r\nmg/kg",   " %обьем.",        " %мас.",        " ppm обьем.",
        " ppm мас.",         " %обьем.",        " %мас.",        " г/100м3\r\ng/100m3",
        " мкг/л\r\nmkg/l"};
    // The upper bound 12 matches the thirteen entries of kUnits, so every accepted code indexes
    // inside the array.
    return code >= 0 && code <= 12 ? Pick(QString::fromUtf8(kUnits[code])) : QString();
}

QString GasTypeName(int index) {
    static const char* const kGases[] = {"Азот", "Гелий", "Водород", "Аргон"};
    // The index is clamped, not rejected: -2 reads as entry 0 and 7 reads as entry 3, so any int
    // yields a name.
    return QString::fromUtf8(kGases[index < 0 ? 0 : index > 3 ? 3 : index]);
}

QString HostDateTimeText(double stamp) {
    // Non-finite stamps and stamps beyond three million days in either direction give an empty
    // text. The bound keeps the millisecond product well inside qint64.
    if (!std::isfinite(stamp) || std::fabs(stamp) > 3e6)
        return {};
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // Day fractions become milliseconds, rounded to the nearest one. For example, 1.5 gives
    // 129600000 ms, which prints as "31.12.1899 12:00:00".
    const auto ms = static_cast<qint64>(std::llround(stamp * 86400000.0));
    const QDateTime when = base.addMSecs(ms);
    // The same day-first form the report's own [Date] prints, whatever the machine's locale.
    return when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString FindInternalStandard(ReportSession& data, const JobRecord& chrom) {
    // Reset first, so an index from an earlier call never survives when no component is flagged
    // now.
    data.internalStandardDetector = -1;
    QString name;
    // Stops at whichever is smaller, iIdent_Last() or the kMaxComps cap. When several components
    // are flagged, the last one wins; with flags on 2 and 5, the index is 5 and the name is
    // component 5's.
    for (int i = 0; i <= chrom.iIdent_Last() && i < JobRecord::kMaxComps; ++i) {
        if (chrom.component(i).bComp_IntStd()) {
            data.internalStandardDetector = i;
            name = chrom.component(i).szComp_Name();
        }
    }
    return name;
}

void FillPassport(ReportSession& data, JobRecord& chrom) {
    // In design mode the template is shown as authored, so no variable or memo is touched.
    if (data.designMode)
        return;
    tarvex::engine::Report& r = data.commonReport();
    // C and M are not exclusive. When both are set, both groups of variables are written.
    const bool C = data.chromMode;
    const bool M = data.methodMode;
    const PrintSettings& ps = data.printSettings;
    // Every variable goes through this lambda, which only widens the Latin-1 name; the value is
    // passed as already formatted.
    auto set = [&r](const char* name, const QString& value) {
        r.setVariable(QString::fromLatin1(name), value);
    };

    if (C) {
        set("szFileMethod", QuoteText(chrom.szFileMethod()));
        set("FooterString", QuoteText(ps.szNameFile()));
    }
    // Runs after the chromatogram branch. With both modes on, FooterString ends up holding the
    // method name, not the file name.
    if (M)
        set("FooterString", QuoteText(chrom.szNameMethod()));
    set("bType_Device", QuoteText(chrom.DeviceTypeName(M)));
    set("bType_MultiDet", QuoteText(chrom.DetectorSetName()));
    set("bWork_Dets", QuoteText(chrom.JoinedDetectorNames()));
    if (C)
        set("bChrom_Num", IntegerText(chrom.bChrom_Num()));
    set("szNameFile", QuoteText(ps.szNameFile()));
    if (C) {
        set("szTime", QuoteText(HostDateTimeText(chrom.dChr_DateTime())));
        set("szNameChrom", QuoteText(chrom.szNameChrom()));
    }
    if (M)
        set("szNameMethod", QuoteText(chrom.szNameMethod()));
    // Both memos are filled whatever the mode, from the chromatogram comment and the method
    // comment respectively.
    setMemo(r, QStringLiteral("Memo251"), chrom.szChromComment());
    setMemo(r, QStringLiteral("Memo270"), chrom.szMeth_Comment());
    if (C)
        set("szNameMan", QuoteText(chrom.szNameMan()));
    set("iMax_Comp", IntegerText(chrom.iMax_Comp()));
    set("iMax_Group", IntegerText(chrom.iMax_Group()));
    set("GroupTimeOrIndex", chrom.bMeth_IdentMode() == 2
                                ? PickedText("Интервал индексов\r\nIndex interval,min")
                                : PickedText("Интервал времени,мин\r\nTime interval,min"));
    // Device type 8 reports its own three temperatures; every other type reports the five
    // temperatures of the other group instead.
    if (chrom.bType_Device() == 8) {
        set("dContrDx8_TempI1", NumberExpression(chrom.dContrDx8_TempI1()));
        set("dContrDx8_TempI2", NumberExpression(chrom.dContrDx8_TempI2()));
        set("dContrDx8_TempPK", NumberExpression(chrom.dContrDx8_TempPK()));
    } else {
        set("dContrQsl_TempD1", NumberExpression(chrom.dContrQsl_TempD1()));
        set("dContrQsl_TempD2", NumberExpression(chrom.dContrQsl_TempD2()));
        set("dContrQsl_TempD3", NumberExpression(chrom.dContrQsl_TempD3()));
        set("dContrQsl_TempI1", NumberExpression(chrom.dContrQsl_TempI1()));
        set("dContrQsl_TempI2", NumberExpression(chrom.dContrQsl_TempI2()));
    }
    set("bSpr_IDTP1", GeneralText(chrom.bSpr_IDTP1()));
    set("bSpr_IDTP2", GeneralText(chrom.bSpr_IDTP2()));
    set("iEZD_Diapazon", IntegerText(chrom.iEZD_Diapazon()));
    set("dContr_TempC0", GeneralText(chrom.dContr_TempC0()));
    set("dContr_PressC01", GeneralText(chrom.dContr_PressC01()));
    set("dContr_PressC02", GeneralText(chrom.dContr_PressC02()));
    set("bNum_Col", IntegerText(chrom.bNum_Col() + 1));

    if (C) {
        // Only codes 0 and 1 produce a label. Any other code leaves the variable unset, so the
        // report keeps whatever value it had before.
        auto columnType = [&](const char* name) {
            if (chrom.bType_Column1() == 0)
                set(name, PickedText("Насадочная\r\nPacked"));
            else if (chrom.bType_Column1() == 1)
                set(name, PickedText("Капиллярная\r\nCapillary"));
        };
        set("dCol_Leng1", GeneralText(chrom.dCol_Leng1()));
        set("dCol_Diam1", GeneralText(chrom.dCol_Diam1()));
        set("szCol_Name1", QuoteText(chrom.szCol_Name1()));
        // Both columns take their label from bType_Column1.
        columnType("bType_Column1");
        set("szCol_Factory1", QuoteText(chrom.szCol_Factory1()));
        set("szCol_AddName1", QuoteText(chrom.szCol_AddName1()));
        set("dCol_Leng2", GeneralText(chrom.dCol_Leng2()));
        set("dCol_Diam2", GeneralText(chrom.dCol_Diam2()));
        set("szCol_Name2", QuoteText(chrom.szCol_Name2()));
        set("szCol_Factory2", QuoteText(chrom.szCol_Factory2()));
        set("szCol_AddName2", QuoteText(chrom.szCol_AddName2()));
        // The host keeps one column type for both columns.
        columnType("bType_Column2");
    }
    set("bFlag_Flame", YesNo(ps.bFlag_Flame()));
    set("iFlameTime", GeneralText(ps.iFlameTime()));
    // The kNoSampleNumber marker is printed as a quoted dash instead of the number.
    if (C)
        set("iNumProba", chrom.iNumProba() == JobRecord::kNoSampleNumber ? QuoteText(QStringLiteral("-"))
                                                                         : IntegerText(chrom.iNumProba()));
    set("dFlameHyd", GeneralText(ps.dFlameHyd()));
    set("dFlameAir", GeneralText(ps.dFlameAir()));
    // These values exist only for a chromatogram. A non-finite volume is shown as a dash, not
    // passed to the formatter.
    if (C) {
        set("dVolume",
            std::isfinite(chrom.dVolume()) ? GeneralText(chrom.dVolume()) : QuoteText(QStringLiteral("-")));
        setMemo(r, QStringLiteral("Memo8"), chrom.szChr_SampleName());
    }
    // Volume units use 0 for µl, 1 for ml and 2 for g; any other code gives an empty quoted text.
    switch (chrom.bSize_Volume()) {
    case 0: set("bSize_Volume", PickedText("мкл\r\nmcl")); break;
    case 1: set("bSize_Volume", PickedText("мл\r\nml")); break;
    case 2: set("bSize_Volume", PickedText("г\r\ng")); break;
    default: set("bSize_Volume", QuoteText(QString())); break;
    }
    set("bSize_Conc", QuoteText(ConcentrationUnitText(chrom.bSize_Conc())));
    set("bSize_VolumeInt", chrom.bSize_VolumeInt() == 1   ? PickedText("мл\r\nml")
                           : chrom.bSize_VolumeInt() == 0 ? PickedText("г\r\ng")
                                                          : QuoteText(QString()));
    set("dContr_Times", GeneralText(chrom.dContr_Times()));
    set("dContr_TempD", GeneralText(chrom.dContr_TempD()));
    set("dContr_TempI", GeneralText(chrom.dContr_TempI()));
    set("ChrgGas1", GeneralText(chrom.ChrgGas1()));
    set("ChrgGas2", GeneralText(chrom.ChrgGas2()));
    set("ChrgGas3", GeneralText(chrom.ChrgGas3()));
    set("ChrgGas4", GeneralText(chrom.ChrgGas4()));
    set("ChrgAir", GeneralText(chrom.ChrgAir()));
    set("ChrgH2", GeneralText(chrom.ChrgH2()));
    // Produces ChrgGasType1 to ChrgGasType4 from the four print-setting entries. GasTypeName
    // clamps each one, so an out-of-range code still names a gas.
    for (int k = 0; k < 4; ++k)
        r.setVariable(QStringLiteral("ChrgGasType%1").arg(k + 1), QuoteText(GasTypeName(ps.bChrgGasType(k))));
    set("SplitChrgGas1", GeneralText(chrom.SplitChrgGas1()));
    set("SplitChrgGas2", GeneralText(chrom.SplitChrgGas2()));
    set("SplitChrgGas3", GeneralText(chrom.SplitChrgGas3()));
    set("SplitChrgGas4", GeneralText(chrom.SplitChrgGas4()));
    set("SplitDelay", NumberExpression(chrom.SplitDelay()));
    set("EconomiaChrgGas1", GeneralText(chrom.EconomiaChrgGas1()));
    set("EconomiaChrgGas2", GeneralText(chrom.EconomiaChrgGas2()));
    set("EconomiaChrgGas3", GeneralText(chrom.EconomiaChrgGas3()));
    set("EconomiaChrgGas4", GeneralText(chrom.EconomiaChrgGas4()));
    set("EconomiaTimeVcl", IntegerText(chrom.EconomiaTimeVcl()));
    set("ProduvkaChrgGas1", GeneralText(chrom.ProduvkaChrgGas1()));
    set("ProduvkaChrgGas2", GeneralText(chrom.ProduvkaChrgGas2()));
    set("ProduvkaChrgGas3", GeneralText(chrom.ProduvkaChrgGas3()));
    set("ProduvkaChrgGas4", GeneralText(chrom.ProduvkaChrgGas4()));
    set("ProduvkaTime", GeneralText(chrom.ProduvkaTime()));
    set("ProduvkaColumnTemp", GeneralText(chrom.ProduvkaColumnTemp()));
    set("ProduvkadBlow_Press", GeneralText(chrom.ProduvkadBlow_Press()));

    set("bType_Calcul", QuoteText(chrom.CalcMethodName(QString())));
    set("bIdent_Type", QuoteText(IdentModeText(chrom.bMeth_IdentMode())));
    set("IntStandart", QuoteText(chrom.CalcMethodName(FindInternalStandard(data, chrom))));
    set("bIdent_Peak", QuoteText(PeakChoiceText(chrom.bIdent_Peak())));
    set("bIdent_ReperPeak", QuoteText(PeakChoiceText(chrom.bIdent_ReperPeak())));
    // This block and the two that follow set their variable only for the listed codes. Other codes
    // leave the earlier value in place.
    if (chrom.bType_Index() == 1)
        set("bType_Index", PickedText("Логарифмический\r\nLogarithmic"));
    else if (chrom.bType_Index() == 2)
        set("bType_Index", PickedText("Линейный\r\nLinear"));
    if (chrom.bType_ProcIndex() == 1)
        set("bType_ProcIndex", PickedText("с идентификацией\r\nWith identification"));
    else if (chrom.bType_ProcIndex() == 2)
        set("bType_ProcIndex", PickedText("без идентификации\r\nWithout identification"));
    if (chrom.bMeth_IndexKind() == 0)
        set("bBase_Index", PickedText("Время\r\nTime"));
    else if (chrom.bMeth_IndexKind() == 1)
        set("bBase_Index", PickedText("Температура кипения\r\nTemperature of boiling"));
    set("dProc_TimeNoSorb", GeneralText(chrom.dProc_TimeNoSorb()));
    set("bProc_All", YesNo(chrom.bProc_All()));

    set("dSampl_VolumeG", GeneralText(chrom.dSampl_VolumeG()));
    set("bSampl_NumInjG", GeneralText(chrom.bSampl_NumInjG()));
    set("bSampl_TimeInG", GeneralText(chrom.bSampl_TimeInG()));
    set("dSampl_VolumeW", GeneralText(chrom.dSampl_VolumeW()));
    set("bSampl_NFirst", IntegerText(chrom.bSampl_NFirst()));
    set("bSampl_NLast", IntegerText(chrom.bSampl_NLast()));
    set("bSampl_NInject", IntegerText(chrom.bSampl_NInject()));
    set("bSampl_NumPump", IntegerText(chrom.bSampl_NumPump()));
    set("bSampl_SpeedIn", IntegerText(chrom.bSampl_SpeedIn()));
    set("bSampl_SpeedOut", IntegerText(chrom.bSampl_SpeedOut()));
    set("bSampl_TimWash", IntegerText(chrom.bSampl_TimWash()));
    set("bSampl_TimInj", IntegerText(chrom.bSampl_TimInj()));
    set("dKran_TimeOP", GeneralText(chrom.dKran_TimeOP()));
    set("dKran_Time1", GeneralText(chrom.dKran_Time1()));
    set("dKran_Time2", GeneralText(chrom.dKran_Time2()));
    set("dDRP_TempProba", GeneralText(chrom.dDRP_TempProba()));
    set("dDRP_TempKran", GeneralText(chrom.dDRP_TempKran()));
    set("iDRP_TimeGazOut", IntegerText(chrom.iDRP_TimeGazOut()));
    set("iDRP_NumAnal", IntegerText(chrom.iDRP_NumAnal()));
    set("dDRP_Volume", GeneralText(chrom.dDRP_Volume()));
    set("dDRP_TimeGazIn", GeneralText(chrom.dDRP_TimeGazIn()));

    set("bHT300_TypePreWash", QuoteText(SampleModeText(chrom.bHT300_TypePreWash())));
    set("bHT300_SolventPreWash", QuoteText(SolventText(chrom.bHT300_SolventPreWash())));
    set("dHT300_VolumePreWash", GeneralText(chrom.dHT300_VolumePreWash()));
    set("bHT300_NumPreWash", IntegerText(chrom.bHT300_NumPreWash()));
    set("bHT300_TypePostWash", QuoteText(SampleModeText(chrom.bHT300_TypePostWash())));
    set("bHT300_SolventPostWash", QuoteText(SolventText(chrom.bHT300_SolventPostWash())));
    set("dHT300_VolumePostWash", GeneralText(chrom.dHT300_VolumePostWash()));
    set("bHT300_NumPostWash", IntegerText(chrom.bHT300_NumPostWash()));
    set("dHT300_VolumeSampleWash", GeneralText(chrom.dHT300_VolumeSampleWash()));
    set("bHT300_NumSampleWash", IntegerText(chrom.bHT300_NumSampleWash()));
    set("dHT300_Volume", GeneralText(chrom.dHT300_Volume()));
    set("dHT300_VolumeAir", NumberExpression(chrom.dHT300_VolumeAir()));
    set("bHT300_TimeViscosity", IntegerText(chrom.bHT300_TimeViscosity()));
    set("bHT300_NumSroke", IntegerText(chrom.bHT300_NumSroke()));
    set("iHT300_SpeedOut", IntegerText(chrom.iHT300_SpeedOut()));
    set("iHT300_SpeedIn", IntegerText(chrom.iHT300_SpeedIn()));
    set("bHT300_TimeWaitPre", IntegerText(chrom.bHT300_TimeWaitPre()));
    set("bHT300_TimeWaitPost", IntegerText(chrom.bHT300_TimeWaitPost()));
    set("dHT300_VolumeAirGap", GeneralText(chrom.dHT300_VolumeAirGap()));
    set("dHT300_VolumeIntStandart", GeneralText(chrom.dHT300_VolumeIntStandart()));
    set("bHT300_NumIntStandart", IntegerText(chrom.bHT300_NumIntStandart()));
    // Codes 0 to 3 each have a label; anything else gives an empty quoted text.
    switch (chrom.bHT300_TypeInjector()) {
    case 0: set("bHT300_TypeInjector", PickedText("Первый испаритель\r\nFirst injector")); break;
    case 1: set("bHT300_TypeInjector", PickedText("Второй испаритель\r\nSecond injector")); break;
    case 2: set("bHT300_TypeInjector", PickedText("Одна проба в 2 испарителя\r\n")); break;
    case 3: set("bHT300_TypeInjector", PickedText("Разные пробы в 2 испарителя\r\n")); break;
    default: set("bHT300_TypeInjector", QuoteText(QString())); break;
    }
    set("bHT300_TypeInjection", chrom.bHT300_TypeInjection() == 1 ? PickedText("Серия\r\nSeries")
                                                                  : PickedText("Одиночная\r\nSingle"));
    set("bHT300_FirstVial", IntegerText(chrom.bHT300_FirstVial()));
    set("bHT300_LastVial", IntegerText(chrom.bHT300_LastVial()));
    set("bHT300_NumOneVialSeries", IntegerText(chrom.bHT300_NumOneVialSeries()));
    set("bHT300_Vial", IntegerText(chrom.bHT300_Vial()));
    // Anything other than single (0) or dual (1) gives an empty quoted text.
    switch (chrom.bHT300_TypeIntAirGap()) {
    case 0: set("bHT300_TypeIntAirGap", PickedText("Одиночный\r\nSingle")); break;
    case 1: set("bHT300_TypeIntAirGap", PickedText("Двойной\r\nDual")); break;
    default: set("bHT300_TypeIntAirGap", QuoteText(QString())); break;
    }

    if (C) {
        // Calculation methods above 1 get a single space. Otherwise the undetectable share is
        // printed with a "%" sign; a share of 2.5 reads as the label, then the formatted 2.5, then
        // "%".
        const QString addOn = chrom.bMeth_CalcMethod() > 1
                                  ? QStringLiteral(" ")
                                  : Pick(QStringLiteral("Недетектируемый компонент ")) +
                                        GeneralNumber(chrom.dUndetectablePct(), 7, 3) + QLatin1Char('%');
        set("ChromPeakAddOn", QuoteText(addOn));
        set("IdentAddOn", QuoteText(IdentAddOnLine(data, chrom)));
    }
}

} // namespace tarvex::reports

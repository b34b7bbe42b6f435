// The identification table of the chromatogram report (IdentHeader, IdentValue, IdentSumma) and
// the line above it that tells the facts of the additional calculation.

#include "ChromHooks.h"
#include "ChromTables.h"
#include "ChromTables_p.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <algorithm>

namespace tarvex::reports {

using namespace tarvex::intake;

using namespace detail;

QString ConcentrationName(const JobRecord& chrom, int n) {
    switch (n) {
    case 1: return chrom.szConc_Name1();
    case 2: return chrom.szConc_Name2();
    case 3: return chrom.szConc_Name3();
    default: return {};
    }
}

// Header text for identification column `column` (1 to 10). Column 4 depends on the identification
// mode: time, relative volume, or index. In index mode, bMeth_IndexKind 0 gives an index header
// and 1 a boiling-point header. Any other mode or kind leaves the header empty.
QString IdentColumnHeader(const JobRecord& chrom, int column) {
    const int mode = chrom.bMeth_IdentMode();
    switch (column) {
    case 1: return QStringLiteral("№");
    case 2: return pick(u"Компонент\r\nComponent");
    case 3: return pick(u"Детектор\r\nDetector");
    case 4:
        if (mode == kModeTime)
            return pick(u"Время,мин\r\nTime,min");
        if (mode == kModeRelVolume)
            return pick(u"Отн.объем\r\nRel.volume");
        if (mode == kModeIndex && chrom.bMeth_IndexKind() == 0)
            return pick(u"Индекс\r\nIndex");
        if (mode == kModeIndex && chrom.bMeth_IndexKind() == 1)
            return pick(u"Т.кипения\r\nB.point");
        return {};
    // Only time mode adds the minutes unit to the window header.
    case 5: return pick(u"Окно\r\nWindow") + (mode == kModeTime ? pick(u",мин\r\n,min") : QString());
    case 6:
    case 7:
    // Columns 6, 7 and 8 map to concentration names 1, 2 and 3 (for example, column 7 gives name
    // 2).
    case 8: return ConcentrationName(chrom, column - 5);
    case 9: return pick(u"Высота,мв\r\nHeigth,mv");
    case 10: return pick(u"Площадь,мв*мин\r\nArea,mv*min");
    default: return {};
    }
}

// Text of one identification cell. With bIdent_ByComp set, rows run over method components 0 to
// iMax_Comp()-1; otherwise they run over identification records 0 to the last one that lastRow
// yields.
QString IdentValue(const JobRecord& chrom, const PrintSettings& settings, int row, int column,
                   bool forceGeneral, const QLocale& numbers) {
    const int lastIdent = lastRow(chrom.iIdent_Last(), JobRecord::kMaxIdent);
    const bool byComponent = settings.bIdent_ByComp() != 0;
    // A row outside that range prints empty in every column.
    if (row < 0 || row > (byComponent ? chrom.iMax_Comp() - 1 : lastIdent))
        return {};

    // In component order the row is a method component, found when an identification record
    // names it (the first such record); otherwise the row is the identification record itself.
    int identIndex = row;
    if (byComponent) {
        identIndex = -1;
        // The identIndex < 0 test ends the scan at the first matching record.
        for (int i = 0; i <= lastIdent && identIndex < 0; ++i)
            if (chrom.ident(i).iIdent_Comp() == row)
                identIndex = i;
    }
    const bool found = identIndex >= 0;
    const IdentRecord ident = chrom.ident(identIndex);
    PeakRecord peak;
    ComponentRecord comp;
    QString detectorName;
    if (found) {
        // A peak list no detector holds names no peak: its fields read as zero rather than as
        // some other detector's peak.
        const int detector = detectorOfPeakList(chrom, ident.bIdent_PeakList());
        if (detector >= 0) {
            const DetectorEntry& entry = chrom.detector(detector);
            detectorName = entry.szDet_Name;
            peak = chrom.peak(recordIndex(entry.iDet_FirstPeak, ident.iIdent_Peak()));
        }
        // A component index beyond iMax_Comp leaves `comp` default, so its name and windows read
        // as empty or zero.
        if (ident.iIdent_Comp() <= chrom.iMax_Comp())
            comp = chrom.component(ident.iIdent_Comp());
    } else {
        // A component that no record names shows its method values and its main detector's name.
        // Its concentration, height and area columns print a dash.
        comp = chrom.component(row);
        detectorName = chrom.detector(comp.bComp_MainD()).szDet_Name;
    }

    const int mode = chrom.bMeth_IdentMode();
    const auto number = [&](double value) {
        // Each column has its own format code, at index column-1. forceGeneral and the locale are
        // passed through to FormatByCode.
        return FormatByCode(settings.bIdentCol_Format(column - 1), forceGeneral, value, numbers);
    };
    const QString dash = QStringLiteral("-");
    switch (column) {
    // Rows are numbered from 1. The row is widened before the increment.
    case 1: return QString::number(static_cast<std::int64_t>(row) + 1);
    case 2: return comp.szComp_Name().left(50);
    case 3: return detectorName;
    case 4:
        if (mode == kModeTime)
            return number(found ? peak.fPeak_Time() : comp.dComp_Time());
        if (mode == kModeRelVolume)
            return number(found ? peak.fPeak_RelVolume() : comp.dComp_RelatV());
        if (mode == kModeIndex)
            return number(found ? peak.fPeak_Index() : comp.dComp_Index());
        return {};
    case 5:
        // The window comes from the component whether or not a record was found.
        if (mode == kModeTime)
            return number(comp.dRTime_DTM());
        if (mode == kModeRelVolume)
            return number(comp.dVRelat_DTM());
        if (mode == kModeIndex) // a reference peak is found by time even in index identification
            return number(comp.bComp_Reper() ? comp.dRTime_DTM() : comp.dIndex_DTM());
        return {};
    case 6:
    case 7:
    // Concentration indices 0 to 2: column 6 reads fIdent_Conc(0) and column 8 reads
    // fIdent_Conc(2).
    case 8: return found ? number(ident.fIdent_Conc(column - 6)) : dash;
    case 9: return found ? number(peak.fPeak_Height()) : dash;
    case 10: return found ? number(peak.fPeak_Area()) : dash;
    default: return {};
    }
}

// The sum row has values only under columns 6 to 10. dIdentSum is indexed column-6, so column 9
// (height) reads sum 3. The column's own format code is used, with forceGeneral false.
QString IdentColumnSum(const JobRecord& chrom, const PrintSettings& settings, int column) {
    if (column < 6 || column > 10)
        return {};
    return FormatByCode(settings.bIdentCol_Format(column - 1), false, chrom.dIdentSum(column - 6));
}

namespace {

// g5 and g7 are shorthands for the two GeneralNumber argument sets used by the add-on line.
QString g5(double value) {
    return GeneralNumber(value, 5, 3);
}
QString g7(double value) {
    return GeneralNumber(value, 7, 3);
}

} // namespace

// Builds the line piece by piece from the calculation method and the additional-calculation code,
// appending in the order of the checks below. The session argument is not read.
QString IdentAddOnLine(const ReportSession& /*data*/, const JobRecord& chrom) {
    const int method = chrom.bMeth_CalcMethod();
    const int addCalc = chrom.bMeth_AddCalc();
    QString line;
    if (method == 1 && addCalc == 3)
        line += pick(u"Процент неизвестных = ") + g5(chrom.dAdd_UnknownPct()) + QStringLiteral(" ;");
    if (method == 1 && addCalc == 4)
        line += pick(u"Плотность бензина,г/см3 = ") + g5(chrom.dAdd_GasolineDensity()) + QStringLiteral(" ;");
    if (method == 2 && addCalc == 2) {
        // In method 2 with code 2, each gas figure appears only when it is positive. When none is
        // positive, that branch adds nothing.
        if (chrom.dAdd_H2S_CO2() > 0)
            line += QStringLiteral(" ") + pick(u"Содержание H2S+CO2 : ") + g5(chrom.dAdd_H2S_CO2()) +
                    QStringLiteral(" ,%");
        if (chrom.dAdd_O2_N2() > 0)
            line += QStringLiteral(" ") + pick(u"Содержание O2+N2 : ") + g5(chrom.dAdd_O2_N2()) +
                    QStringLiteral(" ,%");
        if (chrom.dAdd_RatioN2O2() > 0)
            line += QStringLiteral(" ") + pick(u"Соотношение K=N2/O2 : ") + g5(chrom.dAdd_RatioN2O2());
    }
    if (method == 2 && addCalc == 5) {
        // Code 5 always prints the volume in microlitres. The other codes except 2 take the unit
        // from bSize_Volume below.
        line += pick(u"Объем пробы: \r\nSample volume: ") + g7(chrom.dVolume()) + pick(u"мкл\r\nmcl") +
                pick(u"     Плотность нефти: ") + g5(chrom.dAdd_OilDensity()) + pick(u" г/см3\r\n g/sm3");
    } else if (method == 2 && addCalc != 2) {
        line += pick(u"Объем пробы: \r\nSample volume: ") + g7(chrom.dVolume()) + QStringLiteral(" ");
        // Volume unit: 0 gives microlitres, 1 millilitres and 2 grams. Any other value prints the
        // number with no unit.
        switch (chrom.bSize_Volume()) {
        case 0: line += pick(u"мкл\r\nmcl"); break;
        case 1: line += pick(u"мл\r\nml"); break;
        case 2: line += QStringLiteral("г"); break;
        default: break;
        }
        if (addCalc == 1)
            line += pick(u"     Объемная доля этилового спирта: ") + g5(chrom.dAdd_EthanolPct()) +
                    QStringLiteral("%");
    }
    if (method == 3 && addCalc == 0) {
        const int kind = chrom.bIS_QuantityKind();
        // Word and unit tables, indexed by quantity kind 0 to 2. Kind 2 reads dIS_Amount2 and
        // prints a percent unit. An out-of-range kind skips the internal-standard part, but " : "
        // is still appended.
        static const char16_t* const kWords[] = {u"Масса \r\nWeight", u"Объем \r\nVolume",
                                                 u"Количество \r\nAmount"};
        static const char16_t* const kUnits[] = {u"г\r\ng", u"мл\r\nml", u"%"};
        if (kind == 0 || kind == 1 || kind == 2) {
            line += pick(kWords[kind]) + pick(u"внутреннего стандарта: \r\ninternal standart :") +
                    g7(kind == 2 ? chrom.dIS_Amount2() : chrom.dIS_Amount()) + QStringLiteral(" ") +
                    pick(kUnits[kind]);
        }
        line += QStringLiteral(" : ");
        const int pure = chrom.bSize_VolumeInt();
        // The pure-probe kind uses the same tables only for 0 (weight) or 1 (volume). Otherwise
        // its word and unit are left out, but the amount still prints.
        if (pure == 0 || pure == 1)
            line += pick(kWords[pure]);
        line += pick(u"чистой пробы \r\npure probe") + g7(chrom.dPure_Amount());
        if (pure == 0 || pure == 1)
            line += pick(kUnits[pure]);
        line += QStringLiteral(" ");
    }
    // Extract figures are added for every method above 1, after whatever the earlier checks
    // appended.
    if (method > 1 && chrom.bExtract_On()) {
        line += pick(u"Обьем экстракта: \r\nExtract volume: ") + g7(chrom.dExtract_Volume()) +
                pick(u" ,мл\r\n ,ml") + pick(u" Навеска образца: ") + g7(chrom.dSample_Weight()) +
                pick(u" ,мл(г)\r\n ml(g)");
    }
    if (method == 3 && addCalc == 1)
        line += QStringLiteral(" , ") + pick(u"Плотность бензина,г/см3 = ") +
                g5(chrom.dAdd_GasolineDensity()) + QStringLiteral(" ;");
    if (method == 3 && addCalc == 3) {
        // Method 3 with code 3 assigns rather than appends, so it discards everything built above,
        // the extract part included.
        line = pick(u"Стандарт: \r\nStandart: ") + g7(chrom.dIS_Amount()) + pick(u"мл*‰\r\nml*‰") +
               pick(u"; Проба: \r\n; Sample: ") + g7(chrom.dPure_Amount()) + pick(u" мл ;\r\n ml ;") +
               pick(u"Коэф.биожидкости ") + g7(chrom.dBioCoef());
    }
    return line;
}

namespace detail {

// A single refill serves both the row dataset and the column dataset, so a step on either
// recomputes header, value and sum for the current (row, column) pair. The lambda holds `data` and
// `chrom` by reference, so both must outlive the report run.
void InstallIdentSources(ReportSession& data, JobRecord& chrom) {
    auto refill = [&data, &chrom] {
        // In design or method mode, the three variables keep whatever they last held.
        if (data.designMode || data.methodMode)
            return;
        const int row = data.rowIndex(QStringLiteral("IdentDataset"));
        const int column = data.rowIndex(QStringLiteral("ChromIdentColumn"));
        tarvex::engine::Report& report = data.commonReport();
        // Every text passes through QuoteText before it becomes a report variable.
        report.setVariable(QStringLiteral("IdentHeader"), QuoteText(IdentColumnHeader(chrom, column)));
        report.setVariable(QStringLiteral("IdentValue"),
                           QuoteText(IdentValue(chrom, data.printSettings, row, column, false)));
        report.setVariable(QStringLiteral("IdentSumma"),
                           QuoteText(IdentColumnSum(chrom, data.printSettings, column)));
    };
    data.setRefill(QStringLiteral("IdentDataset"), refill);
    data.setRefill(QStringLiteral("ChromIdentColumn"), refill);
}

} // namespace detail

} // namespace tarvex::reports

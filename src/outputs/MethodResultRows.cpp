// The method's component and group rows for the result files, made by the same functions that
// fill the printed method tables, so that a file and a printout of one job agree.

#include "MethodResultRows.h"

#include "Bilingual.h"
#include "JobRecord.h"
#include "MethodCalibText.h"
#include "MethodRecords.h"
#include "MethodReport.h"
#include "MethodRows.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <cmath>
#include <cstdint>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

// A number as the report prints it (general format, precision 8, 5 digits), or its exact value.
QString number(double v, bool general, const QLocale& numbers) {
    // With `general`, the value is written with up to 15 significant digits and always a point,
    // whatever `numbers` says; for example, 1.0/3 gives "0.333333333333333". A NaN or an infinity
    // becomes "0", so a Number cell never gets a non-numeric text.
    if (general)
        return std::isfinite(v) ? QString::number(v, 'g', 15) : QStringLiteral("0");
    return GeneralNumber(v, 8, 5, numbers);
}

// Shared by the constructor and calibCell: only these two calculation methods get the
// relative-coefficient column and print its value.
bool relativeMethod(int calc) {
    return calc == 1 || calc == 3;
}

} // namespace

// The columns are fixed once for the whole table. Example: components with calculation method 2
// and no identification value give Number, Name, Time, TimeWindow, Detectors, MainDetector, Base,
// Type, Groups, the five calibration columns and CorrectionCoef, which makes 15 columns.
MethodResultRows::MethodResultRows(const ReportSession& data, const JobRecord& chrom, Table table)
    : chrom_(chrom), table_(table) {
    const RowRange range =
        table == Table::Components ? CompRowRange(data, chrom) : GroupRowRange(data, chrom);
    first_ = range.first;
    count_ = range.count;
    if (table == Table::Components) {
        columns_ = {Column::Number, Column::Name, Column::Time, Column::TimeWindow};
        QString title;
        double value = 0;
        // Whether the IdentValue column exists is decided by component 0 alone, and every row
        // shares that decision. The title is dropped here; header() asks for it again.
        if (CompIdentValue(chrom, chrom.component(0), &title, &value))
            columns_.push_back(Column::IdentValue);
        columns_.insert(columns_.end(), {Column::Detectors, Column::MainDetector, Column::Base, Column::Type,
                                         Column::Groups});
    } else {
        columns_ = {Column::Number, Column::Name, Column::GroupWindow, Column::Detectors, Column::Base};
    }
    // Both tables end with the same five calibration columns, which calibCell fills.
    columns_.insert(columns_.end(),
                    {Column::Function, Column::Points, Column::Rms, Column::Coefficients, Column::Unit});
    // Method 1 or 3 adds RelativeCoef and then CorrectionCoef, method 2 adds only CorrectionCoef,
    // and any other value adds neither.
    const int calc = chrom.bMeth_CalcMethod();
    if (relativeMethod(calc))
        columns_.push_back(Column::RelativeCoef);
    if (calc >= 1 && calc <= 3)
        columns_.push_back(Column::CorrectionCoef);
}

// An out-of-range `c` gives an empty title. Name and Detectors use different wording for
// components and for groups.
QString MethodResultRows::header(int c) const {
    if (c < 0 || c >= columnCount())
        return {};
    const bool comps = table_ == Table::Components;
    switch (columns_[static_cast<std::size_t>(c)]) {
    case Column::Number: return tarvex::Pick(u"№\r\nNo.");
    case Column::Name:
        return comps ? tarvex::Pick(u"Название компонента\r\nComponent name")
                     : tarvex::Pick(u"Название группы\r\nGroup name");
    case Column::Time: return tarvex::Pick(u"Время удерживания, мин\r\nRetention time, min");
    case Column::TimeWindow: return tarvex::Pick(u"Окно, мин\r\nWindow, min");
    // This asks the same question of component 0 as the constructor does, so the title belongs to
    // the column that the constructor added.
    case Column::IdentValue: {
        QString title;
        double value = 0;
        CompIdentValue(chrom_, chrom_.component(0), &title, &value);
        return title;
    }
    // With bMeth_IdentMode() equal to 2 the column is titled as an index interval; any other mode
    // titles it as a time interval.
    case Column::GroupWindow:
        return chrom_.bMeth_IdentMode() == 2 ? tarvex::Pick(u"Интервал индексов\r\nIndex interval,min")
                                             : tarvex::Pick(u"Интервал времени,мин\r\nTime interval,min");
    case Column::Detectors:
        return comps ? tarvex::Pick(u"Рабочие детекторы\r\nWorking detectors")
                     : tarvex::Pick(u"Рабочий детектор\r\nWorking detector");
    case Column::MainDetector: return tarvex::Pick(u"Ведущий детектор\r\nMaster detector");
    case Column::Base: return tarvex::Pick(u"Параметр\r\nParameter");
    case Column::Type: return tarvex::Pick(u"Тип компонента\r\nComponent type");
    case Column::Groups: return tarvex::Pick(u"Входит в группы\r\nMember of groups");
    case Column::Function: return tarvex::Pick(u"Функция\r\nFunction");
    case Column::Points: return tarvex::Pick(u"Количество точек\r\nNumber of points");
    case Column::Rms: return tarvex::Pick(u"СКО, %\r\nRMS, %");
    case Column::Coefficients: return tarvex::Pick(u"Коэффициенты градуировки\r\nCalibration coefficients");
    case Column::Unit: return tarvex::Pick(u"Единицы концентрации\r\nConcentration units");
    case Column::RelativeCoef: return tarvex::Pick(u"Относительный коэффициент\r\nRelative factor");
    case Column::CorrectionCoef: return tarvex::Pick(u"Поправочный коэффициент\r\nCorrection factor");
    }
    return {};
}

// The workbook stores this per column (sheetOf) to choose Number cells. Name, Detectors, Base,
// Type, Groups, Function, Coefficients and Unit stay text.
bool MethodResultRows::numeric(int c) const {
    if (c < 0 || c >= columnCount())
        return false;
    switch (columns_[static_cast<std::size_t>(c)]) {
    case Column::Number:
    case Column::Time:
    case Column::TimeWindow:
    case Column::IdentValue:
    case Column::Points:
    case Column::Rms:
    case Column::RelativeCoef:
    case Column::CorrectionCoef: return true;
    default: return false;
    }
}

// `row` counts from the start of the printed range. Example: with first_ 4, row 0 reads record 4,
// and its Number cell shows "5".
QString MethodResultRows::cell(int row, int c, bool general, const QLocale& numbers) const {
    if (row < 0 || row >= count_ || c < 0 || c >= columnCount())
        return {};
    const Column column = columns_[static_cast<std::size_t>(c)];
    const int index = first_ + row;
    return table_ == Table::Components ? compCell(index, column, general, numbers)
                                       : groupCell(index, column, general, numbers);
}

QString MethodResultRows::compCell(int index, Column column, bool general, const QLocale& numbers) const {
    const ComponentRecord comp = chrom_.component(index);
    switch (column) {
    // The record's own number, from 1, is shown rather than the row number, so a range that starts
    // after the first record keeps the method's numbering.
    case Column::Number: return QString::number(index + 1);
    case Column::Name: return comp.szComp_Name();
    // A time that CompTimePrinted rejects is shown as "-", which is why a Time cell can be text in
    // a numeric column.
    case Column::Time:
        return CompTimePrinted(chrom_, comp) ? number(comp.dComp_Time(), general, numbers)
                                             : QStringLiteral("-");
    case Column::TimeWindow: return number(comp.dRTime_DTM(), general, numbers);
    case Column::IdentValue: {
        QString title;
        double value = 0;
        return CompIdentValue(chrom_, comp, &title, &value) ? number(value, general, numbers) : QString();
    }
    // Ten detector flags are copied into a plain array for DetectorNames. The last argument is
    // false here and true for groups.
    case Column::Detectors: {
        std::uint8_t on[10];
        for (int d = 0; d < 10; ++d)
            on[d] = comp.bComp_DetOn(d);
        return DetectorNames(chrom_, on, false);
    }
    case Column::MainDetector: return MainDetectorName(chrom_, comp.bComp_MainD());
    case Column::Base:
        return reports::BaseText(comp.bComp_Base(), chrom_.bMeth_CalcMethod(), chrom_.bMeth_AddCalc());
    case Column::Type: return CompTypeText(comp);
    case Column::Groups: return CompGroupsText(chrom_, comp);
    // Group tables never give component tables this column; an empty cell is returned.
    case Column::GroupWindow: return {};
    // This covers the calibration columns: the component's own calibration, with its main detector
    // and base, and component texts.
    default:
        return calibCell(chrom_.componentCalibration(index), comp.bComp_MainD(), comp.bComp_Base(), false,
                         column, general, numbers);
    }
}

QString MethodResultRows::groupCell(int index, Column column, bool general, const QLocale& numbers) const {
    const GroupRecord group = chrom_.group(index);
    switch (column) {
    case Column::Number: return QString::number(index + 1);
    case Column::Name: return group.szGroup_Name();
    // The window text comes from groupWindow with -1 as its last argument.
    case Column::GroupWindow: return groupWindow(chrom_, index, -1).text;
    case Column::Detectors: {
        std::uint8_t on[10];
        for (int d = 0; d < 10; ++d)
            on[d] = group.bGroup_DetOn(d);
        return DetectorNames(chrom_, on, true);
    }
    case Column::Base:
        return reports::BaseText(group.bGroup_Base(), chrom_.bMeth_CalcMethod(), chrom_.bMeth_AddCalc());
    case Column::Function:
    case Column::Points:
    case Column::Rms:
    case Column::Coefficients:
    case Column::Unit:
    case Column::RelativeCoef:
    case Column::CorrectionCoef:
        // Groups pass `true`, which UnitText receives as groupTexts; a group's own main detector
        // and base select the coefficients and the RMS.
        return calibCell(chrom_.groupCalibration(index), group.bGroup_MainD(), group.bGroup_Base(), true,
                         column, general, numbers);
    // Component-only columns such as Time, Type or Groups are empty in a group row.
    default: return {};
    }
}

// The calibration cells, shared by components and groups; `d` and `base` are the main detector
// and quantity base of the row. Function, points, RMS, coefficients and unit are printed only
// for a calibration with points, the RMS only for a real function; the relative coefficient
// only where the function is the relative coefficient itself.
QString MethodResultRows::calibCell(const CalibrationRecord& calib, int d, int base, bool groupTexts,
                                    Column column, bool general, const QLocale& numbers) const {
    // The calculation method and the function code are read once for whichever column is asked.
    const int calc = chrom_.bMeth_CalcMethod(), func = calib.bCalib_Func();
    // A point count of zero or less leaves the function, points, RMS, coefficients and unit cells
    // empty.
    const bool points = calib.iCalib_PointCount() > 0;
    switch (column) {
    case Column::Function: return points ? FunctionText(func, calc) : QString();
    case Column::Points: return points ? QString::number(calib.iCalib_PointCount()) : QString();
    case Column::Rms:
        // There are two RMS entries per detector, chosen by base. For example, d 1 with base 0
        // reads entry 2, and with base 1 reads entry 3. The stored value goes through HostSingle
        // before formatting.
        return points && IsRealFunction(func, calc)
                   ? number(HostSingle(calib.sCalib_SKO(2 * d + base)), general, numbers)
                   : QString();
    case Column::Coefficients: return points ? CoefficientText(calib, d, base) : QString();
    case Column::Unit: return points ? UnitText(calib, calc, groupTexts) : QString();
    case Column::RelativeCoef:
        // This cell is not gated by the point count. It needs method 1 or 3 and function code 8;
        // method 1 reads dCalib_Const1 and method 3 reads dCalib_Const3.
        if (!relativeMethod(calc) || func != 8)
            return {};
        return number(calc == 1 ? calib.dCalib_Const1() : calib.dCalib_Const3(), general, numbers);
    // reports::CorrectionCoef both decides whether a factor applies and fills it; when it returns
    // false the cell is left empty.
    case Column::CorrectionCoef: {
        double coef = 0;
        return reports::CorrectionCoef(calib, calc, &coef) ? number(coef, general, numbers) : QString();
    }
    default: return {};
    }
}

} // namespace tarvex::outputs

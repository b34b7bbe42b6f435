#pragma once
// The texts of a calibration as the method tables print them: the function, the quantity unit,
// the coefficients and the quantity base.

#include <QString>

namespace tarvex::intake {
class CalibrationRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

/// The function of `func` under calculation method `calcMethod` (unquoted, already picked).
QString FunctionText(int func, int calcMethod);
/// True for the functions that are real functions (not the relative coefficient of methods 1 and 3).
bool IsRealFunction(int func, int calcMethod);
/// The unit of the calibration's quantity (unquoted, picked); `groupTexts` gives the group table's
/// two Russian-only texts for calculation methods 0 and 1.
QString UnitText(const intake::CalibrationRecord& calib, int calcMethod, bool groupTexts);
/// "k0=..; k1=.." for the coefficients of detector `d` and base `base` (unquoted).
QString CoefficientText(const intake::CalibrationRecord& calib, int d, int base);
/// "Площадь"/"Высота", or the concentration texts of calculation method 2 with additional
/// calculation 4 (unquoted, picked).
QString BaseText(int base, int calcMethod, int addCalc);
/// The correction coefficient of the active calculation method; nullopt-like false for method 0.
bool CorrectionCoef(const intake::CalibrationRecord& calib, int calcMethod, double* value);

} // namespace tarvex::reports

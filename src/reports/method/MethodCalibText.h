#pragma once
// The texts of a calibration as the method tables print them: the function, the quantity unit,
// the coefficients, the quantity base, and the small number helpers the method files share.

#include <QString>

class CalibrationRecord;

namespace methodtext {

/// Bilingual literal, reduced to the active language and quoted for the report.
QString B(const char* literal);
/// A number in the general format (precision 8, 5 digits), quoted; 0 prints as a number.
QString G(double v);
/// A number as an expression the report evaluates to a number ("." whatever the locale).
QString N(double v);
QString I(long long v);
/// A single-precision value of the host as the decimal it stands for (0.21f is 0.21, not
/// 0.209999993), so that general formats with more digits print what the host stored.
double F(float v);

/// The function of `func` under calculation method `calcMethod` (unquoted, already picked).
QString FunctionText(int func, int calcMethod);
/// True for the functions that are real functions (not the relative coefficient of methods 1 and 3).
bool IsRealFunction(int func, int calcMethod);
/// The unit of the calibration's quantity (unquoted, picked); `groupTexts` gives the group table's
/// two Russian-only texts for calculation methods 0 and 1.
QString UnitText(const CalibrationRecord& calib, int calcMethod, bool groupTexts);
/// "k0=..; k1=.." for the coefficients of detector `d` and base `base` (unquoted).
QString CoefficientText(const CalibrationRecord& calib, int d, int base);
/// "Площадь"/"Высота", or the concentration texts of calculation method 2 with additional
/// calculation 4 (unquoted, picked).
QString BaseText(int base, int calcMethod, int addCalc);
/// The correction coefficient of the active calculation method; nullopt-like false for method 0.
bool CorrectionCoef(const CalibrationRecord& calib, int calcMethod, double* value);

} // namespace methodtext

#pragma once
// The shared rules by which every value reaches a report: texts as quoted string expressions,
// table numbers by the column's format code, other numbers in general notation.

#include <QLocale>
#include <QString>

namespace tarvex::reports {

/// Numbers follow the user's regional settings, without thousands separators.
QLocale ReportNumberLocale();

/// 'text' with every apostrophe doubled: the string expression of a report variable.
QString QuoteText(const QString& text);

/**
 * A table cell by its column's format code: 0..5 fixed with code+1 decimals (12 significant
 * digits), 6..10 exponent form with code-3 significant digits and a two-digit signed exponent
 * (0 prints as "00.00"), any other code an empty cell. `forceGeneral` ignores the code and gives
 * the shortest exact form (up to 15 significant digits). A value that cannot be printed (NaN,
 * infinity) gives "0".
 */
QString FormatByCode(int code, bool forceGeneral, double value, const QLocale& locale = ReportNumberLocale());

/// General notation: fixed when the integer part has at most `precision` digits and the value
/// is at least 1e-5 in size, scientific otherwise with at least `digits` exponent digits;
/// trailing zeros dropped. Not quoted.
QString GeneralNumber(double value, int precision, int digits, const QLocale& locale = ReportNumberLocale());

/// GeneralNumber quoted; with `dashForZero` a value of exactly 0 (or -0.0) gives '-'.
QString FormatGeneral(int precision, int digits, bool dashForZero, double value,
                      const QLocale& locale = ReportNumberLocale());

/// 'Да' / 'Yes' for non-zero, 'Нет' / 'No' for zero, in the active language, quoted.
QString YesNo(int flag);

/// A bilingual literal reduced to the active language and quoted for the report.
QString PickedText(const char* literal);
/// A number in the tables' general format (precision 8, 5 exponent digits), quoted.
QString GeneralText(double value);
/// A whole number as the report's expression.
QString IntegerText(long long value);
/// A number as an expression the report evaluates to a number: "." whatever the locale, full
/// precision; a value that cannot be printed gives 0.
QString NumberExpression(double value);
/// A single-precision value of the host as the decimal it stands for (0.21f is 0.21, not
/// 0.209999993), so that general formats with more digits print what the host stored.
double HostSingle(float value);

} // namespace tarvex::reports

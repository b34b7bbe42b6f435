/*
 * Supplies the script's built-in functions and named constants. A static table, built on first
 * use, maps each lowercase function name to an allowed argument count and a lambda. callBuiltin()
 * looks the name up, checks the count and runs the lambda on arguments that are already evaluated.
 * The helpers num, whole, str and dateOf each convert one argument and report an error naming the
 * function through fail() when it does not fit. builtinConstant() does the same over a table of
 * values, isRefusedFunction() lists names scripts may not call, and formatMaskText() lays a text
 * into an edit mask.
 */
#include "ScriptLibrary.h"

#include "Formatting.h"
#include "ScriptOperators.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace tarvex::engine::script {

namespace {

using Args = std::vector<ScriptValue>;

// Null reads as 0, so arithmetic on an empty value goes on. Any other value that toReal cannot
// convert is an error naming the function.
double num(const Args& a, size_t i, const char* fn) {
    const Value& v = a[i].scalar();
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toReal(&ok);
    if (!ok)
        fail(QStringLiteral("%1: '%2' is not a number").arg(QLatin1String(fn), v.toString()));
    return d;
}

// Unlike num, there is no null case here; toWhole alone decides what counts as a whole number.
qint64 whole(const Args& a, size_t i, const char* fn) {
    const Value& v = a[i].scalar();
    bool ok = false;
    const qint64 n = toWhole(v, &ok);
    if (!ok)
        fail(QStringLiteral("%1: '%2' is not a whole number").arg(QLatin1String(fn), v.toString()));
    return n;
}

QString str(const Args& a, size_t i) {
    return a[i].scalar().toString();
}

// Any argument whose toDateTime is invalid, null included, fails with the function's name. The
// functions that print null as empty text test for it before calling this.
QDateTime dateOf(const Args& a, size_t i, const char* fn) {
    const QDateTime d = a[i].scalar().toDateTime();
    if (!d.isValid())
        fail(QStringLiteral("%1: '%2' is not a date").arg(QLatin1String(fn), a[i].scalar().toString()));
    return d;
}

// Without a time the result lies at midnight of the date.
Value fromDate(const QDate& d, const QTime& t = QTime(0, 0)) {
    return Value(QDateTime(d, t));
}

// The ±9e18 bound lies below qint64's limit of about 9.22e18, so the cast that follows always
// fits; NaN and infinities are refused too.
Value roundToInt(double r, const char* fn) {
    if (!std::isfinite(r) || std::fabs(r) > 9.0e18)
        fail(QStringLiteral("%1: number out of range").arg(QLatin1String(fn)));
    return Value(static_cast<qint64>(r));
}

// Format('%d of %d', [a, b]): each specifier takes the next value of the list.
QString formatList(const QString& format, const Args& values) {
    // A specifier is '%', an optional '-', width digits, an optional '.precision' and one type
    // letter. In the text between specifiers, '%%' becomes '%'. Values beyond those the format
    // uses are ignored, and too few values is an error. Example: '%d of %d' with [3, 7] sends 3 to
    // the first '%d' and 7 to the second.
    static const QRegularExpression spec(QStringLiteral("%(-?\\d*(?:\\.\\d+)?)([dDeEfFgGnNmMsSxXuU])"));
    QString out;
    qsizetype from = 0;
    size_t next = 0;
    auto it = spec.globalMatch(format);
    while (it.hasNext()) {
        const auto m = it.next();
        out += format.mid(from, m.capturedStart() - from).replace(QLatin1String("%%"), QLatin1String("%"));
        if (next >= values.size())
            fail(QStringLiteral("Format: too few values for '%1'").arg(format));
        out += formatPercent(m.captured(0), values[next++].scalar());
        from = m.capturedEnd();
    }
    out += format.mid(from).replace(QLatin1String("%%"), QLatin1String("%"));
    return out;
}

// Strips every character with a code of 32 or less, control characters included, rather than
// Unicode whitespace; trimRight does the same from the end.
QString trimLeft(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 32)
        ++i;
    return s.mid(i);
}

QString trimRight(const QString& s) {
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].unicode() <= 32)
        --i;
    return s.left(i);
}

// One table entry: the inclusive range of argument counts that callBuiltin accepts, and the
// function that computes the result.
struct Builtin {
    int minArgs;
    int maxArgs;
    std::function<Value(const Args&)> fn;
};

// The static initializer runs exactly once, even with concurrent first callers. Every key is
// lowercase, so lookups must pass the name already lowered.
const QHash<QString, Builtin>& table() {
    static const QHash<QString, Builtin> builtins = [] {
        QHash<QString, Builtin> b;
        // Conversion.
        b.insert(QStringLiteral("inttostr"),
                 {1, 1, [](const Args& a) { return Value(QString::number(whole(a, 0, "IntToStr"))); }});
        b.insert(QStringLiteral("floattostr"),
                 {1, 1, [](const Args& a) { return Value(Value(num(a, 0, "FloatToStr")).toString()); }});
        // Surrounding whitespace is trimmed before parsing, while the error message quotes the
        // untrimmed text.
        b.insert(QStringLiteral("strtoint"),
                 {1, 1, [](const Args& a) {
                      bool ok = false;
                      const qint64 i = str(a, 0).trimmed().toLongLong(&ok);
                      if (!ok)
                          fail(QStringLiteral("StrToInt: '%1' is not a whole number").arg(str(a, 0)));
                      return Value(i);
                  }});
        // The default is read only when the text fails to parse. It goes through whole, so a
        // default that is not a whole number fails only in that case.
        b.insert(QStringLiteral("strtointdef"), {2, 2, [](const Args& a) {
                                                     bool ok = false;
                                                     const qint64 i = str(a, 0).trimmed().toLongLong(&ok);
                                                     return ok ? Value(i) : Value(whole(a, 1, "StrToIntDef"));
                                                 }});
        b.insert(QStringLiteral("strtofloat"),
                 {1, 1, [](const Args& a) {
                      bool ok = false;
                      const double d = Value(str(a, 0)).toReal(&ok);
                      if (!ok)
                          fail(QStringLiteral("StrToFloat: '%1' is not a number").arg(str(a, 0)));
                      return Value(d);
                  }});
        b.insert(QStringLiteral("strtofloatdef"), {2, 2, [](const Args& a) {
                                                       bool ok = false;
                                                       const double d = Value(str(a, 0)).toReal(&ok);
                                                       return ok ? Value(d)
                                                                 : Value(num(a, 1, "StrToFloatDef"));
                                                   }});
        b.insert(QStringLiteral("vartostr"), {1, 1, [](const Args& a) { return Value(str(a, 0)); }});
        b.insert(QStringLiteral("varisnull"),
                 {1, 1, [](const Args& a) { return Value(a[0].scalar().isNull()); }});
        // ValidInt, ValidFloat and ValidDate use the same conversions as StrToInt, StrToFloat and
        // StrToDate, but return the outcome as a boolean instead of failing.
        b.insert(QStringLiteral("validint"), {1, 1, [](const Args& a) {
                                                  bool ok = false;
                                                  str(a, 0).trimmed().toLongLong(&ok);
                                                  return Value(ok);
                                              }});
        b.insert(QStringLiteral("validfloat"), {1, 1, [](const Args& a) {
                                                    bool ok = false;
                                                    Value(str(a, 0)).toReal(&ok);
                                                    return Value(ok);
                                                }});
        b.insert(QStringLiteral("validdate"),
                 {1, 1, [](const Args& a) { return Value(Value(str(a, 0)).toDateTime().isValid()); }});
        // Without a true second argument the result is the numeric text -1 or 0, not True or
        // False.
        b.insert(QStringLiteral("booltostr"),
                 {1, 2, [](const Args& a) {
                      const bool v = a[0].scalar().toBool();
                      if (a.size() > 1 && a[1].scalar().toBool())
                          return Value(v ? QStringLiteral("True") : QStringLiteral("False"));
                      return Value(v ? QStringLiteral("-1") : QStringLiteral("0"));
                  }});
        // Accepts only codes 0..0xFFFF, which fit one UTF-16 unit; higher code points are an
        // error.
        b.insert(QStringLiteral("chr"), {1, 1, [](const Args& a) {
                                             const qint64 c = whole(a, 0, "Chr");
                                             if (c < 0 || c > 0xFFFF)
                                                 fail(QStringLiteral("Chr: bad character code %1").arg(c));
                                             return Value(QString(QChar(char16_t(c))));
                                         }});
        // For a string, returns the UTF-16 code of its first character, or 0 when it is empty; any
        // other value goes through toInt.
        b.insert(QStringLiteral("ord"),
                 {1, 1, [](const Args& a) {
                      const Value& v = a[0].scalar();
                      if (v.type() == Value::Type::String)
                          return Value(qint64(v.toString().isEmpty() ? 0 : v.toString().at(0).unicode()));
                      return Value(v.toInt());
                  }});
        // Formatting.
        b.insert(
            QStringLiteral("formatfloat"),
            {2, 2, [](const Args& a) { return Value(formatFloat(str(a, 0), num(a, 1, "FormatFloat"))); }});
        // A non-array second argument is wrapped as a one-item list, so Format('%d', 5) works like
        // Format('%d', [5]).
        b.insert(QStringLiteral("format"), {2, 2, [](const Args& a) {
                                                if (a[1].isArray())
                                                    return Value(formatList(str(a, 0), a[1].items()));
                                                return Value(formatList(str(a, 0), Args{a[1]}));
                                            }});
        b.insert(QStringLiteral("formatdatetime"),
                 {2, 2, [](const Args& a) {
                      // A null date prints as empty text instead of failing in dateOf; DateToStr,
                      // TimeToStr and DateTimeToStr follow the same rule.
                      if (a[1].scalar().isNull())
                          return Value(QString()); // no date prints nothing
                      return Value(formatDateTime(str(a, 0), dateOf(a, 1, "FormatDateTime")));
                  }});
        b.insert(QStringLiteral("formatmasktext"),
                 {2, 2, [](const Args& a) { return Value(formatMaskText(str(a, 0), str(a, 1))); }});
        b.insert(QStringLiteral("datetostr"),
                 {1, 1, [](const Args& a) {
                      if (a[0].scalar().isNull())
                          return Value(QString());
                      return Value(dateOf(a, 0, "DateToStr").date().toString(QStringLiteral("dd.MM.yyyy")));
                  }});
        b.insert(QStringLiteral("timetostr"),
                 {1, 1, [](const Args& a) {
                      if (a[0].scalar().isNull())
                          return Value(QString());
                      return Value(dateOf(a, 0, "TimeToStr").time().toString(QStringLiteral("hh:mm:ss")));
                  }});
        b.insert(QStringLiteral("datetimetostr"),
                 {1, 1, [](const Args& a) {
                      if (a[0].scalar().isNull())
                          return Value(QString());
                      return Value(
                          dateOf(a, 0, "DateTimeToStr").toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
                  }});
        // StrToDate and StrToDateTime use the same Value conversion; only their error texts
        // differ.
        b.insert(QStringLiteral("strtodate"),
                 {1, 1, [](const Args& a) {
                      const QDateTime d = Value(str(a, 0)).toDateTime();
                      if (!d.isValid())
                          fail(QStringLiteral("StrToDate: '%1' is not a date").arg(str(a, 0)));
                      return Value(d);
                  }});
        b.insert(QStringLiteral("strtodatetime"),
                 {1, 1, [](const Args& a) {
                      const QDateTime d = Value(str(a, 0)).toDateTime();
                      if (!d.isValid())
                          fail(QStringLiteral("StrToDateTime: '%1' is not a date").arg(str(a, 0)));
                      return Value(d);
                  }});
        // Dates.
        b.insert(QStringLiteral("encodedate"), {3, 3, [](const Args& a) {
                                                    // Besides QDate's own validity check, the year must
                                                    // lie in 1..9999.
                                                    const QDate d(int(whole(a, 0, "EncodeDate")),
                                                                  int(whole(a, 1, "EncodeDate")),
                                                                  int(whole(a, 2, "EncodeDate")));
                                                    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
                                                        fail(QStringLiteral("EncodeDate: no such date"));
                                                    return fromDate(d);
                                                }});
        // Takes hour, minute, second and an optional millisecond. The time is returned on a fixed
        // date, so only its clock part varies between calls.
        b.insert(QStringLiteral("encodetime"),
                 {3, 4, [](const Args& a) {
                      const QTime t(int(whole(a, 0, "EncodeTime")), int(whole(a, 1, "EncodeTime")),
                                    int(whole(a, 2, "EncodeTime")),
                                    a.size() > 3 ? int(whole(a, 3, "EncodeTime")) : 0);
                      if (!t.isValid())
                          fail(QStringLiteral("EncodeTime: no such time"));
                      return fromDate(QDate(1899, 12, 30), t);
                  }});
        // Takes year then month. The date is built on day 1, so any valid month passes.
        b.insert(QStringLiteral("daysinmonth"), {2, 2, [](const Args& a) {
                                                     const QDate d(int(whole(a, 0, "DaysInMonth")),
                                                                   int(whole(a, 1, "DaysInMonth")), 1);
                                                     if (!d.isValid())
                                                         fail(QStringLiteral("DaysInMonth: no such month"));
                                                     return Value(qint64(d.daysInMonth()));
                                                 }});
        b.insert(QStringLiteral("yearof"),
                 {1, 1, [](const Args& a) { return Value(qint64(dateOf(a, 0, "YearOf").date().year())); }});
        b.insert(QStringLiteral("monthof"),
                 {1, 1, [](const Args& a) { return Value(qint64(dateOf(a, 0, "MonthOf").date().month())); }});
        b.insert(QStringLiteral("dayof"),
                 {1, 1, [](const Args& a) { return Value(qint64(dateOf(a, 0, "DayOf").date().day())); }});
        // Qt numbers Monday 1 to Sunday 7, so % 7 + 1 maps Sunday to 1, Monday to 2 and Saturday
        // to 7.
        b.insert(QStringLiteral("dayofweek"),
                 {1, 1, [](const Args& a) {
                      // Sunday is 1.
                      return Value(qint64(dateOf(a, 0, "DayOfWeek").date().dayOfWeek() % 7 + 1));
                  }});
        // The default step is one month. The ±120000 bound keeps the count within int before
        // addMonths. addMonths moves to the month's last day when the day does not exist there, so
        // day 31 plus one month into a 30-day month gives day 30. The time of day is kept.
        b.insert(QStringLiteral("incmonth"),
                 {1, 2, [](const Args& a) {
                      const QDateTime d = dateOf(a, 0, "IncMonth");
                      const qint64 n = a.size() > 1 ? whole(a, 1, "IncMonth") : 1;
                      if (n < -120000 || n > 120000)
                          fail(QStringLiteral("IncMonth: out of range"));
                      return Value(QDateTime(d.date().addMonths(int(n)), d.time()));
                  }});
        b.insert(
            QStringLiteral("isleapyear"),
            {1, 1, [](const Args& a) { return Value(QDate::isLeapYear(int(whole(a, 0, "IsLeapYear")))); }});
        // Numbers.
        b.insert(QStringLiteral("round"), {1, 1, [](const Args& a) {
                                               // std::nearbyint follows the current rounding mode,
                                               // which by default rounds halves to even: Round(2.5)
                                               // is 2 and Round(3.5) is 4.
                                               return roundToInt(std::nearbyint(num(a, 0, "Round")), "Round");
                                           }});
        b.insert(QStringLiteral("trunc"),
                 {1, 1, [](const Args& a) { return roundToInt(std::trunc(num(a, 0, "Trunc")), "Trunc"); }});
        // Int truncates toward zero but keeps a real result, while Trunc returns a whole number.
        // Frac keeps the sign, so Frac(-1.25) is -0.25.
        b.insert(QStringLiteral("int"),
                 {1, 1, [](const Args& a) { return Value(std::trunc(num(a, 0, "Int"))); }});
        b.insert(QStringLiteral("frac"), {1, 1, [](const Args& a) {
                                              const double d = num(a, 0, "Frac");
                                              return Value(d - std::trunc(d));
                                          }});
        // An Int is negated through unsigned arithmetic, so no signed overflow occurs. Everything
        // else, null included, becomes a real through num.
        b.insert(QStringLiteral("abs"),
                 {1, 1, [](const Args& a) {
                      const Value& v = a[0].scalar();
                      if (v.type() == Value::Type::Int)
                          return Value(v.toInt() < 0 ? qint64(0 - quint64(v.toInt())) : v.toInt());
                      return Value(std::fabs(num(a, 0, "Abs")));
                  }});
        b.insert(QStringLiteral("sqrt"), {1, 1, [](const Args& a) {
                                              const double d = num(a, 0, "Sqrt");
                                              if (d < 0)
                                                  fail(QStringLiteral("Sqrt: negative number"));
                                              return Value(std::sqrt(d));
                                          }});
        // Int squares are computed in unsigned 64-bit arithmetic and wrap instead of overflowing;
        // other values are squared as reals.
        b.insert(QStringLiteral("sqr"),
                 {1, 1, [](const Args& a) {
                      const Value& v = a[0].scalar();
                      if (v.type() == Value::Type::Int)
                          return Value(qint64(quint64(v.toInt()) * quint64(v.toInt())));
                      const double d = num(a, 0, "Sqr");
                      return Value(d * d);
                  }});
        // Power and Exp do no domain checks, so a NaN or an infinity from std::pow or std::exp is
        // returned as it is.
        b.insert(QStringLiteral("power"), {2, 2, [](const Args& a) {
                                               return Value(std::pow(num(a, 0, "Power"), num(a, 1, "Power")));
                                           }});
        b.insert(QStringLiteral("exp"),
                 {1, 1, [](const Args& a) { return Value(std::exp(num(a, 0, "Exp"))); }});
        // Zero is refused as well as negatives.
        b.insert(QStringLiteral("ln"), {1, 1, [](const Args& a) {
                                            const double d = num(a, 0, "Ln");
                                            if (d <= 0)
                                                fail(QStringLiteral("Ln: number not above zero"));
                                            return Value(std::log(d));
                                        }});
        b.insert(QStringLiteral("sin"),
                 {1, 1, [](const Args& a) { return Value(std::sin(num(a, 0, "Sin"))); }});
        b.insert(QStringLiteral("cos"),
                 {1, 1, [](const Args& a) { return Value(std::cos(num(a, 0, "Cos"))); }});
        b.insert(QStringLiteral("arctan"),
                 {1, 1, [](const Args& a) { return Value(std::atan(num(a, 0, "ArcTan"))); }});
        b.insert(QStringLiteral("pi"), {0, 0, [](const Args&) { return Value(M_PI); }});
        // The comparison is numeric, but the chosen argument is returned unchanged, so its type
        // survives. On a tie, Max and Min both return the first argument.
        b.insert(QStringLiteral("max"), {2, 2, [](const Args& a) {
                                             return num(a, 0, "Max") >= num(a, 1, "Max") ? a[0].scalar()
                                                                                         : a[1].scalar();
                                         }});
        b.insert(QStringLiteral("min"), {2, 2, [](const Args& a) {
                                             return num(a, 0, "Min") <= num(a, 1, "Min") ? a[0].scalar()
                                                                                         : a[1].scalar();
                                         }});
        // Texts.
        b.insert(QStringLiteral("length"), {1, 1, [](const Args& a) {
                                                // An array counts its items; anything else counts
                                                // the UTF-16 units of its text.
                                                if (a[0].isArray())
                                                    return Value(qint64(a[0].items().size()));
                                                return Value(qint64(str(a, 0).size()));
                                            }});
        // Copy(s, from, count) takes a 1-based start clamped up to 1 and treats a negative count
        // as 0; without count it runs to the end. Example: Copy('Hello', 2, 3) takes mid(1, 3),
        // giving 'ell'. A start past the end gives empty text.
        b.insert(QStringLiteral("copy"),
                 {2, 3, [](const Args& a) {
                      const QString s = str(a, 0);
                      const qint64 from = std::max<qint64>(1, whole(a, 1, "Copy"));
                      const qint64 count =
                          a.size() > 2 ? std::max<qint64>(0, whole(a, 2, "Copy")) : qint64(s.size());
                      if (from > s.size())
                          return Value(QString());
                      return Value(s.mid(from - 1, std::min<qint64>(count, s.size())));
                  }});
        // Pos(sub, s) turns indexOf's -1 for no match into 0, and any hit into its 1-based
        // position.
        b.insert(QStringLiteral("pos"),
                 {2, 2, [](const Args& a) { return Value(qint64(str(a, 1).indexOf(str(a, 0)) + 1)); }});
        b.insert(QStringLiteral("trim"),
                 {1, 1, [](const Args& a) { return Value(trimRight(trimLeft(str(a, 0)))); }});
        b.insert(QStringLiteral("trimleft"),
                 {1, 1, [](const Args& a) { return Value(trimLeft(str(a, 0))); }});
        b.insert(QStringLiteral("trimright"),
                 {1, 1, [](const Args& a) { return Value(trimRight(str(a, 0))); }});
        // The Ansi names are aliases that share the same Unicode case mapping.
        for (const char* n : {"uppercase", "ansiuppercase"})
            b.insert(QLatin1String(n), {1, 1, [](const Args& a) { return Value(str(a, 0).toUpper()); }});
        for (const char* n : {"lowercase", "ansilowercase"})
            b.insert(QLatin1String(n), {1, 1, [](const Args& a) { return Value(str(a, 0).toLower()); }});
        // The result is negative, zero or positive as the first text sorts before, equal to or
        // after the second; CompareText ignores case, CompareStr does not.
        b.insert(QStringLiteral("comparetext"),
                 {2, 2, [](const Args& a) {
                      return Value(qint64(QString::compare(str(a, 0), str(a, 1), Qt::CaseInsensitive)));
                  }});
        b.insert(QStringLiteral("comparestr"),
                 {2, 2, [](const Args& a) { return Value(qint64(QString::compare(str(a, 0), str(a, 1)))); }});
        // Doubles each single quote and wraps the text in quotes, so it's becomes 'it''s', which
        // the lexer reads back as the same string.
        b.insert(QStringLiteral("quotedstr"), {1, 1, [](const Args& a) {
                                                   QString s = str(a, 0);
                                                   s.replace(QLatin1Char('\''), QLatin1String("''"));
                                                   return Value(QLatin1Char('\'') + s + QLatin1Char('\''));
                                               }});
        // Repeats only the first character of the first argument. A count above 100000 is an
        // error, and a zero or negative count or an empty text gives empty text.
        b.insert(QStringLiteral("stringofchar"),
                 {2, 2, [](const Args& a) {
                      const QString c = str(a, 0);
                      const qint64 n = whole(a, 1, "StringOfChar");
                      if (n > 100000)
                          fail(QStringLiteral("StringOfChar: too long"));
                      return Value(c.isEmpty() || n <= 0 ? QString() : QString(int(n), c.at(0)));
                  }});
        // An empty search text returns the input unchanged. A fourth argument given as any array
        // counts as 3, whatever it holds; a scalar one is read with toInt. The default of 1
        // replaces every match case-sensitively, and without bit 1 only the first match is
        // replaced.
        b.insert(QStringLiteral("stringreplace"),
                 {3, 4, [](const Args& a) {
                      QString s = str(a, 0);
                      const QString from = str(a, 1);
                      if (from.isEmpty())
                          return Value(s);
                      // Flags as a bit mask: 1 replace all, 2 ignore case.
                      const qint64 flags = a.size() > 3 ? (a[3].isArray() ? 3 : a[3].scalar().toInt()) : 1;
                      const Qt::CaseSensitivity cs = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                      if (flags & 1)
                          return Value(s.replace(from, str(a, 2), cs));
                      const qsizetype at = s.indexOf(from, 0, cs);
                      if (at >= 0)
                          s.replace(at, from.size(), str(a, 2));
                      return Value(s);
                  }});
        // The digit count is a minimum width, clamped to 0..16 and padded with zeros. The value is
        // shown as unsigned, so IntToHex(255, 4) is 00FF and a negative number shows all 16 hex
        // digits of its two's complement.
        b.insert(QStringLiteral("inttohex"),
                 {1, 2, [](const Args& a) {
                      const int digits =
                          a.size() > 1 ? int(std::clamp<qint64>(whole(a, 1, "IntToHex"), 0, 16)) : 0;
                      return Value(QStringLiteral("%1")
                                       .arg(quint64(whole(a, 0, "IntToHex")), digits, 16, QLatin1Char('0'))
                                       .toUpper());
                  }});
        // Both branches arrive already evaluated as arguments; IIf only picks which value to
        // return.
        b.insert(QStringLiteral("iif"), {3, 3, [](const Args& a) {
                                             return a[0].scalar().toBool() ? a[1].scalar() : a[2].scalar();
                                         }});
        return b;
    }();
    return builtins;
}

} // namespace

// Nullopt tells the caller the name is no built-in. A known name with an argument count outside
// minArgs..maxArgs fails before its lambda runs, so each lambda may index a[] up to minArgs - 1
// without checking.
std::optional<Value> callBuiltin(const QString& lowerName, const std::vector<ScriptValue>& args) {
    const auto& t = table();
    auto it = t.constFind(lowerName);
    if (it == t.constEnd())
        return std::nullopt;
    if (int(args.size()) < it->minArgs || int(args.size()) > it->maxArgs)
        fail(QStringLiteral("%1: wrong number of arguments").arg(lowerName));
    return it->fn(args);
}

bool isBuiltin(const QString& lowerName) {
    return table().contains(lowerName);
}

// Looked up by lowercase name in a table built once. Several names share a value; true and false
// are booleans, null, nil and unassigned all give the empty Value, and crlf is a two-character
// string.
std::optional<Value> builtinConstant(const QString& lowerName) {
    static const QHash<QString, Value> constants = [] {
        QHash<QString, Value> c;
        const struct {
            const char* name;
            qint64 value;
        } ints[] = {
            {"clblack", 0},
            {"clmaroon", 0x80},
            {"clgreen", 0x8000},
            {"clolive", 0x8080},
            {"clnavy", 0x800000},
            {"clpurple", 0x800080},
            {"clteal", 0x808000},
            {"clgray", 0x808080},
            {"clsilver", 0xC0C0C0},
            {"clred", 0xFF},
            {"cllime", 0xFF00},
            {"clyellow", 0xFFFF},
            {"clblue", 0xFF0000},
            {"clfuchsia", 0xFF00FF},
            {"claqua", 0xFFFF00},
            {"clwhite", 0xFFFFFF},
            {"clnone", 0x1FFFFFFF},
            {"cltransparent", 0x1FFFFFFF},
            {"fsbold", 1},
            {"fsitalic", 2},
            {"fsunderline", 4},
            {"fsstrikeout", 8},
            {"ftleft", 1},
            {"ftright", 2},
            {"fttop", 4},
            {"ftbottom", 8},
            {"haleft", 0},
            {"haright", 1},
            {"hacenter", 2},
            {"hablock", 3},
            {"vatop", 0},
            {"vabottom", 1},
            {"vacenter", 2},
            {"mrnone", 0},
            {"mrok", 1},
            {"mrcancel", 2},
            {"mryes", 6},
            {"mrno", 7},
            // Forms a script builds for a screen (kept inert while printing) are set up with these.
            {"bsnone", 0},
            {"bssingle", 1},
            {"bssizeable", 2},
            {"bsdialog", 3},
            {"bstoolwindow", 4},
            {"bssizetoolwin", 5},
            {"podesigned", 0},
            {"podefault", 1},
            {"poscreencenter", 4},
            {"podesktopcenter", 5},
            {"pomainformcenter", 6},
            {"poownerformcenter", 7},
            {"fmopenread", 0},
            {"fmopenwrite", 1},
            {"fmopenreadwrite", 2},
            {"fmcreate", 0xFF00},
            // Chart series kinds (AddSeries) and the colour that means "the series' own".
            {"csline", 0},
            {"csarea", 1},
            {"cspoint", 2},
            {"csbar", 3},
            {"cshorizbar", 4},
            {"cspie", 5},
            {"csgantt", 6},
            {"csfastline", 7},
            {"clteecolor", 0x20000000},
        };
        for (const auto& i : ints)
            c.insert(QLatin1String(i.name), Value(i.value));
        c.insert(QStringLiteral("true"), Value(true));
        c.insert(QStringLiteral("false"), Value(false));
        c.insert(QStringLiteral("null"), Value());
        c.insert(QStringLiteral("nil"), Value());
        c.insert(QStringLiteral("unassigned"), Value());
        c.insert(QStringLiteral("crlf"), Value(QStringLiteral("\r\n")));
        return c;
    }();
    auto it = constants.constFind(lowerName);
    if (it == constants.constEnd())
        return std::nullopt;
    return *it;
}

// An exact match against lowercase names, so a name in mixed case gives false.
bool isRefusedFunction(const QString& lowerName) {
    static const char* const refused[] = {"showmessage",     "messagedlg",   "inputbox",   "inputquery",
                                          "createoleobject", "shellexecute", "winexec",    "loadfromfile",
                                          "savetofile",      "fileexists",   "deletefile", "assignfile",
                                          "createobject",    "sleep",        "application"};
    for (const char* r : refused)
        if (lowerName == QLatin1String(r))
            return true;
    return false;
}

// The mask has the form picture;flag;blank. The characters '!', '>' and '<' output nothing, and a
// backslash copies the next picture character as a literal. Each of 0 9 # L l A a C c takes the
// next text character as it is, or the blank once the text runs out. Anything else is copied as a
// literal, and when the flag is 1 each literal also skips one text character. Example:
// '000-000;0;_' with 12345 gives 123-45_. Text beyond the picture is dropped.
QString formatMaskText(const QString& mask, const QString& text) {
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString picture = parts.value(0);
    // The second field says whether the text already holds the mask's literal characters.
    const bool literalsInText = parts.size() > 1 && parts[1].trimmed() == QLatin1String("1");
    // The blank is the first character of the third field, or a space when that field is absent or
    // empty.
    const QChar blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].at(0) : QLatin1Char(' ');
    QString out;
    qsizetype t = 0;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < picture.size()) {
            out += picture[++i];
            if (literalsInText && t < text.size())
                ++t;
            continue;
        }
        if (QStringLiteral("09#LlAaCc").contains(c)) {
            out += t < text.size() ? text[t++] : blank;
            continue;
        }
        out += c;
        if (literalsInText && t < text.size())
            ++t;
    }
    return out;
}

} // namespace tarvex::engine::script

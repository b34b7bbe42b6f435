/*
 * Evaluates the script's operators on plain Values. binaryOp dispatches on the operator text:
 * one-character operators go through a switch, and the word operators and two-character
 * comparisons are matched after it. Every comparison, including set membership in inSet, goes
 * through compareValues, which picks numeric or textual order. Whole-number operators convert
 * through toWhole. Errors are raised through fail. Integer add, subtract, multiply and negate run
 * in unsigned 64-bit arithmetic and are cast back, so overflow wraps around instead of being
 * undefined.
 */
#include "ScriptOperators.h"

#include <cmath>
#include <optional>

namespace tarvex::engine::script {

// Int, Bool and any other type go straight to Value::toInt. Only reals and texts are parsed as
// doubles and rounded, so '7' gives 7 and 2.5 gives 2.
qint64 toWhole(const Value& v, bool* ok) {
    if (v.type() == Value::Type::Real || v.type() == Value::Type::String) {
        // Reals become whole numbers by rounding half to even, as Round does.
        bool good = false;
        const double d = v.toReal(&good);
        // The 9.0e18 limit stays under qint64's maximum of about 9.22e18, so the cast below is
        // defined. NaN, infinities and larger magnitudes report failure and return 0.
        good = good && std::isfinite(d) && std::fabs(d) < 9.0e18;
        if (ok)
            *ok = good;
        return good ? qint64(std::nearbyint(d)) : 0;
    }
    return v.toInt(ok);
}

namespace {

// Null counts as integral, so null + 1 takes the integer path below and stays an Int instead of
// becoming a Real.
bool integral(const Value& v) {
    return v.type() == Value::Type::Int || v.type() == Value::Type::Bool || v.isNull();
}

// Null reads as 0. Any other value that toReal cannot read throws through fail, and the message
// names the operator.
double number(const Value& v, const QString& op) {
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toReal(&ok);
    if (!ok)
        fail(QStringLiteral("type mismatch: '%1' is not a number (operator %2)").arg(v.toString(), op));
    return d;
}

// Converts through toWhole, so 2.5 gives 2 and '7' gives 7. Anything toWhole refuses throws, with
// the operator named.
qint64 integer(const Value& v, const QString& op) {
    bool ok = false;
    const qint64 i = toWhole(v, &ok);
    if (!ok)
        fail(QStringLiteral("type mismatch: '%1' is not a whole number (operator %2)").arg(v.toString(), op));
    return i;
}

// A text that reads as a number takes part in arithmetic as that number.
std::optional<double> numericText(const Value& v) {
    if (v.type() != Value::Type::String)
        return std::nullopt;
    bool ok = false;
    const double d = v.toReal(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

// The numeric path is taken unless both sides are texts, and only when at least one side is a
// number, a DateTime or null. For example, '10' against 9 gives 1 as numbers, while 'abc' against
// 1 fails toReal and falls through to text order.
int compareValues(const Value& a, const Value& b) {
    const bool textA = a.type() == Value::Type::String, textB = b.type() == Value::Type::String;
    if (!(textA && textB) && (a.isNumber() || b.isNumber() || a.type() == Value::Type::DateTime ||
                              b.type() == Value::Type::DateTime || a.isNull() || b.isNull())) {
        bool okA = true, okB = true;
        const double x = a.isNull() ? 0.0 : a.toReal(&okA);
        const double y = b.isNull() ? 0.0 : b.toReal(&okB);
        // Null equals an empty text and zero; a text that is not a number compares as text.
        if (okA && okB && !(a.isNull() && textB) && !(b.isNull() && textA))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The fallback is a case-sensitive comparison of the texts. QString::compare's result is
    // squeezed to -1, 0 or 1.
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Value binaryOp(const QString& op, const Value& l, const Value& r) {
    const QChar c0 = op.at(0);
    if (op.size() == 1) {
        switch (c0.unicode()) {
        case '+':
            if (l.type() == Value::Type::String || r.type() == Value::Type::String) {
                // Text and a number add up when the text reads as a number ('5' + 3 is 8); two texts, or
                // a text that is no number, join.
                if (l.type() != r.type() && (l.isNumber() || r.isNumber())) {
                    const auto x = l.isNumber() ? std::optional<double>(l.toReal()) : numericText(l);
                    const auto y = r.isNumber() ? std::optional<double>(r.toReal()) : numericText(r);
                    if (x && y) {
                        // The sum stays an Int only when neither operand is a Real, both values
                        // are whole, and the sum is under 9.0e18. So '5' + 3 gives Int 8, '2.5' +
                        // 1 gives Real 3.5, and two texts always join because their types are
                        // equal.
                        if (l.type() != Value::Type::Real && r.type() != Value::Type::Real &&
                            *x == std::trunc(*x) && *y == std::trunc(*y) && std::fabs(*x + *y) < 9.0e18)
                            return Value(qint64(*x + *y));
                        return Value(*x + *y);
                    }
                }
                return Value(l.toString() + r.toString());
            }
            // Adds the number to the date's real value and turns the result back into a DateTime.
            if (l.type() == Value::Type::DateTime && r.isNumber())
                return Value(Value(l.toReal() + r.toReal()).toDateTime());
            // Unsigned addition wraps, so the largest qint64 plus 1 becomes the smallest instead
            // of overflowing.
            if (integral(l) && integral(r))
                return Value(qint64(quint64(l.toInt()) + quint64(r.toInt())));
            return Value(number(l, op) + number(r, op));
        case '-':
            // Two DateTimes subtract to a plain Real difference, not to a DateTime.
            if (l.type() == Value::Type::DateTime && r.type() == Value::Type::DateTime)
                return Value(l.toReal() - r.toReal());
            if (l.type() == Value::Type::DateTime && r.isNumber())
                return Value(Value(l.toReal() - r.toReal()).toDateTime());
            if (integral(l) && integral(r))
                return Value(qint64(quint64(l.toInt()) - quint64(r.toInt())));
            return Value(number(l, op) - number(r, op));
        case '*':
            if (integral(l) && integral(r))
                return Value(qint64(quint64(l.toInt()) * quint64(r.toInt())));
            return Value(number(l, op) * number(r, op));
        // '/' always yields a Real: 7 / 2 is 3.5, and div gives whole results. The divisor is
        // converted and checked before the dividend.
        case '/': {
            const double d = number(r, op);
            if (d == 0.0)
                fail(QStringLiteral("division by zero"));
            return Value(number(l, op) / d);
        }
        case '=': return Value(compareValues(l, r) == 0);
        case '<': return Value(compareValues(l, r) < 0);
        case '>': return Value(compareValues(l, r) > 0);
        default: break;
        }
    }
    if (op == QLatin1String("<>"))
        return Value(compareValues(l, r) != 0);
    if (op == QLatin1String("<="))
        return Value(compareValues(l, r) <= 0);
    if (op == QLatin1String(">="))
        return Value(compareValues(l, r) >= 0);
    if (op == QLatin1String("div") || op == QLatin1String("mod")) {
        const qint64 a = integer(l, op), b = integer(r, op);
        if (b == 0)
            fail(QStringLiteral("division by zero"));
        // A divisor of -1 is answered directly because a / -1 overflows when a is the smallest
        // qint64. Negating through unsigned arithmetic wraps that value back to itself, and any
        // number mod -1 is 0.
        if (b == -1)
            return op == QLatin1String("div") ? Value(qint64(0 - quint64(a))) : Value(qint64(0));
        return op == QLatin1String("div") ? Value(a / b) : Value(a % b);
    }
    if (op == QLatin1String("shl") || op == QLatin1String("shr")) {
        const qint64 a = integer(l, op), b = integer(r, op);
        // Shift counts outside 0..63 give 0, which avoids an undefined shift. shr shifts the
        // unsigned bits, so -8 shr 1 becomes a large positive number rather than -4.
        if (b < 0 || b > 63)
            return Value(qint64(0));
        return op == QLatin1String("shl") ? Value(qint64(quint64(a) << b)) : Value(qint64(quint64(a) >> b));
    }
    // and / or / xor: logical on booleans, bitwise on numbers (reals rounded to whole numbers first).
    const auto numeric = [](const Value& v) {
        return v.type() == Value::Type::Int || v.type() == Value::Type::Real;
    };
    // Only Int or Real on both sides selects bitwise work, so 6 and 3 gives 2. A Bool or text on
    // either side makes the operator logical through toBool.
    const bool bits = numeric(l) && numeric(r);
    if (bits) {
        const qint64 a = integer(l, op), b = integer(r, op);
        if (op == QLatin1String("and"))
            return Value(a & b);
        if (op == QLatin1String("or"))
            return Value(a | b);
        if (op == QLatin1String("xor"))
            return Value(a ^ b);
    }
    if (op == QLatin1String("and"))
        return Value(l.toBool() && r.toBool());
    if (op == QLatin1String("or"))
        return Value(l.toBool() || r.toBool());
    if (op == QLatin1String("xor"))
        return Value(l.toBool() != r.toBool());
    fail(QStringLiteral("unknown operator %1").arg(op));
}

// not is the bitwise complement on Int and Real (not 0 is -1) and logical on anything else. Every
// other op is treated as minus: Int and Bool negate through unsigned arithmetic, and other types
// negate through number().
Value unaryOp(const QString& op, const Value& v) {
    if (op == QLatin1String("not"))
        return v.type() == Value::Type::Int || v.type() == Value::Type::Real ? Value(~integer(v, op))
                                                                             : Value(!v.toBool());
    if (v.type() == Value::Type::Int || v.type() == Value::Type::Bool)
        return Value(qint64(0 - quint64(v.toInt())));
    return Value(-number(v, op));
}

bool inSet(const Value& x, const ScriptValue& set) {
    // A right side that is not an array is accepted only as an Int mask with an Int left value.
    // The result is true when any bit is shared, so 3 in 2 is true.
    if (!set.isArray()) {
        const Value& mask = set.scalar();
        if (mask.type() == Value::Type::Int && x.type() == Value::Type::Int)
            return (mask.toInt() & x.toInt()) != 0;
        fail(QStringLiteral("'in' needs a set"));
    }
    for (const ScriptValue& item : set.items()) {
        // Any two-element array item is taken as an inclusive range, so 5 in [1..5] is true and 6
        // is not.
        if (item.isArray() && item.items().size() == 2) { // a range lo..hi
            if (compareValues(x, item.items()[0].scalar()) >= 0 &&
                compareValues(x, item.items()[1].scalar()) <= 0)
                return true;
        } else if (compareValues(x, item.scalar()) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace tarvex::engine::script

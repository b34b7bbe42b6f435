// Evaluation of parsed expressions and the built-in functions.

#include "Expression.h"

#include "ExpressionNode_p.h"
#include "Formatting.h"

#include <cmath>

namespace tarvex::engine {

namespace {

using detail::Node;

// Carries an evaluation failure out of any depth of the recursive evaluator; evaluate() catches it
// and turns it into the error string and an empty Value.
struct EvalError {
    QString message;
};

[[noreturn]] void fail(const QString& message) {
    throw EvalError{message};
}

// Converts through Value::toReal and aborts evaluation when that fails; `what` names the operator
// or function in the message, e.g. "+: 'abc' is not a number".
double toNumber(const Value& v, const char* what) {
    bool ok = false;
    const double d = v.toReal(&ok);
    if (!ok)
        fail(QStringLiteral("%1: '%2' is not a number").arg(QLatin1String(what), v.toString()));
    return d;
}

// Bool counts as integral here, so arithmetic between booleans and integers stays in 64-bit
// integer form instead of going to double.
bool bothIntegral(const Value& a, const Value& b) {
    auto integral = [](const Value& v) {
        return v.type() == Value::Type::Int || v.type() == Value::Type::Bool;
    };
    return integral(a) && integral(b);
}

// Gives -1, 0 or 1. Two DateTimes compare as dates; if either side is a number or DateTime both
// are tried as reals, a null side being accepted as convertible; otherwise both are compared as
// case-sensitive text. So "10" against 9 compares 10 > 9 and gives 1, while "10" against "9"
// compares text and gives -1.
int compareValues(const Value& a, const Value& b) {
    if (a.type() == Value::Type::DateTime && b.type() == Value::Type::DateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    bool okA = false, okB = false;
    double x = 0, y = 0;
    // Numeric comparison is attempted only when one side is already numeric or a DateTime, so two
    // strings that look like numbers still compare as text.
    if (a.isNumber() || b.isNumber() || a.type() == Value::Type::DateTime ||
        b.type() == Value::Type::DateTime) {
        x = a.toReal(&okA);
        y = b.toReal(&okB);
        if (a.isNull())
            okA = true;
        if (b.isNull())
            okB = true;
    }
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Walks a parsed node tree recursively against one context; every failure leaves through fail(),
// so no partial result is ever returned.
class Evaluator {
public:
    explicit Evaluator(ExpressionContext& ctx) : ctx_(ctx) {}

    Value eval(const Node& n) {
        switch (n.kind) {
        case Node::Kind::Literal: return n.literal;
        case Node::Kind::Name: {
            if (auto v = ctx_.variable(n.name))
                return *v;
            fail(QStringLiteral("unknown name '%1'").arg(n.name));
        }
        case Node::Kind::Field: {
            if (auto v = ctx_.field(n.name, n.fieldName))
                return *v;
            fail(QStringLiteral("unknown field %1.\"%2\"").arg(n.name, n.fieldName));
        }
        case Node::Kind::Unary: {
            const Value v = eval(*n.args[0]);
            // On an Int, not is a bitwise complement (not 5 gives -6); on any other type it is a
            // logical negation of toBool.
            if (n.name == QLatin1String("not")) {
                if (v.type() == Value::Type::Int)
                    return Value(~v.toInt());
                return Value(!v.toBool());
            }
            if (v.type() == Value::Type::Int)
                return Value(-v.toInt());
            return Value(-toNumber(v, "-"));
        }
        case Node::Kind::Binary: return binary(n);
        case Node::Kind::Call: return call(n);
        // All index expressions are evaluated before the lookup, and the context's own error
        // message takes precedence over the generic unknown-array one.
        case Node::Kind::Index: {
            std::vector<Value> indices;
            for (const auto& a : n.args)
                indices.push_back(eval(*a));
            QString err;
            if (auto v = ctx_.element(n.name, indices, err))
                return *v;
            fail(err.isEmpty() ? QStringLiteral("unknown array '%1'").arg(n.name) : err);
        }
        }
        // Reached only for a node kind that the switch does not handle.
        return Value();
    }

private:
    Value binary(const Node& n) {
        const QString& op = n.name;
        // and/or short-circuit only when the left side is not an Int; with an Int on the left both
        // sides are evaluated, giving a bitwise result when both are Int (6 and 3 gives 2) and a
        // logical one otherwise. A false left side means the right side is never evaluated, so its
        // errors do not surface.
        if (op == QLatin1String("and")) {
            const Value l = eval(*n.args[0]);
            if (l.type() == Value::Type::Int) {
                const Value r = eval(*n.args[1]);
                if (r.type() == Value::Type::Int)
                    return Value(l.toInt() & r.toInt());
                return Value(l.toBool() && r.toBool());
            }
            if (!l.toBool())
                return Value(false);
            return Value(eval(*n.args[1]).toBool());
        }
        if (op == QLatin1String("or")) {
            const Value l = eval(*n.args[0]);
            if (l.type() == Value::Type::Int) {
                const Value r = eval(*n.args[1]);
                if (r.type() == Value::Type::Int)
                    return Value(l.toInt() | r.toInt());
                return Value(l.toBool() || r.toBool());
            }
            if (l.toBool())
                return Value(true);
            return Value(eval(*n.args[1]).toBool());
        }
        // Every operator below evaluates both operands first, left then right; xor therefore never
        // short-circuits.
        const Value l = eval(*n.args[0]);
        const Value r = eval(*n.args[1]);
        if (op == QLatin1String("xor"))
            return Value(l.toBool() != r.toBool());
        if (op == QLatin1String("+")) {
            // A string on either side makes + a concatenation of the toString forms, so 1 + 'a'
            // gives "1a".
            if (l.type() == Value::Type::String || r.type() == Value::Type::String)
                return Value(l.toString() + r.toString());
            // Adding a number to a DateTime goes through the DateTime's real form and converts the
            // sum back to a DateTime.
            if (l.type() == Value::Type::DateTime && r.isNumber())
                return Value(Value(l.toReal() + r.toReal()).toDateTime());
            // The sum is formed in unsigned 64-bit arithmetic and cast back, so it wraps around
            // instead of overflowing a signed integer; the same is done for - and *.
            if (bothIntegral(l, r))
                return Value(qint64(quint64(l.toInt()) + quint64(r.toInt())));
            return Value(toNumber(l, "+") + toNumber(r, "+"));
        }
        if (op == QLatin1String("-")) {
            // The difference of two DateTimes is a plain real number, not a DateTime.
            if (l.type() == Value::Type::DateTime && r.type() == Value::Type::DateTime)
                return Value(l.toReal() - r.toReal());
            if (bothIntegral(l, r))
                return Value(qint64(quint64(l.toInt()) - quint64(r.toInt())));
            return Value(toNumber(l, "-") - toNumber(r, "-"));
        }
        if (op == QLatin1String("*")) {
            if (bothIntegral(l, r))
                return Value(qint64(quint64(l.toInt()) * quint64(r.toInt())));
            return Value(toNumber(l, "*") * toNumber(r, "*"));
        }
        // Division always works in doubles, so 7 / 2 gives 3.5; use div for integer division.
        if (op == QLatin1String("/")) {
            const double d = toNumber(r, "/");
            if (d == 0.0)
                fail(QStringLiteral("division by zero"));
            return Value(toNumber(l, "/") / d);
        }
        if (op == QLatin1String("div") || op == QLatin1String("mod")) {
            bool okL = false, okR = false;
            const qint64 a = l.toInt(&okL);
            const qint64 b = r.toInt(&okR);
            if (!okL || !okR)
                fail(QStringLiteral("%1 needs integers").arg(op));
            if (b == 0)
                fail(QStringLiteral("division by zero"));
            // A divisor of -1 is handled apart: div negates in unsigned arithmetic, so the
            // smallest qint64 divided by -1 wraps back to itself instead of overflowing, and mod
            // is always 0.
            if (b == -1)
                return op == QLatin1String("div") ? Value(qint64(0 - quint64(a))) : Value(qint64(0));
            return op == QLatin1String("div") ? Value(a / b) : Value(a % b);
        }
        // Anything not matched above is treated as a comparison; compareValues runs before the
        // operator is known, so an unknown operator still evaluates both sides first.
        const int c = compareValues(l, r);
        if (op == QLatin1String("="))
            return Value(c == 0);
        if (op == QLatin1String("<>"))
            return Value(c != 0);
        if (op == QLatin1String("<"))
            return Value(c < 0);
        if (op == QLatin1String(">"))
            return Value(c > 0);
        if (op == QLatin1String("<="))
            return Value(c <= 0);
        if (op == QLatin1String(">="))
            return Value(c >= 0);
        fail(QStringLiteral("unknown operator %1").arg(op));
    }

    // Both bounds are inclusive.
    void needArgs(const Node& n, size_t min, size_t max) {
        if (n.args.size() < min || n.args.size() > max)
            fail(QStringLiteral("%1: wrong number of arguments").arg(n.name));
    }

    // Evaluates argument i at the moment it is needed, which lets IIF evaluate only the branch it
    // picks.
    Value arg(const Node& n, size_t i) { return eval(*n.args[i]); }

    Value call(const Node& n) {
        const QString& f = n.name;
        // Aggregates are not computed here: the call is described (function, pre-parsed argument,
        // the node it came from, an optional band name) and handed to the context, which may
        // decline.
        if (detail::isAggregateFunction(f)) {
            AggregateCall c;
            c.function = f;
            c.argument = n.aggregateArgument;
            c.site = &n;
            // COUNT's optional first argument may name a band; the other aggregates take the value
            // as first argument and the band name as the optional second.
            if (f == QLatin1String("COUNT")) {
                needArgs(n, 0, 2);
                if (!n.args.empty() && n.args[0]->kind == Node::Kind::Name)
                    c.bandName = n.args[0]->name;
            } else {
                needArgs(n, 1, 3);
                if (n.args.size() >= 2 && n.args[1]->kind == Node::Kind::Name)
                    c.bandName = n.args[1]->name;
            }
            if (auto v = ctx_.aggregate(c))
                return *v;
            fail(QStringLiteral("%1 is not available here").arg(f));
        }
        if (f == QLatin1String("IIF")) {
            needArgs(n, 3, 3);
            return arg(n, 0).toBool() ? arg(n, 1) : arg(n, 2);
        }
        if (f == QLatin1String("INTTOSTR")) {
            needArgs(n, 1, 1);
            bool ok = false;
            const Value v = arg(n, 0);
            const qint64 i = v.toInt(&ok);
            if (!ok)
                fail(QStringLiteral("IntToStr: '%1' is not a number").arg(v.toString()));
            return Value(QString::number(i));
        }
        if (f == QLatin1String("FLOATTOSTR")) {
            needArgs(n, 1, 1);
            // The number is formatted by wrapping it in a Value and using Value's own toString.
            return Value(Value(toNumber(arg(n, 0), "FloatToStr")).toString());
        }
        if (f == QLatin1String("STRTOINT")) {
            needArgs(n, 1, 1);
            bool ok = false;
            const qint64 i = arg(n, 0).toInt(&ok);
            if (!ok)
                fail(QStringLiteral("StrToInt: not an integer"));
            return Value(i);
        }
        if (f == QLatin1String("STRTOFLOAT")) {
            needArgs(n, 1, 1);
            return Value(toNumber(arg(n, 0), "StrToFloat"));
        }
        if (f == QLatin1String("FORMATFLOAT")) {
            needArgs(n, 2, 2);
            const QString picture = arg(n, 0).toString();
            return Value(formatFloat(picture, toNumber(arg(n, 1), "FormatFloat")));
        }
        if (f == QLatin1String("FORMAT")) {
            needArgs(n, 2, 2);
            return Value(formatPercent(arg(n, 0).toString(), arg(n, 1)));
        }
        if (f == QLatin1String("FORMATDATETIME")) {
            needArgs(n, 2, 2);
            const QString picture = arg(n, 0).toString();
            return Value(formatDateTime(picture, arg(n, 1).toDateTime()));
        }
        if (f == QLatin1String("DATETOSTR")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
        }
        if (f == QLatin1String("TIMETOSTR")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toDateTime().time().toString(QStringLiteral("hh:mm:ss")));
        }
        if (f == QLatin1String("DATETIMETOSTR")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        }
        // ROUND uses std::nearbyint, which under the default rounding mode sends ties to even, so
        // 2.5 gives 2 and 3.5 gives 4; TRUNC and INT cut toward zero.
        if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC") || f == QLatin1String("INT")) {
            needArgs(n, 1, 1);
            const double d = toNumber(arg(n, 0), "Round");
            double r = f == QLatin1String("ROUND") ? std::nearbyint(d) : std::trunc(d);
            // INT keeps the truncated value as a double, so it is never range-checked.
            if (f == QLatin1String("INT"))
                return Value(r);
            // 9.0e18 stays below the qint64 maximum of about 9.22e18, so the cast after this check
            // is in range; infinities and NaN are rejected too.
            if (!std::isfinite(r) || std::fabs(r) > 9.0e18)
                fail(QStringLiteral("%1: out of range").arg(f));
            return Value(static_cast<qint64>(r));
        }
        if (f == QLatin1String("FRAC")) {
            needArgs(n, 1, 1);
            const double d = toNumber(arg(n, 0), "Frac");
            // The fraction keeps the sign of the argument: -2.75 gives -0.75.
            return Value(d - std::trunc(d));
        }
        if (f == QLatin1String("ABS")) {
            needArgs(n, 1, 1);
            const Value v = arg(n, 0);
            if (v.type() == Value::Type::Int)
                return Value(v.toInt() < 0 ? qint64(0 - quint64(v.toInt())) : v.toInt());
            return Value(std::fabs(toNumber(v, "Abs")));
        }
        if (f == QLatin1String("SQRT")) {
            needArgs(n, 1, 1);
            return Value(std::sqrt(toNumber(arg(n, 0), "Sqrt")));
        }
        if (f == QLatin1String("LENGTH")) {
            needArgs(n, 1, 1);
            return Value(qint64(arg(n, 0).toString().size()));
        }
        // Positions are 1-based: a start below 1 is raised to 1, a negative count to 0, and a
        // start past the end gives an empty string; COPY('abcdef', 2, 3) takes mid(1, 3) and gives
        // "bcd".
        if (f == QLatin1String("COPY")) {
            needArgs(n, 3, 3);
            const QString s = arg(n, 0).toString();
            const qint64 from = std::max<qint64>(1, arg(n, 1).toInt());
            const qint64 count = std::max<qint64>(0, arg(n, 2).toInt());
            if (from > s.size())
                return Value(QString());
            return Value(s.mid(from - 1, std::min<qint64>(count, s.size())));
        }
        if (f == QLatin1String("POS")) {
            needArgs(n, 2, 2);
            // The needle is the first argument and the haystack the second; the 1-based result is
            // 0 when not found because indexOf gives -1.
            return Value(qint64(arg(n, 1).toString().indexOf(arg(n, 0).toString()) + 1));
        }
        if (f == QLatin1String("UPPERCASE") || f == QLatin1String("ANSIUPPERCASE")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toString().toUpper());
        }
        if (f == QLatin1String("LOWERCASE") || f == QLatin1String("ANSILOWERCASE")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toString().toLower());
        }
        if (f == QLatin1String("TRIM")) {
            needArgs(n, 1, 1);
            return Value(arg(n, 0).toString().trimmed());
        }
        if (f == QLatin1String("CHR")) {
            needArgs(n, 1, 1);
            const qint64 c = arg(n, 0).toInt();
            // Only single UTF-16 code units from 1 to 0xFFFF are accepted.
            if (c <= 0 || c > 0xFFFF)
                fail(QStringLiteral("Chr: bad code"));
            return Value(QString(QChar(static_cast<char16_t>(c))));
        }
        if (f == QLatin1String("DATE") || f == QLatin1String("TIME") || f == QLatin1String("NOW")) {
            needArgs(n, 0, 0);
            // A context variable of the same name overrides the clock. Otherwise DATE gives today
            // at midnight, while TIME and NOW both give the full current date and time.
            if (auto v = ctx_.variable(n.name))
                return *v;
            const QDateTime now = QDateTime::currentDateTime();
            if (f == QLatin1String("DATE"))
                return Value(QDateTime(now.date(), QTime(0, 0)));
            return Value(now);
        }
        // Functions of the template's script and methods of report objects.
        std::vector<Value> args;
        // Unlike the built-ins, every argument is evaluated before the context is asked, so side
        // effects in arguments happen even when the function turns out to be unknown.
        for (const auto& a : n.args)
            args.push_back(eval(*a));
        QString err;
        if (auto v = ctx_.call(f, args, err))
            return *v;
        if (!err.isEmpty())
            fail(err);
        fail(QStringLiteral("unknown function %1").arg(f));
    }

    ExpressionContext& ctx_;
};

// Lists aggregate calls in depth-first, left-to-right order. It does not descend into an
// aggregate's own arguments, so an aggregate nested in another is not listed, and unlike call() it
// does no argument-count check.
void collectAggregates(const Node& n, std::vector<AggregateCall>& out) {
    if (n.kind == Node::Kind::Call && detail::isAggregateFunction(n.name)) {
        AggregateCall c;
        c.function = n.name;
        c.argument = n.aggregateArgument;
        c.site = &n;
        if (n.name == QLatin1String("COUNT")) {
            if (!n.args.empty() && n.args[0]->kind == Node::Kind::Name)
                c.bandName = n.args[0]->name;
        } else if (n.args.size() >= 2 && n.args[1]->kind == Node::Kind::Name) {
            c.bandName = n.args[1]->name;
        }
        out.push_back(c);
        return;
    }
    for (const auto& a : n.args)
        collectAggregates(*a, out);
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

// A failed parse still returns an Expression that keeps the text but has no tree; evaluate() then
// reports "invalid expression" and aggregates() returns nothing.
Expression Expression::parse(const QString& text, QString* error) {
    Expression e;
    e.text_ = text;
    QString err;
    auto root = detail::parseExpression(text, err);
    if (!root) {
        if (error)
            *error = err;
        return e;
    }
    // Give each aggregate call its argument as an expression of its own.
    std::vector<Node*> stack{root.get()};
    // Walks the tree with an explicit stack. Each non-COUNT aggregate gets its first argument
    // wrapped as a separate Expression sharing that subtree, so the aggregate machinery can
    // evaluate it alone per row; COUNT is skipped because its argument is a band name. The walk
    // continues into that argument as well, so nested aggregates get theirs too.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->kind == Node::Kind::Call && detail::isAggregateFunction(n->name) &&
            n->name != QLatin1String("COUNT") && !n->args.empty()) {
            auto arg = std::make_shared<Expression>();
            arg->root_ = n->args[0];
            n->aggregateArgument = arg;
        }
        for (auto& a : n->args)
            stack.push_back(a.get());
    }
    e.root_ = std::move(root);
    if (error)
        error->clear();
    return e;
}

Value Expression::evaluate(ExpressionContext& context, QString* error) const {
    if (!root_) {
        if (error)
            *error = QStringLiteral("invalid expression");
        return Value();
    }
    try {
        // A fresh Evaluator per call means no state carries over between evaluations; `error` is
        // cleared on success and set on failure, where an empty Value is returned.
        Evaluator ev(context);
        Value v = ev.eval(*root_);
        if (error)
            error->clear();
        return v;
    } catch (const EvalError& e) {
        if (error)
            *error = e.message;
        return Value();
    }
}

std::vector<AggregateCall> Expression::aggregates() const {
    std::vector<AggregateCall> out;
    if (root_)
        collectAggregates(*root_, out);
    return out;
}

// Builds a quoted literal by doubling each single quote, so it's becomes 'it''s'.
QString quoteText(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace tarvex::engine

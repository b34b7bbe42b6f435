// Recursive-descent parser of the template expression language.

#include "ExpressionNode_p.h"

#include <QDate>

namespace tarvex::engine::detail {

namespace {

// Nesting deeper than this is refused so that a hostile template cannot exhaust the stack.
constexpr int kMaxDepth = 128;
// Caps the height of the built tree (Node::depth), separately from recursion. Operator chains are
// parsed by loops, not recursion, so only this limit stops them: in "1+1+...+1" each further term
// raises the left-leaning tree's height by one, and the term that would make it 513 fails with
// "expression too long".
constexpr int kMaxTreeDepth = 512;

// Thrown only by fail() and caught only in parseExpression, so the parsing methods never have to
// return or check error codes.
struct ParseError {
    QString message;
};

// Precedence runs from lowest to highest: or/xor, and, prefix not, comparisons, + and -, then *,
// /, div and mod, then prefix signs and not, then operands. Each level parses the next higher
// level and loops over its own operators, which makes binary operators left-associative.
class Parser {
public:
    // Only a reference to the text is kept, so the text must outlive the parser; parseExpression
    // uses the parser only inside its own call.
    explicit Parser(const QString& text) : s_(text) {}

    // Text left over after a complete expression is an error, e.g. "1 2" fails with "unexpected
    // '2' at position 3".
    std::shared_ptr<Node> parseAll() {
        auto n = parseOr();
        skipSpace();
        if (pos_ < s_.size())
            fail(QStringLiteral("unexpected '%1'").arg(s_[pos_]));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        // Positions in messages are 1-based (pos_ + 1).
        throw ParseError{QStringLiteral("%1 at position %2").arg(what).arg(pos_ + 1)};
    }

    void skipSpace() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    bool atEnd() {
        skipSpace();
        return pos_ >= s_.size();
    }

    // Returns a null QChar past the end, so callers can compare against it without checking bounds
    // first.
    QChar peek(qsizetype ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : QChar(); }

    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // Matches a keyword operator (and, or, not, div, mod, xor) as a whole word.
    bool acceptWord(const char* word) {
        skipSpace();
        const QLatin1String w(word);
        // The comparison ignores case, so "AND", "And" and "and" all match. Near the end, mid()
        // gives a shorter string, which simply fails to match.
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The match must end at a word boundary, so the start of "android" is not taken as the
        // operator "and".
        if (pos_ + w.size() < s_.size() && identChar(s_[pos_ + w.size()]))
            return false;
        pos_ += w.size();
        return true;
    }

    // Punctuation is matched exactly, with no boundary check, so callers must try longer operators
    // before their prefixes.
    bool accept(const char* op) {
        skipSpace();
        const QLatin1String o(op);
        if (s_.mid(pos_, o.size()) != o)
            return false;
        pos_ += o.size();
        return true;
    }

    // Counts active recursion through parseOr, parseNot and parseUnary. Parentheses, call
    // arguments and indices all re-enter parseOr, and the count exceeding 128 throws. The
    // destructor also runs while a ParseError unwinds, so the count stays balanced.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxDepth)
                p_.fail(QStringLiteral("expression nested too deeply"));
        }
        ~DepthGuard() { --p_.depth_; }
        Parser& p_;
    };

    std::shared_ptr<Node> binary(const QString& op, std::shared_ptr<Node> l, std::shared_ptr<Node> r) {
        // Long operator chains build deep trees; their depth is bounded like nesting so that evaluating
        // and freeing them stays within the stack.
        const int d = std::max(l->depth, r->depth) + 1;
        if (d > kMaxTreeDepth)
            fail(QStringLiteral("expression too long"));
        auto n = std::make_shared<Node>();
        n->depth = d;
        n->kind = Node::Kind::Binary;
        n->name = op;
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    // "or" and "xor" share one level: "a or b xor c" parses as (a or b) xor c.
    std::shared_ptr<Node> parseOr() {
        DepthGuard g(*this);
        auto l = parseAnd();
        for (;;) {
            if (acceptWord("or"))
                l = binary(QStringLiteral("or"), l, parseAnd());
            else if (acceptWord("xor"))
                l = binary(QStringLiteral("xor"), l, parseAnd());
            else
                return l;
        }
    }

    // Binds tighter than or: "a or b and c" is a or (b and c).
    std::shared_ptr<Node> parseAnd() {
        auto l = parseNot();
        while (acceptWord("and"))
            l = binary(QStringLiteral("and"), l, parseNot());
        return l;
    }

    // At this level "not" covers a whole comparison: "not a = b" is not (a = b). Repeated nots
    // recurse under the depth guard, which bounds such chains.
    std::shared_ptr<Node> parseNot() {
        DepthGuard g(*this);
        if (acceptWord("not")) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->name = QStringLiteral("not");
            n->args = {parseNot()};
            n->depth = n->args[0]->depth + 1;
            return n;
        }
        return parseComparison();
    }

    std::shared_ptr<Node> parseComparison() {
        auto l = parseAdditive();
        for (;;) {
            // Two-character operators come first; otherwise "<=" would be read as "<" followed by
            // an operand starting with "=" and fail. Comparisons chain left to right: "a < b < c"
            // is (a < b) < c.
            const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
            bool matched = false;
            for (const char* op : ops) {
                if (accept(op)) {
                    l = binary(QLatin1String(op), l, parseAdditive());
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return l;
        }
    }

    std::shared_ptr<Node> parseAdditive() {
        auto l = parseMultiplicative();
        for (;;) {
            if (accept("+"))
                l = binary(QStringLiteral("+"), l, parseMultiplicative());
            else if (accept("-"))
                l = binary(QStringLiteral("-"), l, parseMultiplicative());
            else
                return l;
        }
    }

    // "div" and "mod" are words and need a boundary after them, unlike the symbol operators.
    std::shared_ptr<Node> parseMultiplicative() {
        auto l = parseUnary();
        for (;;) {
            if (accept("*"))
                l = binary(QStringLiteral("*"), l, parseUnary());
            else if (accept("/"))
                l = binary(QStringLiteral("/"), l, parseUnary());
            else if (acceptWord("div"))
                l = binary(QStringLiteral("div"), l, parseUnary());
            else if (acceptWord("mod"))
                l = binary(QStringLiteral("mod"), l, parseUnary());
            else
                return l;
        }
    }

    std::shared_ptr<Node> parseUnary() {
        DepthGuard g(*this);
        // accept("-") has already skipped blanks, so peek() looks at the next real character. A
        // unary plus is dropped: "+x" yields x itself.
        if (accept("-") || (peek() == QLatin1Char('+') && accept("+"))) {
            // accept() has just moved past the sign, so the previous character tells which of the
            // two signs was read.
            const bool minus = s_[pos_ - 1] == QLatin1Char('-');
            auto operand = parseUnary();
            if (!minus)
                return operand;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->name = QStringLiteral("-");
            n->depth = operand->depth + 1;
            if (n->depth > kMaxTreeDepth)
                fail(QStringLiteral("expression too long"));
            n->args = {operand};
            return n;
        }
        // Reached when "not" follows an arithmetic or comparison operator, e.g. "a = not b" gives
        // a = (not b). Here it covers only one operand.
        if (acceptWord("not")) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->name = QStringLiteral("not");
            n->args = {parseUnary()};
            n->depth = n->args[0]->depth + 1;
            return n;
        }
        return parsePrimary();
    }

    std::shared_ptr<Node> literal(const Value& v) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Literal;
        n->literal = v;
        return n;
    }

    // Example: 'it''s' reads as it's. Running off the end before a closing quote fails.
    QString readQuoted(QChar quote) {
        // pos_ is on the opening quote; a doubled quote stands for one.
        ++pos_;
        QString out;
        for (;;) {
            if (pos_ >= s_.size())
                fail(QStringLiteral("unterminated string"));
            const QChar c = s_[pos_++];
            if (c == quote) {
                if (pos_ < s_.size() && s_[pos_] == quote) {
                    out += quote;
                    ++pos_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // Example: 'a'#13#10'b' yields a, carriage return, line feed, b as one literal.
    std::shared_ptr<Node> parseString() {
        // Pascal strings: 'text' pieces and #13 character codes glued together.
        QString out;
        bool any = false;
        for (;;) {
            if (peek() == QLatin1Char('\'')) {
                out += readQuoted(QLatin1Char('\''));
                any = true;
            } else if (peek() == QLatin1Char('#') && peek(1).isDigit()) {
                ++pos_;
                int code = 0;
                // Accumulation stops once the code reaches 0x110000, so long digit runs cannot
                // overflow the int; the code then fails the range check below.
                while (pos_ < s_.size() && s_[pos_].isDigit() && code < 0x110000)
                    code = code * 10 + s_[pos_++].digitValue();
                // Zero and anything beyond one UTF-16 unit are refused, because the result is
                // appended as a single QChar.
                if (code <= 0 || code > 0xFFFF)
                    fail(QStringLiteral("bad character code"));
                out += QChar(code);
                any = true;
            } else {
                break;
            }
        }
        if (!any)
            fail(QStringLiteral("string expected"));
        return literal(Value(out));
    }

    std::shared_ptr<Node> parseNumber() {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        // A date literal: dd.mm.yyyy
        if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
            qsizetype p = pos_ + 1;
            while (p < s_.size() && s_[p].isDigit())
                ++p;
            if (p < s_.size() && s_[p] == QLatin1Char('.') && p + 1 < s_.size() && s_[p + 1].isDigit()) {
                qsizetype q = p + 1;
                while (q < s_.size() && s_[q].isDigit())
                    ++q;
                const QDate d = QDate::fromString(s_.mid(start, q - start), QStringLiteral("d.M.yyyy"));
                if (d.isValid()) {
                    pos_ = q;
                    return literal(Value(QDateTime(d, QTime(0, 0))));
                }
            }
        }
        bool real = false;
        if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
            real = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        // An 'e' counts as an exponent only when followed by a digit or a signed digit; "2e3"
        // gives the real 2000.
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) &&
            (peek(1).isDigit() ||
             ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
            real = true;
            pos_ += 2;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        const QString t = s_.mid(start, pos_ - start);
        bool ok = false;
        if (!real) {
            const qint64 v = t.toLongLong(&ok);
            if (ok)
                return literal(Value(v));
        }
        const double d = t.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("bad number"));
        return literal(Value(d));
    }

    // Example: the inner text Orders."Total" gives a Field node with data set Orders and field
    // Total. Line# gives a Name node.
    std::shared_ptr<Node> nameOrField(const QString& inner) {
        // "DataSet."Field"" or a plain name (which may hold blanks inside < >).
        const qsizetype dq = inner.indexOf(QLatin1String(".\""));
        auto n = std::make_shared<Node>();
        // dq > 0 requires at least one character before the dot-quote.
        if (dq > 0) {
            n->kind = Node::Kind::Field;
            n->name = inner.left(dq).trimmed();
            QString f = inner.mid(dq + 2);
            if (!f.endsWith(QLatin1Char('"')))
                fail(QStringLiteral("bad field reference"));
            f.chop(1);
            n->fieldName = f;
        } else {
            n->kind = Node::Kind::Name;
            n->name = inner.trimmed();
            if (n->name.isEmpty())
                fail(QStringLiteral("empty name"));
        }
        return n;
    }

    std::shared_ptr<Node> parsePrimary() {
        skipSpace();
        if (pos_ >= s_.size())
            fail(QStringLiteral("operand expected"));
        const QChar c = s_[pos_];
        if (c == QLatin1Char('(')) {
            ++pos_;
            auto n = parseOr();
            if (!accept(")"))
                fail(QStringLiteral("')' expected"));
            return n;
        }
        if (c == QLatin1Char('\'') || (c == QLatin1Char('#') && peek(1).isDigit()))
            return parseString();
        // A double-quoted string also doubles its quote character, but cannot be joined with
        // #codes.
        if (c == QLatin1Char('"'))
            return literal(Value(readQuoted(QLatin1Char('"'))));
        if (c.isDigit())
            return parseNumber();
        // Example: $FF gives 255. Only ASCII hex digits are read. A bare "$", or a value past the
        // qint64 range such as $FFFFFFFFFFFFFFFF, fails toLongLong and reports "bad hexadecimal
        // number".
        if (c == QLatin1Char('$')) {
            ++pos_;
            const qsizetype start = pos_;
            while (pos_ < s_.size() && isxdigit(s_[pos_].toLatin1()) && s_[pos_].unicode() < 128)
                ++pos_;
            bool ok = false;
            const qint64 v = s_.mid(start, pos_ - start).toLongLong(&ok, 16);
            if (!ok)
                fail(QStringLiteral("bad hexadecimal number"));
            return literal(Value(v));
        }
        if (c == QLatin1Char('<')) {
            // A reference in angle brackets: <Name>, <Line#>, <DataSet."Field">.
            ++pos_;
            QString inner;
            QChar quote;
            while (pos_ < s_.size()) {
                const QChar d = s_[pos_];
                // A '>' inside a double-quoted field name does not close the reference: the field
                // in <DS."a>b"> is a>b.
                if (quote.isNull() && d == QLatin1Char('>'))
                    break;
                if (d == QLatin1Char('"'))
                    quote = quote.isNull() ? d : QChar();
                inner += d;
                ++pos_;
            }
            if (pos_ >= s_.size())
                fail(QStringLiteral("'>' expected"));
            ++pos_;
            return nameOrField(inner);
        }
        if (identStart(c)) {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && identChar(s_[pos_]))
                ++pos_;
            // Object properties and methods: dtReport.Date, Engine.GetAnchorPage(...).
            while (peek() == QLatin1Char('.') && identStart(peek(1))) {
                ++pos_;
                while (pos_ < s_.size() && identChar(s_[pos_]))
                    ++pos_;
            }
            // Trailing '#' characters belong to the name, as in Page# and Line#.
            while (pos_ < s_.size() && s_[pos_] == QLatin1Char('#'))
                ++pos_;
            QString name = s_.mid(start, pos_ - start);
            // DataSet."Field" without brackets.
            if (peek() == QLatin1Char('.') && peek(1) == QLatin1Char('"')) {
                ++pos_;
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Field;
                n->name = name;
                n->fieldName = readQuoted(QLatin1Char('"'));
                return n;
            }
            // Blanks may separate a name from its parenthesis, so "SUM (x)" is still a call.
            skipSpace();
            if (peek() == QLatin1Char('(')) {
                ++pos_;
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Call;
                // Names are stored in upper case, so "sum(x)" and "Sum(x)" both reach
                // isAggregateFunction as SUM.
                n->name = name.toUpper();
                skipSpace();
                if (peek() == QLatin1Char(')')) {
                    ++pos_;
                    return n;
                }
                for (;;) {
                    // Checked before each further argument, so at most 65 arguments are accepted.
                    if (n->args.size() > 64)
                        fail(QStringLiteral("too many arguments"));
                    // A trailing empty argument, COUNT(MasterData1,), is left out.
                    if (!n->args.empty() && peek() == QLatin1Char(')')) {
                        ++pos_;
                        break;
                    }
                    n->args.push_back(parseOr());
                    // A call is one level higher than its deepest argument.
                    n->depth = std::max(n->depth, n->args.back()->depth + 1);
                    if (n->depth > kMaxTreeDepth)
                        fail(QStringLiteral("expression too long"));
                    if (accept(","))
                        continue;
                    if (accept(")"))
                        break;
                    fail(QStringLiteral("',' or ')' expected"));
                }
                return n;
            }
            // These words become literals only when no '(' follows, since the call branch above is
            // tried first. Case is ignored.
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return literal(Value(true));
            if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return literal(Value(false));
            if (name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
                return literal(Value());
            if (peek() == QLatin1Char('[')) {
                // An element of a script array: Names[2].
                ++pos_;
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Index;
                n->name = name;
                for (;;) {
                    // Checked before each further index, so at most 9 indices are accepted
                    // (Grid[1,2] has two).
                    if (n->args.size() > 8)
                        fail(QStringLiteral("too many indices"));
                    n->args.push_back(parseOr());
                    n->depth = std::max(n->depth, n->args.back()->depth + 1);
                    if (n->depth > kMaxTreeDepth)
                        fail(QStringLiteral("expression too long"));
                    if (accept(","))
                        continue;
                    if (accept("]"))
                        break;
                    fail(QStringLiteral("',' or ']' expected"));
                }
                return n;
            }
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Name;
            n->name = name;
            return n;
        }
        // No operand can start with this character.
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    const QString& s_;
    // Index of the next unread character in s_; everything before it has been consumed.
    qsizetype pos_ = 0;
    // Current DepthGuard nesting; it is zero again after a successful parse.
    int depth_ = 0;
};

} // namespace

bool isAggregateFunction(const QString& upperName) {
    // The names must be passed in upper case, as Call nodes store them; "sum" does not match.
    return upperName == QLatin1String("SUM") || upperName == QLatin1String("COUNT") ||
           upperName == QLatin1String("MIN") || upperName == QLatin1String("MAX") ||
           upperName == QLatin1String("AVG");
}

std::shared_ptr<Node> parseExpression(const QString& text, QString& error) {
    Parser p(text);
    try {
        // Blank text is refused before any parsing: "   " gives "empty expression" instead of a
        // positional message.
        if (text.trimmed().isEmpty()) {
            error = QStringLiteral("empty expression");
            return nullptr;
        }
        return p.parseAll();
    } catch (const ParseError& e) {
        error = e.message;
        return nullptr;
    }
}

} // namespace tarvex::engine::detail

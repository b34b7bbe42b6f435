// Recursive-descent parser of the template script.

#include "ScriptParser.h"

#include "ScriptLexer.h"

namespace tarvex::engine::script {

namespace {

// Nesting beyond these is refused so that a hostile script cannot exhaust the stack while parsing or
// running.
constexpr int kMaxNesting = 96;
// Caps declarations, case branches, set-list items and routine parameters through other limits.
// One statement list may hold up to four times this number.
constexpr size_t kMaxListItems = 4096;

// Thrown from any depth of the parser and caught only in parseScript, which copies it into the
// ParseResult.
struct SyntaxError {
    QString message;
    int line;
    int column;
};

// identifier() refuses these words as names, and they end a var section. The match ignores case,
// so BEGIN and Begin are reserved too. exit, break and continue are absent because statement()
// recognises them before it reads a designator.
const char* const kReserved[] = {
    "begin",     "end",      "if",     "then",   "else", "case",    "of",     "for",       "to",  "downto",
    "do",        "while",    "repeat", "until",  "with", "try",     "except", "finally",   "var", "const",
    "procedure", "function", "and",    "or",     "not",  "xor",     "div",    "mod",       "shl", "shr",
    "in",        "array",    "type",   "record", "uses", "program", "raise",  "otherwise", "on"};

bool isReserved(const QString& word) {
    for (const char* r : kReserved)
        if (word.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keeps one token of lookahead in cur_. Each parsing method starts on its construct's first token
// and leaves cur_ on the token after it. Any failure unwinds the whole recursion as a SyntaxError.
class Parser {
public:
    // Reading the first token here makes cur_ valid before program() runs. A lexer error at that
    // point throws from the constructor, which is still inside parseScript's try.
    explicit Parser(const QString& text) : text_(text), lex_(text) { advance(); }

    // Expects this order: an optional program header, then any mix of uses, var, const and routine
    // sections, then an optional main block ending in "end.".
    std::shared_ptr<Program> program() {
        auto prog = std::make_shared<Program>();
        if (cur_.isWord("program")) {
            advance();
            identifier();
            expect(";");
        }
        for (;;) {
            if (cur_.isWord("uses")) {
                // Units are the engine's business: the names are read and skipped.
                advance();
                identifier();
                while (accept(","))
                    identifier();
                expect(";");
            } else if (cur_.isWord("var")) {
                advance();
                varSection(prog->globals, false);
            } else if (cur_.isWord("const")) {
                advance();
                varSection(prog->globals, true);
            } else if (cur_.isWord("procedure") || cur_.isWord("function")) {
                auto r = routine();
                // QHash::insert replaces an existing entry, so a second routine with the same
                // lower-cased name overrides the first.
                prog->routines.insert(r->key, r);
            } else {
                break;
            }
        }
        if (cur_.isWord("begin")) {
            prog->hasMain = true;
            prog->main = block();
            // "end." ends the program; whatever follows (old copies of scripts in comments) is ignored.
            if (!cur_.is("."))
                expect(".");
            return prog;
        }
        // Without a main block, anything other than the end of the text is an error, such as a
        // stray statement after the declarations.
        if (cur_.kind != ScriptToken::Kind::End)
            fail(QStringLiteral("'begin' expected but '%1' found").arg(cur_.text));
        return prog;
    }

private:
    // The reported position is the current token's, where the parser noticed the problem, not
    // where the construct began.
    [[noreturn]] void fail(const QString& message) const {
        throw SyntaxError{message, cur_.line, cur_.column};
    }

    // prevEnd_ is saved before cur_ moves on; postfix uses it to cut out an aggregate call's text.
    // Lexer errors become SyntaxErrors here, so no parsing method ever sees an Error token.
    void advance() {
        prevEnd_ = cur_.end;
        cur_ = lex_.next();
        if (cur_.kind == ScriptToken::Kind::Error)
            throw SyntaxError{cur_.text, cur_.line, cur_.column};
    }

    // Consumes the current token only when it is the given symbol and reports whether it did.
    // Optional syntax throughout the parser is built on this and acceptWord.
    bool accept(const char* symbol) {
        if (!cur_.is(symbol))
            return false;
        advance();
        return true;
    }

    bool acceptWord(const char* word) {
        if (!cur_.isWord(word))
            return false;
        advance();
        return true;
    }

    // The message shows the token actually found, or "end of script" through describe().
    void expect(const char* symbol) {
        if (!accept(symbol))
            fail(QStringLiteral("'%1' expected but '%2' found").arg(QLatin1String(symbol), describe()));
    }

    void expectWord(const char* word) {
        if (!acceptWord(word))
            fail(QStringLiteral("'%1' expected but '%2' found").arg(QLatin1String(word), describe()));
    }

    QString describe() const {
        return cur_.kind == ScriptToken::Kind::End ? QStringLiteral("end of script") : cur_.text;
    }

    // Returns the name as written. Callers lower-case it themselves for keys and keep the original
    // for messages.
    QString identifier() {
        if (cur_.kind != ScriptToken::Kind::Name || isReserved(cur_.text))
            fail(QStringLiteral("name expected but '%1' found").arg(describe()));
        QString n = cur_.text;
        advance();
        return n;
    }

    // RAII depth counter used by type, statement, expression and factor. The destructor decrements
    // even when a SyntaxError unwinds through it, so the count stays right across nested failures.
    struct Nest {
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting)
                p_.fail(QStringLiteral("nested too deeply"));
        }
        ~Nest() { --p_.nesting_; }
        Parser& p_;
    };

    // Array bounds: whole numbers or constants declared before.
    qint64 bound(const Expr& e) {
        // Three forms are accepted: an Int literal, a name found in constants_, and minus applied
        // to an Int literal (-5 gives -5). Anything else, such as 2+3, is refused.
        if (e.kind == Expr::Kind::Literal && e.value.type() == Value::Type::Int)
            return e.value.toInt();
        if (e.kind == Expr::Kind::Name && constants_.contains(e.key))
            return constants_.value(e.key);
        if (e.kind == Expr::Kind::Unary && e.key == QLatin1String("-") &&
            e.args[0]->kind == Expr::Kind::Literal && e.args[0]->value.type() == Value::Type::Int)
            return -e.args[0]->value.toInt();
        fail(QStringLiteral("array bounds must be whole numbers or constants"));
    }

    TypeSpec type() {
        Nest guard(*this);
        TypeSpec t;
        if (acceptWord("array")) {
            t.base = TypeSpec::Base::Array;
            // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
            std::vector<std::pair<qint64, qint64>> ranges; // low, count
            // Without brackets, the array keeps TypeSpec's default low and count.
            if (accept("[")) {
                do {
                    ExprPtr lo = expression();
                    expect("..");
                    ExprPtr hi = expression();
                    const qint64 low = bound(*lo);
                    const qint64 high = bound(*hi);
                    // array[1..10] gives low 1 and count 10. A span of a million elements or more
                    // is refused, as is high below low.
                    if (high < low || high - low >= 1000000)
                        fail(QStringLiteral("bad array bounds"));
                    ranges.emplace_back(low, high - low + 1);
                    if (ranges.size() > 8)
                        fail(QStringLiteral("too many array dimensions"));
                } while (accept(","));
                expect("]");
                t.low = ranges.front().first;
                t.count = ranges.front().second;
            }
            expectWord("of");
            TypeSpec element = type();
            // Dimensions after the first are wrapped innermost first. For array[0..1, 5..7] of
            // integer, the element becomes an array of low 5 and count 3 of integer, and t keeps
            // low 0 and count 2.
            for (size_t i = ranges.size(); i-- > 1;) {
                TypeSpec dim;
                dim.base = TypeSpec::Base::Array;
                dim.low = ranges[i].first;
                dim.count = ranges[i].second;
                dim.element = std::make_shared<TypeSpec>(std::move(element));
                element = std::move(dim);
            }
            t.element = std::make_shared<TypeSpec>(std::move(element));
            // Every element is made when the variable is declared: the whole array stays small.
            qint64 cells = std::max<qint64>(t.count, 1);
            for (const TypeSpec* e = t.element.get();
                 e && e->base == TypeSpec::Base::Array && cells <= 1000000; e = e->element.get())
                cells *= std::max<qint64>(e->count, 1);
            if (cells > 1000000)
                fail(QStringLiteral("array too large"));
            return t;
        }
        const QString n = identifier().toLower();
        // A length in brackets is parsed and then discarded.
        if (accept("[")) { // String[20]
            expression();
            expect("]");
        }
        // Names are compared lower-cased. A name that matches none of these lists, such as a class
        // name, leaves base at its default.
        static const char* const ints[] = {"integer",  "byte",     "word",  "longint", "cardinal",
                                           "smallint", "shortint", "int64", "longword"};
        static const char* const reals[] = {"real", "double", "extended", "single", "currency"};
        for (const char* i : ints)
            if (n == QLatin1String(i))
                t.base = TypeSpec::Base::Integer;
        for (const char* r : reals)
            if (n == QLatin1String(r))
                t.base = TypeSpec::Base::Real;
        if (n == QLatin1String("string") || n == QLatin1String("char") || n == QLatin1String("widestring") ||
            n == QLatin1String("ansistring") || n == QLatin1String("shortstring"))
            t.base = TypeSpec::Base::String;
        else if (n == QLatin1String("boolean"))
            t.base = TypeSpec::Base::Boolean;
        else if (n == QLatin1String("tdatetime") || n == QLatin1String("tdate") ||
                 n == QLatin1String("ttime"))
            t.base = TypeSpec::Base::DateTime;
        return t;
    }

    // name, name: type [= value]; ...   or for constants   name [: type] = value; ...
    void varSection(std::vector<VarDecl>& out, bool constants) {
        // The section ends at the first reserved word or non-name, so a following begin, procedure
        // or var stops it. Variables must have a type and constants an initial value, and either
        // may have both.
        while (cur_.kind == ScriptToken::Kind::Name && !isReserved(cur_.text)) {
            std::vector<std::pair<QString, int>> names;
            names.push_back({identifier(), cur_.line});
            while (accept(","))
                names.push_back({identifier(), cur_.line});
            TypeSpec t;
            if (accept(":"))
                t = type();
            else if (!constants)
                fail(QStringLiteral("':' expected"));
            ExprPtr init;
            if (accept("="))
                init = expression();
            else if (constants)
                fail(QStringLiteral("'=' expected"));
            expect(";");
            // Only a literal whole-number constant is recorded for array bounds. const N = 2 * 5
            // is still declared but cannot be used as a bound.
            if (constants && init && init->kind == Expr::Kind::Literal &&
                init->value.type() == Value::Type::Int)
                for (const auto& n : names)
                    constants_.insert(n.first.toLower(), init->value.toInt());
            for (size_t i = 0; i < names.size(); ++i) {
                VarDecl d;
                d.name = names[i].first;
                d.key = d.name.toLower();
                d.type = t;
                d.line = names[i].second;
                // ExprPtr is unique, so each name needs its own initial expression. The earlier
                // names get clones and the last takes the original, which is moved only after
                // every clone has been made from it.
                if (init)
                    d.init = i + 1 == names.size() ? std::move(init) : clone(*init);
                out.push_back(std::move(d));
            }
            // The count covers the whole output list, so earlier var and const sections of the
            // same program or routine count too.
            if (out.size() > kMaxListItems)
                fail(QStringLiteral("too many declarations"));
        }
    }

    static ExprPtr clone(const Expr& e) {
        auto c = std::make_unique<Expr>();
        c->kind = e.kind;
        c->value = e.value;
        c->name = e.name;
        c->key = e.key;
        c->field = e.field;
        c->line = e.line;
        for (const auto& a : e.args)
            c->args.push_back(clone(*a));
        return c;
    }

    // Called with cur_ on procedure or function.
    std::shared_ptr<Routine> routine() {
        auto r = std::make_shared<Routine>();
        r->isFunction = cur_.isWord("function");
        r->line = cur_.line;
        advance();
        r->name = identifier();
        r->key = r->name.toLower();
        if (accept("(")) {
            if (!accept(")")) {
                for (;;) {
                    bool byRef = false;
                    // var and out parameters pass by reference; const and plain ones do not. In a
                    // group such as a, b: integer = 0, each name shares the type and gets its own
                    // clone of the default.
                    if (acceptWord("var") || acceptWord("out"))
                        byRef = true;
                    else
                        acceptWord("const");
                    std::vector<QString> names{identifier()};
                    while (accept(","))
                        names.push_back(identifier());
                    TypeSpec t;
                    if (accept(":"))
                        t = type();
                    ExprPtr def;
                    if (accept("="))
                        def = expression();
                    for (const QString& n : names) {
                        Routine::Param p;
                        p.key = n.toLower();
                        p.type = t;
                        p.byReference = byRef;
                        if (def)
                            p.defaultValue = clone(*def);
                        r->params.push_back(std::move(p));
                    }
                    // 64 parameters at most, which matches the call limit of 65 arguments
                    // including the callee.
                    if (r->params.size() > 64)
                        fail(QStringLiteral("too many parameters"));
                    if (accept(";"))
                        continue;
                    expect(")");
                    break;
                }
            }
        }
        // A function without ": type" keeps the default result type.
        if (r->isFunction && accept(":"))
            r->resultType = type();
        expect(";");
        for (;;) {
            if (acceptWord("var"))
                varSection(r->locals, false);
            else if (acceptWord("const"))
                varSection(r->locals, true);
            else
                break;
        }
        // Nested routines are refused here with a clear message; otherwise block() would report
        // that begin was expected.
        if (cur_.isWord("procedure") || cur_.isWord("function"))
            fail(QStringLiteral("routines inside routines are not supported"));
        r->body = block();
        expect(";");
        return r;
    }

    // begin statements end
    std::vector<StmtPtr> block() {
        expectWord("begin");
        std::vector<StmtPtr> out = statementList("end");
        expectWord("end");
        return out;
    }

    // Stops before end1 or end2 without consuming it. A semicolon just before the terminator is
    // allowed because statement() returns an Empty statement there. Two statements with no
    // semicolon between them are refused.
    std::vector<StmtPtr> statementList(const char* end1, const char* end2 = nullptr) {
        std::vector<StmtPtr> out;
        for (;;) {
            if (cur_.isWord(end1) || (end2 && cur_.isWord(end2)))
                return out;
            if (cur_.kind == ScriptToken::Kind::End)
                fail(QStringLiteral("'%1' expected but end of script found").arg(QLatin1String(end1)));
            out.push_back(statement());
            if (out.size() > kMaxListItems * 4)
                fail(QStringLiteral("too many statements"));
            if (accept(";"))
                continue;
            if (!(cur_.isWord(end1) || (end2 && cur_.isWord(end2))))
                fail(QStringLiteral("';' expected but '%1' found").arg(describe()));
        }
    }

    StmtPtr make(Stmt::Kind k, int line) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = line;
        return s;
    }

    StmtPtr statement() {
        Nest guard(*this);
        const int line = cur_.line;
        // Gives an Empty statement, consuming nothing, for ";;", "begin end", and a semicolon
        // before until, else, except or finally.
        if (cur_.is(";") || cur_.isWord("end") || cur_.isWord("until") || cur_.isWord("else") ||
            cur_.isWord("except") || cur_.isWord("finally"))
            return make(Stmt::Kind::Empty, line);
        if (cur_.isWord("begin")) {
            auto s = make(Stmt::Kind::Block, line);
            s->body = block();
            return s;
        }
        if (acceptWord("if")) {
            auto s = make(Stmt::Kind::If, line);
            s->expr = expression();
            expectWord("then");
            // The nested statement() takes any else first, so an else binds to the nearest if.
            s->then = statement();
            if (acceptWord("else"))
                s->otherwise = statement();
            return s;
        }
        if (acceptWord("while")) {
            auto s = make(Stmt::Kind::While, line);
            s->expr = expression();
            expectWord("do");
            s->then = statement();
            return s;
        }
        if (acceptWord("repeat")) {
            auto s = make(Stmt::Kind::Repeat, line);
            s->body = statementList("until");
            expectWord("until");
            s->expr = expression();
            return s;
        }
        if (acceptWord("for")) {
            auto s = make(Stmt::Kind::For, line);
            s->target = designator();
            expect(":=");
            s->expr = expression();
            if (acceptWord("downto"))
                s->downTo = true;
            else
                expectWord("to");
            s->expr2 = expression();
            expectWord("do");
            s->then = statement();
            return s;
        }
        if (acceptWord("case")) {
            auto s = make(Stmt::Kind::Case, line);
            s->expr = expression();
            expectWord("of");
            // Each branch is labels, a colon and one statement. The loop ends at end, else or
            // otherwise, or at a branch with no semicolon after it. A label such as 1..5 becomes a
            // Binary ".." node.
            while (!cur_.isWord("end") && !cur_.isWord("else") && !cur_.isWord("otherwise")) {
                CaseBranch b;
                do {
                    ExprPtr lo = expression();
                    if (cur_.is("..")) {
                        const int l = cur_.line;
                        advance();
                        lo = binary(QStringLiteral(".."), std::move(lo), expression(), l);
                    }
                    b.labels.push_back(std::move(lo));
                } while (accept(","));
                expect(":");
                b.body = statement();
                s->branches.push_back(std::move(b));
                if (s->branches.size() > kMaxListItems)
                    fail(QStringLiteral("too many case branches"));
                if (!accept(";"))
                    break;
            }
            // The else part is a statement list up to end, wrapped in a Block, so several
            // statements need no begin...end around them.
            if (acceptWord("else") || acceptWord("otherwise")) {
                auto block = make(Stmt::Kind::Block, cur_.line);
                block->body = statementList("end");
                s->otherwise = std::move(block);
            }
            expectWord("end");
            return s;
        }
        if (acceptWord("with")) {
            auto s = make(Stmt::Kind::With, line);
            s->withObjects.push_back(designator());
            while (accept(","))
                s->withObjects.push_back(designator());
            expectWord("do");
            s->then = statement();
            return s;
        }
        if (acceptWord("try")) {
            auto s = make(Stmt::Kind::Try, line);
            // The body runs up to except or finally. For finally, the flag is set and the
            // statements up to end become the handler.
            s->body = statementList("except", "finally");
            if (acceptWord("finally")) {
                s->finally = true;
                s->handler = statementList("end");
            } else {
                expectWord("except");
                // Only one on-clause is read. exceptionName is set only in the "on E: T" form; "on
                // T do" records no name, and the type name after the colon is parsed and dropped.
                if (cur_.isWord("on")) {
                    // on E: Exception do statement [else ...]: every error is one kind here.
                    advance();
                    QString first = identifier();
                    if (accept(":")) {
                        s->exceptionName = first.toLower();
                        identifier();
                    }
                    expectWord("do");
                    s->handler.push_back(statement());
                    accept(";");
                    if (acceptWord("else")) {
                        auto rest = statementList("end");
                        (void)rest;
                    }
                } else {
                    s->handler = statementList("end");
                }
            }
            expectWord("end");
            return s;
        }
        // Accepts exit, exit() and exit(value); only the last sets expr.
        if (acceptWord("exit")) {
            auto s = make(Stmt::Kind::Exit, line);
            if (accept("(")) {
                if (!cur_.is(")"))
                    s->expr = expression();
                expect(")");
            }
            return s;
        }
        if (acceptWord("break"))
            return make(Stmt::Kind::Break, line);
        if (acceptWord("continue"))
            return make(Stmt::Kind::Continue, line);
        if (acceptWord("raise")) {
            auto s = make(Stmt::Kind::Raise, line);
            // With nothing to raise before a semicolon, end or else, expr stays empty, which gives
            // a bare raise.
            if (!cur_.is(";") && !cur_.isWord("end") && !cur_.isWord("else"))
                s->expr = expression();
            return s;
        }
        // Every other statement starts with a name. Followed by ":=" it is an assignment.
        // Otherwise the designator itself is the call, with or without parentheses, as in Foo or
        // Foo(1).
        ExprPtr d = designator();
        if (accept(":=")) {
            auto s = make(Stmt::Kind::Assign, line);
            s->target = std::move(d);
            s->expr = expression();
            return s;
        }
        auto s = make(Stmt::Kind::Call, line);
        s->target = std::move(d);
        return s;
    }

    ExprPtr node(Expr::Kind k, int line) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = line;
        return e;
    }

    ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r, int line) {
        auto e = node(Expr::Kind::Binary, line);
        e->key = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    // Pascal precedence: relations < adding operators < multiplying operators < unary.
    ExprPtr expression() {
        // Relations chain left to right, so a = b = c parses as (a = b) = c. "in" sits at the same
        // level as the other relations.
        Nest guard(*this);
        ExprPtr l = simpleExpression();
        static const char* const rel[] = {"=", "<>", "<", ">", "<=", ">="};
        for (;;) {
            const int line = cur_.line;
            bool matched = false;
            for (const char* op : rel) {
                if (cur_.is(op)) {
                    advance();
                    l = binary(QLatin1String(op), std::move(l), simpleExpression(), line);
                    matched = true;
                    break;
                }
            }
            if (!matched && acceptWord("in")) {
                l = binary(QStringLiteral("in"), std::move(l), simpleExpression(), line);
                matched = true;
            }
            if (!matched)
                return l;
        }
    }

    // As in Pascal, "or" and "xor" bind like + and - and tighter than relations. a = 1 or b = 2
    // reads as (a = (1 or b)) = 2, so comparisons joined by or need parentheses.
    ExprPtr simpleExpression() {
        ExprPtr l = term();
        // A long chain builds a left-nested tree that the Nest guard does not see, because the
        // loop does not recurse. The counter limits the chain to about 2000 operators.
        for (int count = 0;; ++count) {
            if (count > 2000)
                fail(QStringLiteral("expression too long"));
            const int line = cur_.line;
            if (cur_.is("+") || cur_.is("-")) {
                const QString op = cur_.text;
                advance();
                l = binary(op, std::move(l), term(), line);
            } else if (cur_.isWord("or") || cur_.isWord("xor")) {
                // Word operators are lower-cased so that binaryOp's lower-case comparisons match
                // however they were written. Symbols are kept as lexed.
                const QString op = cur_.text.toLower();
                advance();
                l = binary(op, std::move(l), term(), line);
            } else {
                return l;
            }
        }
    }

    ExprPtr term() {
        ExprPtr l = factor();
        for (int count = 0;; ++count) {
            if (count > 2000)
                fail(QStringLiteral("expression too long"));
            const int line = cur_.line;
            if (cur_.is("*") || cur_.is("/")) {
                const QString op = cur_.text;
                advance();
                l = binary(op, std::move(l), factor(), line);
            } else if (cur_.isWord("div") || cur_.isWord("mod") || cur_.isWord("and") || cur_.isWord("shl") ||
                       cur_.isWord("shr")) {
                const QString op = cur_.text.toLower();
                advance();
                l = binary(op, std::move(l), factor(), line);
            } else {
                return l;
            }
        }
    }

    ExprPtr factor() {
        Nest guard(*this);
        const int line = cur_.line;
        // not and unary minus take a single factor, so "not a = b" is (not a) = b. Unary plus is
        // dropped, and -5 becomes a Unary "-" over a literal, which bound() recognises.
        if (acceptWord("not")) {
            auto e = node(Expr::Kind::Unary, line);
            e->key = QStringLiteral("not");
            e->args.push_back(factor());
            return e;
        }
        if (cur_.is("-") || cur_.is("+")) {
            const bool minus = cur_.is("-");
            advance();
            ExprPtr operand = factor();
            if (!minus)
                return operand;
            auto e = node(Expr::Kind::Unary, line);
            e->key = QStringLiteral("-");
            e->args.push_back(std::move(operand));
            return e;
        }
        switch (cur_.kind) {
        case ScriptToken::Kind::Integer: {
            auto e = node(Expr::Kind::Literal, line);
            e->value = Value(cur_.integer);
            advance();
            return e;
        }
        case ScriptToken::Kind::Real: {
            auto e = node(Expr::Kind::Literal, line);
            e->value = Value(cur_.real);
            advance();
            return e;
        }
        case ScriptToken::Kind::String: {
            auto e = node(Expr::Kind::Literal, line);
            e->value = Value(cur_.text);
            advance();
            return e;
        }
        default: break;
        }
        // A parenthesised expression may be followed by .member, [index] or (args). Because start
        // is -1, an aggregate reached this way keeps no text.
        if (cur_.is("(")) {
            advance();
            ExprPtr e = expression();
            expect(")");
            return postfix(std::move(e));
        }
        if (cur_.is("[")) {
            advance();
            // Items are whole expressions, and a..b becomes a Binary ".." node, which inSet treats
            // as a two-element range once evaluated.
            auto e = node(Expr::Kind::SetList, line);
            if (!accept("]")) {
                for (;;) {
                    ExprPtr item = expression();
                    if (cur_.is("..")) {
                        advance();
                        item = binary(QStringLiteral(".."), std::move(item), expression(), line);
                    }
                    e->args.push_back(std::move(item));
                    if (e->args.size() > kMaxListItems)
                        fail(QStringLiteral("list too long"));
                    if (accept(","))
                        continue;
                    expect("]");
                    break;
                }
            }
            return e;
        }
        if (cur_.is("@")) {
            // @Routine: the routine itself, as handlers are assigned (b.OnClick := @ButtonClick). An event
            // names its handler, so the routine's name stands for it.
            advance();
            const QString n = identifier();
            auto e = node(Expr::Kind::Literal, line);
            e->value = Value(n);
            return e;
        }
        if (cur_.is("<")) {
            // <Line>, <Page#>, <DataSet."Field">: a report value, read raw from the text.
            QString inner;
            // The lexer reads the inside up to the closing > itself, because it is not script
            // tokens; advance() then moves past it.
            if (!lex_.readAngleReference(inner))
                fail(QStringLiteral("'>' expected"));
            advance();
            auto e = node(Expr::Kind::Reference, line);
            // For <Orders."Total">, dq is 6, so name is Orders and field is Total. dq must be
            // above 0, and the text must end in a quote. Any other shape, such as <Line>, keeps
            // the whole inside as name.
            const qsizetype dq = inner.indexOf(QLatin1String(".\""));
            if (dq > 0 && inner.endsWith(QLatin1Char('"'))) {
                e->name = inner.left(dq).trimmed();
                e->field = inner.mid(dq + 2, inner.size() - dq - 3);
            } else {
                e->name = inner;
            }
            return e;
        }
        // A reserved word here, such as end, falls through to the "operand expected" error.
        if (cur_.kind == ScriptToken::Kind::Name && !isReserved(cur_.text))
            return designator();
        fail(QStringLiteral("operand expected but '%1' found").arg(describe()));
    }

    // name { .name | [index] | (args) }
    ExprPtr designator() {
        const int line = cur_.line;
        // start is the text offset of the designator's first token. postfix uses it to cut out an
        // aggregate call's source text.
        const qsizetype start = cur_.start;
        const QString n = identifier();
        auto e = node(Expr::Kind::Name, line);
        e->name = n;
        e->key = n.toLower();
        return postfix(std::move(e), start);
    }

    static bool isAggregate(const QString& key) {
        // Keys are already lower-cased, so Sum, SUM and sum all match.
        return key == QLatin1String("sum") || key == QLatin1String("count") || key == QLatin1String("avg") ||
               key == QLatin1String("min") || key == QLatin1String("max");
    }

    // `start`: where the designator begins in the text (-1 when unknown). An aggregate call keeps its
    // text: the report evaluates it as in a memo, over the records of its data band.
    ExprPtr postfix(ExprPtr e, qsizetype start = -1) {
        // Builds from left to right, and each new node keeps the expression so far as args[0].
        // a.b[1](2) becomes Call(Index(Member(Name a, b), 1), 2), with indices and arguments after
        // args[0].
        for (int count = 0;; ++count) {
            if (count > 256)
                fail(QStringLiteral("designator too long"));
            const int line = cur_.line;
            if (accept(".")) {
                const QString m = identifier();
                auto mem = node(Expr::Kind::Member, line);
                mem->name = m;
                mem->key = m.toLower();
                mem->args.push_back(std::move(e));
                e = std::move(mem);
            } else if (cur_.is("[")) {
                advance();
                auto idx = node(Expr::Kind::Index, line);
                idx->args.push_back(std::move(e));
                do
                    idx->args.push_back(expression());
                while (accept(","));
                expect("]");
                e = std::move(idx);
            } else if (cur_.is("(")) {
                advance();
                auto call = node(Expr::Kind::Call, line);
                call->args.push_back(std::move(e));
                if (!accept(")")) {
                    for (;;) {
                        // A trailing empty argument "f(a,)" is allowed.
                        if (cur_.is(")") && call->args.size() > 1) {
                            advance();
                            break;
                        }
                        call->args.push_back(expression());
                        // 65 counts the callee in args[0] plus 64 arguments.
                        if (call->args.size() > 65)
                            fail(QStringLiteral("too many arguments"));
                        if (accept(","))
                            continue;
                        expect(")");
                        break;
                    }
                }
                const Expr& callee = *call->args[0];
                // For Sum(<Orders."Total">) written by name, field gets the text from the name
                // through the closing parenthesis, which ends at prevEnd_. An aggregate reached
                // through a member, or called after parentheses, keeps no text.
                if (start >= 0 && callee.kind == Expr::Kind::Name && isAggregate(callee.key) &&
                    prevEnd_ > start)
                    call->field = text_.mid(start, prevEnd_ - start);
                e = std::move(call);
            } else if (cur_.is("^")) {
                advance(); // pointers are not part of the language; a^ is a
            } else {
                return e;
            }
        }
    }

    // This is a reference to the caller's text, so the Parser must not outlive it; the local
    // Parser in parseScript does not.
    const QString& text_;
    ScriptLexer lex_;
    ScriptToken cur_;
    qsizetype prevEnd_ = 0; ///< where the token before cur_ ends
    int nesting_ = 0;
    // Lower-cased constant names with literal whole values, used for array bounds. varSection
    // fills it in declaration order, so a bound can use only a constant declared before it.
    QHash<QString, qint64> constants_;
};

} // namespace

// On a syntax error, program is reset to null, and error, line and column describe the token where
// parsing stopped. On success those fields keep their defaults.
ParseResult parseScript(const QString& text) {
    ParseResult r;
    try {
        Parser p(text);
        r.program = p.program();
    } catch (const SyntaxError& e) {
        r.error = e.message;
        r.line = e.line;
        r.column = e.column;
        r.program.reset();
    }
    return r;
}

// Text that fails to parse counts as trivial only if it is blank. Text that parses is trivial when
// it has no globals, no routines and an empty or missing main block, so "uses X; begin end." is
// trivial.
bool isTrivialScript(const QString& text) {
    ParseResult r = parseScript(text);
    if (!r.program)
        return text.trimmed().isEmpty();
    return r.program->globals.empty() && r.program->routines.isEmpty() && r.program->main.empty();
}

} // namespace tarvex::engine::script

/*
 * Runs a parsed script program (globals, a main block and named routines) statement by statement,
 * asking the ScriptHost for everything outside the script: object members, methods, indexing,
 * construction, names and functions. Control enters through runMain or call; both start a fresh
 * per-call step budget, catch both fault kinds and turn them into an error text naming the routine
 * and line. exec and eval recurse through statements and expressions, guarded by DepthGuard and
 * charged through step, while a stack of Frame objects holds each routine's variables and
 * with-objects, with globals_ as the fallback scope. Flow values carry loop and routine exits
 * upward; ScriptFault is the script's own error, which its try/except can catch, while StopFault
 * ends the whole call.
 */
#include "ScriptInterpreter.h"

#include "ScriptLibrary.h"
#include "ScriptOperators.h"

#include <cmath>

namespace tarvex::engine::script {

namespace {

// Interpreter recursion (statements within statements, expressions within expressions, calls) beyond
// this ends the call: the C++ stack stays well inside its limit.
constexpr int kMaxDepth = 2500;
// Text and array sizes a script may make.
constexpr qint64 kMaxLength = 10'000'000;

/// Ends the whole call: a budget or a limit was hit. Not caught by the script's own try/except.
struct StopFault {
    QString message;
};

// Takes a lower-cased callee key; when it holds and there is exactly one argument, evalCall
// returns that argument unchanged, so Integer(x), or any name starting with tfrx, passes its value
// through without conversion.
bool isTypeCast(const QString& key) {
    static const char* const types[] = {"integer",  "string",  "boolean",  "double",     "real",
                                        "extended", "variant", "tobject",  "tcomponent", "byte",
                                        "word",     "int64",   "cardinal", "char"};
    if (key.startsWith(QLatin1String("tfrx")))
        return true;
    for (const char* t : types)
        if (key == QLatin1String(t))
            return true;
    return false;
}

} // namespace

// Raises the depth_ count shared by exec and eval; reaching level 2501 throws StopFault. call()
// puts depth_ back to its saved value after each call.
Interpreter::DepthGuard::DepthGuard(Interpreter& in) : in_(in) {
    if (++in_.depth_ > kMaxDepth)
        throw StopFault{QStringLiteral("nested too deeply")};
}

// Shares ownership of the parsed program, so routines and expressions stay alive while this
// interpreter runs them.
Interpreter::Interpreter(std::shared_ptr<const Program> program, ScriptHost& host, Limits limits)
    : program_(std::move(program)), host_(host), limits_(limits) {}

Interpreter::~Interpreter() = default;

// Throws on every call and never returns, which is why callers can follow it with code that
// assumes the check passed.
void Interpreter::fault(const QString& message) const {
    throw ScriptFault{message};
}

// Counts one unit of work against two budgets: steps since callStart_ (set by runMain or call)
// against stepsPerCall, and the running total against totalSteps. With stepsPerCall 1000 and
// callStart_ 5000, the step that brings steps_ to 6001 throws. Only the total budget sets
// exhausted_, which makes every later call() refuse at once.
void Interpreter::step() {
    ++steps_;
    if (steps_ - callStart_ > limits_.stepsPerCall)
        throw StopFault{
            QStringLiteral("stopped after %1 steps (an endless loop?)").arg(limits_.stepsPerCall)};
    if (steps_ > limits_.totalSteps) {
        exhausted_ = true;
        throw StopFault{QStringLiteral("the report's scripts took more than %1 steps; they are stopped")
                            .arg(limits_.totalSteps)};
    }
}

// Adds a bulk cost but leaves the last unit to step(), so the limits are checked once: charge(39)
// adds 38 and step() adds the 39th. Zero and negative costs are ignored.
void Interpreter::charge(qint64 steps) {
    if (steps <= 0)
        return;
    steps_ += steps - 1;
    step();
}

// Scalars start at zero, empty text or false, and dates at 0.0. A fixed-size array (count >= 0) is
// filled with its element's default, built recursively, so nested fixed arrays start fully filled;
// an open array starts as an empty list and a variant as an empty ScriptValue.
ScriptValue Interpreter::initialValue(const TypeSpec& t) {
    switch (t.base) {
    case TypeSpec::Base::Integer: return Value(qint64(0));
    case TypeSpec::Base::Real: return Value(0.0);
    case TypeSpec::Base::String: return Value(QString());
    case TypeSpec::Base::Boolean: return Value(false);
    case TypeSpec::Base::DateTime: return Value(0.0);
    case TypeSpec::Base::Array:
        if (t.count >= 0)
            return ScriptValue::array(t.low, t.count, t.element ? initialValue(*t.element) : ScriptValue());
        return ScriptValue::list({});
    case TypeSpec::Base::Variant: break;
    }
    return ScriptValue();
}

// Coerces a value being stored into a slot of the given base type. Arrays go through deepCopy and
// references pass unchanged, whatever the base. String and Boolean always convert; DateTime, Array
// and Variant keep the value as it is.
ScriptValue Interpreter::convert(const ScriptValue& v, TypeSpec::Base base) {
    if (v.isArray())
        return v.deepCopy();
    if (v.isReference())
        return v;
    const Value& s = v.scalar();
    switch (base) {
    case TypeSpec::Base::Integer:
        // Real, text and boolean go through toWhole, and a reported failure becomes a catchable
        // type-mismatch fault.
        if (s.type() == Value::Type::Real || s.type() == Value::Type::String ||
            s.type() == Value::Type::Bool) {
            bool ok = false;
            const qint64 i = toWhole(s, &ok);
            if (!ok)
                throw ScriptFault{
                    QStringLiteral("type mismatch: '%1' is not a whole number").arg(s.toString())};
            return Value(i);
        }
        // Null reads as 0; an Int, or any other type such as a date, is kept unchanged.
        return s.isNull() ? Value(qint64(0)) : v;
    case TypeSpec::Base::Real:
        if (s.type() == Value::Type::Int || s.type() == Value::Type::String) {
            bool ok = false;
            const double d = s.toReal(&ok);
            if (!ok)
                throw ScriptFault{QStringLiteral("type mismatch: '%1' is not a number").arg(s.toString())};
            return Value(d);
        }
        return s.isNull() ? Value(0.0) : v;
    case TypeSpec::Base::String: return Value(s.toString());
    case TypeSpec::Base::Boolean: return Value(s.toBool());
    default: return v;
    }
}

// Sets line_ first so a fault in the initializer reports the declaration's line. The initializer
// runs in the current frame: globals are declared before main's frame exists, and locals after the
// routine's frame is pushed, so a local initializer can read the parameters. insert replaces an
// entry with the same key.
void Interpreter::declare(QHash<QString, Slot>& vars, const VarDecl& d) {
    line_ = d.line;
    Slot slot;
    slot.base = d.type.base;
    slot.value = d.init ? convert(eval(*d.init), d.type.base) : initialValue(d.type);
    vars.insert(d.key, slot);
}

// Declares the globals, then runs the main block in a frame with no routine, so where() reports
// the main block. frames_ is cleared on entry and on every exit; either fault kind yields false
// with 'place, line N: message' in error.
bool Interpreter::runMain(QString* error) {
    frames_.clear();
    callStart_ = steps_;
    try {
        for (const VarDecl& d : program_->globals)
            declare(globals_, d);
        // The main block needs a frame too, because with-objects and try/except exception
        // variables live in the innermost frame.
        frames_.emplace_back();
        execList(program_->main);
        frames_.clear();
        return true;
    } catch (const ScriptFault& f) {
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(where(), QString::number(line_), f.message);
    } catch (const StopFault& f) {
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(where(), QString::number(line_), f.message);
    }
    frames_.clear();
    return false;
}

QString Interpreter::where() const {
    // The innermost routine still on the stack is the one that failed.
    return !frames_.empty() && frames_.back().routine ? frames_.back().routine->name
                                                      : QStringLiteral("main block");
}

// Lookup is by lower-cased key; the returned pointer refers to a routine held by program_, so it
// stays valid as long as the program.
const Routine* Interpreter::routine(const QString& lowerName) const {
    auto it = program_->routines.constFind(lowerName);
    return it == program_->routines.constEnd() ? nullptr : it->get();
}

// Gives the current value of a global declared by runMain, or nullopt for an unknown name.
std::optional<ScriptValue> Interpreter::global(const QString& lowerName) const {
    auto it = globals_.constFind(lowerName);
    if (it == globals_.constEnd())
        return std::nullopt;
    return it->value;
}

// Entry point for the host to run one routine by lower-cased name with given arguments. It refuses
// at once if the name is unknown or the total budget was used up earlier. It saves the budget
// start, line, frame count and both depth counters, runs the routine without a call expression (so
// by-reference parameters write nothing back), and restores them however the run ended, so a call
// nested inside a host callback leaves the outer run as it was. On success error is cleared.
bool Interpreter::call(const QString& lowerName, const std::vector<ScriptValue>& args, ScriptValue* result,
                       QString* error) {
    const Routine* r = routine(lowerName);
    if (!r) {
        if (error)
            *error = QStringLiteral("no procedure %1 in the script").arg(lowerName);
        return false;
    }
    if (exhausted_) {
        if (error)
            *error = QStringLiteral("%1: not run, the report's scripts are stopped").arg(r->name);
        return false;
    }
    // Calls may nest (a handler shows a band whose handler runs): each keeps its own budget start and
    // its own stack of frames.
    const qint64 savedStart = callStart_;
    const int savedLine = line_;
    const size_t savedFrames = frames_.size();
    const int savedDepth = depth_, savedCallDepth = callDepth_;
    callStart_ = steps_;
    QString where = r->name;
    bool ok = false;
    bool stopped = false;
    try {
        ScriptValue v = invoke(*r, nullptr, args);
        if (result)
            *result = v;
        ok = true;
    } catch (const ScriptFault& f) {
        // Names the innermost routine this call pushed; a frame left over from the outer run does
        // not count.
        if (!frames_.empty() && frames_.size() > savedFrames && frames_.back().routine)
            where = frames_.back().routine->name;
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(where).arg(line_).arg(f.message);
    } catch (const StopFault& f) {
        stopped = true;
        if (!frames_.empty() && frames_.size() > savedFrames && frames_.back().routine)
            where = frames_.back().routine->name;
        if (error)
            *error = QStringLiteral("%1, line %2: %3").arg(where).arg(line_).arg(f.message);
    }
    // A fault unwinds the C++ stack without popping frames, so the frames this call pushed are
    // dropped here.
    while (frames_.size() > savedFrames)
        frames_.pop_back();
    callStart_ = savedStart;
    line_ = savedLine;
    depth_ = savedDepth;
    callDepth_ = savedCallDepth;
    // Tells the host whether this call ended on a budget or limit rather than on success or a
    // script error.
    lastStopped_ = stopped;
    if (ok && error)
        error->clear();
    return ok;
}

// Builds a frame binding each parameter to its argument converted to the parameter's type, else to
// its default expression, else to the type's default; extra arguments are ignored. Defaults are
// evaluated in the caller's frame, since the new frame is not pushed yet. call, when given, is the
// Call expression whose args[0] is the callee, so parameter i matches call->args[i + 1].
ScriptValue Interpreter::invoke(const Routine& r, const Expr* call, const std::vector<ScriptValue>& args) {
    if (callDepth_ >= limits_.maxCallDepth)
        throw StopFault{QStringLiteral("%1: calls nested more than %2 deep (endless recursion?)")
                            .arg(r.name)
                            .arg(limits_.maxCallDepth)};
    step();
    Frame f;
    f.routine = &r;
    for (size_t i = 0; i < r.params.size(); ++i) {
        const Routine::Param& p = r.params[i];
        Slot slot;
        slot.base = p.type.base;
        if (i < args.size())
            slot.value = convert(args[i], p.type.base);
        else if (p.defaultValue)
            slot.value = convert(eval(*p.defaultValue), p.type.base);
        else
            slot.value = initialValue(p.type);
        f.vars.insert(p.key, slot);
    }
    if (r.isFunction) {
        Slot res;
        res.base = r.resultType.base;
        res.value = initialValue(r.resultType);
        // Functions get a 'result' variable, which findSlot also reaches through the function's
        // own name.
        f.vars.insert(QStringLiteral("result"), res);
    }
    frames_.push_back(std::move(f));
    // Not lowered when a fault unwinds through here; try/except and call() restore callDepth_ from
    // their saved copies.
    ++callDepth_;
    const int callerLine = line_;
    for (const VarDecl& d : r.locals)
        declare(frames_.back().vars, d);
    // The returned flow is dropped: Exit ends only this routine, and a stray Break or Continue
    // also just ends the body.
    execList(r.body);
    --callDepth_;
    Frame done = std::move(frames_.back());
    frames_.pop_back();
    // The body moved line_; restoring it makes the write-back and any later fault report the
    // caller's line.
    line_ = callerLine;
    // Parameters passed by reference hand their last value back to the caller's variables.
    if (call) {
        // Runs after the frame is popped, so the argument expressions resolve in the caller's
        // scope. Only arguments actually passed are written back, and through assign, so such an
        // argument must be assignable: for P(a[2]) with a var parameter, the parameter's final
        // value is stored into a[2].
        for (size_t i = 0; i < r.params.size() && i + 1 < call->args.size(); ++i)
            if (r.params[i].byReference)
                assign(*call->args[i + 1], done.vars.value(r.params[i].key).value);
    }
    return r.isFunction ? done.vars.value(QStringLiteral("result")).value : ScriptValue();
}

// Searches only the innermost frame, then globals: a routine cannot see its caller's locals.
// Inside function F, the key 'f' finds the result slot unless a parameter or local of that name
// exists. The returned pointer points into a QHash and holds only until that hash gains or loses
// entries.
Interpreter::Slot* Interpreter::findSlot(const QString& key) {
    if (!frames_.empty()) {
        Frame& f = frames_.back();
        auto it = f.vars.find(key);
        if (it != f.vars.end())
            return &*it;
        // Inside a function its own name stands for its result.
        if (f.routine && f.routine->isFunction && key == f.routine->key) {
            auto res = f.vars.find(QStringLiteral("result"));
            if (res != f.vars.end())
                return &*res;
        }
    }
    auto g = globals_.find(key);
    return g == globals_.end() ? nullptr : &*g;
}

// Stops at the first statement yielding a non-Normal flow and passes it up, so Break, Continue and
// Exit skip the rest of the block.
Interpreter::Flow Interpreter::execList(const std::vector<StmtPtr>& list) {
    for (const StmtPtr& s : list) {
        const Flow f = exec(*s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

// Every statement raises the depth, sets line_ for error reports and costs one step.
Interpreter::Flow Interpreter::exec(const Stmt& s) {
    DepthGuard guard(*this);
    line_ = s.line;
    step();
    switch (s.kind) {
    case Stmt::Kind::Empty: return Flow::Normal;
    case Stmt::Kind::Block: return execList(s.body);
    case Stmt::Kind::Assign: {
        const ScriptValue v = eval(*s.expr);
        // Evaluating the right side may run routines that move line_; resetting it makes an
        // assignment fault name this statement.
        line_ = s.line;
        assign(*s.target, v);
        return Flow::Normal;
    }
    // A call statement discards the value; target holds the call expression.
    case Stmt::Kind::Call: eval(*s.target); return Flow::Normal;
    case Stmt::Kind::If:
        if (evalScalar(*s.expr).toBool())
            return s.then ? exec(*s.then) : Flow::Normal;
        return s.otherwise ? exec(*s.otherwise) : Flow::Normal;
    // Each pass costs a step beyond the body's own, so even an empty body drains the budget. A
    // Continue from the body simply leads to the next test; Exit leaves the enclosing routine.
    case Stmt::Kind::While:
        while (evalScalar(*s.expr).toBool()) {
            step();
            const Flow f = exec(*s.then);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
            line_ = s.line;
        }
        return Flow::Normal;
    // The body runs at least once, and the loop ends when the condition becomes true.
    case Stmt::Kind::Repeat:
        for (;;) {
            step();
            const Flow f = execList(s.body);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
            line_ = s.line;
            if (evalScalar(*s.expr).toBool())
                break;
        }
        return Flow::Normal;
    // Both bounds are evaluated once, before the first pass. The loop ends when i equals to after
    // the body, instead of by comparison, so i never steps past to: downto from 3 to 1 runs 3, 2,
    // 1, and from 5 to 1 upward runs nothing. i is kept here and stored into the loop variable
    // each pass, so changes the body makes to that variable do not alter the count.
    case Stmt::Kind::For: {
        bool okFrom = false, okTo = false;
        const qint64 from = evalScalar(*s.expr).toInt(&okFrom);
        const qint64 to = evalScalar(*s.expr2).toInt(&okTo);
        if (!okFrom || !okTo)
            fault(QStringLiteral("for: the bounds must be whole numbers"));
        if (s.downTo ? from < to : from > to)
            return Flow::Normal;
        for (qint64 i = from;; i += s.downTo ? -1 : 1) {
            step();
            assign(*s.target, Value(i));
            const Flow f = exec(*s.then);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
            if (i == to)
                break;
        }
        return Flow::Normal;
    }
    // Branches and their labels are tried in order and the first hit wins; a label written as a
    // '..' range matches inclusively through compareValues. Labels after the hit are never
    // evaluated.
    case Stmt::Kind::Case: {
        const Value sel = evalScalar(*s.expr);
        for (const CaseBranch& b : s.branches) {
            for (const ExprPtr& label : b.labels) {
                bool hit = false;
                if (label->kind == Expr::Kind::Binary && label->key == QLatin1String(".."))
                    hit = compareValues(sel, evalScalar(*label->args[0])) >= 0 &&
                          compareValues(sel, evalScalar(*label->args[1])) <= 0;
                else
                    hit = compareValues(sel, evalScalar(*label)) == 0;
                if (hit)
                    return b.body ? exec(*b.body) : Flow::Normal;
            }
        }
        return s.otherwise ? exec(*s.otherwise) : Flow::Normal;
    }
    // The objects join the innermost frame's with-list, which evalName and assign search from last
    // to first, so a later object's members hide an earlier one's. Exactly the number pushed here
    // is removed again, on a normal end and on a thrown one.
    case Stmt::Kind::With: {
        if (frames_.empty())
            frames_.emplace_back();
        const size_t pushed = s.withObjects.size();
        for (const ExprPtr& o : s.withObjects) {
            ScriptValue v = eval(*o);
            if (!v.isReference())
                fault(QStringLiteral("with: '%1' is not an object").arg(o->name));
            frames_.back().with.push_back(v);
        }
        Flow f = Flow::Normal;
        try {
            f = exec(*s.then);
        } catch (...) {
            frames_.back().with.resize(frames_.back().with.size() - pushed);
            throw;
        }
        frames_.back().with.resize(frames_.back().with.size() - pushed);
        return f;
    }
    case Stmt::Kind::Try: {
        // try/finally keeps the finally part in handler. It runs after a normal body and after a
        // ScriptFault, which is then rethrown; a StopFault skips it. A non-Normal flow from the
        // finally part, such as Exit, wins over the body's.
        if (s.finally) {
            Flow f = Flow::Normal;
            try {
                f = execList(s.body);
            } catch (const ScriptFault&) {
                execList(s.handler);
                throw;
            }
            const Flow g = execList(s.handler);
            return g != Flow::Normal ? g : f;
        }
        // A fault thrown deep inside nested routines leaves their frames, with-objects and call
        // depth in place, so they are unwound to the levels saved here before the handler runs.
        // StopFault is not caught, so a budget or depth stop passes through every try/except.
        const size_t frameCount = frames_.size();
        const size_t withCount = frames_.empty() ? 0 : frames_.back().with.size();
        const int saveCallDepth = callDepth_;
        try {
            return execList(s.body);
        } catch (const ScriptFault& fault) {
            while (frames_.size() > frameCount)
                frames_.pop_back();
            if (!frames_.empty())
                frames_.back().with.resize(withCount);
            callDepth_ = saveCallDepth;
            // The exception variable holds the message text as a variant in the current frame and
            // stays there after the handler; E.Message reads it through the Member case of eval.
            if (!s.exceptionName.isEmpty() && !frames_.empty())
                frames_.back().vars.insert(s.exceptionName,
                                           Slot{Value(fault.message), TypeSpec::Base::Variant});
            return execList(s.handler);
        }
    }
    // Exit(value) stores the value, converted to the result's type, into the current frame's
    // result if it has one; in a procedure or the main block the value is evaluated and dropped.
    case Stmt::Kind::Exit:
        if (s.expr) {
            const ScriptValue v = eval(*s.expr);
            if (!frames_.empty()) {
                auto r = frames_.back().vars.find(QStringLiteral("result"));
                if (r != frames_.back().vars.end())
                    r->value = convert(v, r->base);
            }
        }
        return Flow::Exit;
    case Stmt::Kind::Break: return Flow::Break;
    case Stmt::Kind::Continue: return Flow::Continue;
    // The raised text becomes a ScriptFault, catchable by the script's try/except.
    case Stmt::Kind::Raise:
        fault(s.expr ? evalScalar(*s.expr).toString() : QStringLiteral("error raised by the script"));
    }
    return Flow::Normal;
}

// For places needing a plain value: arrays and object references fault here.
Value Interpreter::evalScalar(const Expr& e) {
    const ScriptValue v = eval(e);
    if (v.isArray())
        fault(QStringLiteral("an array where a single value is needed"));
    if (v.isReference())
        fault(QStringLiteral("an object where a value is needed"));
    return v.scalar();
}

// Every expression level counts toward depth, but steps are charged only per statement, call and
// loop pass, plus the cost of long joined texts.
ScriptValue Interpreter::eval(const Expr& e) {
    DepthGuard guard(*this);
    switch (e.kind) {
    case Expr::Kind::Literal: return e.value;
    case Expr::Kind::Name: return evalName(e);
    case Expr::Kind::Reference: return host_.reference(e.name, e.field);
    case Expr::Kind::Member: {
        // Foo.Create without parentheses builds an object when Foo is neither a variable nor a
        // routine.
        if (auto made = construct(e, nullptr))
            return *made;
        const ScriptValue base = eval(*e.args[0]);
        if (base.isReference()) {
            if (auto v = host_.member(base, e.name))
                return *v;
            // A method without arguments reads like a property: ds.RecordCount, Lines.Count, ds.First.
            if (auto v = host_.callMethod(base, e.name, {}))
                return *v;
            fault(QStringLiteral("'%1' has no property %2").arg(e.args[0]->name, e.name));
        }
        // On a non-object, .Message, .Value and .AsString give the value itself, which is how an
        // exception variable's text reads as E.Message.
        if (e.key == QLatin1String("message") || e.key == QLatin1String("value") ||
            e.key == QLatin1String("asstring"))
            return base;
        fault(QStringLiteral("'%1' is not an object (property %2)").arg(e.args[0]->name, e.name));
    }
    case Expr::Kind::Index: return evalIndex(e);
    case Expr::Kind::Call: return evalCall(e);
    case Expr::Kind::Unary: return unaryOp(e.key, evalScalar(*e.args[0]));
    case Expr::Kind::Binary: {
        // A binary node may carry its own line; a zero keeps the statement's line.
        line_ = e.line > 0 ? e.line : line_;
        if (e.key == QLatin1String("in"))
            return Value(inSet(evalScalar(*e.args[0]), eval(*e.args[1])));
        if (e.key == QLatin1String(".."))
            return ScriptValue::list({eval(*e.args[0]), eval(*e.args[1])});
        // The right side is skipped only when the left side is a Bool that settles the result; any
        // other left type always evaluates both sides.
        const Value l = evalScalar(*e.args[0]);
        // Booleans short-circuit, as templates rely on "(x <> nil) and (x.y > 0)".
        if (e.key == QLatin1String("and") && l.type() == Value::Type::Bool && !l.toBool())
            return Value(false);
        if (e.key == QLatin1String("or") && l.type() == Value::Type::Bool && l.toBool())
            return Value(true);
        Value v = binaryOp(e.key, l, evalScalar(*e.args[1]));
        if (v.type() == Value::Type::String) {
            // Joining texts copies them: long texts cost steps in proportion, so that a loop growing a
            // text ends within its budget as quickly as any other loop.
            const qint64 length = v.toString().size();
            if (length > kMaxLength)
                fault(QStringLiteral("text longer than %1 characters").arg(kMaxLength));
            // A 1,000-character result charges 3 extra steps (1000 / 256), a 255-character one
            // none.
            charge(length / 256);
        }
        return v;
    }
    case Expr::Kind::SetList: {
        ScriptValue::Array items;
        for (const ExprPtr& a : e.args)
            items.push_back(eval(*a));
        return ScriptValue::list(std::move(items));
    }
    }
    return ScriptValue();
}

// Resolution order: with-objects innermost first, then variables (current frame, then globals),
// then a routine run without arguments, builtin constants, host names, builtins taking no
// arguments, and finally an empty value with a notice. A with-object's member thus hides a local
// of the same name, and reading F inside function F gives its result instead of calling it.
ScriptValue Interpreter::evalName(const Expr& e) {
    if (!frames_.empty()) {
        const auto& with = frames_.back().with;
        for (auto it = with.rbegin(); it != with.rend(); ++it)
            if (auto v = host_.member(*it, e.name))
                return *v;
    }
    if (Slot* s = findSlot(e.key))
        return s->value;
    if (const Routine* r = routine(e.key)) {
        // No call expression is passed, so by-reference parameters are not written back.
        return invoke(*r, nullptr, {});
    }
    if (auto c = builtinConstant(e.key))
        return *c;
    if (auto v = host_.name(e.name))
        return *v;
    if (isBuiltin(e.key))
        if (auto v = callBuiltin(e.key, {}))
            return *v;
    // A name nobody declares is most often a variable the program was to give the report: it reads as
    // empty, and the warning names it with the place it was read.
    host_.notice(
        QStringLiteral("unknown name '%1' (%2, line %3) is taken as empty").arg(e.name, where()).arg(line_));
    return ScriptValue();
}

// Every index expression is evaluated before any check. Array indices are offset by each level's
// low bound: with low 1 and three items, index 3 is position 2 and index 4 faults. Objects get all
// indices at once from the host; text takes one 1-based index and yields one character.
ScriptValue Interpreter::evalIndex(const Expr& e) {
    const ScriptValue base = eval(*e.args[0]);
    std::vector<ScriptValue> idx;
    for (size_t i = 1; i < e.args.size(); ++i)
        idx.push_back(eval(*e.args[i]));
    if (base.isArray()) {
        const ScriptValue* cur = &base;
        for (const ScriptValue& i : idx) {
            if (!cur->isArray())
                fault(QStringLiteral("'%1' has fewer dimensions").arg(e.args[0]->name));
            const qint64 at = i.scalar().toInt() - cur->low();
            if (at < 0 || at >= qint64(cur->items().size()))
                fault(QStringLiteral("index %1 out of bounds of '%2'")
                          .arg(i.scalar().toInt())
                          .arg(e.args[0]->name));
            cur = &cur->items()[size_t(at)];
        }
        return *cur;
    }
    if (base.isReference()) {
        if (auto v = host_.index(base, idx))
            return *v;
        fault(QStringLiteral("'%1' cannot be indexed").arg(e.args[0]->name));
    }
    const QString s = base.scalar().toString();
    if (idx.size() != 1)
        fault(QStringLiteral("a text has one index"));
    const qint64 at = idx[0].scalar().toInt();
    if (at < 1 || at > s.size())
        fault(QStringLiteral("index %1 out of the text's bounds").arg(at));
    return Value(QString(s.at(at - 1)));
}

// Recognises Name.Create only when the member is 'create' on a plain name that is neither a
// variable nor a routine; the host then builds that class by its written name. args is the whole
// call argument list, whose first item is the callee, hence the loop from 1. nullopt lets the
// caller treat the member normally.
std::optional<ScriptValue> Interpreter::construct(const Expr& member, const std::vector<ExprPtr>* args) {
    if (member.key != QLatin1String("create") || member.args[0]->kind != Expr::Kind::Name)
        return std::nullopt;
    const Expr& cls = *member.args[0];
    if (findSlot(cls.key) || routine(cls.key))
        return std::nullopt;
    std::vector<ScriptValue> values;
    if (args)
        for (size_t i = 1; i < args->size(); ++i)
            values.push_back(eval(*(*args)[i]));
    return host_.construct(cls.name, values);
}

// Built-ins that write through their arguments, which must therefore be assignable; each checks
// its argument count first. Any other name gives nullopt so evalCall keeps looking.
std::optional<ScriptValue> Interpreter::specialProcedure(const QString& key, const Expr& call) {
    // Routines that change their arguments.
    const size_t n = call.args.size() - 1;
    auto arg = [&](size_t i) -> const Expr& { return *call.args[i + 1]; };
    auto need = [&](size_t lo, size_t hi) {
        if (n < lo || n > hi)
            fault(QStringLiteral("%1: wrong number of arguments").arg(call.args[0]->name));
    };
    if (key == QLatin1String("inc") || key == QLatin1String("dec")) {
        need(1, 2);
        // The step is evaluated before the target, and the new value comes from binaryOp, so
        // Inc(x) on 5 assigns 6 by the usual + rules.
        const Value by = n > 1 ? evalScalar(arg(1)) : Value(qint64(1));
        const Value now = evalScalar(arg(0));
        assign(arg(0),
               binaryOp(key == QLatin1String("inc") ? QStringLiteral("+") : QStringLiteral("-"), now, by));
        return ScriptValue();
    }
    if (key == QLatin1String("delete")) {
        need(3, 3);
        QString s = evalScalar(arg(0)).toString();
        const qint64 from = evalScalar(arg(1)).toInt(), count = evalScalar(arg(2)).toInt();
        // A 1-based start outside the text or a count below 1 leaves it unchanged; Delete on
        // 'abcdef' from 2 with count 3 gives 'aef'.
        if (from >= 1 && from <= s.size() && count > 0)
            s.remove(from - 1, std::min<qint64>(count, s.size()));
        assign(arg(0), Value(s));
        return ScriptValue();
    }
    if (key == QLatin1String("insert")) {
        need(3, 3);
        const QString what = evalScalar(arg(0)).toString();
        QString s = evalScalar(arg(1)).toString();
        // The position is clamped to 1..length+1: inserting 'X' into 'abc' at 0 gives 'Xabc', at 9
        // gives 'abcX'.
        const qint64 at = std::clamp<qint64>(evalScalar(arg(2)).toInt(), 1, s.size() + 1);
        if (s.size() + what.size() > kMaxLength)
            fault(QStringLiteral("Insert: text too long"));
        s.insert(at - 1, what);
        assign(arg(1), Value(s));
        return ScriptValue();
    }
    if (key == QLatin1String("setlength")) {
        need(2, 2);
        const ScriptValue cur = eval(arg(0));
        const qint64 len = evalScalar(arg(1)).toInt();
        if (len < 0 || len > kMaxLength)
            fault(QStringLiteral("SetLength: bad length %1").arg(len));
        // An array is resized with default items and stored back as a list; text is padded with
        // spaces or cut, so 'ab' set to 4 becomes 'ab  '.
        if (cur.isArray()) {
            ScriptValue::Array items = cur.items();
            items.resize(size_t(len));
            assign(arg(0), ScriptValue::list(std::move(items)));
        } else {
            QString s = cur.scalar().toString();
            s.resize(len, QLatin1Char(' '));
            assign(arg(0), Value(s));
        }
        return ScriptValue();
    }
    // DecodeDate fills year, month and day; DecodeTime fills hour, minute and second, plus
    // milliseconds when a fifth argument is given. A value that is not a valid date faults.
    if (key == QLatin1String("decodedate") || key == QLatin1String("decodetime")) {
        need(4, 5);
        const QDateTime d = evalScalar(arg(0)).toDateTime();
        if (!d.isValid())
            fault(QStringLiteral("%1: not a date").arg(call.args[0]->name));
        if (key == QLatin1String("decodedate")) {
            assign(arg(1), Value(qint64(d.date().year())));
            assign(arg(2), Value(qint64(d.date().month())));
            assign(arg(3), Value(qint64(d.date().day())));
        } else {
            assign(arg(1), Value(qint64(d.time().hour())));
            assign(arg(2), Value(qint64(d.time().minute())));
            assign(arg(3), Value(qint64(d.time().second())));
            if (n > 4)
                assign(arg(4), Value(qint64(d.time().msec())));
        }
        return ScriptValue();
    }
    return std::nullopt;
}

// Lookup for a plain name: script routine, host aggregate, argument-writing built-ins, type casts,
// host functions, library built-ins, functions refused while printing, and then a fault. A script
// routine therefore hides a host or library function of the same name. Arguments are evaluated
// left to right before the callee runs.
ScriptValue Interpreter::evalCall(const Expr& e) {
    const Expr& callee = *e.args[0];
    line_ = e.line > 0 ? e.line : line_;
    if (callee.kind == Expr::Kind::Name) {
        if (const Routine* r = routine(callee.key)) {
            std::vector<ScriptValue> args;
            for (size_t i = 1; i < e.args.size(); ++i)
                args.push_back(eval(*e.args[i]));
            return invoke(*r, &e, args);
        }
        if (!e.field.isEmpty())
            if (auto v = host_.aggregateCall(e.field))
                return ScriptValue(*v);
        if (auto v = specialProcedure(callee.key, e))
            return *v;
        std::vector<ScriptValue> args;
        for (size_t i = 1; i < e.args.size(); ++i)
            args.push_back(eval(*e.args[i]));
        if (isTypeCast(callee.key) && args.size() == 1)
            return args[0];
        if (auto v = host_.callFunction(callee.key, args))
            return *v;
        if (auto v = callBuiltin(callee.key, args))
            return *v;
        // A refused function is skipped with a notice and returns empty; InputBox with three
        // arguments yields its third, the default answer.
        if (isRefusedFunction(callee.key)) {
            host_.notice(QStringLiteral("%1 is not run while printing").arg(callee.name));
            // An input box keeps its default answer.
            if (callee.key == QLatin1String("inputbox") && args.size() == 3)
                return args[2];
            return ScriptValue();
        }
        fault(QStringLiteral("unknown function '%1'").arg(callee.name));
    }
    if (callee.kind == Expr::Kind::Member) {
        // Obj.Create(args) builds an object; otherwise the object and then the arguments are
        // evaluated, and the host runs the method.
        if (auto made = construct(callee, &e.args))
            return *made;
        const ScriptValue base = eval(*callee.args[0]);
        std::vector<ScriptValue> args;
        for (size_t i = 1; i < e.args.size(); ++i)
            args.push_back(eval(*e.args[i]));
        if (base.isReference()) {
            if (auto v = host_.callMethod(base, callee.name, args))
                return *v;
            fault(QStringLiteral("'%1' has no method %2").arg(callee.args[0]->name, callee.name));
        }
        fault(QStringLiteral("'%1' is not an object (method %2)").arg(callee.args[0]->name, callee.name));
    }
    // (expression)(args) or a[i](args): not callable.
    fault(QStringLiteral("not a function"));
}

// For names this mirrors evalName: a with-object that has the member and accepts the write wins,
// then a variable, converted to its slot's type. A host object cannot be replaced, and an
// undeclared name faults instead of being created.
void Interpreter::assign(const Expr& target, const ScriptValue& value) {
    switch (target.kind) {
    case Expr::Kind::Name: {
        if (!frames_.empty()) {
            const auto& with = frames_.back().with;
            for (auto it = with.rbegin(); it != with.rend(); ++it)
                if (host_.member(*it, target.name) && host_.setMember(*it, target.name, value))
                    return;
        }
        if (Slot* s = findSlot(target.key)) {
            s->value = convert(value, s->base);
            return;
        }
        if (auto ref = host_.name(target.name); ref && ref->isReference())
            fault(QStringLiteral("'%1' is an object and cannot be assigned").arg(target.name));
        fault(QStringLiteral("unknown variable '%1'").arg(target.name));
    }
    case Expr::Kind::Member: {
        const ScriptValue base = eval(*target.args[0]);
        if (!base.isReference())
            fault(
                QStringLiteral("'%1' is not an object (property %2)").arg(target.args[0]->name, target.name));
        if (!host_.setMember(base, target.name, value))
            fault(QStringLiteral("cannot set %1 of '%2'").arg(target.name, target.args[0]->name));
        return;
    }
    // Flattens a[i][j] to the base a with indices [i, j], so the write reaches the nested item in
    // place inside the variable's slot rather than in a copy from eval. The innermost indices are
    // evaluated first, then each outer level's are put in front.
    case Expr::Kind::Index: {
        std::vector<ScriptValue> idx;
        for (size_t i = 1; i < target.args.size(); ++i)
            idx.push_back(eval(*target.args[i]));
        // a[i][j] := v: the indices of the outer levels come first.
        const Expr* baseChain = target.args[0].get();
        while (baseChain->kind == Expr::Kind::Index) {
            std::vector<ScriptValue> outer;
            for (size_t i = 1; i < baseChain->args.size(); ++i)
                outer.push_back(eval(*baseChain->args[i]));
            idx.insert(idx.begin(), outer.begin(), outer.end());
            baseChain = baseChain->args[0].get();
        }
        const Expr& baseExpr = *baseChain;
        if (baseExpr.kind == Expr::Kind::Name) {
            if (Slot* s = findSlot(baseExpr.key)) {
                // Only the first character of the value is stored: s[2] := 'xy' on 'abc' gives
                // 'axc'; an empty value or an index outside 1..length faults.
                if (!s->value.isArray()) {
                    // s[i] := 'x' on a text.
                    QString str = s->value.scalar().toString();
                    const qint64 at = idx.size() == 1 ? idx[0].scalar().toInt() : 0;
                    const QString c = value.scalar().toString();
                    if (at < 1 || at > str.size() || c.isEmpty())
                        fault(QStringLiteral("index out of the text's bounds"));
                    str[at - 1] = c.at(0);
                    s->value = Value(str);
                    return;
                }
                ScriptValue* cur = &s->value;
                for (const ScriptValue& i : idx) {
                    if (!cur->isArray())
                        fault(QStringLiteral("'%1' has fewer dimensions").arg(baseExpr.name));
                    const qint64 at = i.scalar().toInt() - cur->low();
                    if (at < 0 || at >= qint64(cur->items().size()))
                        fault(QStringLiteral("index %1 out of bounds of '%2'")
                                  .arg(i.scalar().toInt())
                                  .arg(baseExpr.name));
                    cur = &cur->items()[size_t(at)];
                }
                *cur = value.deepCopy();
                return;
            }
        }
        // Reached when the base is not a plain variable; only an object whose host accepts
        // setIndex can take the write.
        const ScriptValue base = eval(baseExpr);
        if (base.isReference() && host_.setIndex(base, idx, value))
            return;
        fault(QStringLiteral("'%1' cannot be assigned by index").arg(baseExpr.name));
    }
    default: fault(QStringLiteral("cannot assign to this expression"));
    }
}

} // namespace tarvex::engine::script

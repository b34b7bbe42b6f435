/*
 * Connects a report template's script to the report as it is printed. start() runs once: it
 * indexes the template's named objects, parses the script, runs its main block and then
 * OnStartReport. After that the printing side calls beforePrint, afterPrint and manualBuild, which
 * run the bound handlers through runHandler. runHandler keeps the stack of senders_ that ShowBand,
 * NewPage and aggregates read. Memo expressions reach script globals and routines through
 * variable, call and element. The interpreter in turn reaches template objects, data sets, Engine,
 * Report and frxGlobalVariables through the ScriptHost methods, and askingOuter_ stops lookups
 * from looping between the two sides.
 */
#include "ReportScript.h"

#include "Band.h"
#include "Fr3Reader.h"
#include "MadeObjects.h"
#include "Report.h"
#include "ScriptAst.h"
#include "ScriptInterpreter.h"
#include "ScriptLibrary.h"
#include "ScriptParser.h"
#include "TableDataSet.h"

#include <functional>

namespace tarvex::engine {

using script::ScriptRef;
using script::ScriptValue;

namespace {

// Events that need a person at the screen: never run while printing.
const char* const kInteractiveEvents[] = {
    "OnPreviewClick", "OnPreviewDblClick", "OnClick",      "OnDblClick", "OnMouseDown", "OnMouseUp",
    "OnMouseMove",    "OnMouseEnter",      "OnMouseLeave", "OnActivate", "OnShow"};
// Events of bands and pages that a script may use to show other bands (nested this deep at most).
constexpr int kMaxNestedEvents = 8;

using ExprVisitor = std::function<void(const script::Expr&)>;

// Visits in pre-order: the visitor sees a node before its arguments, and nesting depth sets the
// recursion depth.
void visitExprs(const script::Expr& e, const ExprVisitor& f) {
    f(e);
    for (const auto& a : e.args)
        visitExprs(*a, f);
}

// Every expression of a statement and of the statements inside it.
void visitExprs(const script::Stmt& s, const ExprVisitor& f) {
    // Null parts are skipped. The statement's own expressions come first, then the nested
    // statements, the two arms of an if, case labels and bodies, with-objects and handler
    // statements.
    for (const script::Expr* e : {s.target.get(), s.expr.get(), s.expr2.get()})
        if (e)
            visitExprs(*e, f);
    for (const auto& b : s.body)
        visitExprs(*b, f);
    for (const script::Stmt* b : {s.then.get(), s.otherwise.get()})
        if (b)
            visitExprs(*b, f);
    for (const auto& br : s.branches) {
        for (const auto& l : br.labels)
            visitExprs(*l, f);
        if (br.body)
            visitExprs(*br.body, f);
    }
    for (const auto& w : s.withObjects)
        visitExprs(*w, f);
    for (const auto& h : s.handler)
        visitExprs(*h, f);
}

// Covers only the routine's own statements; routines it calls are not entered.
void visitExprs(const script::Routine& r, const ExprVisitor& f) {
    for (const auto& st : r.body)
        visitExprs(*st, f);
}

// Checks the object itself and then each ancestor. A null object, or a chain with no
// TfrxDialogPage in it, gives false.
bool onDialogPage(const Object* o) {
    for (; o; o = o->parent())
        if (o->typeName() == QLatin1String("TfrxDialogPage"))
            return true;
    return false;
}

// Only the kind is set, which is all the Engine, Report and variables references need: member,
// callMethod and index branch on it alone.
ScriptValue special(ScriptRef::Kind kind) {
    ScriptRef r;
    r.kind = kind;
    return ScriptValue::reference(r);
}

} // namespace

// engine_ may be null. aggregateCall and most Engine members check it, and report variables are
// read through outer_.
ReportScript::ReportScript(Report& report, ExpressionContext& outer, ScriptEngineHost* engine)
    : report_(report), outer_(outer), engine_(engine), bridge_(report) {}

// Objects are taken from their parents newest first, then the state captured in start() is put
// back.
ReportScript::~ReportScript() {
    // Objects the script made and the series and values it gave belong to this run: the template is left
    // as it was.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
        if (Object* parent = (*it)->parent())
            parent->takeChild(*it);
    before_.restore();
}

// The first call captures the report as it is when the first pass begins. Each later call restores
// that capture instead, so a second pass starts from the same state as the first, not from what
// the first pass left.
void ReportScript::beginPass() {
    if (passBegun_) {
        passStart_.restore();
        return;
    }
    passBegun_ = true;
    passStart_.capture(report_);
}

// The started_ flag makes repeated calls do nothing, so a template is parsed and its main block
// run only once.
void ReportScript::start() {
    if (started_)
        return;
    started_ = true;
    // Names of the template's objects, found without regard to case as the script language does.
    std::vector<Object*> stack{&report_.root()};
    bool dialogs = false;
    // Children are pushed in reverse, so they pop in their own order and the walk is pre-order in
    // document order. When two objects share a name, ignoring case, the first one met keeps it.
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->typeName() == QLatin1String("TfrxDialogPage"))
            dialogs = true;
        if (!o->name.isEmpty() && !objects_.contains(o->name.toLower()))
            objects_.insert(o->name.toLower(), o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->get());
    }
    // The capture is taken after indexing but before any script runs, so the destructor also
    // undoes what the main block and OnStartReport change.
    before_.capture(report_);
    if (dialogs)
        report_.addWarning(
            QStringLiteral("script: dialog pages are skipped (nothing can be asked while printing); "
                           "their handlers are not run"));
    const QString text = report_.scriptText;
    // With no script text no interpreter is made, and stop, runHandler, manualBuild and the memo
    // lookups then fall through at once.
    if (text.trimmed().isEmpty())
        return;
    script::ParseResult parsed = script::parseScript(text);
    // A parse failure leaves interpreter_ null, so the report prints as if it had no script.
    if (!parsed.program) {
        report_.addWarning(QStringLiteral("script: line %1: %2; the report prints without its script")
                               .arg(parsed.line)
                               .arg(parsed.error));
        return;
    }
    program_ = parsed.program;
    script::Limits limits;
    // Each call gets at least 1000 steps, and a run gets at least twenty calls' worth. With
    // maxScriptSteps 500, stepsPerCall is 1000 and totalSteps is at least 20000.
    limits.stepsPerCall = std::max<qint64>(1000, report_.options.maxScriptSteps);
    limits.totalSteps = std::max(limits.totalSteps, limits.stepsPerCall * 20);
    interpreter_ =
        std::make_unique<script::Interpreter>(program_, static_cast<script::ScriptHost&>(*this), limits);
    // Both steps need the interpreter, because findDialogOnlyVariables looks routines up in it.
    // Both run before the main block, so dialog-only names are already known while it runs.
    bindEvents();
    findDialogOnlyVariables();
    QString err;
    // A failing main block is only warned of; handlers stay bound and are still called.
    if (!interpreter_->runMain(&err))
        report_.addWarning(QStringLiteral("script: %1").arg(err));
    bridge_.restoreDataSets();
    // OnStartReport of the root object runs after the main block, so it sees the globals the block
    // set.
    if (auto h = report_.root().extra.value(QStringLiteral("OnStartReport")))
        runHandler(*h, &report_.root(), "OnStartReport");
}

// Only OnStopReport of the root is run, and only when the script compiled.
void ReportScript::stop() {
    if (!interpreter_)
        return;
    if (auto h = report_.root().extra.value(QStringLiteral("OnStopReport")))
        runHandler(*h, &report_.root(), "OnStopReport");
}

// Only named objects are seen, because the walk is over objects_. An object is kept in handlers_
// only when at least one of its three print events names a routine.
void ReportScript::bindEvents() {
    for (auto it = objects_.constBegin(); it != objects_.constEnd(); ++it) {
        const Object* o = it.value();
        Handlers h;
        h.beforePrint = o->extra.value(QStringLiteral("OnBeforePrint")).value_or(QString()).trimmed();
        h.afterPrint = o->extra.value(QStringLiteral("OnAfterPrint")).value_or(QString()).trimmed();
        h.afterData = o->extra.value(QStringLiteral("OnAfterData")).value_or(QString()).trimmed();
        if (!h.beforePrint.isEmpty() || !h.afterPrint.isEmpty() || !h.afterData.isEmpty())
            handlers_.insert(o, h);
        // Interactive events are warned of unless the object is a dialog page or sits directly on
        // one. Those are already covered by the dialog-page warning in start().
        for (const char* ev : kInteractiveEvents) {
            const auto name = o->extra.value(QLatin1String(ev));
            if (name && !name->trimmed().isEmpty() && o->typeName() != QLatin1String("TfrxDialogPage") &&
                !(o->parent() && o->parent()->typeName() == QLatin1String("TfrxDialogPage")))
                report_.addWarning(QStringLiteral("script: %1 of %2 (%3) is not run when printing")
                                       .arg(QLatin1String(ev), o->name, *name));
        }
    }
}

// Handler names are gathered, lowercased, from every On... entry of objects on dialog pages, at
// any depth.
void ReportScript::findDialogOnlyVariables() {
    // Report variables that only the handlers of dialogs give a value (Set('Period', ...) when the
    // button is pressed) would be unknown names: no dialog is shown while printing.
    QSet<QString> handlers;
    for (const Object* o : std::as_const(objects_)) {
        if (!onDialogPage(o))
            continue;
        for (const auto& item : o->extra.items())
            if (item.first.startsWith(QLatin1String("On")) && !item.second.trimmed().isEmpty())
                handlers.insert(item.second.trimmed().toLower());
    }
    QStringList names;
    for (const QString& h : handlers) {
        const script::Routine* r = interpreter_->routine(h);
        if (!r)
            continue;
        visitExprs(*r, [&](const script::Expr& e) {
            // A call node keeps its callee as args[0], so Set('Period', Edit1.Text) has three
            // args: the name set, the literal 'Period' and the value. Only calls whose name
            // argument is a literal are matched.
            if (e.kind != script::Expr::Kind::Call || e.args.size() != 3 ||
                e.args[0]->kind != script::Expr::Kind::Name || e.args[0]->key != QLatin1String("set") ||
                e.args[1]->kind != script::Expr::Kind::Literal)
                return;
            const QString name = e.args[1]->value.toString();
            // Names the report already defines, and names already found, case-insensitively, are
            // left out, so each is listed once in the warning.
            if (name.isEmpty() || report_.variables().contains(name) || dialogOnly_.contains(name.toLower()))
                return;
            dialogOnly_.insert(name.toLower());
            names << name;
        });
    }
    if (!names.isEmpty())
        report_.addWarning(
            QStringLiteral("script: %1 get their values only from dialog handlers, which are not "
                           "run while printing; they print empty")
                .arg(names.join(QStringLiteral(", "))));
}

// Routine names are matched case-insensitively, and a disabled handler returns at once without a
// warning.
void ReportScript::runHandler(const QString& handler, Object* sender, const char* event) {
    if (!interpreter_ || handler.isEmpty())
        return;
    const QString key = handler.toLower();
    if (disabled_.contains(key))
        return;
    // A handler naming a missing routine is warned of once, then disabled.
    if (!interpreter_->routine(key)) {
        const QString who = sender && !sender->name.isEmpty() ? sender->name : QStringLiteral("the report");
        report_.addWarning(QStringLiteral("script: %1 of %2 names %3, which the script does not have")
                               .arg(QLatin1String(event), who, handler));
        disabled_.insert(key);
        return;
    }
    // At most eight handlers may be running inside one another. A deeper one is refused with a
    // warning each time, but it stays enabled.
    if (int(senders_.size()) >= kMaxNestedEvents) {
        report_.addWarning(QStringLiteral("script: %1 not run: handlers nested too deeply").arg(handler));
        return;
    }
    // The sender is pushed for the duration of the call, so ShowBand, NewPage and aggregates can
    // tell which object's handler is running. It is also the routine's one argument.
    senders_.push_back(sender);
    QString err;
    const bool ok = interpreter_->call(key, {script::ObjectBridge::objectRef(sender)}, nullptr, &err);
    senders_.pop_back();
    // Data sets are restored only when the outermost handler returns, so a nested handler does not
    // reset what its caller is walking.
    if (senders_.empty())
        bridge_.restoreDataSets();
    if (!ok) {
        report_.addWarning(QStringLiteral("script: %1").arg(err));
        if (interpreter_->lastCallStopped()) {
            // A handler that ran out of its budget would only do so again for every record.
            disabled_.insert(key);
            report_.addWarning(QStringLiteral("script: %1 is not called again in this report").arg(handler));
        }
    }
}

// OnBeforePrint runs first, then OnAfterData. A handler left empty is skipped inside runHandler.
void ReportScript::beforePrint(Object& o) {
    if (handlers_.isEmpty())
        return;
    auto it = handlers_.constFind(&o);
    if (it == handlers_.constEnd())
        return;
    const Handlers h = *it;
    runHandler(h.beforePrint, &o, "OnBeforePrint");
    runHandler(h.afterData, &o, "OnAfterData");
}

// The band's own OnAfterPrint runs before those of its children.
void ReportScript::afterPrint(Object& band) {
    if (handlers_.isEmpty())
        return;
    if (auto it = handlers_.constFind(&band); it != handlers_.constEnd() && !it->afterPrint.isEmpty())
        runHandler(it->afterPrint, &band, "OnAfterPrint");
    // Handlers may add objects to the band: the walk stays on the objects it started with.
    std::vector<Object*> children;
    // The list is copied before any child handler runs. Objects a handler adds are not visited,
    // and the walk does not depend on the child list staying as it was.
    for (const auto& c : band.children())
        children.push_back(c.get());
    for (Object* c : children) {
        // Visibility is read when each child's turn comes, so a child hidden by an earlier handler
        // in this walk is skipped.
        if (!c->visible)
            continue;
        if (auto it = handlers_.constFind(c); it != handlers_.constEnd() && !it->afterPrint.isEmpty())
            runHandler(it->afterPrint, c, "OnAfterPrint");
    }
}

// Pairs each distinct method name called in a bound handler's routine with that handler's object.
// Only calls written in the handler routine itself are listed.
std::vector<std::pair<QString, Object*>> ReportScript::aggregateSites() const {
    std::vector<std::pair<QString, Object*>> out;
    if (!program_)
        return out;
    QHash<QString, QStringList> byRoutine;
    for (auto it = program_->routines.constBegin(); it != program_->routines.constEnd(); ++it) {
        QStringList calls;
        visitExprs(*it.value(), [&](const script::Expr& e) {
            // Only calls with a field, such as X.Sum(...), count, and each name is kept once per
            // routine.
            if (e.kind == script::Expr::Kind::Call && !e.field.isEmpty() && !calls.contains(e.field))
                calls << e.field;
        });
        if (!calls.isEmpty())
            byRoutine.insert(it.key(), calls);
    }
    if (byRoutine.isEmpty())
        return out;
    // An object whose handlers call the same method in two of its events gets one pair per event.
    for (auto it = handlers_.constBegin(); it != handlers_.constEnd(); ++it) {
        for (const QString& h : {it->beforePrint, it->afterPrint, it->afterData}) {
            // handlers_ is keyed by const pointers, and callers receive the object as mutable.
            for (const QString& call : byRoutine.value(h.toLower()))
                out.emplace_back(call, const_cast<Object*>(it.key()));
        }
    }
    return out;
}

// Without an engine the call becomes a script fault. Otherwise the innermost running sender, or
// null outside handlers, goes to the engine with the call's text.
std::optional<Value> ReportScript::aggregateCall(const QString& callText) {
    if (!engine_)
        throw script::ScriptFault{
            QStringLiteral("%1: aggregates are only kept while the report is prepared").arg(callText)};
    QString why;
    auto v = engine_->scriptAggregate(callText, senders_.empty() ? nullptr : senders_.back(), why);
    if (!v)
        throw script::ScriptFault{QStringLiteral("%1: %2").arg(callText, why)};
    return v;
}

// Returns true only when an OnManualBuild routine exists, is enabled and was run, even if the run
// failed.
bool ReportScript::manualBuild(Object& page) {
    if (!interpreter_)
        return false;
    const QString handler = page.extra.value(QStringLiteral("OnManualBuild")).value_or(QString()).trimmed();
    if (handler.isEmpty())
        return false;
    // A missing routine still goes through runHandler, which names it in a warning once. A
    // disabled one returns there quietly.
    if (!interpreter_->routine(handler.toLower()) || disabled_.contains(handler.toLower())) {
        runHandler(handler, &page, "OnManualBuild"); // names what is missing
        return false;
    }
    // The previous page is saved and put back, so a manual build started from inside another keeps
    // the outer page afterwards.
    const Object* saved = building_;
    building_ = &page;
    runHandler(handler, &page, "OnManualBuild");
    building_ = saved;
    return true;
}

// Only the innermost sender counts. The page being built manually qualifies, and so does any band
// that is not vertical.
bool ReportScript::senderIsBand() const {
    if (!senders_.empty() && building_ && senders_.back() == building_)
        return true; // a page built by its handler
    const Band* band = senders_.empty() ? nullptr : dynamic_cast<const Band*>(senders_.back());
    return band && !band->vertical;
}

// ---- names for memo expressions

std::optional<Value> ReportScript::variable(const QString& name) {
    // askingOuter_ is raised while this script asks outer_. If outer_ asks back here, nothing is
    // answered, so the lookup cannot loop.
    if (askingOuter_ > 0)
        return std::nullopt;
    const QString key = name.toLower();
    // Lookup order: scalar script globals, then frxGlobalVariables, then dialog-only names as
    // empty text, then CopyName#, then dotted paths. Arrays and references are not memo values.
    if (interpreter_) {
        if (auto g = interpreter_->global(key); g && !g->isArray() && !g->isReference())
            return g->scalar();
    }
    if (auto g = globalVariables_.constFind(key); g != globalVariables_.constEnd())
        return *g;
    if (dialogOnly_.contains(key) && !report_.variables().contains(name))
        return Value(QString());
    // The name of the copy being printed; the prepared report is the one shown first.
    if (key == QLatin1String("copyname#"))
        return globalVariables_.value(QStringLiteral("copyname0"), Value(QString()));
    // A name like Memo1.Text is walked through dotted with no arguments, so each part after the
    // first is read as a member or as a method taking none.
    if (name.contains(QLatin1Char('.'))) {
        QString err;
        auto v = dotted(name, nullptr, err);
        if (v && !v->isArray() && !v->isReference())
            return v->scalar();
    }
    return std::nullopt;
}

// Always nullopt: the script supplies no data fields.
std::optional<Value> ReportScript::field(const QString& dataSet, const QString& fieldName) {
    (void)dataSet;
    (void)fieldName;
    return std::nullopt;
}

// A script routine of that name wins over dotted paths and built-ins. Data sets are restored
// afterwards only when no handler is running.
std::optional<Value> ReportScript::call(const QString& upperName, const std::vector<Value>& args,
                                        QString& error) {
    const QString key = upperName.toLower();
    std::vector<ScriptValue> sargs(args.begin(), args.end());
    if (interpreter_ && interpreter_->routine(key)) {
        ScriptValue result;
        QString err;
        const bool ok = interpreter_->call(key, sargs, &result, &err);
        if (senders_.empty())
            bridge_.restoreDataSets();
        if (!ok) {
            error = QStringLiteral("script: %1").arg(err);
            return std::nullopt;
        }
        // A routine returning an array or reference gives an empty Value to the memo, not an
        // error.
        return result.isArray() || result.isReference() ? Value() : result.scalar();
    }
    // Faults thrown by dotted methods or built-ins become the error text with nullopt, so the memo
    // reports them instead of unwinding further.
    try {
        if (key.contains(QLatin1Char('.'))) {
            if (auto v = dotted(upperName, &args, error))
                return v->isArray() || v->isReference() ? Value() : v->scalar();
            return std::nullopt;
        }
        if (auto v = script::callBuiltin(key, sargs))
            return *v;
    } catch (const script::ScriptFault& f) {
        error = f.message;
    }
    return std::nullopt;
}

// Only script globals that are arrays are indexed here. Other names give nullopt without an error.
std::optional<Value> ReportScript::element(const QString& name, const std::vector<Value>& indices,
                                           QString& error) {
    if (!interpreter_)
        return std::nullopt;
    auto g = interpreter_->global(name.toLower());
    if (!g || !g->isArray())
        return std::nullopt;
    const ScriptValue* cur = &*g;
    for (const Value& i : indices) {
        // Each index is offset by the low bound of its level. In an array declared 1..5, index 3
        // gives position 2, and index 0 gives -1, which is out of bounds.
        const qint64 at = i.toInt() - cur->low();
        if (!cur->isArray() || at < 0 || at >= qint64(cur->items().size())) {
            error = QStringLiteral("index %1 out of bounds of '%2'").arg(i.toString(), name);
            return std::nullopt;
        }
        cur = &cur->items()[size_t(at)];
    }
    if (cur->isArray() || cur->isReference())
        return Value();
    return cur->scalar();
}

// The first part is tried as an object name (template objects, data sets, Engine, Report), then as
// a script global.
std::optional<ScriptValue> ReportScript::dotted(const QString& name, const std::vector<Value>* args,
                                                QString& error) {
    const QStringList parts = name.split(QLatin1Char('.'));
    auto base = objectName(parts.first());
    if (!base) {
        if (interpreter_)
            if (auto g = interpreter_->global(parts.first().toLower()))
                base = *g;
    }
    if (!base)
        return std::nullopt;
    ScriptValue cur = *base;
    try {
        // Every step must land on a reference to go on, so a scalar before the last part gives
        // nullopt.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (!cur.isReference())
                return std::nullopt;
            const bool last = i + 1 == parts.size();
            // With arguments, the last part is called as a method. Report.FindObject('Memo1') with
            // args ['Memo1'] calls FindObject on Report.
            if (last && args) {
                std::vector<ScriptValue> sargs(args->begin(), args->end());
                auto v = callMethod(cur, parts[i], sargs);
                if (!v)
                    return std::nullopt;
                return v;
            }
            // Without arguments, each part is first read as a member, then called as a method with
            // none. Report.Engine.CurY goes Report, then Engine, then the value of CurY.
            auto v = member(cur, parts[i]);
            if (!v)
                v = callMethod(cur, parts[i], {});
            if (!v)
                return std::nullopt;
            cur = *v;
        }
    } catch (const script::ScriptFault& f) {
        error = f.message;
        return std::nullopt;
    }
    return cur;
}

// ---- ScriptHost

std::optional<ScriptValue> ReportScript::objectName(const QString& name) {
    // The three built-in names are checked first, so a template object called Engine or Report is
    // not reachable by its name.
    const QString key = name.toLower();
    if (key == QLatin1String("engine"))
        return special(ScriptRef::Kind::Engine);
    if (key == QLatin1String("report"))
        return special(ScriptRef::Kind::Report);
    if (key == QLatin1String("frxglobalvariables"))
        return special(ScriptRef::Kind::GlobalVariables);
    const auto it = objects_.constFind(key);
    // Data components are not handed out as plain objects. They resolve to the program's data set
    // of that name instead, when the program gives one.
    if (it != objects_.constEnd() && !isDataComponent(*it))
        return script::ObjectBridge::objectRef(*it);
    if (DataSet* ds = report_.findDataSet(name))
        return script::ObjectBridge::dataSetRef(ds);
    if (it != objects_.constEnd()) {
        // A query or table of the template the program gives no data for: the script sees it empty.
        auto& empty = unboundSets_[key];
        if (!empty) {
            empty = std::make_unique<TableDataSet>((*it)->name);
            notice(QStringLiteral("data set %1 is not given by the program; scripts see it empty")
                       .arg((*it)->name));
        }
        return script::ObjectBridge::dataSetRef(empty.get());
    }
    return std::nullopt;
}

// An object counts when it or any ancestor is a data page, or when its type name contains DataSet,
// Query or Table. A type named TfrxTableObject is excluded although it contains Table.
bool ReportScript::isDataComponent(const Object* o) {
    // Database components lie on the data page; elsewhere their class names say what they are.
    for (const Object* p = o; p; p = p->parent())
        if (p->typeName() == QLatin1String("TfrxDataPage"))
            return true;
    const QString t = o->typeName();
    return t.contains(QLatin1String("DataSet"), Qt::CaseInsensitive) ||
           t.contains(QLatin1String("Query"), Qt::CaseInsensitive) ||
           (t.contains(QLatin1String("Table"), Qt::CaseInsensitive) &&
            !t.contains(QLatin1String("TableObject")));
}

// Bare names a script uses are looked up in this order: template objects and data sets,
// frxGlobalVariables, the report's own variables through outer_, then dialog-only names as empty
// text.
std::optional<ScriptValue> ReportScript::name(const QString& name) {
    if (auto v = objectName(name))
        return v;
    if (auto g = globalVariables_.constFind(name.toLower()); g != globalVariables_.constEnd())
        return ScriptValue(*g);
    // While outer_ answers, askingOuter_ keeps variable() from answering it back with this
    // script's globals.
    ++askingOuter_;
    auto v = outer_.variable(name);
    --askingOuter_;
    if (v)
        return ScriptValue(*v);
    if (dialogOnly_.contains(name.toLower()))
        return ScriptValue(Value(QString()));
    return std::nullopt;
}

// Answers <Name> and <DataSet."Field"> in script text. The report's side is asked first; a plain
// name may then fall back to a scalar script global.
Value ReportScript::reference(const QString& name, const QString& field) {
    ++askingOuter_;
    std::optional<Value> v = field.isEmpty() ? outer_.variable(name) : outer_.field(name, field);
    --askingOuter_;
    if (!v && field.isEmpty() && interpreter_) {
        // <Name> may also name a script variable.
        if (auto g = interpreter_->global(name.toLower()); g && !g->isArray() && !g->isReference())
            v = g->scalar();
    }
    // An unknown name is a fault the script sees, not an empty value.
    if (!v)
        throw script::ScriptFault{field.isEmpty()
                                      ? QStringLiteral("unknown report variable <%1>").arg(name)
                                      : QStringLiteral("unknown data field <%1.\"%2\">").arg(name, field)};
    return *v;
}

std::optional<ScriptValue> ReportScript::engineMember(const QString& key,
                                                      const std::vector<ScriptValue>* args) {
    // TotalPages, Page and Line come from outer_ and default to 0, so they answer even without an
    // engine.
    if (key == QLatin1String("totalpages") || key == QLatin1String("page") || key == QLatin1String("line")) {
        ++askingOuter_;
        auto v = outer_.variable(key);
        --askingOuter_;
        return ScriptValue(v.value_or(Value(qint64(0))));
    }
    // Without an engine only FinalPass answers, as true. Every other member is unknown.
    if (!engine_) {
        if (key == QLatin1String("finalpass"))
            return ScriptValue(Value(true));
        return std::nullopt;
    }
    if (key == QLatin1String("cury"))
        return ScriptValue(Value(engine_->curY()));
    if (key == QLatin1String("pageheight"))
        return ScriptValue(Value(engine_->pageHeight()));
    if (key == QLatin1String("pagewidth"))
        return ScriptValue(Value(engine_->pageWidth()));
    if (key == QLatin1String("freespace"))
        return ScriptValue(Value(engine_->spaceLeft()));
    if (key == QLatin1String("finalpass"))
        return ScriptValue(Value(engine_->finalPass()));
    // The single argument must be a reference to a Band. The band is shown only from a band or
    // manual-build handler, and an engine refusal with no reason gets a general one.
    if (key == QLatin1String("showband") && args && args->size() == 1) {
        const ScriptRef& r = (*args)[0].ref();
        Band* band = r.kind == ScriptRef::Kind::Object ? dynamic_cast<Band*>(r.object) : nullptr;
        if (!band)
            throw script::ScriptFault{QStringLiteral("ShowBand needs a band")};
        QString why;
        if (!senderIsBand())
            why = QStringLiteral("only the handlers of bands may show bands");
        else if (!engine_->showBand(*band, why) && why.isEmpty())
            why = QStringLiteral("cannot be shown here");
        if (!why.isEmpty())
            throw script::ScriptFault{QStringLiteral("ShowBand(%1): %2").arg(band->name, why)};
        return ScriptValue();
    }
    // NewPage takes no arguments and follows the same sender rule as ShowBand. The engine's
    // reason, if it gives one, becomes the fault.
    if (key == QLatin1String("newpage") && (!args || args->empty())) {
        QString why;
        if (!senderIsBand())
            why = QStringLiteral("only the handlers of bands may start pages");
        else
            engine_->newPage(why);
        if (!why.isEmpty())
            throw script::ScriptFault{QStringLiteral("NewPage: %1").arg(why)};
        return ScriptValue();
    }
    // Both take the anchor's text as their one argument. GetAnchorPage returns the page number the
    // engine gives.
    if ((key == QLatin1String("addanchor") || key == QLatin1String("getanchorpage")) && args &&
        args->size() == 1) {
        const QString anchor = (*args)[0].scalar().toString();
        if (key == QLatin1String("addanchor")) {
            engine_->addAnchor(anchor);
            return ScriptValue();
        }
        return ScriptValue(Value(qint64(engine_->anchorPage(anchor))));
    }
    return std::nullopt;
}

std::optional<ScriptValue> ReportScript::member(const ScriptValue& base, const QString& name) {
    const ScriptRef& r = base.ref();
    const QString key = name.toLower();
    switch (r.kind) {
    // A string list's Strings gives back the list itself, so indexing either reaches the same
    // lines.
    case ScriptRef::Kind::Made:
        if (key == QLatin1String("strings") && r.made->kind == script::MadeObject::Kind::StringList)
            return base; // List.Strings[i] is List[i]
        return script::madeMember(*r.made, name);
    case ScriptRef::Kind::Engine:
        // These four answer only through callMethod, where their arguments arrive, so reading them
        // as properties gives nothing.
        if (key == QLatin1String("showband") || key == QLatin1String("newpage") ||
            key == QLatin1String("getanchorpage") || key == QLatin1String("addanchor"))
            return std::nullopt; // methods
        return engineMember(key, nullptr);
    // Report answers only Variables, Engine and Name here; other members give nullopt rather than
    // reaching the bridge.
    case ScriptRef::Kind::Report:
        if (key == QLatin1String("variables"))
            return special(ScriptRef::Kind::ReportVariables);
        if (key == QLatin1String("engine"))
            return special(ScriptRef::Kind::Engine);
        if (key == QLatin1String("name"))
            return ScriptValue(Value(report_.root().name));
        return std::nullopt;
    case ScriptRef::Kind::ReportVariables:
        if (key == QLatin1String("variables"))
            return special(ScriptRef::Kind::ReportVariables);
        if (key == QLatin1String("count"))
            return ScriptValue(Value(qint64(report_.variables().items().size())));
        return std::nullopt;
    default: break;
    }
    // Template objects and data sets go to the bridge. Any note it gives is reported once through
    // notice.
    QString note;
    auto v = bridge_.member(r, name, note);
    if (!note.isEmpty())
        notice(note);
    return v;
}

bool ReportScript::setMember(const ScriptValue& base, const QString& name, const ScriptValue& value) {
    const ScriptRef& r = base.ref();
    if (r.kind == ScriptRef::Kind::Made)
        return script::setMadeMember(*r.made, name, value);
    // CurY is the only Engine member a script may set, and only with an engine and a value that
    // reads as a number. Anything else is refused with false.
    if (r.kind == ScriptRef::Kind::Engine) {
        if (name.compare(QLatin1String("CurY"), Qt::CaseInsensitive) == 0 && engine_) {
            bool ok = false;
            const double y = value.scalar().toReal(&ok);
            if (!ok)
                return false;
            engine_->setCurY(y);
            return true;
        }
        return false;
    }
    QString note;
    const bool ok = bridge_.setMember(r, name, value, note);
    if (!note.isEmpty())
        notice(note);
    return ok;
}

std::optional<ScriptValue> ReportScript::callMethod(const ScriptValue& base, const QString& name,
                                                    const std::vector<ScriptValue>& args) {
    const ScriptRef& r = base.ref();
    const QString key = name.toLower();
    if (r.kind == ScriptRef::Kind::Made) {
        QString note;
        auto v = script::callMadeMethod(*r.made, name, args, note);
        if (!note.isEmpty())
            notice(note);
        return v;
    }
    if (r.kind == ScriptRef::Kind::Engine)
        return engineMember(key, &args);
    // FindObject matches template names case-insensitively. An unknown name gives an empty value,
    // not nullopt.
    if (r.kind == ScriptRef::Kind::Report) {
        if (key == QLatin1String("findobject") && args.size() == 1) {
            if (auto o = objects_.constFind(args[0].scalar().toString().toLower()); o != objects_.constEnd())
                return script::ObjectBridge::objectRef(*o);
            return ScriptValue();
        }
        return std::nullopt;
    }
    // The variable collections are reached only by index; they have no methods.
    if (r.kind == ScriptRef::Kind::ReportVariables || r.kind == ScriptRef::Kind::GlobalVariables)
        return std::nullopt;
    QString note;
    auto v = bridge_.callMethod(r, name, args, note);
    if (!note.isEmpty())
        notice(note);
    return v;
}

std::optional<ScriptValue> ReportScript::index(const ScriptValue& base,
                                               const std::vector<ScriptValue>& indices) {
    const ScriptRef& r = base.ref();
    // Made objects take any number of indices. Everything else takes exactly one, read as text.
    if (r.kind == ScriptRef::Kind::Made)
        return script::madeIndex(*r.made, indices);
    if (indices.size() != 1)
        return std::nullopt;
    const QString key = indices[0].scalar().toString();
    // Global variables are keyed in lowercase, so ['Total'] and ['TOTAL'] are the same entry. A
    // missing key gives an empty Value.
    if (r.kind == ScriptRef::Kind::GlobalVariables)
        return ScriptValue(globalVariables_.value(key.toLower()));
    if (r.kind == ScriptRef::Kind::ReportVariables) {
        // Report.Variables['X'] is answered by outer_, with askingOuter_ raised as in name().
        ++askingOuter_;
        auto v = outer_.variable(key);
        --askingOuter_;
        return ScriptValue(v.value_or(Value()));
    }
    return bridge_.index(r, indices);
}

// Only dates are quoted. A number 5 is stored as the text 5, a text is stored unchanged as the
// expression, and a null value clears the expression.
void ReportScript::setReportVariable(const QString& name, const Value& v) {
    // Variables hold expressions: a text is taken as one (scripts quote literal texts themselves), other
    // values are written as literals.
    QString expr;
    switch (v.type()) {
    case Value::Type::String: expr = v.toString(); break;
    case Value::Type::Null: expr = QString(); break;
    case Value::Type::DateTime: expr = quoteText(v.toString()); break;
    default: expr = v.toString(); break;
    }
    report_.setVariable(name, expr);
}

bool ReportScript::setIndex(const ScriptValue& base, const std::vector<ScriptValue>& indices,
                            const ScriptValue& value) {
    const ScriptRef& r = base.ref();
    if (r.kind == ScriptRef::Kind::Made)
        return script::setMadeIndex(*r.made, indices, value);
    if (indices.size() != 1)
        return false;
    const QString key = indices[0].scalar().toString();
    // frxGlobalVariables keeps only the scalar of the value, under its lowercase key.
    if (r.kind == ScriptRef::Kind::GlobalVariables) {
        globalVariables_.insert(key.toLower(), value.scalar());
        return true;
    }
    if (r.kind == ScriptRef::Kind::ReportVariables) {
        setReportVariable(key, value.scalar());
        return true;
    }
    return bridge_.setIndex(r, indices, value);
}

std::optional<ScriptValue> ReportScript::callFunction(const QString& lowerName,
                                                      const std::vector<ScriptValue>& args) {
    // Set(name, value) writes a report variable the same way as Report.Variables[name] := value.
    // Other argument counts fall through to nullopt.
    if (lowerName == QLatin1String("set") && args.size() == 2) {
        setReportVariable(args[0].scalar().toString(), args[1].scalar());
        return ScriptValue();
    }
    // Get(name) reads through outer_ with askingOuter_ raised, so a script global of the same name
    // is not what it returns.
    if (lowerName == QLatin1String("get") && args.size() == 1) {
        ++askingOuter_;
        auto v = outer_.variable(args[0].scalar().toString());
        --askingOuter_;
        return ScriptValue(v.value_or(Value()));
    }
    return std::nullopt;
}

std::optional<ScriptValue> ReportScript::construct(const QString& className,
                                                   const std::vector<ScriptValue>& args) {
    // A name that already resolves to an object or data set is not taken as a class.
    if (objectName(className))
        return std::nullopt;
    // Report classes go to createReportObject, which throws for the ones it does not allow; other
    // classes go to the made-object table.
    if (className.startsWith(QLatin1String("tfrx"), Qt::CaseInsensitive))
        return createReportObject(className, args);
    QString note;
    auto v = script::constructObject(className, note);
    if (!note.isEmpty())
        notice(note);
    return v;
}

ScriptValue ReportScript::createReportObject(const QString& className, const std::vector<ScriptValue>& args) {
    // Simple objects a script places on a band; they are the report's for this run only.
    static const char* const allowed[] = {"TfrxShapeView", "TfrxMemoView", "TfrxLineView"};
    QString cls;
    // Names are matched case-insensitively, and cls keeps the spelling from the list.
    for (const char* a : allowed)
        if (className.compare(QLatin1String(a), Qt::CaseInsensitive) == 0)
            cls = QLatin1String(a);
    if (cls.isEmpty())
        throw script::ScriptFault{QStringLiteral("%1 cannot be made by scripts").arg(className)};
    // The owner is the one object argument. The walk goes up to the nearest band, so passing a
    // memo that sits on a band puts the new object on that band.
    Object* owner =
        args.size() == 1 && args[0].ref().kind == ScriptRef::Kind::Object ? args[0].ref().object : nullptr;
    Object* band = owner;
    while (band && band->kind() != ObjectKind::Band)
        band = band->parent();
    if (!band)
        throw script::ScriptFault{QStringLiteral("%1.Create needs the band it goes on").arg(cls)};
    // At most 1000 objects are made per run. The 1001st Create is a fault.
    if (created_.size() >= 1000)
        throw script::ScriptFault{QStringLiteral("%1: scripts may make no more than 1000 objects").arg(cls)};
    std::unique_ptr<Object> o = Fr3Reader::createObject(cls, QString(), 3, band);
    if (!o)
        throw script::ScriptFault{QStringLiteral("%1 cannot be made by scripts").arg(cls)};
    // The band takes the object, and created_ keeps its address so the destructor can take it back
    // out.
    Object* made = band->addChild(std::move(o));
    created_.push_back(made);
    return script::ObjectBridge::objectRef(made);
}

// Once 1000 distinct messages are remembered, new ones are still reported but no longer recorded,
// so their repeats are each reported again.
void ReportScript::notice(const QString& message) {
    // The same skipped call in a handler run for every record is told once.
    if (notices_.contains(message))
        return;
    if (notices_.size() < 1000)
        notices_.insert(message);
    report_.addWarning(QStringLiteral("script: %1").arg(message));
}

} // namespace tarvex::engine

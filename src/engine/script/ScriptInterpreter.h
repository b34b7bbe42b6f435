#pragma once
// Runs a parsed template script: its main block once, then its routines as event handlers and as
// functions of memo expressions. Every run is bounded: a step budget per call and in total, and a
// limit on call depth and nesting; hitting one ends the call with an error naming routine and line.

#include "ScriptAst.h"
#include "ScriptHost.h"

#include <deque>
#include <optional>

namespace tarvex::engine::script {

struct Limits {
    qint64 stepsPerCall = 1'000'000; ///< statements and loop turns one call from the report may take
    qint64 totalSteps = 40'000'000;  ///< for the whole report; scripts stop for good beyond it
    int maxCallDepth = 64;           ///< routines calling routines
};

class Interpreter {
public:
    Interpreter(std::shared_ptr<const Program> program, ScriptHost& host, Limits limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    /// Gives the global variables and constants their starting values and runs the main block.
    /// False with *error ("main block, line 3: ...") when it fails; the globals stay usable.
    bool runMain(QString* error);

    const Routine* routine(const QString& lowerName) const;
    /// Calls a routine. Arguments beyond its parameters are dropped; missing ones take their default or
    /// Null. False with *error ("Foo, line 7: ...") on a run-time error or an exhausted budget.
    bool call(const QString& lowerName, const std::vector<ScriptValue>& args, ScriptValue* result,
              QString* error);

    /// A global variable or constant; nullopt when the script declares none of that name.
    std::optional<ScriptValue> global(const QString& lowerName) const;
    /// True once the total step budget is spent: nothing more is run.
    bool exhausted() const { return exhausted_; }
    /// The last call() ended on a budget or a limit (not on an ordinary error).
    bool lastCallStopped() const { return lastStopped_; }

private:
    struct Slot {
        ScriptValue value;
        TypeSpec::Base base = TypeSpec::Base::Variant;
    };
    struct Frame {
        const Routine* routine = nullptr;
        QHash<QString, Slot> vars;
        std::vector<ScriptValue> with;
    };
    enum class Flow { Normal, Break, Continue, Exit };

    Flow exec(const Stmt& s);
    Flow execList(const std::vector<StmtPtr>& list);
    ScriptValue eval(const Expr& e);
    Value evalScalar(const Expr& e);
    ScriptValue evalName(const Expr& e);
    ScriptValue evalCall(const Expr& e);
    ScriptValue evalIndex(const Expr& e);
    /// Class.Create: the object made, or nullopt when `member` is no constructor call of a class.
    std::optional<ScriptValue> construct(const Expr& member, const std::vector<ExprPtr>* args);
    std::optional<ScriptValue> specialProcedure(const QString& key, const Expr& call);
    ScriptValue invoke(const Routine& r, const Expr* call, const std::vector<ScriptValue>& args);
    void assign(const Expr& target, const ScriptValue& value);
    Slot* findSlot(const QString& key);
    void declare(QHash<QString, Slot>& vars, const VarDecl& d);
    static ScriptValue initialValue(const TypeSpec& t);
    static ScriptValue convert(const ScriptValue& v, TypeSpec::Base base);
    void step();
    void charge(qint64 steps);
    QString where() const;
    [[noreturn]] void fault(const QString& message) const;

    struct DepthGuard {
        explicit DepthGuard(Interpreter& in);
        ~DepthGuard() { --in_.depth_; }
        Interpreter& in_;
    };

    std::shared_ptr<const Program> program_;
    ScriptHost& host_;
    Limits limits_;
    QHash<QString, Slot> globals_;
    std::deque<Frame> frames_;
    int line_ = 0;
    int depth_ = 0;
    int callDepth_ = 0;
    qint64 steps_ = 0;
    qint64 callStart_ = 0;
    bool exhausted_ = false;
    bool lastStopped_ = false;
};

} // namespace tarvex::engine::script

#pragma once
// What the script interpreter asks of the report it runs in: names it does not declare itself, the
// properties and methods of report objects, and report values in angle brackets.

#include "ScriptValue.h"

#include <optional>
#include <vector>

namespace tarvex::engine::script {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// A name the script does not declare: a report object, a data set, Engine, Report, a report or system
    /// variable. nullopt when unknown.
    virtual std::optional<ScriptValue> name(const QString& name) = 0;
    /// <Name> or <DataSet."Field">; field is empty for a variable.
    virtual Value reference(const QString& name, const QString& field) = 0;
    /// A property of a reference; nullopt when it has none of that name.
    virtual std::optional<ScriptValue> member(const ScriptValue& base, const QString& name) = 0;
    /// Sets a property; false when it has none of that name or it cannot be set.
    virtual bool setMember(const ScriptValue& base, const QString& name, const ScriptValue& value) = 0;
    /// base.name(args); nullopt when there is no such method.
    virtual std::optional<ScriptValue> callMethod(const ScriptValue& base, const QString& name,
                                                  const std::vector<ScriptValue>& args) = 0;
    /// base[indices] of a reference (Lines[i], Variables['x']); nullopt when it cannot be indexed.
    virtual std::optional<ScriptValue> index(const ScriptValue& base,
                                             const std::vector<ScriptValue>& indices) = 0;
    virtual bool setIndex(const ScriptValue& base, const std::vector<ScriptValue>& indices,
                          const ScriptValue& value) = 0;
    /// Functions of the report (Set, Get); nullopt when `lowerName` is not one of them.
    virtual std::optional<ScriptValue> callFunction(const QString& lowerName,
                                                    const std::vector<ScriptValue>& args) = 0;
    /// An aggregate call written in the script (SUM(<ds."f">, MasterData1)), by its text: its running value
    /// as the report keeps it; nullopt when the report keeps none for it here.
    virtual std::optional<Value> aggregateCall(const QString& callText) = 0;
    /// ClassName.Create(args) where ClassName is no name the script or the report knows; nullopt when it
    /// is no class either. Throws ScriptFault for classes scripts may not use.
    virtual std::optional<ScriptValue> construct(const QString& className,
                                                 const std::vector<ScriptValue>& args) = 0;
    /// Something the script asked for was skipped (a dialog, a file): the report goes on.
    virtual void notice(const QString& message) = 0;
};

} // namespace tarvex::engine::script

#pragma once
// Objects a script creates itself with Class.Create: string lists that work as the language's own,
// and the forms, buttons and dialogs of scripts written for a screen, which are kept inert (nothing is
// shown while printing). Classes that would reach files, the registry or other programs are refused.

#include "ScriptValue.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvex::engine::script {

struct MadeObject {
    enum class Kind { StringList, Inert };
    Kind kind = Kind::Inert;
    QString className;
    QStringList strings; ///< StringList: the lines
    bool sorted = false;
    QHash<QString, ScriptValue> properties; ///< Inert: what the script set, read back as set
};

/// What a construction came to: an object, a refusal (a fault the script sees), or not a class the
/// scripts know at all (nullopt from construct()).
/// `notice` is set when the report should be told (an inert object that will not be shown).
std::optional<ScriptValue> constructObject(const QString& className, QString& notice);

std::optional<ScriptValue> madeMember(MadeObject& o, const QString& name);
bool setMadeMember(MadeObject& o, const QString& name, const ScriptValue& value);
/// A method call; `notice` is set for calls that are skipped while printing (ShowModal).
std::optional<ScriptValue> callMadeMethod(MadeObject& o, const QString& name,
                                          const std::vector<ScriptValue>& args, QString& notice);
std::optional<ScriptValue> madeIndex(MadeObject& o, const std::vector<ScriptValue>& indices);
bool setMadeIndex(MadeObject& o, const std::vector<ScriptValue>& indices, const ScriptValue& value);

} // namespace tarvex::engine::script

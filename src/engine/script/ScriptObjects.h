#pragma once
// The properties and methods of report objects and data sets as scripts see them: Visible, Text,
// Lines, Font.*, Color, Frame.*, geometry, a band's DataSet, a data set's fields and record count.

#include "ScriptValue.h"

#include <QHash>

#include <optional>
#include <vector>

namespace tarvex::engine {
class Report;
}

namespace tarvex::engine::script {

/// Reads and writes object properties for the interpreter. Refused requests (a file to load) are
/// reported through `notice` and do nothing.
class ObjectBridge {
public:
    explicit ObjectBridge(Report& report) : report_(report) {}

    std::optional<ScriptValue> member(const ScriptRef& ref, const QString& name, QString& notice);
    bool setMember(const ScriptRef& ref, const QString& name, const ScriptValue& value, QString& notice);
    std::optional<ScriptValue> callMethod(const ScriptRef& ref, const QString& name,
                                          const std::vector<ScriptValue>& args, QString& notice);
    std::optional<ScriptValue> index(const ScriptRef& ref, const std::vector<ScriptValue>& indices);
    bool setIndex(const ScriptRef& ref, const std::vector<ScriptValue>& indices, const ScriptValue& value);

    static ScriptValue objectRef(Object* o, const QString& path = QString());
    static ScriptValue dataSetRef(DataSet* ds);

    /// Puts every data set a script moved (First, Next, ...) back on the record it was on before: the
    /// report walks its data sets itself, and a script's walk must not make it skip records.
    void restoreDataSets();

private:
    std::optional<ScriptValue> objectMember(Object& o, const QString& path, const QString& key,
                                            QString& notice);
    bool setObjectMember(Object& o, const QString& path, const QString& key, const Value& v, QString& notice);

    Report& report_;
    QHash<DataSet*, int> moved_; // data sets a script moved, with the record each was on before
};

} // namespace tarvex::engine::script

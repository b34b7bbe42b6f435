#pragma once
// A value of the template script: a plain value of the expression language, an array, or a reference to
// something of the running report (an object, a data set, the engine) whose properties a script reads
// and sets.

#include "Value.h"

#include <memory>
#include <vector>

namespace tarvex::engine {
class DataSet;
class Object;
} // namespace tarvex::engine

namespace tarvex::engine::script {

/// What a reference points at. `path` names a part of an object ("Font", "Frame", "Lines") or a
/// member already chosen ("FieldByName" with its argument in `key`).
struct MadeObject;

struct ScriptRef {
    enum class Kind { None, Object, DataSet, Field, Engine, Report, ReportVariables, GlobalVariables, Made };
    Kind kind = Kind::None;
    Object* object = nullptr;
    DataSet* dataSet = nullptr;
    QString path;
    QString key;
    std::shared_ptr<MadeObject> made; ///< Made: an object the script created itself
};

/// A run-time error of a script: thrown inside the interpreter and reported with routine and line.
struct ScriptFault {
    QString message;
};

/// Stops the running script with a run-time error.
[[noreturn]] inline void fail(const QString& message) {
    throw ScriptFault{message};
}

class ScriptValue {
public:
    using Array = std::vector<ScriptValue>;

    ScriptValue() = default;
    ScriptValue(const Value& v) : scalar_(v) {}
    static ScriptValue reference(const ScriptRef& ref);
    /// An array of `count` elements indexed from `low`, each `init`.
    static ScriptValue array(qint64 low, qint64 count, const ScriptValue& init);
    /// A set or open array written in brackets: [a, b, c].
    static ScriptValue list(Array items);

    bool isArray() const { return array_ != nullptr; }
    bool isReference() const { return ref_.kind != ScriptRef::Kind::None; }
    const Value& scalar() const { return scalar_; }
    const ScriptRef& ref() const { return ref_; }

    qint64 low() const { return low_; }
    Array& items() { return *array_; }
    const Array& items() const { return *array_; }
    /// Arrays are values in the script language: assigning one copies it.
    ScriptValue deepCopy() const;

private:
    Value scalar_;
    ScriptRef ref_;
    std::shared_ptr<Array> array_;
    qint64 low_ = 0;
};

} // namespace tarvex::engine::script

/*
 * Builds script values. Each array gets its own element storage, and deepCopy walks nested arrays
 * so a copied array shares no elements with its source; a plain copy of a ScriptValue shares that
 * storage.
 */
#include "ScriptValue.h"

namespace tarvex::engine::script {

ScriptValue ScriptValue::reference(const ScriptRef& ref) {
    ScriptValue v;
    v.ref_ = ref;
    return v;
}

ScriptValue ScriptValue::array(qint64 low, qint64 count, const ScriptValue& init) {
    ScriptValue v;
    v.array_ = std::make_shared<Array>();
    // A negative count reserves nothing and the loop adds no elements, which gives an empty array.
    v.array_->reserve(size_t(std::max<qint64>(0, count)));
    for (qint64 i = 0; i < count; ++i)
        v.array_->push_back(init.deepCopy());
    v.low_ = low;
    return v;
}

// low_ stays 0, so bracket lists are indexed from 0.
ScriptValue ScriptValue::list(Array items) {
    ScriptValue v;
    v.array_ = std::make_shared<Array>(std::move(items));
    return v;
}

ScriptValue ScriptValue::deepCopy() const {
    if (!array_)
        return *this;
    ScriptValue v = *this;
    v.array_ = std::make_shared<Array>();
    v.array_->reserve(array_->size());
    for (const ScriptValue& e : *array_)
        v.array_->push_back(e.deepCopy());
    return v;
}

} // namespace tarvex::engine::script

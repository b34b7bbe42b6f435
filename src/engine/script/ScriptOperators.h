#pragma once
// The operators of the template script on plain values: arithmetic, comparison, logic, sets.

#include "ScriptValue.h"

namespace tarvex::engine::script {

/// `op` is one of + - * / div mod and or xor shl shr = <> < > <= >=. Throws ScriptFault on a type
/// mismatch or a division by zero.
Value binaryOp(const QString& op, const Value& l, const Value& r);
/// A value as a whole number the way the language converts: reals and numeric texts round half to
/// even; *ok false when it is no number or out of range.
qint64 toWhole(const Value& v, bool* ok = nullptr);
/// "not" or "-".
Value unaryOp(const QString& op, const Value& v);
/// -1, 0 or 1; numbers compare as numbers, texts as texts.
int compareValues(const Value& a, const Value& b);
/// `x in [set]`: the set is a list of values and ranges already evaluated; an integer right side is a
/// bit mask (font styles).
bool inSet(const Value& x, const ScriptValue& set);

} // namespace tarvex::engine::script

#pragma once
// The built-in functions and constants of the template script: text, number, date and time,
// formatting and conversion. None of them touches files, processes or the network.

#include "ScriptValue.h"

#include <optional>
#include <vector>

namespace tarvex::engine::script {

/// Calls the built-in function `lowerName`; nullopt when there is none of that name. Throws
/// ScriptFault on a wrong argument count or a bad argument.
std::optional<Value> callBuiltin(const QString& lowerName, const std::vector<ScriptValue>& args);
bool isBuiltin(const QString& lowerName);

/// Named constants: colours (clRed), font styles (fsBold), frame sides (ftLeft), alignments (haCenter),
/// dialog results (mrOk); nullopt when `lowerName` is none of them.
std::optional<Value> builtinConstant(const QString& lowerName);

/// Functions that show dialogs or reach outside the report: never run while printing.
bool isRefusedFunction(const QString& lowerName);

/// Delphi-style edit mask applied to a text ("!99/99/9999;1;_").
QString formatMaskText(const QString& mask, const QString& text);

} // namespace tarvex::engine::script

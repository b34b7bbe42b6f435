#pragma once
// Reads the Pascal-like script of a template into a Program: var and const sections, procedures and
// functions, and the main begin ... end. block.

#include "ScriptAst.h"

namespace tarvex::engine::script {

struct ParseResult {
    std::shared_ptr<Program> program; ///< null on a syntax error
    QString error;
    int line = 0;
    int column = 0; ///< from 1, on `line`
};

ParseResult parseScript(const QString& text);

/// True when the script does nothing: empty, comments only, or an empty main block.
bool isTrivialScript(const QString& text);

} // namespace tarvex::engine::script

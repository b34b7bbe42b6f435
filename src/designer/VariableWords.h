#pragma once
// Words for the variables a template names: what a lab user would call them ("Operator" for
// szNameMan), so that the data tree can be read and searched by meaning.

#include "Report.h"

#include <QHash>
#include <QString>

namespace tarvex::designer {

/**
 * Descriptions of the template's variables in the active language: first the designer's own list
 * for the variables of the built-in templates, then for the rest the label the template itself
 * prints beside the variable (a text on the same line to its left, such as "Оператор" before
 * [szNameMan]). Variables with neither are missing from the result.
 */
QHash<QString, QString> variableWords(const engine::Report& report);

} // namespace tarvex::designer

#pragma once
// A step the auxiliary report drivers share: a text variable as a quoted string expression.

#include <QString>

namespace tarvex::engine {
class Report;
}

namespace auxreport {

/// Sets a text variable as a quoted string expression.
void setText(tarvex::engine::Report& report, const char* name, const QString& text);

} // namespace auxreport

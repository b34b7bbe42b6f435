#pragma once
// A step the auxiliary report drivers share: a text variable as a quoted string expression.

#include <QString>

namespace tarvex::engine {
class Report;
}

namespace tarvex::reports {

namespace detail {

/// Sets a text variable as a quoted string expression.
void setText(tarvex::engine::Report& report, const char* name, const QString& text);

} // namespace detail

} // namespace tarvex::reports

#pragma once
// The run without a job mask: the template editor until its window is closed.

class QWidget;

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::app {

class Dispatcher;

} // namespace tarvex::app

namespace tarvex::ui {
struct DesignRequest;
} // namespace tarvex::ui

namespace tarvex::app {

/// Shows the template editor and runs the event loop until the editor is closed; returns the
/// program's exit status. Without a display it says so on standard error and returns non-zero
/// at once instead of waiting for a window nobody can see.
int RunTemplateEditor(reports::ReportSession& data, Dispatcher& dispatch);

/// Opens the designer on the request's template as a modal window over `parent` and returns when
/// it has closed. A template the designer cannot read is told to the user and nothing opens.
void OpenTemplateDesigner(QWidget* parent, const ui::DesignRequest& request);

} // namespace tarvex::app

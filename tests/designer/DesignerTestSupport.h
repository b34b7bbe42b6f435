#pragma once
// Helpers of the designer tests: a designer window with a template open, and preparing a template
// the way the preview does.

#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "PreparedReport.h"
#include "Prompt.h"

#include <QAction>
#include <QMap>
#include <QPoint>
#include <QPointF>

#include <memory>

namespace tarvex::designer {
class DesignCanvas;
}

namespace designer_test {

/// A shown designer window with the built-in CommonReport open, English captions, and a recording
/// prompt in force for as long as it lives.
struct OpenDesigner {
    OpenDesigner();
    ~OpenDesigner();
    tarvex::designer::DesignDocument& doc() const;
    QAction* action(const char* objectName) const;

    std::unique_ptr<tarvex::designer::DesignerWindow> window;
    tarvex::RecordingPrompt* prompt = nullptr;

private:
    std::unique_ptr<tarvex::Prompt> previous_;
};

/// The design sheet of page `page` (from 0) of the open template; null when there is none.
/// Presses the left button at `from`, moves through the middle to `to` and releases there.
void drag(tarvex::designer::DesignCanvas& c, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {});

tarvex::designer::DesignCanvas* canvasOf(const OpenDesigner& d, int page = 0);
/// Widget pixel of the sheet point `units` (report units).
QPoint pixelAt(const tarvex::designer::DesignCanvas& c, const QPointF& units);
/// Shows the tab of the page named `pageName` by a click on its tab; its sheet, null when none.
tarvex::designer::DesignCanvas* showPage(const OpenDesigner& d, const QString& pageName);
/// Clicks the middle of the object named `name` on `canvas`.
void clickObject(const OpenDesigner& d, tarvex::designer::DesignCanvas& canvas, const QString& name,
                 Qt::KeyboardModifiers mods = {});
/// The text of every memo of the template by name.
QMap<QString, QString> memoTexts(const tarvex::designer::DesignDocument& doc);
/// Checks or unchecks a checkable action (grid, snap ...) the way a click on it does.
void setAction(const OpenDesigner& d, const char* name, bool on);

/// Prepares `fr3` with every data set it uses given `rows` empty records. Empty on a load failure.
tarvex::engine::PreparedReport prepareWithPlaceholders(const QByteArray& fr3, int rows = 2);

/// Shapes and texts of every page, for comparing two preparations (times of day masked).
QStringList describe(const tarvex::engine::PreparedReport& report);

} // namespace designer_test

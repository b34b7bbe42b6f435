#pragma once
// Helpers of the designer tests: a designer window with a template open, and preparing a template
// the way the preview does.

#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "PreparedReport.h"
#include "Prompt.h"

#include <QAction>

#include <memory>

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

/// Prepares `fr3` with every data set it uses given `rows` empty records. Empty on a load failure.
tarvex::engine::PreparedReport prepareWithPlaceholders(const QByteArray& fr3, int rows = 2);

/// Shapes and texts of every page, for comparing two preparations (times of day masked).
QStringList describe(const tarvex::engine::PreparedReport& report);

} // namespace designer_test

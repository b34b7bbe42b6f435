#pragma once
// The template's script: a code editor with line numbers and Pascal colours, a check that parses
// the script with the engine's own interpreter and lists what is wrong with line and column, and
// stubs for the event handlers of objects.

#include "DesignDocument.h"

#include <QPlainTextEdit>
#include <QWidget>

class QListWidget;

namespace tarvex::designer {

/// A plain text editor with a line number gutter.
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    int gutterWidth() const;
    void paintGutter(QPaintEvent* event);
    /// Marks `line` (from 1) and the word at `column` as wrong; 0 clears the mark.
    void markError(int line, int column);
    int markedLine() const { return markedLine_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* gutter_;
    int markedLine_ = 0;
};

class ScriptPanel : public QWidget {
    Q_OBJECT
public:
    explicit ScriptPanel(DesignDocument& doc, QWidget* parent = nullptr);

    CodeEditor* editor() const { return editor_; }
    /// Parses the text being edited; lists and marks what is wrong. True when nothing is.
    bool check();
    /// Writes the text being edited into the template (one undoable step when it changed).
    void apply();
    /// Makes sure `element` has a handler for `event` ("OnBeforePrint"): names one and adds its
    /// empty procedure to the script when there is none, then puts the cursor into it.
    void openHandler(engine::Object& element, const QString& event);

signals:
    void checked(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadText();
    void showProblem(int line, int column, const QString& text);

    DesignDocument& doc_;
    CodeEditor* editor_;
    QListWidget* problems_;
    bool crlf_ = false;
};

/// Adds `procedure name(Sender: TfrxComponent)` with an empty body to `script` (a whole script
/// with an empty main block when it has none); the routine goes after the last one there is.
QString addHandlerStub(const QString& script, const QString& name);

} // namespace tarvex::designer

#pragma once
// Editing a text object on the sheet itself: an editor laid over the object. Ctrl+Enter or a click
// elsewhere applies, Escape cancels; typing '[' offers the names a text may refer to.

#include "DesignDocument.h"

#include <QPlainTextEdit>

class QCompleter;

namespace tarvex::designer {

class DesignCanvas;

class InPlaceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    /// Opens an editor over the text object `memo` of `canvas`, focused, its text selected; null
    /// when the object is not a text on this sheet. `names` are offered after '['.
    static InPlaceEditor* open(DesignCanvas& canvas, DesignDocument& doc, engine::Object& memo,
                               const QStringList& names);

    /// Writes the edited text into the object (one undoable step when it changed) and closes.
    void apply();
    /// Closes without changing anything.
    void cancel();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InPlaceEditor(DesignCanvas& canvas, DesignDocument& doc, const ObjectPath& path,
                  const QStringList& names);
    void finish(bool applied, bool refocus);
    /// The text typed since the last unclosed '[' before the cursor; null when there is none.
    QString openReference() const;
    void completeReference(const QString& name);

    DesignDocument& doc_;
    ObjectPath path_;
    QCompleter* completer_ = nullptr;
    bool done_ = false;
};

} // namespace tarvex::designer

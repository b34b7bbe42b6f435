#pragma once
// One template being designed: the engine's report model, the undo history of its changes, where
// it came from, and which objects are selected.

#include "Report.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <functional>

namespace tarvex::designer {

/// Where an element sits in the template: child positions from the report's root.
using ObjectPath = QList<int>;

/**
 * Every change to the template goes through modify() or beginChange()/commitChange(), which record
 * the template before and after as one undoable step named for the Edit menu. Undo and redo
 * rebuild the model from the recorded state, so object pointers are not kept across them:
 * listeners re-read the model on reloaded().
 */
class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);
    ~DesignDocument() override;

    engine::Report& report() { return report_; }
    const engine::Report& report() const { return report_; }
    QUndoStack& undoStack() { return undo_; }

    /// Replaces the template; clears the history and the selection. On failure nothing changes.
    bool load(const QByteArray& fr3, engine::LoadError* error);
    /// Replaces the template with the one `parsed` holds (read elsewhere, perhaps on another
    /// thread), leaving `parsed` empty; clears the history and the selection.
    void adopt(engine::Report& parsed);
    /// The template as .fr3 bytes, written by the engine's writer.
    QByteArray bytes() const;
    /// Writes the template to `path` and marks it saved; false with *error when it cannot.
    bool saveTo(const QString& path, QString* error);

    QString filePath;     ///< the file written by Save; empty for a template not yet saved
    QString title;        ///< the name shown in the title bar
    bool builtIn = false; ///< a compiled-in template: Save always asks for a new file
    bool isModified() const { return !undo_.isClean(); }

    // Selection: objects and bands of one page.
    const QList<engine::Object*>& selection() const { return selection_; }
    void setSelection(const QList<engine::Object*>& objects);
    void toggleSelected(engine::Object* object);
    bool isSelected(const engine::Object* object) const { return selection_.contains(object); }

    /// Applies `change` to the model as one undoable step named `what`. Nothing is recorded when
    /// the template comes out the same. `mergeKey` > 0 lets a run of equal small steps on the same
    /// selection (arrow-key moves) become one.
    void modify(const QString& what, const std::function<void()>& change, int mergeKey = -1);
    /// For changes made over several events (dragging): remember the state now, change the model
    /// freely, then record it as one step, or put the model back.
    void beginChange();
    void commitChange(const QString& what);
    void cancelChange();
    bool inChange() const { return !pending_.isEmpty(); }
    /// Tells the views that the model changed without a new step (live dragging).
    void notifyChanged() { emit changed(); }

    /// A name no element of the template has: `base` followed by the lowest free number.
    QString uniqueName(const QString& base) const;
    /// Path of an element; empty when it is not in this template.
    ObjectPath pathOf(const engine::Object* object) const;
    engine::Object* objectAt(const ObjectPath& path) const;

    /// Puts the model into a recorded state (used by undo and redo).
    void restore(const QByteArray& state, const QList<ObjectPath>& selection);
    QList<ObjectPath> selectionPaths() const;

signals:
    /// Values of the model changed: repaint, refresh editors.
    void changed();
    /// The model was rebuilt: elements are new objects, pages may differ.
    void reloaded();
    void selectionChanged();

private:
    engine::Report report_;
    QUndoStack undo_;
    QList<engine::Object*> selection_;
    QByteArray pending_;
    QList<ObjectPath> pendingSelection_;
    bool modifying_ = false;
};

} // namespace tarvex::designer

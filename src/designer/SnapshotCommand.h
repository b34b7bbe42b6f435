#pragma once
// One undoable change of a template, kept as the template before and after it.

#include "DesignDocument.h"

#include <QUndoCommand>

namespace tarvex::designer {

/**
 * The states are the writer's bytes, compressed: a whole template is small next to the memory of a
 * desktop, and restoring it from bytes gives back exactly what the file would hold.
 */
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignDocument& doc, const QString& text, const QByteArray& before,
                    const QList<ObjectPath>& selectionBefore, const QByteArray& after,
                    const QList<ObjectPath>& selectionAfter, int mergeKey);

    void undo() override;
    void redo() override;
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument& doc_;
    QByteArray before_;
    QByteArray after_;
    QList<ObjectPath> selectionBefore_;
    QList<ObjectPath> selectionAfter_;
    int mergeKey_;
    bool applied_ = true; // the change is already in the model when the command is pushed
};

} // namespace tarvex::designer

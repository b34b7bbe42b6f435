/*
 * An undo entry that holds the whole document before and after a change as compressed bytes, with
 * the selection at each point, and restores one or the other. The first redo after a push is
 * skipped because the change is already in the model. A following command with the same key whose
 * selection continues on from this one is folded into it.
 */
#include "SnapshotCommand.h"

namespace tarvex::designer {

SnapshotCommand::SnapshotCommand(DesignDocument& doc, const QString& text, const QByteArray& before,
                                 const QList<ObjectPath>& selectionBefore, const QByteArray& after,
                                 const QList<ObjectPath>& selectionAfter, int mergeKey)
    : doc_(doc), before_(qCompress(before)), after_(qCompress(after)), selectionBefore_(selectionBefore),
      selectionAfter_(selectionAfter), mergeKey_(mergeKey) {
    setText(text);
}

void SnapshotCommand::undo() {
    doc_.restore(qUncompress(before_), selectionBefore_);
}

void SnapshotCommand::redo() {
    // QUndoStack::push calls redo() at once, and this flag turns that first call into a no-op;
    // every later redo restores the after state.
    if (applied_) {
        applied_ = false;
        return;
    }
    doc_.restore(qUncompress(after_), selectionAfter_);
}

bool SnapshotCommand::mergeWith(const QUndoCommand* other) {
    const auto* o = dynamic_cast<const SnapshotCommand*>(other);
    // A merge needs the same key and a continuous selection: the other command must start from the
    // selection this one ended with.
    if (!o || o->mergeKey_ != mergeKey_ || o->selectionBefore_ != selectionAfter_)
        return false;
    // before_ is kept, so undoing the merged command goes back to the state before the first
    // change. The other command's bytes are taken already compressed.
    after_ = o->after_;
    selectionAfter_ = o->selectionAfter_;
    return true;
}

} // namespace tarvex::designer

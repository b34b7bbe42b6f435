/*
 * Keeps one template's model, its selection and its undo history in step. Each edit goes through
 * modify() or a beginChange()/commitChange() pair. It is recorded by serializing the whole
 * template before and after, and a SnapshotCommand is pushed only when the bytes differ. Because
 * restore() rebuilds the model from such bytes, each step stores the selection as child-index
 * paths and turns them back into pointers afterwards.
 */
#include "DesignDocument.h"

#include "SnapshotCommand.h"

#include <QFile>
#include <QSaveFile>

namespace tarvex::designer {

using engine::Object;

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {}

DesignDocument::~DesignDocument() = default;

bool DesignDocument::load(const QByteArray& fr3, engine::LoadError* error) {
    // Parsing into a separate Report means a failed parse leaves report_, the selection and the
    // history as they were.
    engine::Report fresh;
    fresh.templateFolders = report_.templateFolders;
    if (!fresh.loadFromData(fr3, error))
        return false;
    adopt(fresh);
    return true;
}

void DesignDocument::adopt(engine::Report& parsed) {
    report_.takeTemplate(parsed);
    selection_.clear();
    pending_.clear();
    undo_.clear();
    emit reloaded();
    emit selectionChanged();
    emit changed();
}

QByteArray DesignDocument::bytes() const {
    return report_.saveToData();
}

bool DesignDocument::saveTo(const QString& path, QString* error) {
    QSaveFile f(path);
    // QSaveFile replaces the file at path only on commit(), so a failed open, write or commit
    // leaves an existing file unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    filePath = path;
    builtIn = false;
    undo_.setClean();
    return true;
}

void DesignDocument::setSelection(const QList<Object*>& objects) {
    if (objects == selection_)
        return;
    selection_ = objects;
    emit selectionChanged();
}

void DesignDocument::toggleSelected(Object* object) {
    if (!selection_.removeOne(object))
        selection_.append(object);
    emit selectionChanged();
}

void DesignDocument::modify(const QString& what, const std::function<void()>& change, int mergeKey) {
    // A change made while another is being recorded belongs to that one.
    if (modifying_ || inChange()) {
        change();
        return;
    }
    // Raised before change() runs, so modify() calls made inside it take the early branch above
    // and their edits fall into this one snapshot.
    modifying_ = true;
    const QByteArray before = bytes();
    const QList<ObjectPath> selBefore = selectionPaths();
    change();
    modifying_ = false;
    const QByteArray after = bytes();
    if (after == before) {
        emit changed();
        return;
    }
    undo_.push(new SnapshotCommand(*this, what, before, selBefore, after, selectionPaths(), mergeKey));
    emit changed();
}

void DesignDocument::beginChange() {
    pending_ = bytes();
    pendingSelection_ = selectionPaths();
}

void DesignDocument::commitChange(const QString& what) {
    if (pending_.isEmpty())
        return;
    // Exchanging empties pending_, so inChange() is false again before the step is pushed.
    const QByteArray before = std::exchange(pending_, QByteArray());
    const QByteArray after = bytes();
    if (after != before)
        undo_.push(new SnapshotCommand(*this, what, before, pendingSelection_, after, selectionPaths(), -1));
    emit changed();
}

void DesignDocument::cancelChange() {
    if (pending_.isEmpty())
        return;
    restore(std::exchange(pending_, QByteArray()), pendingSelection_);
}

QString DesignDocument::uniqueName(const QString& base) const {
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!report_.findObject(candidate))
            return candidate;
    }
}

ObjectPath DesignDocument::pathOf(const Object* object) const {
    // Walks up from the object to the root, prepending its index in each parent: the third child
    // of the root's second child gives [1, 2]. A chain ending at a parentless object other than
    // the root gives an empty path, and so do a null object and the root itself.
    ObjectPath path;
    const Object* root = &const_cast<engine::Report&>(report_).root();
    for (const Object* o = object; o && o != root; o = o->parent()) {
        if (!o->parent())
            return {};
        path.prepend(o->parent()->indexOfChild(o));
    }
    return object ? path : ObjectPath{};
}

Object* DesignDocument::objectAt(const ObjectPath& path) const {
    Object* o = &const_cast<engine::Report&>(report_).root();
    // Each index is checked against the child count, so a stale path gives null rather than a
    // wrong object; the empty path also gives null, never the root.
    for (int i : path) {
        if (i < 0 || std::size_t(i) >= o->children().size())
            return nullptr;
        o = o->children()[std::size_t(i)].get();
    }
    return path.isEmpty() ? nullptr : o;
}

QList<ObjectPath> DesignDocument::selectionPaths() const {
    QList<ObjectPath> out;
    for (const Object* o : selection_)
        out.append(pathOf(o));
    return out;
}

void DesignDocument::restore(const QByteArray& state, const QList<ObjectPath>& selection) {
    report_.loadFromData(state, nullptr);
    selection_.clear();
    // Selection paths that no longer resolve in the reloaded model are dropped.
    for (const ObjectPath& p : selection)
        if (Object* o = objectAt(p))
            selection_.append(o);
    emit reloaded();
    emit selectionChanged();
    emit changed();
}

} // namespace tarvex::designer

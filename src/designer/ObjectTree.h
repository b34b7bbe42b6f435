#pragma once
// The template's structure as a tree: pages, their bands, the objects on each band. It follows the
// selection both ways, renames in place, and lists what is hard to click on the sheet (lines of
// no length, hidden objects).

#include "DesignDocument.h"

#include <QTreeWidget>

namespace tarvex::designer {

class ObjectTree : public QTreeWidget {
    Q_OBJECT
public:
    ObjectTree(DesignDocument& doc, QWidget* parent = nullptr);

    /// Re-reads the template when its structure or names changed.
    void reload();
    /// The item showing `element`; null when it is not shown.
    QTreeWidgetItem* itemOf(const engine::Object* element) const;

signals:
    /// The user picked something on page `index`: its tab should be shown before it is selected.
    void pageRequested(int index);
    /// A right click on the element of an item (selected by now).
    void contextMenuRequested(engine::Object* element, const QPoint& globalPos);

private:
    void followSelection();
    void takeSelection();
    void renamed(QTreeWidgetItem* item, int column);
    void rename(const ObjectPath& path, const QString& name);
    engine::Object* elementOf(const QTreeWidgetItem* item) const;
    QString outline() const;

    DesignDocument& doc_;
    QString shownOutline_;
    bool syncing_ = false;
    bool renaming_ = false;
};

} // namespace tarvex::designer

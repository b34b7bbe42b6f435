/*
 * Shows the report's pages, bands and their objects as a two-column tree of names and kinds, and
 * keeps it in step with the document. Each item stores its element's ObjectPath, which elementOf()
 * and itemOf() use to go between items and objects. reload() rebuilds only when the outline string
 * changes, and the syncing_ flag stops followSelection() and takeSelection() from feeding each
 * other's changes back. In-place edits reach rename(), which checks the name and applies it as one
 * undoable change, while renaming_ keeps reload() from rebuilding under the open editor.
 */
#include "ObjectTree.h"

#include "BandStrip.h"
#include "Bilingual.h"
#include "LineView.h"
#include "Prompt.h"
#include "SubreportView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace tarvex::designer {

using namespace engine;

namespace {

// Item data role that holds each item's ObjectPath in column 0.
constexpr int kPathRole = Qt::UserRole + 1;

// Bands show their band kind; other objects lose a Tfrx prefix and a View suffix, so TfrxMemoView
// reads Memo.
QString kindOf(const Object& o) {
    if (o.kind() == ObjectKind::Band)
        return BandStrip::kindName(static_cast<const Band&>(o).bandKind());
    QString t = o.typeName();
    if (t.startsWith(QLatin1String("Tfrx")))
        t = t.mid(4);
    if (t.endsWith(QLatin1String("View")))
        t.chop(4);
    return t;
}

// Why an element is hard to find on the sheet, or nothing.
QString note(const Object& o) {
    QStringList why;
    if (!o.visible)
        why << Pick(QStringLiteral("скрыт\r\nhidden"));
    if (!o.printable)
        why << Pick(QStringLiteral("не печатается\r\nnot printed"));
    // Pages, bands and tables are never flagged for size; the others only when neither side is
    // positive, so a flat line with width but no height passes.
    if (o.kind() != ObjectKind::Band && o.kind() != ObjectKind::Page && o.kind() != ObjectKind::Table &&
        o.width <= 0 && o.height <= 0)
        why << Pick(QStringLiteral("нулевой размер\r\nzero size"));
    return why.join(QStringLiteral(", "));
}

void addElement(QTreeWidgetItem* parent, const Object& o, const ObjectPath& path) {
    const QString n = note(o);
    auto* item = new QTreeWidgetItem(
        parent, {o.name, kindOf(o) + (n.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(n))});
    item->setData(0, kPathRole, QVariant::fromValue(path));
    // Every item, pages too, can be edited in place; the edit arrives in renamed().
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (!n.isEmpty()) {
        item->setForeground(0, QColor(130, 130, 130));
        item->setForeground(1, QColor(170, 60, 60));
    }
}

void renameSubreportPages(Object& root, const QString& from, const QString& to) {
    // Walks the whole tree below root, so sub-reports at any depth follow the page rename.
    for (const auto& c : root.children()) {
        if (auto* sub = dynamic_cast<SubreportView*>(c.get()); sub && sub->pageName == from)
            sub->pageName = to;
        renameSubreportPages(*c, from, to);
    }
}

} // namespace

ObjectTree::ObjectTree(DesignDocument& doc, QWidget* parent) : QTreeWidget(parent), doc_(doc) {
    setObjectName(QStringLiteral("objectTree"));
    setColumnCount(2);
    setHeaderLabels({Pick(QStringLiteral("Имя\r\nName")), Pick(QStringLiteral("Вид\r\nKind"))});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts with the edit key or with a click on an item that is already selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(&doc_, &DesignDocument::reloaded, this, &ObjectTree::reload);
    connect(&doc_, &DesignDocument::changed, this, [this] {
        if (!doc_.inChange()) // a drag in progress changes places, not names
            reload();
    });
    connect(&doc_, &DesignDocument::selectionChanged, this, &ObjectTree::followSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ObjectTree::takeSelection);
    connect(this, &QTreeWidget::itemChanged, this, &ObjectTree::renamed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = itemAt(pos);
        if (!item)
            return;
        // A right click outside the selection selects just that item, so the menu acts on what it
        // was opened for; pages open no menu.
        if (!item->isSelected()) {
            clearSelection();
            item->setSelected(true);
        }
        Object* o = elementOf(item);
        if (o && o->kind() != ObjectKind::Page)
            emit contextMenuRequested(o, viewport()->mapToGlobal(pos));
    });
    reload();
}

// Names, kinds and notes of every element in order: when this is unchanged the tree is too.
QString ObjectTree::outline() const {
    QString out;
    std::function<void(const Object&, int)> walk = [&](const Object& o, int depth) {
        // The depth is part of each line, so a move between levels changes the outline; like the
        // tree, the walk descends only into pages and bands.
        out += QString::number(depth) + o.name + QLatin1Char('|') + kindOf(o) + note(o) + QLatin1Char('\n');
        if (o.kind() == ObjectKind::Page || o.kind() == ObjectKind::Band)
            for (const auto& c : o.children())
                walk(*c, depth + 1);
    };
    for (const Page* p : doc_.report().pages())
        walk(*p, 0);
    return out;
}

void ObjectTree::reload() {
    const QString now = outline();
    // During a rename the new outline is recorded but the tree is kept, so the item with the open
    // editor is not deleted; the next reload compares against it.
    if (renaming_) {
        shownOutline_ = now;
        return;
    }
    if (now == shownOutline_ && topLevelItemCount() > 0) {
        followSelection();
        return;
    }
    shownOutline_ = now;
    // Signals are blocked so that clearing and refilling do not reach takeSelection() or
    // renamed(), and syncing_ makes followSelection() wait until the tree is complete.
    syncing_ = true;
    QSignalBlocker block(this);
    clear();
    const auto pages = doc_.report().pages();
    for (const Page* page : pages) {
        auto* top = new QTreeWidgetItem(this, {page->name, Pick(QStringLiteral("Страница\r\nPage"))});
        top->setData(0, kPathRole, QVariant::fromValue(doc_.pathOf(page)));
        QFont f = top->font(0);
        f.setBold(true);
        top->setFont(0, f);
        // Bands in the order the sheet stacks them, each with its objects in drawing order.
        for (const BandStrip& s : BandStrip::layout(*page)) {
            addElement(top, *s.band, doc_.pathOf(s.band));
            // addElement returns nothing, so the band's item is the one just appended.
            QTreeWidgetItem* bandItem = top->child(top->childCount() - 1);
            for (const auto& c : s.band->children())
                addElement(bandItem, *c, doc_.pathOf(c.get()));
        }
        // Objects on the page outside any band.
        for (const auto& c : page->children())
            if (c->kind() != ObjectKind::Band)
                addElement(top, *c, doc_.pathOf(c.get()));
    }
    expandAll();
    syncing_ = false;
    followSelection();
}

Object* ObjectTree::elementOf(const QTreeWidgetItem* item) const {
    return item ? doc_.objectAt(item->data(0, kPathRole).value<ObjectPath>()) : nullptr;
}

QTreeWidgetItem* ObjectTree::itemOf(const Object* element) const {
    const ObjectPath path = doc_.pathOf(element);
    // A linear search over every item by path, so followSelection() costs one scan of the tree per
    // selected object.
    for (QTreeWidgetItemIterator it(const_cast<ObjectTree*>(this)); *it; ++it)
        if ((*it)->data(0, kPathRole).value<ObjectPath>() == path)
            return *it;
    return nullptr;
}

void ObjectTree::followSelection() {
    if (syncing_)
        return;
    syncing_ = true;
    QSignalBlocker block(this);
    clearSelection();
    QTreeWidgetItem* first = nullptr;
    for (const Object* o : doc_.selection())
        if (QTreeWidgetItem* item = itemOf(o)) {
            item->setSelected(true);
            if (!first)
                first = item;
        }
    if (first) {
        // NoUpdate moves the current item without resetting the selection just made.
        setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(first);
    }
    syncing_ = false;
}

void ObjectTree::takeSelection() {
    if (syncing_)
        return;
    QList<Object*> picked;
    int page = -1;
    const auto pages = doc_.report().pages();
    for (QTreeWidgetItem* item : selectedItems()) {
        Object* o = elementOf(item);
        if (!o)
            continue;
        const Object* p = o;
        while (p && p->kind() != ObjectKind::Page)
            p = p->parent();
        const int index = int(std::find(pages.begin(), pages.end(), p) - pages.begin());
        if (page < 0)
            page = index;
        // One page at a time, as on the sheet; a page item selects the page itself (nothing).
        if (index == page && o->kind() != ObjectKind::Page)
            picked.append(o);
    }
    if (page < 0)
        return;
    // syncing_ is set while the page is switched, so any selection change that brings is ignored
    // by followSelection(), and the items picked here are applied afterwards.
    syncing_ = true;
    emit pageRequested(page);
    syncing_ = false;
    doc_.setSelection(picked);
}

void ObjectTree::renamed(QTreeWidgetItem* item, int column) {
    // Only name edits count; changes made while syncing are the tree's own.
    if (syncing_ || column != 0)
        return;
    // The item already shows the new name: the tree is not rebuilt under its open editor.
    renaming_ = true;
    rename(item->data(0, kPathRole).value<ObjectPath>(), item->text(0).trimmed());
    renaming_ = false;
}

void ObjectTree::rename(const ObjectPath& path, const QString& name) {
    Object* o = doc_.objectAt(path);
    // An unknown path or an unchanged name does nothing.
    if (!o || name == o->name)
        return;
    const Object* other = doc_.report().findObject(name);
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The name must be non-empty, unused by any other element, and an identifier of letters,
    // digits and underscores that does not start with a digit: _Total2 passes, Memo 1 fails. A
    // rejected name is put back with signals blocked, so the reset does not come back through
    // renamed().
    if (name.isEmpty() || (other && other != o) || !valid.match(name).hasMatch()) {
        if (QTreeWidgetItem* item = itemOf(o)) {
            QSignalBlocker block(this);
            item->setText(0, o->name);
        }
        prompt().error(Pick(QStringLiteral("Имя \"%1\" уже занято или недопустимо.\r\nThe name \"%1\" is "
                                           "already taken or not valid."))
                           .arg(name));
        return;
    }
    // The change runs inside modify() under the undo step's name. Sub-reports are renamed first
    // because they are matched by the old page name, which o->name still holds at that point.
    doc_.modify(Pick(QStringLiteral("Переименование\r\nRename")), [&] {
        // Sub-reports name the page they print: they follow it.
        if (o->kind() == ObjectKind::Page)
            renameSubreportPages(doc_.report().root(), o->name, name);
        o->name = name;
    });
}

} // namespace tarvex::designer

// Authoring a template as a user does: editing a text on the sheet, drawing new objects from the
// palette, dragging data onto the sheet, right-click menus, the object tree and the script check,
// each through the real widgets.

#include "DesignerTestSupport.h"

#include "AuthoringTools.h"
#include "BandStrip.h"
#include "Bilingual.h"
#include "DataTree.h"
#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "EditOperations.h"
#include "FormatDialogs.h"
#include "MemoView.h"
#include "ObjectTree.h"
#include "PageEditor.h"
#include "Report.h"
#include "ScriptEditor.h"
#include "ScriptParser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;
using engine::MemoView;
using engine::Object;

namespace {

// The first text of the sheet with something written in it that shows whole without scrolling and
// that nothing drawn after it covers in its middle: the text a user sees and double-clicks there.
// (A page's labels lie on shaded boxes without text; a box is drawn first, its label above it.)
MemoView* visibleMemo(const OpenDesigner& d, DesignCanvas& c, int minWidthPx = 30) {
    const QRect visible = c.visibleRegion().boundingRect();
    std::vector<const Object*> order; // in the order the sheet draws them
    for (const BandStrip& s : c.strips())
        for (const auto& o : s.band->children())
            order.push_back(o.get());
    for (const Object* o : pageObjects(*c.page()))
        order.push_back(o);
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto* m = dynamic_cast<MemoView*>(const_cast<Object*>(order[i]));
        if (!m || m->text.trimmed().isEmpty() || !m->visible || !m->parent()->visible)
            continue;
        const QRect r = c.pixelRectOf(m);
        if (!visible.contains(r) || r.width() < minWidthPx || r.height() < 8)
            continue;
        const bool covered =
            std::any_of(order.begin() + std::ptrdiff_t(i) + 1, order.end(),
                        [&](const Object* above) { return c.pixelRectOf(above).contains(r.center()); });
        if (!covered)
            return m;
    }
    (void)d;
    return nullptr;
}

// A place on the sheet: the band and the widget pixel.
struct FreePlace {
    engine::Band* band = nullptr;
    QPoint pixel;
};

// The sheet of the template's second page (texts with their labels, room between them), shown.
DesignCanvas* titleSheet(const OpenDesigner& d) {
    d.window->findChild<QTabWidget*>(QStringLiteral("pageTabs"))->setCurrentIndex(1);
    QApplication::processEvents();
    return canvasOf(d, 1);
}

// An empty band right under the first one of the sheet, tall enough to draw and drop on.
FreePlace roomOnSheet(const OpenDesigner& d, DesignCanvas& c,
                      engine::BandKind kind = engine::BandKind::Child) {
    engine::Band* first = c.strips().front().band;
    engine::Band* band = EditOperations::insertBandBeside(d.doc(), *c.page(), kind, first, false);
    d.doc().modify(QStringLiteral("room"), [&] { band->height = 120; });
    for (const BandStrip& s : c.strips())
        if (s.band == band)
            return {band, c.toPixels(s.body.topLeft() + QPointF(12, 12)).toPoint()};
    return {};
}

void dragOnSheet(DesignCanvas& c, QPoint from, QPoint to) {
    QTest::mousePress(&c, Qt::LeftButton, {}, from);
    QTest::mouseMove(&c, (from + to) / 2);
    QTest::mouseMove(&c, to);
    QTest::mouseRelease(&c, Qt::LeftButton, {}, to);
}

// Runs `inMenu` on the popup menu a right click at `at` opens, then closes the menu.
void rightClick(QWidget* w, QPoint at, std::function<void(QMenu*)> inMenu) {
    bool shown = false;
    QTimer::singleShot(50, w, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = menu != nullptr;
        if (menu) {
            inMenu(menu);
            menu->close();
        }
    });
    // The event the platform sends on a right click (offscreen sends none for a synthetic click).
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    QTest::qWait(100);
    EXPECT_TRUE(shown) << "no menu opened";
}

QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// A double click opens an editor on the sheet; Ctrl+Enter and a click elsewhere apply what was
// typed as one undo step, Escape leaves the text as it was.
TEST(DesignerAuthoring, TextIsEditedOnTheSheet) {
    enum class Close { CtrlEnter, ClickOutside, Escape };
    for (Close how : {Close::CtrlEnter, Close::ClickOutside, Close::Escape}) {
        SCOPED_TRACE(int(how));
        OpenDesigner d;
        DesignDocument& doc = d.doc();
        DesignCanvas* c = titleSheet(d);
        ASSERT_NE(c, nullptr);
        MemoView* memo = visibleMemo(d, *c);
        ASSERT_NE(memo, nullptr);
        const QString name = memo->name, before = memo->text;
        const int steps = doc.undoStack().count();
        QTest::mouseDClick(c, Qt::LeftButton, {}, c->pixelRectOf(memo).center());
        auto* editor = c->findChild<QPlainTextEdit*>(QStringLiteral("inPlaceEditor"));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->toPlainText(),
                  QString(before).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The text comes selected: typing replaces it; Enter alone starts a new line.
        QTest::keyClicks(editor, QStringLiteral("Operator"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("Signature"));
        switch (how) {
        case Close::CtrlEnter: QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier); break;
        case Close::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
        case Close::ClickOutside: // on the sheet beside the paper
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, 4));
            break;
        }
        QTest::qWait(0);
        memo = doc.report().findObject<MemoView>(name);
        ASSERT_NE(memo, nullptr);
        if (how == Close::Escape) {
            EXPECT_EQ(memo->text, before);
            EXPECT_EQ(doc.undoStack().count(), steps);
        } else {
            EXPECT_EQ(memo->text, QStringLiteral("Operator\r\nSignature"));
            EXPECT_EQ(doc.undoStack().count(), steps + 1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(c->findChild<QPlainTextEdit*>(QStringLiteral("inPlaceEditor")), nullptr);
    }
}

// Typing '[' offers the data tree's names; picking one completes the reference.
TEST(DesignerAuthoring, BracketOffersTheDataNames) {
    OpenDesigner d;
    DesignCanvas* c = titleSheet(d);
    MemoView* memo = visibleMemo(d, *c);
    ASSERT_NE(memo, nullptr);
    const QString name = memo->name;
    ASSERT_TRUE(d.window->findChild<DataTree*>()->names().contains(QStringLiteral("szNameFile")));
    QTest::mouseDClick(c, Qt::LeftButton, {}, c->pixelRectOf(memo).center());
    auto* editor = c->findChild<QPlainTextEdit*>(QStringLiteral("inPlaceEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("File: [szNameF"));
    auto* completer = editor->findChild<QCompleter*>(QStringLiteral("referenceCompleter"));
    ASSERT_NE(completer, nullptr);
    ASSERT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("szNameFile"));
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_FALSE(completer->popup()->isVisible());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("File: [szNameFile]"));
    // Enter in the list did not close the editor; Ctrl+Enter does.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(d.doc().report().findObject<MemoView>(name)->text, QStringLiteral("File: [szNameFile]"));
}

// A palette tool draws its object where the mouse drags, on the band under the drag, for every
// kind; each prints, saves and reads back.
TEST(DesignerAuthoring, PaletteToolsPlaceByDrawing) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* c = nullptr;
    const double grid = DesignerSettings::kGridStep;
    for (const ObjectFactory::Entry& e : ObjectFactory::entries()) {
        // A picture asks for a file first; a sub-report brings a page of its own, and the tabs, built
        // anew, leave nothing selected (as inserting one from the menu does).
        if (e.kind == ObjectFactory::Kind::Picture || e.kind == ObjectFactory::Kind::Subreport)
            continue;
        SCOPED_TRACE(e.objectName);
        c = titleSheet(d); // a sub-report adds a page, and the tabs are built anew
        const FreePlace free = roomOnSheet(d, *c);
        ASSERT_NE(free.band, nullptr);
        QAction* tool = d.action(e.objectName);
        ASSERT_NE(tool, nullptr);
        tool->trigger();
        EXPECT_TRUE(c->isPlacing());
        const QPoint to = free.pixel + QPoint(60, 24);
        dragOnSheet(*c, free.pixel, to);
        EXPECT_FALSE(c->isPlacing());
        EXPECT_FALSE(tool->isChecked());
        ASSERT_EQ(doc.selection().size(), 1);
        Object* o = doc.selection().front();
        EXPECT_EQ(o->parent(), free.band);
        const QPointF a = c->toBand(free.band, c->toUnits(free.pixel));
        EXPECT_NEAR(o->left, a.x(), 0.01);
        EXPECT_NEAR(o->top, a.y(), 0.01);
        if (e.kind == ObjectFactory::Kind::Line) {
            EXPECT_EQ(o->height, 0); // drawn wider than high: a horizontal line
            EXPECT_GT(o->width, 0);
        } else if (e.kind != ObjectFactory::Kind::Table) {
            const QPointF b = c->toBand(free.band, c->toUnits(to));
            EXPECT_NEAR(o->width, b.x() - a.x(), grid);
            EXPECT_NEAR(o->height, b.y() - a.y(), grid);
        }
    }
    engine::Report copy;
    ASSERT_TRUE(copy.loadFromData(doc.bytes()));
    EXPECT_EQ(copy.saveToData(), doc.bytes());
    const auto prepared = prepareWithPlaceholders(doc.bytes(), 1);
    EXPECT_GT(prepared.pageCount(), 0);
}

// Escape puts the tool down without placing anything; a kind the engine prints only in part says
// so in the status bar and under the preview.
TEST(DesignerAuthoring, PlacingCancelsAndNamesWhatIsNotDrawn) {
    OpenDesigner d;
    DesignCanvas* c = titleSheet(d);
    const int steps = d.doc().undoStack().count();
    d.action("paletteChart")->trigger();
    EXPECT_TRUE(
        d.window->statusBar()->currentMessage().contains(QLatin1String("other chart kinds are not drawn")));
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_FALSE(c->isPlacing());
    EXPECT_FALSE(d.action("paletteChart")->isChecked());
    EXPECT_EQ(d.doc().undoStack().count(), steps);
    auto* note = d.window->findChild<QLabel*>(QStringLiteral("previewLimitations"));
    ASSERT_NE(note, nullptr);
    d.action("paletteChart")->trigger();
    const FreePlace free = roomOnSheet(d, *c);
    ASSERT_NE(free.band, nullptr);
    d.action("paletteChart")->trigger();
    dragOnSheet(*c, free.pixel, free.pixel + QPoint(30, 12));
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QLatin1String("Chart"))) << note->text().toStdString();
}

// Dragging from the data tree: onto free space a text with the reference, onto a text the
// reference is added to it; a data field on a data band without a data set offers to bind it.
TEST(DesignerAuthoring, DataTreeEntriesDropOntoTheSheet) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* c = titleSheet(d);
    auto* tree = d.window->findChild<DataTree*>();
    QTreeWidgetItem* variable = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(QLatin1String("szNameFile ")))
            variable = *it;
    ASSERT_NE(variable, nullptr);

    auto drop = [&](const QMimeData* mime, QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(c, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(c, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(c, &dropped);
    };
    // The tree's own drag data, as a drag out of it carries.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(variable)}));
    ASSERT_NE(mime, nullptr);

    const FreePlace free = roomOnSheet(d, *c);
    ASSERT_NE(free.band, nullptr);
    drop(mime.get(), free.pixel);
    ASSERT_EQ(doc.selection().size(), 1);
    auto* made = dynamic_cast<MemoView*>(doc.selection().front());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text, QStringLiteral("[szNameFile]"));
    EXPECT_EQ(made->parent(), free.band);
    const QPointF at = c->toBand(free.band, c->toUnits(free.pixel));
    EXPECT_NEAR(made->left, at.x(), 0.01);
    EXPECT_NEAR(made->top, at.y(), 0.01);

    MemoView* target = visibleMemo(d, *c);
    ASSERT_NE(target, nullptr);
    const QString before = target->text;
    drop(mime.get(), c->pixelRectOf(target).center());
    EXPECT_EQ(target->text, before + QStringLiteral("[szNameFile]"));

    // A field onto a data band that walks no data set: the user is asked, and yes binds it.
    const FreePlace data = roomOnSheet(d, *c, engine::BandKind::MasterData);
    ASSERT_NE(data.band, nullptr);
    ASSERT_TRUE(data.band->boundDataSetName().isEmpty());
    auto fieldMime = std::make_unique<QMimeData>();
    fieldMime->setData(DataTree::expressionMime(), QByteArrayLiteral("[Peaks.\"Area\"]"));
    fieldMime->setData(DataTree::dataSetMime(), QByteArrayLiteral("Peaks"));
    d.prompt->answers = {true};
    const QPoint inData = data.pixel;
    drop(fieldMime.get(), inData);
    EXPECT_EQ(data.band->boundDataSetName(), QStringLiteral("Peaks"));
    ASSERT_EQ(doc.selection().size(), 1);
    EXPECT_EQ(static_cast<MemoView*>(doc.selection().front())->text, QStringLiteral("[Peaks.\"Area\"]"));
    ASSERT_FALSE(d.prompt->entries.empty());
    EXPECT_TRUE(d.prompt->entries.back().text.contains(QLatin1String("Bind it to Peaks")));
}

// Variables carry what they mean, and the search line finds them by it.
TEST(DesignerAuthoring, DataTreeReadsAndSearchesByMeaning) {
    OpenDesigner d;
    auto* tree = d.window->findChild<DataTree*>();
    auto* search = d.window->findChild<QLineEdit*>(QStringLiteral("dataSearch"));
    ASSERT_TRUE(tree && search);
    if (qEnvironmentVariableIsSet("DEBUG_TREE"))
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            qDebug() << (*it)->text(0) << (*it)->isHidden();
    QTest::keyClicks(search, QStringLiteral("operator"));
    QStringList shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (!(*it)->isHidden() && (*it)->childCount() == 0)
            shown << (*it)->text(0);
    EXPECT_TRUE(shown.contains(QStringLiteral("szNameMan \u2014 Operator")))
        << shown.join(QLatin1Char('|')).toStdString();
    for (const QString& s : shown)
        EXPECT_TRUE(s.contains(QLatin1String("perator"), Qt::CaseInsensitive)) << s.toStdString();
    search->clear();
    int hidden = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        hidden += (*it)->isHidden();
    EXPECT_EQ(hidden, 0);
}

// A right click opens the menu of what is under the pointer; its entries act on it.
TEST(DesignerAuthoring, ContextMenusActOnWhatWasClicked) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* c = titleSheet(d);
    MemoView* memo = visibleMemo(d, *c);
    ASSERT_NE(memo, nullptr);
    const QString name = memo->name;
    engine::Band* band = static_cast<engine::Band*>(memo->parent());
    // Bring to front puts it last in its band's drawing order, send to back first.
    rightClick(c, c->pixelRectOf(memo).center(), [&](QMenu* menu) {
        for (const char* entry :
             {"Cut", "Copy", "Paste", "Delete", "Bring to front", "Send to back", "Properties"})
            EXPECT_NE(findAction(menu, QLatin1String(entry)), nullptr) << entry;
        EXPECT_NE(findAction(menu, QStringLiteral("Align left edges")), nullptr);
        findAction(menu, QStringLiteral("Bring to front"))->trigger();
    });
    memo = doc.report().findObject<MemoView>(name);
    EXPECT_EQ(memo->parent()->children().back().get(), memo);
    rightClick(c, c->pixelRectOf(memo).center(),
               [&](QMenu* menu) { findAction(menu, QStringLiteral("Send to back"))->trigger(); });
    memo = doc.report().findObject<MemoView>(name);
    EXPECT_EQ(memo->parent()->children().front().get(), memo);
    EXPECT_EQ(doc.selection(), QList<Object*>{memo});

    // Sent behind the box it lies on, the text is no longer what a click there reaches: the menu
    // acts on the box drawn over it, and Delete takes that one.
    const std::size_t before = memo->parent()->children().size();
    rightClick(c, c->pixelRectOf(memo).center(), [&](QMenu* menu) {
        ASSERT_EQ(doc.selection().size(), 1);
        EXPECT_NE(doc.selection().front(), memo);
        findAction(menu, QStringLiteral("Delete"))->trigger();
    });
    memo = doc.report().findObject<MemoView>(name);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->parent()->children().size(), before - 1);

    // On a band's caption: a new band above it.
    QRectF caption;
    for (const BandStrip& s : c->strips())
        if (s.band == band)
            caption = s.caption;
    const QString bandName = band->name;
    rightClick(c, c->toPixels(caption.center()).toPoint(), [&](QMenu* menu) {
        QAction* above = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String("contextBandAbove"))
                above = a->menu()->actions().value(3); // the fourth kind: a header of the page
        ASSERT_NE(above, nullptr);
        above->trigger();
    });
    ASSERT_EQ(doc.selection().size(), 1);
    const Object* added = doc.selection().front();
    const auto strips = c->strips();
    int addedAt = -1, bandAt = -1;
    for (int i = 0; i < int(strips.size()); ++i) {
        if (strips[std::size_t(i)].band == added)
            addedAt = i;
        if (strips[std::size_t(i)].band->name == bandName)
            bandAt = i;
    }
    EXPECT_EQ(addedAt + 1, bandAt);
}

// The object tree lists pages, bands and objects, follows the selection both ways, renames, and
// shows objects the sheet hides.
TEST(DesignerAuthoring, ObjectTreeFollowsAndRenames) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    auto* tree = d.window->findChild<ObjectTree*>(QStringLiteral("objectTree"));
    ASSERT_NE(tree, nullptr);
    d.window->findChild<QDockWidget*>(QStringLiteral("structureDock"))->raise();
    QTest::qWait(10);
    auto* tabs = d.window->findChild<QTabWidget*>(QStringLiteral("pageTabs"));
    ASSERT_GT(tabs->count(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), tabs->count());

    // An object of the second page picked in the tree: its tab shows, it is selected.
    const auto pages = doc.report().pages();
    Object* target = nullptr;
    for (engine::Band* b : pages[1]->bands())
        if (!b->children().empty())
            target = b->children().front().get();
    ASSERT_NE(target, nullptr);
    QTreeWidgetItem* item = tree->itemOf(target);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(tree->isVisible());
    tree->scrollToItem(item);
    const QRect itemRect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(itemRect.left() + 8, itemRect.center().y()));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(doc.selection(), QList<Object*>{target});

    // A click on the sheet selects the item.
    DesignCanvas* c = canvasOf(d, 1);
    MemoView* memo = visibleMemo(d, *c);
    ASSERT_NE(memo, nullptr);
    QTest::mouseClick(c, Qt::LeftButton, {}, c->pixelRectOf(memo).center());
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().front()->text(0), memo->name);

    // Rename in place; a taken name is refused.
    const QString old = memo->name;
    auto renameTo = [&](QTreeWidgetItem* edited, const QString& name) {
        tree->editItem(edited, 0);
        auto* line = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, name);
        QTest::keyClick(line, Qt::Key_Return);
        QTest::qWait(10);
    };
    QTreeWidgetItem* memoItem = tree->itemOf(memo);
    renameTo(memoItem, QStringLiteral("SignatureLine"));
    EXPECT_EQ(doc.report().findObject(old), nullptr);
    ASSERT_NE(doc.report().findObject(QStringLiteral("SignatureLine")), nullptr);
    memoItem = tree->itemOf(doc.report().findObject(QStringLiteral("SignatureLine")));
    renameTo(memoItem, pages[0]->name);
    EXPECT_NE(doc.report().findObject(QStringLiteral("SignatureLine")), nullptr);
    EXPECT_TRUE(d.prompt->texts().back().contains(QLatin1String("already taken")));

    // A hidden object is listed with a note.
    doc.modify(QStringLiteral("hide"),
               [&] { doc.report().findObject(QStringLiteral("SignatureLine"))->visible = false; });
    memoItem = tree->itemOf(doc.report().findObject(QStringLiteral("SignatureLine")));
    ASSERT_NE(memoItem, nullptr);
    EXPECT_TRUE(memoItem->text(1).contains(QLatin1String("hidden")));
}

// The check parses the script with the engine's interpreter and marks the line and column of an
// error; a handler named by an object but missing from the script is listed too.
TEST(DesignerAuthoring, ScriptCheckMarksErrors) {
    OpenDesigner d;
    auto* panel = d.window->findChild<ScriptPanel*>(QStringLiteral("scriptPanel"));
    ASSERT_NE(panel, nullptr);
    auto* check = panel->findChild<QPushButton*>(QStringLiteral("scriptCheck"));
    auto* problems = panel->findChild<QListWidget*>(QStringLiteral("scriptProblems"));
    ASSERT_TRUE(check && problems);
    struct Case {
        const char* script;
        int line;
        int column;
    };
    QString own = d.doc().report().scriptText;
    own.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray ownScript = own.toUtf8();
    const Case cases[] = {{"begin\n  x := 1 +;\nend.", 2, 11},
                          {"var a: Integer;\nbegin\n  a := 'open\nend.", 3, 8},
                          {"procedure P;\nbegin\nend\n\nbegin\nend.", 5, 1},
                          {ownScript.constData(), 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.script);
        panel->editor()->setPlainText(QString::fromUtf8(k.script));
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_GE(problems->count(), 1);
        if (k.line == 0) {
            EXPECT_EQ(problems->item(0)->text(), QStringLiteral("No errors"));
            EXPECT_EQ(panel->editor()->markedLine(), 0);
            continue;
        }
        EXPECT_TRUE(problems->item(0)->text().startsWith(
            QStringLiteral("Line %1, column %2: ").arg(k.line).arg(k.column)))
            << problems->item(0)->text().toStdString();
        EXPECT_EQ(panel->editor()->markedLine(), k.line);
    }

    // A handler the script lacks.
    DesignDocument& doc = d.doc();
    Object* memo = visibleMemo(d, *titleSheet(d));
    ASSERT_NE(memo, nullptr);
    doc.modify(QStringLiteral("bind"),
               [&] { memo->extra.set(QStringLiteral("OnBeforePrint"), QStringLiteral("Gone")); });
    panel->editor()->setPlainText(QStringLiteral("begin\nend."));
    QTest::mouseClick(check, Qt::LeftButton);
    QStringList listed;
    for (int i = 0; i < problems->count(); ++i)
        listed << problems->item(i)->text();
    EXPECT_TRUE(listed.filter(QStringLiteral("no procedure Gone")).size() == 1)
        << listed.join(QLatin1Char('\n')).toStdString();
}

// The inspector's event buttons create the handler's procedure and bind it; the script still parses.
TEST(DesignerAuthoring, EventHandlerStubIsCreated) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* c = titleSheet(d);
    MemoView* memo = visibleMemo(d, *c);
    ASSERT_NE(memo, nullptr);
    const QString name = memo->name;
    QTest::mouseClick(c, Qt::LeftButton, {}, c->pixelRectOf(memo).center());
    auto* button = d.window->findChild<QPushButton*>(QStringLiteral("eventOnBeforePrint"));
    ASSERT_NE(button, nullptr);
    const QString before = doc.report().scriptText;
    QTest::mouseClick(button, Qt::LeftButton);
    memo = doc.report().findObject<MemoView>(name);
    EXPECT_EQ(memo->extra.value(QStringLiteral("OnBeforePrint")).value_or(QString()),
              name + QStringLiteral("OnBeforePrint"));
    const auto parsed = engine::script::parseScript(doc.report().scriptText);
    ASSERT_TRUE(parsed.program) << parsed.error.toStdString() << " in:\n"
                                << doc.report().scriptText.toStdString();
    EXPECT_TRUE(parsed.program->routines.contains((name + QStringLiteral("OnBeforePrint")).toLower()));
    if (auto earlier = engine::script::parseScript(before); earlier.program) {
        EXPECT_EQ(parsed.program->routines.size(), earlier.program->routines.size() + 1);
    }
    // One undo step takes both back.
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.report().scriptText, before);
}

TEST(DesignerAuthoring, HandlerStubGoesAfterTheLastRoutine) {
    const QString script = QStringLiteral("var n: Integer;\n\nprocedure A(Sender: TfrxComponent);\nbegin\n  "
                                          "n := 1;\nend;\n\nbegin\n  n := 0;\nend.\n");
    const QString out = addHandlerStub(script, QStringLiteral("Memo1OnBeforePrint"));
    const auto parsed = engine::script::parseScript(out);
    ASSERT_TRUE(parsed.program) << parsed.error.toStdString() << "\n" << out.toStdString();
    EXPECT_EQ(parsed.program->routines.size(), 2);
    EXPECT_LT(out.indexOf(QLatin1String("procedure A")), out.indexOf(QLatin1String("Memo1OnBeforePrint")));
    EXPECT_LT(out.indexOf(QLatin1String("Memo1OnBeforePrint")), out.indexOf(QLatin1String("n := 0")));
    const auto fresh = engine::script::parseScript(addHandlerStub(QString(), QStringLiteral("P")));
    ASSERT_TRUE(fresh.program);
    EXPECT_TRUE(fresh.program->routines.contains(QStringLiteral("p")));
}

// The format dialog writes its sample as printing would and hands back what was chosen.
TEST(DesignerAuthoring, FormatDialogShowsALiveSample) {
    setLanguageIndex(2);
    struct Case {
        int kindRow; // Text, Number, Date and time, Yes/no
        const char* picture;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {{1, "0.00", "3.14159", "3.14"},
                          {1, "0.000", "abc", "(not a number)"},
                          {2, "dd.mm.yyyy", "2026-03-14 09:26:53", "14.03.2026"},
                          {3, "No,Yes", "0", "No"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picture);
        FormatDialog dialog(engine::DisplayFormat{});
        auto* kind = dialog.findChild<QComboBox*>(QStringLiteral("formatKind"));
        auto* picture = dialog.findChild<QComboBox*>(QStringLiteral("formatPicture"));
        auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("formatValue"));
        auto* sample = dialog.findChild<QLabel*>(QStringLiteral("formatSample"));
        ASSERT_TRUE(kind && picture && value && sample);
        kind->setCurrentIndex(k.kindRow);
        picture->setCurrentText(QString::fromUtf8(k.picture));
        value->clear();
        QTest::keyClicks(value, QString::fromUtf8(k.value));
        EXPECT_EQ(sample->text(), QString::fromUtf8(k.shown));
        EXPECT_EQ(dialog.format().formatStr, QString::fromUtf8(k.picture));
        EXPECT_EQ(int(dialog.format().kind), k.kindRow);
    }
}

// With the grid off, a dragged object's edge catches on another object's edge a few pixels away.
TEST(DesignerAuthoring, MovedObjectsCatchOnOtherEdges) {
    OpenDesigner d;
    setAction(d, "actionSnap", false);
    DesignCanvas* c = titleSheet(d);
    MemoView* a = visibleMemo(d, *c);
    ASSERT_NE(a, nullptr);
    // Another text of the page beside it or on another line, its left edge in sight.
    const QRectF ra = c->sheetRect(a);
    const MemoView* b = nullptr;
    for (const BandStrip& s : c->strips())
        for (const auto& o : s.band->children())
            if (auto* m = dynamic_cast<const MemoView*>(o.get());
                m && m != a && std::abs(c->sheetRect(m).left() - ra.left()) > 20 &&
                !c->sheetRect(m).intersects(ra) &&
                c->visibleRegion().boundingRect().contains(c->pixelRectOf(m).topLeft()))
                b = m;
    ASSERT_NE(b, nullptr);
    const double target = c->sheetRect(b).left();
    // Drag so that the left edge would land 2 px beside the other's.
    const QPoint from = c->pixelRectOf(a).center();
    const QPoint to = from + QPoint(int(std::lround((target - ra.left()) * c->zoom())) + 2, 0);
    dragOnSheet(*c, from, to);
    a = d.doc().report().findObject<MemoView>(a->name);
    std::vector<double> edges;
    for (const BandStrip& s : c->strips())
        for (const auto& o : s.band->children())
            if (o.get() != a) {
                const QRectF r = c->sheetRect(o.get()).normalized();
                edges.insert(edges.end(), {r.left(), r.center().x(), r.right()});
            }
    const QRectF now = c->sheetRect(a);
    const bool caught = std::any_of(edges.begin(), edges.end(), [&](double e) {
        return std::abs(e - now.left()) < 1e-6 || std::abs(e - now.center().x()) < 1e-6 ||
               std::abs(e - now.right()) < 1e-6;
    });
    EXPECT_TRUE(caught) << "left " << now.left() << ", target " << target;
}

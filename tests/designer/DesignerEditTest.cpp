// Editing CommonReport as a user does: mouse, keys, inspector and menu actions, then undo, redo,
// save and reload.

#include "DesignerTestSupport.h"

#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "EditOperations.h"
#include "MemoView.h"
#include "Report.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;
using engine::MemoView;

// Each kind of edit is done once through the real UI, then the whole undo stack is walked back and
// forward, and the result is saved and loaded by the engine alone to show that the designer's
// bytes are exactly what a reload gives back.
TEST(DesignerEditing, EveryChangeUndoesToTheOriginalAndRedoesSavesAndReloads) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    // The untouched bytes are kept so that undoing every step can be compared with them byte for
    // byte.
    const QByteArray original = doc.bytes();
    const double grid = DesignerSettings::kGridStep;

    // Move a memo by mouse: it lands on the grid.
    auto* memo = doc.report().findObject<MemoView>(QStringLiteral("FooterName"));
    ASSERT_NE(memo, nullptr);
    const QPointF startLeftTop(memo->left, memo->top);
    const QRectF r = canvas->sheetRect(memo);
    // pixelAt turns sheet coordinates into canvas pixels, so the drag covers exactly four grid
    // steps to the right of the memo's centre.
    drag(*canvas, pixelAt(*canvas, r.center()), pixelAt(*canvas, r.center() + QPointF(4 * grid, 0)));
    // The memo is looked up by name again after each edit, so the checks read the object the
    // report holds now.
    memo = doc.report().findObject<MemoView>(QStringLiteral("FooterName"));
    // The expected left is the start plus four steps, snapped to the nearest grid line; with a
    // step of 4 and a start of 10, 26 rounds to 28.
    EXPECT_NEAR(memo->left, std::round((startLeftTop.x() + 4 * grid) / grid) * grid, 0.01);
    // The drag is horizontal, so top only snaps and must match exactly.
    EXPECT_EQ(memo->top, std::round(startLeftTop.y() / grid) * grid);
    EXPECT_EQ(doc.selection(), QList<engine::Object*>{memo});

    // Resize a band by dragging its bottom edge.
    auto* band = doc.report().findObject<engine::Band>(QStringLiteral("UpravlBand"));
    ASSERT_NE(band, nullptr);
    const double bandHeight = band->height;
    QRectF body;
    // If no strip belongs to the band, body stays an empty rectangle and the drag below would miss
    // the edge.
    for (const BandStrip& s : canvas->strips())
        if (s.band == band)
            body = s.body;
    drag(*canvas, pixelAt(*canvas, QPointF(body.center().x(), body.bottom())),
         pixelAt(*canvas, QPointF(body.center().x(), body.bottom() + 3 * grid)));
    band = doc.report().findObject<engine::Band>(QStringLiteral("UpravlBand"));
    // Growth above two steps is accepted instead of exactly three, which leaves room for snapping;
    // the new height is kept for the check after reload.
    EXPECT_GT(band->height, bandHeight + 2 * grid);
    const double newBandHeight = band->height;

    // Font and frame through the inspector, on the memo selected by a click.
    memo = doc.report().findObject<MemoView>(QStringLiteral("FooterName"));
    // The click selects the memo, so the inspector's controls, found by object name, act on it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelAt(*canvas, canvas->sheetRect(memo).center()));
    ASSERT_EQ(doc.selection().size(), 1);
    auto* bold = d.window->findChild<QCheckBox*>(QStringLiteral("Bold"));
    auto* frameTop = d.window->findChild<QCheckBox*>(QStringLiteral("Frame top"));
    auto* lineWidth = d.window->findChild<QDoubleSpinBox*>(QStringLiteral("Line width"));
    ASSERT_TRUE(bold && frameTop && lineWidth);
    bold->click();
    frameTop->click();
    lineWidth->setValue(2.5);
    memo = doc.report().findObject<MemoView>(QStringLiteral("FooterName"));
    EXPECT_TRUE(memo->font.style & engine::Font::Bold);
    // Making the font bold gives the memo a font of its own instead of the parent's.
    EXPECT_FALSE(memo->parentFont);
    EXPECT_TRUE(memo->frame.sides & engine::Frame::Top);
    EXPECT_EQ(memo->frame.width, 2.5);

    // Insert a memo and delete it again; then insert one that stays.
    d.action("actionInsertMemo")->trigger();
    ASSERT_EQ(doc.selection().size(), 1);
    const QString inserted = doc.selection().front()->name;
    EXPECT_TRUE(inserted.startsWith(QLatin1String("Memo")));
    d.action("actionDelete")->trigger();
    EXPECT_EQ(doc.report().findObject(inserted), nullptr);
    d.action("actionInsertMemo")->trigger();
    auto* kept = dynamic_cast<MemoView*>(doc.selection().front());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->font.height, -12); // the designer's default font, Arial 12 px
    EXPECT_EQ(kept->font.name, QStringLiteral("Arial"));

    const QByteArray edited = doc.bytes();
    // The eight or more steps are: move, band resize, bold, frame top, line width, insert, delete,
    // insert.
    const int steps = doc.undoStack().count();
    EXPECT_GE(steps, 8);
    // The undo action's text names the last command, here the second insert.
    EXPECT_TRUE(d.action("actionUndo")->text().contains(QLatin1String("Insert text")))
        << d.action("actionUndo")->text().toStdString();

    while (doc.undoStack().canUndo())
        d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.bytes(), original);
    // Undoing everything returns the document to its clean state, not just to equal bytes.
    EXPECT_FALSE(doc.isModified());
    while (doc.undoStack().canRedo())
        d.action("actionRedo")->trigger();
    EXPECT_EQ(doc.bytes(), edited);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Edited.fr3"));
    QString error;
    ASSERT_TRUE(doc.saveTo(path, &error)) << error.toStdString();
    // A plain engine report reads the file, so the check does not depend on the designer's loader.
    engine::Report reloaded;
    ASSERT_TRUE(reloaded.load(path));
    EXPECT_EQ(reloaded.saveToData(), edited);
    auto* again = reloaded.findObject<MemoView>(QStringLiteral("FooterName"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->font.style & engine::Font::Bold);
    EXPECT_EQ(again->frame.width, 2.5);
    EXPECT_NE(reloaded.findObject(inserted), nullptr); // the second insert took the free name again
    // The height goes through a text round trip, so it is compared within a small tolerance.
    EXPECT_NEAR(reloaded.findObject<engine::Band>(QStringLiteral("UpravlBand"))->height, newBandHeight, 1e-4);
}

// Arrow keys move by a grid step, with Ctrl by one unit, with Shift they resize; a run of presses
// is one undo step.
TEST(DesignerEditing, ArrowKeysMoveAndResizeAsOneStep) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    auto* memo = doc.report().findObject<MemoView>(QStringLiteral("FooterDate"));
    ASSERT_NE(memo, nullptr);
    // Selection is set directly so the keys act on this memo without a click.
    doc.setSelection({memo});
    const double left = memo->left, top = memo->top, width = memo->width;
    const double grid = DesignerSettings::kGridStep;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double dLeft, dTop, dWidth;
    };
    // Offsets are cumulative from the start: two plain Right presses move two steps, Ctrl+Down
    // moves one unit down, Ctrl+Left moves one unit back, and Shift+Right widens by a step without
    // moving.
    const Case cases[] = {
        {Qt::Key_Right, {}, grid, 0, 0},
        {Qt::Key_Right, {}, 2 * grid, 0, 0},
        {Qt::Key_Down, Qt::ControlModifier, 2 * grid, 1, 0},
        {Qt::Key_Left, Qt::ControlModifier, 2 * grid - 1, 1, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 2 * grid - 1, 1, grid},
    };
    for (const Case& c : cases) {
        QTest::keyClick(canvas, c.key, c.mods);
        memo = doc.report().findObject<MemoView>(QStringLiteral("FooterDate"));
        EXPECT_NEAR(memo->left, left + c.dLeft, 1e-6);
        EXPECT_NEAR(memo->top, top + c.dTop, 1e-6);
        EXPECT_NEAR(memo->width, width + c.dWidth, 1e-6);
    }
    // The four moves merge into one undo step and the resize is a second one, so two undos restore
    // everything.
    EXPECT_EQ(doc.undoStack().count(), 2); // the moves, then the resize
    d.action("actionUndo")->trigger();
    d.action("actionUndo")->trigger();
    memo = doc.report().findObject<MemoView>(QStringLiteral("FooterDate"));
    EXPECT_EQ(memo->left, left);
    EXPECT_EQ(memo->width, width);
}

// Align, same size, order, rubber-band selection and deleting a band with its objects.
TEST(DesignerEditing, ArrangeSelectAndDeleteBand) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    auto* footer = doc.report().findObject<engine::Band>(QStringLiteral("PageFooter1"));
    ASSERT_NE(footer, nullptr);
    // At least three children are needed so that the rubber band, align and order have more than
    // one object to act on.
    const int objects = int(footer->children().size());
    ASSERT_GE(objects, 3);

    // A rubber band across the whole footer strip selects its objects.
    QRectF body;
    for (const BandStrip& s : canvas->strips())
        if (s.band == footer)
            body = s.body;
    // The rubber band starts a little left of the strip and ends a little right of and below it,
    // so it encloses the whole strip.
    drag(*canvas, pixelAt(*canvas, body.topLeft() - QPointF(4, 0)),
         pixelAt(*canvas, body.bottomRight() + QPointF(4, 2)));
    EXPECT_EQ(doc.selection().size(), objects);

    // The first selected object is the reference that the others are aligned to and sized like.
    auto* first = doc.selection().front();
    EditOperations::align(doc, EditOperations::Align::Left);
    EditOperations::align(doc, EditOperations::Align::SameWidth);
    for (engine::Object* o : doc.selection()) {
        EXPECT_EQ(o->left, first->left) << o->name.toStdString();
        EXPECT_EQ(o->width, first->width) << o->name.toStdString();
    }
    doc.setSelection({first});
    // Ordering with true puts the object last among the band's children, and with false first.
    EditOperations::order(doc, true);
    EXPECT_EQ(footer->children().back().get(), first);
    EditOperations::order(doc, false);
    EXPECT_EQ(footer->children().front().get(), first);

    // Click the band's caption, delete: the band goes with its objects; undo brings both back.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelAt(*canvas, body.topLeft() + QPointF(30, -5)));
    ASSERT_EQ(doc.selection(), QList<engine::Object*>{footer});
    // After ordering with false, the front child is the one that was moved to the front earlier.
    const QString memoName = footer->children().front()->name;
    d.action("actionDelete")->trigger();
    EXPECT_EQ(doc.report().findObject(QStringLiteral("PageFooter1")), nullptr);
    EXPECT_EQ(doc.report().findObject(memoName), nullptr);
    d.action("actionUndo")->trigger();
    EXPECT_NE(doc.report().findObject(QStringLiteral("PageFooter1")), nullptr);
    EXPECT_NE(doc.report().findObject(memoName), nullptr);
}

// A double click in the data tree puts the [expression] into the selected text at its cursor.
TEST(DesignerEditing, DataTreeInsertsExpressionAtTheCursor) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    auto* memo = doc.report().findObject<MemoView>(QStringLiteral("UpravlBandCaption"));
    ASSERT_NE(memo, nullptr);
    doc.setSelection({memo});
    auto* editor = d.window->findChild<QPlainTextEdit*>(QStringLiteral("memoText"));
    ASSERT_NE(editor, nullptr);
    // The cursor is put at the end and ", " is typed, so the expression must land right after it.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    editor->insertPlainText(QStringLiteral(", "));

    auto* tree = d.window->findChild<QTreeWidget*>(QStringLiteral("dataTree"));
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    // Exactly one "Date" item must exist in the expanded tree, so the double click is unambiguous.
    const auto found = tree->findItems(QStringLiteral("Date"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // The item is scrolled into view so that its rectangle lies inside the viewport.
    tree->scrollToItem(found.front());
    const QPoint at = tree->visualItemRect(found.front()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      at); // item views take a double click after a press
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);

    memo = doc.report().findObject<MemoView>(QStringLiteral("UpravlBandCaption"));
    EXPECT_TRUE(memo->text.endsWith(QLatin1String(", [Date]"))) << memo->text.toStdString();
    // A single undo must take the inserted expression back out.
    d.action("actionUndo")->trigger();
    memo = doc.report().findObject<MemoView>(QStringLiteral("UpravlBandCaption"));
    EXPECT_FALSE(memo->text.contains(QLatin1String("[Date]")));
}

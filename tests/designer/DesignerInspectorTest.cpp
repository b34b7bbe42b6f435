// The inspector beside the sheet: selecting, undoing and inserting change nothing by themselves;
// what is typed lands in the object it was typed for, as it is typed; the wheel scrolls.

#include "DesignerTestSupport.h"

#include "DesignCanvas.h"
#include "MemoView.h"
#include "Report.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;
using engine::MemoView;

namespace {

void clickToolButton(const OpenDesigner& d, const char* action) {
    auto* tools = d.window->findChild<QToolBar*>(QStringLiteral("tools"));
    QWidget* button = tools ? tools->widgetForAction(d.action(action)) : nullptr;
    ASSERT_NE(button, nullptr) << action;
    QTest::mouseClick(button, Qt::LeftButton);
}

QPlainTextEdit* textEditor(const OpenDesigner& d) {
    return d.window->findChild<QPlainTextEdit*>(QStringLiteral("memoText"));
}

} // namespace

// Clicking from a label to the value beside it, Ctrl+A, Insert, and an undo back to a group: the
// template stays byte for byte as it was, with the inspector shown and hidden.
TEST(DesignerInspector, SelectingSelectingAllInsertingAndUndoingChangeNoText) {
    for (const bool inspectorShown : {true, false}) {
        SCOPED_TRACE(inspectorShown ? "inspector shown" : "inspector hidden");
        OpenDesigner d;
        DesignDocument& doc = d.doc();
        d.window->findChild<QDockWidget*>(QStringLiteral("inspectorDock"))->setVisible(inspectorShown);
        QApplication::setActiveWindow(d.window.get());
        const QByteArray original = doc.bytes();
        const QMap<QString, QString> texts = memoTexts(doc);
        ASSERT_EQ(texts.value(QStringLiteral("PassFileLabel")), QStringLiteral("Имя файла хроматограммы"));
        ASSERT_EQ(texts.value(QStringLiteral("PassFileValue")), QStringLiteral("[szNameFile]"));

        DesignCanvas* canvas = showPage(d, QStringLiteral("PageChromTitle"));
        ASSERT_NE(canvas, nullptr);
        clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
        clickObject(d, *canvas, QStringLiteral("PassFileValue"));
        ASSERT_EQ(doc.selection().size(), 1);
        EXPECT_EQ(doc.selection().front()->name, QStringLiteral("PassFileValue"));
        EXPECT_EQ(doc.bytes(), original);
        EXPECT_EQ(doc.undoStack().count(), 0);

        // Ctrl+A after a memo was selected.
        clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        EXPECT_GT(doc.selection().size(), 5);
        EXPECT_EQ(doc.bytes(), original);
        EXPECT_EQ(doc.undoStack().count(), 0);

        // Insert a text while a memo is selected: the new one has no text of the old one's.
        clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
        clickToolButton(d, "actionInsertMemo");
        ASSERT_EQ(doc.selection().size(), 1);
        const auto* inserted = dynamic_cast<const MemoView*>(doc.selection().front());
        ASSERT_NE(inserted, nullptr);
        EXPECT_TRUE(inserted->text.isEmpty()) << inserted->text.toStdString();
        EXPECT_EQ(doc.undoStack().count(), 1);

        // A move of two memos, another memo selected, then undo: the pair comes back as it was.
        clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
        clickObject(d, *canvas, QStringLiteral("PassFileValue"), Qt::ShiftModifier);
        ASSERT_EQ(doc.selection().size(), 2);
        QTest::keyClick(canvas, Qt::Key_Right);
        clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
        EXPECT_EQ(doc.undoStack().count(), 2);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc.selection().size(), 2);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc.undoStack().index(), 0);
        EXPECT_EQ(memoTexts(doc), texts);
        EXPECT_EQ(doc.bytes(), original);
        EXPECT_FALSE(doc.isModified());
    }
}

// Text typed into the inspector is in the object at once, as one undo step however many keys it
// took, and stays with that object when another one is clicked.
TEST(DesignerInspector, TypedTextAppliesAsTypedToTheObjectItWasTypedFor) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    QApplication::setActiveWindow(d.window.get());
    DesignCanvas* canvas = showPage(d, QStringLiteral("PageChromTitle"));
    ASSERT_NE(canvas, nullptr);
    clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
    QPlainTextEdit* editor = textEditor(d);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" (file)"));
    // Still in the editor, and already on the sheet's object.
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(doc.report().findObject<MemoView>(QStringLiteral("PassFileLabel"))->text,
              QStringLiteral("Имя файла хроматограммы (file)"));
    EXPECT_EQ(doc.undoStack().count(), 1);

    clickObject(d, *canvas, QStringLiteral("PassFileValue"));
    EXPECT_EQ(doc.report().findObject<MemoView>(QStringLiteral("PassFileValue"))->text,
              QStringLiteral("[szNameFile]"));
    ASSERT_NE(textEditor(d), nullptr);
    EXPECT_EQ(textEditor(d)->toPlainText(), QStringLiteral("[szNameFile]"));
    EXPECT_EQ(doc.undoStack().count(), 1);
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.report().findObject<MemoView>(QStringLiteral("PassFileLabel"))->text,
              QStringLiteral("Имя файла хроматограммы"));
}

// The wheel over a combo or spin box of the inspector scrolls the inspector; the value changes
// only when the box has the focus.
TEST(DesignerInspector, WheelOverAnUnfocusedBoxScrollsInsteadOfChangingIt) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = showPage(d, QStringLiteral("PageChromTitle"));
    ASSERT_NE(canvas, nullptr);
    QApplication::setActiveWindow(d.window.get());
    clickObject(d, *canvas, QStringLiteral("PassFileLabel"));
    auto* inspector = d.window->findChild<QWidget*>(QStringLiteral("inspector"));
    auto* font = inspector->findChild<QFontComboBox*>(QStringLiteral("Font"));
    auto* size = inspector->findChild<QDoubleSpinBox*>(QStringLiteral("Size, pt"));
    auto* halign = inspector->findChild<QComboBox*>(QStringLiteral("Horizontal"));
    ASSERT_TRUE(font && size && halign);
    const QByteArray before = doc.bytes();
    auto wheel = [](QWidget* w, int steps) {
        const QPointF at = QRectF(w->rect()).center();
        for (int i = 0; i < steps; ++i) {
            QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        }
    };
    for (QWidget* box : QList<QWidget*>{font, size, halign})
        wheel(box, 3);
    EXPECT_EQ(doc.bytes(), before);
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_FALSE(font->hasFocus());

    // Clicked into, the box has the focus and takes the wheel as usual.
    QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(6, size->height() / 2));
    ASSERT_TRUE(size->hasFocus());
    wheel(size, 1);
    EXPECT_EQ(doc.undoStack().count(), 1);
}

// Values typed into the inspector: a font size comes back as typed; values no element can take
// are narrowed with the reason in the status bar.
TEST(DesignerInspector, TypedValuesComeBackAsTypedOrNarrowedWithTheReason) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = showPage(d, QStringLiteral("PageChromTitle"));
    ASSERT_NE(canvas, nullptr);
    auto* status = d.window->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    auto typeInto = [&](const QString& label, const QString& text) -> QDoubleSpinBox* {
        auto* box =
            d.window->findChild<QWidget*>(QStringLiteral("inspector"))->findChild<QDoubleSpinBox*>(label);
        if (!box)
            return nullptr;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        return box;
    };
    struct Case {
        const char* object; // empty: the page
        const char* label;
        const char* typed;
        double shown;
        const char* reason; // empty: taken as typed
    };
    const Case cases[] = {
        {"PassFileLabel", "Size, pt", "16", 16, ""},
        {"PassFileLabel", "Size, pt", "10.5", 10.5, ""},
        {"PassFileLabel", "Width, cm", "-2", 0, "The width cannot be negative."},
        {"", "Left margin, mm", "250", 190, "this one is at most 190 mm."},
        {"", "Width, mm", "0", 210, "The paper is at least its margins and 10 mm between them: 210 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.label + " " + c.typed);
        if (*c.object)
            clickObject(d, *canvas, QString::fromUtf8(c.object));
        else
            QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(3, 3)); // beside the paper: the page
        status->clearMessage();
        QDoubleSpinBox* box = typeInto(QString::fromUtf8(c.label), QString::fromUtf8(c.typed));
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->value(), c.shown);
        if (*c.reason)
            EXPECT_TRUE(status->currentMessage().endsWith(QString::fromUtf8(c.reason)))
                << status->currentMessage().toStdString();
        else
            EXPECT_TRUE(status->currentMessage().isEmpty()) << status->currentMessage().toStdString();
        // Shown again from the template, as after a new selection.
        doc.setSelection({});
        if (*c.object)
            clickObject(d, *canvas, QString::fromUtf8(c.object));
        box = d.window->findChild<QWidget*>(QStringLiteral("inspector"))
                  ->findChild<QDoubleSpinBox*>(QString::fromUtf8(c.label));
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->value(), c.shown);
    }
    const engine::Page* page = doc.report().pages()[1];
    EXPECT_EQ(page->leftMargin, 190);
    EXPECT_EQ(page->paperWidth, 210);
}

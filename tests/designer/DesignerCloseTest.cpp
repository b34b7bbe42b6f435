// Unsaved changes are never lost by a stray key: closing or opening another template asks Save,
// Don't save or Cancel, and Escape or the question's own close button mean Cancel.

#include "DesignerTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvex;
using namespace designer_test;

namespace {

// Answers the save question, once it is shown, by `answer`; records the question's text. Any
// other modal window is closed.
void answerSaveQuestion(QWidget* context, std::function<void(QMessageBox&)> answer, QString* text) {
    QTimer::singleShot(50, context, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->objectName() != QLatin1String("saveQuestion")) {
            if (modal)
                modal->close();
            return;
        }
        *text = box->text();
        answer(*box);
    });
}

} // namespace

TEST(DesignerClose, ChangedTemplateAsksSaveDiscardOrCancelAndEscapeKeepsIt) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
        {"the question's close button", [](QMessageBox& b) { b.close(); }, false},
        {"Cancel", [](QMessageBox& b) { b.findChild<QPushButton*>(QStringLiteral("cancel"))->click(); },
         false},
        {"Don't save", [](QMessageBox& b) { b.findChild<QPushButton*>(QStringLiteral("discard"))->click(); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDesigner d;
        auto previous = setPrompt(makeDialogPrompt());
        d.action("actionInsertMemo")->trigger();
        ASSERT_TRUE(d.doc().isModified());
        QString question;
        answerSaveQuestion(d.window.get(), c.answer, &question);
        d.window->close();
        EXPECT_TRUE(question.contains(QLatin1String("Save the changes?"))) << question.toStdString();
        EXPECT_EQ(d.window->isVisible(), !c.closes);
        EXPECT_TRUE(d.doc().isModified()); // nothing is saved behind the user's back
        setPrompt(std::move(previous));
    }
}

// Open while the template is changed asks the same question; Escape leaves the template open and
// shows no file dialog.
TEST(DesignerClose, OpenWhileChangedAsksFirstAndEscapeOpensNothing) {
    OpenDesigner d;
    auto previous = setPrompt(makeDialogPrompt());
    d.action("actionInsertMemo")->trigger();
    QString question;
    bool fileDialog = false;
    QWidget* window = d.window.get();
    answerSaveQuestion(
        window,
        [window, &fileDialog](QMessageBox& b) {
            QTest::keyClick(&b, Qt::Key_Escape);
            // Anything modal after the question would be the file dialog.
            QTimer::singleShot(150, window, [&fileDialog] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    fileDialog = true;
                    dialog->reject();
                }
            });
        },
        &question);
    d.action("actionOpen")->trigger();
    QTest::qWait(300);
    EXPECT_TRUE(question.contains(QLatin1String("Save the changes?"))) << question.toStdString();
    EXPECT_FALSE(fileDialog);
    EXPECT_TRUE(d.doc().isModified());
    setPrompt(std::move(previous));
}

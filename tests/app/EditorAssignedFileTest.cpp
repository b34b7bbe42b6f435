// The template editor with files assigned: what the list says prints, "Edit assigned file", the
// designer's title, closing the editor over a changed template, and the assignment dialog's texts
// and file dialog. Driven through the real buttons, list and dialogs.

#include "Bilingual.h"
#include "DesignerReady.h"
#include "DesignerWindow.h"
#include "EditorMode.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "TemplateAssignmentDialog.h"
#include "TemplateAssignments.h"
#include "TemplateEditorWindow.h"
#include "TemplateKindNames.h"
#include "Templates.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace tarvex::app;

using namespace tarvex::ui;

using namespace tarvex::reports;

namespace {

using tarvex::designer::DesignerWindow;

const QByteArray kSmallTemplate =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\">"
                      "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"ReportTitle1\" Height=\"30\">"
                      "<TfrxMemoView Name=\"OwnMemo\" Width=\"400\" Height=\"20\" Text=\"own\"/>"
                      "</TfrxReportTitle></TfrxReportPage></TfrxReport>");

// Runs `act` on the modal window of type T as soon as one is shown (polling, for at most 5 s).
template <class T> void whenModal(const std::function<void(T&)>& act, int triesLeft = 100) {
    QTimer::singleShot(50, [act, triesLeft] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible())
            act(*w);
        else if (triesLeft > 0)
            whenModal<T>(act, triesLeft - 1);
        else
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown; modal: "
                          << (QApplication::activeModalWidget()
                                  ? QApplication::activeModalWidget()->metaObject()->className()
                                  : "none");
    });
}

// Types `path` into the file dialog's name field and presses Enter, as the user does.
void typeFileName(QFileDialog& dialog, const QString& path) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(path); // set whole: typed keys would open the name completer's popup
    QTest::keyClick(edit, Qt::Key_Return);
    if (dialog.isVisible())
        dialog.reject(); // the dialog did not take the name: the test fails on what follows
}

class EditorAssigned : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        qputenv("XDG_DATA_HOME", config.path().toUtf8());
        auto p = std::make_unique<tarvex::RecordingPrompt>();
        rec = p.get();
        previous = tarvex::setPrompt(std::move(p));
        tarvex::setLanguageIndex(2);
    }
    void TearDown() override {
        tarvex::setPrompt(std::move(previous));
        tarvex::setLanguageIndex(1);
        qunsetenv("XDG_DATA_HOME");
    }
    QString writeFile(const QString& name, const QByteArray& bytes = kSmallTemplate) const {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
    QPushButton* button(const TemplateEditorWindow& editor, const char* name) const {
        auto* b = editor.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Selects the kind's entry with a click, as the user does.
    void clickKind(TemplateEditorWindow& editor, int kind) const {
        QTreeWidget* tree = editor.tree();
        const QRect rect = tree->visualItemRect(tree->topLevelItem(kind - 1));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(tree->currentItem(), tree->topLevelItem(kind - 1));
    }
    // Runs `act` on the designer once it is open (the opener blocks until it closes); the designer
    // is closed afterwards if `act` left it open.
    void onDesigner(const std::function<void(DesignerWindow&)>& act) {
        whenDesignerReady([this, act](DesignerWindow& designer) {
            QPointer<DesignerWindow> guard(&designer);
            act(designer);
            if (guard && guard->isVisible()) {
                // Whatever the test left changed is given up.
                const auto choice = rec->defaultSaveChoice;
                rec->defaultSaveChoice = tarvex::Prompt::SaveChoice::Discard;
                guard->close();
                rec->defaultSaveChoice = choice;
            }
        });
    }

    QTemporaryDir config;
    QTemporaryDir files;
    tarvex::RecordingPrompt* rec = nullptr;
    std::unique_ptr<tarvex::Prompt> previous;
    ReportSession data;
    TemplateAssignments settings;
};

// The second column says per kind what prints; "Edit assigned file" follows the selected kind and
// opens that file, named in the designer's title, while Edit keeps opening the built-in template.
TEST_F(EditorAssigned, ListShowsWhatPrintsAndEditAssignedFileOpensIt) {
    ASSERT_TRUE(data.SetBuiltInTemplate(data.commonReport(),
                                        tarvex::templates::bytes(QStringLiteral("CommonReport.fr3"))));
    const QString noise = writeFile(QStringLiteral("MyNoise.fr3"));
    const QString off = writeFile(QStringLiteral("Off.fr3"));
    settings.check[1] = true; // switched on without a file: the built-in prints
    settings.check[2] = true;
    settings.file[2] = noise;
    settings.file[3] = off; // assigned but switched off
    settings.check[4] = true;
    settings.file[4] = files.filePath(QStringLiteral("gone.fr3"));

    TemplateEditorWindow editor(data, settings);
    editor.designerOpener = [&editor](const DesignRequest& r) { OpenTemplateDesigner(&editor, r); };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    struct Row {
        int kind;
        QString prints;
        bool editAssigned;
    };
    const Row rows[] = {
        {1, QStringLiteral("built-in"), false},
        {2, QDir::toNativeSeparators(noise), true},
        {3, QStringLiteral("built-in (file switched off)"), true},
        {4, QStringLiteral("built-in (no file %1)").arg(QDir::toNativeSeparators(settings.file[4])), true},
        {6, QStringLiteral("built-in"), false},
    };
    QPushButton* editAssigned = button(editor, "EditAssignedButton");
    ASSERT_NE(editAssigned, nullptr);
    EXPECT_EQ(editAssigned->text(), QStringLiteral("Edit assigned file"));
    EXPECT_EQ(editor.tree()->headerItem()->text(1), QStringLiteral("Prints"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(editor.tree()->topLevelItem(r.kind - 1)->text(1), r.prints);
        clickKind(editor, r.kind);
        EXPECT_EQ(editAssigned->isEnabled(), r.editAssigned);
    }

    // Edit assigned file on "Noise": the designer opens the file itself, named in the title.
    clickKind(editor, 2);
    QString title;
    onDesigner([&](DesignerWindow& designer) { title = designer.windowTitle(); });
    QTest::mouseClick(editAssigned, Qt::LeftButton);
    EXPECT_TRUE(title.startsWith(QStringLiteral("MyNoise.fr3"))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("built-in"))) << title.toStdString();

    // Edit on the same kind still opens the built-in template, and the title says so.
    clickKind(editor, 1);
    onDesigner([&](DesignerWindow& designer) { title = designer.windowTitle(); });
    QTest::mouseClick(button(editor, "SpeedButton1"), Qt::LeftButton);
    EXPECT_TRUE(title.startsWith(QStringLiteral("built-in Chromatogram and Method"))) << title.toStdString();

    // A disabled "Edit assigned file" opens nothing.
    bool opened = false;
    editor.designerOpener = [&](const DesignRequest&) { opened = true; };
    QTest::mouseClick(editAssigned, Qt::LeftButton);
    EXPECT_FALSE(opened);

    // After the assignment dialog the list shows the new assignment.
    editor.runAssignDialog = [&](TemplateAssignmentDialog& dialog) {
        dialog.fileChooser = [&](QWidget*, const QString&, const QString&) { return noise; };
        QTest::mouseClick(dialog.fileButton(6), Qt::LeftButton);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    };
    QTest::mouseClick(button(editor, "SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(editor.tree()->topLevelItem(5)->text(1), QDir::toNativeSeparators(noise));
    clickKind(editor, 6);
    EXPECT_TRUE(editAssigned->isEnabled());
    EXPECT_TRUE(rec->entries.empty()) << rec->texts().join(QLatin1Char('|')).toStdString();
}

// Closing the editor while the designer holds unsaved changes asks the designer's question:
// Cancel, or Escape on the real question, keeps both windows; Discard closes both.
TEST_F(EditorAssigned, ClosingTheEditorAsksAboutTheDesignersUnsavedChanges) {
    ASSERT_TRUE(data.SetBuiltInTemplate(data.commonReport(), kSmallTemplate));
    TemplateEditorWindow editor(data, settings);
    editor.designerOpener = [&editor](const DesignRequest& r) { OpenTemplateDesigner(&editor, r); };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    bool closedOnCancel = true, closedOnEscape = true, closedOnDiscard = false;
    bool designerOpenAfterCancel = false, designerOpenAfterEscape = false;
    QString questionSeen;
    size_t asked = 0;
    QPointer<DesignerWindow> designer;
    onDesigner([&](DesignerWindow& d) {
        designer = &d;
        d.findChild<QAction*>(QStringLiteral("actionInsertMemo"))->trigger();
        ASSERT_TRUE(d.isWindowModified());

        closedOnCancel = editor.close(); // the recording prompt answers Cancel
        designerOpenAfterCancel = designer && designer->isVisible();
        asked = rec->entries.size();

        // The real question, closed with Escape.
        auto saved = tarvex::setPrompt(tarvex::makeDialogPrompt());
        whenModal<QMessageBox>([&](QMessageBox& box) {
            questionSeen = box.text();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        closedOnEscape = editor.close();
        designerOpenAfterEscape = designer && designer->isVisible();

        auto discard = std::make_unique<tarvex::RecordingPrompt>();
        discard->defaultSaveChoice = tarvex::Prompt::SaveChoice::Discard;
        tarvex::setPrompt(std::move(discard));
        closedOnDiscard = editor.close();
        tarvex::setPrompt(std::move(saved));
    });
    const QPoint entry = editor.tree()->visualItemRect(editor.tree()->topLevelItem(0)).center();
    QTest::mouseClick(editor.tree()->viewport(), Qt::LeftButton, {}, entry);
    QTest::mouseDClick(editor.tree()->viewport(), Qt::LeftButton, {}, entry);

    EXPECT_FALSE(closedOnCancel);
    EXPECT_TRUE(designerOpenAfterCancel);
    EXPECT_EQ(asked, 1u) << "one question per close";
    EXPECT_EQ(rec->entries.front().kind, tarvex::RecordingPrompt::Kind::Confirm);
    EXPECT_FALSE(closedOnEscape);
    EXPECT_TRUE(designerOpenAfterEscape);
    EXPECT_TRUE(questionSeen.contains(QStringLiteral("Save the changes?"))) << questionSeen.toStdString();
    EXPECT_TRUE(closedOnDiscard);
    EXPECT_FALSE(editor.isVisible());
    QTest::qWait(0);
    EXPECT_TRUE(designer.isNull()) << "the designer is left over";
}

// The designer's title follows Save As: the new file's name, no longer the built-in template.
TEST_F(EditorAssigned, DesignerTitleNamesTheFileAfterSaveAs) {
    ASSERT_TRUE(data.SetBuiltInTemplate(data.commonReport(), kSmallTemplate));
    TemplateEditorWindow editor(data, settings);
    editor.designerOpener = [&editor](const DesignRequest& r) { OpenTemplateDesigner(&editor, r); };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QString target = files.filePath(QStringLiteral("Mine.fr3"));
    QString before, after;
    bool modifiedAfter = true;
    onDesigner([&](DesignerWindow& d) {
        before = d.windowTitle();
        d.findChild<QAction*>(QStringLiteral("actionInsertMemo"))->trigger();
        whenModal<QFileDialog>([&](QFileDialog& dialog) { typeFileName(dialog, target); });
        d.findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
        after = d.windowTitle();
        modifiedAfter = d.isWindowModified();
    });
    QTest::mouseClick(button(editor, "SpeedButton1"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_TRUE(before.startsWith(QStringLiteral("built-in Chromatogram and Method")))
        << before.toStdString();
    EXPECT_TRUE(after.startsWith(QStringLiteral("Mine.fr3 (%1)").arg(QDir::toNativeSeparators(files.path()))))
        << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("built-in"))) << after.toStdString();
    EXPECT_FALSE(modifiedAfter) << "saved: not marked changed";
}

// The assignment dialog speaks the active language, lists template files whatever the case of
// their extension, and switches a row on when a file is chosen for it.
TEST_F(EditorAssigned, AssignmentDialogLanguageFilterAndSwitchOn) {
    struct Texts {
        int language;
        QString title;
        QStringList headers;
    };
    const Texts texts[] = {
        {1,
         QStringLiteral("Выбор шаблонов"),
         {QStringLiteral("Шаблон"), QStringLiteral("Включить"), QStringLiteral("Файл шаблона"), QString()}},
        {2,
         QStringLiteral("Template selection"),
         {QStringLiteral("Template"), QStringLiteral("Switch on"), QStringLiteral("Template file"),
          QString()}},
    };
    for (const Texts& t : texts) {
        SCOPED_TRACE(t.language);
        tarvex::setLanguageIndex(t.language);
        TemplateAssignmentDialog dialog(settings);
        EXPECT_EQ(dialog.windowTitle(), t.title);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(dialog.grid()->horizontalHeaderItem(c)->text(), t.headers[c]);
        EXPECT_EQ(dialog.cancelButton()->text(),
                  t.language == 1 ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
    }

    for (const char* name : {"lower.fr3", "UPPER.FR3", "Mixed.Fr3", "other.txt", "fr3.bak"})
        writeFile(QString::fromLatin1(name));
    TemplateAssignmentDialog dialog(settings);
    dialog.initialFolder = files.path();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_FALSE(dialog.checkBox(3)->isChecked());
    QStringList listed;
    // The real file dialog, as the row's button opens it.
    whenModal<QFileDialog>([&](QFileDialog& fileDialog) {
        auto* view = fileDialog.findChild<QListView*>(QStringLiteral("listView"));
        if (view) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 5000));
            QTest::qWait(200); // the folder's listing arrives in pieces
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        }
        typeFileName(fileDialog, files.filePath(QStringLiteral("UPPER.FR3")));
    });
    QTest::mouseClick(dialog.fileButton(3), Qt::LeftButton);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Mixed.Fr3"), QStringLiteral("UPPER.FR3"),
                                   QStringLiteral("lower.fr3")}));
    EXPECT_EQ(dialog.fileText(3), files.filePath(QStringLiteral("UPPER.FR3")));
    EXPECT_TRUE(dialog.checkBox(3)->isChecked()) << "a chosen file is switched on";
    // The user may still switch it off before OK.
    QTest::mouseClick(dialog.checkBox(3), Qt::LeftButton);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_FALSE(settings.check[3]);
    EXPECT_EQ(settings.file[3], files.filePath(QStringLiteral("UPPER.FR3")));
}

} // namespace

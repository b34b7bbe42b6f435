// The template editor window and the template assignment dialog, driven as a user would.

#include "Bilingual.h"
#include "DesignerReady.h"
#include "DesignerWindow.h"
#include "EditorMode.h"
#include "HostLanguage.h"
#include "MemoView.h"
#include "Prompt.h"
#include "Report.h"
#include "ReportSession.h"
#include "TemplateAssignmentDialog.h"
#include "TemplateAssignments.h"
#include "TemplateEditorWindow.h"
#include "TemplateKindNames.h"
#include "Templates.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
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

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go to a temporary folder that is removed with the fixture, so every test starts
        // with no stored settings and can read the file it wrote.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        auto p = std::make_unique<tarvex::RecordingPrompt>();
        rec = p.get();
        // The recording prompt replaces the previous one, so messages are captured and not shown;
        // rec stays valid while the prompt is installed.
        previous = tarvex::setPrompt(std::move(p));
        tarvex::setLanguageIndex(1);
    }
    void TearDown() override {
        tarvex::setPrompt(std::move(previous));
        // Several tests change the language, so it is set back to 1 for the next test.
        tarvex::setLanguageIndex(1);
    }
    // The file QSettings writes under the redirected path; settingsBytes returns it raw, or empty
    // if it does not exist.
    QString settingsFile() const { return config.filePath(QStringLiteral("Orlend/TarvexPrint.conf")); }
    QByteArray settingsBytes() const {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Presses the button inside the assignment dialog that the editor opens, while it runs modally.
    void clickInModalDialog(const std::function<void(TemplateAssignmentDialog&)>& act) {
        // A zero-delay timer fires only once an event loop runs, here the loop of the dialog's
        // modal run, so this must be called before the click that opens the dialog. A failed
        // ASSERT leaves only the lambda, not the test.
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<TemplateAssignmentDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no assignment dialog is open";
            act(*dialog);
        });
    }

    QTemporaryDir config;
    tarvex::RecordingPrompt* rec = nullptr;
    std::unique_ptr<tarvex::Prompt> previous;
    ReportSession data;
    TemplateAssignments settings;
};

// The first-column texts of the top-level entries, in order, which is the list of kinds the editor
// shows.
QStringList treeTexts(const QTreeWidget& tree) {
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        out << tree.topLevelItem(i)->text(0);
    return out;
}

TEST_F(EditorTest, CaptionsAndTreeFollowTheLanguage) {
    // For each language: the window title, the group box title, the two button captions and the
    // six kind names in tree order.
    struct Case {
        int language;
        QString title, group, edit, assign;
        QStringList kinds;
    };
    const Case cases[] = {
        {1,
         QStringLiteral("Редактирование шаблонов отчетов"),
         QStringLiteral("Выбор шаблона для редактирования"),
         QStringLiteral("Редактировать шаблон"),
         QStringLiteral("Назначить шаблоны"),
         {QStringLiteral("Хроматограмма и Методика"), QStringLiteral("Шумы"), QStringLiteral("Статистика"),
          QStringLiteral("Фиксация времен удерживания"), QStringLiteral("Градуировка"),
          QStringLiteral("Пакеты")}},
        {2,
         QStringLiteral("Edit report patterns"),
         QStringLiteral("Select template for editing"),
         QStringLiteral("Edit pattern"),
         QStringLiteral("Select patterns"),
         {QStringLiteral("Chromatogram and Method"), QStringLiteral("Noise"), QStringLiteral("Statistic"),
          QStringLiteral("Retention time lock"), QStringLiteral("Calibration"), QStringLiteral("Packets")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A fresh editor is built after each language switch, and the captions of that new editor
        // are compared.
        tarvex::setLanguageIndex(c.language);
        TemplateEditorWindow editor(data, settings);
        EXPECT_EQ(editor.windowTitle(), c.title);
        EXPECT_EQ(editor.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), c.group);
        EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->text(), c.edit);
        EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->text(), c.assign);
        EXPECT_EQ(treeTexts(*editor.tree()), c.kinds);
        // The first entry is selected, so Edit works at once.
        ASSERT_EQ(editor.tree()->selectedItems().size(), 1);
        EXPECT_EQ(editor.tree()->selectedItems().first(), editor.tree()->topLevelItem(0));
        // The version label: "v" and four numbers of the program's own version.
        EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  TemplateEditorWindow::VersionText(QStringLiteral(TARVEX_VERSION)));
        // VersionText of the build's version must also start with "v" and that version, so a plain
        // four-part version comes through as it is.
        EXPECT_TRUE(editor.findChild<QLabel*>(QStringLiteral("Label1"))
                        ->text()
                        .startsWith(QStringLiteral("v" TARVEX_VERSION)));
        // OK closes the window.
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // Clicking BitBtn1 is expected to hide the window.
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    }
}

TEST(EditorVersion, VersionTextHasFourNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.0.1", "v1.2.0.1"},
        {"", "v0.0.0.0"},
        {"7", "v0.0.0.0"},
        {"0.1.0", "v0.1.0.0"},
        {"10.20.30.400", "v10.20.30.400"},
        {"1.2.3.4.5", "v1.2.3.4"},
        {"1.x.3.4", "v1.0.3.4"},
        {"2.5", "v2.5.0.0"},
    };
    for (const auto& [version, text] : cases)
        EXPECT_EQ(TemplateEditorWindow::VersionText(QString::fromLatin1(version)), QString::fromLatin1(text))
            << version;
}

TEST_F(EditorTest, DoubleClickAndEditOpenTheDesignerOnTheSelectedKind) {
    // A recognisable template in the chromatogram component, so the designer's bytes can be checked.
    ASSERT_TRUE(data.SetBuiltInTemplate(
        data.commonReport(),
        QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\">"
            "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"ReportTitle1\" Height=\"30\">"
            "<TfrxMemoView Name=\"PassportMemo\" Width=\"400\" Height=\"20\" Text=\"Паспорт\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>")));
    TemplateEditorWindow editor(data, settings);
    std::vector<DesignRequest> opened;
    // A recording opener takes the place of the real designer. It also checks that designMode is
    // already set when the request arrives.
    editor.designerOpener = [&](const DesignRequest& r) {
        EXPECT_TRUE(data.designMode) << "design mode must be set before the designer opens";
        opened.push_back(r);
    };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // Expected component name for each row: row 0 is kind 1 and "CommonReport", row 2 is kind 3
    // and "StaticReport", and so on.
    const char* const components[] = {"CommonReport", "NoiseReport", "StaticReport",
                                      "RTLReport",    "GRAD1Report", "PacketReport"};
    QTreeWidget* tree = editor.tree();
    for (int row = 0; row < TemplateKindNames::kCount; ++row) {
        SCOPED_TRACE(row);
        opened.clear();
        // An invalid rectangle means the entry is not on screen and a click could not reach it.
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
        ASSERT_TRUE(rect.isValid()) << "entry not visible";
        // A double click as the user makes it: the first press selects, the second opens.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_TRUE(opened.empty()) << "a single click only selects";
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(opened.size(), 1u);
        // The kind is numbered from 1, one more than the row.
        EXPECT_EQ(opened[0].kind, row + 1);
        EXPECT_EQ(opened[0].componentName, QString::fromLatin1(components[row]));
        EXPECT_EQ(opened[0].title, TemplateKindNames::picked(row + 1));
        // The folder in the request is the program's own directory.
        EXPECT_EQ(opened[0].folder, QCoreApplication::applicationDirPath());
        // The button opens the same entry the same way.
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1].componentName, opened[0].componentName);
    }
    // The chromatogram entry hands over the template its component holds.
    tree->setCurrentItem(tree->topLevelItem(0));
    opened.clear();
    // Called directly on the first entry. Reloading the handed-over bytes and finding PassportMemo
    // shows they are the template set above.
    editor.editSelectedTemplate();
    ASSERT_EQ(opened.size(), 1u);
    tarvex::engine::Report reread;
    ASSERT_TRUE(reread.loadFromData(opened[0].fr3));
    EXPECT_NE(reread.findObject(QStringLiteral("PassportMemo")), nullptr);
}

TEST_F(EditorTest, DoubleClickOpensTheDesignerModallyOnTheBuiltInTemplate) {
    ASSERT_TRUE(data.SetBuiltInTemplate(data.commonReport(),
                                        tarvex::templates::bytes(QStringLiteral("CommonReport.fr3"))));
    TemplateEditorWindow editor(data, settings);
    // This time the real opener runs, so the double click opens an actual designer window.
    editor.designerOpener = [&editor](const DesignRequest& r) { OpenTemplateDesigner(&editor, r); };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    QString title;
    bool modal = false;
    // Registered before the click, because the modal designer blocks the double click until it
    // closes. The callback records the title and modality and then closes the designer.
    whenDesignerReady([&](tarvex::designer::DesignerWindow& designer) {
        title = designer.windowTitle();
        modal = designer.windowModality() == Qt::ApplicationModal;
        designer.close();
    });
    const QPoint entry = editor.tree()->visualItemRect(editor.tree()->topLevelItem(0)).center();
    QTest::mouseClick(editor.tree()->viewport(), Qt::LeftButton, {}, entry);
    QTest::mouseDClick(editor.tree()->viewport(), Qt::LeftButton, {}, entry);
    // The double click returns only once the designer has closed.
    EXPECT_TRUE(title.contains(QStringLiteral("Хроматограмма и Методика"))) << title.toStdString();
    EXPECT_TRUE(modal);
    // No designer window is left as a child of the editor once it has closed.
    EXPECT_TRUE(editor.findChildren<tarvex::designer::DesignerWindow*>().isEmpty())
        << "the designer window is left over";
    // Opening the built-in template raised no prompt of any kind.
    EXPECT_TRUE(rec->entries.empty()) << rec->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorTest, EditDoesNothingWithoutARootEntrySelected) {
    TemplateEditorWindow editor(data, settings);
    int calls = 0;
    editor.designerOpener = [&](const DesignRequest&) { ++calls; };
    QTreeWidget* tree = editor.tree();
    // A child entry under the third kind. Edit must ignore it, because only top-level entries
    // stand for kinds.
    auto* child = new QTreeWidgetItem(tree->topLevelItem(2), QStringList{QStringLiteral("child")});
    tree->expandAll();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    tree->setCurrentItem(child);
    // Three attempts that must all be ignored: the button with the child current, a double click
    // on the child, and the button with nothing selected.
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    const QPoint childCentre = tree->visualItemRect(child).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, childCentre);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, childCentre);
    // Checks that the double click landed on the child, so the zero count is not just a missed
    // click.
    ASSERT_EQ(tree->currentItem(), child) << "the double click did not reach the child entry";
    tree->clearSelection();
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_EQ(calls, 0);
    // designMode stays false when no designer was opened.
    EXPECT_FALSE(data.designMode);
}

TEST_F(EditorTest, CancelAfterChoosingAFileKeepsTheSettings) {
    // Row 2 is switched on and stored first, so templatesOnly holds just the assignments, without
    // the window's own defaults.
    settings.check[2] = true;
    settings.file[2] = QStringLiteral("/srv/noise.fr3");
    ASSERT_TRUE(saveTemplateAssignments(settings));
    const QByteArray templatesOnly = settingsBytes();
    // The window writes its own defaults (the picture switch) when it opens; the dialog must add nothing.
    TemplateEditorWindow editor(data, settings);
    // Constructing the editor has already written its defaults, so before is the file as the
    // dialog finds it.
    const QByteArray before = settingsBytes();
    ASSERT_FALSE(before.isEmpty());
    QString shown;
    editor.runAssignDialog = [&](TemplateAssignmentDialog& dialog) {
        // The chooser is replaced, so no real file dialog opens and the file button receives the
        // given path.
        dialog.fileChooser = [](QWidget*, const QString&, const QString&) {
            return QStringLiteral("/srv/other.fr3");
        };
        dialog.fileButton(2)->click();
        shown = dialog.fileText(2);
        dialog.checkBox(4)->setChecked(true);
        dialog.cancelButton()->click();
        // The editor is given the dialog's result, here a cancel.
        return dialog.result();
    };
    editor.assignTemplates();
    EXPECT_EQ(shown, QStringLiteral("/srv/other.fr3")) << "the dialog shows the chosen file";
    // After the cancel, neither the chosen file nor the new check on row 4 reached the settings.
    EXPECT_TRUE(settings.check[2]);
    EXPECT_EQ(settings.file[2], QStringLiteral("/srv/noise.fr3"));
    EXPECT_FALSE(settings.check[4]);
    EXPECT_EQ(settingsBytes(), before);

    // The settings are written after the dialog even when it was cancelled.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    // runAssignDialog still cancels, yet the file is written again, and it comes back as the
    // assignments alone, without the window defaults.
    editor.assignTemplates();
    EXPECT_EQ(settingsBytes(), templatesOnly);
    EXPECT_TRUE(rec->entries.empty()) << rec->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorTest, OkStoresCheckAndPath) {
    // Row 1 has a path but is not switched on, so the test can show it comes back unchanged after
    // OK.
    settings.file[1] = QStringLiteral("/srv/chrom.fr3");
    TemplateEditorWindow editor(data, settings);
    // The folder given here is the one the file chooser should receive.
    editor.templateFolder = config.path();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QString folder, filter;
    // The editor's own modal run of the dialog, pressed through as a user would.
    clickInModalDialog([&](TemplateAssignmentDialog& dialog) {
        dialog.fileChooser = [&](QWidget*, const QString& f, const QString& flt) {
            folder = f;
            filter = flt;
            return QStringLiteral("/srv/grad.fr3");
        };
        QTest::mouseClick(dialog.fileButton(5), Qt::LeftButton); // choosing the file switches it on
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    // This click opens the dialog modally; the timer set above presses the buttons inside it, and
    // the click returns once OK has closed it.
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton2")), Qt::LeftButton);

    EXPECT_EQ(folder, config.path()) << "the file dialog opens in the editor's template folder";
    // The filter lists every upper- and lower-case spelling of the fr3 extension.
    EXPECT_EQ(filter, QStringLiteral("Шаблоны FastReport 3 (*.fr3 *.Fr3 *.fR3 *.FR3)"));
    TemplateAssignments reread;
    // Reading the settings back from disk shows that OK both updated the object in memory and
    // saved it.
    loadTemplateAssignments(reread);
    for (const TemplateAssignments* s : {&settings, &reread}) {
        EXPECT_TRUE(s->check[5]);
        EXPECT_EQ(s->file[5], QStringLiteral("/srv/grad.fr3"));
        EXPECT_FALSE(s->check[1]);
        EXPECT_EQ(s->file[1], QStringLiteral("/srv/chrom.fr3")) << "other rows are copied back unchanged";
    }
}

TEST_F(EditorTest, DialogShowsEveryKindAndItsPathCannotBeTyped) {
    settings.check[3] = true;
    settings.file[3] = QStringLiteral("/srv/stat.fr3");
    TemplateAssignmentDialog dialog(settings);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTableWidget* grid = dialog.grid();
    // One row for each of the six kinds; the columns are name, switch, file and a last column with
    // an empty header.
    ASSERT_EQ(grid->rowCount(), 6);
    ASSERT_EQ(grid->columnCount(), 4);
    const QStringList headers{QStringLiteral("Шаблон"), QStringLiteral("Включить"),
                              QStringLiteral("Файл шаблона"), QString()};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), headers[c]);
    for (int kind = 1; kind <= 6; ++kind) {
        // Both lines of the name, whatever the language.
        EXPECT_EQ(grid->item(kind - 1, 0)->text(), QStringLiteral("    ") + TemplateKindNames::literal(kind));
        // Only row 3, the one set above, is switched on and has a path.
        EXPECT_EQ(dialog.checkBox(kind)->isChecked(), kind == 3);
        EXPECT_EQ(dialog.fileText(kind), kind == 3 ? QStringLiteral("/srv/stat.fr3") : QString());
    }

    // Typing into the file column changes nothing: straight away, after F2, after a double click.
    // The keys go wherever the focus is, so an editor that opened would receive them.
    const auto type = [grid] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : grid, QStringLiteral("typed"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    };
    grid->setFocus();
    // Row 2, column 2 is the file cell of kind 3.
    grid->setCurrentCell(2, 2);
    type();
    QTest::keyClick(grid, Qt::Key_F2);
    type();
    const QPoint cell = grid->visualItemRect(grid->item(2, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    type();
    // None of the three ways of typing changed the stored path.
    EXPECT_EQ(dialog.fileText(3), QStringLiteral("/srv/stat.fr3"));

    // A file dialog the user gave up leaves the path as it was.
    dialog.fileChooser = [](QWidget*, const QString&, const QString&) { return QString(); };
    dialog.fileButton(3)->click();
    EXPECT_EQ(dialog.fileText(3), QStringLiteral("/srv/stat.fr3"));
}

} // namespace

TEST_F(EditorTest, VectorPictureCheckBoxStoresTheSwitchForPrinting) {
    TemplateEditorWindow editor(data, settings);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* box = editor.findChild<QCheckBox*>(QStringLiteral("VectorPictureCheck"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked()) << "off until the user asks for it";
    EXPECT_EQ(box->text(), QStringLiteral("Хроматограмма по сигналу (векторная)"));
    // A click near the left edge at half the height; the stored switch is checked straight after
    // the click, with no other save step.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(settingsBytes().contains("[Picture]\nVector=true")) << settingsBytes().toStdString();
    // A new window, as on the next start, shows what was stored.
    TemplateEditorWindow again(data, settings);
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("VectorPictureCheck"))->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(settingsBytes().contains("Vector=false"));
    // Storing the switch raised no prompt.
    EXPECT_TRUE(rec->entries.empty());
}

// In English the built-in template prints with translated texts, but Edit hands the designer the
// template's own texts, exactly as tarvex-designer opens the built-in: a Save from there keeps them.
TEST_F(EditorTest, EditInEnglishOpensTheTemplatesOwnTextsNotTheTranslation) {
    tarvex::setLanguageIndex(2);
    // With the dictionary loaded, the printed template gets translated texts, which the check on
    // PassFileLabel confirms.
    data.LoadDictionary(HostLanguage::translationList(0), HostLanguage::translationList(1));
    const QByteArray builtIn = tarvex::templates::bytes(QStringLiteral("CommonReport.fr3"));
    ASSERT_TRUE(data.SetBuiltInTemplate(data.commonReport(), builtIn));
    const auto* printed =
        data.commonReport().findObject<tarvex::engine::MemoView>(QStringLiteral("PassFileLabel"));
    ASSERT_NE(printed, nullptr);
    ASSERT_NE(printed->text, QStringLiteral("Имя файла хроматограммы")) << "printing is no longer translated";

    TemplateEditorWindow editor(data, settings);
    std::vector<DesignRequest> opened;
    editor.designerOpener = [&](const DesignRequest& r) { opened.push_back(r); };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.tree()->setCurrentItem(editor.tree()->topLevelItem(0));
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);

    // Loads the bytes and walks the object tree depth first, collecting "name=text" for every
    // memo; if loading fails the list is empty.
    auto texts = [](const QByteArray& fr3) {
        tarvex::engine::Report r;
        QStringList out;
        if (!r.loadFromData(fr3))
            return out;
        std::function<void(const tarvex::engine::Object&)> walk = [&](const tarvex::engine::Object& o) {
            if (const auto* m = dynamic_cast<const tarvex::engine::MemoView*>(&o))
                out << m->name + QLatin1Char('=') + m->text;
            for (const auto& c : o.children())
                walk(*c);
        };
        walk(r.root());
        return out;
    };
    const QStringList own = texts(builtIn);
    // More than 300 memos, so comparing the lists really compares texts; if loading had failed,
    // the lists would be empty.
    ASSERT_GT(own.size(), 300);
    // The designer receives the memo texts of the built-in bytes, in the same order, not the
    // translated ones.
    EXPECT_EQ(texts(opened[0].fr3), own);
}

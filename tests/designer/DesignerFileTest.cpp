// Templates in and out of the designer: real-world files saved unchanged, attributes the engine
// does not know, damaged files, copying objects between templates.

#include "DesignerTestSupport.h"

#include "EditOperations.h"
#include "MemoView.h"
#include "PictureView.h"
#include "PreviewPane.h"
#include "Report.h"
#include "SubreportView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;

namespace {

// A minimal template used by several tests: one page with one title band holding a memo and a
// barcode, with a decimal comma in Top, an escaped expression and attributes such as CharSpacing,
// TagStr and Duplex.
const QByteArray kSmall = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9" ScriptLanguage="PascalScript" ReportOptions.Author="lab">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Duplex="dmVertical">
    <TfrxReportTitle Name="Title1" Left="0" Top="18,9" Width="718,1" Height="60" Shiftable="True">
      <TfrxMemoView Name="Caption" Left="10" Top="5" Width="300" Height="20" Text="Lab [szLab]" CharSpacing="1" TagStr="x"/>
      <TfrxBarCodeView Name="Code" Left="400" Top="5" Width="120" Height="40" BarType="bcCode128" Expression="&lt;Job.&quot;Id&quot;&gt;"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

// Sample templates are read from a folder beside the project; if it holds none, the test is
// skipped rather than failed.
TEST(DesignerFiles, RealTemplatesSavedUnchangedPrepareTheSamePages) {
    const QDir dir(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples"));
    // Both extension cases are listed so that upper-case file names are found as well.
    const QStringList files = dir.entryList({QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no sample templates beside the project";
    int compared = 0;
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        DesignDocument doc;
        // Files the engine cannot load are skipped and not counted as compared.
        if (!doc.load(original, nullptr))
            continue; // files the engine itself cannot read are not the designer's business
        const QByteArray saved = doc.bytes();
        // Both the original and the designer's copy are prepared with placeholder data, and their
        // page descriptions must agree.
        const auto before = prepareWithPlaceholders(original);
        const auto after = prepareWithPlaceholders(saved);
        EXPECT_EQ(describe(after), describe(before)) << name.toStdString();
        // Saving the saved file again changes nothing: objects, properties and order are stable.
        DesignDocument again;
        ASSERT_TRUE(again.load(saved, nullptr)) << name.toStdString();
        EXPECT_EQ(again.bytes(), saved) << name.toStdString();
        ++compared;
    }
    // Fewer than ten compared files fail the test, so a folder of unreadable samples cannot pass
    // it.
    EXPECT_GE(compared, 10);
}

TEST(DesignerFiles, AttributesTheEngineDoesNotKnowSurviveEditing) {
    DesignDocument doc;
    ASSERT_TRUE(doc.load(kSmall, nullptr));
    auto* caption = doc.report().findObject(QStringLiteral("Caption"));
    auto* code = doc.report().findObject(QStringLiteral("Code"));
    ASSERT_TRUE(caption && code);
    // The three changes run inside one modify call under the label "Move".
    doc.modify(QStringLiteral("Move"), [&] {
        caption->left = 20;
        code->left = 450; // an object kind the engine only carries along
        code->height = 50;
    });
    // Each attribute the engine does not model must still appear verbatim in the saved text,
    // escaping included.
    const QString text = QString::fromUtf8(doc.bytes());
    for (const char* kept :
         {"CharSpacing=\"1\"", "TagStr=\"x\"", "BarType=\"bcCode128\"", "Duplex=\"dmVertical\"",
          "Shiftable=\"True\"", "ReportOptions.Author=\"lab\"", "Expression=\"&lt;Job.&quot;Id&quot;&gt;\""})
        EXPECT_TRUE(text.contains(QLatin1String(kept))) << kept;
    engine::Report reloaded;
    ASSERT_TRUE(reloaded.loadFromData(doc.bytes()));
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Caption"))->left, 20);
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->left, 450);
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->height, 50);
    // Top was not edited, so the barcode keeps its loaded value of 5.
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->top, 5);
}

TEST(DesignerFiles, DamagedTemplateNamesLineAndColumnAndKeepsTheDesignerUsable) {
    OpenDesigner d;
    QByteArray damaged = kSmall;
    damaged.replace("<TfrxMemoView Name=\"Caption\"", "<TfrxMemoView Name=\"Caption\" <");
    // The failed open reports one message through the prompt, naming the file and the line and
    // column of the damage.
    EXPECT_FALSE(d.window->openTemplate(damaged, QStringLiteral("Broken.fr3"), false));
    ASSERT_EQ(d.prompt->entries.size(), 1u);
    const QString message = d.prompt->entries.front().text;
    EXPECT_TRUE(message.contains(QLatin1String("Broken.fr3"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("line 5, column"))) << message.toStdString();
    // A missing file adds a second message instead of replacing the first.
    EXPECT_FALSE(d.window->openFile(QStringLiteral("/nonexistent/x.fr3")));
    EXPECT_EQ(d.prompt->entries.size(), 2u);

    // CommonReport is still open and editable.
    EXPECT_NE(d.doc().report().findObject(QStringLiteral("FooterName")), nullptr);
    d.action("actionInsertMemo")->trigger();
    EXPECT_EQ(d.doc().selection().size(), 1);
    EXPECT_TRUE(d.doc().isModified());
}

TEST(DesignerFiles, CopiedObjectsPasteIntoAnotherTemplateUnderFreeNames) {
    DesignDocument from;
    ASSERT_TRUE(from.load(kSmall, nullptr));
    from.setSelection({from.report().findObject(QStringLiteral("Caption")),
                       from.report().findObject(QStringLiteral("Code"))});
    // The copied selection comes back as bytes, so it can be pasted into any document.
    const QByteArray copied = EditOperations::copySelection(from);
    ASSERT_FALSE(copied.isEmpty());

    // Into the same template: the copies get new names and sit a grid step away.
    ASSERT_TRUE(EditOperations::paste(from, *from.report().pages().front(), copied));
    ASSERT_EQ(from.selection().size(), 2);
    // Pasting into the same template needs free names, so Caption becomes Caption1, and the copy
    // is offset to the right of the original's left of 10.
    EXPECT_EQ(from.selection()[0]->name, QStringLiteral("Caption1"));
    EXPECT_GT(from.selection()[0]->left, 10);
    EXPECT_EQ(static_cast<engine::MemoView*>(from.selection()[0])->text, QStringLiteral("Lab [szLab]"));

    // Into CommonReport, on the band of the selected object, with the unknown attributes kept.
    OpenDesigner d;
    auto* target = d.doc().report().findObject(QStringLiteral("FooterName"));
    d.doc().setSelection({target});
    // In CommonReport the paste lands on the band that holds the selected object, and the
    // barcode's unknown attribute comes along.
    ASSERT_TRUE(EditOperations::paste(d.doc(), *d.doc().report().pages().front(), copied));
    EXPECT_EQ(d.doc().selection().front()->parent(), target->parent());
    EXPECT_TRUE(QString::fromUtf8(d.doc().bytes()).contains(QLatin1String("BarType=\"bcCode128\"")));
    // A single undo takes the whole paste back.
    d.action("actionUndo")->trigger();
    EXPECT_EQ(d.doc().report().findObject(QStringLiteral("Caption")), nullptr);
}

TEST(DesignerFiles, PreviewShowsWhatThePreparedTemplateGives) {
    OpenDesigner d;
    auto* preview = d.window->findChild<PreviewPane*>();
    ASSERT_NE(preview, nullptr);
    preview->refresh();
    // The expected pages are prepared from the same bytes the document holds, and the preview must
    // describe identically.
    const auto expected = prepareWithPlaceholders(d.doc().bytes(), 3);
    ASSERT_GT(expected.pageCount(), 0);
    EXPECT_EQ(describe(preview->prepared()), describe(expected));

    // An edit shows after a refresh.
    auto* memo = d.doc().report().findObject<engine::MemoView>(QStringLiteral("FooterName"));
    // The change reaches the preview only through refresh, which rebuilds the prepared pages.
    d.doc().modify(QStringLiteral("Text"), [&] { memo->text = QStringLiteral("Tested by the designer"); });
    preview->refresh();
    EXPECT_TRUE(preview->prepared()
                    .allTexts()
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("Tested by the designer")));
}

// Save on a built-in template asks for a new file in the user's templates folder and never writes
// the built-in one; after that Save writes the chosen file without asking.
TEST(DesignerFiles, BuiltInTemplateIsSavedAsANewFileInTheUsersFolder) {
    QTemporaryDir home;
    // Pointing XDG_DATA_HOME at a temporary folder puts the user's templates folder inside it, so
    // the test writes nowhere else.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    OpenDesigner d;
    d.action("actionInsertMemo")->trigger();
    QString suggested;
    // The dialog offers the template's name in the user's folder; the test takes what it offers.
    const QString chosen = home.filePath(QStringLiteral("TarvexPrint/templates/CommonReport.fr3"));
    QStringList selected;
    // The timer fires while Save's modal dialog runs; any modal window that is not a file dialog
    // is closed instead.
    QTimer::singleShot(300, d.window.get(), [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        suggested = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)
            ->accept(); // QFileDialog::accept checks the file, as the Save button does
    });
    d.action("actionSave")->trigger();
    // The dialog must open in the templates folder under the temporary data home.
    EXPECT_EQ(suggested, home.filePath(QStringLiteral("TarvexPrint/templates")));
    ASSERT_TRUE(QFile::exists(chosen)) << selected.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(d.doc().isModified());
    // After the first save the document is no longer marked built-in, so the next Save writes the
    // chosen file.
    EXPECT_FALSE(d.doc().builtIn);

    d.action("actionInsertMemo")->trigger();
    bool asked = false;
    // Any modal window within a second of the second Save counts as asking.
    QTimer::singleShot(1000, d.window.get(), [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    d.action("actionSave")->trigger();
    EXPECT_FALSE(asked);
    engine::Report saved;
    ASSERT_TRUE(saved.load(chosen));
    // The file written by the second Save must hold the document's current bytes.
    EXPECT_EQ(saved.saveToData(), d.doc().bytes());
    qunsetenv("XDG_DATA_HOME");
}

// A picture inserted from a file is kept in the template's picture stream; a sub-report gets a page
// of its own with the designer's default paper, and every band kind can be inserted.
TEST(DesignerFiles, InsertedPictureSubreportAndBandsSurviveSaving) {
    DesignDocument doc;
    ASSERT_TRUE(doc.load(kSmall, nullptr));
    engine::Page& page = *doc.report().pages().front();
    QImage logo(24, 12, QImage::Format_RGB32);
    logo.fill(QColor(10, 120, 200));
    // The picture is inserted from a 24 by 12 image filled with one colour, so any pixel can be
    // checked after reload.
    auto* pic = EditOperations::insertObject(doc, page, EditOperations::Insert::Picture, logo);
    ASSERT_NE(pic, nullptr);
    auto* sub = EditOperations::insertObject(doc, page, EditOperations::Insert::Subreport);
    ASSERT_NE(sub, nullptr);
    // Every band kind from ReportTitle to Overlay is inserted; the checks below expect this range
    // to hold 18 kinds.
    for (int k = int(engine::BandKind::ReportTitle); k <= int(engine::BandKind::Overlay); ++k)
        ASSERT_NE(EditOperations::insertBand(doc, page, engine::BandKind(k)), nullptr);
    const QString picName = pic->name, subName = sub->name;
    // The picture's data is written into the Picture.PropData attribute.
    EXPECT_TRUE(QString::fromUtf8(doc.bytes()).contains(QLatin1String("Picture.PropData=")));

    engine::Report reloaded;
    ASSERT_TRUE(reloaded.loadFromData(doc.bytes()));
    auto* back = reloaded.findObject<engine::PictureView>(picName);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->picture.size(), logo.size());
    EXPECT_EQ(back->picture.pixelColor(3, 3), QColor(10, 120, 200));
    auto* subBack = reloaded.findObject<engine::SubreportView>(subName);
    ASSERT_NE(subBack, nullptr);
    auto* subPage = reloaded.findObject<engine::Page>(subBack->pageName);
    ASSERT_NE(subPage, nullptr);
    // The sub-report's own page is expected to have paper size 9, a left margin of 10 and portrait
    // orientation.
    EXPECT_EQ(subPage->paperSize, 9);
    EXPECT_EQ(subPage->leftMargin, 10);
    EXPECT_FALSE(subPage->landscape);
    // The page holds kSmall's one title band plus the 18 inserted bands.
    EXPECT_EQ(reloaded.pages().front()->bands().size(), 1u + 18u);
    // The picture, the sub-report and each band make one undo step each, 20 in all.
    EXPECT_EQ(doc.undoStack().count(), 2 + 18);
}

// Templates in and out of the designer: real-world files saved unchanged, attributes the engine
// does not know, damaged files, copying objects between templates.

#include "DesignerTestSupport.h"

#include "EditOperations.h"
#include "MemoView.h"
#include "PreviewPane.h"
#include "Report.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;

namespace {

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

TEST(DesignerFiles, RealTemplatesSavedUnchangedPrepareTheSamePages)
{
    const QDir dir(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples"));
    const QStringList files = dir.entryList({QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no sample templates beside the project";
    int compared = 0;
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        DesignDocument doc;
        if (!doc.load(original, nullptr))
            continue; // files the engine itself cannot read are not the designer's business
        const QByteArray saved = doc.bytes();
        const auto before = prepareWithPlaceholders(original);
        const auto after = prepareWithPlaceholders(saved);
        EXPECT_EQ(describe(after), describe(before)) << name.toStdString();
        // Saving the saved file again changes nothing: objects, properties and order are stable.
        DesignDocument again;
        ASSERT_TRUE(again.load(saved, nullptr)) << name.toStdString();
        EXPECT_EQ(again.bytes(), saved) << name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

TEST(DesignerFiles, AttributesTheEngineDoesNotKnowSurviveEditing)
{
    DesignDocument doc;
    ASSERT_TRUE(doc.load(kSmall, nullptr));
    auto* caption = doc.report().findObject(QStringLiteral("Caption"));
    auto* code = doc.report().findObject(QStringLiteral("Code"));
    ASSERT_TRUE(caption && code);
    doc.modify(QStringLiteral("Move"), [&] {
        caption->left = 20;
        code->left = 450; // an object kind the engine only carries along
        code->height = 50;
    });
    const QString text = QString::fromUtf8(doc.bytes());
    for (const char* kept : {"CharSpacing=\"1\"", "TagStr=\"x\"", "BarType=\"bcCode128\"", "Duplex=\"dmVertical\"",
                             "Shiftable=\"True\"", "ReportOptions.Author=\"lab\"", "Expression=\"&lt;Job.&quot;Id&quot;&gt;\""})
        EXPECT_TRUE(text.contains(QLatin1String(kept))) << kept;
    engine::Report reloaded;
    ASSERT_TRUE(reloaded.loadFromData(doc.bytes()));
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Caption"))->left, 20);
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->left, 450);
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->height, 50);
    EXPECT_EQ(reloaded.findObject(QStringLiteral("Code"))->top, 5);
}

TEST(DesignerFiles, DamagedTemplateNamesLineAndColumnAndKeepsTheDesignerUsable)
{
    OpenDesigner d;
    QByteArray damaged = kSmall;
    damaged.replace("<TfrxMemoView Name=\"Caption\"", "<TfrxMemoView Name=\"Caption\" <");
    EXPECT_FALSE(d.window->openTemplate(damaged, QStringLiteral("Broken.fr3"), false));
    ASSERT_EQ(d.prompt->entries.size(), 1u);
    const QString message = d.prompt->entries.front().text;
    EXPECT_TRUE(message.contains(QLatin1String("Broken.fr3"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("line 5, column"))) << message.toStdString();
    EXPECT_FALSE(d.window->openFile(QStringLiteral("/nonexistent/x.fr3")));
    EXPECT_EQ(d.prompt->entries.size(), 2u);

    // CommonReport is still open and editable.
    EXPECT_NE(d.doc().report().findObject(QStringLiteral("FooterName")), nullptr);
    d.action("actionInsertMemo")->trigger();
    EXPECT_EQ(d.doc().selection().size(), 1);
    EXPECT_TRUE(d.doc().isModified());
}

TEST(DesignerFiles, CopiedObjectsPasteIntoAnotherTemplateUnderFreeNames)
{
    DesignDocument from;
    ASSERT_TRUE(from.load(kSmall, nullptr));
    from.setSelection({from.report().findObject(QStringLiteral("Caption")), from.report().findObject(QStringLiteral("Code"))});
    const QByteArray copied = EditOperations::copySelection(from);
    ASSERT_FALSE(copied.isEmpty());

    // Into the same template: the copies get new names and sit a grid step away.
    ASSERT_TRUE(EditOperations::paste(from, *from.report().pages().front(), copied));
    ASSERT_EQ(from.selection().size(), 2);
    EXPECT_EQ(from.selection()[0]->name, QStringLiteral("Caption1"));
    EXPECT_GT(from.selection()[0]->left, 10);
    EXPECT_EQ(static_cast<engine::MemoView*>(from.selection()[0])->text, QStringLiteral("Lab [szLab]"));

    // Into CommonReport, on the band of the selected object, with the unknown attributes kept.
    OpenDesigner d;
    auto* target = d.doc().report().findObject(QStringLiteral("FooterName"));
    d.doc().setSelection({target});
    ASSERT_TRUE(EditOperations::paste(d.doc(), *d.doc().report().pages().front(), copied));
    EXPECT_EQ(d.doc().selection().front()->parent(), target->parent());
    EXPECT_TRUE(QString::fromUtf8(d.doc().bytes()).contains(QLatin1String("BarType=\"bcCode128\"")));
    d.action("actionUndo")->trigger();
    EXPECT_EQ(d.doc().report().findObject(QStringLiteral("Caption")), nullptr);
}

TEST(DesignerFiles, PreviewShowsWhatThePreparedTemplateGives)
{
    OpenDesigner d;
    auto* preview = d.window->findChild<PreviewPane*>();
    ASSERT_NE(preview, nullptr);
    preview->refresh();
    const auto expected = prepareWithPlaceholders(d.doc().bytes(), 3);
    ASSERT_GT(expected.pageCount(), 0);
    EXPECT_EQ(describe(preview->prepared()), describe(expected));

    // An edit shows after a refresh.
    auto* memo = d.doc().report().findObject<engine::MemoView>(QStringLiteral("FooterName"));
    d.doc().modify(QStringLiteral("Text"), [&] { memo->text = QStringLiteral("Tested by the designer"); });
    preview->refresh();
    EXPECT_TRUE(preview->prepared().allTexts().join(QLatin1Char('\n')).contains(QLatin1String("Tested by the designer")));
}

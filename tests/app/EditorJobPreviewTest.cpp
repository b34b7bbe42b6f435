// The designer opened from the template editor previews the edited template filled with the job
// the host published, as printing fills it, and falls back to placeholder records without one.

#include "Bilingual.h"
#include "DesignerWindow.h"
#include "JobPreviewFill.h"
#include "MemoView.h"
#include "PreviewPane.h"
#include "Prompt.h"
#include "Templates.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarvex::app;

namespace {

using tarvex::designer::DesignerWindow;
using tarvex::designer::PreviewPane;

// Publishes through tarvex-host under a prefix of this test's own, which this process reads too.
class EditorJobPreview : public ::testing::Test {
protected:
    // Each test gets a prefix made of the process id and a counter that grows with every test in
    // this process, so neither parallel processes nor consecutive tests share published blocks.
    // The variable is set before the window exists, and the tarvex-host child inherits it through
    // QProcess's default environment, so both sides use the same prefix.
    void SetUp() override {
        static int serial = 0;
        prefix = QStringLiteral("jobpreview%1_%2_").arg(::getpid()).arg(++serial);
        qputenv("TARVEX_SHM_PREFIX", prefix.toUtf8());
        // The recording prompt is handed over to setPrompt, but rec keeps a raw pointer to it so
        // tests can read its entries; the prompt it replaced goes back in TearDown.
        auto p = std::make_unique<tarvex::RecordingPrompt>();
        rec = p.get();
        previous = tarvex::setPrompt(std::move(p));
        // The expected texts below, such as the tooltip and the warning, are the ones shown under
        // language index 1.
        tarvex::setLanguageIndex(1);
        window = std::make_unique<DesignerWindow>();
        ASSERT_TRUE(window->openTemplate(tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")),
                                         QStringLiteral("CommonReport"), true));
        // Giving the window a job preview is what lets the job switch become usable; the
        // standalone test shows that without it the switch stays disabled.
        window->setJobPreview(MakeJobPreview(1));
        pane = window->findChild<PreviewPane*>(QStringLiteral("preview"));
        jobSwitch = window->findChild<QCheckBox*>(QStringLiteral("previewJobData"));
        // A failed assertion here ends SetUp, so no test runs with a null pane or switch.
        ASSERT_TRUE(pane && jobSwitch);
    }
    // The window is destroyed first, then "clear" runs while the prefix variable is still set, so
    // the child process removes this test's blocks and not someone else's; only after that is the
    // variable dropped.
    void TearDown() override {
        window.reset();
        host({QStringLiteral("clear")});
        qunsetenv("TARVEX_SHM_PREFIX");
        tarvex::setPrompt(std::move(previous));
    }
    // Runs the built tarvex-host with the given arguments, waits up to 120 seconds and returns its
    // exit code.
    int host(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvex-host"), args);
        p.waitForFinished(120000);
        return p.exitCode();
    }
    // The raw bytes of the shared config file for this prefix, or an empty array if it cannot be
    // opened; comparing two snapshots shows whether anything was marked as read.
    QByteArray header() const {
        QFile f(QStringLiteral("/dev/shm/") + prefix + QStringLiteral("TarvexConfigFile"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Joins the texts of every prepared page, so a contains() check finds a value on any page.
    QString previewText() const {
        QStringList all;
        for (int i = 0; i < pane->prepared().pageCount(); ++i)
            all << pane->prepared().pageTexts(i);
        return all.join(QLatin1Char('\n'));
    }

    QString prefix;
    tarvex::RecordingPrompt* rec = nullptr;
    std::unique_ptr<tarvex::Prompt> previous;
    std::unique_ptr<DesignerWindow> window;
    PreviewPane* pane = nullptr;
    QCheckBox* jobSwitch = nullptr;
};

} // namespace

TEST_F(EditorJobPreview, PublishedJobFillsThePreviewAsPrintingDoesAndLeavesTheMarks) {
    ASSERT_EQ(
        host({QStringLiteral("publish"), QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json")}), 0);
    // The pane only notices the newly published job on refresh; if the switch is still disabled,
    // its tooltip is printed to say why.
    pane->refresh();
    ASSERT_TRUE(jobSwitch->isEnabled()) << jobSwitch->toolTip().toStdString();
    // Placeholder records first: nothing of the job.
    EXPECT_FALSE(pane->showsJobData());
    EXPECT_FALSE(previewText().contains(QStringLiteral("Метан")));
    const int placeholderPages = pane->prepared().pageCount();
    EXPECT_GE(placeholderPages, 1);

    // The header is read before the switch is used, so its size can be checked and it can be
    // compared again after the job has been shown.
    const QByteArray marks = header();
    ASSERT_EQ(marks.size(), 96);
    jobSwitch->click(); // refreshes with the job
    // If the job did not fill the preview, the prompt texts are printed to say why.
    ASSERT_TRUE(pane->showsJobData()) << rec->texts().join(QLatin1Char('|')).toStdString();
    const QString text = previewText();
    for (const char* value : {"Метан", "Иванова Е.П.", "Природный газ, скв. 112, проба 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;
    EXPECT_EQ(header(), marks) << "looking at the job must not mark its blocks as read";
    // Every prompt entry from showing the job must be a log entry: no warning or question reached
    // the user.
    for (const auto& e : rec->entries)
        EXPECT_EQ(e.kind, tarvex::RecordingPrompt::Kind::Log) << e.text.toStdString();

    // An edit shows at once in the filled preview.
    auto& doc = *window->findChild<tarvex::designer::DesignDocument*>(QStringLiteral("document"));
    auto* memo = doc.report().findObject<tarvex::engine::MemoView>(QStringLiteral("FooterName"));
    ASSERT_NE(memo, nullptr);
    // The edit goes through the document's modify, not by assigning to the memo directly, and the
    // refresh shows that job mode survives it with both the edit and the job values visible.
    doc.modify(QStringLiteral("Text"), [memo] { memo->text = QStringLiteral("Лаборатория 7"); });
    pane->refresh();
    EXPECT_TRUE(pane->showsJobData());
    EXPECT_TRUE(previewText().contains(QStringLiteral("Лаборатория 7")));
    EXPECT_TRUE(previewText().contains(QStringLiteral("Метан")));

    // Off again: placeholder records.
    jobSwitch->click();
    EXPECT_FALSE(pane->showsJobData());
    EXPECT_FALSE(previewText().contains(QStringLiteral("Метан")));
}

TEST_F(EditorJobPreview, MissingOrDamagedJobIsToldAndThePlaceholdersStay) {
    // No job at all: the switch cannot be used and says why.
    pane->refresh();
    // No job was published under this prefix, so the switch is disabled and its tooltip gives the
    // reason.
    EXPECT_FALSE(jobSwitch->isEnabled());
    EXPECT_TRUE(jobSwitch->toolTip().contains(QStringLiteral("не опубликовал")))
        << jobSwitch->toolTip().toStdString();

    // A chromatogram block cut short: the run refuses it, the user is told once, placeholders stay.
    ASSERT_EQ(
        host({QStringLiteral("publish"), QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json")}), 0);
    QTemporaryDir dir;
    const QString shortBlock = dir.filePath(QStringLiteral("short.bin"));
    {
        QFile f(shortBlock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A twelve-byte file that replaces block 1 through "put" and is too short to be a
        // chromatogram block.
        f.write(QByteArray(12, '\x07'));
    }
    ASSERT_EQ(host({QStringLiteral("put"), QStringLiteral("1"), shortBlock}), 0);
    pane->refresh();
    ASSERT_TRUE(jobSwitch->isEnabled());
    // Earlier entries are dropped, so only what the click produces is counted.
    rec->entries.clear();
    jobSwitch->click();
    EXPECT_FALSE(pane->showsJobData());
    // When the fill fails, the switch turns itself back off and the pane keeps the placeholder
    // records.
    EXPECT_FALSE(jobSwitch->isChecked());
    std::vector<QString> warnings;
    for (const auto& e : rec->entries)
        if (e.kind == tarvex::RecordingPrompt::Kind::Warning)
            warnings.push_back(e.text);
    ASSERT_EQ(warnings.size(), 1u) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Отсутствуют данные для печати хроматограммы")))
        << warnings[0].toStdString();
    EXPECT_GE(pane->prepared().pageCount(), 1);
    EXPECT_FALSE(previewText().contains(QStringLiteral("Метан")));
}

TEST(EditorJobPreviewStandalone, DesignerWithoutTheEditorHasNoJobSwitch) {
    // Language index 2 gives the English caption; no job preview is set, so the switch is disabled
    // but still explains itself in a tooltip. The index is set back to 1 at the end for the tests
    // that follow.
    tarvex::setLanguageIndex(2);
    DesignerWindow window;
    ASSERT_TRUE(window.openTemplate(tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")),
                                    QStringLiteral("CommonReport"), true));
    auto* jobSwitch = window.findChild<QCheckBox*>(QStringLiteral("previewJobData"));
    ASSERT_NE(jobSwitch, nullptr);
    EXPECT_EQ(jobSwitch->text(), QStringLiteral("Job data"));
    EXPECT_FALSE(jobSwitch->isEnabled());
    EXPECT_FALSE(jobSwitch->toolTip().isEmpty());
    tarvex::setLanguageIndex(1);
}

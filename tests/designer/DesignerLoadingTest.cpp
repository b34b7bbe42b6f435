// A large template is read while the designer's window is already shown and keeps answering:
// the status bar shows the progress, and Open, Close and a second template wait for the first.

#include "DesignerTestSupport.h"

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace designer_test;

namespace {

// `memos` memos on one page: large enough that reading it takes a while.
QByteArray manyMemos(int memos) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\">"
                     "<TfrxReportPage Name=\"Big\"><TfrxReportTitle Name=\"T\" Height=\"1000\">";
    for (int i = 0; i < memos; ++i)
        out += QStringLiteral("<TfrxMemoView Name=\"M%1\" Left=\"%2\" Top=\"%3\" Width=\"60\" Height=\"18\" "
                              "Font.Name=\"Arial\" Text=\"memo number %1 [Line#]\"/>")
                   .arg(i)
                   .arg(i % 10 * 70)
                   .arg(i / 10 % 50 * 19)
                   .toUtf8();
    out += "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
    return out;
}

TEST(DesignerLoading, LargeTemplateLoadsBehindAShownResponsiveWindow) {
    OpenDesigner d;
    const QByteArray big = manyMemos(40000);
    int ticks = 0;
    bool progressShown = false, secondRefused = false, closeRefused = false, openRefused = false;
    QString said;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++ticks != 1)
            return;
        // The first tick runs while the template is still being read.
        auto* bar = d.window->findChild<QProgressBar*>(QStringLiteral("loading"));
        progressShown = bar && bar->isVisible();
        secondRefused = !d.window->openTemplate(manyMemos(1), QStringLiteral("Other"), false);
        // No file dialog while loading; one that opens anyway is closed, and the check fails.
        QTimer::singleShot(300, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        d.action("actionOpen")->trigger();
        openRefused = QApplication::activeModalWidget() == nullptr;
        closeRefused = !d.window->close();
        said = d.window->statusBar()->currentMessage();
    });
    tick.start();
    ASSERT_TRUE(d.window->openTemplate(big, QStringLiteral("Big"), false));
    tick.stop();

    EXPECT_TRUE(progressShown);
    EXPECT_GT(ticks, 1) << "the window answered events while the template was read";
    EXPECT_TRUE(secondRefused);
    EXPECT_TRUE(openRefused);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(d.window->isVisible());
    EXPECT_EQ(said, QStringLiteral("Please wait: the template is still being opened"));
    // The large template is the one in, whole, and the tools are back.
    EXPECT_NE(d.doc().report().findObject(QStringLiteral("M39999")), nullptr);
    EXPECT_EQ(d.window->findChild<QProgressBar*>(QStringLiteral("loading")), nullptr);
    EXPECT_TRUE(d.window->windowTitle().startsWith(QStringLiteral("Big")))
        << d.window->windowTitle().toStdString();
    EXPECT_FALSE(d.doc().isModified());
    EXPECT_TRUE(d.prompt->entries.empty()) << d.prompt->texts().join(QLatin1Char('|')).toStdString();
}

} // namespace

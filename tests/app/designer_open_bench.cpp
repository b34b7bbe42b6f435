// Not a test: how long the designer takes to show its window for a large template, opened the
// way the template editor opens it. Prints medians of several runs:
//   designer_open_bench TEMPLATE.fr3 [MIN_MB] [RUNS]
// The template's report pages are repeated (names made unique) until it holds at least MIN_MB
// megabytes (default 5). "read first" is the old order (read and build, then show the window);
// "shown first" shows the window, then reads the template on another thread and builds it.

#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "MemoView.h"
#include "Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray enlarge(const QByteArray& fr3, qint64 minBytes) {
    QString text = QString::fromUtf8(fr3);
    static const QRegularExpression pageRe(QStringLiteral("<TfrxReportPage\\b.*?</TfrxReportPage>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nameRe(QStringLiteral("\\bName=\"([^\"]*)\""));
    QStringList pages;
    for (auto it = pageRe.globalMatch(text); it.hasNext();)
        pages << it.next().captured(0);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</TfrxReport>"));
    if (pages.isEmpty() || end < 0)
        return fr3;
    QString extra;
    for (int copy = 1; text.toUtf8().size() + extra.toUtf8().size() < minBytes; ++copy)
        for (QString page : pages)
            extra += page.replace(nameRe, QStringLiteral("Name=\"\\1_c%1\"").arg(copy));
    text.insert(end, extra);
    return text.toUtf8();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int countMemos(tarvex::engine::Object& o) {
    int n = o.kind() == tarvex::engine::ObjectKind::Memo ? 1 : 0;
    for (const auto& c : o.children())
        n += countMemos(*c);
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: designer_open_bench TEMPLATE.fr3 [MIN_MB] [RUNS]\n");
        return 2;
    }
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const double minMb = args.size() > 2 ? args[2].toDouble() : 5.0;
    const int runs = args.size() > 3 ? args[3].toInt() : 5;
    const QByteArray fr3 = enlarge(f.readAll(), qint64(minMb * 1024 * 1024));
    tarvex::setPrompt(std::make_unique<tarvex::RecordingPrompt>());

    std::vector<double> oldFirst, newFirst, newLoaded;
    int pages = 0, memos = 0;
    for (int run = 0; run < runs; ++run) {
        {
            // The old order: read and build, then show.
            QElapsedTimer t;
            t.start();
            tarvex::designer::DesignerWindow w;
            if (!w.openTemplate(fr3, QStringLiteral("big"), false))
                return 1;
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return 1;
            oldFirst.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        {
            // Shown first, then read on another thread and built.
            QElapsedTimer t;
            t.start();
            tarvex::designer::DesignerWindow w;
            w.show();
            if (!QTest::qWaitForWindowExposed(&w))
                return 1;
            newFirst.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!w.openTemplate(fr3, QStringLiteral("big"), false))
                return 1;
            newLoaded.push_back(double(t.nsecsElapsed()) / 1e6);
            auto* doc = w.findChild<tarvex::designer::DesignDocument*>(QStringLiteral("document"));
            pages = int(doc->report().pages().size());
            memos = countMemos(doc->report().root());
        }
    }
    std::printf("template: %.2f MB, %d pages, %d memos; %d runs (medians)\n", fr3.size() / 1048576.0, pages,
                memos, runs);
    std::printf("time to first window, read first (old order): %8.1f ms\n", median(oldFirst));
    std::printf("time to first window, shown first (new):      %8.1f ms  (ratio old/new %.0fx)\n",
                median(newFirst), median(oldFirst) / std::max(0.001, median(newFirst)));
    std::printf("time until the template is in, shown first:  %8.1f ms\n", median(newLoaded));
    return 0;
}

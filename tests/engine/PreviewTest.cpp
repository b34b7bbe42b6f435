// The preview window and printing of prepared pages, driven without a screen.

#include "PreparedReportIo.h"
#include "PreviewWindow.h"
#include "PrintPages.h"
#include "QtPrinters.h"
#include "UiStrings.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tarvex::engine;

namespace {

// A one-line text item with a fixed font, pixel size 14 and line height 17.
TextItem text(const QRectF& r, const QString& s) {
    TextItem t;
    t.rect = r;
    t.lines = {s};
    t.font.family = QStringLiteral("Liberation Sans");
    t.font.pixelSize = 14;
    t.lineHeight = 17;
    return t;
}

/// Pages numbered in their texts; "Метан" on pages 2 and 4.
PreparedReport pages(int count, bool outline = false) {
    // Every page is 794 by 1123; the optional outline has one entry pointing at page index 1, y
    // 600, where that page's "Метан" line sits.
    PreparedReport r;
    for (int i = 0; i < count; ++i) {
        PreparedPage p;
        p.size = QSizeF(794, 1123);
        p.elements.push_back({text(QRectF(40, 40, 300, 20), QStringLiteral("Страница %1").arg(i + 1)), true});
        // Indices 1 and 3 are the second and fourth pages, which findNext must hit in turn.
        if (i == 1 || i == 3)
            p.elements.push_back({text(QRectF(40, 600, 300, 20), QStringLiteral("1  Метан  0.720")), true});
        r.pages.push_back(std::move(p));
    }
    if (outline)
        r.outline = {{QStringLiteral("Пики"), 1, 600, {}}};
    return r;
}

// Wraps a shown PreviewWindow and collects every message passed to the error callback in errors,
// so tests count failures instead of meeting a dialog.
struct Window {
    explicit Window(PreparedReport r, unsigned buttons = PreviewAllButtons,
                    const QString& title = QStringLiteral("CommonReport")) {
        PreviewSettings s;
        s.title = title;
        s.buttons = buttons;
        // The callback captures this, so messages land in this Window object; each test builds its
        // Window in place.
        s.error = [this](const QString& e) { errors << e; };
        w = std::make_unique<PreviewWindow>(std::move(r), std::move(s));
        // ZoomsAndTurnsPages checks its fit results against this 900 by 700 size.
        w->resize(900, 700);
        w->show();
    }
    std::unique_ptr<PreviewWindow> w;
    QStringList errors;
};

// For each button mask, action(b) must return an action exactly for the buttons in the mask, and
// every action returned must be visible.
TEST(Preview, OffersTheButtonsTheReportAllows) {
    const PreviewButton all[] = {PreviewPrint,       PreviewLoad,     PreviewSave, PreviewExport,
                                 PreviewExportQuick, PreviewZoom,     PreviewFind, PreviewOutline,
                                 PreviewPageSetup,   PreviewNavigator};
    const struct {
        const char* name;
        unsigned buttons;
    } cases[] = {
        {"everything", PreviewAllButtons},
        {"no printer", PreviewAllButtons & ~unsigned(PreviewPrint)},
        {"chromatogram report", PreviewPrint | PreviewLoad | PreviewSave | PreviewExport | PreviewZoom |
                                    PreviewFind | PreviewTools | PreviewEdit | PreviewNavigator},
        {"zoom and pages only", PreviewZoom | PreviewNavigator},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window limited(pages(3), c.buttons);
        for (PreviewButton b : all) {
            QAction* a = limited.w->action(b);
            // With "zoom and pages only", for example, PreviewZoom and PreviewNavigator have
            // actions and PreviewPrint gives nullptr.
            EXPECT_EQ(a != nullptr, (c.buttons & b) != 0) << "button " << b;
            if (a) {
                EXPECT_TRUE(a->isVisible());
            }
        }
    }
}

TEST(Preview, FindsTextPageByPageAndGoesRound) {
    Window win(pages(5));
    // The lowercase "метан" finds "Метан", so the search ignores case.
    EXPECT_TRUE(win.w->findNext(QStringLiteral("метан")));
    // lastFound pairs the zero-based page index with the rect of the matched item.
    EXPECT_EQ(win.w->lastFound().first, 1);
    EXPECT_EQ(win.w->lastFound().second, QRectF(40, 600, 300, 20));
    EXPECT_TRUE(win.w->findNext(QStringLiteral("метан")));
    EXPECT_EQ(win.w->lastFound().first, 3);
    EXPECT_TRUE(win.w->findNext(QStringLiteral("метан")));
    EXPECT_EQ(win.w->lastFound().first, 1) << "after the last page the search starts again at the first";
    EXPECT_TRUE(win.w->findNext(QStringLiteral("Страница 5")));
    EXPECT_EQ(win.w->lastFound().first, 4);
    EXPECT_EQ(win.w->currentPage(), 4) << "the found text is scrolled into view";
    EXPECT_FALSE(win.w->findNext(QStringLiteral("Пропан")));
    // A miss returns false and resets the found page to -1.
    EXPECT_EQ(win.w->lastFound().first, -1);
}

TEST(Preview, ZoomsAndTurnsPages) {
    Window win(pages(6));
    win.w->zoomToPercent(200);
    EXPECT_DOUBLE_EQ(win.w->zoomScale(), 2.0);
    win.w->zoomToFitWidth();
    const double fit = win.w->zoomScale();
    EXPECT_GT(fit, 0.5);
    // 794 times the fit-width scale must stay under the window's 900-pixel width.
    EXPECT_LT(fit * 794, 900) << "the page fits the window's width";
    win.w->zoomToWholePage();
    EXPECT_LT(win.w->zoomScale(), fit);
    EXPECT_LT(win.w->zoomScale() * 1123, 700) << "a whole page fits the window's height";
    win.w->goToPage(3);
    EXPECT_EQ(win.w->currentPage(), 3);
    // Triggering the navigator action moves one page forward, from 3 to 4.
    win.w->action(PreviewNavigator)->trigger(); // next page
    EXPECT_EQ(win.w->currentPage(), 4);
    // A page past the end goes to the last page, index 5 of six.
    win.w->goToPage(99);
    EXPECT_EQ(win.w->currentPage(), 5);
}

TEST(Preview, OutlineIsOfferedOnlyWhereTheReportHasOne) {
    Window with(pages(3, true));
    ASSERT_TRUE(with.w->action(PreviewOutline));
    EXPECT_TRUE(with.w->action(PreviewOutline)->isEnabled());
    // When the report has an outline, its action starts enabled and checked.
    EXPECT_TRUE(with.w->action(PreviewOutline)->isChecked());
    Window without(pages(3));
    EXPECT_FALSE(without.w->action(PreviewOutline)->isEnabled());
}

TEST(Preview, LoadsPreparedReportsAndKeepsItsPagesWhenAFileIsDamaged) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.fp3"));
    ASSERT_TRUE(savePreparedReport(pages(7), good));
    const QString bad = dir.filePath(QStringLiteral("bad.fp3"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first 300 bytes of a saved two-page report, so parsing stops inside the document.
    f.write(preparedReportToData(pages(2)).left(300));
    f.close();

    Window win(pages(3));
    // The failed load reports exactly one error, which names a line, and the three pages already
    // shown stay.
    EXPECT_FALSE(win.w->loadFile(bad));
    ASSERT_EQ(win.errors.size(), 1);
    EXPECT_TRUE(win.errors.front().startsWith(QStringLiteral("Line "))) << win.errors.front().toStdString();
    EXPECT_EQ(win.w->report().pageCount(), 3);
    EXPECT_TRUE(win.w->loadFile(good));
    EXPECT_EQ(win.w->report().pageCount(), 7);
    // The search runs over the newly loaded pages, finding the seventh page's text.
    EXPECT_TRUE(win.w->findNext(QStringLiteral("Страница 7")));
}

TEST(Preview, ExportsFromTheWindowAndSaysWhatFailed) {
    QTemporaryDir dir;
    Window win(pages(4));
    const struct {
        PreviewFormat format;
        const char* file;
    } cases[] = {{PreviewFormat::Pdf, "r.pdf"},
                 {PreviewFormat::Rtf, "r.rtf"},
                 {PreviewFormat::SpreadsheetXml, "r.xml"},
                 {PreviewFormat::Xlsx, "r.xlsx"},
                 {PreviewFormat::Html, "r.html"},
                 {PreviewFormat::Png, "r.png"},
                 {PreviewFormat::PreparedReport, "r.fp3"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        EXPECT_TRUE(win.w->exportTo(c.format, path)) << c.file;
        const QString written =
            c.format == PreviewFormat::Png ? dir.filePath(QStringLiteral("r-4.png")) : path;
        EXPECT_GT(QFileInfo(written).size(), 0) << c.file;
    }
    PreparedReport back;
    ASSERT_TRUE(loadPreparedReport(dir.filePath(QStringLiteral("r.fp3")), back));
    EXPECT_EQ(back.pageCount(), 4);
    EXPECT_TRUE(win.errors.isEmpty());
    // A missing directory makes the export fail with exactly one error, and that error names the
    // directory.
    EXPECT_FALSE(win.w->exportTo(PreviewFormat::Rtf, dir.filePath(QStringLiteral("no/such/dir/r.rtf"))));
    ASSERT_EQ(win.errors.size(), 1);
    EXPECT_TRUE(win.errors.front().contains(QStringLiteral("no/such/dir")))
        << win.errors.front().toStdString();
}

TEST(Preview, SpeaksTheLanguageOfTheTableItIsGiven) {
    QFile ru(QStringLiteral(TARVEX_SOURCE_DIR "/src/templates/engine-strings-ru.txt"));
    ASSERT_TRUE(ru.open(QIODevice::ReadOnly));
    QHash<QString, QString> table;
    // Each key=value line adds an entry; lines without '=' or starting with it are skipped, and
    // the value keeps everything after the first '=', so it may itself contain '='.
    for (const QString& line : QString::fromUtf8(ru.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char('=')))
            table.insert(line.left(eq), line.mid(eq + 1));
    }
    // The table is set before the window is built; the inner scope destroys that window before
    // setUiStrings({}) brings back the English texts for the next one.
    setUiStrings(table);
    {
        Window win(pages(2));
        EXPECT_EQ(win.w->windowTitle(), QStringLiteral("Предварительный просмотр - CommonReport"));
        EXPECT_EQ(win.w->action(PreviewPrint)->text(), QStringLiteral("Печать"));
        EXPECT_EQ(win.w->action(PreviewExport)->text(), QStringLiteral("Экспорт"));
    }
    setUiStrings({});
    Window english(pages(2));
    EXPECT_EQ(english.w->action(PreviewPrint)->text(), QStringLiteral("Print"));
}

QString pdfText(const QString& path) {
    QProcess p;
    // "-" sends the text to standard output; -layout keeps the page layout, and pdftotext ends
    // each page with a form feed, which the printing test counts.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PrintPages, PrintsThePrintersPageRangeAndShrinksPagesLargerThanThePaper) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    PreparedReport r = pages(5);
    // Index 2, the third page, is larger than A4 both ways, with text near its lower right corner;
    // "угол" must still appear in the PDF text.
    r.pages[2].size = QSizeF(1600, 2200); // larger than A4 both ways
    r.pages[2].elements.push_back({text(QRectF(1400, 2100, 150, 20), QStringLiteral("угол")), true});
    const struct {
        int from, to;
        QStringList expected;
    } cases[] = {
        {0, 0, {QStringLiteral("Страница 1"), QStringLiteral("Страница 5")}},
        {2, 3, {QStringLiteral("Страница 2"), QStringLiteral("Страница 3"), QStringLiteral("угол")}},
    };
    for (const auto& c : cases) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("print-%1-%2.pdf").arg(c.from).arg(c.to));
        printer.setOutputFileName(path);
        // The paper is matched to the report before the page range is set.
        matchPaperToReport(r, printer);
        // from and to count pages from 1, and 0 to 0 means all pages: 2 to 3 prints the second
        // page and the large third page with its "угол".
        printer.setFromTo(c.from, c.to);
        int calls = 0;
        QString error;
        // The callback returns true on every call and counts the pages printed.
        ASSERT_TRUE(printPages(
            r, printer, {}, [&](int, int) { return ++calls > 0; }, &error))
            << error.toStdString();
        const QString txt = pdfText(path);
        for (const QString& e : c.expected)
            EXPECT_TRUE(txt.contains(e)) << e.toStdString() << " in pages " << c.from << "-" << c.to;
        // A range prints to - from + 1 pages (2 to 3 gives 2); from 0 prints all five.
        const int printed = c.from ? c.to - c.from + 1 : 5;
        EXPECT_EQ(calls, printed);
        EXPECT_EQ(txt.count(QLatin1Char('\f')), printed) << "one form feed per page";
        if (c.from == 2) {
            EXPECT_FALSE(txt.contains(QStringLiteral("Страница 1")));
        }
    }
}

} // namespace

// The warnings of preparing are listed in the window: a status-line button counts them and shows their
// list; a report without warnings has no such button.
TEST(Preview, ListsTheWarningsOfPreparing) {
    PreviewSettings s;
    // The error callback discards messages, so a failure shows no dialog.
    s.error = [](const QString&) {};
    s.warnings = {QStringLiteral("Cross1 (TfrxDBCrossView): data set 'Cross' is not bound"),
                  QStringLiteral("Memo3: cannot evaluate [KOD1]")};
    PreviewWindow w(pages(1), std::move(s));
    w.show();
    // The button is found by its object name, and its text must include the count of two warnings.
    auto* button = w.findChild<QToolButton*>(QStringLiteral("warningsButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().contains(QLatin1String("2")));
    auto* list = w.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // The list stays hidden until the button is clicked.
    EXPECT_FALSE(list->isVisible());
    button->click();
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(),
              QStringLiteral("Cross1 (TfrxDBCrossView): data set 'Cross' is not bound"));

    PreviewSettings clean;
    clean.error = [](const QString&) {};
    PreviewWindow quiet(pages(1), std::move(clean));
    // With no warnings the window has no button of that name.
    EXPECT_EQ(quiet.findChild<QToolButton*>(QStringLiteral("warningsButton")), nullptr);
}

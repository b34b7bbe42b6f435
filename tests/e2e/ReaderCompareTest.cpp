// The sample report's document exports opened in the programs their readers use — a web browser
// for HTML, LibreOffice for RTF and the spreadsheets — and compared with the report's own PDF:
// the same words in the same order, and in the browser at the same places on the same pages.

#include "E2eRun.h"
#include "ExportHtml.h"
#include "OfficeConvert.h"
#include "PreparedReportIo.h"
#include "Render.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");

struct Word {
    QString text;
    double x = 0; ///< left edge, points from the page's left
    double y = 0; ///< top edge, points from the page's top
};
using Page = std::vector<Word>;

QString decodeEntities(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

/// The words of every page of a PDF with their boxes, as pdftotext finds them.
std::vector<Page> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                       "xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Page> pages;
    for (const auto& m : tag.globalMatch(xml)) {
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back(
                {decodeEntities(m.captured(3)), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return pages;
}

/// The words of a page in reading order: lines top to bottom (words whose tops lie within 3 pt
/// are on one line), each line left to right.
QStringList readingOrder(Page page) {
    std::sort(page.begin(), page.end(), [](const Word& a, const Word& b) { return a.y < b.y; });
    QStringList out;
    for (size_t i = 0; i < page.size();) {
        size_t j = i;
        while (j < page.size() && page[j].y - page[i].y < 3)
            ++j;
        std::vector<Word> line(page.begin() + qsizetype(i), page.begin() + qsizetype(j));
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
        for (const Word& w : line)
            out << w.text;
        i = j;
    }
    return out;
}

/// Where two word lists first part, with a few words of context; empty when they are equal.
std::string firstDifference(const QStringList& got, const QStringList& want) {
    qsizetype i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    if (i == got.size() && i == want.size())
        return {};
    const auto around = [i](const QStringList& l) {
        return l.mid(std::max<qsizetype>(0, i - 3), 8).join(QLatin1Char(' '));
    };
    return QStringLiteral("word %1 of %2/%3: got \"%4\", want \"%5\"")
        .arg(i)
        .arg(got.size())
        .arg(want.size())
        .arg(around(got), around(want))
        .toStdString();
}

QStringList allWords(const std::vector<Page>& pages) {
    QStringList out;
    for (const Page& p : pages)
        out << readingOrder(p);
    return out;
}

/// The words of a PDF without the footer line of each page (the lowest line) and the clock.
QStringList bodyWords(const std::vector<Page>& pages) {
    QStringList out;
    for (const Page& page : pages) {
        if (page.empty())
            continue;
        const double bottom = std::max_element(page.begin(), page.end(), [](const Word& a, const Word& b) {
                                  return a.y < b.y;
                              })->y;
        Page body;
        std::copy_if(page.begin(), page.end(), std::back_inserter(body),
                     [&](const Word& w) { return bottom - w.y >= 3; });
        out << readingOrder(body);
    }
    return out;
}

QStringList numbersOf(const QStringList& words) {
    QStringList out;
    for (const QString& w : words) {
        bool number = false;
        w.toDouble(&number);
        if (number)
            out << w;
    }
    return out;
}

/// The length of the longest common subsequence of two word lists.
qsizetype commonSubsequence(const QStringList& a, const QStringList& b) {
    std::vector<qsizetype> row(size_t(b.size()) + 1, 0), next(row.size(), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            next[size_t(j)] =
                a[i] == b[j] ? row[size_t(j) + 1] + 1 : std::max(row[size_t(j)], next[size_t(j) + 1]);
        std::swap(row, next);
    }
    return row[0];
}

/// A document laid out anew by its reader (no page footers, its own page breaks, table headings
/// not repeated) against the report's PDF: every number in the same order, and every other word
/// of the report there.
void expectSameContent(const std::vector<Page>& got, const std::vector<Page>& report) {
    const QStringList gotWords = allWords(got);
    const QStringList wantWords = bodyWords(report);
    ASSERT_GT(numbersOf(wantWords).size(), 100);
    // Every number there as often as in the report, and in the report's order: a reader that
    // reflows the page may move a word or two that overlapped on the page (chart labels), no more.
    QStringList gotNumbers = numbersOf(gotWords), wantNumbers = numbersOf(wantWords);
    EXPECT_GE(commonSubsequence(gotNumbers, wantNumbers), wantNumbers.size() - 2)
        << firstDifference(gotNumbers, wantNumbers);
    gotNumbers.sort();
    wantNumbers.sort();
    EXPECT_EQ(firstDifference(gotNumbers, wantNumbers), std::string());
    for (const QString& w : wantWords)
        EXPECT_TRUE(gotWords.contains(w)) << "\"" << w.toStdString() << "\" is missing";
}

/// Publishes the sample and has tarvexprint export it in `format` to `file`.
void exportSample(E2eRun& e2e, int format, const QString& file) {
    ASSERT_EQ(e2e.host({QStringLiteral("publish"), kSample, QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=%1").arg(format),
                        QStringLiteral("--set"), QStringLiteral("printSettings.szExport_File=") + file}),
              0);
    ASSERT_EQ(e2e.print(QStringLiteral("8193")), 0);
    ASSERT_EQ(e2e.errors(), QStringList{}) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
}

/// Prints a web page to PDF in headless Chromium; empty when the browser failed.
QString browserPdf(const QString& browser, const QString& html, const QString& outDir) {
    const QString pdf = QDir(outDir).filePath(QStringLiteral("browser.pdf"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                      QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                      QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                      QStringLiteral("--user-data-dir=") + QDir(outDir).filePath(QStringLiteral("profile")),
                      QStringLiteral("--no-pdf-header-footer"), QStringLiteral("--print-to-pdf=") + pdf,
                      QUrl::fromLocalFile(html).toString()});
    if (!p.waitForFinished(180000) || !QFile::exists(pdf))
        return {};
    return pdf;
}

/// Where `text` first stands on `page`; none when it is not there.
const Word* find(const Page& page, const QString& text) {
    for (const Word& w : page)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString findBrowser() {
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

TEST(ReaderCompare, BrowserShowsTheReportsPagesWhereThePdfShowsThem) {
    // The sample's prepared pages, footers included, written as PDF and as HTML by the engine;
    // the browser's print of the HTML must put every word where the PDF has it.
    const QString browser = findBrowser();
    if (browser.isEmpty())
        GTEST_SKIP()
            << "Chromium is not installed (package chromium): the HTML export was not opened in a browser";
    E2eRun e2e;
    const QString fp3 = e2e.dir.filePath(QStringLiteral("report.fp3"));
    exportSample(e2e, 8, fp3);
    tarvex::engine::PreparedReport prepared;
    QString error;
    ASSERT_TRUE(tarvex::engine::loadPreparedReport(fp3, prepared, &error)) << error.toStdString();
    const QString pdf = e2e.dir.filePath(QStringLiteral("report.pdf"));
    const QString html = e2e.dir.filePath(QStringLiteral("report.html"));
    ASSERT_TRUE(tarvex::engine::exportPdf(prepared, pdf, &error)) << error.toStdString();
    ASSERT_TRUE(tarvex::engine::exportHtml(prepared, html, {}, &error)) << error.toStdString();
    const QString shown = browserPdf(browser, html, e2e.dir.path());
    ASSERT_FALSE(shown.isEmpty()) << "the browser printed nothing";

    const std::vector<Page> report = pdfWords(pdf);
    const std::vector<Page> browserPages = pdfWords(shown);
    ASSERT_GT(report.size(), 1u);
    ASSERT_EQ(browserPages.size(), report.size()) << "one browser page per report page";
    for (size_t i = 0; i < report.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(i + 1).toStdString());
        // Every word stands where the PDF has it, within 3 points (words that stand more than once
        // are matched in turn): the passport values, the peak rows, the footers, the chart labels.
        ASSERT_EQ(browserPages[i].size(), report[i].size())
            << firstDifference(readingOrder(browserPages[i]), readingOrder(report[i]));
        std::vector<bool> used(browserPages[i].size(), false);
        for (const Word& w : report[i]) {
            bool placed = false;
            for (size_t k = 0; k < browserPages[i].size() && !placed; ++k) {
                const Word& b = browserPages[i][k];
                if (!used[k] && b.text == w.text && std::abs(b.x - w.x) < 3.0 && std::abs(b.y - w.y) < 3.0)
                    used[k] = placed = true;
            }
            EXPECT_TRUE(placed) << "\"" << w.text.toStdString() << "\" at " << w.x << ", " << w.y;
        }
        const QString footer = QStringLiteral("%1/%2").arg(i + 1).arg(report.size());
        EXPECT_NE(find(browserPages[i], footer), nullptr) << footer.toStdString();
    }
}

TEST(ReaderCompare, BrowserShowsEveryWordOfTheProgramsHtmlExport) {
    // The program's own HTML export leaves the page footers out, so its pages break elsewhere:
    // the browser must still show every other word of the report, in the report's order.
    const QString browser = findBrowser();
    if (browser.isEmpty())
        GTEST_SKIP()
            << "Chromium is not installed (package chromium): the HTML export was not opened in a browser";
    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("report.pdf"));
    const QString html = e2e.dir.filePath(QStringLiteral("report.html"));
    exportSample(e2e, 6, pdf);
    exportSample(e2e, 3, html);
    const QString shown = browserPdf(browser, html, e2e.dir.path());
    ASSERT_FALSE(shown.isEmpty()) << "the browser printed nothing";
    expectSameContent(pdfWords(shown), pdfWords(pdf));
}

TEST(ReaderCompare, WriterReadsTheRtfExportWithTheReportsWordsInOrder) {
    const QString office = office::find();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-writer-nogui)";
    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("report.pdf"));
    const QString rtf = e2e.dir.filePath(QStringLiteral("report.rtf"));
    exportSample(e2e, 6, pdf);
    exportSample(e2e, 0, rtf);
    const QString outDir = e2e.dir.filePath(QStringLiteral("writer"));
    QDir().mkpath(outDir);
    const QString converted = office::convert(office, rtf, QStringLiteral("pdf"), outDir);
    ASSERT_FALSE(converted.isEmpty()) << "LibreOffice could not read the RTF";
    expectSameContent(pdfWords(converted), pdfWords(pdf));
}

TEST(ReaderCompare, CalcFindsEveryValueOfTheReportInACell) {
    const QString office = office::find();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui)";
    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("report.pdf"));
    exportSample(e2e, 6, pdf);
    // The numbers of the report: every word that reads as a number.
    QStringList values;
    for (const QString& w : allWords(pdfWords(pdf))) {
        bool number = false;
        w.toDouble(&number);
        if (number && !values.contains(w))
            values << w;
    }
    ASSERT_GT(values.size(), 100);
    for (const auto& [format, name] : {std::pair{1, "report.xml"}, std::pair{2, "report.xlsx"}}) {
        SCOPED_TRACE(name);
        const QString file = e2e.dir.filePath(QLatin1String(name));
        exportSample(e2e, format, file);
        const QString outDir = e2e.dir.filePath(QStringLiteral("calc-%1").arg(format));
        QDir().mkpath(outDir);
        const QString csv = office::convert(office, file, office::kCsv, outDir);
        ASSERT_FALSE(csv.isEmpty()) << "LibreOffice could not read the spreadsheet";
        static const QRegularExpression space(QStringLiteral("\\s+"));
        QStringList cells;
        for (const QStringList& row : office::csvRows(csv))
            cells << office::filled(row);
        for (const QString& v : values)
            EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const QString& c) {
                return c.split(space).contains(v);
            })) << v.toStdString();
    }
}

} // namespace

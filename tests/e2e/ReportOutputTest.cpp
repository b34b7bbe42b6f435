// The sample chromatogram report end to end through the engine's document exports, the
// prepared-report file, a real print queue and the no-printer path.

#include "E2eRun.h"
#include "OfficeConvert.h"
#include "PreparedReportIo.h"
#include "QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Runs the bundled sample job through the program's publish-then-print path and checks each output
// route: document exports read back with PDF tools, an XML parser and LibreOffice, a progress log
// for a large synthetic export, the fallback when no printer exists, and a real cups-pdf queue.
// Each step publishes the job with E2eRun::host and printSettings overrides, then runs print with
// a mask, mostly through printSample. run, pdfPages and hasRow turn external tools' output into
// values the tests compare. The cups-pdf test needs a QGuiApplication first, because Qt's printer
// list sets the index the program is given.
const QString kSample = QStringLiteral(TARVEX_SOURCE_DIR "/examples/natural-gas.json");
// A peak row of the sample as the report prints it: number, time, detector, name, height.
const QStringList kPeakRow = {QStringLiteral("0.720"), QStringLiteral("ПИД"), QStringLiteral("Метан"),
                              QStringLiteral("850.000")};

// Waits at most two minutes, then reads standard output either way, so a slow tool yields whatever
// it had written by then.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo prints a "Pages:" line; the result is -1 when its output holds no such line.
int pdfPages(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Publishes the sample with `sets` and runs tarvexprint `mask`; the program must say nothing wrong.
void printSample(E2eRun& e2e, const QString& mask, const QStringList& sets) {
    // Each setting becomes its own flag pair, e.g. sets {a=1, b=2} give: publish sample --set a=1
    // --set b=2.
    QStringList args{QStringLiteral("publish"), kSample};
    for (const QString& s : sets)
        args << QStringLiteral("--set") << s;
    // A failed ASSERT inside a void helper returns from the helper only; the calling test carries
    // on.
    ASSERT_EQ(e2e.host(args), 0);
    ASSERT_EQ(e2e.print(mask), 0);
}

// The two overrides that turn a print run into a file export; callers pair each format number with
// a matching file extension.
QStringList exportTo(int format, const QString& file) {
    return {QStringLiteral("printSettings.bExport_Format=%1").arg(format),
            QStringLiteral("printSettings.szExport_File=") + file};
}

/// True when one line (row) of `text` holds all of `cells` in order.
bool hasRow(const QString& text, const QStringList& cells) {
    // Text is searched line by line, so cells split across lines never count as a row.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype at = 0;
        bool all = true;
        for (const QString& c : cells) {
            // Each cell is searched from the end of the previous match, so order matters but any
            // gap is allowed: "1  0.720  ПИД  Метан  850.000" matches kPeakRow, the same cells
            // reversed do not. indexOf also matches inside longer words.
            at = line.indexOf(c, at);
            if (at < 0) {
                all = false;
                break;
            }
            at += c.size();
        }
        if (all)
            return true;
    }
    return false;
}

// All formats come from one E2eRun; each export republishes the job with its own format and file.
TEST(ReportOutput, EveryEngineFormatOfTheSampleOpensInAReader) {
    const QString office = office::find();
    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("sample.pdf"));
    // The PDF comes first; more than one page makes the per-page footer check below meaningful.
    printSample(e2e, QStringLiteral("8193"), exportTo(6, pdf));
    const int pages = pdfPages(pdf);
    ASSERT_GT(pages, 1);

    // Prepared report: the same pages, with the peak rows.
    const QString fp3 = e2e.dir.filePath(QStringLiteral("sample.fp3"));
    // The prepared-report file is loaded back through the engine's reader rather than a text tool.
    printSample(e2e, QStringLiteral("8193"), exportTo(8, fp3));
    EXPECT_EQ(e2e.errors(), QStringList{});
    tarvex::engine::PreparedReport prepared;
    QString error;
    ASSERT_TRUE(tarvex::engine::loadPreparedReport(fp3, prepared, &error)) << error.toStdString();
    // Each page carries its footer "page/pages": all pages are there, in order.
    for (int i = 0; i < prepared.pageCount(); ++i)
        EXPECT_TRUE(
            prepared.pageTexts(i).contains(QStringLiteral("%1/%2").arg(i + 1).arg(prepared.pageCount())))
            << i;
    // Spot-checks one peak's name and height anywhere in the prepared pages.
    EXPECT_TRUE(prepared.allTexts().contains(QStringLiteral("Метан")));
    EXPECT_TRUE(prepared.allTexts().contains(QStringLiteral("850.000")));

    // HTML: well-formed, the peak row's texts in order on one row of text boxes.
    const QString html = e2e.dir.filePath(QStringLiteral("sample.html"));
    printSample(e2e, QStringLiteral("8193"), exportTo(3, html));
    EXPECT_EQ(e2e.errors(), QStringList{});
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // QXmlStreamReader accepts only well-formed XML, so any HTML that isn't also valid XML fails
    // at the hasError check.
    QXmlStreamReader xml(&file);
    QStringList texts;
    int pageBoxes = 0;
    while (!xml.atEnd()) {
        // Only div start tags count: class "page" is a page box, class "t" a text box whose whole
        // text, children included, is collected in document order.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("div"))
            continue;
        const auto cls = xml.attributes().value(QStringLiteral("class"));
        if (cls == QLatin1String("page"))
            ++pageBoxes;
        else if (cls == QLatin1String("t"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " line " << xml.lineNumber();
    EXPECT_GT(pageBoxes, 1);
    // indexOf gives the first occurrence; with it at index 10, mid(8, 4) takes boxes 8 to 11:
    // time, detector, name, height.
    const qsizetype methane = texts.indexOf(QStringLiteral("Метан"));
    // At least 2, so methane - 2 stays a valid start for mid.
    ASSERT_GE(methane, 2);
    EXPECT_EQ(texts.mid(methane - 2, 4), (QStringList{QStringLiteral("0.720"), QStringLiteral("ПИД"),
                                                      QStringLiteral("Метан"), QStringLiteral("850.000")}));
    // The HTML export must leave a non-empty sample.files folder beside it.
    EXPECT_FALSE(QDir(e2e.dir.filePath(QStringLiteral("sample.files"))).isEmpty())
        << "the chromatogram picture beside it";

    // The PDF, prepared-report and HTML checks have already run; skipping only drops the
    // LibreOffice read-backs.
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc-nogui, libreoffice-writer-nogui): "
                        "RTF, XML and XLS were not read back";
    // Per format: the file to export and the LibreOffice filter that reads it back, plain text for
    // RTF and CSV for both spreadsheets.
    const struct {
        int format;
        const char* file;
        QString filter;
    } documents[] = {
        {0, "sample.rtf", QStringLiteral("txt:Text")},
        {1, "sample.xml", office::kCsv},
        {2, "sample.xlsx", office::kCsv},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.file);
        const QString path = e2e.dir.filePath(QLatin1String(d.file));
        printSample(e2e, QStringLiteral("8193"), exportTo(d.format, path));
        EXPECT_EQ(e2e.errors(), QStringList{});
        // One output folder per format, since sample.xml and sample.xlsx would both convert to
        // sample.csv in a shared folder.
        const QString outDir = e2e.dir.filePath(QStringLiteral("read-%1").arg(d.format));
        QDir().mkpath(outDir);
        const QString converted = office::convert(office, path, d.filter, outDir);
        ASSERT_FALSE(converted.isEmpty()) << "LibreOffice could not read the file";
        // RTF is checked as text: the heading word, and the peak row's cells on consecutive lines.
        if (d.format == 0) {
            const QString txt = office::readText(converted);
            EXPECT_TRUE(txt.contains(QStringLiteral("Хроматограмма")));
            // A word processor reads table cells one per paragraph: the row's cells follow each other.
            EXPECT_TRUE(txt.contains(kPeakRow.join(QLatin1Char('\n')))) << "peak row of the table";
        } else {
            // The first filled cell of each row is skipped; the next four must equal kPeakRow
            // exactly, and once found, later rows are not compared.
            bool found = false;
            for (const QStringList& row : office::csvRows(converted))
                found = found || office::filled(row).mid(1, 4) == kPeakRow;
            EXPECT_TRUE(found) << "a spreadsheet row: 1, 0.720, ПИД, Метан, 850.000";
        }
    }
}

// A synthetic job with 900 peaks makes the XLSX export long enough to log its progress at least
// five times.
TEST(ReportOutput, LongExportTellsItsProgressOnStandardError) {
    E2eRun e2e;
    const QString job = e2e.dir.filePath(QStringLiteral("big.json"));
    ASSERT_EQ(e2e.host({QStringLiteral("synth"), QStringLiteral("--peaks"), QStringLiteral("900"), job}), 0);
    const QString out = e2e.dir.filePath(QStringLiteral("big.xlsx"));
    ASSERT_EQ(e2e.host({QStringLiteral("publish"), job, QStringLiteral("--set"),
                        QStringLiteral("printSettings.bExport_Format=2"), QStringLiteral("--set"),
                        QStringLiteral("printSettings.szExport_File=") + out}),
              0);
    ASSERT_EQ(e2e.print(QStringLiteral("8193")), 0);
    EXPECT_EQ(e2e.errors(), QStringList{});
    QStringList progress;
    // section(": ", -1) keeps what follows the last separator, e.g. "tarvexprint: log: Запись
    // файла: 40%" gives "40%".
    for (const QString& line : e2e.stderrLines)
        if (line.startsWith(QStringLiteral("tarvexprint: log: Запись файла: ")))
            progress << line.section(QStringLiteral(": "), -1);
    ASSERT_GE(progress.size(), 5) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
    // Progress must end at exactly 100%, not merely reach it somewhere.
    EXPECT_EQ(progress.back(), QStringLiteral("100%"));
    EXPECT_GT(QFileInfo(out).size(), 0);
}

TEST(ReportOutput, NoPrinterKeepsTheReportAsPdfAndThePreviewStillOpens) {
    E2eRun e2e;
    // HOME points into the test folder, so the kept PDF lands at Documents/CommonReport-… inside
    // it and not in the real home.
    e2e.env.insert(QStringLiteral("HOME"), e2e.dir.path());
    printSample(e2e, QStringLiteral("1"), {QStringLiteral("printSettings.iPrinter_Index=-2")});
    const QStringList errors = e2e.errors();
    // Exactly two error lines: the fixed no-printer message, then the path of the PDF kept in its
    // place.
    ASSERT_EQ(errors.size(), 2) << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(errors[0], QStringLiteral("Не установлен ни один принтер. Отчет не напечатан."));
    const QString prefix = QStringLiteral("Отчет сохранен в файле PDF: ");
    ASSERT_TRUE(errors[1].startsWith(prefix)) << errors[1].toStdString();
    // The path is everything after the prefix, checked below to lie under the redirected home.
    const QString kept = errors[1].mid(prefix.size());
    EXPECT_TRUE(kept.startsWith(e2e.dir.filePath(QStringLiteral("Documents/CommonReport-"))))
        << kept.toStdString();
    // The kept file must hold the peak row on one line of pdftotext's layout output.
    EXPECT_TRUE(hasRow(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), kept, QStringLiteral("-")}), kPeakRow));

    // A fresh run with its own folder, so the preview's page images can't come from the first run.
    E2eRun preview;
    printSample(preview, QStringLiteral("65537"), {QStringLiteral("printSettings.iPrinter_Index=-2")});
    EXPECT_EQ(preview.errors(), QStringList{});
    EXPECT_TRUE(QFile::exists(preview.dir.filePath(QStringLiteral("preview/page-1.png"))));
}

/// The cups-pdf queue to print on (the test set-up's own first) and the folder it writes to.
struct PdfQueue {
    // Empty when no cups-pdf queue was found; callers test this before using folder.
    QString name;
    // An absolute path once ${HOME} and ${USER} are expanded.
    QString folder;
};

PdfQueue findPdfQueue() {
    PdfQueue q;
    // Without lpstat no queue can be found, and the empty name makes the caller skip.
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        return q;
    static const QRegularExpression device(QStringLiteral("^device for ([^:]+): cups-pdf:/"));
    for (const QString& line :
         run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).split(QLatin1Char('\n'))) {
        const auto m = device.match(line);
        // The first cups-pdf queue is kept unless one named TarvexPDF appears: queues A, TarvexPDF
        // give TarvexPDF; A, B give A.
        if (m.hasMatch() && (q.name.isEmpty() || m.captured(1) == QLatin1String("TarvexPDF")))
            q.name = m.captured(1);
    }
    if (q.name.isEmpty())
        return q;
    // cups-pdf reads the queue's own settings first, then the common ones; its default is ~/PDF.
    const passwd* pw = ::getpwuid(::getuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
    // Used when neither configuration file has an Out line.
    q.folder = QStringLiteral("${HOME}/PDF");
    // The queue's own file comes first; the first file with an Out line wins and the loop stops.
    for (const QString& conf : {QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(q.name),
                                QStringLiteral("/etc/cups/cups-pdf.conf")}) {
        QFile f(conf);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // MultilineOption lets ^ and $ match at each line, so Out is found anywhere in the file.
        static const QRegularExpression out(QStringLiteral("^Out\\s+(.+)$"),
                                            QRegularExpression::MultilineOption);
        const auto m = out.match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch()) {
            q.folder = m.captured(1).trimmed();
            break;
        }
    }
    // E.g. "/var/spool/cups-pdf/${USER}" for user u becomes "/var/spool/cups-pdf/u".
    q.folder.replace(QStringLiteral("${HOME}"), home).replace(QStringLiteral("${USER}"), user);
    return q;
}

TEST(ReportOutput, SampleReportPrintsOnTheCupsPdfQueue) {
    const PdfQueue queue = findPdfQueue();
    if (queue.name.isEmpty())
        GTEST_SKIP() << "no cups-pdf print queue: install cups and printer-driver-cups-pdf and run "
                        "scripts/print-queue.sh as root";
    // The program numbers printers as Qt lists them.
    static int argc = 1;
    // QGuiApplication requires argc and argv to stay valid for its whole lifetime, hence static
    // storage.
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    // Offscreen needs no display; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only one application object may exist per process, so an existing one is reused.
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // The position in Qt's list is the value iPrinter_Index is given below.
    const qsizetype index = printers.indexOf(queue.name);
    ASSERT_GE(index, 0) << "Qt does not list the queue " << queue.name.toStdString();

    E2eRun e2e;
    const QString pdf = e2e.dir.filePath(QStringLiteral("sample.pdf"));
    // A PDF export of the same job gives the page count the printed file must match.
    printSample(e2e, QStringLiteral("8193"), exportTo(6, pdf));
    const int pages = pdfPages(pdf);

    // One second back, so a file stamped in whole seconds at the start still counts as new.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    printSample(e2e, QStringLiteral("1"), {QStringLiteral("printSettings.iPrinter_Index=%1").arg(index)});
    EXPECT_EQ(e2e.errors(), QStringList{});
    EXPECT_TRUE(e2e.stderrLines.contains(QStringLiteral("tarvexprint: log: Отчет отправлен на принтер ") +
                                         queue.name))
        << e2e.stderrLines.join(QLatin1Char('\n')).toStdString();

    // The job is done when the queue is empty again; then its PDF is complete.
    QString printed;
    // Polls once a second for up to 120 s; a file is looked for only once lpstat -o shows the
    // queue empty.
    for (int waited = 0; waited < 120 && printed.isEmpty(); ++waited) {
        QThread::sleep(1);
        if (!run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue.name}).trimmed().isEmpty())
            continue;
        const QFileInfoList made =
            QDir(queue.folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        // The newest PDF must be dated after the start and non-empty, so a leftover from an
        // earlier run is never taken.
        if (!made.isEmpty() && made.front().lastModified() >= started && made.front().size() > 0)
            printed = made.front().filePath();
    }
    ASSERT_FALSE(printed.isEmpty()) << "no PDF appeared in " << queue.folder.toStdString();
    EXPECT_EQ(pdfPages(printed), pages);
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Хроматограмма")));
    EXPECT_TRUE(hasRow(text, kPeakRow)) << text.left(3000).toStdString();
    // Removed so later runs don't see it in the shared folder.
    QFile::remove(printed);
}

} // namespace

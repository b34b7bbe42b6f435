/*
 * Turns a prepared report into output on one of two paths. The print path sets up a QPrinter from
 * the request, may show the print dialog, and prints with a progress callback. The preview path
 * opens the preview window, or, without a display, writes the pages as PNG files. Whenever nothing
 * can be printed or the printer fails, the pages are written to a timestamped PDF file instead.
 * OutputPrepared chooses between the two paths, and the preview's print button reuses setUpPrinter
 * through a copy of the request captured in a lambda.
 */
#include "ReportOutput.h"

#include "Bilingual.h"
#include "PdfOutputSettings.h"
#include "PreviewWindow.h"
#include "PrintPages.h"
#include "Prompt.h"
#include "Render.h"
#include "Report.h"
#include "ReportSession.h"
#include "RunDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace tarvex::reports {

namespace {

using tarvex::Pick;

// Below this many pages the work is too quick for a progress display to help.
constexpr int kManyPages = 10;

// Paper codes the host uses (the Windows paper numbers) for the sizes a laboratory prints on.
QPageSize::PageSizeId paperForCode(int code) {
    // Any code not listed, including 0, gives Custom, which tells applySetup to look at the
    // explicit paper length and width instead.
    switch (code) {
    case 1: return QPageSize::Letter;
    case 5: return QPageSize::Legal;
    case 8: return QPageSize::A3;
    case 9: return QPageSize::A4;
    case 11: return QPageSize::A5;
    case 12: return QPageSize::B4;
    case 13: return QPageSize::B5;
    default: return QPageSize::Custom;
    }
}

// A named paper wins over explicit dimensions; with neither, the paper matchPaperToReport chose
// stays. Example: p1=9 gives A4 whatever p2 and p3 hold; p1=0, p2=2970, p3=2100 gives a 210 × 297
// mm page.
void applySetup(QPrinter& printer, const PageSetup& s) {
    const QPageSize::PageSizeId id = paperForCode(s.param(1));
    if (id != QPageSize::Custom) {
        printer.setPageSize(QPageSize(id));
    } else if (s.param(2) > 0 && s.param(3) > 0) {
        // Paper length and width in tenths of a millimetre.
        printer.setPageSize(QPageSize(QSizeF(s.param(3) / 10.0, s.param(2) / 10.0), QPageSize::Millimeter));
    }
    printer.setPageOrientation(s.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Duplex code 2 is the long side and 3 the short side; every other code, 0 and 1 included,
    // turns duplex off.
    switch (s.param(5)) {
    case 2: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case 3: printer.setDuplex(QPrinter::DuplexShortSide); break;
    default: printer.setDuplex(QPrinter::DuplexNone); break;
    }
    // Only a count above one is applied; 0 or 1 leaves the printer's own copy count.
    if (s.param(9) > 1)
        printer.setCopyCount(s.param(9));
}

// The printer of the request: the named one when the system has it, else the default. Pages set
// their own paper unless the host sent page parameters.
void setUpPrinter(QPrinter& printer, const tarvex::engine::PreparedReport& prepared,
                  const PrintRequest& request) {
    // printerInfo returns a null entry when the system has no printer of that name, so a stale
    // name falls through to the default below.
    if (!request.printerName.isEmpty() && !QPrinterInfo::printerInfo(request.printerName).isNull()) {
        printer.setPrinterName(request.printerName);
    } else {
        if (!request.printerName.isEmpty())
            tarvex::prompt().log(
                Pick(QStringLiteral("Принтер %1 не найден, печать на принтер по умолчанию\r\n"
                                    "The printer %1 is not found; printing on the default printer"))
                    .arg(request.printerName));
        // The system may report no default even when printers exist; then the first available one
        // is taken. If there is none, the printer name is left as QPrinter set it.
        QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            chosen = QPrinterInfo::availablePrinters().front();
        if (!chosen.isNull())
            printer.setPrinterName(chosen.printerName());
    }
    // The order matters: the report's own paper is set first, so the host's page parameters in
    // applySetup can override it.
    tarvex::engine::matchPaperToReport(prepared, printer);
    if (request.applyPageSetup)
        applySetup(printer, request.pageSetup);
    // The title also becomes the job name the print queue shows.
    printer.setDocName(request.title);
    printer.setColorMode(request.monochrome ? QPrinter::GrayScale : QPrinter::Color);
    // Full-page mode makes page coordinates cover the whole sheet rather than only the printable
    // area.
    printer.setFullPage(true);
}

// Where a report that could not be printed is kept: the user's documents folder, else the
// temporary folder; the name says which report and when.
QString keptPdfPath(const QString& title) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is unknown or cannot be created falls back to the temporary folder.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::tempPath();
    QString base = title.isEmpty() ? QStringLiteral("report") : title;
    // Characters that file names may not contain are replaced by underscores, so a title "A/B"
    // becomes "A_B".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(dir).filePath(QStringLiteral("%1-%2.pdf").arg(base, stamp));
    // When the timestamped name is taken, -2, -3 and so on are appended until the name is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1-%2-%3.pdf").arg(base, stamp).arg(n));
    return path;
}

// Keeps the pages as a PDF file; the text says where, or that even that failed.
QString keepAsPdf(const tarvex::engine::PreparedReport& prepared, const PrintRequest& request) {
    // The PDF keeps the request's colour mode, so it looks like the print would have.
    const QString path = keptPdfPath(request.title);
    tarvex::engine::RenderOptions options;
    options.monochrome = request.monochrome;
    QString error;
    // The kept file is archival and signed as the settings ask, like an exported one.
    const auto document = tarvex::signing::pdfDocumentOptions(
        tarvex::signing::PdfOutputSettings::read(),
        tarvex::runDocumentTitle().isEmpty() ? request.title : tarvex::runDocumentTitle(),
        tarvex::runDocumentAuthor(), &error);
    // document is empty when the signing settings cannot be turned into PDF options; error then
    // already holds the reason, and exportPdf is not tried.
    if (document && tarvex::engine::exportPdf(prepared, path, *document, &error, options))
        return Pick(QStringLiteral("Отчет сохранен в файле PDF:\r\nThe report was saved as a PDF file:")) +
               QLatin1Char(' ') + QDir::toNativeSeparators(path);
    return Pick(QStringLiteral(
               "Отчет не удалось сохранить в файле PDF:\r\nThe report could not be saved as a PDF file:")) +
           QLatin1Char(' ') + error;
}

} // namespace

// Short reports get an empty callback, so no dialog flashes and nothing is logged.
tarvex::engine::ProgressFn ReportProgress(const QString& what, int pageCount) {
    if (pageCount < kManyPages)
        return {};
    struct State {
        int lastTenth = -1;
        std::unique_ptr<QProgressDialog> dialog;
    };
    // The state sits behind a shared pointer because the callback is copied around; every copy
    // then sees the same last tenth and the same dialog.
    auto state = std::make_shared<State>();
    return [state, what](int done, int total) {
        if (tarvex::isHeadless()) {
            // Example: 37 of 120 pages gives 370 / 120 = 3, logged as "30%". A total of 0 counts
            // as done (100%). Only a change of tenth is logged, so a run logs at most eleven
            // lines.
            const int tenth = total > 0 ? std::clamp(done * 10 / total, 0, 10) : 10;
            if (tenth != state->lastTenth) {
                state->lastTenth = tenth;
                tarvex::prompt().log(QStringLiteral("%1: %2%").arg(what).arg(tenth * 10));
            }
            // Without a display there is no Cancel, so the work always continues.
            return true;
        }
        // The dialog is made on the first call, with that call's total. The 300 ms minimum keeps
        // it hidden when the job finishes quickly.
        if (!state->dialog) {
            state->dialog =
                std::make_unique<QProgressDialog>(what, Pick(QStringLiteral("Отмена\r\nCancel")), 0, total);
            state->dialog->setWindowModality(Qt::ApplicationModal);
            state->dialog->setMinimumDuration(300);
        }
        // The maximum is reset on every call in case the total changes during the run.
        state->dialog->setMaximum(total);
        state->dialog->setValue(done);
        // Pending events are handled here so that the dialog repaints and a click on Cancel
        // registers while the work runs.
        QCoreApplication::processEvents();
        return !state->dialog->wasCanceled();
    };
}

bool PrintPrepared(const tarvex::engine::PreparedReport& prepared, const PrintRequest& request) {
    // On this path nothing reaches a printer, but the pages are kept as PDF and the message names
    // the file.
    if (request.noPrinter || QPrinterInfo::availablePrinters().isEmpty()) {
        // Nothing to print on; the pages are not lost.
        tarvex::prompt().error(Pick(QStringLiteral("Не установлен ни один принтер. Отчет не напечатан.\r\nNo "
                                                   "printer is installed. The report was not printed.")) +
                               QStringLiteral("\r\n") + keepAsPdf(prepared, request));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, prepared, request);

    if (request.showDialog) {
        // The dialog is skipped without a display, but the job is still printed with the settings
        // made above.
        if (tarvex::isHeadless()) {
            tarvex::prompt().log(Pick(QStringLiteral("Нет дисплея: печать без диалога принтера\r\n"
                                                     "No display: printing without the printer dialog")));
        } else {
            QPrintDialog dialog(&printer);
            // The upper bound is at least 1, so a report with no pages still gives the dialog a
            // valid range.
            dialog.setMinMax(1, std::max(1, prepared.pageCount()));
            // Closing the dialog without accepting prints nothing and shows no message.
            if (dialog.exec() != QDialog::Accepted)
                return false;
        }
    }

    tarvex::engine::RenderOptions options;
    options.monochrome = request.monochrome;
    QString error;
    const auto progress = ReportProgress(Pick(QStringLiteral("Печать\r\nPrinting")), prepared.pageCount());
    if (tarvex::engine::printPages(prepared, printer, options, progress, &error)) {
        tarvex::prompt().log(
            Pick(QStringLiteral("Отчет отправлен на принтер %1\r\nThe report was sent to the printer %1"))
                .arg(printer.printerName()));
        return true;
    }
    // The failure message carries the engine's reason followed by where the PDF copy went, or why
    // it too failed.
    tarvex::prompt().error(Pick(QStringLiteral("Ошибка принтера\r\nPrinter error")) + QStringLiteral(": ") +
                           error + QStringLiteral("\r\n") + keepAsPdf(prepared, request));
    return false;
}

void PreviewPrepared(const tarvex::engine::PreparedReport& prepared, const PreviewRequest& request) {
    tarvex::engine::RenderOptions options;
    options.monochrome = request.monochrome;
    if (tarvex::isHeadless()) {
        // Images written without a display also show objects that are not printed.
        options.includeNonPrintable = true;
        QString dir = qEnvironmentVariable("TARVEX_PREVIEW_DIR");
        if (dir.isEmpty()) {
            // Auto-removal is off so the folder and its pages outlive this scope, since the log
            // names the folder.
            QTemporaryDir temp(QDir::temp().filePath(QStringLiteral("tarvexprint-preview-XXXXXX")));
            temp.setAutoRemove(false);
            dir = temp.path();
        }
        // Needed when the folder comes from the environment variable and does not exist yet.
        QDir().mkpath(dir);
        QString error;
        const QStringList files =
            tarvex::engine::exportImages(prepared, QDir(dir).filePath(QStringLiteral("page.png")),
                                         QStringLiteral("PNG"), 96, &error, options);
        // An empty list means the export failed; error then tells why.
        if (files.isEmpty())
            tarvex::prompt().error(error);
        else
            tarvex::prompt().log(
                QStringLiteral("preview without a display: %1 page(s) in %2").arg(files.size()).arg(dir));
        return;
    }

    tarvex::engine::PreviewSettings settings;
    settings.title = request.title;
    settings.render = options;
    // Unknown button bits are masked off. The print button is also removed when no printer is
    // installed, even if the request did not say so.
    settings.buttons = request.buttons & tarvex::engine::PreviewAllButtons;
    if (request.print.noPrinter || QPrinterInfo::availablePrinters().isEmpty())
        settings.buttons &= ~unsigned(tarvex::engine::PreviewPrint);
    const PrintRequest print = request.print;
    const tarvex::engine::PreparedReport* pages = &prepared;
    // The lambda keeps a pointer to prepared. This holds only because the window's exec blocks
    // until the preview closes, while prepared is still alive.
    settings.setupPrinter = [print, pages](QPrinter& printer) { setUpPrinter(printer, *pages, print); };
    settings.error = [](const QString& text) { tarvex::prompt().error(text); };
    settings.warnings = request.warnings;
    tarvex::engine::PreviewWindow window(prepared, std::move(settings));
    window.exec();
}

QString PrintErrorMessage() {
    return Pick(
        QStringLiteral("При печати отчета произошла ошибка\r\nAt a press of the report there was an error"));
}

bool PrepareForOutput(tarvex::engine::Report& report, tarvex::engine::PreparedReport& prepared) {
    QString error;
    if (report.prepare(prepared, &error))
        return true;
    tarvex::prompt().error(PrintErrorMessage() + QStringLiteral("\r\n") + error);
    return false;
}

bool OutputPrepared(const tarvex::engine::PreparedReport& prepared, const PrintRequest& request, bool preview,
                    unsigned buttons, const QStringList& warnings) {
    // The preview path always returns true; only printing reports failure.
    if (!preview)
        return PrintPrepared(prepared, request);
    PreviewRequest shown;
    shown.title = request.title;
    shown.buttons = buttons;
    // Removes the print button when the host reports no printer; PreviewPrepared also removes it
    // when the system has none.
    if (request.noPrinter)
        shown.buttons &= ~static_cast<unsigned>(tarvex::engine::PreviewPrint);
    shown.monochrome = request.monochrome;
    shown.print = request;
    shown.warnings = warnings;
    PreviewPrepared(prepared, shown);
    return true;
}

// The index counts in the order availablePrinters lists them. The host's negative constants
// (default printer, none installed) and indexes past the end give an empty name, which
// setUpPrinter treats as the default printer.
QString PrinterNameAt(int index) {
    if (index < 0)
        return {};
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    return index < printers.size() ? printers[index].printerName() : QString();
}

} // namespace tarvex::reports

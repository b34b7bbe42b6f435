/*
 * WriteResultFile saves the current report in the format chosen by the print settings. It first
 * checks that a file name is given. An existing file must be confirmed for overwrite and must not
 * be held by another program. It then removes the companion signal file and, for the formats up to
 * ColumnTextOem when the settings ask, writes a new one before the main file. Page formats go
 * through a prepared report and an engine exporter, while PDF pages stream into a PdfPageWriter
 * during preparation. Workbooks and column listings come from the method rows or the chromatogram
 * tables, and writer errors are shown through the prompt layer with a false result.
 */
#include "ResultFile.h"

#include "Bilingual.h"
#include "ChromTableTexts.h"
#include "ColumnTextWriter.h"
#include "ExportHtml.h"
#include "ExportRtf.h"
#include "ExportSpreadsheetXml.h"
#include "ExportXlsx.h"
#include "JobRecord.h"
#include "MethodResultFiles.h"
#include "PdfOutputSettings.h"
#include "PdfPageWriter.h"
#include "PreparedReport.h"
#include "PreparedReportIo.h"
#include "Prompt.h"
#include "Render.h"
#include "ReportOutput.h"
#include "ReportSession.h"
#include "RunDocument.h"
#include "SignalWriter.h"
#include "TextExportWriter.h"
#include "WorkbookWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

using tarvex::Pick;

// Whether another program holds the file: it must open for reading and writing, and no one may
// hold a lock on it.
bool canTakeOver(const QString& fileName) {
    // A file that cannot be opened for reading and writing counts as held. The non-blocking
    // exclusive lock succeeds only if no one else holds a flock lock, and it is released at once.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return free;
}

// The result file's own wording of "cannot access the file" (the output files' message says "to
// file"; both are the system's texts for their places).
QString CannotAccessText() {
    return Pick(
        QStringLiteral("Невозможно получить доступ к файлу\r\nIt is impossible to get access to a file"));
}

// With a sink, each page is handed over as soon as it is prepared; without one, the pages stay in
// `prepared`. On failure, the print error message and the engine's text are shown on two lines.
bool prepare(tarvex::engine::Report& report, tarvex::engine::PreparedReport& prepared,
             const tarvex::engine::PageSink& sink = {}) {
    QString error;
    if (sink ? report.prepare(prepared, sink, &error) : report.prepare(prepared, &error))
        return true;
    tarvex::prompt().error(PrintErrorMessage() + QStringLiteral("\r\n") + error);
    return false;
}

// This always returns false, so a caller can write `written || reportError(error)`.
bool reportError(const QString& error) {
    tarvex::prompt().error(error);
    return false;
}

} // namespace

// "run.txt" has the suffix "txt", so left(4) plus "chrom" gives "run.chrom"; a name without a
// suffix, such as "run", also gives "run.chrom". Only the last suffix is replaced: "a.b.c" gives
// "a.b.chrom".
QString CompanionSignalName(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return fileName + QStringLiteral(".chrom");
    return fileName.left(fileName.size() - suffix.size()) + QStringLiteral("chrom");
}

bool WriteResultFile(ReportSession& data, JobRecord& chrom, tarvex::engine::Report& report,
                     bool chromTables) {
    // Called first so that data.monochrome is settled before it is copied into the render options.
    data.ChooseMonochrome();
    const PrintSettings& ps = data.printSettings;
    const QString fileName = ps.szExport_File();
    const int format = ps.bExport_Format();
    // A name made only of blanks counts as empty.
    if (fileName.trimmed().isEmpty()) {
        // The host names no file: nothing can be written, and the user must know.
        tarvex::prompt().error(Pick(QStringLiteral(
            "Не задано имя файла для записи результата\r\nNo file name is given for the result")));
        return false;
    }

    if (QFileInfo::exists(fileName)) {
        // If the user declines the overwrite, the function returns false without any message.
        if (!tarvex::prompt().confirm(
                fileName + Pick(QStringLiteral(
                               " Уже существует.Перезаписать файл?\r\nAlready exists. To rewrite a file?"))))
            return false;
        if (!canTakeOver(fileName)) {
            tarvex::prompt().warning(
                CannotAccessText() + QLatin1Char(' ') + fileName +
                Pick(QStringLiteral(" Используется либо заблокирован\r\nIt is used or it is blocked")));
            return false;
        }
    }

    const QString companion = CompanionSignalName(fileName);
    if (QFileInfo::exists(companion))
        QFile::remove(companion);
    // This relies on the enum order: only formats up to ColumnTextOem, with the signal setting on,
    // get a companion table, written before the main file.
    if (format <= int(ExportFormat::ColumnTextOem) && ps.bExport_Signal())
        WriteSignalTable(companion, chrom);

    tarvex::engine::RenderOptions options;
    options.monochrome = data.monochrome;
    // The switch uses the typed format, while `format` keeps the raw number for the comparisons
    // and the message below.
    switch (ps.exportFormat()) {
    case ExportFormat::Rtf:
    case ExportFormat::SpreadsheetXml:
    case ExportFormat::Xlsx:
    case ExportFormat::Html:
    // These five share one full preparation and a progress bar sized to its page count.
    case ExportFormat::PreparedReport: {
        tarvex::engine::PreparedReport prepared;
        if (!prepare(report, prepared))
            return false;
        QString error;
        tarvex::engine::ExportOptions exportOptions;
        exportOptions.render = options;
        exportOptions.progress =
            ReportProgress(Pick(QStringLiteral("Запись файла\r\nWriting the file")), prepared.pageCount());
        bool written = false;
        switch (ps.exportFormat()) {
        case ExportFormat::Rtf:
            written = tarvex::engine::exportRtf(prepared, fileName, exportOptions, &error);
            break;
        case ExportFormat::SpreadsheetXml:
            written = tarvex::engine::exportSpreadsheetXml(prepared, fileName, exportOptions, &error);
            break;
        case ExportFormat::Xlsx:
            written = tarvex::engine::exportXlsx(prepared, fileName, exportOptions, &error);
            break;
        case ExportFormat::Html:
            written = tarvex::engine::exportHtml(prepared, fileName, exportOptions, &error);
            break;
        // Only PreparedReport reaches this branch.
        default:
            written = tarvex::engine::savePreparedReport(prepared, fileName, &error, exportOptions.progress);
            break;
        }
        return written || reportError(error);
    }
    case ExportFormat::Pdf: {
        // Archival form and signature as the settings ask; a certificate that cannot sign stops the
        // export before anything is drawn.
        QString refusal;
        // The document title is the run document's title or, when that is empty, the file's
        // complete base name ("report.v2.pdf" gives "report.v2"). An empty result shows the
        // refusal.
        auto document = tarvex::signing::pdfDocumentOptions(tarvex::signing::PdfOutputSettings::read(),
                                                            tarvex::runDocumentTitle().isEmpty()
                                                                ? QFileInfo(fileName).completeBaseName()
                                                                : tarvex::runDocumentTitle(),
                                                            tarvex::runDocumentAuthor(), &refusal);
        if (!document)
            return reportError(refusal);
        // Each page is drawn into the file as soon as it is prepared, so a long report does not
        // hold all its pages in memory.
        tarvex::engine::PdfPageWriter writer(fileName, options, std::move(*document));
        tarvex::engine::PreparedReport prepared;
        if (!prepare(report, prepared, writer.sink()))
            return false;
        QString error;
        return writer.finish(&error) || reportError(error);
    }
    case ExportFormat::Bmp:
    case ExportFormat::Jpeg: {
        tarvex::engine::PreparedReport prepared;
        if (!prepare(report, prepared))
            return false;
        QString error;
        const QStringList files = tarvex::engine::exportImages(
            prepared, fileName,
            format == int(ExportFormat::Bmp) ? QStringLiteral("BMP") : QStringLiteral("JPEG"), 96, &error,
            options);
        // Success means the exporter returned at least one file name; the images are made at 96.
        return !files.isEmpty() || reportError(error);
    }
    case ExportFormat::Workbook: {
        // Without chromatogram tables and outside method mode there is nothing to write, so
        // control falls through to the unsupported-format message.
        if (!chromTables && !data.methodMode)
            break;
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return reportError(CannotAccessText() + QLatin1Char(' ') + fileName);
        // The first entry of columnWidths is left out of the widths passed on.
        std::vector<double> widths(data.columnWidths.begin() + 1, data.columnWidths.end());
        ResultContext context;
        context.methodMode = data.methodMode;
        // The method report's rows are its components and groups, not the chromatogram's tables.
        const bool written =
            data.methodMode ? WriteMethodWorkbook(file, data, chrom, context)
                            : WriteWorkbook(file, chrom, ps, ChromTableTexts(chrom, ps), widths, context);
        // The file is committed only after a successful write; an uncommitted QSaveFile leaves the
        // old file unchanged. Both failures show the same message.
        if (!written || !file.commit())
            return reportError(CannotAccessText() + QLatin1Char(' ') + fileName);
        return true;
    }
    case ExportFormat::ColumnTextAnsi:
    case ExportFormat::ColumnTextOem:
        // Method mode is tested before chromTables, so the method listing is written even without
        // chromatogram tables.
        if (data.methodMode) {
            ResultContext context;
            context.methodMode = true;
            return WriteMethodColumnText(fileName, format == int(ExportFormat::ColumnTextOem), data, chrom,
                                         context);
        }
        if (!chromTables)
            break;
        return WriteColumnText(fileName, format == int(ExportFormat::ColumnTextOem), chrom, ps,
                               ChromTableTexts(chrom, ps));
    case ExportFormat::SignalFile: return WriteSignalFile(fileName, chrom);
    case ExportFormat::TextListing: return WriteTextExport(fileName, chrom, ps);
    default: break;
    }
    // Only a break reaches this point. Formats numbered up to TextListing get the message with
    // their number, and any higher number returns false without a message.
    if (format <= int(ExportFormat::TextListing)) {
        // Formats whose writer this build does not have: say so instead of pretending.
        tarvex::prompt().error(Pick(QStringLiteral("Этот формат файла результата не поддерживается\r\nThis "
                                                   "result file format is not supported")) +
                               QStringLiteral(" (%1)").arg(format));
    }
    return false;
}

} // namespace tarvex::outputs

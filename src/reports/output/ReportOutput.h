#pragma once
// Putting a prepared report in front of the user: the preview, or a printer.

#include "Export.h"
#include "PreparedReport.h"
#include "PrinterSetup.h"

namespace tarvex::engine {
class Report;
}

#include <QString>
#include <QStringList>

namespace tarvex::reports {

struct PrintRequest {
    QString printerName;         ///< empty: the system's default printer
    bool applyPageSetup = false; ///< pass paper, orientation, duplex and copies to the printer
    PageSetup pageSetup;
    bool showDialog = false;
    bool monochrome = false;
    bool noPrinter = false; ///< the host says no printer is installed: nothing goes to a printer
    QString title;
};

struct PreviewRequest {
    QString title;
    unsigned buttons = 0; ///< tarvex::engine::PreviewButton bits of the report component
    bool monochrome = false;
    PrintRequest print;   ///< the printer the preview's print button and page setup start from
    QStringList warnings; ///< what the engine could not draw or evaluate; the preview lists them
};

/**
 * Prints the pages. When there is no printer (none installed, or the host says so) or the printer
 * fails, the report is kept as a PDF file in the user's documents folder and the message names
 * it. False, with the reason told to the user, when nothing was printed.
 */
bool PrintPrepared(const tarvex::engine::PreparedReport& prepared, const PrintRequest& request);

/**
 * Shows the pages until the user closes the preview. Without a display the pages are written as
 * PNG files to $TARVEX_PREVIEW_DIR (or a new folder under the temporary directory), their
 * folder is named on standard error, and the call returns at once.
 */
void PreviewPrepared(const tarvex::engine::PreparedReport& prepared, const PreviewRequest& request);

/// "An error occurred while printing the report", in the active language: the one text for a
/// report that could not be prepared or printed.
QString PrintErrorMessage();

/// Prepares `report`; when that fails the user is told the print error with the engine's reason.
bool PrepareForOutput(tarvex::engine::Report& report, tarvex::engine::PreparedReport& prepared);

/**
 * The last step every report shares: shows the prepared pages when `preview` is set (with the
 * preview `buttons`; none to print with when the request has no printer), or prints them.
 */
bool OutputPrepared(const tarvex::engine::PreparedReport& prepared, const PrintRequest& request, bool preview,
                    unsigned buttons, const QStringList& warnings = {});

/// The system printer at `index` of the host's printer list; empty (the default printer) for an
/// index that is negative or past the list.
QString PrinterNameAt(int index);

/**
 * Progress of writing or printing `pageCount` pages, for the engine's exporters and printing.
 * Reports of a few pages show none. Otherwise a run without a display logs every tenth on
 * standard error, and one with a display shows a progress dialog whose Cancel stops the work.
 */
tarvex::engine::ProgressFn ReportProgress(const QString& what, int pageCount);

} // namespace tarvex::reports

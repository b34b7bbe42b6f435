#pragma once
// The chromatogram's results as a workbook in the XML Spreadsheet 2003 format: a passport
// sheet, a peak sheet per detector, the identification and group sheets and the additional
// calculation's table.

#include "ResultPassport.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

class QIODevice;

namespace tarvex::intake {
class JobRecord;
class PrintSettings;
} // namespace tarvex::intake

namespace tarvex::reports {
class ChromTableTexts;
} // namespace tarvex::reports

namespace tarvex::outputs {

/**
 * Writes the whole workbook to `out` (open for writing) as UTF-8 lines ended by CR LF.
 * `columnWidths` is the report's column width table in report units, entry n (1 to 50) at
 * index n - 1 (missing entries count as 0). Numbers are written with "." whatever the
 * regional settings; dates and the creation stamp follow `context.locale`. Returns false when
 * the device refuses bytes; the caller, who owns the file, tells the user.
 */
bool WriteWorkbook(QIODevice& out, const intake::JobRecord& rec, const intake::PrintSettings& settings,
                   const reports::ChromTableTexts& tables, std::span<const double> columnWidths,
                   const ResultContext& context = {});

/// A sheet of plain rows: a header row (style "s20") and one row per entry of `rows`. A cell of
/// a `numeric` column whose text reads as a number is a Number cell (unstyled), any other cell
/// a text cell. Each column is as wide as its widest text needs.
struct WorkbookSheet {
    QString name; // in the active language
    QStringList headers;
    std::vector<bool> numeric;
    std::vector<QStringList> rows;
};

/**
 * The passport sheet followed by `sheets`, in the frame, styles and escaping of WriteWorkbook:
 * the workbook of a run whose rows are not the chromatogram's tables (the method report's
 * components and groups). Returns false when the device refuses bytes.
 */
bool WriteWorkbookSheets(QIODevice& out, const intake::JobRecord& rec, std::span<const WorkbookSheet> sheets,
                         const ResultContext& context = {});

/// `text` fit for XML character data or an attribute value: &, <, >, the quotes, CR and LF
/// escaped (so a cell keeps to its line), characters XML cannot carry left out.
QString XmlEscaped(const QString& text);

/**
 * A worksheet name spreadsheet programs accept: XML-escaped, with the characters that no
 * sheet name may hold (: \ / ? * [ ], control characters) and an apostrophe at either end
 * replaced by "_". An empty name becomes "_". The length is kept.
 */
QString WorksheetName(const QString& name);

} // namespace tarvex::outputs

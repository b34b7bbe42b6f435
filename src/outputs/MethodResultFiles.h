#pragma once
// The result files of the method report: the workbook and the column listing hold the
// passport and the method's component and group rows, as the printed method tables show them.

#include "ResultPassport.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::outputs {

/**
 * The method's workbook: the passport sheet, then a component sheet and a group sheet with the
 * rows the printed tables print (a sheet without rows is left out). Numbers are Number cells
 * with their exact values. Returns false when the device refuses bytes.
 */
bool WriteMethodWorkbook(QIODevice& out, const reports::ReportSession& data, const intake::JobRecord& chrom,
                         const ResultContext& context);

/**
 * The method's column listing: the passport lines, then the component and the group section,
 * each an empty line, its title, an empty line, a header line and a line per row (a section
 * without rows is left out). A column is as wide as its widest text and one more, so that
 * every field of a column ends at the same place; the first column is 5 wide.
 */
QStringList MethodColumnTextLines(const reports::ReportSession& data, const intake::JobRecord& chrom,
                                  const ResultContext& context);

/// Saves the method's column listing as `fileName`, in the DOS code page with `oem`.
bool WriteMethodColumnText(const QString& fileName, bool oem, const reports::ReportSession& data,
                           const intake::JobRecord& chrom, const ResultContext& context);

} // namespace tarvex::outputs

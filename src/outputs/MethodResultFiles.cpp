#include "MethodResultFiles.h"

#include "Bilingual.h"
#include "ColumnTextWriter.h"
#include "MethodResultRows.h"
#include "WorkbookWriter.h"

#include <algorithm>
#include <vector>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

constexpr int kMethodFirstColumnWidth = 5;
// A component name is 50 characters at most; no method column is wider than a line can hold.
constexpr int kMethodWidestColumn = 200;

QString componentsTitle() {
    return tarvex::Pick(u"Компоненты\r\nComponents");
}
QString groupsTitle() {
    return tarvex::Pick(u"Группы\r\nGroups");
}

WorkbookSheet sheetOf(const QString& name, const MethodResultRows& rows) {
    // Every number of the workbook is written with a point, whatever the user's settings.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    WorkbookSheet sheet;
    sheet.name = name;
    for (int c = 0; c < rows.columnCount(); ++c) {
        sheet.headers << rows.header(c);
        sheet.numeric.push_back(rows.numeric(c));
    }
    sheet.rows.reserve(static_cast<std::size_t>(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << rows.cell(r, c, true, numbers);
        sheet.rows.push_back(cells);
    }
    return sheet;
}

// The lines of one section: title, header and rows, each column padded to its widest text.
void appendSection(QStringList& lines, const QString& title, const MethodResultRows& rows,
                   const QLocale& numbers) {
    if (rows.rowCount() <= 0)
        return;
    const int columns = rows.columnCount();
    std::vector<QStringList> table; // the header first, then the rows; texts trimmed
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << rows.header(c).trimmed();
    table.push_back(header);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << rows.cell(r, c, false, numbers).trimmed();
        table.push_back(cells);
    }
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        qsizetype widest = 0;
        for (const QStringList& cells : table)
            widest = std::max(widest, cells[c].size());
        // One more than the widest text: the padding rule then gives every field of the column
        // the same length, the widest one included.
        widths[static_cast<std::size_t>(c)] =
            c == 0 ? kMethodFirstColumnWidth
                   : static_cast<int>(std::min<qsizetype>(widest + 1, kMethodWidestColumn));
    }
    lines << QString() << title << QString();
    for (const QStringList& cells : table) {
        QString line;
        for (int c = 0; c < columns; ++c)
            line += PadField(cells[c], widths[static_cast<std::size_t>(c)]);
        lines << line;
    }
}

} // namespace

bool WriteMethodWorkbook(QIODevice& out, const ReportSession& data, const JobRecord& chrom,
                         const ResultContext& context) {
    std::vector<WorkbookSheet> sheets;
    const MethodResultRows comps(data, chrom, MethodResultRows::Table::Components);
    if (comps.rowCount() > 0)
        sheets.push_back(sheetOf(componentsTitle(), comps));
    const MethodResultRows groups(data, chrom, MethodResultRows::Table::Groups);
    if (groups.rowCount() > 0)
        sheets.push_back(sheetOf(groupsTitle(), groups));
    return WriteWorkbookSheets(out, chrom, sheets, context);
}

QStringList MethodColumnTextLines(const ReportSession& data, const JobRecord& chrom,
                                  const ResultContext& context) {
    QStringList lines = ColumnTextPassport(chrom, context);
    // Numbers as the printed report shows them: the user's notation, without thousands separators.
    QLocale numbers = context.locale;
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    appendSection(lines, componentsTitle(),
                  MethodResultRows(data, chrom, MethodResultRows::Table::Components), numbers);
    appendSection(lines, groupsTitle(), MethodResultRows(data, chrom, MethodResultRows::Table::Groups),
                  numbers);
    return lines;
}

bool WriteMethodColumnText(const QString& fileName, bool oem, const ReportSession& data,
                           const JobRecord& chrom, const ResultContext& context) {
    return SaveColumnText(fileName, oem, MethodColumnTextLines(data, chrom, context));
}

} // namespace tarvex::outputs

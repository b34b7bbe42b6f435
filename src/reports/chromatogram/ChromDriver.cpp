/*
 * Prepares CommonReport's data for the chromatogram report: row counts of the table sources, the
 * column width table of the cross tables, the header and footer text files, the
 * additional-calculation coefficients and the detector sections of the method report.
 * ComputeColumnWidths writes a fixed slice of data.columnWidths per table, and the before-print
 * hook later reads that slice by the current column. CollectAddCalcCoefs fills data.addCalcCoefs,
 * which the coefficient source's refill reads row by row, and stores their count in entry 0 of the
 * same width table.
 */
#include "ChromDriver.h"

#include "Bilingual.h"
#include "ChromHooks.h"
#include "ChromPassport.h"
#include "JobRecord.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "SectionSwitches.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// Moves a row source back to its first row; a name with no source in the report is skipped.
void rewind(ReportSession& data, const char* name) {
    if (auto* ds = data.rowSource(QString::fromLatin1(name)))
        ds->first();
}

} // namespace

// The identification and group records give the index of their last row, hence the +1, widened to
// long long so it cannot overflow int; a last index of -1 gives 0 rows.
void SetTableRowCounts(ReportSession& data, const JobRecord& chrom) {
    data.setRowCount("PeakDataSet", chrom.PrintedPeakCount());
    data.setRowCount("IdentStatDataSet", static_cast<long long>(chrom.iIdent_Last()) + 1);
    rewind(data, "IdentStatDataSet");
    // With identification by component the table has one row per method component, at least 0,
    // instead of one per identified peak.
    if (data.printSettings.bIdent_ByComp())
        data.setRowCount("IdentDataset", std::max(0, chrom.iMax_Comp()));
    else
        data.setRowCount("IdentDataset", static_cast<long long>(chrom.iIdent_Last()) + 1);
    rewind(data, "IdentDataset");
    data.setRowCount("GroupDataset", static_cast<long long>(chrom.iGroupRes_Last()) + 1);
    rewind(data, "GroupDataset");
    data.setRowCount("MethDetectorDataset", chrom.iDet_Count());
    data.setRowCount("PeakDetectorDataset", chrom.iDet_Count());
    data.setRowCount("JournalDataset", chrom.iJournal_Count());
    data.setRowCount("CompStatChrom", chrom.iStatChrom_Count());
}

// The tables own consecutive slices of the width table: Peak 1..12, Ident 13..22, Group 23..32,
// Journal 33..36, CompStat 37..50, the same bases and counts the before-print hook uses.
void ComputeColumnWidths(ReportSession& data, ColumnWidthTable table) {
    const PrintSettings& ps = data.printSettings;
    int n = 0, base = 0;
    std::function<double(int)> width;                       // character width of column i (from 1)
    std::function<bool(int)> on = [](int) { return true; }; // the column's switch
    switch (table) {
    case ColumnWidthTable::Peak:
        n = 12, base = 0;
        width = [&](int i) { return double(ps.fPeakCol_Width(i - 1)); };
        on = [&](int i) { return ps.bPeakCol_On(i - 1) != 0; };
        break;
    case ColumnWidthTable::Ident:
        n = 10, base = 12;
        width = [&](int i) { return double(ps.fIdentCol_Width(i - 1)); };
        on = [&](int i) { return ps.bIdentCol_On(i - 1) != 0; };
        break;
    case ColumnWidthTable::Group:
        n = 10, base = 22;
        width = [&](int i) { return double(ps.fGroupCol_Width(i - 1)); };
        on = [&](int i) { return ps.bGroupCol_On(i - 1) != 0; };
        break;
    case ColumnWidthTable::Journal:
        n = 4, base = 32;
        width = [&](int i) { return double(ps.fJournalCol_Width(i - 1)); };
        break;
    case ColumnWidthTable::CompStat:
        n = 14, base = 36;
        width = [&](int i) { return double(ps.fCompStatCol_Width(i - 1)); };
        on = [&](int i) { return ps.bCompStatCol_On(i - 1) != 0; };
        break;
    }
    auto& w = data.columnWidths;
    auto at = [&](int i) -> std::int32_t& { return w[static_cast<std::size_t>(base + i)]; };
    // A width that is not a number, or absurd, ends the computation with what was reached.
    auto ceilOf = [](double v, bool* ok) -> std::int32_t {
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            *ok = false;
            return 0;
        }
        return static_cast<std::int32_t>(std::ceil(v));
    };

    const bool switched = table != ColumnWidthTable::Journal; // the journal's columns are always on
    bool ok = true;
    // The last column with a width above 0; it takes any width left over at the end.
    int last = 0;
    for (int i = 1; i <= n; ++i) {
        // Column 1 is always 33 units; the others are their character width times 6.5 rounded up,
        // or 0 when switched off, e.g. 4.2 characters gives 27.3 and so 28.
        const std::int32_t value = i == 1 ? 33 : (switched && !on(i)) ? 0 : ceilOf(width(i) * 6.5, &ok);
        if (!ok)
            break;
        at(i) = value;
        if (value > 0)
            last = i;
    }
    // After an early stop, or for a Workbook export, the widths stay unscaled.
    if (!ok || (data.exportFlag && ps.exportFormat() == ExportFormat::Workbook))
        return;

    // The component statistics table is not scaled: a column whose running sum passes the page
    // width gets 0, e.g. on 630 with 33, 200, 200, 200 the sums are 33, 233, 433, 633 and the
    // fourth is hidden.
    if (table == ColumnWidthTable::CompStat) {
        long long running = 0;
        for (int i = 1; i <= n; ++i) {
            running += at(i);
            if (running > data.pageWidth)
                at(i) = 0;
        }
        return;
    }
    long long total = 0;
    for (int i = 1; i <= n; ++i)
        total += at(i);
    const long long rest = total - at(1);
    // With every column but the first at 0 the scale is infinite, and 0 times that is not a
    // number: the computation ends with the widths it has.
    if (total > 0 && rest <= 0)
        return;
    // Columns 2..n are scaled to fill the page width between them while column 1 keeps its 33,
    // e.g. page 630 and rest 315 give scale 2, so 65 becomes 130.
    const double scale = total <= 0 ? 0.0 : double(data.pageWidth) / double(rest);
    for (int i = 2; i <= n; ++i)
        at(i) = static_cast<std::int32_t>(std::ceil(at(i) * scale));
    // The journal keeps its scaled widths without the final padding.
    if (table == ColumnWidthTable::Journal)
        return;
    long long sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += at(i);
    // A sum short of the page width is added to the last visible column.
    if (sum < data.pageWidth && last > 0)
        at(last) += static_cast<std::int32_t>(data.pageWidth - sum);
}

// `which` 0 is the header file, any other value the footer; a switched-off, unnamed or missing
// file gives an empty text silently, and only a failed open shows an error.
QString LoadTextFile(const ReportSession& data, int which) {
    if (data.designMode)
        return {};
    const PrintSettings& ps = data.printSettings;
    const bool on = which == 0 ? ps.bPrint_HeaderFile() : ps.bPrint_FooterFile();
    const QString name = which == 0 ? ps.szHeaderFile() : ps.szFooterFile();
    if (!on || name.isEmpty() || !QFile::exists(name))
        return {};
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral(
                "Невозможно открыть/загрузить файл \r\nIt is impossible to open/load a file")) +
            name);
        return {};
    }
    // Text files of the host are Windows texts; a file that is valid UTF-8 is taken as such.
    const QByteArray bytes = file.readAll();
    // A replacement character after UTF-8 decoding means the bytes were not taken as UTF-8, so the
    // host's decoder reads them instead.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = tarvex::decodeText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Line ends become CR LF, a final line break adds no empty line, and the whole text is
    // trimmed.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n")).trimmed();
}

void CollectAddCalcCoefs(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    data.addCalcCoefs.clear();
    // Only switched-on coefficients, in index order, up to ten.
    for (int i = 0; i < 10; ++i)
        if (chrom.bAddCalc_CoefOn(i))
            data.addCalcCoefs.emplace_back(chrom.szAddCalc_CoefName(i), chrom.dAddCalc_Coef(i));
    // Entry 0 of the width table holds the coefficient count, since entries 1..50 are the column
    // widths.
    data.columnWidths[0] = static_cast<std::int32_t>(data.addCalcCoefs.size());
    // The list is filled either way, but the source gets rows only when the job has an additional
    // calculation.
    data.setRowCount("AddCalcCoefsDataset",
                     chrom.bChr_HasAddCalc() ? static_cast<long long>(data.addCalcCoefs.size()) : 0);
}

// Chooses the thermal conductivity and electron capture sections from the device type and detector
// set, e.g. device 0 with set 9 shows both DTP sections; any other device shows none.
void SetDetectorSections(ReportSession& data, const JobRecord& chrom) {
    const int device = chrom.bType_Device();
    const int set = chrom.bType_MultiDet();
    bool tcd1 = false, tcd2 = false, ecd = false;
    if (device == 0) {
        ecd = set == 0 || set == 4 || set == 6 || set == 8 || set == 12;
        tcd1 = set == 1 || set == 2 || set == 13 || set == 9 || set == 11;
        tcd2 = set == 9 || set == 11;
    } else if (device == 2) {
        tcd1 = set == 4 || set == 5;
        ecd = set == 2 || set == 7;
    } else if (device == 1 || device == 3 || device == 4 || device == 5 || device == 12) {
        tcd1 = set == 5;
        ecd = set == 0;
    }
    // All three sections stay hidden outside method mode.
    data.showSection("DTP1Print", tcd1 && data.methodMode);
    data.showSection("DTP2Print", tcd2 && data.methodMode);
    data.showSection("EZDPrint", ecd && data.methodMode);
}

} // namespace tarvex::reports

/*
 * Builds a plain-text results listing and saves it. The listing has passport lines of padded label
 * and value, then peak tables per detector, an identification table and a group table. Each table
 * is printed only when the job holds rows for it and its print switch is on. Each table line joins
 * the switched-on columns, padded to the widths in the print settings, with two blanks after each.
 * The lines are joined with CRLF and written in code page 866 or 1251.
 */
#include "ColumnTextWriter.h"

#include "Bilingual.h"
#include "ChromTableTexts.h"
#include "CodePage.h"
#include "JobRecord.h"
#include "OutputFile.h"
#include "PrintSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

// The first column of every table is always this wide, whatever width the settings store.
constexpr int kFirstColumnWidth = 5;
constexpr int kLabelWidth = 40;
// No listing column is wider than a line can sensibly be; a damaged width must not make the
// program build gigabytes of blanks.
constexpr int kWidestColumn = 1000;

// A stored width in characters, truncated toward zero and kept within 0..kWidestColumn.
int columnWidth(float stored) {
    // NaN, infinity, zero and negatives give width 0, so the column prints only its two separator
    // blanks. A width of 12.7 gives 12, and 5000 gives 1000.
    if (!std::isfinite(stored) || stored <= 0)
        return 0;
    return static_cast<int>(std::min<float>(stored, kWidestColumn));
}

// One line of a table: the fields of the columns that are on, in column order.
QString tableLine(int columns, const std::function<bool(int)>& on, const std::function<float(int)>& width,
                  const std::function<QString(int)>& text) {
    QString line;
    // Columns are numbered from 1 for header and value texts but from 0 for the on and width
    // settings, hence c - 1.
    for (int c = 1; c <= columns; ++c)
        if (on(c - 1))
            line += PadField(text(c), c == 1 ? kFirstColumnWidth : columnWidth(width(c - 1)));
    return line;
}

} // namespace

// A negative width counts as 0. A text longer than the width is cut to it, and each field ends
// with two blanks that separate it from the next.
QString PadField(const QString& text, int width) {
    width = std::max(width, 0);
    QString field = text.trimmed();
    const qsizetype length = text.size();
    if (width > length)
        field += QString(width - length + 1, QLatin1Char(' '));
    else if (width < length)
        field = text.left(width);
    return field + QStringLiteral("  ");
}

QStringList ColumnTextPassport(const JobRecord& rec, const ResultContext& context) {
    QStringList lines;
    const QList<PassportItem> passport = ResultPassport(rec, context);
    // The additional-calculation item is listed only when the job has an additional calculation.
    for (int i = 0; i < passport.size(); ++i)
        if (i != kPassportAddCalcItem || rec.bChr_HasAddCalc())
            lines << PadField(passport[i].label, kLabelWidth) + passport[i].value;
    return lines;
}

QStringList ColumnTextLines(const JobRecord& rec, const PrintSettings& settings,
                            const ChromTableTexts& tables, const ResultContext& context) {
    QStringList lines = ColumnTextPassport(rec, context);

    const QLocale& numbers = context.locale;
    if (rec.PrintedPeakCount() > 0 && rec.bPrn_Peaks()) {
        lines << QString() << tarvex::Pick(u"Пики\r\nPeaks");
        const auto on = [&](int i) { return settings.bPeakCol_On(i) != 0; };
        const auto width = [&](int i) { return settings.fPeakCol_Width(i); };
        // Each detector gets a blank line, a column header and iDet_PeakCount rows, each row
        // passed with the detector's first peak and name.
        for (int k = 0; k < rec.iDet_Count(); ++k) {
            const DetectorEntry& entry = rec.detector(k);
            lines << QString();
            lines << tableLine(ChromTableTexts::kPeakColumns, on, width,
                               [&](int c) { return tables.PeakColumnHeader(c); });
            for (int r = 0; r < entry.iDet_PeakCount; ++r)
                lines << tableLine(ChromTableTexts::kPeakColumns, on, width, [&](int c) {
                    return tables.PeakValue(r, entry.iDet_FirstPeak, false, entry.szDet_Name, c, numbers);
                });
        }
    }
    // iIdent_Last is the last row index, so -1 means no rows; unlike the other tables, this one
    // has no title line.
    if (rec.iIdent_Last() >= 0 && rec.bPrn_Ident()) {
        const auto on = [&](int i) { return settings.bIdentCol_On(i) != 0; };
        const auto width = [&](int i) { return settings.fIdentCol_Width(i); };
        lines << tableLine(ChromTableTexts::kIdentColumns, on, width,
                           [&](int c) { return tables.IdentColumnHeader(c); });
        // Capped at the last index, so a damaged count cannot ask for rows beyond kMaxIdent
        // records.
        const int last = std::min(rec.iIdent_Last(), JobRecord::kMaxIdent - 1);
        for (int r = 0; r <= last; ++r)
            lines << tableLine(ChromTableTexts::kIdentColumns, on, width,
                               [&](int c) { return tables.IdentValue(r, c, false, numbers); });
    }
    if (rec.iGroupRes_Last() >= 0 && rec.bPrn_Groups()) {
        lines << QString() << tarvex::Pick(u"Группы\r\nGroups") << QString();
        const auto on = [&](int i) { return settings.bGroupCol_On(i) != 0; };
        const auto width = [&](int i) { return settings.fGroupCol_Width(i); };
        lines << tableLine(ChromTableTexts::kGroupColumns, on, width,
                           [&](int c) { return tables.GroupColumnHeader(c); });
        // Capped the same way, at kMaxGroupRes - 1.
        const int last = std::min(rec.iGroupRes_Last(), JobRecord::kMaxGroupRes - 1);
        for (int r = 0; r <= last; ++r)
            lines << tableLine(ChromTableTexts::kGroupColumns, on, width,
                               [&](int c) { return tables.GroupValue(r, c, false, numbers); });
    }
    return lines;
}

bool SaveColumnText(const QString& fileName, bool oem, const QStringList& lines) {
    // Every line, the last included, ends with CRLF.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // oem selects code page 866, otherwise 1251; the function returns whether SaveWholeFile
    // succeeded.
    return SaveWholeFile(fileName, oem ? tarvex::toCp866(text) : tarvex::toCp1251(text));
}

bool WriteColumnText(const QString& fileName, bool oem, const JobRecord& rec, const PrintSettings& settings,
                     const ChromTableTexts& tables, const ResultContext& context) {
    return SaveColumnText(fileName, oem, ColumnTextLines(rec, settings, tables, context));
}

} // namespace tarvex::outputs

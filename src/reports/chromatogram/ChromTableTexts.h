#pragma once
// Headers and cell texts of the chromatogram's three result tables (peaks, identification,
// groups), as the printed report shows them and as the result files repeat them.

#include <QLocale>
#include <QString>

namespace tarvex::intake {
class JobRecord;
class PrintSettings;
} // namespace tarvex::intake

namespace tarvex::reports {

/**
 * The cell texts the result files take from the chromatogram's tables, read from the print-job
 * record and the print settings (column format codes and the identification row order) through
 * the printed report's own table functions. Both are borrowed and must outlive this object.
 * Columns count from 1; indexes outside what the record holds read as zero and empty texts. A
 * `forceGeneral` number ignores the column's format code and gives the shortest exact form (up to
 * 15 significant digits) so that a spreadsheet can format it itself. `numbers` gives the decimal
 * separator of every number written.
 */
class ChromTableTexts {
public:
    static constexpr int kPeakColumns = 12;
    static constexpr int kIdentColumns = 10;
    static constexpr int kGroupColumns = 10;

    ChromTableTexts(const intake::JobRecord& rec, const intake::PrintSettings& settings)
        : rec_(rec), settings_(settings) {}

    QString PeakColumnHeader(int c) const;
    /// Column `c` of the peak `firstPeak + row` (row from 0) of the detector named `detectorName`.
    QString PeakValue(int row, int firstPeak, bool forceGeneral, const QString& detectorName, int c,
                      const QLocale& numbers) const;
    QString IdentColumnHeader(int c) const;
    /// Column `c` of identification row `row` (from 0).
    QString IdentValue(int row, int c, bool forceGeneral, const QLocale& numbers) const;
    QString GroupColumnHeader(int c) const;
    /// Column `c` of group-result row `row` (from 0).
    QString GroupValue(int row, int c, bool forceGeneral, const QLocale& numbers) const;

    /// The six-character peak type code of peak flags `flags`.
    static QString PeakTypeCode(unsigned flags);

private:
    const intake::JobRecord& rec_;
    const intake::PrintSettings& settings_;
};

} // namespace tarvex::reports

#pragma once
// The rows that the result files of the method report hold: the components and groups the
// printed method tables show (their range included), with the same texts.

#include <QLocale>
#include <QString>
#include <vector>

namespace tarvex::intake {
class CalibrationRecord;
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::outputs {

/**
 * Headers and cells of the method's component or group rows, as the printed method report
 * shows them: number, name, identification window, detectors, quantity base, calibration
 * function, point count, RMS deviation, coefficients, quantity unit, the relative coefficient
 * (calculation methods 1 and 3) and the correction coefficient (methods 1 to 3). The rows are
 * those the printed table prints: the range of the print settings applies, clamped to the
 * method. Both borrowed objects must outlive this one.
 */
class MethodResultRows {
public:
    enum class Table { Components, Groups };

    MethodResultRows(const reports::ReportSession& data, const intake::JobRecord& chrom, Table table);

    /// Rows printed, and the index (from 0) of the component or group of row 0.
    int rowCount() const { return count_; }
    int firstRecord() const { return first_; }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    /// Title of column `c` (from 0), in the active language.
    QString header(int c) const;
    /// Whether the cells of column `c` are numbers (a dash or an empty cell stays text).
    bool numeric(int c) const;
    /**
     * Cell of column `c` of row `row` (both from 0). Numbers as the report prints them in
     * `numbers`' notation, or with `general` the exact value in its shortest form with "."
     * (up to 15 significant digits), for a spreadsheet to format.
     */
    QString cell(int row, int c, bool general, const QLocale& numbers) const;

private:
    enum class Column {
        Number,
        Name,
        Time,
        TimeWindow,
        IdentValue,
        GroupWindow,
        Detectors,
        MainDetector,
        Base,
        Type,
        Groups,
        Function,
        Points,
        Rms,
        Coefficients,
        Unit,
        RelativeCoef,
        CorrectionCoef,
    };

    QString compCell(int index, Column column, bool general, const QLocale& numbers) const;
    QString groupCell(int index, Column column, bool general, const QLocale& numbers) const;
    QString calibCell(const intake::CalibrationRecord& calib, int d, int base, bool groupTexts, Column column,
                      bool general, const QLocale& numbers) const;

    const intake::JobRecord& chrom_;
    Table table_;
    int first_ = 0;
    int count_ = 0;
    std::vector<Column> columns_;
};

} // namespace tarvex::outputs

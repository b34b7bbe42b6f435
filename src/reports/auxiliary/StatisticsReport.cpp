/*
 * Lays out and fills the statistics report, a grid of source values per chromatogram and a grid of
 * statistics per quantity. SetUpStatisticsReport computes column widths once, limits the source
 * rows, switches the optional sections and installs FillStatisticsCell as the refill of all four
 * row sources; statisticsBeforePrint then sizes, hides or realigns each grid cell as it prints
 * from the current column index. Column and label indices are 1-based, source row indices 0-based.
 */
#include "StatisticsReport.h"

#include "Bilingual.h"
#include "MemoView.h"
#include "Report.h"
#include "ReportSession.h"
#include "StatisticsRecord.h"
#include "ValueFormat.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

constexpr int kQuantities = StatisticsRecord::kQuantities;

// Headers of the source columns 1..9, the result columns 1..8 and the result rows 1..9.
const char* const kSourceHeaders[] = {"№\r\n№",
                                      "Площадь\r\nArea",
                                      "Высота\r\nHeight",
                                      "Время\r\nTime",
                                      "Концен.1\r\nConcen.1",
                                      "Концен.2\r\nConcen.2",
                                      "Концен.3\r\nConcen.3",
                                      "Калькул.\r\nCalcul.",
                                      "Файл\r\nFile"};
// Column 1 of the result grid holds the row labels of kResultRows; columns 2 to 8 match source
// columns 2 to 8.
const char* const kResultHeaders[] = {
    "Параметр\r\nParameter", "Площадь\r\nArea",       "Высота\r\nHeight",      "Время\r\nTime",
    "Концент.1\r\nConcen.1", "Концент.2\r\nConcen.2", "Концент.3\r\nConcen.3", "Калькул.\r\nCalcul."};
const char* const kResultRows[] = {"Доверительная вероятность\r\nTrusted probability",
                                   "Объем выборки\r\nSelection Count",
                                   "Выборочное среднее\r\nSelection average",
                                   "Выборочная дисперсия\r\nSelection dispersion",
                                   "СКО\r\nASS",
                                   "Относительное СКО\r\nRelative ASS",
                                   "Оценка СКО\r\nEstimate ASS",
                                   "Доверительный интервал\r\nTrusted interval",
                                   "Число анорм.результатов\r\nAbnormal amount of data"};

// Lookup by a 1-based index; anything outside 1..count gives an empty text, so a row source past
// the table prints blank.
QString pick(const char* const table[], int count, int index) {
    return index >= 1 && index <= count ? tarvex::Pick(QString::fromUtf8(table[index - 1])) : QString();
}

// True when any of quantities 0 to 5 (source columns 2 to 7) is present; quantity 6 is not
// counted. It decides both the file column and the StaticNotCalcPrint section.
bool otherPresent(const StatisticsRecord& r) {
    for (int q = 0; q < 6; ++q)
        if (r.present(q))
            return true;
    return false;
}

// Rounds a scaled width up and caps it at 80: 61.2 gives 62, 84 gives 80.
int capped(double v) {
    return static_cast<int>(std::min(80.0, std::ceil(v)));
}

// Column 1 numbers the row from 1, columns 2 to 7 show quantities 0 to 5 for the first bStatCount
// rows, column 8 the calculated values for the first bStatCalcCount rows, column 9 the file names;
// rows past a count show a dash.
QString sourceValue(const StatisticsRecord& rec, int c, int r) {
    const int n = rec.bStatCount(), m = rec.bStatCalcCount();
    const QString dash = QStringLiteral("-");
    if (c == 1)
        return QString::number(r + 1);
    if (c >= 2 && c <= 7)
        return r >= n ? dash : GeneralNumber(rec.result(c - 2, r), 8, 5);
    if (c == 8)
        return r >= m ? dash : GeneralNumber(rec.dStatCalc(r), 8, 5);
    if (c == 9)
        return r < n ? rec.szStatFile(r) : dash;
    return {};
}

// Column 1 gives the row label, columns 2 to 8 the statistics of quantity k - 2; the probability
// row is fixed text, and the mean of column 8 gets its own wider format.
QString resultValue(const StatisticsRecord& rec, int k, int j) {
    if (k == 1)
        return pick(kResultRows, 9, j);
    if (k < 2 || k > 8)
        return {};
    const int q = k - 2;
    switch (j) {
    case 1: return QStringLiteral("0.95");
    case 2: return QString::number(rec.bStatN(q));
    case 3: return k == 8 ? GeneralNumber(rec.dStatMean(q), 7, 3) : GeneralNumber(rec.dStatMean(q), 4, 2);
    case 4: return GeneralNumber(rec.dStatDispersion(q), 4, 2);
    case 5: return GeneralNumber(rec.dStatSKO(q), 4, 2);
    case 6: return GeneralNumber(rec.dStatRelSKO(q), 4, 2);
    case 7: return GeneralNumber(rec.dStatSKOEstimate(q), 4, 2);
    case 8: return GeneralNumber(rec.dStatInterval(q), 4, 2);
    case 9: return QString::number(rec.bStatAbnormCount(q));
    default: return {};
    }
}

// A zero width hides the cell on screen and on paper and keeps its previous width.
void applyWidth(tarvex::engine::Object& object, int width) {
    object.visible = width > 0;
    object.printable = width > 0;
    if (width > 0)
        object.width = width;
}

} // namespace

// Column 1 is fixed at 25 and each present quantity starts at 70; with a file column they scale to
// 450 and the file column takes the rest: all seven present on page 700 gives sum 515, factor
// 0.874, widths 62 and a file column of 700 - 459 = 241. The sum is at least 25, so it never
// divides by zero.
StatisticsColumnWidths statisticsColumnWidths(const StatisticsRecord& rec, int pageWidth) {
    StatisticsColumnWidths w;
    const bool other = otherPresent(rec);
    auto& W = w.source;
    W[1] = 25;
    for (int i = 2; i <= 8; ++i)
        W[static_cast<std::size_t>(i)] = rec.present(i - 2) ? 70 : 0;
    W[9] = other ? 100 : 0;
    int sum = 0;
    for (int i = 1; i <= 8; ++i)
        sum += W[static_cast<std::size_t>(i)];
    const double factor = (other ? 450.0 : double(pageWidth)) / sum; // sum holds the fixed 25
    for (int i = 2; i <= 8; ++i)
        W[static_cast<std::size_t>(i)] = capped(W[static_cast<std::size_t>(i)] * factor);
    if (other) {
        int used = 0;
        for (int i = 1; i <= 8; ++i)
            used += W[static_cast<std::size_t>(i)];
        W[9] = pageWidth - used; // the file column takes the rest of the line
    }

    auto& V = w.result;
    V[1] = 200;
    int rest = 0;
    for (int i = 2; i <= 8; ++i) {
        V[static_cast<std::size_t>(i)] = rec.present(i - 2) ? 70 : 0;
        rest += V[static_cast<std::size_t>(i)];
    }
    // Present result columns scale into what column 1's 200 leaves: page 700 with three present
    // gives 500 / 210, so each caps at 80; a page of 200 or less keeps the starting 70s.
    const double scale = rest > 0 ? double(pageWidth - V[1]) / rest : 0.0;
    if (scale > 0 && rest > 0)
        for (int i = 2; i <= 8; ++i)
            V[static_cast<std::size_t>(i)] = capped(V[static_cast<std::size_t>(i)] * scale);
    return w;
}

void FillStatisticsHeader(ReportSession& data) {
    if (data.designMode)
        return;
    const StatisticsRecord r = StatisticsRecord::of(data.statisticsRecord);
    tarvex::engine::Report& report = data.statisticsReport();
    detail::setText(report, "szNameDet", r.szNameDet());
    report.setVariable(QStringLiteral("bNum_Chrom"), QString::number(r.bNum_Chrom()));
    detail::setText(report, "szNameChrom", r.szNameChrom());
    detail::setText(report, "szComp_Name", r.szComp_Name());
    detail::setText(report, "Operator", r.szOperator());
}

void FillStatisticsCell(ReportSession& data) {
    if (data.designMode)
        return;
    const StatisticsRecord rec = StatisticsRecord::of(data.statisticsRecord);
    tarvex::engine::Report& report = data.statisticsReport();
    // All four indices are read on every refill, so one function keeps both grids in step
    // whichever source moved.
    const int c = data.rowIndex(QStringLiteral("SKOColumn1"));
    const int r = data.rowIndex(QStringLiteral("StaticDataset"));
    const int k = data.rowIndex(QStringLiteral("SCOColumn2"));
    const int j = data.rowIndex(QStringLiteral("SKORow"));
    detail::setText(report, "HeaderSCO", pick(kSourceHeaders, 9, c));
    detail::setText(report, "ValueSCO", sourceValue(rec, c, r));
    // The abnormal mark is read only within the quantity columns and the counted rows.
    const bool mark = c >= 2 && c <= 8 && r < rec.bStatCount() && rec.abnormal(c - 2, r);
    detail::setText(report, "AnormSCO", mark ? QStringLiteral("*") : QString());
    detail::setText(report, "HeaderResult", pick(kResultHeaders, 8, k));
    detail::setText(report, "ValueResult", resultValue(rec, k, j));
}

void InstallStatisticsSources(ReportSession& data) {
    for (const char* name : {"SKOColumn1", "StaticDataset", "SCOColumn2", "SKORow"})
        data.setRefill(QString::fromLatin1(name), [&data] { FillStatisticsCell(data); });
}

void statisticsBeforePrint(ReportSession& data, StatisticsColumnWidths& widths,
                           tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
    const QString& name = view.name;
    if (name == QLatin1String("MasterData13") || name == QLatin1String("Memo26") ||
        name == QLatin1String("Memo30")) {
        const int c = data.rowIndex(QStringLiteral("SKOColumn1"));
        applyWidth(view, c >= 1 && c <= 9 ? widths.source[static_cast<std::size_t>(c)] : 0);
        // File names start at the left of their wide column, so that a long one loses its end
        // rather than both ends; numbers keep the template's alignment.
        if (auto* memo = dynamic_cast<tarvex::engine::MemoView*>(&view);
            memo && name == QLatin1String("Memo30")) {
            // The memo is reused for every column, so its template alignment is remembered on
            // first use and restored for columns other than 9.
            if (!widths.valueAlign)
                widths.valueAlign = memo->hAlign;
            memo->hAlign = c == 9 && *widths.valueAlign == tarvex::engine::HAlign::Center
                               ? tarvex::engine::HAlign::Left
                               : *widths.valueAlign;
        }
    } else if (name == QLatin1String("MasterData14") || name == QLatin1String("Memo34") ||
               name == QLatin1String("Memo60")) {
        const int k = data.rowIndex(QStringLiteral("SCOColumn2"));
        applyWidth(view, k >= 1 && k <= 8 ? widths.result[static_cast<std::size_t>(k)] : 0);
        if (name == QLatin1String("Memo60")) {
            if (auto* memo = dynamic_cast<tarvex::engine::MemoView*>(&view)) {
                // Column 1 holds the row labels and takes the header style; AdjustView then runs
                // again on the newly styled view.
                memo->styleName = k == 1 ? QStringLiteral("ValueHeader") : QStringLiteral("Value");
                data.AdjustView(view);
            }
        }
    }
}

void SetUpStatisticsReport(ReportSession& data) {
    data.applyPrinterSettings();
    const StatisticsRecord rec = StatisticsRecord::of(data.statisticsRecord);
    // Shared so the before-print hook owns the widths after setup returns and keeps the remembered
    // alignment between calls.
    auto widths = std::make_shared<StatisticsColumnWidths>(statisticsColumnWidths(rec, data.pageWidth));
    if (!data.designMode) {
        // At most 15 source rows, covering the longer of the two lists: 20 and 8 give 15, 6 and 9
        // give 9.
        data.setRowCount("StaticDataset",
                         std::min(15, std::max<int>(rec.bStatCount(), rec.bStatCalcCount())));
        data.showSection("StaticNotCalcPrint", otherPresent(rec));
        data.showSection("StaticAnormPrint", rec.bStatAbnormKept() != 0);
    }
    FillStatisticsHeader(data);
    InstallStatisticsSources(data);
    data.statisticsReport().onBeforePrint = [&data, widths](tarvex::engine::Object& view) {
        statisticsBeforePrint(data, *widths, view);
    };
}

void PrintStatisticsReport(ReportSession& data, const ResultWriter& writer) {
    SetUpStatisticsReport(data);
    data.finish(ReportKind::Statistics, data.statisticsReport(), writer);
}

} // namespace tarvex::reports

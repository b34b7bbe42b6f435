// The group table of the chromatogram report: GroupHeader and GroupValue of a cross table of
// ten columns over the group results; and the retention interval of a method group.

#include "ChromHooks.h"
#include "ChromTables.h"
#include "ChromTables_p.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <algorithm>

namespace tarvex::reports {

using namespace tarvex::intake;

using namespace detail;

// Start and end are retention indices in index identification mode, otherwise times; `n` is the
// 1-based group number and `methodGroupRow` the row of MethGroupDataset.
GroupInterval groupInterval(const JobRecord& chrom, const GroupRecord& group, int n, int methodGroupRow) {
    GroupInterval interval;
    const bool index = chrom.bMeth_IdentMode() == kModeIndex;
    interval.start = index ? group.dGroup_IndexBeg() : group.dGroup_TimeBeg();
    interval.end = index ? group.dGroup_IndexEnd() : group.dGroup_TimeEnd();
    interval.text =
        GeneralNumber(interval.start, 15, 0) + QStringLiteral(" - ") + GeneralNumber(interval.end, 15, 0);

    // The gasoline calculation sends groups without an interval: such a group stands at the
    // retention of its first member component (the component's second group number names it).
    if (chrom.bMeth_CalcMethod() == 1 && chrom.bMeth_AddCalc() == 3 && interval.start == 0 &&
        interval.end == 0) {
        // The group number searched is the larger of n and methodGroupRow+1, in 64 bits so the +1
        // cannot overflow, e.g. n 3 and row 5 search for 6.
        const std::int64_t wanted = std::max<std::int64_t>(n, static_cast<std::int64_t>(methodGroupRow) + 1);
        // The scan stops at kMaxComps-1 so the component index stays in range.
        const int last = std::min(chrom.iMax_Comp(), JobRecord::kMaxComps - 1);
        // Without a matching component the text is "-" and start and end stay 0.
        interval.text = QStringLiteral("-");
        for (int k = 0; k <= last; ++k) {
            const ComponentRecord comp = chrom.component(k);
            if (comp.iGroup_Num(1) == wanted) {
                interval.start = interval.end = index ? comp.dComp_Index() : comp.dComp_Time();
                interval.text = GeneralNumber(interval.start, 15, 0);
                break;
            }
        }
    }
    return interval;
}

// Columns 1..10 match those of GroupValue; columns 6..8 name concentrations 1..3, and any other
// column is empty.
QString GroupColumnHeader(const JobRecord& chrom, int column) {
    const bool index = chrom.bMeth_IdentMode() == kModeIndex;
    switch (column) {
    case 1: return QStringLiteral("№");
    case 2: return pick(u"Группа\r\nGroup");
    case 3: return pick(u"Детектор\r\nDetector");
    case 4:
        return index ? pick(u"Индекс начала, мин\r\nTime start,min")
                     : pick(u"Время начала, мин\r\nTime start,min");
    case 5:
        return index ? pick(u"Индекс конца, мин\r\nTime end,min") : pick(u"Время конца, мин\r\nTime end,min");
    case 6:
    case 7:
    case 8: return ConcentrationName(chrom, column - 5);
    case 9: return pick(u"Высота,мв\r\nHeigth,mv");
    case 10: return pick(u"Площадь,мв*мин\r\nArea,mv*min");
    default: return {};
    }
}

QString GroupValue(const JobRecord& chrom, const PrintSettings& settings, int row, int column,
                   bool forceGeneral, int methodGroupRow, const QLocale& numbers) {
    // A negative row or one past the last group result (bounded by kMaxGroupRes) gives an empty
    // cell.
    if (row < 0 || row > lastRow(chrom.iGroupRes_Last(), JobRecord::kMaxGroupRes))
        return {};
    const GroupResultRecord result = chrom.groupResult(row);
    const int g = result.iGroupRes_Group();
    // A group number outside the method's groups reads as a default GroupRecord.
    const GroupRecord group = g >= 0 && g <= chrom.iMax_Group() ? chrom.group(g) : GroupRecord();
    const auto number = [&](double value) {
        // Each column has its own format code in the print settings, at index column-1.
        return FormatByCode(settings.bGroupCol_Format(column - 1), forceGeneral, value, numbers);
    };
    switch (column) {
    case 1: return QString::number(static_cast<std::int64_t>(row) + 1);
    case 2: return group.szGroup_Name().left(50);
    case 3: return chrom.detector(detectorOfPeakList(chrom, result.bGroupRes_PeakList())).szDet_Name;
    case 4:
    case 5: {
        const GroupInterval interval =
            groupInterval(chrom, group,
                          static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(g) + 1,
                                                                  std::numeric_limits<int>::max())),
                          methodGroupRow);
        return number(column == 4 ? interval.start : interval.end);
    }
    case 6:
    case 7:
    // Columns 6..8 hold concentrations 0..2 of the result.
    case 8: return number(result.fGroupRes_Conc(column - 6));
    case 9: return number(result.fGroupRes_Height());
    case 10: return number(result.fGroupRes_Area());
    default: return {};
    }
}

namespace detail {

// The row source and the column source share one refill, so moving either recomputes both
// variables from the current row and column; method mode has no group results and sets nothing.
void InstallGroupSources(ReportSession& data, JobRecord& chrom) {
    auto refill = [&data, &chrom] {
        if (data.designMode || data.methodMode)
            return;
        const int row = data.rowIndex(QStringLiteral("GroupDataset"));
        const int column = data.rowIndex(QStringLiteral("ChromGroupColumn"));
        tarvex::engine::Report& report = data.commonReport();
        report.setVariable(QStringLiteral("GroupHeader"), QuoteText(GroupColumnHeader(chrom, column)));
        report.setVariable(QStringLiteral("GroupValue"),
                           QuoteText(GroupValue(chrom, data.printSettings, row, column, false,
                                                data.rowIndex(QStringLiteral("MethGroupDataset")))));
    };
    data.setRefill(QStringLiteral("GroupDataset"), refill);
    data.setRefill(QStringLiteral("ChromGroupColumn"), refill);
}

} // namespace detail

} // namespace tarvex::reports

// Wiring of the method report into the data module and CommonReport: the row-source refills,
// the master/detail counts, and the before-print part of the method bands.

#include "MethodReport.h"
#include "MethodRows.h"

#include "Band.h"
#include "JobRecord.h"
#include "Object.h"
#include "ReportSession.h"

#include <memory>

namespace tarvex::reports {

using namespace tarvex::intake;

void InstallMethodSources(ReportSession& data, JobRecord& chrom) {
    // Which table the density and fugitivity rows belong to: the last of the two to start a row.
    auto groupSection = std::make_shared<bool>(false);
    data.setRefill(QStringLiteral("MethCompDataSet"), [&data, &chrom, groupSection] {
        FillCompRow(data, chrom, false);
        *groupSection = false;
    });
    data.setRefill(QStringLiteral("MethGroupDataset"), [&data, &chrom, groupSection] {
        FillGroupRow(data, chrom, false);
        *groupSection = true;
    });
    data.setRefill(QStringLiteral("GradCompPointDataset"),
                   [&data, &chrom] { FillCompRow(data, chrom, true); });
    data.setRefill(QStringLiteral("GradGroupPointDataset"),
                   [&data, &chrom] { FillGroupRow(data, chrom, true); });
    for (const char* name : {"MethodCompGroupPlotnist", "MethodCompGroupFugitiv"})
        data.setRefill(QString::fromLatin1(name),
                       [&data, &chrom, groupSection] { FillDensityRow(data, chrom, *groupSection); });
    data.setDetail(
        QStringLiteral("MethCompDataSet"), QStringLiteral("GradCompPointDataset"), [&data, &chrom] {
            const int c = CompRowRange(data, chrom).first + data.rowIndex(QStringLiteral("MethCompDataSet"));
            return std::max(0, chrom.componentCalibration(c).iCalib_PointCount());
        });
    data.setDetail(QStringLiteral("MethGroupDataset"), QStringLiteral("GradGroupPointDataset"),
                   [&data, &chrom] {
                       const int g = GroupRowRange(data, chrom).first +
                                     data.rowIndex(QStringLiteral("MethGroupDataset"));
                       return std::max(0, chrom.groupCalibration(g).iCalib_PointCount());
                   });
}

void InstallDetectorSources(ReportSession& data, JobRecord& chrom) {
    data.setRefill(QStringLiteral("MethDetectorDataset"), [&data, &chrom] {
        SetDetectorFilterSections(data, chrom);
        FillDetectorRow(data, chrom);
    });
    data.setRefill(QStringLiteral("IntegerEventDataset"), [&data, &chrom] { FillEventRow(data, chrom); });
    data.setDetail(
        QStringLiteral("MethDetectorDataset"), QStringLiteral("IntegerEventDataset"),
        [&data, &chrom] { return EventCount(chrom, data.rowIndex(QStringLiteral("MethDetectorDataset"))); });
}

bool MethodBeforePrint(ReportSession& data, JobRecord& chrom, tarvex::engine::Object& object) {
    if (data.designMode)
        return false;
    const QString& name = object.name;
    if (name == QLatin1String("MasterData11")) {
        BeforeCompRow(data, chrom);
        return true;
    }
    if (name == QLatin1String("MasterData13")) {
        BeforeGroupRow(data, chrom);
        return true;
    }
    const int visible = DetectorBandVisible(data, chrom, name);
    if (visible < 0)
        return false;
    object.visible = visible != 0;
    return true;
}

} // namespace tarvex::reports

#pragma once
// The method report: the stored analysis method printed through CommonReport in method mode,
// with its component and group tables, calibration data and graphs, programmes, detectors and
// integration events. The same detector and event sources also serve the chromatogram report.

#include "ReportSession.h"
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvex::intake {
class JobRecord;
class ComponentRecord;
class GroupRecord;
class CalibrationRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::engine {
class Object;
}

namespace tarvex::reports {

/// Property presence flags of a component or group (see CompPropertyFlags).
using PropertyFlags = std::array<bool, 10>;

/// Fills the component (block 11) or group (block 12) graph list of the data module. False when
/// the header or the block cannot be read; the list is then empty. A damaged image keeps its
/// place as an empty picture, so that the images after it stay with their own rows, and the user
/// is told which one it was.
bool LoadCompGradGraphs(ReportSession& data);
bool LoadGroupGradGraphs(ReportSession& data);
/// The images of one graph block, in order; an image that cannot be decoded is a null image.
/// Reading stops at an image whose stated size does not fit in what is left. `damaged` receives
/// the positions (from 0) of the images that did not decode, and of a cut-off tail.
std::vector<QImage> ReadGraphImages(const std::uint8_t* bytes, std::size_t size, std::vector<int>* damaged);

/// The driver: from the decoded method to a prepared and previewed or printed CommonReport; in
/// export mode `writeResultFile` writes the result file instead.
void RunMethodReport(ReportSession& data, intake::JobRecord& chrom, const ResultWriter& writeResultFile = {});

/// Installs the refills of the component, group, calibration-point, density and fugitivity row
/// sources (method report only).
void InstallMethodSources(ReportSession& data, intake::JobRecord& chrom);
/// Installs the refills of the detector and integration-event row sources (both reports).
void InstallDetectorSources(ReportSession& data, intake::JobRecord& chrom);

/// The method report's part of CommonReport's before-print hook: the per-row section switching
/// of components and groups, their graph pictures, and the detector bands. True when `object`
/// was one of its objects.
bool MethodBeforePrint(ReportSession& data, intake::JobRecord& chrom, tarvex::engine::Object& object);

/// Rows the component (group) table prints and the index of its first component (group).
struct RowRange {
    int first = 0;
    int count = 0;
};
RowRange CompRowRange(const ReportSession& data, const intake::JobRecord& chrom);
RowRange GroupRowRange(const ReportSession& data, const intake::JobRecord& chrom);
void SetCompRowCount(ReportSession& data, const intake::JobRecord& chrom);
void SetGroupRowCount(ReportSession& data, const intake::JobRecord& chrom);
void SetMethodSectionVisibility(ReportSession& data, const intake::JobRecord& chrom);
void SetGasolineColumnVisibility(ReportSession& data, const intake::JobRecord& chrom);

bool CompPropertyFlags(const ReportSession& data, const intake::JobRecord& chrom,
                       const intake::ComponentRecord& comp, PropertyFlags& flags);
bool GroupPropertyFlags(const ReportSession& data, const intake::JobRecord& chrom,
                        const intake::GroupRecord& group, PropertyFlags& flags);
bool CoefPresent(const intake::JobRecord& chrom, const intake::CalibrationRecord& calib);

/// Window of a group: start, end and the text printed for it.
struct GroupWindow {
    double start = 0;
    double end = 0;
    QString text;
};
/// The window of group `g`; `n` is an explicit group number (or -1) for the gasoline case, where
/// a group without a window is found through the component whose second group entry names it.
GroupWindow groupWindow(const intake::JobRecord& chrom, int g, int n);

} // namespace tarvex::reports

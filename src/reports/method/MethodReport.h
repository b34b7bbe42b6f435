#pragma once
// The method report: the stored analysis method printed through CommonReport in method mode,
// with its component and group tables, calibration data and graphs, programmes, detectors and
// integration events. The same detector and event sources also serve the chromatogram report.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TChromModule;
class TDataModule1;
class TCompRec;
class TGroupRec;
class TCalibRec;
namespace tarvex::engine {
class Object;
}

/// Property presence flags of a component or group (see CompPropertyFlags).
using TPropertyFlags = std::array<bool, 10>;

/// Fills the component (block 11) or group (block 12) graph list of the data module. False when
/// the header or the block cannot be read; the list is then empty. A damaged image keeps its
/// place as an empty picture, so that the images after it stay with their own rows, and the user
/// is told which one it was.
bool LoadCompGradGraphs(TDataModule1& data);
bool LoadGroupGradGraphs(TDataModule1& data);
/// The images of one graph block, in order; an image that cannot be decoded is a null image.
/// Reading stops at an image whose stated size does not fit in what is left. `damaged` receives
/// the positions (from 0) of the images that did not decode, and of a cut-off tail.
std::vector<QImage> ReadGraphImages(const std::uint8_t* bytes, std::size_t size, std::vector<int>* damaged);

/// The driver: from the decoded method to a prepared and previewed or printed CommonReport; in
/// export mode `writeResultFile` writes the result file instead.
void RunMethodReport(TDataModule1& data, TChromModule& chrom,
                     const std::function<void(TDataModule1&, TChromModule&)>& writeResultFile = {});

/// Installs the refills of the component, group, calibration-point, density and fugitivity row
/// sources (method report only).
void InstallMethodSources(TDataModule1& data, TChromModule& chrom);
/// Installs the refills of the detector and integration-event row sources (both reports).
void InstallDetectorSources(TDataModule1& data, TChromModule& chrom);

/// The method report's part of CommonReport's before-print hook: the per-row section switching
/// of components and groups, their graph pictures, and the detector bands. True when `object`
/// was one of its objects.
bool MethodBeforePrint(TDataModule1& data, TChromModule& chrom, tarvex::engine::Object& object);

/// Rows the component (group) table prints and the index of its first component (group).
struct TRowRange {
    int first = 0;
    int count = 0;
};
TRowRange CompRowRange(const TDataModule1& data, const TChromModule& chrom);
TRowRange GroupRowRange(const TDataModule1& data, const TChromModule& chrom);
void SetCompRowCount(TDataModule1& data, const TChromModule& chrom);
void SetGroupRowCount(TDataModule1& data, const TChromModule& chrom);
void SetMethodSectionVisibility(TDataModule1& data, const TChromModule& chrom);
void SetGasolineColumnVisibility(TDataModule1& data, const TChromModule& chrom);

bool CompPropertyFlags(const TDataModule1& data, const TChromModule& chrom, const TCompRec& comp,
                       TPropertyFlags& flags);
bool GroupPropertyFlags(const TDataModule1& data, const TChromModule& chrom, const TGroupRec& group,
                        TPropertyFlags& flags);
bool CoefPresent(const TChromModule& chrom, const TCalibRec& calib);

/// Window of a group: start, end and the text printed for it.
struct TGroupWindow {
    double start = 0;
    double end = 0;
    QString text;
};
/// The window of group `g`; `n` is an explicit group number (or -1) for the gasoline case, where
/// a group without a window is found through the component whose second group entry names it.
TGroupWindow GroupWindow(const TChromModule& chrom, int g, int n);

// The method report's driver: graph pictures, row counts and the method-wide section switches,
// then the shared section switching and passport in method mode, then the run.

#include "MethodReport.h"

#include "Bilingual.h"
#include "ChromDriver.h"
#include "ChromPassport.h"
#include "JobRecord.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "SharedBlockReader.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// The rows a range prints: the range counts from 1 and is clamped to the table, so that no
// bound, however absurd, makes a row read past the last record.
RowRange rangeOf(bool on, std::int64_t from, std::int64_t to, int total) {
    // For example, range 3 to 10 over 6 rows gives first 2 and count 4 (rows 3 to 6), and range 8
    // to 10 gives {6, 0}. An upper bound below the lower one gives count 0, a range that is off
    // gives the whole table, and a negative total counts as 0.
    total = std::max(0, total);
    if (!on)
        return {0, total};
    // A lower bound of 0 or below starts at the first row.
    const std::int64_t first = std::max<std::int64_t>(from - 1, 0);
    const std::int64_t last = std::min<std::int64_t>(to, total); // 1-based, inclusive
    const std::int64_t count = last - first;
    if (first >= total || count <= 0)
        return {static_cast<int>(std::min<std::int64_t>(first, total)), 0};
    return {static_cast<int>(first), static_cast<int>(count)};
}

bool loadGraphs(ReportSession& data, BlockKind kind, std::vector<QImage>& list, const char* what) {
    // The list is cleared first, so a failed read leaves the session with an empty picture list.
    list.clear();
    SharedBlockReader worker;
    // The header block is read before the graph block. If either read fails, the function returns
    // false and gives no warning.
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(kind))
        return false;
    const BlockBuffer& b = worker.buffer();
    std::vector<int> damaged;
    list = ReadGraphImages(b.data(), b.size(), &damaged);
    // The header is written back only after the images have been parsed out of the buffer.
    worker.writeHeaderBack();
    // Damaged positions are 0-based, so position 1 is reported as number 2.
    if (!damaged.empty() && !data.designMode) {
        QStringList numbers;
        for (int i : damaged)
            numbers << QString::number(i + 1);
        // The numbers of the report do not depend on the graphs: print them, and say which are missing.
        tarvex::prompt().warning(
            tarvex::Pick(QString::fromUtf8(what)).arg(numbers.join(QStringLiteral(", "))));
    }
    return true;
}

} // namespace

// Splits a block of back-to-back bitmap file images into a list. An image that has a usable size
// but fails to load stays as a null entry at its place, so later images keep their positions. For
// example, three images with a well-sized but corrupt second one give three entries, a null at
// index 1, and damaged {1}.
std::vector<QImage> ReadGraphImages(const std::uint8_t* bytes, std::size_t size, std::vector<int>* damaged) {
    std::vector<QImage> images;
    std::size_t pos = 0;
    // A bitmap file image: "BM", its total size at offset 2, the pixel offset at 10, then the
    // information header. The stated size is what moves the reader on, so a broken image never
    // stalls it.
    constexpr std::size_t kFileHeader = 14, kMinImage = kFileHeader + 12;
    while (bytes && pos < size) {
        const std::size_t left = size - pos;
        std::uint32_t stated = 0;
        // The size field is read only when its four bytes lie inside the block; otherwise it stays
        // 0 and fails the check below.
        if (left >= 6)
            std::memcpy(&stated, bytes + pos + 2, sizeof stated);
        // With fewer than 26 bytes left, or a stated size below 26 or beyond the remaining bytes,
        // the image cannot be stepped over. Its position is recorded as damaged, the scan ends,
        // and no entry is added for it.
        if (left < kMinImage || stated < kMinImage || stated > left) {
            if (damaged)
                damaged->push_back(static_cast<int>(images.size()));
            break;
        }
        QImage image;
        // Data without the BM mark is not decoded and becomes a null entry.
        if (bytes[pos] == 'B' && bytes[pos + 1] == 'M')
            image.loadFromData(bytes + pos, static_cast<int>(stated), "BMP");
        if (image.isNull() && damaged)
            damaged->push_back(static_cast<int>(images.size()));
        images.push_back(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32));
        // stated is at least 26 here, so every pass moves forward.
        pos += stated;
    }
    return images;
}

bool LoadCompGradGraphs(ReportSession& data) {
    return loadGraphs(data, BlockKind::ComponentGraphs, data.compGradPictures,
                      "Градуировочный график компонента № %1 поврежден и не будет напечатан\r\n"
                      "The calibration graph of component No. %1 is damaged and will not be printed");
}

bool LoadGroupGradGraphs(ReportSession& data) {
    return loadGraphs(data, BlockKind::GroupGraphs, data.groupGradPictures,
                      "Градуировочный график группы № %1 поврежден и не будет напечатан\r\n"
                      "The calibration graph of group No. %1 is damaged and will not be printed");
}

// The table size is limited by the storage maximum as well as by the method's own count.
RowRange CompRowRange(const ReportSession& data, const JobRecord& chrom) {
    const PrintSettings& w = data.printSettings;
    return rangeOf(w.bCompRangeOn(), w.iCompFrom(), w.iCompTo(),
                   std::min(chrom.iMax_Comp(), JobRecord::kMaxComps));
}

RowRange GroupRowRange(const ReportSession& data, const JobRecord& chrom) {
    const PrintSettings& w = data.printSettings;
    return rangeOf(w.bGroupRangeOn(), w.iGroupFrom(), w.iGroupTo(),
                   std::min(chrom.iMax_Group(), JobRecord::kMaxGroups));
}

void SetCompRowCount(ReportSession& data, const JobRecord& chrom) {
    if (!data.designMode)
        data.setRowCount("MethCompDataSet", CompRowRange(data, chrom).count);
}

void SetGroupRowCount(ReportSession& data, const JobRecord& chrom) {
    if (!data.designMode)
        data.setRowCount("MethGroupDataset", GroupRowRange(data, chrom).count);
}

namespace {

// True only when component or group properties are the single printed part and the method uses
// calculation 1 with additional calculation 3.
bool gasolinePropsOnly(const JobRecord& chrom, bool passport, bool grad, bool extra, bool props) {
    return !passport && !grad && !extra && props && chrom.bMeth_CalcMethod() == 1 &&
           chrom.bMeth_AddCalc() == 3;
}

// The gasoline property columns of the component or group table (`table` is "MethodComp" or
// "MethodGroup"): each shown when some row has that property.
void showPropertySections(ReportSession& data, const char* table, const PropertyFlags& any, bool coef) {
    // Each pair gives a column suffix and the flag that shows it. The section name is the table
    // name, then ReportPrintBenzin, then the suffix, as in MethodCompReportPrintBenzinTKip.
    static const std::pair<const char*, int> kColumns[] = {
        {"TKip", 5}, {"MolMassa", 0}, {"MassCoef", 1}, {"DavlNasPara", 2}, {"Plotnost", 3}};
    const std::string prefix = std::string(table) + "ReportPrintBenzin";
    for (const auto& [column, flag] : kColumns)
        data.showSection((prefix + column).c_str(), any[static_cast<std::size_t>(flag)]);
    data.showSection((prefix + "CoefRel").c_str(), coef);
}

} // namespace

// Fills the flags of one component and returns whether it has any property to print. Each numeric
// property counts when its value is non-zero.
bool CompPropertyFlags(const ReportSession& data, const JobRecord& chrom, const ComponentRecord& c,
                       PropertyFlags& f) {
    const PrintSettings& w = data.printSettings;
    f = {};
    f[0] = c.dComp_Molekula() != 0;
    f[1] = c.dComp_MassCoef() != 0;
    f[2] = c.dComp_PressPar() != 0;
    f[3] = c.dComp_Density() != 0;
    f[4] = c.dMax_Concen() != 0;
    // In the gasoline-only case the boiling temperature is a per-component property. Otherwise it
    // depends on the method alone and is set for every component when identification is by index
    // of kind 1.
    if (gasolinePropsOnly(chrom, w.bPrintCompPassport(), w.bPrintCompGrad(), w.bPrintCompExtra(),
                          w.bPrintCompProps()))
        f[5] = c.dComp_Tkip() != 0;
    else
        f[5] = chrom.bMeth_IdentMode() == 2 && chrom.bMeth_IndexKind() == 1;
    f[6] = f[0] || f[1] || f[2] || f[3] || f[4] || f[5];
    // The time window flag needs identification by volume or by index, passport printing on, and a
    // reper component.
    f[7] = (chrom.bMeth_IdentMode() == 1 || chrom.bMeth_IdentMode() == 2) && w.bPrintCompPassport() &&
           c.bComp_Reper();
    // The groups flag is set when any of the five slots holds a positive number.
    for (int i = 0; i < 5; ++i)
        f[8] = f[8] || c.iGroup_Num(i) > 0;
    f[9] = c.bComp_IntStd() || c.bComp_Reper() || c.bComp_Main();
    return f[6];
}

bool GroupPropertyFlags(const ReportSession& data, const JobRecord& chrom, const GroupRecord& g,
                        PropertyFlags& f) {
    const PrintSettings& w = data.printSettings;
    // Flags 7 to 9 are never set for groups and stay false after this reset.
    f = {};
    f[0] = g.dGroup_Molekula() != 0;
    f[1] = g.dGroup_MassCoef() != 0;
    f[2] = g.dGroup_PressPar() != 0;
    f[3] = g.dGroup_Density() != 0;
    f[4] = g.dMax_Concen() != 0;
    if (gasolinePropsOnly(chrom, w.bPrintGroupPassport(), w.bPrintGroupGrad(), false, w.bPrintGroupProps()))
        f[5] = g.dGroup_Tkip() != 0;
    else
        f[5] = chrom.bMeth_IdentMode() == 2 && chrom.bMeth_IndexKind() == 1;
    f[6] = f[0] || f[1] || f[2] || f[3] || f[4] || f[5];
    return f[6];
}

// Only a strictly positive coefficient counts, and methods other than 1 to 3 never have one.
bool CoefPresent(const JobRecord& chrom, const CalibrationRecord& calib) {
    switch (chrom.bMeth_CalcMethod()) {
    case 1: return calib.dCalib_CoefAdd1() > 0;
    case 2: return calib.dCalib_CoefAdd2() > 0;
    case 3: return calib.dCalib_CoefAdd3() > 0;
    default: return false;
    }
}

// Shows or hides the method-wide sections from the print settings and the calculation method, then
// the gasoline columns. The three identification window sections are only set for modes 0 to 2.
void SetMethodSectionVisibility(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    const PrintSettings& w = data.printSettings;
    const int calc = chrom.bMeth_CalcMethod(), add = chrom.bMeth_AddCalc(), mode = chrom.bMeth_IdentMode();
    data.showSection("MethodCompPasport", w.bPrintCompPassport());
    data.showSection("MethodCompPoperties", w.bPrintCompProps());
    data.showSection("MethodCompHeat", calc == 2 && add == 2 && w.bPrintCompProps());
    data.showSection("MethodFugPrint", calc == 1 && add == 2 && w.bPrintCompProps());
    data.showSection("MethodCompGrad", w.bPrintCompGrad());
    data.showSection("MethodGradCoef", w.bPrintGradCoefs());
    data.showSection("MethodGradPoint", w.bPrintGradPoints());
    data.showSection("MethodGradGraph", w.bPrintGradGraph());
    if (mode <= 2) {
        data.showSection("MethodCompTimeWindow", mode == 0 && w.bPrintCompPassport());
        data.showSection("MethodCompVolumeWindow", mode == 1 && w.bPrintCompPassport());
        data.showSection("MethodCompIndexWindow",
                         mode == 2 && w.bPrintCompPassport() && chrom.bMeth_IndexKind() == 0);
    }
    data.showSection("MethodGroupPasport", w.bPrintGroupPassport());
    data.showSection("MethodGroupProperies", w.bPrintGroupProps());
    data.showSection("MethodGroupHeat", calc == 2 && add == 2 && w.bPrintGroupProps());
    data.showSection("MethodGroupGrad", w.bPrintGroupGrad());
    SetGasolineColumnVisibility(data, chrom);
}

void SetGasolineColumnVisibility(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    // f is reset inside each flag call, so only any and coef build up across rows.
    PropertyFlags any{}, f{};
    bool coef = false;
    const RowRange comps = CompRowRange(data, chrom);
    // Only rows inside the print range count, so a property found only outside the range does not
    // show its column.
    for (int c = comps.first; c < comps.first + comps.count; ++c) {
        CompPropertyFlags(data, chrom, chrom.component(c), f);
        for (std::size_t i = 0; i < f.size(); ++i)
            any[i] = any[i] || f[i];
        coef = coef || CoefPresent(chrom, chrom.componentCalibration(c));
    }
    showPropertySections(data, "MethodComp", any, coef);

    any = {};
    coef = false;
    const RowRange groups = GroupRowRange(data, chrom);
    for (int g = groups.first; g < groups.first + groups.count; ++g) {
        GroupPropertyFlags(data, chrom, chrom.group(g), f);
        for (std::size_t i = 0; i < f.size(); ++i)
            any[i] = any[i] || f[i];
        coef = coef || CoefPresent(chrom, chrom.groupCalibration(g));
    }
    showPropertySections(data, "MethodGroup", any, coef);
}

void RunMethodReport(ReportSession& data, JobRecord& chrom, const ResultWriter& writeResultFile) {
    data.applyPrinterSettings();
    // The modes are set before anything is filled, because the component refills require method
    // mode and BeforeCompRow skips chromatogram mode.
    data.methodMode = true;
    data.chromMode = false;
    if (!data.designMode)
        data.setRowCount("MethDetectorDataset", chrom.iDet_Count());
    SetCompRowCount(data, chrom);
    SetGroupRowCount(data, chrom);
    // The method-wide visibility is set before the shared switching of SetReportSections runs.
    SetMethodSectionVisibility(data, chrom);
    SetReportSections(data, chrom);
    FillPassport(data, chrom);
    // An exporting job asked for a file: it gets the file, not a printout it did not ask for.
    data.finish(ReportKind::Method, data.commonReport(), writeResultFile);
}

} // namespace tarvex::reports

/*
 * Runs one fuzz input through the job-record decoders and then checks what they left behind. Byte
 * 0 chooses the path. With bit 3 set, the rest of the input goes to the auxiliary entry. Otherwise
 * the rest is copied into a BlockBuffer and decoded, as a method or a chromatogram, into one
 * static JobRecord that persists from call to call. Each failed check is counted in the file-level
 * `broken`, which is reset on every call, so the return value covers this input alone. walk then
 * reads every table through its accessors, so the sanitizers see any row left out of range.
 */
#include "DecodeFuzzEntry.h"

#include "AuxDecodeFuzz.h"

#include "JobRecord.h"
#include "Prompt.h"
#include "SharedBlockReader.h"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tarvex::intake;

namespace {

/// Messages are expected for bad blocks; a fuzz run only counts them.
class SilentPrompt final : public tarvex::Prompt {
public:
    void error(const QString&) override {}
    void warning(const QString&) override {}
    void information(const QString&) override {}
    // Answering false means any question a decoder asks takes its "no" branch without waiting for
    // anyone.
    bool confirm(const QString&) override { return false; }
    void log(const QString&) override {}
};

// Count of failed checks for the current input. It is reset at the start of TarvexDecodeOne and
// returned at its end.
int broken = 0;

// Prints and counts but never stops, so one input reports every broken invariant rather than only
// the first.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "decode invariant broken: %s\n", what);
        ++broken;
    }
}

// Sums fields of every row a report could visit, so nothing the decoders left is unread.
double walk(const JobRecord& rec) {
    double sum = 0;
    // A detector's peaks are the slice from FirstPeak to FirstPeak+PeakCount-1 of the shared peak
    // table; for example, FirstPeak 3 with PeakCount 2 reads peaks 3 and 4.
    for (int k = 0; k < rec.iDet_Count(); ++k) {
        const DetectorEntry& e = rec.detector(k);
        for (int p = e.iDet_FirstPeak; p < e.iDet_FirstPeak + e.iDet_PeakCount; ++p)
            sum += rec.peak(p).fPeak_Time() + rec.peak(p).wPeak_Group(4);
        sum += e.szDet_Name.size();
    }
    // These loops include iIdent_Last and iGroupRes_Last themselves, and componentStat is read at
    // the same index as ident.
    for (int i = 0; i <= rec.iIdent_Last(); ++i)
        sum += rec.ident(i).fIdent_Conc(2) + rec.componentStat(i).fStat_RelErr(2);
    for (int i = 0; i <= rec.iGroupRes_Last(); ++i)
        sum += rec.groupResult(i).iGroupRes_Group();
    for (int i = 0; i <= rec.iJournal_Count(); ++i)
        sum += rec.journalEntry(i).szJourn_Event().size();
    for (int g = 0; g < rec.iAddCalcGraph_Count(); ++g)
        for (int p = 0; p < rec.addCalcGraph(g).iGraph_PointCount(); ++p)
            sum += rec.AddCalcGraphPoint(g, p).dGraph_Y();
    for (int c = 0; c < rec.iMax_Comp(); ++c)
        for (int p = 0; p < rec.componentCalibration(c).iCalib_PointCount(); ++p)
            sum += rec.CompPoint(c, p).dPoint_Conc() + rec.component(c).szComp_Name().size();
    for (int g = 0; g < rec.iMax_Group(); ++g)
        for (int p = 0; p < rec.groupCalibration(g).iCalib_PointCount(); ++p)
            sum += rec.GroupPoint(g, p).dPoint_Conc() + rec.group(g).szGroup_Name().size();
    // CalcMethodName is called with an empty QString.
    sum +=
        rec.szChr_Comment().size() + rec.JoinedDetectorNames().size() + rec.CalcMethodName(QString()).size();
    return sum;
}

} // namespace

int TarvexDecodeOne(const std::uint8_t* data, std::size_t size) {
    // An empty input returns before data[0] is read.
    if (size < 1)
        return 0;
    // The static initializer runs once per process, so the prompt is installed before the first
    // decode and never again.
    static const bool prompted = [] {
        tarvex::setPrompt(std::make_unique<SilentPrompt>());
        return true;
    }();
    (void)prompted;
    // One record for the whole run, as in the program: decodes must not depend on a fresh one.
    static JobRecord rec;

    broken = 0;
    const std::uint8_t mode = data[0];
    // Mode bit 8: the block is one of the auxiliary reports' blocks instead.
    if (mode & 8)
        return TarvexDecodeAuxOne(data + 1, size - 1);
    BlockBuffer buffer;
    buffer.resize(size - 1);
    // A one-byte input leaves an empty buffer and nothing to copy.
    if (size > 1)
        std::memcpy(buffer.data(), data + 1, size - 1);
    rec.SetHasAddCalcGraphs(mode & 2);
    const bool method = mode & 1;
    // The signal is decoded only when bit 2 is clear.
    const bool withSignal = !(mode & 4);
    if (method)
        rec.DecodeMethod(buffer);
    else
        rec.DecodeChromatogram(buffer, withSignal, true);

    require(buffer.position() <= buffer.size(), "position inside the block");
    require(rec.iDet_Count() >= 0 && rec.iDet_Count() <= JobRecord::kMaxDetectors, "detector count");
    require(rec.PeakCount() <= JobRecord::kMaxPeaks, "peaks within the capacity");
    // Running sum of peak counts. Each detector's first peak must equal the total before it;
    // counts 2 and 3 give first peaks 0 and 2, and a third detector would start at 5.
    int first = 0;
    for (int k = 0; k < rec.iDet_Count(); ++k) {
        require(rec.detector(k).iDet_FirstPeak == first, "first peaks follow each other");
        require(rec.detector(k).iDet_PeakCount >= 0, "peak count not negative");
        first += rec.detector(k).iDet_PeakCount;
    }
    // Fields named Last are compared strictly below the capacity, while counts may reach it.
    require(rec.iIdent_Last() < JobRecord::kMaxIdent, "identification within the capacity");
    require(rec.iGroupRes_Last() < JobRecord::kMaxGroupRes, "group results within the capacity");
    require(rec.iJournal_Count() < JobRecord::kMaxJournal, "journal within the capacity");
    require(rec.iMax_Comp() <= JobRecord::kMaxComps, "components within the capacity");
    require(rec.iMax_Group() <= JobRecord::kMaxGroups, "groups within the capacity");
    require(rec.iAddCalcGraph_Count() <= JobRecord::kMaxGraphs, "graphs within the capacity");
    require(rec.bChr_ChannelCount() <= JobRecord::kMaxChannels, "channels within the capacity");
    require(rec.szChr_Comment().size() <= JobRecord::kMaxCommentChars, "comment within its length");
    for (int c = 0; c < rec.iMax_Comp(); ++c)
        require(rec.componentCalibration(c).iCalib_PointCount() <= JobRecord::kMaxCalibPoints,
                "component points capped");
    for (int g = 0; g < rec.iMax_Group(); ++g)
        require(rec.groupCalibration(g).iCalib_PointCount() <= JobRecord::kMaxCalibPoints,
                "group points capped");
    for (int g = 0; g < rec.iAddCalcGraph_Count(); ++g)
        require(rec.addCalcGraph(g).iGraph_PointCount() <= JobRecord::kMaxGraphPoints, "graph points capped");
    // The signal is checked only for a chromatogram decoded with its signal and a non-negative
    // point count. Each channel must hold no more samples than the point count, and its size times
    // four must fit in the block.
    if (!method && withSignal && rec.iChr_PointCount() >= 0)
        for (int c = 0; c < rec.bChr_ChannelCount(); ++c)
            require(rec.SignalChannel(c).size() <= static_cast<std::size_t>(rec.iChr_PointCount()) &&
                        rec.SignalChannel(c).size() * 4 <= buffer.size(),
                    "signal within the block");
    // Storing the sum in a volatile keeps the reads in walk from being dropped as unused.
    volatile double sink = walk(rec);
    (void)sink;
    return broken;
}

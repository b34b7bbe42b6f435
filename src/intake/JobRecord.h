#pragma once
// The print-job record: one analysis's chromatogram and method as the host sent them, with the
// detector table built from them, and the decoders that fill it from blocks 1 and 2.

#include "ChromatogramHeader.h"
#include "MethodHeader.h"
#include "MethodRecords.h"
#include "RecordTable.h"
#include "ResultRecords.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvex::intake {

class ByteCursor;
class BlockBuffer;

/// One detector of the job, built from the method's channels (not sent by the host).
struct DetectorEntry {
    QString szDet_Name;
    std::int32_t iDet_Channel = 0;
    std::int32_t iDet_PeakList = 0;
    std::int32_t iDet_FirstPeak = 0;
    std::int32_t iDet_PeakCount = 0;
    std::uint8_t bDet_Print = 0;
    std::uint8_t bDet_On = 0;
};

/**
 * The print-job record module: one instance per run, created at start-up, filled by the
 * decoders, read by every report. Header fields are read by name on the record itself
 * (`rec.szNameChrom()`, `rec.iMax_Comp()`); records through views (`rec.peak(p).fPeak_Time()`).
 * An index outside what the record holds gives a null view, whose fields read as zero.
 *
 * Counts from the host are not trusted: a count above a capacity is cut to the capacity (and
 * the record's own count field says how many it holds), and nothing is ever read outside the
 * block or allocated beyond what the block can fill.
 */
class JobRecord : public ChromatogramHeader, public MethodHeader {
public:
    static constexpr int kMaxChannels = 10;
    static constexpr int kMaxDetectors = 10;
    static constexpr int kMaxPeaks = 1000;
    /// The sample number of a run that has none (one imported from another data system).
    static constexpr std::int32_t kNoSampleNumber = INT32_MIN;
    static constexpr int kMaxIdent = 1000;
    static constexpr int kMaxGroupRes = 600;
    static constexpr int kMaxCompStat = 1000;
    static constexpr int kMaxJournal = 1001;
    static constexpr int kMaxComps = 1000;
    static constexpr int kMaxGroups = 600;
    static constexpr int kMaxCalibPoints = 100;
    static constexpr int kMaxGraphs = 100;
    static constexpr int kMaxGraphPoints = 1001;
    static constexpr int kMaxCommentChars = 15000;

    JobRecord();

    // Results of the chromatogram.
    PeakRecord peak(int p) const { return PeakRecord(peaks_.record(p)); }
    IdentRecord ident(int i) const { return IdentRecord(ident_.record(i)); }
    GroupResultRecord groupResult(int i) const { return GroupResultRecord(groupRes_.record(i)); }
    ComponentStatRecord componentStat(int i) const { return ComponentStatRecord(compStat_.record(i)); }
    JournalRecord journalEntry(int i) const { return JournalRecord(journal_.record(i)); }
    AddCalcGraph addCalcGraph(int g) const { return AddCalcGraph(graphs_.record(g)); }
    AddCalcPoint AddCalcGraphPoint(int g, int p) const;
    int iAddCalcGraph_Count() const { return graphCount_; }
    /// The free text (the additional-calculation table), at most 15000 characters.
    const QString& szChr_Comment() const { return comment_; }
    /// Samples of channel `c` (empty outside the channels read).
    std::span<const std::int32_t> SignalChannel(int c) const;

    // The method.
    ComponentRecord component(int c) const { return ComponentRecord(comps_.record(c)); }
    CalibrationRecord componentCalibration(int c) const { return CalibrationRecord(compCalib_.record(c)); }
    CalibrationPoint CompPoint(int c, int p) const;
    GroupRecord group(int g) const { return GroupRecord(groups_.record(g)); }
    CalibrationRecord groupCalibration(int g) const { return CalibrationRecord(groupCalib_.record(g)); }
    CalibrationPoint GroupPoint(int g, int p) const;

    // Detector table and counts.
    int iDet_Count() const { return detCount_; }
    /// Entry k of the detector table; an empty entry outside 0..iDet_Count()-1.
    const DetectorEntry& detector(int k) const;
    /// Channel slots the method describes (at most 10).
    int DetectorCount() const;
    int PeakCount() const;
    int PrintedPeakCount() const;
    int PeakCountOf(int k) const { return detector(k).iDet_PeakCount; }

    // The few fields written outside the decoders.
    std::uint8_t bChr_HasAddCalcGraphs() const { return hasAddCalcGraphs_; }
    /// Copied from the print settings before block 1 is decoded: block 1 then holds graphs.
    void SetHasAddCalcGraphs(std::uint8_t on) { hasAddCalcGraphs_ = on; }
    /// The export driver's overrides of the method's picture switches.
    void SetPrn_Picture(std::uint8_t on);
    void SetPrn_PictureWhole(std::uint8_t on);

    // Decoders.
    /**
     * Reads block 8 and block 1 and decodes the chromatogram with signal and method, then
     * writes the header back. False when a block is missing or the format is outdated.
     */
    bool readChromatogram();
    /// Reads block 8 and block 2 and decodes the method; false only when a block is missing.
    bool readMethod();
    /**
     * Decodes a chromatogram block from the buffer's start. False only for an outdated format
     * (method records shorter than 728/702 bytes); other faults are told to the user and what
     * was read before them stays. The buffer's position is left after what was read.
     */
    bool DecodeChromatogram(BlockBuffer& buffer, bool readSignal, bool readMethod);
    /// Decodes a method from the buffer's position, then builds the detector table.
    void DecodeMethod(BlockBuffer& buffer);

    // Texts derived from the record.
    /// The channel names, one per channel.
    QStringList ChannelNames() const;
    /// The names of the switched-on detectors joined by " / ".
    QString JoinedDetectorNames() const;
    /// The calculation method, with " - " and `internalStandard` for the internal standard,
    /// followed by AddCalcName() in the full form.
    QString CalcMethodName(const QString& internalStandard) const;
    QString CalcMethodNameShort(const QString& internalStandard) const;
    /// Empty, or ", " and the name of the additional calculation.
    QString AddCalcName() const;
    QString DeviceTypeName(bool useMethod) const;
    QString DetectorSetName() const;

private:
    void decodeMethodAt(ByteCursor& reader);
    void readMethodItems(ByteCursor& reader, bool groups, std::int64_t stated);
    void readSignal(ByteCursor& reader, std::int64_t pointsStated, std::int64_t channelsStated);
    /// Record counts as the host stated them (the record's fields are cut to the capacities).
    struct StatedCounts {
        std::int64_t ident = 0;    // identification (and statistics) records
        std::int64_t groupRes = 0; // group results
        std::int64_t journal = 0;  // journal records written, one more than iJournal_Count
    };
    void readResults(ByteCursor& reader, const StatedCounts& stated);
    void readGraphs(ByteCursor& reader);
    void BuildDetectorTable();

    RecordTable peaks_{PeakRecord::kSize, kMaxPeaks};
    RecordTable ident_{IdentRecord::kSize, kMaxIdent};
    RecordTable groupRes_{GroupResultRecord::kSize, kMaxGroupRes};
    RecordTable compStat_{ComponentStatRecord::kSize, kMaxCompStat};
    RecordTable journal_{JournalRecord::kSize, kMaxJournal};
    RecordTable graphs_{AddCalcGraph::kSize, kMaxGraphs};
    std::vector<std::vector<std::uint8_t>> graphPoints_;
    RecordTable comps_{ComponentRecord::kSize, kMaxComps};
    RecordTable compCalib_{CalibrationRecord::kSize, kMaxComps};
    std::vector<std::vector<std::uint8_t>> compPoints_;
    RecordTable groups_{GroupRecord::kSize, kMaxGroups};
    RecordTable groupCalib_{CalibrationRecord::kSize, kMaxGroups};
    std::vector<std::vector<std::uint8_t>> groupPoints_;
    std::array<std::vector<std::int32_t>, kMaxChannels> signal_;
    QString comment_;
    std::array<DetectorEntry, kMaxDetectors> detectors_{};
    int detCount_ = 0;
    std::int64_t statedPeaks_ = 0; // peaks the host sent for the entries built, before capping
    int graphCount_ = 0;
    std::uint8_t hasAddCalcGraphs_ = 0;
};

} // namespace tarvex::intake

/*
 * Fills the print-job record from the host's blocks. readChromatogram and readMethod fetch the
 * header block plus the chromatogram or method block through SharedBlockReader, run the matching
 * decoder and write the header back. DecodeChromatogram walks its block in order: header, signal,
 * method (decodeMethodAt, which ends by building the detector table), comment, result tables and
 * graphs. The results must come after the method because the peak count comes from the detector
 * table. Each count the host states is cut to a capacity in the record's own field, while the
 * stated value still decides how far the cursor skips.
 */
#include "JobRecord.h"

#include "Bilingual.h"
#include "ByteCursor.h"
#include "Prompt.h"
#include "SharedBlockReader.h"

#include <algorithm>
#include <cstring>

namespace tarvex::intake {

namespace {

// Each message has both language halves; tarvex::Pick chooses the half of the active language when
// it is shown.
const char16_t kChromError[] = u"Ошибка приема хроматограммы\r\nError of reception chromatogram";
const char16_t kMethodError[] = u"Ошибка загрузки метода\r\nError of loading method";

// The record's own count fields. The decoders cut them to what the record holds, so that every
// later reader that walks a table by its count stays inside it.
constexpr int kChannelCountAt = 79;   // chromatogram header, byte
constexpr int kPointCountAt = 2059;   // chromatogram header, int32
// Ten int32 last-peak indexes, one per peak list and 4 bytes apart; the constructor sets each to
// -1.
constexpr int kPeakLastAt = 1851;     // chromatogram header, int32[10]
constexpr int kIdentLastAt = 1891;    // chromatogram header, int32
constexpr int kGroupResLastAt = 1895; // chromatogram header, int32
constexpr int kJournalCountAt = 2596; // chromatogram header, int32
constexpr int kMaxCompAt = 87;        // method header, int32
constexpr int kMaxGroupAt = 91;       // method header, int32
constexpr int kPrnPictureAt = 10429;  // method header, byte
constexpr int kPrnWholeAt = 10460;    // method header, byte
// Offset 0 of each part-B calibration record holds that item's point count.
constexpr int kCalibCountAt = 0;      // part B, int32
constexpr int kGraphPointsAt = 382;   // graph record, int32

void note(const QString& text) {
    tarvex::prompt().log(text);
}

QString describe(const std::exception& e) {
    return QString::fromStdString(e.what());
}

/**
 * Reads `stated` records of the host's `hostSize` into `table`, as many as it holds, and moves
 * past the others. Returns the number held.
 */
int readRecords(ByteCursor& reader, RecordTable& table, std::int64_t stated, std::int32_t hostSize,
                const char* what) {
    // A negative count reads and skips nothing. For example, 1200 stated peaks against capacity
    // 1000 read 1000 and skip 200 records of hostSize bytes, so the cursor lands where the host's
    // next table starts.
    const int held = static_cast<int>(std::clamp<std::int64_t>(stated, 0, table.capacity()));
    for (int i = 0; i < held; ++i)
        reader.readPart(table.record(i), static_cast<std::size_t>(table.recordSize()), hostSize);
    if (stated > held) {
        note(QStringLiteral("chromatogram block: %1 %2 records stated, %3 read (the capacity)")
                 .arg(stated)
                 .arg(QLatin1String(what))
                 .arg(held));
        reader.skip(stated - held, hostSize);
    }
    return held;
}

/**
 * Reads the `stated` calibration points of one component or group into `points`: at most the
 * capacity, and only points that have bytes in the block, so a huge count costs nothing.
 */
int readCalibPoints(ByteCursor& reader, std::vector<std::uint8_t>& points, std::int32_t stated,
                    std::int32_t hostSize) {
    // Cleared first, so an item with no points, or with a negative count, holds none from an
    // earlier decode.
    points.clear();
    if (stated <= 0)
        return 0;
    if (hostSize < 0)
        throw DecodeError(reader.position(), "negative calibration point size " + std::to_string(hostSize));
    // present rounds up: 250 bytes left with 100-byte host points gives 3, the last cut short. A
    // host point size of 0 gives 0, and all stated points are then skipped at size 0.
    const std::int64_t present =
        hostSize > 0 ? (static_cast<std::int64_t>(reader.remaining()) + hostSize - 1) / hostSize : 0;
    // For example, 500 stated points with 3 present keep 3; 150 stated with 200 present keep 100.
    const int held = static_cast<int>(std::min<std::int64_t>({stated, JobRecord::kMaxCalibPoints, present}));
    points.assign(static_cast<std::size_t>(held) * CalibrationPoint::kSize, 0);
    for (int k = 0; k < held; ++k)
        reader.readPart(points.data() + static_cast<std::size_t>(k) * CalibrationPoint::kSize,
                        CalibrationPoint::kSize, hostSize);
    if (stated > held) {
        // Only a count above the capacity is logged; points missing because the block ends are
        // skipped without a note.
        if (stated > JobRecord::kMaxCalibPoints)
            note(QStringLiteral("method block: %1 calibration points stated, %2 read").arg(stated).arg(held));
        reader.skip(stated - held, hostSize);
    }
    return held;
}

} // namespace

// One point list per graph, component and group slot; each stays empty until its item is read.
JobRecord::JobRecord() : graphPoints_(kMaxGraphs), compPoints_(kMaxComps), groupPoints_(kMaxGroups) {
    // Until a chromatogram is read (and for a method job, which has none) the record holds no
    // peaks, identification or group results: their last indexes are -1, as the host states "none".
    for (int list = 0; list < kMaxChannels; ++list)
        tarvex::wire::store<std::int32_t>(chromHeaderData(), kPeakLastAt + 4 * list, -1);
    tarvex::wire::store<std::int32_t>(chromHeaderData(), kIdentLastAt, -1);
    tarvex::wire::store<std::int32_t>(chromHeaderData(), kGroupResLastAt, -1);
}

AddCalcPoint JobRecord::AddCalcGraphPoint(int g, int p) const {
    // Only graphs read by the last readGraphs count. A p past the points held for that graph gives
    // a null view from a nullptr, whose fields read as zero.
    if (g < 0 || g >= graphCount_ || p < 0)
        return AddCalcPoint();
    const auto& points = graphPoints_[static_cast<std::size_t>(g)];
    const std::size_t at = static_cast<std::size_t>(p) * AddCalcPoint::kSize;
    return AddCalcPoint(at < points.size() ? points.data() + at : nullptr);
}

std::span<const std::int32_t> JobRecord::SignalChannel(int c) const {
    if (c < 0 || c >= kMaxChannels)
        return {};
    return signal_[static_cast<std::size_t>(c)];
}

namespace {
// A p past a list's bytes gives a null view, and so does any slot beyond the items read, because
// readMethodItems empties those lists.
CalibrationPoint pointOf(const std::vector<std::vector<std::uint8_t>>& lists, int i, int p) {
    if (i < 0 || static_cast<std::size_t>(i) >= lists.size() || p < 0)
        return CalibrationPoint();
    const auto& points = lists[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(p) * CalibrationPoint::kSize;
    return CalibrationPoint(at < points.size() ? points.data() + at : nullptr);
}
} // namespace

CalibrationPoint JobRecord::CompPoint(int c, int p) const {
    return pointOf(compPoints_, c, p);
}
CalibrationPoint JobRecord::GroupPoint(int g, int p) const {
    return pointOf(groupPoints_, g, p);
}

const DetectorEntry& JobRecord::detector(int k) const {
    // The fallback is a function-local static, so the returned reference stays valid for any
    // out-of-range k.
    static const DetectorEntry kNone;
    return k >= 0 && k < detCount_ ? detectors_[static_cast<std::size_t>(k)] : kNone;
}

int JobRecord::PeakCount() const {
    int sum = 0;
    // Only the detector entries built by BuildDetectorTable are summed; readResults takes this sum
    // as the number of peak records in the chromatogram block.
    for (int k = 0; k < detCount_; ++k)
        sum += detectors_[static_cast<std::size_t>(k)].iDet_PeakCount;
    return sum;
}

int JobRecord::PrintedPeakCount() const {
    int sum = 0;
    for (int k = 0; k < detCount_; ++k)
        if (detectors_[static_cast<std::size_t>(k)].bDet_Print)
            sum += detectors_[static_cast<std::size_t>(k)].iDet_PeakCount;
    return sum;
}

void JobRecord::SetPrn_Picture(std::uint8_t on) {
    methodHeaderData()[kPrnPictureAt] = on;
}
void JobRecord::SetPrn_PictureWhole(std::uint8_t on) {
    methodHeaderData()[kPrnWholeAt] = on;
}

bool JobRecord::readChromatogram() {
    SharedBlockReader worker;
    // The header block is read before the chromatogram block. If either is missing, nothing is
    // decoded and the header is not written back.
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(BlockKind::Chromatogram))
        return false;
    const bool ok = DecodeChromatogram(worker.buffer(), true, true);
    // The header is written back even when the decode reports an outdated format.
    worker.writeHeaderBack();
    return ok;
}

bool JobRecord::readMethod() {
    SharedBlockReader worker;
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(BlockKind::Method))
        return false;
    // Decode faults are only shown to the user, so true means only that both blocks arrived.
    DecodeMethod(worker.buffer());
    worker.writeHeaderBack();
    return true;
}

namespace {
/// Cuts the int32 count field at `offset` to `capacity` and returns the count the host stated.
std::int64_t capCount(std::uint8_t* area, int offset, std::int64_t capacity, std::int64_t plus = 0) {
    // The sum is taken in 64 bits, so INT32_MAX plus 1 does not overflow. With plus 1 the field is
    // a last index: 1499 against capacity 1000 returns 1500 and stores 999.
    const std::int32_t stated = tarvex::wire::load<std::int32_t>(area, offset);
    if (stated + plus > capacity)
        tarvex::wire::store<std::int32_t>(area, offset, static_cast<std::int32_t>(capacity - plus));
    return stated + plus;
}
} // namespace

bool JobRecord::DecodeChromatogram(BlockBuffer& buffer, bool readSignalToo, bool readMethodToo) {
    // The cursor starts at position 0, so a chromatogram is always decoded from the block's start,
    // unlike DecodeMethod.
    ByteCursor reader(buffer.data(), buffer.size(), 0);
    bool result = true;
    if (readSignalToo) // a decode that fails early must not leave another job's signal behind
        for (auto& channel : signal_)
            channel.clear();
    try {
        // The header is copied at the same local and host size, so its named getters read these
        // bytes directly.
        reader.readPart(chromHeaderData(), kChromHeaderSize, kChromHeaderSize);
        // What the host stated, kept for walking the block; the record's own count fields are cut
        // to the capacities at once, so that they never promise more than the record holds.
        const std::int64_t channels = bChr_ChannelCount();
        // The point count is read before readSignal may cut its field, so signalEnd below still
        // uses the host's count.
        const std::int64_t points = iChr_PointCount();
        StatedCounts stated;
        // Identification and group-result fields hold last indexes and the journal field one less
        // than the records written, hence plus 1 for each.
        stated.ident = capCount(chromHeaderData(), kIdentLastAt, kMaxIdent, 1);
        stated.groupRes = capCount(chromHeaderData(), kGroupResLastAt, kMaxGroupRes, 1);
        stated.journal = capCount(chromHeaderData(), kJournalCountAt, kMaxJournal, 1);
        // The local channels value stays uncut because it sets the signal's stride and length in
        // the block; only the header field drops to 10.
        if (channels > kMaxChannels) {
            note(QStringLiteral("chromatogram block: %1 channels stated, %2 read (the capacity)")
                     .arg(channels)
                     .arg(kMaxChannels));
            chromHeaderData()[kChannelCountAt] = kMaxChannels;
        }
        if (iChr_HeaderSize() < 0)
            throw DecodeError(15, "negative header size " + std::to_string(iChr_HeaderSize()));
        if (channels > 0 && points < 0)
            throw DecodeError(kPointCountAt, "negative point count " + std::to_string(points));
        // The signal's end is where the host put the method, whatever part of the signal we keep.
        const std::int64_t signalEnd = iChr_HeaderSize() + channels * std::max<std::int64_t>(points, 0) * 4;
        if (readSignalToo)
            readSignal(reader, points, channels);
        reader.seek(signalEnd);
        if (readMethodToo)
            decodeMethodAt(reader);
        // Method records shorter than the local component or group record mark the outdated
        // format. The comment, results and graphs are then not read, and false is returned.
        if (iMeth_CompRecSize() < ComponentRecord::kSize || iMeth_GroupRecSize() < GroupRecord::kSize) {
            result = false;
        } else {
            // The seek goes by the host's stated method part size, so the comment is found
            // whatever the method decoder consumed.
            reader.seek(signalEnd + iChr_MethodPartSize());
            comment_.clear();
            const std::int32_t length = iChr_CommentLen();
            if (length > 0) {
                // At most kMaxCommentChars bytes are decoded and never past the block's end; the
                // skip then moves over the whole stated length.
                const std::size_t kept = std::min<std::size_t>(
                    {static_cast<std::size_t>(length), reader.remaining(), kMaxCommentChars});
                comment_ = tarvex::decodeText(
                    reinterpret_cast<const char*>(reader.data() + reader.position()), kept);
                reader.skip(length);
            }
            readResults(reader, stated);
            readGraphs(reader);
        }
    } catch (const std::exception& e) {
        note(QStringLiteral("chromatogram block: %1").arg(describe(e)));
        tarvex::prompt().error(tarvex::Pick(QString::fromUtf16(kChromError)));
    }
    // The buffer's position is set even after a fault, at the point where reading stopped.
    buffer.setPosition(reader.position());
    return result;
}

void JobRecord::readSignal(ByteCursor& reader, std::int64_t pointsStated, std::int64_t channelsStated) {
    const std::int64_t start = iChr_HeaderSize();
    const std::int64_t size = static_cast<std::int64_t>(reader.size());
    const std::int64_t held = std::min<std::int64_t>(channelsStated, kMaxChannels);
    // Only points that are wholly in the block are kept: a count the block cannot hold never
    // turns into an allocation.
    const std::int64_t fit = channelsStated > 0 && start < size ? (size - start) / (4 * channelsStated) : 0;
    // fit counts whole samples of all stated channels after the header. For example, 2000 bytes
    // after the header with 5 channels gives fit 100, and a stated 150 keeps 100 and cuts the
    // count field to 100.
    const std::int64_t points = std::clamp<std::int64_t>(pointsStated, 0, fit);
    if (channelsStated > 0 && points < pointsStated) {
        note(QStringLiteral("chromatogram block: the signal holds %1 of %2 points")
                 .arg(points)
                 .arg(pointsStated));
        tarvex::wire::store<std::int32_t>(chromHeaderData(), kPointCountAt,
                                          static_cast<std::int32_t>(points));
    }
    // Only the first kMaxChannels channels get storage; each is sized to the points kept.
    for (std::int64_t c = 0; c < held; ++c)
        signal_[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(points));
    const std::uint8_t* sample = reader.data() + start;
    // The stride spans every stated channel, so with 12 stated channels only the first 10 values
    // of each 48-byte sample are copied.
    const std::size_t stride = static_cast<std::size_t>(channelsStated) * 4;
    for (std::int64_t p = 0; p < points; ++p, sample += stride)
        for (std::int64_t c = 0; c < held; ++c)
            std::memcpy(&signal_[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)], sample + c * 4,
                        4);
}

void JobRecord::readResults(ByteCursor& reader, const StatedCounts& stated) {
    // The peak count comes from the detector table, not from a header field, so BuildDetectorTable
    // must have run; decodeMethodAt does this before results are read.
    const int peaks = PeakCount();
    readRecords(reader, peaks_, peaks, iChr_PeakRecSize(), "peak");
    // statedPeaks_ exceeds the sum when the entries' peak counts were capped. Those host records
    // are skipped so the identification table is found where the host put it.
    if (statedPeaks_ > peaks) {
        note(QStringLiteral("chromatogram block: %1 peak records stated, %2 read (the capacity)")
                 .arg(statedPeaks_)
                 .arg(peaks));
        reader.skip(statedPeaks_ - peaks, iChr_PeakRecSize());
    }
    if (stated.ident > 0)
        readRecords(reader, ident_, stated.ident, iChr_IdentRecSize(), "identification");
    if (stated.groupRes > 0)
        readRecords(reader, groupRes_, stated.groupRes, iChr_GroupResRecSize(), "group result");
    // The statistics table shares the identification count and is present only when the header
    // flag is set.
    if (stated.ident > 0 && bChr_HasCompStat())
        readRecords(reader, compStat_, stated.ident, iChr_CompStatRecSize(), "component statistics");
    // The host writes one journal record more than the reports print (the count is above 0).
    if (stated.journal > 1)
        readRecords(reader, journal_, stated.journal, iChr_JournalRecSize(), "journal");
}

void JobRecord::readGraphs(ByteCursor& reader) {
    // The count is reset first, so a job whose settings have no graphs reports none.
    graphCount_ = 0;
    if (!hasAddCalcGraphs_)
        return;
    const std::uint8_t* graph = nullptr;
    // At least one graph is read. Another follows only while a whole graph record still fits
    // (position + kSize <= size) and byte 0 of the graph just read is zero.
    do {
        if (graphCount_ == kMaxGraphs) {
            note(QStringLiteral("chromatogram block: graphs after the %1th are not read").arg(kMaxGraphs));
            break;
        }
        std::uint8_t* record = graphs_.record(graphCount_);
        // A graph record has the same size locally and on the host.
        reader.readPart(record, AddCalcGraph::kSize, AddCalcGraph::kSize);
        graph = record;
        const std::int32_t stated = tarvex::wire::load<std::int32_t>(record, kGraphPointsAt);
        if (stated < 0)
            throw DecodeError(reader.position(), "negative graph point count " + std::to_string(stated));
        const int held = std::min(stated, kMaxGraphPoints);
        auto& points = graphPoints_[static_cast<std::size_t>(graphCount_)];
        // The point bytes are zeroed and sized to the points kept, so a count above
        // kMaxGraphPoints never allocates more than 1001 points.
        points.assign(static_cast<std::size_t>(held) * AddCalcPoint::kSize, 0);
        reader.readPart(points.data(), points.size(), static_cast<std::int64_t>(points.size()));
        if (stated > held) {
            note(QStringLiteral("chromatogram block: graph %1 has %2 points, %3 read (the capacity)")
                     .arg(graphCount_ + 1)
                     .arg(stated)
                     .arg(held));
            reader.skip(stated - held, AddCalcPoint::kSize);
            // The record's own count is cut to the points kept, so readers walking it stay inside
            // the list.
            tarvex::wire::store<std::int32_t>(record, kGraphPointsAt, held);
        }
        ++graphCount_;
    } while (reader.position() + AddCalcGraph::kSize - 1 < reader.size() && graph[0] == 0);
}

void JobRecord::DecodeMethod(BlockBuffer& buffer) {
    // Decoding starts at the buffer's current position, so a method can follow other data in the
    // same buffer.
    ByteCursor reader(buffer.data(), buffer.size(), buffer.position());
    decodeMethodAt(reader);
    buffer.setPosition(reader.position());
}

void JobRecord::decodeMethodAt(ByteCursor& reader) {
    // start anchors the header-size seek, because the method may begin anywhere in a chromatogram
    // block.
    const std::int64_t start = static_cast<std::int64_t>(reader.position());
    try {
        reader.readPart(methodHeaderData(), kMethodHeaderSize, kMethodHeaderSize);
        // These fields are counts, not last indexes, so no plus is added.
        const std::int64_t comps = capCount(methodHeaderData(), kMaxCompAt, kMaxComps);
        const std::int64_t groups = capCount(methodHeaderData(), kMaxGroupAt, kMaxGroups);
        if (iMeth_HeaderSize() < 0)
            throw DecodeError(static_cast<std::size_t>(start) + 15,
                              "negative method header size " + std::to_string(iMeth_HeaderSize()));
        reader.seek(start + iMeth_HeaderSize());
        // Components come before groups in the block, and the group read depends on the component
        // walk ending in the right place.
        readMethodItems(reader, false, comps);
        readMethodItems(reader, true, groups);
    } catch (const std::exception& e) {
        note(QStringLiteral("method: %1").arg(describe(e)));
        tarvex::prompt().error(tarvex::Pick(QString::fromUtf16(kMethodError)));
    }
    // The detector table is built even after a fault, from whatever method data was read.
    BuildDetectorTable();
}

void JobRecord::readMethodItems(ByteCursor& reader, bool groups, std::int64_t stated) {
    RecordTable& partA = groups ? groups_ : comps_;
    RecordTable& partB = groups ? groupCalib_ : compCalib_;
    auto& pointLists = groups ? groupPoints_ : compPoints_;
    const std::int32_t sizeA = groups ? iMeth_GroupRecSize() : iMeth_CompRecSize();
    const std::int32_t sizeB = groups ? iMeth_GroupCalibSize() : iMeth_CompCalibSize();
    const std::int32_t sizeItem = groups ? iMeth_GroupItemSize() : iMeth_CompItemSize();

    // Items within the capacity are read whole: part A, part B, then the item's calibration
    // points.
    const int held = static_cast<int>(std::clamp<std::int64_t>(stated, 0, partA.capacity()));
    for (int i = 0; i < held; ++i) {
        reader.readPart(partA.record(i), static_cast<std::size_t>(partA.recordSize()), sizeA);
        std::uint8_t* calib = partB.record(i);
        reader.readPart(calib, static_cast<std::size_t>(partB.recordSize()), sizeB);
        const std::int32_t count = tarvex::wire::load<std::int32_t>(calib, kCalibCountAt);
        if (count > 0) // until its points are read the record holds none, also if reading them fails
            tarvex::wire::store<std::int32_t>(calib, kCalibCountAt, 0);
        // The count field ends up as the number of points kept, or 0 if readCalibPoints throws.
        const int points = readCalibPoints(reader, pointLists[static_cast<std::size_t>(i)], count, sizeItem);
        if (count > 0)
            tarvex::wire::store<std::int32_t>(calib, kCalibCountAt, points);
    }
    // Lists past held are emptied, so CompPoint and GroupPoint never show a previous job's points.
    for (std::size_t i = static_cast<std::size_t>(held); i < pointLists.size(); ++i)
        pointLists[i].clear();
    if (stated <= held)
        return;

    // Records beyond the capacity are walked over, not kept, so that the groups after the
    // components are still found. A walk that stops advancing has reached the block's end.
    note(QStringLiteral("method: %1 %2 stated, %3 read (the capacity)")
             .arg(stated)
             .arg(groups ? QStringLiteral("groups") : QStringLiteral("components"))
             .arg(held));
    for (std::int64_t i = held; i < stated && reader.remaining() > 0; ++i) {
        const std::size_t before = reader.position();
        reader.skip(1, sizeA);
        std::int32_t count = 0;
        // Only the count at the start of the host's part-B record is needed; readPart passes over
        // the rest of its sizeB bytes.
        reader.readPart(&count, sizeof count, sizeB);
        if (count > 0)
            reader.skip(count, sizeItem);
        if (reader.position() == before)
            break;
    }
}

} // namespace tarvex::intake

/*
 * Feeds one fuzz input to the decoders of four auxiliary report blocks and counts any broken
 * invariants. The noise, statistics and retention-time-lock records are each read from a copy cut
 * or zero-padded to that record's fixed size, while the graduation block decodes the raw bytes
 * directly. Every declared field is checked to lie within its record and is then read, and the
 * indexed accessors are also called one step past each end of their ranges. The results are summed
 * into a volatile so the reads cannot be dropped, and the return value is the count of broken
 * invariants.
 */
#include "AuxDecodeFuzz.h"

#include "GraduationBlock.h"
#include "NoiseRecord.h"
#include "RtlRecord.h"
#include "StatisticsRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tarvex::intake;

namespace {

// Holds the broken-invariant count for the current input and is reset at the start of each
// TarvexDecodeAuxOne. Because it is file-global, two inputs must not be decoded at the same time.
int auxBroken = 0;

// Prints the failure and counts it instead of aborting, so every violation on one input is
// reported.
void requireAux(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "aux decode invariant broken: %s\n", what);
        ++auxBroken;
    }
}

// The record as the block read leaves it: at most `capacity` bytes, zero-padded to it.
std::vector<std::uint8_t> copyOf(const std::uint8_t* data, std::size_t size, std::size_t capacity) {
    // With capacity 40, a 10-byte input gives its 10 bytes followed by 30 zeros, and a 100-byte
    // input gives only its first 40 bytes. The copy is skipped when size is 0, so data is never
    // read then.
    std::vector<std::uint8_t> record(capacity, 0);
    if (size > 0)
        std::memcpy(record.data(), data, std::min(size, capacity));
    return record;
}

// A field at offset 8 with 3 elements 4 wide ends at 20, which must not exceed size. Text elements
// add their length and doubles add 1 when nonzero, so each read feeds the sum.
double walkFields(const std::uint8_t* base, tarvex::wire::FieldList fields, int size) {
    double sum = 0;
    for (const auto& f : fields) {
        requireAux(f.offset + f.count * f.width <= size, "field inside its record");
        if (f.kind == tarvex::wire::Kind::Text)
            for (int i = 0; i < f.count; ++i)
                sum += tarvex::wire::text(base, f.offset + i * f.width, f.width).size();
        else if (f.kind == tarvex::wire::Kind::F64)
            for (int i = 0; i < f.count; ++i)
                sum += tarvex::wire::load<double>(base, f.offset + i * f.width) != 0;
    }
    return sum;
}

} // namespace

int TarvexDecodeAuxOne(const std::uint8_t* data, std::size_t size) {
    auxBroken = 0;
    double sum = 0;
    {
        const auto copy = copyOf(data, size, NoiseRecord::kSize);
        const NoiseRecord r = NoiseRecord::of(copy);
        // The copy always has kSize bytes, so the record built from it must not be null.
        requireAux(!r.isNull(), "a copied noise record is whole");
        sum += walkFields(r.bytes(), NoiseRecord::fields(), NoiseRecord::kSize) + r.szNameDet().size();
    }
    {
        const auto copy = copyOf(data, size, StatisticsRecord::kSize);
        const StatisticsRecord r = StatisticsRecord::of(copy);
        sum += walkFields(r.bytes(), StatisticsRecord::fields(), StatisticsRecord::kSize);
        // Every row and column the report visits, whatever the counts say.
        const int rows = std::min(15, std::max<int>(r.bStatCount(), r.bStatCalcCount()));
        for (int row = 0; row < rows + 2; ++row)
            for (int q = -1; q <= StatisticsRecord::kQuantities; ++q)
                sum += r.result(q, row) + r.abnormal(q, row) + r.szStatFile(row).size();
    }
    {
        const auto copy = copyOf(data, size, RtlRecord::kSize);
        const RtlRecord r = RtlRecord::of(copy);
        sum += walkFields(r.bytes(), RtlRecord::fields(), RtlRecord::kSize);
        // s runs to 4 and i runs from -1 to 5, so these accessors are also called outside any
        // valid index.
        for (int s = 0; s <= 4; ++s)
            for (int i = -1; i <= 5; ++i)
                sum += r.pressure(s, i) + r.retention(s, i) + r.time(s) + r.component(s).size();
    }
    {
        GraduationBlock grad;
        grad.decode(data, size);
        const GraduationHeader h = grad.header();
        const std::int64_t headerSize = h.iGrad_HeaderSize(), pointSize = h.iGrad_PointSize();
        if (grad.count() > 0) {
            requireAux(pointSize > 0, "points only with a positive record size");
            // Clamps the header size into [0, size]: 596 with a 300-byte input gives 300, and -1
            // gives 0.
            const std::int64_t start = std::min<std::int64_t>(std::max<std::int64_t>(headerSize, 0),
                                                              static_cast<std::int64_t>(size));
            // The products are done in 64 bits, so a count and point size near 2^31 cannot
            // overflow. For example, with count 3, point size 60, size 400 and start 200, the last
            // point starts at 120, which is less than 200, so the invariant holds.
            requireAux(static_cast<std::int64_t>(grad.count() - 1) * pointSize <
                           static_cast<std::int64_t>(size) - start,
                       "every point starts inside the block");
            requireAux(grad.count() <= h.iGrad_Count(), "no more points than the header counts");
        }
        // Indexes -1 and count lie outside the decoded points and must still read without fault.
        for (int i = -1; i <= grad.count(); ++i)
            sum += grad.point(i).dConc_Grad() + grad.point(i).szComp_Name().size();
        sum += h.szGrad_Comment().size();
    }
    volatile double sink = sum;
    (void)sink;
    return auxBroken;
}

// The auxiliary report blocks through the decoders' fuzz entry: the seeds of those blocks cut
// anywhere, and with counts and record sizes no block can hold.

#include "DecodeFuzzEntry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Loads every corpus file named aux-* in name order; a file that cannot be opened is skipped
// without notice.
std::vector<QByteArray> auxSeeds() {
    std::vector<QByteArray> out;
    const QDir dir(QStringLiteral(TARVEX_FUZZ_CORPUS));
    for (const QString& name : dir.entryList({QStringLiteral("aux-*")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.push_back(file.readAll());
    }
    return out;
}

int decode(const QByteArray& bytes) {
    return TarvexDecodeOne(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
}

// Overwrites 4 bytes at `at` with `value` in host byte order. Because the array is taken by value,
// the caller's copy is untouched, and an offset whose 4 bytes would pass the end leaves the bytes
// unchanged.
QByteArray withInt(QByteArray bytes, int at, std::int32_t value) {
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

TEST(AuxFuzzCorpus, SeedsCutAnywhereAndLengthened) {
    const auto seeds = auxSeeds();
    ASSERT_GE(seeds.size(), 4u) << "the auxiliary seeds are missing";
    for (const QByteArray& seed : seeds) {
        // Each seed must have more than one byte and bit value 8 set in its first byte.
        ASSERT_TRUE(seed.size() > 1 && (seed[0] & 8));
        for (const int cut :
             {1, 2, 20, 195, 211, 300, 367, 368, 369, 596, 597, 656, 741, 742, 1000, 2320, 2321}) {
            // Cuts longer than the seed are skipped, so short seeds test only the cuts that fit.
            if (cut <= seed.size()) {
                EXPECT_EQ(decode(seed.left(cut)), 0) << "cut at " << cut;
            }
        }
        // Appending 5000 bytes of 0x7f makes the input longer than every fixed record, so each
        // copy is truncated rather than padded.
        EXPECT_EQ(decode(seed + QByteArray(5000, '\x7f')), 0) << "block longer than every record";
    }
}

TEST(AuxFuzzCorpus, GraduationSizesAndCountsNoBlockCanHold) {
    const auto seeds = auxSeeds();
    ASSERT_FALSE(seeds.empty());
    // Offsets are block offsets + 1 (byte 0 of an input is the mode).
    struct Case {
        int headerSize, pointSize, count;
    };
    // The cases include zero, negative and INT_MAX values, so unchecked 32-bit products such as 60
    // × 2147483647 would overflow.
    const Case cases[] = {
        {596, 60, 2147483647}, {596, 1, 2147483647}, {596, 0, 1000000}, {596, -60, 5},
        {-1, 60, 5},           {2147483647, 60, 5},  {0, 80, 100},      {596, 2147483647, 3},
    };
    for (const QByteArray& seed : seeds)
        for (const Case& c : cases) {
            // The three writes cover disjoint byte ranges (16, 20 and 592), so the order in which
            // they are applied does not matter.
            QByteArray input =
                withInt(withInt(withInt(seed, 1 + 15, c.headerSize), 1 + 19, c.pointSize), 1 + 591, c.count);
            EXPECT_EQ(decode(input), 0) << c.headerSize << " " << c.pointSize << " " << c.count;
        }
}

} // namespace

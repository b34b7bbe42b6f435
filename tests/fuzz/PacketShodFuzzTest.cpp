// Replays the report-block fuzz entry on the sample jobs' blocks and on damaged variants of
// them: cut short, bytes flipped, counts and sizes overwritten with absurd values.

#include "PacketRepeatabilityBlocks.h"
#include "PacketShodFuzzEntry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Encodes the four example jobs into report blocks, each paired with its block kind. A file that
// fails to open fails the test but is still passed on as empty input.
std::vector<std::pair<int, QByteArray>> sampleBlocks() {
    std::vector<std::pair<int, QByteArray>> all;
    for (const char* name :
         {"gasoline-protocol.json", "packet.json", "repeatability.json", "peak-properties.json"}) {
        QFile f(QStringLiteral(TARVEX_SOURCE_DIR "/examples/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        for (auto& block : tarvex::host::encodeReportBlocks(QJsonDocument::fromJson(f.readAll()).object()))
            all.push_back(std::move(block));
    }
    return all;
}

// Maps a block kind to the reader selector: 7 to gasoline, 14 to packet, 15 to repeatability, and
// any other kind to peak property.
int readerOf(int kind) {
    return kind == 7 ? 0 : kind == 14 ? 1 : kind == 15 ? 2 : 3;
}

// Prepends the selector byte, so an empty block becomes a one-byte input.
int decode(int reader, const QByteArray& block) {
    std::vector<std::uint8_t> input(static_cast<std::size_t>(block.size()) + 1);
    input[0] = static_cast<std::uint8_t>(reader);
    std::memcpy(input.data() + 1, block.constData(), static_cast<std::size_t>(block.size()));
    return TarvexDecodeReportBlock(input.data(), input.size());
}

TEST(ReportBlockFuzz, DamagedSampleBlocksNeverBreakTheReaders) {
    const auto samples = sampleBlocks();
    ASSERT_EQ(samples.size(), 4u);
    // A fixed seed keeps the flipped bytes the same on every run.
    std::mt19937 random(14);
    // Where the counts and sizes lie: packet header size, item size, count; repeatability counts.
    const int hotOffsets[] = {15, 19, 594, 184, 3004, 321};
    const std::int32_t absurd[] = {-1, 0, 1, 101, 102, 1000, 1001, 0x7fffffff, -0x7fffffff - 1, 3000, 65535};
    int runs = 0;
    for (const auto& [kind, sample] : samples) {
        const int reader = readerOf(kind);
        EXPECT_EQ(decode(reader, sample), 0) << "sample of kind " << kind;
        // The step is a 97th of the sample, at least 1, so about 98 cuts are tried, starting with
        // the empty block; a 970-byte sample, for example, is cut every 10 bytes.
        for (int cut = 0; cut <= sample.size(); cut += std::max<qsizetype>(1, sample.size() / 97), ++runs)
            EXPECT_EQ(decode(reader, sample.left(cut)), 0) << "kind " << kind << " cut to " << cut;
        for (const int at : hotOffsets)
            for (const std::int32_t value : absurd) {
                QByteArray b = sample;
                // An offset whose four bytes would pass the end of this sample is skipped.
                if (at + 4 > b.size())
                    continue;
                std::memcpy(b.data() + at, &value, 4);
                EXPECT_EQ(decode(reader, b), 0) << "kind " << kind << " offset " << at << " = " << value;
                ++runs;
            }
        for (int i = 0; i < 300; ++i, ++runs) {
            QByteArray b = sample;
            for (int flips = 0; flips < 8; ++flips)
                b[static_cast<qsizetype>(random() % static_cast<unsigned>(b.size()))] =
                    static_cast<char>(random());
            // The reader is also random, so a damaged block is fed to readers it was not encoded
            // for.
            EXPECT_EQ(decode(static_cast<int>(random() % 4), b), 0);
        }
    }
    // runs counts every decode of a cut, an overwritten field or a flipped block.
    EXPECT_GT(runs, 1000);
}

} // namespace

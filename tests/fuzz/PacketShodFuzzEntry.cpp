/*
 * Decodes one report block with one of four readers, chosen by byte 0 modulo 4, then reads its
 * rows through their accessors. For the packet and repeatability readers, it also checks the
 * counts against the capacities and the block's size. The bytes after the selector are copied into
 * a vector of exactly their size, so that any read past the block is caught by the sanitizers.
 * Failed checks are counted in `broken`, which is reset on each call. The gasoline and
 * peak-property paths only read fields.
 */
#include "PacketShodFuzzEntry.h"

#include "GasolineRecord.h"
#include "PacketBlock.h"
#include "PeakPropertyRecord.h"
#include "RepeatabilityBlock.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvex::intake;

namespace {

// Number of failed checks for the current input; it is returned by TarvexDecodeReportBlock.
int broken = 0;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "report block invariant broken: %s\n", what);
        ++broken;
    }
}

} // namespace

int TarvexDecodeReportBlock(const std::uint8_t* data, std::size_t size) {
    broken = 0;
    if (size == 0)
        return 0;
    // Every byte value selects a reader; for example, 6 selects the repeatability reader.
    const int which = data[0] % 4;
    // The block in a buffer of its own size, so that a read past it is seen by the sanitizers.
    const std::vector<std::uint8_t> block(data + 1, data + size);
    // An empty block reaches the readers as a null pointer with length 0.
    const std::uint8_t* b = block.empty() ? nullptr : block.data();
    const std::size_t n = block.size();
    double sum = 0;
    switch (which) {
    case 0: {
        const auto record = ReadGasolineRecord(b, n);
        sum += GasolineRecord(record.data()).Density_20_C_error();
        break;
    }
    case 1: {
        auto packet = std::make_unique<PacketBlock>();
        decodePacketBlock(b, n, packet.get());
        require(packet->count >= 0 && packet->count <= PacketBlock::kMaxItems,
                "packet count within capacity");
        for (int i = 0; i <= packet->count; ++i)
            sum += packet->Item(i).iMet_Repeat() + MethodFileName(packet->Item(i).szMet_Name()).size();
        sum += packet->Header().szName().size() + packet->Header().szPacket_Comment().size();
        break;
    }
    case 2: {
        auto shod = std::make_unique<RepeatabilityBlock>();
        decodeRepeatabilityBlock(b, n, shod.get());
        require(shod->chromCount >= 0 && shod->chromCount <= 11, "chromatogram count within capacity");
        require(shod->compCount >= 0 && shod->compCount <= RepeatabilityBlock::kMaxComps,
                "component count within capacity");
        // The components follow the header. With at least one component, the header size plus
        // compCount component sizes must not exceed the block length.
        require(shod->compCount == 0 ||
                    static_cast<std::size_t>(RepeatabilityHeader::kSize +
                                             shod->compCount * RepeatabilityComponent::kSize) <= n,
                "components read only from inside the block");
        for (int i = 0; i < shod->chromCount; ++i)
            sum += shod->Header().szShod_ChromFile(i).size();
        for (int i = 0; i <= shod->compCount; ++i)
            sum += shod->Comp(i).ComponentName().size() + shod->Comp(i).dShod_Value();
        break;
    }
    default: {
        // The data module keeps the record at its full size, zero past what the host sent.
        std::vector<std::uint8_t> record(PeakPropertyRecord::kSize, 0);
        // A longer block is cut to kSize, and a shorter one leaves the zeros after its end.
        std::copy_n(block.begin(), std::min(block.size(), record.size()), record.begin());
        const PeakPropertyRecord p(record.data());
        sum += p.szNameFile().size() + p.wNumPeak() + p.dAssimetry() + p.wPage_Params(11);
        break;
    }
    }
    (void)sum;
    return broken;
}

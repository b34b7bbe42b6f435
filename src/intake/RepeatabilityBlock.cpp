/*
 * Decodes a repeatability block: copies the fixed header into the block's header array, then reads
 * whole component records into its table, clamping both counts to capacity and reporting whether
 * every declared record arrived.
 */
#include "RepeatabilityBlock.h"

#include "ByteCursor.h"

#include <algorithm>

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(RepeatabilityHeader, TARVEX_REPEATABILITY_FIELDS)
TARVEX_DEFINE_FIELDS(RepeatabilityComponent, TARVEX_REPEATABILITY_COMP_FIELDS)

bool decodeRepeatabilityBlock(const std::uint8_t* data, std::size_t size, RepeatabilityBlock* out) {
    *out = RepeatabilityBlock();
    ByteCursor reader(data, size);
    reader.readPart(out->header.data(), out->header.size(), RepeatabilityHeader::kSize);
    const RepeatabilityHeader header = out->Header();
    out->chromCount = std::clamp(header.iShod_ChromCount(), 0, RepeatabilityHeader::kMaxChromatograms);
    const std::int32_t declared = std::max(header.iShod_CompCount(), 0);
    const int wanted = std::min(declared, RepeatabilityBlock::kMaxComps);
    for (int i = 0; i < wanted && reader.remaining() >= RepeatabilityComponent::kSize; ++i) {
        reader.readPart(out->comps.record(i), RepeatabilityComponent::kSize, RepeatabilityComponent::kSize);
        out->compCount = i + 1;
    }
    // For example, a declared count of 1200 reads at most 1000 records and returns false, while a
    // declared 0 with a full header returns true.
    return size >= static_cast<std::size_t>(RepeatabilityHeader::kSize) && out->compCount == declared;
}

} // namespace tarvex::intake

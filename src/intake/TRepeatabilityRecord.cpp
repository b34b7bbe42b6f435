/*
 * Decodes a repeatability block into its header, a clamped chromatogram count, and the component
 * records that fit whole, up to the capacity.
 */
#include "TRepeatabilityRecord.h"

#include "TByteReader.h"

#include <algorithm>

TARVEX_DEFINE_FIELDS(TRepeatabilityHeader, TARVEX_REPEATABILITY_FIELDS)
TARVEX_DEFINE_FIELDS(TRepeatabilityComp, TARVEX_REPEATABILITY_COMP_FIELDS)

bool DecodeRepeatabilityBlock(const std::uint8_t* data, std::size_t size, TRepeatabilityData* out) {
    *out = TRepeatabilityData();
    TByteReader reader(data, size);
    reader.readPart(out->header.data(), out->header.size(), TRepeatabilityHeader::kSize);
    const TRepeatabilityHeader header = out->Header();
    out->chromCount = std::clamp(header.iShod_ChromCount(), 0, TRepeatabilityHeader::kMaxChromatograms);
    const std::int32_t declared = std::max(header.iShod_CompCount(), 0);
    const int wanted = std::min(declared, TRepeatabilityData::kMaxComps);
    for (int i = 0; i < wanted && reader.remaining() >= TRepeatabilityComp::kSize; ++i) {
        reader.readPart(out->comps.record(i), TRepeatabilityComp::kSize, TRepeatabilityComp::kSize);
        out->compCount = i + 1;
    }
    // True only for a whole header and every declared component. Five declared with three in the
    // block gives false, as does a count above kMaxComps; a negative count counts as 0.
    return size >= static_cast<std::size_t>(TRepeatabilityHeader::kSize) && out->compCount == declared;
}

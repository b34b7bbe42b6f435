#pragma once
// A repeatability calculation (repeatability block, kind 15): the chromatograms of a series
// and, per component, the repeatability in per cent the host computed from them.

#include "RecordTable.h"
#include "WireFields.h"

#include <array>
#include <cstddef>

namespace tarvex::intake {

#define TARVEX_REPEATABILITY_FIELDS(F, FA, T, TA)                                                            \
    F(bNum_Chrom, std::uint8_t, 0)                                                                           \
    T(szNameChrom, 1, 81)                                                                                    \
    T(szOperator, 82, 61)                                                                                    \
    T(Conc, 143, 41)                                                                                         \
    F(iShod_ChromCount, std::int32_t, 184)                                                                   \
    TA(szShod_ChromFile, 188, 256, 11)                                                                       \
    F(iShod_CompCount, std::int32_t, 3004)                                                                   \
    F(iPrinter_Index, std::int32_t, 3008)                                                                    \
    F(bOrientation, std::uint8_t, 3012)                                                                      \
    F(iPage_Fields, std::int32_t, 3013)                                                                      \
    FA(wPage_Params, std::int16_t, 3019, 12)

/// The repeatability header (3043 bytes); its printer-settings group, at 3008, has no
/// monochrome byte.
class RepeatabilityHeader : public RecordView<3043> {
public:
    using RecordView::RecordView;
    static constexpr int kPrinterGroupOffset = 3008;
    static constexpr int kMaxChromatograms = 11;
    TARVEX_REPEATABILITY_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

#define TARVEX_REPEATABILITY_COMP_FIELDS(F, FA, T, TA)                                                       \
    T(ComponentName, 0, 51)                                                                                  \
    F(dShod_Value, double, 51)

/// One component's repeatability (59 bytes); dShod_Value -1 means not determined.
class RepeatabilityComponent : public RecordView<59> {
public:
    using RecordView::RecordView;
    TARVEX_REPEATABILITY_COMP_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

/// A decoded repeatability block.
struct RepeatabilityBlock {
    static constexpr int kMaxComps = 1000;
    std::array<std::uint8_t, RepeatabilityHeader::kSize> header{};
    RecordTable comps{RepeatabilityComponent::kSize, kMaxComps};
    int chromCount = 0; ///< chromatogram names to print, at most 11
    int compCount = 0;  ///< component records read

    RepeatabilityHeader Header() const { return RepeatabilityHeader(header.data()); }
    /// Component `i`; a null view (empty name, value 0) outside the records read.
    RepeatabilityComponent Comp(int i) const {
        return RepeatabilityComponent(i < compCount ? comps.record(i) : nullptr);
    }
};

/**
 * Decodes a repeatability block of `size` bytes: the 3043-byte header, then iShod_CompCount
 * records of 59 bytes. Counts are clamped to the capacities (11 chromatograms, 1000 components)
 * and only whole records inside the block are read. False when the block is shorter than the
 * header, or fewer component records were read than it declares (the block ended early or the
 * count is above the capacity).
 */
bool decodeRepeatabilityBlock(const std::uint8_t* data, std::size_t size, RepeatabilityBlock* out);

} // namespace tarvex::intake

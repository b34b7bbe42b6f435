#pragma once
// The graduation block (block 6): a header with the graduation's name, comment and unit, then
// the host's point records, each of a size the header states.

#include "RecordTable.h"
#include "WireFields.h"

#include <array>
#include <vector>

namespace tarvex::intake {

#define TARVEX_GRAD_HEADER_FIELDS(F, FA, T, TA)                                                              \
    F(iGrad_HeaderSize, std::int32_t, 15)                                                                    \
    F(iGrad_PointSize, std::int32_t, 19)                                                                     \
    T(szName, 23, 71)                                                                                        \
    T(szGrad_Comment, 94, 497)                                                                               \
    F(iGrad_Count, std::int32_t, 591)                                                                        \
    F(bGrad_Unit, std::uint8_t, 595)

/// The graduation header (596 bytes locally).
class GraduationHeader : public RecordView<596> {
public:
    using RecordView::RecordView;
    TARVEX_GRAD_HEADER_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

#define TARVEX_GRAD_POINT_FIELDS(F, FA, T, TA)                                                               \
    T(szComp_Name, 1, 51)                                                                                    \
    F(dConc_Grad, double, 52)

/// One graduation point (60 bytes locally): a component and its concentration.
class GraduationPoint : public RecordView<60> {
public:
    using RecordView::RecordView;
    TARVEX_GRAD_POINT_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

/// The decoded graduation: the header and its points, each a zero-padded local copy.
class GraduationBlock {
public:
    GraduationBlock() { header_.fill(0); }

    /**
     * Decodes a copied block. The header and each point are taken with the sized record read (the
     * common prefix of host and local size, the rest zero). The point count is limited to the
     * points that start inside the block, so a count no block can hold never reserves memory for
     * it. False when the block cannot be decoded (a negative size or offset); what was read before
     * that stays.
     */
    bool decode(const std::uint8_t* data, std::size_t size);

    GraduationHeader header() const { return GraduationHeader(header_.data()); }
    /// The points read; their number is the printed row count.
    int count() const { return static_cast<int>(points_.size()); }
    /// Point `i`; a null view (all zero) outside the points read.
    GraduationPoint point(int i) const {
        return i >= 0 && i < count() ? GraduationPoint(points_[static_cast<std::size_t>(i)].data())
                                     : GraduationPoint();
    }

private:
    std::array<std::uint8_t, GraduationHeader::kSize> header_;
    std::vector<std::array<std::uint8_t, GraduationPoint::kSize>> points_;
};

} // namespace tarvex::intake

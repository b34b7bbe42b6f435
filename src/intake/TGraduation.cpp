/*
 * Decodes a graduation block: the header record first, then as many point records as both the
 * header's count and the block's remaining bytes allow. A TDecodeError from the reader makes
 * decode() return false.
 */
#include "TGraduation.h"

#include "TByteReader.h"

#include <algorithm>

TARVEX_DEFINE_FIELDS(TGradHeader, TARVEX_GRAD_HEADER_FIELDS)
TARVEX_DEFINE_FIELDS(TGradPoint, TARVEX_GRAD_POINT_FIELDS)

bool TGraduation::decode(const std::uint8_t* data, std::size_t size) {
    try {
        TByteReader reader(data, size);
        const std::size_t start = reader.position();
        reader.readPart(header_.data(), header_.size(), TGradHeader::kSize);
        const TGradHeader h = header();
        // Points begin where the header's stated size ends, measured from the header's start
        // rather than after the fixed-size header record.
        reader.seek(static_cast<std::int64_t>(start) + h.iGrad_HeaderSize());
        const std::int32_t count = h.iGrad_Count();
        if (count <= 0)
            return true; // the points of an earlier decode stay, as the count says nothing
        const std::int32_t pointSize = h.iGrad_PointSize();
        if (pointSize < 0)
            throw TDecodeError(reader.position(), "negative point record size");
        // Points that start inside the block; the last may be cut short and is zero-filled.
        const std::size_t held = pointSize == 0
                                     ? 0
                                     : (reader.remaining() + static_cast<std::size_t>(pointSize) - 1) /
                                           static_cast<std::size_t>(pointSize);
        // held rounds up: 25 bytes left with 10-byte points gives 3, the third partly read. A zero
        // point size gives none and empties the list.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), held);
        points_.assign(n, {});
        for (auto& point : points_)
            reader.readPart(point.data(), point.size(), pointSize);
        return true;
    } catch (const TDecodeError&) {
        return false;
    }
}

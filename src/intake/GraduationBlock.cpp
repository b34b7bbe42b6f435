/*
 * Decodes a graduation block into a local header copy and a list of local point copies. The header
 * is read first, and its stated header size, point size and count then steer the cursor to the
 * points. Points are kept only as far as the block holds bytes for them. A DecodeError turns into
 * a false result.
 */
#include "GraduationBlock.h"

#include "ByteCursor.h"

#include <algorithm>

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(GraduationHeader, TARVEX_GRAD_HEADER_FIELDS)
TARVEX_DEFINE_FIELDS(GraduationPoint, TARVEX_GRAD_POINT_FIELDS)

bool GraduationBlock::decode(const std::uint8_t* data, std::size_t size) {
    try {
        ByteCursor reader(data, size);
        // The header size is measured from this position, so the seek below lands on the first
        // point however long the host's header is.
        const std::size_t start = reader.position();
        // The host's header is read at the local size; the host's own iGrad_HeaderSize then
        // decides where the points begin.
        reader.readPart(header_.data(), header_.size(), GraduationHeader::kSize);
        const GraduationHeader h = header();
        reader.seek(static_cast<std::int64_t>(start) + h.iGrad_HeaderSize());
        const std::int32_t count = h.iGrad_Count();
        // A zero or negative count returns before points_ is touched, so a later decode of such a
        // block does not clear earlier points.
        if (count <= 0)
            return true; // the points of an earlier decode stay, as the count says nothing
        const std::int32_t pointSize = h.iGrad_PointSize();
        // A point size of 0 passes this check and gives no points, because held is then 0 and
        // points_ is emptied.
        if (pointSize < 0)
            throw DecodeError(reader.position(), "negative point record size");
        // Points that start inside the block; the last may be cut short and is zero-filled.
        const std::size_t held = pointSize == 0
                                     ? 0
                                     : (reader.remaining() + static_cast<std::size_t>(pointSize) - 1) /
                                           static_cast<std::size_t>(pointSize);
        // held rounds up: 130 bytes left with 60-byte host points gives 3, and the third point is
        // cut short and zero-filled. A count of 1000 in that block still allocates only 3 points.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), held);
        points_.assign(n, {});
        for (auto& point : points_)
            reader.readPart(point.data(), point.size(), pointSize);
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

} // namespace tarvex::intake

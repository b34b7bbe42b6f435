/*
 * Decodes a packet block into a header and a capped list of item records, and reports whether the
 * block was whole. MethodFileName strips the directory from a path.
 */
#include "TPacketBlock.h"

#include "TByteReader.h"

#include <algorithm>

TARVEX_DEFINE_FIELDS(TPacketHeader, TARVEX_PACKET_HEADER_FIELDS)
TARVEX_DEFINE_FIELDS(TPacketItem, TARVEX_PACKET_ITEM_FIELDS)

bool DecodePacketBlock(const std::uint8_t* data, std::size_t size, TPacketData* out) {
    *out = TPacketData();
    TByteReader reader(data, size);
    bool whole = true;
    try {
        reader.readPart(out->header.data(), out->header.size(), TPacketHeader::kSize);
        const TPacketHeader header = out->Header();
        // Items start at the header's stated size, measured from the block's start.
        reader.seek(header.iPacket_HeaderSize());
        const std::int32_t declared = header.iPacket_Count();
        const std::int32_t itemSize = header.iPacket_ItemSize();
        // Such counts mark the block incomplete, yet the items that fit are still read.
        if (declared < 0 || declared > TPacketData::kMaxItems || (declared > 0 && itemSize <= 0))
            whole = false;
        const int count = itemSize <= 0 ? 0 : std::clamp(declared, 0, TPacketData::kMaxItems);
        // An item counts only when the block holds all of it that we keep: a cut item would print
        // a cut name or a wrong repeat count.
        const std::size_t needed =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(itemSize, 0)), TPacketItem::kSize);
        for (int i = 0; i < count; ++i) {
            // An item longer than TPacketItem::kSize needs only the bytes that are kept.
            if (reader.remaining() < needed) {
                whole = false;
                break;
            }
            reader.readPart(out->items.record(i), TPacketItem::kSize, itemSize);
            out->count = i + 1;
        }
    } catch (const TDecodeError&) {
        whole = false;
    }
    return whole;
}

QString MethodFileName(const QString& path) {
    // Cuts after the last backslash, slash or colon: C:\jobs\a.met and C:a.met both give a.met.
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    return cut < 0 ? path : path.mid(cut + 1);
}

/*
 * Reads a packet block into a PacketBlock: the header, then each item at the host item size the
 * header declares. It flags anything that keeps the block from being taken whole. MethodFileName
 * trims a method path to its file name.
 */
#include "PacketBlock.h"

#include "ByteCursor.h"

#include <algorithm>

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(PacketHeader, TARVEX_PACKET_HEADER_FIELDS)
TARVEX_DEFINE_FIELDS(PacketItem, TARVEX_PACKET_ITEM_FIELDS)

bool decodePacketBlock(const std::uint8_t* data, std::size_t size, PacketBlock* out) {
    *out = PacketBlock();
    ByteCursor reader(data, size);
    bool whole = true;
    try {
        reader.readPart(out->header.data(), out->header.size(), PacketHeader::kSize);
        const PacketHeader header = out->Header();
        reader.seek(header.iPacket_HeaderSize());
        const std::int32_t declared = header.iPacket_Count();
        const std::int32_t itemSize = header.iPacket_ItemSize();
        // For example, declared 150 flags the block yet still reads up to 101 items.
        if (declared < 0 || declared > PacketBlock::kMaxItems || (declared > 0 && itemSize <= 0))
            whole = false;
        const int count = itemSize <= 0 ? 0 : std::clamp(declared, 0, PacketBlock::kMaxItems);
        // An item counts only when the block holds all of it that we keep: a cut item would print
        // a cut name or a wrong repeat count.
        const std::size_t needed =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(itemSize, 0)), PacketItem::kSize);
        for (int i = 0; i < count; ++i) {
            if (reader.remaining() < needed) {
                whole = false;
                break;
            }
            reader.readPart(out->items.record(i), PacketItem::kSize, itemSize);
            // Raised only after an item is read, so a throw mid-item leaves count at the items
            // already complete.
            out->count = i + 1;
        }
    } catch (const DecodeError&) {
        whole = false;
    }
    return whole;
}

QString MethodFileName(const QString& path) {
    // For C:\m\a.met the last backslash is at 4, giving a.met; with no separator, cut is -1 and
    // the path returns unchanged.
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace tarvex::intake

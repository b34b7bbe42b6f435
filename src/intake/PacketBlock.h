#pragma once
// A packet: a named sequence of analysis methods the host runs one after another, each a given
// number of times (packet block, kind 14).

#include "RecordTable.h"
#include "WireFields.h"

#include <array>
#include <cstddef>

namespace tarvex::intake {

#define TARVEX_PACKET_HEADER_FIELDS(F, FA, T, TA)                                                            \
    F(iPacket_HeaderSize, std::int32_t, 15)                                                                  \
    F(iPacket_ItemSize, std::int32_t, 19)                                                                    \
    F(bPacket_ShowDevice, std::uint8_t, 23)                                                                  \
    F(bPacket_TypeDevice, std::uint8_t, 24)                                                                  \
    F(bPacket_TypeMultiDet, std::uint8_t, 25)                                                                \
    T(szName, 26, 71)                                                                                        \
    T(szPacket_Comment, 97, 497)                                                                             \
    F(iPacket_Count, std::int32_t, 594)

/// The packet header (599 bytes): where the items start, their host size and count, the name.
class PacketHeader : public RecordView<599> {
public:
    using RecordView::RecordView;
    TARVEX_PACKET_HEADER_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

#define TARVEX_PACKET_ITEM_FIELDS(F, FA, T, TA)                                                              \
    F(iMet_Repeat, std::int32_t, 1)                                                                          \
    T(szMet_Name, 5, 260)

/// One method of the packet (2787 bytes locally): how often it runs and its file path.
class PacketItem : public RecordView<2787> {
public:
    using RecordView::RecordView;
    TARVEX_PACKET_ITEM_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

/// A decoded packet block: the header and up to kMaxItems items.
struct PacketBlock {
    static constexpr int kMaxItems = 101;
    std::array<std::uint8_t, PacketHeader::kSize> header{};
    RecordTable items{PacketItem::kSize, kMaxItems};
    int count = 0; ///< items read; what the report prints

    PacketHeader Header() const { return PacketHeader(header.data()); }
    /// Item `i`; a null view (all fields zero) outside the items read.
    PacketItem Item(int i) const { return PacketItem(i < count ? items.record(i) : nullptr); }
};

/**
 * Decodes a packet block of `size` bytes: the header, then iPacket_Count items of
 * iPacket_ItemSize host bytes each from block offset iPacket_HeaderSize. False when the block
 * cannot be taken whole: a negative offset, size or count, more items than kMaxItems, or a
 * block that ends before the declared items. `out` then holds what could be read, so the
 * packet still prints as far as it came.
 */
bool decodePacketBlock(const std::uint8_t* data, std::size_t size, PacketBlock* out);

/// The file-name part of a method path: the text after the last "\", "/" or drive colon.
QString MethodFileName(const QString& path);

} // namespace tarvex::intake

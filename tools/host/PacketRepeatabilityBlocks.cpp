/*
 * Encodes a job's report areas into fixed-layout byte records that the host publishes as blocks.
 * Each record is described by a table of fields (name, type, offset, width), and encode walks one
 * table, writing each field the JSON area gives at its offset and leaving the rest zero. Each area
 * builder sizes a zeroed buffer first, so every offset it writes lies inside it, then fills header
 * fields and row tables at computed offsets. encodeReportBlocks pairs each present area with its
 * block kind, and publishReportBlocks publishes them in the order 7, 14, 15, 16 before rewriting
 * the protocol kind in the shared header.
 */
#include "PacketRepeatabilityBlocks.h"

#include "CodePage.h"
#include "HostBlocks.h"
#include "WireLayout.h"

#include <QJsonArray>
#include <algorithm>
#include <cstring>

namespace tarvex::host {
namespace {

enum class Ty { U8, I16, U16, I32, F64, Text };
// Offsets are relative to the `base` encode is given. Numeric fields are written by their type, so
// `width` only matters for texts: at most width - 1 bytes are copied, and the last byte keeps the
// buffer's zero as the terminator.
struct Field {
    const char* name;
    Ty type;
    int offset;
    int width; // texts: bytes including the terminating zero
};

// The records as the host lays them out (little-endian, texts Windows-1251, zero-terminated).
const Field kGasoline[] = {
    {"TempAir", Ty::F64, 16, 8},
    {"TempAir_error", Ty::F64, 24, 8},
    {"Relative_Dampness", Ty::F64, 32, 8},
    {"Relative_Dampness_error", Ty::F64, 40, 8},
    {"Atm_Pressure", Ty::F64, 48, 8},
    {"Atm_Pressure_error", Ty::F64, 56, 8},
    {"Fractional_Composition0", Ty::F64, 64, 8},
    {"Fractional_Composition10", Ty::F64, 72, 8},
    {"Fractional_Composition50", Ty::F64, 80, 8},
    {"Fractional_Composition90", Ty::F64, 88, 8},
    {"Fractional_Composition100", Ty::F64, 96, 8},
    {"Fractional_Composition_error", Ty::F64, 104, 8},
    {"Pressure_Saturated_Vapour", Ty::F64, 112, 8},
    {"Pressure_Saturated_Vapour_error", Ty::F64, 120, 8},
    {"Octane_Number_Motor", Ty::F64, 128, 8},
    {"Octane_Number_Motor_error", Ty::F64, 136, 8},
    {"Octane_Number_Exploratory", Ty::F64, 144, 8},
    {"Octane_Number_Exploratory_error", Ty::F64, 152, 8},
    {"Density_20_C", Ty::F64, 160, 8},
    {"Density_20_C_error", Ty::F64, 168, 8},
};
// The bytes before offset 15 are never written here and stay zero; iPacket_Count ends at 598,
// inside the 599-byte default header.
const Field kPacketHeader[] = {
    {"iPacket_HeaderSize", Ty::I32, 15, 4},  {"iPacket_ItemSize", Ty::I32, 19, 4},
    {"bPacket_ShowDevice", Ty::U8, 23, 1},   {"bPacket_TypeDevice", Ty::U8, 24, 1},
    {"bPacket_TypeMultiDet", Ty::U8, 25, 1}, {"szName", Ty::Text, 26, 71},
    {"szPacket_Comment", Ty::Text, 97, 497}, {"iPacket_Count", Ty::I32, 594, 4},
};
// The offsets are relative to an item's start: 5 + 260 gives the 265-byte minimum item buffer in
// packet, and byte 0 stays zero.
const Field kPacketItem[] = {{"iMet_Repeat", Ty::I32, 1, 4}, {"szMet_Name", Ty::Text, 5, 260}};
// The gap from 188 to 3004 holds the chromatogram names (11 slots of 256 bytes, 188 + 2816 =
// 3004), and the page parameters follow at 3019 (12 × 2 bytes, ending at 3043, where the component
// rows start).
const Field kShodHeader[] = {
    {"bNum_Chrom", Ty::U8, 0, 1},          {"szNameChrom", Ty::Text, 1, 81},
    {"szOperator", Ty::Text, 82, 61},      {"Conc", Ty::Text, 143, 41},
    {"iShod_ChromCount", Ty::I32, 184, 4}, {"iShod_CompCount", Ty::I32, 3004, 4},
    {"iPrinter_Index", Ty::I32, 3008, 4},  {"bOrientation", Ty::U8, 3012, 1},
    {"iPage_Fields", Ty::I32, 3013, 4},
};
// One component row is 51 + 8 = 59 bytes, the stride repeatability uses.
const Field kShodComp[] = {{"ComponentName", Ty::Text, 0, 51}, {"dShod_Value", Ty::F64, 51, 8}};
// The last field ends at 461; the page parameters are written at 463 and end at 463 + 24 = 487,
// the size of the peak-property record.
const Field kPeak[] = {
    {"szNameFile", Ty::Text, 0, 260},
    {"szComp_Name", Ty::Text, 260, 51},
    {"szNameDet", Ty::Text, 311, 10},
    {"wNumPeak", Ty::U16, 321, 2},
    {"dTimeBeg", Ty::F64, 323, 8},
    {"dTimeTop", Ty::F64, 331, 8},
    {"dTimeEnd", Ty::F64, 339, 8},
    {"dBeg", Ty::F64, 347, 8},
    {"dTop", Ty::F64, 355, 8},
    {"dEnd", Ty::F64, 363, 8},
    {"dWidthHalfHeigth", Ty::F64, 371, 8},
    {"dLengthColumn", Ty::F64, 379, 8},
    {"dDeadTime", Ty::F64, 387, 8},
    {"dNumTT", Ty::F64, 395, 8},
    {"dNumET", Ty::F64, 403, 8},
    {"dHeigthTT", Ty::F64, 411, 8},
    {"dNumTTOneM", Ty::F64, 419, 8},
    {"dNumETOneM", Ty::F64, 427, 8},
    {"dResolve", Ty::F64, 435, 8},
    {"dAssimetry", Ty::F64, 443, 8},
    {"iPrinter_Index", Ty::I32, 451, 4},
    {"bOrientation", Ty::U8, 455, 1},
    {"bPrint_Mono", Ty::U8, 456, 1},
    {"iPage_Fields", Ty::I32, 457, 4},
};

// Writes the fields `area` gives into `record` at `base`; fields it does not give stay zero.
template <std::size_t N>
void encode(const Field (&fields)[N], const QJsonObject& area, QByteArray& record, int base = 0) {
    for (const Field& f : fields) {
        // A missing key gives an undefined value and the field is skipped; an explicit null is not
        // undefined and is written as zero.
        const QJsonValue v = area.value(QLatin1String(f.name));
        if (v.isUndefined())
            continue;
        const int at = base + f.offset;
        switch (f.type) {
        // The casts wrap rather than clamp, e.g. 300 given for a U8 field is stored as 44.
        case Ty::U8: putRaw(record, at, static_cast<std::uint8_t>(v.toInt())); break;
        case Ty::I16: putRaw(record, at, static_cast<std::int16_t>(v.toInt())); break;
        case Ty::U16: putRaw(record, at, static_cast<std::uint16_t>(v.toInt())); break;
        case Ty::I32: putRaw(record, at, static_cast<std::int32_t>(v.toInteger())); break;
        case Ty::F64: putRaw(record, at, v.toDouble()); break;
        case Ty::Text: {
            // left(width - 1) keeps room for the terminator, e.g. szName (width 71) takes at most
            // 70 bytes; shorter texts leave the rest of the slot zero.
            const QByteArray text = tarvex::toCp1251(v.toString()).left(f.width - 1);
            std::memcpy(record.data() + at, text.constData(), static_cast<std::size_t>(text.size()));
            break;
        }
        }
    }
}

// The page parameters of a printer-settings group, when the area gives them.
void encodePageParams(const QJsonObject& area, QByteArray& record, int offset) {
    // A missing or non-array key gives an empty array, so nothing is written; entries past the
    // twelfth are ignored.
    const QJsonArray params = area.value(QStringLiteral("wPage_Params")).toArray();
    for (qsizetype i = 0; i < params.size() && i < 12; ++i)
        putRaw(record, offset + 2 * static_cast<int>(i), static_cast<std::int16_t>(params[i].toInt()));
}

QByteArray gasoline(const QJsonObject& a) {
    // 176 = 168 + 8, the end of the last gasoline field; bytes 0 to 15 stay zero.
    QByteArray b(176, '\0');
    encode(kGasoline, a, b);
    return b;
}

// Takes the area by value so that the derived count and sizes can be inserted before encoding.
QByteArray packet(QJsonObject a) {
    const QJsonArray items = a.value(QStringLiteral("items")).toArray();
    // The given sizes control the layout, defaulting to 599 and 2787 when absent.
    const int headerSize = a.value(QStringLiteral("iPacket_HeaderSize")).toInt(599);
    const int itemSize = a.value(QStringLiteral("iPacket_ItemSize")).toInt(2787);
    // A given count is kept even when it differs from the rows, so a job can declare more items
    // than it holds.
    if (!a.contains(QStringLiteral("iPacket_Count")))
        a.insert(QStringLiteral("iPacket_Count"), items.size());
    // Writing both sizes back makes the encoded header state the sizes the items were actually
    // laid out with.
    a.insert(QStringLiteral("iPacket_HeaderSize"), headerSize);
    a.insert(QStringLiteral("iPacket_ItemSize"), itemSize);
    // The items start at the header size the host states; a smaller header overlaps their start.
    const int itemsEnd = headerSize + static_cast<int>(items.size()) * std::max(itemSize, 0);
    // At least 599 bytes so that the header fields up to offset 598 fit even when the stated
    // header size is smaller. With two items and the defaults the record is 599 + 2 × 2787 = 6173
    // bytes.
    QByteArray b(std::max({itemsEnd, headerSize, 599}), '\0');
    encode(kPacketHeader, a, b);
    b.truncate(std::max(itemsEnd, 599));
    // A zero or negative item size writes no items.
    for (qsizetype i = 0; itemSize > 0 && i < items.size(); ++i) {
        // The item is encoded in at least 265 bytes but only itemSize bytes are copied, so a size
        // of 100 keeps iMet_Repeat and the first 95 bytes of szMet_Name.
        QByteArray item(std::max(itemSize, 265), '\0');
        encode(kPacketItem, items[i].toObject(), item);
        // Items are copied after the header was encoded, so with a header size below 599 they
        // overwrite the header's tail.
        std::memcpy(b.data() + headerSize + i * itemSize, item.constData(),
                    static_cast<std::size_t>(std::min<qsizetype>(itemSize, item.size())));
    }
    return b;
}

QByteArray repeatability(QJsonObject a) {
    const QJsonArray chroms = a.value(QStringLiteral("chromatograms")).toArray();
    const QJsonArray comps = a.value(QStringLiteral("components")).toArray();
    if (!a.contains(QStringLiteral("iShod_ChromCount")))
        a.insert(QStringLiteral("iShod_ChromCount"), chroms.size());
    if (!a.contains(QStringLiteral("iShod_CompCount")))
        a.insert(QStringLiteral("iShod_CompCount"), comps.size());
    // Three components give 3043 + 3 × 59 = 3220 bytes.
    QByteArray b(3043 + static_cast<int>(comps.size()) * 59, '\0');
    encode(kShodHeader, a, b);
    encodePageParams(a, b, 3019);
    // Only the first 11 names are stored, while the default iShod_ChromCount counts every given
    // name; left(255) keeps a zero terminator in each 256-byte slot.
    for (qsizetype i = 0; i < chroms.size() && i < 11; ++i) {
        const QByteArray name = tarvex::toCp1251(chroms[i].toString()).left(255);
        std::memcpy(b.data() + 188 + 256 * i, name.constData(), static_cast<std::size_t>(name.size()));
    }
    for (qsizetype i = 0; i < comps.size(); ++i)
        encode(kShodComp, comps[i].toObject(), b, 3043 + 59 * static_cast<int>(i));
    return b;
}

QByteArray peakProperty(const QJsonObject& a) {
    QByteArray b(487, '\0');
    encode(kPeak, a, b);
    encodePageParams(a, b, 463);
    return b;
}

} // namespace

std::vector<std::pair<int, QByteArray>> encodeReportBlocks(const QJsonObject& job) {
    // An area that is present but not an object becomes an empty object and still yields an
    // all-zero record.
    std::vector<std::pair<int, QByteArray>> blocks;
    if (job.contains(QStringLiteral("protocol")))
        blocks.emplace_back(7, gasoline(job.value(QStringLiteral("protocol")).toObject()));
    if (job.contains(QStringLiteral("packet")))
        blocks.emplace_back(14, packet(job.value(QStringLiteral("packet")).toObject()));
    if (job.contains(QStringLiteral("repeatability")))
        blocks.emplace_back(15, repeatability(job.value(QStringLiteral("repeatability")).toObject()));
    if (job.contains(QStringLiteral("peakProperty")))
        blocks.emplace_back(16, peakProperty(job.value(QStringLiteral("peakProperty")).toObject()));
    return blocks;
}

QJsonObject withoutReportAreas(QJsonObject job) {
    for (const char* area : {"protocol", "packet", "repeatability", "peakProperty"})
        job.remove(QLatin1String(area));
    return job;
}

bool isReportOnlyJob(const QJsonObject& job) {
    // Encodes every block only to see whether any area is present.
    return !encodeReportBlocks(job).empty() && !job.contains(QStringLiteral("chromatogram")) &&
           !job.contains(QStringLiteral("method"));
}

int protocolKind(const QJsonObject& job) {
    if (!job.contains(QStringLiteral("protocol")))
        return -1;
    // toInt(1) also gives 1 when the key is absent or not a number.
    return job.value(QStringLiteral("protocol")).toObject().value(QStringLiteral("iProtocol_Kind")).toInt(1);
}

bool publishReportBlocks(const QJsonObject& job, QString* error) {
    // Stops at the first block that fails, leaving the blocks already published in place and the
    // header untouched.
    for (const auto& [kind, bytes] : encodeReportBlocks(job))
        if (!publishBlock(kind, bytes, error))
            return false;
    const int kind = protocolKind(job);
    if (kind < 0)
        return true;
    // The header is read, changed at offset 56 and written back only after all blocks succeeded
    // and only when the job has a protocol area.
    auto header = readHeader();
    setHeaderInt(header, 56, kind);
    return writeHeader(header, error);
}

} // namespace tarvex::host

/*
 * Copies the start of a protocol block into a zeroed 176-byte gasoline record. A short block
 * leaves the record's tail zero, and a longer block is cut to the record.
 */
#include "GasolineRecord.h"

#include "ByteCursor.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(GasolineRecord, TARVEX_GASOLINE_FIELDS)

std::array<std::uint8_t, GasolineRecord::kSize> ReadGasolineRecord(const std::uint8_t* data,
                                                                   std::size_t size) {
    std::array<std::uint8_t, GasolineRecord::kSize> record{};
    ByteCursor reader(data, size);
    reader.readPart(record.data(), record.size(), static_cast<std::int64_t>(reader.size()));
    return record;
}

} // namespace tarvex::intake

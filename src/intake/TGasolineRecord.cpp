/*
 * Defines the gasoline record's descriptor table and reads a block into a fixed-size record copy.
 */
#include "TGasolineRecord.h"

#include "TByteReader.h"

TARVEX_DEFINE_FIELDS(TGasolineRecord, TARVEX_GASOLINE_FIELDS)

std::array<std::uint8_t, TGasolineRecord::kSize> ReadGasolineRecord(const std::uint8_t* data,
                                                                    std::size_t size) {
    // Starts zeroed, so bytes a short block lacks read as zero.
    std::array<std::uint8_t, TGasolineRecord::kSize> record{};
    TByteReader reader(data, size);
    reader.readPart(record.data(), record.size(), static_cast<std::int64_t>(reader.size()));
    return record;
}

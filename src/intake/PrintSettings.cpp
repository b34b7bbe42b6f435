/*
 * Builds the print-settings field table and copies host blocks into a zero-padded buffer.
 */
#include "PrintSettings.h"

#include <algorithm>
#include <cstring>

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(PrintSettings, TARVEX_PRINT_SETTINGS_FIELDS)

PrintSettings::PrintSettings() : bytes_(kFrameSize) {}

void PrintSettings::assign(const std::uint8_t* data, std::size_t size) {
    if (!data)
        size = 0;
    // A 900-byte block gives 1265 bytes, the last 365 zero.
    bytes_.assign(std::max<std::size_t>(size, kFrameSize), 0);
    if (size > 0)
        std::memcpy(bytes_.data(), data, size);
    size_ = size;
}

} // namespace tarvex::intake

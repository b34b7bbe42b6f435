/*
 * Fetches one block through a fresh SharedBlockReader and copies it into a fixed-size record: the
 * header is read first, then the block, and the header write-back comes last.
 */
#include "BlockCopy.h"

#include "SharedBlockReader.h"

#include <algorithm>
#include <cstring>

namespace tarvex::intake {

bool copyBlock(BlockKind kind, std::vector<std::uint8_t>& record, std::size_t capacity, bool writeBack,
               std::size_t* blockSize) {
    SharedBlockReader worker;
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(kind))
        return false;
    const BlockBuffer& buffer = worker.buffer();
    record.assign(capacity, 0);
    const std::size_t n = std::min(capacity, buffer.size());
    if (n > 0)
        std::memcpy(record.data(), buffer.data(), n);
    // Reports the whole buffer size, even when the copy was cut at capacity.
    if (blockSize)
        *blockSize = buffer.size();
    if (writeBack)
        worker.writeHeaderBack();
    return true;
}

} // namespace tarvex::intake

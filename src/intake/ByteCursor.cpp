/*
 * Implements the cursor's moves and record reads. Every move is clamped against size_, and
 * readPart ends in skip, so a read past the end zero-fills the record and leaves the position at
 * the end.
 */
#include "ByteCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tarvex::intake {

// size_ is already set when position_ is clamped to it, because the members are declared in that
// order.
ByteCursor::ByteCursor(const std::uint8_t* data, std::size_t size, std::size_t position)
    : data_(data), size_(data ? size : 0), position_(std::min(position, size_)) {}

void ByteCursor::seek(std::int64_t offset) {
    if (offset < 0)
        throw DecodeError(position_, "offset " + std::to_string(offset) + " before the start of the block");
    position_ = static_cast<std::uint64_t>(offset) > size_ ? size_ : static_cast<std::size_t>(offset);
}

void ByteCursor::skip(std::int64_t count, std::int64_t recordSize) {
    if (count < 0 || recordSize < 0)
        throw DecodeError(position_, "negative record size " + std::to_string(recordSize) + " or count " +
                                         std::to_string(count));
    if (count == 0 || recordSize == 0)
        return;
    const std::int64_t left = static_cast<std::int64_t>(remaining());
    // With 10 bytes left and 4-byte records, count 3 exceeds 10 / 4 = 2 and lands at the end;
    // count 2 moves on 8 bytes.
    if (count > left / recordSize) { // also keeps count * recordSize from overflowing
        position_ = size_;
        return;
    }
    position_ += static_cast<std::size_t>(count * recordSize);
}

void ByteCursor::readPart(void* local, std::size_t localSize, std::int64_t hostSize) {
    if (hostSize < 0)
        throw DecodeError(position_, "negative record size " + std::to_string(hostSize));
    if (localSize > 0)
        std::memset(local, 0, localSize);
    // With localSize 8, hostSize 12 and 10 bytes remaining, 8 bytes are copied, and the skip of 12
    // then stops at the end.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::min<std::int64_t>(hostSize, std::numeric_limits<int>::max())),
                  localSize, remaining()});
    if (n > 0)
        std::memcpy(local, data_ + position_, n);
    skip(1, hostSize);
}

} // namespace tarvex::intake

#pragma once
// One decode of outside bytes by the protocol, packet, repeatability or peak-property reader,
// shared by the libFuzzer program and the replay test.

#include <cstddef>
#include <cstdint>

/**
 * Byte 0 chooses the reader (0 gasoline, 1 packet, 2 repeatability, 3 peak property, modulo 4),
 * the rest is the block. After the decode every row a report could visit is read through its
 * accessors and the counts are checked against the capacities and the block's size. Returns the
 * number of broken invariants, each also told on standard error.
 */
int TarvexDecodeReportBlock(const std::uint8_t* data, std::size_t size);

#pragma once
// The auxiliary report blocks' part of the decoders' fuzz entry.

#include <cstddef>
#include <cstdint>

/// Takes `data` as each of the noise, statistics, retention-time-lock and graduation blocks,
/// the way the program copies and decodes them, and reads every field a report would. Returns
/// the number of broken invariants (0 when all hold).
int TarvexDecodeAuxOne(const std::uint8_t* data, std::size_t size);

#pragma once
// The template script's fuzz entry: one input through the script parser and interpreter, alone or bound
// to a small template that is prepared. Used by the libFuzzer program and by the corpus replay test.

#include <cstddef>
#include <cstdint>

namespace scriptfuzz {

/// First byte even: the rest is a script, run on its own (main block, then every routine once);
/// odd: the script of a template whose bands and memo call its routines while it is prepared. Returns 0.
int runOne(const std::uint8_t* data, std::size_t size);

} // namespace scriptfuzz

// libFuzzer program over the protocol, packet, repeatability and peak-property readers.

#include "PacketShodFuzzEntry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (TarvexDecodeReportBlock(data, size) != 0)
        std::abort();
    return 0;
}

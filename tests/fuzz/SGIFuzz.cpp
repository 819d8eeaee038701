// Parses SGI headers, run-length tables and pixel data held in memory, and decodes run-length
// rows directly.
#include "engine/io/sgi/SGIPrivate.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vl::file::MemoryRead memory(data, size);
    try {
        auto file = vl::sgi::readHeader("fuzz.sgi", &memory);
        vl::sgi::readImage(file, "fuzz.sgi");
    } catch (const std::exception&) {
    }

    // One row: the first byte gives the width and the sample size, the rest the packets, in
    // buffers of their exact sizes.
    if (size > 0) {
        const size_t width = (data[0] & 0x7f) + 1;
        const size_t bytesPerSample = (data[0] & 0x80) ? 2 : 1;
        const std::vector<uint8_t> in(data + 1, data + size);
        std::vector<uint8_t> out(width * bytesPerSample);
        const size_t samples =
            vl::sgi::decodeRLE(in.data(), in.data() + in.size(), out.data(), width, bytesPerSample);
        if (samples > width) {
            __builtin_trap();
        }
    }
    return 0;
}

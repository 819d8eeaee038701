// Parses Cineon headers and pixel data held in memory.
#include "engine/io/cineon/Cineon.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vl::file::MemoryRead memory(data, size);
    try {
        auto image = vl::cineon::readImage("fuzz.cin", &memory);
        if (image->getDataByteCount() > 2 * static_cast<uint64_t>(size)) {
            __builtin_trap(); // an image can never be larger than the file can stand for
        }
    } catch (const std::exception&) {
    }
    return 0;
}

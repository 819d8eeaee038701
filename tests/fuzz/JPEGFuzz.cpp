// Decodes JPEG files held in memory: damaged and truncated data must give an error or a partly
// decoded frame, never a crash, a hang or an overrun.
#include "engine/io/jpeg/JPEG.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

//! Calls the decoder directly, without the request thread.
class FuzzRead : public vl::jpeg::Read {
public:
    void decode(const vl::file::MemoryRead& memory) {
        try {
            _getInfo("fuzz.jpg", &memory);
            _readVideo("fuzz.jpg", &memory, opentime::RationalTime(0, 24), {});
        } catch (const std::exception&) {
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRead read;
    read.decode(vl::file::MemoryRead(data, size));
    return 0;
}

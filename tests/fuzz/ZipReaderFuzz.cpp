// Opens the input as a zip archive and reads every entry: listing, locating stored data and
// inflating must fail with exceptions, never crash, hang or overrun the input.
#include "engine/zip/Reader.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto reader = vl::zip::Reader::create("fuzz.zip", data, size);
        for (const auto& entry : reader->getEntries()) {
            reader->find(entry.name);
            try {
                if (reader->checkStored(entry.name).empty()) {
                    const vl::zip::StoredRange range = reader->getStoredRange(entry.name);
                    if (range.offset + range.size > size) {
                        __builtin_trap();
                    }
                }
            } catch (const std::exception&) {
            }
            try {
                reader->read(entry.name, 1 << 20);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}

#pragma once

#include "engine/io/tiff/TIFF.h"

#include <tiffio.h>

namespace vl {
namespace tiff {

//! The position in a block of memory read through the library.
struct MemoryCursor {
    const uint8_t* p = nullptr;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
};

// The library's I/O callbacks over a MemoryCursor. Seeks outside the block return -1 and
// leave the position alone; the position may stand at the end of the block.
tmsize_t tiffMemoryRead(thandle_t, void*, tmsize_t);
tmsize_t tiffMemoryWrite(thandle_t, void*, tmsize_t);
toff_t tiffMemorySeek(thandle_t, toff_t, int);
int tiffMemoryClose(thandle_t);
toff_t tiffMemorySize(thandle_t);

//! The image pixel type for the fields, None when the layout is not read.
image::PixelType getPixelType(uint16_t photometric, uint16_t samples, uint16_t bits,
                              uint16_t sampleFormat);

//! The most decoded bytes the strips (or tiles) of the image can stand for: the bytes they
//! refer to, each bounded by the file size, times the strongest expansion of the compression.
uint64_t getMaxByteCount(TIFF*, uint64_t fileSize);

//! Sample "index" of a row of packed 10-bit samples, most significant bit first.
inline uint32_t get10(const uint8_t* row, size_t index) {
    const size_t bit = index * 10;
    const uint32_t v = (static_cast<uint32_t>(row[bit / 8]) << 8) | row[bit / 8 + 1];
    return (v >> (6 - bit % 8)) & 0x3FF;
}

} // namespace tiff
} // namespace vl

/*
 * Lets libtiff read from a block of memory through callbacks, and answers questions about pixel
 * types and decoded size. The callbacks that use their handle take it as a MemoryCursor, whose
 * position must stay between start and end. Reads and seeks check the range before they move it,
 * which keeps the pointer differences from going negative. The size estimate is an upper bound
 * that sticks at the largest value where the arithmetic would overflow.
 */
#include "engine/io/tiff/TIFFPrivate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vl {
namespace tiff {

// A read is all or nothing: with 10 bytes left, a request for 12 returns 0 and leaves the position
// alone.
tmsize_t tiffMemoryRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto cursor = static_cast<MemoryCursor*>(handle);
    if (size < 0 || static_cast<uint64_t>(cursor->end - cursor->p) < static_cast<uint64_t>(size)) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(buffer, cursor->p, static_cast<size_t>(size));
        cursor->p += size;
    }
    return size;
}

// The block is only read, so no bytes are ever reported as written.
tmsize_t tiffMemoryWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t tiffMemorySeek(thandle_t handle, toff_t offset, int whence) {
    auto cursor = static_cast<MemoryCursor*>(handle);
    const uint64_t size = static_cast<uint64_t>(cursor->end - cursor->start);
    uint64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            if (offset > size) {
                return static_cast<toff_t>(-1);
            }
            cursor->p = cursor->start + offset;
            return offset;
        case SEEK_CUR:
            base = static_cast<uint64_t>(cursor->p - cursor->start);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return static_cast<toff_t>(-1);
    }
    // Offsets from the current position and from the end may be negative.
    const int64_t delta = static_cast<int64_t>(offset);
    uint64_t pos = 0;
    if (delta < 0) {
        // Negated as unsigned because the lowest int64_t has no positive counterpart. From a base
        // of 100, an offset of -4 gives back = 4 and lands on 96.
        const uint64_t back = 0 - static_cast<uint64_t>(delta);
        if (back > base) {
            return static_cast<toff_t>(-1);
        }
        pos = base - back;
    } else {
        // The base is never beyond the size, so this subtraction cannot wrap, whereas base + delta
        // might.
        if (static_cast<uint64_t>(delta) > size - base) {
            return static_cast<toff_t>(-1);
        }
        pos = base + static_cast<uint64_t>(delta);
    }
    cursor->p = cursor->start + pos;
    return pos;
}

// The cursor and its block are not released here; they stay with whoever made them.
int tiffMemoryClose(thandle_t) {
    return 0;
}

toff_t tiffMemorySize(thandle_t handle) {
    auto cursor = static_cast<MemoryCursor*>(handle);
    return static_cast<toff_t>(cursor->end - cursor->start);
}

image::PixelType getPixelType(uint16_t photometric, uint16_t samples, uint16_t bits,
                              uint16_t sampleFormat) {
    image::PixelType out = image::PixelType::None;
    if (photometric > PHOTOMETRIC_RGB) {
        return out;
    }
    // Samples of 32 bits are taken only as floating point; 32-bit integers stay None.
    if (32 == bits) {
        if (SAMPLEFORMAT_IEEEFP == sampleFormat) {
            out = image::getFloatType(samples, bits);
        }
    } else if (SAMPLEFORMAT_IEEEFP == sampleFormat) {
        out = image::getFloatType(samples, bits);
    } else {
        out = image::getIntType(samples, bits);
    }
    return out;
}

namespace {

// Output bytes allowed for each input byte, on the generous side: a two-byte PackBits run gives at
// most 128 bytes, and deflate reaches about 1032 to 1. Compressions not listed get the loosest
// limit.
uint64_t getMaxExpansion(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 128;
        case COMPRESSION_LZW:
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 4096;
        default:
            break;
    }
    return 65536;
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    // Compares with the room left before adding, as a wrapped sum would turn a huge bound into a
    // small one.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

uint64_t saturatingMul(uint64_t a, uint64_t b) {
    // The zero test comes first because b is also the divisor.
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b
               ? std::numeric_limits<uint64_t>::max()
               : a * b;
}

} // namespace

uint64_t getMaxByteCount(TIFF* tiff, uint64_t fileSize) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const bool tiled = TIFFIsTiled(tiff);
    const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    uint64_t* byteCounts = nullptr;
    uint64_t referred = 0;
    if (TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &byteCounts) &&
        byteCounts) {
        for (uint32_t i = 0; i < count; ++i) {
            referred = saturatingAdd(referred, std::min(byteCounts[i], fileSize));
        }
    } else {
        referred = fileSize;
    }
    // Twice for the 10-bit samples, which grow from 30 to 32 bits a pixel.
    return saturatingMul(saturatingMul(referred, getMaxExpansion(compression)), 2);
}

void Format::created() {
    // libtiff keeps these handlers for the whole process, so its messages are silenced for other
    // users of the library too.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    // The list covers one to four channels as 8-bit or 16-bit integers or 32-bit floats.
    return io::topDownWriteInfo(
        info, {image::PixelType::L_U8, image::PixelType::L_U16, image::PixelType::L_F32,
               image::PixelType::LA_U8, image::PixelType::LA_U16, image::PixelType::LA_F32,
               image::PixelType::RGB_U8, image::PixelType::RGB_U16, image::PixelType::RGB_F32,
               image::PixelType::RGBA_U8, image::PixelType::RGBA_U16, image::PixelType::RGBA_F32});
}

} // namespace tiff
} // namespace vl

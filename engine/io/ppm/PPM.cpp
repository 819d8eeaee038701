/*
 * Converts Netpbm samples between decimal text and raw bytes, and tells callers which image layout
 * to hand to the writer. The text writer fills a buffer sized by the scanline byte count, so the
 * two must agree on the characters per sample. Neither text routine throws on a bit depth other
 * than 8 or 16: the reader leaves its output alone and the writer returns 0.
 */
#include "engine/io/ppm/PPMPrivate.h"

#include "engine/core/String.h"

#include <cstdio>
#include <cstring>

namespace vl {
namespace ppm {

VL_ENUM_IMPL(Data, "ASCII", "Binary");

size_t getFileScanlineByteCount(int width, size_t channelCount, size_t bitDepth) {
    size_t chars = 1;
    switch (bitDepth) {
        case 8:
            chars = 4;
            break;
        case 16:
            chars = 6;
            break;
        default:
            break;
    }
    // The extra byte is the line feed: two RGB pixels of 8 bits give 2 * 3 * 4 + 1 = 25.
    return static_cast<size_t>(width) * channelCount * chars + 1;
}

void readASCII(const std::shared_ptr<file::FileIO>& io, uint8_t* out, size_t count,
               size_t bitDepth) {
    char word[4096];
    std::memset(word, 0, sizeof(word));
    switch (bitDepth) {
        case 8:
            for (size_t i = 0; i < count; ++i) {
                file::readWord(io, word, sizeof(word));
                int value = 0;
                string::fromString(word, sizeof(word), value);
                out[i] = static_cast<uint8_t>(value);
            }
            break;
        case 16: {
            for (size_t i = 0; i < count; ++i) {
                file::readWord(io, word, sizeof(word));
                int value = 0;
                string::fromString(word, sizeof(word), value);
                const uint16_t sample = static_cast<uint16_t>(value);
                // The sample is stored in the machine's own byte order; copying it as bytes means
                // "out" need not be aligned.
                std::memcpy(out + i * 2, &sample, 2);
            }
            break;
        }
        default:
            break;
    }
}

size_t writeASCII(const uint8_t* in, char* out, size_t count, size_t bitDepth) {
    char* p = out;
    switch (bitDepth) {
        case 8:
            for (size_t i = 0; i < count; ++i) {
                // sprintf() also writes a terminating zero, which the next sample or the line feed
                // overwrites, so a full row still fits the computed size.
                p += std::sprintf(p, "%u ", static_cast<unsigned>(in[i]));
            }
            break;
        case 16:
            for (size_t i = 0; i < count; ++i) {
                uint16_t sample = 0;
                std::memcpy(&sample, in + i * 2, 2);
                p += std::sprintf(p, "%u ", static_cast<unsigned>(sample));
            }
            break;
        default:
            return 0;
    }
    *p++ = '\n';
    return p - out;
}

bool isWritable(image::PixelType value) {
    switch (value) {
        case image::PixelType::L_U8:
        case image::PixelType::L_U16:
        case image::PixelType::RGB_U8:
        case image::PixelType::RGB_U16:
            return true;
        default:
            break;
    }
    return false;
}

image::Info Format::writeInfo(const image::Info& info, const io::Options& options) {
    image::Info out;
    out.size = info.size;
    if (isWritable(info.pixelType)) {
        out.pixelType = info.pixelType;
    }
    Data data = Data::Binary;
    io::readOption(options, "PPM/Data", data);
    // Raw samples go to the file unswapped, so they are asked for high byte first. writeASCII()
    // loads 16-bit samples as native integers, which LSB matches on a little-endian machine.
    out.layout.endian = Data::Binary == data ? memory::Endian::MSB : memory::Endian::LSB;
    // The file stores the top row first.
    out.layout.mirror.y = true;
    return out;
}

} // namespace ppm
} // namespace vl

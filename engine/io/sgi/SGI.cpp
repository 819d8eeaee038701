/*
 * Unpacks run-length rows and settles which layout the writer is given. The decoder keeps samples
 * in the file's high byte first order and the write layout asks for that same order, so 16-bit
 * samples are not swapped in either place.
 */
#include "engine/io/sgi/SGIPrivate.h"

#include <algorithm>
#include <cstring>

namespace vl {
namespace sgi {

size_t decodeRLE(const uint8_t* in, const uint8_t* end, uint8_t* out, size_t width,
                 size_t bytesPerSample) {
    const size_t unit = 2 == bytesPerSample ? 2 : 1;
    size_t n = 0;
    const uint8_t* p = in;
    // Traced for 8 bits and a width of 5: 0x83 1 2 3 copies three samples, 0x02 9 repeats the 9
    // twice, and n reaches 5.
    while (n < width && p < end && static_cast<size_t>(end - p) >= unit) {
        // The count and the literal flag are in the low-order byte of the control unit.
        const uint8_t control = p[unit - 1];
        p += unit;
        const size_t count = control & 0x7f;
        const size_t left = static_cast<size_t>(end - p) / unit;
        if (control & 0x80) {
            // Limited by the packet, the room in the row and the input, so a literal that is cut
            // off still gives the samples present before the loop ends.
            const size_t copy = std::min(std::min(count, width - n), left);
            std::memcpy(out + n * unit, p, copy * unit);
            n += copy;
            if (count > left) {
                break;
            }
            p += count * unit;
        } else {
            // A run needs one value after its control unit; without it there is nothing to repeat.
            if (0 == left) {
                break;
            }
            const uint8_t* value = p;
            p += unit;
            const size_t fill = std::min(count, width - n);
            for (size_t i = 0; i < fill; ++i, ++n) {
                std::memcpy(out + n * unit, value, unit);
            }
        }
    }
    return n;
}

bool isWritable(image::PixelType value) {
    switch (value) {
        case image::PixelType::L_U8:
        case image::PixelType::L_U16:
        case image::PixelType::LA_U8:
        case image::PixelType::LA_U16:
        case image::PixelType::RGB_U8:
        case image::PixelType::RGB_U16:
        case image::PixelType::RGBA_U8:
        case image::PixelType::RGBA_U16:
            return true;
        default:
            break;
    }
    return false;
}

image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    image::Info out;
    out.size = info.size;
    if (isWritable(info.pixelType)) {
        out.pixelType = info.pixelType;
    }
    out.layout.endian = memory::Endian::MSB;
    // The file stores the bottom row first, so the buffer is asked for in that order: no
    // mirroring.
    return out;
}

} // namespace sgi
} // namespace vl

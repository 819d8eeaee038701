/*
 * Wraps libpng calls so that a library error ends as a false return. errorFunc() stores the text
 * and jumps to the setjmp() of the wrapper in progress. Reading runs pngOpen(), pngStart(),
 * pngScanline() per row and pngEnd(); writing uses the other pngOpen() and pngScanline(), then
 * pngWriteEnd(). The caller owns the structures and frees them after a failure too.
 */
#include "engine/io/png/PNGPrivate.h"

#include <cstring>

namespace vl {
namespace png {

void errorFunc(png_structp png, png_const_charp message) {
    // Copying the text may throw, and an exception must not travel through the library's C frames,
    // so it is dropped and the jump still happens.
    if (auto text = static_cast<std::string*>(png_get_error_ptr(png))) {
        try {
            *text = message;
        } catch (...) {
        }
    }
    png_longjmp(png, 1);
}

void warningFunc(png_structp png, png_const_charp message) {
    if (auto text = static_cast<std::string*>(png_get_error_ptr(png))) {
        try {
            *text = message;
        } catch (...) {
        }
    }
}

void pngMemoryRead(png_structp png, png_bytep data, png_size_t length) {
    auto memory = static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (memory->size < length) {
        png_error(png, "Cannot read");
    }
    std::memcpy(data, memory->p, length);
    memory->p += length;
    memory->size -= length;
}

bool pngOpen(png_structp png, png_infopp info, png_infopp endInfo, FILE* f, MemoryCursor* memory,
             Header* header) {
    // Each wrapper sets its own target, as one left by an earlier wrapper would point into a frame
    // that has already returned.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    *info = png_create_info_struct(png);
    if (!*info) {
        return false;
    }
    *endInfo = png_create_info_struct(png);
    if (!*endInfo) {
        return false;
    }

    png_byte signature[8];
    if (f) {
        if (std::fread(signature, 1, 8, f) != 8) {
            return false;
        }
    } else {
        if (memory->size < 8) {
            return false;
        }
        std::memcpy(signature, memory->p, 8);
        memory->p += 8;
        memory->size -= 8;
    }
    if (png_sig_cmp(signature, 0, 8)) {
        return false;
    }
    if (f) {
        png_init_io(png, f);
    } else {
        png_set_read_fn(png, memory, pngMemoryRead);
    }
    // The 8 signature bytes are already consumed; without this the library would look for them
    // again in the bytes that follow.
    png_set_sig_bytes(png, 8);
    png_read_info(png, *info);

    // pngScanline() reads a row in one go, while an interlaced image needs several passes.
    if (png_get_interlace_type(png, *info) != PNG_INTERLACE_NONE) {
        return false;
    }
    png_set_expand(png);
    png_set_palette_to_rgb(png);
    png_set_tRNS_to_alpha(png);

    header->width = png_get_image_width(png, *info);
    header->height = png_get_image_height(png, *info);
    // The getters still describe the stored format here, so the result of the transformations is
    // worked out by hand. A 4-bit palette image with transparency has 1 stored channel and 4 bits
    // per pixel, and becomes 3 + 1 channels of 8 bits.
    const size_t fileChannels = png_get_channels(png, *info);
    header->channels = fileChannels;
    if (PNG_COLOR_TYPE_PALETTE == png_get_color_type(png, *info)) {
        header->channels = 3;
    }
    if (png_get_valid(png, *info, PNG_INFO_tRNS)) {
        ++header->channels;
    }
    const size_t fileBitDepth = png_get_bit_depth(png, *info);
    header->fileBitsPerPixel = fileChannels * fileBitDepth;
    header->bitDepth = fileBitDepth < 8 ? 8 : fileBitDepth;
    if (16 == header->bitDepth) {
        png_set_swap(png);
    }
    return true;
}

bool pngStart(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Applies the requested transformations to info, so the getters below give the real output,
    // which must agree with the prediction made in pngOpen().
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return png_get_channels(png, info) == header->channels &&
           png_get_bit_depth(png, info) == header->bitDepth;
}

bool pngScanline(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

bool pngEnd(png_structp png, png_infop endInfo) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_end(png, endInfo);
    return true;
}

bool pngOpen(png_structp png, png_infopp info, FILE* f, uint32_t width, uint32_t height,
             int bitDepth, int colorType) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    *info = png_create_info_struct(png);
    if (!*info) {
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, *info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, *info);
    // PNG stores 16-bit samples most significant byte first. The swap has to follow
    // png_write_info(), which gives the writing side its bit depth; before that the request has no
    // effect.
    if (bitDepth > 8) {
        png_set_swap(png);
    }
    return true;
}

bool pngScanline(png_structp png, png_const_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_row(png, row);
    return true;
}

bool pngWriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_write_end(png, info);
    return true;
}

// These are the types writeVideo() accepts; it throws for others, so both lists must change
// together.
image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    return io::topDownWriteInfo(info, {image::PixelType::L_U8, image::PixelType::L_U16,
                                       image::PixelType::LA_U8, image::PixelType::LA_U16,
                                       image::PixelType::RGB_U8, image::PixelType::RGB_U16,
                                       image::PixelType::RGBA_U8, image::PixelType::RGBA_U16});
}

} // namespace png
} // namespace vl

/*
 * Wraps libjpeg so that its fatal errors come back as a false return instead of ending the
 * process. initErrors installs the handlers; each wrapper then sets its own jump target before
 * calling the library, and errorFunc stores the message and jumps back there. The calls go in
 * order: create or init, open, start when decompressing, one scanline call per row, end.
 */
#include "engine/io/jpeg/JPEGPrivate.h"

#include <cstring>

namespace vl {
namespace jpeg {

void initErrors(ErrorStruct& error) {
    // Fills the whole table with the library's defaults, so the two handlers have to be set after
    // it.
    jpeg_std_error(&error.pub);
    error.pub.error_exit = errorFunc;
    error.pub.emit_message = warningFunc;
}

namespace {

void addMessage(j_common_ptr in) {
    // in->err points at pub, which has to stay the first member of ErrorStruct for this cast to
    // hold.
    auto error = reinterpret_cast<ErrorStruct*>(in->err);
    char message[JMSG_LENGTH_MAX];
    std::memset(message, 0, sizeof(message));
    in->err->format_message(in, message);
    // An exception must not pass through the library's C frames, so a message that cannot be
    // stored is dropped.
    try {
        error->messages.push_back(message);
    } catch (...) {
    }
}

} // namespace

// The library requires that this handler does not return. The jump skips destructors, so keep
// objects that have one out of the wrappers.
void errorFunc(j_common_ptr in) {
    addMessage(in);
    std::longjmp(reinterpret_cast<ErrorStruct*>(in->err)->jump, 1);
}

// Negative levels are warnings about damaged data, counted and stored; level 0 is stored without
// being counted; higher levels are trace output and are dropped.
void warningFunc(j_common_ptr in, int level) {
    if (level > 0) {
        return;
    }
    if (level < 0) {
        ++reinterpret_cast<ErrorStruct*>(in->err)->warningCount;
    }
    addMessage(in);
}

bool jpegCreate(jpeg_decompress_struct* decompress, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_CreateDecompress(decompress, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    // The library's own limit on what it allocates for a file (a progressive file's
    // coefficients, a marker's text): past it the file is an error.
    decompress->mem->max_memory_to_use = maxMemoryToUse;
    return true;
}

bool jpegOpen(jpeg_decompress_struct* decompress, const uint8_t* data, unsigned long size,
              ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_mem_src(decompress, data, size);
    // Has to come before the header is read, or the comment markers passed on the way would be
    // discarded.
    jpeg_save_markers(decompress, JPEG_COM, 0xFFFF);
    return jpeg_read_header(decompress, TRUE) == JPEG_HEADER_OK;
}

bool jpegOpen(jpeg_decompress_struct* decompress, FILE* f, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_stdio_src(decompress, f);
    jpeg_save_markers(decompress, JPEG_COM, 0xFFFF);
    return jpeg_read_header(decompress, TRUE) == JPEG_HEADER_OK;
}

bool jpegStart(jpeg_decompress_struct* decompress, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    return jpeg_start_decompress(decompress);
}

bool jpegScanline(jpeg_decompress_struct* decompress, JSAMPROW row, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    JSAMPROW rows[] = {row};
    return jpeg_read_scanlines(decompress, rows, 1) > 0;
}

bool jpegEnd(jpeg_decompress_struct* decompress, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    // The library raises an error here if rows are still unread, which gives false.
    jpeg_finish_decompress(decompress);
    return true;
}

bool jpegInit(jpeg_compress_struct* compress, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_CreateCompress(compress, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    return true;
}

bool jpegOpen(jpeg_compress_struct* compress, FILE* f, const image::Info& info, int quality,
              const std::string* description, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_stdio_dest(compress, f);
    compress->image_width = info.size.w;
    compress->image_height = info.size.h;
    if (image::PixelType::L_U8 == info.pixelType) {
        compress->input_components = 1;
        compress->in_color_space = JCS_GRAYSCALE;
    } else {
        compress->input_components = 3;
        compress->in_color_space = JCS_RGB;
    }
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // that is set after.
    jpeg_set_defaults(compress);
    jpeg_set_quality(compress, quality, TRUE);
    jpeg_start_compress(compress, TRUE);
    // A marker must come after the start and before the first row. Text too long for one marker is
    // a library error and gives false.
    if (description) {
        jpeg_write_marker(compress, JPEG_COM, reinterpret_cast<const JOCTET*>(description->data()),
                          static_cast<unsigned int>(description->size()));
    }
    return true;
}

bool jpegScanline(jpeg_compress_struct* compress, JSAMPROW row, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    JSAMPROW rows[] = {row};
    return jpeg_write_scanlines(compress, rows, 1) > 0;
}

bool jpegEnd(jpeg_compress_struct* compress, ErrorStruct* error) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_finish_compress(compress);
    return true;
}

// With inverted set, samples already hold 255 minus the ink. Otherwise cyan 55 and black 55 become
// 200 and 200, and (40000 + 127) / 255 gives 157; the 127 rounds to nearest.
void cmykToRGB(const uint8_t* in, uint8_t* out, size_t width, bool inverted) {
    for (size_t x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned k = inverted ? in[3] : 255 - in[3];
        for (size_t c = 0; c < 3; ++c) {
            const unsigned v = inverted ? in[c] : 255 - in[c];
            out[c] = static_cast<uint8_t>((v * k + 127) / 255);
        }
    }
}

// Offers the two pixel types that the compressing jpegOpen tells apart.
image::Info Format::writeInfo(const image::Info& info, const io::Options&) {
    return io::topDownWriteInfo(info, {image::PixelType::L_U8, image::PixelType::RGB_U8});
}

} // namespace jpeg
} // namespace vl

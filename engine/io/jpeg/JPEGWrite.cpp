/*
 * Encodes one image as a JPEG file. writeVideo() checks the pixel type, sets up the library and
 * the output file in a WriteFile, passes on the quality and the description tag, then feeds the
 * rows from the top down and finishes the stream. A wrapper that returns false becomes an
 * exception, and WriteFile's destructor releases what was acquired so far.
 */
#include "engine/io/jpeg/JPEGPrivate.h"

#include "engine/core/Format.h"

#include <cstring>
#include <stdexcept>

namespace vl {
namespace jpeg {

namespace {

//! The encoder of one file; the library state and the file are released on every way out.
struct WriteFile {
    WriteFile() {
        std::memset(&compress, 0, sizeof(compress));
        initErrors(error);
        compress.err = &error.pub;
    }

    ~WriteFile() {
        error.messages.clear();
        if (f) {
            std::fclose(f);
        }
        if (created) {
            jpeg_destroy_compress(&compress);
        }
    }

    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;

    jpeg_compress_struct compress;
    ErrorStruct error;
    FILE* f = nullptr;
    bool created = false;
};

} // namespace

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    int quality = 90;
    io::readOption(writer._options, "JPEG/Quality", quality);
    const auto& info = image->getInfo();
    size_t channelCount = 0;
    // Settled before the file is opened, since opening with "wb" empties an existing file; an
    // unsupported image leaves it untouched.
    switch (info.pixelType) {
        case image::PixelType::L_U8:
            channelCount = 1;
            break;
        case image::PixelType::RGB_U8:
            channelCount = 3;
            break;
        default:
            throw io::fileError(fileName, "Unsupported video");
    }

    WriteFile file;
    if (!jpegInit(&file.compress, &file.error)) {
        throw io::fileError(fileName, "Cannot open");
    }
    file.created = true;
    file.f = std::fopen(fileName.c_str(), "wb");
    if (!file.f) {
        throw io::fileError(fileName, "Cannot open");
    }
    const auto& tags = image->getTags();
    const auto description = tags.find("Description");
    if (!jpegOpen(&file.compress, file.f, info, quality,
                  description != tags.end() ? &description->second : nullptr, &file.error)) {
        throw io::fileError(fileName, "Cannot open");
    }

    // Rows in memory may be padded: 5 RGB pixels are 15 bytes, but take 16 with an alignment of 4.
    const size_t stride =
        image::getAlignedByteCount(static_cast<size_t>(info.size.w) * channelCount,
                                   static_cast<size_t>(info.layout.alignment));
    // The file stores the top row first.
    for (int i = 0; i < info.size.h; ++i) {
        const uint8_t* p = image->getData() + stride * io::getRowFromTop(info, i);
        // The library's row type is not const, though the encoder just reads from it.
        if (!jpegScanline(&file.compress, const_cast<JSAMPROW>(p), &file.error)) {
            throw std::runtime_error(
                string::KeyFormat("{0}: Cannot write scanline: {1}").arg(fileName).arg(i));
        }
    }
    // Finishing writes out what the library still buffers and the end marker, so it must come
    // before the destructor closes the file.
    if (!jpegEnd(&file.compress, &file.error)) {
        throw io::fileError(fileName, "Cannot close");
    }
}

} // namespace jpeg
} // namespace vl

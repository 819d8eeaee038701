/*
 * Encodes one image as a non-interlaced PNG file. writeVideo() maps the pixel type to a PNG colour
 * type, sets up the library and the file in a WriteFile, writes the header, then the rows from the
 * top down and the closing chunk. The rows must match the size and depth given in the header.
 * Failures are thrown, and WriteFile's destructor releases what exists by then.
 */
#include "engine/io/png/PNGPrivate.h"

#include "engine/core/Format.h"

#include <stdexcept>

namespace vl {
namespace png {

namespace {

//! The encoder of one file; the file and the library state are released on every way out.
struct WriteFile {
    WriteFile() = default;
    ~WriteFile() {
        if (f) {
            std::fclose(f);
        }
        if (png) {
            // info is still null when the failure came before pngOpen() created it.
            png_destroy_write_struct(&png, info ? &info : nullptr);
        }
    }
    // The library holds the address of errorText, and a copy would also release png and the file
    // twice.
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* f = nullptr;
    std::string errorText;
};

} // namespace

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    const auto& info = image->getInfo();
    int colorType = 0;
    // Unsupported types are refused before the file is opened, which would empty an existing one.
    switch (info.pixelType) {
        case image::PixelType::L_U8:
        case image::PixelType::L_U16:
            colorType = PNG_COLOR_TYPE_GRAY;
            break;
        case image::PixelType::LA_U8:
        case image::PixelType::LA_U16:
            colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
            break;
        case image::PixelType::RGB_U8:
        case image::PixelType::RGB_U16:
            colorType = PNG_COLOR_TYPE_RGB;
            break;
        case image::PixelType::RGBA_U8:
        case image::PixelType::RGBA_U16:
            colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            break;
        default:
            throw io::fileError(fileName, "Unsupported video");
    }
    const int bitDepth = image::getBitDepth(info.pixelType);

    WriteFile file;
    file.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &file.errorText, errorFunc, warningFunc);
    if (!file.png) {
        throw io::fileError(fileName, "Cannot open");
    }
    file.f = std::fopen(fileName.c_str(), "wb");
    if (!file.f) {
        throw io::fileError(fileName, "Cannot open");
    }
    if (!pngOpen(file.png, &file.info, file.f, static_cast<uint32_t>(info.size.w),
                 static_cast<uint32_t>(info.size.h), bitDepth, colorType)) {
        throw io::fileError(fileName, "Cannot open");
    }

    // The pixels of a row without padding: 5 RGB_U16 pixels take 5 * 3 * 2 = 30 bytes, and a
    // stride of 32 when the alignment is 4.
    const size_t rowByteCount =
        static_cast<size_t>(info.size.w) * image::getChannelCount(info.pixelType) * (bitDepth / 8);
    const size_t stride =
        image::getAlignedByteCount(rowByteCount, static_cast<size_t>(info.layout.alignment));
    // The file stores the top row first.
    for (int i = 0; i < info.size.h; ++i) {
        const uint8_t* p = image->getData() + stride * io::getRowFromTop(info, i);
        if (!pngScanline(file.png, static_cast<png_const_bytep>(p))) {
            throw std::runtime_error(
                string::KeyFormat("{0}: Cannot write scanline: {1}").arg(fileName).arg(i));
        }
    }
    // Writes the chunk that ends a PNG, so it has to follow the last row and precede the closing
    // of the file.
    if (!pngWriteEnd(file.png, file.info)) {
        throw io::fileError(fileName, "Cannot close");
    }
}

} // namespace png
} // namespace vl

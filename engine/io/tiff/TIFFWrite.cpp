/*
 * Writes one image as an uncompressed TIFF file with interleaved samples. The pixel type is
 * translated into a sample count, a bit depth and a sample format; then the header fields and the
 * image's text tags are set, and the rows follow from top to bottom. Fields have to be set before
 * the first scanline goes out, since the library fixes the layout once writing starts. A failure
 * throws, and the local handle owner closes the file on that way out too.
 */
#include "engine/io/tiff/TIFFPrivate.h"

#include "engine/core/Format.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vl {
namespace tiff {

namespace {

//! One file opened for writing; closing the handle finishes the file.
struct WriteFile {
    WriteFile() = default;
    // Runs on a normal return and when an exception leaves writeVideo; the null test covers a
    // failed open.
    ~WriteFile() {
        if (tiff) {
            TIFFClose(tiff);
        }
    }
    // Two owners of one handle would close it twice.
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;

    TIFF* tiff = nullptr;
};

} // namespace

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    const auto& info = image->getInfo();
    WriteFile file;
    file.tiff = TIFFOpen(fileName.c_str(), "w");
    if (!file.tiff) {
        throw io::fileError(fileName, "Cannot open");
    }

    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t samples = 0;
    uint16_t extraSamples = 0;
    // Channels beyond grey or RGB are counted in extraSamples: two channels are grey plus alpha,
    // four are RGB plus alpha. Another count leaves samples at 0, which the test below refuses.
    switch (image::getChannelCount(info.pixelType)) {
        case 1:
            samples = 1;
            break;
        case 2:
            samples = 2;
            extraSamples = 1;
            break;
        case 3:
            photometric = PHOTOMETRIC_RGB;
            samples = 3;
            break;
        case 4:
            photometric = PHOTOMETRIC_RGB;
            samples = 4;
            extraSamples = 1;
            break;
        default:
            break;
    }
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t bits = 0;
    // Pixel types not listed, such as RGB_U10, keep bits at 0 and are refused below even when
    // their channel count is accepted.
    switch (info.pixelType) {
        case image::PixelType::L_F32:
        case image::PixelType::LA_F32:
        case image::PixelType::RGB_F32:
        case image::PixelType::RGBA_F32:
            sampleFormat = SAMPLEFORMAT_IEEEFP;
            bits = 32;
            break;
        case image::PixelType::L_U16:
        case image::PixelType::LA_U16:
        case image::PixelType::RGB_U16:
        case image::PixelType::RGBA_U16:
            bits = 16;
            break;
        case image::PixelType::L_U8:
        case image::PixelType::LA_U8:
        case image::PixelType::RGB_U8:
        case image::PixelType::RGBA_U8:
            bits = 8;
            break;
        default:
            break;
    }
    if (0 == samples || 0 == bits) {
        throw io::fileError(fileName, "Cannot open");
    }

    // One entry is enough because extraSamples is 0 or 1; it declares the alpha as premultiplied.
    const uint16_t extraSampleKinds[] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(file.tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(info.size.w));
    TIFFSetField(file.tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(info.size.h));
    TIFFSetField(file.tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(file.tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(file.tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(file.tiff, TIFFTAG_SAMPLEFORMAT, sampleFormat);
    TIFFSetField(file.tiff, TIFFTAG_EXTRASAMPLES, extraSamples, extraSampleKinds);
    TIFFSetField(file.tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(file.tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(file.tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);

    const auto& tags = image->getTags();
    // A tag that the image lacks is left out of the file.
    for (const auto& field :
         {std::make_pair(TIFFTAG_ARTIST, "Creator"), std::make_pair(TIFFTAG_COPYRIGHT, "Copyright"),
          std::make_pair(TIFFTAG_DATETIME, "Time"),
          std::make_pair(TIFFTAG_IMAGEDESCRIPTION, "Description")}) {
        const auto i = tags.find(field.second);
        if (i != tags.end()) {
            TIFFSetField(file.tiff, field.first, i->second.c_str());
        }
    }

    // Rows are copied out first: the library may change the buffer it is given.
    const size_t rowByteCount = static_cast<size_t>(samples) * info.size.w * bits / 8;
    // Rows in memory are spaced by the layout's alignment, while the file's rows are packed: five
    // RGB_U8 pixels take 3 * 5 * 8 / 8 = 15 bytes, and only those are copied, without any padding
    // after them.
    const size_t stride =
        image::getAlignedByteCount(rowByteCount, static_cast<size_t>(info.layout.alignment));
    std::vector<uint8_t> row(rowByteCount);
    // The file stores the top row first (the orientation tag's default).
    for (int i = 0; i < info.size.h; ++i) {
        const uint8_t* p = image->getData() + stride * io::getRowFromTop(info, i);
        std::memcpy(row.data(), p, rowByteCount);
        if (TIFFWriteScanline(file.tiff, row.data(), i, 0) == -1) {
            throw std::runtime_error(
                string::KeyFormat("{0}: Cannot write scanline: {1}").arg(fileName).arg(i));
        }
    }
}

} // namespace tiff
} // namespace vl

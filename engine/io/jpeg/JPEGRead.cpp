/*
 * Decodes one JPEG, from a path or a memory block, into a frame or just its description. Both
 * entry points build a File and call its open(), which reads the header, checks the image size and
 * starts the decoder; info() stops there, while readVideo() goes on to pull scanlines into the
 * image. Failures while opening are thrown, but damage met in the pixel data is logged and the
 * partial frame returned.
 */
#include "engine/io/jpeg/JPEGPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace vl {
namespace jpeg {

namespace {

//! One file opened for decoding; the library state is released on every way out.
struct File {
    // The error manager must be in place before jpegCreate(), because the library reports even a
    // failing creation through decompress.err.
    File() {
        std::memset(&decompress, 0, sizeof(decompress));
        initErrors(error);
        decompress.err = &error.pub;
    }

    ~File() {
        if (created) {
            jpeg_destroy_decompress(&decompress);
        }
        if (f) {
            std::fclose(f);
        }
    }

    // decompress.err points into this same object, so a copy would report into the wrong error
    // manager and release the library state and the file twice.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void open(const std::string& fileName, const file::MemoryRead* memory) {
        if (!jpegCreate(&decompress, &error)) {
            throw io::fileError(fileName, "Cannot open");
        }
        created = true;
        uint64_t byteCount = 0;
        if (memory) {
            if (!jpegOpen(&decompress, memory->p, static_cast<unsigned long>(memory->size),
                          &error)) {
                throw io::fileError(fileName, "Cannot open");
            }
            byteCount = memory->size;
        } else {
            f = std::fopen(fileName.c_str(), "rb");
            if (!f) {
                throw io::fileError(fileName, "Cannot open");
            }
            struct stat s;
            if (0 == fstat(fileno(f), &s) && s.st_size > 0) {
                byteCount = static_cast<uint64_t>(s.st_size);
            }
            if (!jpegOpen(&decompress, f, &error)) {
                throw io::fileError(fileName, "Cannot open");
            }
        }

        // Grey stays grey and YCbCr becomes RGB; CMYK (Adobe files store it inverted, and
        // YCCK is turned into that form by the library) is converted to RGB here.
        size_t components = 0;
        // components counts the channels of the resulting image, not those the library delivers:
        // CMYK arrives as 4 samples and is stored as 3. A colour space not listed leaves it at 0.
        switch (decompress.out_color_space) {
            case JCS_GRAYSCALE:
                components = 1;
                break;
            case JCS_RGB:
                components = 3;
                break;
            case JCS_CMYK:
                cmyk = true;
                cmykInverted = decompress.saw_Adobe_marker;
                components = 3;
                break;
            default:
                break;
        }
        const auto pixelType = image::getIntType(components, 8);
        if (image::PixelType::None == pixelType) {
            throw io::fileError(fileName, "File not supported");
        }
        image::Info imageInfo(static_cast<int>(decompress.image_width),
                              static_cast<int>(decompress.image_height), pixelType);
        imageInfo.layout.mirror.y = true;
        // Checked before an image is allocated, since the dimensions are just the header's claim.
        // A file of 1,000 bytes gives a limit of 4,096,000 bytes, which a 1000x1000 RGB image
        // (3,000,000) fits and a 2000x1000 one (6,000,000) does not.
        io::checkImageSize(imageInfo, byteCount * maxCompressionRatio, fileName);

        // The row buffers are sized from the header, so the decoder's real output has to match it;
        // a wider row or a further component would run past their end.
        if (!jpegStart(&decompress, &error) || decompress.output_width != decompress.image_width ||
            decompress.output_height != decompress.image_height ||
            decompress.output_components != (cmyk ? 4 : static_cast<int>(components))) {
            throw io::fileError(fileName, "Cannot open");
        }
        info.video.push_back(imageInfo);

        // The marker's bytes have a length but no terminator and belong to the library state, so
        // they are copied out by length. Just the first marker in the list is used.
        if (decompress.marker_list) {
            info.tags["Description"] =
                std::string(reinterpret_cast<const char*>(decompress.marker_list->data),
                            decompress.marker_list->data_length);
        }
    }

    jpeg_decompress_struct decompress;
    ErrorStruct error;
    FILE* f = nullptr;
    bool created = false;
    bool cmyk = false;
    bool cmykInverted = false;
    io::Info info;
};

} // namespace

io::Info Format::info(Read& reader, const std::string& fileName, const file::MemoryRead* memory) {
    File file;
    file.open(fileName, memory);
    io::Info out = file.info;
    out.videoTime = reader._getVideoTime(reader._defaultSpeed);
    return out;
}

io::VideoData Format::readVideo(Read& reader, const std::string& fileName,
                                const file::MemoryRead* memory, const opentime::RationalTime& time,
                                const io::Options&) {
    File file;
    file.open(fileName, memory);
    io::VideoData out = reader._createVideoData(time, file.info);

    const auto& info = out.image->getInfo();
    const size_t width = static_cast<size_t>(info.size.w);
    const size_t rowByteCount = width * image::getChannelCount(info.pixelType);
    // CMYK rows are decoded here first, as their 4 bytes per pixel do not fit the image's 3: at
    // width 640 that is 2,560 bytes against 1,920. Other formats decode straight into the image.
    std::vector<uint8_t> cmykRow(file.cmyk ? width * 4 : 0);
    uint8_t* p = out.image->getData();
    int failedRow = -1;
    for (int y = 0; y < info.size.h; ++y, p += rowByteCount) {
        if (!jpegScanline(&file.decompress, file.cmyk ? cmykRow.data() : p, &file.error)) {
            failedRow = y;
            break;
        }
        if (file.cmyk) {
            cmykToRGB(cmykRow.data(), p, width, file.cmykInverted);
        }
    }
    // Called before the warning count is tested, so that corrupt-data warnings raised while
    // finishing are counted too. Its result is not checked: the decoded rows are kept either way.
    jpegEnd(&file.decompress, &file.error);

    // The frame keeps what was decoded; one warning tells that it is incomplete or damaged.
    if (failedRow >= 0 || file.error.warningCount > 0) {
        if (auto logSystem = reader._logSystem.lock()) {
            const auto& messages = file.error.messages;
            const std::string reason = messages.empty() ? std::string("Cannot read")
                                       : failedRow >= 0 ? messages.back()
                                                        : messages.front();
            const std::string text = failedRow >= 0
                                         ? string::KeyFormat("{0}: Cannot read scanline {1}: {2}")
                                               .arg(fileName)
                                               .arg(failedRow)
                                               .arg(reason)
                                         : string::KeyFormat("{0}: {1}").arg(fileName).arg(reason);
            logSystem->print("vl::jpeg::Read", text, log::Type::Warning);
        }
    }
    return out;
}

} // namespace jpeg
} // namespace vl

#include "engine/io/png/PNGPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <stdexcept>

#include <sys/stat.h>

namespace vl {
namespace png {

namespace {

png_voidp limitedMalloc(png_structp png, png_alloc_size_t size) {
    if (size > maxAllocationBytes) {
        if (auto refused = static_cast<bool*>(png_get_mem_ptr(png))) {
            *refused = true;
        }
        return nullptr;
    }
    return std::malloc(size);
}

void limitedFree(png_structp, png_voidp p) {
    std::free(p);
}

//! One file opened for decoding; the library state and the file are released on every way
//! out.
struct File {
    File() = default;
    ~File() {
        if (f) {
            std::fclose(f);
        }
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void open(const std::string& fileName, const file::MemoryRead* block) {
        // The library's own limits, and one allocation at most maxAllocationBytes: a chunk
        // that claims more than its limit is only warned of, and its bytes were allocated
        // still (a text chunk after the image data claiming 1.7 GB).
        png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &errorText, errorFunc, warningFunc,
                                       &refused, limitedMalloc, limitedFree);
        if (!png) {
            throw io::fileError(fileName, "Cannot open");
        }
        png_set_user_limits(png, maxDimension, maxDimension);
        png_set_chunk_cache_max(png, maxChunks);
        png_set_chunk_malloc_max(png, maxChunkBytes);
        uint64_t byteCount = 0;
        if (block) {
            memory.p = block->p;
            memory.size = block->size;
            byteCount = block->size;
        } else {
            f = std::fopen(fileName.c_str(), "rb");
            if (!f) {
                throw io::fileError(fileName, "Cannot open");
            }
            struct stat s;
            if (0 == fstat(fileno(f), &s) && s.st_size > 0) {
                byteCount = static_cast<uint64_t>(s.st_size);
            }
        }
        if (!pngOpen(png, &info, &endInfo, f, &memory, &header)) {
            throwOverLimit(fileName);
            throw io::fileError(fileName, "Cannot open");
        }

        image::Info imageInfo(static_cast<int>(std::min(header.width, 0x7FFFFFFFU)),
                              static_cast<int>(std::min(header.height, 0x7FFFFFFFU)),
                              image::getIntType(header.channels, header.bitDepth));
        if (image::PixelType::None == imageInfo.pixelType || 0 == header.fileBitsPerPixel) {
            throw io::fileError(fileName, "Cannot open");
        }
        imageInfo.layout.mirror.y = true;

        // The rows inflate to at most maxCompressionRatio times the file's bytes, and the
        // expansion to 8 or 16 bits and to alpha widens each pixel.
        const uint64_t maxFileByteCount = byteCount * maxCompressionRatio;
        const uint64_t bitsPerPixel = header.channels * header.bitDepth;
        io::checkImageSize(imageInfo, maxFileByteCount / header.fileBitsPerPixel * bitsPerPixel,
                           fileName);

        scanlineSize = static_cast<size_t>(imageInfo.size.w) * bitsPerPixel / 8;
        if (!pngStart(png, info, &header) || header.rowBytes != scanlineSize) {
            throw io::fileError(fileName, "Cannot open");
        }
        this->imageInfo = imageInfo;
    }

    //! Refuses the file when the library stopped at one of its limits.
    void throwOverLimit(const std::string& fileName) const {
        if (refused) {
            throw io::fileError(fileName, "Over the decoder's memory limit");
        }
        for (const char* limit : {"exceeds user limit", "cache is full"}) {
            if (errorText.find(limit) != std::string::npos) {
                throw io::fileError(fileName, "Over the decoder's memory limit: " + errorText);
            }
        }
    }

    bool refused = false;

    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    FILE* f = nullptr;
    MemoryCursor memory;
    std::string errorText;
    Header header;
    size_t scanlineSize = 0;
    image::Info imageInfo;
};

} // namespace

io::Info Format::info(Read& reader, const std::string& fileName, const file::MemoryRead* memory) {
    File file;
    file.open(fileName, memory);
    io::Info out;
    out.video.push_back(file.imageInfo);
    out.videoTime = reader._getVideoTime(reader._defaultSpeed);
    return out;
}

io::VideoData Format::readVideo(Read& reader, const std::string& fileName,
                                const file::MemoryRead* memory, const opentime::RationalTime& time,
                                const io::Options&) {
    io::VideoData out;
    out.time = time;
    File file;
    file.open(fileName, memory);
    out.image = image::Image::create(file.imageInfo);

    uint8_t* p = out.image->getData();
    int failedRow = -1;
    for (int y = 0; y < file.imageInfo.size.h; ++y, p += file.scanlineSize) {
        if (!pngScanline(file.png, p)) {
            failedRow = y;
            break;
        }
    }
    if (failedRow < 0) {
        if (!pngEnd(file.png, file.endInfo)) {
            file.throwOverLimit(fileName);
        }
    } else if (auto logSystem = reader._logSystem.lock()) {
        // The frame keeps the rows read; one warning tells that it is incomplete.
        logSystem->print("vl::png::Read",
                         string::KeyFormat("{0}: Cannot read scanline {1}: {2}")
                             .arg(fileName)
                             .arg(failedRow)
                             .arg(file.errorText),
                         log::Type::Warning);
    }
    return out;
}

} // namespace png
} // namespace vl

#include "engine/io/tiff/TIFFPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace vl {
namespace tiff {

namespace {

std::runtime_error error(const std::string& fileName, const std::string& reason) {
    return std::runtime_error(string::KeyFormat("{0}: {1}").arg(fileName).arg(reason));
}

const std::array<std::pair<ttag_t, const char*>, 4> tagFields = {{
    {TIFFTAG_ARTIST, "Creator"},
    {TIFFTAG_IMAGEDESCRIPTION, "Description"},
    {TIFFTAG_COPYRIGHT, "Copyright"},
    {TIFFTAG_DATETIME, "Time"},
}};

//! One file opened for reading; the handle is closed on every way out.
struct File {
    File() = default;
    ~File() {
        if (tiff) {
            TIFFClose(tiff);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void open(const std::string& fileName, const file::MemoryRead* block) {
        uint64_t fileSize = 0;
        if (block) {
            memory.p = block->p;
            memory.start = block->p;
            memory.end = block->p + block->size;
            fileSize = block->size;
            tiff =
                TIFFClientOpen(fileName.c_str(), "r", &memory, tiffMemoryRead, tiffMemoryWrite,
                               tiffMemorySeek, tiffMemoryClose, tiffMemorySize, nullptr, nullptr);
        } else {
            struct stat s;
            if (0 == stat(fileName.c_str(), &s) && s.st_size > 0) {
                fileSize = static_cast<uint64_t>(s.st_size);
            }
            tiff = TIFFOpen(fileName.c_str(), "r");
        }
        if (!tiff) {
            throw error(fileName, "Cannot open");
        }

        uint32_t width = 0;
        uint32_t height = 0;
        uint16_t photometric = PHOTOMETRIC_MINISBLACK;
        uint16_t sampleFormat = SAMPLEFORMAT_UINT;
        uint16_t extraSampleCount = 0;
        uint16_t* extraSamples = nullptr;
        uint16_t orient = 0;
        uint16_t compression = 0;
        uint16_t planarConfig = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSampleCount, &extraSamples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orient);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planarConfig);
        separate = PLANARCONFIG_SEPARATE == planarConfig;
        minIsWhite = PHOTOMETRIC_MINISWHITE == photometric;

        image::Info imageInfo(static_cast<int>(std::min(width, 0x7FFFFFFFU)),
                              static_cast<int>(std::min(height, 0x7FFFFFFFU)),
                              getPixelType(photometric, samples, bits, sampleFormat));
        // Inverting min-is-white data is done for integer and 32-bit float grey.
        if (image::PixelType::None == imageInfo.pixelType ||
            (minIsWhite && 16 == bits && SAMPLEFORMAT_IEEEFP == sampleFormat)) {
            throw error(fileName, "Cannot open");
        }
        imageInfo.layout.mirror.y = true;

        // The library fills a row of its own scanline size: it must be the row of packed
        // samples that the unpacking below expects.
        const uint64_t rowSamples = static_cast<uint64_t>(width) * (separate ? 1 : samples);
        fileScanlineSize = (rowSamples * bits + 7) / 8;
        if (TIFFScanlineSize64(tiff) != fileScanlineSize) {
            throw error(fileName, "Cannot open");
        }
        io::checkImageSize(imageInfo, getMaxByteCount(tiff, fileSize), fileName);
        scanlineSize = image::getPlanes(imageInfo)[0].rowByteCount;
        info.video.push_back(imageInfo);

        for (const auto& field : tagFields) {
            const char* text = nullptr;
            if (TIFFGetField(tiff, field.first, &text) && text) {
                info.tags[field.second] = text;
            }
        }
    }

    TIFF* tiff = nullptr;
    MemoryCursor memory;
    bool separate = false;
    bool minIsWhite = false;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint64_t fileScanlineSize = 0; //!< bytes of a row (of one plane) in the file
    uint64_t scanlineSize = 0;     //!< bytes of a row of the image
    io::Info info;
};

//! Turns the min-is-white grey of a row into min-is-black.
void invertRow(uint8_t* p, size_t width, size_t channelCount, size_t bits) {
    for (size_t x = 0; x < width; ++x) {
        switch (bits) {
            case 8:
                p[x * channelCount] = 255 - p[x * channelCount];
                break;
            case 16: {
                uint16_t v = 0;
                std::memcpy(&v, p + x * channelCount * 2, 2);
                v = 65535 - v;
                std::memcpy(p + x * channelCount * 2, &v, 2);
                break;
            }
            case 32: {
                float v = 0.F;
                std::memcpy(&v, p + x * channelCount * 4, 4);
                v = 1.F - v;
                std::memcpy(p + x * channelCount * 4, &v, 4);
                break;
            }
            default:
                break;
        }
    }
}

} // namespace

Read::Read() {}

Read::~Read() {
    _finish();
}

void Read::_init(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                 const io::Options& options, const std::shared_ptr<io::Cache>& cache,
                 const std::weak_ptr<log::System>& logSystem) {
    ISequenceRead::_init(path, memory, options, cache, logSystem);
}

std::shared_ptr<Read> Read::create(const file::Path& path, const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    return create(path, {}, options, cache, logSystem);
}

std::shared_ptr<Read> Read::create(const file::Path& path,
                                   const std::vector<file::MemoryRead>& memory,
                                   const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    auto out = std::shared_ptr<Read>(new Read);
    out->_init(path, memory, options, cache, logSystem);
    return out;
}

io::Info Read::_getInfo(const std::string& fileName, const file::MemoryRead* memory) {
    File file;
    file.open(fileName, memory);
    io::Info out = file.info;
    out.videoTime = opentime::TimeRange(
        opentime::RationalTime(static_cast<double>(_startFrame), _defaultSpeed),
        opentime::RationalTime(static_cast<double>(_endFrame - _startFrame + 1), _defaultSpeed));
    return out;
}

io::VideoData Read::_readVideo(const std::string& fileName, const file::MemoryRead* memory,
                               const opentime::RationalTime& time, const io::Options&) {
    File file;
    file.open(fileName, memory);
    io::VideoData out;
    out.time = time;
    out.image = image::Image::create(file.info.video[0]);
    out.image->setTags(file.info.tags);

    const auto& info = out.image->getInfo();
    const size_t width = static_cast<size_t>(info.size.w);
    const size_t samples = file.samples;
    const bool u10 = image::PixelType::RGB_U10 == info.pixelType;
    uint8_t* data = out.image->getData();
    std::vector<uint8_t> row(file.fileScanlineSize, 0);
    int failedRow = -1;
    if (!file.separate) {
        // Rows of 8, 16 or 32 bits are read in place; 10-bit rows are unpacked into words.
        for (int y = 0; y < info.size.h; ++y) {
            uint8_t* p = data + y * file.scanlineSize;
            if (TIFFReadScanline(file.tiff, u10 ? row.data() : p, y, 0) == -1) {
                failedRow = y;
                break;
            }
            if (u10) {
                uint32_t* words = reinterpret_cast<uint32_t*>(p);
                for (size_t x = 0; x < width; ++x) {
                    words[x] = (get10(row.data(), x * 3) << 22) |
                               (get10(row.data(), x * 3 + 1) << 12) |
                               (get10(row.data(), x * 3 + 2) << 2);
                }
            }
            if (file.minIsWhite) {
                invertRow(p, width, samples, file.bits);
            }
        }
    } else {
        for (size_t s = 0; s < samples; ++s) {
            for (int y = 0; y < info.size.h; ++y) {
                if (TIFFReadScanline(file.tiff, row.data(), y, static_cast<uint16_t>(s)) == -1) {
                    if (failedRow < 0) {
                        failedRow = y;
                    }
                    break;
                }
                uint8_t* p = data + y * file.scanlineSize;
                switch (file.bits) {
                    case 8:
                        for (size_t x = 0; x < width; ++x) {
                            p[x * samples + s] = row[x];
                        }
                        break;
                    case 10:
                        for (size_t x = 0; x < width; ++x) {
                            reinterpret_cast<uint32_t*>(p)[x] |= get10(row.data(), x)
                                                                 << (22 - 10 * s);
                        }
                        break;
                    case 16:
                        for (size_t x = 0; x < width; ++x) {
                            std::memcpy(p + (x * samples + s) * 2, row.data() + x * 2, 2);
                        }
                        break;
                    case 32:
                        for (size_t x = 0; x < width; ++x) {
                            std::memcpy(p + (x * samples + s) * 4, row.data() + x * 4, 4);
                        }
                        break;
                    default:
                        break;
                }
                if (file.minIsWhite && 0 == s) {
                    invertRow(p, width, samples, file.bits);
                }
            }
        }
    }

    // The frame keeps what was read; one warning tells that it is incomplete.
    if (failedRow >= 0) {
        if (auto logSystem = _logSystem.lock()) {
            logSystem->print(
                "vl::tiff::Read",
                string::KeyFormat("{0}: Cannot read scanline {1}").arg(fileName).arg(failedRow),
                log::Type::Warning);
        }
    }
    return out;
}

} // namespace tiff
} // namespace vl

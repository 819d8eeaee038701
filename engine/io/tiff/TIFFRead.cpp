#include "engine/io/tiff/TIFFPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace vl {
namespace tiff {

namespace {

const std::array<std::pair<ttag_t, const char*>, 4> tagFields = {{
    {TIFFTAG_ARTIST, "Creator"},
    {TIFFTAG_IMAGEDESCRIPTION, "Description"},
    {TIFFTAG_COPYRIGHT, "Copyright"},
    {TIFFTAG_DATETIME, "Time"},
}};

//! The largest single allocation the library makes for a file (its buffers of a strip or a
//! tile, its directory's arrays): a tag that claims more is an error before it is allocated.
const tmsize_t maxSingleAllocation = tmsize_t(512) << 20;

//! Notes that the library stopped at its allocation limit; its other messages stay quiet.
int limitHandler(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    if (user && std::strstr(text, "byte limit")) {
        *static_cast<bool*>(user) = true;
    }
    return 1;
}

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
        }
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options) {
            throw io::fileError(fileName, "Cannot open");
        }
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxSingleAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options, limitHandler, &overLimit);
        TIFFOpenOptionsSetWarningHandlerExtR(options, limitHandler, nullptr);
        if (block) {
            tiff = TIFFClientOpenExt(fileName.c_str(), "r", &memory, tiffMemoryRead,
                                     tiffMemoryWrite, tiffMemorySeek, tiffMemoryClose,
                                     tiffMemorySize, nullptr, nullptr, options);
        } else {
            struct stat s;
            if (0 == stat(fileName.c_str(), &s) && s.st_size > 0) {
                fileSize = static_cast<uint64_t>(s.st_size);
            }
            tiff = TIFFOpenExt(fileName.c_str(), "r", options);
        }
        TIFFOpenOptionsFree(options);
        if (!tiff) {
            throwOverLimit(fileName);
            throw io::fileError(fileName, "Cannot open");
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
            throw io::fileError(fileName, "Cannot open");
        }
        imageInfo.layout.mirror.y = true;

        // The library fills a row of its own scanline size: it must be the row of packed
        // samples that the unpacking below expects.
        const uint64_t rowSamples = static_cast<uint64_t>(width) * (separate ? 1 : samples);
        fileScanlineSize = (rowSamples * bits + 7) / 8;
        if (TIFFScanlineSize64(tiff) != fileScanlineSize) {
            throw io::fileError(fileName, "Cannot open");
        }
        io::checkImageSize(imageInfo, getMaxByteCount(tiff, fileSize), fileName);
        if (TIFFIsTiled(tiff)) {
            tiled = true;
            TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
            tileRowSize = TIFFTileRowSize64(tiff);
            const uint64_t tileColumnBits =
                static_cast<uint64_t>(tileWidth) * (separate ? 1 : samples) * bits;
            // A tile holds whole bytes per row; its buffer is bounded by the image it covers
            // (tiles may hang over the image's edges by less than a tile).
            const uint64_t limit = std::max<uint64_t>(
                uint64_t(64) << 20, uint64_t(4) * fileScanlineSize * std::max(height, 1U));
            if (0 == tileWidth || 0 == tileHeight || tileColumnBits % 8 != 0 ||
                tileRowSize != tileColumnBits / 8 || tileRowSize > limit / tileHeight) {
                throw io::fileError(fileName, "Cannot open");
            }
        }
        scanlineSize = image::getPlanes(imageInfo)[0].rowByteCount;
        info.video.push_back(imageInfo);

        for (const auto& field : tagFields) {
            const char* text = nullptr;
            if (TIFFGetField(tiff, field.first, &text) && text) {
                info.tags[field.second] = text;
            }
        }
    }

    //! Refuses the file when the library stopped at its allocation limit.
    void throwOverLimit(const std::string& fileName) const {
        if (overLimit) {
            throw io::fileError(fileName, "Over the decoder's memory limit");
        }
    }

    TIFF* tiff = nullptr;
    bool overLimit = false;
    MemoryCursor memory;
    bool separate = false;
    bool minIsWhite = false;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint64_t fileScanlineSize = 0; //!< bytes of a row (of one plane) in the file
    uint64_t scanlineSize = 0;     //!< bytes of a row of the image
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint64_t tileRowSize = 0; //!< bytes of a row (of one plane) of a tile
    io::Info info;
};

//! Gives the file's rows one at a time, whether it stores them in strips or in tiles. Tiles
//! are read a band (one row of tiles) at a time and kept until a row outside it is asked for.
class RowReader {
public:
    explicit RowReader(File& file)
        : _file(file) {}

    //! Reads row y of sample plane s (0 for contiguous planes) into the row, which holds one
    //! file scanline; false when the file cannot give it.
    bool read(uint32_t y, uint16_t s, uint8_t* row) {
        if (!_file.tiled) {
            return TIFFReadScanline(_file.tiff, row, y, s) != -1;
        }
        const uint32_t bandY = y - y % _file.tileHeight;
        if (!_loaded || bandY != _bandY || s != _bandSample) {
            _loadBand(bandY, s);
        }
        if (!_bandGood) {
            return false;
        }
        const uint64_t size = _file.fileScanlineSize;
        std::memcpy(row, _band.data() + (y - bandY) * size, size);
        return true;
    }

private:
    void _loadBand(uint32_t bandY, uint16_t s) {
        _loaded = true;
        _bandY = bandY;
        _bandSample = s;
        _bandGood = true;
        const uint64_t size = _file.fileScanlineSize;
        const uint32_t width = static_cast<uint32_t>(_file.info.video[0].size.w);
        const uint32_t height = static_cast<uint32_t>(_file.info.video[0].size.h);
        const uint32_t rows = std::min(_file.tileHeight, height - bandY);
        const uint64_t pixelBits =
            static_cast<uint64_t>(_file.separate ? 1 : _file.samples) * _file.bits;
        _tile.resize(_file.tileRowSize * _file.tileHeight);
        _band.assign(size * rows, 0);
        for (uint32_t x = 0; x < width; x += _file.tileWidth) {
            if (TIFFReadTile(_file.tiff, _tile.data(), x, bandY, 0, s) == -1) {
                _bandGood = false;
                return;
            }
            const uint64_t offset = x * pixelBits / 8;
            const uint64_t count = std::min(_file.tileRowSize, size - offset);
            for (uint32_t r = 0; r < rows; ++r) {
                std::memcpy(_band.data() + r * size + offset, _tile.data() + r * _file.tileRowSize,
                            count);
            }
        }
    }

    File& _file;
    std::vector<uint8_t> _tile;
    std::vector<uint8_t> _band;
    bool _loaded = false;
    bool _bandGood = false;
    uint32_t _bandY = 0;
    uint16_t _bandSample = 0;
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
    const size_t samples = file.samples;
    const bool u10 = image::PixelType::RGB_U10 == info.pixelType;
    uint8_t* data = out.image->getData();
    std::vector<uint8_t> row(file.fileScanlineSize, 0);
    RowReader rows(file);
    int failedRow = -1;
    if (!file.separate) {
        // Rows of 8, 16 or 32 bits are read in place; 10-bit rows are unpacked into words.
        for (int y = 0; y < info.size.h; ++y) {
            uint8_t* p = data + y * file.scanlineSize;
            if (!rows.read(static_cast<uint32_t>(y), 0, u10 ? row.data() : p)) {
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
                if (!rows.read(static_cast<uint32_t>(y), static_cast<uint16_t>(s), row.data())) {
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
        file.throwOverLimit(fileName);
        if (auto logSystem = reader._logSystem.lock()) {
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

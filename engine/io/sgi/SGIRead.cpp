/*
 * Reads the header and row tables, then turns separate channel planes into interleaved pixels.
 * readHeader() compares the sizes in the header with the bytes in the file before the image is
 * allocated. readImage() must continue from the position it leaves, since the row offsets are
 * judged against that position. Decoding goes through a scratch image of the same size that holds
 * the planes. Samples stay high byte first throughout, and the layout records that.
 */
#include "engine/io/sgi/SGIPrivate.h"

#include "engine/core/Format.h"

#include <cstring>
#include <stdexcept>

namespace vl {
namespace sgi {

namespace {

//! Decoded bytes that one byte of run-length data can stand for at most: a run packet of two
//! units gives 127 samples of one unit.
const uint64_t maxRLEExpansion = 64;

} // namespace

File readHeader(const std::string& fileName, const file::MemoryRead* memory) {
    File out;
    out.io = io::openFrame(fileName, memory);
    // Conversion is on for the header and the tables, whose numbers are big-endian, and off again
    // before the pixels, which stay as stored.
    out.io->setEndianConversion(true);
    out.io->readU16(&out.magic);
    if (out.magic != 474) {
        throw io::fileError(fileName, "Bad magic number");
    }
    out.io->readU8(&out.storage);
    out.io->readU8(&out.bytesPerChannel);
    out.io->readU16(&out.dimension);
    out.io->readU16(&out.xSize);
    out.io->readU16(&out.ySize);
    out.io->readU16(&out.zSize);
    out.io->readU32(&out.pixelMin);
    out.io->readU32(&out.pixelMax);
    // The fields above fill 20 bytes of a 512-byte header; the tables or the pixels start right
    // after it.
    if (out.io->getSize() < 512) {
        throw io::fileError(fileName, "Incomplete file");
    }
    out.io->setPos(512);
    if (out.storage) {
        // There is one entry for each row of each channel, with 4 bytes in each of the two tables:
        // 2 rows of 3 channels give 6 entries and 48 bytes. The cast keeps the product out of int,
        // which 65535 * 65535 would overflow.
        const uint64_t count = static_cast<uint64_t>(out.ySize) * out.zSize;
        // Both tables must be in the file before they are allocated.
        if (count * 8 > io::getBytesLeft(out.io)) {
            throw io::fileError(fileName, "Incomplete file");
        }
        out.rowStart.resize(count);
        out.rowSize.resize(count);
        out.io->readU32(out.rowStart.data(), count);
        out.io->readU32(out.rowSize.data(), count);
    }
    out.io->setEndianConversion(false);

    const uint64_t bytesLeft = io::getBytesLeft(out.io);
    const uint64_t bytesPerSample = 1 == out.bytesPerChannel ? 1 : 2;
    uint64_t bytesNeeded = 0;
    if (out.storage) {
        // The 64-bit sum cannot wrap, even with 65535 * 65535 sizes of 32 bits each.
        for (auto size : out.rowSize) {
            bytesNeeded += size;
        }
    } else {
        bytesNeeded = static_cast<uint64_t>(out.xSize) * out.ySize * out.zSize * bytesPerSample;
    }
    if (bytesNeeded > bytesLeft) {
        throw io::fileError(fileName, "Incomplete file");
    }

    out.info = image::Info(out.xSize, out.ySize,
                           image::getIntType(out.zSize, 1 == bytesPerSample ? 8 : 16));
    out.info.layout.endian = memory::Endian::MSB;
    // The first row stored is the bottom row of the picture; the rows stay in file order,
    // which is the unmirrored order.
    if (image::PixelType::None == out.info.pixelType) {
        throw io::fileError(fileName, "Unsupported image type");
    }
    // Verbatim data must match byte for byte, while packed data only sets an upper limit: 1000
    // packed bytes allow for 64000 decoded ones.
    io::checkImageSize(out.info, out.storage ? bytesNeeded * maxRLEExpansion : bytesNeeded,
                       fileName);
    return out;
}

std::shared_ptr<image::Image> readImage(File& file, const std::string& fileName) {
    const auto& info = file.info;
    auto out = image::Image::create(info);
    auto scratch = image::Image::create(info);
    const size_t w = info.size.w;
    const size_t h = info.size.h;
    const size_t channels = image::getChannelCount(info.pixelType);
    const size_t bytesPerSample = image::getBitDepth(info.pixelType) / 8;

    if (!file.storage) {
        file.io->read(scratch->getData(), scratch->getDataByteCount());
    } else {
        // Row offsets count from the start of the file, so bufferPos is subtracted to index
        // "data", whose first byte stands for that position whether the data is in memory already
        // or copied. After 48 bytes of tables bufferPos is 560, and a row at 600 begins at data +
        // 40.
        const uint64_t bufferPos = file.io->getPos();
        const uint64_t bufferSize = io::getBytesLeft(file.io);
        std::vector<uint8_t> buffer;
        const uint8_t* data = file.io->getMemoryP();
        if (!data) {
            buffer.resize(bufferSize);
            file.io->read(buffer.data(), bufferSize);
            data = buffer.data();
        }
        const uint8_t* end = data + bufferSize;
        for (size_t c = 0; c < channels; ++c) {
            for (size_t y = 0; y < h; ++y) {
                const uint64_t start = file.rowStart[y + c * h];
                // A row that starts outside the data (in the header or tables, or past the
                // end) is left empty.
                if (start < bufferPos || start - bufferPos >= bufferSize) {
                    continue;
                }
                // The planes lie one after another, h rows each, so row y of channel c is row c *
                // h + y of the scratch image.
                decodeRLE(data + (start - bufferPos), end,
                          scratch->getData() + (c * h + y) * w * bytesPerSample, w, bytesPerSample);
            }
        }
    }

    // A single plane is already in pixel order.
    if (1 == channels) {
        std::memcpy(out->getData(), scratch->getData(), out->getDataByteCount());
    } else {
        const uint8_t* planes = scratch->getData();
        uint8_t* p = out->getData();
        const size_t planeSize = w * h * bytesPerSample;
        // The output moves on one sample at a time while the source jumps between planes. For 2 x
        // 1 RGB pixels of 8 bits planeSize is 2, and the second pixel takes bytes 1, 3 and 5.
        for (size_t y = 0; y < h; ++y) {
            for (size_t x = 0; x < w; ++x) {
                for (size_t c = 0; c < channels; ++c, p += bytesPerSample) {
                    std::memcpy(p, planes + c * planeSize + (y * w + x) * bytesPerSample,
                                bytesPerSample);
                }
            }
        }
    }
    return out;
}

io::Info Format::info(Read& reader, const std::string& fileName, const file::MemoryRead* memory) {
    io::Info out;
    out.video.push_back(readHeader(fileName, memory).info);
    out.videoTime = reader._getVideoTime(reader._defaultSpeed);
    return out;
}

io::VideoData Format::readVideo(Read& reader, const std::string& fileName,
                                const file::MemoryRead* memory, const opentime::RationalTime& time,
                                const io::Options&) {
    io::VideoData out;
    out.time = time;
    auto file = readHeader(fileName, memory);
    out.image = readImage(file, fileName);
    return out;
}

} // namespace sgi
} // namespace vl

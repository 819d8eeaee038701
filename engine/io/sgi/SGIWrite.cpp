#include "engine/io/sgi/SGIPrivate.h"

#include "engine/core/Format.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vl {
namespace sgi {

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    const auto& info = image->getInfo();
    // The planes are walked from the pixel type, so only the types of the format are taken.
    if (!isWritable(info.pixelType) || info.layout.alignment > 1) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Unsupported video"));
    }
    const size_t bitDepth = image::getBitDepth(info.pixelType);
    const int w = info.size.w;
    const int h = info.size.h;
    const size_t channels = image::getChannelCount(info.pixelType);
    // The header holds the sizes in 16 bits.
    if (w < 0 || w > 65535 || h < 0 || h > 65535 || channels > 65535) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Unsupported image size"));
    }

    auto io = file::FileIO::create(fileName, file::Mode::Write, file::ReadType::MemoryMapped);
    io->setEndianConversion(true);
    io->writeU16(474);
    io->writeU8(0);
    io->writeU8(static_cast<uint8_t>(bitDepth / 8));
    io->writeU16(3);
    io->writeU16(static_cast<uint16_t>(w));
    io->writeU16(static_cast<uint16_t>(h));
    io->writeU16(static_cast<uint16_t>(channels));
    io->writeU32(0);
    io->writeU32(8 == bitDepth ? 255 : 65535);
    const std::vector<uint8_t> zero(492, 0);
    io->write(zero.data(), zero.size());
    io->setEndianConversion(false);

    // Planes of rows, the bottom row of the picture first: the buffer's rows in order unless
    // it is stored top row first.
    auto scratch = image::Image::create(info);
    const size_t bytesPerSample = bitDepth / 8;
    const size_t rowSize = static_cast<size_t>(w) * channels * bytesPerSample;
    const size_t planeSize = static_cast<size_t>(w) * h * bytesPerSample;
    uint8_t* planes = scratch->getData();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = image->getData() + io::getRowFromTop(info, h - 1 - y) * rowSize;
        for (int x = 0; x < w; ++x) {
            for (size_t c = 0; c < channels; ++c, p += bytesPerSample) {
                std::memcpy(planes + c * planeSize +
                                (static_cast<size_t>(y) * w + x) * bytesPerSample,
                            p, bytesPerSample);
            }
        }
    }
    io->write(scratch->getData(), scratch->getDataByteCount());
    io->close();
}

} // namespace sgi
} // namespace vl

/*
 * Reads a picture in two stages: the header gives the size, pixel type and storage, then the
 * pixels are read from where the header parse stopped. Both stages share one File, so readImage()
 * needs the object that readHeader() returned, with its position not moved in between. A query for
 * information runs only the first stage, while a frame read runs both and opens its input afresh.
 */
#include "engine/io/ppm/PPMPrivate.h"

#include "engine/core/Format.h"

#include <stdexcept>
#include <string>

namespace vl {
namespace ppm {

namespace {} // namespace

File readHeader(const std::string& fileName, const file::MemoryRead* memory) {
    File out;
    out.io = io::openFrame(fileName, memory);

    char magic[] = {0, 0, 0};
    out.io->read(magic, 2);
    if (magic[0] != 'P' ||
        (magic[1] != '2' && magic[1] != '3' && magic[1] != '5' && magic[1] != '6')) {
        throw io::fileError(fileName, "Bad magic number");
    }
    out.data = ('2' == magic[1] || '3' == magic[1]) ? Data::ASCII : Data::Binary;
    const size_t channelCount = ('2' == magic[1] || '5' == magic[1]) ? 1 : 3;

    char word[4096];
    file::readWord(out.io, word, sizeof(word));
    // std::stoi() throws on a word with no leading number or one too large for an int, so such a
    // header ends in an exception, not in a made-up size.
    const int w = std::stoi(word);
    file::readWord(out.io, word, sizeof(word));
    const int h = std::stoi(word);
    file::readWord(out.io, word, sizeof(word));
    const int maxValue = std::stoi(word);

    // The maximum only picks the sample width: 255 gives 8 bits, 256 gives 16.
    const size_t bitDepth = maxValue < 256 ? 8 : 16;
    const auto pixelType = image::getIntType(channelCount, bitDepth);
    if (image::PixelType::None == pixelType) {
        throw io::fileError(fileName, "Unsupported image type");
    }
    out.info = image::Info(w, h, pixelType);
    out.info.layout.endian = Data::Binary == out.data ? memory::Endian::MSB : memory::Endian::LSB;
    // The rows stay in file order, top row first.
    out.info.layout.mirror.y = true;

    // Raw samples must all be in the file; a text sample takes at least one byte, so text
    // can never stand for more samples than there are bytes left.
    const uint64_t bytesLeft = io::getBytesLeft(out.io);
    // With 100 bytes left, 16-bit text can stand for at most 100 samples, which take 200 bytes in
    // memory, hence the factor for text.
    io::checkImageSize(out.info, Data::Binary == out.data ? bytesLeft : bytesLeft * (bitDepth / 8),
                       fileName);
    return out;
}

std::shared_ptr<image::Image> readImage(File& file) {
    auto out = image::Image::create(file.info);
    switch (file.data) {
        case Data::ASCII: {
            const size_t bitDepth = image::getBitDepth(file.info.pixelType);
            const size_t sampleCount =
                static_cast<size_t>(file.info.size.w) * image::getChannelCount(file.info.pixelType);
            const size_t rowByteCount = sampleCount * (bitDepth / 8);
            uint8_t* p = out->getData();
            // The rows are filled without padding between them, so the step is exactly the bytes
            // of one row.
            for (int y = 0; y < file.info.size.h; ++y, p += rowByteCount) {
                readASCII(file.io, p, sampleCount, bitDepth);
            }
            break;
        }
        case Data::Binary:
            // One read is enough because the layout set by readHeader() is the file's own row and
            // byte order.
            file.io->read(out->getData(), out->getDataByteCount());
            break;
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
    out.image = readImage(file);
    return out;
}

} // namespace ppm
} // namespace vl

/*
 * Decodes one DPX file into an image and derives a sequence's time range from its header. Both
 * paths open the frame and parse the header first; that leaves the file at the pixel data, so the
 * pixels must be read straight after it. Bit-packed 10-bit rows are unpacked to one word a pixel,
 * while other layouts are read directly into the image.
 */
#include "engine/io/dpx/DPX.h"

#include "engine/io/FilmHeader.h"

#include <vector>

namespace vl {
namespace dpx {

std::shared_ptr<image::Image> readImage(const std::string& fileName,
                                        const file::MemoryRead* memory) {
    auto io = io::openFrame(fileName, memory);
    io::Info info;
    const Header header = read(io, info);
    const auto& imageInfo = info.video.front();
    auto image = image::Image::create(imageInfo);
    image->setTags(info.tags);
    if (isPacked10(header)) {
        // Each packed row fills whole 32-bit words: width 5 needs 150 bits, (150 + 31) / 32 = 5
        // words, so 20 bytes.
        const size_t byteCount = (static_cast<size_t>(imageInfo.size.w) * 30 + 31) / 32 * 4 *
                                 static_cast<size_t>(imageInfo.size.h);
        const uint8_t* p = io->getMemoryP();
        // Used only when the file offers no memory pointer; it must outlive p, which then points
        // into it.
        std::vector<uint8_t> buffer;
        if (!p) {
            buffer.resize(byteCount);
            io->read(buffer.data(), byteCount);
            p = buffer.data();
        }
        unpack10(p, reinterpret_cast<uint32_t*>(image->getData()), imageInfo.size.w,
                 imageInfo.size.h, io->hasEndianConversion());
    } else {
        io->read(image->getData(), image->getDataByteCount());
    }
    return image;
}

io::Info Format::info(Read& reader, const std::string& fileName, const file::MemoryRead* memory) {
    io::Info out;
    read(io::openFrame(fileName, memory), out);
    // The film rate, else the television rate; a rate that is no usable speed is passed over.
    float speed = reader._defaultSpeed;
    for (const auto& key : {"Film Frame Rate", "TV Frame Rate"}) {
        const auto i = out.tags.find(key);
        if (i != out.tags.end() && io::film::toFrameRate(i->second, speed)) {
            break;
        }
    }
    out.videoTime = reader._getVideoTime(speed);
    return out;
}

io::VideoData Format::readVideo(Read& reader, const std::string& fileName,
                                const file::MemoryRead* memory, const opentime::RationalTime& time,
                                const io::Options&) {
    io::VideoData out;
    out.time = time;
    out.image = readImage(fileName, memory);
    return out;
}

} // namespace dpx
} // namespace vl

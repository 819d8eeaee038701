/*
 * Turns a Cineon file, or a memory block holding one, into an image or into a description with its
 * duration. readImage has the header parsed first, which leaves the file at the pixel data, then
 * widens 12-bit samples in place; readVideo pairs that image with the requested time, while info
 * stops after the header.
 */
#include "engine/io/cineon/Cineon.h"

namespace vl {
namespace cineon {

namespace {

//! Turns 12-bit samples held in the top bits of 16-bit words into 16-bit samples in host
//! order, the top bits repeated below so that 4095 becomes 65535.
void widen12(uint8_t* data, size_t samples, bool swapped) {
    auto* p = reinterpret_cast<uint16_t*>(data);
    for (size_t i = 0; i < samples; ++i) {
        uint16_t word = p[i];
        if (swapped) {
            word = static_cast<uint16_t>((word << 8) | (word >> 8));
        }
        // The low four bits repeat the top four, so 2048 (0x800) becomes 0x8008 and 0 stays 0.
        const unsigned value = word >> 4;
        p[i] = static_cast<uint16_t>((value << 4) | (value >> 8));
    }
}

} // namespace

std::shared_ptr<image::Image> readImage(const std::string& fileName,
                                        const file::MemoryRead* memory) {
    auto io = io::openFrame(fileName, memory);
    io::Info info;
    const Header header = read(io, info);
    auto image = image::Image::create(info.video.front());
    image->setTags(info.tags);
    io->read(image->getData(), image->getDataByteCount());
    if (12 == header.image.channel[0].bitDepth) {
        widen12(image->getData(), image->getDataByteCount() / 2, io->hasEndianConversion());
    }
    return image;
}

io::Info Format::info(Read& reader, const std::string& fileName, const file::MemoryRead* memory) {
    io::Info out;
    read(io::openFrame(fileName, memory), out);
    // The reader's default speed stands in when the header gave no frame rate tag, so the video
    // time can still be worked out.
    float speed = reader._defaultSpeed;
    const auto i = out.tags.find("Film Frame Rate");
    if (i != out.tags.end()) {
        toFrameRate(i->second, speed);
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

} // namespace cineon
} // namespace vl

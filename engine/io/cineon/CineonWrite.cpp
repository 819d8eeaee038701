/*
 * Writes one image as a Cineon file: the header from its layout and tags, then its rows from the
 * top down, then the final size.
 */
#include "engine/io/cineon/Cineon.h"

namespace vl {
namespace cineon {

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    const auto& imageInfo = image->getInfo();
    io::Info info;
    info.video.push_back(imageInfo);
    info.tags = image->getTags();
    auto io = file::FileIO::create(fileName, file::Mode::Write, file::ReadType::MemoryMapped);
    write(io, info);
    const size_t rowByteCount = image::getAlignedByteCount(
        static_cast<size_t>(imageInfo.size.w) * 4, static_cast<size_t>(imageInfo.layout.alignment));
    const uint8_t* data = image->getData();
    // The header says the top row comes first.
    for (int y = 0; y < imageInfo.size.h; ++y) {
        io->write(data + static_cast<size_t>(io::getRowFromTop(imageInfo, y)) * rowByteCount,
                  rowByteCount);
    }
    // Has to follow the last row and precede the close, because it records the current position as
    // the file size.
    finishWrite(io);
    io->close();
}

} // namespace cineon
} // namespace vl

#include "engine/io/cineon/Cineon.h"

namespace vl {
namespace cineon {

Write::Write() {}

Write::~Write() {}

void Write::_init(const file::Path& path, const io::Info& info, const io::Options& options,
                  const std::weak_ptr<log::System>& logSystem) {
    ISequenceWrite::_init(path, info, options, logSystem);
}

std::shared_ptr<Write> Write::create(const file::Path& path, const io::Info& info,
                                     const io::Options& options,
                                     const std::weak_ptr<log::System>& logSystem) {
    auto out = std::shared_ptr<Write>(new Write);
    out->_init(path, info, options, logSystem);
    return out;
}

void Write::_writeVideo(const std::string& fileName, const opentime::RationalTime&,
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
    finishWrite(io);
    io->close();
}

} // namespace cineon
} // namespace vl

/*
 * Writes one image as a DPX file: the header, then the pixel rows from the top down, then the
 * final file size. Rows for MSB pass through a swap buffer, which leaves the caller's image
 * untouched; other rows are written straight from the image.
 */
#include "engine/io/dpx/DPX.h"

#include "engine/core/Memory.h"

#include <vector>

namespace vl {
namespace dpx {

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    // The options are parsed before the file is created, so a bad value leaves no file.
    Version version = Version::_2_0;
    io::readOption(writer._options, "DPX/Version", version);
    Endian endian = Endian::Auto;
    io::readOption(writer._options, "DPX/Endian", endian);

    auto io = file::FileIO::create(fileName, file::Mode::Write, file::ReadType::MemoryMapped);
    const auto& imageInfo = image->getInfo();
    io::Info info;
    info.video.push_back(imageInfo);
    info.tags = image->getTags();
    write(io, info, version, endian, Transfer::FilmPrint);

    // Four bytes a pixel, rounded up to the layout's alignment. The same stride steps through the
    // image and sizes each write, so row padding reaches the file too.
    const size_t rowByteCount = image::getAlignedByteCount(
        static_cast<size_t>(imageInfo.size.w) * 4, static_cast<size_t>(imageInfo.layout.alignment));
    const uint8_t* data = image->getData();
    std::vector<uint8_t> row;
    if (Endian::MSB == endian) {
        row.resize(rowByteCount);
    }
    // The header says the top row comes first.
    for (int y = 0; y < imageInfo.size.h; ++y) {
        const uint8_t* p =
            data + static_cast<size_t>(io::getRowFromTop(imageInfo, y)) * rowByteCount;
        if (Endian::MSB == endian) {
            memory::endian(p, row.data(), rowByteCount / 4, 4);
            p = row.data();
        }
        io->write(p, rowByteCount);
    }
    // The position equals the file size only after the last row, so this follows the loop and
    // precedes close().
    finishWrite(io);
    io->close();
}

} // namespace dpx
} // namespace vl

/*
 * Writes one image as a single Netpbm file: a magic number, the size and the maximum value as
 * text, then the rows from the top down. Pixel type and row alignment are checked before the file
 * is created, so a refused image never opens it. Samples are not byte-swapped here; the raw form
 * relies on the byte order that Format::writeInfo() asks for.
 */
#include "engine/io/ppm/PPMPrivate.h"

#include "engine/core/Format.h"

#include <stdexcept>

#include <string>
#include <vector>

namespace vl {
namespace ppm {

void Format::writeVideo(Write& writer, const std::string& fileName, const opentime::RationalTime&,
                        const std::shared_ptr<image::Image>& image, const io::Options&) {
    Data data = Data::Binary;
    io::readOption(writer._options, "PPM/Data", data);
    const auto& info = image->getInfo();
    // The rows are walked from the pixel type, so only the types of the format are taken.
    if (!isWritable(info.pixelType) || info.layout.alignment > 1) {
        throw std::runtime_error(
            string::KeyFormat("{0}: {1}").arg(fileName).arg("Unsupported video"));
    }
    const size_t channelCount = image::getChannelCount(info.pixelType);
    const size_t bitDepth = image::getBitDepth(info.pixelType);

    auto io = file::FileIO::create(fileName, file::Mode::Write, file::ReadType::MemoryMapped);
    // There is no terminating zero, so the length is passed to write(). The digit is replaced
    // below.
    char magic[] = {'P', '5', '\n'};
    if (3 == channelCount) {
        magic[1] = Data::ASCII == data ? '3' : '6';
    } else {
        magic[1] = Data::ASCII == data ? '2' : '5';
    }
    io->write(magic, 3);
    io->write(std::to_string(info.size.w) + " " + std::to_string(info.size.h) + "\n");
    // The reader takes the sample width from this value: 255 is read back as 8 bits, 65535 as 16.
    io->write(std::to_string(8 == bitDepth ? 255 : 65535) + "\n");

    // The file stores the top row first.
    const int w = info.size.w;
    const size_t sampleCount = static_cast<size_t>(w > 0 ? w : 0) * channelCount;
    const size_t rowByteCount = sampleCount * (bitDepth / 8);
    switch (data) {
        case Data::ASCII: {
            // One buffer, sized for the longest possible row, serves all rows. writeASCII()
            // returns the part in use, since 7 takes two characters and 255 takes four.
            std::vector<char> row(getFileScanlineByteCount(w > 0 ? w : 0, channelCount, bitDepth),
                                  0);
            for (int y = 0; y < info.size.h; ++y) {
                const uint8_t* p = image->getData() + io::getRowFromTop(info, y) * rowByteCount;
                const size_t size = writeASCII(p, row.data(), sampleCount, bitDepth);
                io->write(row.data(), size);
            }
            break;
        }
        case Data::Binary:
            // A mirrored buffer already has the top row first, so it goes out in one piece;
            // otherwise each row is looked up from the top.
            if (info.layout.mirror.y) {
                io->write(image->getData(), image->getDataByteCount());
            } else {
                for (int y = 0; y < info.size.h; ++y) {
                    io->write(image->getData() + io::getRowFromTop(info, y) * rowByteCount,
                              rowByteCount);
                }
            }
            break;
    }
    io->close();
}

} // namespace ppm
} // namespace vl

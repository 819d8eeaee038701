#pragma once

#include "engine/io/sgi/SGI.h"

#include <vector>

namespace vl {
namespace sgi {

//! One opened file with its header and run-length tables.
struct File {
    std::shared_ptr<file::FileIO> io;
    uint16_t magic = 0;
    uint8_t storage = 0;
    uint8_t bytesPerChannel = 0;
    uint16_t dimension = 0;
    uint16_t xSize = 0;
    uint16_t ySize = 0;
    uint16_t zSize = 0;
    uint32_t pixelMin = 0;
    uint32_t pixelMax = 0;
    image::Info info;
    std::vector<uint32_t> rowStart;
    std::vector<uint32_t> rowSize;
};

//! Whether the writer stores the pixel type: one to four channels of 8 or 16 bits.
bool isWritable(image::PixelType);

//! Opens the block (or the file when it is null) and parses the header and tables; the
//! position is left at the first byte after them.
File readHeader(const std::string& fileName, const file::MemoryRead*);

//! Reads and interleaves the planes after readHeader().
std::shared_ptr<image::Image> readImage(File&, const std::string& fileName);

} // namespace sgi
} // namespace vl

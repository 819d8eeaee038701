#pragma once

#include "engine/io/ppm/PPM.h"

namespace vl {
namespace ppm {

//! One opened file with its parsed header.
struct File {
    std::shared_ptr<file::FileIO> io;
    Data data = Data::Binary;
    image::Info info;
};

//! Whether the writer stores the pixel type: L_U8, L_U16, RGB_U8 or RGB_U16.
bool isWritable(image::PixelType);

//! Opens the block (or the file when it is null) and parses the header; the position is left
//! at the first pixel byte. The sizes are checked against what the file can hold.
File readHeader(const std::string& fileName, const file::MemoryRead*);

//! Reads the pixels after readHeader().
std::shared_ptr<image::Image> readImage(File&);

} // namespace ppm
} // namespace vl

#pragma once

#include "engine/io/png/PNG.h"

#include <cstdio>
#include <string>

#include <png.h>

namespace vl {
namespace png {

//! The part of a block of memory not yet handed to the library.
struct MemoryCursor {
    const uint8_t* p = nullptr;
    uint64_t size = 0;
};

//! What the header says, after the transformations to 8 or 16 bits and to alpha.
struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t channels = 0;
    size_t bitDepth = 0;
    size_t fileBitsPerPixel = 0; //!< as stored, before the transformations
    size_t rowBytes = 0;         //!< the library's row size after the transformations
};

//! Replaces the error text with the message and jumps back to the wrapper of the call.
[[noreturn]] void errorFunc(png_structp, png_const_charp);

//! Replaces the error text with the message; decoding or encoding goes on.
void warningFunc(png_structp, png_const_charp);

//! Hands the library bytes of the MemoryCursor; too few left is a library error.
void pngMemoryRead(png_structp, png_bytep, png_size_t);

// Wrappers of the library calls: each sets the jump target first, holds nothing with a
// destructor and returns false when the library reported an error.

//! Reads the signature and the header and asks for 8- or 16-bit samples with alpha from
//! transparency. Reads from the file when it is given, otherwise from the memory.
bool pngOpen(png_structp, png_infopp info, png_infopp endInfo, FILE*, MemoryCursor*, Header*);
//! Fills in the row size after the header is accepted.
bool pngStart(png_structp, png_infop, Header*);
bool pngScanline(png_structp, png_bytep);
bool pngEnd(png_structp, png_infop);
bool pngOpen(png_structp, png_infopp, FILE*, uint32_t width, uint32_t height, int bitDepth,
             int colorType);
bool pngScanline(png_structp, png_const_bytep);
bool pngWriteEnd(png_structp, png_infop);

//! Largest ratio of inflated to deflated bytes.
const uint64_t maxCompressionRatio = 1032;

//! The decoder's limits: the largest width and height, the most ancillary chunks, the largest
//! chunk the library decodes and the largest single allocation (the image data is read row by
//! row into the frame; a row of the widest image is 8 MB).
const uint32_t maxDimension = 1000000;
const uint32_t maxChunks = 1000;
const png_alloc_size_t maxChunkBytes = 16 * 1024 * 1024;
const png_alloc_size_t maxAllocationBytes = 64 * 1024 * 1024;

} // namespace png
} // namespace vl

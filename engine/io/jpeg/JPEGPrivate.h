#pragma once

#include "engine/io/jpeg/JPEG.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace vl {
namespace jpeg {

//! The library's error manager with the messages it reported and the place to jump back to.
//! The most the library allocates for one file.
const long maxMemoryToUse = 512L << 20;

struct ErrorStruct {
    struct jpeg_error_mgr pub;
    std::vector<std::string> messages;
    int warningCount = 0; //!< corrupt-data warnings
    std::jmp_buf jump;
};

//! Installs errorFunc() and warningFunc() in the error manager.
void initErrors(ErrorStruct&);

//! Records the message and jumps back to the wrapper that made the failing call.
[[noreturn]] void errorFunc(j_common_ptr);

//! Records warnings (corrupt data) and advisory messages; trace output is dropped.
void warningFunc(j_common_ptr, int level);

// Wrappers of the library calls: each sets the jump target first, holds nothing with a
// destructor and returns false when the library reported an error.
bool jpegCreate(jpeg_decompress_struct*, ErrorStruct*);
bool jpegOpen(jpeg_decompress_struct*, const uint8_t* data, unsigned long size, ErrorStruct*);
bool jpegOpen(jpeg_decompress_struct*, FILE*, ErrorStruct*);
bool jpegStart(jpeg_decompress_struct*, ErrorStruct*);
bool jpegScanline(jpeg_decompress_struct*, JSAMPROW, ErrorStruct*);
bool jpegEnd(jpeg_decompress_struct*, ErrorStruct*);
bool jpegInit(jpeg_compress_struct*, ErrorStruct*);
bool jpegOpen(jpeg_compress_struct*, FILE*, const image::Info&, int quality,
              const std::string* description, ErrorStruct*);
bool jpegScanline(jpeg_compress_struct*, JSAMPROW, ErrorStruct*);
bool jpegEnd(jpeg_compress_struct*, ErrorStruct*);

//! Largest ratio of decoded pixel bytes to file bytes taken before the image is allocated:
//! every 8x8 block of every component costs at least one bit of entropy-coded data, and the
//! strongest chroma subsampling spreads a block over 32x32 output pixels.
const uint64_t maxCompressionRatio = 4096;

//! Converts a row of CMYK samples to RGB. Adobe files store the inks inverted.
void cmykToRGB(const uint8_t* in, uint8_t* out, size_t width, bool inverted);

} // namespace jpeg
} // namespace vl

#pragma once

#include "engine/core/Enum.h"
#include "engine/io/SequenceFormat.h"

#include <cstddef>
#include <cstdint>

namespace vl {
//! Netpbm greymaps and pixmaps ("P2", "P3", "P5", "P6") with 8-bit or 16-bit samples.
namespace ppm {

//! How the samples are stored: decimal text or raw bytes.
enum class Data { ASCII, Binary };
VL_ENUM_DECLARE(Data);

//! The longest text row: width x channels samples of 3 (8-bit) or 5 (16-bit) digits and a
//! space each, plus the line feed.
size_t getFileScanlineByteCount(int width, size_t channelCount, size_t bitDepth);

//! Reads "count" text samples of 8 or 16 bits; a missing word gives 0.
void readASCII(const std::shared_ptr<file::FileIO>&, uint8_t* out, size_t count, size_t bitDepth);

//! Writes "count" samples of 8 or 16 bits as one text line; returns the characters written.
size_t writeASCII(const uint8_t* in, char* out, size_t count, size_t bitDepth);

//! PPM's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "PPM";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".ppm"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader.
using Read = io::FormatRead<Format>;
//! The writer; "PPM/Data" chooses the sample storage (default Binary).
using Write = io::FormatWrite<Format>;
//! The plugin, "PPM", for ".ppm".
using Plugin = io::FormatPlugin<Format>;

} // namespace ppm
} // namespace vl

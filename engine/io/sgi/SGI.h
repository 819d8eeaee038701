#pragma once

#include "engine/io/SequenceFormat.h"

#include <cstddef>
#include <cstdint>

namespace vl {
//! SGI images: one to four channels of 8 or 16 bits in planes, verbatim or run-length encoded.
namespace sgi {

//! Decodes the run-length packets of one row of "width" samples of "bytesPerSample" (1 or 2)
//! bytes from [in, end) into "out". It never reads at or past "end" and never writes more
//! than "width" samples; a row whose packets end early is left short. Returns the samples
//! written.
size_t decodeRLE(const uint8_t* in, const uint8_t* end, uint8_t* out, size_t width,
                 size_t bytesPerSample);

//! SGI's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "SGI";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".sgi", ".rgba", ".rgb", ".bw"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader.
using Read = io::FormatRead<Format>;
//! The writer; files are always written verbatim.
using Write = io::FormatWrite<Format>;
//! The plugin, "SGI", for ".sgi", ".rgba", ".rgb" and ".bw".
using Plugin = io::FormatPlugin<Format>;

} // namespace sgi
} // namespace vl

#pragma once

#include "engine/io/SequenceFormat.h"

namespace vl {
//! Non-interlaced PNG files through libpng: grey, grey-alpha, RGB, RGBA and palette images of
//! 1 to 16 bits read as 8- or 16-bit grey, grey-alpha, RGB or RGBA (transparency becomes
//! alpha); 8- and 16-bit grey, grey-alpha, RGB and RGBA writing.
namespace png {

//! PNG's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "PNG";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".png"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader; 16-bit samples arrive least significant byte first.
using Read = io::FormatRead<Format>;
//! The writer.
using Write = io::FormatWrite<Format>;
//! The plugin, "PNG", for ".png".
using Plugin = io::FormatPlugin<Format>;

} // namespace png
} // namespace vl

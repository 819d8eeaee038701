#pragma once

#include "engine/io/SequenceFormat.h"

namespace vl {
//! TIFF files through libtiff-turbo: grey, RGB and CMYK (converted to RGB) reading, 8-bit grey
//! and RGB baseline writing.
namespace tiff {

//! TIFF's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "TIFF";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".tiff", ".tif"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
    static void created();
};

//! The reader. The Artist, ImageDescription, Copyright and DateTime fields become the tags
//! "Creator", "Description", "Copyright" and "Time".
using Read = io::FormatRead<Format>;
//! The writer; the tags "Creator", "Description", "Copyright" and "Time" become fields.
using Write = io::FormatWrite<Format>;
//! The plugin, "TIFF", for ".tiff" and ".tif".
using Plugin = io::FormatPlugin<Format>;

} // namespace tiff
} // namespace vl

#pragma once

#include "engine/io/SequenceFormat.h"

namespace vl {
//! JPEG files through libjpeg-turbo: grey, RGB and CMYK (converted to RGB) reading, 8-bit grey
//! and RGB baseline writing.
namespace jpeg {

//! JPEG's own part of its reader, writer and plugin.
struct Format {
    static constexpr const char* name = "JPEG";
    static std::map<std::string, io::FileType> extensions() {
        return io::sequenceExtensions({".jpeg", ".jpg"});
    }
    static io::FormatInfo<Format> info;
    static io::FormatReadVideo<Format> readVideo;
    static io::FormatWriteVideo<Format> writeVideo;
    static io::FormatWriteInfo writeInfo;
};

//! The reader. A comment marker becomes the tag "Description".
using Read = io::FormatRead<Format>;
//! The writer; "JPEG/Quality" sets the quality (default 90). The tag "Description" becomes
//! a comment marker.
using Write = io::FormatWrite<Format>;
//! The plugin, "JPEG", for ".jpeg" and ".jpg".
using Plugin = io::FormatPlugin<Format>;

} // namespace jpeg
} // namespace vl

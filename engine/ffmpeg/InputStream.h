#pragma once

#include "engine/ffmpeg/AVIO.h"
#include "engine/ffmpeg/Options.h"
#include "engine/ffmpeg/Util.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace ffmpeg {

//! One stream of a movie opened for decoding, as the audio and video readers hold it: the
//! file's input, the index of the stream of the type (-1 without one) with its decoder, and
//! the packet pending for it. The contexts send their messages through the route and are freed
//! before the input (the members go in reverse order). Neither copied nor moved: the contexts
//! point at the route.
struct InputStream {
    //! `kind` names the stream in errors ("audio", "video"); a `getBuffer` given (with the reader
    //! that owns it) stores the decoder's pictures, see `LogRoute`.
    InputStream(const std::string& fileName, const std::vector<file::MemoryRead>&, const Options&,
                AVMediaType, const std::string& kind, const std::weak_ptr<log::System>&,
                int (*getBuffer)(AVCodecContext*, AVFrame*, int) = nullptr, void* owner = nullptr);
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    LogRoute logRoute;
    std::unique_ptr<Input> input;
    int index = -1;
    //! The timecode of the movie's data stream, or an empty text.
    std::string timecode;
    std::map<int, CodecParametersPtr> params;
    std::map<int, CodecContextPtr> contexts;
    PendingPacket packet;
};

} // namespace ffmpeg
} // namespace vl

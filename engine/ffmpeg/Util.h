#pragma once

#include "engine/core/Audio.h"
#include "engine/core/Enum.h"
#include "engine/core/HDR.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <functional>
#include <string>

namespace vl {
namespace ffmpeg {

//! Codec choice of the movie writer.
enum class Profile : int32_t {
    None,
    H264,
    ProRes,
    ProRes_Proxy,
    ProRes_LT,
    ProRes_HQ,
    ProRes_4444,
    ProRes_XQ,
    AV1,
    VP9,
    AOM,

    Count,
    First = None
};
VL_ENUM_DECLARE(Profile);

//! Numerator and denominator exchanged: a frame rate becomes a time base and back.
AVRational swap(AVRational);

//! Updates the mastering luminance and the light levels from a frame's side data.
void toHDRData(AVFrameSideData** sideData, int count, image::HDRData&);

audio::DataType toAudioType(AVSampleFormat);

//! An interleaved sample format, or AV_SAMPLE_FMT_NONE.
AVSampleFormat fromAudioType(audio::DataType);

//! The text of an FFmpeg error code.
std::string getErrorLabel(int);

//! The "timecode" entry of the movie's data stream (the default one first), or an empty text.
std::string getTimecodeFromDataStream(AVFormatContext*);

//! The index of the first stream of the type whose disposition is exactly "default", else of
//! the first stream of the type, else -1.
int findStream(AVFormatContext*, AVMediaType);

//! Opens a decoder for a stream of the file: copies the stream's parameters into `params` and
//! opens `context` with the thread count and frame threading. Each object is stored as soon as
//! it exists, so the caller frees whatever was made when a later step throws. `kind` names the
//! stream in the missing-codec error ("video", "audio").
void openDecoder(const std::string& fileName, AVStream*, const std::string& kind,
                 size_t threadCount, AVCodecParameters*& params, AVCodecContext*& context);

//! Owns one FFmpeg packet.
class Packet {
public:
    Packet();
    ~Packet();
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;

    AVPacket* p = nullptr;
};

//! Reads the file's packets of one stream into its decoder and calls `decode` after each,
//! until `decode` gives something other than `AVERROR(EAGAIN)`; at the end of the file (`eof`
//! set) the decoder is drained instead. Returns what `decode` gave, or the negative error of a
//! packet that could not be read or sent (never `AVERROR_EOF`).
int decodePackets(AVFormatContext*, int streamIndex, AVCodecContext*, bool& eof,
                  const std::function<int()>& decode);

} // namespace ffmpeg
} // namespace vl

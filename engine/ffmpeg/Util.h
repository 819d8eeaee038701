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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl {
namespace log {
class System;
} // namespace log
} // namespace vl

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

//! Bounds the largest block the FFmpeg libraries allocate at once (INT_MAX by their default),
//! once for the process: a stream whose header claims a giant table, packet or side data fails
//! to read instead. The plugin and every input set it, so no reader runs without it.
void limitAllocations();

//! The "timecode" entry of the movie's data stream (the default one first), or an empty text.
std::string getTimecodeFromDataStream(AVFormatContext*);

//! The index of the first stream of the type whose disposition is exactly "default", else of
//! the first stream of the type, else -1.
int findStream(AVFormatContext*, AVMediaType);

struct CodecParametersDeleter {
    void operator()(AVCodecParameters*) const;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext*) const;
};
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

//! Where the messages FFmpeg writes about one reader's contexts go. The reader owns it; the
//! contexts point at it through their `opaque` field (copied to a decoder's frame threads), so
//! it also carries the reader's own picture storage for its decoder.
struct LogRoute {
    std::weak_ptr<log::System> logSystem;
    //! When set, the decoders opened with the route take their pictures' storage from it (their
    //! `get_buffer2`); `owner` is the reader it serves.
    int (*getBuffer)(AVCodecContext*, AVFrame*, int flags) = nullptr;
    void* owner = nullptr;
};

//! The log system for the context FFmpeg names in a log call: the route of a reader's codec
//! or format context, else the fallback (the log system of the newest plugin).
std::shared_ptr<log::System> findLogSystem(void* avClassContext);
void setFallbackLogSystem(const std::weak_ptr<log::System>&);

//! The threads a decoder runs on.
struct DecoderThreads {
    int type = FF_THREAD_FRAME; //!< FF_THREAD_FRAME or FF_THREAD_SLICE
    size_t count = 0;           //!< 0: FFmpeg's own choice
};

//! The frame threads FFmpeg starts for a thread count of 0: one a core this process may run on
//! and one more, at most 16.
size_t getAutoThreadCount();

//! The decoded pictures being copied into their images while the decoder goes on: a few keep
//! the copy thread busy, more would only hold more pictures; one for pictures of 32 MiB or
//! more.
size_t getCopiesInFlight(uint64_t pictureBytes);

//! The threads of a decoder whose every frame decodes on its own and in slices (ProRes,
//! DNxHD), for pictures of the byte size and the thread count asked for (0: FFmpeg's choice),
//! where the decoded pictures may hold `pictureBound` bytes at once. Frame threads hold up to
//! two pictures each (the one being decoded and the last, which the thread's buffer pool
//! keeps), slice threads one for them all; on slice threads a frame decodes at about nine
//! tenths the rate of frames on threads of their own. So frame threads where their pictures
//! (`getPicturesHeld`) stay within the bound for at least nine in ten of the threads asked for
//! (as many as fit, up to the count), slice threads otherwise (no bound, large pictures, a
//! small cache). A decoder that writes `inPlace` into the images it hands out holds only the
//! picture each thread decodes into, and nothing is copied.
DecoderThreads chooseIntraThreads(uint64_t pictureBytes, uint64_t pictureBound, size_t threadCount,
                                  bool inPlace = false);

//! The threads of a decoder of the codec for pictures of the byte size: as
//! `chooseIntraThreads` chooses for a codec whose every frame decodes on its own and in slices
//! (slice threads where it has no frame threads), frame threads of the count for the others.
DecoderThreads chooseDecoderThreads(const AVCodec*, uint64_t pictureBytes, uint64_t pictureBound,
                                    size_t threadCount, bool inPlace = false);

//! The decoded pictures a reader holds at most at once with a decoder on those threads: for
//! slice threads or a single thread the one being decoded and the copies in flight; for frame
//! threads two each, or one each and the copies in flight where those are more. Written in place,
//! the pictures being decoded alone: one a thread.
size_t getPicturesHeld(const DecoderThreads&, uint64_t pictureBytes, bool inPlace = false);

//! The bytes of a decoded picture of the stream's size and format, its rows and height padded
//! as decoders pad them; 0 when the format is unknown.
uint64_t getPictureBytes(const AVCodecParameters*);

//! Opens a decoder for a stream of the file: copies the stream's parameters into `params` and
//! opens `context` on the threads `chooseDecoderThreads` chooses with the thread count and the
//! bound of the decoded pictures' bytes. Each object is stored as soon as it exists and freed by
//! its holder, also when a later step throws. `kind` names the stream in the missing-codec error
//! ("video", "audio"). The context's messages go to the route, and its pictures' storage comes
//! from the route's `getBuffer` when it has one.
void openDecoder(const std::string& fileName, AVStream*, const std::string& kind,
                 size_t threadCount, uint64_t pictureBound, LogRoute*, CodecParametersPtr& params,
                 CodecContextPtr& context, bool inPlace = false);

//! Owns one FFmpeg packet.
class Packet {
public:
    Packet();
    ~Packet();
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;

    AVPacket* p = nullptr;
};

//! A packet read from the file and not yet taken by the decoder: a decoder whose input is
//! full refuses a packet (EAGAIN) until frames are received, and the packet is sent again.
struct PendingPacket {
    Packet packet;
    bool pending = false;

    //! Drops the packet (after a seek).
    void clear();
};

//! Reads the file's packets of one stream into its decoder and calls `decode` after each,
//! until `decode` gives something other than `AVERROR(EAGAIN)`; at the end of the file (`eof`
//! set) the decoder is drained instead. A packet the decoder refuses stays in `pending` and is
//! sent again first. Returns what `decode` gave, or the negative error of a packet that could
//! not be read or sent (never `AVERROR_EOF`). Once a packet whose timestamp is `drainAfter` or
//! later has been sent, `eof` is set and the decoder is drained as at the end of the file.
int decodePackets(AVFormatContext*, int streamIndex, AVCodecContext*, bool& eof,
                  PendingPacket& pending, const std::function<int()>& decode,
                  int64_t drainAfter = INT64_MAX);
//! The same, with the packets sent through `send` (as `avcodec_send_packet`).
int decodePackets(AVFormatContext*, int streamIndex,
                  const std::function<int(const AVPacket*)>& send, bool& eof,
                  PendingPacket& pending, const std::function<int()>& decode,
                  int64_t drainAfter = INT64_MAX);

} // namespace ffmpeg
} // namespace vl

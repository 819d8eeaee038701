/*
 * Opens FFmpeg decoders, chooses their threading within a memory bound, and runs the loop that
 * feeds them packets and collects their output. Opening a decoder estimates the size of a picture,
 * derives the thread type and count from it, and settles both before the codec opens. The packet
 * loop keeps a packet the decoder refused, and the end-of-file flag, in its caller's variables, so
 * a later call resumes where the last one stopped. Log messages find their system through the
 * opaque pointer of an FFmpeg context, or through a process-wide fallback behind a mutex. The
 * remaining functions translate FFmpeg values into the engine's types.
 */
#include "engine/ffmpeg/Util.h"

#include "engine/ffmpeg/IntraDecoders.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

VL_ENUM_IMPL(Profile, "None", "H264", "ProRes", "ProRes_Proxy", "ProRes_LT", "ProRes_HQ",
             "ProRes_4444", "ProRes_XQ", "AV1", "VP9", "AOM");

// The reciprocal, as between a frame duration and a rate: {1, 24} becomes {24, 1}. A zero
// numerator ends up as the denominator, so the result must not be divided out then.
AVRational swap(AVRational value) {
    return AVRational{value.den, value.num};
}

// Fields without matching side data keep the values the caller passed in, and of two entries of
// one type the later wins.
void toHDRData(AVFrameSideData** sideData, int count, image::HDRData& hdr) {
    for (int i = 0; i < count; ++i) {
        const AVFrameSideData* data = sideData[i];
        if (!data || !data->data) {
            continue;
        }
        switch (data->type) {
            case AV_FRAME_DATA_MASTERING_DISPLAY_METADATA: {
                // The payload is raw bytes, so its size is checked before the cast; a shorter one
                // would be read past its end.
                if (data->size < sizeof(AVMasteringDisplayMetadata)) {
                    break;
                }
                const auto* meta = reinterpret_cast<const AVMasteringDisplayMetadata*>(data->data);
                const float a = static_cast<float>(av_q2d(meta->min_luminance));
                const float b = static_cast<float>(av_q2d(meta->max_luminance));
                // Ordered here, so a file with the two luminances exchanged still gives a range
                // whose minimum comes first.
                hdr.displayMasteringLuminance = math::Range<float>(std::min(a, b), std::max(a, b));
                break;
            }
            case AV_FRAME_DATA_CONTENT_LIGHT_LEVEL: {
                if (data->size < sizeof(AVContentLightMetadata)) {
                    break;
                }
                const auto* meta = reinterpret_cast<const AVContentLightMetadata*>(data->data);
                hdr.maxCLL = static_cast<float>(meta->MaxCLL);
                hdr.maxFALL = static_cast<float>(meta->MaxFALL);
                break;
            }
            default:
                break;
        }
    }
}

// Planar and interleaved formats give the same type, so the layout is lost here and has to be
// taken from the FFmpeg format. Formats without a case, such as unsigned 8-bit, give None.
audio::DataType toAudioType(AVSampleFormat value) {
    switch (value) {
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P:
            return audio::DataType::S16;
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P:
            return audio::DataType::S32;
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP:
            return audio::DataType::F32;
        case AV_SAMPLE_FMT_DBL:
        case AV_SAMPLE_FMT_DBLP:
            return audio::DataType::F64;
        default:
            return audio::DataType::None;
    }
}

// Gives the interleaved format only: S16P goes through `toAudioType` and comes back as S16.
AVSampleFormat fromAudioType(audio::DataType value) {
    switch (value) {
        case audio::DataType::S16:
            return AV_SAMPLE_FMT_S16;
        case audio::DataType::S32:
            return AV_SAMPLE_FMT_S32;
        case audio::DataType::F32:
            return AV_SAMPLE_FMT_FLT;
        case audio::DataType::F64:
            return AV_SAMPLE_FMT_DBL;
        default:
            return AV_SAMPLE_FMT_NONE;
    }
}

std::string getErrorLabel(int code) {
    std::array<char, 4096> buf = {};
    // The result is not checked, since FFmpeg writes a generic message for codes it does not know.
    av_strerror(code, buf.data(), buf.size());
    return std::string(buf.data());
}

void limitAllocations() {
    // An uncompressed 8K frame of four 16-bit channels is 283 MB.
    static const bool limited = [] {
        // The limit holds for the whole process, and FFmpeg's allocators fail for a larger single
        // request. Being the initializer of a static, this runs once even when several threads
        // arrive together.
        av_max_alloc(size_t(512) << 20);
        return true;
    }();
    (void)limited;
}

namespace {

std::string findTimecode(const AVDictionary* metadata) {
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with the ignore-suffix flag matches every entry, and passing the previous entry
    // back moves on to the next, so this walks the whole dictionary.
    while ((tag = av_dict_get(metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        if (string::compare(tag->key, "timecode", string::Compare::CaseInsensitive)) {
            return tag->value;
        }
    }
    return std::string();
}

} // namespace

std::string getTimecodeFromDataStream(AVFormatContext* context) {
    if (!context) {
        return std::string();
    }
    // One data stream is looked at, the one `findStream` prefers; a timecode on another is not
    // found.
    const int index = findStream(context, AVMEDIA_TYPE_DATA);
    if (-1 == index) {
        return std::string();
    }
    return findTimecode(context->streams[index]->metadata);
}

// FFmpeg frees through a pointer to the pointer and nulls it; that reaches just this parameter, as
// the owning smart pointer has already given the value up.
void CodecParametersDeleter::operator()(AVCodecParameters* value) const {
    avcodec_parameters_free(&value);
}

void CodecContextDeleter::operator()(AVCodecContext* value) const {
    avcodec_free_context(&value);
}

namespace {

// Guards the weak pointer below: messages may come from decoder threads while another thread
// replaces it.
std::mutex fallbackMutex;
std::weak_ptr<log::System> fallbackLogSystem;

} // namespace

std::shared_ptr<log::System> findLogSystem(void* avClassContext) {
    if (avClassContext) {
        // A context that FFmpeg logs for begins with a pointer to its class, so the class can be
        // read before the context's type is known. Only a match makes the casts below valid.
        const AVClass* avClass = *static_cast<const AVClass**>(avClassContext);
        const LogRoute* route = nullptr;
        if (avClass == avcodec_get_class()) {
            route =
                static_cast<const LogRoute*>(static_cast<AVCodecContext*>(avClassContext)->opaque);
        } else if (avClass == avformat_get_class()) {
            route =
                static_cast<const LogRoute*>(static_cast<AVFormatContext*>(avClassContext)->opaque);
        }
        if (route) {
            // A route whose log system is gone gives null here and does not go on to the fallback.
            return route->logSystem.lock();
        }
    }
    std::unique_lock<std::mutex> lock(fallbackMutex);
    return fallbackLogSystem.lock();
}

void setFallbackLogSystem(const std::weak_ptr<log::System>& value) {
    std::unique_lock<std::mutex> lock(fallbackMutex);
    fallbackLogSystem = value;
}

size_t getAutoThreadCount() {
    // One more than the processors, held to 16: 8 processors give 9 threads, 32 give 16.
    return static_cast<size_t>(std::clamp(av_cpu_count() + 1, 1, 16));
}

namespace {

//! Pictures from this size on have one copy under way at a time.
const uint64_t largePictureBytes = uint64_t(32) << 20;

} // namespace

size_t getCopiesInFlight(uint64_t pictureBytes) {
    return pictureBytes >= largePictureBytes ? 1 : 3;
}

// Frame threads are chosen only where the bound leaves at least nine tenths of the threads asked
// for; otherwise slice threads, which need fewer pictures at once. A count of 0 stays 0 for slice
// threads, leaving the number to FFmpeg, while frame threads get a definite number.
DecoderThreads chooseIntraThreads(uint64_t pictureBytes, uint64_t pictureBound, size_t threadCount,
                                  bool inPlace) {
    DecoderThreads out;
    out.type = FF_THREAD_SLICE;
    out.count = threadCount;
    const size_t asked = threadCount > 0 ? threadCount : getAutoThreadCount();
    if (0 == pictureBytes || asked < 2) {
        return out;
    }
    // Whole pictures that fit the bound; the unknown size 0 has returned above, before it could
    // divide.
    const uint64_t fit = pictureBound / pictureBytes;
    if (inPlace) {
        // A thread's picture is the image it hands out once decoded.
        const uint64_t threads = std::min<uint64_t>(fit, asked);
        // In integers to avoid rounding: of 16 asked, 15 pass (150 >= 144) and 14 do not (140 <
        // 144). Below 10 asked, all of them must fit.
        if (threads >= 2 && threads * 10 >= asked * 9) {
            out.type = FF_THREAD_FRAME;
            out.count = static_cast<size_t>(threads);
        }
        return out;
    }
    const uint64_t copies = getCopiesInFlight(pictureBytes);
    // Each frame thread holds two pictures at most: the one it decodes into, and the one it
    // decoded last, which its own buffer pool keeps for it once it has been copied. The copies
    // in flight are among the latter where there are more threads than copies.
    const uint64_t threads =
        fit > copies ? std::min<uint64_t>(std::min<uint64_t>(fit - copies, fit / 2), asked) : 0;
    // With 16 asked and one copy in flight, room for 30 pictures gives min(29, 15) = 15 frame
    // threads; room for 28 gives 14, too few. Testing `fit > copies` first keeps the unsigned
    // subtraction from wrapping.
    if (threads >= 2 && threads * 10 >= asked * 9) {
        out.type = FF_THREAD_FRAME;
        out.count = static_cast<size_t>(threads);
    }
    return out;
}

// The counterpart of `chooseIntraThreads`: for the frame threads chosen there, the result stays
// within the pictures that fit the bound. Change the two together.
size_t getPicturesHeld(const DecoderThreads& threads, uint64_t pictureBytes, bool inPlace) {
    const size_t copies = inPlace ? 0 : getCopiesInFlight(pictureBytes);
    if (FF_THREAD_FRAME != threads.type) {
        return 1 + copies;
    }
    const size_t count =
        std::max<size_t>(1, threads.count > 0 ? threads.count : getAutoThreadCount());
    // With three copies in flight, 2 threads hold max(4, 5) = 5 pictures and 16 hold max(32, 19) =
    // 32.
    return inPlace ? count : std::max(2 * count, count + copies);
}

DecoderThreads chooseDecoderThreads(const AVCodec* codec, uint64_t pictureBytes,
                                    uint64_t pictureBound, size_t threadCount, bool inPlace) {
    // A codec whose every frame decodes on its own and in slices (ProRes, DNxHD) runs on frame
    // threads where their pictures stay within the bound (each holds one: sixteen 53 MB
    // pictures of 4K ProRes 4444), else one frame at a time on slice threads.
    DecoderThreads threads;
    threads.count = threadCount;
    const AVCodecDescriptor* descriptor = codec ? avcodec_descriptor_get(codec->id) : nullptr;
    const bool intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    if (intraOnly && IntraDecoders::suits(codec)) {
        // Its frames decode on decoders of their own, one a thread, each holding pictures as
        // a frame thread does.
        return chooseIntraThreads(pictureBytes, pictureBound, threadCount, false);
    }
    if (intraOnly && (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS)) {
        threads.type = FF_THREAD_SLICE;
        if (codec->capabilities & AV_CODEC_CAP_FRAME_THREADS) {
            threads = chooseIntraThreads(pictureBytes, pictureBound, threadCount, inPlace);
        }
    }
    return threads;
}

// An estimate made before anything is decoded; 0 means unknown, which `chooseIntraThreads` answers
// with slice threads.
uint64_t getPictureBytes(const AVCodecParameters* params) {
    if (!params || params->width <= 0 || params->height <= 0) {
        return 0;
    }
    // Decoders pad the height to whole blocks and each row to the vector width.
    const auto padded = [](int value, int to) { return (value + to - 1) / to * to; };
    // 1920x1080 in 8-bit 4:2:0 counts as 1920x1088, 3133440 bytes. An unknown pixel format gives a
    // negative result, turned into 0 below.
    const int r =
        av_image_get_buffer_size(static_cast<AVPixelFormat>(params->format),
                                 padded(params->width, 32), padded(params->height, 32), 64);
    return r > 0 ? static_cast<uint64_t>(r) : 0;
}

// Throws on failure, with `params` and `context` keeping what was made so far, so a non-null
// context is not proof of an open decoder.
void openDecoder(const std::string& fileName, AVStream* stream, const std::string& kind,
                 size_t threadCount, uint64_t pictureBound, LogRoute* logRoute,
                 CodecParametersPtr& params, CodecContextPtr& context, bool inPlace) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        throw std::runtime_error(string::Format("{0}: No " + kind + " codec found").arg(fileName));
    }
    params.reset(avcodec_parameters_alloc());
    if (!params) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate parameters").arg(fileName));
    }
    int r = avcodec_parameters_copy(params.get(), stream->codecpar);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    context.reset(avcodec_alloc_context3(codec));
    if (!context) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate context").arg(fileName));
    }
    // A plain pointer, so the route must outlive the context. It is set before opening so that
    // messages logged during opening already reach `findLogSystem` with it.
    context->opaque = logRoute;
    if (logRoute && logRoute->getBuffer) {
        // Called on the decoder's threads (one at a time), which the storage allows.
        context->get_buffer2 = logRoute->getBuffer;
#if FF_API_THREAD_SAFE_CALLBACKS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        context->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
    }
    r = avcodec_parameters_to_context(context.get(), params.get());
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    // The packets' timestamps are in the stream's time base; the decoder keeps them there.
    context->pkt_timebase = stream->time_base;
    const DecoderThreads threads = chooseDecoderThreads(codec, getPictureBytes(params.get()),
                                                        pictureBound, threadCount, inPlace);
    // Threads are created when the codec opens, so type and count have to be in place by then.
    context->thread_count = static_cast<int>(threads.count);
    context->thread_type = threads.type;
    r = avcodec_open2(context.get(), codec, nullptr);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
}

// A stream whose disposition is exactly the default flag comes first; failing that, the first
// stream of the type in file order, whatever its flags. -1 when there is none.
int findStream(AVFormatContext* context, AVMediaType type) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (type == context->streams[i]->codecpar->codec_type &&
            AV_DISPOSITION_DEFAULT == context->streams[i]->disposition) {
            return static_cast<int>(i);
        }
    }
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (type == context->streams[i]->codecpar->codec_type) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Packet::Packet() {
    // Null when allocation fails; `decodePackets` checks for it before use.
    p = av_packet_alloc();
}

Packet::~Packet() {
    av_packet_free(&p);
}

// Drops the packet's data but keeps the packet itself for the next read.
void PendingPacket::clear() {
    if (packet.p) {
        av_packet_unref(packet.p);
    }
    pending = false;
}

int decodePackets(AVFormatContext* input, int streamIndex, AVCodecContext* codecContext, bool& eof,
                  PendingPacket& pending, const std::function<int()>& decode, int64_t drainAfter) {
    return decodePackets(
        input, streamIndex,
        [codecContext](const AVPacket* packet) {
            return avcodec_send_packet(codecContext, packet);
        },
        eof, pending, decode, drainAfter);
}

// Alternates sending and decoding until `decode` returns something other than EAGAIN, its way of
// asking for another packet; that value is passed on. `pending` and `eof` must be kept between
// calls.
int decodePackets(AVFormatContext* input, int streamIndex,
                  const std::function<int(const AVPacket*)>& send, bool& eof,
                  PendingPacket& pending, const std::function<int()>& decode, int64_t drainAfter) {
    AVPacket* packet = pending.packet.p;
    if (!packet) {
        return AVERROR(ENOMEM);
    }
    while (true) {
        // A packet refused earlier is sent again before another is read, or its frame would be
        // lost.
        if (!pending.pending && !eof) {
            const int r = av_read_frame(input, packet);
            if (AVERROR_EOF == r) {
                eof = true;
            } else if (r < 0) {
                return r;
            } else if (packet->stream_index != streamIndex) {
                av_packet_unref(packet);
                continue;
            } else {
                pending.pending = true;
            }
        }
        // After the end a null packet is sent, which tells the decoder to hand out the frames it
        // still holds.
        const int s = send(pending.pending ? packet : nullptr);
        if (s != AVERROR(EAGAIN)) {
            // Reaching `drainAfter` is treated like the end of the file, so the next round sends
            // null. The timestamp must be read before `clear` wipes it.
            if (pending.pending && packet->pts != AV_NOPTS_VALUE && packet->pts >= drainAfter) {
                eof = true;
            }
            pending.clear();
            // Repeated null packets make a drained decoder answer EOF, which is expected here. Any
            // other error returns with the packet already dropped, so a further call does not meet
            // it again.
            if (s < 0 && s != AVERROR_EOF) {
                return s;
            }
        }
        const int d = decode();
        if (d != AVERROR(EAGAIN)) {
            return d;
        }
    }
}

} // namespace ffmpeg
} // namespace vl

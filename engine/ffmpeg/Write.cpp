/*
 * Turns images and audio samples into an encoded movie file through FFmpeg's encoders, muxer and
 * pixel converter. create runs _init, which must get through the header before the writer counts
 * as opened; writeVideo and writeAudio are refused before that and after finishing. Each image is
 * flipped and converted into one reusable frame, while audio gathers in a float queue until a
 * whole encoder frame is there. Both paths end in the same packet and the same interleaving muxer.
 * _finish drains the encoders, then writes the trailer and closes the file; _close releases
 * whatever exists, however far the setup came.
 */
#include "engine/ffmpeg/Write.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ffmpeg/Util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

// Holds raw FFmpeg pointers that _close frees by hand. The two streams are the exception: they
// belong to formatContext and die with it, so they must not be freed or used on their own
// afterwards.
struct Write::Private {
    std::string fileName;
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    AVStream* stream = nullptr;
    // Shared by the video and audio encode loops, which is possible because each loop empties it
    // before taking the next one.
    AVPacket* packet = nullptr;
    AVFrame* encodeFrame = nullptr;
    // The layout every image must have, fixed by the Info's first video; the converter is set up
    // for this one format.
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE;
    // Owns no pixels: its pointers are aimed into the caller's image for the length of one
    // writeVideo call.
    AVFrame* sourceFrame = nullptr;
    SwsContext* sws = nullptr;
    // Stays null when the Info has no audio, and that null is what writeAudio and _finish test.
    AVCodecContext* audioContext = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* audioFrame = nullptr;
    //! Interleaved float samples waiting for a whole encoder frame.
    std::vector<float> audioPending;
    // Position of the next audio frame, counted in samples per channel, which equals ticks of the
    // audio time base of 1/sampleRate.
    int64_t audioPts = 0;
    // Set as the last step of _init, so it implies that the header is written and that all video
    // objects exist.
    bool opened = false;
    bool finished = false;
};

namespace {

// Pairs a codec with an optional encoder to prefer by name and the profile number handed to the
// codec context.
struct ProfileCodec {
    AVCodecID codec = AV_CODEC_ID_MPEG4;
    const char* encoderName = nullptr;
    int profile = FF_PROFILE_UNKNOWN;
};

// Profile::None has no case of its own and takes the default branch, so a writer without the
// option encodes MPEG-4.
ProfileCodec getProfileCodec(Profile profile) {
    switch (profile) {
        case Profile::H264:
            return {AV_CODEC_ID_H264, nullptr, FF_PROFILE_H264_HIGH};
        case Profile::ProRes:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_STANDARD};
        case Profile::ProRes_Proxy:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_PROXY};
        case Profile::ProRes_LT:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_LT};
        case Profile::ProRes_HQ:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_HQ};
        case Profile::ProRes_4444:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_4444};
        case Profile::ProRes_XQ:
            return {AV_CODEC_ID_PRORES, nullptr, FF_PROFILE_PRORES_XQ};
        case Profile::AV1:
            return {AV_CODEC_ID_AV1, "libsvtav1", FF_PROFILE_UNKNOWN};
        case Profile::VP9:
            return {AV_CODEC_ID_VP9, "libvpx-vp9", FF_PROFILE_UNKNOWN};
        default:
            return {AV_CODEC_ID_MPEG4, nullptr, FF_PROFILE_UNKNOWN};
    }
}

// Maps an image's pixel type to the FFmpeg format with the same memory layout. AV_PIX_FMT_NONE
// means the type cannot be written; _init rejects it, so a later comparison with sourceFormat can
// never match on NONE.
AVPixelFormat getSourceFormat(image::PixelType type) {
    switch (type) {
        case image::PixelType::L_U8:
            return AV_PIX_FMT_GRAY8;
        case image::PixelType::L_U16:
            return AV_PIX_FMT_GRAY16LE;
        case image::PixelType::RGB_U8:
            return AV_PIX_FMT_RGB24;
        case image::PixelType::RGB_U16:
            return AV_PIX_FMT_RGB48LE;
        case image::PixelType::RGBA_U8:
            return AV_PIX_FMT_RGBA;
        case image::PixelType::RGBA_U16:
            return AV_PIX_FMT_RGBA64LE;
        default:
            return AV_PIX_FMT_NONE;
    }
}

// The list ends at AV_PIX_FMT_NONE, as FFmpeg's format lists do; a null list counts as empty.
bool hasFormat(const AVPixelFormat* list, AVPixelFormat format) {
    for (; list && *list != AV_PIX_FMT_NONE; ++list) {
        if (*list == format) {
            return true;
        }
    }
    return false;
}

//! The encoder's first pixel format; the 4:4:4 ProRes profiles need a 4:4:4 one (with alpha
//! when the images have it), which the encoder refuses to open without.
AVPixelFormat getEncodeFormat(const AVCodec* codec, Profile profile, image::PixelType type) {
    // An RGBA_U16 image with a 4444 profile gets YUVA444P10LE if the encoder lists it, then
    // YUV444P10LE without the alpha, then the encoder's first format. RGB images skip the alpha
    // step. The last fallback reads the list unchecked, so the caller must have ruled out a null
    // or empty one.
    if (Profile::ProRes_4444 == profile || Profile::ProRes_XQ == profile) {
        const bool alpha = image::PixelType::RGBA_U8 == type || image::PixelType::RGBA_U16 == type;
        if (alpha && hasFormat(codec->pix_fmts, AV_PIX_FMT_YUVA444P10LE)) {
            return AV_PIX_FMT_YUVA444P10LE;
        }
        if (hasFormat(codec->pix_fmts, AV_PIX_FMT_YUV444P10LE)) {
            return AV_PIX_FMT_YUV444P10LE;
        }
    }
    return codec->pix_fmts[0];
}

} // namespace

Write::Write()
    : _p(new Private) {}

Write::~Write() {
    // A writer whose _init threw is not opened, so it skips the trailer and is only released. The
    // exception has to be caught here, since one leaving a destructor ends the program. Unlike
    // finish, a failure on this path leaves the file on disk.
    if (_p->opened && !_p->finished) {
        try {
            _finish();
        } catch (const std::exception& e) {
            if (auto logSystem = _logSystem.lock()) {
                logSystem->print("vl::io::ffmpeg::Write", e.what(), log::Type::Error);
            }
        }
    }
    _close();
}

// Works on a half-built writer and may run twice (finish on failure, then the destructor): the
// FFmpeg free functions accept null, and each pointer is null again afterwards.
void Write::_close() {
    sws_freeContext(_p->sws);
    _p->sws = nullptr;
    av_frame_free(&_p->sourceFrame);
    av_frame_free(&_p->encodeFrame);
    av_packet_free(&_p->packet);
    av_frame_free(&_p->audioFrame);
    avcodec_free_context(&_p->audioContext);
    avcodec_free_context(&_p->codecContext);
    if (_p->formatContext) {
        // Still set when _init failed after opening the file; after _finish it is already null, so
        // the file is not closed twice.
        if (_p->formatContext->pb) {
            avio_closep(&_p->formatContext->pb);
        }
        avformat_free_context(_p->formatContext);
        _p->formatContext = nullptr;
    }
}

void Write::_init(const file::Path& path, const io::Info& info, const io::Options& options,
                  const std::weak_ptr<log::System>& logSystem) {
    IWrite::_init(path, options, info, logSystem);
    auto& p = *_p;
    p.fileName = path.get();
    const std::string& fileName = p.fileName;
    // Only the first video entry is used; its size and pixel type bind all later images.
    if (info.video.empty()) {
        throw std::runtime_error(string::Format("{0}: No video").arg(fileName));
    }
    const image::Info& videoInfo = info.video[0];

    Profile profile = Profile::None;
    io::readOption(options, "FFmpeg/WriteProfile", profile);
    const ProfileCodec profileCodec = getProfileCodec(profile);

    std::string formatName;
    if (auto i = options.find("FFmpeg/WriteFormat"); i != options.end()) {
        formatName = i->second;
    }
    int r = avformat_alloc_output_context2(&p.formatContext, nullptr,
                                           formatName.empty() ? nullptr : formatName.c_str(),
                                           fileName.c_str());
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    const AVCodec* codec = nullptr;
    // The named encoder may be absent from the FFmpeg build in use. In that case the lookup by
    // codec id takes whichever encoder is registered for the same codec.
    if (profileCodec.encoderName) {
        codec = avcodec_find_encoder_by_name(profileCodec.encoderName);
    }
    if (!codec) {
        codec = avcodec_find_encoder(profileCodec.codec);
    }
    if (!codec) {
        throw std::runtime_error(string::Format("{0}: Cannot find encoder").arg(fileName));
    }
    p.codecContext = avcodec_alloc_context3(codec);
    if (!p.codecContext) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate context").arg(fileName));
    }
    p.stream = avformat_new_stream(p.formatContext, nullptr);
    if (!p.stream) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate stream").arg(fileName));
    }
    // getEncodeFormat relies on this check when it falls back to the first list entry.
    if (!codec->pix_fmts || AV_PIX_FMT_NONE == codec->pix_fmts[0]) {
        throw std::runtime_error(string::Format("{0}: No pixel formats available").arg(fileName));
    }

    // The time base is the inverse of the frame rate, so one tick is one frame: a rate of 24/1
    // gives a time base of 1/24, and frame 48 then stands at two seconds.
    const auto rational = time::toRational(info.videoTime.duration().rate());
    p.codecContext->codec_id = codec->id;
    p.codecContext->codec_type = AVMEDIA_TYPE_VIDEO;
    p.codecContext->width = videoInfo.size.w;
    p.codecContext->height = videoInfo.size.h;
    const float aspect = videoInfo.size.pixelAspectRatio;
    // A ratio of 1.5 becomes 3/2, with neither term above 10000. Zero or a negative value counts
    // as unset and gives square pixels.
    p.codecContext->sample_aspect_ratio = aspect > 0.F ? av_d2q(aspect, 10000) : AVRational{1, 1};
    p.codecContext->pix_fmt = getEncodeFormat(codec, profile, videoInfo.pixelType);
    p.codecContext->time_base = AVRational{rational.second, rational.first};
    p.codecContext->framerate = AVRational{rational.first, rational.second};
    p.codecContext->profile = profileCodec.profile;
    // Some containers keep the codec's setup data in their header instead of in the packets. The
    // encoder must know this before it is opened, because it produces that data while opening.
    if (p.formatContext->oformat->flags & AVFMT_GLOBALHEADER) {
        p.codecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Zero lets FFmpeg choose the thread count. With frame threads the encoder can hold several
    // frames before its first packet, which is why finishing has to drain it.
    p.codecContext->thread_count = 0;
    p.codecContext->thread_type = FF_THREAD_FRAME;

    r = avcodec_open2(p.codecContext, codec, nullptr);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    // Must follow avcodec_open2, so that the setup data made by the encoder reaches the stream and
    // from there the header.
    r = avcodec_parameters_from_context(p.stream->codecpar, p.codecContext);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    // This is a request only: avformat_write_header may replace the stream's time base, so packets
    // are rescaled to whatever it holds when they are written.
    p.stream->time_base = AVRational{rational.second, rational.first};
    p.stream->avg_frame_rate = AVRational{rational.first, rational.second};
    p.stream->sample_aspect_ratio = p.codecContext->sample_aspect_ratio;

    for (const auto& tag : info.tags) {
        av_dict_set(&p.formatContext->metadata, tag.first.c_str(), tag.second.c_str(), 0);
    }
    // The audio stream has to exist before the header is written, because the header describes all
    // streams. A channel count or sample rate of zero means a movie without sound.
    if (info.audio.channelCount > 0 && info.audio.sampleRate > 0) {
        _initAudio(info.audio);
    }

    r = avio_open(&p.formatContext->pb, fileName.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    r = avformat_write_header(p.formatContext, nullptr);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }

    p.packet = av_packet_alloc();
    if (!p.packet) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate packet").arg(fileName));
    }
    p.encodeFrame = av_frame_alloc();
    if (!p.encodeFrame) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(fileName));
    }
    p.encodeFrame->format = p.stream->codecpar->format;
    p.encodeFrame->width = p.stream->codecpar->width;
    p.encodeFrame->height = p.stream->codecpar->height;
    // Reads the format and size set just above, so these must come first.
    r = av_frame_get_buffer(p.encodeFrame, 0);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
    p.sourceFrame = av_frame_alloc();
    if (!p.sourceFrame) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(fileName));
    }

    p.sourceFormat = getSourceFormat(videoInfo.pixelType);
    if (AV_PIX_FMT_NONE == p.sourceFormat) {
        throw std::runtime_error(string::Format("{0}: Incompatible pixel type").arg(fileName));
    }

    p.sws = sws_alloc_context();
    if (!p.sws) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate context").arg(fileName));
    }
    av_opt_set_defaults(p.sws);
    // Source and destination sizes are equal, so the converter changes only the pixel format and
    // never scales. Every option has to be set before sws_init_context, which builds the
    // conversion from them.
    av_opt_set_int(p.sws, "srcw", videoInfo.size.w, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "srch", videoInfo.size.h, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "src_format", p.sourceFormat, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "dstw", videoInfo.size.w, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "dsth", videoInfo.size.h, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "dst_format", p.codecContext->pix_fmt, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "sws_flags", SWS_FAST_BILINEAR, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(p.sws, "threads", 0, AV_OPT_SEARCH_CHILDREN);
    if (sws_init_context(p.sws, nullptr, nullptr) < 0) {
        throw std::runtime_error(
            string::Format("{0}: Cannot initialize sws context").arg(fileName));
    }
    p.opened = true;
}

std::shared_ptr<Write> Write::create(const file::Path& path, const io::Info& info,
                                     const io::Options& options,
                                     const std::weak_ptr<log::System>& logSystem) {
    // The constructor is protected, so std::make_shared could not call it. If _init throws, the
    // shared pointer destroys the object and the destructor releases what was allocated.
    auto out = std::shared_ptr<Write>(new Write);
    out->_init(path, info, options, logSystem);
    return out;
}

void Write::writeVideo(const opentime::RationalTime& time,
                       const std::shared_ptr<image::Image>& image, const io::Options&) {
    auto& p = *_p;
    if (!p.opened || p.finished || !image) {
        throw std::runtime_error(string::Format("{0}: Cannot write frame").arg(p.fileName));
    }
    const image::Info& info = image->getInfo();
    // The converter and the encode frame were built for one size and format; an image that differs
    // would be read or written past its rows.
    if (image::isPlanarYUV(info.pixelType) || getSourceFormat(info.pixelType) != p.sourceFormat ||
        info.size.w != p.codecContext->width || info.size.h != p.codecContext->height) {
        throw std::runtime_error(string::Format("{0}: Incompatible pixel type").arg(p.fileName));
    }
    // Sets pointers and row sizes afresh for each image without copying pixels, which also undoes
    // the flip made for the image before.
    av_image_fill_arrays(p.sourceFrame->data, p.sourceFrame->linesize, image->getData(),
                         p.sourceFormat, info.size.w, info.size.h, info.layout.alignment);
    // The images are stored bottom row first: read the rows from the last to the first.
    const int planeCount = av_pix_fmt_count_planes(p.sourceFormat);
    for (int i = 0; i < planeCount; ++i) {
        // Starts at the last row and steps backwards. With 4 rows of 64 bytes the pointer moves on
        // by 192 and the row size becomes -64, so the rows are read at 192, 128, 64 and 0.
        p.sourceFrame->data[i] +=
            static_cast<ptrdiff_t>(info.size.h - 1) * p.sourceFrame->linesize[i];
        p.sourceFrame->linesize[i] = -p.sourceFrame->linesize[i];
    }
    // The encoder may still hold a reference to the previous picture. This gives the frame a
    // buffer of its own in that case, so that the conversion does not overwrite a picture still
    // being encoded.
    if (av_frame_make_writable(p.encodeFrame) < 0) {
        throw std::runtime_error(
            string::Format("Could not make video frame writable at time {0}.").arg(time));
    }
    sws_scale(p.sws, p.sourceFrame->data, p.sourceFrame->linesize, 0, p.stream->codecpar->height,
              p.encodeFrame->data, p.encodeFrame->linesize);
    const auto rational = time::toRational(time.rate());
    // The time may come at another rate than the movie's: value 10 at rate 12 becomes tick 20 in a
    // time base of 1/24.
    p.encodeFrame->pts =
        av_rescale_q(static_cast<int64_t>(time.value()),
                     AVRational{rational.second, rational.first}, p.codecContext->time_base);
    _encodeVideo(p.encodeFrame);
}

void Write::finish() {
    auto& p = *_p;
    // Makes a second call, or a call on a writer that never opened, do nothing.
    if (!p.opened || p.finished) {
        return;
    }
    try {
        _finish();
    } catch (const std::exception&) {
        // The contexts are released before the file is removed. The result of the removal is
        // ignored, so the caller sees the failure that caused it.
        _close();
        std::remove(p.fileName.c_str());
        throw;
    }
}

void Write::_finish() {
    auto& p = *_p;
    // Set before any work, so that after a failure neither finish nor the destructor tries to
    // drain and write the trailer again.
    p.finished = true;
    std::string error;
    try {
        // A null frame tells the encoder that no more input comes, and the loop in _encodeVideo
        // then collects every packet it held back. For audio, the queued remainder must go in
        // before that null frame, as the encoder takes no samples afterwards.
        _encodeVideo(nullptr);
        if (p.audioContext) {
            _encodeAudioSamples(true);
            _encodeAudio(nullptr);
        }
    } catch (const std::exception& e) {
        // Kept instead of thrown, so the trailer is still written and the file closed. The first
        // error is the one reported; later ones are dropped.
        error = e.what();
    }
    // Also writes out the packets the muxer still holds for interleaving, so it must come after
    // both encoders are drained and before the file is closed.
    const int r = av_write_trailer(p.formatContext);
    if (r < 0 && error.empty()) {
        error = string::Format("{0}: {1}").arg(p.fileName).arg(getErrorLabel(r));
    }
    if (p.formatContext->pb) {
        // Closing flushes buffered bytes, so a write error can first show up here. The call also
        // sets the pointer to null.
        const int c = avio_closep(&p.formatContext->pb);
        if (c < 0 && error.empty()) {
            error = string::Format("{0}: {1}").arg(p.fileName).arg(getErrorLabel(c));
        }
    }
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
}

// Sends one frame, or null to drain, then takes packets until the encoder has none left. Emptying
// it each time keeps it ready to accept the next frame.
void Write::_encodeVideo(AVFrame* frame) {
    auto& p = *_p;
    int r = avcodec_send_frame(p.codecContext, frame);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: Cannot write frame").arg(p.fileName));
    }
    while (true) {
        r = avcodec_receive_packet(p.codecContext, p.packet);
        // EAGAIN means the encoder wants more input, which is normal even when a frame yielded no
        // packet; AVERROR_EOF ends a drain.
        if (AVERROR(EAGAIN) == r || AVERROR_EOF == r) {
            break;
        }
        if (r < 0) {
            throw std::runtime_error(string::Format("{0}: Cannot write frame").arg(p.fileName));
        }
        p.packet->stream_index = p.stream->index;
        // If the muxer settled on 1/12288 for a movie at 1/24, timestamp 10 becomes 5120.
        av_packet_rescale_ts(p.packet, p.codecContext->time_base, p.stream->time_base);
        // The muxer holds packets back as needed to order the streams by time, so video and audio
        // may be handed over in uneven runs.
        r = av_interleaved_write_frame(p.formatContext, p.packet);
        av_packet_unref(p.packet);
        if (r < 0) {
            throw std::runtime_error(string::Format("{0}: Cannot write frame").arg(p.fileName));
        }
    }
}

// Runs between the creation of the format context and the header. Its objects are stored in the
// Private at once, so the destructor frees them when a later step throws.
void Write::_initAudio(const audio::Info& info) {
    auto& p = *_p;
    const bool quickTime = 0 == std::strcmp(p.formatContext->oformat->name, "mov");
    const AVCodec* codec =
        avcodec_find_encoder(quickTime ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
    if (!codec) {
        throw std::runtime_error(string::Format("{0}: Cannot find audio encoder").arg(p.fileName));
    }
    p.audioContext = avcodec_alloc_context3(codec);
    p.audioStream = avformat_new_stream(p.formatContext, nullptr);
    p.audioFrame = av_frame_alloc();
    if (!p.audioContext || !p.audioStream || !p.audioFrame) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate audio").arg(p.fileName));
    }
    // The sample format decides the memory layout used in _encodeAudioSamples: S16 is interleaved
    // in one plane, FLTP has one plane per channel.
    p.audioContext->sample_fmt = quickTime ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    p.audioContext->sample_rate = static_cast<int>(info.sampleRate);
    av_channel_layout_default(&p.audioContext->ch_layout, static_cast<int>(info.channelCount));
    // One tick per sample, which lets audioPts be a plain sample count.
    p.audioContext->time_base = AVRational{1, p.audioContext->sample_rate};
    if (!quickTime) {
        p.audioContext->bit_rate = 192000;
    }
    if (p.formatContext->oformat->flags & AVFMT_GLOBALHEADER) {
        p.audioContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int r = avcodec_open2(p.audioContext, codec, nullptr);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(p.fileName).arg(getErrorLabel(r)));
    }
    r = avcodec_parameters_from_context(p.audioStream->codecpar, p.audioContext);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: {1}").arg(p.fileName).arg(getErrorLabel(r)));
    }
    p.audioStream->time_base = p.audioContext->time_base;
}

void Write::writeAudio(const std::shared_ptr<audio::Audio>& audio) {
    auto& p = *_p;
    if (!p.opened || p.finished || !p.audioContext || !audio) {
        throw std::runtime_error(string::Format("{0}: Cannot write audio").arg(p.fileName));
    }
    const int channels = p.audioContext->ch_layout.nb_channels;
    // The queue is a flat run of interleaved floats, so a block with another channel count would
    // shift every later sample to the wrong channel.
    if (static_cast<int>(audio->getChannelCount()) != channels) {
        throw std::runtime_error(string::Format("{0}: Incompatible audio").arg(p.fileName));
    }
    // The converted block must stay alive until the insert has copied its samples.
    const auto converted = audio::convert(audio, audio::DataType::F32);
    const auto* samples = reinterpret_cast<const float*>(converted->getData());
    p.audioPending.insert(p.audioPending.end(), samples,
                          samples + converted->getSampleCount() * channels);
    _encodeAudioSamples(false);
}

// Cuts the queue into encoder frames. Without flush, a remainder shorter than a frame waits for
// more samples; with flush, it is encoded too. For 2500 stereo samples and a frame size of 1024,
// two frames go out and 452 samples stay queued.
void Write::_encodeAudioSamples(bool flush) {
    auto& p = *_p;
    const int channels = p.audioContext->ch_layout.nb_channels;
    // PCM encoders report a frame size of 0 because they take any length; 1024 is then just the
    // block size used here.
    const int frameSize = p.audioContext->frame_size > 0 ? p.audioContext->frame_size : 1024;
    const bool smallLast = p.audioContext->codec->capabilities &
                           (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    std::size_t offset = 0;
    while (true) {
        // Counted in samples per channel, like offset; only indexing into the queue multiplies by
        // the channel count.
        const std::size_t left = p.audioPending.size() / channels - offset;
        if (0 == left || (left < static_cast<std::size_t>(frameSize) && !flush)) {
            break;
        }
        const int count = static_cast<int>(std::min<std::size_t>(left, frameSize));
        // A short frame can occur only when flushing. An encoder that insists on full frames gets
        // it filled up with silence: 452 remaining samples become a frame of 1024 whose last 572
        // are zero.
        const int frameCount = count < frameSize && !smallLast ? frameSize : count;
        // Drops the old buffer and clears the frame's fields, so all of them are set again. A new
        // buffer per frame keeps samples intact that the encoder may still refer to.
        av_frame_unref(p.audioFrame);
        p.audioFrame->format = p.audioContext->sample_fmt;
        p.audioFrame->nb_samples = frameCount;
        p.audioFrame->sample_rate = p.audioContext->sample_rate;
        av_channel_layout_copy(&p.audioFrame->ch_layout, &p.audioContext->ch_layout);
        if (av_frame_get_buffer(p.audioFrame, 0) < 0) {
            throw std::runtime_error(string::Format("{0}: Cannot allocate audio").arg(p.fileName));
        }
        const float* in = p.audioPending.data() + offset * channels;
        for (int i = 0; i < frameCount; ++i) {
            for (int c = 0; c < channels; ++c) {
                const float value = i < count ? in[i * channels + c] : 0.F;
                if (AV_SAMPLE_FMT_S16 == p.audioContext->sample_fmt) {
                    // Values beyond full scale would not fit in 16 bits. After clamping, 1.5 gives
                    // 32767, -1 gives -32767 and 0.5 gives 16384.
                    const float clamped = std::max(-1.F, std::min(1.F, value));
                    reinterpret_cast<int16_t*>(p.audioFrame->data[0])[i * channels + c] =
                        static_cast<int16_t>(std::lround(clamped * 32767.F));
                } else {
                    reinterpret_cast<float*>(p.audioFrame->data[c])[i] = value;
                }
            }
        }
        p.audioFrame->pts = p.audioPts;
        // Advances by the padded length, since the silence takes up time in the stream as well.
        p.audioPts += frameCount;
        _encodeAudio(p.audioFrame);
        offset += count;
    }
    // Removes the encoded samples in one go after the loop, so the queue is moved once and not for
    // each frame. In the stereo example above, 4096 floats go and 904 remain.
    p.audioPending.erase(p.audioPending.begin(),
                         p.audioPending.begin() + static_cast<std::ptrdiff_t>(offset * channels));
}

// The audio counterpart of _encodeVideo, with the same rule: null drains, and the encoder is
// emptied on every call.
void Write::_encodeAudio(AVFrame* frame) {
    auto& p = *_p;
    int r = avcodec_send_frame(p.audioContext, frame);
    if (r < 0) {
        throw std::runtime_error(string::Format("{0}: Cannot write audio").arg(p.fileName));
    }
    while (true) {
        r = avcodec_receive_packet(p.audioContext, p.packet);
        if (AVERROR(EAGAIN) == r || AVERROR_EOF == r) {
            break;
        }
        if (r < 0) {
            throw std::runtime_error(string::Format("{0}: Cannot write audio").arg(p.fileName));
        }
        p.packet->stream_index = p.audioStream->index;
        av_packet_rescale_ts(p.packet, p.audioContext->time_base, p.audioStream->time_base);
        r = av_interleaved_write_frame(p.formatContext, p.packet);
        av_packet_unref(p.packet);
        if (r < 0) {
            throw std::runtime_error(string::Format("{0}: Cannot write audio").arg(p.fileName));
        }
    }
}

} // namespace ffmpeg
} // namespace vl

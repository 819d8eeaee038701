#include "engine/ffmpeg/ReadVideo.h"

#include "engine/ffmpeg/IntraDecoders.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/otio/ErrorStatus.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>

namespace vl {
namespace ffmpeg {

namespace {

const int ignoredFlags = AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL;

//! Whether the two formats store their samples in the same planes, order and subsampling, so
//! that a row copy (8 bits, or samples of up to 16 bits widened to 16) moves one into the other.
bool isSameLayout(AVPixelFormat in, AVPixelFormat out) {
    const AVPixFmtDescriptor* a = av_pix_fmt_desc_get(in);
    const AVPixFmtDescriptor* b = av_pix_fmt_desc_get(out);
    if (!a || !b || (a->flags & (ignoredFlags | AV_PIX_FMT_FLAG_FLOAT)) ||
        a->nb_components != b->nb_components || a->log2_chroma_w != b->log2_chroma_w ||
        a->log2_chroma_h != b->log2_chroma_h ||
        (a->flags & AV_PIX_FMT_FLAG_RGB) != (b->flags & AV_PIX_FMT_FLAG_RGB) ||
        (a->flags & AV_PIX_FMT_FLAG_PLANAR) != (b->flags & AV_PIX_FMT_FLAG_PLANAR)) {
        return false;
    }
    for (int i = 0; i < a->nb_components; ++i) {
        const AVComponentDescriptor& ca = a->comp[i];
        const AVComponentDescriptor& cb = b->comp[i];
        if (ca.plane != cb.plane || ca.step != cb.step || ca.offset != cb.offset || ca.shift != 0 ||
            ca.depth != a->comp[0].depth) {
            return false;
        }
    }
    return true;
}

struct PixelChoice {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    image::PixelType type = image::PixelType::None;
    bool rgb = false;
};

//! The engine layout for a decoded pixel format: the format itself where the engine has a
//! pixel type for it (16-bit for samples of 9 to 16 bits), otherwise the nearest one that
//! keeps alpha and bit depth; RGB instead of YUV when asked for.
PixelChoice choosePixels(AVPixelFormat in, bool toRGB) {
    using image::PixelType;
    PixelChoice out;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(in);
    if (!d || (d->flags & ignoredFlags)) {
        out.format = toRGB ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
        out.type = toRGB ? PixelType::RGB_U8 : PixelType::YUV_420P_U8;
        out.rgb = toRGB;
        return out;
    }
    const bool wide = d->comp[0].depth > 8;
    const bool alpha = (d->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    const bool rgb = (d->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    const bool gray = !rgb && d->nb_components <= 2;
    if (gray) {
        out.format = alpha ? (wide ? AV_PIX_FMT_YA16LE : AV_PIX_FMT_YA8)
                           : (wide ? AV_PIX_FMT_GRAY16LE : AV_PIX_FMT_GRAY8);
        out.type = alpha ? (wide ? PixelType::LA_U16 : PixelType::LA_U8)
                         : (wide ? PixelType::L_U16 : PixelType::L_U8);
    } else if (alpha && wide && !rgb && !toRGB && 4 == d->nb_components &&
               (d->flags & AV_PIX_FMT_FLAG_PLANAR) && 0 == d->log2_chroma_w &&
               0 == d->log2_chroma_h) {
        // ProRes 4444 with alpha: its planes as they are.
        out.format = AV_PIX_FMT_YUVA444P16LE;
        out.type = PixelType::YUVA_444P_U16;
    } else if (rgb || alpha || toRGB) {
        // The engine has no other planar YUV with alpha: such frames become RGBA.
        out.format = alpha ? (wide ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_RGBA)
                           : (wide ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24);
        out.type = alpha ? (wide ? PixelType::RGBA_U16 : PixelType::RGBA_U8)
                         : (wide ? PixelType::RGB_U16 : PixelType::RGB_U8);
        out.rgb = true;
    } else if (1 == d->log2_chroma_w && 1 == d->log2_chroma_h) {
        out.format = wide ? AV_PIX_FMT_YUV420P16LE : AV_PIX_FMT_YUV420P;
        out.type = wide ? PixelType::YUV_420P_U16 : PixelType::YUV_420P_U8;
    } else if (1 == d->log2_chroma_w && 0 == d->log2_chroma_h) {
        out.format = wide ? AV_PIX_FMT_YUV422P16LE : AV_PIX_FMT_YUV422P;
        out.type = wide ? PixelType::YUV_422P_U16 : PixelType::YUV_422P_U8;
    } else {
        // 4:4:4, and the subsamplings the engine has no type for, at full chroma resolution.
        out.format = wide ? AV_PIX_FMT_YUV444P16LE : AV_PIX_FMT_YUV444P;
        out.type = wide ? PixelType::YUV_444P_U16 : PixelType::YUV_444P_U8;
    }
    return out;
}

ReadVideo::Copy chooseCopy(AVPixelFormat in, AVPixelFormat out) {
    if (!isSameLayout(in, out)) {
        return ReadVideo::Copy::Convert;
    }
    const AVPixFmtDescriptor* a = av_pix_fmt_desc_get(in);
    const int depth = a->comp[0].depth;
    if (8 == depth) {
        return ReadVideo::Copy::Direct;
    }
    if (depth > 8 && depth <= 16) {
        // Planar YUV of fewer bits keeps its codes as decoded (the image says so, and the
        // renderer scales them); other such samples are widened to the full 16 bits.
        const bool yuv = (a->flags & AV_PIX_FMT_FLAG_PLANAR) && !(a->flags & AV_PIX_FMT_FLAG_RGB) &&
                         (3 == a->nb_components || 4 == a->nb_components);
        return !(a->flags & AV_PIX_FMT_FLAG_BE) && (16 == depth || yuv) ? ReadVideo::Copy::Direct
                                                                        : ReadVideo::Copy::Widen;
    }
    return ReadVideo::Copy::Convert;
}

bool isJPEGFormat(AVPixelFormat value) {
    switch (value) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return false;
    }
}

//! Whether an untagged picture of this height is taken as BT.601: standard definition (below
//! 720 lines) is, as DV and the other SD formats are by definition; from 720 lines up BT.709.
//! Players guess the same way.
bool untaggedIsBT601(int height) {
    return height < 720;
}

image::YUVCoefficients getCoefficients(int colorSpace, int height) {
    switch (colorSpace) {
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return image::YUVCoefficients::BT2020;
        case AVCOL_SPC_SMPTE170M:
        case AVCOL_SPC_BT470BG:
            return image::YUVCoefficients::BT601;
        case AVCOL_SPC_UNSPECIFIED:
            return untaggedIsBT601(height) ? image::YUVCoefficients::BT601
                                           : image::YUVCoefficients::REC709;
        default:
            return image::YUVCoefficients::REC709;
    }
}

//! The swscale matrix of a colour space; untagged goes by the height (BT.601 below 720 lines,
//! BT.709 from there up), or is the scaler's default (BT.601) when asked for.
int getSwsColorSpace(int colorSpace, bool untaggedDefault, int height) {
    switch (colorSpace) {
        case AVCOL_SPC_BT709:
        case AVCOL_SPC_FCC:
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
        case AVCOL_SPC_SMPTE240M:
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return colorSpace;
        default:
            if (untaggedDefault) {
                return SWS_CS_DEFAULT;
            }
            return AVCOL_SPC_UNSPECIFIED == colorSpace && untaggedIsBT601(height)
                       ? AVCOL_SPC_SMPTE170M
                       : AVCOL_SPC_BT709;
    }
}

//! The stream's display matrix (nine 16.16 and 2.30 fixed-point numbers), null without one.
const int32_t* getDisplayMatrix(const AVStream* stream) {
    const size_t matrixBytes = 9 * sizeof(int32_t);
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVPacketSideData* side =
        av_packet_side_data_get(stream->codecpar->coded_side_data,
                                stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    return side && side->size >= matrixBytes ? reinterpret_cast<const int32_t*>(side->data)
                                             : nullptr;
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    return data && size >= matrixBytes ? reinterpret_cast<const int32_t*>(data) : nullptr;
#endif
}

//! How the stored picture is turned to be seen as the display matrix says: transposed in
//! memory (rows become columns) or not, then mirrored across and down; with the words that name
//! the turn. Only quarter turns and mirrors are applied: any other matrix leaves the picture as
//! it is stored.
struct Orientation {
    bool transpose = false;
    bool mirrorX = false;
    bool mirrorY = false;
    std::string label;
};

Orientation getOrientation(const int32_t* matrix) {
    Orientation out;
    if (!matrix) {
        return out;
    }
    // The matrix takes a stored point (x, y), rows counted down, to the shown point
    // (a·x + c·y, b·x + d·y).
    const auto sign = [](int32_t value) {
        const int32_t half = 1 << 15;
        return value > half ? 1 : (value < -half ? -1 : 0);
    };
    int a = sign(matrix[0]);
    int b = sign(matrix[1]);
    const int c = sign(matrix[3]);
    const int d = sign(matrix[4]);
    if (a != 0 && d != 0 && 0 == b && 0 == c) {
        out.mirrorX = a < 0;
        out.mirrorY = d < 0;
    } else if (0 == a && 0 == d && b != 0 && c != 0) {
        out.transpose = true;
        out.mirrorX = c < 0;
        out.mirrorY = b < 0;
    } else {
        return out;
    }
    // A mirrored matrix is a left-right mirror followed by a turn.
    const bool mirrored = a * d - b * c < 0;
    if (mirrored) {
        a = -a;
        b = -b;
    }
    if (1 == a) {
        out.label = mirrored ? "mirrored" : "";
    } else {
        out.label = -1 == a ? "180°" : (1 == -b ? "90° counterclockwise" : "90° clockwise");
        if (mirrored) {
            out.label += ", mirrored";
        }
    }
    return out;
}

//! The bytes of a picture from which its copy is streamed past the caches: a whole frame is not
//! read again soon (it goes to the cache, and is drawn later if at all), and its stores then
//! neither read the destination first nor push the decoder's data out of the caches.
const uint64_t streamBytes = 1024 * 1024;
//! A band of a copy on a helper of the copy thread: the decoder's threads wait while the copy
//! thread is busy, so a shorter copy shortens the wait. A 1080p 4:2:0 picture of 8 bits is copied
//! on one thread (the helpers then only take the decoder's threads' time), one of 16-bit 4:2:2 in
//! four bands.
const uint64_t bandBytes = 2 * 1024 * 1024;
//! The decoder's threads that one band of a conversion to RGBA with alpha keeps up with. The
//! conversion waits on the memory for most of its time, and each band beside it waits too,
//! taking processor time from the decoder's threads meanwhile, so more bands cost more than
//! they give. A decoder's thread takes some twenty times as long over a picture as the
//! conversion, so one band converts what eight of them decode in a fraction of their time.
const size_t threadsPerConversionBand = 8;
//! The same holds for a plain copy or widening behind frame threads: frames come from eight
//! threads each at a time, and a band converts one in a fraction of the time they take. Behind
//! one frame decoded at a time on slice threads the copy runs in bands of `bandBytes`.

//! Runs the row copy of every plane, in bands on the helpers for a large picture, in at most
//! `most` of them.
void copyPlanes(Bands& bands, const std::vector<image::Plane>& planes, size_t threads,
                const std::function<void(size_t plane, int y0, int y1, bool stream)>& copy,
                size_t most = std::numeric_limits<size_t>::max()) {
    uint64_t bytes = 0;
    for (const auto& plane : planes) {
        bytes += plane.byteCount;
    }
    const bool stream = bytes >= streamBytes;
    const size_t hardware = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t count =
        std::max<size_t>(1, std::min<uint64_t>({0 == threads ? hardware : threads, bands.getMax(),
                                                bytes / bandBytes, most}));
    bands.run(count, [&planes, &copy, count, stream](size_t b) {
        for (size_t i = 0; i < planes.size(); ++i) {
            const int h = planes[i].size.h;
            const int y0 = static_cast<int>(h * b / count);
            const int y1 = static_cast<int>(h * (b + 1) / count);
            if (y1 > y0) {
                copy(i, y0, y1, stream);
            }
        }
    });
}

//! A frame whose pixels are in as soon as it is handed out, or that failed at once.
std::shared_future<bool> readyAlready(bool value) {
    std::promise<bool> promise;
    promise.set_value(value);
    return promise.get_future().share();
}

std::shared_future<bool> readyNow() {
    static const std::shared_future<bool> out = readyAlready(true);
    return out;
}

std::shared_future<bool> readyFailed() {
    static const std::shared_future<bool> out = readyAlready(false);
    return out;
}

} // namespace

//! The images a reader's decoder writes into, each held by the buffer the decoder was given for
//! it (its opaque), so that a decoded frame leads back to its image. Shared with the buffers,
//! which the decoder, the frames given out and the cache may let go of after the reader is gone.
struct DecodedImages {
    struct Held {
        std::shared_ptr<image::Image> image;
        std::shared_ptr<DecodedImages> owner;
    };

    std::mutex mutex;
    std::unordered_set<const void*> held;

    static void free(void* opaque, uint8_t*) {
        auto* held = static_cast<Held*>(opaque);
        {
            std::unique_lock<std::mutex> lock(held->owner->mutex);
            held->owner->held.erase(held);
        }
        delete held;
    }

    std::shared_ptr<image::Image> find(const void* opaque) {
        std::unique_lock<std::mutex> lock(mutex);
        return held.count(opaque) ? static_cast<const Held*>(opaque)->image : nullptr;
    }
};

ReadVideo::ReadVideo(const std::string& fileName, const std::vector<file::MemoryRead>& memory,
                     const Options& options, const std::weak_ptr<log::System>& logSystem)
    : _fileName(fileName)
    , _options(options)
    , _decodedImages(std::make_shared<DecodedImages>())
    , _stream(fileName, memory, options, AVMEDIA_TYPE_VIDEO, "video", logSystem,
              &ReadVideo::_getBuffer, this)
    , _pool(std::max<size_t>(options.videoBufferSize, 4))
    , _maxFree(std::max<size_t>(options.videoBufferSize, 4)) {
    std::string timecode = _stream.timecode;
    if (-1 == _stream.index) {
        return;
    }
    AVFormatContext* context = _stream.input->context;
    AVStream* stream = context->streams[_stream.index];
    const AVCodecParameters* params = _stream.params[_stream.index].get();
    const AVCodecContext* codecContext = _stream.contexts[_stream.index].get();
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(params->codec_id);
    _intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);

    _info.size.w = params->width;
    _info.size.h = params->height;
    if (params->sample_aspect_ratio.num > 0 && params->sample_aspect_ratio.den > 0) {
        _info.size.pixelAspectRatio = static_cast<float>(av_q2d(params->sample_aspect_ratio));
    }
    _inputFormat = static_cast<AVPixelFormat>(params->format);
    PixelChoice choice = choosePixels(_inputFormat, options.yuvToRGBConversion);
    const Orientation orientation = getOrientation(getDisplayMatrix(stream));
    _transpose = orientation.transpose;
    const AVPixFmtDescriptor* chosen = av_pix_fmt_desc_get(choice.format);
    if (_transpose && !choice.rgb && chosen && chosen->log2_chroma_w != chosen->log2_chroma_h) {
        // Turned a quarter, 4:2:2 chroma would be subsampled down the picture, for which the
        // engine has no type: such pictures are stored at full chroma resolution.
        const bool wide = chosen->comp[0].depth > 8;
        choice.format = wide ? AV_PIX_FMT_YUV444P16LE : AV_PIX_FMT_YUV444P;
        choice.type = wide ? image::PixelType::YUV_444P_U16 : image::PixelType::YUV_444P_U8;
    }
    _outputFormat = choice.format;
    _info.pixelType = choice.type;
    _rgbOutput = choice.rgb;
    _copyMode = chooseCopy(_inputFormat, _outputFormat);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(_inputFormat);
    const bool rgbInput = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
    _fullRange = AVCOL_RANGE_JPEG == codecContext->color_range || isJPEGFormat(_inputFormat);
    _colorSpace = params->color_space;
    // RGB is full range whatever the stream says; so is YUV converted to RGB.
    if (!_rgbOutput && !rgbInput && !_fullRange) {
        _info.videoLevels = image::VideoLevels::LegalRange;
    }
    if (!_rgbOutput) {
        _info.yuvCoefficients = getCoefficients(_colorSpace, params->height);
        // YUV with alpha is drawn with the matrix the ffmpeg command line converts it with,
        // so that its pictures equal what other tools show: untagged, the scaler's default.
        if (image::PixelType::YUVA_444P_U16 == _info.pixelType &&
            SWS_CS_DEFAULT == getSwsColorSpace(_colorSpace, true, params->height)) {
            _info.yuvCoefficients = image::YUVCoefficients::BT601;
        }
    }
    // Codes of 9 to 15 bits fill the 16-bit samples, so their levels are those of their own
    // depth on that scale.
    if (desc && !_rgbOutput && image::getBitDepth(_info.pixelType) > desc->comp[0].depth) {
        _info.sampleBits = desc->comp[0].depth > 8 ? desc->comp[0].depth : 0;
    }
    _info.unscaledCodes = Copy::Direct == _copyMode && _info.sampleBits > 0;
    _info.layout.mirror.y = true;
    // The decoder's pictures are stored as decoded, then turned into the images given out.
    _storedInfo = _info;
    if (_transpose) {
        std::swap(_info.size.w, _info.size.h);
        _info.size.pixelAspectRatio = 1.F / _info.size.pixelAspectRatio;
    }
    _info.layout.mirror.x = orientation.mirrorX;
    _info.layout.mirror.y = !orientation.mirrorY;
    // The decoder writes the pictures that the image holds as they are into the images'
    // storage, from its first picture on; their images keep the rows it writes.
    //
    // A decoder that decodes on this thread alone (MJPEG) writes into its own few pictures
    // instead, which stay in this core's cache, and this thread streams each one out into its
    // image as soon as it is decoded. Its scattered block writes into fresh storage would each
    // miss, and a copy on another core would take the picture's lines away from this one
    // before the decoder writes the next picture there: 1080p MJPEG decodes at 265 frames a
    // second into one recycled picture with the copy here, at 255, with the copy on another
    // core at 198 to 239, and into sixty-four pictures in turn at 199.
    _copyInline = !_transpose && Copy::Direct == _copyMode && 0 == codecContext->active_thread_type;
    _openIntraDecoders();
    image::Info inPlace = _storedInfo;
    if (!_transpose && Copy::Direct == _copyMode && !_copyInline &&
        _fitsInPlace(codecContext, params->width, params->height, inPlace)) {
        _storedInfo.layout.storedRows = inPlace.layout.storedRows;
        _info.layout.storedRows = inPlace.layout.storedRows;
        _writeInPlace.store(true, std::memory_order_release);
        // Its threads then hold only the pictures they decode into, which may let a codec
        // whose frames each decode on their own run on frame threads.
        const DecoderThreads threads =
            chooseDecoderThreads(codecContext->codec, getPictureBytes(params), options.pictureBound,
                                 options.threadCount, true);
        if (_intraOnly && FF_THREAD_FRAME == threads.type &&
            FF_THREAD_FRAME != codecContext->active_thread_type) {
            CodecParametersPtr reopenedParams;
            CodecContextPtr reopened;
            try {
                openDecoder(_fileName, stream, "video", options.threadCount, options.pictureBound,
                            &_stream.logRoute, reopenedParams, reopened, true);
                _stream.contexts[_stream.index] = std::move(reopened);
                _stream.params[_stream.index] = std::move(reopenedParams);
                codecContext = _stream.contexts[_stream.index].get();
                params = _stream.params[_stream.index].get();
            } catch (const std::exception&) {
            }
        }
    }

    _speed = av_guess_frame_rate(context, stream, nullptr);
    if (_speed.num <= 0 || _speed.den <= 0) {
        _speed = AVRational{24, 1};
    }
    const double speed = av_q2d(_speed);

    const AVRational realRate = stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0
                                    ? stream->r_frame_rate
                                    : _speed;
    int64_t frames = 0;
    if (stream->nb_frames > 0) {
        frames = stream->nb_frames;
        // A variable-rate stream spans more frames at the speed than it holds: the whole span
        // is reachable.
        const AVRational average = stream->avg_frame_rate;
        if (stream->duration != AV_NOPTS_VALUE && average.num > 0 && average.den > 0 &&
            av_cmp_q(average, _speed) != 0) {
            frames =
                std::max(frames, av_rescale_q(stream->duration, stream->time_base, swap(_speed)));
        }
    } else if (stream->duration != AV_NOPTS_VALUE) {
        frames = av_rescale_q(stream->duration, stream->time_base, swap(realRate));
    } else if (context->duration != AV_NOPTS_VALUE) {
        frames = av_rescale_q(context->duration, av_get_time_base_q(), swap(realRate));
    }

    // Frame times count from the stream's first timestamp (else the container's start).
    if (stream->start_time != AV_NOPTS_VALUE) {
        _firstTimestamp = stream->start_time;
    } else if (context->start_time != AV_NOPTS_VALUE) {
        _firstTimestamp =
            av_rescale_q(context->start_time, av_get_time_base_q(), stream->time_base);
    }

    image::Tags tags;
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(context->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        const std::string key(tag->key);
        const std::string value(tag->value);
        tags[key] = value;
        if (string::compare(key, "timecode", string::Compare::CaseInsensitive)) {
            timecode = value;
        }
    }

    opentime::RationalTime start(
        static_cast<double>(_firstTimestamp) * av_q2d(stream->time_base) * speed, speed);
    if (!timecode.empty()) {
        opentime::ErrorStatus error;
        const auto t = opentime::RationalTime::from_timecode(timecode, speed, &error);
        if (!opentime::is_error(error)) {
            start = opentime::RationalTime(std::floor(t.value()), speed);
        }
    }
    _timeRange = opentime::TimeRange(
        start, opentime::RationalTime(static_cast<double>(std::max<int64_t>(frames, 0)), speed));
    _endTicks = _getTicks(_timeRange.duration().value());
    _frameTicks = std::max<int64_t>(1, _getTicks(1.0));

    for (const auto& i : tags) {
        _tags[i.first] = i.second;
    }
    if (!orientation.label.empty()) {
        _tags["Video Rotation"] = orientation.label;
    }
    _tags["Video Resolution"] = string::Format("{0} {1}").arg(_info.size.w).arg(_info.size.h);
    _tags["Video Pixel Aspect Ratio"] =
        string::Format("{0}").arg(static_cast<double>(_info.size.pixelAspectRatio), 2);
    _tags["Video Pixel Type"] = image::getLabel(_info.pixelType);
    _tags["Video Codec"] = avcodec_get_name(codecContext->codec_id);
    _tags["Video Levels"] = image::getLabel(_info.videoLevels);
    _tags["Video Start Time"] = _timeRange.start_time().to_timecode();
    _tags["Video Duration"] = _timeRange.duration().to_timecode();
    _tags["Video Speed"] = string::Format("{0} FPS").arg(speed, 2);
}

ReadVideo::~ReadVideo() {
    // The copies still queued finish first: they use the scaler and their frames.
    _copyThread.reset();
    sws_freeContext(_sws);
    av_frame_free(&_scratch);
    av_frame_free(&_prev);
    av_frame_free(&_next);
    av_frame_free(&_frame);
}

bool ReadVideo::isValid() const {
    return _stream.index != -1;
}

const image::Info& ReadVideo::getInfo() const {
    return _info;
}

const opentime::TimeRange& ReadVideo::getTimeRange() const {
    return _timeRange;
}

const image::Tags& ReadVideo::getTags() const {
    return _tags;
}

void ReadVideo::start() {
    if (-1 == _stream.index) {
        return;
    }
    _frame = av_frame_alloc();
    _prev = av_frame_alloc();
    _next = av_frame_alloc();
    if (!_frame || !_prev || !_next) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(_fileName));
    }
    _bands = std::make_unique<Bands>(3);
    // A decoder made anew later has the same threads.
    const size_t threads =
        static_cast<size_t>(std::max(_stream.contexts.at(_stream.index)->thread_count, 1));
    _conversionBands = (threads + threadsPerConversionBand - 1) / threadsPerConversionBand;
    _copyBands = FF_THREAD_FRAME == _stream.contexts.at(_stream.index)->active_thread_type
                     ? _conversionBands
                 : _copyInline ? 1
                               : std::numeric_limits<size_t>::max();
    _copyThread = std::make_unique<CopyThread>();
}

int64_t ReadVideo::_getTicks(double frames) const {
    // Timestamps are stored to the nearest tick: within half a tick counts as the same time.
    const AVRational timeBase = _stream.input->context->streams[_stream.index]->time_base;
    const double ticks = frames / av_q2d(_speed) / av_q2d(timeBase);
    if (!(std::abs(ticks) < 9.0e18)) {
        return ticks < 0.0 ? INT64_MIN / 2 : INT64_MAX / 2;
    }
    return static_cast<int64_t>(std::floor(ticks + 0.5));
}

int64_t ReadVideo::_getIndex(const opentime::RationalTime& time) const {
    const double speed = av_q2d(_speed);
    return _getTicks(time.value_rescaled_to(speed) - _timeRange.start_time().value());
}

int64_t ReadVideo::_getFrameIndex(const AVFrame* frame) {
    const int64_t timestamp = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                  ? frame->best_effort_timestamp
                              : frame->pts != AV_NOPTS_VALUE ? frame->pts
                                                             : frame->pkt_dts;
    int64_t out = _lastFrameIndex + _frameTicks;
    if (timestamp != AV_NOPTS_VALUE) {
        out = timestamp - _firstTimestamp;
    }
    _lastFrameIndex = out;
    return out;
}

void ReadVideo::seek(const opentime::RationalTime& time) {
    _buffer.clear();
    _eof = false;
    _drainAt = INT64_MAX;
    _pool.setMaxFree(_maxFree);
    if (_stream.index != -1) {
        _backoff = 0;
        _seekTarget = _getIndex(time);
        _seekIndex(_seekTarget);
    }
}

int64_t ReadVideo::getBackwardsRun() const {
    if (!_intraOnly || -1 == _stream.index) {
        return 0;
    }
    if (_intraDecoders) {
        return static_cast<int64_t>(_intraDecoders->getCount());
    }
    const AVCodecContext* context = _stream.contexts.at(_stream.index).get();
    return FF_THREAD_FRAME == context->active_thread_type ? std::max(context->thread_count, 1) : 1;
}

size_t ReadVideo::getFrameThreads() const {
    if (-1 == _stream.index) {
        return 0;
    }
    if (_intraDecoders) {
        return _intraDecoders->getCount();
    }
    const AVCodecContext* context = _stream.contexts.at(_stream.index).get();
    return FF_THREAD_FRAME == context->active_thread_type && context->thread_count > 1
               ? static_cast<size_t>(context->thread_count)
               : 0;
}

bool ReadVideo::readBackwards(const opentime::RationalTime& time, bool& started) {
    started = false;
    if (-1 == _stream.index || !_intraOnly || !_frame || !_buffer.empty() ||
        (!_intraDecoders &&
         FF_THREAD_FRAME != _stream.contexts[_stream.index]->active_thread_type)) {
        return false;
    }
    const int64_t target = _getIndex(time);
    if (_isNextBackwards(target)) {
        return true;
    }
    AVStream* stream = _stream.input->context->streams[_stream.index];
    const int entry =
        av_index_search_timestamp(stream, _firstTimestamp + target, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* found = entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
    if (!found || found->timestamp != _firstTimestamp + target || target >= _endTicks) {
        return false;
    }
    seek(time);
    _backwards = true;
    _backwardsEntry = entry;
    _keySeen = true;
    _lastIndex = target + _frameTicks;
    started = true;
    return true;
}

bool ReadVideo::_isNextBackwards(int64_t target) const {
    // The oldest frame given to the decoder, else the one before the last handed out.
    return _backwards && (!_backwardsSent.empty() ? target == _backwardsSent.front()
                                                  : target == _lastIndex - _frameTicks);
}

bool ReadVideo::_sendBackwards() {
    AVFormatContext* input = _stream.input->context;
    AVStream* stream = input->streams[_stream.index];
    PendingPacket& pending = _stream.packet;
    if (!pending.pending) {
        const AVIndexEntry* entry =
            _backwardsEntry >= 0 ? avformat_index_get_entry(stream, _backwardsEntry) : nullptr;
        if (!entry) {
            return false;
        }
        // The demuxer may add to its index while it seeks and reads, which moves the entries.
        const int64_t timestamp = entry->timestamp;
        if (av_seek_frame(input, _stream.index, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        AVPacket* packet = pending.packet.p;
        while (true) {
            if (av_read_frame(input, packet) < 0) {
                return false;
            }
            if (packet->stream_index == _stream.index) {
                break;
            }
            av_packet_unref(packet);
        }
        // Each frame is its own entry, in the order of the frames' times.
        if (packet->pts != timestamp ||
            (!_backwardsSent.empty() &&
             packet->pts - _firstTimestamp != _backwardsSent.back() - _frameTicks)) {
            av_packet_unref(packet);
            return false;
        }
        pending.pending = true;
    }
    AVCodecContext* decoder = _stream.contexts[_stream.index].get();
    const int sent = _intraDecoders ? _intraDecoders->send(pending.packet.p)
                                    : avcodec_send_packet(decoder, pending.packet.p);
    if (AVERROR(EAGAIN) == sent) {
        return true;
    }
    const int64_t index = pending.packet.p->pts - _firstTimestamp;
    pending.clear();
    if (sent < 0) {
        return false;
    }
    _backwardsSent.push_back(index);
    --_backwardsEntry;
    if (_packetTaken) {
        _packetTaken();
    }
    return true;
}

bool ReadVideo::_processBackwards(int64_t target) {
    AVCodecContext* decoder = _stream.contexts[_stream.index].get();
    bool draining = false;
    while (true) {
        const int r = _intraDecoders ? _intraDecoders->receive(_frame)
                                     : avcodec_receive_frame(decoder, _frame);
        if (0 == r) {
            const int64_t index = _getFrameIndex(_frame);
            // Frames come back in the order their packets went in.
            while (!_backwardsSent.empty() && _backwardsSent.front() > index) {
                _backwardsSent.pop_front();
            }
            if (!_backwardsSent.empty() && _backwardsSent.front() == index) {
                _backwardsSent.pop_front();
            }
            if (index == target) {
                _output(_frame, index);
                av_frame_unref(_frame);
                return true;
            }
            av_frame_unref(_frame);
            if (index < target) {
                break;
            }
            continue;
        }
        if (AVERROR(EAGAIN) == r && !draining) {
            if (_backwardsEntry >= 0 && _sendBackwards()) {
                continue;
            }
            // The first frame was given, or the next packet is not the frame before: what
            // the decoder holds comes out.
            draining = true;
            if (_intraDecoders) {
                _intraDecoders->send(nullptr);
            } else {
                avcodec_send_packet(decoder, nullptr);
            }
            continue;
        }
        break;
    }
    // The target did not come (a damaged packet, a frame that is not its own entry): it is
    // decoded from a seek.
    _backwards = false;
    _backwardsSent.clear();
    return false;
}

void ReadVideo::seekBackwards(const opentime::RationalTime& time,
                              const opentime::RationalTime& target) {
    seek(time);
    if (-1 == _stream.index) {
        return;
    }
    // The run's frames come back from their users before the next run wants as many.
    const double speed = av_q2d(_speed);
    const double run = _intraOnly ? target.value_rescaled_to(speed) - time.value_rescaled_to(speed)
                                  : _skippedSpan.value_rescaled_to(speed);
    if (run > 0.0 && run < 1.0e4) {
        _pool.setMaxFree(_maxFree + static_cast<size_t>(std::ceil(run)) + 1);
    }
    if (_intraOnly) {
        _drainAt = _firstTimestamp + _getIndex(target);
    }
}

void ReadVideo::_seekIndex(int64_t index) {
    _flushDecoder();
    _backwards = false;
    _backwardsSent.clear();
    _stream.packet.clear();
    _eof = false;
    _drained = false;
    if (_prev) {
        av_frame_unref(_prev);
    }
    if (_next) {
        av_frame_unref(_next);
    }
    _hasPrev = false;
    _hasNext = false;
    _last = {};
    _keySeen = false;
    _dropped = 0;
    _lastFrameIndex = index - _frameTicks;
    AVStream* stream = _stream.input->context->streams[_stream.index];
    _fromStart = index <= 0;
    if (!_fromStart) {
        // A key frame on the target itself is where decoding starts, not the key frame
        // before it, a whole run of frames earlier.
        const int64_t target = _firstTimestamp + index;
        if (av_seek_frame(_stream.input->context, _stream.index, target, AVSEEK_FLAG_BACKWARD) >=
            0) {
            return;
        }
        _fromStart = true;
    }
    // To the start: a target before the first timestamp finds the first packet where the
    // demuxer searches by timestamp (the first decoded timestamps are earlier than the first
    // shown one); demuxers with an index refuse it and take the first timestamp itself.
    const int64_t early = _firstTimestamp - av_rescale_q(1, AVRational{1, 1}, stream->time_base);
    if (av_seek_frame(_stream.input->context, _stream.index, early, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(_stream.input->context, _stream.index, _firstTimestamp,
                      AVSEEK_FLAG_BACKWARD) < 0) {
        avformat_seek_file(_stream.input->context, _stream.index, INT64_MIN, _firstTimestamp,
                           _firstTimestamp, 0);
    }
}

bool ReadVideo::process(const opentime::RationalTime& currentTime) {
    if (-1 == _stream.index || !_frame || _buffer.size() >= _options.videoBufferSize) {
        return false;
    }
    const int64_t target = _getIndex(currentTime);
    if (_backwards) {
        if (_isNextBackwards(target) && _processBackwards(target)) {
            return true;
        }
        // Off the way backwards: decoding goes on from a seek.
        seek(currentTime);
    }
    if (_drained) {
        // Drained at the last run's target: every frame decodes on its own, so decoding goes
        // on from the next packet once the decoder takes packets again.
        _drained = false;
        _eof = false;
        _flushDecoder();
    }
    if (_hasNext) {
        _hasNext = false;
        av_frame_move_ref(_frame, _next);
        const int r = _place(target, _frame, _nextIndex);
        av_frame_unref(_frame);
        if (1 == r) {
            return true;
        }
    }
    while (true) {
        AVCodecContext* decoder = _stream.contexts[_stream.index].get();
        const int d = decodePackets(
            _stream.input->context, _stream.index,
            [this, decoder](const AVPacket* packet) {
                return _intraDecoders ? _intraDecoders->send(packet)
                                      : avcodec_send_packet(decoder, packet);
            },
            _eof, _stream.packet,
            [this, target] {
                if (_packetTaken) {
                    _packetTaken();
                }
                return _decode(target);
            },
            _drainAt);
        if (_backoff > maxBackoff) {
            break;
        }
        if (d != AVERROR_EOF) {
            if (1 == d) {
                _runDone();
            }
            return 1 == d;
        }
        if (_finish(target)) {
            _runDone();
            return true;
        }
        if (_fromStart || _hasPrev || _last.image || target >= _endTicks) {
            return false;
        }
        // The seek landed where no key frame followed before the end.
        if (!_seekBack()) {
            break;
        }
    }
    // The seeks further back found no frame: the frame is unreadable, and the next seek or
    // frame shown may search again.
    _backoff = 0;
    throw std::runtime_error(string::Format("{0}: Cannot read frame {1}")
                                 .arg(_fileName)
                                 .arg(static_cast<int64_t>(std::floor(currentTime.value()))));
}

bool ReadVideo::processFirst(const opentime::RationalTime& currentTime) {
    if (-1 == _stream.index || !_frame || !_buffer.empty()) {
        return false;
    }
    CodecContextPtr& decoder = _stream.contexts[_stream.index];
    if (FF_THREAD_FRAME != decoder->active_thread_type || decoder->thread_count <= 1) {
        return false;
    }
    CodecParametersPtr params;
    CodecContextPtr single;
    try {
        openDecoder(_fileName, _stream.input->context->streams[_stream.index], "video", 1, 0,
                    &_stream.logRoute, params, single);
    } catch (const std::exception&) {
        return false;
    }
    std::swap(decoder, single);
    try {
        while (_buffer.empty() && process(currentTime)) {
        }
    } catch (const std::exception&) {
        _buffer.clear();
    }
    std::swap(decoder, single);
    // The frame threads start where the stream does; the picture stays buffered. (Its frame is
    // held by the copy thread while it is filled, beyond the decoder of one thread.)
    std::list<Pending> buffer = std::move(_buffer);
    seek(currentTime);
    _buffer = std::move(buffer);
    return !_buffer.empty();
}

void ReadVideo::_runDone() {
    if (_drainAt != INT64_MAX) {
        _drainAt = INT64_MAX;
        _drained = _eof;
    }
}

bool ReadVideo::_seekBack() {
    // A second back, then twice as far each time, up to some twelve days: where the seeks
    // found nothing by then (a damaged file whose frames never decode), seeking there again
    // would find nothing for ever.
    if (++_backoff > maxBackoff) {
        return false;
    }
    const AVRational timeBase = _stream.input->context->streams[_stream.index]->time_base;
    const int64_t back = av_rescale_q(int64_t(1) << (_backoff - 1), AVRational{1, 1}, timeBase);
    _seekIndex(_seekTarget - back);
    return true;
}

bool ReadVideo::_finish(int64_t target) {
    // At the end of the stream the last frame stands until the end of the time range.
    if (target >= _endTicks) {
        return false;
    }
    // A file cut short is no stream that ends early: its missing frames give no picture, also
    // where the run towards them decoded the last frame that is there on its way.
    if (_hasPrev) {
        _hasPrev = false;
        if (_prevIndex < target && _cutShort()) {
            av_frame_unref(_prev);
            return false;
        }
        _output(_prev, _prevIndex);
        av_frame_unref(_prev);
        return true;
    }
    if (_last.image && _lastIndex <= target && !_cutShort()) {
        _buffer.push_back(_last);
        return true;
    }
    return false;
}

bool ReadVideo::_cutShort() {
    if (-1 == _cutShortKnown) {
        _cutShortKnown = 0;
        AVFormatContext* context = _stream.input->context;
        const AVStream* stream = context->streams[_stream.index];
        const int entries = avformat_index_get_entries_count(stream);
        const int64_t size = context->pb ? avio_size(context->pb) : -1;
        if (entries > 0 && size > 0) {
            const AVIndexEntry* last =
                avformat_index_get_entry(const_cast<AVStream*>(stream), entries - 1);
            _cutShortKnown = last && last->pos + last->size > size ? 1 : 0;
        }
    }
    return 1 == _cutShortKnown;
}

int ReadVideo::_place(int64_t target, AVFrame* frame, int64_t index) {
    if (index == target) {
        if (_hasPrev) {
            _hasPrev = false;
            _skipped(_prev, _prevIndex, index, target);
        }
        _output(frame, index);
        return 1;
    }
    if (index < target) {
        if (_hasPrev) {
            _skipped(_prev, _prevIndex, index, target);
        }
        av_frame_move_ref(_prev, frame);
        _prevIndex = index;
        _hasPrev = true;
        return 0;
    }
    // Past the target: the frame waits for a later request.
    av_frame_move_ref(_next, frame);
    _nextIndex = index;
    _hasNext = true;
    if (_hasPrev) {
        _hasPrev = false;
        _output(_prev, _prevIndex);
        av_frame_unref(_prev);
        return 1;
    }
    if (_last.image && _lastIndex < target) {
        _buffer.push_back(_last);
        return 1;
    }
    if (_fromStart || target < 0) {
        _hasNext = false;
        _output(_next, _nextIndex);
        av_frame_unref(_next);
        return 1;
    }
    // The seek landed after the target (the key frame before it was not found, or frames
    // shown before the key frame need the one before): start further back, unless the seeks
    // are spent.
    av_frame_unref(_next);
    _hasNext = false;
    return _seekBack() ? 2 : 3;
}

void ReadVideo::_output(AVFrame* frame, int64_t index) {
    const Pending pending = _convert(frame);
    if (pending.image) {
        _buffer.push_back(pending);
        _last = pending;
        _lastIndex = index;
    }
}

void ReadVideo::_skipped(AVFrame* frame, int64_t index, int64_t nextIndex, int64_t target) {
    if (_skippedFrames && _skippedSpan.rate() > 0.0 &&
        index >= target - _getTicks(_skippedSpan.value_rescaled_to(av_q2d(_speed)))) {
        // The first frame time at the speed where the frame is current, if it still is there
        // (a variable-rate stream may show a newer frame by then).
        const double speed = av_q2d(_speed);
        const AVRational timeBase = _stream.input->context->streams[_stream.index]->time_base;
        int64_t frame0 = static_cast<int64_t>(std::ceil((static_cast<double>(index) - 0.5) *
                                                        av_q2d(timeBase) * speed)) -
                         1;
        for (int i = 0; i < 3 && _getTicks(static_cast<double>(frame0)) < index; ++i) {
            ++frame0;
        }
        const int64_t ticks = _getTicks(static_cast<double>(frame0));
        if (ticks >= index && ticks < nextIndex) {
            // The copy runs on while the decoder goes on towards the target.
            const Pending pending = _convert(frame, false);
            if (pending.image) {
                _skippedFrames(opentime::RationalTime(_timeRange.start_time().value() +
                                                          static_cast<double>(frame0),
                                                      _timeRange.duration().rate()),
                               pending);
            }
        }
    }
    av_frame_unref(frame);
}

bool ReadVideo::isBufferEmpty() const {
    return _buffer.empty();
}

bool ReadVideo::letGoOfPictures() {
    if (-1 == _stream.index || !_intraOnly || !_frame || !_buffer.empty()) {
        return false;
    }
    CodecParametersPtr params;
    CodecContextPtr decoder;
    try {
        openDecoder(_fileName, _stream.input->context->streams[_stream.index], "video",
                    _options.threadCount, _options.pictureBound, &_stream.logRoute, params, decoder,
                    _writeInPlace.load(std::memory_order_relaxed));
    } catch (const std::exception&) {
        return false;
    }
    // The pictures still being copied hold their own references and go when copied.
    _stream.contexts[_stream.index] = std::move(decoder);
    _stream.params[_stream.index] = std::move(params);
    if (_intraDecoders) {
        _intraDecoders.reset();
        _openIntraDecoders();
    }
    _backwards = false;
    _backwardsSent.clear();
    _stream.packet.clear();
    av_frame_unref(_prev);
    av_frame_unref(_next);
    _hasPrev = false;
    _hasNext = false;
    _pool.releaseFree();
    if (_copyThread) {
        // The scaler's picture is the copy thread's; it is made again when next needed.
        _copyThread->push([this] { av_frame_free(&_scratch); });
    }
    return true;
}

ReadVideo::Pending ReadVideo::popPending() {
    Pending out;
    if (!_buffer.empty()) {
        out = _buffer.front();
        _buffer.pop_front();
    }
    return out;
}

std::shared_ptr<image::Image> ReadVideo::popBuffer() {
    const Pending pending = popPending();
    return pending.image && pending.ready.get() ? pending.image : nullptr;
}

void ReadVideo::setSkippedFrames(const opentime::RationalTime& span, const SkippedFrames& value) {
    _skippedSpan = span;
    _skippedFrames = value;
}

void ReadVideo::setPacketTaken(const std::function<void()>& value) {
    _packetTaken = value;
}

int ReadVideo::_decode(int64_t target) {
    AVCodecContext* codecContext = _stream.contexts[_stream.index].get();
    while (true) {
        const int r = _intraDecoders ? _intraDecoders->receive(_frame)
                                     : avcodec_receive_frame(codecContext, _frame);
        if (r < 0) {
            return r;
        }
        // After a seek, frames shown before the first key frame may refer to pictures that
        // were never decoded.
        if (!_keySeen && !_frame->key_frame && _frame->pict_type != AV_PICTURE_TYPE_I &&
            _dropped < 1000) {
            ++_dropped;
            av_frame_unref(_frame);
            continue;
        }
        _keySeen = true;
        const int64_t index = _getFrameIndex(_frame);
        const int p = _place(target, _frame, index);
        av_frame_unref(_frame);
        if (1 == p) {
            return 1;
        }
        if (2 == p) {
            return AVERROR(EAGAIN);
        }
        if (3 == p) {
            return AVERROR_INVALIDDATA;
        }
    }
}

void ReadVideo::_openIntraDecoders() {
    AVStream* stream = _stream.input->context->streams[_stream.index];
    const AVCodecContext* codecContext = _stream.contexts[_stream.index].get();
    if (!_intraOnly || !IntraDecoders::suits(codecContext->codec) ||
        AV_FIELD_PROGRESSIVE != stream->codecpar->field_order) {
        return;
    }
    // As many decoders as frame threads would have, each holding its pictures as they do.
    const DecoderThreads threads =
        chooseDecoderThreads(codecContext->codec, getPictureBytes(stream->codecpar),
                             _options.pictureBound, _options.threadCount, false);
    if (FF_THREAD_FRAME != threads.type || threads.count < 2) {
        return;
    }
    std::vector<CodecContextPtr> decoders;
    try {
        for (size_t i = 0; i < threads.count; ++i) {
            CodecParametersPtr params;
            CodecContextPtr decoder;
            openDecoder(_fileName, stream, "video", 1, 0, &_stream.logRoute, params, decoder);
            decoders.push_back(std::move(decoder));
        }
    } catch (const std::exception&) {
        return;
    }
    _intraDecoders = std::make_unique<IntraDecoders>(std::move(decoders));
}

void ReadVideo::_flushDecoder() {
    if (_intraDecoders) {
        _intraDecoders->flush();
    } else {
        avcodec_flush_buffers(_stream.contexts[_stream.index].get());
    }
}

bool ReadVideo::_fitsInPlace(const AVCodecContext* context, int w, int h, image::Info& info) const {
    // The decoder writes whole blocks, of the width and height it aligns to, in rows whose
    // length is a multiple of its vectors' alignment.
    int lineAlignment[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(const_cast<AVCodecContext*>(context), &w, &h, lineAlignment);
    int lines[4] = {};
    if (av_image_fill_linesizes(lines, _inputFormat, w) < 0) {
        return false;
    }
    info.layout.storedRows = std::max(h, info.layout.storedRows);
    const auto planes = image::getPlanes(info);
    if (planes.empty() ||
        static_cast<int>(planes.size()) != av_pix_fmt_count_planes(_inputFormat)) {
        return false;
    }
    for (size_t i = 0; i < planes.size(); ++i) {
        const uint64_t row = planes[i].rowByteCount;
        const auto alignment = static_cast<uint64_t>(std::max(lineAlignment[i], 1));
        if (row < static_cast<uint64_t>(std::max(lines[i], 0)) || row % alignment != 0 ||
            planes[i].offset % alignment != 0 || row > static_cast<uint64_t>(INT_MAX)) {
            return false;
        }
    }
    return true;
}

int ReadVideo::_getBuffer(AVCodecContext* context, AVFrame* frame, int flags) {
    const auto* route = static_cast<const LogRoute*>(context->opaque);
    auto* reader = route ? static_cast<ReadVideo*>(route->owner) : nullptr;
    if (reader && reader->_getImageBuffer(context, frame)) {
        return 0;
    }
    return avcodec_default_get_buffer2(context, frame, flags);
}

bool ReadVideo::_getImageBuffer(AVCodecContext* context, AVFrame* frame) {
    // Asked for on the decoder's threads, one at a time; what is read here is set before the
    // decoder's first picture.
    if (!_writeInPlace.load(std::memory_order_acquire) || frame->format != _inputFormat ||
        !context->codec || !(context->codec->capabilities & AV_CODEC_CAP_DR1) ||
        frame->width < _storedInfo.size.w || frame->height < _storedInfo.size.h) {
        return false;
    }
    image::Info info = _storedInfo;
    if (!_fitsInPlace(context, frame->width, frame->height, info)) {
        return false;
    }
    const auto planes = image::getPlanes(info);
    std::shared_ptr<image::Image> image;
    try {
        image = image::Image::createUninitialized(info);
    } catch (const std::exception&) {
        return false;
    }
    uint8_t* data = image->getData();
    if (reinterpret_cast<uintptr_t>(data) % 64 != 0) {
        return false;
    }
    auto* held = new DecodedImages::Held{image, _decodedImages};
    AVBufferRef* buffer = av_buffer_create(data, static_cast<size_t>(image->getDataByteCount()),
                                           &DecodedImages::free, held, 0);
    if (!buffer) {
        delete held;
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(_decodedImages->mutex);
        _decodedImages->held.insert(held);
    }
    frame->buf[0] = buffer;
    for (size_t i = 0; i < planes.size(); ++i) {
        frame->data[i] = data + planes[i].offset;
        frame->linesize[i] = static_cast<int>(planes[i].rowByteCount);
    }
    frame->extended_data = frame->data;
    return true;
}

std::shared_ptr<image::Image> ReadVideo::_decodedInPlace(const AVFrame* frame) const {
    if (!frame->buf[0] || frame->buf[1] || frame->width != _storedInfo.size.w ||
        frame->height != _storedInfo.size.h || frame->format != _inputFormat) {
        return nullptr;
    }
    std::shared_ptr<image::Image> image = _decodedImages->find(av_buffer_get_opaque(frame->buf[0]));
    if (!image) {
        return nullptr;
    }
    // A picture cropped at its top or left starts inside the image: it is copied.
    const auto planes = image::getPlanes(image->getInfo());
    for (size_t i = 0; i < planes.size(); ++i) {
        if (frame->data[i] != image->getData() + planes[i].offset ||
            static_cast<uint64_t>(frame->linesize[i]) != planes[i].rowByteCount) {
            return nullptr;
        }
    }
    return image;
}

ReadVideo::Pending ReadVideo::_convert(AVFrame* frame, bool asked) {
    Pending out;
    std::shared_ptr<image::Image> image;
    const auto decoded = _decodedInPlace(frame);
    // A picture shown again (a decoder's repeat of a picture it holds) was handed out before,
    // with its tags, which others may be reading: it is copied.
    if (decoded && decoded->getTags().empty()) {
        // Handed out with a reference to the decoder's buffer: while anybody holds the image,
        // a decoder that would write the next picture over this one (one that updates the
        // picture before) finds it in use and takes new storage.
        if (AVBufferRef* buffer = av_buffer_ref(frame->buf[0])) {
            image = std::shared_ptr<image::Image>(
                decoded.get(), [buffer](image::Image*) mutable { av_buffer_unref(&buffer); });
        }
    }
    // A decoder on this thread alone: its picture is streamed into the image here, while it is
    // in this core's cache.
    const bool copyHere = !image && _copyInline && frame->width == _storedInfo.size.w &&
                          frame->height == _storedInfo.size.h && frame->format == _inputFormat;
    AVFrame* copy = nullptr;
    if (!image) {
        if (!copyHere) {
            copy = av_frame_clone(frame);
            if (!copy || !_copyThread) {
                av_frame_free(&copy);
                return out;
            }
        }
        image = _pool.get(_info);
    }
    image::Tags tags = _tags;
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(frame->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        tags[tag->key] = tag->value;
    }
    image::HDRData hdr;
    toHDRData(frame->side_data, frame->nb_side_data, hdr);
    tags["hdr"] = nlohmann::json(hdr).dump();
    // Frames mostly carry the tags of the one before: they share its record.
    if (!_frameTags || *_frameTags != tags) {
        _frameTags = std::make_shared<const image::Tags>(std::move(tags));
    }
    image->setTags(_frameTags);
    out.image = image;
    if (copyHere) {
        bool ok = false;
        try {
            ok = _copyStored(frame, image);
        } catch (const std::exception&) {
        }
        out.ready = ok ? readyNow() : readyFailed();
        return out;
    }
    if (!copy) {
        out.ready = readyNow();
        return out;
    }
    // The copy holds its own reference to the decoded picture, so the decoder may reuse the
    // frame it decoded into.
    auto promise = std::make_shared<std::promise<bool>>();
    out.ready = promise->get_future().share();
    _copyThread->push(
        [this, copy, image, promise]() mutable {
            bool ok = false;
            try {
                ok = _copy(copy, image);
            } catch (const std::exception&) {
            }
            av_frame_free(&copy);
            promise->set_value(ok);
        },
        asked);
    return out;
}

bool ReadVideo::_copy(const AVFrame* frame, const std::shared_ptr<image::Image>& image) {
    if (!_transpose) {
        return _copyStored(frame, image);
    }
    if (!_stored) {
        _stored = image::Image::create(_storedInfo);
    }
    if (!_copyStored(frame, _stored)) {
        return false;
    }
    const auto from = image::getPlanes(_storedInfo);
    const auto to = image::getPlanes(image->getInfo());
    if (from.size() != to.size()) {
        return false;
    }
    const uint8_t* src = _stored->getData();
    uint8_t* dst = image->getData();
    copyPlanes(*_bands, to, _options.threadCount, [&](size_t i, int y0, int y1, bool) {
        const auto& plane = from[i];
        const size_t bytes = plane.size.w > 0 ? plane.rowByteCount / plane.size.w : 0;
        transposeRows(src + plane.offset, plane.rowByteCount, static_cast<size_t>(plane.size.h),
                      dst + to[i].offset, to[i].rowByteCount, bytes, static_cast<size_t>(y0),
                      static_cast<size_t>(y1));
    });
    return true;
}

bool ReadVideo::_copyStored(const AVFrame* frame, const std::shared_ptr<image::Image>& image) {
    if (frame->width != _storedInfo.size.w || frame->height != _storedInfo.size.h ||
        frame->format != _inputFormat) {
        return _scale(frame, image);
    }
    if (Copy::Convert == _copyMode) {
        return _convertYUVA(frame, image) || _scale(frame, image);
    }
    const auto planes = image::getPlanes(image->getInfo());
    for (size_t i = 0; i < planes.size(); ++i) {
        if (!frame->data[i]) {
            return false;
        }
    }
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(_inputFormat);
    const int depth = desc->comp[0].depth;
    const bool bigEndian = desc->flags & AV_PIX_FMT_FLAG_BE;
    uint8_t* data = image->getData();
    copyPlanes(
        *_bands, planes, _options.threadCount,
        [&](size_t i, int y0, int y1, bool stream) {
            const auto& plane = planes[i];
            const ptrdiff_t stride = frame->linesize[i];
            const uint8_t* src = frame->data[i] + y0 * stride;
            const size_t rowBytes = plane.rowByteCount;
            uint8_t* dst = data + plane.offset + y0 * rowBytes;
            const size_t rows = static_cast<size_t>(y1 - y0);
            if (Copy::Widen == _copyMode) {
                widenRows(src, stride, dst, rowBytes, rowBytes / 2, rows, depth, bigEndian, stream);
            } else {
                copyRows(src, stride, dst, rowBytes, rowBytes, rows, stream);
            }
        },
        _copyBands);
    return true;
}

bool ReadVideo::_convertYUVA(const AVFrame* frame, const std::shared_ptr<image::Image>& image) {
    if (AV_PIX_FMT_RGBA64LE != _outputFormat || !YUVAConvert::isSupported(_inputFormat)) {
        return false;
    }
    if (!_yuvaLearnt) {
        // The matrix and range are the first frame's, as the scaler's are.
        _yuvaLearnt = true;
        _yuvaColorSpace = frame->colorspace;
        _yuvaRange = frame->color_range;
        _yuva.learn(_inputFormat,
                    [this, frame](int w, int h) { return _makeScaler(frame, w, h, w, h, 1); });
    }
    if (!_yuva.isValid() || frame->colorspace != _yuvaColorSpace ||
        frame->color_range != _yuvaRange) {
        return false;
    }
    const auto planes = image::getPlanes(image->getInfo());
    for (int i = 0; i < 4; ++i) {
        if (!frame->data[i]) {
            return false;
        }
    }
    uint8_t* data = image->getData();
    copyPlanes(
        *_bands, planes, _options.threadCount,
        [&](size_t i, int y0, int y1, bool stream) {
            _yuva.convert(frame, data + planes[i].offset, planes[i].rowByteCount, y0, y1, stream);
        },
        _conversionBands);
    return true;
}

SwsContext* ReadVideo::_makeScaler(const AVFrame* frame, int srcW, int srcH, int dstW, int dstH,
                                   size_t threads) const {
    SwsContext* sws = sws_alloc_context();
    if (!sws) {
        return nullptr;
    }
    av_opt_set_defaults(sws);
    av_opt_set_int(sws, "srcw", srcW, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "srch", srcH, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "src_format", frame->format, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dstw", dstW, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dsth", dstH, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dst_format", _outputFormat, AV_OPT_SEARCH_CHILDREN);
    // Fast bilinear shifts chroma (4:4:4 with alpha to RGBA comes out with wrong colours);
    // bicubic gives what the ffmpeg command line gives.
    av_opt_set_int(sws, "sws_flags", SWS_BICUBIC, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "threads", static_cast<int64_t>(threads), AV_OPT_SEARCH_CHILDREN);
    const int range = _fullRange || AVCOL_RANGE_JPEG == frame->color_range ||
                              isJPEGFormat(static_cast<AVPixelFormat>(frame->format))
                          ? 1
                          : 0;
    av_opt_set_int(sws, "src_range", range, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(sws, "dst_range", _rgbOutput ? 1 : range, AV_OPT_SEARCH_CHILDREN);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return nullptr;
    }
    // Only what must change is converted: YUV to YUV keeps matrix and range; YUV to RGB
    // takes the stream's matrix and range to full-range RGB.
    int* inv = nullptr;
    int srcRange = 0;
    int* table = nullptr;
    int dstRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    sws_getColorspaceDetails(sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                             &saturation);
    const int space = frame->colorspace != AVCOL_SPC_UNSPECIFIED ? frame->colorspace : _colorSpace;
    // YUV with alpha has no engine type and always becomes RGBA: untagged, it converts with
    // the matrix the ffmpeg command line takes, so that its pictures equal what other
    // tools show. Other untagged YUV goes by its height, whether converted here or when drawn.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const bool yuvAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) &&
                          !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components > 2;
    const int* coefficients =
        sws_getCoefficients(getSwsColorSpace(space, yuvAlpha, _storedInfo.size.h));
    sws_setColorspaceDetails(sws, coefficients, range, coefficients, _rgbOutput ? 1 : range,
                             brightness, contrast, saturation);
    return sws;
}

bool ReadVideo::_scale(const AVFrame* frame, const std::shared_ptr<image::Image>& image) {
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0) {
        return false;
    }
    const int w = _storedInfo.size.w;
    const int h = _storedInfo.size.h;
    if (!_sws || frame->width != _swsWidth || frame->height != _swsHeight ||
        frame->format != _swsFormat) {
        sws_freeContext(_sws);
        _sws = _makeScaler(frame, frame->width, frame->height, w, h, _options.threadCount);
        if (!_sws) {
            return false;
        }
        _swsWidth = frame->width;
        _swsHeight = frame->height;
        _swsFormat = frame->format;
    }
    // The scaler writes into a picture of its own with aligned, padded rows: its threads
    // write whole vectors, which would spill into the neighbouring rows of packed storage.
    if (!_scratch) {
        _scratch = av_frame_alloc();
        if (!_scratch) {
            return false;
        }
        _scratch->format = _outputFormat;
        _scratch->width = w;
        _scratch->height = h;
        if (av_frame_get_buffer(_scratch, 0) < 0) {
            av_frame_free(&_scratch);
            return false;
        }
    }
    if (sws_scale_frame(_sws, _scratch, frame) < 0) {
        return false;
    }
    const auto planes = image::getPlanes(image->getInfo());
    for (size_t i = 0; i < planes.size(); ++i) {
        if (!_scratch->data[i]) {
            return false;
        }
    }
    uint8_t* data = image->getData();
    copyPlanes(*_bands, planes, _options.threadCount, [&](size_t i, int y0, int y1, bool stream) {
        const auto& plane = planes[i];
        const ptrdiff_t stride = _scratch->linesize[i];
        copyRows(_scratch->data[i] + y0 * stride, stride,
                 data + plane.offset + y0 * plane.rowByteCount, plane.rowByteCount,
                 plane.rowByteCount, static_cast<size_t>(y1 - y0), stream);
    });
    return true;
}

} // namespace ffmpeg
} // namespace vl

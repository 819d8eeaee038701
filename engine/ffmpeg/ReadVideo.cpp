#include "engine/ffmpeg/ReadVideo.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/ffmpeg/Util.h"
#include "engine/otio/ErrorStatus.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

namespace {

//! The output format and pixel type of a decoded pixel format.
void getOutputFormat(AVPixelFormat in, bool rgb, AVPixelFormat& out, image::PixelType& type) {
    using image::PixelType;
    switch (in) {
        case AV_PIX_FMT_RGB24:
            out = AV_PIX_FMT_RGB24;
            type = PixelType::RGB_U8;
            break;
        case AV_PIX_FMT_GRAY8:
            out = AV_PIX_FMT_GRAY8;
            type = PixelType::L_U8;
            break;
        case AV_PIX_FMT_YUV422P:
            out = rgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV422P;
            type = rgb ? PixelType::RGB_U8 : PixelType::YUV_422P_U8;
            break;
        case AV_PIX_FMT_YUV444P:
            out = rgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV444P;
            type = rgb ? PixelType::RGB_U8 : PixelType::YUV_444P_U8;
            break;
        case AV_PIX_FMT_RGBA:
        case AV_PIX_FMT_YUVA420P:
        case AV_PIX_FMT_YUVA422P:
        case AV_PIX_FMT_YUVA444P:
            out = AV_PIX_FMT_RGBA;
            type = PixelType::RGBA_U8;
            break;
        case AV_PIX_FMT_YUV420P16LE:
        case AV_PIX_FMT_YUV420P16BE:
        case AV_PIX_FMT_YUV420P10BE:
        case AV_PIX_FMT_YUV420P10LE:
        case AV_PIX_FMT_YUV420P12BE:
        case AV_PIX_FMT_YUV420P12LE:
            out = rgb ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_YUV420P16LE;
            type = rgb ? PixelType::RGB_U16 : PixelType::YUV_420P_U16;
            break;
        case AV_PIX_FMT_YUV422P16LE:
        case AV_PIX_FMT_YUV422P16BE:
        case AV_PIX_FMT_YUV422P10BE:
        case AV_PIX_FMT_YUV422P10LE:
        case AV_PIX_FMT_YUV422P12BE:
        case AV_PIX_FMT_YUV422P12LE:
            out = rgb ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_YUV422P16LE;
            type = rgb ? PixelType::RGB_U16 : PixelType::YUV_422P_U16;
            break;
        case AV_PIX_FMT_YUV444P16LE:
        case AV_PIX_FMT_YUV444P16BE:
        case AV_PIX_FMT_YUV444P10BE:
        case AV_PIX_FMT_YUV444P10LE:
        case AV_PIX_FMT_YUV444P12BE:
        case AV_PIX_FMT_YUV444P12LE:
            out = rgb ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_YUV444P16LE;
            type = rgb ? PixelType::RGB_U16 : PixelType::YUV_444P_U16;
            break;
        case AV_PIX_FMT_YUVA444P10BE:
        case AV_PIX_FMT_YUVA444P10LE:
        case AV_PIX_FMT_YUVA444P16BE:
        case AV_PIX_FMT_YUVA444P16LE:
        case AV_PIX_FMT_YUVA444P12BE:
        case AV_PIX_FMT_YUVA444P12LE:
            out = AV_PIX_FMT_RGBA64LE;
            type = PixelType::RGBA_U16;
            break;
        default:
            out = rgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
            type = rgb ? PixelType::RGB_U8 : PixelType::YUV_420P_U8;
            break;
    }
}

bool isDirectCopy(AVPixelFormat in, AVPixelFormat out) {
    return in == out && (AV_PIX_FMT_YUV420P == in || AV_PIX_FMT_RGB24 == in ||
                         AV_PIX_FMT_GRAY8 == in || AV_PIX_FMT_RGBA == in);
}

//! Points the frame's planes at the image's storage, with the engine's plane geometry.
void setPlanes(AVFrame* frame, const std::shared_ptr<image::Image>& image) {
    const auto planes = image::getPlanes(image->getInfo());
    for (size_t i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        frame->data[i] = nullptr;
        frame->linesize[i] = 0;
    }
    for (size_t i = 0; i < planes.size() && i < AV_NUM_DATA_POINTERS; ++i) {
        frame->data[i] = image->getData() + planes[i].offset;
        frame->linesize[i] = static_cast<int>(planes[i].rowByteCount);
    }
}

void setupColorspace(SwsContext* sws, int colorspace) {
    int* inv = nullptr;
    int srcRange = 0;
    int* table = nullptr;
    int dstRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    sws_getColorspaceDetails(sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                             &saturation);
    const int space = AVCOL_SPC_UNSPECIFIED == colorspace ? AVCOL_SPC_BT709 : colorspace;
    sws_setColorspaceDetails(sws, sws_getCoefficients(space), 1,
                             sws_getCoefficients(AVCOL_SPC_BT709), 1, brightness, contrast,
                             saturation);
}

} // namespace

ReadVideo::ReadVideo(const std::string& fileName, const std::vector<file::MemoryRead>& memory,
                     const Options& options)
    : _fileName(fileName)
    , _options(options) {
    _input = std::make_unique<Input>(fileName, memory, options);
    AVFormatContext* context = _input->context;

    _streamIndex = findStream(context, AVMEDIA_TYPE_VIDEO);
    std::string timecode = getTimecodeFromDataStream(context);
    if (-1 == _streamIndex) {
        return;
    }
    AVStream* stream = context->streams[_streamIndex];
    openDecoder(fileName, stream, "video", options.threadCount, _params[_streamIndex],
                _contexts[_streamIndex]);
    AVCodecParameters* params = _params[_streamIndex];
    AVCodecContext* codecContext = _contexts[_streamIndex];

    _info.size.w = params->width;
    _info.size.h = params->height;
    if (params->sample_aspect_ratio.num > 0 && params->sample_aspect_ratio.den > 0) {
        _info.size.pixelAspectRatio = static_cast<float>(av_q2d(params->sample_aspect_ratio));
    }
    _inputFormat = static_cast<AVPixelFormat>(params->format);
    getOutputFormat(_inputFormat, options.yuvToRGBConversion, _outputFormat, _info.pixelType);
    if (codecContext->color_range != AVCOL_RANGE_JPEG) {
        _info.videoLevels = image::VideoLevels::LegalRange;
    }
    if (AVCOL_SPC_BT2020_NCL == params->color_space) {
        _info.yuvCoefficients = image::YUVCoefficients::BT2020;
    }
    _info.layout.mirror.y = true;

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
    } else if (stream->duration != AV_NOPTS_VALUE) {
        frames = av_rescale_q(stream->duration, stream->time_base, swap(realRate));
    } else if (context->duration != AV_NOPTS_VALUE) {
        frames = av_rescale_q(context->duration, av_get_time_base_q(), swap(realRate));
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

    opentime::RationalTime start(0.0, speed);
    if (!timecode.empty()) {
        opentime::ErrorStatus error;
        const auto t = opentime::RationalTime::from_timecode(timecode, speed, &error);
        if (!opentime::is_error(error)) {
            start = opentime::RationalTime(std::floor(t.value()), speed);
        }
    }
    _timeRange = opentime::TimeRange(
        start, opentime::RationalTime(static_cast<double>(std::max<int64_t>(frames, 0)), speed));

    for (const auto& i : tags) {
        _tags[i.first] = i.second;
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
    sws_freeContext(_swsOther);
    sws_freeContext(_sws);
    av_frame_free(&_frameConvert);
    av_frame_free(&_frame);
    for (auto& i : _contexts) {
        avcodec_free_context(&i.second);
    }
    for (auto& i : _params) {
        avcodec_parameters_free(&i.second);
    }
    _input.reset();
}

bool ReadVideo::isValid() const {
    return _streamIndex != -1;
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
    if (-1 == _streamIndex) {
        return;
    }
    _frame = av_frame_alloc();
    if (!_frame) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(_fileName));
    }
    if (isDirectCopy(_inputFormat, _outputFormat)) {
        return;
    }
    _frameConvert = av_frame_alloc();
    if (!_frameConvert) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(_fileName));
    }
    _frameConvert->format = _outputFormat;
    _frameConvert->width = _info.size.w;
    _frameConvert->height = _info.size.h;
    // A buffer reference of its own keeps the scaler from allocating a picture: it writes into
    // the plane pointers that _copy() sets to the image's storage.
    _frameConvert->buf[0] = av_buffer_alloc(1);
    if (!_frameConvert->buf[0]) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(_fileName));
    }

    _sws = sws_alloc_context();
    if (!_sws) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate context").arg(_fileName));
    }
    const AVCodecParameters* params = _params[_streamIndex];
    av_opt_set_defaults(_sws);
    av_opt_set_int(_sws, "srcw", params->width, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "srch", params->height, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "src_format", _inputFormat, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "dstw", params->width, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "dsth", params->height, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "dst_format", _outputFormat, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "sws_flags", SWS_FAST_BILINEAR, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(_sws, "threads", static_cast<int64_t>(_options.threadCount),
                   AV_OPT_SEARCH_CHILDREN);
    if (sws_init_context(_sws, nullptr, nullptr) < 0) {
        throw std::runtime_error(
            string::Format("{0}: Cannot initialize sws context").arg(_fileName));
    }
    setupColorspace(_sws, params->color_space);
}

void ReadVideo::seek(const opentime::RationalTime& time) {
    if (_streamIndex != -1) {
        avcodec_flush_buffers(_contexts[_streamIndex]);
        AVStream* stream = _input->context->streams[_streamIndex];
        const auto t = static_cast<int64_t>(time.value() - _timeRange.start_time().value());
        av_seek_frame(_input->context, _streamIndex,
                      av_rescale_q(t, swap(_speed), stream->time_base), AVSEEK_FLAG_BACKWARD);
    }
    _buffer.clear();
    _eof = false;
}

bool ReadVideo::process(const opentime::RationalTime& currentTime) {
    if (-1 == _streamIndex || !_frame || _buffer.size() >= _options.videoBufferSize) {
        return false;
    }
    const int d = decodePackets(_input->context, _streamIndex, _contexts[_streamIndex], _eof,
                                [this, &currentTime] { return _decode(currentTime); });
    return 1 == d;
}

bool ReadVideo::isBufferEmpty() const {
    return _buffer.empty();
}

std::shared_ptr<image::Image> ReadVideo::popBuffer() {
    std::shared_ptr<image::Image> out;
    if (!_buffer.empty()) {
        out = _buffer.front();
        _buffer.pop_front();
    }
    return out;
}

void ReadVideo::setSkippedFrames(const opentime::RationalTime& span, const SkippedFrames& value) {
    _skippedSpan = span;
    _skippedFrames = value;
}

std::shared_ptr<image::Image> ReadVideo::_convert() {
    auto image = image::Image::create(_info);
    image::Tags tags = _tags;
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(_frame->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        tags[tag->key] = tag->value;
    }
    image::HDRData hdr;
    toHDRData(_frame->side_data, _frame->nb_side_data, hdr);
    tags["hdr"] = nlohmann::json(hdr).dump();
    image->setTags(tags);
    return _copy(image) ? image : nullptr;
}

int ReadVideo::_decode(const opentime::RationalTime& currentTime) {
    AVCodecContext* codecContext = _contexts[_streamIndex];
    AVStream* stream = _input->context->streams[_streamIndex];
    const AVRational realRate = stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0
                                    ? stream->r_frame_rate
                                    : _speed;
    while (true) {
        const int r = avcodec_receive_frame(codecContext, _frame);
        if (r < 0) {
            return r;
        }
        const int64_t timestamp = _frame->pts != AV_NOPTS_VALUE ? _frame->pts : _frame->pkt_dts;
        const opentime::RationalTime t(
            _timeRange.start_time().value() +
                static_cast<double>(av_rescale_q(timestamp, stream->time_base, swap(realRate))),
            _timeRange.duration().rate());
        if (t < currentTime) {
            if (_skippedFrames && t >= currentTime - _skippedSpan) {
                if (auto image = _convert()) {
                    _skippedFrames(t, image);
                }
            }
            av_frame_unref(_frame);
            continue;
        }
        auto image = _convert();
        av_frame_unref(_frame);
        if (!image) {
            // A frame that cannot be converted to the stream's layout is dropped.
            continue;
        }
        _buffer.push_back(image);
        return 1;
    }
}

bool ReadVideo::_copy(const std::shared_ptr<image::Image>& image) {
    const int w = _info.size.w;
    const int h = _info.size.h;
    if (_frame->width != w || _frame->height != h || _frame->format != _inputFormat) {
        return _convertOther(image);
    }
    if (_sws) {
        setPlanes(_frameConvert, image);
        sws_scale_frame(_sws, _frameConvert, _frame);
        return true;
    }
    const auto planes = image::getPlanes(image->getInfo());
    uint8_t* data = image->getData();
    for (size_t i = 0; i < planes.size(); ++i) {
        const auto& plane = planes[i];
        const uint8_t* src = _frame->data[i];
        if (!src) {
            return false;
        }
        uint8_t* dst = data + plane.offset;
        const size_t rowBytes = plane.rowByteCount;
        for (int y = 0; y < plane.size.h; ++y) {
            std::memcpy(dst + y * rowBytes, src + static_cast<ptrdiff_t>(y) * _frame->linesize[i],
                        rowBytes);
        }
    }
    return true;
}

bool ReadVideo::_convertOther(const std::shared_ptr<image::Image>& image) {
    if (_frame->width <= 0 || _frame->height <= 0 || _frame->format < 0) {
        return false;
    }
    _swsOther = sws_getCachedContext(
        _swsOther, _frame->width, _frame->height, static_cast<AVPixelFormat>(_frame->format),
        _info.size.w, _info.size.h, _outputFormat, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!_swsOther) {
        return false;
    }
    setupColorspace(_swsOther, _frame->colorspace);
    uint8_t* data[AV_NUM_DATA_POINTERS] = {};
    int linesize[AV_NUM_DATA_POINTERS] = {};
    const auto planes = image::getPlanes(image->getInfo());
    for (size_t i = 0; i < planes.size() && i < AV_NUM_DATA_POINTERS; ++i) {
        data[i] = image->getData() + planes[i].offset;
        linesize[i] = static_cast<int>(planes[i].rowByteCount);
    }
    return sws_scale(_swsOther, _frame->data, _frame->linesize, 0, _frame->height, data, linesize) >
           0;
}

} // namespace ffmpeg
} // namespace vl

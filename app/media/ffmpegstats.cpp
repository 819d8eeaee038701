/*
 * Reads a movie's stream properties, length and start timecode through libavformat, from a path or
 * from bytes in memory. Both readStats() overloads call reset(), open `_container` and leave the
 * rest to readStatsImpl(). For bytes in memory, libavformat calls the read and seek functions,
 * which share `readPosition` through the object passed as `opaque`. The container stays open after
 * a read until the next reset(), which the destructor also calls.
 */
#include "app/media/ffmpegstats.h"

#include <engine/otio/ErrorStatus.h>
#include <engine/otio/RationalTime.h>

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr int ioBufferSize = 32768;
constexpr int ioBufferPadding = 64;

std::string lower(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

FFmpegStats::FFmpegStats() {
    reset();
}

FFmpegStats::~FFmpegStats() {
    reset();
}

void FFmpegStats::reset() {
    pastEnd = false;
    readPosition = 0;
    frameCount = 0;
    frameRate = 0.0;
    hasVideo = false;
    hasAudio = false;
    audioSampleRate = 0;
    bitRate = 0;
    width = 0;
    height = 0;
    codecName = "Unknown";
    videoStream = -1;
    audioStream = -1;
    // The container goes first, since its `pb` may point at the I/O context freed below.
    if (_container) {
        avformat_close_input(&_container);
    }
    if (_ioContext) {
        // Freed through the context, because libavformat may have replaced the buffer it was
        // given.
        av_freep(&_ioContext->buffer);
        avio_context_free(&_ioContext);
    }
}

AVRational FFmpegStats::swap(AVRational value) {
    return AVRational{value.den, value.num};
}

int FFmpegStats::ffmpegstats_read_buffer(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<FFmpegStats*>(opaque);
    // With 100000 bytes of input and the position at 98304, a request for 32768 copies the
    // remaining 1696. The next read finds 0 left and ends; a negative count, which sets `pastEnd`,
    // takes a seek beyond the end.
    const int64_t count = std::min<int64_t>(size, self->inputSize - self->readPosition);
    if (count < 0) {
        self->pastEnd = true;
    }
    if (count <= 0) {
        // FFmpeg takes the end of the input as AVERROR_EOF rather than as a zero count.
        return AVERROR_EOF;
    }
    std::memcpy(buffer, self->inputData + self->readPosition, static_cast<size_t>(count));
    self->readPosition += count;
    return static_cast<int>(count);
}

// A position beyond the end is accepted here, and the next read then answers AVERROR_EOF.
// AVSEEK_SIZE asks for the total size and moves nothing.
int64_t FFmpegStats::ffmpegstats_seek_buffer(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FFmpegStats*>(opaque);
    switch (whence) {
        case SEEK_SET:
            self->readPosition = offset;
            break;
        case SEEK_CUR:
            self->readPosition += offset;
            break;
        case SEEK_END:
            // The offset counts from the end: with 1000 bytes, an offset of -100 gives position
            // 900.
            self->readPosition = self->inputSize + offset;
            break;
        case AVSEEK_SIZE:
            return self->inputSize;
        default:
            return 0;
    }
    return self->readPosition;
}

bool FFmpegStats::readStats(std::string& path) {
    reset();
    if (avformat_open_input(&_container, path.c_str(), nullptr, nullptr) < 0) {
        qDebug() << "Couldn't open input stream in FFmpegStats";
        return false;
    }
    return readStatsImpl();
}

bool FFmpegStats::readStats(char* data, long long size) {
    reset();
    // The bytes are not copied, so the caller must keep them alive while the container may read
    // them.
    inputData = data;
    inputSize = size;
    _container = avformat_alloc_context();
    // Allocated with av_malloc because libavformat may free or replace it. The padding is left out
    // of the size told to avio_alloc_context.
    auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize + ioBufferPadding));
    if (!_container || !buffer) {
        av_free(buffer);
        qDebug() << "Couldn't open input stream in FFmpegStats";
        return false;
    }
    _ioContext = avio_alloc_context(buffer, ioBufferSize, 0, this, &ffmpegstats_read_buffer,
                                    nullptr, &ffmpegstats_seek_buffer);
    if (!_ioContext) {
        av_free(buffer);
        avformat_free_context(_container);
        _container = nullptr;
        qDebug() << "Couldn't open input stream in FFmpegStats";
        return false;
    }
    _container->pb = _ioContext;
    // Tells avformat_close_input to leave `pb` alone; reset() frees it.
    _container->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&_container, nullptr, nullptr, nullptr) < 0) {
        // avformat_open_input frees the context on failure; the I/O context is ours.
        qDebug() << "Couldn't open input stream in FFmpegStats";
        return false;
    }
    return readStatsImpl();
}

bool FFmpegStats::readStatsImpl() {
    if (avformat_find_stream_info(_container, nullptr) < 0) {
        qDebug() << "Couldn't find stream information in FFmpegStats";
        return false;
    }
    for (unsigned int i = 0; i < _container->nb_streams; ++i) {
        const AVCodecParameters* parameters = _container->streams[i]->codecpar;
        // The first stream of each kind wins. A video stream whose pixel format is unknown is
        // passed over, and an index of -1 means that none was found.
        if (-1 == videoStream && AVMEDIA_TYPE_VIDEO == parameters->codec_type &&
            parameters->format != AV_PIX_FMT_NONE) {
            videoStream = static_cast<int>(i);
        } else if (-1 == audioStream && AVMEDIA_TYPE_AUDIO == parameters->codec_type) {
            audioStream = static_cast<int>(i);
        }
    }
    if (videoStream != -1) {
        const AVStream* stream = _container->streams[videoStream];
        const AVCodecParameters* parameters = stream->codecpar;
        hasVideo = true;
        pixelAspectRatio = 1.0F;
        width = parameters->width;
        height = parameters->height;
        bitRate = static_cast<int>(parameters->bit_rate & 0xffffffff);
        const AVRational rate = stream->r_frame_rate;
        frameRate =
            rate.den != 0 ? static_cast<double>(rate.num) / static_cast<double>(rate.den) : 0.0;
        // This is the decoder's name; it stays "Unknown" when the linked FFmpeg has no decoder for
        // the codec.
        if (const AVCodec* codec = avcodec_find_decoder(parameters->codec_id)) {
            codecName = codec->name;
        }
        if (rate.num != 0 && rate.den != 0) {
            if (stream->duration != AV_NOPTS_VALUE) {
                // The swapped rate is the length of one frame in seconds. At 24000/1001 frames per
                // second, a duration of 240240 in a time base of 1/24000 gives 240 frames. The
                // container's duration, in AV_TIME_BASE units, is used only when the stream has
                // none.
                frameCount = av_rescale_q(stream->duration, stream->time_base, swap(rate));
            } else if (_container->duration != AV_NOPTS_VALUE) {
                frameCount = av_rescale_q(_container->duration, AV_TIME_BASE_Q, swap(rate));
            }
        }
    }
    if (audioStream != -1) {
        const AVStream* stream = _container->streams[audioStream];
        audioSampleRate = stream->codecpar->sample_rate;
        hasAudio = audioSampleRate > 0;
        if (-1 == videoStream) {
            // Without a video stream, each sample counts as a frame: 2.5 seconds at 48000 Hz give
            // a rate of 48000 and 120000 frames.
            frameRate = audioSampleRate;
            if (audioSampleRate > 0) {
                const AVRational sample{1, audioSampleRate};
                if (stream->duration != AV_NOPTS_VALUE) {
                    frameCount = av_rescale_q(stream->duration, stream->time_base, sample);
                } else if (_container->duration != AV_NOPTS_VALUE) {
                    frameCount = av_rescale_q(_container->duration, AV_TIME_BASE_Q, sample);
                }
            }
            width = 0;
            height = 0;
            pixelAspectRatio = 1.0F;
        }
    }
    startTimeValue = 0.0;
    startTimeRate = frameRate;
    const AVDictionaryEntry* entry = nullptr;
    // Handing the last entry back continues the walk from there. A timecode that cannot be parsed
    // at this frame rate is skipped, and with several valid ones the last counts.
    while ((entry = av_dict_get(_container->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (lower(entry->key) != "timecode") {
            continue;
        }
        opentime::ErrorStatus error;
        const auto time = opentime::RationalTime::from_timecode(entry->value, frameRate, &error);
        if (opentime::is_error(error) || time.rate() <= 0.0) {
            continue;
        }
        double value = time.value();
        if (time.rate() != frameRate) {
            // Converts to the movie's own rate: 101 frames at 30 become 80.8 at 24, which the
            // floor below makes 80.
            value = value * frameRate / time.rate();
        }
        startTimeValue = std::floor(value);
    }
    return true;
}

bool FFmpegStats::isH264(std::string& path) {
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.c_str(), nullptr, nullptr) < 0) {
        qDebug() << "Could not open file: " << QString::fromStdString(path);
        return false;
    }
    bool out = false;
    if (avformat_find_stream_info(container, nullptr) < 0) {
        qDebug() << "Could not find stream information.";
    } else {
        for (unsigned int i = 0; i < container->nb_streams; ++i) {
            const AVCodecParameters* parameters = container->streams[i]->codecpar;
            if (AVMEDIA_TYPE_VIDEO == parameters->codec_type &&
                AV_CODEC_ID_H264 == parameters->codec_id) {
                out = true;
            }
        }
    }
    avformat_close_input(&container);
    return out;
}

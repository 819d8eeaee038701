/*
 * Decodes one audio stream of a movie or audio file into a queue of sample blocks in the output
 * format and rate. The constructor settles that format, the time range and the tags; start then
 * creates the frame and resampler that process needs. Each process call decodes towards the wanted
 * sample count, with _decode placing a frame on the timeline by its timestamp, and bufferCopy
 * takes samples from the queue. A seek empties the queue and resets decoder and resampler, after
 * which decoding goes on from the new position. Times passed in and positions compared are in
 * samples at the output rate.
 */
#include "engine/ffmpeg/ReadAudio.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/ffmpeg/Util.h"
#include "engine/otio/ErrorStatus.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

namespace {

//! The longest gap in an audio stream that is filled with silence at once.
const double maxGapSeconds = 10.0;

} // namespace

ReadAudio::ReadAudio(const std::string& fileName, const std::vector<file::MemoryRead>& memory,
                     double videoRate, const Options& options,
                     const std::weak_ptr<log::System>& logSystem)
    : _fileName(fileName)
    , _options(options)
    , _stream(fileName, memory, options, AVMEDIA_TYPE_AUDIO, "audio", logSystem) {
    std::string timecode = _stream.timecode;
    // Without an audio stream the info, time range and tags stay as they were initialized; isValid
    // is then false, and start and process return at once.
    if (-1 == _stream.index) {
        return;
    }
    AVFormatContext* context = _stream.input->context;
    AVStream* stream = context->streams[_stream.index];
    const AVCodecParameters* params = _stream.params[_stream.index].get();
    const AVCodecContext* codecContext = _stream.contexts[_stream.index].get();

    const size_t fileChannels = static_cast<size_t>(std::max(params->ch_layout.nb_channels, 0));
    const audio::DataType fileType = toAudioType(static_cast<AVSampleFormat>(params->format));
    if (audio::DataType::None == fileType) {
        throw std::runtime_error(string::Format("{0}: Unsupported audio format").arg(fileName));
    }
    const size_t fileRate = static_cast<size_t>(std::max(params->sample_rate, 0));
    const auto& convert = options.audioConvertInfo;
    // A conversion applies only when channel count, data type and sample rate are all set. If one
    // is missing, the other two are ignored and the file's own format is used.
    if (convert.channelCount > 0 && convert.dataType != audio::DataType::None &&
        convert.sampleRate > 0) {
        _info.channelCount = convert.channelCount;
        _info.dataType = convert.dataType;
        _info.sampleRate = convert.sampleRate;
    } else {
        _info.channelCount = fileChannels;
        _info.dataType = fileType;
        _info.sampleRate = fileRate;
    }
    const double rate = static_cast<double>(_info.sampleRate);
    // One tick of this base is one output sample, so av_rescale_q with it turns timestamps into
    // sample counts. The lower limit of 1 keeps the denominator from being zero.
    const AVRational sampleBase = {1, std::max(static_cast<int>(_info.sampleRate), 1)};

    // The stream's own duration is preferred to the container's, and with neither the length is 0.
    // For example, 441000 ticks of 1/44100 s become 480000 samples at an output rate of 48000.
    int64_t samples = 0;
    if (stream->duration != AV_NOPTS_VALUE) {
        samples = av_rescale_q(stream->duration, stream->time_base, sampleBase);
    } else if (context->duration != AV_NOPTS_VALUE) {
        samples = av_rescale_q(context->duration, av_get_time_base_q(), sampleBase);
    }

    // Sample times count from the stream's first timestamp (else the container's start).
    if (stream->start_time != AV_NOPTS_VALUE) {
        _firstTimestamp = stream->start_time;
    } else if (context->start_time != AV_NOPTS_VALUE) {
        _firstTimestamp =
            av_rescale_q(context->start_time, av_get_time_base_q(), stream->time_base);
    }

    std::map<std::string, std::string> tags;
    bool hasTimeReference = false;
    int64_t timeReference = 0;
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // back in moves on to the next; null ends the loop.
    while ((tag = av_dict_get(context->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        const std::string key(tag->key);
        const std::string value(tag->value);
        tags[key] = value;
        if (string::compare(key, "timecode", string::Compare::CaseInsensitive)) {
            // A timecode in the container's metadata replaces the one the stream supplied.
            timecode = value;
        } else if (string::compare(key, "time_reference", string::Compare::CaseInsensitive)) {
            timeReference = std::strtoll(value.c_str(), nullptr, 10);
            hasTimeReference = true;
        }
    }

    // The start is chosen in this order: timecode, then time reference, then the first timestamp
    // converted to output samples.
    opentime::RationalTime start(
        static_cast<double>(av_rescale_q(_firstTimestamp, stream->time_base, sampleBase)), rate);
    if (!timecode.empty()) {
        // A timecode that cannot be parsed leaves the start at 0; it does not fall back to the
        // time reference or the first timestamp.
        start = opentime::RationalTime(0.0, rate);
        opentime::ErrorStatus error;
        // Timecode counts video frames, so it is parsed at the video rate and then floored to a
        // whole sample. 01:00:00:00 at 24 frames a second is frame 86400, which is sample
        // 172800000 at 48000.
        const auto t = opentime::RationalTime::from_timecode(timecode, videoRate, &error);
        if (!opentime::is_error(error)) {
            start = opentime::RationalTime(std::floor(t.value_rescaled_to(rate)), rate);
        }
    } else if (hasTimeReference) {
        start = opentime::RationalTime(static_cast<double>(timeReference), rate);
    }
    _timeRange = opentime::TimeRange(
        start, opentime::RationalTime(static_cast<double>(std::max<int64_t>(samples, 0)), rate));

    // The file's metadata goes in first, so the entries set below win over metadata of the same
    // name.
    for (const auto& i : tags) {
        _tags[i.first] = i.second;
    }
    auto seconds = [](const opentime::RationalTime& t) {
        return 1.0 == t.rate() ? t.value() : t.value() / t.rate();
    };
    // Channels, data type and sample rate describe the file even when a conversion is set; start
    // time and duration come from the time range at the output rate.
    _tags["Audio Channels"] = string::Format("{0}").arg(static_cast<int>(fileChannels));
    _tags["Audio Data Type"] = audio::getLabel(fileType);
    _tags["Audio Sample Rate"] =
        string::Format("{0} kHz").arg(static_cast<float>(fileRate) / 1000.F, 1);
    _tags["Audio Start Time"] =
        string::Format("{0} seconds").arg(seconds(_timeRange.start_time()), 2);
    _tags["Audio Duration"] = string::Format("{0} seconds").arg(seconds(_timeRange.duration()), 2);
    _tags["Audio Codec"] = avcodec_get_name(codecContext->codec_id);
}

// swr_free and av_frame_free accept a pointer that is already null, so a resampler released by a
// failed setup needs no special case here.
ReadAudio::~ReadAudio() {
    swr_free(&_swr);
    av_channel_layout_uninit(&_swrLayout);
    av_frame_free(&_frame);
}

bool ReadAudio::isValid() const {
    return _stream.index != -1;
}

const audio::Info& ReadAudio::getInfo() const {
    return _info;
}

const opentime::TimeRange& ReadAudio::getTimeRange() const {
    return _timeRange;
}

const std::map<std::string, std::string>& ReadAudio::getTags() const {
    return _tags;
}

// Has to run before process, which returns false as long as there is no frame or resampler. Throws
// if either cannot be set up.
void ReadAudio::start() {
    if (-1 == _stream.index) {
        return;
    }
    _frame = av_frame_alloc();
    if (!_frame) {
        throw std::runtime_error(string::Format("{0}: Cannot allocate frame").arg(_fileName));
    }
    const AVCodecParameters* params = _stream.params[_stream.index].get();
    _initResampler(params->ch_layout, static_cast<AVSampleFormat>(params->format),
                   params->sample_rate);
}

// Replaces the resampler with one for the given input. The old one is freed first and each failure
// throws with _swr null, so process then returns false and seek does not rebuild it. The
// remembered layout, format and rate change only on success.
void ReadAudio::_initResampler(const AVChannelLayout& layout, AVSampleFormat format,
                               int sampleRate) {
    swr_free(&_swr);
    const AVSampleFormat outFormat = fromAudioType(_info.dataType);
    if (AV_SAMPLE_FMT_NONE == outFormat || AV_SAMPLE_FMT_NONE == format || sampleRate <= 0 ||
        0 == _info.sampleRate || 0 == _info.channelCount) {
        // The resampler has no form for these; it must not be asked to set them up.
        throw std::runtime_error(string::Format("{0}: Cannot get context").arg(_fileName));
    }
    AVChannelLayout outLayout = {};
    av_channel_layout_default(&outLayout, static_cast<int>(_info.channelCount));
    AVChannelLayout inLayout = {};
    // A layout that fails the check, for example one with no channels, is replaced by the default
    // layout for its channel count, with mono as the least.
    if (av_channel_layout_check(&layout)) {
        av_channel_layout_copy(&inLayout, &layout);
    } else {
        av_channel_layout_default(&inLayout, std::max(layout.nb_channels, 1));
    }
    // The resampler keeps its own copies of both layouts, so the local output layout can be
    // released right after this call.
    swr_alloc_set_opts2(&_swr, &outLayout, outFormat, static_cast<int>(_info.sampleRate), &inLayout,
                        format, sampleRate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (!_swr) {
        av_channel_layout_uninit(&inLayout);
        throw std::runtime_error(string::Format("{0}: Cannot get context").arg(_fileName));
    }
    // A fold-down (5.1 to stereo) is scaled so that no output passes full scale.
    av_opt_set_double(_swr, "rematrix_maxval", 1.0, 0);
    // swr_init builds the mixing matrix from the options, so the limit above has to be set before
    // it.
    if (swr_init(_swr) < 0) {
        swr_free(&_swr);
        av_channel_layout_uninit(&inLayout);
        throw std::runtime_error(string::Format("{0}: Cannot initialize resampler").arg(_fileName));
    }
    av_channel_layout_uninit(&_swrLayout);
    // Plain assignment hands ownership of inLayout to the member, which is why it is not released
    // on this path. It was copied from the argument before the old member was released, so seek
    // can pass in the current layout.
    _swrLayout = inLayout;
    _swrFormat = format;
    _swrRate = sampleRate;
}

void ReadAudio::seek(const opentime::RationalTime& time) {
    if (_stream.index != -1) {
        AVCodecContext* codecContext = _stream.contexts[_stream.index].get();
        avcodec_flush_buffers(codecContext);
        _stream.packet.clear();
        AVStream* stream = _stream.input->context->streams[_stream.index];
        // The offset from the stream's start in output samples. The value of time is used without
        // rescaling, so it must already be at the output rate.
        const auto t = static_cast<int64_t>(time.value() - _timeRange.start_time().value());
        const AVRational sampleBase = {1, std::max(static_cast<int>(_info.sampleRate), 1)};
        // Decoding starts early enough that the decoder has its history (the overlap of
        // transform codecs such as AAC, the codec's own pre-roll) by the time the target is
        // reached; the samples before it are dropped.
        const AVCodecParameters* params = _stream.params[_stream.index].get();
        const int codecRate = std::max(params->sample_rate, 1);
        // The pre-roll is counted in samples at the codec's rate, and the largest candidate wins:
        // a frame size of 1024 gives 3072, so the minimum of 4096 applies.
        const int64_t preroll =
            std::max<int64_t>({static_cast<int64_t>(params->seek_preroll),
                               static_cast<int64_t>(params->frame_size) * 3,
                               static_cast<int64_t>(codecContext->frame_size) * 3, 4096});
        // With a time base of 1/48000, both rates at 48000, t = 96000 and a pre-roll of 4096, the
        // target is 91904 ticks after the first timestamp.
        const int64_t target = _firstTimestamp + av_rescale_q(t, sampleBase, stream->time_base) -
                               av_rescale_q(preroll, AVRational{1, codecRate}, stream->time_base);
        // For t <= 0 the first seek is skipped, and a failed seek also ends in the call below,
        // which goes to the first timestamp or before it. A target inside the pre-roll is clamped:
        // t = 1000 would give -3096 ticks, so the first timestamp is used.
        if (t <= 0 || av_seek_frame(_stream.input->context, _stream.index,
                                    std::max(target, _firstTimestamp), AVSEEK_FLAG_BACKWARD) < 0) {
            avformat_seek_file(_stream.input->context, _stream.index, INT64_MIN, _firstTimestamp,
                               _firstTimestamp, 0);
        }
    }
    if (_swr) {
        // Start the resampler afresh: nothing it held from before the seek comes out.
        const AVChannelLayout layout = _swrLayout;
        _initResampler(layout, _swrFormat, _swrRate);
    }
    _buffer.clear();
    _eof = false;
    // The next frame queued is then cut exactly at the requested sample, even where the overlap is
    // below the tolerance in _decode.
    _placed = false;
}

// Does one decoding step and returns true if _decode queued a block. False means that enough is
// queued, that there is nothing to decode with, or that decoding gave no block. currentTime must
// be the time of the first queued sample, since _decode works out the end of the queue from it.
bool ReadAudio::process(const opentime::RationalTime& currentTime, size_t sampleCount) {
    if (-1 == _stream.index || !_frame || !_swr || getBufferSize() >= sampleCount) {
        return false;
    }
    const int d =
        decodePackets(_stream.input->context, _stream.index, _stream.contexts[_stream.index].get(),
                      _eof, _stream.packet, [this, &currentTime] { return _decode(currentTime); });
    if (AVERROR_EOF == d) {
        _fillSilence();
    }
    return 1 == d;
}

// Pads the queue at the end of the stream up to the buffer size in the options, not to the count
// process was asked for.
void ReadAudio::_fillSilence() {
    const auto& size = _options.audioBufferSize;
    const double rate = static_cast<double>(_info.sampleRate);
    // The option may be in seconds or at another rate: 2 at rate 1 becomes 96000 samples at 48000.
    // Zero or negative sizes add no silence.
    const double value = size.rate() != rate ? size.value() * rate / size.rate() : size.value();
    const size_t target = value > 0.0 ? static_cast<size_t>(value) : 0;
    const size_t have = getBufferSize();
    if (have < target) {
        auto silence = audio::Audio::create(_info, target - have);
        silence->zero();
        _buffer.push_back(silence);
    }
}

size_t ReadAudio::getBufferSize() const {
    return audio::getSampleCount(_buffer);
}

void ReadAudio::bufferCopy(uint8_t* out, size_t sampleCount) {
    audio::move(_buffer, out, sampleCount);
}

// Queues the audio of one frame and returns 1, or passes on the negative code of
// avcodec_receive_frame when the decoder needs another packet, has ended or failed. Frames that
// add nothing are skipped within the loop.
int ReadAudio::_decode(const opentime::RationalTime& currentTime) {
    AVCodecContext* codecContext = _stream.contexts[_stream.index].get();
    AVStream* stream = _stream.input->context->streams[_stream.index];
    const double outRate = static_cast<double>(_info.sampleRate);
    const AVRational sampleBase = {1, std::max(static_cast<int>(_info.sampleRate), 1)};
    while (true) {
        const int r = avcodec_receive_frame(codecContext, _frame);
        if (r < 0) {
            return r;
        }
        const int inRate = _frame->sample_rate > 0 ? _frame->sample_rate : _swrRate;
        const int n = _frame->nb_samples;
        if (n <= 0 || inRate <= 0) {
            av_frame_unref(_frame);
            continue;
        }
        if (_frame->format != _swrFormat || inRate != _swrRate ||
            (av_channel_layout_check(&_frame->ch_layout) &&
             av_channel_layout_compare(&_frame->ch_layout, &_swrLayout) != 0)) {
            // The stream changed its layout: convert from what the frame holds.
            _initResampler(_frame->ch_layout, static_cast<AVSampleFormat>(_frame->format), inRate);
        }
        const int64_t timestamp = _frame->best_effort_timestamp != AV_NOPTS_VALUE
                                      ? _frame->best_effort_timestamp
                                  : _frame->pts != AV_NOPTS_VALUE ? _frame->pts
                                                                  : _frame->pkt_dts;
        // The frame's first sample on the same scale as currentTime: timestamp 44100 in a 1/44100
        // base, with the first timestamp at 0, lies 48000 output samples after the start.
        const double s = _timeRange.start_time().value() +
                         static_cast<double>(av_rescale_q(timestamp - _firstTimestamp,
                                                          stream->time_base, sampleBase));
        // Positions are compared at the output rate; the skip is moved back to input samples.
        // The queue's first sample lies at the current time (never before the stream's start),
        // so the next sample it takes lies after what it holds and what the resampler holds
        // back. A frame is placed by its timestamp: a gap before it (packets missing from the
        // stream) is silence at its place, and what it shares with audio already queued is cut.
        // Differences within a fraction of a millisecond are the rounding of the timestamps
        // and the resampler's step and are left alone, so continuous audio is never cut.
        const double nOut = static_cast<double>(n) * outRate / inRate;
        const double current = std::max(currentTime.value(), _timeRange.start_time().value());
        const size_t queued = getBufferSize();
        // Asking for the delay at the output rate gives it in output samples, so it can be added
        // to the queued count.
        const double end = current + static_cast<double>(queued) +
                           static_cast<double>(std::max<int64_t>(swr_get_delay(_swr, outRate), 0));
        // Half a millisecond, but at least one sample: 24 samples at 48000.
        const double tolerance = std::max(outRate / 2000.0, 1.0);
        // A frame that ends before the point already reached is dropped whole. This is how the
        // pre-roll decoded after a seek disappears.
        if (s + nOut <= end) {
            av_frame_unref(_frame);
            continue;
        }
        if (s - end > tolerance) {
            // No more silence than a few seconds at once: a timestamp far off is damage, and
            // the audio after it goes on from here.
            const double gap = std::min(s - end, outRate * maxGapSeconds);
            // At 48000 a gap of 4800 samples is filled in full, while one of 60 seconds is limited
            // to 480000 samples.
            auto silence = audio::Audio::create(_info, static_cast<size_t>(std::llround(gap)));
            silence->zero();
            _buffer.push_back(silence);
        }
        // An overlap of 10 samples at 48000 is left alone once a frame has been placed, but is cut
        // from the first frame after a seek.
        const double kOut = end - s > tolerance || (!_placed && end > s) ? end - s : 0.0;
        // Cutting 480 output samples at 48000 from a 44100 input skips 441 input samples; a frame
        // of 1024 then has 583 left to convert.
        const int kIn = std::min(static_cast<int>(kOut * inRate / outRate), n);
        const int inCount = n - kIn;

        const auto format = static_cast<AVSampleFormat>(_frame->format);
        const int bytes = av_get_bytes_per_sample(format);
        const int channels = _frame->ch_layout.nb_channels > 0 ? _frame->ch_layout.nb_channels
                                                               : _swrLayout.nb_channels;
        std::vector<const uint8_t*> in;
        // Planar data has one pointer for each channel, interleaved data a single one. Skipping
        // 441 samples of 16-bit stereo moves each planar pointer by 882 bytes, but the interleaved
        // one by 1764.
        if (av_sample_fmt_is_planar(format)) {
            for (int c = 0; c < channels; ++c) {
                in.push_back(_frame->extended_data[c] + static_cast<size_t>(kIn) * bytes);
            }
        } else {
            in.push_back(_frame->extended_data[0] + static_cast<size_t>(kIn) * channels * bytes);
        }
        // This is an upper bound that includes samples the resampler still holds, so the scratch
        // block can be larger than what is written to it.
        const int m = swr_get_out_samples(_swr, inCount);
        auto scratch = audio::Audio::create(_info, static_cast<size_t>(std::max(m, 0)));
        uint8_t* outData[] = {scratch->getData()};
        const int got = m > 0 ? swr_convert(_swr, outData, m, in.data(), inCount) : 0;
        // The input pointers refer to the frame's data, so it can be released only after the
        // conversion.
        av_frame_unref(_frame);
        const size_t count = static_cast<size_t>(std::max(got, 0));
        // The queue gets a block of exactly the converted length, because getBufferSize must not
        // count the unused end of the scratch block. If the resampler gave nothing yet, an empty
        // block is queued and 1 is still returned.
        auto audio = audio::Audio::create(_info, count);
        if (count > 0) {
            std::memcpy(audio->getData(), scratch->getData(),
                        count * _info.channelCount * audio::getByteCount(_info.dataType));
        }
        _buffer.push_back(audio);
        _placed = true;
        return 1;
    }
}

} // namespace ffmpeg
} // namespace vl

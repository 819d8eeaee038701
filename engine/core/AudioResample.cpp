/*
 * Wraps a libswresample converter that carries its history from one block to the next. Creation
 * stores both formats and builds the converter; if that fails, its pointer stays null, which
 * process and flush test before working. Each block is checked against the input format, widened
 * if it is 8-bit, converted into a buffer of the largest possible size, narrowed if needed and
 * copied into a result of the exact length. Flushing drains the converter and initialises it
 * again.
 */
#include "engine/core/AudioResample.h"

#include "engine/core/AudioPrivate.h"
#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <stdexcept>

namespace vl::audio {

namespace {

// The converter works on 16-bit samples where the stream has 8-bit ones.
DataType getConverterType(DataType value) {
    // libswresample's only 8-bit format is unsigned, so signed 8-bit samples have no direct
    // counterpart there.
    return DataType::S8 == value ? DataType::S16 : value;
}

AVSampleFormat toFFmpeg(DataType value) {
    switch (value) {
        case DataType::S16:
            return AV_SAMPLE_FMT_S16;
        case DataType::S32:
            return AV_SAMPLE_FMT_S32;
        case DataType::F32:
            return AV_SAMPLE_FMT_FLT;
        case DataType::F64:
            return AV_SAMPLE_FMT_DBL;
        // S8 ends here too, so callers pass the type through getConverterType first; the
        // converter's set-up rejects AV_SAMPLE_FMT_NONE.
        default:
            return AV_SAMPLE_FMT_NONE;
    }
}

bool isUsable(const Info& info) {
    return info.channelCount > 0 && info.dataType != DataType::None && info.sampleRate > 0;
}

std::string getErrorText(int error) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, buf, sizeof(buf));
    return buf;
}

std::string getText(const Info& info) {
    return string::Format("{0} channels {1} {2} Hz")
        .arg(info.channelCount)
        .arg(info.dataType)
        .arg(info.sampleRate);
}

// Stands in for the bytes of an empty buffer: the converter takes a null input as a flush.
std::uint8_t emptyBytes[8] = {};

} // namespace

struct AudioResample::Private {
    Info input;
    Info output;
    SwrContext* swr = nullptr;
    std::weak_ptr<system::Context> context;

    void error(const std::string& text) {
        const std::string message =
            string::Format("Cannot set up the audio converter from {0} to {1}: {2}")
                .arg(getText(input))
                .arg(getText(output))
                .arg(text);
        // The context is held weakly, so a resampler does not keep it alive; once it is gone,
        // messages go to FFmpeg's log.
        if (auto c = context.lock()) {
            c->log("vl::audio::AudioResample", message, log::Type::Error);
        } else {
            av_log(nullptr, AV_LOG_ERROR, "%s\n", message.c_str());
        }
    }
};

AudioResample::AudioResample()
    : _p(new Private) {}

AudioResample::~AudioResample() {
    swr_free(&_p->swr);
}

void AudioResample::_init(const Info& input, const Info& output,
                          const std::shared_ptr<system::Context>& context) {
    auto& p = *_p;
    p.input = input;
    p.output = output;
    p.context = context;
    // This return comes before any logging: a format with 0 channels, for example, silently leaves
    // swr null.
    if (!isUsable(input) || !isUsable(output)) {
        return;
    }
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, static_cast<int>(input.channelCount));
    av_channel_layout_default(&outLayout, static_cast<int>(output.channelCount));
    int r = swr_alloc_set_opts2(&p.swr, &outLayout, toFFmpeg(getConverterType(output.dataType)),
                                static_cast<int>(output.sampleRate), &inLayout,
                                toFFmpeg(getConverterType(input.dataType)),
                                static_cast<int>(input.sampleRate), 0, nullptr);
    // The converter's options hold their own copies of the layouts, so these can go whether or not
    // the call succeeded.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (r < 0 || !p.swr) {
        swr_free(&p.swr);
        p.error(getErrorText(r < 0 ? r : AVERROR(ENOMEM)));
        return;
    }
    // Folding channels down (5.1 to stereo) sums several of them into one: the mix is scaled so
    // that no output can pass full scale, in float as in integer samples.
    av_opt_set_double(p.swr, "rematrix_maxval", 1.0, 0);
    // swr_init builds the mixing matrix from the options, so rematrix_maxval has to be set before
    // it.
    r = swr_init(p.swr);
    if (r < 0) {
        swr_free(&p.swr);
        p.error(getErrorText(r));
    }
}

std::shared_ptr<AudioResample>
AudioResample::create(const Info& input, const Info& output,
                      const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<AudioResample>(new AudioResample);
    out->_init(input, output, context);
    return out;
}

const Info& AudioResample::getInputInfo() const {
    return _p->input;
}

const Info& AudioResample::getOutputInfo() const {
    return _p->output;
}

std::shared_ptr<Audio> AudioResample::process(const std::shared_ptr<Audio>& audio) {
    auto& p = *_p;
    if (!p.swr || !audio) {
        return nullptr;
    }
    // Channel count and data type fix the bytes per frame; with a mismatch the converter could
    // read past the block or misread its samples.
    if (audio->getChannelCount() != p.input.channelCount ||
        audio->getDataType() != p.input.dataType) {
        throw std::invalid_argument(
            string::Format("Cannot resample audio of {0} channels {1}: the resampler takes {2}")
                .arg(audio->getChannelCount())
                .arg(audio->getDataType())
                .arg(getText(p.input)));
    }
    const std::shared_ptr<Audio> in =
        DataType::S8 == p.input.dataType ? convert(audio, DataType::S16) : audio;
    const int n = static_cast<int>(in->getSampleCount());
    // An upper bound that counts the samples held from earlier calls as well as the n new ones.
    // From 48000 to 24000 Hz, 480 new frames alone account for about 240.
    const int capacity = std::max(swr_get_out_samples(p.swr, n), 0);

    Info converted = p.output;
    converted.dataType = getConverterType(p.output.dataType);
    auto tmp = Audio::create(converted, static_cast<std::size_t>(capacity));
    // The sample formats used are interleaved, so one plane pointer serves whatever the channel
    // count is.
    std::uint8_t* outPlanes[] = {capacity > 0 ? tmp->getData() : emptyBytes};
    const std::uint8_t* inPlanes[] = {n > 0 ? in->getData() : emptyBytes};
    // An error code is negative and becomes 0 frames, which gives an empty block rather than null.
    const int frames = std::max(swr_convert(p.swr, outPlanes, capacity, inPlanes, n), 0);

    auto out = Audio::create(p.output, static_cast<std::size_t>(frames));
    const std::shared_ptr<Audio> result =
        converted.dataType != p.output.dataType ? convert(tmp, p.output.dataType) : tmp;
    // tmp has room for capacity frames but may be only partly filled, so the size comes from out:
    // 240 frames of stereo 16-bit samples make 960 bytes.
    copyBytes(out->getData(), result->getData(), out->getByteCount());
    return out;
}

void AudioResample::flush() {
    auto& p = *_p;
    if (!p.swr) {
        return;
    }
    const int n = std::max(swr_get_out_samples(p.swr, 0), 0);
    Info converted = p.output;
    converted.dataType = getConverterType(p.output.dataType);
    auto tmp = Audio::create(converted, static_cast<std::size_t>(n));
    std::uint8_t* outPlanes[] = {n > 0 ? tmp->getData() : emptyBytes};
    // Null input tells the converter that the stream has ended, so it releases what it holds; tmp
    // is then discarded.
    swr_convert(p.swr, outPlanes, n, nullptr, 0);
    // Draining pads the converter's history with the old stream; setting it up again clears
    // that, so nothing from before the flush reaches later blocks.
    const int r = swr_init(p.swr);
    if (r < 0) {
        swr_free(&p.swr);
        p.error(getErrorText(r));
    }
}

} // namespace vl::audio

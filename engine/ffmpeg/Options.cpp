#include "engine/ffmpeg/Options.h"

#include "engine/core/Time.h"

#include <sstream>

namespace vl {
namespace ffmpeg {

namespace {

template <typename T>
void readValue(const io::Options& options, const std::string& key, T& out) {
    const auto i = options.find(key);
    if (i != options.end()) {
        std::stringstream ss(i->second);
        ss >> out;
    }
}

void readBool(const io::Options& options, const std::string& key, bool& out) {
    const auto i = options.find(key);
    if (i != options.end()) {
        std::stringstream ss(i->second);
        long long value = 0;
        ss >> value;
        out = value != 0;
    }
}

} // namespace

Options getOptions(const io::Options& options) {
    Options out;
    readBool(options, "FFmpeg/YUVToRGBConversion", out.yuvToRGBConversion);
    readValue(options, "FFmpeg/AudioChannelCount", out.audioConvertInfo.channelCount);
    readValue(options, "FFmpeg/AudioDataType", out.audioConvertInfo.dataType);
    readValue(options, "FFmpeg/AudioSampleRate", out.audioConvertInfo.sampleRate);
    readValue(options, "FFmpeg/ThreadCount", out.threadCount);
    readValue(options, "FFmpeg/RequestTimeout", out.requestTimeout);
    readValue(options, "FFmpeg/VideoBufferSize", out.videoBufferSize);
    readValue(options, "FFmpeg/AudioBufferSize", out.audioBufferSize);
    readValue(options, encryptionKeyOption, out.encryptionCkey);
    readValue(options, encryptionIVOption, out.encryptionIvec);
    return out;
}

} // namespace ffmpeg
} // namespace vl

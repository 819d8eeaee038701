/*
 * Turns the text options of a reader into an Options value, starting from the defaults that the
 * struct declares and passing each key with its field to a read helper.
 */
#include "engine/ffmpeg/Options.h"

#include "engine/core/Time.h"

#include <sstream>

namespace vl {
namespace ffmpeg {

namespace {

// A missing key leaves out as it was. The text is read as a number, so "1" and "-2" give true,
// while "0" and also "true" give false, since a failed read leaves the value 0.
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
    io::readOption(options, "FFmpeg/AudioChannelCount", out.audioConvertInfo.channelCount);
    io::readOption(options, "FFmpeg/AudioDataType", out.audioConvertInfo.dataType);
    io::readOption(options, "FFmpeg/AudioSampleRate", out.audioConvertInfo.sampleRate);
    io::readOption(options, "FFmpeg/ThreadCount", out.threadCount);
    io::readOption(options, "FFmpeg/RequestTimeout", out.requestTimeout);
    io::readOption(options, "FFmpeg/VideoBufferSize", out.videoBufferSize);
    io::readOption(options, "FFmpeg/AudioBufferSize", out.audioBufferSize);
    io::readOption(options, encryptionKeyOption, out.encryptionCkey);
    io::readOption(options, encryptionIVOption, out.encryptionIvec);
    io::readOption(options, pictureBoundOption, out.pictureBound);
    return out;
}

} // namespace ffmpeg
} // namespace vl

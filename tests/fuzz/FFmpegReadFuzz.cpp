// Reads in-memory movie data through the FFmpeg decoders: opening, a seek and a few frames and
// samples; then, on two threads with room for their pictures (frame threads, or MJPEG's
// decoders of its own), a few frames backwards from the end, the packets given last to first
// where the stream allows. Failures must be exceptions, never crashes or reads outside the
// data.
#include "engine/ffmpeg/ReadAudio.h"
#include "engine/ffmpeg/ReadVideo.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    av_log_set_level(AV_LOG_QUIET);
    if (!data || 0 == size) {
        return 0;
    }
    const std::vector<vl::file::MemoryRead> memory = {vl::file::MemoryRead(data, size)};
    vl::ffmpeg::Options options;
    options.threadCount = 1;
    try {
        vl::ffmpeg::ReadVideo video("fuzz", memory, options);
        video.start();
        auto t = video.getTimeRange().start_time();
        for (int i = 0; i < 3 && video.isValid(); ++i) {
            video.process(t);
            video.popBuffer();
            t += opentime::RationalTime(1, video.getTimeRange().duration().rate());
        }
        // A seek into the middle (it may search further back for a key frame), then back to
        // the start.
        const auto& range = video.getTimeRange();
        const auto middle =
            range.start_time() + opentime::RationalTime(std::floor(range.duration().value() / 2),
                                                        range.duration().rate());
        video.seek(middle);
        video.process(middle);
        video.popBuffer();
        video.seek(range.start_time());
        video.process(range.start_time());
    } catch (const std::exception&) {
    }
    try {
        vl::ffmpeg::Options threads;
        threads.threadCount = 2;
        threads.pictureBound = 64 << 20;
        vl::ffmpeg::ReadVideo video("fuzz", memory, threads);
        video.start();
        const auto& range = video.getTimeRange();
        const double rate = range.duration().rate();
        auto t = range.end_time_inclusive();
        for (int i = 0; i < 4 && video.isValid() && t >= range.start_time(); ++i) {
            bool started = false;
            if (!video.readBackwards(t, started)) {
                video.seek(t);
            }
            video.process(t);
            video.popBuffer();
            t -= opentime::RationalTime(1, rate);
        }
        // Forwards again from there.
        t += opentime::RationalTime(1, rate);
        video.process(t);
        video.popBuffer();
    } catch (const std::exception&) {
    }
    try {
        vl::ffmpeg::ReadAudio audio("fuzz", memory, 24.0, options);
        audio.start();
        std::vector<uint8_t> out(1024 * 16 * 8);
        const auto start = audio.getTimeRange().start_time();
        audio.process(start, 1024);
        const size_t count = std::min<size_t>(audio.getBufferSize(), 1024);
        if (audio.getInfo().channelCount <= 16) {
            audio.bufferCopy(out.data(), count);
        }
        audio.seek(start);
        audio.process(start, 1024);
    } catch (const std::exception&) {
    }
    return 0;
}

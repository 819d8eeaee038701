#pragma once

#include "engine/core/Audio.h"
#include "engine/ffmpeg/InputStream.h"
#include "engine/ffmpeg/Options.h"
#include "engine/ffmpeg/Util.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace ffmpeg {

//! The audio half of the movie reader: one audio stream decoded and resampled to the output
//! format into a queue of buffers. Times count samples at the output rate from the stream's
//! first timestamp. Used by one thread at a time.
class ReadAudio {
public:
    ReadAudio(const std::string& fileName, const std::vector<file::MemoryRead>&, double videoRate,
              const Options&, const std::weak_ptr<log::System>& = {});
    ~ReadAudio();
    ReadAudio(const ReadAudio&) = delete;
    ReadAudio& operator=(const ReadAudio&) = delete;

    bool isValid() const;
    const audio::Info& getInfo() const;
    const opentime::TimeRange& getTimeRange() const;
    const std::map<std::string, std::string>& getTags() const;

    void start();
    void seek(const opentime::RationalTime&);
    bool process(const opentime::RationalTime& currentTime, size_t sampleCount);
    size_t getBufferSize() const;
    void bufferCopy(uint8_t*, size_t sampleCount);

private:
    int _decode(const opentime::RationalTime& currentTime);
    void _initResampler(const AVChannelLayout&, AVSampleFormat, int sampleRate);
    void _fillSilence();

    std::string _fileName;
    Options _options;
    InputStream _stream;
    audio::Info _info;
    opentime::TimeRange _timeRange = time::invalidTimeRange;
    std::map<std::string, std::string> _tags;
    int64_t _firstTimestamp = 0;
    AVFrame* _frame = nullptr;
    SwrContext* _swr = nullptr;
    AVChannelLayout _swrLayout = {};
    AVSampleFormat _swrFormat = AV_SAMPLE_FMT_NONE;
    int _swrRate = 0;
    std::list<std::shared_ptr<audio::Audio>> _buffer;
    bool _eof = false;
    //! Whether a frame was queued since the start or the last seek: the first one after them
    //! is cut exactly at the time asked for.
    bool _placed = false;
};

} // namespace ffmpeg
} // namespace vl

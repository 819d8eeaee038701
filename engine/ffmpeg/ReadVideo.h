#pragma once

#include "engine/core/Image.h"
#include "engine/ffmpeg/AVIO.h"
#include "engine/ffmpeg/Options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace ffmpeg {

//! The video half of the movie reader: one video stream decoded into engine images. Used by
//! one thread at a time.
class ReadVideo {
public:
    ReadVideo(const std::string& fileName, const std::vector<file::MemoryRead>&, const Options&);
    ~ReadVideo();
    ReadVideo(const ReadVideo&) = delete;
    ReadVideo& operator=(const ReadVideo&) = delete;

    bool isValid() const;
    const image::Info& getInfo() const;
    const opentime::TimeRange& getTimeRange() const;
    const image::Tags& getTags() const;

    void start();
    void seek(const opentime::RationalTime&);
    bool process(const opentime::RationalTime& currentTime);
    bool isBufferEmpty() const;
    std::shared_ptr<image::Image> popBuffer();

    //! Frames decoded on the way to a seek target, no further back from it than the span,
    //! are given to the sink instead of being dropped: stepping or playing backwards then
    //! finds them without decoding the same run of frames again.
    using SkippedFrames =
        std::function<void(const opentime::RationalTime&, const std::shared_ptr<image::Image>&)>;
    void setSkippedFrames(const opentime::RationalTime& span, const SkippedFrames&);

private:
    std::shared_ptr<image::Image> _convert();

    int _decode(const opentime::RationalTime& currentTime);
    bool _copy(const std::shared_ptr<image::Image>&);
    bool _convertOther(const std::shared_ptr<image::Image>&);

    std::string _fileName;
    Options _options;
    image::Info _info;
    opentime::TimeRange _timeRange = time::invalidTimeRange;
    image::Tags _tags;
    std::unique_ptr<Input> _input;
    AVRational _speed = {24, 1};
    int _streamIndex = -1;
    std::map<int, AVCodecParameters*> _params;
    std::map<int, AVCodecContext*> _contexts;
    AVFrame* _frame = nullptr;
    AVFrame* _frameConvert = nullptr;
    AVPixelFormat _inputFormat = AV_PIX_FMT_NONE;
    AVPixelFormat _outputFormat = AV_PIX_FMT_NONE;
    SwsContext* _sws = nullptr;
    SwsContext* _swsOther = nullptr; //!< for frames whose size or format changed
    std::list<std::shared_ptr<image::Image>> _buffer;
    bool _eof = false;
    opentime::RationalTime _skippedSpan = time::invalidTime;
    SkippedFrames _skippedFrames;
};

} // namespace ffmpeg
} // namespace vl

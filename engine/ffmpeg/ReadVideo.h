#pragma once

#include "engine/core/Image.h"
#include "engine/ffmpeg/InputStream.h"
#include "engine/ffmpeg/CopyThread.h"
#include "engine/ffmpeg/ImagePool.h"
#include "engine/ffmpeg/Options.h"
#include "engine/ffmpeg/PlaneCopy.h"
#include "engine/ffmpeg/Util.h"
#include "engine/ffmpeg/YUVAConvert.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace ffmpeg {

struct DecodedImages;
class IntraDecoders;

//! The video half of the movie reader: one video stream decoded into engine images. Used by
//! one thread at a time.
//!
//! Frame times count from the stream's first timestamp: a frame's index is its presentation
//! timestamp since then, in ticks of the stream's time base, and a requested time becomes the
//! nearest tick. The image for a time is the frame current at that time: the last frame whose
//! presentation time is not after it. A variable-rate stream thus holds each frame until the
//! next one is due and never shows one early, and reading in order and seeking give the same
//! frame.
//!
//! Where the image can hold a picture as the decoder writes it (the stream's own pixel format
//! in the image's rows, turned neither way), the decoder writes into the image's storage and
//! the image is handed out as it is. Other pictures are copied into their images on a copy
//! thread of the reader's own while decoding goes on; an image is handed out with the promise
//! of its pixels.
class ReadVideo {
public:
    ReadVideo(const std::string& fileName, const std::vector<file::MemoryRead>&, const Options&,
              const std::weak_ptr<log::System>& = {});
    ~ReadVideo();
    ReadVideo(const ReadVideo&) = delete;
    ReadVideo& operator=(const ReadVideo&) = delete;

    bool isValid() const;
    const image::Info& getInfo() const;
    const opentime::TimeRange& getTimeRange() const;
    const image::Tags& getTags() const;

    void start();
    void seek(const opentime::RationalTime&);
    //! Seeks to a time before the target of the next `process`, which lies behind the frames
    //! decoded so far, for a run of frames up to that target (see `setSkippedFrames`): the
    //! pool keeps the images of a whole run for the next one, and an intra-only stream is
    //! drained at the target instead of being fed the frames after it, which the frame
    //! threads would decode only for them to be thrown away at the next run's seek.
    void seekBackwards(const opentime::RationalTime& time, const opentime::RationalTime& target);
    //! For a stream whose every frame decodes on its own on frame threads (or decoders of its
    //! own), where each frame is an entry of the file's index: the decoder is given the
    //! packets from the frame at the time back, last to first, one more with each request for
    //! the frame before the last one, so reading backwards its threads stay as busy as reading
    //! forwards, with no run drained and no seek a run. True when the stream is read so from
    //! the time on, `started` when that began anew (a seek); false where it cannot be (the
    //! caller then seeks back a run).
    bool readBackwards(const opentime::RationalTime& time, bool& started);
    //! The frames a run back to a target decodes, the target included: for an intra-only
    //! stream as many as the decoder's threads decode at once, so the target is ready after
    //! one frame's decoding time; else 0, for a run from the key frame a second before it.
    int64_t getBackwardsRun() const;
    //! The frame threads the decoder runs on; 0 where it decodes one frame at a time.
    size_t getFrameThreads() const;
    //! Decodes towards the frame current at the time; false when nothing more decodes (an
    //! error, the end of the stream). Where the frame is behind the seek and no seek back
    //! finds one (a damaged file), throws "<file>: Cannot read frame <n>" after a bounded
    //! number of seeks; the reader can go on with another time.
    bool process(const opentime::RationalTime& currentTime);
    //! The frame current at the time, before anything else was decoded, from a decoder of one
    //! thread made for it: the decoder's frame threads hand out their first picture only once
    //! each of them holds a packet, which at start-up took several frames' decoding time on a
    //! busy machine. The stream is then set back for the frame threads, which go on from the
    //! start. Buffered as `process` buffers; false when no picture came this way (the frame
    //! threads then decode it, meeting any error themselves).
    bool processFirst(const opentime::RationalTime& currentTime);
    bool isBufferEmpty() const;

    //! An idle reader of a stream whose every frame decodes on its own lets go of its decoded
    //! pictures: the decoder keeps every picture it ever decoded into for reuse (a 4K 4:4:4
    //! picture is 53 MB), so it is made anew, and the images nobody holds go too. Decoding goes
    //! on after a `seek`. Nothing happens for other streams, whose pictures are the references
    //! of the frames to come, or while images are buffered. True when it let go.
    bool letGoOfPictures();

    //! An image and, once its pixels are in, true (false when they could not be copied).
    struct Pending {
        std::shared_ptr<image::Image> image;
        std::shared_future<bool> ready;
    };
    //! The oldest buffered image, perhaps still being filled.
    Pending popPending();
    //! The oldest buffered image once it is filled; null when it could not be.
    std::shared_ptr<image::Image> popBuffer();

    //! Frames decoded on the way to a seek target, no further back from it than the span,
    //! are given to the sink instead of being dropped: stepping or playing backwards then
    //! finds them without decoding the same run of frames again. The image may still be
    //! being filled: its pixels are in once `ready` holds true.
    using SkippedFrames = std::function<void(const opentime::RationalTime&, const Pending&)>;
    void setSkippedFrames(const opentime::RationalTime& span, const SkippedFrames&);

    //! Called while decoding towards a frame, after each packet the decoder takes: a reader
    //! answers there the frames whose pixels arrived meanwhile, rather than after the decode.
    void setPacketTaken(const std::function<void()>&);

    //! How the decoded pixels reach the image.
    enum class Copy { Direct, Widen, Convert };

private:
    //! Ticks of the stream's time base in a number of frames at the speed, to the nearest.
    int64_t _getTicks(double frames) const;
    int64_t _getIndex(const opentime::RationalTime&) const;
    int64_t _getFrameIndex(const AVFrame*);
    void _seekIndex(int64_t);
    //! Seeks further back from the seek target; false when the seeks back are spent.
    bool _seekBack();
    //! A run's target is buffered: notes whether the decoder was drained for it.
    void _runDone();
    int _place(int64_t target, AVFrame*, int64_t index);
    void _output(AVFrame*, int64_t index);
    void _skipped(AVFrame*, int64_t index, int64_t nextIndex, int64_t target);
    bool _finish(int64_t target);
    //! The file ends before the stream's last indexed frame: the frames the index places after
    //! the end are not there.
    bool _cutShort();
    int _decode(int64_t target);
    //! A frame asked for is copied before those decoded on the way to it.
    Pending _convert(AVFrame*, bool asked = true);
    //! The decoder's storage for a picture: an image's, where the picture fits it as it is.
    static int _getBuffer(AVCodecContext*, AVFrame*, int flags);
    //! Whether pictures of w x h that the decoder asks for fit an image of the info as it writes
    //! them, the info then keeping the rows it writes.
    void _openIntraDecoders();
    //! Whether the frame is the one reading backwards gives next.
    bool _isNextBackwards(int64_t target) const;
    bool _processBackwards(int64_t target);
    //! Gives the decoder the packet of the index entry next in line backwards.
    bool _sendBackwards();
    void _flushDecoder();
    bool _fitsInPlace(const AVCodecContext*, int w, int h, image::Info&) const;
    bool _getImageBuffer(AVCodecContext*, AVFrame*);
    //! The image a frame was decoded into, when it is the whole picture as the image holds it.
    std::shared_ptr<image::Image> _decodedInPlace(const AVFrame*) const;
    //! The picture into the image, turned upright.
    bool _copy(const AVFrame*, const std::shared_ptr<image::Image>&);
    //! The picture into an image of the stored orientation.
    bool _copyStored(const AVFrame*, const std::shared_ptr<image::Image>&);
    bool _scale(const AVFrame*, const std::shared_ptr<image::Image>&);
    //! YUV with alpha straight to RGBA, giving the scaler's samples; false when it cannot.
    bool _convertYUVA(const AVFrame*, const std::shared_ptr<image::Image>&);
    SwsContext* _makeScaler(const AVFrame*, int srcW, int srcH, int dstW, int dstH,
                            size_t threads) const;

    std::string _fileName;
    Options _options;
    //! Whether the decoder writes into images, and the images it holds: set before the decoder
    //! opens (its threads ask for storage from then on).
    std::atomic<bool> _writeInPlace{false};
    std::shared_ptr<DecodedImages> _decodedImages;
    InputStream _stream;
    image::Info _info;       //!< the images given out: the pictures as they are meant to be seen
    image::Info _storedInfo; //!< the pictures as the stream stores them
    //! The display matrix turns the pictures a quarter: their rows become columns, by way of
    //! `_stored`, one picture of the stored orientation used by the copy thread.
    bool _transpose = false;
    bool _copyInline = false; //!< pictures are copied out on the decoding thread
    //! Where a codec without threads of its own decodes on several decoders.
    std::unique_ptr<IntraDecoders> _intraDecoders;
    std::shared_ptr<image::Image> _stored;
    opentime::TimeRange _timeRange = time::invalidTimeRange;
    image::Tags _tags;
    //! The tags of the last frame given out, shared by the frames that carry the same.
    std::shared_ptr<const image::Tags> _frameTags;
    AVRational _speed = {24, 1};
    int64_t _firstTimestamp = 0;
    int64_t _endTicks = 0;   //!< the end of the time range, in ticks from the first timestamp
    int64_t _frameTicks = 1; //!< one frame at the speed, in ticks
    AVFrame* _frame = nullptr;
    AVPixelFormat _inputFormat = AV_PIX_FMT_NONE;
    AVPixelFormat _outputFormat = AV_PIX_FMT_NONE;
    Copy _copyMode = Copy::Convert;
    bool _fullRange = false;
    bool _rgbOutput = false;
    int _colorSpace = AVCOL_SPC_BT709;
    SwsContext* _sws = nullptr;
    int _swsWidth = 0;
    int _swsHeight = 0;
    int _swsFormat = AV_PIX_FMT_NONE;
    YUVAConvert _yuva;
    bool _yuvaLearnt = false;
    int _yuvaColorSpace = AVCOL_SPC_UNSPECIFIED;
    int _yuvaRange = AVCOL_RANGE_UNSPECIFIED;
    AVFrame* _scratch = nullptr;
    ImagePool _pool;
    std::list<Pending> _buffer;
    bool _eof = false;

    // Decoding state between requests.
    AVFrame* _prev = nullptr; //!< the newest frame before the target, not yet made an image
    int64_t _prevIndex = 0;
    bool _hasPrev = false;
    AVFrame* _next = nullptr; //!< a frame decoded past the last target
    int64_t _nextIndex = 0;
    bool _hasNext = false;
    Pending _last; //!< the last image handed out, held for later times
    int64_t _lastIndex = 0;
    int _cutShortKnown = -1; //!< `_cutShort()` once found out: 0 or 1, -1 before
    int64_t _lastFrameIndex = -1;
    bool _fromStart = true; //!< decoding began at the start of the file: nothing lies earlier
    bool _keySeen = false;  //!< a key frame was decoded since the last seek
    int64_t _seekTarget = 0;
    int _backoff = 0;                     //!< seeks back since the last seek
    static constexpr int maxBackoff = 21; //!< the last goes 2^20 s back
    int _dropped = 0;

    opentime::RationalTime _skippedSpan = time::invalidTime;
    SkippedFrames _skippedFrames;
    std::function<void()> _packetTaken;

    bool _intraOnly = false;            //!< every frame decodes on its own
    size_t _maxFree = 4;                //!< the pool's own limit, outside runs
    int64_t _drainAt = INT64_MAX;       //!< the timestamp after which this run's decoder is drained
    bool _backwards = false;            //!< the decoder is given packets last to first
    int _backwardsEntry = -1;           //!< the index entry whose packet goes to the decoder next
    std::deque<int64_t> _backwardsSent; //!< the frames given to the decoder, not yet taken back
    bool _drained = false;              //!< drained at the last target, in the stream's middle

    //! Helpers of the copy thread for large pictures.
    std::unique_ptr<Bands> _bands;
    //! The bands of a conversion to RGBA with alpha, for the decoder's threads; set before the
    //! copy thread starts.
    size_t _conversionBands = 1;
    //! The bands of a plain copy or widening: as many as the picture's size asks for behind
    //! slice threads, as a conversion's behind frame threads.
    size_t _copyBands = 1;
    //! Runs `_copy` and everything it uses (the scaler and its picture) after the decoder has
    //! moved on; made last, stopped first.
    std::unique_ptr<CopyThread> _copyThread;
};

} // namespace ffmpeg
} // namespace vl

#include "engine/ffmpeg/Read.h"

#include "engine/core/FrameTrace.h"

#include "engine/core/Format.h"
#include "engine/core/OS.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/ffmpeg/Options.h"
#include "engine/ffmpeg/ReadAudio.h"
#include "engine/ffmpeg/ReadVideo.h"
#include "engine/ffmpeg/Util.h"
#include "engine/io/Cache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace vl {
namespace ffmpeg {

struct Read::Private {
    Options options;
    std::shared_ptr<ReadVideo> videoReader;
    std::shared_ptr<ReadAudio> audioReader;
    io::Info info;

    struct InfoRequest {
        std::promise<io::Info> promise;
    };
    struct VideoRequest {
        opentime::RationalTime time = time::invalidTime;
        io::Options options;
        std::promise<io::VideoData> promise;
    };
    struct AudioRequest {
        opentime::TimeRange timeRange = time::invalidTimeRange;
        io::Options options;
        std::promise<io::AudioData> promise;
    };

    std::mutex videoMutex;
    std::list<std::shared_ptr<InfoRequest>> infoRequests;
    std::list<std::shared_ptr<VideoRequest>> videoRequests;
    bool videoStopped = false;
    //! The file is open and `info` complete: it no longer changes, and an info request is
    //! answered at once instead of waiting for the video thread (which may be decoding the
    //! first frames by then).
    bool infoKnown = false;
    //! The first frame is to be decoded ahead of any request (primeVideo).
    bool videoPrime = false;

    opentime::RationalTime videoCurrentTime = time::invalidTime;
    std::chrono::steady_clock::time_point videoLogTimer;
    std::condition_variable videoCondition;
    std::thread videoThread;
    std::atomic<bool> videoRunning = false;
    std::atomic<size_t> videoSeekCount = 0;
    std::atomic<size_t> videoReleaseCount = 0;
    std::atomic<size_t> videoFrameThreads = 0;
    //! A frame of the video's range gave no picture (the file ends early, or its data cannot be
    //! decoded): logged for the first such frame only.
    bool videoFailureLogged = false;

    //! Requests whose image is still being filled on the decoder's copy thread: answered in
    //! order as their pixels arrive, so decoding goes on for the requests queued behind them.
    struct Finishing {
        std::shared_ptr<VideoRequest> request;
        std::string key;
        io::VideoData data;
        std::shared_future<bool> ready;
        //! Why the frame could not be read: the request is answered with it.
        std::exception_ptr error;
    };
    std::list<Finishing> videoFinishing;
    //! Frames decoded on the way back to a target, by their cache key, kept until they are
    //! asked for or the decoder moves on: a second of 4K frames outgrows the I/O cache, which
    //! then dropped the earliest of them before playing backwards reached them.
    std::map<std::string, Finishing> videoRun;

    std::mutex audioMutex;
    std::list<std::shared_ptr<AudioRequest>> audioRequests;
    bool audioStopped = false;

    opentime::RationalTime audioCurrentTime = time::invalidTime;
    //! Whether the audio reader's queue lags the current time: a request answered from the
    //! cache moves the time on without reading.
    bool audioReaderBehind = false;
    std::chrono::steady_clock::time_point audioLogTimer;
    std::condition_variable audioCondition;
    std::thread audioThread;
    std::atomic<bool> audioRunning = false;
    std::atomic<size_t> audioSeekCount = 0;
};

namespace {

const std::string logPrefix = "vl::io::ffmpeg::Read {0}";

//! How long a reader waits without requests before it lets go of its decoded pictures: longer
//! than any pause between the frames of playback.
const std::chrono::milliseconds idleRelease(1000);

bool sameTime(const opentime::RationalTime& a, const opentime::RationalTime& b) {
    return a.value() == b.value() && a.rate() == b.rate();
}

//! Decodes until the decoder holds the picture of the time (or the file ends); the error of a
//! frame that cannot be decoded, else none.
std::exception_ptr decodeCurrentFrame(ReadVideo& reader, const opentime::RationalTime& time) {
    try {
        while (reader.isBufferEmpty() && reader.isValid() && reader.process(time)) {
        }
    } catch (const std::exception&) {
        return std::current_exception();
    }
    return nullptr;
}

bool logDue(std::chrono::steady_clock::time_point& timer) {
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - timer).count();
    if (seconds > 10.F) {
        timer = now;
        return true;
    }
    return false;
}

//! Logs how many requests of the kind ("Video", "Audio") wait, counted under their lock.
template <typename Requests>
void logRequests(const std::weak_ptr<log::System>& weak, const void* reader,
                 const std::string& path, const std::string& kind, std::mutex& mutex,
                 const Requests& requests) {
    if (auto logSystem = weak.lock()) {
        size_t count = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            count = requests.size();
        }
        logSystem->print(string::Format(logPrefix).arg(reader),
                         string::Format("\n    Path: {0}\n    " + kind + " requests: {1}")
                             .arg(path)
                             .arg(static_cast<int>(count)));
    }
}

} // namespace

size_t getPicturesHeld(uint64_t frameBytes) {
    DecoderThreads slices;
    slices.type = FF_THREAD_SLICE;
    return getPicturesHeld(slices, frameBytes);
}

size_t getPicturesHeld(const io::Info& info, uint64_t pictureBound) {
    if (info.video.empty()) {
        return getPicturesHeld(0);
    }
    const uint64_t bytes = image::getDataByteCount(info.video.front());
    const auto tag = info.tags.find("Video Codec");
    const AVCodecDescriptor* descriptor =
        tag != info.tags.end() ? avcodec_descriptor_get_by_name(tag->second.c_str()) : nullptr;
    const AVCodec* codec = descriptor ? avcodec_find_decoder(descriptor->id) : nullptr;
    // A reader whose decoder writes into the images it hands out keeps the rows it writes in
    // the stream's layout.
    const bool inPlace = info.video.front().layout.storedRows > 0;
    DecoderThreads threads = chooseDecoderThreads(codec, bytes, pictureBound, 0, inPlace);
    if (!codec || !descriptor || !(descriptor->props & AV_CODEC_PROP_INTRA_ONLY)) {
        // Their frame threads are not bounded by the cache: counted as before.
        threads.type = FF_THREAD_SLICE;
    }
    return getPicturesHeld(threads, bytes, inPlace);
}

Read::Read()
    : _p(new Private) {}

Read::~Read() {
    _p->videoRunning = false;
    _p->audioRunning = false;
    if (_p->videoThread.joinable()) {
        _p->videoThread.join();
    }
    if (_p->audioThread.joinable()) {
        _p->audioThread.join();
    }
}

void Read::_init(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                 const io::Options& options, const std::shared_ptr<io::Cache>& cache,
                 const std::weak_ptr<log::System>& logSystem) {
    IRead::_init(path, memory, options, cache, logSystem);
    _p->options = getOptions(options);
    // The decoded pictures take at most the bound the program gives from its own cache of
    // frames, else half the I/O cache's share of frames: the rest is the cache's own. Without
    // either nothing bounds them, and the decoder keeps to one picture.
    if (0 == _p->options.pictureBound) {
        _p->options.pictureBound = _cache ? _cache->getVideoMax() / 2 : 0;
    }
    _p->videoRunning = true;
    _p->audioRunning = true;
    _p->videoThread = std::thread([this, path] {
        os::setThreadName("vl video read");
        // Local files are opened by name, URLs with their protocol.
        const std::string& scheme = path.getScheme();
        const std::string fileName = scheme.empty() || "file:" == scheme
                                         ? path.get(-1, file::PathType::NoProtocol)
                                         : path.get(-1, file::PathType::Full);
        try {
            _p->videoReader =
                std::make_shared<ReadVideo>(fileName, _memory, _p->options, _logSystem);
            _p->videoFrameThreads = _p->videoReader->getFrameThreads();
            const auto& videoInfo = _p->videoReader->getInfo();
            if (videoInfo.size.w > 0 && videoInfo.size.h > 0 &&
                videoInfo.pixelType != image::PixelType::None) {
                _p->info.video.push_back(videoInfo);
                _p->info.videoTime = _p->videoReader->getTimeRange();
                _p->info.tags = _p->videoReader->getTags();
            }
            // The sound is opened on the audio thread while this thread goes on with the
            // pictures: a first frame asked for ahead (primeVideo) is decoded meanwhile. The
            // info, which holds both, is answered once the sound is open.
            _p->audioThread = std::thread([this, fileName] {
                os::setThreadName("vl audio read");
                try {
                    _p->audioReader = std::make_shared<ReadAudio>(
                        fileName, _memory, _p->info.videoTime.duration().rate(), _p->options,
                        _logSystem);
                    _p->info.audio = _p->audioReader->getInfo();
                    _p->info.audioTime = _p->audioReader->getTimeRange();
                    for (const auto& i : _p->audioReader->getTags()) {
                        _p->info.tags[i.first] = i.second;
                    }
                } catch (const std::exception& e) {
                    // The reader stops as when the pictures cannot be opened: the video thread
                    // ends and answers what waits.
                    _logError(e);
                    {
                        std::unique_lock<std::mutex> lock(_p->videoMutex);
                        _p->videoRunning = false;
                    }
                    _p->videoCondition.notify_one();
                    return;
                }
                std::list<std::shared_ptr<Private::InfoRequest>> infoRequests;
                {
                    std::unique_lock<std::mutex> lock(_p->videoMutex);
                    _p->infoKnown = true;
                    infoRequests = std::move(_p->infoRequests);
                    _p->infoRequests.clear();
                }
                for (auto& request : infoRequests) {
                    request->promise.set_value(_p->info);
                }
                _audioThread();
            });
            _videoThread();
        } catch (const std::exception& e) {
            _logError(e);
        }
        _finishVideo(true);
        {
            std::unique_lock<std::mutex> lock(_p->videoMutex);
            _p->videoStopped = true;
        }
        _cancelVideoRequests();
        _stopAudio();
    });
}

void Read::_logError(const std::exception& e) {
    if (auto logSystem = _logSystem.lock()) {
        logSystem->print(string::Format("vl::io::ffmpeg::Read ({0}: {1})")
                             .arg(std::string(__FILE__))
                             .arg(__LINE__),
                         string::Format("{0}: {1}").arg(_path.get()).arg(e.what()),
                         log::Type::Error);
    }
}

std::shared_ptr<Read> Read::create(const file::Path& path, const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    return create(path, {}, options, cache, logSystem);
}

std::shared_ptr<Read> Read::create(const file::Path& path,
                                   const std::vector<file::MemoryRead>& memory,
                                   const io::Options& options,
                                   const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>& logSystem) {
    auto out = std::shared_ptr<Read>(new Read);
    out->_init(path, memory, options, cache, logSystem);
    return out;
}

namespace {

//! Queues a request for a thread, or answers it at once with an empty value once that thread
//! has stopped taking requests.
template <typename Request, typename Value>
std::future<Value> queueRequest(const std::shared_ptr<Request>& request, std::mutex& mutex,
                                const bool& stopped, std::list<std::shared_ptr<Request>>& requests,
                                std::condition_variable& condition) {
    auto future = request->promise.get_future();
    bool queued = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!stopped) {
            requests.push_back(request);
            queued = true;
        }
    }
    if (queued) {
        condition.notify_one();
    } else {
        request->promise.set_value(Value());
    }
    return future;
}

} // namespace

std::future<io::Info> Read::getInfo() {
    {
        std::unique_lock<std::mutex> lock(_p->videoMutex);
        if (_p->infoKnown && !_p->videoStopped) {
            std::promise<io::Info> promise;
            promise.set_value(_p->info);
            return promise.get_future();
        }
    }
    return queueRequest<Private::InfoRequest, io::Info>(std::make_shared<Private::InfoRequest>(),
                                                        _p->videoMutex, _p->videoStopped,
                                                        _p->infoRequests, _p->videoCondition);
}

std::future<io::VideoData> Read::readVideo(const opentime::RationalTime& time,
                                           const io::Options& options) {
    auto request = std::make_shared<Private::VideoRequest>();
    request->time = time;
    request->options = io::merge(options, _options);
    frametrace::stamp(_path.get(), time.to_seconds(), frametrace::Stage::Requested);
    return queueRequest<Private::VideoRequest, io::VideoData>(
        request, _p->videoMutex, _p->videoStopped, _p->videoRequests, _p->videoCondition);
}

std::future<io::AudioData> Read::readAudio(const opentime::TimeRange& timeRange,
                                           const io::Options& options) {
    auto request = std::make_shared<Private::AudioRequest>();
    request->timeRange = timeRange;
    request->options = io::merge(options, _options);
    return queueRequest<Private::AudioRequest, io::AudioData>(
        request, _p->audioMutex, _p->audioStopped, _p->audioRequests, _p->audioCondition);
}

void Read::cancelRequests() {
    _cancelVideoRequests();
    _cancelAudioRequests();
}

void Read::cancelVideo(const opentime::RationalTime& time, const io::Options& options) {
    const io::Options merged = io::merge(options, _options);
    std::list<std::shared_ptr<Private::VideoRequest>> cancelled;
    {
        std::unique_lock<std::mutex> lock(_p->videoMutex);
        auto& requests = _p->videoRequests;
        for (auto i = requests.begin(); i != requests.end();) {
            if (sameTime((*i)->time, time) && (*i)->options == merged) {
                cancelled.push_back(*i);
                i = requests.erase(i);
            } else {
                ++i;
            }
        }
    }
    for (auto& request : cancelled) {
        request->promise.set_value(io::VideoData());
    }
}

void Read::primeVideo() {
    {
        std::unique_lock<std::mutex> lock(_p->videoMutex);
        if (_p->videoStopped) {
            return;
        }
        _p->videoPrime = true;
    }
    _p->videoCondition.notify_one();
}

size_t Read::getVideoFrameThreads() const {
    return _p->videoFrameThreads;
}

size_t Read::getVideoSeekCount() const {
    return _p->videoSeekCount;
}

size_t Read::getVideoReleaseCount() const {
    return _p->videoReleaseCount;
}

size_t Read::getAudioSeekCount() const {
    return _p->audioSeekCount;
}

void Read::_videoThread() {
    auto& p = *_p;
    p.videoCurrentTime = p.info.videoTime.start_time();
    p.videoReader->start();
    p.videoLogTimer = std::chrono::steady_clock::now();
    const double frameRate = p.info.videoTime.duration().rate();
    // Frames decoded on the way to a target behind the current position go to the cache,
    // under the options of the request being read, so playing or stepping backwards decodes
    // each run of frames from its key frame once instead of once per frame.
    io::Options skippedOptions;
    if (_cache && frameRate > 0.0) {
        p.videoReader->setSkippedFrames(
            opentime::RationalTime(std::ceil(frameRate * 3.0), frameRate),
            [this, &skippedOptions](const opentime::RationalTime& time,
                                    const ReadVideo::Pending& pending) {
                Private::Finishing frame;
                frame.key = io::getVideoCacheKey(_path, time, _options, skippedOptions);
                frame.data.time = time;
                frame.data.layer = 0;
                frame.data.image = pending.image;
                frame.ready = pending.ready;
                _p->videoRun[frame.key] = std::move(frame);
                frametrace::stamp(_path.get(), time.to_seconds(), frametrace::Stage::Decoded);
            });
    }
    // A frame whose pixels are in is answered while the decoder works towards the next one:
    // the next request can take many packets (a frame-threaded decoder's first frames, a
    // long run from a key frame), and the frame asked for first, shown first, must not wait
    // for them.
    p.videoReader->setPacketTaken([this] { _finishVideo(false); });
    auto idleSince = std::chrono::steady_clock::now();
    bool released = false;
    bool seekNext = false;
    while (p.videoRunning) {
        _finishVideo(false);
        std::list<std::shared_ptr<Private::InfoRequest>> infoRequests;
        std::shared_ptr<Private::VideoRequest> videoRequest;
        bool prime = false;
        {
            std::unique_lock<std::mutex> lock(p.videoMutex);
            // Info requests are answered here only once the sound is open too; until then the
            // audio thread answers them.
            const auto infoWaits = [&p] { return p.infoKnown && !p.infoRequests.empty(); };
            if (!infoWaits() && p.videoRequests.empty() && !p.videoFinishing.empty()) {
                // Nothing else to do: wait for the pictures being filled.
                lock.unlock();
                _finishVideo(true);
                lock.lock();
            }
            if (!infoWaits() && p.videoRequests.empty() && !p.videoPrime && p.videoRunning) {
                p.videoCondition.wait_for(lock, std::chrono::milliseconds(p.options.requestTimeout),
                                          [&p, &infoWaits] {
                                              return infoWaits() || !p.videoRequests.empty() ||
                                                     p.videoPrime || !p.videoRunning;
                                          });
            }
            if (p.infoKnown) {
                infoRequests = std::move(p.infoRequests);
                p.infoRequests.clear();
            }
            if (!p.videoRequests.empty()) {
                videoRequest = p.videoRequests.front();
                p.videoRequests.pop_front();
            }
            prime = p.videoPrime && !videoRequest;
            p.videoPrime = false;
        }
        for (auto& request : infoRequests) {
            request->promise.set_value(p.info);
        }
        // A reader left idle (a paused player whose cache holds its window) holds no decoded
        // pictures until the next request.
        const auto now = std::chrono::steady_clock::now();
        if (videoRequest || prime || !p.videoFinishing.empty()) {
            idleSince = now;
            released = false;
        } else if (!released && now - idleSince >= idleRelease) {
            released = true;
            // The new decoder starts from a seek.
            seekNext = p.videoReader->letGoOfPictures();
            if (seekNext) {
                ++p.videoReleaseCount;
            }
        }
        if (prime && p.videoReader->isBufferEmpty() &&
            sameTime(p.videoCurrentTime, p.info.videoTime.start_time())) {
            // The decoder stays at the first frame with its picture held: a request for that
            // frame finds it there, any other moves the decoder on as usual.
            // An error is met again by the request for the frame.
            if (seekNext) {
                seekNext = false;
                p.videoReader->seek(p.videoCurrentTime);
            }
            if (!p.videoReader->processFirst(p.videoCurrentTime)) {
                (void)decodeCurrentFrame(*p.videoReader, p.videoCurrentTime);
            }
            if (!p.videoReader->isBufferEmpty()) {
                frametrace::stamp(_path.get(), p.videoCurrentTime.to_seconds(),
                                  frametrace::Stage::Decoded);
            }
        }
        if (videoRequest) {
            std::string key;
            io::VideoData data;
            bool found = false;
            if (_cache) {
                key =
                    io::getVideoCacheKey(_path, videoRequest->time, _options,
                                         io::getRequestKeyOptions(videoRequest->options, "FFmpeg"));
                const auto run = p.videoRun.find(key);
                if (run != p.videoRun.end()) {
                    // Answered in order with the requests still being filled, and cached then.
                    run->second.request = videoRequest;
                    run->second.data.time = videoRequest->time;
                    p.videoFinishing.push_back(std::move(run->second));
                    p.videoRun.erase(run);
                    found = true;
                } else if (_cache->getVideo(key, data)) {
                    videoRequest->promise.set_value(data);
                    found = true;
                }
            }
            if (!found) {
                // The decoder moves on: the frames of the last run that were not asked for go.
                p.videoRun.clear();
                skippedOptions = io::getRequestKeyOptions(videoRequest->options, "FFmpeg");
                if (seekNext || !sameTime(videoRequest->time, p.videoCurrentTime)) {
                    // A request in order after a release seeks for its new decoder only.
                    const bool moved = !sameTime(videoRequest->time, p.videoCurrentTime);
                    const bool backwards = moved && videoRequest->time < p.videoCurrentTime;
                    seekNext = false;
                    p.videoCurrentTime = videoRequest->time;
                    // Going backwards where every frame decodes on its own on frame threads
                    // and is an entry of the file's index, the decoder is given the packets
                    // last to first. Else decoding starts before the target, so the frames
                    // asked for next come from the run: a second before it, whatever the key
                    // frames, or, where every frame decodes on its own, as many frames as the
                    // decoder's threads decode at once.
                    bool started = true;
                    if (backwards && _cache && frameRate > 0.0) {
                        if (!p.videoReader->readBackwards(p.videoCurrentTime, started)) {
                            started = true;
                            const int64_t run = p.videoReader->getBackwardsRun();
                            const double back =
                                run > 0 ? static_cast<double>(run - 1) : std::ceil(frameRate);
                            const opentime::RationalTime seekTime = std::max(
                                p.info.videoTime.start_time(),
                                p.videoCurrentTime - opentime::RationalTime(back, frameRate));
                            p.videoReader->seekBackwards(seekTime, p.videoCurrentTime);
                        }
                    } else {
                        p.videoReader->seek(p.videoCurrentTime);
                    }
                    if (moved && started) {
                        ++p.videoSeekCount;
                    }
                }
                Private::Finishing finishing;
                // A frame of a damaged file that no seek reaches: its request gets the error,
                // and the reader goes on with the next one.
                finishing.error = decodeCurrentFrame(*p.videoReader, p.videoCurrentTime);
                data.time = videoRequest->time;
                data.layer = 0;
                if (!p.videoReader->isBufferEmpty()) {
                    const auto pending = p.videoReader->popPending();
                    data.image = pending.image;
                    finishing.ready = pending.ready;
                    frametrace::stamp(_path.get(), data.time.to_seconds(),
                                      frametrace::Stage::Decoded);
                } else if (!p.videoFailureLogged && p.info.videoTime.contains(videoRequest->time)) {
                    p.videoFailureLogged = true;
                    if (auto logSystem = _logSystem.lock()) {
                        logSystem->print(
                            string::Format("vl::io::ffmpeg::Read ({0}: {1})")
                                .arg(std::string(__FILE__))
                                .arg(__LINE__),
                            string::Format("{0}: Cannot decode frame {1}")
                                .arg(_path.get())
                                .arg(static_cast<int64_t>(
                                    (videoRequest->time - p.info.videoTime.start_time())
                                        .rescaled_to(frameRate)
                                        .value())),
                            log::Type::Error);
                    }
                }
                finishing.request = videoRequest;
                finishing.key = key;
                finishing.data = data;
                p.videoFinishing.push_back(std::move(finishing));
                p.videoCurrentTime += opentime::RationalTime(1.0, frameRate);
            }
        }
        if (logDue(p.videoLogTimer)) {
            logRequests(_logSystem, this, _path.get(), "Video", p.videoMutex, p.videoRequests);
        }
    }
}

void Read::_finishVideo(bool wait) {
    auto& finishing = _p->videoFinishing;
    if (finishing.empty()) {
        return;
    }
    const size_t inFlight = getCopiesInFlight(
        _p->info.video.empty() ? 0 : image::getDataByteCount(_p->info.video.front()));
    while (!finishing.empty()) {
        auto& front = finishing.front();
        if (front.error) {
            front.request->promise.set_exception(front.error);
            finishing.pop_front();
            continue;
        }
        if (front.ready.valid()) {
            if (!wait && finishing.size() <= inFlight &&
                front.ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return;
            }
            if (!front.ready.get()) {
                front.data.image.reset();
            }
            frametrace::stamp(_path.get(), front.data.time.to_seconds(), frametrace::Stage::Copied);
        }
        front.request->promise.set_value(front.data);
        frametrace::stamp(_path.get(), front.data.time.to_seconds(), frametrace::Stage::Answered);
        if (_cache) {
            _cache->addVideo(front.key, front.data);
        }
        finishing.pop_front();
    }
}

void Read::_audioThread() {
    auto& p = *_p;
    try {
        p.audioCurrentTime = p.info.audioTime.start_time();
        p.audioReader->start();
        p.audioLogTimer = std::chrono::steady_clock::now();
        const double sampleRate = static_cast<double>(p.info.audio.sampleRate);
        const size_t channelCount = p.info.audio.channelCount;
        const size_t byteCount = audio::getByteCount(p.info.audio.dataType);
        while (p.audioRunning) {
            std::shared_ptr<Private::AudioRequest> request;
            size_t sampleCount = 0;
            bool seek = false;
            {
                std::unique_lock<std::mutex> lock(p.audioMutex);
                if (p.audioRequests.empty()) {
                    p.audioCondition.wait_for(lock,
                                              std::chrono::milliseconds(p.options.requestTimeout),
                                              [&p] { return !p.audioRequests.empty(); });
                }
                if (!p.audioRequests.empty()) {
                    request = p.audioRequests.front();
                    p.audioRequests.pop_front();
                    const double count =
                        request->timeRange.duration().value_rescaled_to(sampleRate);
                    sampleCount = count > 0.0 ? static_cast<size_t>(count) : 0;
                    if (!sameTime(request->timeRange.start_time(), p.audioCurrentTime)) {
                        p.audioCurrentTime = request->timeRange.start_time();
                        seek = true;
                    }
                }
            }
            if (request) {
                std::string key;
                io::AudioData data;
                bool done = false;
                if (_cache) {
                    key =
                        io::getAudioCacheKey(_path, request->timeRange, _options,
                                             io::getRequestKeyOptions(request->options, "FFmpeg"));
                    if (_cache->getAudio(key, data)) {
                        p.audioCurrentTime += request->timeRange.duration();
                        request->promise.set_value(data);
                        done = true;
                        p.audioReaderBehind = !seek;
                    }
                }
                // A read that follows one answered from the cache starts where that one ended,
                // not where the reader's queue stopped.
                if (!done && p.audioReaderBehind) {
                    seek = true;
                }
                if (seek) {
                    p.audioReaderBehind = false;
                    p.audioReader->seek(p.audioCurrentTime);
                    ++p.audioSeekCount;
                }
                if (!done) {
                    const bool intersects = request->timeRange.intersects(p.info.audioTime);
                    size_t amount = sampleCount;
                    if (0 == amount) {
                        const double value =
                            p.options.audioBufferSize.value_rescaled_to(sampleRate);
                        amount = value > 0.0 ? static_cast<size_t>(value) : 0;
                    }
                    const double wanted =
                        request->timeRange.duration().value_rescaled_to(sampleRate);
                    while (intersects &&
                           static_cast<double>(p.audioReader->getBufferSize()) < wanted &&
                           p.audioReader->isValid() &&
                           p.audioReader->process(p.audioCurrentTime, amount)) {
                    }
                    data.time = request->timeRange.start_time();
                    const double resultValue = request->timeRange.duration().value();
                    const size_t resultCount =
                        resultValue > 0.0 ? static_cast<size_t>(resultValue) : 0;
                    data.audio = audio::Audio::create(p.info.audio, resultCount);
                    data.audio->zero();
                    if (intersects) {
                        size_t offset = 0;
                        if (request->timeRange.start_time() < p.info.audioTime.start_time()) {
                            const double value =
                                (p.info.audioTime.start_time() - request->timeRange.start_time())
                                    .value();
                            offset = value > 0.0 ? static_cast<size_t>(value) : 0;
                        }
                        if (offset < resultCount) {
                            p.audioReader->bufferCopy(data.audio->getData() +
                                                          offset * channelCount * byteCount,
                                                      resultCount - offset);
                        }
                    }
                    request->promise.set_value(data);
                    if (_cache) {
                        _cache->addAudio(key, data);
                    }
                    p.audioCurrentTime += request->timeRange.duration();
                }
            }
            if (logDue(p.audioLogTimer)) {
                logRequests(_logSystem, this, _path.get(), "Audio", p.audioMutex, p.audioRequests);
            }
        }
    } catch (const std::exception& e) {
        _logError(e);
        // A failed audio side answers what is queued and everything asked later at once, so
        // nobody waits for audio that will never come.
        _stopAudio();
    }
}

void Read::_stopAudio() {
    {
        std::unique_lock<std::mutex> lock(_p->audioMutex);
        _p->audioStopped = true;
    }
    _cancelAudioRequests();
}

void Read::_cancelVideoRequests() {
    std::list<std::shared_ptr<Private::InfoRequest>> infoRequests;
    std::list<std::shared_ptr<Private::VideoRequest>> videoRequests;
    {
        std::unique_lock<std::mutex> lock(_p->videoMutex);
        infoRequests = std::move(_p->infoRequests);
        _p->infoRequests.clear();
        videoRequests = std::move(_p->videoRequests);
        _p->videoRequests.clear();
    }
    for (auto& request : infoRequests) {
        request->promise.set_value(io::Info());
    }
    for (auto& request : videoRequests) {
        request->promise.set_value(io::VideoData());
    }
}

void Read::_cancelAudioRequests() {
    std::list<std::shared_ptr<Private::AudioRequest>> audioRequests;
    {
        std::unique_lock<std::mutex> lock(_p->audioMutex);
        audioRequests = std::move(_p->audioRequests);
        _p->audioRequests.clear();
    }
    for (auto& request : audioRequests) {
        request->promise.set_value(io::AudioData());
    }
}

} // namespace ffmpeg
} // namespace vl

/*
 * Answers requests for video frames and audio from an OTIO timeline on a thread of its own.
 * getVideo() and getAudio() queue a promise and return its future; the thread takes up requests as
 * far as the configured counts allow, starts their reads and fulfils each promise once they are
 * ready. What callers and thread exchange sits in _p->mutex under its lock, while the in-progress
 * lists in _p->thread belong to the running thread. A timeline passed to setTimeline() takes the
 * same way, and tick() announces it. Destruction stops the thread, which answers what is left
 * before it ends.
 */
#include "engine/timeline/TimelinePrivate.h"

#include "engine/timeline/Util.h"

#include "engine/core/Context.h"
#include "engine/core/OS.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Redact.h"

#include <sstream>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

// The address in the log prefix tells the lines of several timelines apart.
std::string pointerText(const void* p) {
    std::stringstream ss;
    ss << p;
    return ss.str();
}

} // namespace

void Timeline::_init(const otio::SerializableObject::Retainer<otio::Timeline>& otioTimeline,
                     const std::shared_ptr<system::Context>& context, const Options& options) {
    _p->logPrefix = string::Format("vl::timeline::Timeline {0}").arg(pointerText(this));
    {
        // These lines show the options as the caller passed them; the audio defaults filled in
        // further down go into _p->options and do not appear here.
        std::vector<std::string> lines;
        lines.push_back(
            string::Format("    File sequence audio: {0}").arg(options.fileSequenceAudio));
        lines.push_back(string::Format("    File sequence audio file name: {0}")
                            .arg(options.fileSequenceAudioFileName));
        lines.push_back(string::Format("    File sequence audio directory: {0}")
                            .arg(options.fileSequenceAudioDirectory));
        lines.push_back(string::Format("    Video request count: {0}")
                            .arg(static_cast<uint64_t>(options.videoRequestCount)));
        lines.push_back(string::Format("    Audio request count: {0}")
                            .arg(static_cast<uint64_t>(options.audioRequestCount)));
        lines.push_back(string::Format("    Request timeout: {0}ms")
                            .arg(static_cast<int64_t>(options.requestTimeout.count())));
        lines.push_back(string::Format("    Reader idle timeout: {0}ms")
                            .arg(static_cast<int64_t>(options.readerIdleTimeout.count())));
        // Decryption keys and initialisation vectors never reach the log.
        for (const auto& i : io::redactOptions(options.ioOptions)) {
            lines.push_back(string::Format("    AV I/O {0}: {1}").arg(i.first).arg(i.second));
        }
        lines.push_back(string::Format("    Path max number digits: {0}")
                            .arg(static_cast<uint64_t>(options.pathOptions.maxNumberDigits)));
        std::string text;
        for (const auto& line : lines) {
            text += "\n" + line;
        }
        if (context) {
            context->log(_p->logPrefix, text, log::Type::Message);
        }
    }

    _p->context = context;
    _p->otioTimeline = otioTimeline;
    _p->timelineChanges = observer::Value<bool>::create(false);

    // The paths come from the timeline's own metadata. The pointer form of any_cast gives null for
    // a value of another type instead of throwing, so such metadata is passed over. audioPath is
    // looked up once path has been found; on its own it is ignored.
    if (otioTimeline) {
        const auto i = otioTimeline->metadata().find("Velorin");
        if (i != otioTimeline->metadata().end()) {
            if (const auto* dict = std::any_cast<otio::AnyDictionary>(&i->second)) {
                std::string value;
                if (dict->get_if("path", &value)) {
                    _p->path = file::Path(value);
                    if (dict->get_if("audioPath", &value)) {
                        _p->audioPath = file::Path(value);
                    }
                }
            }
        }
    }

    // Copied before the track loops, because the audio loop adds its defaults to this copy.
    _p->options = options;
    _p->thread.cache.setMax(10);
    _p->timeRange = timeline::getTimeRange(otioTimeline);

    if (otioTimeline && otioTimeline->tracks()) {
        // Tracks are tried in order, and the first audio track that yields information decides the
        // format. One that yields none is passed over.
        for (const auto& child : otioTimeline->tracks()->children()) {
            if (auto track = dynamic_cast<const otio::Track*>(child.value)) {
                if (otio::Track::Kind::audio == track->kind() && _p->getAudioInfo(track)) {
                    auto& ioOptions = _p->options.ioOptions;
                    const auto& audio = _p->ioInfo.audio;
                    // Values set by the caller win. Otherwise the track's format becomes the
                    // default: stereo at 48000 Hz gives "2" for the channel count and "48000" for
                    // the sample rate.
                    if (!ioOptions.count("FFmpeg/AudioChannelCount")) {
                        ioOptions["FFmpeg/AudioChannelCount"] =
                            string::Format("{0}").arg(static_cast<uint64_t>(audio.channelCount));
                    }
                    if (!ioOptions.count("FFmpeg/AudioDataType")) {
                        ioOptions["FFmpeg/AudioDataType"] =
                            string::Format("{0}").arg(audio.dataType);
                    }
                    if (!ioOptions.count("FFmpeg/AudioSampleRate")) {
                        ioOptions["FFmpeg/AudioSampleRate"] =
                            string::Format("{0}").arg(static_cast<uint64_t>(audio.sampleRate));
                    }
                    break;
                }
            }
        }
        // This loop comes second, so getVideoInfo() runs with the audio options already filled in.
        for (const auto& child : otioTimeline->tracks()->children()) {
            if (auto track = dynamic_cast<const otio::Track*>(child.value)) {
                if (otio::Track::Kind::video == track->kind() && _p->getVideoInfo(track)) {
                    break;
                }
            }
        }
    }

    if (context) {
        // Without readable video the list is empty and has no element 0, so a default Info is
        // logged.
        const image::Info videoInfo =
            !_p->ioInfo.video.empty() ? _p->ioInfo.video[0] : image::Info();
        context->log(_p->logPrefix,
                     string::Format("\n    Time range: {0}\n    Video: {1} {2}\n"
                                    "    Audio: {3} {4} {5}")
                         .arg(_p->timeRange)
                         .arg(videoInfo.size)
                         .arg(videoInfo.pixelType)
                         .arg(static_cast<uint64_t>(_p->ioInfo.audio.channelCount))
                         .arg(_p->ioInfo.audio.dataType)
                         .arg(static_cast<uint64_t>(_p->ioInfo.audio.sampleRate)),
                     log::Type::Message);
    }

    // Readers of the media's information that no clip took are closed here.
    _p->probes.clear();

    // The thread starts with the timeline it was made with: that is no change to announce, and
    // announcing it would make a player drop the first frames it has just asked for.
    _p->thread.otioTimeline = otioTimeline;
    // Done on the creating thread while the request thread does not exist yet, so its state needs
    // no lock here. Later layouts are made by requests().
    _p->layOutTracks();
    // Has to be set before the thread starts: the loop tests it first and would otherwise go
    // straight to finishRequests().
    _p->thread.running.store(true);
    // The lambda holds a bare this, which stays valid because the destructor joins the thread
    // before _p goes. A shared pointer here would keep the timeline alive, and its destructor
    // would not run.
    _p->thread.thread = std::thread([this] {
        os::setThreadName("vl timeline");
        _p->thread.logTimer = std::chrono::steady_clock::now();
        while (_p->thread.running.load()) {
            _p->tick();
        }
        // Runs on the same thread after the last pass, so nothing else works on the requests in
        // progress while they are answered.
        _p->finishRequests();
    });
}

Timeline::Timeline()
    : _p(new Private) {}

Timeline::~Timeline() {
    // The flag does not wake the condition variable: an idle thread sees it when its wait of
    // requestTimeout runs out, and the join lasts until then. joinable() is false if _init() did
    // not get as far as starting the thread.
    _p->thread.running.store(false);
    if (_p->thread.thread.joinable()) {
        _p->thread.thread.join();
    }
}

std::shared_ptr<Timeline>
Timeline::create(const otio::SerializableObject::Retainer<otio::Timeline>& timeline,
                 const std::shared_ptr<system::Context>& context, const Options& options) {
    // The request thread is already running when the timeline is returned, so requests can follow
    // at once.
    auto out = std::shared_ptr<Timeline>(new Timeline);
    out->_init(timeline, context, options);
    return out;
}

const std::weak_ptr<system::Context>& Timeline::getContext() const {
    // The pointer is weak, so a timeline does not keep its context alive; a caller has to lock it
    // and allow for null.
    return _p->context;
}

const otio::SerializableObject::Retainer<otio::Timeline>& Timeline::getTimeline() const {
    return _p->otioTimeline;
}

std::shared_ptr<observer::IValue<bool>> Timeline::observeTimelineChanges() const {
    // Set by tick(), so observers are called on the thread that calls tick().
    return _p->timelineChanges;
}

void Timeline::setTimeline(const otio::SerializableObject::Retainer<otio::Timeline>& timeline) {
    // This is the callers' copy, which getTimeline() returns. The one in _p->mutex is a mailbox
    // that the request thread empties: of two timelines set before it looks, the later one counts.
    // No wake-up is sent, so an idle thread finds the timeline when its wait times out.
    _p->otioTimeline = timeline;
    std::unique_lock<std::mutex> lock(_p->mutex.mutex);
    if (!_p->mutex.stopped) {
        _p->mutex.otioTimeline = timeline;
    }
}

const file::Path& Timeline::getPath() const {
    return _p->path;
}

const file::Path& Timeline::getAudioPath() const {
    return _p->audioPath;
}

const Options& Timeline::getOptions() const {
    return _p->options;
}

const opentime::TimeRange& Timeline::getTimeRange() const {
    return _p->timeRange;
}

const io::Info& Timeline::getIOInfo() const {
    return _p->ioInfo;
}

VideoRequest Timeline::getVideo(const opentime::RationalTime& time, const io::Options& options,
                                RequestPlace place) {
    // The batch of one is a temporary, so its request is moved out together with its future.
    return std::move(getVideo(std::vector<opentime::RationalTime>{time}, options, place).front());
}

std::vector<VideoRequest> Timeline::getVideo(const std::vector<opentime::RationalTime>& times,
                                             const io::Options& options, RequestPlace place) {
    std::list<std::shared_ptr<Private::VideoRequest>> requests;
    std::vector<VideoRequest> out;
    out.reserve(times.size());
    // One copy of the options serves the whole batch.
    const auto shared = std::make_shared<const io::Options>(options);
    for (const auto& time : times) {
        auto request = std::make_shared<Private::VideoRequest>();
        // Video and audio draw on one counter, so an id names a single request of either kind:
        // after 4, two frames get 5 and 6, and the next audio request gets 7.
        request->id = ++_p->requestId;
        request->time = time;
        request->options = shared;
        VideoRequest item;
        item.id = request->id;
        item.future = request->promise.get_future();
        out.push_back(std::move(item));
        requests.push_back(std::move(request));
    }
    bool valid = false;
    {
        // The requests were built beforehand, so the lock is held just for the splice.
        std::unique_lock<std::mutex> lock(_p->mutex.mutex);
        if (!_p->mutex.stopped) {
            valid = true;
            auto& queue = _p->mutex.videoRequests;
            // The batch moves in as a block and keeps its order even in front: 10 and 11 placed
            // first before a waiting 5 give 10, 11, 5. The splice also empties the local list,
            // which stays filled when the timeline has stopped.
            queue.splice(RequestPlace::First == place ? queue.begin() : queue.end(), requests);
        }
    }
    if (valid) {
        if (!out.empty()) {
            _p->thread.cv.notify_one();
        }
    } else {
        // The thread no longer takes requests, so these are answered here. The invalid time tells
        // the caller that they were refused.
        for (auto& request : requests) {
            VideoData data;
            data.time = time::invalidTime;
            request->promise.set_value(data);
        }
    }
    return out;
}

AudioRequest Timeline::getAudio(double seconds, const io::Options& options) {
    auto request = std::make_shared<Private::AudioRequest>();
    request->id = ++_p->requestId;
    request->seconds = seconds;
    request->options = options;
    AudioRequest out;
    out.id = request->id;
    out.future = request->promise.get_future();
    bool valid = false;
    {
        std::unique_lock<std::mutex> lock(_p->mutex.mutex);
        if (!_p->mutex.stopped) {
            valid = true;
            // Audio has no request place and joins at the back.
            _p->mutex.audioRequests.push_back(request);
        }
    }
    if (valid) {
        _p->thread.cv.notify_one();
    } else {
        AudioData data;
        // Minus one marks a refused request, as the invalid time does in getVideo().
        data.seconds = -1.0;
        request->promise.set_value(data);
    }
    return out;
}

void Timeline::cancelRequests(const std::vector<uint64_t>& ids) {
    // The removed promises are destroyed after the lock is released.
    std::list<std::shared_ptr<Private::VideoRequest>> video;
    std::list<std::shared_ptr<Private::AudioRequest>> audio;
    const std::set<uint64_t> idSet(ids.begin(), ids.end());
    std::unique_lock<std::mutex> lock(_p->mutex.mutex);
    // Ids are struck off as their requests are found waiting, and the rest go to the request
    // thread. With 5 waiting and 6 started, cancelling both removes 5 here and passes on 6. Ids of
    // audio or of answered requests may remain as well; they match no video request and are
    // cleared on the next pass.
    std::set<uint64_t> started = idSet;
    for (auto i = _p->mutex.videoRequests.begin(); i != _p->mutex.videoRequests.end();) {
        if (idSet.count((*i)->id)) {
            started.erase((*i)->id);
            // A removed request gets no value: once its promise is destroyed, get() on its future
            // throws std::future_error with broken_promise.
            video.push_back(*i);
            i = _p->mutex.videoRequests.erase(i);
        } else {
            ++i;
        }
    }
    // The others may be in progress: the request thread cancels their reads on its next pass.
    if (!_p->mutex.stopped) {
        _p->mutex.cancelledVideo.insert(started.begin(), started.end());
    }
    // Audio can be cancelled while it waits. A started audio request runs to its end and is
    // answered.
    for (auto i = _p->mutex.audioRequests.begin(); i != _p->mutex.audioRequests.end();) {
        if (idSet.count((*i)->id)) {
            audio.push_back(*i);
            i = _p->mutex.audioRequests.erase(i);
        } else {
            ++i;
        }
    }
    lock.unlock();
}

// The flag is read and cleared under the lock, but observers are told after its release, so one of
// them can call getVideo() or setTimeline() without blocking on the mutex. Several changes between
// two calls make one notification.
void Timeline::tick() {
    bool changed = false;
    {
        std::unique_lock<std::mutex> lock(_p->mutex.mutex);
        changed = _p->mutex.otioTimelineChanged;
        _p->mutex.otioTimelineChanged = false;
    }
    if (changed) {
        _p->timelineChanges->setAlways(true);
    }
}

void Timeline::Private::logMessage(const std::string& prefix, const std::string& text,
                                   vl::log::Type type) const {
    // The request thread can outlive the context; the message is then dropped.
    if (auto c = context.lock()) {
        c->log(prefix, text, type);
    }
}

void Timeline::Private::tick() {
    const auto t0 = std::chrono::steady_clock::now();
    requests();
    auto t1 = std::chrono::steady_clock::now();
    const float diff =
        static_cast<float>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - thread.logTimer).count()) /
        1e9F;
    // 10.2 seconds since the last report are 10200000000 ns, or 10.2 after the division, so a
    // report is due.
    if (diff > 10.F) {
        thread.logTimer = t1;
        if (context.lock()) {
            size_t videoRequestsSize = 0;
            size_t audioRequestsSize = 0;
            {
                // The waiting queues are shared with callers and need the lock. The in-progress
                // lists belong to this thread and are read below without it.
                std::unique_lock<std::mutex> lock(mutex.mutex);
                videoRequestsSize = mutex.videoRequests.size();
                audioRequestsSize = mutex.audioRequests.size();
            }
            logMessage(string::Format("vl::timeline::Timeline {0}").arg(pointerText(this)),
                       string::Format(
                           "\n    Path: {0}\n    Video requests: {1}, {2} in-progress, {3} max\n"
                           "    Audio requests: {4}, {5} in-progress, {6} max")
                           .arg(path.get())
                           .arg(static_cast<uint64_t>(videoRequestsSize))
                           .arg(static_cast<uint64_t>(thread.videoRequestsInProgress.size()))
                           .arg(static_cast<uint64_t>(options.videoRequestCount))
                           .arg(static_cast<uint64_t>(audioRequestsSize))
                           .arg(static_cast<uint64_t>(thread.audioRequestsInProgress.size()))
                           .arg(static_cast<uint64_t>(options.audioRequestCount)));
        }
        // Taken again so that the time spent on logging also lies between t0 and t1.
        t1 = std::chrono::steady_clock::now();
    }
    // With requests in progress the wait in requests() ends at once, so this sleep sets the pace
    // at which their futures are polled.
    time::sleep(std::chrono::milliseconds(5), t0, t1);
}

namespace {

template <typename T>
bool isReadyOrEmpty(const std::future<T>& future) {
    // wait_for() on a future without shared state is undefined, so validity is tested first and an
    // unused future counts as done. The zero wait polls without blocking.
    return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

// One round of the request thread. Under the lock it just moves requests and the timeline into its
// own hands; laying out tracks, cancelling, starting and answering happen afterwards, so callers
// are not held up by them.
void Timeline::Private::requests() {
    std::list<std::shared_ptr<VideoRequest>> newVideoRequests;
    std::list<std::shared_ptr<AudioRequest>> newAudioRequests;
    std::list<std::shared_ptr<VideoRequest>> cancelledVideo;
    bool newTimeline = false;
    {
        std::unique_lock<std::mutex> lock(mutex.mutex);
        // A request in progress ends the wait too, since its futures have to be polled. The
        // timeout brings an idle thread back to the loop in _init(), which tests the running flag.
        thread.cv.wait_for(lock, options.requestTimeout, [this] {
            return mutex.otioTimeline || !mutex.videoRequests.empty() ||
                   !thread.videoRequestsInProgress.empty() || !mutex.audioRequests.empty() ||
                   !thread.audioRequestsInProgress.empty();
        });
        // Cancelled requests in progress: their reads are cancelled before any later request
        // starts, so no reader serves a frame nobody waits for ahead of the new ones.
        if (!mutex.cancelledVideo.empty()) {
            for (const auto& request : thread.videoRequestsInProgress) {
                if (!request->cancelled && mutex.cancelledVideo.count(request->id)) {
                    // Requests are marked here before isStillWanted() is asked, so two that are
                    // cancelled together do not keep each other's reads alive.
                    request->cancelled = true;
                    cancelledVideo.push_back(request);
                }
            }
            mutex.cancelledVideo.clear();
        }
        // The mailbox is emptied, and the changed flag leaves the announcement to Timeline::tick()
        // on the caller's side.
        if (mutex.otioTimeline) {
            thread.otioTimeline = mutex.otioTimeline;
            mutex.otioTimeline = nullptr;
            mutex.otioTimelineChanged = true;
            newTimeline = true;
        }
        // Requests in progress count towards the limit, cancelled ones included until they are
        // answered. With a limit of 16, 14 in progress and 5 waiting, 2 are taken and 3 stay
        // queued.
        while (!mutex.videoRequests.empty() &&
               newVideoRequests.size() + thread.videoRequestsInProgress.size() <
                   options.videoRequestCount) {
            newVideoRequests.push_back(mutex.videoRequests.front());
            mutex.videoRequests.pop_front();
        }
        while (!mutex.audioRequests.empty() &&
               newAudioRequests.size() + thread.audioRequestsInProgress.size() <
                   options.audioRequestCount) {
            newAudioRequests.push_back(mutex.audioRequests.front());
            mutex.audioRequests.pop_front();
        }
    }

    if (newTimeline) {
        // Comes before startVideo() and startAudio(), so the requests taken in this round start on
        // the new tracks.
        layOutTracks();
    }
    closeIdleReaders();

    // A read its reader has started completes there (and reaches the I/O cache); the others
    // are answered empty at once, so the request is answered without their images. A reader
    // cancels by time and options: a frame that a request still wanted also asked of that
    // reader (a clip used twice) is left to complete.
    const auto isStillWanted = [this](const ReaderVideo& read) {
        for (const auto& request : thread.videoRequestsInProgress) {
            if (request->cancelled) {
                continue;
            }
            for (const auto& layerData : request->layerData) {
                for (const auto& other : layerData.reads) {
                    // Value and rate are compared separately: frame 24 at rate 24 and frame 48 at
                    // rate 48 are both second 1 but count as different reads.
                    if (read.read == other.read && read.time.value() == other.time.value() &&
                        read.time.rate() == other.time.rate() && read.options == other.options) {
                        return true;
                    }
                }
            }
        }
        return false;
    };
    for (const auto& request : cancelledVideo) {
        for (const auto& layerData : request->layerData) {
            for (const auto& read : layerData.reads) {
                if (!isStillWanted(read)) {
                    read.read->cancelVideo(read.time, read.options);
                }
            }
        }
    }
    // This drops the extra references. The requests themselves stay in progress and are answered
    // below once their futures are ready.
    cancelledVideo.clear();

    for (const auto& request : newVideoRequests) {
        startVideo(request);
        thread.videoRequestsInProgress.push_back(request);
    }
    for (const auto& request : newAudioRequests) {
        startAudio(request);
        thread.audioRequestsInProgress.push_back(request);
    }

    // Each request is answered as soon as its own reads are done, so a later one can overtake an
    // earlier one.
    for (auto i = thread.videoRequestsInProgress.begin();
         i != thread.videoRequestsInProgress.end();) {
        // Starts as true, so a request without layers is answered in the same round that started
        // it.
        bool ready = true;
        for (const auto& layerData : (*i)->layerData) {
            ready &= isReadyOrEmpty(layerData.image) && isReadyOrEmpty(layerData.imageB);
        }
        if (ready) {
            (*i)->promise.set_value(finishVideo(*i));
            i = thread.videoRequestsInProgress.erase(i);
        } else {
            ++i;
        }
    }
    for (auto i = thread.audioRequestsInProgress.begin();
         i != thread.audioRequestsInProgress.end();) {
        bool ready = true;
        for (const auto& layerData : (*i)->layerData) {
            ready &= isReadyOrEmpty(layerData.audio);
        }
        if (ready) {
            (*i)->promise.set_value(finishAudio(*i));
            i = thread.audioRequestsInProgress.erase(i);
        } else {
            ++i;
        }
    }
}

void Timeline::Private::finishRequests() {
    std::list<std::shared_ptr<VideoRequest>> videoRequests;
    std::list<std::shared_ptr<AudioRequest>> audioRequests;
    {
        std::unique_lock<std::mutex> lock(mutex.mutex);
        // Set in the same locked step that empties the queues: a request queued before it is taken
        // over here, and one made after it is refused by getVideo() or getAudio().
        mutex.stopped = true;
        videoRequests = std::move(mutex.videoRequests);
        audioRequests = std::move(mutex.audioRequests);
    }
    // Started requests go in front and are answered first. Those still waiting were not given
    // layers by startVideo(), so they return their time and no images.
    videoRequests.splice(videoRequests.begin(), thread.videoRequestsInProgress);
    audioRequests.splice(audioRequests.begin(), thread.audioRequestsInProgress);
    for (auto& request : videoRequests) {
        VideoData data;
        data.time = request->time;
        for (auto& layerData : request->layerData) {
            VideoLayer layer;
            // Results are fetched from valid futures; a layer without one keeps its default image.
            if (layerData.image.valid()) {
                layer.image = getResult(layerData.image).image;
            }
            if (layerData.imageB.valid()) {
                layer.imageB = getResult(layerData.imageB).image;
            }
            layer.transition = layerData.transition;
            layer.transitionValue = layerData.transitionValue;
            data.layers.push_back(layer);
        }
        request->promise.set_value(data);
    }
    for (auto& request : audioRequests) {
        AudioData data;
        // The requested seconds are kept, unlike the -1 of a refused request.
        data.seconds = request->seconds;
        for (auto& layerData : request->layerData) {
            AudioLayer layer;
            if (layerData.audio.valid()) {
                layer.audio = getResult(layerData.audio).audio;
            }
            data.layers.push_back(layer);
        }
        request->promise.set_value(data);
    }
}

} // namespace timeline
} // namespace vl

// The player's cache of frames and audio seconds around the current time.
#include "engine/timeline/PlayerPrivate.h"

#include "engine/core/Format.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <set>

namespace vl {
namespace timeline {

namespace {

//! How often a frame or an audio second whose read failed is asked for again before it is
//! cached empty, so that playback goes on past it.
constexpr int readAttempts = 3;

//! The most frames one pass of the cache asks for (see `Player::Private::cacheUpdate`).
constexpr size_t maxFramesAskedPerPass = 256;

//! A cache length over the parts of the window, in frames at the rate (not floored).
double toFrames(const opentime::RationalTime& time, double parts, double rate) {
    double value = time.value() / parts;
    if (time.rate() != rate) {
        value = value * rate / time.rate();
    }
    return value;
}

//! Whole frames of a length: floored, but a length a rounding error short of a whole frame
//! (14 frames given as 14/24 s) counts that frame.
double wholeFrames(double frames) {
    return std::floor(frames + 1.0e-9);
}

bool contains(const std::vector<opentime::TimeRange>& ranges, const opentime::RationalTime& time) {
    const double seconds = time.to_seconds();
    for (const auto& range : ranges) {
        if (range.start_time().to_seconds() <= seconds &&
            seconds < range.end_time_exclusive().to_seconds()) {
            return true;
        }
    }
    return false;
}

template <typename T>
bool isReady(const std::future<T>& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

//! A count of frames or seconds as an integer; 0 for one that no integer holds.
int64_t toCount(double value) {
    constexpr double limit = 4611686018427387904.0; // 2^62
    return std::isfinite(value) && std::fabs(value) < limit ? std::llround(value) : 0;
}

//! The frame times of a range in request order: from the start up for Forward, from the
//! inclusive end down for Reverse. At most `limit` frames, the cache's window, whatever the
//! range claims; none past a time where adding a frame no longer changes the value.
//! `skip`, when given, names the last frame of a run that holds a time (whose frames are left
//! out, counted towards the limit as if they were there).
std::vector<opentime::RationalTime>
getFrames(const opentime::TimeRange& range, CacheDirection direction, size_t limit,
          const std::function<std::optional<opentime::RationalTime>(const opentime::RationalTime&)>&
              skip = {}) {
    std::vector<opentime::RationalTime> out;
    const double rate = range.duration().rate();
    const opentime::RationalTime start = range.start_time();
    const double end = range.end_time_inclusive().value_rescaled_to(rate);
    const double first = start.value_rescaled_to(rate);
    if (!(rate > 0.0) || !std::isfinite(first) || !std::isfinite(end)) {
        return out;
    }
    double walked = 0.0;
    const double most = static_cast<double>(limit);
    for (double value = first; value <= end && walked < most; value += 1.0) {
        const opentime::RationalTime time(value, rate);
        if (skip) {
            if (const auto last = skip(time)) {
                // The run's frames are passed over at once.
                const double next = std::floor(last->value_rescaled_to(rate) + 1.0e-9);
                if (next > value && std::isfinite(next)) {
                    walked += next - value + 1.0;
                    value = next;
                    continue;
                }
            }
        }
        out.push_back(time);
        walked += 1.0;
        if (value + 1.0 == value) {
            break;
        }
    }
    if (CacheDirection::Reverse == direction) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

//! A request whose frame is at hand already.
VideoRequest readyRequest(const VideoData& frame) {
    std::promise<VideoData> promise;
    VideoRequest out;
    out.future = promise.get_future();
    promise.set_value(frame);
    return out;
}

//! Whether a request is in flight on a timeline (not a frame at hand, not a slot to ask for).
bool inFlight(const VideoRequest& request) {
    return request.id != 0 && request.future.valid();
}

} // namespace

const Player::Private::Thread::MissingRun*
Player::Private::missingRunAt(const opentime::RationalTime& time) const {
    auto i = thread.missingVideo.upper_bound(time);
    if (i == thread.missingVideo.begin()) {
        return nullptr;
    }
    --i;
    return time.to_seconds() <= i->second.last.to_seconds() ? &i->second : nullptr;
}

void Player::Private::eraseMissingRuns(const opentime::RationalTime& first,
                                       const opentime::RationalTime& last) {
    const double from = first.to_seconds();
    const double to = last.to_seconds();
    std::erase_if(thread.missingVideo, [from, to](const auto& i) {
        return i.first.to_seconds() <= to && from <= i.second.last.to_seconds();
    });
}

bool Player::Private::videoCached(const opentime::RationalTime& time) const {
    return thread.videoDataCache.count(time) || missingRunAt(time);
}

bool Player::Private::cachedVideo(const opentime::RationalTime& time,
                                  std::vector<VideoData>& out) const {
    const auto i = thread.videoDataCache.find(time);
    if (i != thread.videoDataCache.end()) {
        out = i->second;
        return true;
    }
    if (const auto* run = missingRunAt(time)) {
        out = run->frames;
        for (auto& frame : out) {
            frame.time = time;
        }
        return true;
    }
    return false;
}

double Player::Private::cacheFramesAhead(double rate) const {
    const double parts = 1.0 + static_cast<double>(thread.compare.size());
    return wholeFrames(toFrames(thread.cacheOptions.readAhead, parts, rate));
}

void Player::Private::cacheUpdate() {
    const double rate = timeRange.duration().rate();
    if (!(rate > 0.0)) {
        return;
    }
    const bool stopped = Playback::Stop == thread.playback;
    if (stopped && thread.atRest && restInputsHold()) {
        return;
    }
    const Thread::CacheInputs inputs{
        thread.currentTime, thread.inOutRange,  thread.cacheDirection, thread.compare,
        thread.compareTime, thread.ioOptions,   thread.videoLayer,     thread.compareVideoLayers,
        thread.audioOffset, thread.cacheOptions};
    const CacheWindow window = cacheWindow(rate);
    // Whether this pass dropped, asked for or took anything.
    bool changed = cacheDrop(window);
    if (!ioInfo.video.empty()) {
        changed = cacheAskVideo(window, inputs) || changed;
    }
    if (hasAudioInfo(ioInfo.audio)) {
        changed = cacheAskAudio(window) || changed;
    }
    changed = cacheTakeVideo() || changed;
    changed = cacheTakeAudio(window.timeRangeStart) || changed;
    thread.cacheChanged = thread.cacheChanged || changed;
    thread.picksKept = thread.picksKept && !changed;
    cacheReport(window);
    // A pass that did nothing left nothing missing: a frame whose read failed was taken by a
    // pass that changed something, and the next pass asks for it again.
    thread.atRest = stopped && !changed && thread.videoDataRequests.empty() &&
                    thread.audioDataRequests.empty() && !thread.cacheChanged;
    thread.restInputs = inputs;
}

bool Player::Private::restInputsHold() const {
    const Thread::CacheInputs& rest = thread.restInputs;
    return rest.currentTime == thread.currentTime && rest.inOutRange == thread.inOutRange &&
           rest.direction == thread.cacheDirection && rest.compare == thread.compare &&
           rest.compareTime == thread.compareTime && rest.ioOptions == thread.ioOptions &&
           rest.videoLayer == thread.videoLayer &&
           rest.compareVideoLayers == thread.compareVideoLayers &&
           rest.audioOffset == thread.audioOffset && rest.cacheOptions == thread.cacheOptions;
}

bool Player::Private::CacheWindow::inAudioWindow(int64_t second) const {
    const opentime::TimeRange range(
        opentime::RationalTime(static_cast<double>(second) + timeRangeStart, 1.0),
        opentime::RationalTime(1.0, 1.0));
    return std::any_of(audioRanges.begin(), audioRanges.end(),
                       [&range](const opentime::TimeRange& r) { return range.intersects(r); });
}

Player::Private::CacheWindow Player::Private::cacheWindow(double rate) const {
    CacheWindow w;
    w.rate = rate;
    w.currentTime = thread.currentTime;
    w.direction = thread.cacheDirection;
    w.inOutRange = thread.inOutRange;
    w.timeRangeStart = timeRange.start_time().to_seconds();
    const opentime::RationalTime& currentTime = w.currentTime;
    const CacheDirection direction = w.direction;
    const opentime::TimeRange& inOutRange = w.inOutRange;

    // The window around the current time, shared by the timeline and the compare timelines.
    const double parts = 1.0 + static_cast<double>(thread.compare.size());
    w.readAheadFrames = toFrames(thread.cacheOptions.readAhead, parts, rate);
    w.readBehindFrames = toFrames(thread.cacheOptions.readBehind, parts, rate);
    w.readAhead = opentime::RationalTime(cacheFramesAhead(rate), rate);
    w.readBehind = opentime::RationalTime(wholeFrames(w.readBehindFrames), rate);
    const opentime::TimeRange window =
        CacheDirection::Forward == direction
            ? opentime::TimeRange::range_from_start_end_time_inclusive(currentTime - w.readBehind,
                                                                       currentTime + w.readAhead)
            : opentime::TimeRange::range_from_start_end_time_inclusive(currentTime - w.readAhead,
                                                                       currentTime + w.readBehind);
    w.videoRanges = loopCache(window, inOutRange, direction);
    w.videoRanges.insert(
        w.videoRanges.begin(),
        opentime::TimeRange(currentTime, opentime::RationalTime(1.0, currentTime.rate())));

    // The audio window, moved earlier by the audio offset.
    const opentime::RationalTime audioOffset(thread.audioOffset * rate, rate);
    w.audioWindow = opentime::TimeRange(window.start_time() - audioOffset, window.duration());
    const opentime::TimeRange audioInOutRange =
        opentime::TimeRange::range_from_start_end_time_inclusive(
            inOutRange.start_time() - audioOffset, inOutRange.end_time_inclusive() - audioOffset);
    w.audioRanges = loopCache(w.audioWindow, audioInOutRange, direction);
    return w;
}

bool Player::Private::cacheDrop(const CacheWindow& w) {
    bool changed = false;
    const auto& videoRanges = w.videoRanges;
    if (std::erase_if(thread.videoDataCache,
                      [&videoRanges](const auto& i) { return !contains(videoRanges, i.first); })) {
        changed = true;
    }
    for (auto i = thread.relinkedVideo.begin(); i != thread.relinkedVideo.end();) {
        if (contains(videoRanges, i->first)) {
            ++i;
        } else {
            cancelVideo(i->second);
            i = thread.relinkedVideo.erase(i);
            changed = true;
        }
    }
    std::erase_if(thread.videoErrors,
                  [&videoRanges](const auto& i) { return !contains(videoRanges, i.first); });
    std::erase_if(thread.missingVideo, [&videoRanges](const auto& i) {
        const double first = i.first.to_seconds();
        const double last = i.second.last.to_seconds();
        return std::none_of(videoRanges.begin(), videoRanges.end(), [&](const auto& range) {
            return first < range.end_time_exclusive().to_seconds() &&
                   range.start_time().to_seconds() <= last;
        });
    });
    {
        std::unique_lock<std::mutex> lock(audioMutex.mutex);
        if (std::erase_if(audioMutex.audioDataCache,
                          [&w](const auto& i) { return !w.inAudioWindow(i.first); })) {
            changed = true;
        }
    }
    std::erase_if(thread.audioErrors, [&w](const auto& i) { return !w.inAudioWindow(i.first); });
    return changed;
}

bool Player::Private::cacheAskFrames(const CacheWindow& w, const std::vector<io::Options>& options,
                                     const std::vector<opentime::RationalTime>& times) {
    // The current frame goes before whatever read-ahead the timeline still has queued from
    // earlier passes (thousands of frames across many clips); the others after it.
    struct Asks {
        std::vector<opentime::RationalTime> times;
        std::vector<VideoRequest*> requests;
    };
    bool changed = false;
    std::vector<Asks> currentAsks(options.size());
    std::vector<Asks> laterAsks(options.size());
    for (const auto& time : times) {
        // A frame kept from before the compare timelines changed asks only for what it misses.
        std::vector<VideoRequest> kept(options.size());
        const auto relinked = thread.relinkedVideo.find(time);
        if (relinked != thread.relinkedVideo.end()) {
            kept = std::move(relinked->second);
            thread.relinkedVideo.erase(relinked);
        }
        auto& requests = thread.videoDataRequests[time];
        requests = std::move(kept);
        const bool current = std::abs((time - w.currentTime).to_seconds()) * w.rate < 1.0;
        auto& asks = current ? currentAsks : laterAsks;
        for (size_t i = 0; i < requests.size() && i < options.size(); ++i) {
            if (requests[i].future.valid()) {
                continue;
            }
            asks[i].times.push_back(
                i > 0 ? timeline::getCompareTime(time, timeRange,
                                                 thread.compare[i - 1]->getTimeRange(),
                                                 thread.compareTime)
                      : time);
            asks[i].requests.push_back(&requests[i]);
        }
        changed = true;
    }
    for (const auto place : {Timeline::RequestPlace::First, Timeline::RequestPlace::Last}) {
        auto& asks = Timeline::RequestPlace::First == place ? currentAsks : laterAsks;
        for (size_t i = 0; i < asks.size(); ++i) {
            if (asks[i].times.empty()) {
                continue;
            }
            const auto& asked = i > 0 ? thread.compare[i - 1] : timeline;
            std::vector<VideoRequest> made = asked->getVideo(asks[i].times, options[i], place);
            for (size_t k = 0; k < made.size(); ++k) {
                *asks[i].requests[k] = std::move(made[k]);
            }
        }
    }
    return changed;
}

bool Player::Private::cacheAskVideo(const CacheWindow& w, const Thread::CacheInputs& inputs) {
    // Ask for the missing frames, the current one first, then the frames playback reaches
    // next, nearest first, and the frames behind it last: the readers serve requests in the
    // order asked, and a frame behind (or wrapped to the far end of the range) read first would
    // hold up the frames a cold start needs.
    bool changed = false;
    const opentime::RationalTime& currentTime = w.currentTime;
    const CacheDirection direction = w.direction;
    const double rate = w.rate;
    // The options of every request of the pass, made once.
    std::vector<io::Options> options(1 + thread.compare.size(), thread.ioOptions);
    for (size_t i = 0; i < options.size(); ++i) {
        const int layer = i > 0 && i - 1 < thread.compareVideoLayers.size()
                              ? thread.compareVideoLayers[i - 1]
                              : thread.videoLayer;
        options[i]["Layer"] = string::Format("{0}").arg(layer);
    }
    // The current frame is asked for before the window is gone through: a long window of small
    // frames takes a while to go through.
    for (const auto& time : getFrames(w.videoRanges.front(), direction, 1)) {
        const bool recheck = !thread.missingChecked && thread.compare.empty() &&
                             !thread.videoDataCache.count(time) && missingRunAt(time);
        if (recheck) {
            thread.missingChecked = true;
        }
        if ((recheck || !videoCached(time)) && !thread.videoDataRequests.count(time)) {
            changed = cacheAskFrames(w, options, {time}) || changed;
        }
    }

    std::vector<opentime::RationalTime> missing;
    if (thread.windowAsked && inputs == thread.unaskedInputs) {
        // Every frame of the window was cached or asked for when it was last gone through, and
        // none has been asked for again since: nothing is missing.
    } else if (!thread.unasked.empty() && inputs == thread.unaskedInputs) {
        // The window is where the last pass left it: the frames it had still to ask for come
        // next.
        while (!thread.unasked.empty() && missing.size() < maxFramesAskedPerPass) {
            const opentime::RationalTime time = thread.unasked.front();
            thread.unasked.pop_front();
            if (!videoCached(time) && !thread.videoDataRequests.count(time)) {
                missing.push_back(time);
            }
        }
        thread.windowAsked = thread.unasked.empty();
    } else {
        // The window's frames and the current one.
        const size_t windowFrames = static_cast<size_t>(
            std::max<int64_t>(0, toCount(w.readAhead.value()) + toCount(w.readBehind.value())) + 2);
        // Each missing frame once (the current frame is in the window too): looked up in a set
        // ordered as the cache's own maps, so the walk grows with the window, not its square.
        std::set<opentime::RationalTime> seen;
        const auto skip = [this](const opentime::RationalTime& time) {
            const auto* run = missingRunAt(time);
            return run ? std::optional<opentime::RationalTime>(run->last) : std::nullopt;
        };
        for (const auto& range : w.videoRanges) {
            for (const auto& time : getFrames(range, direction, windowFrames, skip)) {
                if (thread.videoDataCache.count(time) || thread.videoDataRequests.count(time) ||
                    !seen.insert(time).second) {
                    continue;
                }
                missing.push_back(time);
            }
        }
        const int64_t rangeFrames = toCount(w.inOutRange.duration().to_seconds() * rate);
        if (rangeFrames > 0) {
            // How many frames playback runs from the current frame to the time, wrapping at the
            // in/out range's ends as the window does; worked out once a frame, ties kept in the
            // window's order.
            std::vector<std::pair<int64_t, opentime::RationalTime>> ahead;
            ahead.reserve(missing.size());
            for (const auto& time : missing) {
                int64_t frames = toCount((time - currentTime).to_seconds() * rate);
                if (CacheDirection::Reverse == direction) {
                    frames = -frames;
                }
                ahead.emplace_back(((frames % rangeFrames) + rangeFrames) % rangeFrames, time);
            }
            std::stable_sort(ahead.begin(), ahead.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < ahead.size(); ++i) {
                missing[i] = ahead[i].second;
            }
        }
        // A pass asks for a bounded number of frames, the nearest, and keeps the others for the
        // next passes while the window stays, so that a long window never holds the pass (and
        // the current frame's result with it) for as long as the asking takes.
        thread.unasked.clear();
        if (missing.size() > maxFramesAskedPerPass) {
            thread.unasked.assign(missing.begin() + maxFramesAskedPerPass, missing.end());
            missing.resize(maxFramesAskedPerPass);
        }
        thread.unaskedInputs = inputs;
        thread.windowAsked = thread.unasked.empty();
    }
    return cacheAskFrames(w, options, missing) || changed;
}

bool Player::Private::cacheAskAudio(const CacheWindow& w) {
    bool changed = false;
    std::set<int64_t> wanted;
    for (const auto& range : w.audioRanges) {
        // Every second the range touches, the one holding its end included; a range that ends
        // on a whole second does not touch the second after it, which the window does not keep
        // (asked for, it would be dropped again by the next pass, endlessly). No more seconds
        // than the window holds, whatever the range claims.
        const double start = range.start_time().to_seconds() - w.timeRangeStart;
        const double length =
            std::min(range.duration().to_seconds(), w.audioWindow.duration().to_seconds() + 1.0);
        if (!(std::fabs(start) + length < 4.0e18) || !(length >= 0.0)) {
            continue;
        }
        const int64_t s0 = static_cast<int64_t>(start);
        const int64_t s1 = static_cast<int64_t>(start + length);
        for (int64_t s = s0; s <= s1; ++s) {
            if (w.inAudioWindow(s)) {
                wanted.insert(s);
            }
        }
    }
    {
        std::unique_lock<std::mutex> lock(audioMutex.mutex);
        std::erase_if(wanted, [this](int64_t s) {
            return audioMutex.audioDataCache.count(s) || thread.audioDataRequests.count(s);
        });
    }
    std::vector<int64_t> seconds(wanted.begin(), wanted.end());
    if (CacheDirection::Reverse == w.direction) {
        std::reverse(seconds.begin(), seconds.end());
    }
    for (int64_t s : seconds) {
        thread.audioDataRequests[s] =
            timeline->getAudio(static_cast<double>(s) + w.timeRangeStart, thread.ioOptions);
        changed = true;
    }
    return changed;
}

bool Player::Private::cacheTakeVideo() {
    bool changed = false;
    std::vector<opentime::TimeRange> runs;
    // Take the finished frames. A read that failed is asked for again a few times, then the
    // frame is cached without layers.
    for (auto i = thread.videoDataRequests.begin(); i != thread.videoDataRequests.end();) {
        auto& requests = i->second;
        bool ready = true;
        bool failed = false;
        for (const auto& request : requests) {
            if (!request.future.valid()) {
                failed = true;
            } else if (!isReady(request.future)) {
                ready = false;
            }
        }
        if (!ready && !failed) {
            ++i;
            continue;
        }
        std::vector<VideoData> frames;
        std::string error = "The request was dropped";
        if (!failed) {
            try {
                for (auto& request : requests) {
                    frames.push_back(request.future.get());
                }
            } catch (const std::exception& e) {
                failed = true;
                error = e.what();
            }
        }
        if (failed) {
            // Missing again until it is given up: the next pass goes through the window.
            thread.windowAsked = false;
            thread.unasked.clear();
            if (++thread.videoErrors[i->first] >= readAttempts) {
                frames = std::vector<VideoData>(requests.size());
                for (auto& frame : frames) {
                    frame.time = i->first;
                }
                thread.videoDataCache[i->first] = frames;
                thread.videoErrors.erase(i->first);
                if (!thread.videoErrorLogged) {
                    thread.videoErrorLogged = true;
                    if (auto context = timeline->getContext().lock()) {
                        context->log(string::Format("vl::timeline::Player {0}").arg(this),
                                     string::Format("Cannot read frame {0} of '{1}': {2}")
                                         .arg(i->first)
                                         .arg(timeline->getPath().get())
                                         .arg(error),
                                     log::Type::Error);
                    }
                }
            }
        } else if (1 == frames.size() && frames.front().missing.duration().value() > 1.0 &&
                   frames.front().missing.contains(i->first)) {
            // A frame of a run of missing files: the run is kept once, for all its frames,
            // in place of the runs known before where it overlaps them.
            const opentime::TimeRange& run = frames.front().missing;
            eraseMissingRuns(run.start_time(), run.end_time_inclusive());
            Thread::MissingRun entry;
            entry.last = run.end_time_inclusive();
            entry.frames = std::move(frames);
            thread.missingVideo[run.start_time()] = std::move(entry);
            runs.push_back(run);
            thread.videoDataCache.erase(i->first);
            thread.videoErrors.erase(i->first);
        } else {
            frametrace::stamp(timeline->getPath().get(), i->first.to_seconds(),
                              frametrace::Stage::Cached);
            if (missingRunAt(i->first)) {
                // A frame of a run known before is there now: the run's frames are looked for
                // again.
                eraseMissingRuns(i->first, i->first);
                thread.windowAsked = false;
                thread.unasked.clear();
            }
            thread.videoDataCache[i->first] = std::move(frames);
            thread.videoErrors.erase(i->first);
        }
        i = thread.videoDataRequests.erase(i);
        changed = true;
    }
    // The frames of a new run still asked for are not wanted any more.
    for (const auto& run : runs) {
        const double first = run.start_time().to_seconds();
        const double last = run.end_time_inclusive().to_seconds();
        std::vector<uint64_t> ids;
        for (auto i = thread.videoDataRequests.lower_bound(run.start_time());
             i != thread.videoDataRequests.end() && i->first.to_seconds() <= last;) {
            if (i->first.to_seconds() >= first && 1 == i->second.size()) {
                if (inFlight(i->second.front())) {
                    ids.push_back(i->second.front().id);
                }
                i = thread.videoDataRequests.erase(i);
            } else {
                ++i;
            }
        }
        if (!ids.empty()) {
            timeline->cancelRequests(ids);
        }
    }

    return changed;
}

bool Player::Private::cacheTakeAudio(double timeRangeStart) {
    bool changed = false;
    // Take the finished audio seconds, failed ones likewise.
    for (auto i = thread.audioDataRequests.begin(); i != thread.audioDataRequests.end();) {
        auto& future = i->second.future;
        if (future.valid() && !isReady(future)) {
            ++i;
            continue;
        }
        AudioData audioData;
        bool failed = !future.valid();
        std::string error = "The request was dropped";
        if (!failed) {
            try {
                audioData = future.get();
            } catch (const std::exception& e) {
                failed = true;
                error = e.what();
            }
        }
        if (failed) {
            if (++thread.audioErrors[i->first] >= readAttempts) {
                audioData = AudioData();
                audioData.seconds = static_cast<double>(i->first) + timeRangeStart;
                {
                    std::unique_lock<std::mutex> lock(audioMutex.mutex);
                    audioMutex.audioDataCache[i->first] = audioData;
                }
                thread.audioErrors.erase(i->first);
                if (!thread.audioErrorLogged) {
                    thread.audioErrorLogged = true;
                    if (auto context = timeline->getContext().lock()) {
                        context->log(
                            string::Format("vl::timeline::Player {0}").arg(this),
                            string::Format("Cannot read audio at {0} seconds of '{1}': {2}")
                                .arg(audioData.seconds)
                                .arg(timeline->getPath().get())
                                .arg(error),
                            log::Type::Error);
                    }
                }
            }
        } else {
            {
                std::unique_lock<std::mutex> lock(audioMutex.mutex);
                audioMutex.audioDataCache[i->first] = std::move(audioData);
            }
            thread.audioErrors.erase(i->first);
        }
        i = thread.audioDataRequests.erase(i);
        changed = true;
    }

    return changed;
}

void Player::Private::cacheReport(const CacheWindow& w) {
    // The cache information, at most twice a second.
    const auto now = system::Context::now();
    if (std::chrono::duration<float>(now - thread.cacheTimer).count() > 0.5F) {
        thread.cacheTimer = now;
        std::vector<opentime::RationalTime> videoTimes;
        for (const auto& i : thread.videoDataCache) {
            videoTimes.push_back(i.first);
        }
        const float windowFrames = static_cast<float>(w.readAheadFrames + w.readBehindFrames);
        const float count = static_cast<float>(videoTimes.size());
        float videoPercentage = 0.F;
        if (windowFrames > 0.F) {
            videoPercentage = count / windowFrames * 100.F;
        } else if (count > 0.F) {
            videoPercentage = 100.F;
        }
        videoPercentage = std::min(videoPercentage, 100.F);
        std::vector<opentime::RationalTime> audioTimes;
        {
            std::unique_lock<std::mutex> lock(audioMutex.mutex);
            for (const auto& i : audioMutex.audioDataCache) {
                audioTimes.push_back(
                    opentime::RationalTime(static_cast<double>(i.first) + w.timeRangeStart, 1.0));
            }
        }
        PlayerCacheInfo cacheInfo;
        cacheInfo.videoPercentage = videoPercentage;
        cacheInfo.videoFrames = toRanges(videoTimes);
        for (const auto& range : toRanges(audioTimes)) {
            cacheInfo.audioFrames.push_back(opentime::TimeRange(
                opentime::RationalTime(std::floor(range.start_time().value_rescaled_to(w.rate)),
                                       w.rate),
                opentime::RationalTime(std::ceil(range.duration().value_rescaled_to(w.rate)),
                                       w.rate)));
        }
        std::unique_lock<std::mutex> lock(mutex.mutex);
        if (!(mutex.cacheInfo == cacheInfo)) {
            mutex.cacheInfo = std::move(cacheInfo);
            ++mutex.published;
        }
        thread.cacheChanged = false;
    }
}

void Player::Private::clearRequests() {
    std::vector<std::vector<uint64_t>> ids(1 + thread.compare.size());
    for (const auto& i : thread.videoDataRequests) {
        for (size_t j = 0; j < i.second.size() && j < ids.size(); ++j) {
            if (inFlight(i.second[j])) {
                ids[j].push_back(i.second[j].id);
            }
        }
    }
    for (const auto& i : thread.audioDataRequests) {
        ids[0].push_back(i.second.id);
    }
    timeline->cancelRequests(ids[0]);
    for (size_t i = 0; i < thread.compare.size(); ++i) {
        thread.compare[i]->cancelRequests(ids[i + 1]);
    }
    thread.videoDataRequests.clear();
    thread.audioDataRequests.clear();
    thread.unasked.clear();
    thread.windowAsked = false;
    // A new request looks for its frame again when it is in a run of missing frames; the
    // run's other frames stay as they are until its answer says otherwise.
    thread.missingChecked = false;
    // Kept frames stay; their slots in flight are asked for again when needed.
    for (auto i = thread.relinkedVideo.begin(); i != thread.relinkedVideo.end();) {
        cancelVideo(i->second);
        bool kept = false;
        for (auto& request : i->second) {
            if (inFlight(request)) {
                request = VideoRequest();
            }
            kept = kept || request.future.valid();
        }
        i = kept ? std::next(i) : thread.relinkedVideo.erase(i);
    }
    thread.atRest = false;
}

void Player::Private::cancelVideo(const std::vector<VideoRequest>& requests) {
    for (size_t j = 0; j < requests.size(); ++j) {
        if (!inFlight(requests[j])) {
            continue;
        }
        if (0 == j) {
            timeline->cancelRequests({requests[j].id});
        } else if (j - 1 < thread.compare.size()) {
            thread.compare[j - 1]->cancelRequests({requests[j].id});
        }
    }
}

void Player::Private::relinkCompare(const std::vector<std::shared_ptr<Timeline>>& next) {
    const std::vector<std::shared_ptr<Timeline>>& previous = thread.compare;
    auto layer = [this](size_t i) {
        return i < thread.compareVideoLayers.size() ? thread.compareVideoLayers[i]
                                                    : thread.videoLayer;
    };
    // For each slot of the new requests, the slot of the old ones that asked the same timeline
    // for the same layer; the timeline's own slot stays.
    std::vector<std::optional<size_t>> from(1 + next.size());
    from[0] = 0;
    for (size_t j = 0; j < next.size(); ++j) {
        for (size_t k = 0; k < previous.size(); ++k) {
            if (next[j] == previous[k] && layer(j) == layer(k)) {
                from[j + 1] = k + 1;
                break;
            }
        }
    }

    // Cached frames: kept whole when every new slot has its picture, else waiting for the
    // pictures they miss.
    for (auto i = thread.videoDataCache.begin(); i != thread.videoDataCache.end();) {
        const std::vector<VideoData>& frames = i->second;
        std::vector<VideoData> whole(from.size());
        std::vector<VideoRequest> slots(from.size());
        bool complete = true;
        for (size_t j = 0; j < from.size(); ++j) {
            if (from[j] && *from[j] < frames.size()) {
                whole[j] = frames[*from[j]];
                slots[j] = readyRequest(whole[j]);
            } else {
                complete = false;
            }
        }
        if (complete) {
            i->second = std::move(whole);
            ++i;
        } else {
            thread.relinkedVideo[i->first] = std::move(slots);
            i = thread.videoDataCache.erase(i);
        }
    }

    // Frames in flight and frames kept by an earlier change: their slots move to the new
    // order; what no new slot takes is cancelled.
    auto remap = [&](std::vector<VideoRequest>& requests, bool& complete) {
        std::vector<VideoRequest> slots(from.size());
        std::vector<bool> taken(requests.size(), false);
        complete = true;
        for (size_t j = 0; j < from.size(); ++j) {
            if (from[j] && *from[j] < requests.size() && !taken[*from[j]]) {
                slots[j] = std::move(requests[*from[j]]);
                taken[*from[j]] = true;
            }
            complete = complete && slots[j].future.valid();
        }
        std::vector<VideoRequest> dropped(requests.size());
        for (size_t k = 0; k < requests.size(); ++k) {
            if (!taken[k]) {
                dropped[k] = std::move(requests[k]);
            }
        }
        cancelVideo(dropped);
        return slots;
    };
    std::map<opentime::RationalTime, std::vector<VideoRequest>> relinked;
    for (auto& i : thread.relinkedVideo) {
        bool complete = false;
        relinked[i.first] = remap(i.second, complete);
    }
    thread.relinkedVideo = std::move(relinked);
    for (auto i = thread.videoDataRequests.begin(); i != thread.videoDataRequests.end();) {
        bool complete = false;
        std::vector<VideoRequest> slots = remap(i->second, complete);
        if (complete) {
            i->second = std::move(slots);
            ++i;
        } else {
            thread.relinkedVideo[i->first] = std::move(slots);
            i = thread.videoDataRequests.erase(i);
        }
    }
    // The runs of missing frames stand for the timeline's frame alone.
    thread.missingVideo.clear();
    thread.atRest = false;
    thread.picksKept = false;
    thread.unasked.clear();
    thread.windowAsked = false;
    thread.cacheChanged = true;
}

void Player::Private::clearCache() {
    thread.atRest = false;
    thread.picksKept = false;
    thread.unasked.clear();
    thread.windowAsked = false;
    thread.videoDataCache.clear();
    thread.missingVideo.clear();
    thread.relinkedVideo.clear();
    thread.videoErrors.clear();
    thread.audioErrors.clear();
    thread.videoErrorLogged = false;
    thread.audioErrorLogged = false;
    {
        std::unique_lock<std::mutex> lock(mutex.mutex);
        mutex.cacheInfo = PlayerCacheInfo();
        ++mutex.published;
    }
    std::unique_lock<std::mutex> lock(audioMutex.mutex);
    audioMutex.audioDataCache.clear();
}

} // namespace timeline
} // namespace vl

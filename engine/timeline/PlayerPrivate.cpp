// The player thread, tick() and the playback clocks.
#include "engine/timeline/PlayerPrivate.h"

#include "engine/timeline/Util.h"

#include <cmath>

namespace vl {
namespace timeline {

bool Player::Private::hasAudio() const {
    return audioDeviceFound && sdlID > 0 && hasAudioInfo(ioInfo.audio);
}

void Player::Private::playbackReset(const opentime::RationalTime& time) {
    noAudio.playbackTimer = system::Context::now();
    noAudio.start = time;
}

bool Player::Private::holdStart(const opentime::RationalTime& time) {
    // Only media with video hold: the player thread waits for a frame of it, and for the
    // frames after it and the start's sound, also when the frame is on screen already (a play
    // from pause). The sound waits with the clock: let go at once, it would play on from the
    // start while the clock stays there, and each restart of the clock would take it back.
    mutex.heldStart = ioInfo.video.empty() ? time::invalidTime : time;
    mutex.releasedStart = time::invalidTime;
    return !mutex.heldStart.is_invalid_time();
}

bool Player::Private::audioStartCached(const opentime::RationalTime& time) {
    if (!hasAudioInfo(ioInfo.audio)) {
        return true;
    }
    const double position =
        time.to_seconds() - thread.audioOffset - timeRange.start_time().to_seconds();
    const double duration = timeRange.duration().to_seconds();
    if (!(position >= 0.0) || !(position < duration)) {
        return true;
    }
    const auto second = static_cast<int64_t>(position);
    // The second after it as well when the start is near its end.
    const bool next =
        position - static_cast<double>(second) > 0.5 && static_cast<double>(second + 1) < duration;
    std::unique_lock<std::mutex> lock(audioMutex.mutex);
    return audioMutex.audioDataCache.count(second) > 0 &&
           (!next || audioMutex.audioDataCache.count(second + 1) > 0);
}

namespace {

//! The most a start of playback asks the frames after it to last (see
//! `Player::Private::startFramesCached`).
const std::chrono::milliseconds startPrerollLimit(500);

} // namespace

bool Player::Private::startFramesCached(const opentime::RationalTime& start, Playback playback,
                                        Clock::time_point now) {
    if (!videoCached(start)) {
        return false;
    }
    if (Playback::Stop == playback) {
        return true;
    }
    // The frames asked for with the start were asked at about the same time and take about as
    // long: those not in yet may take as long again as the start has waited so far. Playback
    // starts once the frames in a row after the start last that long (the next one at least),
    // instead of running into frames still being read (frames of a slow format, read side by
    // side, come in any order). It waits no longer than `startPrerollLimit` for them, and for
    // no more than the cache's window holds.
    const double rate = timeRange.duration().rate();
    const double waited = std::chrono::duration<double>(
                              std::min<Clock::duration>(now - thread.startBegan, startPrerollLimit))
                              .count();
    const double frames = std::max(1.0, std::min(std::ceil(waited * rate), cacheFramesAhead(rate)));
    const double step = Playback::Reverse == playback ? -1.0 : 1.0;
    for (double i = 1.0; i <= frames; i += 1.0) {
        const opentime::RationalTime time = start + opentime::RationalTime(i * step, rate);
        if (!thread.inOutRange.contains(time)) {
            // The range ends (or loops) before: what lies within it is cached.
            return true;
        }
        if (!videoCached(time)) {
            return false;
        }
    }
    return true;
}

void Player::Private::audioLoopUpdate() {
    const opentime::TimeRange range =
        Loop::Loop == loop->get() ? inOutRange->get() : time::invalidTimeRange;
    std::unique_lock<std::mutex> lock(audioMutex.mutex);
    audioMutex.loopRange = range;
}

void Player::Private::clockReset(const opentime::RationalTime& time) {
    std::unique_lock<std::mutex> lock(audioMutex.mutex);
    audioReset(time);
    playbackReset(time);
}

opentime::RationalTime Player::Private::loopPlayback(const opentime::RationalTime& time,
                                                     bool& looped) {
    looped = false;
    opentime::RationalTime out = time;
    const opentime::TimeRange range = inOutRange->get();
    const double seconds = time.to_seconds();
    const opentime::RationalTime inPoint = range.start_time();
    const opentime::RationalTime outPoint = range.end_time_inclusive();
    switch (loop->get()) {
        case Loop::Loop: {
            out = timeline::loop(time, range, &looped);
            const opentime::RationalTime length = range.duration();
            if (looped && hasAudio() && length.value() > 0.0) {
                // The sound goes on across the wrap (the callback reads around the range): the
                // time wraps by whole ranges, and so does the audio clock's start, without a
                // restart, which would leave a gap of the device's queue at every wrap.
                out = time;
                while (out > range.end_time_inclusive()) {
                    out -= length;
                }
                while (out < range.start_time()) {
                    out += length;
                }
                std::unique_lock<std::mutex> lock(audioMutex.mutex);
                audioMutex.start -= time - out;
                playbackReset(out);
            } else if (looped) {
                clockReset(out);
            }
            break;
        }
        case Loop::Once: {
            const Playback value = playback->get();
            bool stop = false;
            if (Playback::Reverse == value && seconds < inPoint.to_seconds()) {
                out = inPoint;
                stop = true;
            } else if (Playback::Forward == value && seconds > outPoint.to_seconds()) {
                out = outPoint;
                stop = true;
            }
            if (stop) {
                playback->setIfChanged(Playback::Stop);
                {
                    std::unique_lock<std::mutex> lock(mutex.mutex);
                    mutex.playback = Playback::Stop;
                    mutex.clearRequests = true;
                }
                std::unique_lock<std::mutex> lock(audioMutex.mutex);
                audioMutex.playback = Playback::Stop;
            }
            break;
        }
        case Loop::PingPong: {
            Playback value = playback->get();
            bool turn = false;
            if (Playback::Reverse == value && seconds < inPoint.to_seconds()) {
                out = inPoint;
                value = Playback::Forward;
                turn = true;
            } else if (Playback::Forward == value && seconds > outPoint.to_seconds()) {
                out = outPoint;
                value = Playback::Reverse;
                turn = true;
            }
            if (turn) {
                playback->setIfChanged(value);
                {
                    std::unique_lock<std::mutex> lock(mutex.mutex);
                    mutex.playback = value;
                    mutex.clearRequests = true;
                    mutex.currentTime = out;
                    mutex.cacheDirection = Playback::Forward == value ? CacheDirection::Forward
                                                                      : CacheDirection::Reverse;
                }
                std::unique_lock<std::mutex> lock(audioMutex.mutex);
                audioMutex.playback = value;
                audioReset(out);
                playbackReset(out);
            }
            break;
        }
        default:
            break;
    }
    return out;
}

void Player::tick() {
    auto p = _p.get();
    p->timeline->tick();

    const double rate = p->timeRange.duration().rate();
    const bool hasAudio = p->hasAudio();
    if (hasAudio != p->tickHadAudio) {
        // The other clock takes over: it starts from where the time is now.
        p->tickHadAudio = hasAudio;
        p->clockReset(p->currentTime->get());
    }
    const Playback playback = p->playback->get();
    // A start of playback stays at its frame until the player thread has it (a reversed
    // clock would leave it at once); the clock starts at the tick that shows it.
    bool held = false;
    {
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        if (!p->mutex.heldStart.is_invalid_time()) {
            held = true;
            // A release not given yet is no time at all: the invalid time would compare equal
            // to a start of one second (its value rescaled to the start's rate is that rate).
            const bool released = p->mutex.releasedStart.is_valid_time() &&
                                  p->mutex.releasedStart.strictly_equal(p->mutex.heldStart);
            if (Playback::Stop == playback || released) {
                p->mutex.heldStart = time::invalidTime;
                p->mutex.releasedStart = time::invalidTime;
                lock.unlock();
                // The sound starts here, with the clock.
                const opentime::RationalTime time = p->currentTime->get();
                std::unique_lock<std::mutex> audioLock(p->audioMutex.mutex);
                p->audioMutex.held = false;
                p->audioReset(time);
                p->playbackReset(time);
            }
        }
    }
    if (playback != Playback::Stop && rate > 0.0 && !held) {
        opentime::RationalTime start = time::invalidTime;
        double elapsed = 0.0;
        {
            std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
            if (hasAudio) {
                start = p->audioMutex.start;
                elapsed = p->audioElapsed(system::Context::now());
            } else {
                start = p->noAudio.start;
                elapsed =
                    std::chrono::duration<double>(system::Context::now() - p->noAudio.playbackTimer)
                        .count() *
                    p->speed->get() / rate;
            }
        }
        if (Playback::Reverse == playback) {
            elapsed = -elapsed;
        }
        const double offset = std::floor(elapsed * rate);
        bool looped = false;
        const opentime::RationalTime time =
            p->loopPlayback(start + opentime::RationalTime(offset, rate), looped);
        if (p->currentTime->setIfChanged(time) && looped) {
            p->seek->setAlways(time);
        }
    }

    // What the player thread and the audio callback publish is copied only once it changed:
    // a paused player's ticks copy and compare nothing.
    std::vector<VideoData> currentVideoData;
    std::vector<AudioData> currentAudioData;
    PlayerCacheInfo cacheInfo;
    bool published = false;
    {
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        p->mutex.currentTime = p->currentTime->get();
        if (p->mutex.published != p->tickPublished) {
            p->tickPublished = p->mutex.published;
            published = true;
            currentVideoData = p->mutex.currentVideoData;
            currentAudioData = p->mutex.currentAudioData;
            cacheInfo = p->mutex.cacheInfo;
        }
    }
    std::vector<float> channelPeaks;
    bool peaks = false;
    {
        std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
        if (p->audioMutex.peaksChanges != p->tickPeaksChanges) {
            p->tickPeaksChanges = p->audioMutex.peaksChanges;
            peaks = true;
            channelPeaks = p->audioMutex.channelPeaks;
        }
    }
    if (published) {
        p->currentVideoData->setIfChanged(currentVideoData);
        p->currentAudioData->setIfChanged(currentAudioData);
        p->cacheInfo->setIfChanged(cacheInfo);
    }
    if (peaks) {
        p->channelPeaks->setIfChanged(channelPeaks);
    }
}

namespace {

//! How long a start of playback waits for its frame at most; then the clock runs on, restarting
//! at most once a mute time-out while frames are missing.
const std::chrono::seconds startWaitLimit(5);

} // namespace

void Player::_thread() {
    auto p = _p.get();
    p->thread.cacheTimer = system::Context::now();
    p->thread.logTimer = p->thread.cacheTimer;
    while (p->running) {
        const auto t0 = std::chrono::steady_clock::now();

        std::vector<std::shared_ptr<Timeline>> compare;
        bool compareChanged = false;
        bool clearRequests = false;
        bool clearCache = false;
        {
            std::unique_lock<std::mutex> lock(p->mutex.mutex);
            p->thread.playback = p->mutex.playback;
            p->thread.currentTime = p->mutex.currentTime;
            p->thread.inOutRange = p->mutex.inOutRange;
            p->thread.compareTime = p->mutex.compareTime;
            // What allocates is copied only once it changed: a pass at rest copies nothing.
            if (p->thread.ioOptions != p->mutex.ioOptions) {
                p->thread.ioOptions = p->mutex.ioOptions;
            }
            p->thread.videoLayer = p->mutex.videoLayer;
            if (p->thread.compareVideoLayers != p->mutex.compareVideoLayers) {
                p->thread.compareVideoLayers = p->mutex.compareVideoLayers;
            }
            p->thread.audioOffset = p->mutex.audioOffset;
            p->thread.cacheDirection = p->mutex.cacheDirection;
            p->thread.cacheOptions = p->mutex.cacheOptions;
            compareChanged = p->mutex.compare != p->thread.compare;
            if (compareChanged) {
                compare = p->mutex.compare;
            }
            clearRequests = p->mutex.clearRequests;
            clearCache = p->mutex.clearCache;
            p->mutex.clearRequests = false;
            p->mutex.clearCache = false;
            if (!p->mutex.startTime.is_invalid_time()) {
                p->thread.startTime = p->mutex.startTime;
                p->thread.startBegan = system::Context::now();
                p->thread.startLimit = p->thread.startBegan + startWaitLimit;
                p->mutex.startTime = time::invalidTime;
            }
        }
        // Requests are cancelled on the timelines that were asked.
        if (clearRequests) {
            p->clearRequests();
        }
        if (compareChanged) {
            if (!clearCache) {
                p->relinkCompare(compare);
            }
            p->thread.compare = std::move(compare);
        }
        if (clearCache) {
            p->clearCache();
        }
        p->cacheUpdate();

        opentime::RationalTime currentTime = p->thread.currentTime;
        bool holding = false;
        if (!p->ioInfo.video.empty() && !p->thread.startTime.is_invalid_time()) {
            // Playback that starts (or a seek) holds the clock at its frame until that frame
            // is cached, instead of running on over frames still being read and restarting
            // only once a mute time-out: the pipeline's start drops nothing.
            // The frames after it too, when playback goes on to them (`startFramesCached`):
            // the clock starts once frames come in, not on a first frame read alone ahead of
            // the others.
            // The sound at the start too: the clock that starts without it would run over the
            // seconds still being read, which then play as silence.
            const bool audioReady =
                Playback::Stop == p->thread.playback || p->audioStartCached(p->thread.startTime);
            const auto now = system::Context::now();
            if ((p->startFramesCached(p->thread.startTime, p->thread.playback, now) &&
                 audioReady) ||
                now > p->thread.startLimit) {
                {
                    std::unique_lock<std::mutex> lock(p->mutex.mutex);
                    p->mutex.releasedStart = p->thread.startTime;
                }
                p->thread.startTime = time::invalidTime;
            } else if (p->thread.playback != Playback::Stop) {
                // The sound is held with the clock (audioMutex.held) and starts with it: it
                // needs no muting after the wait.
                currentTime = p->thread.startTime;
                holding = true;
                std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
                p->audioReset(currentTime);
                p->playbackReset(currentTime);
            }
        }
        // A stopped player whose time and caches stay has picked its video and audio already.
        // Playing, every pass picks: a frame still missing restarts the clock (below).
        const bool picked = Playback::Stop == p->thread.playback && !holding &&
                            p->thread.picksKept &&
                            p->thread.pickedTime.strictly_equal(currentTime) &&
                            p->thread.pickedAudioOffset == p->thread.audioOffset;
        p->thread.picksKept = true;
        p->thread.pickedTime = currentTime;
        p->thread.pickedAudioOffset = p->thread.audioOffset;
        if (!p->ioInfo.video.empty() && !picked) {
            std::vector<VideoData> cached;
            if (p->cachedVideo(currentTime, cached)) {
                std::unique_lock<std::mutex> lock(p->mutex.mutex);
                if (p->mutex.currentVideoData != cached) {
                    p->mutex.currentVideoData = std::move(cached);
                    ++p->mutex.published;
                }
            } else {
                {
                    const double seconds = currentTime.to_seconds();
                    std::unique_lock<std::mutex> lock(p->mutex.mutex);
                    if ((seconds < p->timeRange.start_time().to_seconds() ||
                         seconds >= p->timeRange.end_time_exclusive().to_seconds()) &&
                        !p->mutex.currentVideoData.empty()) {
                        p->mutex.currentVideoData.clear();
                        ++p->mutex.published;
                    }
                }
                // A frame missing while the start waits for it is no stall: nothing plays yet.
                if (p->thread.playback != Playback::Stop && !holding) {
                    const auto now = system::Context::now();
                    std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
                    if (now > p->audioMutex.muteTimeout) {
                        p->audioMutex.muteTimeout = now + p->playerOptions.muteTimeout;
                        p->audioReset(currentTime);
                        p->playbackReset(currentTime);
                    }
                }
            }
        }

        if (hasAudioInfo(p->ioInfo.audio) && !picked) {
            const int64_t s =
                static_cast<int64_t>(currentTime.to_seconds() - p->thread.audioOffset -
                                     p->timeRange.start_time().to_seconds());
            std::vector<AudioData> audioData;
            {
                std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
                for (int64_t j = s - 1; j <= s + 1; ++j) {
                    const auto k = p->audioMutex.audioDataCache.find(j);
                    if (k != p->audioMutex.audioDataCache.end()) {
                        audioData.push_back(k->second);
                    }
                }
            }
            std::unique_lock<std::mutex> lock(p->mutex.mutex);
            if (p->mutex.currentAudioData != audioData) {
                p->mutex.currentAudioData = std::move(audioData);
                ++p->mutex.published;
            }
        }

        const auto now = system::Context::now();
        if (now - p->thread.logTimer > std::chrono::seconds(10)) {
            p->thread.logTimer = now;
            if (auto context = p->timeline->getContext().lock()) {
                p->log(context);
            }
        }

        time::sleep(
            std::chrono::duration_cast<std::chrono::microseconds>(p->playerOptions.sleepTimeout),
            t0, std::chrono::steady_clock::now());
    }
    p->clearRequests();
}

} // namespace timeline
} // namespace vl

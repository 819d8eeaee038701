/*
 * Holds the control side of playback: creation, teardown, and the calls that change time, speed,
 * direction, range, compare and cache settings. A typical setter updates an observable value,
 * stops there if nothing changed, then copies the value into state guarded by a mutex, with flags
 * where requests or cached frames must go. p->mutex guards the request and cache state and
 * p->audioMutex the audio state; the code here locks them one after the other, never nested.
 * Changes of time go through seek, which timeAction and setPlayback also use.
 */
#include "engine/timeline/PlayerPrivate.h"

#include "engine/timeline/Util.h"

#include "engine/core/Format.h"
#include "engine/core/OS.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace vl {
namespace timeline {

VL_ENUM_IMPL(Loop, "Loop", "Once", "Ping-Pong");

VL_ENUM_IMPL(TimeAction, "Start", "End", "FramePrev", "FramePrevX10", "FramePrevX100", "FrameNext",
             "FrameNextX10", "FrameNextX100", "JumpBack1s", "JumpBack10s", "JumpForward1s",
             "JumpForward10s");

bool PlayerCacheOptions::operator==(const PlayerCacheOptions& other) const {
    return readAhead == other.readAhead && readBehind == other.readBehind;
}

bool PlayerCacheOptions::operator!=(const PlayerCacheOptions& other) const {
    return !(*this == other);
}

// Turns a byte budget into durations in seconds. With 1000 bytes, 10 bytes a frame and 4 frames
// behind, 100 frames fit, 4 and the current one are set aside, and 95 are left ahead; at rate 24
// that is about 3.96 seconds. A rate of zero gives zero durations.
PlayerCacheOptions getCacheOptions(uint64_t bytes, int readBehindFrames, uint64_t frameBytes,
                                   double rate) {
    PlayerCacheOptions out;
    const uint64_t behind = static_cast<uint64_t>(std::max(0, readBehindFrames));
    // The frames behind and the current frame come out of the bytes first.
    const uint64_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    // The test before the subtraction keeps the unsigned result from wrapping. The read-ahead is
    // also never shorter than the read-behind: a budget of 6 frames with 4 behind leaves 1 ahead,
    // which is raised to 4.
    const uint64_t ahead = std::max(frames > behind + 1 ? frames - behind - 1 : 0, behind);
    const double seconds = rate > 0.0 ? 1.0 / rate : 0.0;
    out.readAhead = opentime::RationalTime(static_cast<double>(ahead) * seconds, 1.0);
    out.readBehind = opentime::RationalTime(static_cast<double>(behind) * seconds, 1.0);
    return out;
}

bool PlayerOptions::operator==(const PlayerOptions& other) const {
    return audioDevice == other.audioDevice && cache == other.cache &&
           audioBufferFrameCount == other.audioBufferFrameCount &&
           muteTimeout == other.muteTimeout && sleepTimeout == other.sleepTimeout &&
           currentTime == other.currentTime;
}

bool PlayerOptions::operator!=(const PlayerOptions& other) const {
    return !(*this == other);
}

bool PlayerCacheInfo::operator==(const PlayerCacheInfo& other) const {
    return videoPercentage == other.videoPercentage && videoFrames == other.videoFrames &&
           audioFrames == other.audioFrames;
}

bool PlayerCacheInfo::operator!=(const PlayerCacheInfo& other) const {
    return !(*this == other);
}

namespace {

//! The time at the rate, floored to a whole frame.
opentime::RationalTime floorTo(const opentime::RationalTime& time, double rate) {
    // Equal rates skip the scaling and its rounding. Flooring goes towards earlier times, also
    // below zero: 1.99 seconds at rate 24 is 47.76 and gives frame 47, while -0.5 gives -1.
    double value = time.value();
    if (time.rate() != rate) {
        value = value * rate / time.rate();
    }
    return opentime::RationalTime(std::floor(value), rate);
}

//! Whether the time is exactly the point, taken at the point's rate.
bool isAt(const opentime::RationalTime& time, const opentime::RationalTime& point) {
    return time.value_rescaled_to(point.rate()) == point.value();
}

} // namespace

void Player::_init(const std::shared_ptr<Timeline>& timeline,
                   const std::shared_ptr<system::Context>& context,
                   const PlayerOptions& playerOptions) {
    auto p = _p.get();

    context->log(
        string::Format("vl::timeline::Player {0}").arg(this),
        string::join(
            {"", string::Format("    Cache read ahead: {0}").arg(playerOptions.cache.readAhead),
             string::Format("    Cache read behind: {0}").arg(playerOptions.cache.readBehind),
             string::Format("    Audio buffer frame count: {0}")
                 .arg(playerOptions.audioBufferFrameCount),
             string::Format("    Mute timeout: {0}ms").arg(playerOptions.muteTimeout.count()),
             string::Format("    Sleep timeout: {0}ms").arg(playerOptions.sleepTimeout.count())},
            "\n"),
        log::Type::Message);

    p->playerOptions = playerOptions;
    p->timeline = timeline;
    p->timeRange = timeline->getTimeRange();
    p->ioInfo = timeline->getIOInfo();

    // A start time is taken to the frame at or before it, at the timeline rate.
    opentime::RationalTime currentTime = p->timeRange.start_time();
    // An invalid time in the options leaves the timeline's start as the current time. floorTo is
    // skipped without a positive timeline rate, as it would have no frames to count in.
    if (playerOptions.currentTime.is_valid_time()) {
        currentTime = p->timeRange.duration().rate() > 0.0
                          ? floorTo(playerOptions.currentTime, p->timeRange.duration().rate())
                          : playerOptions.currentTime;
    }
    p->speed = observer::Value<double>::create(p->timeRange.duration().rate());
    p->playback = observer::Value<Playback>::create(Playback::Stop);
    p->loop = observer::Value<Loop>::create(Loop::Loop);
    p->currentTime = observer::Value<opentime::RationalTime>::create(currentTime);
    p->seek = observer::Value<opentime::RationalTime>::create(currentTime);
    p->inOutRange = observer::Value<opentime::TimeRange>::create(p->timeRange);
    p->compare = observer::List<std::shared_ptr<Timeline>>::create();
    p->compareTime = observer::Value<CompareTimeMode>::create(CompareTimeMode::Relative);
    p->ioOptions = observer::Value<io::Options>::create();
    p->videoLayer = observer::Value<int>::create(0);
    p->compareVideoLayers = observer::List<int>::create();
    p->currentVideoData = observer::List<VideoData>::create();
    p->audioDevice = observer::Value<audio::DeviceID>::create(playerOptions.audioDevice);
    p->volume = observer::Value<float>::create(1.F);
    p->mute = observer::Value<bool>::create(false);
    p->channelVolume = observer::List<float>::create();
    p->channelPan = observer::List<float>::create();
    p->channelPeaks = observer::List<float>::create();
    p->audioOffset = observer::Value<double>::create(0.0);
    p->currentAudioData = observer::List<AudioData>::create();
    p->cacheOptions = observer::Value<PlayerCacheOptions>::create(playerOptions.cache);
    p->cacheInfo = observer::Value<PlayerCacheInfo>::create();

    // The observers are kept in the player's own state, so capturing a shared pointer would form a
    // cycle and the player would never be destroyed. Each callback locks the weak pointer and does
    // nothing once the player is gone.
    std::weak_ptr<Player> weak = shared_from_this();
    p->timelineObserver =
        observer::ValueObserver<bool>::create(timeline->observeTimelineChanges(), [weak](bool) {
            if (auto player = weak.lock()) {
                std::unique_lock<std::mutex> lock(player->_p->mutex.mutex);
                player->_p->mutex.clearRequests = true;
                player->_p->mutex.clearCache = true;
            }
        });
    // The device observers reopen the device on changes; during creation the device is
    // opened once, below.
    if (auto audioSystem = context->getSystem<audio::System>()) {
        p->audioDevicesObserver = observer::ListObserver<audio::DeviceInfo>::create(
            audioSystem->observeDevices(), [weak](const std::vector<audio::DeviceInfo>&) {
                if (auto player = weak.lock()) {
                    if (player->_p->initialized) {
                        if (auto context = player->_p->timeline->getContext().lock()) {
                            player->_p->audioInit(context);
                        }
                    }
                }
            });
        p->defaultAudioDeviceObserver = observer::ValueObserver<audio::DeviceInfo>::create(
            audioSystem->observeDefaultDevice(), [weak](const audio::DeviceInfo&) {
                if (auto player = weak.lock()) {
                    if (player->_p->initialized &&
                        player->_p->audioDevice->get() == audio::DeviceID()) {
                        if (auto context = player->_p->timeline->getContext().lock()) {
                            player->_p->audioInit(context);
                        }
                    }
                }
            });
    }

    p->audioInit(context);
    p->audioLoopUpdate();
    p->initialized = true;

    {
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        p->mutex.currentTime = currentTime;
        p->mutex.inOutRange = p->timeRange;
        p->mutex.audioOffset = 0.0;
        p->mutex.cacheOptions = playerOptions.cache;
        p->mutex.cacheInfo = PlayerCacheInfo();
    }
    {
        std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
        p->audioMutex.speed = p->speed->get();
    }
    p->tickHadAudio = p->hasAudio();

    p->log(context);

    // The thread comes last because it gets a bare this pointer and may use the state set up
    // above. running is set before it starts, since clearing it is how the destructor asks the
    // thread to end.
    p->running = true;
    p->thread.thread = std::thread([this] {
        os::setThreadName("vl player");
        _thread();
    });
}

Player::Player()
    : _p(new Private) {}

Player::~Player() {
    // The order matters: the thread holds a bare this pointer, so it must be joined before the
    // private state goes away, and the device is closed once that thread can no longer use it. SDL
    // gives open devices an ID above zero.
    _p->running = false;
    if (_p->thread.thread.joinable()) {
        _p->thread.thread.join();
    }
    if (_p->sdlID > 0) {
        SDL_CloseAudioDevice(static_cast<SDL_AudioDeviceID>(_p->sdlID.load()));
        _p->sdlID = 0;
    }
}

std::shared_ptr<Player> Player::create(const std::shared_ptr<Timeline>& timeline,
                                       const std::shared_ptr<system::Context>& context,
                                       const PlayerOptions& playerOptions) {
    // shared_from_this, used by _init, works only once a shared pointer owns the player, so this
    // set-up cannot move into the constructor.
    auto out = std::shared_ptr<Player>(new Player);
    out->_init(timeline, context, playerOptions);
    return out;
}

const std::weak_ptr<system::Context>& Player::getContext() const {
    return _p->timeline->getContext();
}

const std::shared_ptr<Timeline>& Player::getTimeline() const {
    return _p->timeline;
}

const file::Path& Player::getPath() const {
    return _p->timeline->getPath();
}

const file::Path& Player::getAudioPath() const {
    return _p->timeline->getAudioPath();
}

// These are the options as given at creation: setCacheOptions does not write back to them, so the
// cache settings in force are those of getCacheOptions.
const PlayerOptions& Player::getPlayerOptions() const {
    return _p->playerOptions;
}

const Options& Player::getOptions() const {
    return _p->timeline->getOptions();
}

const opentime::TimeRange& Player::getTimeRange() const {
    return _p->timeRange;
}

const io::Info& Player::getIOInfo() const {
    return _p->ioInfo;
}

double Player::getDefaultSpeed() const {
    return _p->timeRange.duration().rate();
}

double Player::getSpeed() const {
    return _p->speed->get();
}

std::shared_ptr<observer::IValue<double>> Player::observeSpeed() const {
    return _p->speed;
}

// Keeps the current frame and changes only the rate of play. The speed and both resets go under
// one lock of audioMutex, so its other users see them as one step; as the mutex is already held,
// neither reset may lock it again.
void Player::setSpeed(double value) {
    auto p = _p.get();
    if (!p->speed->setIfChanged(value)) {
        return;
    }
    const opentime::RationalTime currentTime = p->currentTime->get();
    std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
    p->audioMutex.speed = value;
    p->audioReset(currentTime);
    p->playbackReset(currentTime);
}

Playback Player::getPlayback() const {
    return _p->playback->get();
}

std::shared_ptr<observer::IValue<Playback>> Player::observePlayback() const {
    return _p->playback;
}

void Player::setPlayback(Playback value) {
    auto p = _p.get();
    const opentime::TimeRange& inOutRange = p->inOutRange->get();
    const opentime::RationalTime inPoint = inOutRange.start_time();
    const opentime::RationalTime outPoint = inOutRange.end_time_inclusive();
    switch (p->loop->get()) {
        case Loop::Once:
            // In a range of frames 0 to 99, Forward asked for at frame 99 goes back to 0 first, as
            // nothing would be left to play; Reverse at 0 goes to 99. Stop matches neither test
            // and so does not move the time.
            if (Playback::Forward == value && isAt(p->currentTime->get(), outPoint)) {
                seek(inPoint);
            } else if (Playback::Reverse == value && isAt(p->currentTime->get(), inPoint)) {
                seek(outPoint);
            }
            break;
        case Loop::PingPong:
            // Here the direction turns instead of the time: Forward at the last frame becomes
            // Reverse. The else matters in a range of one frame, which is both in and out point,
            // where a second test would turn the direction straight back.
            if (Playback::Forward == value && isAt(p->currentTime->get(), outPoint)) {
                value = Playback::Reverse;
            } else if (Playback::Reverse == value && isAt(p->currentTime->get(), inPoint)) {
                value = Playback::Forward;
            }
            break;
        default:
            break;
    }
    if (!p->playback->setIfChanged(value)) {
        return;
    }
    const opentime::RationalTime currentTime = p->currentTime->get();
    // A stop drops pending requests but keeps the cached frames, and leaves cacheDirection alone,
    // so the direction last played is remembered.
    if (Playback::Stop == value) {
        {
            std::unique_lock<std::mutex> lock(p->mutex.mutex);
            p->mutex.playback = value;
            p->mutex.clearRequests = true;
        }
        std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
        p->audioMutex.playback = value;
    } else {
        // holdStart is asked while mutex is locked, but its answer belongs to the audio state. The
        // local carries it across, so the first lock is released before the second is taken.
        bool held = false;
        {
            std::unique_lock<std::mutex> lock(p->mutex.mutex);
            p->mutex.playback = value;
            p->mutex.currentTime = currentTime;
            p->mutex.clearRequests = true;
            p->mutex.startTime = currentTime;
            held = p->holdStart(currentTime);
            p->mutex.cacheDirection =
                Playback::Forward == value ? CacheDirection::Forward : CacheDirection::Reverse;
        }
        std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
        p->audioMutex.playback = value;
        p->audioMutex.held = held;
        p->audioReset(currentTime);
        p->playbackReset(currentTime);
    }
}

Loop Player::getLoop() const {
    return _p->loop->get();
}

std::shared_ptr<observer::IValue<Loop>> Player::observeLoop() const {
    return _p->loop;
}

// audioLoopUpdate is called here, in setInOutRange and in _init, so the audio side follows both
// the loop mode and the in/out range.
void Player::setLoop(Loop value) {
    if (_p->loop->setIfChanged(value)) {
        _p->audioLoopUpdate();
    }
}

const opentime::RationalTime& Player::getCurrentTime() const {
    return _p->currentTime->get();
}

std::shared_ptr<observer::IValue<opentime::RationalTime>> Player::observeCurrentTime() const {
    return _p->currentTime;
}

std::shared_ptr<observer::IValue<opentime::RationalTime>> Player::observeSeek() const {
    return _p->seek;
}

// Moves to the whole frame at or before the given time: 2.51 seconds at a timeline rate of 24 is
// 60.24 and becomes frame 60. The range given to loop is the whole timeline's, so the in/out
// points do not limit a seek. A seek to the frame already current ends early and notifies nobody.
void Player::seek(const opentime::RationalTime& value) {
    auto p = _p.get();
    const double rate = p->timeRange.duration().rate();
    // Written as !(x > 0.0) rather than x <= 0.0 so that a NaN rate is refused as well. Past this
    // test floorTo can divide by the time's rate.
    if (!(value.rate() > 0.0) || !std::isfinite(value.value()) || !(rate > 0.0)) {
        return;
    }
    const opentime::RationalTime time = loop(floorTo(value, rate), p->timeRange);
    if (!p->currentTime->setIfChanged(time)) {
        return;
    }
    // Reported even when the last seek went to the same frame: after a seek to 10 and playback up
    // to 50, a new seek to 10 leaves this value equal, yet observers still need to hear of it.
    p->seek->setAlways(time);
    bool held = false;
    {
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        p->mutex.currentTime = time;
        // Requests for the old position are dropped, but the cache flag is left alone, so a seek
        // does not by itself discard cached frames.
        p->mutex.clearRequests = true;
        p->mutex.startTime = time;
        held = p->holdStart(time);
    }
    std::unique_lock<std::mutex> lock(p->audioMutex.mutex);
    p->audioMutex.held = held;
    p->audioReset(time);
    p->playbackReset(time);
}

// Frame steps are counted at the timeline rate and stop playback; jumps are in seconds at rate 1
// and let it run on. Start and End mean the in and out points, not the ends of the timeline.
void Player::timeAction(TimeAction action) {
    auto p = _p.get();
    const opentime::RationalTime currentTime = p->currentTime->get();
    const double rate = p->timeRange.duration().rate();
    const opentime::TimeRange inOutRange = p->inOutRange->get();
    auto step = [this, currentTime](bool stop, const opentime::RationalTime& offset) {
        if (stop) {
            setPlayback(Playback::Stop);
        }
        // A sum takes the higher of the two rates, so frame 48 at rate 24 plus 1 second is frame
        // 72. At rate 23.976 the sum is 71.976, which seek floors to 71, while 1 second back gives
        // 24.024 and so frame 24.
        seek(currentTime + offset);
    };
    switch (action) {
        case TimeAction::Start:
            setPlayback(Playback::Stop);
            seek(inOutRange.start_time());
            break;
        case TimeAction::End:
            setPlayback(Playback::Stop);
            seek(inOutRange.end_time_inclusive());
            break;
        case TimeAction::FramePrev:
            step(true, opentime::RationalTime(-1, rate));
            break;
        case TimeAction::FramePrevX10:
            step(true, opentime::RationalTime(-10, rate));
            break;
        case TimeAction::FramePrevX100:
            step(true, opentime::RationalTime(-100, rate));
            break;
        case TimeAction::FrameNext:
            step(true, opentime::RationalTime(1, rate));
            break;
        case TimeAction::FrameNextX10:
            step(true, opentime::RationalTime(10, rate));
            break;
        case TimeAction::FrameNextX100:
            step(true, opentime::RationalTime(100, rate));
            break;
        case TimeAction::JumpBack1s:
            step(false, opentime::RationalTime(-1, 1));
            break;
        case TimeAction::JumpBack10s:
            step(false, opentime::RationalTime(-10, 1));
            break;
        case TimeAction::JumpForward1s:
            step(false, opentime::RationalTime(1, 1));
            break;
        case TimeAction::JumpForward10s:
            step(false, opentime::RationalTime(10, 1));
            break;
        default:
            break;
    }
}

void Player::start() {
    timeAction(TimeAction::Start);
}

void Player::end() {
    timeAction(TimeAction::End);
}

void Player::framePrev() {
    timeAction(TimeAction::FramePrev);
}

void Player::frameNext() {
    timeAction(TimeAction::FrameNext);
}

const opentime::TimeRange& Player::getInOutRange() const {
    return _p->inOutRange->get();
}

std::shared_ptr<observer::IValue<opentime::TimeRange>> Player::observeInOutRange() const {
    return _p->inOutRange;
}

// Drops the requests but not the cached frames. The current time is not moved, even when it falls
// outside the new range.
void Player::setInOutRange(const opentime::TimeRange& value) {
    auto p = _p.get();
    if (!p->inOutRange->setIfChanged(value)) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        p->mutex.inOutRange = value;
        p->mutex.clearRequests = true;
    }
    p->audioLoopUpdate();
}

// Moves the in point to the current frame and keeps the end: for frames 0 to 99 with the time at
// 30, the exclusive end is 100 and the duration becomes 70. The end is rescaled first, as the two
// times may differ in rate.
void Player::setInPoint() {
    const opentime::TimeRange& range = _p->inOutRange->get();
    const opentime::RationalTime& currentTime = _p->currentTime->get();
    const opentime::RationalTime end = range.start_time() + range.duration();
    setInOutRange(opentime::TimeRange(
        currentTime,
        opentime::RationalTime(end.value_rescaled_to(currentTime.rate()) - currentTime.value(),
                               currentTime.rate())));
}

void Player::resetInPoint() {
    const opentime::TimeRange& range = _p->inOutRange->get();
    const opentime::RationalTime start = _p->timeRange.start_time();
    const opentime::RationalTime end = range.start_time() + range.duration();
    setInOutRange(opentime::TimeRange(
        start,
        opentime::RationalTime(end.value_rescaled_to(start.rate()) - start.value(), start.rate())));
}

// The current frame belongs to the range, hence the added 1: with an in point of 10, setting the
// out point at frame 19 gives a duration of 10, whose inclusive end is again 19.
void Player::setOutPoint() {
    const opentime::RationalTime inPoint = _p->inOutRange->get().start_time();
    const opentime::RationalTime& currentTime = _p->currentTime->get();
    setInOutRange(opentime::TimeRange(
        inPoint, opentime::RationalTime(currentTime.value_rescaled_to(inPoint.rate()) -
                                            inPoint.value() + 1.0,
                                        inPoint.rate())));
}

void Player::resetOutPoint() {
    const opentime::RationalTime inPoint = _p->inOutRange->get().start_time();
    const opentime::RationalTime last = _p->timeRange.end_time_inclusive();
    setInOutRange(opentime::TimeRange(
        inPoint,
        opentime::RationalTime(last.value_rescaled_to(inPoint.rate()) - inPoint.value() + 1.0,
                               inPoint.rate())));
}

namespace {

//! Hands a changed value to the player thread, which then drops every request and every
//! cached frame and audio second.
template <typename T>
void setAndClear(std::mutex& mutex, T& shared, const T& value, bool& clearRequests,
                 bool& clearCache) {
    // Value and flags change under one lock, so the player thread cannot see a new value while its
    // flags are still unset. The shared arguments are references, so none of them is read before
    // the lock is taken.
    std::unique_lock<std::mutex> lock(mutex);
    shared = value;
    clearRequests = true;
    clearCache = true;
}

} // namespace

const std::vector<std::shared_ptr<Timeline>>& Player::getCompare() const {
    return _p->compare->get();
}

std::shared_ptr<observer::IList<std::shared_ptr<Timeline>>> Player::observeCompare() const {
    return _p->compare;
}

void Player::setCompare(const std::vector<std::shared_ptr<Timeline>>& value) {
    auto p = _p.get();
    if (p->compare->setIfChanged(value)) {
        // The cache is kept: the player thread keeps the frames of the timeline and of the
        // compare timelines still linked, and asks the new ones for theirs alone.
        std::unique_lock<std::mutex> lock(p->mutex.mutex);
        p->mutex.compare = value;
    }
}

CompareTimeMode Player::getCompareTime() const {
    return _p->compareTime->get();
}

std::shared_ptr<observer::IValue<CompareTimeMode>> Player::observeCompareTime() const {
    return _p->compareTime;
}

// The observable filters out equal values first, so setting the mode already in force costs no
// cached frames. setIOOptions, setVideoLayer and setCompareVideoLayers follow the same two steps.
void Player::setCompareTime(CompareTimeMode value) {
    auto p = _p.get();
    if (p->compareTime->setIfChanged(value)) {
        setAndClear(p->mutex.mutex, p->mutex.compareTime, value, p->mutex.clearRequests,
                    p->mutex.clearCache);
    }
}

const io::Options& Player::getIOOptions() const {
    return _p->ioOptions->get();
}

std::shared_ptr<observer::IValue<io::Options>> Player::observeIOOptions() const {
    return _p->ioOptions;
}

void Player::setIOOptions(const io::Options& value) {
    auto p = _p.get();
    if (p->ioOptions->setIfChanged(value)) {
        setAndClear(p->mutex.mutex, p->mutex.ioOptions, value, p->mutex.clearRequests,
                    p->mutex.clearCache);
    }
}

int Player::getVideoLayer() const {
    return _p->videoLayer->get();
}

std::shared_ptr<observer::IValue<int>> Player::observeVideoLayer() const {
    return _p->videoLayer;
}

void Player::setVideoLayer(int value) {
    auto p = _p.get();
    if (p->videoLayer->setIfChanged(value)) {
        setAndClear(p->mutex.mutex, p->mutex.videoLayer, value, p->mutex.clearRequests,
                    p->mutex.clearCache);
    }
}

const std::vector<int>& Player::getCompareVideoLayers() const {
    return _p->compareVideoLayers->get();
}

std::shared_ptr<observer::IList<int>> Player::observeCompareVideoLayers() const {
    return _p->compareVideoLayers;
}

void Player::setCompareVideoLayers(const std::vector<int>& value) {
    auto p = _p.get();
    if (p->compareVideoLayers->setIfChanged(value)) {
        setAndClear(p->mutex.mutex, p->mutex.compareVideoLayers, value, p->mutex.clearRequests,
                    p->mutex.clearCache);
    }
}

const std::vector<VideoData>& Player::getCurrentVideo() const {
    return _p->currentVideoData->get();
}

std::shared_ptr<observer::IList<VideoData>> Player::observeCurrentVideo() const {
    return _p->currentVideoData;
}

const PlayerCacheOptions& Player::getCacheOptions() const {
    return _p->cacheOptions->get();
}

std::shared_ptr<observer::IValue<PlayerCacheOptions>> Player::observeCacheOptions() const {
    return _p->cacheOptions;
}

void Player::setCacheOptions(const PlayerCacheOptions& value) {
    auto p = _p.get();
    if (!p->cacheOptions->setIfChanged(value)) {
        return;
    }
    // The new limits are only handed over, with neither clear flag set, so this call itself drops
    // no request and no cached frame.
    std::unique_lock<std::mutex> lock(p->mutex.mutex);
    p->mutex.cacheOptions = value;
}

std::shared_ptr<observer::IValue<PlayerCacheInfo>> Player::observeCacheInfo() const {
    return _p->cacheInfo;
}

// Returns without waiting for the cache to empty: the flags ask the player thread to do the
// clearing. The current time and the other observables stay as they are.
void Player::clearCache() {
    std::unique_lock<std::mutex> lock(_p->mutex.mutex);
    _p->mutex.clearRequests = true;
    _p->mutex.clearCache = true;
}

} // namespace timeline
} // namespace vl

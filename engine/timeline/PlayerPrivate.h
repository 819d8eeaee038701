#pragma once

#include "engine/timeline/Player.h"
#include "engine/timeline/Util.h"

#include "engine/core/AudioResample.h"
#include "engine/core/Context.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace vl {
namespace timeline {

//! Whether the media has audio the player can mix: channels, a sample type and a rate.
inline bool hasAudioInfo(const audio::Info& info) {
    return info.channelCount > 0 && info.dataType != audio::DataType::None && info.sampleRate > 0;
}

//! The player's state, split by the threads that touch it.
//!
//! Three threads meet here: the owner thread (controls, tick(), reopening the audio device),
//! the player thread (cache upkeep, the current frame and audio) and the audio device's
//! callback. "mutex" guards what the owner and the player thread share, "audioMutex" (with
//! "noAudio") what the audio callback shares; no code holds both at once. Every clock
//! reading goes through system::Context::now(), so tests can drive the clock.
struct Player::Private {
    using Clock = system::Context::Clock;

    // Set once in _init, read by every thread.
    PlayerOptions playerOptions;
    std::shared_ptr<Timeline> timeline;
    opentime::TimeRange timeRange = time::invalidTimeRange;
    io::Info ioInfo;

    // Observables and observers, owner thread only.
    std::shared_ptr<observer::Value<double>> speed;
    std::shared_ptr<observer::Value<Playback>> playback;
    std::shared_ptr<observer::Value<Loop>> loop;
    std::shared_ptr<observer::Value<opentime::RationalTime>> currentTime;
    std::shared_ptr<observer::Value<opentime::RationalTime>> seek;
    std::shared_ptr<observer::Value<opentime::TimeRange>> inOutRange;
    std::shared_ptr<observer::List<std::shared_ptr<Timeline>>> compare;
    std::shared_ptr<observer::Value<CompareTimeMode>> compareTime;
    std::shared_ptr<observer::Value<io::Options>> ioOptions;
    std::shared_ptr<observer::Value<int>> videoLayer;
    std::shared_ptr<observer::List<int>> compareVideoLayers;
    std::shared_ptr<observer::List<VideoData>> currentVideoData;
    std::shared_ptr<observer::Value<audio::DeviceID>> audioDevice;
    std::shared_ptr<observer::Value<float>> volume;
    std::shared_ptr<observer::Value<bool>> mute;
    std::shared_ptr<observer::List<float>> channelVolume;
    std::shared_ptr<observer::List<float>> channelPan;
    std::shared_ptr<observer::List<float>> channelPeaks;
    std::shared_ptr<observer::Value<double>> audioOffset;
    std::shared_ptr<observer::List<AudioData>> currentAudioData;
    std::shared_ptr<observer::Value<PlayerCacheOptions>> cacheOptions;
    std::shared_ptr<observer::Value<PlayerCacheInfo>> cacheInfo;
    std::shared_ptr<observer::ValueObserver<bool>> timelineObserver;
    std::shared_ptr<observer::ListObserver<audio::DeviceInfo>> audioDevicesObserver;
    std::shared_ptr<observer::ValueObserver<audio::DeviceInfo>> defaultAudioDeviceObserver;

    //! False while _init runs: the device observers then leave opening the device to _init,
    //! which opens it once.
    bool initialized = false;

    // Audio output, written by audioInit() on the owner thread.
    //! At least one output device is known.
    std::atomic<bool> audioDeviceFound = false;
    //! The requested output format; after a successful open, the format the device took.
    audio::Info audioInfo;
    //! The device of the last open: above 0 while a device is open, 0 or below when the last
    //! open failed, 0 before the first open and after a close.
    std::atomic<int> sdlID = 0;

    std::atomic<bool> running = false;

    //! Shared by the owner thread and the player thread.
    struct Mutex {
        Playback playback = Playback::Stop;
        opentime::RationalTime currentTime = time::invalidTime;
        opentime::TimeRange inOutRange = time::invalidTimeRange;
        std::vector<std::shared_ptr<Timeline>> compare;
        CompareTimeMode compareTime = CompareTimeMode::Relative;
        io::Options ioOptions;
        int videoLayer = 0;
        std::vector<int> compareVideoLayers;
        std::vector<VideoData> currentVideoData;
        double audioOffset = 0.0;
        std::vector<AudioData> currentAudioData;
        bool clearRequests = false;
        bool clearCache = false;
        //! Set by a start of playback or a seek: the time whose frame the clock waits for.
        opentime::RationalTime startTime = time::invalidTime;
        //! The start the owner's clock is held at (set with `startTime` unless that frame is
        //! already the current video), and the start the player thread has released once its
        //! frame was cached: `tick` keeps the time there until then and starts the clock at
        //! the tick that shows the frame.
        opentime::RationalTime heldStart = time::invalidTime;
        opentime::RationalTime releasedStart = time::invalidTime;
        CacheDirection cacheDirection = CacheDirection::Forward;
        PlayerCacheOptions cacheOptions;
        PlayerCacheInfo cacheInfo;
        //! Counts the changes of the current video and audio and of the cache information:
        //! `tick` copies them only when it moved.
        uint64_t published = 1;
        std::mutex mutex;
    };
    Mutex mutex;

    //! The player thread's own state.
    struct Thread {
        Playback playback = Playback::Stop;
        opentime::RationalTime currentTime = time::invalidTime;
        opentime::TimeRange inOutRange = time::invalidTimeRange;
        std::vector<std::shared_ptr<Timeline>> compare;
        CompareTimeMode compareTime = CompareTimeMode::Relative;
        io::Options ioOptions;
        int videoLayer = 0;
        std::vector<int> compareVideoLayers;
        double audioOffset = 0.0;
        CacheDirection cacheDirection = CacheDirection::Forward;
        PlayerCacheOptions cacheOptions;
        //! Frame requests in flight: the main timeline's first, then one per compare timeline.
        std::map<opentime::RationalTime, std::vector<VideoRequest>> videoDataRequests;
        //! Cached frames, in the same order as the requests.
        std::map<opentime::RationalTime, std::vector<VideoData>> videoDataCache;
        //! Frames kept when the compare timelines changed, in the order of the new requests,
        //! waiting for the slots still to be asked for (those without a valid future): the
        //! frames of the timeline and of the compare timelines still linked, cached or in
        //! flight. The upkeep asks for the missing slots alone, in its usual order.
        std::map<opentime::RationalTime, std::vector<VideoRequest>> relinkedVideo;
        //! Runs of frames the timeline answered as missing (every layer's file missing from
        //! its folder, `VideoData::missing`), by first frame: the last frame and the frames
        //! the timeline gave, which stand for each frame of the run. One entry a run, however
        //! long: its frames count as cached and are not asked for. A new request (a seek, a
        //! change of playback) asks for its current frame once more when it lies in a run
        //! (`missingChecked`): the answer replaces the run, or, a picture now, drops it. A
        //! cleared cache forgets them.
        struct MissingRun {
            opentime::RationalTime last;
            std::vector<VideoData> frames;
        };
        std::map<opentime::RationalTime, MissingRun> missingVideo;
        bool missingChecked = false;
        //! Audio requests in flight, by second index.
        std::map<int64_t, AudioRequest> audioDataRequests;
        //! Failed reads by time and by second index; an entry that keeps failing is given up.
        std::map<opentime::RationalTime, int> videoErrors;
        std::map<int64_t, int> audioErrors;
        //! Whether a given-up frame or audio second was logged since the cache was cleared.
        bool videoErrorLogged = false;
        bool audioErrorLogged = false;
        //! While valid, the frame the clock is held at: playback starts when it is cached, at
        //! the latest by `startLimit`.
        opentime::RationalTime startTime = time::invalidTime;
        Clock::time_point startBegan;
        Clock::time_point startLimit;
        Clock::time_point cacheTimer;
        Clock::time_point logTimer;
        //! What the cache's upkeep depends on besides the caches themselves (restInputsHold
        //! compares them with the thread's own fields one by one: a field added here goes
        //! there too).
        struct CacheInputs {
            opentime::RationalTime currentTime = time::invalidTime;
            opentime::TimeRange inOutRange = time::invalidTimeRange;
            CacheDirection direction = CacheDirection::Forward;
            std::vector<std::shared_ptr<Timeline>> compare;
            CompareTimeMode compareTime = CompareTimeMode::Relative;
            io::Options ioOptions;
            int videoLayer = 0;
            std::vector<int> compareVideoLayers;
            double audioOffset = 0.0;
            PlayerCacheOptions cacheOptions;
            bool operator==(const CacheInputs&) const = default;
        };
        //! The window's frames a pass of the upkeep found missing but left for the next passes
        //! (it asks for a bounded number), nearest first, with the inputs it found them with:
        //! while they stay, the next pass asks for the next of them instead of going through
        //! the window again.
        std::deque<opentime::RationalTime> unasked;
        CacheInputs unaskedInputs;
        //! Whether every frame of the window was cached or asked for with those inputs, none
        //! asked for again since (a failed read): the next pass need not go through the window.
        bool windowAsked = false;
        //! A stopped player at rest skips the upkeep while its inputs stay those of the pass
        //! that left it at rest: nothing in flight, nothing to ask for, the cache information
        //! published after the last change.
        CacheInputs restInputs;
        bool atRest = false;
        //! Whether the caches changed since the cache information was last published.
        bool cacheChanged = false;
        //! The time and audio offset whose video and audio the last pass picked, and whether
        //! the caches they were picked from are unchanged since: a stopped player picks them
        //! again only when one of these moved.
        opentime::RationalTime pickedTime = time::invalidTime;
        double pickedAudioOffset = 0.0;
        bool picksKept = false;
        std::thread thread;
    };
    Thread thread;

    //! Holds the owner's clock at a start of playback or a seek to the time, under the player
    //! mutex, until the player thread lets it go (media without video never hold); true when
    //! it holds. The caller holds the sound too (audioMutex.held), once it has let go of the
    //! player mutex.
    bool holdStart(const opentime::RationalTime&);
    //! Gives the callback the range to loop around (the in/out range while looping).
    void audioLoopUpdate();
    //! Whether the audio of a start of playback at the time is cached (or none is needed);
    //! player thread.
    bool audioStartCached(const opentime::RationalTime&);
    //! Whether the frames after a start of playback at the time are cached for as long as it
    //! has waited so far (see `Player::_thread`); player thread.
    bool startFramesCached(const opentime::RationalTime&, Playback, Clock::time_point now);
    //! The frames the cache's window holds ahead of the current time; player thread.
    double cacheFramesAhead(double rate) const;
    //! The run of missing frames that holds the time; null when none does; player thread.
    const Thread::MissingRun* missingRunAt(const opentime::RationalTime&) const;
    //! Drops the runs of missing frames that touch the frames first to last; player thread.
    void eraseMissingRuns(const opentime::RationalTime& first, const opentime::RationalTime& last);
    //! Whether the frame is cached or in a run of missing frames; player thread.
    bool videoCached(const opentime::RationalTime&) const;
    //! The cached frames of the time, those of its run of missing frames at the time when it
    //! is in one; false when neither holds it; player thread.
    bool cachedVideo(const opentime::RationalTime&, std::vector<VideoData>&) const;

    //! Shared by the owner thread, the player thread and the audio callback.
    struct AudioMutex {
        Playback playback = Playback::Stop;
        double speed = 0.0;
        float volume = 1.F;
        bool mute = false;
        std::vector<float> channelVolume;
        std::vector<float> channelPan;
        std::vector<float> channelPeaks;
        //! Counts the changes of `channelPeaks`.
        uint64_t peaksChanges = 0;
        //! Audio stays muted until this time.
        Clock::time_point muteTimeout;
        double audioOffset = 0.0;
        //! Cached audio seconds by second index.
        std::map<int64_t, AudioData> audioDataCache;
        //! The callback must restart from "start".
        bool reset = false;
        //! A start of playback waits for its frame: the callback plays nothing until the clock
        //! starts with the picture, so the sound starts once, at its time.
        bool held = false;
        //! While looping, the in/out range the sound wraps around without a break (the clock's
        //! start moves back by the range at each wrap, Private::loopPlayback); otherwise the
        //! invalid range.
        opentime::TimeRange loopRange = time::invalidTimeRange;
        //! The time at which the audio clock restarted.
        opentime::RationalTime start = time::invalidTime;
        //! Media-rate audio frames played since "start".
        int64_t frame = 0;
        //! Of "frame", what the device had not played yet when the callback last ran (the
        //! buffer kept ready and the device's own queue), and when that was (none since the
        //! last reset: the default time). The clock is the sound heard: "frame" less what is
        //! still queued, moving on with the steady clock between callbacks by at most one
        //! device buffer ("period"), so it stops when the device stops asking.
        int64_t queued = 0;
        Clock::time_point frameTime;
        Clock::duration period = Clock::duration::zero();
        std::mutex mutex;
    };
    AudioMutex audioMutex;

    //! The audio callback's own state.
    struct AudioThread {
        //! The format the callback produces.
        audio::Info info;
        //! Media-rate samples taken from the cache since the last reset.
        int64_t inputFrame = 0;
        //! Media-rate samples mixed since the last reset, counted after the speed change.
        int64_t outputFrame = 0;
        std::shared_ptr<audio::AudioResample> resample;
        //! Device buffers not heard yet when a callback returns: the one it filled and what the
        //! device still held when it asked for it.
        double deviceBuffers = 2.0;
        //! Audio in the device format waiting for the device.
        std::list<std::shared_ptr<audio::Audio>> buffer;
    };
    AudioThread audioThread;

    //! The clock used without audio output; guarded by audioMutex.mutex.
    struct NoAudio {
        Clock::time_point playbackTimer;
        opentime::RationalTime start = time::invalidTime;
    };
    NoAudio noAudio;

    //! Whether tick() read the audio clock last time; a change of clock restarts the one
    //! taken over at the current time. Owner thread only.
    bool tickHadAudio = false;
    //! The counts of changes `tick` copied last (`Mutex::published`, `AudioMutex::peaksChanges`).
    //! Owner thread only.
    uint64_t tickPublished = 0;
    uint64_t tickPeaksChanges = 0;

    //! A device is open and the media has audio: the audio clock drives playback. Otherwise
    //! the no-audio clock does, so time keeps running when no device could be opened.
    bool hasAudio() const;

    //! Restarts the audio clock at the time; audioMutex.mutex must be held.
    void audioReset(const opentime::RationalTime&);
    //! The seconds of timeline time heard since audioMutex.start at the steady-clock time;
    //! the caller holds audioMutex.mutex.
    double audioElapsed(Clock::time_point) const;
    //! Restarts the no-audio clock at the time; audioMutex.mutex must be held.
    void playbackReset(const opentime::RationalTime&);
    //! Both of the above as one restart of the playback clock, taking audioMutex.mutex.
    void clockReset(const opentime::RationalTime&);

    //! The loop mode applied to a time newly computed by tick(); "looped" is set when the
    //! time wrapped in Loop mode. Owner thread.
    opentime::RationalTime loopPlayback(const opentime::RationalTime&, bool& looped);

    //! One upkeep pass of the cache: the window, what left it dropped, the missing frames and
    //! audio seconds asked for, the finished ones taken, the cache information; player thread.
    void cacheUpdate();
    //! Whether the thread's inputs of the upkeep are still `restInputs`, compared in place: a
    //! pass at rest copies none of them.
    bool restInputsHold() const;
    //! The window of a pass around the current time, for the video and the audio.
    struct CacheWindow {
        double rate = 0.0;
        opentime::RationalTime currentTime;
        CacheDirection direction = CacheDirection::Forward;
        opentime::TimeRange inOutRange;
        double timeRangeStart = 0.0;
        double readAheadFrames = 0.0;
        double readBehindFrames = 0.0;
        opentime::RationalTime readAhead;
        opentime::RationalTime readBehind;
        //! The current frame first, then the window (wrapped at the in/out range's ends).
        std::vector<opentime::TimeRange> videoRanges;
        opentime::TimeRange audioWindow;
        std::vector<opentime::TimeRange> audioRanges;
        //! Whether the audio second (counted from the timeline's start) touches the window.
        bool inAudioWindow(int64_t second) const;
    };
    CacheWindow cacheWindow(double rate) const;
    //! Each step of a pass; true when it dropped, asked for or took anything.
    bool cacheDrop(const CacheWindow&);
    bool cacheAskVideo(const CacheWindow&, const Thread::CacheInputs&);
    bool cacheAskFrames(const CacheWindow&, const std::vector<io::Options>&,
                        const std::vector<opentime::RationalTime>&);
    bool cacheAskAudio(const CacheWindow&);
    bool cacheTakeVideo();
    bool cacheTakeAudio(double timeRangeStart);
    //! Publishes the cache information, at most twice a second.
    void cacheReport(const CacheWindow&);
    //! Cancels every outstanding request (kept frames stay); player thread.
    void clearRequests();
    //! Hands the cache over from `thread.compare` to the new compare timelines, before they
    //! replace it: what the timeline and the timelines in both lists (with the same layer)
    //! read or are reading is kept, the requests to the timelines no longer linked are
    //! cancelled, and the frames that miss a new timeline's picture wait in `relinkedVideo`.
    //! The frame shown stays until its new pictures are in; player thread.
    void relinkCompare(const std::vector<std::shared_ptr<Timeline>>&);
    //! Cancels the requests of frames in flight, slot 0 on the timeline and slot i on the
    //! compare timeline i - 1; player thread.
    void cancelVideo(const std::vector<VideoRequest>&);
    //! Drops every cached frame and audio second; player thread.
    void clearCache();

    //! Writes the state report to the context's log.
    void log(const std::shared_ptr<system::Context>&);

    //! Opens (or reopens) the audio output device; owner thread.
    void audioInit(const std::shared_ptr<system::Context>&);
    //! The function registered with the audio library; the user data is the Private.
    static void sdl2Callback(void* user, uint8_t* stream, int length);
    //! Fills one device buffer: the shared state taken, the sound mixed, the clock moved on;
    //! audio thread.
    void sdlCallback(uint8_t* stream, int length);
    //! The callback's copy of the shared audio state for one buffer.
    struct AudioCallbackState {
        Playback playback = Playback::Stop;
        double speed = 0.0;
        float volume = 1.F;
        bool mute = false;
        Clock::time_point muteTimeout;
        double audioOffset = 0.0;
        std::vector<float> channelVolume;
        std::vector<float> channelPan;
        bool reset = false;
        bool held = false;
        opentime::TimeRange loopRange = time::invalidTimeRange;
        opentime::RationalTime start = time::invalidTime;
    };
    //! Takes the state, and the reset it asks for (the clock's count restarts); audio thread.
    AudioCallbackState audioCallbackState();
    //! Mixes the timeline's sound from the clock's position into the buffer until two device
    //! buffers of `frames` are ready, wrapping at the loop's ends; audio thread.
    void audioMix(const AudioCallbackState&, size_t frames, double speedRatio,
                  std::vector<float>& peaks, bool& mixed);
    //! Moves the audio clock on by what the buffers made, unless a reset came meanwhile, and
    //! publishes the peaks; audio thread.
    void audioClockUpdate(size_t frames, double speedRatio, std::vector<float> peaks);
};

} // namespace timeline
} // namespace vl

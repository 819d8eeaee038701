#pragma once

#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/Playback.h"
#include "engine/timeline/Timeline.h"

#include "engine/core/AudioSystem.h"
#include "engine/core/Enum.h"
#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"
#include "engine/core/Time.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace vl {
namespace timeline {

//! How playback goes on at the ends of the in/out range.
enum class Loop {
    Loop,
    Once,
    PingPong,
};
VL_ENUM_DECLARE(Loop);

//! Steps of the current time.
enum class TimeAction {
    Start,
    End,
    FramePrev,
    FramePrevX10,
    FramePrevX100,
    FrameNext,
    FrameNextX10,
    FrameNextX100,
    JumpBack1s,
    JumpBack10s,
    JumpForward1s,
    JumpForward10s,
};
VL_ENUM_DECLARE(TimeAction);

//! The window of frames and audio the player keeps around the current time.
struct PlayerCacheOptions {
    opentime::RationalTime readAhead = opentime::RationalTime(2.0, 1.0);
    opentime::RationalTime readBehind = opentime::RationalTime(0.5, 1.0);

    bool operator==(const PlayerCacheOptions&) const;
    bool operator!=(const PlayerCacheOptions&) const;
};

//! The window that a cache of `bytes` holds, in frames of `frameBytes` at the rate (given as
//! times at rate 1): the frames behind, the current frame and the frames ahead together take
//! no more than the bytes, so the cache holds what it was given. It reads ahead at least as
//! far as behind (also when the frames have no size or the rate is not above 0, which gives
//! no seconds), and 0 bytes with 0 frames behind is no cache at all.
PlayerCacheOptions getCacheOptions(uint64_t bytes, int readBehindFrames, uint64_t frameBytes,
                                   double rate);

//! The options a player is created with.
struct PlayerOptions {
    //! The default device identity follows the system's default device.
    audio::DeviceID audioDevice;
    PlayerCacheOptions cache;
    //! Audio frames per device buffer: about 85 ms at 48 kHz. SDL's PulseAudio driver asks the
    //! server for one buffer of latency and refills it when half of it has been played, so the
    //! sound runs dry when the callback comes later than half a buffer; each time the server
    //! plays silence for the wait, and all the sound after it comes that much later. The buffer
    //! is long enough that the half of it left is a margin a loaded machine's late callbacks
    //! stay within. The clock counts what the device holds as not heard yet, so the picture
    //! keeps with the sound.
    size_t audioBufferFrameCount = 4096;
    //! While the current frame is missing during playback: the shortest time between two
    //! restarts of the playback clock, audio staying silent meanwhile.
    std::chrono::milliseconds muteTimeout = std::chrono::milliseconds(500);
    //! The length of one pass of the player thread.
    std::chrono::milliseconds sleepTimeout = std::chrono::milliseconds(5);
    //! The time to start at; the invalid time starts at the timeline's start.
    opentime::RationalTime currentTime = time::invalidTime;

    bool operator==(const PlayerOptions&) const;
    bool operator!=(const PlayerOptions&) const;
};

//! What the player's cache holds.
struct PlayerCacheInfo {
    //! Cached frames as a percentage of the cache window, at most 100.
    float videoPercentage = 0.F;
    //! Cached frames and audio, merged into ranges at the timeline rate.
    std::vector<opentime::TimeRange> videoFrames;
    std::vector<opentime::TimeRange> audioFrames;

    bool operator==(const PlayerCacheInfo&) const;
    bool operator!=(const PlayerCacheInfo&) const;
};

//! Plays one timeline forwards or backwards, with looping and an in/out range, keeping frames
//! and audio cached around the current time on a thread of its own and playing the audio
//! through an output device.
//!
//! Every public operation and tick() run on one owner thread (the GUI thread); observers are
//! called on it, synchronously. A control that is given the value it already holds does
//! nothing; only the seek observable is notified on every seek that moves the time.
class Player : public std::enable_shared_from_this<Player> {
protected:
    void _init(const std::shared_ptr<Timeline>&, const std::shared_ptr<system::Context>&,
               const PlayerOptions&);

    Player();

public:
    ~Player();

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static std::shared_ptr<Player> create(const std::shared_ptr<Timeline>&,
                                          const std::shared_ptr<system::Context>&,
                                          const PlayerOptions& = PlayerOptions());

    const std::weak_ptr<system::Context>& getContext() const;
    const std::shared_ptr<Timeline>& getTimeline() const;
    const file::Path& getPath() const;
    const file::Path& getAudioPath() const;
    const PlayerOptions& getPlayerOptions() const;
    const Options& getOptions() const;
    //! The timeline's time range, taken at creation.
    const opentime::TimeRange& getTimeRange() const;
    //! The timeline's media information, taken at creation.
    const io::Info& getIOInfo() const;

    //! The timeline rate.
    double getDefaultSpeed() const;

    //! Playback speed in frames per second.
    double getSpeed() const;
    std::shared_ptr<observer::IValue<double>> observeSpeed() const;
    void setSpeed(double);

    Playback getPlayback() const;
    std::shared_ptr<observer::IValue<Playback>> observePlayback() const;
    void setPlayback(Playback);

    Loop getLoop() const;
    std::shared_ptr<observer::IValue<Loop>> observeLoop() const;
    void setLoop(Loop);

    const opentime::RationalTime& getCurrentTime() const;
    std::shared_ptr<observer::IValue<opentime::RationalTime>> observeCurrentTime() const;
    //! Notified after every seek that moves the time and after playback wraps in Loop mode.
    std::shared_ptr<observer::IValue<opentime::RationalTime>> observeSeek() const;
    //! Goes to the frame at or before the time, wrapped into the timeline's time range.
    void seek(const opentime::RationalTime&);
    void timeAction(TimeAction);
    void start();
    void end();
    void framePrev();
    void frameNext();

    const opentime::TimeRange& getInOutRange() const;
    std::shared_ptr<observer::IValue<opentime::TimeRange>> observeInOutRange() const;
    void setInOutRange(const opentime::TimeRange&);
    void setInPoint();
    void resetInPoint();
    void setOutPoint();
    void resetOutPoint();

    const std::vector<std::shared_ptr<Timeline>>& getCompare() const;
    std::shared_ptr<observer::IList<std::shared_ptr<Timeline>>> observeCompare() const;
    void setCompare(const std::vector<std::shared_ptr<Timeline>>&);

    CompareTimeMode getCompareTime() const;
    std::shared_ptr<observer::IValue<CompareTimeMode>> observeCompareTime() const;
    void setCompareTime(CompareTimeMode);

    const io::Options& getIOOptions() const;
    std::shared_ptr<observer::IValue<io::Options>> observeIOOptions() const;
    void setIOOptions(const io::Options&);

    int getVideoLayer() const;
    std::shared_ptr<observer::IValue<int>> observeVideoLayer() const;
    void setVideoLayer(int);

    const std::vector<int>& getCompareVideoLayers() const;
    std::shared_ptr<observer::IList<int>> observeCompareVideoLayers() const;
    void setCompareVideoLayers(const std::vector<int>&);

    //! The current frame of the timeline and of each compare timeline.
    const std::vector<VideoData>& getCurrentVideo() const;
    std::shared_ptr<observer::IList<VideoData>> observeCurrentVideo() const;

    const audio::DeviceID& getAudioDevice() const;
    std::shared_ptr<observer::IValue<audio::DeviceID>> observeAudioDevice() const;
    void setAudioDevice(const audio::DeviceID&);

    float getVolume() const;
    std::shared_ptr<observer::IValue<float>> observeVolume() const;
    //! Clamped to 0 to 1.
    void setVolume(float);

    bool isMuted() const;
    std::shared_ptr<observer::IValue<bool>> observeMute() const;
    void setMute(bool);

    const std::vector<float>& getChannelVolume() const;
    std::shared_ptr<observer::IList<float>> observeChannelVolume() const;
    void setChannelVolume(const std::vector<float>&);

    const std::vector<float>& getChannelPan() const;
    std::shared_ptr<observer::IList<float>> observeChannelPan() const;
    void setChannelPan(const std::vector<float>&);

    //! Per-channel peak levels of the audio played.
    const std::vector<float>& getChannelPeaks() const;
    std::shared_ptr<observer::IList<float>> observeChannelPeaks() const;

    //! Audio offset in seconds.
    double getAudioOffset() const;
    std::shared_ptr<observer::IValue<double>> observeAudioOffset() const;
    void setAudioOffset(double);

    //! The cached audio seconds around the current time.
    const std::vector<AudioData>& getCurrentAudio() const;
    std::shared_ptr<observer::IList<AudioData>> observeCurrentAudio() const;

    const PlayerCacheOptions& getCacheOptions() const;
    std::shared_ptr<observer::IValue<PlayerCacheOptions>> observeCacheOptions() const;
    void setCacheOptions(const PlayerCacheOptions&);

    std::shared_ptr<observer::IValue<PlayerCacheInfo>> observeCacheInfo() const;

    //! Drops every request and every cached frame and audio second.
    void clearCache();

    //! Advances the current time during playback and publishes what the player thread
    //! produced; called regularly on the owner thread.
    void tick();

private:
    void _thread();

    struct Private;
    std::unique_ptr<Private> _p;

    //! Gives the tests the private state.
    friend struct PlayerTest;
};

} // namespace timeline
} // namespace vl

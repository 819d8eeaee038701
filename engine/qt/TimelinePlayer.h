/*
 * Declares the Qt face of an engine player over a hidden implementation. A property ties a getter,
 * a slot and a signal together under one name: the slot passes a value to the player, an observer
 * reports the change, and the signal carries it out. Types are spelled with their full `vl::`
 * names because moc records them as text, which string-based connections and meta-type look-ups
 * compare. Create and use the object on the thread that runs the tick.
 */
#pragma once

#include "engine/timeline/Player.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vl {
namespace qt {

//! Drives a timeline player from the thread that owns it (the GUI thread): the thread's 5 ms
//! tick (`addTick`) ticks the player, every observed value of the player is signalled, its controls
//! are slots and its state is readable through properties.
//!
//! Apart from one emission of each signal during construction, signals fire only inside a
//! slot that changes the player's value and inside the tick, always on the owner thread.
class TimelinePlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double defaultSpeed READ defaultSpeed)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(
        vl::timeline::Playback playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    Q_PROPERTY(vl::timeline::Loop loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(otime::RationalTime currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(
        otime::TimeRange inOutRange READ inOutRange WRITE setInOutRange NOTIFY inOutRangeChanged)
    Q_PROPERTY(std::vector<std::shared_ptr<vl::timeline::Timeline>> compare READ compare WRITE
                   setCompare NOTIFY compareChanged)
    Q_PROPERTY(vl::timeline::CompareTimeMode compareTime READ compareTime WRITE setCompareTime
                   NOTIFY compareTimeChanged)
    Q_PROPERTY(vl::io::Options ioOptions READ ioOptions WRITE setIOOptions NOTIFY ioOptionsChanged)
    Q_PROPERTY(int videoLayer READ videoLayer WRITE setVideoLayer NOTIFY videoLayerChanged)
    Q_PROPERTY(std::vector<int> compareVideoLayers READ compareVideoLayers WRITE
                   setCompareVideoLayers NOTIFY compareVideoLayersChanged)
    Q_PROPERTY(std::vector<vl::timeline::VideoData> currentVideo READ currentVideo NOTIFY
                   currentVideoChanged)
    Q_PROPERTY(vl::audio::DeviceID audioDevice READ audioDevice WRITE setAudioDevice NOTIFY
                   audioDeviceChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool mute READ isMuted WRITE setMute NOTIFY muteChanged)
    Q_PROPERTY(double audioOffset READ audioOffset WRITE setAudioOffset NOTIFY audioOffsetChanged)
    Q_PROPERTY(std::vector<vl::timeline::AudioData> currentAudio READ currentAudio NOTIFY
                   currentAudioChanged)
    Q_PROPERTY(vl::timeline::PlayerCacheOptions cacheOptions READ cacheOptions WRITE setCacheOptions
                   NOTIFY cacheOptionsChanged)
    Q_PROPERTY(vl::timeline::PlayerCacheInfo cacheInfo READ cacheInfo NOTIFY cacheInfoChanged)

public:
    //! Wraps the player and starts ticking it. The context is not kept: the player's is used.
    TimelinePlayer(const std::shared_ptr<vl::timeline::Player>&,
                   const std::shared_ptr<vl::system::Context>&, QObject* parent = nullptr);

    //! Stops every signal, then releases the player, which is destroyed here unless another
    //! owner holds it.
    ~TimelinePlayer() override;

    // This getter and those down to `defaultSpeed` have no change signal; read them again when a
    // fresh value is needed.
    std::weak_ptr<vl::system::Context> context() const;
    // Returned by reference to a member: copying the pointer shares ownership, and the player then
    // outlives this object.
    const std::shared_ptr<vl::timeline::Player>& player() const;
    const std::shared_ptr<vl::timeline::Timeline>& timeline() const;
    const vl::file::Path& path() const;
    const vl::file::Path& audioPath() const;
    const vl::timeline::PlayerOptions& getPlayerOptions() const;
    const vl::timeline::Options& getOptions() const;
    // The start and duration the player reports for its timeline, as opposed to `inOutRange`,
    // which can be set.
    const otime::TimeRange& timeRange() const;
    const vl::io::Info& ioInfo() const;
    // The property has neither a setter nor a notify signal, so a binding to it is not told of
    // changes.
    double defaultSpeed() const;

    // From here to `cacheInfo`, each getter returns a value that also has a signal. Connect first
    // and then call the getter, because the emission made during construction has already passed.
    double speed() const;
    vl::timeline::Playback playback() const;
    vl::timeline::Loop loop() const;
    // Has no setter; the position is moved with `seek`, `timeAction` and the stepping slots.
    const otime::RationalTime& currentTime() const;
    const otime::TimeRange& inOutRange() const;
    const std::vector<std::shared_ptr<vl::timeline::Timeline>>& compare() const;
    vl::timeline::CompareTimeMode compareTime() const;
    const vl::io::Options& ioOptions() const;
    int videoLayer() const;
    const std::vector<int>& compareVideoLayers() const;
    // The whole current list, returned by reference; copy it to keep it across a tick, which may
    // replace its contents.
    const std::vector<vl::timeline::VideoData>& currentVideo() const;
    const vl::audio::DeviceID& audioDevice() const;
    float volume() const;
    // The getter of the property named `mute`; the slot and signal follow the property's name
    // instead.
    bool isMuted() const;
    double audioOffset() const;
    const std::vector<vl::timeline::AudioData>& currentAudio() const;
    const vl::timeline::PlayerCacheOptions& cacheOptions() const;
    // Reported by the player only: there is no slot to set it, unlike `cacheOptions`.
    const vl::timeline::PlayerCacheInfo& cacheInfo() const;

public Q_SLOTS:
    // Any signal caused by a slot is emitted before the slot returns, so a receiver that calls
    // back into the same slot nests inside the first call.
    void setSpeed(double);
    void setPlayback(vl::timeline::Playback);
    // The three slots without arguments can be connected directly to a button or an action; they
    // set the same value as `setPlayback`.
    void stop();
    void forward();
    void reverse();
    //! Plays forwards when stopped, otherwise stops (also from reverse playback).
    void togglePlayback();
    void setLoop(vl::timeline::Loop);
    void seek(const otime::RationalTime&);
    void timeAction(vl::timeline::TimeAction);
    void start();
    void end();
    void framePrev();
    void frameNext();
    // Takes a start and a duration. `setInPoint` and `setOutPoint` take no time and leave the
    // choice to the player.
    void setInOutRange(const otime::TimeRange&);
    void setInPoint();
    void resetInPoint();
    void setOutPoint();
    void resetOutPoint();
    void setIOOptions(const vl::io::Options&);
    void setCompare(const std::vector<std::shared_ptr<vl::timeline::Timeline>>&);
    void setCompareTime(vl::timeline::CompareTimeMode);
    void setVideoLayer(int);
    void setCompareVideoLayers(const std::vector<int>&);
    void setAudioDevice(const vl::audio::DeviceID&);
    void setVolume(float);
    void setMute(bool);
    // Being declared among the slots, this getter and the two for channel volume and pan can also
    // be called through the meta-object. None of the three has a property or a signal.
    const std::vector<float>& getChannelPeaks() const;
    const std::vector<float>& getChannelVolume() const;
    void setChannelVolume(const std::vector<float>&);
    const std::vector<float>& getChannelPan() const;
    void setChannelPan(const std::vector<float>&);
    void setAudioOffset(double);
    void setCacheOptions(const vl::timeline::PlayerCacheOptions&);

Q_SIGNALS:
    // There is one signal for each observer in the private state. To use these argument types in a
    // queued connection, Qt's meta-type system has to know them.
    void speedChanged(double);
    void playbackChanged(vl::timeline::Playback);
    void loopChanged(vl::timeline::Loop);
    void currentTimeChanged(const otime::RationalTime&);
    void inOutRangeChanged(const otime::TimeRange&);
    void compareChanged(const std::vector<std::shared_ptr<vl::timeline::Timeline>>&);
    void compareTimeChanged(vl::timeline::CompareTimeMode);
    void ioOptionsChanged(const vl::io::Options&);
    void videoLayerChanged(int);
    void compareVideoLayersChanged(const std::vector<int>&);
    void currentVideoChanged(const std::vector<vl::timeline::VideoData>&);
    void audioDeviceChanged(const vl::audio::DeviceID&);
    void volumeChanged(float);
    void muteChanged(bool);
    void audioOffsetChanged(double);
    void currentAudioChanged(const std::vector<vl::timeline::AudioData>&);
    void cacheOptionsChanged(const vl::timeline::PlayerCacheOptions&);
    void cacheInfoChanged(const vl::timeline::PlayerCacheInfo&);

private:
    // Called once, from the constructor; a second call would add another tick and lose the id of
    // the first.
    void _init(const std::shared_ptr<vl::timeline::Player>&,
               const std::shared_ptr<vl::system::Context>&);
    // The body of the tick added in `_init`, not a slot or a timer event.
    void _timerCallback();

    // Only declared here, so the observer types stay in the source file. The destructor has to be
    // defined there too, where the type is complete.
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qt
} // namespace vl

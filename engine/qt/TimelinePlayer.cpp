/*
 * Links an engine player to Qt in both directions. Calls on the object go straight to the player
 * held in the private state, and changes come back through one observer per observed value, whose
 * callback emits the matching signal. Nothing is cached here: getters ask the player each time and
 * setters emit nothing themselves. A tick added to the owner thread's timer calls the player's own
 * tick once a pass while that thread's event loop runs. The destructor takes these parts down in a
 * fixed order: observers, tick, player.
 */
#include "engine/qt/TimelinePlayer.h"

#include "engine/qt/Tick.h"

namespace vl {
namespace qt {

// The player, the id of its tick and the subscriptions to its values. An observer is stored only
// to keep its subscription alive: the callback can run while the pointer is held and stops once it
// is reset. A newly observed value therefore needs a field here, a creation in `_init` and a reset
// in the destructor.
struct TimelinePlayer::Private {
    // Null when the object was built without a player. It is shared, so a caller that copied it
    // from `player()` keeps the player alive after this object is gone.
    std::shared_ptr<timeline::Player> player;
    // The id `addTick` returned; it stays 0 without a player, because no tick is added then.
    int tickId = 0;

    std::shared_ptr<observer::ValueObserver<double>> speedObserver;
    std::shared_ptr<observer::ValueObserver<timeline::Playback>> playbackObserver;
    std::shared_ptr<observer::ValueObserver<timeline::Loop>> loopObserver;
    std::shared_ptr<observer::ValueObserver<otime::RationalTime>> currentTimeObserver;
    std::shared_ptr<observer::ValueObserver<otime::TimeRange>> inOutRangeObserver;
    // A list observer hands its callback the whole list as a vector, not just the items that
    // changed.
    std::shared_ptr<observer::ListObserver<std::shared_ptr<timeline::Timeline>>> compareObserver;
    std::shared_ptr<observer::ValueObserver<timeline::CompareTimeMode>> compareTimeObserver;
    std::shared_ptr<observer::ValueObserver<io::Options>> ioOptionsObserver;
    std::shared_ptr<observer::ValueObserver<int>> videoLayerObserver;
    std::shared_ptr<observer::ListObserver<int>> compareVideoLayersObserver;
    std::shared_ptr<observer::ListObserver<timeline::VideoData>> currentVideoObserver;
    std::shared_ptr<observer::ValueObserver<audio::DeviceID>> audioDeviceObserver;
    std::shared_ptr<observer::ValueObserver<float>> volumeObserver;
    std::shared_ptr<observer::ValueObserver<bool>> muteObserver;
    std::shared_ptr<observer::ValueObserver<double>> audioOffsetObserver;
    std::shared_ptr<observer::ListObserver<timeline::AudioData>> currentAudioObserver;
    std::shared_ptr<observer::ValueObserver<timeline::PlayerCacheOptions>> cacheOptionsObserver;
    std::shared_ptr<observer::ValueObserver<timeline::PlayerCacheInfo>> cacheInfoObserver;
};

TimelinePlayer::TimelinePlayer(const std::shared_ptr<timeline::Player>& player,
                               const std::shared_ptr<system::Context>& context, QObject* parent)
    : QObject(parent)
    , _p(new Private) {
    _init(player, context);
}

// Subscribes to the player first and adds the tick last, so changes made by the first tick are
// already signalled. The lambdas capture a bare `this`, which holds only because the destructor
// ends the observers and the tick before the object goes. The context parameter is unnamed and
// unused.
void TimelinePlayer::_init(const std::shared_ptr<timeline::Player>& player,
                           const std::shared_ptr<system::Context>&) {
    _p->player = player;
    // With no player there is nothing to observe or tick: the observers stay null and no tick is
    // added.
    if (!player) {
        return;
    }

    // Creating an observer reports the current value once, so this signal is emitted before anyone
    // can have connected to it. A receiver that connects later has to read the getter for the
    // starting value. The same goes for the observers below.
    _p->speedObserver = observer::ValueObserver<double>::create(
        player->observeSpeed(), [this](double value) { Q_EMIT speedChanged(value); });
    _p->playbackObserver = observer::ValueObserver<timeline::Playback>::create(
        player->observePlayback(),
        [this](timeline::Playback value) { Q_EMIT playbackChanged(value); });
    _p->loopObserver = observer::ValueObserver<timeline::Loop>::create(
        player->observeLoop(), [this](timeline::Loop value) { Q_EMIT loopChanged(value); });
    _p->currentTimeObserver = observer::ValueObserver<otime::RationalTime>::create(
        player->observeCurrentTime(),
        [this](const otime::RationalTime& value) { Q_EMIT currentTimeChanged(value); });
    _p->inOutRangeObserver = observer::ValueObserver<otime::TimeRange>::create(
        player->observeInOutRange(),
        [this](const otime::TimeRange& value) { Q_EMIT inOutRangeChanged(value); });
    _p->compareObserver = observer::ListObserver<std::shared_ptr<timeline::Timeline>>::create(
        player->observeCompare(),
        [this](const std::vector<std::shared_ptr<timeline::Timeline>>& value) {
            Q_EMIT compareChanged(value);
        });
    _p->compareTimeObserver = observer::ValueObserver<timeline::CompareTimeMode>::create(
        player->observeCompareTime(),
        [this](timeline::CompareTimeMode value) { Q_EMIT compareTimeChanged(value); });
    _p->ioOptionsObserver = observer::ValueObserver<io::Options>::create(
        player->observeIOOptions(),
        [this](const io::Options& value) { Q_EMIT ioOptionsChanged(value); });
    _p->videoLayerObserver = observer::ValueObserver<int>::create(
        player->observeVideoLayer(), [this](int value) { Q_EMIT videoLayerChanged(value); });
    _p->compareVideoLayersObserver = observer::ListObserver<int>::create(
        player->observeCompareVideoLayers(),
        [this](const std::vector<int>& value) { Q_EMIT compareVideoLayersChanged(value); });
    // The vector is emitted by constant reference: a directly connected slot reads it without a
    // copy, while a queued connection copies it for each delivery.
    _p->currentVideoObserver = observer::ListObserver<timeline::VideoData>::create(
        player->observeCurrentVideo(), [this](const std::vector<timeline::VideoData>& value) {
            Q_EMIT currentVideoChanged(value);
        });
    _p->audioDeviceObserver = observer::ValueObserver<audio::DeviceID>::create(
        player->observeAudioDevice(),
        [this](const audio::DeviceID& value) { Q_EMIT audioDeviceChanged(value); });
    _p->volumeObserver = observer::ValueObserver<float>::create(
        player->observeVolume(), [this](float value) { Q_EMIT volumeChanged(value); });
    _p->muteObserver = observer::ValueObserver<bool>::create(
        player->observeMute(), [this](bool value) { Q_EMIT muteChanged(value); });
    _p->audioOffsetObserver = observer::ValueObserver<double>::create(
        player->observeAudioOffset(), [this](double value) { Q_EMIT audioOffsetChanged(value); });
    _p->currentAudioObserver = observer::ListObserver<timeline::AudioData>::create(
        player->observeCurrentAudio(), [this](const std::vector<timeline::AudioData>& value) {
            Q_EMIT currentAudioChanged(value);
        });
    _p->cacheOptionsObserver = observer::ValueObserver<timeline::PlayerCacheOptions>::create(
        player->observeCacheOptions(),
        [this](const timeline::PlayerCacheOptions& value) { Q_EMIT cacheOptionsChanged(value); });
    _p->cacheInfoObserver = observer::ValueObserver<timeline::PlayerCacheInfo>::create(
        player->observeCacheInfo(),
        [this](const timeline::PlayerCacheInfo& value) { Q_EMIT cacheInfoChanged(value); });

    // Ticked on each pass of the owner thread's 5 ms tick, which it shares with the context's.
    _p->tickId = addTick([this] { _timerCallback(); });
}

// The order matters. Observers go first, in reverse order of creation, so that nothing the player
// does while it is released can emit from an object under destruction. The tick goes next, since
// its lambda would otherwise call into freed memory on a later pass. The player goes last, when
// nothing here can be called back by it.
TimelinePlayer::~TimelinePlayer() {
    _p->cacheInfoObserver.reset();
    _p->cacheOptionsObserver.reset();
    _p->currentAudioObserver.reset();
    _p->audioOffsetObserver.reset();
    _p->muteObserver.reset();
    _p->volumeObserver.reset();
    _p->audioDeviceObserver.reset();
    _p->currentVideoObserver.reset();
    _p->compareVideoLayersObserver.reset();
    _p->videoLayerObserver.reset();
    _p->ioOptionsObserver.reset();
    _p->compareTimeObserver.reset();
    _p->compareObserver.reset();
    _p->inOutRangeObserver.reset();
    _p->currentTimeObserver.reset();
    _p->loopObserver.reset();
    _p->playbackObserver.reset();
    _p->speedObserver.reset();
    removeTick(_p->tickId);
    _p->player.reset();
}

// Asks the player, so the answer does not depend on the context passed to the constructor. The
// pointer is weak: lock it and check the result before use. Like the other forwarding calls, this
// one dereferences the player unchecked and so needs an object built with a player.
std::weak_ptr<system::Context> TimelinePlayer::context() const {
    return _p->player->getContext();
}

// The one getter that also works without a player, returning a null pointer then. The reference is
// to the private field and ends with this object; copy the pointer to hold the player for longer.
const std::shared_ptr<timeline::Player>& TimelinePlayer::player() const {
    return _p->player;
}

const std::shared_ptr<timeline::Timeline>& TimelinePlayer::timeline() const {
    return _p->player->getTimeline();
}

const file::Path& TimelinePlayer::path() const {
    return _p->player->getPath();
}

const file::Path& TimelinePlayer::audioPath() const {
    return _p->player->getAudioPath();
}

const timeline::PlayerOptions& TimelinePlayer::getPlayerOptions() const {
    return _p->player->getPlayerOptions();
}

const timeline::Options& TimelinePlayer::getOptions() const {
    return _p->player->getOptions();
}

const otime::TimeRange& TimelinePlayer::timeRange() const {
    return _p->player->getTimeRange();
}

const io::Info& TimelinePlayer::ioInfo() const {
    return _p->player->getIOInfo();
}

double TimelinePlayer::defaultSpeed() const {
    return _p->player->getDefaultSpeed();
}

// Reads the player's observable on each call, so no second copy exists here that could drift from
// the player's value.
double TimelinePlayer::speed() const {
    return _p->player->observeSpeed()->get();
}

timeline::Playback TimelinePlayer::playback() const {
    return _p->player->observePlayback()->get();
}

timeline::Loop TimelinePlayer::loop() const {
    return _p->player->observeLoop()->get();
}

// Passes on the observable's reference with no copy made here. Copy the time before a call that
// may move it, such as `seek`, if the old value is still needed.
const otime::RationalTime& TimelinePlayer::currentTime() const {
    return _p->player->observeCurrentTime()->get();
}

const otime::TimeRange& TimelinePlayer::inOutRange() const {
    return _p->player->observeInOutRange()->get();
}

// Read through the player's plain getter, whereas `compareChanged` is fed by `observeCompare`. The
// compare time, the video layers and the current video and audio are split in the same way.
const std::vector<std::shared_ptr<timeline::Timeline>>& TimelinePlayer::compare() const {
    return _p->player->getCompare();
}

timeline::CompareTimeMode TimelinePlayer::compareTime() const {
    return _p->player->getCompareTime();
}

const io::Options& TimelinePlayer::ioOptions() const {
    return _p->player->observeIOOptions()->get();
}

int TimelinePlayer::videoLayer() const {
    return _p->player->getVideoLayer();
}

const std::vector<int>& TimelinePlayer::compareVideoLayers() const {
    return _p->player->getCompareVideoLayers();
}

const std::vector<timeline::VideoData>& TimelinePlayer::currentVideo() const {
    return _p->player->getCurrentVideo();
}

const audio::DeviceID& TimelinePlayer::audioDevice() const {
    return _p->player->observeAudioDevice()->get();
}

float TimelinePlayer::volume() const {
    return _p->player->observeVolume()->get();
}

bool TimelinePlayer::isMuted() const {
    return _p->player->observeMute()->get();
}

double TimelinePlayer::audioOffset() const {
    return _p->player->observeAudioOffset()->get();
}

const std::vector<timeline::AudioData>& TimelinePlayer::currentAudio() const {
    return _p->player->getCurrentAudio();
}

const timeline::PlayerCacheOptions& TimelinePlayer::cacheOptions() const {
    return _p->player->observeCacheOptions()->get();
}

const timeline::PlayerCacheInfo& TimelinePlayer::cacheInfo() const {
    return _p->player->observeCacheInfo()->get();
}

// Emits nothing itself: when the player's value changes, `speedObserver` is called and its lambda
// emits `speedChanged`. The other setters of observed values work the same way, so adding an
// emission here would signal a change twice.
void TimelinePlayer::setSpeed(double value) {
    _p->player->setSpeed(value);
}

void TimelinePlayer::setPlayback(timeline::Playback value) {
    _p->player->setPlayback(value);
}

void TimelinePlayer::stop() {
    _p->player->setPlayback(timeline::Playback::Stop);
}

void TimelinePlayer::forward() {
    _p->player->setPlayback(timeline::Playback::Forward);
}

void TimelinePlayer::reverse() {
    _p->player->setPlayback(timeline::Playback::Reverse);
}

// Decides from the player's present state, not from a flag of its own, so it stays right when
// playback was changed elsewhere. Reverse is not remembered: starting from Reverse, the first call
// gives Stop and the second gives Forward.
void TimelinePlayer::togglePlayback() {
    _p->player->setPlayback(timeline::Playback::Stop == playback() ? timeline::Playback::Forward
                                                                   : timeline::Playback::Stop);
}

void TimelinePlayer::setLoop(timeline::Loop value) {
    _p->player->setLoop(value);
}

// The way to set the current time, whose property has no setter. The value is passed on as given,
// with no clamping or change of rate here: 48 at rate 24 (two seconds) reaches the player as
// exactly those two numbers.
void TimelinePlayer::seek(const otime::RationalTime& value) {
    _p->player->seek(value);
}

void TimelinePlayer::timeAction(timeline::TimeAction value) {
    _p->player->timeAction(value);
}

void TimelinePlayer::start() {
    _p->player->start();
}

void TimelinePlayer::end() {
    _p->player->end();
}

void TimelinePlayer::framePrev() {
    _p->player->framePrev();
}

void TimelinePlayer::frameNext() {
    _p->player->frameNext();
}

// A range is a start and a duration, not a start and an end: frames 10 to 19 inclusive are start
// 10, duration 10.
void TimelinePlayer::setInOutRange(const otime::TimeRange& value) {
    _p->player->setInOutRange(value);
}

void TimelinePlayer::setInPoint() {
    _p->player->setInPoint();
}

void TimelinePlayer::resetInPoint() {
    _p->player->resetInPoint();
}

void TimelinePlayer::setOutPoint() {
    _p->player->setOutPoint();
}

void TimelinePlayer::resetOutPoint() {
    _p->player->resetOutPoint();
}

void TimelinePlayer::setIOOptions(const io::Options& value) {
    _p->player->setIOOptions(value);
}

void TimelinePlayer::setCompare(const std::vector<std::shared_ptr<timeline::Timeline>>& value) {
    _p->player->setCompare(value);
}

void TimelinePlayer::setCompareTime(timeline::CompareTimeMode value) {
    _p->player->setCompareTime(value);
}

// The index is not checked here against the layers the media has.
void TimelinePlayer::setVideoLayer(int value) {
    _p->player->setVideoLayer(value);
}

void TimelinePlayer::setCompareVideoLayers(const std::vector<int>& value) {
    _p->player->setCompareVideoLayers(value);
}

void TimelinePlayer::setAudioDevice(const audio::DeviceID& value) {
    _p->player->setAudioDevice(value);
}

void TimelinePlayer::setVolume(float value) {
    _p->player->setVolume(value);
}

void TimelinePlayer::setMute(bool value) {
    _p->player->setMute(value);
}

// Peaks are not observed and have no signal, so a display has to call this again each time it
// wants fresh values.
const std::vector<float>& TimelinePlayer::getChannelPeaks() const {
    return _p->player->getChannelPeaks();
}

const std::vector<float>& TimelinePlayer::getChannelVolume() const {
    return _p->player->getChannelVolume();
}

// No signal of this class reports the new channel volumes; a view that shows them must read them
// again after the call. The same holds for the channel pan below.
void TimelinePlayer::setChannelVolume(const std::vector<float>& value) {
    _p->player->setChannelVolume(value);
}

const std::vector<float>& TimelinePlayer::getChannelPan() const {
    return _p->player->getChannelPan();
}

void TimelinePlayer::setChannelPan(const std::vector<float>& value) {
    _p->player->setChannelPan(value);
}

void TimelinePlayer::setAudioOffset(double value) {
    _p->player->setAudioOffset(value);
}

void TimelinePlayer::setCacheOptions(const timeline::PlayerCacheOptions& value) {
    _p->player->setCacheOptions(value);
}

// The player changes its observed values inside `tick`, and the observers emit from within that
// same call. A slow slot connected directly therefore holds up this pass and the other ticks that
// share the timer.
void TimelinePlayer::_timerCallback() {
    if (_p->player) {
        _p->player->tick();
    }
}

} // namespace qt
} // namespace vl

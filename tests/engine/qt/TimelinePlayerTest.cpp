/*
 * Checks the Qt wrapper around a timeline::Player: its properties and their notify signals, its
 * setters and playback slots, the timer that ticks the player, and what is left after the wrapper
 * is destroyed. The fixture and the wrapper share one player, so a test can act on one side and
 * look at the other. Playback advances only while the event loop runs or the player is ticked by
 * hand, which is why the last two tests wait with QTest::qWaitFor. The timeline holds just a gap,
 * so no media file is needed.
 */
#include "engine/qt/TimelinePlayer.h"

#include "QtTestSupport.h"

#include "engine/core/Context.h"
#include "engine/otio/Gap.h"
#include "engine/otio/Stack.h"
#include "engine/otio/Timeline.h"
#include "engine/otio/Track.h"
#include "engine/qt/System.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace otio = opentimelineio;
using namespace vl;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::Playback;

namespace {

//! Two seconds of nothing at 24 frames per second: frames arrive without any media to read.
std::shared_ptr<timeline::Timeline> gapTimeline(const std::shared_ptr<system::Context>& context) {
    // The Retainer keeps the timeline alive by reference count. The stack, track and gap are
    // created with plain new and handed to their parents, which retain them, so none may be
    // deleted here.
    otio::SerializableObject::Retainer<otio::Timeline> otioTimeline(new otio::Timeline("gap"));
    otioTimeline->set_tracks(new otio::Stack());
    auto track = new otio::Track();
    // The range starts at 0 and lasts 48 frames at rate 24, giving frames 0 to 47. The seek and
    // in/out values used in the tests below lie inside it.
    track->append_child(new otio::Gap(TimeRange(RationalTime(0, 24), RationalTime(48, 24))));
    otioTimeline->tracks()->append_child(track);
    return timeline::Timeline::create(otioTimeline, context);
}

// Sets up what each test needs, in order. Member initialisers run before the constructor body, so
// the context already exists when qt::init and Player::create use it; the player is declared after
// the context and is therefore released first.
struct Fixture {
    Fixture() {
        qt::test::app();
        qt::init(qt::DefaultSurfaceFormat::Unset, context);
        player = timeline::Player::create(gapTimeline(context), context);
    }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::shared_ptr<timeline::Player> player;
};

// Finds a signal by its bare name, so the test tables need no parameter types. The search starts
// at methodOffset(), which leaves out signals inherited from base classes, and takes the first
// match. An unknown name gives null, which the caller must check before use.
std::unique_ptr<QSignalSpy> spyOn(QObject* object, const char* name) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (QMetaMethod::Signal == method.methodType() && method.name() == name) {
            return std::make_unique<QSignalSpy>(object, method);
        }
    }
    return nullptr;
}

} // namespace

TEST(QtTimelinePlayer, PropertiesReadThePlayerAndNameTheirSignals) {
    Fixture f;
    qt::TimelinePlayer player(f.player, f.context);
    struct Case {
        const char* property;
        const char* notify;
        bool writable;
    };
    // Some properties have a notify signal but are not writable. currentTime is one: it is moved
    // with seek() instead of a property write.
    const std::vector<Case> cases = {{"defaultSpeed", "", false},
                                     {"speed", "speedChanged", true},
                                     {"playback", "playbackChanged", true},
                                     {"loop", "loopChanged", true},
                                     {"currentTime", "currentTimeChanged", false},
                                     {"inOutRange", "inOutRangeChanged", true},
                                     {"compare", "compareChanged", true},
                                     {"compareTime", "compareTimeChanged", true},
                                     {"ioOptions", "ioOptionsChanged", true},
                                     {"videoLayer", "videoLayerChanged", true},
                                     {"compareVideoLayers", "compareVideoLayersChanged", true},
                                     {"currentVideo", "currentVideoChanged", false},
                                     {"audioDevice", "audioDeviceChanged", true},
                                     {"volume", "volumeChanged", true},
                                     {"mute", "muteChanged", true},
                                     {"audioOffset", "audioOffsetChanged", true},
                                     {"currentAudio", "currentAudioChanged", false},
                                     {"cacheOptions", "cacheOptionsChanged", true},
                                     {"cacheInfo", "cacheInfoChanged", false}};
    const QMetaObject* meta = player.metaObject();
    for (const auto& c : cases) {
        const int index = meta->indexOfProperty(c.property);
        // An unknown name gives -1, and the checks below would then describe an invalid property,
        // so the test stops here.
        ASSERT_NE(-1, index) << c.property;
        const QMetaProperty property = meta->property(index);
        EXPECT_EQ(c.writable, property.isWritable()) << c.property;
        EXPECT_EQ(QByteArray(c.notify), property.notifySignal().name()) << c.property;
        // Reading through the meta-object has to produce a value, which shows that the getter and
        // the property's type both work from a name alone.
        EXPECT_TRUE(player.property(c.property).isValid()) << c.property;
    }

    EXPECT_EQ(24.0, player.property("defaultSpeed").toDouble());
    EXPECT_TRUE(
        RationalTime(0, 24).strictly_equal(player.property("currentTime").value<RationalTime>()));
    EXPECT_EQ(Playback::Stop, player.property("playback").value<Playback>());
    // The write goes in by property name and is read back from the shared player, so it must have
    // passed through the wrapper.
    EXPECT_TRUE(player.setProperty("speed", 12.0));
    EXPECT_EQ(12.0, f.player->getSpeed());
}

TEST(QtTimelinePlayer, SettersSignalOnceOnChangeAndNeverWhenUnchanged) {
    Fixture f;
    qt::TimelinePlayer player(f.player, f.context);
    // Made once and captured by the compare case, so the repeated call passes the same pointer. A
    // new timeline on each call would count as a change.
    auto other = gapTimeline(f.context);
    struct Case {
        const char* signal;
        std::function<void(qt::TimelinePlayer&)> set;
    };
    // Each value has to differ from the player's state when its case runs, or the first call would
    // emit nothing: speed goes from 24 to 48, for example, and the time from frame 0 to 12.
    const std::vector<Case> cases = {
        {"speedChanged", [](auto& p) { p.setSpeed(48.0); }},
        {"loopChanged", [](auto& p) { p.setLoop(timeline::Loop::PingPong); }},
        {"currentTimeChanged", [](auto& p) { p.seek(RationalTime(12, 24)); }},
        {"inOutRangeChanged",
         [](auto& p) { p.setInOutRange(TimeRange(RationalTime(10, 24), RationalTime(20, 24))); }},
        {"compareChanged", [other](auto& p) { p.setCompare({other}); }},
        {"compareTimeChanged",
         [](auto& p) { p.setCompareTime(timeline::CompareTimeMode::Absolute); }},
        {"ioOptionsChanged",
         [](auto& p) {
             p.setIOOptions({{"Layer", "1"}});
         }},
        {"videoLayerChanged", [](auto& p) { p.setVideoLayer(1); }},
        {"compareVideoLayersChanged", [](auto& p) { p.setCompareVideoLayers({1}); }},
        {"audioDeviceChanged",
         [](auto& p) {
             p.setAudioDevice(audio::DeviceID{0, "none"});
         }},
        {"volumeChanged", [](auto& p) { p.setVolume(0.5F); }},
        {"muteChanged", [](auto& p) { p.setMute(true); }},
        {"audioOffsetChanged", [](auto& p) { p.setAudioOffset(0.25); }},
        {"cacheOptionsChanged",
         [](auto& p) {
             p.setCacheOptions({RationalTime(3, 1), RationalTime(1, 1)});
         }},
        {"playbackChanged", [](auto& p) { p.setPlayback(Playback::Reverse); }},
    };
    for (const auto& c : cases) {
        auto spy = spyOn(&player, c.signal);
        ASSERT_TRUE(spy) << c.signal;
        // The setter is called twice with the same value. The first call must bring the count to 1
        // and the second must leave it there. No event loop runs in between, so the wrapper's
        // timer cannot add signals of its own.
        c.set(player);
        ASSERT_EQ(1, spy->count()) << c.signal;
        EXPECT_EQ(1, spy->at(0).size()) << c.signal;
        c.set(player);
        EXPECT_EQ(1, spy->count()) << c.signal << " repeated";
    }
}

TEST(QtTimelinePlayer, PlaybackSlotsAndToggle) {
    Fixture f;
    qt::TimelinePlayer player(f.player, f.context);
    struct Case {
        std::function<void(qt::TimelinePlayer&)> slot;
        Playback from;
        Playback to;
    };
    // Toggling starts forward playback from Stop and stops playback in either direction. It does
    // not remember the direction: after Reverse and Stop, the next toggle gives Forward.
    const std::vector<Case> cases = {
        {[](auto& p) { p.togglePlayback(); }, Playback::Stop, Playback::Forward},
        {[](auto& p) { p.togglePlayback(); }, Playback::Forward, Playback::Stop},
        {[](auto& p) { p.togglePlayback(); }, Playback::Reverse, Playback::Stop},
        {[](auto& p) { p.forward(); }, Playback::Stop, Playback::Forward},
        {[](auto& p) { p.reverse(); }, Playback::Forward, Playback::Reverse},
        {[](auto& p) { p.stop(); }, Playback::Reverse, Playback::Stop},
    };
    for (const auto& c : cases) {
        // The starting state is set on the player, not through the wrapper, so the slot has to act
        // on the player's actual state.
        f.player->setPlayback(c.from);
        c.slot(player);
        EXPECT_EQ(c.to, player.playback()) << timeline::getLabel(c.from);
        EXPECT_EQ(c.to, f.player->getPlayback());
    }
}

TEST(QtTimelinePlayer, TimerAdvancesTheTimeOnTheOwnerThread) {
    Fixture f;
    qt::TimelinePlayer player(f.player, f.context);
    std::vector<const QThread*> threads;
    QObject::connect(
        &player, &qt::TimelinePlayer::currentTimeChanged, &player,
        [&threads](const RationalTime&) { threads.push_back(QThread::currentThread()); });
    // Playback starts from frame 0, and the wait ends as soon as the time passes frame 2. The 30
    // seconds are an upper limit for slow machines, not a fixed delay.
    player.forward();
    // Only the wrapper's timer ticks the player here.
    EXPECT_TRUE(
        QTest::qWaitFor([&player] { return player.currentTime() > RationalTime(2, 24); }, 30000));
    // Without at least one recorded signal the loop below would check nothing and still pass.
    ASSERT_FALSE(threads.empty());
    for (const QThread* thread : threads) {
        EXPECT_EQ(QThread::currentThread(), thread);
    }
}

TEST(QtTimelinePlayer, DestroyingTheWrapperStopsItsSignalsAndLeavesThePlayerRunning) {
    Fixture f;
    // The baseline is taken before the wrapper exists. An equal count after its destruction shows
    // that the wrapper's observer is gone, whatever other observers the player has.
    const size_t observers = f.player->observeCurrentTime()->getObserversCount();
    auto player = std::make_unique<qt::TimelinePlayer>(f.player, f.context);
    int emitted = 0;
    QObject::connect(player.get(), &qt::TimelinePlayer::currentTimeChanged,
                     [&emitted](const RationalTime&) { ++emitted; });
    player->forward();
    EXPECT_TRUE(QTest::qWaitFor([&emitted] { return emitted > 1; }, 30000));
    // Only the wrapper goes away here; the fixture still holds the player, so using f.player below
    // is valid.
    player.reset();
    EXPECT_EQ(observers, f.player->observeCurrentTime()->getObserversCount());

    // The player still plays when its other owner ticks it.
    EXPECT_EQ(Playback::Forward, f.player->getPlayback());
    // A copy of the time, taken after the wrapper's timer has gone, against which the manual ticks
    // are measured.
    const RationalTime time = f.player->getCurrentTime();
    EXPECT_TRUE(QTest::qWaitFor(
        [&f, time] {
            // Nothing else ticks the player now, so the condition does it on each poll. Comparing
            // with != accepts movement in either direction.
            f.player->tick();
            return f.player->getCurrentTime() != time;
        },
        30000));
}

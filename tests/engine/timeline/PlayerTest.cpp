/*
 * Drives a player through its setters, seeks and time actions, then checks the state it holds and
 * the notices its observers get. The usual player comes from VideoPlayer, whose timeline runs from
 * frame 0 to 99 at 24 frames per second without sound, and the expected numbers follow from that.
 * Tables of cases go through one loop, either on a shared player put back to a known state or on a
 * new one for each row. Observers are made with SkipNow, so they record only what happens after
 * they are attached. No test ticks the player, so the times checked come from the calls the test
 * makes.
 */
#include "engine/timeline/Player.h"

#include "PlayerTestSupport.h"

#include "tests/engine/core/FakeClock.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::PlayerFixture;
using vl::timeline::test::VideoPlayer;
using vl::timeline::test::watch;
using vl::timeline::test::watchList;

TEST(Player, LabelsItsEnumsAndReadsPingPongWithItsHyphenOnly) {
    EXPECT_EQ(std::vector<std::string>({"Loop", "Once", "Ping-Pong"}), getLoopLabels());
    EXPECT_EQ(12U, getTimeActionEnums().size());
    EXPECT_EQ("JumpForward10s", getLabel(TimeAction::JumpForward10s));
    // Reading ignores case but not spelling: the hyphen has to be there, which the "PingPong" text
    // below shows by failing.
    for (const std::string text : {"ping-pong", "PING-PONG", "Ping-Pong"}) {
        Loop loop = Loop::Loop;
        std::stringstream ss(text);
        ss >> loop;
        EXPECT_EQ(Loop::PingPong, loop) << text;
    }
    // Set to something other than the default so that the last check can tell a value left alone
    // by the failed read from one that was reset.
    Loop loop = Loop::Once;
    std::stringstream ss("PingPong");
    EXPECT_THROW(ss >> loop, error::ParseError);
    EXPECT_EQ(Loop::Once, loop);
    // The JSON form is the label text, so a number is refused even though an enum could be built
    // from one.
    EXPECT_ANY_THROW(nlohmann::json(3).get<Loop>());
    EXPECT_EQ(Loop::PingPong, nlohmann::json("ping-pong").get<Loop>());
}

TEST(Player, StartsStoppedAtTheStartOrAtTheGivenTime) {
    VideoPlayer f;
    const auto& player = f.player;
    EXPECT_EQ(RationalTime(0, 24), player->getCurrentTime());
    EXPECT_EQ(Playback::Stop, player->getPlayback());
    EXPECT_EQ(Loop::Loop, player->getLoop());
    EXPECT_EQ(24.0, player->getSpeed());
    EXPECT_EQ(24.0, player->getDefaultSpeed());
    // Without in and out points the range covers the whole timeline, all 100 frames.
    EXPECT_EQ(TimeRange(0, 100, 24), player->getInOutRange());
    EXPECT_EQ(PlayerCacheOptions(), player->getCacheOptions());
    EXPECT_EQ(1.F, player->getVolume());

    // One second is a start time like any other (its value is its rate).
    for (const RationalTime& time : {RationalTime(10, 24), RationalTime(24, 24)}) {
        PlayerOptions options;
        options.currentTime = time;
        VideoPlayer g(options);
        EXPECT_EQ(time, g.player->getCurrentTime());
        // The seek observable starts out holding the start time too, so an observer attached
        // before any seek reads the same time as getCurrentTime.
        EXPECT_EQ(time, g.player->observeSeek()->get());
    }
}

TEST(Player, SeeksToTheFrameAtOrBeforeTheTimeWrappedIntoTheWholeTimeline) {
    VideoPlayer f;
    const auto& player = f.player;
    // The in/out range plays no part in seeking.
    player->setInOutRange(TimeRange(10, 20, 24));
    // Times are converted to the timeline's rate and then floored: 0.99 s is 23.76 frames and
    // gives 23, and 41 at rate 48 is 20.5 frames and gives 20. Wrapping goes to the opposite end
    // and is not a modulo: 250 lands on 0, not on 50, and -1 lands on 99.
    const struct {
        RationalTime time;
        RationalTime expected;
    } cases[] = {
        {RationalTime(1.5, 1), RationalTime(36, 24)},
        {RationalTime(0.99, 1), RationalTime(23, 24)},
        {RationalTime(-1, 24), RationalTime(99, 24)},
        {RationalTime(100, 24), RationalTime(0, 24)},
        {RationalTime(250, 24), RationalTime(0, 24)},
        {RationalTime(99.5, 24), RationalTime(99, 24)},
        {RationalTime(41, 48), RationalTime(20, 24)},
    };
    for (const auto& c : cases) {
        // Each case starts from frame 50, which no case expects, so a seek that did nothing would
        // be noticed.
        player->seek(RationalTime(50, 24));
        player->seek(c.time);
        // Plain equality would accept 1.5 at rate 1 for 36 at rate 24. The strict form also
        // demands the timeline's own rate.
        EXPECT_TRUE(c.expected.strictly_equal(player->getCurrentTime()))
            << c.time << " gave " << player->getCurrentTime();
    }
}

TEST(Player, NotifiesSeekAfterTheCurrentTimeAndNothingForTheSameFrame) {
    VideoPlayer f;
    const auto& player = f.player;
    std::vector<std::string> calls;
    // Both callbacks append to one list, which is what makes the order between the two observables
    // visible.
    auto a = observer::ValueObserver<RationalTime>::create(
        player->observeCurrentTime(), [&calls](const RationalTime&) { calls.push_back("time"); },
        observer::CallbackAction::SkipNow);
    auto b = observer::ValueObserver<RationalTime>::create(
        player->observeSeek(), [&calls](const RationalTime&) { calls.push_back("seek"); },
        observer::CallbackAction::SkipNow);
    player->seek(RationalTime(12, 24));
    EXPECT_EQ(std::vector<std::string>({"time", "seek"}), calls);
    calls.clear();
    // Both times fall on the frame already held: 12.5 floors to 12, and half a second is 0.5 x 24
    // = 12. The comparison is therefore made after rounding, not on the time passed in.
    player->seek(RationalTime(12.5, 24));
    player->seek(RationalTime(0.5, 1));
    EXPECT_TRUE(calls.empty());
}

TEST(Player, ControlsGivenTheValueTheyHoldNotifyNobody) {
    VideoPlayer f;
    const auto& player = f.player;
    auto other = f.makeTimeline("b.fake");
    // Gives these three controls a value that is not empty, so that setting the same one again
    // compares real contents.
    player->setCompare({other});
    player->setIOOptions({{"a", "1"}});
    player->setCompareVideoLayers({1, 2});

    // Each row names a control, attaches a counter to its observable, sets the value it already
    // holds, and then sets another. The last step proves the counter works, since a zero alone
    // could also come from an observer that never fires.
    const struct {
        const char* name;
        std::function<std::shared_ptr<void>(int&)> observe;
        std::function<void()> same;
        std::function<void()> change;
    } cases[] = {
        {"speed", [&](int& n) { return watch(player->observeSpeed(), n); },
         [&] { player->setSpeed(24.0); }, [&] { player->setSpeed(12.0); }},
        {"playback", [&](int& n) { return watch(player->observePlayback(), n); },
         [&] { player->setPlayback(Playback::Stop); },
         [&] { player->setPlayback(Playback::Forward); }},
        {"loop", [&](int& n) { return watch(player->observeLoop(), n); },
         [&] { player->setLoop(Loop::Loop); }, [&] { player->setLoop(Loop::Once); }},
        {"in/out range", [&](int& n) { return watch(player->observeInOutRange(), n); },
         [&] {
             // The start is a millionth of a second, or 0.000024 of a frame, away from zero. A
             // difference that small must still count as the same range.
             player->setInOutRange(
                 TimeRange(RationalTime(1.0 / 1000000.0, 1), RationalTime(100, 24)));
         },
         [&] { player->setInOutRange(TimeRange(0, 50, 24)); }},
        {"compare", [&](int& n) { return watchList(player->observeCompare(), n); },
         [&] { player->setCompare({other}); }, [&] { player->setCompare({}); }},
        {"compare time", [&](int& n) { return watch(player->observeCompareTime(), n); },
         [&] { player->setCompareTime(CompareTimeMode::Relative); },
         [&] { player->setCompareTime(CompareTimeMode::Absolute); }},
        {"I/O options", [&](int& n) { return watch(player->observeIOOptions(), n); },
         [&] {
             // A new map with equal contents: the options are compared by what they hold, not by
             // which object holds them.
             player->setIOOptions({{"a", "1"}});
         },
         [&] {
             player->setIOOptions({{"a", "2"}});
         }},
        {"video layer", [&](int& n) { return watch(player->observeVideoLayer(), n); },
         [&] { player->setVideoLayer(0); }, [&] { player->setVideoLayer(1); }},
        {"compare video layers",
         [&](int& n) { return watchList(player->observeCompareVideoLayers(), n); },
         [&] {
             player->setCompareVideoLayers({1, 2});
         },
         [&] { player->setCompareVideoLayers({1}); }},
        {"cache options", [&](int& n) { return watch(player->observeCacheOptions(), n); },
         [&] {
             PlayerCacheOptions options;
             // Two seconds written as 48 frames equals the read-ahead the player starts with, so
             // nothing changes. The 49 frames below are one frame more and do count as a change.
             options.readAhead = RationalTime(48, 24);
             player->setCacheOptions(options);
         },
         [&] {
             PlayerCacheOptions options;
             options.readAhead = RationalTime(49, 24);
             player->setCacheOptions(options);
         }},
    };
    for (const auto& c : cases) {
        // The callback keeps a reference to this counter, so it is declared before the observer
        // and outlives it.
        int count = 0;
        auto observer = c.observe(count);
        c.same();
        EXPECT_EQ(0, count) << c.name;
        c.change();
        EXPECT_EQ(1, count) << c.name;
    }
}

TEST(Player, StepsTheTimeAndStopsForFrameStepsOnly) {
    VideoPlayer f;
    const auto& player = f.player;
    // Start 10 and length 20 make 29 the last frame inside the range, which is where End goes.
    player->setInOutRange(TimeRange(10, 20, 24));
    // Start and End use the in/out range, while steps and jumps use the whole timeline: one frame
    // back from 0 gives 99, not 29. Leaving the timeline goes to the other end: 50 + 100 = 150
    // gives 0, and ten seconds back, 50 - 240 = -190, gives 99. A one-second jump is 24 frames, so
    // 10 becomes 34.
    const struct {
        RationalTime from;
        TimeAction action;
        RationalTime expected;
        bool stops;
    } cases[] = {
        {RationalTime(50, 24), TimeAction::Start, RationalTime(10, 24), true},
        {RationalTime(50, 24), TimeAction::End, RationalTime(29, 24), true},
        {RationalTime(0, 24), TimeAction::FramePrev, RationalTime(99, 24), true},
        {RationalTime(50, 24), TimeAction::FramePrevX10, RationalTime(40, 24), true},
        {RationalTime(50, 24), TimeAction::FrameNext, RationalTime(51, 24), true},
        {RationalTime(50, 24), TimeAction::FrameNextX100, RationalTime(0, 24), true},
        {RationalTime(10, 24), TimeAction::JumpForward1s, RationalTime(34, 24), false},
        {RationalTime(34, 24), TimeAction::JumpBack1s, RationalTime(10, 24), false},
        {RationalTime(50, 24), TimeAction::JumpBack10s, RationalTime(99, 24), false},
    };
    for (const auto& c : cases) {
        // The case before may have left the player running, so it is stopped before the seek and
        // started again after it. Each action then meets a player playing forward at the row's
        // frame.
        player->setPlayback(Playback::Stop);
        player->seek(c.from);
        player->setPlayback(Playback::Forward);
        player->timeAction(c.action);
        EXPECT_EQ(c.expected, player->getCurrentTime()) << getLabel(c.action);
        EXPECT_EQ(c.stops ? Playback::Stop : Playback::Forward, player->getPlayback())
            << getLabel(c.action);
    }
}

TEST(Player, SetsAndResetsTheInAndOutPointsAtTheCurrentTime) {
    VideoPlayer f;
    const auto& player = f.player;
    player->seek(RationalTime(30, 24));
    player->setInPoint();
    // The in point moves the start and keeps the end, so frames 30 to 99 remain, 70 of them.
    EXPECT_EQ(TimeRange(30, 70, 24), player->getInOutRange());
    player->seek(RationalTime(50, 24));
    player->setOutPoint();
    // The out point includes the current frame: 50 - 30 + 1 = 21.
    EXPECT_EQ(TimeRange(30, 21, 24), player->getInOutRange());
    player->resetInPoint();
    // Resetting one point leaves the other alone: the out point stays at frame 50, so the length
    // becomes 51.
    EXPECT_EQ(TimeRange(0, 51, 24), player->getInOutRange());
    player->resetOutPoint();
    EXPECT_EQ(TimeRange(0, 100, 24), player->getInOutRange());
}

TEST(Player, StartingPlaybackAtAnEndFollowsTheLoopMode) {
    const struct {
        Loop loop;
        RationalTime at;
        Playback before;
        Playback request;
        RationalTime time;
        Playback playback;
    } cases[] = {
        // Once jumps to the other end first, even when already playing that way.
        {Loop::Once, RationalTime(29, 24), Playback::Stop, Playback::Forward, RationalTime(10, 24),
         Playback::Forward},
        {Loop::Once, RationalTime(29, 24), Playback::Forward, Playback::Forward,
         RationalTime(10, 24), Playback::Forward},
        {Loop::Once, RationalTime(10, 24), Playback::Stop, Playback::Reverse, RationalTime(29, 24),
         Playback::Reverse},
        // Ping-Pong turns round instead.
        {Loop::PingPong, RationalTime(29, 24), Playback::Stop, Playback::Forward,
         RationalTime(29, 24), Playback::Reverse},
        {Loop::PingPong, RationalTime(10, 24), Playback::Stop, Playback::Reverse,
         RationalTime(10, 24), Playback::Forward},
        {Loop::Loop, RationalTime(29, 24), Playback::Stop, Playback::Forward, RationalTime(29, 24),
         Playback::Forward},
    };
    // A new player for each row, because the loop mode, the time and the playback state all carry
    // over between calls.
    for (const auto& c : cases) {
        VideoPlayer f;
        const auto& player = f.player;
        player->setInOutRange(TimeRange(10, 20, 24));
        player->seek(c.at);
        player->setPlayback(c.before);
        // The loop mode is set after the earlier playback. Under the initial Loop mode, starting
        // at frame 29 leaves the time there, whereas Once would already jump to 10 before the
        // request being tested.
        player->setLoop(c.loop);
        int count = 0;
        auto observer = watch(player->observePlayback(), count);
        player->setPlayback(c.request);
        EXPECT_EQ(c.time, player->getCurrentTime()) << getLabel(c.loop);
        EXPECT_EQ(c.playback, player->getPlayback()) << getLabel(c.loop);
        // Observers hear of the resulting state, not of the request. In the second row the time
        // jumps from 29 to 10 but playback was Forward all along, so the count stays 0.
        EXPECT_EQ(c.before == c.playback ? 0 : 1, count) << getLabel(c.loop);
    }

    // Ping-Pong asked for Reverse at the out point while playing Reverse does nothing.
    VideoPlayer f;
    f.player->setLoop(Loop::PingPong);
    f.player->seek(RationalTime(99, 24));
    // Frame 99 is an end only for forward play, so Reverse starts from here without turning round.
    f.player->setPlayback(Playback::Reverse);
    int count = 0;
    auto observer = watch(f.player->observePlayback(), count);
    // At the last frame this request turns into Reverse, which is already the state, so the value
    // does not change and the observer is not called.
    f.player->setPlayback(Playback::Forward);
    EXPECT_EQ(0, count);
    EXPECT_EQ(Playback::Reverse, f.player->getPlayback());
}

TEST(Player, LogsItsOptionsWhenCreated) {
    // The plain fixture leaves the player to the test, so the log can be emptied between setting
    // up the context and creating the player.
    PlayerFixture f;
    test::takeLog(f.context);
    PlayerOptions options;
    options.cache.readAhead = RationalTime(48, 24);
    options.muteTimeout = std::chrono::milliseconds(250);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    std::vector<std::string> messages;
    for (const auto& item : test::takeLog(f.context)) {
        // The prefix goes on with an address that differs on each run, so only its beginning is
        // compared. The search in the message then picks the options out of whatever else the
        // player logs.
        if (item.prefix.rfind("vl::timeline::Player 0x", 0) == 0 &&
            item.message.find("Cache read ahead") != std::string::npos) {
            messages.push_back(item.message);
        }
    }
    // Read ahead and mute timeout are the values set above; the other three lines show the
    // defaults. Times print as value/rate, so 48 frames stay 48/24 and are not reduced to seconds.
    EXPECT_EQ(std::vector<std::string>({"\n    Cache read ahead: 48.000000/24.000000"
                                        "\n    Cache read behind: 0.500000/1.000000"
                                        "\n    Audio buffer frame count: 4096"
                                        "\n    Mute timeout: 250ms"
                                        "\n    Sleep timeout: 5ms"}),
              messages);
}

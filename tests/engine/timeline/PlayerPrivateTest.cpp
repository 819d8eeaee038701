#include "engine/timeline/Player.h"
#include "engine/timeline/PlayerPrivate.h"

#include "PlayerTestSupport.h"

#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::PlayerFixture;
using vl::timeline::test::VideoPlayer;
using vl::timeline::test::watch;
using vl::timeline::test::watchList;

namespace {

//! Ticks until the player thread let the start of playback go: the clock runs from there.
bool started(const std::shared_ptr<Player>& player) {
    PlayerTest::Private& p = PlayerTest::get(player);
    return test::tickUntil(player, [&] {
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        return p.mutex.heldStart.is_invalid_time();
    });
}

} // namespace

TEST(PlayerPrivate, PlaysByTheClockAtItsSpeed) {
    mirelo::test::FakeClock clock;
    const struct {
        double speed;
        Playback playback;
        std::chrono::milliseconds elapsed;
        RationalTime expected;
    } cases[] = {
        {24.0, Playback::Forward, std::chrono::milliseconds(510), RationalTime(62, 24)},
        {48.0, Playback::Forward, std::chrono::milliseconds(510), RationalTime(74, 24)},
        {12.0, Playback::Forward, std::chrono::milliseconds(510), RationalTime(56, 24)},
        // Forward stays on the frame until a whole frame has passed, Reverse moves at once.
        {24.0, Playback::Forward, std::chrono::milliseconds(1), RationalTime(50, 24)},
        {24.0, Playback::Reverse, std::chrono::milliseconds(1), RationalTime(49, 24)},
        {24.0, Playback::Reverse, std::chrono::milliseconds(510), RationalTime(37, 24)},
    };
    for (const auto& c : cases) {
        PlayerOptions options;
        options.currentTime = RationalTime(50, 24);
        VideoPlayer f(options);
        const auto& player = f.player;
        // With every frame of the window cached no missing frame restarts the clock.
        ASSERT_TRUE(test::tickUntil(player, [&] { return !player->getCurrentVideo().empty(); }));
        player->setSpeed(c.speed);
        player->setPlayback(c.playback);
        ASSERT_TRUE(started(player));
        clock.advance(c.elapsed);
        player->tick();
        EXPECT_EQ(c.expected, player->getCurrentTime()) << c.speed << " " << c.elapsed.count();
    }
}

TEST(PlayerPrivate, WrapsStopsOrTurnsAtTheOutPointByLoopMode) {
    mirelo::test::FakeClock clock;
    const struct {
        Loop loop;
        RationalTime time;
        Playback playback;
        int seeks;
    } cases[] = {
        {Loop::Loop, RationalTime(10, 24), Playback::Forward, 1},
        {Loop::Once, RationalTime(29, 24), Playback::Stop, 0},
        {Loop::PingPong, RationalTime(29, 24), Playback::Reverse, 0},
    };
    for (const auto& c : cases) {
        PlayerOptions options;
        options.currentTime = RationalTime(28, 24);
        VideoPlayer f(options);
        const auto& player = f.player;
        player->setInOutRange(TimeRange(10, 20, 24));
        // Every frame of the range is cached first, so no missing frame restarts the clock.
        ASSERT_TRUE(test::tickUntil(player, [&] {
            clock.advance(std::chrono::milliseconds(600));
            return player->observeCacheInfo()->get().videoFrames ==
                   std::vector<TimeRange>({TimeRange(10, 20, 24)});
        }));
        player->setLoop(c.loop);
        player->setPlayback(Playback::Forward);
        ASSERT_TRUE(started(player));
        int seeks = 0;
        auto observer = watch(player->observeSeek(), seeks);
        clock.advance(std::chrono::milliseconds(100));
        player->tick();
        EXPECT_EQ(c.time, player->getCurrentTime()) << getLabel(c.loop);
        EXPECT_EQ(c.playback, player->getPlayback()) << getLabel(c.loop);
        EXPECT_EQ(c.seeks, seeks) << getLabel(c.loop);

        // The playback clock goes on from the end it reached.
        clock.advance(std::chrono::milliseconds(100));
        player->tick();
        const RationalTime next = Loop::Loop == c.loop   ? RationalTime(12, 24)
                                  : Loop::Once == c.loop ? RationalTime(29, 24)
                                                         : RationalTime(26, 24);
        EXPECT_EQ(next, player->getCurrentTime()) << getLabel(c.loop);
    }
}

TEST(PlayerPrivate, KeepsTimeRunningWhenNoAudioDeviceOpens) {
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    f.control->autoAnswer = true;
    PlayerOptions options;
    options.audioDevice.number = 99;
    options.audioDevice.name = "No such device";
    auto player = Player::create(f.makeTimeline(), f.context, options);
    ASSERT_TRUE(test::tickUntil(player, [&] { return !player->getCurrentVideo().empty(); }));
    player->setPlayback(Playback::Forward);
    ASSERT_TRUE(started(player));
    clock.advance(std::chrono::milliseconds(510));
    player->tick();
    EXPECT_EQ(RationalTime(12, 24), player->getCurrentTime());
}

TEST(PlayerPrivate, KeepsTheLastFrameWhileTheNextIsMissing) {
    PlayerOptions options;
    options.currentTime = RationalTime(20, 24);
    VideoPlayer f(options);
    const auto& player = f.player;
    auto shows = [&](double frame) {
        return test::tickUntil(player, [&] {
            const auto& video = player->getCurrentVideo();
            return !video.empty() && video[0].time == RationalTime(frame, 24);
        });
    };
    ASSERT_TRUE(shows(20));
    test::AnswerAllAtEnd answerAll(f.control);
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = false;
    }
    // Frame 90 lies outside the window cached around frame 20.
    player->seek(RationalTime(90, 24));
    ASSERT_TRUE(f.control->waitForVideo(1));
    for (int i = 0; i < 10; ++i) {
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(1U, player->getCurrentVideo().size());
    EXPECT_EQ(RationalTime(20, 24), player->getCurrentVideo()[0].time);
    EXPECT_TRUE(test::tickUntil(player, [&] {
        size_t count = 0;
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            count = f.control->video.size();
        }
        for (size_t i = 0; i < count; ++i) {
            f.control->answer(0);
        }
        const auto& video = player->getCurrentVideo();
        return !video.empty() && video[0].time == RationalTime(90, 24);
    }));
}

TEST(PlayerPrivate, PublishesTheCachedAudioSecondsAroundTheCurrentTime) {
    PlayerFixture f;
    f.control->autoAnswer = true;
    PlayerOptions options;
    options.currentTime = RationalTime(48, 24);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    std::vector<double> seconds;
    EXPECT_TRUE(test::tickUntil(player, [&] {
        seconds.clear();
        for (const auto& audio : player->getCurrentAudio()) {
            seconds.push_back(audio.seconds);
        }
        return seconds.size() >= 3;
    }));
    EXPECT_EQ(std::vector<double>({1.0, 2.0, 3.0}), seconds);
}

TEST(PlayerPrivate, APausedPlayerAtRestPicksItsAudioAgainWhenTheOffsetMovesIt) {
    PlayerFixture f;
    f.control->autoAnswer = true;
    PlayerOptions options;
    // The window holds the whole timeline, so the offsets below change nothing in the cache.
    options.cache.readAhead = RationalTime(10, 1);
    options.cache.readBehind = RationalTime(10, 1);
    options.currentTime = RationalTime(50, 24);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    const auto seconds = [&] {
        std::vector<double> out;
        for (const auto& audio : player->getCurrentAudio()) {
            out.push_back(audio.seconds);
        }
        return out;
    };
    // 50/24 s less 0.05 s lies in second 2, less 0.15 s in second 1.
    player->setAudioOffset(0.05);
    ASSERT_TRUE(test::tickUntil(player, [&] {
        return std::vector<double>({1.0, 2.0, 3.0}) == seconds();
    }));
    // Passes with nothing to do: the player comes to rest.
    for (int i = 0; i < 40; ++i) {
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    player->setAudioOffset(0.15);
    EXPECT_TRUE(test::tickUntil(player, [&] {
        return std::vector<double>({0.0, 1.0, 2.0}) == seconds();
    }));
    EXPECT_EQ(std::vector<double>({0.0, 1.0, 2.0}), seconds());
}

TEST(PlayerPrivate, PlaybackThatStartsWaitsForItsFirstFrame) {
    VideoPlayer f;
    const auto& player = f.player;
    test::AnswerAllAtEnd answerAll(f.control);
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = false;
    }
    // Reading the first frame takes longer than several frames' time and than a mute
    // time-out: the clock stays at the start instead of running over frames not read yet.
    PlayerOptions options;
    player->setPlayback(Playback::Forward);
    ASSERT_TRUE(f.control->waitForVideo(1));
    const auto until =
        std::chrono::steady_clock::now() + options.muteTimeout + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) {
        player->tick();
        EXPECT_LT(player->getCurrentTime().value(), 5.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once the frames come, the first one shown is the one playback started at, and the
    // time runs on from it.
    bool first = true;
    EXPECT_TRUE(test::tickUntil(player, [&] {
        size_t count = 0;
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            count = f.control->video.size();
        }
        for (size_t i = 0; i < count; ++i) {
            f.control->answer(0);
        }
        const auto& video = player->getCurrentVideo();
        if (first && !video.empty()) {
            first = false;
            EXPECT_EQ(RationalTime(0, 24), video[0].time);
        }
        return player->getCurrentTime().value() >= 3.0;
    }));
}

// Frames asked for together come in any order when a slow format reads them side by side: a
// start that has waited long for its first frames waits until the frames it has in a row after
// the start last as long as it has waited, else it would run into the frames still being read.
TEST(PlayerPrivate, AStartWaitsUntilTheFramesAfterItLastAsLongAsItHasWaited) {
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    f.control->autoAnswer = false;
    f.control->cancellable = true;
    auto player = Player::create(f.makeTimeline(), f.context, PlayerOptions());
    test::AnswerAllAtEnd answerAll(f.control);
    auto asked = [&](double frame) {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        return std::count_if(
            f.control->videoTimes.begin(), f.control->videoTimes.end(),
            [frame](const auto& read) { return read.second == RationalTime(frame, 24); });
    };
    // Every read of the frames, the stopped player's dropped by the start included.
    auto answerFrames = [&](double first, double last) {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        for (auto i = f.control->video.begin(); i != f.control->video.end();) {
            const double frame = i->time.value();
            if (frame >= first && frame <= last) {
                io::VideoData data;
                data.time = i->time;
                data.image = test::FakeControl::makeImage(i->path);
                i->promise.set_value(data);
                i = f.control->video.erase(i);
            } else {
                ++i;
            }
        }
    };
    ASSERT_TRUE(test::tickUntil(player, [&] { return asked(12) >= 1; }));
    const auto before = asked(12);
    player->setPlayback(Playback::Forward);
    // The start is taken (the stopped player's reads dropped and asked again) before the time
    // runs.
    ASSERT_TRUE(test::tickUntil(player, [&] { return asked(12) > before; }));

    // 300 ms for the first frames: the two after the start (83 ms) are not enough.
    clock.advance(std::chrono::milliseconds(300));
    answerFrames(0, 2);
    ASSERT_TRUE(test::tickUntil(player, [&] { return !player->getCurrentVideo().empty(); }));
    for (int i = 0; i < 20; ++i) {
        clock.advance(std::chrono::milliseconds(5));
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(RationalTime(0, 24), player->getCurrentTime());
    }
    // Twelve frames after it last 500 ms, the most a start asks for: the clock starts.
    answerFrames(3, 12);
    EXPECT_TRUE(test::tickUntil(player, [&] {
        clock.advance(std::chrono::milliseconds(5));
        return player->getCurrentTime() > RationalTime(0, 24);
    }));
}

TEST(PlayerPrivate, AReverseStartShowsItsFrameAtItsTime) {
    VideoPlayer f;
    const auto& player = f.player;
    test::AnswerAllAtEnd answerAll(f.control);
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = false;
    }
    // Frame 50 lies outside the window cached at the start.
    player->seek(RationalTime(50, 24));
    player->setPlayback(Playback::Reverse);
    ASSERT_TRUE(f.control->waitForVideo(1));
    // A reversed clock leaves its frame at the first tick after any time has passed: until the
    // frame is read, the time stays at it, and it is current with the time at it.
    for (int i = 0; i < 10; ++i) {
        player->tick();
        EXPECT_EQ(RationalTime(50, 24), player->getCurrentTime());
    }
    bool first = true;
    EXPECT_TRUE(test::tickUntil(player, [&] {
        size_t count = 0;
        {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            count = f.control->video.size();
        }
        for (size_t i = 0; i < count; ++i) {
            f.control->answer(0);
        }
        // The picture shown before the seek (frame 0) stays until the new one comes.
        const auto& video = player->getCurrentVideo();
        if (first && !video.empty() && video[0].time != RationalTime(0, 24)) {
            first = false;
            EXPECT_EQ(RationalTime(50, 24), video[0].time);
            EXPECT_EQ(RationalTime(50, 24), player->getCurrentTime());
        }
        return player->getCurrentTime().value() <= 47.0;
    }));
}

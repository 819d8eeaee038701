#include "engine/timeline/Player.h"

#include "PlayerTestSupport.h"

#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <optional>
#include <set>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::PlayerFixture;

namespace {

//! The frame values read from a file, in the order they were read.
std::vector<double> readFrames(const std::shared_ptr<test::FakeControl>& control,
                               const std::string& file) {
    std::vector<double> out;
    std::unique_lock<std::mutex> lock(control->mutex);
    for (const auto& i : control->videoTimes) {
        if (i.first.find(file) != std::string::npos) {
            out.push_back(i.second.value_rescaled_to(24.0));
        }
    }
    return out;
}

//! Waits until the file was read the number of times.
std::vector<double> waitForReads(const std::shared_ptr<test::FakeControl>& control,
                                 const std::string& file, size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<double> out;
    while (std::chrono::steady_clock::now() < end) {
        out = readFrames(control, file);
        if (out.size() >= count) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

std::vector<double> frameRange(double first, double last) {
    std::vector<double> out;
    const double step = first <= last ? 1.0 : -1.0;
    for (double v = first; v != last + step; v += step) {
        out.push_back(v);
    }
    return out;
}

//! Ticks, moving the clock on so that the cache information is made again, until it equals
//! the expected one.
bool waitForCacheInfo(const std::shared_ptr<Player>& player, mirelo::test::FakeClock& clock,
                      const std::function<bool(const PlayerCacheInfo&)>& f) {
    return test::tickUntil(player, [&] {
        clock.advance(std::chrono::milliseconds(600));
        return f(player->observeCacheInfo()->get());
    });
}

} // namespace

TEST(PlayerCache, AsksForTheCurrentFrameFirstThenTheWindowSharedWithTheCompareTimelines) {
    const struct {
        bool compare;
        double first;
        double last;
    } cases[] = {
        {false, 38, 98},
        {true, 44, 74},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->autoAnswer = true;
        PlayerOptions options;
        options.currentTime = RationalTime(50, 24);
        auto player = Player::create(f.makeTimeline(), f.context, options);
        // The compare timeline's reads show the window of its own requests alone.
        const std::string file = c.compare ? "b.fake" : "a.fake";
        if (c.compare) {
            player->setCompare({f.makeTimeline("b.fake")});
        }
        const auto expected = frameRange(c.first, c.last);
        const auto frames = waitForReads(f.control, file, expected.size());
        ASSERT_EQ(expected.size(), frames.size());
        EXPECT_EQ(50.0, frames[0]);
        EXPECT_EQ(std::set<double>(expected.begin(), expected.end()),
                  std::set<double>(frames.begin(), frames.end()));
    }
}

TEST(PlayerCache, AWindowMadeFromABudgetHoldsNoMoreFramesThanTheBudget) {
    const uint64_t frameBytes = 53084160;
    // The frames behind and the current frame come out of the budget: 20 frames are 5 behind,
    // the current one and 14 ahead (14/24 s, a rounding error short of 14 frames at 24 fps).
    const struct {
        uint64_t bytes;
        int behind;
        double first;
        double last;
    } cases[] = {
        {20 * frameBytes + frameBytes / 2, 5, 45, 64},
        {7 * frameBytes, 0, 50, 56},
        // Fewer bytes than the frames behind: it still reads ahead as far as behind.
        {2 * frameBytes, 5, 45, 55},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->autoAnswer = true;
        PlayerOptions options;
        options.currentTime = RationalTime(50, 24);
        options.cache = getCacheOptions(c.bytes, c.behind, frameBytes, 24.0);
        auto player = Player::create(f.makeTimeline(), f.context, options);
        // Frames ahead are asked for before those behind: a window larger than the budget
        // never reads exactly these.
        const auto range = frameRange(c.first, c.last);
        const std::set<double> expected(range.begin(), range.end());
        ASSERT_TRUE(test::tickUntil(player, [&] {
            const auto frames = readFrames(f.control, "a.fake");
            return expected == std::set<double>(frames.begin(), frames.end());
        })) << c.bytes;
    }
    EXPECT_EQ(PlayerCacheOptions({RationalTime(0, 1), RationalTime(0, 1)}),
              getCacheOptions(0, 0, frameBytes, 24.0));
    // Frames of no size, or no rate: as far ahead as behind, or nothing.
    EXPECT_EQ(PlayerCacheOptions({RationalTime(0.5, 1), RationalTime(0.5, 1)}),
              getCacheOptions(1 << 30, 12, 0, 24.0));
    EXPECT_EQ(PlayerCacheOptions({RationalTime(0, 1), RationalTime(0, 1)}),
              getCacheOptions(1 << 30, 12, frameBytes, 0.0));
}

TEST(PlayerCache, KeepsTheFirstRequestsOfANewTimelineAndReadsEachFrameOnce) {
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    f.control->autoAnswer = false;
    auto player = Player::create(f.makeTimeline(), f.context);
    test::AnswerAllAtEnd answerAll(f.control);
    ASSERT_TRUE(f.control->waitForVideo(1));
    // The ticks hand the timeline's news to the player while the first reads are in progress:
    // the timeline the player was made with is no news that drops them.
    for (int i = 0; i < 20; ++i) {
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = true;
    }
    while (true) {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        if (f.control->video.empty()) {
            break;
        }
        lock.unlock();
        f.control->answer(0);
    }
    ASSERT_TRUE(test::tickUntil(player, [&] {
        return player->getCurrentVideo().size() == 1 &&
               player->getCurrentVideo()[0].time == RationalTime(0, 24);
    }));
    const auto frames = waitForReads(f.control, "a.fake", 61);
    EXPECT_EQ(0.0, frames.at(0));
    EXPECT_EQ(frames.size(), std::set<double>(frames.begin(), frames.end()).size());
}

TEST(PlayerCache, AsksForTheFramesPlaybackReachesNextThenTheFramesBehind) {
    const struct {
        Playback playback;
        double current;
        std::vector<double> order;
    } cases[] = {
        {Playback::Forward, 50,
         [] {
             auto out = frameRange(50, 74);
             const auto behind = frameRange(44, 49);
             out.insert(out.end(), behind.begin(), behind.end());
             return out;
         }()},
        // The window starts before the in point: the part behind wraps to the out point.
        {Playback::Forward, 2,
         [] {
             auto out = frameRange(2, 26);
             const auto behind = frameRange(96, 99);
             out.insert(out.end(), behind.begin(), behind.end());
             out.insert(out.end(), {0, 1});
             return out;
         }()},
        {Playback::Reverse, 50,
         [] {
             auto out = frameRange(49, 26);
             out.insert(out.begin(), 50);
             const auto behind = frameRange(56, 51);
             out.insert(out.end(), behind.begin(), behind.end());
             return out;
         }()},
        // The window runs past the out point: the part behind wraps to the in point and is
        // asked for last, from its far end, as playback would reach it.
        {Playback::Reverse, 95,
         [] {
             auto out = frameRange(94, 71);
             out.insert(out.begin(), 95);
             out.insert(out.end(), {1, 0});
             const auto behind = frameRange(99, 96);
             out.insert(out.end(), behind.begin(), behind.end());
             return out;
         }()},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->autoAnswer = true;
        PlayerOptions options;
        options.currentTime = RationalTime(c.current, 24);
        auto player = Player::create(f.makeTimeline(), f.context, options);
        player->setPlayback(c.playback);
        player->setCompare({f.makeTimeline("b.fake")});
        auto frames = waitForReads(f.control, "b.fake", c.order.size());
        // The current frame is read first, then the frames ahead, nearest first.
        EXPECT_EQ(c.order, frames) << c.current;
    }
}

// A window of more frames than a pass of the cache asks for (hundreds of small frames) is asked
// for over several passes, so the current frame's result is taken without waiting for the
// whole window's requests: every frame is still read once, the current one first and the
// others as playback reaches them, across the passes.
TEST(PlayerCache, AWindowLongerThanOnePassAsksIsReadWholeInPlaybackOrder) {
    const struct {
        Playback playback;
        double current;
        double first;
        double last;
    } cases[] = {
        {Playback::Forward, 0, 0, 1000},
        {Playback::Reverse, 1199, 1199, 199},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->info = test::videoOnlyInfo();
        f.control->autoAnswer = true;
        PlayerOptions options;
        options.currentTime = RationalTime(c.current, 24);
        options.cache.readAhead = RationalTime(0, 24);
        options.cache.readBehind = RationalTime(0, 24);
        auto player = Player::create(f.makeTimeline("a.fake", 1200), f.context, options);
        // The window comes once playback runs: without one the stopped player asks for the
        // current frame alone (a stopped player's window runs forwards, and a start of playback
        // drops the requests in flight).
        ASSERT_TRUE(test::tickUntil(player, [&] {
            const auto& video = player->getCurrentVideo();
            return !video.empty() && video[0].time == RationalTime(c.current, 24);
        }));
        player->setPlayback(c.playback);
        PlayerCacheOptions cache = options.cache;
        cache.readAhead = RationalTime(1000, 24);
        player->setCacheOptions(cache);
        const auto expected = frameRange(c.first, c.last);
        const auto frames = waitForReads(f.control, "a.fake", expected.size());
        EXPECT_EQ(expected, frames) << c.current;
        player->setPlayback(Playback::Stop);
    }
}

namespace {

//! Answers the reads the fake holds, and every later one, at once.
void answerFromNowOn(const std::shared_ptr<test::FakeControl>& control) {
    {
        std::unique_lock<std::mutex> lock(control->mutex);
        control->autoAnswer = true;
    }
    while (true) {
        {
            std::unique_lock<std::mutex> lock(control->mutex);
            if (control->video.empty()) {
                return;
            }
        }
        control->answer(0);
    }
}

//! The name of the file a shown picture was read from; empty for none.
std::string pictureOf(const std::vector<VideoData>& video, size_t index) {
    if (index >= video.size() || video[index].layers.empty() || !video[index].layers[0].image) {
        return {};
    }
    return video[index].layers[0].image->getInfo().name;
}

} // namespace

// Linking, unlinking or changing the compare timeline keeps the timeline's own frames: none is
// read again, the frame shown stays on screen until the new compare picture is read, and that
// picture is the first the compare timeline is asked for.
TEST(PlayerCache, ACompareChangeKeepsTheCachedFramesAndReadsOnlyTheNewPictures) {
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    PlayerOptions options;
    options.currentTime = RationalTime(50, 24);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    const size_t window = frameRange(38, 98).size();
    ASSERT_EQ(window, waitForReads(f.control, "a.fake", window).size());
    ASSERT_TRUE(test::tickUntil(
        player, [&] { return pictureOf(player->getCurrentVideo(), 0) == "a.fake"; }));
    const auto shown = player->getCurrentVideo()[0].layers[0].image;

    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = false;
    }
    test::AnswerAllAtEnd answerAll(f.control);
    player->setCompare({f.makeTimeline("b.fake")});
    ASSERT_TRUE(f.control->waitForVideo(1));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        EXPECT_EQ("b.fake", f.control->video.front().path);
        EXPECT_EQ(RationalTime(50, 24), f.control->video.front().time);
    }
    // While B's picture is read, A's frame stays shown.
    for (int i = 0; i < 20; ++i) {
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(1U, player->getCurrentVideo().size());
        ASSERT_EQ(shown, player->getCurrentVideo()[0].layers[0].image);
    }
    answerFromNowOn(f.control);
    ASSERT_TRUE(test::tickUntil(
        player, [&] { return pictureOf(player->getCurrentVideo(), 1) == "b.fake"; }));
    EXPECT_EQ(shown, player->getCurrentVideo()[0].layers[0].image) << "A read again";
    EXPECT_EQ(RationalTime(50, 24), player->getCurrentVideo()[1].time);
    EXPECT_EQ(window, readFrames(f.control, "a.fake").size()) << "A's frames read again";

    const struct {
        const char* change;
        std::vector<std::string> compare;
    } cases[] = {
        {"unlinked", {}},
        {"linked to another", {"c.fake"}},
        {"linked to two", {"c.fake", "b.fake"}},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Timeline>> timelines;
        for (const auto& file : c.compare) {
            timelines.push_back(f.makeTimeline(file));
        }
        player->setCompare(timelines);
        ASSERT_TRUE(test::tickUntil(player, [&] {
            const auto& video = player->getCurrentVideo();
            if (video.size() != 1 + c.compare.size()) {
                return false;
            }
            for (size_t i = 0; i < c.compare.size(); ++i) {
                if (pictureOf(video, i + 1) != c.compare[i]) {
                    return false;
                }
            }
            return true;
        })) << c.change;
        EXPECT_EQ(shown, player->getCurrentVideo()[0].layers[0].image) << c.change;
        if (c.compare.empty()) {
            // Unlinked, the window grows again to the frames the shared window had left (44
            // to 74 while linked): those alone are read again.
            const size_t regrown = window + frameRange(38, 43).size() + frameRange(75, 98).size();
            waitForReads(f.control, "a.fake", regrown);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto a = readFrames(f.control, "a.fake");
            ASSERT_EQ(regrown, a.size());
            for (size_t i = window; i < a.size(); ++i) {
                EXPECT_TRUE(a[i] < 44 || a[i] > 74) << a[i] << " read again";
            }
        }
    }
    // Linked again, nothing of A is read again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(window + frameRange(38, 43).size() + frameRange(75, 98).size(),
              readFrames(f.control, "a.fake").size());
}

// Frames of the timeline still being read when the compare timeline is linked are kept too:
// each is read once.
TEST(PlayerCache, FramesInFlightWhenACompareIsLinkedAreReadOnce) {
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    f.control->autoAnswer = false;
    PlayerOptions options;
    options.currentTime = RationalTime(50, 24);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    test::AnswerAllAtEnd answerAll(f.control);
    ASSERT_TRUE(f.control->waitForVideo(8));
    player->setCompare({f.makeTimeline("b.fake")});
    // B's first read: its picture of the current frame.
    ASSERT_TRUE(test::tickUntil(player, [&] { return !readFrames(f.control, "b.fake").empty(); }));
    EXPECT_EQ(50.0, readFrames(f.control, "b.fake").front());
    answerFromNowOn(f.control);
    ASSERT_TRUE(test::tickUntil(player, [&] {
        const auto& video = player->getCurrentVideo();
        return pictureOf(video, 0) == "a.fake" && pictureOf(video, 1) == "b.fake" &&
               video[0].time == RationalTime(50, 24);
    }));
    // The window shared by two timelines: 44 to 74.
    EXPECT_EQ(frameRange(44, 74).size(),
              waitForReads(f.control, "b.fake", frameRange(44, 74).size()).size());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto a = readFrames(f.control, "a.fake");
    EXPECT_EQ(a.size(), std::set<double>(a.begin(), a.end()).size()) << "a frame read twice";
}

TEST(PlayerCache, ReportsWhatIsCachedAsRangesAndAPercentageOfTheWindow) {
    mirelo::test::FakeClock clock;
    const struct {
        RationalTime current;
        TimeRange inOutRange;
        double audioOffset;
        float percentage;
        std::vector<TimeRange> video;
        std::vector<TimeRange> audio;
    } cases[] = {
        // 61 frames in a window of 60: never more than 100 %. The audio seconds cover the
        // window to its last frame.
        {RationalTime(50, 24),
         TimeRange(0, 100, 24),
         0.0,
         100.F,
         {TimeRange(38, 61, 24)},
         {TimeRange(24, 96, 24)}},
        // A short in/out range holds the whole window; the audio second its end lies in is
        // kept too.
        {RationalTime(45, 24),
         TimeRange(40, 10, 24),
         0.0,
         10.F / 60.F * 100.F,
         {TimeRange(40, 10, 24)},
         {TimeRange(24, 48, 24)}},
        // An audio offset moves the audio window earlier.
        {RationalTime(50, 24),
         TimeRange(0, 100, 24),
         1.0,
         100.F,
         {TimeRange(38, 61, 24)},
         {TimeRange(0, 96, 24)}},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->autoAnswer = true;
        PlayerOptions options;
        options.currentTime = c.current;
        auto player = Player::create(f.makeTimeline(), f.context, options);
        player->setInOutRange(c.inOutRange);
        player->setAudioOffset(c.audioOffset);
        EXPECT_TRUE(waitForCacheInfo(player, clock, [&](const PlayerCacheInfo& info) {
            return info.videoFrames == c.video && info.audioFrames == c.audio;
        }));
        const auto& info = player->observeCacheInfo()->get();
        EXPECT_FLOAT_EQ(c.percentage, info.videoPercentage);
        EXPECT_EQ(c.video, info.videoFrames);
        EXPECT_EQ(c.audio, info.audioFrames);
    }
}

TEST(PlayerCache, ShowsNothingCachedAfterClearingUntilNewFramesArrive) {
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    f.control->autoAnswer = true;
    auto player = Player::create(f.makeTimeline(), f.context);
    ASSERT_TRUE(waitForCacheInfo(player, clock, [](const PlayerCacheInfo& info) {
        return info.videoFrames ==
               std::vector<TimeRange>({TimeRange(0, 49, 24), TimeRange(88, 12, 24)});
    }));
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->autoAnswer = false;
    }
    test::AnswerAllAtEnd answerAll(f.control);
    player->clearCache();
    EXPECT_TRUE(waitForCacheInfo(
        player, clock, [](const PlayerCacheInfo& info) { return info == PlayerCacheInfo(); }));
    // The frames asked for again come in as they are answered, the current one first.
    ASSERT_TRUE(f.control->waitForVideo(1));
    f.control->answer(0);
    EXPECT_TRUE(waitForCacheInfo(player, clock, [](const PlayerCacheInfo& info) {
        return info.videoFrames == std::vector<TimeRange>({TimeRange(0, 1, 24)});
    }));
}

TEST(PlayerCache, AsksAgainForAFailedFrameThenCachesItEmptyAndLogsOnce) {
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    f.control->autoAnswer = false;
    auto player = Player::create(f.makeTimeline(), f.context);
    test::AnswerAllAtEnd answerAll(f.control);
    // Sixteen reads of the first frames are in progress and never answered; after the seek,
    // the frames queued behind them fail every time the timeline's queue is dropped.
    ASSERT_TRUE(f.control->waitForVideo(16));
    player->seek(RationalTime(50, 24));
    std::vector<uint64_t> ids(20000);
    std::iota(ids.begin(), ids.end(), 0);
    const std::vector<TimeRange> expected = {TimeRange(38, 61, 24)};
    EXPECT_TRUE(test::tickUntil(player, [&] {
        player->getTimeline()->cancelRequests(ids);
        clock.advance(std::chrono::milliseconds(600));
        return player->observeCacheInfo()->get().videoFrames == expected;
    })) << ::testing::PrintToString(player->observeCacheInfo()->get().videoFrames);
    // What is shown is a frame without layers.
    ASSERT_TRUE(test::tickUntil(player, [&] { return !player->getCurrentVideo().empty(); }));
    EXPECT_TRUE(player->getCurrentVideo()[0].layers.empty());
    size_t errors = 0;
    for (const auto& item : test::takeLog(f.context)) {
        if (log::Type::Error == item.type &&
            item.message.find("Cannot read frame") != std::string::npos) {
            ++errors;
        }
    }
    EXPECT_EQ(1U, errors);
}

namespace {

//! A stopped player at frame 50 of a video-only fake movie: its window is frames 38 to 98.
std::shared_ptr<Player> stoppedAtFrame50(PlayerFixture& f) {
    f.control->info = test::videoOnlyInfo();
    PlayerOptions options;
    options.currentTime = RationalTime(50, 24);
    return Player::create(f.makeTimeline(), f.context, options);
}

//! The frames read once the player rests: its cache information is published after its last
//! read, and from then on it reads nothing.
size_t readsAtRest(PlayerFixture& f) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return readFrames(f.control, "a.fake").size();
}

} // namespace

// A stopped player whose window is cached rests: it skips the cache's upkeep. Any change of
// what the upkeep depends on wakes it, so the window is read again where it moved to.
TEST(PlayerCache, AStoppedPlayerAtRestReadsAgainWhenItsWindowChanges) {
    PlayerFixture f;
    auto player = stoppedAtFrame50(f);
    const auto window = frameRange(38, 98);
    ASSERT_EQ(window.size(), waitForReads(f.control, "a.fake", window.size()).size());

    const struct {
        const char* change;
        std::function<void()> apply;
        //! The frames the change brings into the window.
        std::vector<double> brought;
    } cases[] = {
        {"the cache window grows behind",
         [&] {
             PlayerCacheOptions cache = player->getCacheOptions();
             cache.readBehind = RationalTime(1.0, 1.0);
             player->setCacheOptions(cache);
         },
         frameRange(26, 37)},
        // A second behind frame 20 reaches back to frame 96 (the end of the range wraps).
        {"the frame moves back", [&] { player->seek(RationalTime(20, 24)); },
         [] {
             auto out = frameRange(0, 25);
             out.push_back(99);
             return out;
         }()},
        {"the in/out range moves to frames not cached",
         [&] { player->setInOutRange(TimeRange(RationalTime(70, 24), RationalTime(20, 24))); },
         frameRange(70, 89)},
    };
    size_t read = window.size();
    for (const auto& c : cases) {
        ASSERT_EQ(read, readsAtRest(f)) << c.change << ": read at rest";
        c.apply();
        const size_t count = c.brought.size();
        const auto frames = waitForReads(f.control, "a.fake", read + count);
        ASSERT_GE(frames.size(), read + count) << c.change;
        const std::set<double> wanted(frames.begin() + static_cast<std::ptrdiff_t>(read),
                                      frames.begin() + static_cast<std::ptrdiff_t>(read + count));
        EXPECT_EQ(std::set<double>(c.brought.begin(), c.brought.end()), wanted) << c.change;
        read += count;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        read = readFrames(f.control, "a.fake").size();
    }
}

TEST(PlayerCache, AStoppedPlayerAtRestReadsItsWindowAgainWithEachNewIOOptions) {
    PlayerFixture f;
    auto player = stoppedAtFrame50(f);
    const auto window = frameRange(38, 98);
    ASSERT_EQ(window.size(), waitForReads(f.control, "a.fake", window.size()).size());
    size_t read = window.size();
    // Back to a value it had before too: the player thread takes each change.
    for (const std::string value : {"1", "2", "1"}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(read, readsAtRest(f)) << "read at rest";
        player->setIOOptions({{"a", value}});
        const auto frames = waitForReads(f.control, "a.fake", read + window.size());
        ASSERT_GE(frames.size(), read + window.size());
        std::unique_lock<std::mutex> lock(f.control->mutex);
        std::set<double> again;
        for (size_t i = read; i < f.control->videoTimes.size(); ++i) {
            again.insert(f.control->videoTimes[i].second.value_rescaled_to(24.0));
            EXPECT_EQ(value, f.control->videoOptions[i].at("a")) << "frame " << *again.rbegin();
        }
        EXPECT_EQ(std::set<double>(window.begin(), window.end()), again);
        read = f.control->videoTimes.size();
    }
}

TEST(PlayerCache, AStoppedPlayerRestsWhenItsAudioWindowEndsOnAWholeSecond) {
    // Four seconds at 24 frames a second, stopped at the start: the window behind the first
    // frame wraps to the range's end, which falls on a whole second. The second after that end
    // is not in the window: it was asked for, dropped by the next pass and asked for again,
    // over and over, so the player never rested and its cache information kept changing.
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    auto player = Player::create(f.makeTimeline("a.fake", 96), f.context);
    const std::vector<TimeRange> whole = {TimeRange(0, 96, 24)};
    ASSERT_TRUE(waitForCacheInfo(
        player, clock, [&](const PlayerCacheInfo& info) { return info.audioFrames == whole; }));
    for (int i = 0; i < 40; ++i) {
        clock.advance(std::chrono::milliseconds(600));
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(whole, player->observeCacheInfo()->get().audioFrames) << i;
    }
}

namespace {

//! The process's resident memory in MB.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

} // namespace

// A timeline whose times a double cannot count frame by frame (a start of 1e17 frames, where
// adding one no longer changes the value, or a clip of 1e300 frames): the cache asks for no
// more than its window, where it took gigabytes in seconds. Such a file is refused at load;
// one made in memory reaches the cache.
TEST(PlayerCache, AsksForNoMoreThanItsWindowWhateverTheTimelineSays) {
    namespace otio = opentimelineio;
    const struct {
        const char* name;
        std::optional<RationalTime> start;
        double frames;
    } cases[] = {
        {"a start of 1e17 frames", RationalTime(1e17, 24), 24},
        {"a clip of 1e300 frames", std::nullopt, 1e300},
    };
    const double before = residentMegabytes();
    for (const auto& c : cases) {
        PlayerFixture f;
        f.control->info = test::videoOnlyInfo();
        otio::SerializableObject::Retainer<otio::Timeline> t(new otio::Timeline("t", c.start));
        t->set_tracks(new otio::Stack());
        auto track = new otio::Track(std::string(), std::nullopt, otio::Track::Kind::video);
        track->append_child(
            new otio::Clip("a", new otio::ExternalReference("a.fake", TimeRange(0, c.frames, 24)),
                           TimeRange(0, c.frames, 24)));
        t->tracks()->append_child(track);
        auto player = Player::create(Timeline::create(t, f.context), f.context);
        ASSERT_TRUE(test::tickUntil(player, [&] {
            std::unique_lock<std::mutex> lock(f.control->mutex);
            return !f.control->videoTimes.empty();
        })) << c.name;
        for (int i = 0; i < 50; ++i) {
            player->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::unique_lock<std::mutex> lock(f.control->mutex);
        // The window of 2 s ahead and 0.5 s behind at 24 frames per second, and the current
        // frame.
        EXPECT_LE(f.control->videoTimes.size(), 64U) << c.name;
        EXPECT_LT(residentMegabytes() - before, 600.0) << c.name;
    }
}

// A sparse sequence, its first frame there and the next 999,998 missing from the folder, under
// a window of 100,000 frames: each missing frame is asked for at most once, a few hundred of them
// before the run is known, the paused player then rests, and a seek into the run shows the
// frame without a picture; playback goes on through the run.
TEST(PlayerCache, ASparseSequenceAsksForEachMissingFrameOnceAndRestsOnTheRun) {
    namespace otio = opentimelineio;
    const double before = residentMegabytes();
    PlayerFixture f;
    f.control->info = test::videoOnlyInfo();
    f.control->missing = TimeRange(1, 999998, 24);
    otio::SerializableObject::Retainer<otio::Timeline> t(new otio::Timeline("t"));
    t->set_tracks(new otio::Stack());
    auto track = new otio::Track(std::string(), std::nullopt, otio::Track::Kind::video);
    track->append_child(
        new otio::Clip("a", new otio::ExternalReference("a.fake", TimeRange(0, 1000000, 24)),
                       TimeRange(0, 1000000, 24)));
    t->tracks()->append_child(track);
    PlayerOptions options;
    options.cache.readAhead = RationalTime(100000, 24);
    auto player = Player::create(Timeline::create(t, f.context), f.context, options);

    const auto asked = [&] { return readFrames(f.control, "a.fake"); };
    const auto waitAtRest = [&] {
        // Until nothing more is asked for over half a second.
        size_t count = 0;
        for (int i = 0; i < 40; ++i) {
            for (int k = 0; k < 50; ++k) {
                player->tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const size_t now = asked().size();
            if (now == count && now > 0) {
                return true;
            }
            count = now;
        }
        return false;
    };
    ASSERT_TRUE(waitAtRest());
    std::vector<double> frames = asked();
    EXPECT_EQ(0.0, frames.front()) << "the current frame first";
    EXPECT_EQ(frames.size(), std::set<double>(frames.begin(), frames.end()).size())
        << "a frame asked for twice";
    EXPECT_LT(frames.size(), 2000U) << "the run's frames are not each asked for";
    ASSERT_TRUE(test::tickUntil(player, [&] {
        const auto video = player->observeCurrentVideo()->get();
        return !video.empty() && !video[0].layers.empty() && video[0].layers[0].image;
    }));

    // At rest, nothing is asked for.
    for (int i = 0; i < 200; ++i) {
        player->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(frames.size(), asked().size()) << "asked for again while at rest";

    // A seek into the run looks for its frame again, once, the run's other frames not, and
    // shows it without a picture.
    const auto showsAt = [&](double frame, bool picture) {
        return test::tickUntil(player, [&] {
            const auto video = player->observeCurrentVideo()->get();
            return !video.empty() && frame == video[0].time.value() && !video[0].layers.empty() &&
                   picture == static_cast<bool>(video[0].layers[0].image);
        });
    };
    player->seek(RationalTime(5000, 24));
    ASSERT_TRUE(showsAt(5000, false));
    ASSERT_TRUE(waitAtRest());
    const auto afterSeek = asked();
    EXPECT_EQ(std::vector<double>{5000.0},
              std::vector<double>(afterSeek.begin() + static_cast<std::ptrdiff_t>(frames.size()),
                                  afterSeek.end()));

    // Files that came into the run are read once a request finds them.
    {
        std::unique_lock<std::mutex> lock(f.control->mutex);
        f.control->missing = TimeRange(6000, 999998 - 5999, 24);
    }
    frames = asked();
    player->seek(RationalTime(5001, 24));
    ASSERT_TRUE(showsAt(5001, true));
    ASSERT_TRUE(waitAtRest());
    const auto later = asked();
    const std::set<double> read(later.begin() + static_cast<std::ptrdiff_t>(frames.size()),
                                later.end());
    EXPECT_TRUE(read.count(4990) && read.count(5999) && read.count(6000)) << read.size();
    EXPECT_EQ(later.size() - frames.size(), read.size()) << "a frame asked for twice";
    // Those asked for before the new run was known, no more.
    EXPECT_LT(std::distance(read.upper_bound(6000), read.end()), 1000);
    frames = later;

    // Playback runs on over the missing frames instead of waiting for them.
    player->seek(RationalTime(7000, 24));
    player->setPlayback(Playback::Forward);
    EXPECT_TRUE(test::tickUntil(
        player, [&] { return player->observeCurrentTime()->get().value() >= 7012.0; }));
    player->setPlayback(Playback::Stop);
    EXPECT_LT(residentMegabytes() - before, 200.0);
}

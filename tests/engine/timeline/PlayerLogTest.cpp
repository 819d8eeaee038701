/*
 * Compares a player's whole state report, as text, with one built here from the same layout. Each
 * test empties the log, makes one report fall due, either by creating a player or by moving a fake
 * clock on, and picks the reports out of what was logged since. The exact match covers wording,
 * counts and bars at once, so a change to the report's layout has to be made in the helper too.
 */
#include "engine/timeline/Player.h"

#include "PlayerTestSupport.h"

#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;
using vl::timeline::test::PlayerFixture;

namespace {

//! The state reports among the log items.
std::vector<std::string> reports(const std::vector<log::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The prefix goes on with an address that differs per run, so it is matched up to
        // 0x.
        if (item.prefix.rfind("vl::timeline::Player 0x", 0) == 0 &&
            item.message.rfind("\n    Path: ", 0) == 0) {
            out.push_back(item.message);
        }
    }
    return out;
}

// Both ends are inclusive and last must stay below 80.
std::string bar(char c, size_t first, size_t last) {
    std::string out(80, '.');
    for (size_t i = first; i <= last; ++i) {
        out[i] = c;
    }
    return out;
}

// The range and cache lines are fixed, so this fits only a 100 frame timeline with default cache
// options. The counts bring their own final newline, the bars must not.
std::string report(const std::string& path, const std::string& currentTime,
                   const std::string& options, const std::string& counts, const std::string& bars) {
    return "\n    Path: " + path + "\n    Current time: " + currentTime +
           "\n    In/out range: 0.000000/100.000000/24.000000\n    I/O options: " + options +
           "\n    Cache: 2.000000/1.000000 read ahead, 0.500000/1.000000 read behind\n" + counts +
           bars + "\n    (T=current time, V=cached video, A=cached audio)";
}

} // namespace

TEST(PlayerLog, ReportsTheStateWhenCreatedWithTheCurrentTimeOnItsBar) {
    const struct {
        RationalTime currentTime;
        // The expected characters fit frame * 79 / 100 rounded down: 50 gives 39.5, so 39. Times
        // outside the range stick to the ends of the bar, though the text shows them unchanged.
        size_t index;
    } cases[] = {
        {RationalTime(0, 24), 0},
        {RationalTime(50, 24), 39},
        {RationalTime(-5, 24), 0},
        {RationalTime(200, 24), 79},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        test::takeLog(f.context);
        PlayerOptions options;
        options.currentTime = c.currentTime;
        auto player = Player::create(f.makeTimeline(), f.context, options);
        std::stringstream ss;
        ss << c.currentTime;
        const std::string dots(80, '.');
        EXPECT_EQ(std::vector<std::string>({report(
                      player->getPath().get(), ss.str(), "",
                      "    Video: 0 requests, 0 cached\n    Audio: 0 requests, 0 cached\n",
                      "    " + bar('T', c.index, c.index) + "\n    " + dots + "\n    " + dots)}),
                  reports(test::takeLog(f.context)))
            << c.currentTime;
    }
}

TEST(PlayerLog, ReportsEveryTenSecondsWithTheCacheBarsAndSecretOptionsRedacted) {
    // Declared first, so it is in place before the player exists and outlives it.
    mirelo::test::FakeClock clock;
    PlayerFixture f;
    f.control->autoAnswer = true;
    PlayerOptions options;
    options.currentTime = RationalTime(50, 24);
    auto player = Player::create(f.makeTimeline(), f.context, options);
    player->setIOOptions({{"FFmpeg/EncryptionCkey", "0123456789abcdef"},
                          {"FFmpeg/EncryptionIvec", "fedcba9876543210"},
                          {"Other", "1"}});
    // Half a second behind frame 50 is 38 and two seconds ahead is 98, hence 61 frames.
    ASSERT_TRUE(test::tickUntil(player, [&] {
        clock.advance(std::chrono::milliseconds(600));
        const auto& info = player->observeCacheInfo()->get();
        return info.videoFrames == std::vector<TimeRange>({TimeRange(38, 61, 24)}) &&
               info.audioFrames == std::vector<TimeRange>({TimeRange(24, 96, 24)});
    }));
    // The wait may itself have passed ten seconds and logged a report of a half-filled cache,
    // which is dropped here.
    test::takeLog(f.context);
    clock.advance(std::chrono::seconds(11));
    std::vector<std::string> texts;
    ASSERT_TRUE(test::tickUntil(player, [&] {
        texts = reports(test::takeLog(f.context));
        return !texts.empty();
    }));
    // A cached range ends at its last frame: frames 38 to 98 of 100 fill characters 30 to 77.
    EXPECT_EQ(std::vector<std::string>({report(
                  player->getPath().get(), "50.000000/24.000000",
                  "FFmpeg/EncryptionCkey:(redacted), FFmpeg/EncryptionIvec:(redacted), Other:1",
                  "    Video: 0 requests, 61 cached\n    Audio: 0 requests, 4 cached\n",
                  "    " + bar('T', 39, 39) + "\n    " + bar('V', 30, 77) + "\n    " +
                      bar('A', 18, 79))}),
              texts);
}

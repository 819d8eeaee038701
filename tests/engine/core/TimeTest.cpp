/*
 * Checks the time helpers built on opentime's RationalTime and TimeRange. The first tests turn
 * rates into fractions and cut ranges into frames and seconds, the next ones convert timecodes,
 * keycodes, times and ranges to text or JSON and back. Times are mostly compared through
 * expectTime and expectRange, which look at value and rate apart. The sleep tests measure with the
 * steady clock and use a POSIX signal to interrupt a running sleep.
 */
#include "engine/core/Time.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <sstream>
#include <thread>

#include <pthread.h>

using opentime::RationalTime;
using opentime::TimeRange;
using namespace std::chrono_literals;

namespace {

// The == of RationalTime rescales before it compares, so 12 at rate 24 equals 24 at rate 48.
// Comparing both fields catches a result in the wrong rate.
void expectTime(RationalTime actual, double value, double rate) {
    EXPECT_EQ(actual.value(), value);
    EXPECT_EQ(actual.rate(), rate);
}

// Start and duration are expected in the same rate. Ranges with mixed rates need two calls of
// expectTime.
void expectRange(const TimeRange& actual, double start, double duration, double rate) {
    expectTime(actual.start_time(), start, rate);
    expectTime(actual.duration(), duration, rate);
}

} // namespace

TEST(Time, InvalidTimeIsMinusOneAtMinusOne) {
    // The rate of -1 is what makes the time invalid, as opentime rejects rates that are not
    // positive.
    expectTime(vl::time::invalidTime, -1, -1);
    EXPECT_TRUE(vl::time::invalidTime.is_invalid_time());
    expectTime(vl::time::invalidTimeRange.start_time(), -1, -1);
    expectTime(vl::time::invalidTimeRange.duration(), -1, -1);
}

TEST(Time, ToRationalPrefersTheCommonRates) {
    // A rate close to a common one snaps to it: 24.005 becomes 24/1, and 23.98 becomes 24000/1001,
    // which is about 23.976. A rate of zero keeps the denominator 1, so dividing the pair stays
    // possible.
    const std::pair<double, std::pair<int, int>> cases[] = {
        {24.0, {24, 1}},        {24.005, {24, 1}},      {23.976, {24000, 1001}},
        {23.98, {24000, 1001}}, {29.97, {30000, 1001}}, {30.0, {30, 1}},
        {59.94, {60000, 1001}}, {60.0, {60, 1}},        {24000.0 / 1001.0, {24000, 1001}},
        {25.0, {25, 1}},        {50.0, {50, 1}},        {120.0, {120, 1}},
        {0.0, {0, 1}},
    };
    for (const auto& [rate, expected] : cases) {
        EXPECT_EQ(vl::time::toRational(rate), expected) << rate;
    }
}

TEST(Time, ToRationalDoesNotTruncateOtherRates) {
    // These would have been stored as a wrong whole rate (119/1, 47/1, 23/1).
    const std::pair<double, std::pair<int, int>> cases[] = {
        {119.88, {120000, 1001}},  {120000.0 / 1001.0, {120000, 1001}},
        {47.952, {48000, 1001}},   {47.95, {48000, 1001}},
        {14.985, {15000, 1001}},   {23.5, {47, 2}},
        {12.5, {25, 2}},           {0.5, {1, 2}},
        {1000.0 / 3.0, {1000, 3}}, {25.4, {127, 5}},
    };
    for (const auto& [rate, expected] : cases) {
        EXPECT_EQ(vl::time::toRational(rate), expected) << rate;
    }
    // Any rate comes back close.
    for (const double rate : {7.123456, 99.999, 3.14159265, 17.3}) {
        const auto r = vl::time::toRational(rate);
        // Checked before the division below, which would otherwise run with a zero denominator.
        // The tolerance there grows with the rate, one millionth of it.
        ASSERT_GT(r.second, 0);
        EXPECT_NEAR(static_cast<double>(r.first) / r.second, rate, rate * 1e-6) << rate;
    }
    // Rates that are not finite give the same 0/1 as a rate of zero.
    EXPECT_EQ(vl::time::toRational(NAN), std::make_pair(0, 1));
    EXPECT_EQ(vl::time::toRational(INFINITY), std::make_pair(0, 1));
}

TEST(Time, FramesListsEachFrameAtTheDurationsRate) {
    // The end is exclusive: three frames from 0 are 0, 1 and 2.
    const auto a = vl::time::frames(TimeRange(RationalTime(0, 24), RationalTime(3, 24)));
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 0; i < a.size(); ++i) {
        expectTime(a[i], static_cast<double>(i), 24);
    }

    // A lower start rate takes the duration's rate from the first step on.
    const auto b = vl::time::frames(TimeRange(RationalTime(1, 24), RationalTime(3, 48)));
    ASSERT_EQ(b.size(), 3u);
    expectTime(b[0], 1, 24);
    expectTime(b[1], 3, 48);
    expectTime(b[2], 4, 48);

    // A higher start rate keeps it and steps by the rate ratio.
    const auto c = vl::time::frames(TimeRange(RationalTime(2, 48), RationalTime(2, 24)));
    ASSERT_EQ(c.size(), 2u);
    expectTime(c[0], 2, 48);
    expectTime(c[1], 4, 48);

    // A rate of zero, a start that is not a number and an empty or infinite duration all give an
    // empty list instead of an endless loop.
    EXPECT_TRUE(vl::time::frames(TimeRange(RationalTime(0, 0), RationalTime(3, 24))).empty());
    EXPECT_TRUE(vl::time::frames(TimeRange(RationalTime(NAN, 24), RationalTime(3, 24))).empty());
    EXPECT_TRUE(vl::time::frames(TimeRange(RationalTime(0, 24), RationalTime(3, 0))).empty());
    EXPECT_TRUE(vl::time::frames(TimeRange(RationalTime(0, 24), RationalTime(0, 24))).empty());
    EXPECT_TRUE(
        vl::time::frames(TimeRange(RationalTime(0, 24), RationalTime(INFINITY, 24))).empty());
    // Where one more frame no longer changes a double the list ends instead of looping.
    EXPECT_EQ(vl::time::frames(TimeRange(RationalTime(1e17, 24), RationalTime(1e3, 24))).size(),
              1u);
}

TEST(Time, SecondsCutsTheRangeAtWholeSeconds) {
    // The range runs from 12 to 60 at rate 24 and is cut at 24 and 48. The first and last pieces
    // are therefore half a second long.
    const auto a = vl::time::seconds(TimeRange(RationalTime(12, 24), RationalTime(48, 24)));
    ASSERT_EQ(a.size(), 3u);
    expectRange(a[0], 12, 12, 24);
    expectRange(a[1], 24, 24, 24);
    expectRange(a[2], 48, 12, 24);

    const auto b = vl::time::seconds(TimeRange(RationalTime(0, 24), RationalTime(48, 24)));
    ASSERT_EQ(b.size(), 2u);
    expectRange(b[0], 0, 24, 24);
    expectRange(b[1], 24, 24, 24);

    // The pieces take the duration's rate.
    const auto c = vl::time::seconds(TimeRange(RationalTime(12, 24), RationalTime(48, 48)));
    ASSERT_EQ(c.size(), 2u);
    expectRange(c[0], 24, 24, 48);
    expectRange(c[1], 48, 24, 48);

    EXPECT_TRUE(vl::time::seconds(vl::time::invalidTimeRange).empty());
    // One second from one second is no invalid range, though == takes it for one.
    const auto one = vl::time::seconds(TimeRange(RationalTime(24, 24), RationalTime(24, 24)));
    ASSERT_EQ(1U, one.size());
    EXPECT_EQ(1.0, one[0].start_time().to_seconds());
    EXPECT_TRUE(vl::time::isValid(TimeRange(RationalTime(48, 48), RationalTime(48, 48))));
    EXPECT_FALSE(vl::time::isValid(vl::time::invalidTimeRange));
    EXPECT_TRUE(vl::time::seconds(TimeRange(RationalTime(24, 24), RationalTime(0, 24))).empty());
    // An empty range in the middle of a second gives one piece of zero length, while the one
    // above, which starts on a whole second, gives none.
    const auto d = vl::time::seconds(TimeRange(RationalTime(12, 24), RationalTime(0, 24)));
    ASSERT_EQ(d.size(), 1u);
    expectRange(d[0], 12, 0, 24);
    EXPECT_TRUE(vl::time::seconds(TimeRange(RationalTime(0, 0), RationalTime(24, 24))).empty());
}

TEST(Time, PacksTimecodesAsBinaryCodedDecimal) {
    struct Case {
        int h, m, s, f;
        uint32_t timecode;
        const char* text;
    };
    // Each decimal digit takes four bits, with the hours in the highest byte, so the hexadecimal
    // form reads like the text: 23 hours are 0x23, not 0x17.
    const Case cases[] = {
        {1, 2, 3, 4, 0x01020304u, "01:02:03:04"},
        {23, 59, 59, 29, 0x23595929u, "23:59:59:29"},
        {0, 0, 0, 0, 0u, "00:00:00:00"},
        {10, 20, 30, 59, 0x10203059u, "10:20:30:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vl::time::timeToTimecode(c.h, c.m, c.s, c.f), c.timecode) << c.text;
        // Values no timecode yields here, so an output left unwritten shows up.
        int h = -1, m = -1, s = -1, f = -1;
        vl::time::timecodeToTime(c.timecode, h, m, s, f);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(f, c.f);
        EXPECT_EQ(vl::time::timecodeToString(c.timecode), c.text);
        uint32_t read = 0;
        vl::time::stringToTimecode(c.text, read);
        EXPECT_EQ(read, c.timecode) << c.text;
    }
    // No range check: each digit keeps its low four bits.
    EXPECT_EQ(vl::time::timeToTimecode(123, 0, 0, 0), 0xc3000000u);
    // The tens of -1 are 0 and the ones are -1, whose low four bits are 0xf.
    EXPECT_EQ(vl::time::timeToTimecode(0, 0, 0, -1), 0x0000000fu);
    // The tens of 163 are 16, whose low four bits are 0, so just the 3 remains.
    EXPECT_EQ(vl::time::timeToTimecode(0, 0, 0, 163), 0x00000003u);
}

TEST(Time, ReadsTimecodeText) {
    uint32_t timecode = 0;
    // Empty fields are dropped before the fields are counted, so a doubled colon does no harm.
    vl::time::stringToTimecode("01::02:03:04", timecode);
    EXPECT_EQ(timecode, 0x01020304u);
    // Blanks before a number and letters behind it are ignored, as std::stoi does.
    vl::time::stringToTimecode(" 1:2:3:4x", timecode);
    EXPECT_EQ(timecode, 0x01020304u);
    // A wrong number of fields is a ParseError. A field that cannot be converted raises the
    // standard exceptions instead, so a caller has to expect both kinds.
    EXPECT_THROW(vl::time::stringToTimecode("01:02:03", timecode), vl::error::ParseError);
    EXPECT_THROW(vl::time::stringToTimecode("01:02:03:04:05", timecode), vl::error::ParseError);
    EXPECT_THROW(vl::time::stringToTimecode("aa:02:03:04", timecode), std::invalid_argument);
    EXPECT_THROW(vl::time::stringToTimecode("99999999999:02:03:04", timecode), std::out_of_range);
}

TEST(Time, WritesAndReadsKeycodes) {
    // The five numbers are written without padding, unlike the two digits of a timecode field.
    EXPECT_EQ(vl::time::keycodeToString(1, 2, 3, 4, 5), "1:2:3:4:5");
    EXPECT_EQ(vl::time::keycodeToString(-1, 22, 333, 4444, 0), "-1:22:333:4444:0");
    int id = 0, type = 0, prefix = 0, count = 0, offset = 0;
    vl::time::stringToKeycode("1:2:3:4:5", id, type, prefix, count, offset);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(prefix, 3);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(offset, 5);
    // As with timecodes, the empty field is dropped, so 333 still lands in the third number.
    vl::time::stringToKeycode("-1:22::333:4444:0", id, type, prefix, count, offset);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(count, 4444);
    EXPECT_THROW(vl::time::stringToKeycode("1:2:3:4", id, type, prefix, count, offset),
                 vl::error::ParseError);
    EXPECT_THROW(vl::time::stringToKeycode("1:2:3:4:x", id, type, prefix, count, offset),
                 std::invalid_argument);
}

TEST(Time, WritesTimesAndRangesInFixedNotation) {
    std::ostringstream a;
    a << RationalTime(24, 24);
    EXPECT_EQ(a.str(), "24.000000/24.000000");
    std::ostringstream b;
    // A range is written as start, duration and one rate. With mixed rates that is the rate of the
    // duration, here 24.
    b << TimeRange(RationalTime(0, 12), RationalTime(48, 24));
    EXPECT_EQ(b.str(), "0.000000/48.000000/24.000000");
    std::ostringstream c;
    // The precision of the stream is respected. The fixed notation stays switched on afterwards,
    // which is why the plain 0.5 is written as 0.50.
    c.precision(2);
    c << RationalTime(1.5, 23.976) << " " << 0.5;
    EXPECT_EQ(c.str(), "1.50/23.98 0.50");
}

TEST(Time, ReadsTimesAndRanges) {
    RationalTime t;
    std::istringstream("12/24") >> t;
    expectTime(t, 12, 24);
    // Reading stops at the blank, so the rest stays in the stream, and the empty field between the
    // slashes is dropped.
    std::istringstream("12.5//24 rest") >> t;
    expectTime(t, 12.5, 24);
    // Values go through single precision.
    std::istringstream("0.1/24") >> t;
    // The nearest float to 0.1 is about 0.1000000015, so the plain double 0.1 would not compare
    // equal.
    expectTime(t, static_cast<double>(0.1f), 24);
    {
        std::istringstream ss("12");
        EXPECT_THROW(ss >> t, vl::error::ParseError);
    }
    {
        std::istringstream ss("1/2/3");
        EXPECT_THROW(ss >> t, vl::error::ParseError);
    }
    {
        std::istringstream ss("x/24");
        EXPECT_THROW(ss >> t, std::invalid_argument);
    }
    {
        // 1e99 fits a double but not a float, so the step through single precision makes it out of
        // range.
        std::istringstream ss("1e99/24");
        EXPECT_THROW(ss >> t, std::out_of_range);
    }

    TimeRange r;
    std::istringstream("0/48/24") >> r;
    expectRange(r, 0, 48, 24);
    // A range is more lenient than a time: the start that is no number reads as 0, while \"x/24\"
    // above throws.
    std::istringstream("a/48/24") >> r;
    expectRange(r, 0, 48, 24);
    // The rate comes back as the exact double 23.976, so ranges are not narrowed to single
    // precision as times are.
    std::istringstream("1.5/2.25/23.976") >> r;
    expectRange(r, 1.5, 2.25, 23.976);
    {
        std::istringstream ss("0/48");
        EXPECT_THROW(ss >> r, vl::error::ParseError);
    }

    // What is written reads back.
    std::stringstream round;
    round << TimeRange(RationalTime(12, 24), RationalTime(36, 24));
    round >> r;
    expectRange(r, 12, 36, 24);
}

TEST(Time, JsonFormsAreArrays) {
    const nlohmann::json t = RationalTime(12, 24);
    EXPECT_EQ(t.dump(), "[12.0,24.0]");
    EXPECT_EQ(t.get<RationalTime>(), RationalTime(12, 24));

    // Start and duration keep their own rates in JSON, in contrast to the stream form with its
    // single rate.
    const nlohmann::json r = TimeRange(RationalTime(12, 24), RationalTime(48, 48));
    EXPECT_EQ(r.dump(), "[[12.0,24.0],[48.0,48.0]]");
    const TimeRange back = r.get<TimeRange>();
    expectTime(back.start_time(), 12, 24);
    expectTime(back.duration(), 48, 48);

    // An array that is too short is out of range. A wrong type, be it of the whole value or of an
    // element, is a type error.
    EXPECT_THROW(nlohmann::json::parse("[12]").get<RationalTime>(), nlohmann::json::out_of_range);
    EXPECT_THROW(nlohmann::json::parse("[12, \"24\"]").get<RationalTime>(),
                 nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse("12").get<RationalTime>(), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse("[[0, 24]]").get<TimeRange>(), nlohmann::json::out_of_range);
    EXPECT_THROW(nlohmann::json::parse("[0, 24]").get<TimeRange>(), nlohmann::json::type_error);
}

namespace {

// The handler has nothing to do but must be installed. By default SIGUSR1 ends the process, and an
// ignored signal would not interrupt the sleep.
void onSignal(int) {}

} // namespace

TEST(Time, SleepLastsTheWholeDurationThroughSignals) {
    const auto t0 = std::chrono::steady_clock::now();
    // Zero and negative durations return at once. The limit of 5 seconds is wide so that a busy
    // machine does not fail the test.
    vl::time::sleep(0us);
    vl::time::sleep(-1000000us);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);

    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: the signal interrupts the sleep
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    // Taken before the thread starts, because inside the lambda pthread_self() would name the
    // interrupter and not the thread that sleeps.
    const pthread_t sleeper = pthread_self();
    // Written by this thread while the interrupter reads it, hence atomic.
    std::atomic<bool> done(false);
    std::thread interrupter([&] {
        // Five signals 30 ms apart arrive at about 30 to 150 ms, well within the sleep of 300 ms.
        // A sleep that gave up at the first one would end far too early.
        for (int i = 0; i < 5 && !done; ++i) {
            std::this_thread::sleep_for(30ms);
            if (!done) {
                pthread_kill(sleeper, SIGUSR1);
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    vl::time::sleep(300000us);
    const auto slept = std::chrono::steady_clock::now() - start;
    done = true;
    // Joining comes before the old action is restored. A signal sent after that could meet the
    // default action and end the process.
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(slept, 300ms);
}

TEST(Time, SleepKeepsASteadyPeriod) {
    const auto t0 = std::chrono::steady_clock::now();

    // What is left of the timeout after the pass.
    auto start = std::chrono::steady_clock::now();
    // The two time points stand for the start and end of a pass that took 1900 ms, so 2000 - 1900
    // = 100 ms remain. The upper bound of 1500 ms tells this from sleeping the full timeout.
    vl::time::sleep(2000000us, t0, t0 + 1900ms);
    auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, 100ms);
    EXPECT_LT(slept, 1500ms);

    // A pass as long as the timeout or longer: no sleep.
    start = std::chrono::steady_clock::now();
    // The end points are made up and lie ahead of the clock, so only their distance to t0 counts.
    // Nothing is left of 10 seconds after a pass of 10 or 15.
    vl::time::sleep(10000000us, t0, t0 + 10s);
    vl::time::sleep(10000000us, t0, t0 + 15s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    // A pass that ends before it starts counts as taking no time.
    start = std::chrono::steady_clock::now();
    // The pass would last -30 ms. Taken as zero, it leaves the whole timeout of 100 ms to sleep.
    vl::time::sleep(100000us, t0, t0 - 30ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

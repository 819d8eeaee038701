/*
 * Checks time values made of a count and a rate: arithmetic, comparison, rounding, and conversion
 * to and from timecodes and time strings. Most tests run a table of inputs and expected results
 * through one direction of a conversion and often back again. Equality between times means equal
 * seconds, so tests that care about the rate compare value and rate separately. Conversions that
 * fail return an empty string or an invalid time and set the outcome of an optional status.
 */
#include "engine/otio/RationalTime.h"
#include "engine/otio/TimeRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using opentime::ErrorStatus;
using opentime::IsDropFrameRate;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

// The == operator would accept 2/48 for 1/24, which hides a wrong rate. Comparing the two numbers
// exactly catches it, with no tolerance.
void expectStrictlyEqual(RationalTime actual, RationalTime expected) {
    EXPECT_EQ(actual.value(), expected.value());
    EXPECT_EQ(actual.rate(), expected.rate());
}

} // namespace

TEST(RationalTime, SumsAndDifferencesTakeTheLargerRate) {
    const RationalTime a(1, 24);
    const RationalTime b(1, 48);
    // 1/24 is 2/48, and adding 1/48 gives 3/48, whichever operand comes first.
    expectStrictlyEqual(a + b, RationalTime(3, 48));
    expectStrictlyEqual(b + a, RationalTime(3, 48));
    expectStrictlyEqual(a - b, RationalTime(1, 48));
    expectStrictlyEqual(b - a, RationalTime(-1, 48));
    expectStrictlyEqual(RationalTime(10, 24) + RationalTime(5, 24), RationalTime(15, 24));

    RationalTime c = a;
    // Compound assignment can change the rate of its left side: c starts at 24 and ends at 48.
    c += b;
    expectStrictlyEqual(c, RationalTime(3, 48));
    c = b;
    c += a;
    expectStrictlyEqual(c, RationalTime(3, 48));
    c = a;
    c -= b;
    expectStrictlyEqual(c, RationalTime(1, 48));
    c = b;
    c -= a;
    expectStrictlyEqual(c, RationalTime(-1, 48));

    // 1 s at 25 plus 1 s at 30000/1001 is 2 s counted at the NTSC rate.
    const RationalTime sum =
        RationalTime(25, 25) + RationalTime(30000.0 / 1001.0, 30000.0 / 1001.0);
    // The rate is taken over unchanged and can be compared exactly, while the value went through a
    // rescale in doubles and needs a tolerance.
    EXPECT_EQ(sum.rate(), 30000.0 / 1001.0);
    EXPECT_NEAR(sum.to_seconds(), 2.0, 1e-12);
}

TEST(RationalTime, ComparesTimesInSeconds) {
    EXPECT_EQ(RationalTime(1, 24), RationalTime(2, 48));
    // The same moment at another rate is equal but not strictly equal, since strict equality also
    // looks at how the time is stored.
    EXPECT_FALSE(RationalTime(1, 24).strictly_equal(RationalTime(2, 48)));
    EXPECT_NE(RationalTime(1, 24), RationalTime(1, 48));
    EXPECT_LT(RationalTime(1, 48), RationalTime(1, 24));
    EXPECT_LE(RationalTime(2, 48), RationalTime(1, 24));
    // 23 at rate 600 is 23/600 s, just below 1/24 s, which is 25/600. Comparing the bare values
    // would give the opposite answer.
    EXPECT_GT(RationalTime(1, 24), RationalTime(23, 25 * 24));
    EXPECT_GE(RationalTime(1, 24), RationalTime(2, 48));
    EXPECT_FALSE(RationalTime(2, 48) < RationalTime(1, 24));
    // The tolerance applies to the value and not to seconds. 1 and 1.1 at rate 25 are 0.004 s
    // apart, which is under 0.01, yet they must not count as almost equal.
    EXPECT_TRUE(RationalTime(1, 25).almost_equal(RationalTime(1.001, 25), 0.01));
    EXPECT_FALSE(RationalTime(1, 25).almost_equal(RationalTime(1.1, 25), 0.01));
}

TEST(RationalTime, RescalesAndConvertsBetweenFramesAndSeconds) {
    expectStrictlyEqual(RationalTime(12, 24).rescaled_to(48), RationalTime(24, 48));
    // Only the rate of the argument matters here; its value of 0 has no effect on the result.
    expectStrictlyEqual(RationalTime(12, 24).rescaled_to(RationalTime(0, 12)), RationalTime(6, 12));
    EXPECT_EQ(RationalTime(12, 24).value_rescaled_to(1), 0.5);
    EXPECT_EQ(RationalTime(36, 24).to_seconds(), 1.5);
    expectStrictlyEqual(RationalTime::from_seconds(1.5, 24), RationalTime(36, 24));
    // Without a rate, the seconds themselves become the value at rate 1.
    expectStrictlyEqual(RationalTime::from_seconds(1.5), RationalTime(1.5, 1));
    // Frames are cut toward zero, so -2.9 becomes -2, where rounding down would give -3.
    expectStrictlyEqual(RationalTime::from_frames(2.9, 24), RationalTime(2, 24));
    expectStrictlyEqual(RationalTime::from_frames(-2.9, 24), RationalTime(-2, 24));
    EXPECT_EQ(RationalTime(2.9, 24).to_frames(), 2);
    EXPECT_EQ(RationalTime(1, 24).to_frames(48), 2);
    // 4.35 * 100 is 434.99999999999994 in doubles: still frame 435.
    EXPECT_EQ(RationalTime(4.35, 1).to_frames(100), 435);
    // A value too large for an int is held at the largest int. C++ leaves a plain conversion of
    // such a double undefined.
    EXPECT_EQ(RationalTime(1e300, 1).to_frames(), std::numeric_limits<int>::max());
}

TEST(RationalTime, RoundsTheValueAtItsRate) {
    expectStrictlyEqual(RationalTime(2.5, 24).floor(), RationalTime(2, 24));
    expectStrictlyEqual(RationalTime(2.1, 24).ceil(), RationalTime(3, 24));
    // A half rounds up, to 3.
    expectStrictlyEqual(RationalTime(2.5, 24).round(), RationalTime(3, 24));
    // floor goes toward minus infinity, unlike the cut toward zero in from_frames.
    expectStrictlyEqual(RationalTime(-2.5, 24).floor(), RationalTime(-3, 24));
}

TEST(RationalTime, InvalidWhenRateIsNotPositiveOrAnythingIsNan) {
    EXPECT_FALSE(RationalTime(0, 24).is_invalid_time());
    EXPECT_FALSE(RationalTime().is_invalid_time());
    // A zero or negative rate makes a time invalid whatever its value is. -1 at -1 is refused
    // although the quotient would be a plausible 1 s.
    EXPECT_TRUE(RationalTime(0, 0).is_invalid_time());
    EXPECT_TRUE(RationalTime(-1, -1).is_invalid_time());
    EXPECT_TRUE(RationalTime(NAN, 24).is_invalid_time());
    EXPECT_TRUE(RationalTime(1, NAN).is_invalid_time());
}

TEST(RationalTime, DurationsFromStartAndEnd) {
    expectStrictlyEqual(
        RationalTime::duration_from_start_end_time(RationalTime(10, 24), RationalTime(20, 24)),
        RationalTime(10, 24));
    // The inclusive form counts the end frame too, so 10 to 20 is 11 frames instead of 10. The
    // added frame is one at the start's rate: with an end of 40/48, which is 20/24, the result is
    // still 11/24.
    expectStrictlyEqual(RationalTime::duration_from_start_end_time_inclusive(RationalTime(10, 24),
                                                                             RationalTime(20, 24)),
                        RationalTime(11, 24));
    // A different end rate is counted at the start's rate.
    expectStrictlyEqual(
        RationalTime::duration_from_start_end_time(RationalTime(10, 24), RationalTime(40, 48)),
        RationalTime(10, 24));
    expectStrictlyEqual(RationalTime::duration_from_start_end_time_inclusive(RationalTime(10, 24),
                                                                             RationalTime(40, 48)),
                        RationalTime(11, 24));
}

TEST(RationalTime, ValidTimecodeRatesAreTheTable) {
    // The NTSC rates are accepted both as rounded decimals and as exact fractions over 1001.
    for (const double rate :
         {1.0, 12.0, 23.97, 23.976, 23.98, 24.0, 25.0, 29.97, 30.0, 47.95, 48.0, 50.0, 59.94, 60.0,
          24000.0 / 1001.0, 30000.0 / 1001.0, 48000.0 / 1001.0, 60000.0 / 1001.0}) {
        EXPECT_TRUE(RationalTime::is_valid_timecode_rate(rate)) << rate;
    }
    // These rates are their own nearest rate. Rounded spellings such as 23.976 are left out
    // because they map to the exact fraction instead.
    for (const double rate : {1.0, 12.0, 24.0, 25.0, 30.0, 48.0, 50.0, 60.0, 24000.0 / 1001.0,
                              30000.0 / 1001.0, 48000.0 / 1001.0, 60000.0 / 1001.0}) {
        EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(rate), rate);
    }
    // Being near a listed rate is not enough: 29.96 is refused although 29.97 is valid.
    for (const double rate : {0.0, -24.0, 23.5, 29.96, 119.88, 120.0}) {
        EXPECT_FALSE(RationalTime::is_valid_timecode_rate(rate)) << rate;
    }
    // 23.9 is about 0.076 from 24000/1001 and 0.1 from 24, so the fraction wins. Rates outside the
    // table go to its ends, 119.88 to 60 and 0 to 1.
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(23.9), 24000.0 / 1001.0);
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(24.1), 24.0);
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(29.9), 30000.0 / 1001.0);
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(23.976023), 24000.0 / 1001.0);
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(119.88), 60.0);
    EXPECT_EQ(RationalTime::nearest_valid_timecode_rate(0.0), 1.0);
    EXPECT_TRUE(RationalTime::is_drop_frame_rate(29.97));
    EXPECT_TRUE(RationalTime::is_drop_frame_rate(60000.0 / 1001.0));
    EXPECT_FALSE(RationalTime::is_drop_frame_rate(23.976));
    EXPECT_FALSE(RationalTime::is_drop_frame_rate(30.0));
}

TEST(RationalTime, WritesAndReadsTimecodesAtEachRate) {
    struct Case {
        double rate;
        double frame;
        const char* timecode;
    };
    // Non-drop labels count at the rate rounded up, so at 23.976 frame 86400 = 24 * 3600 reads one
    // hour. Drop-frame labels skip two numbers at 29.97, or four at 59.94, at the start of each
    // minute except every tenth. Ten minutes at 29.97 are thus 18000 - 9 * 2 = 17982 frames, and
    // an hour is six times that, 107892. Hours do not wrap at 24.
    const Case cases[] = {
        {24, 0, "00:00:00:00"},
        {24, 23, "00:00:00:23"},
        {24, 24, "00:00:01:00"},
        {24, 86400, "01:00:00:00"},
        {24, 86400 * 25 + 1, "25:00:00:01"},
        {23.976, 86400, "01:00:00:00"},
        {23.976, 1439, "00:00:59:23"},
        {24000.0 / 1001.0, 86399, "00:59:59:23"},
        {25, 90000, "01:00:00:00"},
        {25, 24, "00:00:00:24"},
        {30, 1800, "00:01:00:00"},
        {30, 108000, "01:00:00:00"},
        {60, 216000, "01:00:00:00"},
        {60, 59, "00:00:00:59"},
        {29.97, 1799, "00:00:59;29"},
        {29.97, 1800, "00:01:00;02"},
        {29.97, 3597, "00:01:59;29"},
        {29.97, 3598, "00:02:00;02"},
        {29.97, 17981, "00:09:59;29"},
        {29.97, 17982, "00:10:00;00"},
        {29.97, 17983, "00:10:00;01"},
        {29.97, 19782, "00:11:00;02"},
        {29.97, 107892, "01:00:00;00"},
        {30000.0 / 1001.0, 107892, "01:00:00;00"},
        {59.94, 3599, "00:00:59;59"},
        {59.94, 3600, "00:01:00;04"},
        {59.94, 35964, "00:10:00;00"},
        {59.94, 215784, "01:00:00;00"},
        {60000.0 / 1001.0, 215784, "01:00:00;00"},
    };
    for (const Case& c : cases) {
        // The status starts out as an error, so the check below passes only if a successful call
        // clears it.
        ErrorStatus status(ErrorStatus::NEGATIVE_VALUE);
        EXPECT_EQ(RationalTime(c.frame, c.rate).to_timecode(&status), c.timecode)
            << c.rate << " " << c.frame;
        EXPECT_FALSE(opentime::is_error(status));
        const RationalTime read = RationalTime::from_timecode(c.timecode, c.rate, &status);
        EXPECT_FALSE(opentime::is_error(status)) << c.timecode << " " << status.details;
        // The time read keeps the rate it was given, 23.976 for example, and is not moved to the
        // nearest exact fraction.
        expectStrictlyEqual(read, RationalTime(c.frame, c.rate));
    }
}

TEST(RationalTime, DropFrameIsChosenByRateOrForced) {
    const RationalTime hour(107892, 29.97);
    EXPECT_EQ(hour.to_timecode(29.97, IsDropFrameRate::InferFromRate), "01:00:00;00");
    EXPECT_EQ(hour.to_timecode(29.97, IsDropFrameRate::ForceYes), "01:00:00;00");
    // Counted straight at 30 a second, 107892 is 3596 s and 12 frames, hence 59:56:12.
    EXPECT_EQ(hour.to_timecode(29.97, IsDropFrameRate::ForceNo), "00:59:56:12");
    EXPECT_EQ(RationalTime(108000, 29.97).to_timecode(29.97, IsDropFrameRate::ForceNo),
              "01:00:00:00");
    // A colon-separated time code at a drop-frame rate is counted non-drop.
    EXPECT_EQ(RationalTime::from_timecode("01:00:00:00", 29.97).value(), 108000);

    ErrorStatus status;
    // Forcing drop-frame at a rate that has no such counting is an error, not a silent fallback to
    // colons.
    EXPECT_EQ(RationalTime(10, 24).to_timecode(24, IsDropFrameRate::ForceYes, &status), "");
    EXPECT_EQ(status.outcome, ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE);
}

TEST(RationalTime, WritesTimecodesAtAnotherRateAndToTheNearestFrame) {
    EXPECT_EQ(RationalTime(1, 1).to_timecode(24, IsDropFrameRate::InferFromRate), "00:00:01:00");
    EXPECT_EQ(RationalTime(3600, 1).to_timecode(29.97, IsDropFrameRate::InferFromRate),
              "01:00:00;00");
    // An hour at the exact fraction is about 107892.108 frames. The part of a frame is cut off, so
    // the label matches the one at 29.97, where the product is 107892.
    EXPECT_EQ(RationalTime(3600, 1).to_timecode(30000.0 / 1001.0, IsDropFrameRate::InferFromRate),
              "01:00:00;00");
    // to_timecode cuts 23.6 down to frame 23, while the nearest form rounds it to 24, which
    // carries into the seconds.
    EXPECT_EQ(RationalTime(23.6, 24).to_timecode(), "00:00:00:23");
    EXPECT_EQ(RationalTime(23.6, 24).to_nearest_timecode(), "00:00:01:00");
    // 1/48 s is half a frame at 24, and the half rounds up to frame 1.
    EXPECT_EQ(RationalTime(1, 48).to_nearest_timecode(24, IsDropFrameRate::InferFromRate),
              "00:00:00:01");
}

TEST(RationalTime, RejectsBadTimecodeInputs) {
    struct WriteCase {
        RationalTime time;
        double rate;
        ErrorStatus::Outcome outcome;
    };
    // The last two rows ask for the valid rate 24, but the time itself is invalid, through its
    // zero rate or its NaN value. Both are reported as a rate error.
    const WriteCase writes[] = {
        {RationalTime(-1, 24), 24, ErrorStatus::NEGATIVE_VALUE},
        {RationalTime(-1, 29.97), 29.97, ErrorStatus::NEGATIVE_VALUE},
        {RationalTime(10, 23.5), 23.5, ErrorStatus::INVALID_TIMECODE_RATE},
        {RationalTime(10, 120), 120, ErrorStatus::INVALID_TIMECODE_RATE},
        {RationalTime(10, 0), 24, ErrorStatus::INVALID_TIMECODE_RATE},
        {RationalTime(NAN, 24), 24, ErrorStatus::INVALID_TIMECODE_RATE},
    };
    for (const WriteCase& c : writes) {
        ErrorStatus status;
        EXPECT_EQ(c.time.to_timecode(c.rate, IsDropFrameRate::InferFromRate, &status), "");
        EXPECT_EQ(status.outcome, c.outcome) << c.time.value() << "@" << c.rate;
        EXPECT_FALSE(status.details.empty());
    }

    struct ReadCase {
        const char* text;
        double rate;
        ErrorStatus::Outcome outcome;
    };
    // The frame field must stay below the rate rounded up, so 24 is too large at 23.976 and 30 at
    // 29.97. Minutes and seconds stop at 59. A semicolon is accepted only at a drop-frame rate,
    // and exactly four numeric fields are required. Hours may pass 24, but a number as long as
    // 999999999999 is refused.
    const ReadCase reads[] = {
        {"00:00:00:00", 23.5, ErrorStatus::INVALID_TIMECODE_RATE},
        {"00:00:00:00", 0, ErrorStatus::INVALID_TIMECODE_RATE},
        {"00:00:00:24", 24, ErrorStatus::TIMECODE_RATE_MISMATCH},
        {"00:00:00:25", 25, ErrorStatus::TIMECODE_RATE_MISMATCH},
        {"00:00:00:24", 23.976, ErrorStatus::TIMECODE_RATE_MISMATCH},
        {"00:00:00;30", 29.97, ErrorStatus::TIMECODE_RATE_MISMATCH},
        {"00:00:00:60", 60, ErrorStatus::TIMECODE_RATE_MISMATCH},
        {"00:00:00;00", 24, ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE},
        {"00:00:00;00", 30, ErrorStatus::INVALID_RATE_FOR_DROP_FRAME_TIMECODE},
        {"-00:00:01:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"00:-1:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"00:60:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"00:00:60:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"01:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"01:00:00:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"aa:00:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"01:00:00:0x", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"01::00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        {"999999999999:00:00:00", 24, ErrorStatus::INVALID_TIMECODE_STRING},
        // Labels that drop-frame counting skips.
        {"00:01:00;00", 29.97, ErrorStatus::INVALID_TIMECODE_STRING},
        {"00:01:00;01", 29.97, ErrorStatus::INVALID_TIMECODE_STRING},
        {"00:01:00;03", 59.94, ErrorStatus::INVALID_TIMECODE_STRING},
    };
    for (const ReadCase& c : reads) {
        ErrorStatus status;
        const RationalTime t = RationalTime::from_timecode(c.text, c.rate, &status);
        EXPECT_EQ(status.outcome, c.outcome) << "'" << c.text << "' at " << c.rate;
        // The returned time is itself invalid, so a caller that passes no status can still detect
        // the failure.
        EXPECT_TRUE(t.is_invalid_time()) << c.text;
    }
    // Without a status the call still fails safely.
    EXPECT_TRUE(RationalTime::from_timecode("junk", 24).is_invalid_time());
    EXPECT_EQ(RationalTime(-5, 24).to_timecode(), "");
}

TEST(RationalTime, TimecodesRoundTripOverAnHourAtEachRate) {
    for (const double rate : {23.976, 24.0, 25.0, 29.97, 30.0, 59.94, 60.0, 30000.0 / 1001.0}) {
        // Labels count in whole frames per second: 23.976 counts as 24 and 29.97 as 30.
        const int nominal = static_cast<int>(std::ceil(rate));
        const bool drop = RationalTime::is_drop_frame_rate(rate);
        const int dropCount = nominal == 60 ? 4 : 2;
        // One frame is added so that the loop ends on the label for exactly one hour. With
        // drop-frame an hour holds about rate * 3600 frames, and rounding takes 107892.108 to
        // 107892. Without it an hour of labels is the nominal rate times 3600.
        const int frames = (drop ? static_cast<int>(std::round(rate * 3600)) : nominal * 3600) + 1;
        long long previousLabel = -1;
        // Stopping at five failures keeps one broken rate from printing a message for tens of
        // thousands of frames.
        int failures = 0;
        for (int frame = 0; frame < frames && failures < 5; ++frame) {
            ErrorStatus status;
            // One status serves both calls: a failed write gives an empty string, which
            // from_timecode then refuses.
            const std::string tc = RationalTime(frame, rate).to_timecode(&status);
            const RationalTime back = RationalTime::from_timecode(tc, rate, &status);
            if (opentime::is_error(status) || back.value() != frame || back.rate() != rate) {
                ADD_FAILURE() << rate << ": frame " << frame << " -> '" << tc << "' -> "
                              << back.value() << " " << status.details;
                ++failures;
                continue;
            }
            // Labels count up one at a time, skipping the first labels of each minute but every
            // tenth when counting drop frame.
            const int hh = std::stoi(tc.substr(0, 2));
            const int mm = std::stoi(tc.substr(3, 2));
            const int ss = std::stoi(tc.substr(6, 2));
            const int ff = std::stoi(tc.substr(9, 2));
            EXPECT_EQ(tc[8], drop ? ';' : ':');
            // This numbers the labels as if none were dropped. 00:00:59;29 is 1799 and 00:01:00;02
            // is 1802, a step of 3, which is the two skipped labels plus one.
            const long long label = ((hh * 60LL + mm) * 60 + ss) * nominal + ff;
            // A skip shows on the first label after it, such as ;02 at second 0 of a minute not
            // divisible by ten.
            const bool skips = drop && ss == 0 && ff == dropCount && mm % 10 != 0;
            // The first frame has no predecessor, which the starting value of -1 marks.
            if (previousLabel >= 0 && label - previousLabel != (skips ? dropCount + 1 : 1)) {
                ADD_FAILURE() << rate << ": '" << tc << "' does not follow frame " << frame - 1;
                ++failures;
            }
            previousLabel = label;
        }
        EXPECT_EQ(RationalTime(frames - 1, rate).to_timecode(),
                  "01:00:00" + std::string(drop ? ";" : ":") + "00")
            << rate;
    }
}

TEST(RationalTime, WritesAndReadsTimeStrings) {
    struct Case {
        RationalTime time;
        const char* text;
    };
    // The fraction is cut to six digits and loses its trailing zeros, but keeps at least one
    // digit: 36/24 gives .5 and 0 gives .0. 1/24 s is 0.0416666..., written as .041666. The minus
    // sign stands before the hours, and 30 hours are written as 30.
    const Case cases[] = {
        {RationalTime(0, 24), "00:00:00.0"},
        {RationalTime(1, 24), "00:00:00.041666"},
        {RationalTime(36, 24), "00:00:01.5"},
        {RationalTime(-36, 24), "-00:00:01.5"},
        {RationalTime(86412, 24), "01:00:00.5"},
        {RationalTime(24 * 86400 - 1, 24), "23:59:59.958333"},
        {RationalTime(90000 * 30, 25), "30:00:00.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time.to_time_string(), c.text);
        ErrorStatus status;
        const RationalTime back = RationalTime::from_time_string(c.text, c.time.rate(), &status);
        EXPECT_FALSE(opentime::is_error(status)) << c.text;
        // Cutting loses less than a microsecond, which at rate 25 is under 0.000025 of a frame and
        // well within the tolerance.
        EXPECT_TRUE(back.almost_equal(c.time, 1e-4)) << c.text << " -> " << back.value();
        EXPECT_EQ(back.rate(), c.time.rate());
    }
    // The fraction may be left out when reading.
    EXPECT_EQ(RationalTime::from_time_string("00:00:01", 24).value(), 24);
    EXPECT_EQ(RationalTime::from_time_string("00:01:00", 30).value(), 1800);
    EXPECT_EQ(RationalTime(1, 0).to_time_string(), "");

    // Every frame of an hour at 23.976 comes back to the same frame.
    const double rate = 24000.0 / 1001.0;
    // Steps of 7 sample the hour, which at this rate is about 86313.7 frames long; the last one
    // taken is 86310.
    for (int frame = 0; frame <= 86314; frame += 7) {
        const RationalTime t(frame, rate);
        const RationalTime back = RationalTime::from_time_string(t.to_time_string(), rate);
        // The cut leaves the value slightly below the whole frame, so it is rounded before the
        // comparison.
        ASSERT_EQ(back.round().value(), frame) << t.to_time_string();
        ASSERT_TRUE(back.almost_equal(t, 1e-4)) << t.to_time_string();
    }

    // Long times, which a double holds to less than a microsecond, are cut to the microsecond
    // as the timeline library writes them; what is written reads back within a microsecond.
    for (const char* text : {"33348:6:23.63", "33348:06:23.63", "1193046:28:15.999999",
                             "1000000:00:00.000001", "00:00:00.9999996", "-277777:46:39.5"}) {
        // Minutes may have one digit when read. 1193046:28:15.999999 is 4294967295.999999 s, just
        // under 2^32, and must be accepted, while 1193046:28:16.5, just above it, is in the
        // refused list further down.
        for (const double r : {24.0, 30000.0 / 1001.0, 48000.0}) {
            ErrorStatus status;
            const RationalTime t = RationalTime::from_time_string(text, r, &status);
            ASSERT_FALSE(opentime::is_error(status)) << text;
            const std::string written = t.to_time_string();
            const RationalTime back = RationalTime::from_time_string(written, r, &status);
            EXPECT_FALSE(opentime::is_error(status)) << written;
            // A microsecond, and the double's own step at that many seconds.
            EXPECT_LE(std::fabs(back.to_seconds() - t.to_seconds()),
                      1e-6 + std::fabs(t.to_seconds()) * 1e-15)
                << text << " -> " << written;
        }
    }
    // Rounding to six digits would carry this into a full second; cutting keeps it at .999999.
    EXPECT_EQ(RationalTime::from_time_string("00:00:00.9999996", 24).to_time_string(),
              "00:00:00.999999");

    // Refused are a wrong number of fields, minutes or seconds of 60 and more, letters, exponents,
    // a sign inside a field, a doubled sign, trailing characters and hours that are too large.
    for (const char* bad :
         {"", "00:00", "00:00:00:00", "aa:00:00.0", "00:61:00.0", "00:00:60.0", "00:00:1e1",
          "00:00:-1.0", "999999999999:00:00.0", "1193046:28:16.5", "00:00:01.5x", "--00:00:01.0"}) {
        ErrorStatus status;
        EXPECT_TRUE(RationalTime::from_time_string(bad, 24, &status).is_invalid_time()) << bad;
        EXPECT_EQ(status.outcome, ErrorStatus::INVALID_TIME_STRING) << bad;
    }
    ErrorStatus status;
    // Well-formed text still fails at rate 0, with the same outcome as malformed text.
    RationalTime::from_time_string("00:00:01.0", 0, &status);
    EXPECT_EQ(status.outcome, ErrorStatus::INVALID_TIME_STRING);
}

// Results that timelines written elsewhere rely on, each as the timeline library computes it.
TEST(RationalTime, AgreesWithTheTimelineLibrarysArithmetic) {
    // Seventeen significant digits are enough to tell two different doubles apart, so comparing
    // these strings is as strict as comparing the numbers, and numbers and texts can share one
    // table.
    auto number = [](double value) {
        std::ostringstream ss;
        ss.precision(17);
        ss << value;
        return ss.str();
    };
    const double ntsc24 = 24000.0 / 1001.0;
    const double ntsc30 = 30000.0 / 1001.0;
    const double ntsc60 = 60000.0 / 1001.0;
    const TimeRange range(RationalTime(10, 24), RationalTime(20, 24));
    struct Fact {
        const char* what;
        std::string actual;
        std::string expected;
    };
    // Containment is strict at both ends: 10 to 30 does not contain itself, nor 10 to 20, which
    // shares its start, but it does contain 11 to 29. Rescaling from rate 0 gives 0 at the new
    // rate instead of the infinity that a division would produce.
    const Fact facts[] = {
        {"nearest rate to 23.97", number(RationalTime::nearest_valid_timecode_rate(23.97)),
         number(ntsc24)},
        {"nearest rate to 23.976", number(RationalTime::nearest_valid_timecode_rate(23.976)),
         number(ntsc24)},
        {"nearest rate to 23.98", number(RationalTime::nearest_valid_timecode_rate(23.98)),
         number(ntsc24)},
        {"nearest rate to 29.97", number(RationalTime::nearest_valid_timecode_rate(29.97)),
         number(ntsc30)},
        {"nearest rate to 59.94", number(RationalTime::nearest_valid_timecode_rate(59.94)),
         number(ntsc60)},
        {"time string of 1978750/600", RationalTime(1978750, 600).to_time_string(),
         "00:54:57.916666"},
        {"time string of 2/3 s", RationalTime(2, 3).to_time_string(), "00:00:00.666666"},
        {"a range contains itself", range.contains(range) ? "yes" : "no", "no"},
        {"a range contains its first half",
         range.contains(TimeRange(RationalTime(10, 24), RationalTime(10, 24))) ? "yes" : "no",
         "no"},
        {"a range contains its middle",
         range.contains(TimeRange(RationalTime(11, 24), RationalTime(18, 24))) ? "yes" : "no",
         "yes"},
        {"1 at rate 0 rescaled to 24", number(RationalTime(1, 0).rescaled_to(24).value()), "0"},
        {"1 at rate 0 rescaled to 24, rate", number(RationalTime(1, 0).rescaled_to(24).rate()),
         "24"},
    };
    for (const Fact& fact : facts) {
        // A mismatch does not end the loop, so one run reports each differing fact by its
        // description.
        EXPECT_EQ(fact.actual, fact.expected) << fact.what;
    }
}

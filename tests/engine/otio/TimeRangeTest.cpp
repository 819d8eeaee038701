/*
 * Pins the arithmetic of time ranges and the relations between them, such as containing,
 * overlapping and meeting. Relations are tried on ranges in seconds, with shifts just inside and
 * well outside the default epsilon, so each expectation shows on which side of a limit the
 * tolerance lies. Results of arithmetic are compared by value and rate, since the equality of
 * ranges accepts different rates.
 */
#include "engine/otio/TimeRange.h"

#include <gtest/gtest.h>

using opentime::DEFAULT_EPSILON_s;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

// Stricter than comparing the times as a whole: 12 at rate 48 and 6 at rate 24 are the same moment
// but fail here. The tests use it to pin the rate of a result too.
void expectTimesStrictlyEqual(RationalTime actual, RationalTime expected) {
    EXPECT_EQ(actual.value(), expected.value());
    EXPECT_EQ(actual.rate(), expected.rate());
}

// A range at rate 1, so start and duration are seconds.
TimeRange seconds(double start, double duration) {
    return TimeRange(start, duration, 1);
}

// The epsilon is 1/384000 of a second, about 2.6e-6, and lies between these two values. If it
// changes, both must still fall on their sides of it.
constexpr double tiny = 1e-7;  // well inside the epsilon
constexpr double small = 1e-5; // well outside it

} // namespace

TEST(TimeRange, EpsilonIsHalfASampleAt192kHz) {
    EXPECT_DOUBLE_EQ(DEFAULT_EPSILON_s, 1.0 / 384000.0);
}

TEST(TimeRange, EndsAtTheDurationsRate) {
    const TimeRange r(RationalTime(1, 24), RationalTime(10, 48));
    // The start, 1 at 24, becomes 2 at 48, and adding 10 gives 12. The inclusive end is one frame
    // earlier, at 11.
    expectTimesStrictlyEqual(r.end_time_exclusive(), RationalTime(12, 48));
    expectTimesStrictlyEqual(r.end_time_inclusive(), RationalTime(11, 48));
    expectTimesStrictlyEqual(TimeRange(RationalTime(5, 24)).duration(), RationalTime(0, 24));
}

TEST(TimeRange, InclusiveEndForWholeAndFractionalDurations) {
    struct Case {
        TimeRange range;
        RationalTime end;
    };
    // A whole duration steps back one frame from the exclusive end: 0.5 + 2 - 1 = 1.5. A
    // fractional one rounds that end down: 0.5 + 2.25 = 2.75 gives 2. A duration of zero gives the
    // start itself. In the mixed case the start becomes 2 at 48, and 2 + 10.5 = 12.5 gives 12.
    const Case cases[] = {
        {TimeRange(0, 10, 24), RationalTime(9, 24)},
        {TimeRange(0, 3.5, 24), RationalTime(3, 24)},
        {TimeRange(0.5, 2, 24), RationalTime(1.5, 24)},
        {TimeRange(0.5, 2.25, 24), RationalTime(2, 24)},
        {TimeRange(0, 1.5, 24), RationalTime(1, 24)},
        {TimeRange(5, 1, 24), RationalTime(5, 24)},
        {TimeRange(5, 0.5, 24), RationalTime(5, 24)},
        {TimeRange(5, 0, 24), RationalTime(5, 24)},
        {TimeRange(RationalTime(1, 24), RationalTime(10.5, 48)), RationalTime(12, 48)},
    };
    for (const Case& c : cases) {
        expectTimesStrictlyEqual(c.range.end_time_inclusive(), c.end);
    }
}

TEST(TimeRange, ExtendsAndClamps) {
    const TimeRange a(10, 10, 24);
    const TimeRange b(15, 20, 24);
    // The result spans both ranges, from 10 to 15 + 20 = 35, hence 25 frames.
    const TimeRange e = a.extended_by(b);
    expectTimesStrictlyEqual(e.start_time(), RationalTime(10, 24));
    expectTimesStrictlyEqual(e.duration(), RationalTime(25, 24));
    EXPECT_EQ(b.extended_by(a), e);
    expectTimesStrictlyEqual(a.duration_extended_by(RationalTime(2, 48)).duration(),
                             RationalTime(22, 48));

    expectTimesStrictlyEqual(a.clamped(RationalTime(5, 24)), RationalTime(10, 24));
    expectTimesStrictlyEqual(a.clamped(RationalTime(15, 24)), RationalTime(15, 24));
    // A time past the end is moved to 19, the last frame, because 20 is no longer part of the
    // range.
    expectTimesStrictlyEqual(a.clamped(RationalTime(25, 24)), RationalTime(19, 24));

    // Clamping a range keeps the shared part, 15 up to 20. A range that covers a entirely shrinks
    // to a, and one inside a stays as it is.
    const TimeRange c = a.clamped(b);
    expectTimesStrictlyEqual(c.start_time(), RationalTime(15, 24));
    expectTimesStrictlyEqual(c.duration(), RationalTime(5, 24));
    const TimeRange d = a.clamped(TimeRange(0, 30, 24));
    expectTimesStrictlyEqual(d.start_time(), RationalTime(10, 24));
    expectTimesStrictlyEqual(d.duration(), RationalTime(10, 24));
    EXPECT_EQ(a.clamped(TimeRange(12, 2, 24)), TimeRange(12, 2, 24));
}

TEST(TimeRange, RangesFromStartAndEnd) {
    EXPECT_EQ(TimeRange::range_from_start_end_time(RationalTime(10, 24), RationalTime(20, 24)),
              TimeRange(10, 10, 24));
    const TimeRange inclusive =
        TimeRange::range_from_start_end_time_inclusive(RationalTime(10, 24), RationalTime(20, 24));
    // Counting the end frame as part of the range makes 20 - 10 + 1 = 11 frames.
    expectTimesStrictlyEqual(inclusive.duration(), RationalTime(11, 24));
    expectTimesStrictlyEqual(inclusive.end_time_inclusive(), RationalTime(20, 24));
}

TEST(TimeRange, EqualWithinEpsilonAcrossRates) {
    EXPECT_EQ(TimeRange(0, 24, 24), TimeRange(0, 48, 48));
    EXPECT_EQ(TimeRange(0, 1, 1), seconds(tiny, 1));
    EXPECT_NE(TimeRange(0, 1, 1), seconds(small, 1));
    EXPECT_NE(TimeRange(0, 1, 1), seconds(0, 1 + small));
}

TEST(TimeRange, ContainsTimesWithAnExclusiveEnd) {
    const TimeRange r(10, 10, 24);
    EXPECT_TRUE(r.contains(RationalTime(10, 24)));
    EXPECT_TRUE(r.contains(RationalTime(19.5, 24)));
    // 39 at 48 is 19.5 at 24, still before the exclusive end of 20.
    EXPECT_TRUE(r.contains(RationalTime(39, 48)));
    EXPECT_FALSE(r.contains(RationalTime(20, 24)));
    EXPECT_FALSE(r.contains(RationalTime(9.99, 24)));
    EXPECT_TRUE(r.overlaps(RationalTime(10, 24)));
    EXPECT_FALSE(r.overlaps(RationalTime(20, 24)));
}

// Both ends must lie inside by more than the epsilon, so a range does not contain itself or one
// that shares an end with it.
TEST(TimeRange, ContainsRangesStrictlyInsideByEpsilon) {
    const TimeRange a = seconds(0, 1);
    EXPECT_FALSE(a.contains(a));
    EXPECT_TRUE(a.contains(seconds(0.25, 0.5)));
    EXPECT_TRUE(a.contains(seconds(small, 1 - 2 * small)));
    EXPECT_FALSE(a.contains(seconds(tiny, 1 - 2 * tiny)));
    EXPECT_FALSE(a.contains(seconds(0, 0.5)));   // shares the start
    EXPECT_FALSE(a.contains(seconds(0.5, 0.5))); // shares the end
    EXPECT_FALSE(a.contains(seconds(-small, 1)));
    EXPECT_FALSE(seconds(0.25, 0.5).contains(a));
    // The range refused above passes once the epsilon, 1e-8, is smaller than its margin of 1e-7.
    EXPECT_TRUE(a.contains(seconds(tiny, 1 - 2 * tiny), 1e-8));
    // The same second at two rates is the same range, which is not inside itself.
    EXPECT_FALSE(TimeRange(0, 24, 24).contains(TimeRange(0, 48, 48)));
    // From 1 to 47 at 48 leaves a margin of 1/48 of a second at both ends.
    EXPECT_TRUE(TimeRange(0, 24, 24).contains(TimeRange(1, 46, 48)));
}

// The relation has a direction: a has to start first and end inside b, so swapping the two changes
// the answer. Both the head start and the shared part must exceed the epsilon.
TEST(TimeRange, OverlapsWhenThisStartsFirstAndEndsInsideTheOther) {
    const TimeRange a = seconds(0, 1);
    const TimeRange b = seconds(0.5, 1);
    EXPECT_TRUE(a.overlaps(b));
    EXPECT_FALSE(b.overlaps(a));
    EXPECT_FALSE(a.overlaps(a));
    EXPECT_FALSE(a.overlaps(seconds(0.25, 0.5))); // contained, not overlapping
    EXPECT_FALSE(a.overlaps(seconds(1, 1)));      // meets
    EXPECT_FALSE(a.overlaps(seconds(1 - tiny, 1)));
    EXPECT_TRUE(a.overlaps(seconds(1 - small, 1)));
    EXPECT_FALSE(a.overlaps(seconds(tiny, 1))); // starts together within epsilon
}

// Unlike overlaps, this works in both directions and also holds for equal and contained ranges.
TEST(TimeRange, IntersectsWhenTheyShareMoreThanEpsilon) {
    const TimeRange a = seconds(0, 1);
    EXPECT_TRUE(a.intersects(a));
    EXPECT_TRUE(a.intersects(seconds(0.5, 1)));
    EXPECT_TRUE(seconds(0.5, 1).intersects(a));
    EXPECT_TRUE(a.intersects(seconds(0.25, 0.5)));
    EXPECT_FALSE(a.intersects(seconds(1, 1)));
    EXPECT_FALSE(seconds(1, 1).intersects(a));
    EXPECT_FALSE(a.intersects(seconds(1 - tiny, 1)));
    EXPECT_TRUE(a.intersects(seconds(1 - small, 1)));
    EXPECT_FALSE(a.intersects(seconds(-1 + tiny, 1)));
    EXPECT_TRUE(a.intersects(seconds(-1 + small, 1)));
    EXPECT_FALSE(a.intersects(seconds(2, 1)));
    EXPECT_TRUE(a.intersects(seconds(1 - tiny, 1), 1e-8));
    // Mixed rates: frames 0-23 at 24 and frames 47-95 at 48 share frame 47.
    EXPECT_TRUE(TimeRange(0, 24, 24).intersects(TimeRange(47, 48, 48)));
    // Frame 48 at 48 is exactly one second, where the first range ends, so nothing is shared.
    EXPECT_FALSE(TimeRange(0, 24, 24).intersects(TimeRange(48, 48, 48)));
}

TEST(TimeRange, BeforeMeetsBeginsFinishes) {
    const TimeRange a = seconds(0, 1);
    EXPECT_TRUE(a.before(seconds(1 + small, 1)));
    EXPECT_FALSE(a.before(seconds(1 + tiny, 1)));
    EXPECT_FALSE(a.before(seconds(1, 1)));
    EXPECT_TRUE(a.before(RationalTime(1 + small, 1)));
    EXPECT_FALSE(a.before(RationalTime(1, 1)));

    EXPECT_TRUE(a.meets(seconds(1, 1)));
    EXPECT_TRUE(a.meets(seconds(1 + tiny, 1)));
    EXPECT_FALSE(a.meets(seconds(1 + small, 1)));
    // The tolerance is one-sided: the other range may start up to an epsilon late, but not early.
    EXPECT_FALSE(a.meets(seconds(1 - tiny, 1)));

    EXPECT_TRUE(a.begins(seconds(0, 2)));
    EXPECT_TRUE(a.begins(seconds(tiny, 2)));
    EXPECT_FALSE(a.begins(seconds(small, 2)));
    // Sharing the start is not enough, since the range must also end before the other does. In the
    // same way, finishes needs a shared end and a later start.
    EXPECT_FALSE(a.begins(a));
    EXPECT_TRUE(a.begins(RationalTime(0, 24)));
    EXPECT_FALSE(a.begins(RationalTime(1, 24)));

    EXPECT_TRUE(a.finishes(seconds(-1, 2)));
    EXPECT_TRUE(a.finishes(seconds(-1, 2 + tiny)));
    EXPECT_FALSE(a.finishes(seconds(-1, 2 + small)));
    EXPECT_FALSE(a.finishes(a));
    EXPECT_TRUE(a.finishes(RationalTime(24, 24)));
    EXPECT_FALSE(a.finishes(RationalTime(23, 24)));
}

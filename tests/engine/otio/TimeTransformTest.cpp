/*
 * Applies transforms to times, ranges and other transforms, and checks values and rates. A time is
 * scaled first and offset afterwards, then expressed at the transform's rate if it has one.
 */
#include "engine/otio/TimeTransform.h"

#include <gtest/gtest.h>

using opentime::RationalTime;
using opentime::TimeRange;
using opentime::TimeTransform;

TEST(TimeTransform, ScalesThenOffsetsThenCountsAtItsRate) {
    const TimeTransform identity;
    EXPECT_EQ(identity.applied_to(RationalTime(5, 24)).rate(), 24);
    EXPECT_EQ(identity.applied_to(RationalTime(5, 24)).value(), 5);

    const TimeTransform t(RationalTime(10, 24), 2);
    const RationalTime a = t.applied_to(RationalTime(5, 24));
    // 5 * 2 + 10 = 20; offsetting first would give 30.
    EXPECT_EQ(a.value(), 20);
    EXPECT_EQ(a.rate(), 24);

    const TimeTransform withRate(RationalTime(10, 24), 2, 48);
    const RationalTime b = withRate.applied_to(RationalTime(5, 24));
    EXPECT_EQ(b.value(), 40);
    EXPECT_EQ(b.rate(), 48);

    // The offset's higher rate carries through the sum.
    const RationalTime c = TimeTransform(RationalTime(1, 48)).applied_to(RationalTime(1, 24));
    // 1 at 24 is 2 at 48, plus 1.
    EXPECT_EQ(c.value(), 3);
    EXPECT_EQ(c.rate(), 48);
}

TEST(TimeTransform, MapsRangesByTheirEnds) {
    const TimeTransform t(RationalTime(10, 24), 2);
    const TimeRange r = t.applied_to(TimeRange(0, 10, 24));
    // The ends 0 and 10 map to 10 and 30, so the offset cancels out of the duration.
    EXPECT_EQ(r.start_time().value(), 10);
    EXPECT_EQ(r.duration().value(), 20);
    EXPECT_EQ(r.duration().rate(), 24);
}

TEST(TimeTransform, ComposesOffsetsScalesAndRate) {
    const TimeTransform a(RationalTime(10, 24), 2, -1);
    const TimeTransform b(RationalTime(2, 48), 3, 30);
    const TimeTransform ab = a.applied_to(b);
    // 10 at 24 is 20 at 48, plus 2. A rate of -1 means none is set, so b's 30 is taken; a rate of
    // its own, like 25 below, wins.
    EXPECT_EQ(ab.offset(), RationalTime(22, 48));
    EXPECT_EQ(ab.offset().rate(), 48);
    EXPECT_EQ(ab.scale(), 6);
    EXPECT_EQ(ab.rate(), 30);
    EXPECT_EQ(TimeTransform(RationalTime(), 1, 25).applied_to(b).rate(), 25);
    EXPECT_EQ(a, TimeTransform(RationalTime(20, 48), 2, -1));
    EXPECT_NE(a, TimeTransform(RationalTime(10, 24), 2, 24));
}

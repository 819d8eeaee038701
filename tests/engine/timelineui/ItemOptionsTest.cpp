/*
 * Pins the defaults of ItemOptions and DisplayOptions, how they compare, and the text their enums
 * stream as.
 */
#include "engine/timelineui/ItemOptions.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vl;

TEST(ItemOptions, DefaultsAndComparison) {
    timelineui::ItemOptions items;
    EXPECT_TRUE(items.inputEnabled);
    EXPECT_TRUE(items.editAssociatedClips);
    timelineui::ItemOptions other;
    other.editAssociatedClips = false;
    EXPECT_NE(items, other);

    const timelineui::DisplayOptions display;
    EXPECT_EQ(timelineui::InOutDisplay::InsideRange, display.inOutDisplay);
    EXPECT_EQ(timelineui::CacheDisplay::VideoAndAudio, display.cacheDisplay);
    EXPECT_EQ(100, display.thumbnailHeight);
    EXPECT_EQ(200, display.waveformWidth);
    EXPECT_EQ(50, display.waveformHeight);
    EXPECT_EQ("NotoSans-Regular", display.regularFont);
    EXPECT_EQ("NotoMono-Regular", display.monoFont);
    EXPECT_EQ(12, display.fontSize);
    EXPECT_FLOAT_EQ(2.F, display.clipRectScale);

    // Every field takes part, the track order too.
    timelineui::DisplayOptions a;
    timelineui::DisplayOptions b;
    a.tracks = {0, 1};
    b.tracks = {1, 0};
    // The same two tracks in another order compare unequal, so tracks is compared as a sequence,
    // not as a set.
    EXPECT_NE(a, b);
    b.tracks = {0, 1};
    EXPECT_EQ(a, b);
    b.waveformKind = 1;
    EXPECT_NE(a, b);
    // Copying a clears the waveformKind difference, so the next check rests on lut.enabled alone;
    // a change inside the nested lut must count too.
    b = a;
    b.lut.enabled = true;
    EXPECT_NE(a, b);

    std::stringstream ss;
    ss << timelineui::CacheDisplay::VideoOnly << " " << timelineui::InOutDisplay::OutsideRange;
    EXPECT_EQ("VideoOnly OutsideRange", ss.str());
}

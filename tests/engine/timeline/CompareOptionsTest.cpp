/*
 * Tables of expected results for comparing several videos: where each one is placed, how large the
 * whole picture is, and which time of the compared video belongs to a time of the main one. The
 * last test covers how the modes are read from text and JSON. The functions under test are called
 * with plain values, so each row stands alone and a failure names its mode or time.
 */
#include "engine/timeline/CompareOptions.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

using Box = math::Box2<int>;

// Position and size, not two corners: box(1920, 0, 1920, 1080) starts at x 1920 and is 1920 wide.
Box box(int x, int y, int w, int h) {
    return Box(x, y, w, h);
}

} // namespace

TEST(CompareOptions, BoxesTable) {
    const image::Size hd(1920, 1080);
    struct Case {
        CompareMode mode;
        std::vector<image::Size> sizes;
        std::vector<Box> boxes;
    };
    // A, Wipe, Horizontal and Vertical give two boxes even for three sizes, and the second box
    // takes the first one's size: 1280x720 is placed as 1920x1080. Tile gives a box to each video.
    // Its cell is one of the given sizes as a whole: with 1920x1080 and 1000x2000 it is 1920x1080,
    // not 1920x2000. A pixel aspect ratio widens the box, so 1000 at 1.5 becomes 1500.
    const std::vector<Case> cases = {
        {CompareMode::A, {hd, hd, hd}, {box(0, 0, 1920, 1080), box(0, 0, 1920, 1080)}},
        {CompareMode::Wipe,
         {hd, image::Size(640, 480)},
         {box(0, 0, 1920, 1080), box(0, 0, 1920, 1080)}},
        {CompareMode::Horizontal,
         {hd, image::Size(1280, 720), hd},
         {box(0, 0, 1920, 1080), box(1920, 0, 1920, 1080)}},
        {CompareMode::Vertical, {hd, hd, hd}, {box(0, 0, 1920, 1080), box(0, 1080, 1920, 1080)}},
        {CompareMode::Tile, {hd, hd}, {box(0, 0, 1920, 1080), box(0, 1080, 1920, 1080)}},
        {CompareMode::Tile,
         {hd, image::Size(1920, 1200)},
         {box(0, 0, 1920, 1200), box(0, 1200, 1920, 1200)}},
        {CompareMode::Tile,
         {hd, image::Size(1000, 2000)},
         {box(0, 0, 1920, 1080), box(0, 1080, 1920, 1080)}},
        {CompareMode::Tile,
         {hd, hd, hd, hd, hd},
         {box(0, 0, 1920, 1080), box(1920, 0, 1920, 1080), box(3840, 0, 1920, 1080),
          box(0, 1080, 1920, 1080), box(1920, 1080, 1920, 1080)}},
        {CompareMode::A, {image::Size(1000, 500, 1.5F)}, {box(0, 0, 1500, 500)}},
        {CompareMode::Tile, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.boxes, getBoxes(c.mode, c.sizes)) << getLabel(c.mode) << " " << c.sizes.size();
    }
    // No videos must give no boxes and a zero size in each mode, including modes the table leaves
    // out.
    for (auto mode : getCompareModeEnums()) {
        EXPECT_TRUE(getBoxes(mode, std::vector<image::Size>()).empty());
        EXPECT_EQ(math::Size2<int>(), getRenderSize(mode, std::vector<image::Size>()));
    }
}

TEST(CompareOptions, RenderSizeTable) {
    const image::Size hd(1920, 1080);
    struct Case {
        CompareMode mode;
        size_t count;
        math::Size2<int> size;
    };
    // Tile fills a grid whose empty cells still count: 3 videos take 2 by 2 cells, so 3840x2160,
    // and 10 take 4 columns by 3 rows, so 7680x3240.
    for (const auto& c : std::vector<Case>{{CompareMode::A, 2, {1920, 1080}},
                                           {CompareMode::Horizontal, 2, {3840, 1080}},
                                           {CompareMode::Vertical, 2, {1920, 2160}},
                                           {CompareMode::Tile, 2, {1920, 2160}},
                                           {CompareMode::Tile, 3, {3840, 2160}},
                                           {CompareMode::Tile, 10, {7680, 3240}}}) {
        EXPECT_EQ(c.size, getRenderSize(c.mode, std::vector<image::Size>(c.count, hd)))
            << getLabel(c.mode) << " " << c.count;
    }
    // 960 pixels with an aspect ratio of 2 are shown 1920 wide.
    EXPECT_EQ(math::Size2<int>(1920, 1080),
              getRenderSize(CompareMode::A, {image::Size(960, 1080, 2.F)}));
    // The overload for video data must agree with the one for sizes.
    VideoData a;
    a.size = hd;
    EXPECT_EQ(math::Size2<int>(3840, 1080), getRenderSize(CompareMode::Horizontal, {a, a}));
}

TEST(CompareOptions, CompareTimeTable) {
    const TimeRange main(24, 100, 24);
    const TimeRange compare(RationalTime(100, 30), RationalTime(200, 30));
    struct Case {
        RationalTime time;
        CompareTimeMode mode;
        RationalTime result;
    };
    // Relative counts from both starts: 48 - 24 is 24 frames or one second, 30 frames at the
    // compared rate, so 100 + 30 = 130. Absolute converts the time itself: 2 seconds are 60
    // frames. Fractions round down, also before the start: 23 is one frame early, -1.25 frames at
    // 30, and 98.75 becomes 98. A value outside the enum gives a default time.
    for (const auto& c : std::vector<Case>{
             {RationalTime(48, 24), CompareTimeMode::Relative, RationalTime(130, 30)},
             {RationalTime(48, 24), CompareTimeMode::Absolute, RationalTime(60, 30)},
             {RationalTime(1, 24), CompareTimeMode::Absolute, RationalTime(1, 30)},
             {RationalTime(23, 24), CompareTimeMode::Relative, RationalTime(98, 30)},
             {RationalTime(1, 24), static_cast<CompareTimeMode>(5), RationalTime(0, 1)}}) {
        const auto result = getCompareTime(c.time, main, compare, c.mode);
        // strictly_equal compares value and rate. The plain comparison would accept 48/24 for
        // 60/30, as both are two seconds.
        EXPECT_TRUE(c.result.strictly_equal(result))
            << c.time.value() << " -> " << result.value() << "/" << result.rate();
    }
}

TEST(CompareOptions, ModesReadIgnoringCase) {
    for (const std::string word : {"tile", "TILE"}) {
        CompareMode mode = CompareMode::A;
        std::stringstream ss(word);
        ss >> mode;
        EXPECT_EQ(CompareMode::Tile, mode);
    }
    CompareMode mode = CompareMode::A;
    // The whole word has to match; beginning with a known label is not enough.
    std::stringstream bad("Tiles");
    EXPECT_THROW(bad >> mode, vl::error::ParseError);
    // A number is refused by the JSON library's own type error, not by the parse error used for
    // unknown words.
    EXPECT_THROW(nlohmann::json(7).get<CompareMode>(), nlohmann::json::type_error);
    EXPECT_EQ(CompareTimeMode::Absolute, nlohmann::json("absolute").get<CompareTimeMode>());
    EXPECT_EQ(CompareOptions(), CompareOptions());
    CompareOptions changed;
    // One changed field is enough to make the options unequal.
    changed.overlay = .25F;
    EXPECT_NE(CompareOptions(), changed);
}

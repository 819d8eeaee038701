/*
 * Copies of a frame's video data compare equal until a layer's image pointer, its options or the
 * time changes.
 */
#include "engine/timeline/Video.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::timeline;

TEST(TimelineVideo, LayersCompareImagesByIdentity) {
    auto a = image::Image::create(2, 2, image::PixelType::L_U8);
    auto b = image::Image::create(2, 2, image::PixelType::L_U8);
    VideoData x;
    x.time = opentime::RationalTime(1, 24);
    x.layers.push_back(VideoLayer{a});
    VideoData y = x;
    EXPECT_EQ(x, y);
    y.layers[0].image = b;
    EXPECT_NE(x, y);
    y = x;
    y.layers[0].imageOptions.cache = false;
    EXPECT_NE(x, y);
    y = x;
    // 2/48 and 1/24 are the same instant, so the rate must count too.
    y.time = opentime::RationalTime(2, 48);
    EXPECT_NE(x, y);
}

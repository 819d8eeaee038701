/*
 * Runs a table of cases through the function that turns a render size, a scale, a texture limit
 * and a modifier into the size of a saved frame.
 */
#include "app/media/mediabase.h"
#include "app/media/saveframerender.h"

#include <gtest/gtest.h>

using Size = vl::math::Size2<int>;

TEST(SaveFrameSize, ScaleLimitAndModifier) {
    struct Case {
        Size render;
        double scale;
        int maxTexture;
        int modifier;
        Size size;
        double scaleAfter;
    };
    // Modifier 2 takes the even 1922 down to 1920, so it asks for more than the even sides that
    // modifier 1 gives; 7 changes nothing.
    const std::vector<Case> cases = {
        {{1920, 1080}, 1.0, 16384, 0, {1920, 1080}, 1.0},
        {{1920, 1080}, 1.0, 16384, 3, {2048, 2048}, 1.0},
        {{1922, 1081}, 1.0, 16384, 2, {1920, 1080}, 1.0},
        {{161, 91}, 1.0, 16384, 1, {160, 90}, 1.0},
        {{161, 91}, 1.0, 16384, 7, {161, 91}, 1.0},
        {{100, 50}, 2.0, 16384, 0, {200, 100}, 2.0},
        {{100, 50}, 0.5, 16384, 0, {50, 25}, 0.5},
        // Larger than the context's textures: the larger side is brought back to the limit.
        {{800, 400}, 2.0, 1000, 0, {1000, 500}, 1.25},
        {{400, 800}, 4.0, 1000, 2, {500, 1000}, 1.25},
    };
    for (const Case& test : cases) {
        // The call may lower the scale it is given, so each case passes a copy: 800x400 at 2.0
        // would be 1600 wide, and the limit of 1000 gives 1000 / 800 = 1.25.
        double scale = test.scale;
        const Size size = saveframe::size(test.render, scale, test.maxTexture, test.modifier);
        EXPECT_EQ(test.size, size)
            << test.render.w << "x" << test.render.h << " " << test.scale << " " << test.modifier;
        EXPECT_DOUBLE_EQ(test.scaleAfter, scale);
    }
}

/*
 * Renders synthetic frames through drawVideo() and compares chosen pixels with expected colours,
 * for transitions, compare modes, backgrounds, display options, image options and colour buffer
 * depth. solidImage(), splitImage() and video() build the input. draw() wraps the given calls in
 * one begin() and end() on a fresh float target and reads it back, and drawVideos() adds the boxes
 * and the render size that belong to a compare mode. Pixels::at() and near() then make the
 * comparison. One renderer serves all the draws of a test, so whatever state it keeps carries over
 * from case to case.
 */
#include "engine/timeline_gl/Render.h"

#include "tests/engine/gl/GLTestSupport.h"

#include "engine/gl/GL.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/timeline/CompareOptions.h"

#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace vl;

namespace {

using image::Color4f;

//! A frame of one colour, in 32-bit float so that the values reach the renderer unrounded.
//! Its rows are stored top row first, as the image readers give them.
std::shared_ptr<image::Image> solidImage(int w, int h, const Color4f& color,
                                         image::PixelType type = image::PixelType::RGBA_F32) {
    image::Info info(w, h, type);
    info.layout.mirror.y = true;
    auto out = image::Image::create(info);
    // Any other type is filled as four 8-bit channels, which fits RGBA_U8, the only other type
    // passed here.
    if (image::PixelType::RGBA_F32 == type) {
        auto* data = reinterpret_cast<float*>(out->getData());
        for (int i = 0; i < w * h; ++i) {
            data[i * 4 + 0] = color.r;
            data[i * 4 + 1] = color.g;
            data[i * 4 + 2] = color.b;
            data[i * 4 + 3] = color.a;
        }
    } else {
        // Rounds to the nearest step, so 0.2, 0.4 and 0.6 become 51, 102 and 153. Colours must lie
        // in 0 to 1: a 2.0 would become 510 and wrap to 254 in the cast.
        const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.F)); };
        uint8_t* data = out->getData();
        for (int i = 0; i < w * h; ++i) {
            data[i * 4 + 0] = byte(color.r);
            data[i * 4 + 1] = byte(color.g);
            data[i * 4 + 2] = byte(color.b);
            data[i * 4 + 3] = byte(color.a);
        }
    }
    return out;
}

//! A frame whose left half (or top half) has one colour and the rest another.
std::shared_ptr<image::Image> splitImage(int w, int h, const Color4f& first, const Color4f& second,
                                         bool vertical) {
    auto out = solidImage(w, h, first);
    // The cast holds because solidImage() makes 32-bit float pixels when no type is given.
    auto* data = reinterpret_cast<float*>(out->getData());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The middle index belongs to the second colour: of 16 columns, 0 to 7 keep the first
            // and 8 to 15 take the second.
            if (vertical ? y >= h / 2 : x >= w / 2) {
                float* p = data + (y * w + x) * 4;
                p[0] = second.r;
                p[1] = second.g;
                p[2] = second.b;
                p[3] = second.a;
            }
        }
    }
    return out;
}

timeline::VideoData video(const std::shared_ptr<image::Image>& image) {
    timeline::VideoData out;
    out.size = image->getSize();
    timeline::VideoLayer layer;
    layer.image = image;
    // Tests that need more push further layers after this one, and those are drawn over it.
    out.layers.push_back(layer);
    return out;
}

//! The pixels read back from a target, with the origin at the top left.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<float> data;

    Color4f at(int x, int y) const {
        // draw() keeps the rows as GL returns them, bottom row first, so the flip happens here: of
        // 8 rows, y = 0 reads stored row 7.
        const float* p = data.data() + ((h - 1 - y) * w + x) * 4;
        return Color4f(p[0], p[1], p[2], p[3]);
    }
};

::testing::AssertionResult near(const Color4f& actual, const Color4f& expected, float tolerance) {
    // The channel that is furthest off decides, and alpha counts like the colours.
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    // The limit is inclusive, so a tolerance of 0 accepts an exact match.
    if (d <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

class RenderVideoTest : public mirelo::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp() does not end this function by itself, and no renderer should
        // be made after one.
        if (IsSkipped()) {
            return;
        }
        render = timeline_gl::Render::create(context);
    }

    void TearDown() override {
        // The renderer has to go before the base fixture tears down what it was created on.
        render.reset();
        GLTest::TearDown();
    }

    //! Renders into a float target with a stencil buffer, cleared to transparent black, and
    //! reads it back.
    Pixels draw(const math::Size2<int>& size, const std::function<void()>& drawing,
                image::PixelType colorBuffer = image::PixelType::RGBA_F32) {
        gl::OffscreenBufferOptions options;
        options.colorPixelType = image::PixelType::RGBA_F32;
        options.stencilBits = gl::OffscreenStencil::_8;
        // A new target for each call keeps pixels of one case from showing up in the next.
        auto target = gl::OffscreenBuffer::create(size, options);
        Pixels out;
        {
            // glReadPixels takes from the bound framebuffer, so the read has to stay inside this
            // scope as well as the drawing.
            gl::OffscreenBufferBinding binding(target);
            timeline::RenderOptions renderOptions;
            // Only the renderer's own buffer type changes here. The target stays 32-bit float, so
            // any rounding in the result comes from inside the renderer.
            renderOptions.colorBuffer = colorBuffer;
            render->begin(size, renderOptions);
            drawing();
            render->end();
            out.w = size.w;
            out.h = size.h;
            out.data.resize(static_cast<size_t>(size.w) * size.h * 4);
            // Rows of four floats need no padding, but the pack alignment may have been changed by
            // earlier code.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_FLOAT, out.data.data());
        }
        return out;
    }

    //! Draws the videos in their boxes for the mode over the default (opaque black) background.
    Pixels drawVideos(const std::vector<timeline::VideoData>& videos,
                      const timeline::CompareOptions& compare,
                      const std::vector<timeline::DisplayOptions>& display = {},
                      const timeline::BackgroundOptions& background = {},
                      image::PixelType colorBuffer = image::PixelType::RGBA_F32) {
        // The boxes and the render size come from the same mode and videos, so the frames fit the
        // target. The empty third argument of drawVideo() means no image options, which leaves
        // each layer with its own.
        const auto boxes = timeline::getBoxes(compare.mode, videos);
        return draw(
            timeline::getRenderSize(compare.mode, videos),
            [&] { render->drawVideo(videos, boxes, {}, display, compare, background); },
            colorBuffer);
    }

    std::shared_ptr<timeline_gl::Render> render;
};

const Color4f black(0.F, 0.F, 0.F, 1.F);
const Color4f red(1.F, 0.F, 0.F, 1.F);
const Color4f green(0.F, 1.F, 0.F, 1.F);
const Color4f blue(0.F, 0.F, 1.F, 1.F);

// Goes from a at t = 0 to b at t = 1, alpha included. From 0.8 to 0.2 at 0.25 it gives 0.8 - 0.6 *
// 0.25 = 0.65.
Color4f mix(const Color4f& a, const Color4f& b, float t) {
    return Color4f(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                   a.a + (b.a - a.a) * t);
}

} // namespace

TEST_F(RenderVideoTest, DissolveGivesAThenTheMixThenB) {
    const Color4f a(0.8F, 0.2F, 0.4F, 1.F);
    const Color4f b(0.2F, 0.6F, 1.F, 1.F);
    const auto imageA = solidImage(16, 8, a);
    const auto imageB = solidImage(16, 8, b);
    // An opaque blue layer lies below every case. Where both images are present, none of it may
    // show through, even halfway.
    const Color4f under(0.F, 0.F, 1.F, 1.F);
    struct Case {
        std::string name;
        bool withA;
        bool withB;
        // The share of B; A gets the rest. For A alone at 0.25, A weighs 0.75, so its red of 0.8
        // comes out as 0.6 over the blue layer.
        float value;
        Color4f expected;
    };
    const std::vector<Case> cases = {
        {"start", true, true, 0.F, a},
        {"middle", true, true, .5F, mix(a, b, .5F)},
        {"quarter", true, true, .25F, mix(a, b, .25F)},
        {"end", true, true, 1.F, b},
        // A fading image alone lets the layer below show through.
        {"A alone", true, false, .25F, mix(a, under, .25F)},
        {"B alone", false, true, .25F, mix(under, b, .25F)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        timeline::VideoData data = video(solidImage(16, 8, under));
        timeline::VideoLayer layer;
        // A null pointer leaves that side of the dissolve out.
        layer.image = c.withA ? imageA : nullptr;
        layer.imageB = c.withB ? imageB : nullptr;
        layer.transition = timeline::Transition::Dissolve;
        layer.transitionValue = c.value;
        data.layers.push_back(layer);
        const Pixels pixels = drawVideos({data}, timeline::CompareOptions());
        // One 8-bit step of difference is allowed.
        EXPECT_TRUE(near(pixels.at(8, 4), c.expected, 1.F / 255.F));
    }
}

TEST_F(RenderVideoTest, HorizontalCompareShowsEachFrameInItsHalf) {
    const std::vector<timeline::VideoData> videos = {
        video(solidImage(1920, 1080, red, image::PixelType::RGBA_U8)),
        video(solidImage(1920, 1080, green, image::PixelType::RGBA_U8))};
    timeline::CompareOptions compare;
    compare.mode = timeline::CompareMode::Horizontal;
    const Pixels pixels = drawVideos(videos, compare, {}, {}, image::PixelType::RGBA_U8);
    // Two frames 1920 wide stand side by side, and the height stays that of one frame.
    ASSERT_EQ(3840, pixels.w);
    ASSERT_EQ(1080, pixels.h);
    // The points include both sides of the seam: column 1919 is the last of the first frame and
    // 1920 the first of the second, so a box that is off by one pixel would show.
    for (const auto& [x, y, expected] :
         std::vector<std::tuple<int, int, Color4f>>{{0, 0, red},
                                                    {960, 540, red},
                                                    {1919, 1079, red},
                                                    {1920, 0, green},
                                                    {2880, 540, green},
                                                    {3839, 1079, green}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(near(pixels.at(x, y), expected, 1.F / 255.F));
    }
}

TEST_F(RenderVideoTest, VerticalAndTileModesDrawEachFrameInItsBox) {
    const std::vector<Color4f> colors = {red, green, blue};
    struct Case {
        timeline::CompareMode mode;
        size_t count;
        //! Where each frame's centre lands, then a point that shows no frame.
        std::vector<math::Vector2<int>> centres;
        // A negative x marks a case in which the frames fill the whole target.
        math::Vector2<int> empty;
    };
    // Each frame is 16 x 8. Two of them stack to 16 x 16 in either mode. Three tiles make a 2 x 2
    // grid of 32 x 16, filled row by row, with the last cell around (24, 12) left over.
    const std::vector<Case> cases = {
        {timeline::CompareMode::Vertical, 2, {{8, 4}, {8, 12}}, {-1, -1}},
        {timeline::CompareMode::Tile, 2, {{8, 4}, {8, 12}}, {-1, -1}},
        {timeline::CompareMode::Tile, 3, {{8, 4}, {24, 4}, {8, 12}}, {24, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " of " << c.count);
        std::vector<timeline::VideoData> videos;
        for (size_t i = 0; i < c.count; ++i) {
            videos.push_back(video(solidImage(16, 8, colors[i])));
        }
        timeline::CompareOptions compare;
        compare.mode = c.mode;
        const Pixels pixels = drawVideos(videos, compare);
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_TRUE(near(pixels.at(c.centres[i].x, c.centres[i].y), colors[i], 1e-4F));
        }
        if (c.empty.x >= 0) {
            // The free cell keeps the transparent colour the target was cleared to. The opaque
            // black background is drawn only in the boxes of frames.
            EXPECT_TRUE(near(pixels.at(c.empty.x, c.empty.y), Color4f(0.F, 0.F, 0.F, 0.F), 0.F));
        }
    }
}

TEST_F(RenderVideoTest, WipeShowsAOnOneSideOfTheLineAndBOnTheOther) {
    const std::vector<timeline::VideoData> videos = {video(solidImage(64, 32, red)),
                                                     video(solidImage(64, 32, green))};
    struct Case {
        // Given as a fraction of the frame: (.5, .5) is the point (32, 16) of 64 x 32.
        math::Vector2<float> centre;
        float rotation;
        //! What the left, right, top and bottom middle points show.
        Color4f left, right, top, bottom;
    };
    // Without rotation A is on the left; 90 degrees puts it on top and 180 on the right. A centre
    // at x = 0 puts the line on the left edge, so that B covers everything, and at x = 1 it is A
    // that does.
    const std::vector<Case> cases = {
        {{.5F, .5F}, 0.F, red, green, Color4f(), Color4f()},
        {{.5F, .5F}, 90.F, Color4f(), Color4f(), red, green},
        {{.5F, .5F}, 180.F, green, red, Color4f(), Color4f()},
        {{0.F, 0.F}, 0.F, green, green, green, green},
        {{1.F, .5F}, 0.F, red, red, red, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << " at " << c.rotation);
        timeline::CompareOptions compare;
        compare.mode = timeline::CompareMode::Wipe;
        compare.wipeCenter = c.centre;
        compare.wipeRotation = c.rotation;
        const Pixels pixels = drawVideos(videos, compare);
        // The points keep a few pixels away from the frame edges, so the cases with the line on an
        // edge are not affected by it.
        const std::vector<std::pair<math::Vector2<int>, Color4f>> points = {
            {{4, 16}, c.left}, {{59, 16}, c.right}, {{32, 2}, c.top}, {{32, 29}, c.bottom}};
        for (const auto& [point, expected] : points) {
            // A colour without alpha marks a point to leave out, because it lies on the line. With
            // the line upright at x = 32, those are (32, 2) and (32, 29).
            if (expected.a > 0.F) {
                EXPECT_TRUE(near(pixels.at(point.x, point.y), expected, 1e-4F))
                    << point.x << ", " << point.y;
            }
        }
    }
}

TEST_F(RenderVideoTest, WipeWithOneFrameLeavesTheOtherSideToTheBackground) {
    timeline::CompareOptions compare;
    compare.mode = timeline::CompareMode::Wipe;
    timeline::BackgroundOptions background;
    background.color0 = blue;
    // No centre or rotation is given, so this also relies on the default line passing between x =
    // 4 and x = 59 with A on the left.
    const Pixels pixels = drawVideos({video(solidImage(64, 32, red))}, compare, {}, background);
    EXPECT_TRUE(near(pixels.at(4, 16), red, 1e-4F));
    EXPECT_TRUE(near(pixels.at(59, 16), blue, 1e-4F));
}

TEST_F(RenderVideoTest, OverlayLaysAOverBAtItsOpacity) {
    const Color4f b(0.2F, 0.4F, 0.6F, 1.F);
    struct Case {
        Color4f a;
        float opacity;
        Color4f expected;
    };
    // At opacity .25, red over b gives .2 + .8 * .25 = .4 in the red channel. White with alpha .5
    // at full opacity gives .2 + .8 * .5 = .6; with its alpha applied twice it would be .4.
    const std::vector<Case> cases = {
        {red, 0.F, b},
        {red, .25F, mix(b, red, .25F)},
        {red, 1.F, red},
        // A half-transparent A is laid over once, not weakened twice by its alpha.
        {Color4f(1.F, 1.F, 1.F, .5F), 1.F, mix(b, Color4f(1.F, 1.F, 1.F, 1.F), .5F)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " at " << c.opacity);
        timeline::CompareOptions compare;
        compare.mode = timeline::CompareMode::Overlay;
        // This is the weight of the first video: 0 leaves only B and 1 shows A as its own alpha
        // allows.
        compare.overlay = c.opacity;
        const Pixels pixels =
            drawVideos({video(solidImage(16, 8, c.a)), video(solidImage(16, 8, b))}, compare);
        // The result stays opaque: alpha is laid over too, never summed above 1.
        EXPECT_TRUE(near(pixels.at(8, 4), c.expected, 1e-3F));
    }
}

TEST_F(RenderVideoTest, DifferenceShowsTheAbsoluteDifference) {
    const Color4f a(0.8F, 0.2F, 0.5F, 1.F);
    const Color4f b(0.3F, 0.7F, 0.5F, 1.F);
    struct Case {
        std::string name;
        std::vector<timeline::VideoData> videos;
        Color4f expected;
    };
    // The sign is dropped: 0.8 - 0.3 and 0.2 - 0.7 both give .5. Alpha is not subtracted, so two
    // equal opaque frames give opaque black. A single frame has nothing to be compared with and is
    // shown as it is.
    const std::vector<Case> cases = {
        {"identical",
         {video(solidImage(16, 8, a)), video(solidImage(16, 8, a))},
         Color4f(0.F, 0.F, 0.F, 1.F)},
        {"different",
         {video(solidImage(16, 8, a)), video(solidImage(16, 8, b))},
         Color4f(.5F, .5F, 0.F, 1.F)},
        {"one frame", {video(solidImage(16, 8, a))}, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        timeline::CompareOptions compare;
        compare.mode = timeline::CompareMode::Difference;
        const Pixels pixels = drawVideos(c.videos, compare);
        EXPECT_TRUE(near(pixels.at(8, 4), c.expected, 1e-4F));
    }
}

TEST_F(RenderVideoTest, OverlayAndDifferencePutTheDisplayTransformBack) {
    for (const auto mode : {timeline::CompareMode::Overlay, timeline::CompareMode::Difference}) {
        SCOPED_TRACE(testing::Message() << mode);
        const std::vector<timeline::VideoData> pair = {video(solidImage(16, 8, red)),
                                                       video(solidImage(16, 8, black))};
        // A frame drawn with the transform of the compare buffers would land outside the
        // target.
        const Pixels pixels = draw(math::Size2<int>(32, 32), [&] {
            timeline::CompareOptions compare;
            compare.mode = mode;
            // Both modes then show red at (4, 4): the overlay because A covers B fully, the
            // difference because B is black. Difference mode does not need this value.
            compare.overlay = 1.F;
            render->drawVideo(pair, timeline::getBoxes(mode, pair), {}, {}, compare);
            // Drawn before end() on purpose, since a new begin() would set the transform afresh
            // and hide one that was not put back. The box covers pixels 16 to 31 both ways, so
            // (24, 24) is well inside.
            render->drawVideo({video(solidImage(16, 16, green))},
                              {math::Box2<int>(16, 16, 16, 16)});
        });
        EXPECT_TRUE(near(pixels.at(4, 4), red, 1e-4F));
        EXPECT_TRUE(near(pixels.at(24, 24), green, 1e-4F));
    }
}

TEST_F(RenderVideoTest, BackgroundFillsEachBoxBehindTheFrame) {
    const Color4f c0(0.9F, 0.5F, 0.1F, 1.F);
    const Color4f c1(0.1F, 0.3F, 0.7F, 1.F);
    const Color4f clear(0.F, 0.F, 0.F, 0.F);
    struct Case {
        std::string name;
        timeline::BackgroundType type;
        //! Points of the 32 x 16 box and what they show.
        std::vector<std::pair<math::Vector2<int>, Color4f>> points;
    };
    // With squares of 8, a pixel has the first colour when x / 8 + y / 8, in whole numbers, is
    // even: (31, 15) gives 3 + 1 = 4, and (23, 15) gives 2 + 1 = 3 and so the second colour. The
    // gradient runs from top to bottom whatever x is and is sampled at pixel centres, so row 8 of
    // 16 lies at 8.5 / 16.
    const std::vector<Case> cases = {
        {"solid", timeline::BackgroundType::Solid, {{{0, 0}, c0}, {{31, 15}, c0}}},
        {"checkers",
         timeline::BackgroundType::Checkers,
         {{{0, 0}, c0}, {{9, 1}, c1}, {{1, 9}, c1}, {{9, 9}, c0}, {{31, 15}, c0}, {{23, 15}, c1}}},
        {"gradient",
         timeline::BackgroundType::Gradient,
         {{{0, 0}, mix(c0, c1, .5F / 16.F)},
          {{16, 8}, mix(c0, c1, 8.5F / 16.F)},
          {{31, 15}, mix(c0, c1, 15.5F / 16.F)}}},
    };
    // A transparent frame lets the background show.
    const std::vector<timeline::VideoData> videos = {
        video(solidImage(32, 16, Color4f(0.F, 0.F, 0.F, 0.F)))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        timeline::BackgroundOptions background;
        background.type = c.type;
        background.color0 = c0;
        background.color1 = c1;
        background.checkersSize = math::Size2<int>(8, 8);
        const Pixels pixels = drawVideos(videos, timeline::CompareOptions(), {}, background);
        for (const auto& [point, expected] : c.points) {
            EXPECT_TRUE(near(pixels.at(point.x, point.y), expected, 1e-3F))
                << point.x << ", " << point.y;
        }
    }

    // Without a layer in the first frame there is no background.
    timeline::BackgroundOptions background;
    background.color0 = c0;
    timeline::VideoData noLayers;
    // Still set, so that the boxes and the target can be sized and the point read below exists.
    noLayers.size = videos[0].size;
    const Pixels empty = drawVideos({noLayers}, timeline::CompareOptions(), {}, background);
    // Not even the default opaque black is drawn, so the pixel keeps the transparent clear colour
    // exactly.
    EXPECT_TRUE(near(empty.at(4, 4), clear, 0.F));
}

TEST_F(RenderVideoTest, DisplayOptionsAdjustTheFrame) {
    const Color4f input(0.2F, 0.4F, 0.6F, 1.F);
    struct Case {
        std::string name;
        std::function<void(timeline::DisplayOptions&)> set;
        Color4f expected;
        // Cases that need another starting value, such as 1 for the soft clip, give it as their
        // last entry; the others use this one.
        Color4f input = Color4f(0.2F, 0.4F, 0.6F, 1.F);
    };
    const auto grey = [](float v, float a = 1.F) { return Color4f(v, v, v, a); };
    // Each group of settings has its own enabled flag, and the cases named as off or without
    // colour set a value but leave the flag alone. The frame must then come out unchanged.
    const std::vector<Case> cases = {
        {"defaults", [](auto&) {}, input},
        {"red", [](auto& o) { o.channels = timeline::Channels::Red; }, grey(.2F)},
        {"green", [](auto& o) { o.channels = timeline::Channels::Green; }, grey(.4F)},
        {"blue", [](auto& o) { o.channels = timeline::Channels::Blue; }, grey(.6F)},
        {"alpha", [](auto& o) { o.channels = timeline::Channels::Alpha; }, grey(1.F)},
        {"colour add and brightness",
         [](auto& o) {
             o.color.enabled = true;
             o.color.add = math::Vector3<float>(.1F, .1F, .1F);
             // The order matters: adding first gives (.2 + .1) * .5 = .15, while scaling first
             // would give .2 * .5 + .1 = .2.
             o.color.brightness = math::Vector3<float>(.5F, .5F, .5F);
         },
         Color4f(.15F, .25F, .35F, 1.F)},
        {"invert",
         [](auto& o) {
             o.color.enabled = true;
             // Each colour becomes one minus itself, .2 turning into .8, but alpha stays at 1.
             o.color.invert = true;
         },
         Color4f(.8F, .6F, .4F, 1.F)},
        {"invert without colour", [](auto& o) { o.color.invert = true; }, input},
        {"levels input range",
         [](auto& o) {
             o.levels.enabled = true;
             o.levels.inLow = .2F;
             // The range .2 to .6 is stretched to 0 to 1, so .4 becomes (.4 - .2) / .4 = .5 and
             // the two ends become 0 and 1.
             o.levels.inHigh = .6F;
         },
         Color4f(0.F, .5F, 1.F, 1.F)},
        {"levels gamma",
         [](auto& o) {
             o.levels.enabled = true;
             // The exponent is one over gamma, so a gamma of 2 takes the square root and
             // brightens: .4 becomes about .632.
             o.levels.gamma = 2.F;
         },
         Color4f(std::sqrt(.2F), std::sqrt(.4F), std::sqrt(.6F), 1.F)},
        {"levels output range",
         [](auto& o) {
             o.levels.enabled = true;
             o.levels.outLow = .5F;
             // The result is squeezed into .5 to 1, so .2 becomes .5 + .2 * .5 = .6.
             o.levels.outHigh = 1.F;
         },
         Color4f(.6F, .7F, .8F, 1.F)},
        {"levels off", [](auto& o) { o.levels.gamma = 2.F; }, input},
        {"soft clip",
         [](auto& o) {
             o.softClip.enabled = true;
             // Values above 1 - .2 = .8 are bent towards 1 and never pass it. An input of 1 lies
             // one full width above that point and gives .8 + (1 - 1 / e) * .2, about .926.
             o.softClip.value = .2F;
         },
         grey(.8F + (1.F - std::exp(-1.F)) * .2F), grey(1.F)},
        {"soft clip off", [](auto& o) { o.softClip.value = .2F; }, grey(1.F), grey(1.F)},
        {"EXR display", [](auto& o) { o.exrDisplay.enabled = true; }, grey(.22425F), grey(.5F)},
        {"legal range", [](auto& o) { o.videoLevels = image::VideoLevels::LegalRange; },
         grey(.5F * 876.F / 1023.F + 64.F / 1023.F), grey(.5F)},
    };
    // In the legal range case at the end of the list, .5 becomes (438 + 64) / 1023, about .491.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case keep one setting from leaking into the next.
        timeline::DisplayOptions display;
        c.set(display);
        const Pixels pixels =
            drawVideos({video(solidImage(16, 8, c.input))}, timeline::CompareOptions(), {display});
        EXPECT_TRUE(near(pixels.at(8, 4), c.expected, 2e-4F));
    }
}

TEST_F(RenderVideoTest, DisplayMirrorFlipsTheFrame) {
    struct Case {
        bool x, y, vertical;
        Color4f first;
    };
    // The rows that mirror across the split, such as x with a left and right split, must show the
    // second colour. Those that mirror along it must change nothing, so a renderer that swaps the
    // two axes would fail.
    for (const auto& c : std::vector<Case>{{false, false, false, red},
                                           {true, false, false, green},
                                           {false, true, false, red},
                                           {false, false, true, red},
                                           {false, true, true, green},
                                           {true, false, true, red}}) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.vertical);
        timeline::DisplayOptions display;
        display.mirror.x = c.x;
        display.mirror.y = c.y;
        const Pixels pixels = drawVideos({video(splitImage(16, 16, red, green, c.vertical))},
                                         timeline::CompareOptions(), {display});
        // The top-left pixel shows the first half unless the split axis is mirrored.
        EXPECT_TRUE(near(pixels.at(1, 1), c.first, 1e-4F));
    }
}

TEST_F(RenderVideoTest, ImageOptionsOfAVideoReplaceThoseOfItsLayers) {
    // Each frame: a blue layer, then a half-transparent white layer whose own options replace
    // what is below it. One image-options entry lets the first frame blend it instead; the
    // second frame keeps its layers' own options.
    const auto makeVideo = [] {
        timeline::VideoData out = video(solidImage(16, 8, blue));
        timeline::VideoLayer layer;
        layer.image = solidImage(16, 8, Color4f(1.F, 1.F, 1.F, .5F));
        // Without blending, this layer overwrites the blue one, its alpha of .5 included.
        layer.imageOptions.alphaBlend = timeline::AlphaBlend::None;
        out.layers.push_back(layer);
        return out;
    };
    const std::vector<timeline::VideoData> videos = {makeVideo(), makeVideo()};
    timeline::CompareOptions compare;
    compare.mode = timeline::CompareMode::Tile;
    timeline::ImageOptions straight;
    straight.alphaBlend = timeline::AlphaBlend::Straight;
    // Two frames of 16 x 8 stack to 16 x 16, the first in rows 0 to 7 and the second in rows 8 to
    // 15.
    const Pixels pixels = draw(math::Size2<int>(16, 16), [&] {
        // The list of image options is matched to the videos by position. With one entry for two
        // videos, the second has none and falls back to its layers.
        render->drawVideo(videos, timeline::getBoxes(compare.mode, videos), {straight}, {},
                          compare);
    });
    // Straight blending scales white by its alpha: 1 * .5 + 0 * .5 = .5 in red and green, while
    // blue stays at .5 + .5 = 1.
    EXPECT_TRUE(near(pixels.at(8, 4), Color4f(.5F, .5F, 1.F, 1.F), 1e-4F));
    // The replacing layer leaves half alpha, laid over the opaque black background.
    EXPECT_TRUE(near(pixels.at(8, 12), Color4f(1.F, 1.F, 1.F, 1.F), 1e-4F));
}

TEST_F(RenderVideoTest, EightBitColourBufferKeepsWhatTheDisplayStepNeeds) {
    // 0.5 and a half 8-bit step in 16 bits, and 2.0 in float: an 8-bit buffer would give 128
    // and 1.0.
    image::Info info(4, 4, image::PixelType::RGBA_U16);
    auto deep = image::Image::create(info);
    auto* samples = reinterpret_cast<uint16_t*>(deep->getData());
    // As a fraction this is 32832 / 65535, about .50098, while the nearest 8-bit value, 128 / 255,
    // is about .50196. The gap of nearly .001 is why the tolerance of this case has to stay below
    // it, at .0006.
    const uint16_t between = 32768 + 64;
    for (int i = 0; i < 16 * 4; ++i) {
        // Every fourth sample is alpha and stays fully opaque.
        samples[i] = 3 == i % 4 ? 65535 : between;
    }
    const float betweenValue = between / 65535.F;
    const Color4f bright(2.F, 2.F, 2.F, 1.F);
    timeline::DisplayOptions softClip;
    softClip.softClip.enabled = true;
    softClip.softClip.value = .2F;
    // The same curve as in the soft clip case of the display options, with values up to .8
    // unchanged. An input of 2 gives .8 + (1 - e^-6) * .2, about .9995, but a buffer that had cut
    // it to 1 would give about .926, far outside the tolerance.
    const auto clipped = [](float v) {
        return v > .8F ? .8F + (1.F - std::exp(-(v - .8F) / .2F)) * .2F : v;
    };
    struct Case {
        std::string name;
        std::shared_ptr<image::Image> image;
        timeline::DisplayOptions display;
        Color4f expected;
        float tolerance;
    };
    const std::vector<Case> cases = {
        {"16-bit picture",
         deep,
         {},
         Color4f(betweenValue, betweenValue, betweenValue, 1.F),
         .0006F},
        {"values above 1 through grading", solidImage(4, 4, bright), softClip,
         Color4f(clipped(2.F), clipped(2.F), clipped(2.F), 1.F), .002F},
        {"8-bit picture",
         solidImage(4, 4, Color4f(.2F, .4F, .6F, 1.F), image::PixelType::RGBA_U8),
         {},
         Color4f(51.F / 255.F, 102.F / 255.F, 153.F / 255.F, 1.F),
         .0001F},
    };
    for (const auto& c : cases) {
        // Each case asks for an 8-bit colour buffer. The renderer has to use a deeper one where
        // the picture or the grading needs it, and the 8-bit picture must still come out on its
        // exact steps.
        const auto pixels = drawVideos({video(c.image)}, timeline::CompareOptions(), {c.display},
                                       {}, image::PixelType::RGBA_U8);
        EXPECT_TRUE(near(pixels.at(1, 1), c.expected, c.tolerance)) << c.name;
    }
}

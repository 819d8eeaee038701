/*
 * Checks the colour matrix functions by sending sample colours through them, then the text and
 * JSON forms of Channels, and last the defaults and equality of the option structs. The colour
 * tests judge a matrix by the colours it yields, through applyMatrix and expectNear; the identity
 * cases compare whole matrices instead. The single adjustments come before the combined matrix,
 * whose tests build on them. The tests share no state, so they can run in any order.
 */
#include "engine/timeline/DisplayOptions.h"

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/RenderOptions.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <sstream>

using namespace vl;
using namespace vl::timeline;

namespace {

using RGB = std::array<float, 3>;

// Applies a colour matrix as the display shader does: group k holds the weights of output
// channel k on the input (r, g, b, 1).
RGB applyMatrix(const math::Matrix4x4<float>& m, const RGB& in) {
    // Starts uninitialised, but the loop writes all three channels. The last group of the matrix,
    // e[12] to e[15], is not read, so a wrong value there goes unnoticed by the colour checks.
    RGB out;
    for (int k = 0; k < 3; ++k) {
        out[k] =
            m.e[4 * k] * in[0] + m.e[4 * k + 1] * in[1] + m.e[4 * k + 2] * in[2] + m.e[4 * k + 3];
    }
    return out;
}

// The tolerance is absolute and applies per channel. Rounding in the products and sums makes ==
// too strict for computed colours, and the channel number in the message shows which pass of the
// loop failed.
void expectNear(const RGB& expected, const RGB& actual, float tolerance = 1e-5F) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(expected[k], actual[k], tolerance) << "channel " << k;
    }
}

} // namespace

// The comparison is exact: neutral settings must not leave even a rounding error in a matrix.
TEST(DisplayOptions, DefaultColorGivesIdentityMatrices) {
    const Color color;
    EXPECT_EQ(math::Matrix4x4<float>(), timeline::color(color));
    EXPECT_EQ(math::Matrix4x4<float>(), contrast(math::Vector3<float>(1.F, 1.F, 1.F)));
    EXPECT_EQ(math::Matrix4x4<float>(), brightness(math::Vector3<float>(1.F, 1.F, 1.F)));
    EXPECT_EQ(math::Matrix4x4<float>(), saturation(math::Vector3<float>(1.F, 1.F, 1.F)));
    EXPECT_EQ(math::Matrix4x4<float>(), tint(0.F));
}

TEST(DisplayOptions, ColorMatricesMapKnownColors) {
    // Brightness scales each channel on its own.
    expectNear({1.F, .25F, 0.F},
               applyMatrix(brightness(math::Vector3<float>(2.F, .5F, 3.F)), {.5F, .5F, 0.F}));

    // Contrast turns about 0.5 grey.
    expectNear({.5F, .5F, .5F},
               applyMatrix(contrast(math::Vector3<float>(0.F, 0.F, 0.F)), {.1F, .9F, .3F}));
    // The offset is (1 - 2) / 2 = -.5, so .25 gives .5 - .5 = 0, .75 gives 1.5 - .5 = 1, and .5
    // stays where it is.
    expectNear({0.F, 1.F, .5F},
               applyMatrix(contrast(math::Vector3<float>(2.F, 2.F, 2.F)), {.25F, .75F, .5F}));

    // No saturation gives the luminance weights in all three channels.
    const auto grey = saturation(math::Vector3<float>(0.F, 0.F, 0.F));
    // A pure primary picks out one input weight. The three weights add up to .3086 + .6094 + .082
    // = 1, so white stays white.
    expectNear({.3086F, .3086F, .3086F}, applyMatrix(grey, {1.F, 0.F, 0.F}));
    expectNear({.6094F, .6094F, .6094F}, applyMatrix(grey, {0.F, 1.F, 0.F}));
    expectNear({.082F, .082F, .082F}, applyMatrix(grey, {0.F, 0.F, 1.F}));

    // Half a turn about the grey axis; a full turn is the identity up to rounding; grey stays.
    expectNear({-1.F / 3.F, 2.F / 3.F, 2.F / 3.F}, applyMatrix(tint(.5F), {1.F, 0.F, 0.F}));
    expectNear({.2F, .4F, .6F}, applyMatrix(tint(1.F), {.2F, .4F, .6F}));
    // Equal channels lie on the axis of the turn, so even an angle without special symmetry must
    // leave them alone.
    expectNear({.3F, .3F, .3F}, applyMatrix(tint(.37F), {.3F, .3F, .3F}));
}

TEST(DisplayOptions, ColorAppliesBrightnessBeforeContrast) {
    Color color;
    color.brightness = math::Vector3<float>(2.F, 2.F, 2.F);
    color.contrast = math::Vector3<float>(.5F, .5F, .5F);
    // Brightness first gives 1, contrast then 0.5 * 1 + 0.25; the other order would give 0.5.
    expectNear({.75F, .75F, .75F}, applyMatrix(timeline::color(color), {.5F, .5F, .5F}));
}

TEST(DisplayOptions, ColorAppliesSaturationBeforeTint) {
    Color color;
    color.saturation = math::Vector3<float>(0.F, 0.F, 0.F);
    // With the order reversed, red would first become (-1/3, 2/3, 2/3), whose weighted sum is
    // about .358 in each channel, so the .3086 expected below tells the two orders apart.
    color.tint = .5F;
    // Grey first, which the tint leaves alone; tinting first would leave colour behind.
    expectNear({.3086F, .3086F, .3086F}, applyMatrix(timeline::color(color), {1.F, 0.F, 0.F}));

    Color all;
    all.brightness = math::Vector3<float>(1.5F, .5F, 1.F);
    all.contrast = math::Vector3<float>(1.2F, .8F, 1.1F);
    all.saturation = math::Vector3<float>(.5F, .7F, .9F);
    all.tint = .2F;
    const RGB in = {.2F, .6F, .9F};
    // The innermost call acts first: brightness, contrast, saturation, tint. Brightness gives (.3,
    // .3, .9) and contrast then (.26, .34, .94). Unequal factors per channel keep a swapped
    // channel or a swapped step from cancelling out.
    const RGB expected = applyMatrix(
        tint(all.tint), applyMatrix(saturation(all.saturation),
                                    applyMatrix(contrast(all.contrast),
                                                applyMatrix(brightness(all.brightness), in))));
    expectNear(expected, applyMatrix(timeline::color(all), in));
}

TEST(DisplayOptions, ChannelsLabelsReadAndWrite) {
    EXPECT_EQ((std::vector<std::string>{"Color", "Red", "Green", "Blue", "Alpha"}),
              getChannelsLabels());
    EXPECT_EQ(5u, getChannelsEnums().size());
    EXPECT_EQ(Channels::Alpha, getChannelsEnums()[4]);

    // Parsing ignores case while writing uses the label's own spelling. The variable starts as
    // Color so that a read that changes nothing would fail.
    std::stringstream ss("alpha");
    Channels channels = Channels::Color;
    ss >> channels;
    EXPECT_EQ(Channels::Alpha, channels);

    std::stringstream out;
    out << Channels::Green;
    EXPECT_EQ("Green", out.str());

    nlohmann::json json;
    to_json(json, Channels::Blue);
    EXPECT_EQ(nlohmann::json("Blue"), json);
    from_json(nlohmann::json("RED"), channels);
    EXPECT_EQ(Channels::Red, channels);
    // The two failures differ in type: a string that is no label is a ParseError, while JSON that
    // is not a string fails in the JSON library's own conversion.
    EXPECT_THROW(from_json(nlohmann::json("Colour"), channels), error::ParseError);
    EXPECT_THROW(from_json(nlohmann::json(1), channels), nlohmann::json::type_error);
}

TEST(DisplayOptions, EqualityComparesEveryField) {
    const DisplayOptions a;
    EXPECT_EQ(a, DisplayOptions());
    EXPECT_EQ(Channels::Color, a.channels);
    EXPECT_FALSE(a.color.enabled);
    EXPECT_EQ(5.F, a.exrDisplay.kneeHigh);
    EXPECT_EQ(image::VideoLevels::FullRange, a.videoLevels);

    // Each entry differs from the defaults in one member, so a comparison that forgets that member
    // fails at its index. Colour is disabled by default, yet its invert flag still counts.
    std::vector<DisplayOptions> changed(8);
    changed[0].channels = Channels::Red;
    changed[1].mirror.y = true;
    changed[2].color.invert = true;
    changed[3].levels.gamma = 2.2F;
    changed[4].exrDisplay.defog = .1F;
    changed[5].softClip.value = .5F;
    changed[6].imageFilters.magnify = ImageFilter::Nearest;
    changed[7].videoLevels = image::VideoLevels::LegalRange;
    for (size_t i = 0; i < changed.size(); ++i) {
        EXPECT_NE(a, changed[i]) << i;
    }
}

TEST(DisplayOptions, RenderAndBackgroundDefaults) {
    const RenderOptions render;
    EXPECT_TRUE(render.clear);
    EXPECT_EQ(image::Color4f(0.F, 0.F, 0.F, 0.F), render.clearColor);
    EXPECT_EQ(image::PixelType::RGBA_U8, render.colorBuffer);
    // 256 * 1024 * 1024 bytes, that is 256 MiB.
    EXPECT_EQ(268435456u, render.textureCacheByteCount);
    RenderOptions render2;
    render2.textureCacheByteCount = 1;
    EXPECT_NE(render, render2);

    const BackgroundOptions background;
    EXPECT_EQ(BackgroundType::Solid, background.type);
    EXPECT_EQ(image::Color4f(0.F, 0.F, 0.F, 1.F), background.color0);
    EXPECT_EQ(image::Color4f(0.F, 0.F, 0.F, 1.F), background.color1);
    EXPECT_EQ(math::Size2<int>(100, 100), background.checkersSize);
    BackgroundOptions background2;
    // The second colour takes part in equality even while the type is still Solid.
    background2.color1 = image::Color4f(1.F, 1.F, 1.F, 1.F);
    EXPECT_NE(background, background2);
}

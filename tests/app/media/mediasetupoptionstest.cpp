/*
 * Checks how an item's settings and the application's preferences become the engine's image and
 * display options. Each test makes items in the playlist controller, changes their fields and runs
 * the options call of the null back end, which is given the item's id. The fixture keeps both
 * option sets as members, so the checks read what the last call left there. The base fixture
 * resets the application singletons before and after each test, so a preference set in one does
 * not reach the next.
 */
#include "app/media/medianull.h"

#include "mediatestsupport.h"

#include "app/media/movie.h"

using vl::timeline::AlphaBlend;
using vl::timeline::Channels;
using vl::timeline::ImageFilter;
using vl::timeline::InputVideoLevels;
using V3 = vl::math::Vector3<float>;

namespace {

class SetupOptions : public MediaTest {
protected:
    // Starts from default options on each call, so a value seen afterwards comes from this call or
    // from the engine's defaults, not from an earlier setup.
    void setup(Movie* movie) {
        image = vl::timeline::ImageOptions();
        display = vl::timeline::DisplayOptions();
        MediaNULL media;
        media.Media_SetupOptions(movie->id, image, display);
    }

    vl::timeline::ImageOptions image;
    vl::timeline::DisplayOptions display;
};

} // namespace

TEST_F(SetupOptions, NeutralItemsChangeOnlyFiltersAndLevels) {
    ApplicationState* state = GetApplicationState();
    state->imageFilter = 0;
    // This preference gives the full range expected below, while an applied item range of 2 gives
    // the legal range, so the check can tell which of the two was used.
    state->colourRange = 1;
    Movie* movie = GetPlaylistController()->NewMovie("/a.mov");
    // The item's own range does not count while its grading is off.
    movie->colour.apply = false;
    movie->colour.colourRange = 2;
    setup(movie);
    EXPECT_EQ(InputVideoLevels::FullRange, image.videoLevels);
    EXPECT_EQ(AlphaBlend::Straight, image.alphaBlend);
    EXPECT_EQ(ImageFilter::Nearest, image.imageFilters.minify);
    EXPECT_EQ(ImageFilter::Nearest, image.imageFilters.magnify);
    EXPECT_EQ(ImageFilter::Nearest, display.imageFilters.minify);
    EXPECT_EQ(ImageFilter::Nearest, display.imageFilters.magnify);
    EXPECT_FALSE(display.color.enabled);
    EXPECT_FALSE(display.levels.enabled);
    EXPECT_EQ(Channels::Color, display.channels);
    EXPECT_FALSE(display.mirror.x);
    EXPECT_FALSE(display.mirror.y);

    movie->premultiplied = true;
    movie->flipped = true;
    movie->flopped = true;
    setup(movie);
    EXPECT_EQ(AlphaBlend::Premultiplied, image.alphaBlend);
    EXPECT_TRUE(display.mirror.x);
    EXPECT_TRUE(display.mirror.y);
    // Neither switches a mirror off that the caller had on.
    movie->flipped = false;
    movie->flopped = false;
    // The setup helper would replace these options and lose the mirror, so the call is made
    // directly.
    display = vl::timeline::DisplayOptions();
    display.mirror.x = true;
    MediaNULL().Media_SetupOptions(movie->id, image, display);
    EXPECT_TRUE(display.mirror.x);
    EXPECT_FALSE(display.mirror.y);
}

TEST_F(SetupOptions, AppliedGradingBecomesTheDisplayColour) {
    Movie* movie = GetPlaylistController()->NewMovie("/a.mov");
    ColourSettings& colour = movie->colour;
    colour.apply = true;
    colour.colourRange = 2;
    // The value for all channels is added to each channel's own: red gets 0.1 + 0.2 = 0.3, while
    // green and blue stay at 0.1.
    colour.allChannelsAddValue = 0.1F;
    colour.redAddValue = 0.2F;
    colour.redMultValue = 1.0F;
    colour.brightness = 0.5F;
    // Contrast, saturation and gamma are stored as offsets from a neutral 1: 0.25 becomes 1.25,
    // -0.5 becomes 0.5 and a gamma of 1.2 becomes 2.2. Tint has no such offset: 0.4 arrives as
    // 0.2.
    colour.contrast = 0.25F;
    colour.saturation = -0.5F;
    colour.tint = 0.4F;
    colour.invert = true;
    colour.gamma = 1.2F;
    setup(movie);
    EXPECT_EQ(InputVideoLevels::LegalRange, image.videoLevels);
    const auto& c = display.color;
    EXPECT_TRUE(c.enabled);
    EXPECT_FLOAT_EQ(0.3F, c.add.x);
    EXPECT_FLOAT_EQ(0.1F, c.add.y);
    EXPECT_FLOAT_EQ(0.1F, c.add.z);
    EXPECT_FLOAT_EQ(3.0F, c.brightness.x); // (1 + 1) x (0.5 + 1)
    EXPECT_FLOAT_EQ(1.5F, c.brightness.y);
    EXPECT_EQ(V3(1.25F, 1.25F, 1.25F), c.contrast);
    EXPECT_EQ(V3(0.5F, 0.5F, 0.5F), c.saturation);
    EXPECT_FLOAT_EQ(0.2F, c.tint);
    EXPECT_TRUE(c.invert);
    EXPECT_TRUE(display.levels.enabled);
    EXPECT_FLOAT_EQ(2.2F, display.levels.gamma);

    // Each single change is enough to switch the adjustment on.
    struct Case {
        const char* name;
        std::function<void(ColourSettings&)> set;
        bool colour;
        bool levels;
    };
    // Gamma alone switches on the levels and leaves the colour adjustment off. Channel value 5
    // needs the colour adjustment, since it works through the saturation, while 1 needs only the
    // channel view.
    const std::vector<Case> cases = {
        {"nothing", [](ColourSettings&) {}, false, false},
        {"add", [](ColourSettings& s) { s.blueAddValue = 0.01F; }, true, false},
        {"multiply", [](ColourSettings& s) { s.greenMultValue = -0.5F; }, true, false},
        {"tint", [](ColourSettings& s) { s.tint = 0.1F; }, true, false},
        {"invert", [](ColourSettings& s) { s.invert = true; }, true, false},
        {"gamma", [](ColourSettings& s) { s.gamma = -0.5F; }, false, true},
        {"luminance", [](ColourSettings& s) { s.activeChannels = 5; }, true, false},
        {"red only", [](ColourSettings& s) { s.activeChannels = 1; }, false, false},
    };
    for (const Case& test : cases) {
        // Fresh settings keep the change of one case from switching on the adjustment in the next.
        movie->colour = ColourSettings();
        movie->colour.apply = true;
        test.set(movie->colour);
        setup(movie);
        EXPECT_EQ(test.colour, display.color.enabled) << test.name;
        EXPECT_EQ(test.levels, display.levels.enabled) << test.name;
    }
}

TEST_F(SetupOptions, ActiveChannelsPickTheChannelView) {
    Movie* movie = GetPlaylistController()->NewMovie("/a.mov");
    movie->colour.apply = true;
    // 1 to 4 each pick a single channel. 5 keeps the colour view and takes the saturation to 0
    // instead, and 9, which has no view of its own, falls back to colour.
    const std::vector<std::pair<int, Channels>> cases = {
        {0, Channels::Color}, {1, Channels::Red},   {2, Channels::Green}, {3, Channels::Blue},
        {4, Channels::Alpha}, {5, Channels::Color}, {9, Channels::Color}};
    for (const auto& [active, channels] : cases) {
        movie->colour.activeChannels = active;
        setup(movie);
        EXPECT_EQ(channels, display.channels) << active;
        EXPECT_EQ(5 == active ? V3(0.F, 0.F, 0.F) : V3(1.F, 1.F, 1.F), display.color.saturation)
            << active;
    }
}

TEST_F(SetupOptions, SequenceItemsTakeTheMemberShownAtTheCurrentFrame) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* a = playlist->NewMovie("/a.mov");
    a->filePath = "/a.mov";
    a->fps = 24.0F;
    a->totalNumberFrames = 10;
    // Only this member is flipped, so a mirror in y on the sequence's options can come from
    // nowhere else.
    a->flipped = true;
    Movie* b = playlist->NewMovie("/b.mov");
    b->filePath = "/b.mov";
    b->fps = 24.0F;
    b->totalNumberFrames = 10;
    Movie* sequence = playlist->NewMovie("");
    sequence->fps = 24.0F;
    sequence->sequenceMembers = {a->id, b->id};
    GetMediaController()->currentMovieId = sequence->id;
    setup(sequence);
    // No media is shown yet: frame 0, which is the first member's.
    EXPECT_TRUE(display.mirror.y);
}

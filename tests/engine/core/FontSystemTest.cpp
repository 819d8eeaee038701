/*
 * Checks the font data built into the program and the text layout and glyph rendering that
 * FontSystem does with it. The FontData tests compare the embedded bytes with the fonts installed
 * on the machine, so those packages must be present. The fixture creates a fresh context for each
 * test and takes the FontSystem from it, so added fonts and cached glyphs do not carry over. Since
 * pixel sizes depend on the font, expectations are mostly relations between measured values, such
 * as multiples of the line height.
 */
#include "engine/core/FontSystem.h"

#include "engine/core/Context.h"
#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vl;
using namespace vl::image;

namespace {

class FontSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = system::Context::create();
        fontSystem = context->getSystem<FontSystem>();
        // A fatal failure here keeps the test body from running, so the tests can use fontSystem
        // without checking it.
        ASSERT_TRUE(fontSystem);
    }

    // The pen advance of one character as the layout computes it, alone on a line.
    int width(const std::string& text, const FontInfo& info = FontInfo()) {
        return fontSystem->getSize(text, info).w;
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<FontSystem> fontSystem;
};

} // namespace

TEST(FontData, CarriesTheThreeFontsByExactName) {
    const std::string dir = "/usr/share/fonts/truetype/noto/";
    for (const std::string name : {"NotoSans-Regular", "NotoSans-Bold", "NotoMono-Regular"}) {
        const auto data = getFontData(name);
        // Comparing with the installed file's size shows that the data was embedded whole and not
        // cut short.
        EXPECT_EQ(data.size(), std::filesystem::file_size(dir + name + ".ttf")) << name;
        // Stops before the bytes are indexed if the lookup came back empty.
        ASSERT_GE(data.size(), 4u);
        // A TrueType file starts with the scaler type 0x00010000.
        EXPECT_EQ(data[0], 0);
        // The tag is stored big-endian, so the file begins with the bytes 0, 1, 0, 0.
        EXPECT_EQ(data[1], 1);
    }
    // Names are matched with their case, and an unknown name gives empty data instead of an error.
    EXPECT_TRUE(getFontData("notosans-bold").empty());
    EXPECT_TRUE(getFontData("").empty());
}

TEST(FontData, CarriesRobotoFromTheDebianPackage) {
    const std::string file =
        "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
    const auto data = getFontData("Roboto-Regular");
    EXPECT_EQ(data.size(), std::filesystem::file_size(file));
    EXPECT_TRUE(getFontData("roboto-regular").empty());
}

TEST(FontInfoOrder, OrdersByFamilyThenSize) {
    // The family decides first, so the larger size 20 does not matter here.
    EXPECT_LT(FontInfo("A", 20), FontInfo("B", 10));
    EXPECT_LT(FontInfo("A", 10), FontInfo("A", 20));
    EXPECT_EQ(FontInfo(), FontInfo("NotoSans-Regular", 12));
    // For glyphs the character code is compared before the font: 1 comes before 2 even though
    // family B comes after A.
    EXPECT_LT(GlyphInfo(1, FontInfo("B", 1)), GlyphInfo(2, FontInfo("A", 1)));
}

TEST_F(FontSystemTest, MetricsOfOpenAndUnopenedFamilies) {
    const FontMetrics m = fontSystem->getMetrics(FontInfo("NotoSans-Regular", 20));
    EXPECT_GT(m.ascender, 0);
    // The descender is measured from the baseline and lies below it, hence the negative sign.
    EXPECT_LT(m.descender, 0);
    EXPECT_GT(m.lineHeight, 0);
    const FontMetrics none = fontSystem->getMetrics(FontInfo("NoSuchFont", 20));
    EXPECT_EQ(none.ascender, 0);
    EXPECT_EQ(none.descender, 0);
    EXPECT_EQ(none.lineHeight, 0);
}

TEST_F(FontSystemTest, EmptyTextOccupiesOneLine) {
    const FontInfo info("NotoSans-Regular", 16);
    const int h = fontSystem->getMetrics(info).lineHeight;
    EXPECT_EQ(fontSystem->getSize("", info), math::Size2i(0, h));
    // The height of a line comes from the metrics, which are zero for a family that was not
    // opened.
    EXPECT_EQ(fontSystem->getSize("", FontInfo("NoSuchFont", 16)), math::Size2i(0, 0));
}

TEST_F(FontSystemTest, LineFeedStartsASecondLine) {
    const FontInfo info("NotoSans-Regular", 16);
    const int h = fontSystem->getMetrics(info).lineHeight;
    const math::Size2i size = fontSystem->getSize("W\ni", info);
    EXPECT_EQ(size.h, 2 * h);
    EXPECT_EQ(size.w, std::max(width("W", info), width("i", info)));
    // A carriage return followed by a line feed ends two lines.
    EXPECT_EQ(fontSystem->getSize("W\r\ni", info).h, 3 * h);
}

TEST_F(FontSystemTest, BoxesFollowThePen) {
    const FontInfo info("NotoMono-Regular", 14);
    const int h = fontSystem->getMetrics(info).lineHeight;
    const auto glyphs = fontSystem->getGlyphs("ab", info);
    ASSERT_EQ(glyphs.size(), 2u);
    const auto boxes = fontSystem->getBox("ab", info);
    ASSERT_EQ(boxes.size(), 2u);
    // The corners of a box are inclusive, so the maximum is one less than the extent: an advance
    // of 8 and a line height of 20 would end the box at (7, 19).
    EXPECT_EQ(boxes[0],
              math::Box2<int>(math::Vector2i(0, 0), math::Vector2i(glyphs[0]->advance - 1, h - 1)));
    EXPECT_EQ(boxes[1].min.y, 0);
    EXPECT_EQ(boxes[1].max.y, h - 1);
    // This is a lower bound only; it lets the second box share the last pixel column of the first.
    EXPECT_GE(boxes[1].min.x, glyphs[0]->advance - 1);
}

TEST_F(FontSystemTest, GlyphsAreCoverageImages) {
    const FontInfo info("NotoSans-Regular", 24);
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the \x80 escape. The three escaped bytes are the UTF-8 form of U+E000, so the text has four
    // characters: A, a blank, U+E000 and B.
    const auto glyphs = fontSystem->getGlyphs("A \xEE\x80\x80"
                                              "B",
                                              info);
    // The result has one element per character, not per byte, and a character without a glyph
    // keeps its place as a null pointer. Callers have to test each element before using it.
    ASSERT_EQ(glyphs.size(), 4u);
    ASSERT_TRUE(glyphs[0]);
    EXPECT_EQ(glyphs[0]->info, GlyphInfo('A', info));
    EXPECT_EQ(glyphs[0]->image->getPixelType(), PixelType::L_U8);
    EXPECT_GT(glyphs[0]->image->getWidth(), 0);
    EXPECT_GT(glyphs[0]->offset.y, 0);
    int ink = 0;
    const uint8_t* p = glyphs[0]->image->getData();
    for (int i = 0; i < glyphs[0]->image->getWidth() * glyphs[0]->image->getHeight(); ++i) {
        ink = std::max<int>(ink, p[i]);
    }
    // At size 24 the strokes of the A are thick enough to cover at least one pixel completely.
    EXPECT_EQ(ink, 255);
    // A blank has no ink but moves the pen.
    ASSERT_TRUE(glyphs[1]);
    EXPECT_EQ(glyphs[1]->image->getWidth() * glyphs[1]->image->getHeight(), 0);
    EXPECT_GT(glyphs[1]->advance, 0);
    // The font has no glyph in the private use area.
    EXPECT_FALSE(glyphs[2]);
    EXPECT_TRUE(glyphs[3]);
    // A missing glyph counts no pixels and has the zero box.
    const auto boxes = fontSystem->getBox("\xEE\x80\x80", info);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], math::Box2<int>());
    EXPECT_EQ(fontSystem->getSize("\xEE\x80\x80", info).w, 0);
}

// The timeline strip's time labels are set in Roboto: they need real metrics and inked glyphs
// for the digits and separators of every time display.
TEST_F(FontSystemTest, RobotoMeasuresAndDrawsTimeLabels) {
    const FontInfo info("Roboto-Regular", 12);
    const FontMetrics m = fontSystem->getMetrics(info);
    EXPECT_GT(m.ascender, 0);
    EXPECT_LT(m.descender, 0);
    EXPECT_GT(m.lineHeight, 0);
    const std::string label = "00:00:01:12 0123456789.";
    const math::Size2i size = fontSystem->getSize(label, info);
    EXPECT_GT(size.w, 0);
    EXPECT_EQ(size.h, m.lineHeight);
    const auto glyphs = fontSystem->getGlyphs(label, info);
    // The label is plain ASCII, so characters and bytes correspond and label[i] names the glyph at
    // i.
    ASSERT_EQ(glyphs.size(), label.size());
    for (size_t i = 0; i < label.size(); ++i) {
        ASSERT_TRUE(glyphs[i]) << label[i];
        EXPECT_GT(glyphs[i]->advance, 0) << label[i];
        if (label[i] == ' ') {
            continue;
        }
        const auto& image = glyphs[i]->image;
        int ink = 0;
        for (int p = 0; p < image->getWidth() * image->getHeight(); ++p) {
            ink = std::max<int>(ink, image->getData()[p]);
        }
        // Thin strokes at size 12 need not cover a whole pixel, so a peak above half coverage is
        // enough here.
        EXPECT_GT(ink, 128) << label[i];
    }
    // Roboto is its own face, not a fallback to the default one.
    EXPECT_NE(fontSystem->getSize(label, info),
              fontSystem->getSize(label, FontInfo("NotoSans-Regular", 12)));
}

TEST_F(FontSystemTest, GlyphCacheCountsDistinctGlyphs) {
    EXPECT_EQ(fontSystem->getGlyphCacheSize(), 0u);
    for (int size = 8; size < 108; ++size) {
        fontSystem->getGlyphs("abcdefghijklmnopqrstuvwxy", FontInfo("NotoSans-Regular", size));
    }
    // The text has the 25 letters a to y, and the sizes run from 8 to 107, so 25 * 100 = 2500
    // glyphs are cached. The same letter at another size counts as a new glyph. 2500 being 25
    // percent puts the full mark at 10000.
    EXPECT_EQ(fontSystem->getGlyphCacheSize(), 2500u);
    EXPECT_FLOAT_EQ(fontSystem->getGlyphCachePercentage(), 25.F);
    // Asking again renders nothing new.
    fontSystem->getGlyphs("abc", FontInfo("NotoSans-Regular", 8));
    EXPECT_EQ(fontSystem->getGlyphCacheSize(), 2500u);
}

TEST_F(FontSystemTest, WrapsAtBlanksAndInsideLongWords) {
    const FontInfo info("NotoSans-Regular", 16);
    const int h = fontSystem->getMetrics(info).lineHeight;
    const int first = width("aaaa", info);
    const int second = width("bbbbbb", info);
    // The limit has room for either word alone but not for both, which the assertion below
    // confirms before the wrapping is tested.
    const int limit = std::max(first, second) + 2;
    ASSERT_LT(limit, width("aaaa bbbbbb", info));
    const math::Size2i wrapped = fontSystem->getSize("aaaa bbbbbb", info, limit);
    EXPECT_EQ(wrapped.h, 2 * h);
    // The blank at which the line was broken does not add to the width.
    EXPECT_EQ(wrapped.w, std::max(first, second));

    // One word wider than the limit is broken between characters.
    const math::Size2i broken = fontSystem->getSize("mmmmmmmmmm", info, width("mmm", info));
    EXPECT_GT(broken.h, 2 * h);
    EXPECT_LE(broken.w, width("mmm", info));

    // A line break clears the recorded break point.
    const math::Size2i lines = fontSystem->getSize("a b\nccccccccc", info, width("cccc", info));
    EXPECT_GE(lines.h, 3 * h);
}

TEST_F(FontSystemTest, AddFontKeepsTheOldFaceWhenTheNewOneFails) {
    const FontInfo info("NotoSans-Regular", 20);
    const int before = width("mmm", info);
    const std::vector<uint8_t> garbage(1000, 0x5A);
    fontSystem->addFont("NotoSans-Regular", garbage.data(), garbage.size());
    // The replacement cannot be opened, so the existing face must stay in use and measure as
    // before.
    EXPECT_EQ(width("mmm", info), before);
    // Size 21 has not been used yet in this test, so its glyphs cannot come from the cache and the
    // old face must still be able to render.
    EXPECT_GT(width("mmm", FontInfo("NotoSans-Regular", 21)), 0);

    // A font that opens replaces the one of that name.
    const auto mono = getFontData("NotoMono-Regular");
    fontSystem->addFont("Extra", mono.data(), mono.size());
    EXPECT_EQ(fontSystem->getMetrics(FontInfo("Extra", 20)).lineHeight,
              fontSystem->getMetrics(FontInfo("NotoMono-Regular", 20)).lineHeight);
    fontSystem->addFont("NotoSans-Regular", mono.data(), mono.size());
    // Size 30 is new to both families, so neither side can be answered by glyphs cached before the
    // replacement.
    EXPECT_EQ(fontSystem->getMetrics(FontInfo("NotoSans-Regular", 30)).ascender,
              fontSystem->getMetrics(FontInfo("NotoMono-Regular", 30)).ascender);
}

TEST_F(FontSystemTest, InvalidUtf8GivesAnEmptyResult) {
    const FontInfo info;
    // The byte 0xFF cannot occur in UTF-8. It voids the whole text, including the valid letters
    // around it, instead of being skipped.
    EXPECT_TRUE(fontSystem
                    ->getGlyphs("a\xFF"
                                "b",
                                info)
                    .empty());
    // The height is zero too, which differs from valid empty text, where one line height is
    // returned.
    EXPECT_EQ(fontSystem->getSize("a\xFF"
                                  "b",
                                  info),
              math::Size2i(0, 0));
    // An incomplete sequence at the very end is dropped.
    EXPECT_EQ(fontSystem->getGlyphs("ab\xC3", info).size(), 2u);
}

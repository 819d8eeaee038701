/*
 * Checks how an atlas packs images into a texture, hands out IDs and texture coordinates, and
 * makes room when it is full. The tests share one small set-up, a single 16x16 texture with a
 * border of one pixel, so that each position and percentage can be worked out by hand. The order
 * of additions and lookups matters, since it decides which item is replaced next.
 */
#include "engine/gl/TextureAtlas.h"

#include "tests/engine/gl/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vl;

namespace {

std::shared_ptr<image::Image> makeImage(int w, int h, uint8_t value = 255) {
    auto image = image::Image::create(w, h, image::PixelType::L_U8);
    std::memset(image->getData(), value, image->getDataByteCount());
    return image;
}

std::shared_ptr<gl::TextureAtlas> makeAtlas() {
    return gl::TextureAtlas::create(1, 16, image::PixelType::L_U8, gl::ImageFilter::Nearest, 1);
}

std::vector<uint8_t> readTexture(unsigned id, int size) {
    std::vector<uint8_t> out(size * size, 0);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The atlas holds one channel, so reading only red gives one byte per pixel, indexed as y *
    // size + x.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data());
    return out;
}

} // namespace

using TextureAtlasTest = mirelo::test::GLTest;

TEST_F(TextureAtlasTest, PlacesTheFirstImageInTheCornerWithItsBorder) {
    auto atlas = makeAtlas();
    EXPECT_EQ(0.F, atlas->getPercentageUsed());
    ASSERT_EQ(1U, atlas->getTextures().size());
    gl::TextureAtlasItem item;
    EXPECT_EQ(1U, atlas->addItem(makeImage(4, 4, 9), item));
    // The item's size includes the border on both sides: 4 + 2 = 6.
    EXPECT_EQ(6, item.width);
    EXPECT_EQ(6, item.height);
    EXPECT_EQ(0, item.textureIndex);
    // The coordinates leave the border out: the image covers pixels 1 to 4, so the range runs from
    // 1/16 to 5/16.
    EXPECT_EQ(math::Range<float>(1.F / 16.F, 5.F / 16.F), item.uRange);
    EXPECT_EQ(math::Range<float>(1.F / 16.F, 5.F / 16.F), item.vRange);
    // 6 * 6 = 36 of 256 pixels are taken, border included.
    EXPECT_FLOAT_EQ(14.0625F, atlas->getPercentageUsed());

    const auto pixels = readTexture(atlas->getTextures()[0], 16);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            // The border must be written as zeros, so that the 9s do not reach the item's edge.
            EXPECT_EQ(inside ? 9 : 0, pixels[y * 16 + x]) << x << "," << y;
        }
    }

    // The second image of the same size goes beside the first: the first split cut across
    // y, the second across x.
    gl::TextureAtlasItem second;
    EXPECT_EQ(2U, atlas->addItem(makeImage(4, 4), second));
    // The first item ends at x = 6, and one border pixel puts the second image at 7 to 11.
    EXPECT_EQ(math::Range<float>(7.F / 16.F, 11.F / 16.F), second.uRange);
    EXPECT_EQ(item.vRange, second.vRange);
}

TEST_F(TextureAtlasTest, FullSizeImageFillsTheRootAndLargerOnesAreRefused) {
    auto atlas = makeAtlas();
    gl::TextureAtlasItem item;
    // A marker that shows whether a refused image touches the item.
    item.width = -7;
    // The width of 15 + 2 exceeds 16, so the result is ID 0 and the item stays unchanged; 14 + 2
    // fits exactly.
    EXPECT_EQ(0U, atlas->addItem(makeImage(15, 14), item));
    EXPECT_EQ(-7, item.width);
    EXPECT_EQ(1U, atlas->addItem(makeImage(14, 14), item));
    EXPECT_EQ(16, item.width);
    EXPECT_FLOAT_EQ(100.F, atlas->getPercentageUsed());
}

TEST_F(TextureAtlasTest, ReusesTheOldestRegionOfTheRightSize) {
    auto atlas = makeAtlas();
    gl::TextureAtlasItem item;
    for (uint64_t id = 1; id <= 4; ++id) {
        // Each image takes 8x8 with its border, so four of them fill the texture.
        EXPECT_EQ(id, atlas->addItem(makeImage(6, 6), item));
    }
    EXPECT_FLOAT_EQ(100.F, atlas->getPercentageUsed());
    // Looking item 1 up protects it: the oldest is then item 2.
    EXPECT_TRUE(atlas->getItem(1, item));
    // The texture is full, so item 2's region is reused under a new ID, and the old ID stops
    // resolving.
    EXPECT_EQ(5U, atlas->addItem(makeImage(6, 6), item));
    EXPECT_TRUE(atlas->getItem(1, item));
    EXPECT_FALSE(atlas->getItem(2, item));
    EXPECT_TRUE(atlas->getItem(5, item));
    // Looking item 5 up has just filled in these ranges: the region beside item 1, from x = 8,
    // less the border.
    EXPECT_EQ(math::Range<float>(9.F / 16.F, 15.F / 16.F), item.uRange);
    EXPECT_EQ(math::Range<float>(1.F / 16.F, 7.F / 16.F), item.vRange);
}

TEST_F(TextureAtlasTest, ClearsASplitRegionWhenNoItemRegionIsLargeEnough) {
    auto atlas = makeAtlas();
    gl::TextureAtlasItem item;
    for (uint64_t id = 1; id <= 4; ++id) {
        atlas->addItem(makeImage(6, 6), item);
    }
    // 16 x 8 with the border: the top half, which holds items 1 and 2.
    EXPECT_EQ(5U, atlas->addItem(makeImage(14, 6), item));
    // Both items go, because the new one covers the whole region they were split from, while the
    // lower half is left alone.
    EXPECT_FALSE(atlas->getItem(1, item));
    EXPECT_FALSE(atlas->getItem(2, item));
    EXPECT_TRUE(atlas->getItem(3, item));
    EXPECT_TRUE(atlas->getItem(4, item));
    EXPECT_TRUE(atlas->getItem(5, item));
    EXPECT_EQ(16, item.width);
    // 16 * 8 plus two regions of 8 * 8 is again 256 pixels.
    EXPECT_FLOAT_EQ(100.F, atlas->getPercentageUsed());
    // An ID that was not handed out is reported as not found.
    EXPECT_FALSE(atlas->getItem(99, item));
}

TEST_F(TextureAtlasTest, InvalidTextureSizeThrows) {
    EXPECT_THROW(gl::TextureAtlas::create(1, 0, image::PixelType::L_U8, gl::ImageFilter::Linear, 1),
                 std::runtime_error);
}

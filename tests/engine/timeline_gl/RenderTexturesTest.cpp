/*
 * Checks the three steps that bring an image to the shaders: getTextures() makes the textures,
 * copyTextures() fills them from the image data, and setActiveTextures() binds them to texture
 * units. The first test compares only the texture descriptions, the second uploads known samples
 * and reads them back through a framebuffer, and the third asks GL what each unit holds. No
 * renderer is involved, so the tests use the GLTest fixture directly.
 */
#include "tests/engine/timeline_gl/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vl;
using image::PixelType;
using mirelo::test::GLTest;

namespace {

//! One-channel texels read back through a framebuffer.
std::vector<uint16_t> readBack(const gl::Texture& texture) {
    const auto& info = texture.getInfo();
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getID(), 0);
    // GL converts while reading, so 8-bit and 16-bit textures both arrive as 16-bit values.
    std::vector<uint16_t> out(static_cast<size_t>(info.size.w) * info.size.h, 0);
    // Rows must be packed without padding. With GL's default alignment of 4, a row of three 16-bit
    // values would take 8 bytes instead of 6 and the read would run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glReadPixels(0, 0, info.size.w, info.size.h, GL_RED, GL_UNSIGNED_SHORT, out.data());
    // Framebuffer 0 stays bound afterwards, not the one that was bound on entry.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

struct TexturesCase {
    PixelType type;
    math::Size2<int> size;
    std::vector<math::Size2<int>> expected;
    // Expected for every texture of the case, not only for the first.
    PixelType planeType;
};

} // namespace

TEST_F(GLTest, TexturesFollowThePlaneGeometryOfTheImage) {
    // Halved chroma sizes round up: 1919 x 1081 gives 960 x 541. 4:2:2 halves only the width, so 5
    // x 3 gives 3 x 3, and 4:4:4 keeps the full size.
    const std::vector<TexturesCase> cases = {
        // Odd sizes keep their last chroma column and row.
        {PixelType::YUV_420P_U8,
         {1919, 1081},
         {{1919, 1081}, {960, 541}, {960, 541}},
         PixelType::L_U8},
        {PixelType::YUV_420P_U8,
         {1920, 1080},
         {{1920, 1080}, {960, 540}, {960, 540}},
         PixelType::L_U8},
        {PixelType::YUV_422P_U16, {5, 3}, {{5, 3}, {3, 3}, {3, 3}}, PixelType::L_U16},
        {PixelType::YUV_444P_U16, {5, 3}, {{5, 3}, {5, 3}, {5, 3}}, PixelType::L_U16},
        {PixelType::RGBA_U8, {1024, 16}, {{1024, 16}}, PixelType::RGBA_U8},
        {PixelType::ARGB_4444_Premult, {3, 2}, {{3, 2}}, PixelType::ARGB_4444_Premult},
    };
    for (const auto& c : cases) {
        image::Info info(c.size.w, c.size.h, c.type);
        // The ratio and the video levels are set to distinct values so that it shows which of them
        // a texture takes over from the image.
        info.size.pixelAspectRatio = 2.F;
        info.videoLevels = image::VideoLevels::LegalRange;
        const auto textures = timeline_gl::getTextures(info, timeline::ImageFilters());
        // Stops here on a mismatch, since the loop indexes the expected sizes by texture.
        ASSERT_EQ(c.expected.size(), textures.size()) << c.type;
        for (size_t i = 0; i < textures.size(); ++i) {
            const auto& t = textures[i]->getInfo();
            EXPECT_EQ(c.expected[i].w, t.size.w) << c.type << " " << i;
            EXPECT_EQ(c.expected[i].h, t.size.h) << c.type << " " << i;
            EXPECT_EQ(c.planeType, t.pixelType) << c.type << " " << i;
            if (image::isPlanarYUV(c.type)) {
                // Planes at full resolution carry the image's ratio of 2, subsampled chroma planes
                // report 1. The test names the one 4:4:4 type in the list, so another 4:4:4 case
                // has to be added to it.
                const bool full = 0 == i || PixelType::YUV_444P_U16 == c.type;
                EXPECT_FLOAT_EQ(full ? 2.F : 1.F, t.size.pixelAspectRatio) << c.type << " " << i;
                // The planes report full range although the image is legal range; a non-planar
                // image passes its whole description on unchanged.
                EXPECT_EQ(image::VideoLevels::FullRange, t.videoLevels);
            } else {
                EXPECT_EQ(info, t);
            }
        }
    }
}

TEST_F(GLTest, CopyTexturesTakesEachPlaneFromItsOffset) {
    struct Case {
        PixelType type;
        math::Size2<int> size;
        memory::Endian endian;
        std::vector<size_t> offsets;
    };
    // The offsets add up the plane sizes in bytes. For 4 x 2 in 16-bit 4:2:2, luma takes 4 * 2 * 2
    // = 16 and the first chroma plane 2 * 2 * 2 = 8, which gives 0, 16, 24. For 3 x 3 in 4:2:0, 9
    // bytes of luma and 2 * 2 of chroma give 0, 9, 13.
    const std::vector<Case> cases = {
        {PixelType::YUV_422P_U16, {4, 2}, memory::Endian::LSB, {0, 16, 24}},
        {PixelType::YUV_422P_U16, {4, 2}, memory::Endian::MSB, {0, 16, 24}},
        {PixelType::YUV_420P_U8, {3, 3}, memory::Endian::LSB, {0, 9, 13}},
        {PixelType::YUV_444P_U8, {2, 2}, memory::Endian::LSB, {0, 4, 8}},
    };
    for (const auto& c : cases) {
        image::Info info(c.size.w, c.size.h, c.type);
        info.layout.endian = c.endian;
        auto image = image::Image::create(info);
        const bool u16 = PixelType::YUV_422P_U16 == c.type;
        const auto planes = image::getPlanes(info);
        ASSERT_EQ(3U, planes.size());
        // Plane i holds the value 1000 * (i + 1) (8-bit: 40 * (i + 1)) in every sample.
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(c.offsets[i], planes[i].offset) << c.type;
            const size_t samples = static_cast<size_t>(planes[i].size.w) * planes[i].size.h;
            for (size_t s = 0; s < samples; ++s) {
                uint8_t* p = image->getData() + c.offsets[i] + s * (u16 ? 2 : 1);
                if (u16) {
                    // Written byte by byte, so that the order does not depend on the host. 1000 is
                    // 0x03E8: MSB stores 03 E8 and LSB stores E8 03, yet both must read back as
                    // 1000.
                    const uint16_t v = static_cast<uint16_t>(1000 * (i + 1));
                    p[0] = memory::Endian::MSB == c.endian ? v >> 8 : v & 0xFF;
                    p[1] = memory::Endian::MSB == c.endian ? v & 0xFF : v >> 8;
                } else {
                    p[0] = static_cast<uint8_t>(40 * (i + 1));
                }
            }
        }
        const auto textures = timeline_gl::getTextures(info, timeline::ImageFilters());
        timeline_gl::copyTextures(image, textures);
        for (size_t i = 0; i < 3; ++i) {
            // Widening 8 bits to 16 multiplies by 65535 / 255 = 257, so 40 reads back as 10280.
            const uint16_t expected =
                u16 ? static_cast<uint16_t>(1000 * (i + 1))
                    : static_cast<uint16_t>(40 * (i + 1) * 257); // 8-bit read back as 16-bit
            for (auto v : readBack(*textures[i])) {
                ASSERT_EQ(expected, v) << c.type << " " << c.endian << " plane " << i;
            }
        }
    }

    // A texture count that does not fit the pixel type uploads nothing.
    auto image = image::Image::create(2, 2, PixelType::YUV_444P_U8);
    std::memset(image->getData(), 200, image->getDataByteCount());
    auto textures = timeline_gl::getTextures(image->getInfo(), timeline::ImageFilters());
    // Two textures remain where the three planes of the image need three.
    textures.pop_back();
    timeline_gl::copyTextures(image, textures);
    // An uploaded sample would read back as 200 * 257 = 51400.
    for (auto v : readBack(*textures[0])) {
        EXPECT_EQ(0, v);
    }
}

TEST_F(GLTest, SetActiveTexturesBindsPlanesToConsecutiveUnits) {
    // Leaves the queried unit active, so active() has to be called before any use of this.
    auto boundOn = [](int unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint id = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return static_cast<unsigned>(id);
    };
    auto active = []() {
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        return static_cast<int>(unit - GL_TEXTURE0);
    };

    // Planar YUV with alpha on four units; the others leave none of its planes behind.
    const image::Info yuva(4, 4, PixelType::YUVA_444P_U16);
    // This set and the two below live to the end of the test, so their ids stay distinct and an
    // old binding cannot pass for a new one.
    const auto four = timeline_gl::getTextures(yuva, timeline::ImageFilters());
    ASSERT_EQ(4U, four.size());
    timeline_gl::setActiveTextures(yuva, four, 0);
    // Unit 3 ends up active whatever the number of planes, as the later calls show too.
    EXPECT_EQ(3, active());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[i]->getID(), boundOn(i)) << i;
    }

    const image::Info yuv(4, 4, PixelType::YUV_420P_U8);
    const auto planes = timeline_gl::getTextures(yuv, timeline::ImageFilters());
    timeline_gl::setActiveTextures(yuv, planes, 0);
    EXPECT_EQ(3, active());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(planes[i]->getID(), boundOn(i)) << i;
    }
    // The alpha plane of the previous call was bound here and must have been unbound.
    EXPECT_EQ(0U, boundOn(3));

    const image::Info rgba(4, 4, PixelType::RGBA_U8);
    const auto one = timeline_gl::getTextures(rgba, timeline::ImageFilters());
    timeline_gl::setActiveTextures(rgba, one, 0);
    EXPECT_EQ(3, active());
    EXPECT_EQ(one[0]->getID(), boundOn(0));
    EXPECT_EQ(0U, boundOn(1));
    EXPECT_EQ(0U, boundOn(2));
    EXPECT_EQ(0U, boundOn(3));

    // Counts that do not fit bind nothing.
    timeline_gl::setActiveTextures(yuv, one, 0);
    EXPECT_EQ(one[0]->getID(), boundOn(0));
    // The call before passed one texture for three planes; this one passes three for a single
    // plane. Binding the first of them would change unit 0.
    timeline_gl::setActiveTextures(rgba, planes, 0);
    EXPECT_EQ(one[0]->getID(), boundOn(0));
}

/*
 * Checks the tables that map pixel types to OpenGL formats and the upload of image data into
 * textures. Most upload tests fill an image with a pattern, copy it to a texture, read it back
 * through a temporary framebuffer and compare the bytes, both with and without a pixel buffer.
 * Byte order, refused sizes and invalid descriptions are covered as well. The last test concerns
 * the scoped guard that switches an OpenGL capability and puts it back.
 */
#include "engine/gl/Texture.h"

#include "tests/engine/gl/GLTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

using namespace vl;
using image::PixelType;

TEST(TextureFormats, TablesLeaveOutTypesWithoutAGLForm) {
    for (auto type : {PixelType::LA_U8, PixelType::LA_U16, PixelType::LA_U32, PixelType::LA_F16,
                      PixelType::LA_F32, PixelType::YUV_420P_U8, PixelType::YUV_444P_U16,
                      PixelType::ARGB_4444_Premult}) {
        // Zero stands for a type that cannot be read back in one step.
        EXPECT_EQ(0U, gl::getReadPixelsFormat(type)) << type;
        EXPECT_EQ(0U, gl::getReadPixelsType(type)) << type;
    }
    EXPECT_EQ(0U, gl::getTextureFormat(PixelType::YUV_420P_U8));
    // The upload format has four components although the texture stores three, because the packed
    // 32-bit pixel carries two extra bits beside its three ten-bit fields.
    EXPECT_EQ(static_cast<unsigned>(GL_RGBA), gl::getTextureFormat(PixelType::RGB_U10));
    EXPECT_EQ(static_cast<unsigned>(GL_RGB10), gl::getTextureInternalFormat(PixelType::RGB_U10));
    // This type can be uploaded although it has no read-back form above.
    EXPECT_EQ(static_cast<unsigned>(GL_UNSIGNED_SHORT_4_4_4_4_REV),
              gl::getTextureType(PixelType::ARGB_4444_Premult));
    EXPECT_EQ(static_cast<unsigned>(GL_NEAREST), gl::getTextureFilter(gl::ImageFilter::Nearest));
    EXPECT_EQ("GL_INVALID_OPERATION", gl::getErrorLabel(0x502));
    // A code without an entry gives an empty label, not an error.
    EXPECT_EQ("", gl::getErrorLabel(0x503));
}

namespace {

//! Reads the texture back through a framebuffer with the read-back format and type.
std::vector<uint8_t> readBack(const gl::Texture& texture) {
    const auto& info = texture.getInfo();
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getID(), 0);
    // A non-fatal check, because the fatal kind returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE),
              glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // Built from size and pixel type only, so a byte order set in the texture's own description
    // does not carry over: the result is in the machine's order.
    image::Info readInfo(info.size, info.pixelType);
    std::vector<uint8_t> out(image::getDataByteCount(readInfo), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Swapping on reading would hide or undo a swap made on upload, so it is switched off here.
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glReadPixels(0, 0, info.size.w, info.size.h, gl::getReadPixelsFormat(info.pixelType),
                 gl::getReadPixelsType(info.pixelType), out.data());
    // Binds the default framebuffer, not the one bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

std::shared_ptr<image::Image> makeImage(PixelType type) {
    auto image = image::Image::create(3, 2, type);
    uint8_t* data = image->getData();
    const size_t size = image->getDataByteCount();
    switch (type) {
        case PixelType::RGBA_U16:
            for (size_t i = 0; i < size / 2; ++i) {
                // Steps through 24 components with distinct high and low bytes in general,
                // wrapping past 65535: i = 16 gives 65601, stored as 65.
                const uint16_t v = static_cast<uint16_t>(i * 4099 + 17);
                std::memcpy(data + i * 2, &v, 2);
            }
            break;
        case PixelType::L_F32:
            for (size_t i = 0; i < size / 4; ++i) {
                // The six values run from -0.25 to 0.375 in exact steps; the negative ones would
                // be lost if the upload clamped to 0 and above.
                const float v = 0.125F * static_cast<float>(i) - 0.25F;
                std::memcpy(data + i * 4, &v, 4);
            }
            break;
        case PixelType::RGB_U10:
            for (size_t i = 0; i < size / 4; ++i) {
                const uint32_t r = (i * 97) & 1023;
                const uint32_t g = 1023 - i;
                const uint32_t b = (i * 311) & 1023;
                // Red sits in the top ten bits and the two lowest are padding. They must be 3: the
                // texture has no alpha, so it reads back as 1.0, which is 3 in two bits, and any
                // other padding would fail the byte comparison. For i = 1 the fields are 97, 1022
                // and 311.
                const uint32_t v = (r << 22) | (g << 12) | (b << 2) | 3;
                std::memcpy(data + i * 4, &v, 4);
            }
            break;
        default:
            break;
    }
    return image;
}

// One test case: the pixel type and whether the upload goes through a pixel buffer.
struct RoundTrip {
    PixelType type;
    bool pbo;
};

// Names the case in test listings ("RGBA_U16_pbo").
void PrintTo(const RoundTrip& value, std::ostream* os) {
    *os << value.type << (value.pbo ? "_pbo" : "_direct");
}

} // namespace

// Joins the window fixture with the parameter interface, so each case gets its own context as well
// as its RoundTrip value.
class TextureTest : public mirelo::test::GLTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(TextureTest, UploadsAndReadsBackUnchanged) {
    const auto param = GetParam();
    auto image = makeImage(param.type);
    gl::TextureOptions options;
    options.filters.minify = gl::ImageFilter::Nearest;
    options.filters.magnify = gl::ImageFilter::Nearest;
    options.pbo = param.pbo;
    auto texture = gl::Texture::create(image->getInfo(), options);
    EXPECT_EQ(3, texture->getWidth());
    EXPECT_EQ(param.type, texture->getPixelType());
    texture->copy(image);
    const auto out = readBack(*texture);
    const std::vector<uint8_t> in(image->getData(), image->getData() + image->getDataByteCount());
    // Compares whole byte arrays, so channel order, precision and padding bits all have to survive
    // the trip.
    EXPECT_EQ(in, out);
}

// Pairs each pixel type with both upload paths, giving six tests.
INSTANTIATE_TEST_SUITE_P(
    Types, TextureTest,
    ::testing::Values(RoundTrip{PixelType::RGBA_U16, false}, RoundTrip{PixelType::RGBA_U16, true},
                      RoundTrip{PixelType::L_F32, false}, RoundTrip{PixelType::L_F32, true},
                      RoundTrip{PixelType::RGB_U10, false}, RoundTrip{PixelType::RGB_U10, true}));

using TextureCopyTest = mirelo::test::GLTest;

TEST_F(TextureCopyTest, SwapsMostSignificantByteFirstData) {
    auto image = makeImage(PixelType::RGBA_U16);
    auto info = image->getInfo();
    // Only the description changes here; the bytes are swapped to match it just below.
    info.layout.endian = memory::Endian::MSB;
    std::vector<uint8_t> swapped(image->getData(), image->getData() + image->getDataByteCount());
    // Components are two bytes wide, so exchanging neighbours reverses the byte order of each one.
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    for (bool pbo : {false, true}) {
        gl::TextureOptions options;
        options.pbo = pbo; // ignored for this byte order
        auto texture = gl::Texture::create(info, options);
        texture->copy(swapped.data(), info);
        GLint swap = 0;
        glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
        // The copy leaves the swap setting on, which is why a later copy has to set it for itself.
        EXPECT_EQ(GL_TRUE, swap);
        const std::vector<uint8_t> in(image->getData(),
                                      image->getData() + image->getDataByteCount());
        // The comparison is with the unswapped image, since OpenGL must have turned the bytes back
        // into the machine's order.
        EXPECT_EQ(in, readBack(*texture)) << "pbo " << pbo;
    }
    auto texture = gl::Texture::create(image->getInfo());
    texture->copy(image);
    // Starts at 1 so that the check passes only if the query reports false, showing that an
    // ordinary copy clears the setting left by the loop.
    GLint swap = 1;
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
    EXPECT_EQ(GL_FALSE, swap);
}

TEST_F(TextureCopyTest, PixelBufferRefusesLargerPixels) {
    gl::TextureOptions options;
    options.pbo = true;
    auto texture = gl::Texture::create(image::Info(2, 2, PixelType::RGBA_U8), options);
    auto small = image::Image::create(1, 1, PixelType::RGBA_U8);
    std::memset(small->getData(), 200, small->getDataByteCount());
    texture->copy(small, 1, 1);
    auto large = image::Image::create(4, 4, PixelType::RGBA_U8);
    // The texture is described as 2x2, 16 bytes, while this image needs 64, so the copy must throw
    // before it overruns the buffer.
    EXPECT_THROW(texture->copy(large), std::runtime_error);
    const auto out = readBack(*texture);
    // Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12 and still holds the earlier small copy, so
    // the refused one changed nothing there.
    EXPECT_EQ(200, out[(1 * 2 + 1) * 4]);
}

TEST_F(TextureCopyTest, InvalidInfoThrows) {
    // A zero width, a negative height and a missing pixel type each make the description invalid,
    // all with the same message.
    for (const auto& info :
         {image::Info(0, 4, PixelType::RGBA_U8), image::Info(4, -1, PixelType::RGBA_U8),
          image::Info(4, 4, PixelType::None)}) {
        try {
            gl::Texture::create(info);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Invalid texture", e.what());
        }
    }
}

TEST_F(TextureCopyTest, SetAndRestorePutsBackTheFormerState) {
    // The capability starts in the opposite state to the one the guard sets, here and in the
    // second half, so both the change and the return are visible.
    glEnable(GL_BLEND);
    {
        gl::SetAndRestore guard(GL_BLEND, false);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_SCISSOR_TEST);
    {
        gl::SetAndRestore guard(GL_SCISSOR_TEST, true);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

/*
 * Checks the shader programs that draw images and adjust them for display, by rendering small
 * pictures and comparing the pixels read back with computed values. Image tests build samples in a
 * given pixel type, draw them with nearest filtering and no blending unless a case needs
 * otherwise, and look at levels, matrices, mirroring, blending and the texture cache. Display
 * tests compile the program themselves, set its uniforms between begin and end and draw one pixel.
 * The last two tests send the same YUV codes through the renderer and through the ffmpeg command
 * line and compare the results patch by patch.
 */
#include "tests/engine/timeline_gl/RenderTestSupport.h"

#include "engine/timeline_gl/RenderShaders.h"

#include "engine/gl/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace vl;
using image::Color4f;
using image::PixelType;
using mirelo::test::expectColor;
using mirelo::test::Pixels;
using mirelo::test::RenderTest;

namespace {

const Color4f whiteColor(1.F, 1.F, 1.F, 1.F);

// Turns a float into a half float by moving the exponent bias from 127 to 15 and cutting the
// mantissa from 23 to 10 bits, without rounding. Zero is taken out first, since its exponent field
// would become -112. The input has to lie in the range of normal halves; there is no handling of
// overflow, subnormals or NaN. The gradient's 2/3 loses less than 2^-11, about .0005.
uint16_t toHalf(float value) {
    if (value == 0.F) {
        return 0;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = (bits >> 13) & 0x3FF;
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | mantissa);
}

// Writes the bytes by shifting, so the order in memory follows the endian argument and not the
// host.
void put16(uint8_t* p, uint16_t v, memory::Endian endian) {
    p[0] = memory::Endian::MSB == endian ? static_cast<uint8_t>(v >> 8) : static_cast<uint8_t>(v);
    p[1] = memory::Endian::MSB == endian ? static_cast<uint8_t>(v) : static_cast<uint8_t>(v >> 8);
}

// Rounds to the nearest code: 1/3 with a max of 255 gives 85. The max is a double because a float
// cannot hold 4294967295 exactly. Values must lie in 0 to 1 for the code to fit its field.
uint32_t toInt(float v, double max) {
    return static_cast<uint32_t>(std::llround(v * max));
}

//! Writes the channels of one sample of a packed type (grey and alpha for the L types).
void writePixel(uint8_t* p, const image::Info& info, const std::vector<float>& c) {
    const auto type = info.pixelType;
    const int bits = image::getBitDepth(type);
    if (PixelType::RGB_U10 == type) {
        // Three 10-bit fields sit at bits 22, 12 and 2, and the lowest two bits stay zero. The
        // word is copied in host byte order; the endian of the layout plays no part here.
        const uint32_t v =
            (toInt(c[0], 1023) << 22) | (toInt(c[1], 1023) << 12) | (toInt(c[2], 1023) << 2);
        std::memcpy(p, &v, 4);
        return;
    }
    if (PixelType::ARGB_4444_Premult == type) {
        // Alpha takes the top four bits, then red, green and blue. The gradient's first pixel (0,
        // 1, 1/3, 1) becomes 0xF0F5. The colours are stored as given, not multiplied by alpha,
        // which matches the unchanged values that expected() returns.
        const uint16_t v = static_cast<uint16_t>((toInt(c[3], 15) << 12) | (toInt(c[0], 15) << 8) |
                                                 (toInt(c[1], 15) << 4) | toInt(c[2], 15));
        put16(p, v, info.layout.endian);
        return;
    }
    // A bit depth of 16 or 32 does not tell integers from floats, so the float types are named
    // here to choose the encoding below.
    const bool isFloat = PixelType::L_F16 == type || PixelType::LA_F16 == type ||
                         PixelType::RGB_F16 == type || PixelType::RGBA_F16 == type ||
                         PixelType::L_F32 == type || PixelType::LA_F32 == type ||
                         PixelType::RGB_F32 == type || PixelType::RGBA_F32 == type;
    for (size_t i = 0; i < c.size(); ++i) {
        if (8 == bits) {
            p[i] = static_cast<uint8_t>(toInt(c[i], 255));
        } else if (16 == bits && isFloat) {
            put16(p + i * 2, toHalf(c[i]), info.layout.endian);
        } else if (16 == bits) {
            put16(p + i * 2, static_cast<uint16_t>(toInt(c[i], 65535)), info.layout.endian);
        } else if (isFloat) {
            std::memcpy(p + i * 4, &c[i], 4);
        } else {
            const uint32_t v = toInt(c[i], 4294967295.0);
            std::memcpy(p + i * 4, &v, 4);
        }
    }
}

//! The test picture: thirds, so that every integer type holds them exactly.
Color4f gradient(int x, int y) {
    // Red rises and green falls along x, while blue and alpha change with y, so a swapped channel
    // or a flipped axis shows up. Thirds are exact because 3 divides 255, 1023, 15, 65535 and
    // 4294967295: 1/3 is 85, 341, 5, 21845 and 1431655765. Valid for x from 0 to 3 and y from 0 to
    // 1.
    return Color4f(x / 3.F, (3 - x) / 3.F, (y + 1) / 3.F, 1.F - y / 3.F);
}

//! A 4x2 image of the gradient; the planar YUV types take its red as Y with neutral chroma, and
//! its alpha as their alpha.
std::shared_ptr<image::Image> makeGradient(PixelType type, memory::Endian endian) {
    image::Info info(4, 2, type);
    info.layout.endian = endian;
    auto image = image::Image::create(info);
    const auto planes = image::getPlanes(info);
    const int channels = image::getChannelCount(type);
    const bool yuv = image::isPlanarYUV(type);
    // The step from one sample to the next within a row: a single channel for planar types, a
    // whole pixel for packed ones. The two types that pack their channels into one word have that
    // word's size, whatever their channel count and depth.
    const size_t sampleBytes =
        yuv ? (image::getBitDepth(type) / 8)
            : (PixelType::RGB_U10 == type             ? 4
               : PixelType::ARGB_4444_Premult == type ? 2
                                                      : channels * image::getBitDepth(type) / 8);
    for (size_t plane = 0; plane < planes.size(); ++plane) {
        const auto& pl = planes[plane];
        // The loops run over the size of the plane, not of the image, because subsampled chroma
        // planes are smaller. Rows are stepped by rowByteCount, so padding at their ends would be
        // respected.
        for (int y = 0; y < pl.size.h; ++y) {
            for (int x = 0; x < pl.size.w; ++x) {
                uint8_t* p = image->getData() + pl.offset + y * pl.rowByteCount + x * sampleBytes;
                const Color4f c = gradient(x, y);
                if (yuv) {
                    const float v = 0 == plane ? c.r : 3 == plane ? c.a : 128.F / 255.F;
                    if (8 == image::getBitDepth(type)) {
                        p[0] = static_cast<uint8_t>(toInt(v, 255));
                    } else {
                        // Neutral chroma in 16 bits is 32768, which is 128 << 8. Scaling 128/255
                        // to 65535 would give 32896 instead and tint the picture slightly, so the
                        // chroma planes do not go through toInt.
                        put16(p,
                              1 == plane || 2 == plane ? 32768
                                                       : static_cast<uint16_t>(toInt(v, 65535)),
                              endian);
                    }
                } else if (1 == channels) {
                    writePixel(p, info, {c.r});
                } else if (2 == channels) {
                    writePixel(p, info, {c.r, c.a});
                } else if (3 == channels) {
                    writePixel(p, info, {c.r, c.g, c.b});
                } else {
                    writePixel(p, info, {c.r, c.g, c.b, c.a});
                }
            }
        }
    }
    return image;
}

// The colour a gradient pixel must have after drawing. Types with one or two channels spread their
// grey over red, green and blue; planar YUV does the same, since neutral chroma leaves just the
// luma. Where the type holds no alpha, 1 is expected.
Color4f expected(PixelType type, int x, int y) {
    const Color4f c = gradient(x, y);
    if (image::isPlanarYUV(type)) {
        return Color4f(c.r, c.r, c.r, 4 == image::getChannelCount(type) ? c.a : 1.F);
    }
    switch (image::getChannelCount(type)) {
        case 1:
            return Color4f(c.r, c.r, c.r, 1.F);
        case 2:
            return Color4f(c.r, c.r, c.r, c.a);
        case 3:
            return Color4f(c.r, c.g, c.b, 1.F);
        default:
            return c;
    }
}

// Options under which a drawn pixel shows a single texel unchanged. Without blending the image's
// alpha also reaches the target, where it can be compared, and without the cache a draw takes its
// pixels from the image at hand.
timeline::ImageOptions exact() {
    timeline::ImageOptions out;
    out.alphaBlend = timeline::AlphaBlend::None;
    out.imageFilters.minify = timeline::ImageFilter::Nearest;
    out.imageFilters.magnify = timeline::ImageFilter::Nearest;
    out.cache = false;
    return out;
}

} // namespace

TEST_F(RenderTest, ImagesOfEveryPixelTypeDrawTheirValues) {
    struct Case {
        PixelType type;
        memory::Endian endian;
    };
    std::vector<Case> cases;
    for (auto type : image::getPixelTypeEnums()) {
        if (type != PixelType::None) {
            cases.push_back({type, memory::Endian::LSB});
        }
    }
    // Big-endian samples are tried on a few types that stand for different paths: integers with
    // one and with four channels, half floats, and a planar type with subsampled chroma.
    for (auto type :
         {PixelType::L_U16, PixelType::RGBA_U16, PixelType::RGB_F16, PixelType::YUV_420P_U16}) {
        cases.push_back({type, memory::Endian::MSB});
    }
    makeTarget(math::Size2<int>(4, 2));
    for (const auto& c : cases) {
        render->begin(math::Size2<int>(4, 2));
        render->drawImage(makeGradient(c.type, c.endian), math::Box2<int>(0, 0, 4, 2), whiteColor,
                          exact());
        render->end();
        const auto pixels = read();
        // The packed tolerance leaves room for the mantissa bits that toHalf cuts off. Planar
        // types get more, as their values also pass through the YUV matrix.
        const float tolerance = image::isPlanarYUV(c.type) ? .01F : .002F;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Without the vertical mirror flag the first row lands at the box's bottom.
                std::stringstream ss;
                ss << c.type << " " << c.endian << " " << x << "," << y;
                expectColor(expected(c.type, x, y), pixels.at(x, 1 - y), tolerance, ss.str());
            }
        }
    }
}

TEST_F(RenderTest, ImageProgramAppliesVideoLevelsAndYUVCoefficients) {
    // The levels member is the tag on the image and input is the draw option: FromFile follows the
    // tag, while the other values replace it.
    struct Case {
        PixelType type;
        std::vector<uint8_t> sample; //!< Y, U, V or R, G, B
        image::VideoLevels levels;
        timeline::InputVideoLevels input;
        image::YUVCoefficients coefficients;
        Color4f expected;
    };
    // Full-range chroma is centred on code 128.
    const float cr = (191.F - 128.F) / 255.F;
    // U is 128 in the chroma cases, so the cb terms vanish and blue equals the luma. They are
    // written out to keep the whole matrix visible.
    const float cb = 0.F;
    const float y = 128.F / 255.F;
    // Legal range maps 16 to 0 and 235 to (235 - 16) / 219 = 1. Neutral chroma gives white under
    // either matrix, so only the cases with V at 191 tell the matrices apart: there cr is about
    // .247 and luma .502, which makes red .502 + 1.5748 * .247 = .891 for REC709 and .866 for
    // BT2020. That gap of about .025 is wider than the tolerance of .01 used below.
    const std::vector<Case> cases = {
        {PixelType::YUV_444P_U8,
         {255, 128, 128},
         image::VideoLevels::FullRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         whiteColor},
        {PixelType::YUV_444P_U8,
         {255, 128, 128},
         image::VideoLevels::FullRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::BT2020,
         whiteColor},
        {PixelType::YUV_444P_U8,
         {16, 128, 128},
         image::VideoLevels::LegalRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         Color4f(0.F, 0.F, 0.F, 1.F)},
        {PixelType::YUV_444P_U8,
         {235, 128, 128},
         image::VideoLevels::LegalRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         whiteColor},
        {PixelType::YUV_444P_U8,
         {235, 128, 128},
         image::VideoLevels::FullRange,
         timeline::InputVideoLevels::LegalRange,
         image::YUVCoefficients::REC709,
         whiteColor},
        {PixelType::YUV_444P_U8,
         {128, 128, 191},
         image::VideoLevels::FullRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         Color4f(y + 1.5748F * cr, y - .468124F * cr - .187324F * cb, y + 1.8556F * cb, 1.F)},
        {PixelType::YUV_444P_U8,
         {128, 128, 191},
         image::VideoLevels::FullRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::BT2020,
         Color4f(y + 1.4746F * cr, y - .571353F * cr - .164553F * cb, y + 1.8814F * cb, 1.F)},
        {PixelType::RGB_U8,
         {235, 235, 235},
         image::VideoLevels::LegalRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         whiteColor},
        {PixelType::RGB_U8,
         {16, 16, 16},
         image::VideoLevels::LegalRange,
         timeline::InputVideoLevels::FromFile,
         image::YUVCoefficients::REC709,
         Color4f(0.F, 0.F, 0.F, 1.F)},
        // The options override what the image says.
        {PixelType::RGB_U8,
         {235, 235, 235},
         image::VideoLevels::LegalRange,
         timeline::InputVideoLevels::FullRange,
         image::YUVCoefficients::REC709,
         Color4f(235.F / 255.F, 235.F / 255.F, 235.F / 255.F, 1.F)},
    };
    makeTarget(math::Size2<int>(2, 2));
    for (const auto& c : cases) {
        image::Info info(2, 2, c.type);
        info.videoLevels = c.levels;
        info.yuvCoefficients = c.coefficients;
        auto image = image::Image::create(info);
        const auto planes = image::getPlanes(info);
        for (size_t i = 0; i < 4; ++i) {
            for (size_t channel = 0; channel < 3; ++channel) {
                // Three planes mean planar YUV, where a channel has its own plane; otherwise the
                // three channels lie side by side in a pixel. Indexing by pixel number counts on
                // rows without padding. All four pixels are alike, so one read is enough.
                if (planes.size() == 3) {
                    image->getData()[planes[channel].offset + i] = c.sample[channel];
                } else {
                    image->getData()[i * 3 + channel] = c.sample[channel];
                }
            }
        }
        auto options = exact();
        options.videoLevels = c.input;
        render->begin(math::Size2<int>(2, 2));
        render->drawImage(image, math::Box2<int>(0, 0, 2, 2), whiteColor, options);
        render->end();
        std::stringstream ss;
        ss << c.type << " " << c.levels << " " << c.coefficients << " "
           << static_cast<int>(c.sample[0]);
        expectColor(c.expected, read().at(1, 1), .01F, ss.str());
    }
}

TEST_F(RenderTest, ImageMirrorFlagsFlipTheSampling) {
    struct Case {
        bool x;
        bool y;
        math::Vector2i firstPixel; //!< where the first stored pixel lands
    };
    // Row 0 of the pixels read back is the top. Without flags the first stored pixel lands at the
    // bottom left, (0, 1); the y flag moves it to the top row and the x flag to the right column.
    const std::vector<Case> cases = {
        {false, false, {0, 1}},
        {false, true, {0, 0}},
        {true, false, {1, 1}},
        {true, true, {1, 0}},
    };
    makeTarget(math::Size2<int>(2, 2));
    for (const auto& c : cases) {
        image::Info info(2, 2, PixelType::L_U8);
        info.layout.mirror.x = c.x;
        info.layout.mirror.y = c.y;
        auto image = image::Image::create(info);
        // One pixel is lit and the other three stay as created, and these are expected to read 0.
        image->getData()[0] = 255;
        render->begin(math::Size2<int>(2, 2));
        render->drawImage(image, math::Box2<int>(0, 0, 2, 2), whiteColor, exact());
        render->end();
        const auto pixels = read();
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                const float v = x == c.firstPixel.x && y == c.firstPixel.y ? 1.F : 0.F;
                EXPECT_FLOAT_EQ(v, pixels.at(x, y).r) << c.x << c.y << " " << x << "," << y;
            }
        }
    }
}

TEST_F(RenderTest, ImageAlphaBlendSetsHowItLiesOverTheTarget) {
    struct Case {
        timeline::AlphaBlend blend;
        Color4f expected;
    };
    // The image is red 1 with alpha .5 over opaque blue. None replaces the target, alpha included.
    // Straight scales red by its alpha: 1 * .5 = .5, and blue keeps 1 - .5 = .5. Premultiplied
    // adds red as it is, 1, to the same .5 of blue. Both blends end with alpha .5 + .5 = 1.
    const std::vector<Case> cases = {
        {timeline::AlphaBlend::None, Color4f(1.F, 0.F, 0.F, .5F)},
        {timeline::AlphaBlend::Straight, Color4f(.5F, 0.F, .5F, 1.F)},
        {timeline::AlphaBlend::Premultiplied, Color4f(1.F, 0.F, .5F, 1.F)},
    };
    makeTarget(math::Size2<int>(2, 2));
    auto image = image::Image::create(1, 1, PixelType::RGBA_F32);
    const float red[] = {1.F, 0.F, 0.F, .5F};
    std::memcpy(image->getData(), red, sizeof(red));
    for (const auto& c : cases) {
        timeline::RenderOptions renderOptions;
        renderOptions.clearColor = Color4f(0.F, 0.F, 1.F, 1.F);
        render->begin(math::Size2<int>(2, 2), renderOptions);
        auto options = exact();
        options.alphaBlend = c.blend;
        render->drawImage(image, math::Box2<int>(0, 0, 2, 2), whiteColor, options);
        render->end();
        expectColor(c.expected, read().at(0, 0), 1e-4F, std::to_string(static_cast<int>(c.blend)));
    }
}

TEST_F(RenderTest, CachedImagesAreUploadedOnceAndKeyedByTheObject) {
    makeTarget(math::Size2<int>(1, 1));
    auto image = image::Image::create(1, 1, PixelType::L_U8);
    image->getData()[0] = 255;
    auto options = exact();
    // Draws a whole frame with one image and returns the red it shows. The options are captured by
    // reference, so switching the cache on or off below takes effect in later calls.
    auto draw = [&](const std::shared_ptr<image::Image>& i) {
        render->begin(math::Size2<int>(1, 1));
        render->drawImage(i, math::Box2<int>(0, 0, 1, 1), whiteColor, options);
        render->end();
        return read().at(0, 0).r;
    };

    options.cache = true;
    EXPECT_FLOAT_EQ(1.F, draw(image));
    // The pixel changes but the image object does not. The cache looks at the object alone, so new
    // pixels in a cached image are not picked up.
    image->getData()[0] = 0;
    EXPECT_FLOAT_EQ(1.F, draw(image)); // the cached textures are drawn again
    EXPECT_EQ(image->getDataByteCount(), render->getTextureCache()->getSize());

    // An image with equal pixels is an entry of its own.
    auto copy = image::Image::create(1, 1, PixelType::L_U8);
    EXPECT_FLOAT_EQ(0.F, draw(copy));
    EXPECT_EQ(2 * image->getDataByteCount(), render->getTextureCache()->getSize());

    options.cache = false;
    auto uncached = image::Image::create(1, 1, PixelType::L_U8);
    EXPECT_FLOAT_EQ(0.F, draw(uncached));
    // With the cache off the changed pixel must show at the next draw, so the samples are uploaded
    // again for it.
    uncached->getData()[0] = 255;
    EXPECT_FLOAT_EQ(1.F, draw(uncached));
    EXPECT_FALSE(render->getTextureCache()->contains(uncached));
}

TEST_F(RenderTest, TexturesTheCacheDropsHoldTheNextImageOfTheirLayout) {
    makeTarget(math::Size2<int>(2, 1));
    // The cache holds one 2x1 image: each new image drops the one before.
    timeline::RenderOptions renderOptions;
    // The limit is in bytes: a 2x1 L_U8 image takes 2, so there is no room for a second one.
    renderOptions.textureCacheByteCount = 2;
    auto options = exact();
    options.cache = true;
    auto make = [](int w, uint8_t value) {
        auto image = image::Image::create(w, 1, PixelType::L_U8);
        std::memset(image->getData(), value, image->getDataByteCount());
        return image;
    };
    // The box is two pixels wide whatever the image's width, so the narrow image at the end is
    // stretched over it. The limit reaches the cache through the render options given to begin.
    auto draw = [&](const std::shared_ptr<image::Image>& image) {
        render->begin(math::Size2<int>(2, 1), renderOptions);
        render->drawImage(image, math::Box2<int>(0, 0, 2, 1), whiteColor, options);
        render->end();
        return read().at(1, 0).r;
    };
    // Looks up the cached textures of an image and returns the first. A missing image is reported
    // as a failure and may yield null, so the caller that goes on to use the texture asserts it
    // first.
    auto textureOf = [this](const std::shared_ptr<image::Image>& image) {
        std::vector<std::shared_ptr<gl::Texture>> textures;
        EXPECT_TRUE(render->getTextureCache()->get(image, textures));
        return textures.empty() ? nullptr : textures[0];
    };

    const auto a = make(2, 255);
    EXPECT_FLOAT_EQ(1.F, draw(a));
    // Held here too, so a texture made anew could not take its place.
    const std::shared_ptr<gl::Texture> aTexture = textureOf(a);
    ASSERT_TRUE(aTexture);
    const auto b = make(2, 0);
    EXPECT_FLOAT_EQ(0.F, draw(b));
    EXPECT_FALSE(render->getTextureCache()->contains(a));
    // A software renderer's textures are the process's own memory: the image that pushes a out
    // of the cache is drawn from a's texture at once, so one set is made; another renderer
    // keeps it aside for the image after, which a draw not yet done cannot still be reading.
    EXPECT_EQ(gl::isSoftwareRenderer(), aTexture == textureOf(b));

    // The next image of a's layout is drawn from a's texture, with its own pixels and filters.
    options.imageFilters.magnify = timeline::ImageFilter::Linear;
    // Whichever way the renderer works, c ends up in a's texture. In the software case b took it
    // over and c takes it from b; otherwise it was set aside when b was drawn and is now free. The
    // flat value 51 draws as 51/255 = .2 under either filter, so the pixel shows that the old
    // samples were replaced.
    const auto c = make(2, 51);
    EXPECT_FLOAT_EQ(.2F, draw(c));
    EXPECT_EQ(aTexture, textureOf(c));
    GLint filter = 0;
    aTexture->bind();
    // Filters belong to the texture object. This one was first drawn with nearest filtering, so
    // finding linear here shows that reuse sets the filters again.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);

    // An image of another size gets textures of its own.
    const auto wide = make(1, 102);
    EXPECT_FLOAT_EQ(.4F, draw(wide));
    EXPECT_NE(aTexture, textureOf(wide));
}

namespace {

// One run of the display program: the input pixel, a function that sets just the uniforms the case
// needs, and the colour that must come out. Uniforms it leaves alone keep the zero they have after
// linking.
struct DisplayCase {
    std::string what;
    Color4f input;
    std::function<void(gl::Shader&)> uniforms;
    Color4f expected;
};

void setLevels(gl::Shader& shader, float inLow, float inHigh, float gamma, float outLow,
               float outHigh) {
    shader.setUniform("levelsEnabled", 1);
    shader.setUniform("levels.inLow", inLow);
    shader.setUniform("levels.inHigh", inHigh);
    shader.setUniform("levels.gamma", gamma);
    shader.setUniform("levels.outLow", outLow);
    shader.setUniform("levels.outHigh", outHigh);
}

} // namespace

TEST_F(RenderTest, DisplayProgramAdjustsEachChannel) {
    // The green value expected of the exr display case. Its input 1.5 lies 1 above the k of .5,
    // and that excess is compressed to ln(1 + 1), about .693. The sum 1.193 times 2^-3.5, about
    // .088, gives .105. The red input .5 does not pass k, so it is just scaled.
    const float knee = (.5F + std::log(2.F)) * std::pow(2.F, -3.5F);
    // Soft clip .2 starts at 1 - .2: .8 stays, and 1 becomes .8 + .632 * .2 = .926. The levels
    // input range .1 to 1 takes .55 to .45 / .9 = .5, and the output range .2 to .6 takes .5 to
    // .4. With the input range .5 to 1, .75 becomes .5 and gamma 2 makes it .25, while .25 becomes
    // -.5 and skips the power, which is undefined for a negative base. An empty input range acts
    // as a step: .4 gives 0, and .5 itself already gives 1.
    const std::vector<DisplayCase> cases = {
        {"nothing enabled", Color4f(.2F, .4F, .6F, .8F), [](gl::Shader&) {},
         Color4f(.2F, .4F, .6F, .8F)},
        {"legal range", Color4f(0.F, 1.F, .5F, 1.F),
         [](gl::Shader& s) { s.setUniform("videoLevels", 1); },
         Color4f(64.F / 1023.F, 940.F / 1023.F, (.5F * 876.F + 64.F) / 1023.F, 1.F)},
        {"soft clip", Color4f(.8F, 1.F, .5F, 1.F),
         [](gl::Shader& s) { s.setUniform("softClip", .2F); },
         Color4f(.8F, .8F + (1.F - std::exp(-1.F)) * .2F, .5F, 1.F)},
        {"identity levels", Color4f(.3F, .6F, .9F, 1.F),
         [](gl::Shader& s) { setLevels(s, 0.F, 1.F, 1.F, 0.F, 1.F); }, Color4f(.3F, .6F, .9F, 1.F)},
        {"levels input range", Color4f(1.F, .1F, .55F, 1.F),
         [](gl::Shader& s) { setLevels(s, .1F, 1.F, 1.F, 0.F, 1.F); }, Color4f(1.F, 0.F, .5F, 1.F)},
        {"levels output range", Color4f(1.F, 0.F, .5F, 1.F),
         [](gl::Shader& s) { setLevels(s, 0.F, 1.F, 1.F, .2F, .6F); }, Color4f(.6F, .2F, .4F, 1.F)},
        {"levels gamma skips negatives", Color4f(.25F, .75F, 1.F, 1.F),
         [](gl::Shader& s) { setLevels(s, .5F, 1.F, 2.F, 0.F, 1.F); },
         Color4f(-.5F, .25F, 1.F, 1.F)},
        {"levels empty input range", Color4f(.4F, .6F, .5F, 1.F),
         [](gl::Shader& s) { setLevels(s, .5F, .5F, 1.F, 0.F, 1.F); }, Color4f(0.F, 1.F, 1.F, 1.F)},
        {"colour add keeps alpha", Color4f(.2F, .4F, .6F, .5F),
         [](gl::Shader& s) {
             // The switch turns on both the offset and the matrix. An unset matrix uniform would
             // be all zeros and wipe out the colour, so a default one, which leaves the colour as
             // it is, goes in with the offset.
             s.setUniform("colorEnabled", 1);
             s.setUniform("colorAdd", math::Vector3<float>(.1F, 0.F, -.1F));
             s.setUniform("colorMatrix", math::Matrix4x4<float>());
         },
         Color4f(.3F, .4F, .5F, .5F)},
        {"invert", Color4f(.2F, .4F, .6F, .5F),
         [](gl::Shader& s) { s.setUniform("colorInvert", 1); }, Color4f(.8F, .6F, .4F, .5F)},
        {"exr display", Color4f(.5F, 1.5F, -1.F, 1.F),
         [](gl::Shader& s) {
             s.setUniform("exrDisplayEnabled", 1);
             s.setUniform("exrDisplay.v", 1.F);
             s.setUniform("exrDisplay.d", 0.F);
             s.setUniform("exrDisplay.k", .5F);
             s.setUniform("exrDisplay.f", 1.F);
             s.setUniform("exrDisplay.g", 1.F);
         },
         Color4f(.5F * std::pow(2.F, -3.5F), knee, 0.F, 1.F)},
        {"red", Color4f(.2F, .4F, .6F, .8F), [](gl::Shader& s) { s.setUniform("channels", 1); },
         Color4f(.2F, .2F, .2F, .8F)},
        {"green", Color4f(.2F, .4F, .6F, .8F), [](gl::Shader& s) { s.setUniform("channels", 2); },
         Color4f(.4F, .4F, .4F, .8F)},
        {"blue", Color4f(.2F, .4F, .6F, .8F), [](gl::Shader& s) { s.setUniform("channels", 3); },
         Color4f(.6F, .6F, .6F, .8F)},
        {"alpha", Color4f(.2F, .4F, .6F, .8F), [](gl::Shader& s) { s.setUniform("channels", 4); },
         Color4f(.8F, .8F, .8F, .8F)},
    };
    makeTarget(math::Size2<int>(1, 1));
    auto image = image::Image::create(1, 1, PixelType::RGBA_F32);
    auto texture = gl::Texture::create(image->getInfo());
    for (const auto& c : cases) {
        // Copies 16 bytes, four floats, starting at r, which relies on r, g, b and a lying next to
        // one another in Color4f.
        std::memcpy(image->getData(), &c.input.r, 16);
        texture->copy(image);
        // Uniform values stay with a program, so a new one is built for each case to keep the
        // settings of one from reaching the next.
        auto shader = gl::Shader::create(timeline_gl::vertexSource(),
                                         timeline_gl::displayFragmentSource(
                                             "", "", "", "", timeline::LUTOrder::PostColorConfig));
        render->begin(math::Size2<int>(1, 1));
        shader->bind();
        shader->setUniform("transform.mvp", render->getTransform());
        shader->setUniform("textureSampler", 0);
        // Runs after bind, so that the uniforms go to the program that draws.
        c.uniforms(*shader);
        glActiveTexture(GL_TEXTURE0);
        texture->bind();
        // Replaces the target instead of blending over it. Several cases have an alpha below 1,
        // and blending would mix their expected colours with the background.
        glBlendFunc(GL_ONE, GL_ZERO);
        render->p().drawBuffer("video", geom::box(math::Box2<int>(0, 0, 1, 1), true));
        render->end();
        expectColor(c.expected, read().at(0, 0), 1e-4F, c.what);
    }
}

TEST_F(RenderTest, DisplayProgramRunsTheColourFunctionsInTheLUTOrder) {
    // Text of a generated definition is never taken for a placeholder.
    const std::string ocioDef =
        "// {2} {3}\nvec4 ocioFunc(vec4 c) { return vec4(c.rgb * 2.0, c.a); }\n";
    const std::string lutDef = "vec4 lutFunc(vec4 c) { return vec4(c.rgb + 0.25, c.a); }\n";
    struct Case {
        timeline::LUTOrder order;
        float expected;
    };
    makeTarget(math::Size2<int>(1, 1));
    auto image = image::Image::create(1, 1, PixelType::RGBA_F32);
    const float half[] = {.5F, .5F, .5F, 1.F};
    std::memcpy(image->getData(), half, sizeof(half));
    auto texture = gl::Texture::create(image->getInfo());
    texture->copy(image);
    // The order shows in the result because doubling and adding do not commute. The colour
    // function first gives .5 * 2 + .25 = 1.25; the LUT first gives (.5 + .25) * 2 = 1.5. Both are
    // above 1, so the target has to hold values past 1 without clamping.
    for (const auto& c : {Case{timeline::LUTOrder::PostColorConfig, 1.25F},
                          Case{timeline::LUTOrder::PreColorConfig, 1.5F}}) {
        const auto source =
            timeline_gl::displayFragmentSource(ocioDef, "outColor = ocioFunc(outColor);", lutDef,
                                               "outColor = lutFunc(outColor);", c.order);
        EXPECT_NE(std::string::npos, source.find("// {2} {3}"));
        auto shader = gl::Shader::create(timeline_gl::vertexSource(), source);
        render->begin(math::Size2<int>(1, 1));
        shader->bind();
        shader->setUniform("transform.mvp", render->getTransform());
        shader->setUniform("textureSampler", 0);
        glActiveTexture(GL_TEXTURE0);
        texture->bind();
        glBlendFunc(GL_ONE, GL_ZERO);
        render->p().drawBuffer("video", geom::box(math::Box2<int>(0, 0, 1, 1), true));
        render->end();
        EXPECT_NEAR(c.expected, read().at(0, 0).r, 1e-4F) << c.order;
    }
}

namespace {

//! Flat patches of 4:4:4 YUV codes at a bit depth: the planes Y, U and V one after the other.
struct YUVPatches {
    int w = 14;
    int h = 9;
    std::vector<uint16_t> codes;
};

//! Every mix of five luma and five chroma levels (8-bit codes times 2^(bits - 8)), and the
//! top code with neutral chroma.
YUVPatches makeYUVPatches(int bits) {
    YUVPatches out;
    const int shift = bits - 8;
    const int levels[] = {16, 64, 128, 200, 235};
    const int chroma[] = {16, 90, 128, 166, 240};
    std::vector<std::array<int, 3>> patches;
    for (const int y : levels) {
        for (const int u : chroma) {
            // V runs fastest, then U, then Y, so patch i is 25 * y + 5 * u + v by level index. The
            // patch number in a failure message can be read back this way: patch 62 is 2, 2, 2,
            // which is neutral mid grey.
            for (const int v : chroma) {
                patches.push_back({y << shift, u << shift, v << shift});
            }
        }
    }
    // At 12 bits this is 4095, above the legal white of 235 << 4 = 3760. It tests what happens
    // past the top in legal range and gives true white in full range.
    patches.push_back({(1 << bits) - 1, 128 << shift, 128 << shift});
    const size_t count = static_cast<size_t>(out.w) * out.h;
    out.codes.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        for (size_t plane = 0; plane < 3; ++plane) {
            out.codes[plane * count + i] = static_cast<uint16_t>(patches[i][plane]);
        }
    }
    return out;
}

//! The 16-bit samples, `channels` a pixel, that the ffmpeg command line's scaler converts the
//! raw planar YUV of the patches in `in` to (`outFormat`: rgb48le or rgba64le) with the matrix
//! and range given; empty where the command fails.
std::vector<uint16_t> convertWithFFmpeg(const std::filesystem::path& in, const std::string& format,
                                        const YUVPatches& patches, const std::string& matrix,
                                        bool legal, const std::string& outFormat, size_t channels) {
    const std::filesystem::path out = in.parent_path() / "out.raw";
    // The -y flag matters because repeated calls write the same out.raw. The scaler flags ask for
    // accurate rounding and full chroma interpolation, so that its own shortcuts do not use up the
    // small tolerance. Quotes around the paths keep spaces in the temporary directory from
    // splitting them.
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt " + format + " -s " + std::to_string(patches.w) +
        "x" + std::to_string(patches.h) + " -i '" + in.string() +
        "' -vf scale=in_color_matrix=" + matrix + ":in_range=" + (legal ? "limited" : "full") +
        ",format=" + outFormat + " -sws_flags accurate_rnd+full_chroma_int -f rawvideo '" +
        out.string() + "'";
    // The empty result fails the size check that callers make, which ends the test there instead
    // of comparing against nothing.
    if (mirelo::test::run(command) != 0) {
        return {};
    }
    std::vector<uint16_t> samples(static_cast<size_t>(patches.w) * patches.h * channels);
    // The bytes go straight into 16-bit integers. The output formats asked for are little-endian,
    // so this reads correctly on a little-endian host.
    std::ifstream(out, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
    return samples;
}

} // namespace

TEST_F(RenderTest, PlanarYUVWithAlphaDrawsAsFFmpegConvertsItToRGBA) {
    // ProRes 4444 with alpha as the movie reader gives it: 12-bit codes as decoded, legal
    // range, untagged (the scaler's default, BT.601) and tagged BT.709, with an alpha ramp that
    // stays straight and full range.
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is missing";
    }
    const int bits = 12;
    const YUVPatches patches = makeYUVPatches(bits);
    const size_t count = static_cast<size_t>(patches.w) * patches.h;
    std::vector<uint16_t> codes = patches.codes;
    for (size_t i = 0; i < count; ++i) {
        // Appends the alpha plane after Y, U and V. The ramp goes from 0 at the first patch to
        // 4095 at the last, so it touches both ends of the 12-bit range; patch 62 gets 2031.
        codes.push_back(static_cast<uint16_t>(i * 4095 / (count - 1)));
    }
    mirelo::test::TempDir dir;
    {
        // The enclosing block closes the file, and so flushes it, before ffmpeg reads it.
        std::ofstream file(dir / "in.yuva", std::ios::binary);
        file.write(reinterpret_cast<const char*>(codes.data()),
                   static_cast<std::streamsize>(codes.size() * 2));
    }
    struct Matrix {
        const char* name;
        image::YUVCoefficients coefficients;
    };
    for (const Matrix& matrix : {Matrix{"bt601", image::YUVCoefficients::BT601},
                                 Matrix{"bt709", image::YUVCoefficients::REC709}}) {
        SCOPED_TRACE(matrix.name);
        const std::vector<uint16_t> reference = convertWithFFmpeg(
            dir / "in.yuva", "yuva444p12le", patches, matrix.name, true, "rgba64le", 4);
        ASSERT_EQ(count * 4, reference.size());

        image::Info info(patches.w, patches.h, PixelType::YUVA_444P_U16);
        // The codes lie in the low 12 bits of their 16-bit samples, and these two settings tell
        // the renderer so. Without them 4095 would be taken as a small part of 65535 and the
        // picture would be almost black.
        info.sampleBits = bits;
        info.unscaledCodes = true;
        // Puts the first stored row at the top, so that patch i is drawn at (i % 14, i / 14), in
        // the same order as the converter's output.
        info.layout.mirror.y = true;
        info.videoLevels = image::VideoLevels::LegalRange;
        info.yuvCoefficients = matrix.coefficients;
        auto frame = image::Image::create(info);
        // The whole buffer is copied at once, which works just when rows and planes follow one
        // another without padding: 126 samples * 4 planes * 2 bytes = 1008.
        ASSERT_EQ(codes.size() * 2, frame->getDataByteCount());
        std::memcpy(frame->getData(), codes.data(), frame->getDataByteCount());
        makeTarget(math::Size2<int>(patches.w, patches.h));
        render->begin(math::Size2<int>(patches.w, patches.h));
        render->drawImage(frame, math::Box2<int>(0, 0, patches.w, patches.h), whiteColor, exact());
        render->end();
        const Pixels pixels = read();
        // Limited-range RGB has its full scale at 255 << 8; alpha at the top code.
        const float scale = static_cast<float>(255 << 8) / 65535.F;
        float worst = 0.F;
        std::string where;
        for (size_t i = 0; i < count; ++i) {
            const Color4f c =
                pixels.at(static_cast<int>(i) % patches.w, static_cast<int>(i) / patches.w);
            const float shown[4] = {c.r, c.g, c.b, c.a};
            for (size_t k = 0; k < 4; ++k) {
                const float value = reference[i * 4 + k] / 65535.F;
                // Colour is divided by 65280 / 65535, about .996, so that legal white becomes 1.
                // The top code goes past it and is cut to 1. Alpha already spans the full 16 bits
                // and is compared as it is.
                const float expected = 3 == k ? value : std::min(1.F, value / scale);
                // The shader may give values outside 0 to 1 for extreme mixes of luma and chroma,
                // which the converter's unsigned integers cannot hold, so the drawn value is
                // clamped before comparing.
                const float d = std::abs(std::clamp(shown[k], 0.F, 1.F) - expected);
                if (d > worst) {
                    worst = d;
                    where = "patch " + std::to_string(i) + " channel " + std::to_string(k) + ": " +
                            std::to_string(shown[k]) + " for " + std::to_string(expected);
                }
            }
        }
        // Half a step of a 10-bit display, about .0005. Checking the largest difference once gives
        // one message that names the patch instead of hundreds.
        EXPECT_LE(worst, .5F / 1023.F) << where;
    }
}

TEST_F(RenderTest, YUVLevelsAndMatricesMatchFFmpegAtEveryBitDepth) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is missing";
    }
    struct Matrix {
        const char* name;
        image::YUVCoefficients coefficients;
    };
    const Matrix matrices[] = {{"bt709", image::YUVCoefficients::REC709},
                               {"bt601", image::YUVCoefficients::BT601},
                               {"bt2020", image::YUVCoefficients::BT2020}};
    const image::VideoLevels ranges[] = {image::VideoLevels::LegalRange,
                                         image::VideoLevels::FullRange};
    mirelo::test::TempDir dir;
    // The codes as the movie reader gives them: 8-bit samples as they are, planar YUV of fewer
    // than 16 bits as decoded (in the low bits) where the decoder wrote them, widened to fill 16
    // bits where they were converted.
    struct Depth {
        int bits;
        bool asDecoded;
    };
    for (const auto& [bits, asDecoded] :
         {Depth{8, false}, Depth{10, false}, Depth{10, true}, Depth{12, true}, Depth{16, false}}) {
        const YUVPatches patches = makeYUVPatches(bits);
        const size_t count = static_cast<size_t>(patches.w) * patches.h;
        {
            std::ofstream file(dir / "in.yuv", std::ios::binary);
            // Writes the low byte first by hand, to match the little-endian formats named below;
            // 8-bit codes take a single byte.
            for (const uint16_t code : patches.codes) {
                if (8 == bits) {
                    file.put(static_cast<char>(code));
                } else {
                    file.put(static_cast<char>(code & 0xFF)).put(static_cast<char>(code >> 8));
                }
            }
        }
        image::Info info(patches.w, patches.h,
                         8 == bits ? PixelType::YUV_444P_U8 : PixelType::YUV_444P_U16);
        // The widened 10-bit case and the one as decoded have the same sampleBits, and
        // unscaledCodes alone tells them apart. Samples that use all 16 bits are given as 0.
        info.sampleBits = 16 == bits ? 0 : bits;
        info.unscaledCodes = asDecoded;
        info.layout.mirror.y = true;
        auto image = image::Image::create(info);
        for (size_t i = 0; i < patches.codes.size(); ++i) {
            const uint16_t code = patches.codes[i];
            if (8 == bits) {
                image->getData()[i] = static_cast<uint8_t>(code);
            } else {
                // Widening repeats the top bits of the code in the freed low bits, so that the
                // largest code fills the sample. At 10 bits 1023 becomes 65472 | 63 = 65535 and 64
                // becomes 4096 | 4 = 4100. A plain shift would leave white at 65472.
                const uint16_t wide =
                    16 == bits || asDecoded
                        ? code
                        : static_cast<uint16_t>(code << (16 - bits) | code >> (2 * bits - 16));
                std::memcpy(image->getData() + i * 2, &wide, 2);
            }
        }
        const std::string format = 8 == bits    ? "yuv444p"
                                   : 16 == bits ? "yuv444p16le"
                                                : "yuv444p" + std::to_string(bits) + "le";
        for (const auto& matrix : matrices) {
            for (const auto range : ranges) {
                const bool legal = image::VideoLevels::LegalRange == range;
                const std::string name = std::string(matrix.name) +
                                         (legal ? " limited " : " full ") + std::to_string(bits) +
                                         "-bit" + (asDecoded ? " as decoded" : "");
                const std::vector<uint16_t> reference = convertWithFFmpeg(
                    dir / "in.yuv", format, patches, matrix.name, legal, "rgb48le", 3);
                ASSERT_EQ(count * 3, reference.size());

                info.videoLevels = range;
                info.yuvCoefficients = matrix.coefficients;
                // The samples are the same for every matrix and range and just the tags differ, so
                // a new image is made from the changed info and the prepared bytes are copied into
                // it.
                auto frame = image::Image::create(info);
                std::memcpy(frame->getData(), image->getData(), image->getDataByteCount());
                makeTarget(math::Size2<int>(patches.w, patches.h));
                render->begin(math::Size2<int>(patches.w, patches.h));
                render->drawImage(frame, math::Box2<int>(0, 0, patches.w, patches.h), whiteColor,
                                  exact());
                render->end();
                const Pixels pixels = read();
                // The converter's 48-bit RGB has its full scale at 255 << 8 for limited range
                // and at the n-bit top code moved to the upper bits for full range.
                const float scale =
                    static_cast<float>(legal ? 255 << 8 : ((1 << bits) - 1) << (16 - bits)) /
                    65535.F;
                float worst = 0.F;
                std::string where;
                for (size_t i = 0; i < count; ++i) {
                    const Color4f c =
                        pixels.at(static_cast<int>(i) % patches.w, static_cast<int>(i) / patches.w);
                    const float shown[3] = {c.r, c.g, c.b};
                    for (size_t k = 0; k < 3; ++k) {
                        const float expected =
                            std::min(1.F, reference[i * 3 + k] / 65535.F / scale);
                        const float d = std::abs(std::clamp(shown[k], 0.F, 1.F) - expected);
                        if (d > worst) {
                            worst = d;
                            where = "patch " + std::to_string(i) + " channel " + std::to_string(k) +
                                    ": " + std::to_string(shown[k]) + " for " +
                                    std::to_string(expected);
                        }
                    }
                }
                // The same limit holds at 8 bits as at 16, since both sides start from identical
                // codes and differ just in their arithmetic.
                EXPECT_LE(worst, .5F / 1023.F) << name << ", worst " << where;
            }
        }
    }
}

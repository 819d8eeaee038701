/*
 * Draws small float frames through the GL renderer, with options taken from the colour and compare
 * controllers, and compares the pixels read back with values computed on the CPU. Helper functions
 * build frames with known values and wrap them as video data; draw() renders them off screen and
 * returns them as Pixels. A test sets the controllers first, because draw() asks the colour
 * controller for its options on each call. That way a table of cases only has to change the
 * controller and draw again.
 */
#include "tests/app/viewer/viewertestsupport.h"

#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"

#include "tests/engine/gl/GLTestSupport.h"

#include <engine/gl/GL.h>
#include <engine/gl/OffscreenBuffer.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline_gl/Render.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using vl::image::Color4f;
using vl::timeline::CompareMode;
using vl::timeline::LUTOrder;

namespace {

//! A frame whose pixels have the given values on all three colour channels, left to right.
std::shared_ptr<vl::image::Image> rampImage(const std::vector<float>& values, int height = 1) {
    vl::image::Info info(static_cast<int>(values.size()), height, vl::image::PixelType::RGBA_F32);
    // All rows hold the same values, so the vertical flip cannot change what the tests expect.
    info.layout.mirror.y = true;
    auto out = vl::image::Image::create(info);
    auto* data = reinterpret_cast<float*>(out->getData());
    for (int y = 0; y < height; ++y) {
        for (size_t x = 0; x < values.size(); ++x) {
            // Four floats per pixel and no padding between rows: with four values, the pixel at x
            // 2 and y 1 starts at float (1 * 4 + 2) * 4 = 24.
            float* p = data + (y * values.size() + x) * 4;
            p[0] = p[1] = p[2] = values[x];
            p[3] = 1.F;
        }
    }
    return out;
}

std::shared_ptr<vl::image::Image> solidImage(int w, int h, const Color4f& color) {
    vl::image::Info info(w, h, vl::image::PixelType::RGBA_F32);
    info.layout.mirror.y = true;
    auto out = vl::image::Image::create(info);
    auto* data = reinterpret_cast<float*>(out->getData());
    for (int i = 0; i < w * h; ++i) {
        data[i * 4 + 0] = color.r;
        data[i * 4 + 1] = color.g;
        data[i * 4 + 2] = color.b;
        data[i * 4 + 3] = color.a;
    }
    return out;
}

// Wraps the image as a single layer and takes the video size from it. The image is shared with the
// caller and not copied.
vl::timeline::VideoData video(const std::shared_ptr<vl::image::Image>& image) {
    vl::timeline::VideoData out;
    out.size = image->getSize();
    vl::timeline::VideoLayer layer;
    layer.image = image;
    out.layers.push_back(layer);
    return out;
}

//! Pixels read back, top row first.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<float> data;

    Color4f at(int x, int y) const {
        // OpenGL returns the bottom row first, so the row is turned round: with a height of 20, y
        // 0 reads row 19 and y 19 reads row 0. The coordinates are not checked and must lie inside
        // the image.
        const float* p = data.data() + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
        return Color4f(p[0], p[1], p[2], p[3]);
    }

    //! Saves the pixels as an 8-bit PNG for a person to look at, scaled up.
    void save(const QString& name) const {
        QImage image(w, h, QImage::Format_RGBA8888);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Color4f c = at(x, y);
                // Float pixels may lie outside 0 to 1, so they are clamped before scaling: 1.2
                // gives 255 and 0.5 gives 128.
                const auto byte = [](float v) {
                    return static_cast<int>(std::lround(std::clamp(v, 0.F, 1.F) * 255.F));
                };
                image.setPixel(x, y, qRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
            }
        }
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        // The aspect ratio is ignored on purpose: a ramp 7 pixels wide and 8 high becomes 512 by
        // 64, wide bars that can be seen. The folder is made first, as saving an image does not
        // create it.
        image.scaled(std::max(w, 512), std::max(h, 64), Qt::IgnoreAspectRatio)
            .save(QString(MIRELO_TEST_OUTPUT_DIR) + "/" + name);
    }
};

// The sRGB curve from linear light: a straight part near black, then a power curve. Both give
// about 0.0405 at the switch point.
double srgbEncode(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// The Rec. 709 curve, also with a straight part near black; both parts give about 0.081 at 0.018.
double rec709Encode(double v) {
    return v < 0.018 ? v * 4.5 : 1.099 * std::pow(v, 0.45) - 0.099;
}

// Turns a logarithmic code value into linear light, scaled so that 95/1023 gives 0 and 685/1023
// gives 1. Lower inputs come out negative and higher ones above 1, for example about 1.9 at 0.75.
double cineonDecode(double v) {
    const double black = std::pow(10.0, (95.0 - 685.0) / 300.0);
    return (std::pow(10.0, (1023.0 * v - 685.0) / 300.0) - black) / (1.0 - black);
}

// Joins two bases whose methods differ only in case: setUp() and tearDown() belong to the viewer
// environment, SetUp() and TearDown() to the GL test. The environment is set up first and taken
// down last.
class ViewerColourGLTest : public mirelo::test::GLTest,
                           public mirelo::viewertest::ViewerEnvironment {
protected:
    void SetUp() override {
        setUp();
        GLTest::SetUp();
        // The base class may skip the test. The renderer then stays null, and TearDown() still
        // runs, where resetting a null pointer does nothing.
        if (IsSkipped()) {
            return;
        }
        render = vl::timeline_gl::Render::create(context);
    }

    void TearDown() override {
        // The renderer was created from the fixture's context, so it is released before the GL
        // base class is torn down.
        render.reset();
        GLTest::TearDown();
        tearDown();
    }

    //! Draws the videos with the colour controller's options and the compare options into a
    //! float target and reads it back.
    Pixels draw(const std::vector<vl::timeline::VideoData>& videos,
                const vl::timeline::CompareOptions& compare = {}) {
        OcioController* colour = GetOcioController();
        // Both the boxes and the target size depend on the compare mode: two 40 by 20 videos need
        // 80 by 20 side by side and 40 by 40 one above the other.
        const auto boxes = vl::timeline::getBoxes(compare.mode, videos);
        const auto size = vl::timeline::getRenderSize(compare.mode, videos);
        vl::gl::OffscreenBufferOptions options;
        // A float target keeps the results free of 8-bit steps, which at about 0.0039 are larger
        // than the 0.003 tolerance of the LUT test.
        options.colorPixelType = vl::image::PixelType::RGBA_F32;
        options.stencilBits = vl::gl::OffscreenStencil::_8;
        auto target = vl::gl::OffscreenBuffer::create(size, options);
        Pixels out;
        // The binding lasts until the end of the function, so glReadPixels() below still reads
        // from this target.
        vl::gl::OffscreenBufferBinding binding(target);
        vl::timeline::RenderOptions renderOptions;
        renderOptions.colorBuffer = vl::image::PixelType::RGBA_F32;
        render->begin(size, renderOptions);
        render->setOCIOOptions(colour->GetOCIOOptions());
        render->setLUTOptions(colour->GetLUTOptions());
        render->drawVideo(videos, boxes, {}, {}, compare);
        render->end();
        out.w = size.w;
        out.h = size.h;
        out.data.resize(static_cast<size_t>(size.w) * size.h * 4);
        // Rows are read without padding, which the index in Pixels::at() relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_FLOAT, out.data.data());
        return out;
    }

    std::shared_ptr<vl::timeline_gl::Render> render;
};

TEST_F(ViewerColourGLTest, TestConfigurationViewAndSecondaryLutOnKnownPixels) {
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath = defaultConfigPath();
    ASSERT_TRUE(colour->LoadConfig(writeTestConfig()));
    // A linear input and no look leave the view as the only colour step, and "Half" multiplies by
    // 0.5. The expected values are then simple sums.
    ASSERT_TRUE(colour->SetInput(std::string("linear")));
    ASSERT_TRUE(colour->SetLook(std::string("")));
    ASSERT_EQ("Main", colour->activeDisplay);
    ASSERT_EQ("Half", colour->activeView);
    // 0.5 + 0.5 x: applied after the view it gives 0.5 + 0.25 x, before it 0.25 + 0.25 x.
    const std::string offset =
        writeFile("offset.spi1d", "Version 1\nFrom 0.0 1.0\nLength 2\nComponents 1\n{\n"
                                  "    0.5\n    1.0\n}\n");
    const std::vector<float> values = {0.F, 0.2F, 0.4F, 0.8F};
    const auto frame = video(rampImage(values));

    // The expected pixel is lift + scale * x. For 0.8 the view alone gives 0.4; the LUT after it
    // gives 0.5 + 0.5 * 0.4 = 0.7, and the LUT before it gives (0.5 + 0.5 * 0.8) * 0.5 = 0.45.
    const struct {
        const char* what;
        std::string lut;
        LUTOrder order;
        float scale;
        float lift;
    } cases[] = {
        {"view only", "", LUTOrder::PostColorConfig, 0.5F, 0.F},
        {"LUT after the view", offset, LUTOrder::PostColorConfig, 0.25F, 0.5F},
        {"LUT before the view", offset, LUTOrder::PreColorConfig, 0.25F, 0.25F},
    };
    for (const auto& c : cases) {
        colour->SetLUTPath(c.lut);
        colour->SetLUTOrder(c.order);
        const Pixels pixels = draw({frame});
        // One output pixel per value, so no scaling can blend neighbours. A wrong width stops the
        // test before pixels are read by index.
        ASSERT_EQ(4, pixels.w);
        for (size_t x = 0; x < values.size(); ++x) {
            const Color4f p = pixels.at(static_cast<int>(x), 0);
            const float expected = c.lift + c.scale * values[x];
            EXPECT_NEAR(expected, p.r, 0.003F) << c.what << " at " << values[x];
            EXPECT_NEAR(expected, p.b, 0.003F) << c.what << " at " << values[x];
            EXPECT_NEAR(1.F, p.a, 0.001F) << c.what;
        }
    }
}

TEST_F(ViewerColourGLTest, BuiltInDefaultConfigurationConvertsWithItsGeneratedLuts) {
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath = defaultConfigPath();
    colour->SetupFromEnviroment();
    ASSERT_EQ("sRGB", colour->activeInput);

    const std::vector<float> values = {0.F, 0.05F, 0.18F, 0.435F, 0.5F, 0.75F, 1.F};
    const auto frame = video(rampImage(values, 8));
    // The expected value goes from the input to linear light and then through the view's curve.
    // For "Gamma2.2" to "rec709", 0.5 becomes about 0.218 and then about 0.454. When input and
    // view are the same, the value has to come back unchanged.
    const struct {
        const char* input;
        const char* view;
        double (*expected)(double);
    } cases[] = {
        {"sRGB", "sRGB", [](double v) { return v; }},
        {"linear", "sRGB", srgbEncode},
        {"linear", "rec709", rec709Encode},
        {"Cineon", "sRGB", [](double v) { return srgbEncode(cineonDecode(v)); }},
        {"Gamma2.2", "rec709", [](double v) { return rec709Encode(std::pow(v, 2.2)); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(colour->SetInput(std::string(c.input)));
        ASSERT_TRUE(colour->SetOutput(std::string(c.view)));
        const Pixels pixels = draw({frame});
        for (size_t x = 0; x < values.size(); ++x) {
            const double expected = c.expected(values[x]);
            // Mainly concerns "Cineon": 0 and 0.05 lie below its black and come out negative,
            // while 0.75 and 1 come out above 1. The values 0.18, 0.435 and 0.5 are still
            // compared.
            if (expected < 0.0 || expected > 1.0) {
                // Outside the display's range the tables' domains end.
                continue;
            }
            // The ramp has equal colour channels, so green stands for all three.
            EXPECT_NEAR(expected, pixels.at(static_cast<int>(x), 0).g, 0.004)
                << c.input << " to " << c.view << " at " << values[x];
        }
        if (std::string("linear") == c.input && std::string("sRGB") == c.view) {
            pixels.save("default-config-linear-to-srgb.png");
        }
    }
}

TEST_F(ViewerColourGLTest, CompareModesFromTheControllerDrawAAndB) {
    CompareController* compare = GetCompareController();
    // The two colours share no channel: red in the result can only come from A and blue only from
    // B. An even overlay thus gives 0.5 in both, and the difference gives 1 in both.
    const Color4f red(1.F, 0.F, 0.F, 1.F);
    const Color4f blue(0.F, 0.F, 1.F, 1.F);
    const auto a = video(solidImage(40, 20, red));
    const auto b = video(solidImage(40, 20, blue));
    const struct {
        CompareMode mode;
        int w;
        int h;
        // Colours at the left and right quarters of the middle row.
        Color4f left;
        Color4f right;
    } cases[] = {
        {CompareMode::A, 40, 20, red, red},
        {CompareMode::B, 40, 20, blue, blue},
        {CompareMode::Wipe, 40, 20, red, blue},
        {CompareMode::Overlay, 40, 20, Color4f(0.5F, 0.F, 0.5F, 1.F),
         Color4f(0.5F, 0.F, 0.5F, 1.F)},
        {CompareMode::Difference, 40, 20, Color4f(1.F, 0.F, 1.F, 1.F), Color4f(1.F, 0.F, 1.F, 1.F)},
        {CompareMode::Horizontal, 80, 20, red, blue},
        {CompareMode::Vertical, 40, 40, red, red},
    };
    for (const auto& c : cases) {
        // Starts from the controller's current options and changes only the mode, so the wipe and
        // overlay settings are the controller's own.
        vl::timeline::CompareOptions options = compare->compareOptions->get();
        options.mode = c.mode;
        compare->SetCompareOptions(true, false, options);
        // Draws with what the controller holds after the call, so the path through
        // SetCompareOptions() is tested too.
        const Pixels pixels = draw({a, b}, compare->compareOptions->get());
        const std::string what(vl::timeline::getLabel(c.mode));
        ASSERT_EQ(c.w, pixels.w) << what;
        ASSERT_EQ(c.h, pixels.h) << what;
        // Samples a quarter of the way down, row 5 of 20 or row 10 of 40. In the vertical mode
        // both points therefore lie in the upper picture, which is A.
        const Color4f left = pixels.at(c.w / 4, c.h / 4);
        const Color4f right = pixels.at(c.w * 3 / 4, c.h / 4);
        EXPECT_NEAR(c.left.r, left.r, 0.01F) << what;
        EXPECT_NEAR(c.left.b, left.b, 0.01F) << what;
        EXPECT_NEAR(c.right.r, right.r, 0.01F) << what;
        EXPECT_NEAR(c.right.b, right.b, 0.01F) << what;
        if (CompareMode::Vertical == c.mode) {
            // Row 30 of 40 lies in the lower picture, which has to be B.
            const Color4f bottom = pixels.at(c.w / 2, c.h * 3 / 4);
            EXPECT_NEAR(1.F, bottom.b, 0.01F) << "B below A";
        }
        if (CompareMode::Wipe == c.mode) {
            pixels.save("compare-wipe.png");
        }
    }
}

} // namespace

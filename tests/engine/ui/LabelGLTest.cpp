/*
 * Draws a label into an offscreen buffer with the real renderer and compares the pixels with a
 * picture computed on the CPU. The test runs the host's event passes by hand, reads the buffer
 * back, flips it and saves a screenshot. It then blends the font system's glyph images at the
 * positions the layout should give and counts the pixels that differ.
 */
#include "tests/engine/gl/GLTestSupport.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/ui/Label.h"

#include "engine/timeline_gl/Render.h"

#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vl::ui;
using mirelo::test::TestWidget;
using mirelo::test::TestWindow;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

// The buffer, the window frame and the screenshot header share this size, so saveScreenshot()
// needs exactly width * height * 4 bytes.
constexpr int width = 240;
constexpr int height = 80;

//! Writes the RGBA pixels (top row first) as a PNG beside the other test output.
void saveScreenshot(const std::vector<uint8_t>& rgba, const std::string& name) {
    const std::filesystem::path dir = MIRELO_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    const auto ppm = dir / (name + ".ppm");
    {
        // The enclosing scope closes the stream, so the file is completely written before the
        // converter reads it.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // Binary PPM holds three bytes per pixel, so the alpha byte of each group of four is
            // left out.
            out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
        }
    }
    if (mirelo::test::haveProgram("convert")) {
        const auto png = dir / (name + ".png");
        // The PPM is removed only after a successful conversion; otherwise it stays as the
        // screenshot.
        if (0 == mirelo::test::run("convert '" + ppm.string() + "' '" + png.string() + "'")) {
            std::filesystem::remove(ppm);
        }
    }
}

} // namespace

using LabelGLTest = mirelo::test::GLTest;

TEST_F(LabelGLTest, GlyphsLandWhereTheLayoutPutThem) {
    auto style = Style::create(context);
    auto fontSystem = context->getSystem<vl::image::FontSystem>();
    auto render = vl::timeline_gl::Render::create(context);
    vl::gl::OffscreenBufferOptions options;
    options.colorPixelType = vl::image::PixelType::RGBA_U8;
    auto buffer = vl::gl::OffscreenBuffer::create(vl::math::Size2<int>(width, height), options);
    // The binding lives to the end of the test, so it spans both the drawing and the glReadPixels
    // call.
    vl::gl::OffscreenBufferBinding binding(buffer);

    auto window = TestWindow::create(context);
    window->setBackgroundRole(ColorRole::Window);
    // A window gives its direct children its own box, so the label goes one level down to keep the
    // geometry set below.
    auto holder = TestWidget::create("holder", context, window, nullptr);
    auto label = Label::create("Review 42", context, holder);
    label->setMarginRole(SizeRole::MarginSmall);
    label->setFontRole(FontRole::Title);

    // The host's passes: tick, size hints, layout, clip, draw.
    const Box2<int> frame(0, 0, width, height);
    tickEventRecursive(window, true, true, TickEvent(style, nullptr, fontSystem));
    sizeHintEventRecursive(window, SizeHintEvent(style, nullptr, fontSystem, 1.F));
    window->setGeometry(frame);
    label->setGeometry(Box2<int>(30, 10, 200, 60));
    window->clip(frame);
    ASSERT_TRUE(hasDrawUpdate(window));
    render->begin(vl::math::Size2<int>(width, height));
    render->setClipRectEnabled(true);
    drawEventRecursive(window, frame, DrawEvent(style, nullptr, render, fontSystem));
    render->setClipRectEnabled(false);
    render->end();

    std::vector<uint8_t> pixels(width * height * 4);
    // With an alignment of 1 the rows are packed without padding, which the row arithmetic below
    // relies on at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> rgba(pixels.size());
    // OpenGL returns the bottom row first. Output row 0 is therefore copied from row 79, and so on
    // upwards.
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + (height - 1 - y) * width * 4, width * 4,
                    rgba.begin() + y * width * 4);
    }
    saveScreenshot(rgba, "LabelGlyphsLandWhereTheLayoutPutThem");

    // Where the layout puts the text: left in the geometry, centred vertically, inside the
    // margin, on the font's baseline. The picture the glyphs should leave is built here from
    // the same glyph images: white blended over the window grey by each glyph in turn.
    const auto font = style->getFontRole(FontRole::Title, 1.F);
    const auto metrics = fontSystem->getMetrics(font);
    const auto hint = label->getSizeHint();
    const int x = 30 + 5;
    const int y = 10 + 60 / 2 - hint.h / 2 + 5 + metrics.ascender;
    std::vector<float> expected(width * height, .2F);
    std::vector<float> coverage(width * height, 0.F);
    int pen = 0;
    int32_t rsbPrev = 0;
    int drawn = 0;
    for (const auto& glyph : fontSystem->getGlyphs("Review 42", font)) {
        ASSERT_TRUE(glyph);
        // Corrects the pen by one pixel from the side bearing deltas of neighbouring glyphs. A
        // previous value of 40 and a current one of 0 give 40, which is above 32, so the pen moves
        // back by 1.
        const int32_t d = rsbPrev - glyph->lsbDelta;
        pen += d > 32 ? -1 : (d < -31 ? 1 : 0);
        rsbPrev = glyph->rsbDelta;
        // The space leaves no pixels but still advances the pen below.
        if (glyph->image && glyph->image->getWidth() > 0) {
            const int x0 = x + pen + glyph->offset.x;
            const int y0 = y - glyph->offset.y;
            const int gw = glyph->image->getWidth();
            const uint8_t* data = glyph->image->getData();
            for (int j = 0; j < glyph->image->getHeight(); ++j) {
                for (int i = 0; i < gw; ++i) {
                    const float c = data[j * gw + i] / 255.F;
                    const int k = (y0 + j) * width + x0 + i;
                    coverage[k] = std::max(coverage[k], c);
                    // Blending in turn matters where glyphs overlap. Half coverage over the .2
                    // background gives .2 * .5 + .5 = .6.
                    expected[k] = expected[k] * (1.F - c) + c;
                }
            }
            ++drawn;
        }
        pen += glyph->advance;
    }
    // "Review" has six visible glyphs and "42" has two; the space is not counted.
    ASSERT_EQ(8, drawn);

    int lit = 0;
    int wrong = 0;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Text and background are both neutral, so the red channel is enough.
            const float value = rgba[(j * width + i) * 4] / 255.F;
            // The atlas sampling softens the coverage a little; a glyph one pixel off would
            // be wrong by most of the contrast.
            if (std::abs(expected[j * width + i] - value) > .12F) {
                ++wrong;
            }
            if (coverage[j * width + i] > .5F) {
                ++lit;
            }
        }
    }
    // Guards the comparison itself: if the expected picture had no glyphs, an empty rendering
    // would match it.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(0, wrong);
}

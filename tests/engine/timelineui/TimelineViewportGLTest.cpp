/*
 * Draws a timeline viewport and checks the outcome, using either a recording renderer that logs
 * draw calls or a GL renderer whose output is read back from an offscreen buffer. The fixture puts
 * the viewport in a test window. Its cycle() runs the tick, size, clip and draw passes in order,
 * so a test changes settings first, cycles, and only then looks at the log, the picker colours or
 * the pixels. The GL tests also leave a screenshot beside the other test output.
 */
#include "tests/engine/gl/GLTestSupport.h"
#include "tests/engine/timelineui/ViewportTestSupport.h"
#include "tests/engine/ui/UITestSupport.h"

#include "engine/timeline_gl/Render.h"

#include "engine/gl/OffscreenBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vl;
using mirelo::test::RecordRender;
using mirelo::test::TestWindow;
using mirelo::test::viewport::movies;
using timelineui::TimelineViewport;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

// The window, the offscreen target, the read-back and the PPM header share this size. The tests
// also hold numbers worked out from 160 x 90, such as the zoom of 2.5 for the movie, so changing
// it means working those out again.
constexpr int width = 160;
constexpr int height = 90;

//! Writes the RGBA pixels (top row first) as a PNG beside the other test output.
void saveScreenshot(const std::vector<uint8_t>& rgba, const std::string& name) {
    const std::filesystem::path dir = MIRELO_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    const auto ppm = dir / (name + ".ppm");
    {
        // The stream has its own scope so that it is flushed and closed before convert reads the
        // file.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        // P6 holds three bytes per pixel, so each step passes four bytes and writes three,
        // dropping alpha.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
        }
    }
    if (mirelo::test::haveProgram("convert")) {
        const auto png = dir / (name + ".png");
        // The PPM is removed only after a conversion that returned 0. Without convert, or when it
        // fails, the PPM stays as the screenshot.
        if (0 == mirelo::test::run("convert '" + ppm.string() + "' '" + png.string() + "'")) {
            std::filesystem::remove(ppm);
        }
    }
}

class TimelineViewportGLTest : public mirelo::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be tested here
        // before anything is created. TearDown() runs even then, and its resets do nothing on null
        // pointers.
        if (IsSkipped()) {
            return;
        }
        style = ui::Style::create(context);
        fontSystem = context->getSystem<image::FontSystem>();
        window = TestWindow::create(context);
        viewport = TimelineViewport::create(context, window);
    }

    void TearDown() override {
        // Released in reverse order of creation, and before the base fixture is taken down.
        viewport.reset();
        window.reset();
        GLTest::TearDown();
    }

    //! The host's passes with the given renderer; the window's own picture goes to "target"
    //! when one is given.
    void cycle(const std::shared_ptr<timeline::IRender>& render,
               const std::shared_ptr<gl::OffscreenBuffer>& target = nullptr) {
        const Box2<int> frame(0, 0, width, height);
        // Size hints come before the geometry, and geometry and clip before the draw, since each
        // pass works on what the earlier ones left in the widgets.
        ui::tickEventRecursive(window, true, true, ui::TickEvent(style, nullptr, fontSystem));
        ui::sizeHintEventRecursive(window, ui::SizeHintEvent(style, nullptr, fontSystem, 1.F));
        window->setGeometry(frame);
        window->clip(frame);
        // Held outside the if so that the target stays bound from begin() to end(). Without a
        // target the current binding is left alone, which is enough for the recording renderer.
        std::unique_ptr<gl::OffscreenBufferBinding> binding;
        if (target) {
            binding = std::make_unique<gl::OffscreenBufferBinding>(target);
        }
        render->begin(math::Size2<int>(width, height));
        ui::drawEventRecursive(window, frame, ui::DrawEvent(style, nullptr, render, fontSystem));
        render->end();
    }

    //! The window's pixels, top row first.
    std::vector<uint8_t> readWindow(const std::shared_ptr<gl::OffscreenBuffer>& target) {
        gl::OffscreenBufferBinding binding(target);
        std::vector<uint8_t> pixels(width * height * 4);
        // Rows are packed without padding, as the row arithmetic below expects.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<uint8_t> rgba(pixels.size());
        for (int y = 0; y < height; ++y) {
            // GL returns the bottom row first, so the rows are turned over: output row 0 comes
            // from source row 89, at byte 89 * 640 = 56960.
            std::copy_n(pixels.begin() + (height - 1 - y) * width * 4, width * 4,
                        rgba.begin() + y * width * 4);
        }
        return rgba;
    }

    std::shared_ptr<gl::OffscreenBuffer> makeTarget() {
        gl::OffscreenBufferOptions options;
        options.colorPixelType = image::PixelType::RGBA_U8;
        return gl::OffscreenBuffer::create(math::Size2<int>(width, height), options);
    }

    std::shared_ptr<timeline::Player> makePlayer(const std::string& file) {
        // Has to come before the timeline is created, which opens the movie through the context.
        mirelo::test::viewport::addMovieReading(context);
        return timeline::Player::create(timeline::Timeline::create(file, context), context);
    }

    std::shared_ptr<ui::Style> style;
    std::shared_ptr<image::FontSystem> fontSystem;
    std::shared_ptr<TestWindow> window;
    std::shared_ptr<TimelineViewport> viewport;
};

} // namespace

TEST_F(TimelineViewportGLTest, RendersOnlyWhenSomethingChanged) {
    auto record = RecordRender::create(context);
    // A "rect" call is the background being rendered into the viewport's buffer; a "texture" call
    // is that buffer being drawn in the window. Counting them apart tells a render from a mere
    // redraw. Calls pile up in the log, so it is cleared before each later cycle.
    auto backgrounds = [&] { return record->of("rect").size(); };
    cycle(record);
    EXPECT_EQ(1U, backgrounds());
    EXPECT_EQ(1U, record->of("texture").size());
    // Nothing to fit without video: the view keeps its zoom.
    EXPECT_TRUE(viewport->hasFrameView());
    EXPECT_EQ(1.0, viewport->getViewZoom());
    EXPECT_TRUE(record->of("video").empty());
    EXPECT_EQ(Box2<int>(0, 0, width, height), record->of("texture")[0].box);

    // Equal options render once; each draw still shows the buffer.
    timeline::BackgroundOptions bg;
    bg.color0 = image::Color4f(0.F, .5F, 0.F, 1.F);
    // The first pass changes the background and renders once. The second sets equal values again,
    // so it must log no "rect" but still one "texture".
    for (int i = 0; i < 2; ++i) {
        record->calls.clear();
        viewport->setBackgroundOptions(bg);
        viewport->setOCIOOptions(timeline::OCIOOptions());
        viewport->setCompareOptions(timeline::CompareOptions());
        cycle(record);
        EXPECT_EQ(i == 0 ? 1U : 0U, backgrounds()) << i;
        EXPECT_EQ(1U, record->of("texture").size()) << i;
    }
    // New pickers redraw without rendering and publish one colour per position.
    std::vector<image::Color4f> colors;
    auto observer = observer::ListObserver<image::Color4f>::create(
        viewport->observeColorPickers(),
        [&colors](const std::vector<image::Color4f>& value) { colors = value; });
    record->calls.clear();
    viewport->setColorPickers({Vector2i(1, 1), Vector2i(100, 80)});
    // Asked before cycle(), so that the request seen is there ahead of the passes and not an
    // effect of them.
    EXPECT_TRUE(viewport->getUpdates() & static_cast<int>(ui::Update::Draw));
    cycle(record);
    EXPECT_EQ(0U, backgrounds());
    // The recording renderer leaves the buffer as cleared; the colours are read from it.
    ASSERT_EQ(2U, colors.size());
    // A new colour buffer type renders again.
    record->calls.clear();
    // The viewport starts with RGBA_U8, so this is a real change of type and not an equal value
    // that would be skipped.
    viewport->setColorBuffer(image::PixelType::RGBA_F32);
    cycle(record);
    EXPECT_EQ(1U, backgrounds());
}

// Compares two paths to the same colour: the picker's value, read from the viewport's float
// buffer, and the byte that reaches the 8-bit window target. A vertical flip in either path shows
// up, because the gradient runs from red at the top to blue at the bottom.
TEST_F(TimelineViewportGLTest, APickerReadsTheColourTheWindowShows) {
    auto render = timeline_gl::Render::create(context);
    auto target = makeTarget();
    timeline::BackgroundOptions bg;
    bg.type = timeline::BackgroundType::Gradient;
    bg.color0 = image::Color4f(1.F, 0.F, 0.F, 1.F);
    bg.color1 = image::Color4f(0.F, 0.F, 1.F, 1.F);
    viewport->setBackgroundOptions(bg);
    viewport->setColorBuffer(image::PixelType::RGBA_F32);
    std::vector<image::Color4f> colors;
    auto observer = observer::ListObserver<image::Color4f>::create(
        viewport->observeColorPickers(),
        [&colors](const std::vector<image::Color4f>& value) { colors = value; });
    // Rows 5 and 84 mirror each other in a height of 90, so a picker that counted rows from the
    // bottom would swap the first two colours.
    const std::vector<Vector2i> picks = {Vector2i(5, 5), Vector2i(5, height - 6), Vector2i(80, 45)};
    viewport->setColorPickers(picks);
    cycle(render, target);
    const auto rgba = readWindow(target);
    saveScreenshot(rgba, "ViewportGradientPickers");
    // Fatal, because the loop indexes colors by the picks.
    ASSERT_EQ(picks.size(), colors.size());
    for (size_t i = 0; i < picks.size(); ++i) {
        // Rows are top first, as in the picker positions: (80, 45) is at byte (45 * 160 + 80) * 4
        // = 29120.
        const uint8_t* shown = &rgba[(picks[i].y * width + picks[i].x) * 4];
        // The tolerance of .02 is about five steps of 255, room for rounding to 8 bits. Green is 0
        // at both ends of the gradient, so red and blue are enough.
        EXPECT_NEAR(shown[0] / 255.F, colors[i].r, .02F) << i;
        EXPECT_NEAR(shown[2] / 255.F, colors[i].b, .02F) << i;
    }
    // Red along the top, blue along the bottom.
    EXPECT_GT(colors[0].r, .9F);
    EXPECT_GT(colors[1].b, .9F);
}

TEST_F(TimelineViewportGLTest, FramesAPlayingMovieAndCountsDroppedFrames) {
    auto& media = movies();
    if (!media.ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    auto render = timeline_gl::Render::create(context);
    auto target = makeTarget();
    auto player = makePlayer(media.solid);
    viewport->setPlayer(player);
    // The frame must have arrived before the cycle, or there would be no picture to fit or to pick
    // from.
    ASSERT_TRUE(mirelo::test::viewport::showFrame(player, 0.0));
    std::vector<image::Color4f> colors;
    auto observer = observer::ListObserver<image::Color4f>::create(
        viewport->observeColorPickers(),
        [&colors](const std::vector<image::Color4f>& value) { colors = value; });
    viewport->setColorPickers({Vector2i(width / 2, height / 2), Vector2i(2, 45)});
    cycle(render, target);
    // 64 x 32 fitted into 160 x 90: zoom 2.5, centred.
    EXPECT_DOUBLE_EQ(2.5, viewport->getViewZoom());
    EXPECT_EQ(Vector2i(0, 5), viewport->getViewPos());
    const auto rgba = readWindow(target);
    saveScreenshot(rgba, "ViewportSolidMovie");
    const uint8_t* centre = &rgba[(height / 2 * width + width / 2) * 4];
    // The bounds are loose because the movie is stored as lossy MJPEG, so pure red need not come
    // back as exactly 255, 0, 0.
    EXPECT_GT(centre[0], 230);
    EXPECT_LT(centre[1], 25);
    EXPECT_LT(centre[2], 25);
    ASSERT_EQ(2U, colors.size());
    EXPECT_GT(colors[0].r, .9F);
    // Above the picture, the black background.
    const uint8_t* top = &rgba[(2 * width + 80) * 4];
    // Row 2 is in the band of rows 0 to 4 that the fitted picture leaves free.
    EXPECT_LT(top[0], 10);

    // Removing the player clears the video: the next render shows the background only.
    viewport->setPlayer(nullptr);
    cycle(render, target);
    // The same red byte was above 230 while the movie was shown.
    EXPECT_LT(readWindow(target)[(height / 2 * width + width / 2) * 4], 10);

    // Rendered frames 0, 1, 4 of the counter: one jump, one dropped frame.
    auto counter = makePlayer(media.counter);
    viewport->setPlayer(counter);
    // Each frame is drawn before the next is sought, since the count follows rendered frames.
    // Going from 1 to 4 leaves out frames 2 and 3 yet must count as 1: jumps are counted, not
    // missing frames.
    for (double frame : {0.0, 1.0, 4.0}) {
        ASSERT_TRUE(mirelo::test::viewport::showFrame(counter, frame));
        cycle(render, target);
    }
    EXPECT_EQ(1U, viewport->getDroppedFrames());
    // A new start of playback counts again from 0 at the next frame.
    counter->setPlayback(timeline::Playback::Forward);
    // Stopped at once, so that the seek below decides which frame is shown.
    counter->setPlayback(timeline::Playback::Stop);
    ASSERT_TRUE(mirelo::test::viewport::showFrame(counter, 10.0));
    cycle(render, target);
    // Going from 4 to 10 is itself a jump. A count of 0 shows that the restart dropped both the
    // old total and the last frame it compares with.
    EXPECT_EQ(0U, viewport->getDroppedFrames());
}

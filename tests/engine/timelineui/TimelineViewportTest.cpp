/*
 * Calls the viewport's event handlers and setters directly, with no window and no drawing, and
 * checks zoom, position, frame view, wipe and frame rate. The fixture logs what the viewport
 * reports through its callbacks, so tests can check how often a change is reported as well as its
 * value. Tests that need a picture or a player's clock use the shared ffmpeg movies and are
 * skipped when those could not be made.
 */
#include "tests/engine/timelineui/ViewportTestSupport.h"

#include "engine/ui/Style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vl;
using mirelo::test::viewport::movies;
using timelineui::TimelineViewport;
using vl::math::Box2;
using vl::math::Vector2i;

namespace {

// Events take modifiers as an int bit mask, so the enum values are cast once here and can be
// joined, as in ctrl | alt.
constexpr int ctrl = static_cast<int>(ui::KeyModifier::Control);
constexpr int alt = static_cast<int>(ui::KeyModifier::Alt);
constexpr int shift = static_cast<int>(ui::KeyModifier::Shift);

class TimelineViewportTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = system::Context::create();
        viewport = TimelineViewport::create(context);
        // The widget lies away from the origin, so event positions and positions inside it differ:
        // (150, 80) is (50, 30) inside. A handler that forgot to subtract the corner would fail
        // the position checks.
        viewport->setGeometry(Box2<int>(100, 50, 200, 100));
        viewport->setFrameViewCallback([this](bool value) { frameViews.push_back(value); });
        viewport->setViewPosAndZoomCallback(
            [this](const Vector2i&, double zoom) { zooms.push_back(zoom); });
    }

    void scroll(float y, int modifiers, const Vector2i& pos = Vector2i(150, 80)) {
        ui::ScrollEvent event(math::Vector2f(0.F, y), modifiers, pos);
        viewport->scrollEvent(event);
        // The event is local, so its answer is copied out for the test to read.
        accepted = event.accept;
    }

    bool key(ui::Key key, int modifiers = 0) {
        ui::KeyEvent event(key, modifiers, Vector2i());
        viewport->keyPressEvent(event);
        return event.accept;
    }

    void move(int x, int y) {
        ui::MouseMoveEvent event(Vector2i(x, y), Vector2i());
        viewport->mouseMoveEvent(event);
    }

    std::shared_ptr<timeline::Player> makePlayer(const std::string& file) {
        mirelo::test::viewport::addMovieReading(context);
        return timeline::Player::create(timeline::Timeline::create(file, context), context);
    }

    // Declared before the viewport, so on destruction this reference is released after the
    // viewport's.
    std::shared_ptr<system::Context> context;
    std::shared_ptr<TimelineViewport> viewport;
    std::vector<bool> frameViews;
    std::vector<double> zooms;
    bool accepted = false;
};

} // namespace

TEST_F(TimelineViewportTest, StartsFramedWithTheScrollAreaHint) {
    EXPECT_EQ("vl::ui::TimelineViewport", viewport->getObjectName());
    EXPECT_TRUE(viewport->hasFrameView());
    EXPECT_EQ(1.0, viewport->getViewZoom());
    EXPECT_EQ(image::PixelType::RGBA_U8, viewport->getColorBuffer());
    EXPECT_EQ(ui::Stretch::Expanding, viewport->getHStretch());
    auto style = ui::Style::create(context);
    // No font system is passed, so the hint must not depend on measuring text.
    viewport->sizeHintEvent(ui::SizeHintEvent(style, nullptr, nullptr, 1.5F));
    EXPECT_EQ(math::Size2i(300, 300), viewport->getSizeHint());
}

TEST_F(TimelineViewportTest, WheelZoomsAboutTheCursor) {
    // The factor is |y| * 1.1, multiplied in for a positive y and divided out for a negative one.
    // Two steps at once therefore give 2.2, not 1.1 * 1.1 = 1.21.
    struct Case {
        float y;
        double zoom;
    };
    // The cursor at (150, 80) is (50, 30) inside the widget.
    for (const Case& c :
         {Case{1.F, 1.1}, Case{-1.F, 1 / 1.1}, Case{2.F, 2.2}, Case{-2.F, 1 / 2.2}}) {
        // Each case starts from the same view, so zooms don't build up. The log is cleared
        // afterwards to leave only what the wheel reports.
        viewport->setViewPosAndZoom(Vector2i(10, 20), 1.0);
        zooms.clear();
        scroll(c.y, 0);
        EXPECT_TRUE(accepted) << c.y;
        EXPECT_DOUBLE_EQ(c.zoom, viewport->getViewZoom()) << c.y;
        // The point under the cursor stays put: new = cursor + (old - cursor) * zoom. For 2.2 that
        // is 50 - 40 * 2.2 = -38 and 30 - 10 * 2.2 = 8. The cast cuts off the fraction, so for 1 /
        // 2.2 an x of 31.8 becomes 31.
        EXPECT_EQ(Vector2i(static_cast<int>(50 + (10 - 50) * c.zoom),
                           static_cast<int>(30 + (20 - 30) * c.zoom)),
                  viewport->getViewPos())
            << c.y;
        // One wheel event must report exactly one change.
        EXPECT_EQ(std::vector<double>{c.zoom}, zooms) << c.y;
    }
    // Frame view went off once, at the first change.
    EXPECT_EQ(std::vector<bool>{false}, frameViews);
    EXPECT_FALSE(viewport->hasFrameView());

    // A sideways wheel keeps the zoom; Shift+wheel is not taken.
    const double zoom = viewport->getViewZoom();
    // With y = 0 the factor |y| * 1.1 would be 0, and multiplying or dividing by it would ruin the
    // zoom. The event is still taken.
    scroll(0.F, 0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(zoom, viewport->getViewZoom());
    EXPECT_TRUE(std::isfinite(viewport->getViewZoom()));
    scroll(1.F, shift);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(zoom, viewport->getViewZoom());
    // Ctrl+wheel without a player is taken and does nothing else.
    scroll(1.F, ctrl);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(zoom, viewport->getViewZoom());
}

TEST_F(TimelineViewportTest, KeysZoomOnlyWithoutModifiers) {
    // The cursor is at the widget's corner, (0, 0) inside it, so zooming about it leaves the view
    // position at (0, 0) for the last check of this test.
    ui::MouseMoveEvent at(Vector2i(100, 50), Vector2i());
    viewport->mouseMoveEvent(at);
    EXPECT_TRUE(key(ui::Key::Equal));
    EXPECT_EQ(2.0, viewport->getViewZoom());
    EXPECT_TRUE(key(ui::Key::Minus));
    EXPECT_TRUE(key(ui::Key::Minus));
    // 1 becomes 2, then 1, then .5: the keys double and halve, unlike the wheel's 1.1.
    EXPECT_EQ(.5, viewport->getViewZoom());
    EXPECT_TRUE(key(ui::Key::_0));
    EXPECT_EQ(1.0, viewport->getViewZoom());
    // Several zooms have happened, but frame view is reported only when it changes.
    EXPECT_EQ((std::vector<bool>{false}), frameViews);
    for (int modifiers : {shift, ctrl, alt, 8}) {
        EXPECT_FALSE(key(ui::Key::Equal, modifiers)) << modifiers;
        EXPECT_FALSE(key(ui::Key::Backspace, modifiers)) << modifiers;
    }
    EXPECT_EQ(1.0, viewport->getViewZoom());
    EXPECT_FALSE(key(ui::Key::A));
    EXPECT_TRUE(key(ui::Key::Backspace));
    EXPECT_TRUE(viewport->hasFrameView());
    // The Backspace presses with modifiers left no entry here; only the plain one turned frame
    // view on again.
    EXPECT_EQ((std::vector<bool>{false, true}), frameViews);
    ui::KeyEvent release(ui::Key::A, shift, Vector2i());
    viewport->keyReleaseEvent(release);
    // Releases are taken whatever the key and modifiers, though a press of the same key was
    // refused.
    EXPECT_TRUE(release.accept);

    viewport->viewZoomIn();
    EXPECT_EQ(2.0, viewport->getViewZoom());
    // About the centre (100, 50): the origin moves away from it.
    EXPECT_EQ(Vector2i(-100, -50), viewport->getViewPos());
}

TEST_F(TimelineViewportTest, ZoomsThatAreNotPositiveOrFiniteAreIgnored) {
    // NaN compares false with everything, so a test for zoom <= 0 alone would let it through;
    // infinity is positive and would pass as well. Both setters have to refuse each value.
    for (double zoom : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        viewport->setViewZoom(zoom, Vector2i(10, 10));
        viewport->setViewPosAndZoom(Vector2i(5, 5), zoom);
        EXPECT_EQ(1.0, viewport->getViewZoom()) << zoom;
    }
    // A refused zoom must also leave frame view on and report nothing.
    EXPECT_TRUE(frameViews.empty());
    EXPECT_TRUE(zooms.empty());
    // Zoom steps still work afterwards.
    viewport->viewZoomOut();
    // Half of 1 shows that no bad value was kept, since a stored NaN would spoil every later step.
    EXPECT_EQ(.5, viewport->getViewZoom());
}

TEST_F(TimelineViewportTest, CtrlDragPansAndAltDragMovesTheWipe) {
    auto& media = movies();
    if (!media.ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    auto player = makePlayer(media.solid);
    // The wipe centre is a fraction of the picture's size, so a player with video has to be set
    // first.
    viewport->setPlayer(player);
    std::vector<timeline::CompareOptions> compares;
    viewport->setCompareCallback(
        [&compares](const timeline::CompareOptions& value) { compares.push_back(value); });

    // Ctrl+Alt starts a pan, not a wipe.
    viewport->setViewPosAndZoom(Vector2i(3, 4), 1.0);
    ui::MouseClickEvent press(0, ctrl | alt, Vector2i(110, 60));
    viewport->mousePressEvent(press);
    EXPECT_TRUE(press.accept);
    move(130, 65);
    // The drag from (110, 60) to (130, 65) adds (20, 5) to the starting position (3, 4).
    EXPECT_EQ(Vector2i(23, 9), viewport->getViewPos());
    EXPECT_TRUE(compares.empty());
    ui::MouseClickEvent release(0, 0, Vector2i(130, 65));
    viewport->mouseReleaseEvent(release);
    // After the release the same kind of move must no longer pan.
    move(150, 90);
    EXPECT_EQ(Vector2i(23, 9), viewport->getViewPos());

    // A wipe at the corner of the 64 x 32 picture puts the centre at (1, 1).
    viewport->setViewPosAndZoom(Vector2i(0, 0), 1.0);
    ui::MouseClickEvent wipe(0, alt, Vector2i(100, 50));
    viewport->mousePressEvent(wipe);
    move(100, 50);
    move(100 + 64, 50 + 32);
    // The press reports nothing by itself; each of the two moves reports once. The second is (64,
    // 32) inside the picture, and divided by its size of 64 x 32 that is (1, 1).
    ASSERT_EQ(2U, compares.size());
    EXPECT_FLOAT_EQ(0.F, compares[0].wipeCenter.x);
    EXPECT_FLOAT_EQ(0.F, compares[0].wipeCenter.y);
    EXPECT_FLOAT_EQ(1.F, compares[1].wipeCenter.x);
    EXPECT_FLOAT_EQ(1.F, compares[1].wipeCenter.y);
    viewport->mouseReleaseEvent(release);

    // Another button starts nothing.
    ui::MouseClickEvent right(-1, ctrl, Vector2i(110, 60));
    viewport->mousePressEvent(right);
    move(190, 90);
    EXPECT_EQ(Vector2i(0, 0), viewport->getViewPos());
    EXPECT_EQ(2U, compares.size());
    viewport->mouseReleaseEvent(release);

    // Ctrl+wheel steps the player one frame at its rate.
    scroll(1.F, ctrl);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(opentime::RationalTime(1.0, 24.0), player->getCurrentTime());
    scroll(-1.F, ctrl);
    EXPECT_EQ(opentime::RationalTime(0.0, 24.0), player->getCurrentTime());
}

TEST_F(TimelineViewportTest, FramesPerSecondOnASteppedClock) {
    auto& media = movies();
    if (!media.ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    // Set before the viewport gets its player, so its measuring starts at 0 seconds on this clock.
    // The destructor puts the real clock back even when a fatal check leaves the test early.
    mirelo::test::viewport::SteppedClock clock;
    auto player = makePlayer(media.counter);
    // Counts the player's video lists as the viewport sees them.
    size_t updates = 0;
    auto counter = observer::ListObserver<timeline::VideoData>::create(
        player->observeCurrentVideo(),
        [&updates](const std::vector<timeline::VideoData>&) { ++updates; });
    // The viewport's first update is the one its observer makes at once.
    updates = 1;
    viewport->setPlayer(player);
    clock.at(.5);
    double frame = 0.0;
    // Counts updates, not frames, because the rate depends on the number of video lists received.
    // The bound of 47 is the last frame of the 48-frame counter; it ends the loop if updates fail
    // to come, and the check after it then reports that.
    while (updates < 24 && frame < 47.0) {
        frame += 1.0;
        ASSERT_TRUE(mirelo::test::viewport::showFrame(player, frame));
    }
    ASSERT_EQ(24U, updates);
    // 24 updates are not yet enough for a rate, even though the clock has moved on.
    EXPECT_EQ(0.0, viewport->getFPS());
    clock.at(1.25);
    ASSERT_TRUE(mirelo::test::viewport::showFrame(player, frame + 1.0));
    ASSERT_EQ(25U, updates);
    // The 25th update completes the measurement: 25 / 1.25 s = 20. Counting the 24 gaps between
    // updates would give 19.2.
    EXPECT_DOUBLE_EQ(20.0, viewport->getFPS());

    viewport->setPlayer(nullptr);
    // Without a player the old rate must not linger.
    EXPECT_EQ(0.0, viewport->getFPS());
    EXPECT_EQ(0U, viewport->getDroppedFrames());
}

/*
 * Checks the Qt viewport widget from outside, as an application uses it: through its meta-object,
 * through synthetic wheel, mouse and key events, and through the signals it sends back. The
 * fixture builds a fresh context, style and shown 160 x 90 widget for each test, and the tests add
 * a player on a generated movie where they need one. Input is handled inside the call that sends
 * it, so its effect is checked at once, while fitting, playback and colour picking need the event
 * loop to run first. Signal spies accumulate over a whole test, so each count depends on the steps
 * before it.
 */
#include "engine/qtwidget/TimelineViewport.h"

#include "QtWidgetTestSupport.h"
#include "tests/engine/timelineui/ViewportTestSupport.h"

#include "engine/qt/System.h"
#include "engine/qt/TimelinePlayer.h"

#include "engine/ui/Style.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::qtwidget::app;
using mirelo::test::viewport::movies;

namespace {

class QtTimelineViewportTest : public ::testing::Test {
protected:
    // The display check comes before app(), which would otherwise fall back to the offscreen
    // platform when DISPLAY is empty. The application object must in turn exist before the widget
    // is constructed, as Qt demands for every QWidget.
    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty()) {
            MIRELO_SKIP_MISSING() << "The viewport needs a display (Xvfb) for OpenGL";
        }
        app();
        context = system::Context::create();
        qt::init(qt::DefaultSurfaceFormat::Unset, context);
        mirelo::test::viewport::addMovieReading(context);
        style = ui::Style::create(context);
        viewport = std::make_unique<qtwidget::TimelineViewport>(style, context);
        viewport->resize(160, 90);
        viewport->show();
        // A failure here ends SetUp, and GoogleTest then leaves out the test body but still runs
        // TearDown, which copes with members that were never filled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewport.get()));
        settle();
    }

    // The widget goes before the context it was built with.
    void TearDown() override {
        viewport.reset();
        context.reset();
    }

    // Runs the event loop for at least 100 ms with no condition to end it early. That serves both
    // to let deferred work happen and to show that no surplus signal follows.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(10);
        }
    }

    // The delta is in Qt's eighths of a degree, so 120 is one 15 degree notch of a common wheel.
    // sendEvent delivers synchronously, so callers can check the result on the next line. The
    // default position is the centre of the widget.
    void wheel(int delta, Qt::KeyboardModifiers modifiers, const QPoint& pos = QPoint(80, 45)) {
        QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport.get(), &event);
    }

    // Needs movies().ok, which the tests check before they call it. The Qt wrapper is held in a
    // QSharedPointer because that is what the setPlayer slot takes.
    QSharedPointer<qt::TimelinePlayer> makePlayer() {
        auto player =
            timeline::Player::create(timeline::Timeline::create(movies().solid, context), context);
        return QSharedPointer<qt::TimelinePlayer>(new qt::TimelinePlayer(player, context));
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::Style> style;
    std::unique_ptr<qtwidget::TimelineViewport> viewport;
};

} // namespace

// Pins the names, order and kinds of the widget's own signals and slots; starting at
// methodOffset() leaves out those inherited from its base classes.
TEST_F(QtTimelineViewportTest, MetaMethodsInOrder) {
    const QMetaObject* meta = viewport->metaObject();
    EXPECT_STREQ("vl::qtwidget::TimelineViewport", meta->className());
    // These are compared as text, and moc keeps the qualification written in the declaration.
    // Connections by name therefore depend on whether a type is spelled with its vl:: prefix.
    const std::vector<std::string> expected = {
        "compareOptionsChanged(vl::timeline::CompareOptions)",
        "viewPosAndZoomChanged(vl::math::Vector2i,double)",
        "frameViewChanged(bool)",
        "fpsChanged(double)",
        "droppedFramesChanged(size_t)",
        "colorPickerChanged(vl::image::Color4f)",
        "setOCIOOptions(timeline::OCIOOptions)",
        "setLUTOptions(timeline::LUTOptions)",
        "setImageOptions(std::vector<timeline::ImageOptions>)",
        "setDisplayOptions(std::vector<timeline::DisplayOptions>)",
        "setCompareOptions(timeline::CompareOptions)",
        "setBackgroundOptions(timeline::BackgroundOptions)",
        "setColorBuffer(image::PixelType)",
        "setPlayer(QSharedPointer<qt::TimelinePlayer>)",
        "setViewPosAndZoom(vl::math::Vector2i,double)",
        "setViewZoom(double,vl::math::Vector2i)",
        "setViewZoom(double)",
        "setFrameView(bool)",
        "viewZoom1To1()",
        "viewZoomIn()",
        "viewZoomOut()",
    };
    std::vector<std::string> got;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        got.push_back(meta->method(i).methodSignature().toStdString());
    }
    EXPECT_EQ(expected, got);
    // Indices count from the first own method: 0 to 5 are the six signals, 6 is the first slot,
    // setOCIOOptions, and 15 is the setViewZoom that takes a focus as its second parameter.
    EXPECT_EQ(QMetaMethod::Signal, meta->method(meta->methodOffset() + 5).methodType());
    EXPECT_EQ(QMetaMethod::Slot, meta->method(meta->methodOffset() + 6).methodType());
    EXPECT_EQ(QList<QByteArray>{"focus"},
              QList<QByteArray>{meta->method(meta->methodOffset() + 15).parameterNames()[1]});
    // The names are known to the meta-type system, so connections by name can queue them.
    for (const char* name :
         {"vl::math::Vector2i", "timeline::OCIOOptions", "std::vector<timeline::ImageOptions>",
          "image::PixelType", "QSharedPointer<qt::TimelinePlayer>", "vl::image::Color4f"}) {
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    }
    EXPECT_EQ(QSize(200, 200), viewport->sizeHint());
}

TEST_F(QtTimelineViewportTest, WheelAndDragsThroughTheContainer) {
    if (!movies().ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    auto player = makePlayer();
    viewport->setPlayer(player);
    QSignalSpy views(viewport.get(), &qtwidget::TimelineViewport::viewPosAndZoomChanged);
    QSignalSpy frameViews(viewport.get(), &qtwidget::TimelineViewport::frameViewChanged);
    QSignalSpy compares(viewport.get(), &qtwidget::TimelineViewport::compareOptionsChanged);
    // The fit takes the smaller ratio: 160 / 64 = 2.5 across against 90 / 32 = 2.8125 down.
    // Clearing the view spy below drops what the fit emitted; the other two spies are not cleared,
    // so their later counts include this wait.
    settle();
    // The fit has run: zoom 2.5 for 64 x 32 in 160 x 90.
    EXPECT_DOUBLE_EQ(2.5, viewport->viewZoom());
    EXPECT_TRUE(viewport->hasFrameView());
    views.clear();

    QTest::mouseMove(viewport.get(), QPoint(80, 45));
    wheel(120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(2.5 * 1.1, viewport->viewZoom());
    // One notch multiplies the zoom by 1.1, giving 2.75, and emits one signal whose second
    // argument is the zoom. It also leaves the frame view, which the other spy records.
    ASSERT_EQ(1, views.size());
    EXPECT_DOUBLE_EQ(2.5 * 1.1, views[0][1].toDouble());
    ASSERT_EQ(1, frameViews.size());
    EXPECT_FALSE(frameViews[0][0].toBool());
    wheel(-120, Qt::NoModifier);
    // The opposite notch divides by 1.1 again, so rounding calls for a tolerance. Being back at
    // the fitted zoom does not turn the frame view on again, hence still one signal.
    EXPECT_NEAR(2.5, viewport->viewZoom(), 1e-9);
    EXPECT_EQ(1, frameViews.size());

    // Ctrl steps the player one frame.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(opentime::RationalTime(1.0, 24.0), player->player()->getCurrentTime());

    // A right drag with Ctrl neither pans nor wipes.
    const math::Vector2i pos = viewport->viewPos();
    views.clear();
    QTest::mousePress(viewport.get(), Qt::RightButton, Qt::ControlModifier, QPoint(40, 40));
    QTest::mouseMove(viewport.get(), QPoint(90, 60));
    QTest::mouseRelease(viewport.get(), Qt::RightButton, Qt::ControlModifier, QPoint(90, 60));
    EXPECT_EQ(pos, viewport->viewPos());
    EXPECT_EQ(0, views.size());
    EXPECT_EQ(0, compares.size());
    // A left drag with Ctrl pans, one signal per toolkit move: the drag's, and the one the
    // container makes to the release position.
    QTest::mousePress(viewport.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(40, 40));
    QTest::mouseMove(viewport.get(), QPoint(50, 45));
    QTest::mouseRelease(viewport.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 45));
    // The shift from (40, 40) to (50, 45) is applied once, although two signals arrive: the
    // release is at the point already reached and adds nothing.
    EXPECT_EQ(math::Vector2i(pos.x + 10, pos.y + 5), viewport->viewPos());
    EXPECT_EQ(2, views.size());
    // Alt drags the wipe.
    QTest::mousePress(viewport.get(), Qt::LeftButton, Qt::AltModifier, QPoint(40, 40));
    QTest::mouseMove(viewport.get(), QPoint(60, 40));
    QTest::mouseRelease(viewport.get(), Qt::LeftButton, Qt::AltModifier, QPoint(60, 40));
    // None had come before this drag. The move and the release are at the same point, so both
    // signals must carry equal options.
    ASSERT_EQ(2, compares.size());
    EXPECT_EQ(compares[0][0].value<timeline::CompareOptions>(),
              compares[1][0].value<timeline::CompareOptions>());

    // Backspace frames again, one signal.
    QTest::keyClick(viewport.get(), Qt::Key_Backspace);
    // The first entry is from the wheel zoom, the second from this key. The pan in between added
    // none, since the frame view was already off.
    ASSERT_EQ(2, frameViews.size());
    EXPECT_TRUE(frameViews[1][0].toBool());
    EXPECT_TRUE(viewport->hasFrameView());

    // The slot with a zoom alone zooms about (0, 0).
    viewport->setViewPosAndZoom(math::Vector2i(10, 10), 1.0);
    // Doubling the zoom about the origin doubles the distance from it, so (10, 10) becomes (20,
    // 20). A focus at any other point would give a different position.
    viewport->setViewZoom(2.0);
    EXPECT_EQ(math::Vector2i(20, 20), viewport->viewPos());
}

TEST_F(QtTimelineViewportTest, ValuesAndPickersComeBackAsSignals) {
    if (!movies().ok) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the test movies";
    }
    QSignalSpy fps(viewport.get(), &qtwidget::TimelineViewport::fpsChanged);
    QSignalSpy dropped(viewport.get(), &qtwidget::TimelineViewport::droppedFramesChanged);
    QSignalSpy pickers(viewport.get(), &qtwidget::TimelineViewport::colorPickerChanged);
    auto player = makePlayer();
    viewport->setPlayer(player);
    player->setPlayback(timeline::Playback::Forward);
    // Waits up to about 1.5 s and stops at the first rate reported, so a slow start is tolerated.
    for (int i = 0; i < 150 && fps.isEmpty(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_EQ(1, fps.size());
    EXPECT_GT(fps[0][0].toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(fps[0][0].toDouble(), viewport->getFPS());
    player->setPlayback(timeline::Playback::Stop);

    // Pickers set on the hosted viewport come back as the first colour of each new list:
    // the movie's red at the centre.
    auto hosted = std::dynamic_pointer_cast<timelineui::TimelineViewport>(viewport->getWidget());
    ASSERT_TRUE(hosted);
    // Two pickers are set but one signal is expected, since a signal stands for a list and not for
    // each colour in it.
    hosted->setColorPickers({math::Vector2i(80, 45), math::Vector2i(1, 1)});
    for (int i = 0; i < 100 && pickers.isEmpty(); ++i) {
        QTest::qWait(10);
    }
    // The extra wait would expose a repeated signal for colours that have not changed.
    settle();
    ASSERT_EQ(1, pickers.size());
    const auto color = pickers[0][0].value<image::Color4f>();
    EXPECT_GT(color.r, .9F);
    EXPECT_LT(color.g, .1F);
    // Checks the drawn picture separately from the picked value; 230 of 255 is about the same .9
    // threshold.
    const QImage image = viewport->grabFramebuffer();
    EXPECT_GT(image.pixelColor(80, 45).red(), 230);

    // Emptied player: 0 frames per second, signalled once.
    const int droppedBefore = dropped.size();
    // The values are read straight after the call, so the reset must happen within it and not at a
    // later render.
    viewport->setPlayer({});
    EXPECT_EQ(0.0, viewport->getFPS());
    EXPECT_EQ(0U, viewport->getDroppedFrames());
    // One signal from playback and one from the reset, so no other rate may have been reported in
    // between.
    ASSERT_EQ(2, fps.size());
    EXPECT_EQ(0.0, fps[1][0].toDouble());
    // An upper bound, because whether playback dropped frames varies from run to run, and a count
    // already at 0 need not be signalled again.
    EXPECT_LE(dropped.size(), droppedBefore + 1);
    // The next render shows the background only, a new colour under the picker.
    for (int i = 0; i < 100 && pickers.size() < 2; ++i) {
        QTest::qWait(10);
    }
    // The pickers are still set on the hosted viewport, so the changed picture alone brings the
    // second signal.
    ASSERT_EQ(2, pickers.size());
    EXPECT_LT(pickers[1][0].value<image::Color4f>().r, .05F);
}

// The timeline strip under the viewer and the full-screen controls on a 100-frame movie, in the
// real window on the display: the strip follows playback and seeks where it is clicked; in
// full screen the pointer at the bottom shows the controls, whose play button plays.
#include "movieloadedwindow.h"

#include "app/media/mediacontroller.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/sidepanel/timelineslider.h"

#include <QMouseEvent>

namespace {

using movieloaded::settle;
using movieloaded::waitFor;

//! 100 frames: 4 s at 25 frames a second.
QString hundredFrameMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("strip-hundred.mov");
    if (QFile::exists(file)) {
        return file;
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            "testsrc2=size=640x360:rate=25:duration=4", "-c:v", "mjpeg", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

template <typename Target>
void sendMouse(Target* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

class TimelineStripWalk : public movieloaded::MovieLoadedWindow {
protected:
    QString makeMovie() override { return hundredFrameMovie(); }
};

} // namespace

TEST_F(TimelineStripWalk, TheStripFollowsPlaybackAndSeeksWhereClicked) {
    MediaController* media = GetMediaController();
    ASSERT_TRUE(waitFor([&] { return 100 == media->GetNumberOfFrames(); }));
    TimelineSlider* slider = window->getTimelineSlider();
    ASSERT_TRUE(slider->isVisible());

    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() > 20; }));
    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return !media->IsMediaPlaying(); }));
    settle(300);
    const int frame = media->GetCurrentFrame();
    ASSERT_GT(frame, 0);
    ASSERT_LT(frame, 99);

    const QImage strip = slider->grab().toImage();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    strip.save(QString(MIRELO_TEST_OUTPUT) + "/timelinestrip-paused.png");
    window->getTimelineSlider()->parentWidget()->grab().save(QString(MIRELO_TEST_OUTPUT) +
                                                             "/timelinestrip-container.png");
    const int width = slider->contentsRect().width();
    const int played = static_cast<int>(static_cast<float>(frame) * (width / 99.0F));
    EXPECT_TRUE(near(QColor(102, 102, 102), strip.pixelColor(played, 5)))
        << played << " " << strip.pixelColor(played, 5).name().toStdString();
    EXPECT_TRUE(near(QColor(102, 102, 102), strip.pixelColor(played / 2, 5)));
    EXPECT_TRUE(near(QColor(50, 50, 50), strip.pixelColor(played + 1, 5)))
        << strip.pixelColor(played + 1, 5).name().toStdString();
    EXPECT_TRUE(near(QColor(50, 50, 50), strip.pixelColor(width - 2, 5)));

    // A click at three quarters of the strip seeks there.
    const int x = slider->width() * 3 / 4;
    const int target = static_cast<int>((100.0F / static_cast<float>(slider->width())) * x);
    sendMouse(slider, QEvent::MouseButtonPress, {x, 7}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseButtonRelease, {x, 7}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return target == media->GetCurrentFrame(); }))
        << target << " " << media->GetCurrentFrame();
}

TEST_F(TimelineStripWalk, InFullScreenThePointerAtTheBottomShowsTheControls) {
    MediaController* media = GetMediaController();
    window->showFullScreen();
    ASSERT_TRUE(waitFor([&] { return window->isFullScreen(); }, 5000));
    settle(500);
    FullScreenControls* controls = viewer->fullScreenControls;
    ASSERT_TRUE(controls);
    EXPECT_FALSE(controls->controlsShown);

    // Above the control area nothing shows; at the bottom the controls come.
    const int height = viewer->height();
    sendMouse(viewer, QEvent::MouseMove, {viewer->width() / 2, height / 3}, Qt::NoButton,
              Qt::NoButton);
    EXPECT_FALSE(controls->controlsShown);
    sendMouse(viewer, QEvent::MouseMove, {viewer->width() / 2, height - 5}, Qt::NoButton,
              Qt::NoButton);
    ASSERT_TRUE(controls->controlsShown);
    viewer->RenderFrame();
    settle(200);
    ASSERT_GT(controls->playButton->x, 0);

    // The play button plays; pressed again it pauses.
    EXPECT_FALSE(media->IsMediaPlaying());
    const QPoint play = controls->playButton->hitRect.center();
    sendMouse(viewer, QEvent::MouseButtonPress, play, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewer, QEvent::MouseButtonRelease, play, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return media->IsMediaPlaying(); }, 5000));
    sendMouse(viewer, QEvent::MouseButtonPress, play, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewer, QEvent::MouseButtonRelease, play, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return !media->IsMediaPlaying(); }, 5000));

    // The speed menu, open over the viewer.
    const QPoint speed = controls->speedButton->hitRect.center();
    sendMouse(viewer, QEvent::MouseButtonPress, speed, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewer, QEvent::MouseButtonRelease, speed, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(controls->speedMenu.open);
    controls->hideAfter += 60;
    viewer->RenderFrame();
    const QImage shot = screenshot("fullscreencontrols-speed-menu.png");
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(controls->controlsShown);
    EXPECT_TRUE(controls->speedMenu.open);

    window->showNormal();
    ASSERT_TRUE(waitFor([&] { return !window->isFullScreen(); }, 5000));
}

// The timeline strip under the viewer and the full-screen controls on a 100-frame movie, in the
// real window on the display: the strip follows playback and seeks where it is clicked; in
// full screen the pointer at the bottom shows the controls, whose play button plays; the engine
// strip turned on joins the window beside the viewer.
#include "movieloadedwindow.h"

#include "app/media/mediacontroller.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/sidepanel/timelineslider.h"

#include <engine/qtwidget/TimelineWidget.h>

#include "ui_mainwindow.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <set>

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

TEST_F(TimelineStripWalk, TurnedOnOverTheMovieTheEngineStripJoinsTheWindowBesideTheViewer) {
    // The strip is not in the window until it is first shown. When it joins, the window's
    // native window is made anew; the viewer's OpenGL window must live on inside it, and the
    // window stays full screen.
    ASSERT_TRUE(window->timelineWidget);
    EXPECT_EQ(nullptr, window->timelineWidget->parentWidget());
    QPointer<GLWidget> shown(viewer);
    GetApplicationState()->visualTimelineShowFullscreen = true;
    window->showFullScreen();
    ASSERT_TRUE(waitFor([&] { return window->isFullScreen(); }, 5000));
    settle(300);

    window->ui->visualTimelineToolButton->click();
    ASSERT_TRUE(waitFor([&] { return window->timelineWidget->isVisible(); }));
    EXPECT_EQ(window->timelinePage, window->timelineWidget->parentWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(1, window->getRenderTarget());
    QWindow* native = window->windowHandle();
    ASSERT_TRUE(native);
    EXPECT_TRUE(native->isAncestorOf(shown));
    EXPECT_TRUE(waitFor([&] { return window->isFullScreen(); }, 5000));

    // Out of full screen, the viewer goes on drawing the movie above the strip.
    window->showNormal();
    ASSERT_TRUE(waitFor([&] { return !window->isFullScreen(); }, 5000));
    MediaController* media = GetMediaController();
    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() > 10; }));
    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return shown->isExposed(); }));
    shown->RenderFrame();
    const QImage shot = screenshot("timelinestrip-joined.png");
    const qreal ratio = shot.devicePixelRatio();
    QWidget* viewerArea = window->viewerStack;
    const QRect viewerBox(viewerArea->mapTo(window.get(), QPoint(0, 0)) * ratio,
                          viewerArea->size() * ratio);
    // The test picture's colour bars: many different colours in the viewer's part.
    std::set<QRgb> colours;
    for (int y = viewerBox.top(); y < viewerBox.bottom(); y += 8) {
        for (int x = viewerBox.left(); x < viewerBox.right(); x += 8) {
            colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        }
    }
    EXPECT_GT(colours.size(), 8U);
    const QRect stripBox(window->timelineWidget->mapTo(window.get(), QPoint(0, 0)) * ratio,
                         window->timelineWidget->size() * ratio);
    EXPECT_GT(stripBox.top(), viewerBox.top());
    EXPECT_TRUE(shot.rect().contains(stripBox.center()));
}

TEST_F(TimelineStripWalk, AfterFullScreenAndBackTheStripStillShowsItsThumbnails) {
    // Preferences > Timeline > Visual Timeline on, then Ctrl+F twice: the strip leaves the
    // window for full screen and comes back, each time in a new OpenGL context.
    ASSERT_TRUE(window->timelineWidget);
    window->ui->visualTimelineToolButton->click();
    ASSERT_TRUE(waitFor([&] { return window->timelineWidget->isVisible(); }));
    vl::qtwidget::TimelineWidget* strip = window->timelineWidget;
    // The strip's picture in the window as the screen shows it.
    const auto stripShot = [&](const QString& name) {
        const QImage shot = screenshot(name);
        const qreal ratio = shot.devicePixelRatio();
        const QRect box(strip->mapTo(window.get(), QPoint(0, 0)) * ratio, strip->size() * ratio);
        return shot.copy(box);
    };
    // The clip's thumbnails: the test picture's many colours; the window around the strip
    // (an upside-down copy of it, say) has a few greys.
    const auto colours = [](const QImage& image) {
        std::set<QRgb> found;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 4) {
                found.insert(image.pixel(x, y) & 0xF0F0F0);
            }
        }
        return found.size();
    };
    QImage before;
    ASSERT_TRUE(waitFor(
        [&] {
            settle(100);
            before = stripShot("timelinestrip-before-full-screen.png");
            return colours(before) > 20;
        },
        20000))
        << "no thumbnails before full screen: " << colours(before);

    for (const bool full : {true, false}) {
        window->ui->actionFullscreen->trigger();
        ASSERT_TRUE(waitFor([&] { return window->isFullScreen() == full; }, 5000)) << full;
        settle(300);
    }
    // Drawn again after the change and while playing.
    MediaController* media = GetMediaController();
    const int start = media->GetCurrentFrame();
    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return media->GetCurrentFrame() > start + 10; }));
    media->TogglePlay();
    ASSERT_TRUE(waitFor([&] { return !media->IsMediaPlaying(); }));
    settle(300);
    const QImage after = stripShot("timelinestrip-after-full-screen.png");
    ASSERT_EQ(before.size(), after.size());
    EXPECT_GT(colours(after), 20U) << "the strip lost its thumbnails";
    // The same strip as before but for the playhead: most pixels alike.
    int alike = 0;
    int all = 0;
    for (int y = 0; y < after.height(); y += 2) {
        for (int x = 0; x < after.width(); x += 2) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                   std::abs(a.blue() - b.blue());
            alike += difference < 24 ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(alike, all * 9 / 10) << alike << " of " << all << " pixels as before full screen";
}

TEST_F(TimelineStripWalk, KeysTypedInTheScriptConsoleStayInIt) {
    // The player has the keyboard; Tools > Scripting opens the console, where a button has the
    // focus. The keyboard goes to the console: L and K typed there neither play nor pause.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    MediaController* media = GetMediaController();
    const int frame = media->GetCurrentFrame();
    window->on_actionScripting_triggered();
    QWidget* console = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "ScriptDialog") {
            console = top;
        }
    }
    ASSERT_TRUE(console);
    ASSERT_TRUE(waitFor([&] { return console->isVisible() && console->windowHandle(); }));
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == console->windowHandle(); }))
        << "the keyboard stayed with "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString()
                                           : std::string("no window"));
    // Typed as the keyboard types: into the window that has it.
    for (const Qt::Key key : {Qt::Key_L, Qt::Key_K, Qt::Key_L}) {
        if (QWindow* keyboard = QGuiApplication::focusWindow()) {
            QTest::keyClick(keyboard, key);
        }
    }
    settle(500);
    EXPECT_FALSE(media->IsMediaPlaying());
    EXPECT_EQ(frame, media->GetCurrentFrame());
    console->close();
}

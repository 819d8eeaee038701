#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/colourmeterdialog.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/fakes/httpstestserver.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include "ui_mainwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QSurfaceFormat>

namespace {

bool waitFor(const std::function<bool()>& condition) {
    return mirelo::test::waitUntil(condition, 20000);
}

//! A 2 s movie of four coloured quarters: red, green, blue and white.
QString quartersMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("window-quarters.mov");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                            "color=c=white:s=640x360:r=24:d=2", "-vf",
                            "drawbox=x=0:y=0:w=320:h=180:c=red:t=fill,"
                            "drawbox=x=320:y=0:w=320:h=180:c=lime:t=fill,"
                            "drawbox=x=0:y=180:w=320:h=180:c=blue:t=fill",
                            "-c:v", "mjpeg", "-q:v", "2", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

class MainWindowOnScreen : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "No display to open the window on";
        }
        QSurfaceFormat format;
        format.setVersion(4, 1);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setSwapInterval(0);
        format.setStencilBufferSize(8);
        QSurfaceFormat::setDefaultFormat(format);
        WindowTest::SetUp();
        // The release notes of this version count as read: no dialog over the screenshots.
        settings().setValue("Main/lastViewedWhatIsNew", "v1.0.5");
        settings().sync();
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }
    void TearDown() override {
        settings().remove("Main");
        settings().sync();
        WindowTest::TearDown();
        ResetVlrControllerForTests();
        context.reset();
    }

    static QSettings& settings() {
        static QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                               "DuruvaDezira");
        return store;
    }

    std::shared_ptr<vl::system::Context> context;
};

//! Whether some pixel inside the box is near the colour.
bool shows(const QImage& image, const QRect& box, const QColor& colour) {
    for (int y = box.top(); y <= box.bottom(); y += 4) {
        for (int x = box.left(); x <= box.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 &&
                std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24) {
                return true;
            }
        }
    }
    return false;
}

//! Makes the movie current and waits until the viewer shows its frame and the screen settled.
::testing::AssertionResult showMovie(MainWindow& window, const QString& movie) {
    PlaylistController::AddMovieArgs args(movie.toStdString());
    args.makeCurrent = true;
    if (GetPlaylistController()->AddMovie(args) < 0) {
        return ::testing::AssertionFailure() << "the movie was not added";
    }
    // The refresh switches to the viewer, which then shows the frame.
    if (!waitFor([&] { return 1 == window.getRenderTarget(); })) {
        return ::testing::AssertionFailure() << "the viewer page was not shown";
    }
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    if (!waitFor([&] {
            viewer->RenderFrame();
            return viewer->frameShown;
        })) {
        return ::testing::AssertionFailure() << "no frame was shown";
    }
    // A few more refreshes and repaints, so the screen holds the settled picture.
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 700; });
    return ::testing::AssertionSuccess();
}

//! The window as the screen shows it, saved for a person to look at; `viewer` is the viewer's
//! part of it. The screen is shared with other test programs, whose windows may cover this one
//! for a moment: the window is raised and grabbed again until the viewer shows the red quarter
//! of the test movie (or a few seconds have passed).
QImage screenshot(MainWindow& window, const QString& name, QRect& viewer) {
    QWidget* area = window.viewerStack;
    QImage shot;
    for (int attempt = 0; attempt < 30; ++attempt) {
        window.raise();
        window.activateWindow();
        QElapsedTimer settle;
        settle.start();
        waitFor([&] { return settle.elapsed() > 100; });
        shot = window.screen()->grabWindow(window.winId()).toImage();
        const qreal ratio = shot.devicePixelRatio();
        viewer = QRect(area->mapTo(&window, QPoint(0, 0)) * ratio, area->size() * ratio);
        if (shows(shot, viewer, QColor(255, 0, 0))) {
            break;
        }
    }
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
    return shot;
}

TEST_F(MainWindowOnScreen, OpenedOnAMovieTheViewerShowsItsFrame) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        GTEST_SKIP() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_EQ(0, window.getRenderTarget()) << "the start panel until media is open";

    ASSERT_TRUE(showMovie(window, movie));
    EXPECT_EQ("window-quarters.mov", window.windowTitle());
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_movie.png", box);

    // The viewer's part of the window shows the four quarters.
    ASSERT_TRUE(shot.rect().contains(box.center()));
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 255, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 0, 255)));
    EXPECT_TRUE(shows(shot, box, QColor(255, 255, 255)));
}

TEST_F(MainWindowOnScreen, TheColourMeterIsRefreshedByTheViewerOnlyWhileItIsShown) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        GTEST_SKIP() << "ffmpeg could not make the movie";
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(showMovie(window, movie));
    ViewController* view = GetViewController();
    GLWidget* viewer = view->GetRenderTarget();
    view->SetCurrentDrawingTool(0);
    view->previousPointerPosition = QPoint(60, 40);
    ColourMeterDialog* meter = window.colourMeterDialog;
    ASSERT_NE(nullptr, meter);
    const auto repaintFor = [&](int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        waitFor([&] {
            viewer->RenderFrame();
            return timer.elapsed() > milliseconds;
        });
    };
    repaintFor(200);
    EXPECT_EQ(0, meter->refreshCount);

    meter->show();
    ASSERT_TRUE(waitFor([&] { return meter->isVisible(); }));
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return meter->refreshCount > 0;
    }));
    QRect box;
    screenshot(window, "mainwindow_colour_meter.png", box);
    meter->hide();
    ASSERT_TRUE(waitFor([&] { return !meter->isVisible(); }));
    const int refreshes = meter->refreshCount;
    repaintFor(200);
    EXPECT_EQ(refreshes, meter->refreshCount);
}

TEST_F(MainWindowOnScreen, AfterConstructionTheStartUpShotsLeaveTheWindowReadyForAMovie) {
    const QString movie = quartersMovie();
    if (movie.isEmpty()) {
        GTEST_SKIP() << "ffmpeg could not make the movie";
    }
    // The side panel opens from its start-up shot.
    settings().setValue("Main/showSidebarOnStart", true);
    settings().sync();
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return window.ui->sidebar->isVisible(); }));
    EXPECT_FALSE(window.whatIsNewDialog->isVisible());
    EXPECT_FALSE(window.ui->toolButtonCopyKeyToClipboard->isVisible());

    ASSERT_TRUE(showMovie(window, movie));
    QRect box;
    const QImage shot = screenshot(window, "mainwindow_constructed.png", box);
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    // The side panel takes its part beside the viewer.
    EXPECT_GT(window.ui->sidebar->width(), 0);
    EXPECT_LT(box.width(), shot.width());
}

} // namespace

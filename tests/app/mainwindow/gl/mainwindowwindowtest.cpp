#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "app/dialogs/splashscreen.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/glwidget.h"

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
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }
    void TearDown() override {
        WindowTest::TearDown();
        ResetVlrControllerForTests();
        context.reset();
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

    PlaylistController::AddMovieArgs args(movie.toStdString());
    args.makeCurrent = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    // The refresh switches to the viewer, which then shows the frame.
    ASSERT_TRUE(waitFor([&] { return 1 == window.getRenderTarget(); }));
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    ASSERT_TRUE(waitFor([&] {
        viewer->RenderFrame();
        return viewer->frameShown;
    }));
    EXPECT_EQ("window-quarters.mov", window.windowTitle());
    // A few more refreshes and repaints, so the screen holds the settled picture.
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 700; });

    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(shot.save(QString(MIRELO_TEST_OUTPUT) + "/mainwindow_movie.png"));

    // The viewer's part of the window shows the four quarters.
    QWidget* area = window.viewerStack;
    const qreal ratio = shot.devicePixelRatio();
    const QRect box(area->mapTo(&window, QPoint(0, 0)) * ratio, area->size() * ratio);
    ASSERT_TRUE(shot.rect().contains(box.center()));
    EXPECT_TRUE(shows(shot, box, QColor(255, 0, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 255, 0)));
    EXPECT_TRUE(shows(shot, box, QColor(0, 0, 255)));
    EXPECT_TRUE(shows(shot, box, QColor(255, 255, 255)));
}

} // namespace

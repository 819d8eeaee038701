#pragma once

// The real main window on the display with a movie made by ffmpeg loaded and shown, for the
// cases that walk through its menus, keys and viewer as a user does.

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "app/core/surfaceformat.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/glwidget.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/qtwidget/Init.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTest>

#include <memory>

namespace movieloaded {

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return mirelo::test::waitUntil(condition, timeoutMs);
}

//! Lets the event loop run for a while.
inline void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() > ms; }, ms + 1000);
}

//! A 4 s movie at 24 frames per second (96 frames) of four coloured quarters (red, green,
//! blue, white) with a tone; empty when ffmpeg could not make it.
inline QString quartersMovie() {
    const QString file = QDir(mirelo::apptest::testHome()).filePath("loaded-quarters.mov");
    if (QFile::exists(file)) {
        return file;
    }
    if (!mirelo::test::makeFiles(
            mirelo::apptest::testHome().toStdString(),
            {"ffmpeg -y -v error -f lavfi -i color=c=white:s=640x360:r=24:d=4 -f lavfi -i "
             "sine=frequency=440:duration=4 -vf drawbox=x=0:y=0:w=320:h=180:c=red:t=fill,"
             "drawbox=x=320:y=0:w=320:h=180:c=lime:t=fill,"
             "drawbox=x=0:y=180:w=320:h=180:c=blue:t=fill -c:v mjpeg -q:v 2 -c:a pcm_s16le "
             "'{dir}/loaded-quarters.mov'"})) {
        return QString();
    }
    return file;
}

//! A case with the window shown and the movie current and on screen.
class MovieLoadedWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == "offscreen") {
            MIRELO_SKIP_MISSING() << "No display to open the window on";
        }
        movie = makeMovie();
        if (movie.isEmpty()) {
            MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
        }
        QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
        WindowTest::SetUp();
        // The engine as the program's main starts it: with its Qt widget layer, so the window
        // has its timeline strip.
        context = vl::system::Context::create();
        vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
        GetVlrController()->SetContext(context);

        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
        // A new user's first start shows the release notes once, when the windows made after the
        // start are made (in turns, the side panel's contents the last); this walk begins after
        // them.
        ASSERT_TRUE(waitFor([&] { return window->getSidebar()->isBuilt(); }, 20000));
        settle(200);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && top->isVisible() && qobject_cast<QDialog*>(top)) {
                top->close();
            }
        }
        PlaylistController::AddMovieArgs args(movie.toStdString());
        args.makeCurrent = true;
        ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
        ASSERT_TRUE(waitFor([&] { return 1 == window->getRenderTarget(); }));
        viewer = GetViewController()->GetRenderTarget();
        ASSERT_TRUE(waitFor([&] {
            viewer->RenderFrame();
            return viewer->frameShown;
        }));
        // Without a window manager the focus is the X server's to give, and a window another
        // test shows on the same display takes it: asked for again until this one has it.
        ASSERT_TRUE(waitFor(
            [&] {
                if (!window->isActiveWindow()) {
                    window->raise();
                    window->activateWindow();
                }
                return window->isActiveWindow();
            },
            30000));
        settle(300);
    }
    void TearDown() override {
        window.reset();
        WindowTest::TearDown();
        ResetVlrControllerForTests();
        context.reset();
    }

    //! The movie the case shows; empty when it cannot be made.
    virtual QString makeMovie() { return quartersMovie(); }

    //! The current item, read under the playlist's lock by the caller's lambda.
    template <typename Read>
    auto readItem(Read read) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        return read(*playlist->GetMovie(GetMediaController()->currentMovieId));
    }

    //! A key pressed on the window, made the active window first as a user's click would.
    void press(QKeyCombination key) {
        window->activateWindow();
        waitFor([&] { return window->isActiveWindow(); }, 5000);
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
    }

    float zoomFactor() {
        return readItem([](Movie& m) { return m.GetZoomModifier().zoomFactor(); });
    }

    //! Where a picture for a person to look at goes, in the test output folder (made when
    //! missing: a fresh build folder has none until a case makes it).
    static QString outputFile(const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        return QString(MIRELO_TEST_OUTPUT) + "/" + name;
    }

    //! The window as the screen shows it, saved under the test output for a person to look at.
    QImage screenshot(const QString& name) {
        window->raise();
        window->activateWindow();
        settle(300);
        const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
        EXPECT_TRUE(shot.save(outputFile(name)));
        return shot;
    }

    QString movie;
    std::shared_ptr<vl::system::Context> context;
    std::unique_ptr<MainWindow> window;
    GLWidget* viewer = nullptr;
};

} // namespace movieloaded

#pragma once

// The viewer window under a real display: a generated movie of four coloured quarters shown
// through the engine player, and the fixture that shows it and reads the window back. Included
// by the window tests of each file; each file names its own fixture after it.
#include "app/core/surfaceformat.h"
#include "app/viewer/glwidget.h"

#include "playermedia.h"
#include "viewerfixture.h"

#include "app/media/movie.h"
#include "app/output/outputdevicecontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "tests/app/support/apptestsupport.h"
#include "tests/app/viewer/viewertestsupport.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Log.h>
#include <engine/timeline/System.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

//! The four quarters of the generated frame, left to right and top to bottom.
const QColor quarterColours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                  QColor(255, 255, 255)};

//! A movie of 24 frames (320x180 unless asked otherwise) whose quarters are red, green, blue and
//! white, stored without chroma subsampling so the colours survive the encoding.
std::string quartersMovie(int width = 320, int height = 180) {
    static std::map<std::pair<int, int>, std::string> made;
    auto& path = made[{width, height}];
    if (!path.empty()) {
        return path;
    }
    const QString name = QString("quarters-%1x%2.mov").arg(width).arg(height);
    const int w = width / 2;
    const int h = height / 2;
    const QString command =
        QString("ffmpeg -y -v error -f lavfi -i color=c=white:s=%1x%2:r=24:d=1 -vf "
                "drawbox=x=0:y=0:w=%3:h=%4:c=red:t=fill,"
                "drawbox=x=%3:y=0:w=%3:h=%4:c=lime:t=fill,"
                "drawbox=x=0:y=%4:w=%3:h=%4:c=blue:t=fill -c:v png '{dir}/%5'")
            .arg(width)
            .arg(height)
            .arg(w)
            .arg(h)
            .arg(name);
    const QString home = mirelo::apptest::testHome();
    if (!mirelo::test::makeFiles(home.toStdString(), {command.toStdString()})) {
        return std::string();
    }
    const QString file = QDir(home).filePath(name);
    path = file.toStdString();
    return path;
}

bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class ViewerWindow : public ViewerTest {
protected:
    static void SetUpTestSuite() { QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false)); }

    void SetUp() override {
        ViewerTest::SetUp();
        if (QGuiApplication::platformName() == "offscreen") {
            MIRELO_SKIP_MISSING() << "No display to open the viewer window on";
        }
        ASSERT_FALSE(quartersMovie().empty()) << "ffmpeg could not make the movie";
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
        logObserver = vl::observer::ListObserver<vl::log::Item>::create(
            context->getSystem<vl::log::System>()->observeLog(),
            [this](const std::vector<vl::log::Item>& items) {
                for (const auto& item : items) {
                    log.push_back(item.message);
                }
            });
    }

    void TearDown() override {
        ResetViewControllerForTests();
        ResetCompareControllerForTests();
        ResetOcioControllerForTests();
        ResetOutputDeviceControllerForTests();
        logObserver.reset();
        ViewerTest::TearDown();
        ResetVlrControllerForTests();
        context.reset();
    }

    //! Makes an item current whose back end plays a generated movie.
    PlayerMedia* loadMovie(const std::string& path = quartersMovie()) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        auto* media = new PlayerMedia(path, context);
        MediaController* controller = GetMediaController();
        controller->currentMedia = media;
        controller->currentMovieId = movie->id;
        return media;
    }

    //! Shows the viewer at a size and waits until it has shown a complete frame.
    //! The loaded movie's viewer shown at 320x180 on the test's clock `now`, its swaps counted in
    //! `swaps`, its redraw period started.
    void startCountedRedrawPeriod(std::atomic<int64_t>& now, int& swaps) {
        loadMovie();
        GLWidget* window = GetViewController()->GetRenderTarget();
        window->SetClock([&now] { return now.load(); });
        showViewer(320, 180);
        QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
        GetViewController()->DisplayLinkStart();
    }

    GLWidget* showViewer(int width, int height) {
        ViewController* view = GetViewController();
        QWidget* container = view->GetRenderTargetWidget();
        container->resize(width, height);
        container->show();
        GLWidget* window = view->GetRenderTarget();
        EXPECT_TRUE(waitFor([window] { return window->isExposed() && window->isValid(); }));
        EXPECT_TRUE(waitFor([window] {
            window->RenderFrame();
            return window->frameShown;
        }));
        // One more repaint, so the frame read back is the settled one.
        repaint(window);
        return window;
    }

    //! Asks for one repaint and waits for its buffer swap.
    static bool repaint(GLWidget* window) {
        int swaps = 0;
        auto connection =
            QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
        window->RenderFrame();
        const bool swapped = waitFor([&swaps] { return swaps > 0; });
        QObject::disconnect(connection);
        EXPECT_TRUE(swapped);
        return swapped;
    }

    static void expectNear(const QColor& expected, const QColor& c) {
        EXPECT_NEAR(expected.red(), c.red(), 12);
        EXPECT_NEAR(expected.green(), c.green(), 12);
        EXPECT_NEAR(expected.blue(), c.blue(), 12);
    }

    static void expectQuarters(const QImage& image) {
        ASSERT_FALSE(image.isNull());
        const int w = image.width();
        const int h = image.height();
        const QPoint points[4][3] = {
            {{w / 4, h / 4}, {w / 10, h / 10}, {w / 2 - 8, h / 2 - 8}},
            {{3 * w / 4, h / 4}, {w - 8, 8}, {w / 2 + 8, h / 2 - 8}},
            {{w / 4, 3 * h / 4}, {8, h - 8}, {w / 2 - 8, h / 2 + 8}},
            {{3 * w / 4, 3 * h / 4}, {w - 8, h - 8}, {w / 2 + 8, h / 2 + 8}}};
        for (int q = 0; q < 4; ++q) {
            for (const QPoint& p : points[q]) {
                const QColor c = image.pixelColor(p);
                SCOPED_TRACE(QString("quarter %1 at %2,%3 is %4,%5,%6")
                                 .arg(q)
                                 .arg(p.x())
                                 .arg(p.y())
                                 .arg(c.red())
                                 .arg(c.green())
                                 .arg(c.blue())
                                 .toStdString());
                expectNear(quarterColours[q], c);
            }
        }
    }

    static void saveScreenshot(const QImage& image, const QString& name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        image.save(QString(MIRELO_TEST_OUTPUT) + "/" + name);
    }

    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::observer::ListObserver<vl::log::Item>> logObserver;
    std::vector<std::string> log;
};

//! The viewer window with the colour environment of the colour tests.
class ViewerPipeline : public ViewerWindow, public mirelo::viewertest::ViewerEnvironment {
protected:
    void SetUp() override {
        ViewerWindow::SetUp();
        if (!IsSkipped()) {
            ViewerEnvironment::setUp();
        }
    }
    void TearDown() override {
        ViewerEnvironment::tearDown();
        ViewerWindow::TearDown();
    }

    //! Makes the test configuration current with the input "linear" on the display "Main".
    bool useTestConfig() {
        OcioController* colour = GetOcioController();
        colour->defaultConfigPath = defaultConfigPath();
        return colour->LoadConfig(writeTestConfig()) && colour->SetInput(std::string("linear")) &&
               colour->SetDisplay(std::string("Main"));
    }
};

} // namespace

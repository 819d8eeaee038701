// Frames shown per second while the main window plays the player benchmark's 1080p24 H.264
// movie, with the colour meter hidden and then visible with the pointer over the viewer (the
// viewer then reads the pixel and the block around it after every repaint and refreshes the
// meter). A frame counts as shown when the viewer swaps a picture of a new player time. Each
// run plays the 10 s movie once from its start; the runs take turns, `runs` of each (3 by
// default):
//
//     bench_colour_meter [runs]
//
// It prints both rates and their ratio (the goal is at least 0.9). Needs a display (Xvfb is
// enough).
#include "PlayerBenchSupport.h"

#include "app/core/applicationstate.h"
#include "app/core/surfaceformat.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourmeterdialog.h"

#include <engine/qtwidget/Init.h>

#include <QApplication>
#include <QDialog>
#include <QSurfaceFormat>

#include <memory>

using namespace playerbench;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void runEvents(double forSeconds) {
    const auto t0 = Clock::now();
    while (seconds(t0) < forSeconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

//! One play of the movie from its start; the frames of new times the viewer swapped, per
//! second of playback.
double framesShownPerSecond(GLWidget* viewer) {
    MediaController* controller = GetMediaController();
    auto player = controller->GetEnginePlayer();
    controller->SendSetPlayState(0.0, 0, true);
    runEvents(0.5);
    std::set<int64_t> shown;
    auto connection = QObject::connect(viewer, &QOpenGLWindow::frameSwapped, [&] {
        if (!viewer->heldVideoData.empty()) {
            shown.insert(static_cast<int64_t>(viewer->heldVideoData[0].time.value()));
        }
    });
    const auto t0 = Clock::now();
    controller->SendSetPlayState(1.0, 0, true);
    double length = 0.0;
    while (seconds(t0) < 25.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (seconds(t0) > 1.0 && vl::timeline::Playback::Stop == player->getPlayback()) {
            break;
        }
    }
    length = seconds(t0);
    QObject::disconnect(connection);
    return static_cast<double>(shown.size()) / length;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
    QApplication app(argc, argv);

    std::filesystem::create_directories(mediaDir());
    const std::string movie = (mediaDir() / "h264_1080p24.mp4").string();
    if (!makeMovie(movie, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac")) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return 1;
    }
    auto context = vl::system::Context::create();
    vl::qtwidget::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    GetVlrController()->SetContext(context);
    GetApplicationState()->loop = false;

    int result = 0;
    {
        auto window = std::make_unique<MainWindow>();
        window->resize(1920, 1080);
        window->show();
        runEvents(1.0);
        // A new user's first start shows the release notes; they are closed first.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && top->isVisible() && qobject_cast<QDialog*>(top)) {
                top->close();
            }
        }
        PlaylistController::AddMovieArgs args(movie);
        args.makeCurrent = true;
        GetPlaylistController()->AddMovie(args);
        const auto t0 = Clock::now();
        GLWidget* viewer = nullptr;
        while (seconds(t0) < 20.0 && !(viewer && viewer->frameShown)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            viewer = GetViewController()->GetRenderTarget();
        }
        if (!viewer || !viewer->frameShown || !GetMediaController()->GetEnginePlayer()) {
            std::fprintf(stderr, "The movie is not shown\n");
            result = 1;
        } else {
            ColourMeterDialog* meter = window->colourMeterDialog;
            ViewController* view = GetViewController();
            std::vector<double> hidden;
            std::vector<double> visible;
            for (int i = 0; i < runs; ++i) {
                meter->hide();
                view->previousPointerPosition = QPoint(-1, -1);
                hidden.push_back(framesShownPerSecond(viewer));
                window->on_actionColour_Meter_triggered();
                view->previousPointerPosition = QPoint(viewer->width() / 2, viewer->height() / 2);
                visible.push_back(framesShownPerSecond(viewer));
            }
            meter->hide();
            std::sort(hidden.begin(), hidden.end());
            std::sort(visible.begin(), visible.end());
            const double h = hidden[hidden.size() / 2];
            const double v = visible[visible.size() / 2];
            std::printf("H.264 1080p24, frames shown per second (median of %d)\n", runs);
            std::printf("  colour meter hidden            %6.2f\n", h);
            std::printf("  colour meter shown, pointer in %6.2f  (%.2f of hidden; goal 0.90)\n", v,
                        h > 0.0 ? v / h : 0.0);
            std::fflush(stdout);
        }
    }
    ResetViewControllerForTests();
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    ResetVlrControllerForTests();
    return result;
}

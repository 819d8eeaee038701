// The media of the player benchmark (a 10 s 1080p24 H.264 movie, a 10 s 1080p ProRes 422 HQ
// movie and a 2048x1080 half-float ZIP OpenEXR sequence) opened and played through the
// application's media controller, beside the engine player alone in the same run:
//
//     bench_media_controller [EXR frame count] [warm repetitions]
//
// First frame: the time from MediaController::LoadMedia to the first frame shown (the current
// video holds a picture), against the time from creating the engine timeline and player to the
// same moment. "cold" is the first open of the file by that path in this run (the engine's
// first, so it also pays for reading the file from disc), "warm" the median of the opens after
// it (5 by default) and the fastest of them, the engine and the controller taking turns at going
// first; both wait for the picture the same way, a pass of their loop each millisecond. Items
// carry a thumbnail, as playlist items do once they were added, so the load does not draw one.
//
// Playback: each medium played forwards for its 10 s through the controller's play state (the
// Qt event loop running the controller's and the player's timers, as in the application),
// cold (playback asked for right after the load) and warm (once the cache holds its window),
// beside the engine player's own run of the player benchmark. It prints the frames shown and
// dropped, as the player benchmark counts them.

#include "PlayerBenchSupport.h"

#include "app/core/applicationstate.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/qt/System.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

using namespace playerbench;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool hasPicture(const std::vector<vl::timeline::VideoData>& video) {
    return !video.empty() && !video[0].layers.empty() && video[0].layers[0].image;
}

// The engine alone: timeline and player made as the engine back end makes them.
double engineFirstFrame(const std::string& file) {
    auto context = vl::system::Context::create();
    vl::timeline::init(context);
    const auto t0 = Clock::now();
    auto timelineObject = vl::timeline::Timeline::create(file, context);
    vl::timeline::PlayerOptions options;
    auto player = vl::timeline::Player::create(timelineObject, context, options);
    while (seconds(t0) < 20.0) {
        context->tick();
        player->tick();
        if (hasPicture(player->getCurrentVideo())) {
            return seconds(t0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1.0;
}

Movie* newItem(const std::string& file) {
    Movie* movie = GetPlaylistController()->NewMovie(file);
    movie->filePath = file;
    movie->isMovieFile = file.find(".exr") == std::string::npos;
    movie->thumbnail = QImage(256, 144, QImage::Format_RGB888);
    return movie;
}

// The media controller: LoadMedia, then the Qt event loop until a picture is current.
double controllerFirstFrame(const std::string& file) {
    Movie* movie = newItem(file);
    MediaController* controller = GetMediaController();
    const auto t0 = Clock::now();
    if (!controller->LoadMedia(movie->id, 0)) {
        return -1.0;
    }
    while (seconds(t0) < 20.0) {
        if (hasPicture(controller->currentMedia->Media_GetVideo(false))) {
            const double out = seconds(t0);
            controller->UnloadMedia(0);
            return out;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    controller->UnloadMedia(0);
    return -1.0;
}

// Forward playback once through the controller, counted as the player benchmark counts.
Result controllerPlay(const std::string& file, bool warm) {
    Result out;
    Movie* movie = newItem(file);
    MediaController* controller = GetMediaController();
    if (!controller->LoadMedia(movie->id, 0)) {
        return out;
    }
    auto player = controller->GetEnginePlayer();
    out.frames = controller->GetNumberOfFrames();
    if (warm) {
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < limit && player->observeCacheInfo()->get().videoPercentage < 100.F) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    std::set<double> shown;
    const auto t0 = Clock::now();
    controller->SendSetPlayState(1.0, 0, true);
    const double length = out.frames / controller->GetTargetFramesPerSecond();
    Clock::time_point stopped;
    while (seconds(t0) < length + 10.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const auto time = player->getCurrentTime();
        const auto& video = player->getCurrentVideo();
        if (!video.empty() && video[0].time.rescaled_to(time.rate()).value() == time.value()) {
            if (shown.insert(time.value()).second && out.firstFrame < 0.0) {
                out.firstFrame = seconds(t0);
            }
        }
        if (vl::timeline::Playback::Stop == player->getPlayback()) {
            if (stopped == Clock::time_point()) {
                stopped = Clock::now();
                out.seconds = seconds(t0);
            } else if (Clock::now() - stopped > std::chrono::milliseconds(100)) {
                break;
            }
        }
    }
    if (stopped == Clock::time_point()) {
        out.seconds = seconds(t0);
    }
    controller->UnloadMedia(0);
    out.shown = static_cast<int>(shown.size());
    out.dropped = out.frames - out.shown;
    return out;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

void printFirstFrame(const std::string& name, double engine, double controller) {
    std::printf("%-34s engine %7.1f ms  media controller %7.1f ms  (%+.1f%%)\n", name.c_str(),
                engine * 1000.0, controller * 1000.0,
                engine > 0.0 ? (controller / engine - 1.0) * 100.0 : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int exrFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 240;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QApplication app(argc, argv);

    Media media;
    if (!makeMedia(exrFrames, media)) {
        return 1;
    }
    auto context = vl::system::Context::create();
    vl::qt::init(vl::qt::DefaultSurfaceFormat::Unset, context);
    GetVlrController()->SetContext(context);
    ApplicationState* state = GetApplicationState();
    state->updatePlaylistThumbnails = false;
    // The player benchmark plays each medium once from end to end.
    state->loop = false;

    const std::vector<std::pair<std::string, std::string>> files = {
        {"H.264 1080p24", media.h264},
        {"ProRes 422 HQ", media.prores},
        {"EXR 2048x1080 ZIP", media.exr},
    };
    std::printf("Time from opening to the first frame shown\n");
    for (const auto& [name, file] : files) {
        const double engineCold = engineFirstFrame(file);
        const double controllerCold = controllerFirstFrame(file);
        printFirstFrame(name + " cold", engineCold, controllerCold);
        std::vector<double> engine;
        std::vector<double> controller;
        for (int i = 0; i < repetitions; ++i) {
            if (i % 2) {
                controller.push_back(controllerFirstFrame(file));
                engine.push_back(engineFirstFrame(file));
            } else {
                engine.push_back(engineFirstFrame(file));
                controller.push_back(controllerFirstFrame(file));
            }
        }
        printFirstFrame(name + " warm, median", median(engine), median(controller));
        printFirstFrame(name + " warm, fastest", *std::min_element(engine.begin(), engine.end()),
                        *std::min_element(controller.begin(), controller.end()));
    }
    std::printf("Forward playback, engine player, then through the media controller\n");
    for (const bool warm : {false, true}) {
        const std::string start = warm ? ", warm" : ", cold";
        for (const auto& [name, file] : files) {
            print(name + start + " engine", play(file, vl::timeline::Playback::Forward, warm));
            print(name + start + " controller", controllerPlay(file, warm));
        }
    }
    return 0;
}

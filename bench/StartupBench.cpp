// Start-up of the program: the time from starting the process to the first frame shown in the
// viewer for a 10 s 1080p24 H.264 movie given on the command line, once with the movie and the
// program out of the file cache (cold) and once in it (warm), and the program's resident memory
// after 10 s of playback. Beside each it prints the time the engine player alone needs in the
// same run, from opening the same movie to its first frame. Each run ends with the start-up
// floor (bench_startup_floor, beside it): the player's libraries and Qt showing one OpenGL
// window, none of the player's own work, to its first paint.
//
//     bench_startup [runs] [program...]
//
// Programs named after the run count (builds of mirelo-player to compare, each beside the
// program's resources) are started in turn within every run, so their figures come from the
// same conditions; without any the built program is started.
//
// It needs a display (DISPLAY); every start runs with a fresh home folder. "Cold" drops the
// movie's and the program's pages from the file cache (posix_fadvise); the shared libraries stay
// cached. The first frame is read from the engine log line the viewer writes: the wall time is
// polled every 2 ms, the log's own time stamp (seconds since the engine started, two decimals)
// is printed beside it. The engine log of a start over the goal is kept under the system's
// temporary folder, its name printed after the run's ratios.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include <algorithm>
#include <map>

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;

struct StartResult {
    double firstFrame = -1.0;  //!< seconds from the start of the process, polled
    double loggedFrame = -1.0; //!< seconds in the engine log's time stamp
    double residentMiB = -1.0; //!< after 10 s of playback
    //! the making of the asset service's, tracking service's and Flow's windows, from the log
    double serviceWindowsMs = -1.0;
    //! whether the log has them made before the first frame shown (on its path) or after it
    bool serviceWindowsFirst = false;
    //! the start's engine log, kept under the system's temporary folder until the run's floor
    //! tells whether the start was over the goal
    std::string keptLog;
};

StartResult startProgram(const std::string& program, const std::string& movie) {
    StartResult out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, {movie}, home);
    out.firstFrame = waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", t0,
                                    &out.loggedFrame);
    if (out.firstFrame < 0.0) {
        std::fprintf(stderr, "The program ended before showing a frame\n");
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        out.residentMiB = residentMiB(pid);
        // Made after the first frame, the windows are in the log by now.
        const std::string text = readFile(programLog(home));
        const std::string line = "Service windows made in ";
        const size_t at = text.find(line);
        if (at != std::string::npos) {
            out.serviceWindowsMs = std::atof(text.c_str() + at + line.size());
            out.serviceWindowsFirst = at < text.find(" Mirelo Player: First frame shown");
        }
        out.keptLog = home + ".log";
        std::error_code error;
        std::filesystem::copy_file(programLog(home), out.keptLog,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

//! Seconds from starting the floor program to its first paint, read from its standard output;
//! -1 when it ends without one or takes a minute.
double startFloor(const std::string& program) {
    const std::string home = makeHome();
    if (home.empty()) {
        return -1.0;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(home);
        return -1.0;
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, {}, home, fds[1]);
    ::close(fds[1]);
    const double out = waitForOutput(fds[0], "first paint", t0);
    ::close(fds[0]);
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

struct EngineResult {
    double opened = -1.0;     //!< seconds to the timeline and the player
    double firstFrame = -1.0; //!< seconds to the player's first frame
};

//! The engine alone: from opening the movie to the player's first frame, ticked every 5 ms.
EngineResult engineFirstFrame(const std::string& movie) {
    EngineResult out;
    const auto t0 = Clock::now();
    auto context = system::Context::create();
    timeline::init(context);
    auto timelineObject = timeline::Timeline::create(movie, context);
    auto player = timeline::Player::create(timelineObject, context);
    out.opened = std::chrono::duration<double>(Clock::now() - t0).count();
    player->setPlayback(timeline::Playback::Forward);
    while (Clock::now() - t0 < std::chrono::seconds(30)) {
        context->tick();
        player->tick();
        if (!player->getCurrentVideo().empty()) {
            out.firstFrame = std::chrono::duration<double>(Clock::now() - t0).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!haveDisplay("bench_startup")) {
        return 1;
    }
    const int runs = runsFrom(argc, argv);
    std::filesystem::create_directories(mediaDir());
    const std::string movie = (mediaDir() / "h264_1080p24.mp4").string();
    if (!makeMovie(movie, "-c:v libx264 -pix_fmt yuv420p -g 24 -c:a aac")) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return 1;
    }
    const std::vector<std::string> programs = programsFrom(argc, argv, 2, MIRELO_PLAYER_PATH);
    for (const std::string& program : programs) {
        std::printf("Start-up of %s on a 10 s 1080p24 H.264 movie (goal: first frame cold and "
                    "warm within twice the start-up floor of the same run)\n",
                    program.c_str());
    }
    //! Every run's first frames and floors, for the summary over the runs.
    std::map<std::string, std::vector<double>> allFirstFrames;
    std::vector<double> floors;
    std::map<std::string, std::vector<double>> ratios;
    for (int run = 0; run < runs; ++run) {
        //! This run's first frames, put beside its floor, with their engine logs.
        std::vector<std::pair<std::string, double>> firstFrames;
        std::vector<std::string> logs;
        for (const std::string& program : programs) {
            for (const bool warm : {false, true}) {
                if (!warm) {
                    dropFromFileCache(movie);
                    dropFromFileCache(program);
                }
                const StartResult start = startProgram(program, movie);
                if (!warm) {
                    dropFromFileCache(movie);
                }
                const EngineResult engine = engineFirstFrame(movie);
                // Builds compared side by side are told apart by the paths they were given.
                const std::string name = programs.size() > 1
                                             ? program
                                             : std::filesystem::path(program).filename().string();
                std::printf("%s %s  first frame %7.1f ms (engine log %6.0f ms; the service "
                            "windows made in %5.1f ms %s it)  resident after 10 s %6.1f MiB  "
                            "engine player alone: first frame %7.1f ms (opened in %6.1f ms)  "
                            "ratio %4.2f\n",
                            name.c_str(), warm ? "warm" : "cold", start.firstFrame * 1000.0,
                            start.loggedFrame * 1000.0, start.serviceWindowsMs,
                            start.serviceWindowsFirst ? "before" : "after", start.residentMiB,
                            engine.firstFrame * 1000.0, engine.opened * 1000.0,
                            engine.firstFrame > 0.0 ? start.firstFrame / engine.firstFrame : -1.0);
                firstFrames.push_back({name + (warm ? " warm" : " cold"), start.firstFrame});
                logs.push_back(start.keptLog);
                std::fflush(stdout);
            }
        }
        // What the libraries and Qt cost before any of the player's own work, warm.
        const double floor = startFloor(MIRELO_STARTUP_FLOOR_PATH);
        const EngineResult engine = engineFirstFrame(movie);
        std::printf("floor (the player's libraries, a Qt main window with one OpenGL window, none "
                    "of the player's code): first paint %7.1f ms  engine player alone: first "
                    "frame %7.1f ms  ratio %4.2f\n",
                    floor * 1000.0, engine.firstFrame * 1000.0,
                    engine.firstFrame > 0.0 && floor > 0.0 ? floor / engine.firstFrame : -1.0);
        // The goal: each first frame of the run within twice the floor of the same run.
        std::printf("first frame to the floor (goal 2.00 or less):");
        std::vector<std::string> overLogs;
        for (size_t i = 0; i < firstFrames.size(); ++i) {
            const auto& [name, firstFrame] = firstFrames[i];
            const double ratio = floor > 0.0 && firstFrame > 0.0 ? firstFrame / floor : -1.0;
            std::printf("  %s %4.2f", name.c_str(), ratio);
            allFirstFrames[name].push_back(firstFrame);
            ratios[name].push_back(ratio);
            // The engine log of a start over the goal is kept for a look at where it went.
            if (ratio > 2.0 && !logs[i].empty()) {
                overLogs.push_back(name + ": " + logs[i]);
            } else if (!logs[i].empty()) {
                std::filesystem::remove(logs[i]);
            }
        }
        floors.push_back(floor);
        std::printf("\n");
        for (const std::string& log : overLogs) {
            std::printf("  the engine log of %s\n", log.c_str());
        }
        std::fflush(stdout);
    }
    if (runs > 1) {
        // One slow start of either side (a busy host) moves a single run's ratio a long way;
        // the medians over the runs are the steadier figure.
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            const size_t n = values.size();
            return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
        };
        const double floorMedian = median(floors);
        std::printf("over %d runs: floor median %7.1f ms", runs, floorMedian * 1000.0);
        for (const auto& [name, values] : allFirstFrames) {
            const auto [low, high] = std::minmax_element(ratios[name].begin(), ratios[name].end());
            std::printf("  %s median %7.1f ms, ratio of the medians %4.2f (runs %4.2f-%4.2f)",
                        name.c_str(), median(values) * 1000.0, median(values) / floorMedian, *low,
                        *high);
        }
        std::printf("\n");
    }
    return 0;
}

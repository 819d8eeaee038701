// A paused player at rest: the built program started as a new user does on a 10 s 1080p24
// H.264 movie, which it opens paused on its first frame; from 6 s after the last change (the
// release notes and the sign-in window open within 2 s of the first frame, so 8 s after it),
// with nothing changing, the processor time of the whole process (every thread, the software
// OpenGL's included) over 10 s, as a share of one core, and its resident memory. Beside it the
// same figures for the start-up floor's window (the player's libraries and one OpenGL window,
// bench_startup_floor --stay) in the same run.
//
//     bench_idle [runs] [program...]
//
// It needs a display (DISPLAY). Goal: the player under 5 % of a core. Beside them it prints what
// the wake-ups the paused player keeps by design cost alone on the same machine.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;

struct Rest {
    double coreShare = -1.0; //!< processor time over the measured 10 s, in cores
    double residentMiB = -1.0;
};

//! The measure once the started process has shown its window: `settle` seconds, then 10 s.
Rest measureRest(pid_t pid, int settle) {
    Rest out;
    std::this_thread::sleep_for(std::chrono::seconds(settle));
    out.coreShare = coreShareOver(pid, 10);
    out.residentMiB = residentMiB(pid);
    return out;
}

Rest restOfProgram(const std::string& program, const std::string& movie) {
    Rest out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const pid_t pid = start(program, {movie}, home);
    if (waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", Clock::now()) <
        0.0) {
        std::fprintf(stderr, "The program ended before showing a frame\n");
    } else {
        out = measureRest(pid, 8);
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

Rest restOfFloor(const std::string& program) {
    Rest out;
    const std::string home = makeHome();
    int fds[2];
    if (home.empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(home);
        return out;
    }
    const pid_t pid = start(program, {"--stay"}, home, fds[1]);
    ::close(fds[1]);
    if (waitForOutput(fds[0], "first paint", Clock::now()) >= 0.0) {
        out = measureRest(pid, 8);
    }
    ::close(fds[0]);
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

//! What the wake-ups a paused player keeps by design cost alone on this machine, without any
//! work: five threads that each wait 5 ms at a time (the GUI thread's 5 ms timers, the player's
//! thread, the timeline's request thread, the movie reader's video and audio threads) and one
//! that waits 10 ms (the audio driver's callback thread), over 10 s.
double rhythmRest() {
    std::atomic<bool> running{true};
    std::vector<std::thread> threads;
    for (const int ms : {5, 5, 5, 5, 5, 10}) {
        threads.emplace_back([&running, ms] {
            std::mutex mutex;
            std::condition_variable cv;
            while (running) {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait_for(lock, std::chrono::milliseconds(ms), [] { return false; });
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double share = coreShareOver(::getpid(), 10);
    running = false;
    for (auto& thread : threads) {
        thread.join();
    }
    return share;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_idle")) {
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
    std::printf("A paused 1080p24 H.264 movie, 6 s after the last change, over 10 s (goal: under "
                "5 %% of a core)\n");
    for (int run = 0; run < runs; ++run) {
        for (const std::string& program : programs) {
            const Rest rest = restOfProgram(program, movie);
            const std::string name =
                programs.size() > 1 ? program : std::filesystem::path(program).filename().string();
            std::printf("%s paused: %5.1f %% of a core  resident %7.1f MiB\n", name.c_str(),
                        rest.coreShare * 100.0, rest.residentMiB);
            std::fflush(stdout);
        }
        const Rest floor = restOfFloor(MIRELO_STARTUP_FLOOR_PATH);
        std::printf("floor window (the player's libraries, one OpenGL window) idle: %5.1f %% of "
                    "a core  resident %7.1f MiB\n",
                    floor.coreShare * 100.0, floor.residentMiB);
        std::printf("the paused player's wake-ups alone (five threads waking every 5 ms, one every "
                    "10 ms, no work): %5.1f %% of a core\n",
                    rhythmRest() * 100.0);
        std::fflush(stdout);
    }
    return 0;
}

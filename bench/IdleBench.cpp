// A paused player at rest: the built program started as a new user does on a 10 s 1080p24
// H.264 movie, which it opens paused on its first frame; from 6 s after the last change (the
// release notes and the sign-in window open within 2 s of the first frame, so 8 s after it),
// with nothing changing, the processor time of the whole process (every thread, the software
// OpenGL's included) as a share of one core, and its resident memory.
//
// Beside it, over the same windows, the wake-ups the paused player keeps by design alone: a
// process whose threads wake as the player's do and do nothing else (see `rhythm`), running at
// the same time on the same cores, so that the load of the moment weighs on both alike. Both
// take their share from the scheduler's count of each thread's time
// (/proc/<pid>/task/*/schedstat, in nanoseconds) over windows of a few seconds; each window
// gives a pair and its difference, and the medians and spreads of the windows are printed.
// The threads of both are listed by name with their share, wake-ups a second and time a
// wake-up, so what wakes beyond the rhythm shows. Each run ends with the start-up floor's
// window (the player's libraries and one OpenGL window, bench_startup_floor --stay) at rest.
//
//     bench_idle [runs] [program...]
//
// It needs a display (DISPLAY). Goals: the player under 5 % of a core, and within 0.5 % of a
// core of its wake-ups alone.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;

//! Seconds a window is measured, and the windows of a start.
const int turnSeconds = 4;
const int turnPairs = 6;

double median(std::vector<double> values) {
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

//! What the threads of a process did over a window: the time each ran and its wake-ups, by
//! thread, and the window's length.
struct Window {
    std::map<pid_t, ThreadTime> threads;
    double seconds = 0.0;

    double coreShare() const {
        unsigned long long ns = 0;
        for (const auto& [tid, thread] : threads) {
            ns += thread.ranNs;
        }
        return seconds > 0.0 ? static_cast<double>(ns) / 1e9 / seconds : -1.0;
    }
};

//! The windows of processes over the next `seconds`, one for each; a thread that began within
//! it counts from 0.
std::vector<Window> measureWindows(const std::vector<pid_t>& pids, int seconds) {
    std::vector<std::map<pid_t, ThreadTime>> before;
    for (const pid_t pid : pids) {
        before.emplace_back();
        for (ThreadTime& thread : threadTimes(pid)) {
            before.back()[thread.tid] = std::move(thread);
        }
    }
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::vector<Window> out(pids.size());
    for (size_t k = 0; k < pids.size(); ++k) {
        for (ThreadTime& thread : threadTimes(pids[k])) {
            const auto i = before[k].find(thread.tid);
            if (i != before[k].end()) {
                thread.ranNs -= i->second.ranNs;
                thread.wakeUps -= i->second.wakeUps;
            }
            out[k].threads[thread.tid] = std::move(thread);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    for (Window& window : out) {
        window.seconds = wall;
    }
    return out;
}

Window measureWindow(pid_t pid, int seconds) {
    return measureWindows({pid}, seconds).front();
}

//! Windows of one process added up, thread by thread.
struct Threads {
    std::map<pid_t, ThreadTime> threads;
    double seconds = 0.0;

    void add(const Window& window) {
        for (const auto& [tid, thread] : window.threads) {
            ThreadTime& sum = threads[tid];
            sum.tid = tid;
            sum.name = thread.name;
            sum.ranNs += thread.ranNs;
            sum.wakeUps += thread.wakeUps;
        }
        seconds += window.seconds;
    }

    //! The threads that woke, busiest first, each on a line.
    void print(const char* indent) const {
        std::vector<ThreadTime> woke;
        for (const auto& [tid, thread] : threads) {
            if (thread.wakeUps > 0) {
                woke.push_back(thread);
            }
        }
        std::sort(woke.begin(), woke.end(),
                  [](const ThreadTime& a, const ThreadTime& b) { return a.ranNs > b.ranNs; });
        for (const ThreadTime& thread : woke) {
            std::printf(
                "%s%-16s %6.3f %% of a core  %6.1f wake-ups/s  %5.1f us a wake-up\n", indent,
                thread.name.c_str(), static_cast<double>(thread.ranNs) / 1e9 / seconds * 100.0,
                static_cast<double>(thread.wakeUps) / seconds,
                static_cast<double>(thread.ranNs) / 1e3 / static_cast<double>(thread.wakeUps));
        }
    }
};

//! The wake-ups a paused player keeps by design, without any work, each as the player's thread
//! waits: the GUI thread's event loop (a Qt event loop as the player's, on the same event
//! dispatcher) wakes for one precise 5 ms timer that does nothing; the player's thread sleeps
//! what is left of its 5 ms pass; the timeline's request thread and the movie reader's video
//! and audio threads wait 5 ms at a time on a condition variable; the audio driver's thread
//! wakes once a device buffer (4,096 frames at 48 kHz with the benchmark's dummy driver).
[[noreturn]] void rhythm() {
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        ::pthread_setname_np(::pthread_self(), "sleep 5 ms");
        for (;;) {
            const auto t0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(5) - (Clock::now() - t0));
        }
    });
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([] {
            ::pthread_setname_np(::pthread_self(), "wait 5 ms");
            std::mutex mutex;
            std::condition_variable cv;
            for (;;) {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait_for(lock, std::chrono::milliseconds(5), [] { return false; });
            }
        });
    }
    threads.emplace_back([] {
        ::pthread_setname_np(::pthread_self(), "audio 85 ms");
        for (;;) {
            std::this_thread::sleep_for(std::chrono::microseconds(4096 * 1000000LL / 48000));
        }
    });
    ::pthread_setname_np(::pthread_self(), "loop 5 ms");
    static int argc = 1;
    static char name[] = "bench_idle";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(5);
    application.exec();
    ::_exit(0);
}

//! The wake-ups alone in a process of their own (so that none of the benchmark's threads
//! count); -1 when it cannot be started.
pid_t startRhythm() {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (0 == pid) {
        rhythm();
    }
    return pid;
}

struct Turns {
    std::vector<double> player; //!< the player's turns, in cores
    std::vector<double> rhythm; //!< the wake-ups alone's turns
    std::vector<double> beyond; //!< each pair's difference
    double residentMiB = -1.0;
    Threads playerThreads;
    Threads rhythmThreads;
};

Turns turnsOfProgram(const std::string& program, const std::string& movie) {
    Turns out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const pid_t pid = start(program, {movie}, home);
    if (waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", Clock::now()) <
        0.0) {
        std::fprintf(stderr, "The program ended before showing a frame\n");
    } else {
        const pid_t rhythmPid = startRhythm();
        std::this_thread::sleep_for(std::chrono::seconds(8));
        for (int pair = 0; pair < turnPairs && rhythmPid > 0; ++pair) {
            const std::vector<Window> windows = measureWindows({pid, rhythmPid}, turnSeconds);
            const Window& player = windows[0];
            const Window& alone = windows[1];
            out.player.push_back(player.coreShare());
            out.rhythm.push_back(alone.coreShare());
            out.beyond.push_back(player.coreShare() - alone.coreShare());
            out.playerThreads.add(player);
            out.rhythmThreads.add(alone);
        }
        out.residentMiB = residentMiB(pid);
        if (rhythmPid > 0) {
            ::kill(rhythmPid, SIGKILL);
            ::waitpid(rhythmPid, nullptr, 0);
        }
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

//! The start-up floor's window at rest: its share over one turn, 8 s after its first paint.
double floorAtRest(const std::string& program, double* residentMiBOut) {
    double out = -1.0;
    const std::string home = makeHome();
    int fds[2];
    if (home.empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
        std::filesystem::remove_all(home);
        return out;
    }
    const pid_t pid = start(program, {"--stay"}, home, fds[1]);
    ::close(fds[1]);
    if (waitForOutput(fds[0], "first paint", Clock::now()) >= 0.0) {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        out = measureWindow(pid, turnSeconds).coreShare();
        *residentMiBOut = residentMiB(pid);
    }
    ::close(fds[0]);
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

void printSpread(const char* what, const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %s median %5.2f %% (%5.2f-%5.2f)", what, median(values) * 100.0, *low * 100.0,
                *high * 100.0);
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
    std::printf("A paused 1080p24 H.264 movie from 8 s after its first frame, over %d windows of "
                "%d s beside the wake-ups alone (goals: under 5 %% of a core, within "
                "0.5 %% of a core of the wake-ups alone)\n",
                turnPairs, turnSeconds);
    std::map<std::string, std::vector<double>> beyondOfRuns;
    for (int run = 0; run < runs; ++run) {
        for (const std::string& program : programs) {
            const std::string name =
                programs.size() > 1 ? program : std::filesystem::path(program).filename().string();
            const Turns turns = turnsOfProgram(program, movie);
            if (turns.player.empty()) {
                continue;
            }
            std::printf("%s paused, windows (paused-alone=beyond):", name.c_str());
            for (size_t i = 0; i < turns.player.size(); ++i) {
                std::printf("  %4.2f-%4.2f=%+5.2f", turns.player[i] * 100.0,
                            turns.rhythm[i] * 100.0, turns.beyond[i] * 100.0);
            }
            std::printf(" %% of a core\n");
            printSpread("paused", turns.player);
            printSpread("wake-ups alone", turns.rhythm);
            printSpread("beyond them", turns.beyond);
            std::printf("  resident %7.1f MiB\n", turns.residentMiB);
            std::printf("  the player's threads:\n");
            turns.playerThreads.print("    ");
            std::printf("  the wake-ups alone's threads:\n");
            turns.rhythmThreads.print("    ");
            beyondOfRuns[name].push_back(median(turns.beyond));
            std::fflush(stdout);
        }
        double floorMiB = -1.0;
        const double floor = floorAtRest(MIRELO_STARTUP_FLOOR_PATH, &floorMiB);
        std::printf("floor window (the player's libraries, one OpenGL window) idle: %5.2f %% of "
                    "a core  resident %7.1f MiB\n",
                    floor * 100.0, floorMiB);
        std::fflush(stdout);
    }
    for (const auto& [name, values] : beyondOfRuns) {
        std::printf("%s over %d runs, each run's median beyond the wake-ups alone:", name.c_str(),
                    runs);
        for (const double value : values) {
            std::printf(" %+5.2f", value * 100.0);
        }
        std::printf(" %% of a core (goal: +0.50 or less)\n");
    }
    return 0;
}

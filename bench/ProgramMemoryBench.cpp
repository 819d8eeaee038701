// A 4K movie's memory in the whole program: the built program started as a new user does on a
// 4096x2160 ProRes 4444 movie (the player benchmark's), its resident memory paused (the most
// over 5-12 s after the first frame, its cache window full by then) and playing (the most over
// 10 s after the space bar), beside the video playback cache of the settings and beside the
// program started on no movie at all, each run in turn.
//
//     bench_program_memory [--hd] [runs] [cache MiB[,cache MiB...]] [program...]
//
// --hd: a 1920x1080 ProRes 4444 movie instead, whose reader decodes on frame threads within
// half the cache, a picture each, counted beside the cache.
//
// Programs named after the cache sizes (builds to compare) are started in turn within every
// run, each on every size. 0 is a new user's default (1 GiB on a machine of 1.3 GB or more);
// other sizes are written into the new home's settings first, as the preferences store them.
// Without sizes: the default, 512 and 256 MiB. It needs a display (DISPLAY) and python3 (the
// key press goes through libXtst). Goal: at most 400 MB beyond the cache, paused or playing.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;

const double goalMiB = 400.0 * 1000.0 * 1000.0 / 1048576.0;

//! Focuses the program's largest window and types the space bar there, through libXtst.
bool pressSpace() {
    static const char* script = R"(
import ctypes, re, subprocess, sys
# The whole tree: under a window manager the program's windows are children of its frames.
out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
best, window = 0, None
for line in out.splitlines():
    m = re.match(r'\s*(0x[0-9a-f]+) "[^"]*": \("[^"]*" "Mirelo Player"\)\s+(\d+)x(\d+)', line)
    if m and int(m.group(2)) * int(m.group(3)) > best:
        best, window = int(m.group(2)) * int(m.group(3)), int(m.group(1), 16)
if window is None:
    sys.exit(1)
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XWarpPointer(d, ctypes.c_ulong(0), ctypes.c_ulong(window), 0, 0, 0, 0, 400, 300)
x11.XSetInputFocus(d, ctypes.c_ulong(window), 1, ctypes.c_ulong(0))
x11.XSync(d, 0)
code = x11.XKeysymToKeycode(d, x11.XStringToKeysym(b"space"))
for press in (1, 0):
    xtst.XTestFakeKeyEvent(d, code, press, ctypes.c_ulong(0))
    x11.XSync(d, 0)
)";
    const pid_t pid = ::fork();
    if (0 == pid) {
        ::execlp("python3", "python3", "-c", script, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           0 == WEXITSTATUS(status);
}

//! The most resident memory over `seconds`, sampled every 250 ms.
double mostOver(pid_t pid, double seconds) {
    double out = -1.0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        out = std::max(out, residentMiB(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return out;
}

struct Figures {
    double paused = -1.0;
    double playing = -1.0;
    //! The frames the player's cache held, from its last report in the log then; -1 for none.
    int pausedFrames = -1;
    int playingFrames = -1;
};

Figures measure(const std::string& program, const std::string& movie, uint64_t cacheMiB) {
    Figures out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    if (cacheMiB > 0) {
        writePreference(home, "videoPlaybackCacheSize", std::to_string(cacheMiB << 20));
    }
    const pid_t pid =
        start(program, movie.empty() ? std::vector<std::string>() : std::vector<std::string>{movie},
              home);
    const std::string marker =
        movie.empty() ? " Mirelo Player: Service windows made" : " Mirelo Player: First frame";
    if (waitForLogLine(pid, programLog(home), marker, Clock::now()) < 0.0) {
        std::fprintf(stderr, "The program ended or showed no frame within a minute\n");
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        out.paused = mostOver(pid, 7.0);
        out.pausedFrames = lastCachedFrames(programLog(home));
        if (!movie.empty()) {
            if (pressSpace()) {
                out.playing = mostOver(pid, 10.0);
                out.playingFrames = lastCachedFrames(programLog(home));
            } else {
                std::fprintf(stderr, "The space key could not be sent to the program's window\n");
            }
        }
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

//! A new user's video playback cache: half of 80 % of the machine's memory, at most 1 GiB.
uint64_t defaultCacheMiB() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    uint64_t kB = 0;
    while (meminfo >> name >> kB) {
        if ("MemTotal:" == name) {
            break;
        }
        meminfo.ignore(1 << 10, '\n');
    }
    const double limit = static_cast<double>(kB) * 1024.0 * 0.8;
    return limit > 1073741823.0 ? 1024 : static_cast<uint64_t>(limit * 0.5) >> 20;
}

//! The cache sizes of the command line ("0,512"), or the default, 512 and 256 MiB.
std::vector<uint64_t> cacheSizesFrom(int argc, char** argv) {
    std::vector<uint64_t> out;
    if (argc > 2) {
        std::stringstream list(argv[2]);
        std::string item;
        while (std::getline(list, item, ',')) {
            out.push_back(std::strtoull(item.c_str(), nullptr, 10));
        }
    }
    return out.empty() ? std::vector<uint64_t>{0, 512, 256} : out;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_program_memory")) {
        return 1;
    }
    const bool hd = argc > 1 && std::string(argv[1]) == "--hd";
    if (hd) {
        --argc;
        ++argv;
    }
    const std::string size = hd ? "1920x1080" : "4096x2160";
    const int runs = runsFrom(argc, argv);
    const std::vector<uint64_t> cacheSizes = cacheSizesFrom(argc, argv);
    std::filesystem::create_directories(mediaDir());
    const std::string movie = (mediaDir() / ("prores4444_" + size + "p24.mov")).string();
    if (!makeMovie(movie, "-c:v prores_ks -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le",
                   size)) {
        std::fprintf(stderr, "ffmpeg could not make the %s movie\n", size.c_str());
        return 1;
    }
    std::printf("%s ProRes 4444 in the program; goal: at most %.0f MiB beyond the video "
                "playback cache\n",
                size.c_str(), goalMiB);
    const std::vector<std::string> programs = programsFrom(argc, argv, 3, MIRELO_PLAYER_PATH);
    bool failed = false;
    for (int run = 0; run < runs; ++run) {
        for (const std::string& program : programs) {
            const std::string name = programs.size() > 1 ? program + ": " : std::string();
            const Figures empty = measure(program, std::string(), 0);
            std::printf("%sno movie %7.1f MiB\n", name.c_str(), empty.paused);
            failed = failed || empty.paused < 0.0;
            for (const uint64_t cacheMiB : cacheSizes) {
                const double cache =
                    static_cast<double>(cacheMiB > 0 ? cacheMiB : defaultCacheMiB());
                const Figures figures = measure(program, movie, cacheMiB);
                // A figure that could not be read (no frame, the key not sent) is said so and
                // fails the run; it is never compared with the goal.
                const auto verdict = [&](double figure) {
                    return figure < 0.0                ? "not measured"
                           : figure - cache <= goalMiB ? "met"
                                                       : "not met";
                };
                failed = failed || figures.paused < 0.0 || figures.playing < 0.0;
                std::printf("%scache %5.0f MiB (%s) | paused %7.1f MiB: beyond the cache %+7.1f "
                            "(%s), cache and no movie %+7.1f | playing %7.1f MiB: beyond the "
                            "cache %+7.1f (%s), cache and no movie %+7.1f\n",
                            name.c_str(), cache, cacheMiB > 0 ? "set" : "default", figures.paused,
                            figures.paused - cache, verdict(figures.paused),
                            figures.paused - cache - empty.paused, figures.playing,
                            figures.playing - cache, verdict(figures.playing),
                            figures.playing - cache - empty.paused);
                std::printf("%s    frames in the player's cache (its last report): paused %d, "
                            "playing %d\n",
                            name.c_str(), figures.pausedFrames, figures.playingFrames);
                std::fflush(stdout);
            }
        }
    }
    if (failed) {
        std::fprintf(stderr, "A measurement failed: its figures are not measured\n");
    }
    return failed ? 1 : 0;
}

// Many movies added at once: the built program started as a new user does with a folder of 10,
// 100 and 1,000 short 320x180 H.264 movies (`--addfolder`); for each, the seconds until the
// program is at rest (two seconds in a row under a tenth of a core, after the first frame), its
// resident memory then and the memory per item beyond the 10-item run, and the longest time the
// GUI thread's event loop did not wait for input (so a click would not be answered), from the
// first frame to rest. Each figure is printed beside its ratio to the 10-item run.
//
//     bench_playlist_adds [runs] [program...]
//
// Programs named after the run count (builds to compare) are started in turn for every count of
// every run, each against its own 10-item figures. Beside the longest stall it counts the
// stalls over 100 ms. It needs a display (DISPLAY). Goals: 1,000 items at rest within 15 s, every
// answer within 100 ms, memory in proportion to what an item shows.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace playerbench;
using namespace programstart;

namespace {

using Clock = std::chrono::steady_clock;

//! A folder of `count` distinct one-second movies, made once by one ffmpeg run.
std::string folderOf(int count) {
    const auto dir = mediaDir() / ("adds-" + std::to_string(count));
    const auto last = dir / ("clip_" + std::to_string(count - 1) + ".mov");
    if (std::filesystem::exists(last)) {
        return dir.string();
    }
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=320x180:r=24 -t " +
        std::to_string(count) +
        " -c:v libx264 -preset ultrafast -g 24 -pix_fmt yuv420p -f segment -segment_time 1 "
        "-reset_timestamps 1 -segment_format mov '" +
        (dir / "clip_%d.mov").string() + "'";
    return 0 == std::system(command.c_str()) && std::filesystem::exists(last) ? dir.string()
                                                                              : std::string();
}

//! Watches the GUI thread (the process's first thread) every 2 ms and keeps the longest time
//! between two moments at which its event loop waited for input (asleep in poll): while it does
//! anything else (works, or waits on a lock or a frame), a click or a key is not answered. Of
//! the longest it tells how much the thread ran and where it slept otherwise; what it ran is
//! `bench/gui_stalls.py`'s to say.
class StallProbe {
public:
    explicit StallProbe(pid_t pid)
        : _task("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid))
        , _thread([this] { run(); }) {}
    ~StallProbe() {
        _stop = true;
        _thread.join();
    }
    //! Counts from the first wait seen after this call (the start-up is bench_startup's).
    void arm() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _armedAt = Clock::now();
        }
        _armed = true;
    }
    //! The longest gap since armed; -1 when no wait was seen.
    double longestMs() const { return _longest.load(); }
    //! The gaps over 100 ms since armed.
    int longStalls() const { return _longStalls.load(); }
    //! Of the longest gap: the share of its samples in which the thread ran (the rest it slept
    //! elsewhere than in poll: a lock, the GL driver, ...), and where it slept most.
    double longestRunningShare() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _longestRunning;
    }
    std::string longestSleptIn() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _longestSleptIn;
    }
    //! The gaps over 100 ms: "length ms at seconds s" after arming, in the order seen.
    std::string longStallsSeen() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _longStallsSeen;
    }

private:
    //! 'R' running, 'P' asleep in poll (waiting for input), 'S' asleep elsewhere (`where`).
    char state(std::string& where) const {
        const std::string stat = readFile(_task + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) {
            return '?';
        }
        if (stat[close + 2] == 'R') {
            return 'R';
        }
        where = readFile(_task + "/wchan");
        return where.find("poll") != std::string::npos ? 'P' : 'S';
    }

    void run() {
        std::optional<Clock::time_point> last;
        int running = 0;
        int asleep = 0;
        std::map<std::string, int> sleptIn;
        while (!_stop) {
            const auto now = Clock::now();
            std::string where;
            const char seen = _armed ? state(where) : '?';
            if ('P' == seen) {
                if (last) {
                    const double gap =
                        std::chrono::duration<double, std::milli>(now - *last).count();
                    if (gap > _longest.load()) {
                        _longest = gap;
                        std::lock_guard<std::mutex> lock(_mutex);
                        _longestRunning = running + asleep > 0
                                              ? static_cast<double>(running) / (running + asleep)
                                              : 1.0;
                        _longestSleptIn.clear();
                        int most = 0;
                        for (const auto& [name, count] : sleptIn) {
                            if (count > most) {
                                most = count;
                                _longestSleptIn = name;
                            }
                        }
                    }
                    if (gap > 100.0) {
                        ++_longStalls;
                        std::lock_guard<std::mutex> lock(_mutex);
                        char seenText[64];
                        std::snprintf(seenText, sizeof(seenText), "%s%.0f ms at %.2f s",
                                      _longStallsSeen.empty() ? "" : ", ", gap,
                                      std::chrono::duration<double>(*last - _armedAt).count());
                        _longStallsSeen += seenText;
                    }
                } else {
                    _longest = 0.0;
                }
                last = now;
                running = 0;
                asleep = 0;
                sleptIn.clear();
            } else if ('R' == seen) {
                ++running;
            } else if ('S' == seen) {
                ++asleep;
                ++sleptIn[where];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string _task;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _armed{false};
    std::atomic<double> _longest{-1.0};
    std::atomic<int> _longStalls{0};
    mutable std::mutex _mutex;
    double _longestRunning = 1.0;
    std::string _longestSleptIn;
    Clock::time_point _armedAt;
    std::string _longStallsSeen;
    std::thread _thread;
};

struct Adds {
    double restSeconds = -1.0;
    double residentMiB = -1.0;
    double longestAnswerMs = -1.0;
    int longStalls = 0;
    double longestRunningShare = 1.0;
    std::string longestSleptIn;
    std::string longStallsSeen;
};

Adds addFolder(const std::string& program, const std::string& folder) {
    Adds out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, {"--addfolder", folder}, home);
    {
        StallProbe probe(pid);
        if (waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", t0) >= 0.0) {
            probe.arm();
            out.restSeconds = waitForRest(pid, t0);
            out.residentMiB = residentMiB(pid);
        }
        out.longestAnswerMs = probe.longestMs();
        out.longStalls = probe.longStalls();
        out.longestRunningShare = probe.longestRunningShare();
        out.longestSleptIn = probe.longestSleptIn();
        out.longStallsSeen = probe.longStallsSeen();
    }
    stop(pid);
    std::filesystem::remove_all(home);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_playlist_adds")) {
        return 1;
    }
    const int runs = runsFrom(argc, argv);
    const std::vector<std::string> programs = programsFrom(argc, argv, 2, MIRELO_PLAYER_PATH);
    std::printf("A folder of N 1 s 320x180 H.264 movies added at start (goals: 1,000 at rest "
                "within 15 s, every answer within 100 ms)\n");
    for (int run = 0; run < runs; ++run) {
        std::vector<Adds> first(programs.size());
        for (const int count : {10, 100, 1000}) {
            const std::string folder = folderOf(count);
            if (folder.empty()) {
                std::fprintf(stderr, "ffmpeg could not make %d movies\n", count);
                return 1;
            }
            for (size_t p = 0; p < programs.size(); ++p) {
                const Adds adds = addFolder(programs[p], folder);
                if (10 == count) {
                    first[p] = adds;
                }
                const Adds& base = first[p];
                const double perItem = count > 10 ? (adds.residentMiB - base.residentMiB) /
                                                        static_cast<double>(count - 10) * 1024.0
                                                  : 0.0;
                if (programs.size() > 1) {
                    std::printf("%s\n", programs[p].c_str());
                }
                std::printf("%5d items: at rest %6.1f s (x%5.2f)  resident %7.1f MiB (x%4.2f, "
                            "%6.1f KiB an item beyond 10)  longest GUI stall %7.1f ms (x%5.2f), "
                            "%d over 100 ms; the longest %.0f %% running%s%s\n",
                            count, adds.restSeconds, adds.restSeconds / base.restSeconds,
                            adds.residentMiB, adds.residentMiB / base.residentMiB, perItem,
                            adds.longestAnswerMs, adds.longestAnswerMs / base.longestAnswerMs,
                            adds.longStalls, 100.0 * adds.longestRunningShare,
                            adds.longestSleptIn.empty() ? "" : ", asleep mostly in ",
                            adds.longestSleptIn.c_str());
                if (!adds.longStallsSeen.empty()) {
                    std::printf("             over 100 ms, from the first frame: %s\n",
                                adds.longStallsSeen.c_str());
                }
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

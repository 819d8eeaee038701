// Many movies added at once: the built program started as a new user does with a folder of 10,
// 100 and 1,000 short 320x180 H.264 movies (`--addfolder`); for each, the seconds until the
// program is at rest (two seconds in a row under a tenth of a core, after the first frame), its
// resident memory then and the memory per item beyond the 10-item run, and the longest time the
// GUI thread's event loop did not wait for input (so a click would not be answered), from the
// first frame to rest. Each figure is printed beside its ratio to the 10-item run.
//
//     bench_playlist_adds [--scripted] [runs] [program...]
//
// Then the 1,000 movies are added by a script given with `-r`, one call of the playlist module
// each: the script runs in one turn of the GUI thread, and its longest stall is printed beside
// the script's own time and its adds' times (the first, which loads the movie; the others'
// median; those over 1 ms, where the thread waited for a core) and the first frame shown
// after the script's end (`--scripted`: only the session and the script), each program
// first cold (its movies put out of the page cache before its start by
// `posix_fadvise(POSIX_FADV_DONTNEED)` on each, which needs no root and leaves other programs'
// pages alone), then warm (the movies read through before its start). Before it, a session
// file of 32,000 entries whose media are missing is given on the command line: when the event
// loop first waits for input (beside a start on nothing) and its longest stall until at rest.
//
// Programs named after the run count (builds to compare) are started in turn for every count of
// every run, each against its own 10-item figures. Beside the longest stall it counts the
// stalls over 100 ms. It needs a display (DISPLAY). Goals: 1,000 items at rest within 15 s, every
// answer within 100 ms, memory in proportion to what an item shows.

#include "PlayerBenchSupport.h"
#include "ProgramStart.h"
#include "StallProbe.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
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

struct Adds {
    //! The GUI thread's longest stall over a script's adds (scripted adds only).
    double scriptStallMs = -1.0;
    double scriptSeconds = -1.0;
    //! The script's first add (it loads the movie), the median of the others, and the others
    //! that took over 1 ms (mostly the thread waiting for a core): their count and sum.
    double firstAddMs = -1.0;
    double medianAddUs = -1.0;
    int slowAdds = 0;
    double slowAddsMs = 0.0;
    //! From the script's end to the first frame shown (polled from the log).
    double firstFrameAfterScriptMs = -1.0;
    double restSeconds = -1.0;
    double residentMiB = -1.0;
    double longestAnswerMs = -1.0;
    int longStalls = 0;
    double longestRunningShare = 1.0;
    std::string longestSleptIn;
    std::string longStallsSeen;
};

//! The folder's movies put out of the page cache (`posix_fadvise(POSIX_FADV_DONTNEED)` on each,
//! which needs no root and leaves other files' pages alone), or read into it.
void cacheMovies(const std::string& folder, int count, bool cached) {
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/clip_" + std::to_string(i) + ".mov";
        if (cached) {
            (void)readFile(path);
        } else {
            dropFromFileCache(path);
        }
    }
}

//! A script for `-r` that adds the folder's `count` movies one call at a time through the
//! playlist module. It and its times are this run's own (in `dir`): another run of the bench at
//! the same time, by another user of the machine too, writes its own.
std::string addsScript(const std::string& dir, const std::string& folder, int count) {
    const std::string path = dir + "/adds.py";
    std::ofstream out(path);
    // Its first and last add's times on the monotonic clock (the bench's steady clock) go to
    // a file beside it.
    // Each add's end follows, so the span can be split into its adds.
    out << "import time\n"
        << "begun = time.monotonic()\n"
        << "ends = []\n"
        << "for i in range(" << count << "):\n"
        << "    vadidozAvarlist.AddItemToPlaylist('" << folder
        << "/clip_%d.mov' % i, 'clip_%d' % i)\n"
        << "    ends.append(time.monotonic())\n"
        << "with open('" << path << ".times', 'w') as f:\n"
        << "    f.write('%.6f %.6f ' % (begun, time.monotonic()))\n"
        << "    f.write(' '.join('%.6f' % t for t in ends))\n";
    return out ? path : std::string();
}

//! The program started on `arguments` (the folder to add, or a script that adds its movies).
Adds addFolder(const std::string& program, const std::vector<std::string>& arguments) {
    Adds out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const auto t0 = Clock::now();
    const std::string times = "-r" == arguments.front() ? arguments.back() + ".times" : "";
    if (!times.empty()) {
        std::filesystem::remove(times);
    }
    const pid_t pid = start(program, arguments, home);
    {
        StallProbe probe(pid);
        if (!times.empty()) {
            // A script's adds run within one turn, before the first frame can show.
            probe.arm();
        }
        const double firstFrame =
            waitForLogLine(pid, programLog(home), " Mirelo Player: First frame shown", t0);
        if (firstFrame >= 0.0) {
            probe.arm();
            out.restSeconds = waitForRest(pid, t0);
            out.residentMiB = residentMiB(pid);
        }
        double begun = 0.0;
        double ended = 0.0;
        std::ifstream timesIn(times);
        if (!times.empty() && (timesIn >> begun >> ended)) {
            std::vector<double> adds;
            double last = begun;
            for (double end = 0.0; timesIn >> end; last = end) {
                adds.push_back(1000.0 * (end - last));
            }
            if (!adds.empty()) {
                out.firstAddMs = adds.front();
                std::vector<double> others(adds.begin() + 1, adds.end());
                for (const double ms : others) {
                    if (ms > 1.0) {
                        ++out.slowAdds;
                        out.slowAddsMs += ms;
                    }
                }
                if (!others.empty()) {
                    std::nth_element(others.begin(), others.begin() + others.size() / 2,
                                     others.end());
                    out.medianAddUs = 1000.0 * others[others.size() / 2];
                }
            }
            const auto at = [](double seconds) {
                return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(seconds)));
            };
            // The script runs within one turn: its own span is the least that turn lasted,
            // also when the loop had not waited for input yet before it (a start-up's first
            // turn).
            out.scriptSeconds = ended - begun;
            if (firstFrame >= 0.0) {
                const Clock::time_point shown = t0 + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(firstFrame));
                out.firstFrameAfterScriptMs =
                    std::chrono::duration<double, std::milli>(shown - at(ended)).count();
            }
            out.scriptStallMs = std::max(probe.longestOverlapping(at(begun), at(ended)),
                                         1000.0 * out.scriptSeconds);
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

//! A session file of `count` entries whose media are missing, made once.
std::string sessionOf(int count) {
    const auto path = mediaDir() / ("session-" + std::to_string(count) + ".mvs");
    if (std::filesystem::exists(path)) {
        return path.string();
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "{\"groups\": [], \"movies\": [\n";
    for (int i = 0; i < count; ++i) {
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016x", i);
        out << (i ? ",\n" : "") << "{\"name\": \"shot_" << i
            << ".mov\", \"filePath\": \"/missing/reel/shot_" << i
            << ".mov\", \"sourceFilePath\": \"/missing/reel/shot_" << i << ".mov\", \"hash\": \""
            << hash << "\", \"longHash\": \"long" << hash << "\"}";
    }
    out << "\n]}\n";
    return out ? path.string() : std::string();
}

struct Start {
    double firstWaitMs = -1.0;    //!< the event loop's first wait for input
    double longestStallMs = -1.0; //!< from that wait until at rest
    int longStalls = 0;
    //! The stalls over 100 ms, each with its time from the start.
    std::string longStallsSeen;
    double restSeconds = -1.0;
};

//! The program started on `arguments`: when its event loop first waits for input (the window
//! can answer and has painted what it had), its longest stall from then until at rest.
Start startOn(const std::string& program, const std::vector<std::string>& arguments) {
    Start out;
    const std::string home = makeHome();
    if (home.empty()) {
        return out;
    }
    const auto t0 = Clock::now();
    const pid_t pid = start(program, arguments, home);
    {
        StallProbe probe(pid);
        probe.arm();
        out.restSeconds = waitForRest(pid, t0);
        if (const auto first = probe.firstWait()) {
            out.firstWaitMs = std::chrono::duration<double, std::milli>(*first - t0).count();
        }
        out.longestStallMs = probe.longestMs();
        out.longStalls = probe.longStalls();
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
    // "--scripted" first: only the scripted adds.
    const bool scriptedOnly = argc > 1 && std::string("--scripted") == argv[1];
    if (scriptedOnly) {
        --argc;
        ++argv;
    }
    const int runs = runsFrom(argc, argv);
    const std::vector<std::string> programs = programsFrom(argc, argv, 2, MIRELO_PLAYER_PATH);
    std::printf("A folder of N 1 s 320x180 H.264 movies added at start (goals: 1,000 at rest "
                "within 15 s, every answer within 100 ms)\n");
    for (int run = 0; run < runs; ++run) {
        std::vector<Adds> first(programs.size());
        for (const int count :
             scriptedOnly ? std::vector<int>{} : std::vector<int>{10, 100, 1000}) {
            const std::string folder = folderOf(count);
            if (folder.empty()) {
                std::fprintf(stderr, "ffmpeg could not make %d movies\n", count);
                return 1;
            }
            for (size_t p = 0; p < programs.size(); ++p) {
                const Adds adds = addFolder(programs[p], {"--addfolder", folder});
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
        // A session file of 32,000 entries (missing media) given on the command line, beside a
        // start on nothing.
        const std::string session = sessionOf(32000);
        for (size_t p = 0; p < programs.size() && !session.empty(); ++p) {
            const Start bare = startOn(programs[p], {});
            const Start loaded = startOn(programs[p], {"-o", session});
            if (programs.size() > 1) {
                std::printf("%s\n", programs[p].c_str());
            }
            std::printf("32000-entry session: first wait for input %7.1f ms (x%4.2f of a start on "
                        "nothing, %7.1f ms); longest GUI stall then %7.1f ms (%d over 100 ms, "
                        "nothing: %.1f ms); at rest %5.1f s (nothing: %.1f s)\n",
                        loaded.firstWaitMs, loaded.firstWaitMs / bare.firstWaitMs, bare.firstWaitMs,
                        loaded.longestStallMs, loaded.longStalls, bare.longestStallMs,
                        loaded.restSeconds, bare.restSeconds);
            if (!loaded.longStallsSeen.empty()) {
                std::printf("             over 100 ms, from the start: %s\n",
                            loaded.longStallsSeen.c_str());
            }
            std::fflush(stdout);
        }
        // The same 1,000 movies added by a script (`-r`), one module call each: the script runs
        // on the GUI thread, from the first frame on (its first add) to its last add.
        const std::string scriptDir = makeHome();
        const std::string script =
            scriptDir.empty() ? std::string() : addsScript(scriptDir, folderOf(1000), 1000);
        for (size_t run = 0; run < 2 * programs.size() && !script.empty(); ++run) {
            const size_t p = run / 2;
            const bool cold = 0 == run % 2;
            cacheMovies(folderOf(1000), 1000, !cold);
            const Adds adds = addFolder(programs[p], {"-r", script});
            if (programs.size() > 1) {
                std::printf("%s\n", programs[p].c_str());
            }
            std::printf(
                " 1000 scripted adds, %s: the script %5.2f s, the longest GUI stall over it "
                "%7.1f ms (goal: under 100 ms; at least the script's span, run in one "
                "turn); at rest %6.1f s  resident %7.1f MiB  "
                "longest GUI stall from start %7.1f ms, %d over 100 ms; the longest %.0f "
                "%% running%s%s\n",
                cold ? "cold" : "warm", adds.scriptSeconds, adds.scriptStallMs, adds.restSeconds,
                adds.residentMiB, adds.longestAnswerMs, adds.longStalls,
                100.0 * adds.longestRunningShare,
                adds.longestSleptIn.empty() ? "" : ", asleep mostly in ",
                adds.longestSleptIn.c_str());
            std::printf("             its adds: the first (the movie's load) %.1f ms, the "
                        "others' median %.1f us, %d of them over 1 ms (%.1f ms in all); the "
                        "first frame shown %.1f ms after the script's end\n",
                        adds.firstAddMs, adds.medianAddUs, adds.slowAdds, adds.slowAddsMs,
                        adds.firstFrameAfterScriptMs);
            if (!adds.longStallsSeen.empty()) {
                std::printf("             over 100 ms, from the first frame: %s\n",
                            adds.longStallsSeen.c_str());
            }
            std::fflush(stdout);
        }
        if (!scriptDir.empty()) {
            std::filesystem::remove_all(scriptDir);
        }
    }
    return 0;
}

#pragma once

// Starting the built program (or the start-up floor) as a new user does, for the benchmarks
// that measure the running program from outside: a fresh home folder per start, the file
// cache dropped for cold starts, the process's resident memory and processor time read from
// /proc.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace programstart {

//! Runs `measure` in a child process of its own, so that what it holds and frees is its alone
//! (memory freed by an earlier measure stays resident), and hands back the figures it returned;
//! empty when the child failed.
template <typename Figures, typename Measure>
std::optional<Figures> inChildProcess(Measure measure) {
    static_assert(std::is_trivially_copyable_v<Figures>, "the figures cross a pipe as bytes");
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (0 == pid) {
        ::close(fds[0]);
        const Figures figures = measure();
        const ssize_t written = ::write(fds[1], &figures, sizeof(figures));
        ::_exit(written == static_cast<ssize_t>(sizeof(figures)) ? 0 : 1);
    }
    ::close(fds[1]);
    Figures figures{};
    const ssize_t got = pid > 0 ? ::read(fds[0], &figures, sizeof(figures)) : -1;
    ::close(fds[0]);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    if (got != static_cast<ssize_t>(sizeof(figures))) {
        return std::nullopt;
    }
    return figures;
}

inline void dropFromFileCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

//! A number field of a process's /proc status ("VmRSS:", "Threads:"...); -1 when it cannot be
//! read.
inline double statusField(pid_t pid, const std::string& field) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atof(line.c_str() + field.size());
        }
    }
    return -1.0;
}

//! The resident memory of a process in MiB, from /proc; -1 when it cannot be read.
inline double residentMiB(pid_t pid) {
    const double kiB = statusField(pid, "VmRSS:");
    return kiB < 0.0 ? -1.0 : kiB / 1024.0;
}

//! The threads of a process; -1 when it cannot be read.
inline int threadCount(pid_t pid) {
    return static_cast<int>(statusField(pid, "Threads:"));
}

//! The processor time (user and system, every thread) a process has used, in seconds; -1
//! when it cannot be read.
inline double cpuSeconds(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name is in parentheses and may hold spaces: the fields follow the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1.0;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long ticks = 0;
    // utime and stime are fields 14 and 15; the first after ')' is field 3.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::atol(field.c_str());
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

//! The processor time a process uses over the next `seconds`, as a share of one core; -1 when
//! it cannot be read.
inline double coreShareOver(pid_t pid, int seconds) {
    const double before = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double after = cpuSeconds(pid);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return before >= 0.0 && after >= 0.0 ? (after - before) / wall : -1.0;
}

//! One thread of a process as the scheduler counts it (/proc/<pid>/task/<tid>/schedstat): the
//! time it ran and the times it was put on a processor (for a thread that sleeps between its
//! passes, its wake-ups).
struct ThreadTime {
    pid_t tid = 0;
    std::string name;
    unsigned long long ranNs = 0;
    unsigned long long wakeUps = 0;
};

//! Every thread of a process with its scheduler figures so far; empty when it cannot be read.
inline std::vector<ThreadTime> threadTimes(pid_t pid) {
    std::vector<ThreadTime> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        ThreadTime thread;
        thread.tid = static_cast<pid_t>(std::atol(entry.path().filename().c_str()));
        std::istringstream stat(readFile(entry.path() / "schedstat"));
        unsigned long long waitedNs = 0;
        if (!(stat >> thread.ranNs >> waitedNs >> thread.wakeUps)) {
            continue; // ended meanwhile
        }
        thread.name = readFile(entry.path() / "comm");
        while (!thread.name.empty() && '\n' == thread.name.back()) {
            thread.name.pop_back();
        }
        out.push_back(std::move(thread));
    }
    return out;
}

//! Waits until the process is at rest: two seconds in a row under a tenth of a core, polled
//! every second for at most `limit`. Returns the seconds from `t0` to the start of those two
//! quiet seconds, or -1 when it is not at rest within the limit.
inline double waitForRest(pid_t pid, std::chrono::steady_clock::time_point t0,
                          std::chrono::seconds limit = std::chrono::seconds(300)) {
    using Clock = std::chrono::steady_clock;
    int quiet = 0;
    double before = cpuSeconds(pid);
    while (Clock::now() - t0 < limit) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double now = cpuSeconds(pid);
        quiet = now - before < 0.1 ? quiet + 1 : 0;
        before = now;
        if (2 == quiet) {
            return std::chrono::duration<double>(Clock::now() - t0).count() - 2.0;
        }
    }
    return -1.0;
}

//! In a started child: the fresh home folder and the environment every start runs with.
inline void enterFreshHome(const std::string& home) {
    ::setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        ::unsetenv(name);
    }
    const std::string runtime = home + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

inline std::string makeHome() {
    std::string home = (std::filesystem::temp_directory_path() / "mirelo-startup-XXXXXX").string();
    return ::mkdtemp(home.data()) ? home : std::string();
}

//! Writes one key of the preferences' "Main" group into the fresh `home`'s settings, as the
//! preferences store it (the first of a start; a new user's file holds no other).
inline void writePreference(const std::string& home, const std::string& key,
                            const std::string& value) {
    const std::string folder = home + "/.config/mirelo";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/DuruvaDezira.ini") << "[Main]\n" << key << "=" << value << "\n";
}

//! Starts `program` with `args` in the fresh `home`; its standard output goes to `out` (a
//! descriptor, or /dev/null when -1), its errors to /dev/null. Returns the child's id, or -1.
inline pid_t start(const std::string& program, const std::vector<std::string>& args,
                   const std::string& home, int out = -1) {
    const pid_t pid = ::fork();
    if (0 == pid) {
        // A benchmark run as a background job of a script inherits SIGINT ignored; the program
        // it starts takes SIGINT as a person's Ctrl+C, which `stop` sends.
        ::signal(SIGINT, SIG_DFL);
        enterFreshHome(home);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(out >= 0 ? out : null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

//! The log every start writes in its fresh home.
inline std::string programLog(const std::string& home) {
    return home + "/Documents/Mirelo Player/log.txt";
}

//! The frames cached in the player's last state report in the log ("    Video: 12 requests, 480
//! cached"); -1 when there is none.
inline int lastCachedFrames(const std::string& log) {
    const std::string text = readFile(log);
    const std::string marker = "    Video: ";
    for (size_t at = text.rfind(" cached\n"); at != std::string::npos && at > 0;
         at = text.rfind(" cached\n", at - 1)) {
        const size_t line = text.rfind('\n', at);
        const size_t begin = line == std::string::npos ? 0 : line + 1;
        if (text.compare(begin, marker.size(), marker) == 0) {
            const size_t comma = text.find(", ", begin);
            if (comma != std::string::npos && comma < at) {
                return std::atoi(text.c_str() + comma + 2);
            }
        }
    }
    return -1;
}

//! Waits, polling every 2 ms for at most a minute, until the program's log holds `marker`;
//! returns the seconds from `t0`, or -1 when the program ended first or took the minute.
//! `logged` gets the log's own time stamp of the line (seconds since the engine started).
inline double waitForLogLine(pid_t pid, const std::string& log, const std::string& marker,
                             std::chrono::steady_clock::time_point t0, double* logged = nullptr) {
    using Clock = std::chrono::steady_clock;
    while (Clock::now() - t0 < std::chrono::seconds(60)) {
        const std::string text = readFile(log);
        const size_t at = text.find(marker);
        if (at != std::string::npos) {
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            const size_t begin = text.rfind("[VLR] ", at);
            if (logged && begin != std::string::npos) {
                *logged = std::atof(text.c_str() + begin + 6);
            }
            return seconds;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return -1.0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1.0;
}

//! Waits, for at most a minute, until the descriptor's output holds `marker`; returns the
//! seconds from `t0`, or -1 when the output ends first.
inline double waitForOutput(int fd, const std::string& marker,
                            std::chrono::steady_clock::time_point t0) {
    std::string text;
    char buffer[256];
    pollfd wait = {fd, POLLIN, 0};
    while (::poll(&wait, 1, 60000) > 0) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (text.find(marker) != std::string::npos) {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    return -1.0;
}

//! Ends a started program with SIGINT, as a user's Ctrl+C would, and waits for it.
inline void stop(pid_t pid) {
    // SIGINT first, as Ctrl+C; a program that does not end on it within ten seconds gets
    // SIGTERM, then SIGKILL, so every benchmark ends on its own.
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        ::kill(pid, signal);
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            const pid_t ended = ::waitpid(pid, &status, WNOHANG);
            if (ended == pid || (ended < 0 && ECHILD == errno)) {
                return;
            }
            ::usleep(10000);
        }
    }
}

//! Whether a display is there for the program to start on; says so on standard error if not.
inline bool haveDisplay(const char* bench) {
    if (std::getenv("DISPLAY")) {
        return true;
    }
    std::fprintf(stderr, "%s needs a display (DISPLAY)\n", bench);
    return false;
}

//! The run count a benchmark's first argument gives, at least 1 (1 when not given).
inline int runsFrom(int argc, char** argv) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
}

//! The programs a benchmark starts in turn: those named on its command line from argument
//! `first` on, else `player`, the built player.
inline std::vector<std::string> programsFrom(int argc, char** argv, int first,
                                             const std::string& player) {
    std::vector<std::string> programs;
    for (int i = first; i < argc; ++i) {
        programs.emplace_back(argv[i]);
    }
    if (programs.empty()) {
        programs.push_back(player);
    }
    return programs;
}

} // namespace programstart

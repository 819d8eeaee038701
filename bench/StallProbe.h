#pragma once

// The GUI thread's stalls in a program watched from outside, for the benchmarks that start the
// built program.

#include "ProgramStart.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace programstart {

//! Watches the GUI thread (the process's first thread) every 2 ms and keeps the longest time
//! between two moments at which its event loop waited for input (asleep in poll): while it does
//! anything else (works, or waits on a lock or a frame), a click or a key is not answered. Of
//! the longest it tells how much the thread ran and where it slept otherwise; what it ran is
//! `bench/gui_stalls.py`'s to say.
class StallProbe {
public:
    using Clock = std::chrono::steady_clock;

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
    //! When the event loop first waited for input after arming (before it, no window can
    //! answer); unset when it never did.
    std::optional<Clock::time_point> firstWait() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _firstWait;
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
    //! The longest gap that overlaps the span from `from` to `to`; -1 when none over 20 ms.
    double longestOverlapping(Clock::time_point from, Clock::time_point to) const {
        std::lock_guard<std::mutex> lock(_mutex);
        double out = -1.0;
        for (const auto& [begin, end] : _gaps) {
            if (begin <= to && end >= from) {
                out = std::max(out, std::chrono::duration<double, std::milli>(end - begin).count());
            }
        }
        return out;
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
        if (where.find("poll") == std::string::npos) {
            return 'S';
        }
        // The event loop polls its wake-up descriptor and the display's together; a poll of
        // one descriptor is a wait inside the turn (the X connection's flush), not for input.
        std::istringstream call(readFile(_task + "/syscall"));
        long number = -1;
        std::string descriptors;
        std::string count;
        call >> number >> descriptors >> count;
        const bool polls = 7 == number || 271 == number; // poll, ppoll on x86-64
        return !polls || std::strtoul(count.c_str(), nullptr, 16) >= 2 ? 'P' : 'S';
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
                    if (gap > 20.0) {
                        std::lock_guard<std::mutex> lock(_mutex);
                        _gaps.emplace_back(*last, now);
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
                    std::lock_guard<std::mutex> lock(_mutex);
                    _firstWait = now;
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
    std::vector<std::pair<Clock::time_point, Clock::time_point>> _gaps;
    std::optional<Clock::time_point> _firstWait;
    std::thread _thread;
};

} // namespace programstart

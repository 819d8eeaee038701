#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

// Trace events in the JSON trace-event form, one complete event per measured scope.
struct ProfileResult {
    std::string name;
    int64_t start = 0;
    int64_t end = 0;
    uint64_t threadID = 0;
};

class Profiler {
public:
    static Profiler& Get();

    void beginSession(const std::string& name, const std::string& filePath);
    void endSession();
    void writeProfile(const ProfileResult& result);
    void writeHeader();
    void writeFooter();

private:
    std::mutex _mutex;
    std::ofstream _output;
    std::string _session;
    bool _inSession = false;
    int _profileCount = 0;
};

//! Measures the scope it is placed in, unless stopped earlier.
class ProfilerTimer {
public:
    explicit ProfilerTimer(const char* name);
    ~ProfilerTimer();
    ProfilerTimer(const ProfilerTimer&) = delete;
    ProfilerTimer& operator=(const ProfilerTimer&) = delete;

    void stop();

private:
    const char* _name;
    std::chrono::time_point<std::chrono::system_clock> _start;
    bool _stopped = false;
};

/*
 * Writes measured scopes as JSON trace events to one file shared by the whole process. A timer
 * takes its start time when made, and its stop hands the result to the singleton, between a
 * beginSession that opens the file and an endSession that closes the JSON. These session calls and
 * writeProfile share one mutex, so timers may end on several threads.
 */
#include "app/core/profiler.h"

#include <algorithm>
#include <functional>
#include <thread>

Profiler& Profiler::Get() {
    static Profiler profiler;
    return profiler;
}

void Profiler::beginSession(const std::string& name, const std::string& filePath) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_output.is_open()) {
        _output.close();
    }
    _output.clear();
    _output.open(filePath, std::ios::out | std::ios::trunc);
    _session = name;
    _inSession = true;
    _profileCount = 0;
    // Runs with the non-recursive mutex held, so writeHeader and writeFooter must not lock it
    // themselves.
    writeHeader();
}

void Profiler::endSession() {
    std::lock_guard<std::mutex> lock(_mutex);
    writeFooter();
    _output.close();
    _session.clear();
    _inSession = false;
    _profileCount = 0;
}

void Profiler::writeProfile(const ProfileResult& result) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The first event gets no comma, later ones get theirs in front, so the array never ends in
    // one.
    if (_profileCount++ > 0) {
        _output << ",";
    }
    std::string name = result.name;
    // A double quote would end the JSON string early: f("x") is written as f('x').
    std::replace(name.begin(), name.end(), '"', '\'');
    _output << "{"
            << "\"cat\":\"function\","
            << "\"dur\":" << (result.end - result.start) << ',' << "\"name\":\"" << name << "\","
            << "\"ph\":\"X\","
            << "\"pid\":0,"
            << "\"tid\":" << result.threadID << ","
            << "\"ts\":" << result.start << "}";
    _output.flush();
}

void Profiler::writeHeader() {
    _output << "{\"otherData\": {},\"traceEvents\":[";
    _output.flush();
}

void Profiler::writeFooter() {
    _output << "]}";
    _output.flush();
}

ProfilerTimer::ProfilerTimer(const char* name)
    : _name(name)
    , _start(std::chrono::system_clock::now()) {}

ProfilerTimer::~ProfilerTimer() {
    if (!_stopped) {
        stop();
    }
}

void ProfilerTimer::stop() {
    const auto end = std::chrono::system_clock::now();
    ProfileResult result;
    result.name = _name ? _name : "";
    // Nanoseconds cut to whole microseconds: 1234567 becomes 1234.
    result.start =
        std::chrono::duration_cast<std::chrono::nanoseconds>(_start.time_since_epoch()).count() /
        1000;
    result.end =
        std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count() / 1000;
    result.threadID = std::hash<std::thread::id>{}(std::this_thread::get_id());
    Profiler::Get().writeProfile(result);
    _stopped = true;
}

/*
 * Readings of gettimeofday are turned into microseconds as doubles, and the other units scale that
 * result. Call start() before asking for an elapsed time, since a zero start reading counts from
 * 1970.
 */
#include "app/core/timer.h"

#include <cstddef>

Timer::Timer() = default;

void Timer::start() {
    _stopped = false;
    gettimeofday(&_startCount, nullptr);
}

void Timer::stop() {
    _stopped = true;
    gettimeofday(&_endCount, nullptr);
}

double Timer::getElapsedTimeInMicroSec() {
    // A running timer takes a fresh end reading at each query; a stopped one keeps that of stop().
    if (!_stopped) {
        gettimeofday(&_endCount, nullptr);
    }
    _startTimeInMicroSec = _startCount.tv_sec * 1000000.0 + _startCount.tv_usec;
    _endTimeInMicroSec = _endCount.tv_sec * 1000000.0 + _endCount.tv_usec;
    return _endTimeInMicroSec - _startTimeInMicroSec;
}

double Timer::getElapsedTimeInMilliSec() {
    return getElapsedTimeInMicroSec() * 0.001;
}

double Timer::getElapsedTimeInSec() {
    return getElapsedTimeInMicroSec() * 0.000001;
}

double Timer::getElapsedTime() {
    return getElapsedTimeInSec();
}

double Timer::getNowInMicroSec() {
    timeval now = {};
    gettimeofday(&now, nullptr);
    return now.tv_sec * 1000000.0 + now.tv_usec;
}

double Timer::getNowInMilliSec() {
    return getNowInMicroSec() * 0.001;
}

#pragma once

#include <sys/time.h>

//! A stopwatch on the time of day; elapsed times of a running timer run up to now.
class Timer {
public:
    Timer();

    void start();
    void stop();
    bool isStopped() const { return _stopped; }
    double getElapsedTime();
    double getElapsedTimeInSec();
    double getElapsedTimeInMilliSec();
    double getElapsedTimeInMicroSec();
    double getNowInMilliSec();
    double getNowInMicroSec();

private:
    double _startTimeInMicroSec = 0;
    double _endTimeInMicroSec = 0;
    bool _stopped = false;
    timeval _startCount = {};
    timeval _endCount = {};
};

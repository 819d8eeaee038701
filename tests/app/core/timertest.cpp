/*
 * Checks that a timer's elapsed time covers a sleep, stands still after the stop, and agrees
 * between its units.
 */
#include "app/core/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Timer, MeasuresUntilStopped) {
    Timer timer;
    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Read while the timer still runs; the bound leaves 1 ms of slack below the 20 ms sleep.
    EXPECT_GE(timer.getElapsedTimeInMilliSec(), 19.0);
    timer.stop();
    const double stopped = timer.getElapsedTimeInMicroSec();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(stopped, timer.getElapsedTimeInMicroSec());
    EXPECT_EQ(timer.getElapsedTime(), timer.getElapsedTimeInSec());
    EXPECT_NEAR(timer.getNowInMilliSec(), timer.getNowInMicroSec() * 0.001, 5.0);
}

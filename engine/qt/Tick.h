#pragma once

#include <functional>

namespace vl {
namespace qt {

//! The length of one pass of the owner thread's tick, in milliseconds.
constexpr int tickMs = 5;

//! Adds work to the owner thread's tick: one precise 5 ms timer of the thread that adds the
//! first tick (the GUI thread), on which every periodic tick of the players and their holders
//! rides, so a pass wakes the thread once and delivers one timer event whatever the count of
//! ticks. Ticks run in the order they were added; one of a longer period (rounded to whole
//! passes) runs on every n-th pass from the one it was added before. The timer runs while a tick
//! is added. Returns the id `removeTick` takes.
int addTick(std::function<void()> tick, int periodMs = tickMs);

//! Removes a tick; from inside a pass, it does not run again (not even later in that pass).
void removeTick(int id);

} // namespace qt
} // namespace vl

#pragma once

#include <QtGlobal>

#include <algorithm>

//! Work the GUI thread does beside what the user does (the dialogs made after the first frame, a
//! folder's adds) runs in turns of the event loop. After a turn the loop pauses at least as long
//! as the turn took, never under 5 ms: such work then takes at most half of the thread, what the
//! turn posted (new widgets' polish and layout) and the timers that came due meanwhile run in the
//! pause instead of joining the next turn into one long stretch, and input is read between.
inline int pauseAfterTurnMs(qint64 turnNs) {
    constexpr int shortest = 5;
    return std::max(shortest, static_cast<int>((turnNs + 999999) / 1000000));
}

#pragma once

// SIGINT and SIGTERM (Ctrl+C, a desktop's log-out, a system shutdown). Until the window is up
// they end the process at once: SIGINT with exit code -1, SIGTERM as the signal does. Once
// armed, the GUI thread first puts the unsaved work into the auto-save folder and writes the
// settings, then the process ends the same way. A second signal, or a GUI thread that has not
// done so within `quitSignalGraceMs`, ends it at once.

#include <functional>

class QObject;

constexpr int quitSignalGraceMs = 20000;

//! Routes both signals to `sig_handler`; false when the system refused.
bool installQuitSignals();

//! From now on a signal runs `saveWork(signal)` on `guiObject`'s thread before the end.
void armQuitSignals(QObject* guiObject, std::function<void(int signal)> saveWork);

//! Ends the process as the signal asks (SIGINT: exit code -1; SIGTERM: by the signal itself).
[[noreturn]] void endForQuitSignal(int signal);

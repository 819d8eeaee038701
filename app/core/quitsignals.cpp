/*
 * Ends the process on SIGINT or SIGTERM, saving work first once armed. The handler only records
 * the signal and writes a byte to a pipe, since very little may be called inside a signal handler.
 * A detached thread wakes on that byte, queues the save on the GUI object's thread and waits for
 * it with a time limit.
 */
#include "app/core/quitsignals.h"

#include "app/core/platform.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

//! The signal handler's side: the write end of the pipe once armed, and the signal taken.
std::atomic<int> armedPipe{-1};
// Zero means no signal yet; the first one taken stays for the rest of the run.
std::atomic<int> signalTaken{0};

std::mutex savedMutex;
std::condition_variable savedCondition;
bool workSaved = false;

} // namespace

// _exit runs no exit handlers or static destructors, so it can be called from the handler and
// while other threads still run. A parent sees the status -1 as 255.
void endForQuitSignal(int signal) {
    if (SIGTERM == signal) {
        ::signal(SIGTERM, SIG_DFL);
        ::raise(SIGTERM);
    }
    ::_exit(-1);
}

void sig_handler(int signal) {
    const int pipe = armedPipe.load();
    int expected = 0;
    // With SIGINT (2) first, the value goes from 0 to 2; a SIGTERM after it finds 2, the exchange
    // fails and the process ends here.
    if (pipe < 0 || !signalTaken.compare_exchange_strong(expected, signal)) {
        // Not armed yet, or a second signal while the work is being saved.
        endForQuitSignal(signal);
    }
    const char byte = static_cast<char>(signal);
    // Without the byte the waiting thread would never wake, so a failed write ends the process
    // now.
    if (::write(pipe, &byte, 1) != 1) {
        endForQuitSignal(signal);
    }
}

bool installQuitSignals() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = sig_handler;
    const bool interrupt = ::sigaction(SIGINT, &action, nullptr) == 0;
    const bool terminate = ::sigaction(SIGTERM, &action, nullptr) == 0;
    return interrupt && terminate;
}

void armQuitSignals(QObject* guiObject, std::function<void(int signal)> saveWork) {
    int ends[2];
    // On failure the pipe stays unarmed and signals keep ending the process at once.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    const int readEnd = ends[0];
    QPointer<QObject> target(guiObject);
    // Waits for the handler's byte; the GUI thread saves, this thread ends the process when it
    // does not in time.
    std::thread([readEnd, target, saveWork = std::move(saveWork)] {
        char byte = 0;
        // The handlers are installed without SA_RESTART, so a signal delivered to this thread can
        // break off the read.
        while (::read(readEnd, &byte, 1) < 0 && EINTR == errno) {
        }
        const int signal = signalTaken.load();
        const bool posted = target && QMetaObject::invokeMethod(
                                          target.data(),
                                          [signal, saveWork] {
                                              saveWork(signal);
                                              {
                                                  // Set under the mutex, so the change cannot fall
                                                  // between the waiter's check and its sleep and be
                                                  // missed.
                                                  std::lock_guard<std::mutex> lock(savedMutex);
                                                  workSaved = true;
                                              }
                                              savedCondition.notify_all();
                                              endForQuitSignal(signal);
                                          },
                                          Qt::QueuedConnection);
        if (posted) {
            std::unique_lock<std::mutex> lock(savedMutex);
            // The predicate also covers a save that finished before this wait began, and spurious
            // wake-ups.
            savedCondition.wait_for(lock, std::chrono::milliseconds(quitSignalGraceMs),
                                    [] { return workSaved; });
            if (workSaved) {
                // The GUI thread ends the process itself.
                lock.unlock();
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            }
        }
        endForQuitSignal(signal);
    }).detach();
    // Published last: a handler that sees the pipe can count on the reading thread having been
    // started.
    armedPipe.store(ends[1]);
}

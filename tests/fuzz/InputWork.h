#pragma once

// The work an input started on other threads, waited for before the next input starts: the long
// hashes of the files its items named (the hash workers' and those read on threads of their
// own) and the jobs of Qt's global thread pool (the uploads' reads of their parts). A finding in
// that work is then kept with the input that started it, and the kept input reproduces it.

#include "app/core/filehash.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimerEvent>

#include <cstring>

namespace fuzzing {

inline void waitForInputWork() {
    WaitForLongHashesLater();
    QThreadPool::globalInstance()->waitForDone();
}

//! Runs now the single-shot timers waiting on this thread (`QTimer::singleShot`: a target never
//! runs its event loop long enough for them), as they would run once due, and lets them go: an
//! input leaves none behind for the next one.
inline void runSingleShotTimersNow() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        return;
    }
    // Qt parents each waiting single-shot timer on the dispatcher.
    const QObjectList children = dispatcher->children();
    for (const QPointer<QObject> timer : children) {
        if (!timer || 0 != std::strcmp(timer->metaObject()->className(), "QSingleShotTimer")) {
            continue;
        }
        for (const auto& info : dispatcher->registeredTimers(timer)) {
            QTimerEvent due(info.timerId);
            QCoreApplication::sendEvent(timer, &due);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace fuzzing

#pragma once

// The work an input started on other threads, waited for before the next input starts: the long
// hashes of the files its items named (the hash workers' and those read on threads of their
// own) and the jobs of Qt's global thread pool (the uploads' reads of their parts). A finding in
// that work is then kept with the input that started it, and the kept input reproduces it.

#include "app/core/filehash.h"

#include <QThreadPool>

namespace fuzzing {

inline void waitForInputWork() {
    WaitForLongHashesLater();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace fuzzing

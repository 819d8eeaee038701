#pragma once

// Holds the trusted certificates' reads that StartCertificateLoad begins, so a test sees what
// waits for them while they are still being read.
#include "app/core/startup.h"

#include <future>

namespace mirelo::apptest {

//! Every read begun while it lives waits on its thread until `release()` or the end of the
//! scope, which also installs the read and lets later reads run at once.
class CertificateReadHold {
public:
    CertificateReadHold() {
        CertificateReadHoldForTests() = [released = _release.get_future().share()] {
            released.wait();
        };
    }
    CertificateReadHold(const CertificateReadHold&) = delete;
    CertificateReadHold& operator=(const CertificateReadHold&) = delete;
    ~CertificateReadHold() {
        release();
        FinishCertificateLoad();
        CertificateReadHoldForTests() = nullptr;
    }
    void release() {
        if (!_released) {
            _released = true;
            _release.set_value();
        }
    }

private:
    std::promise<void> _release;
    bool _released = false;
};

} // namespace mirelo::apptest

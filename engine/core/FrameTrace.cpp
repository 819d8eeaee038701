#include "engine/core/FrameTrace.h"

#include <atomic>
#include <mutex>

namespace vl {
namespace frametrace {

namespace {

std::atomic<bool> enabled(false);

struct Stamps {
    std::mutex mutex;
    std::vector<Stamp> stamps;
};

Stamps& stamps() {
    // Never destroyed: readers' threads may stamp while statics go.
    static Stamps* out = new Stamps;
    return *out;
}

//! A bound on what is kept, should nobody take the stamps.
const size_t maxStamps = 100000;

} // namespace

void setEnabled(bool value) {
    enabled = value;
}

bool isEnabled() {
    return enabled;
}

void stamp(const std::string& path, double seconds, Stage stage) {
    if (!enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    auto& s = stamps();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.stamps.size() < maxStamps) {
        s.stamps.push_back({path, seconds, stage, now});
    }
}

std::vector<Stamp> take() {
    auto& s = stamps();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Stamp> out;
    out.swap(s.stamps);
    return out;
}

} // namespace frametrace
} // namespace vl

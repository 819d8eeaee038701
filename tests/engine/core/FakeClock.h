#pragma once

#include "engine/core/Context.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace mirelo::test {

//! Replaces the context clock with a hand-driven one while it lives. The fake time starts
//! far from zero and only moves with advance().
class FakeClock {
public:
    FakeClock() {
        nanoseconds() = std::chrono::nanoseconds(std::chrono::hours(1)).count();
        vl::system::Context::setClock(&FakeClock::now);
    }
    ~FakeClock() { vl::system::Context::setClock(nullptr); }

    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    template <typename Rep, typename Period>
    void advance(const std::chrono::duration<Rep, Period>& value) {
        nanoseconds() += std::chrono::duration_cast<std::chrono::nanoseconds>(value).count();
    }

    static vl::system::Context::Clock::time_point now() {
        return vl::system::Context::Clock::time_point(std::chrono::nanoseconds(nanoseconds()));
    }

private:
    static std::atomic<int64_t>& nanoseconds() {
        static std::atomic<int64_t> value{0};
        return value;
    }
};

} // namespace mirelo::test

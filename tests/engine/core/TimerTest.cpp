/*
 * Runs timers on a fake clock, so that firing times are exact numbers and no test waits in real
 * time. The fixture moves the clock and then ticks the context; due timers fire inside that tick,
 * and their callbacks record counts, names or elapsed milliseconds for the test to compare.
 * Besides plain one-shot and repeating timers, the tests cover callbacks that restart, stop,
 * create or drop timers while the context is still ticking.
 */
#include "engine/core/Timer.h"

#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using vl::time::Timer;

namespace {

// A context driven by the fake clock and ticked every 5 ms, as the application does.
struct TimerFixture {
    TimerFixture()
        : context(vl::system::Context::create())
        , start(clock.now()) {}

    // The clock moves before each tick, so the first tick already sees 5 ms. A duration between
    // steps is rounded up: 7 ms gives two steps, 10 ms in all.
    void run(std::chrono::milliseconds duration) {
        for (auto t = 0ms; t < duration; t += 5ms) {
            clock.advance(5ms);
            context->tick();
        }
    }

    int elapsedMs() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
    }

    // Declared first because members are built in this order: start reads the clock in the
    // constructor.
    mirelo::test::FakeClock clock;
    std::shared_ptr<vl::system::Context> context;
    vl::system::Context::Clock::time_point start;
};

} // namespace

TEST(Timer, OneShotWithZeroTimeoutFiresAtTheNextTickThenStops) {
    TimerFixture f;
    auto timer = Timer::create(f.context);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(timer->isRepeating());
    EXPECT_EQ(timer->getTimeout(), 0us);

    int calls = 0;
    // start() only arms the timer; even a zero timeout waits for a tick.
    timer->start(0us, [&] { ++calls; });
    EXPECT_TRUE(timer->isActive());
    f.run(5ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->isActive());
    f.run(50ms);
    EXPECT_EQ(calls, 1);
}

TEST(Timer, RepeatingTimerCountsEachPeriodFromTheTickThatFired) {
    struct Case {
        std::chrono::microseconds timeout;
        std::vector<int> firedAt;
    };
    // The 7 ms timer is due at 7 and seen by the tick at 10; the next period counts from 10, so it
    // is due at 17 and fires at 20. Counting from the due times instead would give 10, 15, 25 and
    // so on.
    const std::vector<Case> cases = {
        {10ms, {10, 20, 30, 40, 50}},
        {7ms, {10, 20, 30, 40, 50}},
        {15ms, {15, 30, 45}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case puts elapsedMs() back to 0.
        TimerFixture f;
        auto timer = Timer::create(f.context);
        timer->setRepeating(true);
        std::vector<int> firedAt;
        timer->start(c.timeout, [&] { firedAt.push_back(f.elapsedMs()); });
        f.run(50ms);
        EXPECT_EQ(firedAt, c.firedAt) << c.timeout.count();
        EXPECT_TRUE(timer->isActive());
    }
}

TEST(Timer, OneShotRestartedFromItsOwnCallbackStaysActive) {
    TimerFixture f;
    auto timer = Timer::create(f.context);
    std::vector<std::string> fired;
    int firings = 0;
    std::function<void()> restart;
    // The name is held by the closure itself, so reading it after the restart fails if the running
    // callable was destroyed. The third firing does not restart, which leaves three timed entries
    // and two plain ones.
    restart = [&, name = std::string("restarted from its own callback")] {
        fired.push_back(name + " at " + std::to_string(f.elapsedMs()));
        if (++firings < 3) {
            timer->start(10ms, restart); // replaces the callback that is running
            fired.push_back(name);       // so the running one must still be intact
        }
    };
    timer->start(10ms, restart);
    f.run(100ms);
    const std::vector<std::string> expected = {
        "restarted from its own callback at 10", "restarted from its own callback",
        "restarted from its own callback at 20", "restarted from its own callback",
        "restarted from its own callback at 30"};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(timer->isActive());
}

TEST(Timer, RepeatingTimerStoppedFromItsOwnCallbackStops) {
    TimerFixture f;
    auto timer = Timer::create(f.context);
    timer->setRepeating(true);
    int calls = 0;
    timer->start(5ms, [&] {
        // The second call comes at 10 ms; the eight ticks left in the run must add nothing.
        if (++calls == 2) {
            timer->stop();
        }
    });
    f.run(50ms);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(timer->isActive());
}

TEST(Timer, StoppedTimerKeepsBothCallbacksAndFiresAfterTheNextStart) {
    TimerFixture f;
    auto timer = Timer::create(f.context);
    std::string calls;
    std::vector<long> elapsed;
    timer->start(10ms, [&] { calls += "plain "; });
    timer->stop();
    EXPECT_EQ(timer->getTimeout(), 10ms);
    f.run(20ms);
    EXPECT_EQ(calls, "");

    // This start sets only the callback that takes the time. The plain one from the first start is
    // still held and runs before it.
    timer->start(10ms, [&](const Timer::TimePoint& time, const std::chrono::microseconds& e) {
        calls += "time ";
        EXPECT_EQ(time, f.clock.now());
        elapsed.push_back(e.count());
    });
    // 10 ms and 1500 ns are 10001.5 microseconds; the callback gets whole ones, 10001.
    f.clock.advance(10ms + 1500ns);
    f.context->tick();
    EXPECT_EQ(calls, "plain time ");
    EXPECT_EQ(elapsed, std::vector<long>{10001});
}

TEST(Timer, DroppedTimerNeverFiresWhileTheOthersStillDo) {
    TimerFixture f;
    std::string calls;
    auto a = Timer::create(f.context);
    auto b = Timer::create(f.context);
    auto c = Timer::create(f.context);
    // The pairs hold copies of the pointers, which are gone when the loop ends. After that b is
    // the test's only reference to its timer, so the reset below really drops it.
    for (auto& [timer, name] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{c, "C"}}) {
        timer->setRepeating(true);
        timer->start(5ms, [&calls, name = std::string(name)] { calls += name; });
    }
    f.run(5ms);
    b.reset();
    f.run(10ms);
    // One pass with all three timers gives ABC, then two passes without b give AC each.
    EXPECT_EQ(calls, "ABCACAC");
}

TEST(Timer, CallbacksMayCreateTimersAndDropTheirOwn) {
    TimerFixture f;
    std::string calls;
    auto first = Timer::create(f.context);
    std::shared_ptr<Timer> second;
    first->start(5ms, [&] {
        calls += "first ";
        second = Timer::create(f.context);
        second->start(0us, [&] { calls += "second "; });
        first.reset(); // the timer system keeps it alive until its callback returns
        calls += "done ";
    });
    f.run(20ms);
    // The timer made in the pass is reached in the same pass.
    EXPECT_EQ(calls, "first done second ");
}

TEST(Timer, TimerWithoutTimerSystemNeverFires) {
    mirelo::test::FakeClock clock;
    auto timer = Timer::create(nullptr);
    int calls = 0;
    timer->start(0us, [&] { ++calls; });
    // A context created later does not adopt the timer, which was given none.
    auto context = vl::system::Context::create();
    for (int i = 0; i < 10; ++i) {
        clock.advance(5ms);
        context->tick();
    }
    EXPECT_EQ(calls, 0);
    // No tick reaches the timer, so nothing clears the flag set by start().
    EXPECT_TRUE(timer->isActive());
}

/*
 * Drives the context together with its log and timer systems: registration, ticking by interval,
 * lookup by type, teardown order and destruction from inside a callback. Where timing matters, a
 * fake clock is installed before the context is created, and time then moves only when it is
 * advanced. Log lines become visible in batches, so a check ticks the log system first and then
 * reads the observed list. Lines from the audio system's own thread can turn up at any moment and
 * are filtered out where exact contents are compared.
 */
#include "engine/core/Context.h"

#include "engine/core/ISystem.h"
#include "engine/core/Log.h"
#include "engine/core/OS.h"
#include "engine/core/Timer.h"
#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using vl::system::Context;

namespace {

// A system that notes the time of each tick, so a check can see both how often and when the
// context ran it.
class CountingSystem : public vl::system::ISystem {
public:
    static std::shared_ptr<CountingSystem> create(const std::shared_ptr<Context>& context,
                                                  const std::string& name,
                                                  std::chrono::milliseconds interval) {
        auto out = std::shared_ptr<CountingSystem>(new CountingSystem);
        // Name and context are handed over after construction, so _init has to run before the
        // system is registered or used.
        out->_init(name, context);
        out->interval = interval;
        return out;
    }

    // Reads the context's clock, not the real one, so recorded times follow the fake clock while
    // one is installed.
    void tick() override { tickTimes.push_back(Context::now()); }
    std::chrono::milliseconds getTickTime() const override { return interval; }

    std::chrono::milliseconds interval{0};
    std::vector<Context::Clock::time_point> tickTimes;
};

// Is not registered anywhere; it exists to look up a type the context does not hold.
class OtherSystem : public vl::system::ISystem {};

// All the messages of a batch, as "prefix: message".
std::vector<std::string> texts(const std::vector<vl::log::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        out.push_back(vl::log::toString(item, vl::log::prefixFlag));
    }
    return out;
}

} // namespace

TEST(Context, RegistersLogSystemThenTimerSystem) {
    auto context = Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    auto timerSystem = context->getSystem<vl::time::TimerSystem>();
    ASSERT_TRUE(logSystem);
    ASSERT_TRUE(timerSystem);
    EXPECT_EQ(logSystem->getName(), "vl::log::System");
    EXPECT_EQ(timerSystem->getName(), "vl::time::TimerSystem");
    EXPECT_EQ(logSystem->getContext().lock(), context);

    // The timer system found the log system when it was created.
    logSystem->tick();
    const auto lines = texts(logSystem->observeLog()->get());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "vl::time::TimerSystem: Create"), lines.end());

    // Creating them again gives the registered ones.
    EXPECT_EQ(vl::log::System::create(context), logSystem);
    EXPECT_EQ(vl::time::TimerSystem::create(context), timerSystem);
}

TEST(Context, LogsTheSystemBannerFirst) {
    auto context = Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    logSystem->tick();
    const auto items = logSystem->observeLog()->get();
    // Stops here on a short batch, since the first two items are read by index below.
    ASSERT_GE(items.size(), 2u);
    const auto info = vl::os::getSystemInfo();
    EXPECT_EQ(items[0].prefix, "vl::system::Context");
    EXPECT_EQ(items[0].type, vl::log::Type::Message);
    EXPECT_EQ(items[0].message, "\n    System: " + info.name +
                                    "\n    Cores:  " + std::to_string(info.cores) +
                                    "\n    RAM:    " + std::to_string(info.ramGB) + "GB");
    EXPECT_EQ(texts({items[1]})[0], "vl::time::TimerSystem: Create");
}

TEST(Context, TicksSystemOncePerIntervalFromTheTickThatRan) {
    // Declared before the context, so it is destroyed after it: the context lives entirely on fake
    // time, and its registration stamps come from the same clock as the ticks.
    mirelo::test::FakeClock clock;
    const auto start = clock.now();
    auto context = Context::create();
    auto system = CountingSystem::create(context, "Counting", 100ms);
    context->addSystem(system);

    // Context ticks every 5 ms or so, with a gap of more than two intervals after 200 ms:
    // the late tick ticks the system once, and the next interval counts from it.
    const std::vector<int> tickAt = {5, 95, 99, 100, 105, 195, 200, 437, 440, 535, 537};
    // The tick at 99 is too early and 100 runs. 195 is only 95 after that, so 200 runs next. After
    // the late run at 437, 535 is 98 later and waits, and 537 runs.
    const std::vector<int> expected = {100, 200, 437, 537};
    int now = 0;
    for (const int t : tickAt) {
        // The list holds times since the start, while the clock takes steps, so only the
        // difference is added.
        clock.advance(std::chrono::milliseconds(t - now));
        now = t;
        context->tick();
    }
    std::vector<int> ticked;
    for (const auto& time : system->tickTimes) {
        ticked.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(time - start).count());
    }
    EXPECT_EQ(ticked, expected);
}

TEST(Context, NeverTicksSystemWithIntervalZeroOrLess) {
    mirelo::test::FakeClock clock;
    auto context = Context::create();
    // Both systems stay registered with the same context, so the second round ticks with both
    // intervals present.
    for (const auto interval : {0ms, -5ms}) {
        auto system = CountingSystem::create(context, "Counting", interval);
        context->addSystem(system);
        for (int i = 0; i < 10; ++i) {
            clock.advance(1s);
            context->tick();
        }
        EXPECT_TRUE(system->tickTimes.empty()) << interval.count();
    }
}

TEST(Context, TicksTwiceRegisteredSystemOncePerIntervalAndRestampsIt) {
    mirelo::test::FakeClock clock;
    auto context = Context::create();
    auto system = CountingSystem::create(context, "Counting", 100ms);
    context->addSystem(system);
    clock.advance(60ms);
    // The second registration stamps the system again at 60 ms, and its interval counts from
    // there.
    context->addSystem(system);

    clock.advance(50ms); // 110 ms after the first registration, 50 ms after the second
    context->tick();
    EXPECT_EQ(system->tickTimes.size(), 0U);

    clock.advance(50ms);
    context->tick();
    // Now 160 ms, exactly 100 after the second registration. The system stands in the list twice
    // but runs once.
    EXPECT_EQ(system->tickTimes.size(), 1U);

    clock.advance(100ms);
    context->tick();
    EXPECT_EQ(system->tickTimes.size(), 2U);

    // getSystem finds it however often it stands in the list.
    EXPECT_EQ(context->getSystem<CountingSystem>(), system);
}

TEST(Context, TearsSystemsDownInReverseRegistrationOrderWithLogSystemLast) {
    struct Case {
        std::vector<std::string> registered;
        std::vector<std::string> deleted;
    };
    const std::vector<Case> cases = {
        {{"A", "B", "C"},
         {"C", "B", "A", "vl::audio::System", "vl::image::FontSystem", "vl::time::TimerSystem"}},
        // Registered twice: released twice, deleted when its last entry goes.
        {{"A", "B", "A"},
         {"B", "A", "vl::audio::System", "vl::image::FontSystem", "vl::time::TimerSystem"}},
    };
    // For A, B, A the last entry goes first, but A is still held by its first entry. B is deleted
    // next, and then A, which gives B, A.
    for (const auto& c : cases) {
        // Held outside the inner scope so the log system outlives the context and can still be
        // read for the lines written during teardown.
        std::shared_ptr<vl::log::System> logSystem;
        std::weak_ptr<Context> weakContext;
        {
            auto context = Context::create();
            weakContext = context;
            logSystem = context->getSystem<vl::log::System>();
            // Declared after the context, so these references go first and the context is left as
            // the last owner. Otherwise the order of deletion would follow the map and not the
            // registration.
            std::map<std::string, std::shared_ptr<CountingSystem>> systems;
            for (const auto& name : c.registered) {
                // The same name gives the same object, which is how a repeated name in a row
                // becomes a double registration.
                auto& system = systems[name];
                if (!system) {
                    system = CountingSystem::create(context, name, 0ms);
                }
                context->addSystem(system);
            }
            logSystem->tick(); // drop the "Create" lines
        }
        EXPECT_TRUE(weakContext.expired());

        // The "Delete" lines reached the log system while it was still alive.
        logSystem->tick();
        std::vector<std::string> deleted;
        for (const auto& item : logSystem->observeLog()->get()) {
            // The audio system's device-poll thread may still log its first scan.
            if (item.prefix != "vl::audio::System" || item.message == "Delete") {
                EXPECT_EQ(item.message, "Delete");
                deleted.push_back(item.prefix);
            }
        }
        EXPECT_EQ(deleted, c.deleted);
    }
}

TEST(Context, DestroysLogSystemWithTheContext) {
    // A weak pointer, so that the check itself does not keep the log system alive.
    std::weak_ptr<vl::log::System> logSystem;
    {
        auto context = Context::create();
        logSystem = context->getSystem<vl::log::System>();
        EXPECT_FALSE(logSystem.expired());
    }
    EXPECT_TRUE(logSystem.expired());
}

TEST(Context, GetSystemReturnsTheFirstRegisteredOfTheType) {
    auto context = Context::create();
    auto first = CountingSystem::create(context, "First", 0ms);
    auto second = CountingSystem::create(context, "Second", 0ms);
    context->addSystem(first);
    context->addSystem(second);
    EXPECT_EQ(context->getSystem<CountingSystem>(), first);
    // Asked for the base type, the context answers with the timer system, although the log system
    // is registered before it. Code that looks up ISystem must not expect the log system.
    EXPECT_EQ(context->getSystem<vl::system::ISystem>(),
              context->getSystem<vl::time::TimerSystem>());
    EXPECT_FALSE(context->getSystem<OtherSystem>());
}

TEST(Context, LogPrintsToTheLogSystem) {
    auto context = Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    // Moves the lines from creation into an earlier batch, so the next one holds only what is
    // logged below.
    logSystem->tick();
    context->log("Prefix", "Text", vl::log::Type::Warning);
    logSystem->tick();
    // The audio system's device-poll thread logs its first scan at a time of its own.
    std::vector<vl::log::Item> items;
    for (const auto& item : logSystem->observeLog()->get()) {
        if (item.prefix != "vl::audio::System") {
            items.push_back(item);
        }
    }
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].prefix, "Prefix");
    EXPECT_EQ(items[0].message, "Text");
    EXPECT_EQ(items[0].type, vl::log::Type::Warning);
}

TEST(Context, ATimerCallbackMayDestroyTheContext) {
    mirelo::test::FakeClock clock;
    auto context = Context::create();
    const std::weak_ptr<Context> weak = context;
    // The callback drops the only shared owner, so the tick is started through a raw pointer. A
    // shared copy here would keep the context alive and hide what is being checked.
    Context* const raw = context.get();
    auto first = vl::time::Timer::create(context);
    auto second = vl::time::Timer::create(context);
    int calls = 0;
    first->start(0us, [&] {
        ++calls;
        context.reset();
    });
    // Due in the same tick as the first timer, whose callback has already let go of the context by
    // the time both have been called.
    second->start(0us, [&] { ++calls; });
    clock.advance(5ms);
    // The context stays until its tick has ended, so the second timer still fires.
    raw->tick();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(weak.expired());
}

TEST(Context, ALogObserverMayDestroyTheContext) {
    mirelo::test::FakeClock clock;
    auto context = Context::create();
    const std::weak_ptr<Context> weak = context;
    Context* const raw = context.get();
    // The callback has to wait for the tick: if it ran inside create, the context would be gone
    // before the raw pointer is used.
    auto observer = vl::observer::ListObserver<vl::log::Item>::create(
        context->getSystem<vl::log::System>()->observeLog(),
        [&](const std::vector<vl::log::Item>&) { context.reset(); },
        vl::observer::CallbackAction::SkipNow);
    clock.advance(1s);
    raw->tick();
    EXPECT_TRUE(weak.expired());
}

/*
 * Checks the log system, which queues printed items and hands them to observers of its list as one
 * batch per tick. A tick replaces the list's content, so an observer that wants the full log has
 * to collect the batches itself, as the fixture does. Most tests tick the log directly, while one
 * drives it through the context to check the publishing interval. The last tests cover the text
 * form and the equality of single items.
 */
#include "engine/core/Log.h"

#include "engine/core/AudioSystem.h"

#include "tests/engine/core/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using vl::log::Item;
using vl::log::Type;
using vl::observer::CallbackAction;
using vl::observer::ListObserver;

namespace {

struct LogFixture {
    LogFixture() {
        context = vl::system::Context::create();
        log = context->getSystem<vl::log::System>();
        waitForAudioScan();
        log->tick(); // publish and forget the start-up lines
        // Created after the tick above and with SkipNow, so batches starts empty and index 0 is
        // the first tick of the test. The callback holds this, so the fixture must stay at one
        // address.
        observer = ListObserver<Item>::create(
            log->observeLog(), [this](const std::vector<Item>& items) { batches.push_back(items); },
            CallbackAction::SkipNow);
    }

    // The audio system's device-poll thread logs its first scan at a time of its own (and
    // later scans only when the devices change): wait for it so that the batches hold only
    // what the tests print.
    void waitForAudioScan() {
        auto audio = context->getSystem<vl::audio::System>();
        if (!audio || audio->getDrivers().empty()) {
            return;
        }
        // The limit runs on the real steady clock, so it also ends the wait in tests whose fake
        // clock stands still. When it expires, the test simply goes on without a failure.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Printed items reach the list only through a tick, and the next tick replaces them,
            // so the list is searched after each one.
            log->tick();
            for (const auto& item : log->observeLog()->get()) {
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test; the device name after it may vary.
                if (item.prefix == "vl::audio::System" &&
                    item.message.rfind("Default device: ", 0) == 0) {
                    return;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::log::System> log;
    std::vector<std::vector<Item>> batches;
    // Declared last so that it is destroyed first, before the batches its callback writes to.
    std::shared_ptr<ListObserver<Item>> observer;
};

} // namespace

TEST(Log, QueuesItemsUntilTheTickPublishesThemInPrintOrder) {
    // The fake clock exists before the context, so only the advances move the item times: 1500 ms
    // gives 1.5 and 250 ms more gives 1.75. Both are exact in a float, so the items can be
    // compared for equality.
    mirelo::test::FakeClock clock;
    LogFixture f;
    clock.advance(1500ms);
    f.log->print("A", "one");
    clock.advance(250ms);
    f.log->print("B", "two", Type::Warning);
    f.log->print("C", "three", Type::Error);
    EXPECT_TRUE(f.batches.empty());

    f.log->tick();
    const std::vector<Item> expected = {
        {1.5F, "A", "one", Type::Message},
        {1.75F, "B", "two", Type::Warning},
        {1.75F, "C", "three", Type::Error},
    };
    ASSERT_EQ(f.batches.size(), 1U);
    EXPECT_EQ(f.batches[0], expected);
}

TEST(Log, EveryTickPublishesABatchAndNoHistory) {
    LogFixture f;
    // A tick with nothing queued still calls the observer, with an empty batch.
    f.log->tick();
    f.log->print("A", "one");
    f.log->tick();
    f.log->tick();
    ASSERT_EQ(f.batches.size(), 3U);
    EXPECT_TRUE(f.batches[0].empty());
    EXPECT_EQ(f.batches[1].size(), 1U);
    EXPECT_TRUE(f.batches[2].empty());
    EXPECT_TRUE(f.log->observeLog()->isEmpty());
}

TEST(Log, NewObserverGetsOnlyTheLastBatch) {
    LogFixture f;
    f.log->print("A", "old");
    f.log->tick();
    f.log->print("A", "last");
    f.log->tick();
    std::vector<std::vector<Item>> seen;
    auto late = ListObserver<Item>::create(
        f.log->observeLog(), [&](const std::vector<Item>& items) { seen.push_back(items); },
        CallbackAction::CallNow);
    ASSERT_EQ(seen.size(), 1U);
    ASSERT_EQ(seen[0].size(), 1U);
    EXPECT_EQ(seen[0][0].message, "last");
}

TEST(Log, ObserverMayPrintAndItsItemLandsInTheNextBatch) {
    LogFixture f;
    auto echo = ListObserver<Item>::create(
        f.log->observeLog(),
        [&](const std::vector<Item>& items) {
            for (const auto& item : items) {
                // Printing inside the callback runs in the middle of a tick. The new item must
                // wait in the queue: the first tick delivers "ping", the second its echo. If it
                // joined the batch being published, the echo would feed itself.
                f.log->print("Echo", item.message);
            }
        },
        CallbackAction::SkipNow);
    f.log->print("A", "ping");
    f.log->tick();
    f.log->tick();
    ASSERT_EQ(f.batches.size(), 2U);
    ASSERT_EQ(f.batches[1].size(), 1U);
    EXPECT_EQ(f.batches[1][0].prefix, "Echo");
}

TEST(Log, ContextPublishesTheStartUpLinesAfterOneInterval) {
    mirelo::test::FakeClock clock;
    // The fixture is not used here because it would discard the start-up lines this test looks
    // for.
    auto context = vl::system::Context::create();
    auto log = context->getSystem<vl::log::System>();
    std::vector<std::vector<Item>> batches;
    auto observer = ListObserver<Item>::create(
        log->observeLog(), [&](const std::vector<Item>& items) { batches.push_back(items); },
        CallbackAction::SkipNow);
    // 19 steps of 5 ms make 95 ms, still too early; the 20th reaches 100 ms and publishes.
    for (int i = 0; i < 19; ++i) {
        clock.advance(5ms);
        context->tick();
    }
    EXPECT_TRUE(batches.empty());
    clock.advance(5ms);
    context->tick();
    ASSERT_EQ(batches.size(), 1U);
    ASSERT_FALSE(batches[0].empty());
    // Searches for one known line, since the batch may hold start-up lines of other systems too.
    EXPECT_NE(std::find_if(batches[0].begin(), batches[0].end(),
                           [](const Item& item) {
                               return item.prefix == "vl::time::TimerSystem" &&
                                      item.message == "Create";
                           }),
              batches[0].end());
}

TEST(Log, ItemsPrintedByOneThreadStayInPrintOrder) {
    LogFixture f;
    const int threadCount = 4;
    const int itemCount = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&f, t] {
            for (int i = 0; i < itemCount; ++i) {
                f.log->print(std::to_string(t), std::to_string(i));
            }
        });
    }
    // All threads must finish before the tick, so that a single batch holds all 8000 items.
    for (auto& thread : threads) {
        thread.join();
    }
    f.log->tick();
    ASSERT_EQ(f.batches.size(), 1U);
    ASSERT_EQ(f.batches[0].size(), static_cast<std::size_t>(threadCount * itemCount));
    // Threads may interleave freely, so the expected next number is kept per thread.
    std::vector<int> next(threadCount, 0);
    for (const auto& item : f.batches[0]) {
        const int t = std::stoi(item.prefix);
        EXPECT_EQ(std::stoi(item.message), next[t]);
        // Continues from the number found rather than counting up, so one gap does not make all
        // later items fail.
        next[t] = std::stoi(item.message) + 1;
    }
}

TEST(Log, ToStringPutsTimePrefixAndTypeBeforeTheMessage) {
    struct Case {
        Item item;
        std::size_t flags;
        std::string text;
    };
    // Flag 1 adds the time with two decimals, flag 2 the prefix, and 3 both. The type word appears
    // for warnings and errors whatever the flags. An empty message keeps the space before it, and
    // line breaks pass through unchanged.
    const std::vector<Case> cases = {
        {{1.5F, "vl::Sys", "Hello", Type::Message}, 0, "Hello"},
        {{1.5F, "vl::Sys", "Hello", Type::Warning}, 0, "Warning: Hello"},
        {{1.5F, "vl::Sys", "Hello", Type::Error}, 0, "ERROR: Hello"},
        {{1.5F, "vl::Sys", "Hello", Type::Message}, 1, "1.50 Hello"},
        {{0.F, "vl::Sys", "Hello", Type::Message}, 2, "vl::Sys: Hello"},
        {{1.5F, "vl::Sys", "Hello", Type::Warning}, 3, "1.50 vl::Sys: Warning: Hello"},
        {{12.345F, "P", "", Type::Error}, 3, "12.35 P: ERROR: "},
        {{3601.F, "P", "a\nb", Type::Message}, 3, "3601.00 P: a\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vl::log::toString(c.item, c.flags), c.text);
    }
}

TEST(Log, ItemsAreEqualWhenAllFieldsAre) {
    const Item item{2.F, "prefix", "message", Type::Warning};
    const Item copy = item;
    EXPECT_EQ(item, copy);
    Item other = item;
    other.type = Type::Error;
    EXPECT_NE(item, other);
    // Restores the type, so that only the time differs in the next check.
    other = item;
    other.time = std::nanf("");
    // NaN is unequal to itself, so an item with that time differs even from itself; a comparison
    // that took a shortcut on equal addresses would fail here.
    EXPECT_NE(other, other);
}

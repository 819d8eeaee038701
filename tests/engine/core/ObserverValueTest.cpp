/*
 * Checks the observable value: when observers are called, in which order and with what content.
 * Setting stores the value, then walks the observers in creation order, and each one gets the
 * value held at the moment of its call. Value and observer don't own each other, so either may go
 * first. The later tests change things in the middle of such a walk by setting again, creating or
 * dropping observers, throwing, or destroying the value.
 */
#include "engine/core/ObserverValue.h"

#include "engine/otio/RationalTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using vl::observer::CallbackAction;
using vl::observer::IValue;
using vl::observer::Value;
using vl::observer::ValueObserver;

TEST(ObserverValue, SetIfChangedWithAnEqualValueNotifiesNobody) {
    auto value = Value<int>::create(1);
    std::vector<int> seen;
    auto observer = ValueObserver<int>::create(
        value, [&](const int& v) { seen.push_back(v); }, CallbackAction::SkipNow);

    EXPECT_FALSE(value->setIfChanged(1));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(value->setIfChanged(2));
    EXPECT_EQ(value->get(), 2);
    // setAlways skips the comparison, so the equal value 2 is reported a second time.
    value->setAlways(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
}

TEST(ObserverValue, TimeAtAnotherRateNamingTheSameInstantIsUnchanged) {
    auto value = Value<opentime::RationalTime>::create(opentime::RationalTime(24, 24));
    int calls = 0;
    auto observer = ValueObserver<opentime::RationalTime>::create(
        value, [&](const opentime::RationalTime&) { ++calls; }, CallbackAction::SkipNow);
    // 48 at rate 48 and 24 at rate 24 are both one second, so they compare equal and the set is
    // dropped.
    EXPECT_FALSE(value->setIfChanged(opentime::RationalTime(48, 48)));
    EXPECT_EQ(value->get().value(), 24);
    // The stored time keeps its old rate. A caller that wants the new rate kept has to use
    // setAlways.
    EXPECT_EQ(value->get().rate(), 24);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(value->setIfChanged(opentime::RationalTime(25, 24)));
    EXPECT_EQ(calls, 1);
}

TEST(ObserverValue, CallNowCallsOnceAtCreationAndSkipNowWaitsForTheNextSet) {
    auto value = Value<std::string>::create("first");
    std::vector<std::string> now;
    std::vector<std::string> skip;
    // CallNow delivers the current value during create, before the observer is returned to the
    // caller.
    auto a = ValueObserver<std::string>::create(
        value, [&](const std::string& v) { now.push_back(v); }, CallbackAction::CallNow);
    auto b = ValueObserver<std::string>::create(
        value, [&](const std::string& v) { skip.push_back(v); }, CallbackAction::SkipNow);
    EXPECT_EQ(now, std::vector<std::string>{"first"});
    EXPECT_TRUE(skip.empty());

    value->setIfChanged("second");
    EXPECT_EQ(now, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(skip, std::vector<std::string>{"second"});
}

TEST(ObserverValue, CallsObserversInCreationOrderAndForgetsDroppedOnesAtOnce) {
    auto value = Value<int>::create();
    std::string calls;
    auto a = ValueObserver<int>::create(
        value, [&](const int&) { calls += "A"; }, CallbackAction::SkipNow);
    auto b = ValueObserver<int>::create(
        value, [&](const int&) { calls += "B"; }, CallbackAction::SkipNow);
    auto c = ValueObserver<int>::create(
        value, [&](const int&) { calls += "C"; }, CallbackAction::SkipNow);
    value->setAlways(1);
    EXPECT_EQ(calls, "ABC");
    EXPECT_EQ(value->getObserversCount(), 3U);

    // Dropping the last shared pointer unregisters the observer immediately, without waiting for
    // the next set, and the others keep their order.
    b.reset();
    EXPECT_EQ(value->getObserversCount(), 2U);
    calls.clear();
    value->setAlways(2);
    EXPECT_EQ(calls, "AC");
}

TEST(ObserverValue, ObserverAndValueDoNotKeepEachOtherAlive) {
    int calls = 0;
    // A weak pointer that outlives the inner block gives create a value that has already been
    // destroyed.
    std::weak_ptr<IValue<int>> gone;
    {
        auto value = Value<int>::create(5);
        gone = value;
    }
    // Observing a value that no longer exists: never called, and its destruction is harmless.
    auto observer = ValueObserver<int>::create(
        gone, [&](const int&) { ++calls; }, CallbackAction::CallNow);
    // With no value left to report, even CallNow makes no call.
    EXPECT_EQ(calls, 0);
    observer.reset();

    // A value destroyed under a live observer.
    auto value = Value<int>::create(1);
    observer = ValueObserver<int>::create(
        value, [&](const int&) { ++calls; }, CallbackAction::CallNow);
    EXPECT_EQ(calls, 1);
    // The value goes first here, so the observer's own destruction must cope with having nothing
    // to unregister from.
    value.reset();
    observer.reset();
    EXPECT_EQ(calls, 1);
}

TEST(ObserverValue, NestedSetReachesTheRemainingObserversWithTheNewestValue) {
    auto value = Value<int>::create(0);
    std::vector<int> a;
    std::vector<int> b;
    auto first = ValueObserver<int>::create(
        value,
        [&](const int& v) {
            a.push_back(v);
            // Setting again only for 1 ends the recursion after one nested walk.
            if (1 == v) {
                value->setIfChanged(2);
            }
        },
        CallbackAction::SkipNow);
    auto second = ValueObserver<int>::create(
        value, [&](const int& v) { b.push_back(v); }, CallbackAction::SkipNow);

    value->setIfChanged(1);
    // The outer walk gives the first observer 1. Its nested set stores 2 and runs a complete walk,
    // giving 2 to both observers.
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    // When the outer walk resumes, the second observer gets the stored value, which is now 2. It
    // therefore sees 2 twice and misses 1 altogether.
    EXPECT_EQ(b, (std::vector<int>{2, 2}));
}

TEST(ObserverValue, CallbacksMayCreateAndDestroyObserversOfTheNotifyingValue) {
    auto value = Value<int>::create(0);
    std::string calls;
    std::shared_ptr<ValueObserver<int>> c;
    std::shared_ptr<ValueObserver<int>> d;
    auto a = ValueObserver<int>::create(
        value,
        [&](const int&) {
            calls += "A";
            // C stands later in the same walk, so the walk has to notice that an observer vanished
            // after it began.
            c.reset();
            // Creates D once; without the check a later set would replace it from inside the
            // callback.
            if (!d) {
                d = ValueObserver<int>::create(
                    value, [&](const int&) { calls += "D"; }, CallbackAction::SkipNow);
            }
        },
        CallbackAction::SkipNow);
    auto b = ValueObserver<int>::create(
        value, [&](const int&) { calls += "B"; }, CallbackAction::SkipNow);
    c = ValueObserver<int>::create(
        value, [&](const int&) { calls += "C"; }, CallbackAction::SkipNow);

    // C is dropped before its turn and never called; D, created during the walk, waits for
    // the next set.
    value->setAlways(1);
    EXPECT_EQ(calls, "AB");
    // A, B and the new D are registered, and C is gone.
    EXPECT_EQ(value->getObserversCount(), 3U);

    calls.clear();
    value->setAlways(2);
    EXPECT_EQ(calls, "ABD");
}

TEST(ObserverValue, ThrowingOrEmptyCallbackLeavesTheSetterWithTheValueStored) {
    auto value = Value<int>::create(0);
    // An empty callback is not refused as such. CallNow invokes it during create, and that call is
    // what throws.
    EXPECT_THROW(ValueObserver<int>::create(value, nullptr, CallbackAction::CallNow),
                 std::bad_function_call);

    int laterCalls = 0;
    // Created before later, so the exception is raised before the second observer has its turn.
    auto thrower = ValueObserver<int>::create(
        value, [](const int&) { throw std::runtime_error("callback failed"); },
        CallbackAction::SkipNow);
    auto later = ValueObserver<int>::create(
        value, [&](const int&) { ++laterCalls; }, CallbackAction::SkipNow);
    EXPECT_THROW(value->setIfChanged(3), std::runtime_error);
    // The value is stored before the walk starts, so a failing callback does not undo the set.
    EXPECT_EQ(value->get(), 3);
    // The exception ends the walk, so observers after the one that threw miss this change.
    EXPECT_EQ(laterCalls, 0);

    // The aborted walk leaves the observer list in order.
    thrower.reset();
    value->setAlways(4);
    EXPECT_EQ(laterCalls, 1);
}

TEST(ObserverValue, ACallbackMayDestroyTheValueItObserves) {
    auto value = Value<int>::create(0);
    const std::weak_ptr<Value<int>> weak = value;
    // The callback resets the only shared pointer, so the set below goes through a raw pointer.
    Value<int>* const raw = value.get();
    std::vector<int> seen;
    auto a = ValueObserver<int>::create(
        value,
        [&](const int& v) {
            seen.push_back(v);
            // Drops the last outside owner while the notification is still running.
            value.reset();
        },
        CallbackAction::SkipNow);
    auto b = ValueObserver<int>::create(
        value, [&](const int& v) { seen.push_back(10 + v); }, CallbackAction::SkipNow);
    // The value outlives its notification: the later observer still sees the new content.
    raw->setAlways(1);
    // The second callback adds 10 to the same value, so 11 shows that it received 1 after the
    // first had let go of the value.
    EXPECT_EQ(seen, (std::vector<int>{1, 11}));
    EXPECT_TRUE(weak.expired());
    // Both observers now outlive the value, and dropping them has to work without it.
    a.reset();
    b.reset();
}

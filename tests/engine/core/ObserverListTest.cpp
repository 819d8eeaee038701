/*
 * Checks the observable list: its queries, when a set counts as a change, and what reaches the
 * observers. An observer is registered when it is created and stays registered as long as its
 * shared pointer lives, so the tests hold it in a local variable. Setting stores the new items
 * first and then calls the observers with the stored list.
 */
#include "engine/core/ObserverList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vl::observer::CallbackAction;
using vl::observer::List;
using vl::observer::ListObserver;

TEST(ObserverList, AnswersQueriesAboutItsItems) {
    // Not found is reported as the largest size_t value, so compare with it before using an index.
    const auto none = static_cast<std::size_t>(-1);
    auto empty = List<std::string>::create();
    EXPECT_EQ(empty->getSize(), 0U);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(empty->contains(""));
    EXPECT_EQ(empty->indexOf(""), none);

    auto list = List<std::string>::create({"a", "b", "a"});
    EXPECT_EQ(list->getSize(), 3U);
    EXPECT_FALSE(list->isEmpty());
    EXPECT_EQ(list->getItem(1), "b");
    EXPECT_TRUE(list->contains("b"));
    EXPECT_FALSE(list->contains("c"));
    // With duplicates the first position is returned, 0 and not 2.
    EXPECT_EQ(list->indexOf("a"), 0U);
    EXPECT_EQ(list->indexOf("b"), 1U);
    EXPECT_EQ(list->indexOf("c"), none);
}

TEST(ObserverList, SetIfChangedComparesLengthAndItemsInOrder) {
    struct Case {
        std::vector<int> items;
        bool changed;
    };
    // The same items in another order count as a change, as does a list that merely starts with
    // the same items.
    const std::vector<Case> cases = {
        {{1, 2, 3}, false}, {{3, 2, 1}, true}, {{1, 2}, true}, {{1, 2, 3, 4}, true}, {{}, true}};
    for (const auto& c : cases) {
        auto list = List<int>::create({1, 2, 3});
        int calls = 0;
        // Skipping the call at creation means the counter sees nothing but the set below.
        auto observer = ListObserver<int>::create(
            list, [&](const std::vector<int>&) { ++calls; }, CallbackAction::SkipNow);
        EXPECT_EQ(list->setIfChanged(c.items), c.changed);
        EXPECT_EQ(calls, c.changed ? 1 : 0);
        EXPECT_EQ(list->get(), c.items);
    }
}

TEST(ObserverList, ListHoldingNaNAlwaysCountsAsChanged) {
    const std::vector<float> items = {1.F, std::nanf("")};
    auto list = List<float>::create(items);
    // NaN is unequal to itself, so the list differs even from a copy of itself and contains cannot
    // find the item.
    EXPECT_TRUE(list->setIfChanged(items));
    EXPECT_FALSE(list->contains(items[1]));
}

TEST(ObserverList, ObserversReceiveTheWholeStoredList) {
    auto list = List<int>::create({1});
    std::vector<std::vector<int>> seen;
    std::vector<const std::vector<int>*> addresses;
    auto observer = ListObserver<int>::create(
        list,
        [&](const std::vector<int>& items) {
            seen.push_back(items);
            addresses.push_back(&items);
        },
        CallbackAction::CallNow);
    // This stores equal content and still notifies, which accounts for the second {1} in seen.
    list->setAlways({1});
    const std::vector<int> next = {4, 5};
    list->setIfChanged(next);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1}, {1}, {4, 5}}));
    // The stored content is passed, never the caller's argument.
    for (const auto* address : addresses) {
        EXPECT_EQ(address, &list->get());
    }

    observer.reset();
    EXPECT_EQ(list->getObserversCount(), 0U);
    list->setAlways({6});
    EXPECT_EQ(seen.size(), 3U);
}

TEST(ObserverList, ACallbackMayDestroyTheListItObserves) {
    auto list = List<int>::create();
    const std::weak_ptr<List<int>> weak = list;
    // The callback empties the only owning pointer, so the set has to go through a raw pointer
    // that the callback does not clear.
    List<int>* const raw = list.get();
    std::vector<std::size_t> sizes;
    auto a = ListObserver<int>::create(
        list,
        [&](const std::vector<int>& items) {
            sizes.push_back(items.size());
            list.reset();
        },
        CallbackAction::SkipNow);
    auto b = ListObserver<int>::create(
        list, [&](const std::vector<int>& items) { sizes.push_back(items.size() + 10); },
        CallbackAction::SkipNow);
    EXPECT_TRUE(raw->setIfChanged({1, 2, 3}));
    // The second observer is still called after the first has dropped the list, and it sees the
    // same three items: 3 + 10 = 13.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 13}));
    // The list is gone as soon as the set has returned, so raw must not be used from here on.
    EXPECT_TRUE(weak.expired());
}

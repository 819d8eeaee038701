/*
 * Checks an LRU cache from string keys to int values whose maximum limits the summed size of the
 * entries, not their number. An add without a size counts as 1, so the small maxima below work as
 * entry counts. Adding a key or getting it makes it the newest, and when the total exceeds the
 * maximum, entries are dropped from the oldest end.
 */
#include "engine/core/LRUCache.h"

#include <gtest/gtest.h>

#include <string>

using Cache = vl::memory::LRUCache<std::string, int>;

TEST(LRUCache, StartsEmptyWithTheDefaultMaximum) {
    const Cache cache;
    EXPECT_EQ(cache.getMax(), 10000U);
    EXPECT_EQ(cache.getSize(), 0U);
    EXPECT_EQ(cache.getPercentage(), 0.F);
}

TEST(LRUCache, DropsTheLeastRecentlyUsedEntry) {
    Cache cache;
    cache.setMax(2);
    cache.add("A", 1);
    cache.add("B", 2);
    int value = 0;
    // The lookup makes A newer than B, so the third entry (3 > 2) pushes out B.
    EXPECT_TRUE(cache.get("A", value));
    EXPECT_EQ(value, 1);
    cache.add("C", 3);
    EXPECT_TRUE(cache.contains("A"));
    EXPECT_FALSE(cache.contains("B"));
    EXPECT_TRUE(cache.contains("C"));
    EXPECT_FLOAT_EQ(cache.getPercentage(), 100.F);
}

TEST(LRUCache, ContainsDoesNotRefresh) {
    Cache cache;
    cache.setMax(2);
    cache.add("A", 1);
    cache.add("B", 2);
    EXPECT_TRUE(cache.contains("A"));
    cache.add("C", 3);
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_TRUE(cache.contains("B"));
    EXPECT_TRUE(cache.contains("C"));
}

TEST(LRUCache, ReplacesAndRefreshesAnExistingKey) {
    Cache cache;
    cache.setMax(3);
    cache.add("A", 1, 1);
    cache.add("B", 2, 1);
    // The old size is taken off before the new one counts: 2 - 1 + 2 = 3, which still fits. Adding
    // C then gives 4, and B is now the oldest.
    cache.add("A", 10, 2);
    EXPECT_EQ(cache.getSize(), 3U);
    int value = 0;
    EXPECT_TRUE(cache.get("A", value));
    EXPECT_EQ(value, 10);
    cache.add("C", 3, 1);
    EXPECT_FALSE(cache.contains("B"));
    EXPECT_TRUE(cache.contains("A"));
    EXPECT_TRUE(cache.contains("C"));
}

TEST(LRUCache, TrimsWhenTheMaximumShrinks) {
    Cache cache;
    cache.add("A", 1);
    cache.add("B", 2);
    cache.add("C", 3);
    int value = 0;
    cache.get("A", value);
    cache.setMax(cache.getMax());
    EXPECT_EQ(cache.getSize(), 3U);
    // The total must fall from 3 to 1, so B and C go; the earlier get saved A.
    cache.setMax(1);
    EXPECT_EQ(cache.getSize(), 1U);
    EXPECT_TRUE(cache.contains("A"));
}

TEST(LRUCache, DropsAnEntryLargerThanTheMaximum) {
    Cache cache;
    cache.setMax(10);
    cache.add("A", 1, 5);
    // The total is 5 + 20 = 25. Dropping A leaves 20, still above 10, so the new entry goes as
    // well.
    cache.add("B", 2, 20);
    EXPECT_EQ(cache.getSize(), 0U);
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_FALSE(cache.contains("B"));
    // Dropped keys are forgotten entirely: adding them again works as for new keys.
    cache.add("A", 1, 5);
    // 5 + 5 equals the maximum exactly, which is allowed.
    cache.add("B", 2, 5);
    EXPECT_EQ(cache.getSize(), 10U);
}

TEST(LRUCache, LeavesTheValueAloneForAMissingKey) {
    Cache cache;
    int value = 42;
    EXPECT_FALSE(cache.get("missing", value));
    EXPECT_EQ(value, 42);
    cache.add("A", 1);
    cache.clear();
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_EQ(cache.getSize(), 0U);
}

TEST(LRUCache, ReportsZeroPercentWithAZeroMaximum) {
    Cache cache;
    cache.setMax(0);
    cache.add("A", 1, 0);
    // A plain 0 / 0 in floating point would give NaN, which fails this comparison.
    EXPECT_EQ(cache.getPercentage(), 0.F);
}

TEST(LRUCache, RemovesOneEntry) {
    Cache cache;
    cache.setMax(2);
    cache.add("A", 1);
    cache.add("B", 2);
    cache.remove("A");
    // Removing an unknown key changes nothing, so the size below falls by one only.
    cache.remove("missing");
    EXPECT_FALSE(cache.contains("A"));
    EXPECT_EQ(cache.getSize(), 1U);
    // The removed entry no longer takes part in the eviction order.
    cache.add("C", 3);
    cache.add("D", 4);
    EXPECT_FALSE(cache.contains("B"));
    EXPECT_TRUE(cache.contains("C"));
    EXPECT_TRUE(cache.contains("D"));
}

TEST(LRUCache, TakesTheEntriesInTheOrderOfTheirLastUse) {
    Cache cache;
    cache.add("A", 1);
    cache.add("B", 2);
    cache.add("C", 3);
    cache.add("D", 4);
    int value = 0;
    cache.get("A", value); // A becomes the newest
    cache.add("B", 20, 3); // replaced: B the newest, with its new size
    cache.contains("C");   // no use
    // A, C and D count 1 each and the replaced B counts 3.
    EXPECT_EQ(cache.getSize(), 6U);
    std::string key;
    std::string order;
    while (cache.takeOldest(key, value)) {
        order += key + std::to_string(value) + " ";
    }
    EXPECT_EQ(order, "C3 D4 A1 B20 ");
    EXPECT_EQ(cache.getSize(), 0U);
    EXPECT_FALSE(cache.takeOldest(key, value));
}

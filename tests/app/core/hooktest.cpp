/*
 * Checks hook tables, whose slots can be called while empty, and the process-wide registry that
 * lists each slot by table and member name. The tests capture log lines through SetHookLog and
 * count registry entries by name and connection state. The log function is process-wide too, so
 * each test that sets it removes it again before its captured vector goes away.
 */
#include "app/core/hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct SampleHooks {
    MIRELO_HOOK_TABLE(SampleHooks);

    MIRELO_HOOK(count, int(int base));
    MIRELO_HOOK(notify, void(const std::string& text));
};

struct LateHooks {
    MIRELO_HOOK_TABLE(LateHooks);
    MIRELO_HOOK(early, bool());
};

int slotsNamed(const std::string& name, bool connected) {
    const auto all = ListHookSlots();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const HookSlotState& s) {
        return s.name == name && s.connected == connected;
    }));
}

int linesOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

} // namespace

TEST(Hook, EmptySlotAnswersEmptyValueAndReportsItsNameOnce) {
    std::vector<std::string> lines;
    SetHookLog([&lines](const std::string& line, bool) { lines.push_back(line); });
    SampleHooks hooks;
    EXPECT_FALSE(hooks.count);
    EXPECT_EQ(hooks.count(4), 0);
    // The second argument is the answer for an empty slot and the rest go to the hook: here 7
    // comes back and 4 is dropped, while the direct call above gives a plain 0.
    EXPECT_EQ(callHook(hooks.count, 7, 4), 7);
    hooks.notify("dropped");
    callHook(hooks.notify, std::string("dropped"));
    SetHookLog(nullptr);
    EXPECT_EQ(linesOf(lines, "not connected yet: SampleHooks.count"), 1);
    EXPECT_EQ(linesOf(lines, "not connected yet: SampleHooks.notify"), 1);
}

TEST(Hook, LinesBeforeTheLogExistAreHandedOver) {
    SetHookLog(nullptr);
    LateHooks hooks;
    EXPECT_FALSE(hooks.early());
    std::vector<std::string> lines;
    // The held line arrives during this call, since the log is removed again right after it.
    SetHookLog([&lines](const std::string& line, bool) { lines.push_back(line); });
    SetHookLog(nullptr);
    EXPECT_EQ(linesOf(lines, "not connected yet: LateHooks.early"), 1);
}

TEST(Hook, InstalledSlotIsCalledAndTheRegistryFollowsEveryCopy) {
    // Counts are compared with this starting value, so connected slots of the same name elsewhere
    // do not disturb them.
    const int before = slotsNamed("SampleHooks.count", true);
    {
        SampleHooks hooks;
        hooks.count = [](int base) { return base + 1; };
        EXPECT_TRUE(hooks.count);
        EXPECT_EQ(hooks.count(4), 5);
        EXPECT_EQ(callHook(hooks.count, 0, 9), 10);
        EXPECT_EQ(slotsNamed("SampleHooks.count", true), before + 1);

        SampleHooks copy = hooks;
        EXPECT_EQ(copy.count(1), 2);
        EXPECT_EQ(slotsNamed("SampleHooks.count", true), before + 2);

        // A table reset empties the slots and keeps their names.
        hooks = SampleHooks();
        EXPECT_FALSE(hooks.count);
        EXPECT_EQ(slotsNamed("SampleHooks.count", true), before + 1);
        copy.count = nullptr;
        EXPECT_EQ(slotsNamed("SampleHooks.count", true), before);
    }
    // Both tables are gone here, and their emptied slots must have left the registry with them.
    EXPECT_EQ(slotsNamed("SampleHooks.count", false), 0);
}

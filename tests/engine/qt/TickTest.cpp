#include "engine/qt/Tick.h"

#include "QtTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vl;

namespace {

//! Runs the event loop until `done` holds, for at most 30 s.
bool spin(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 30000);
}

} // namespace

TEST(QtTick, TicksShareOnePassInTheOrderAddedEachOnItsPeriod) {
    qt::test::app();
    // Each pass writes what ran, in order: "a" every 5 ms, "b" every 20 ms, "c" every 12 ms
    // (rounded to two passes).
    std::vector<std::string> passes(1);
    std::vector<int> ids;
    // The first tick opens a new pass record; the others write into it.
    ids.push_back(qt::addTick([&passes] { passes.push_back("a"); }));
    ids.push_back(qt::addTick([&passes] { passes.back() += "b"; }, 20));
    ids.push_back(qt::addTick([&passes] { passes.back() += "c"; }, 12));
    ASSERT_TRUE(spin([&passes] { return passes.size() > 8; }));
    for (const int id : ids) {
        qt::removeTick(id);
    }
    passes.erase(passes.begin());
    passes.resize(8);
    EXPECT_EQ((std::vector<std::string>{"a", "ac", "a", "abc", "a", "ac", "a", "abc"}), passes);
}

TEST(QtTick, ATickRemovedOrAddedWithinAPassNeitherRunsLaterInItNorLosesItsNextPass) {
    qt::test::app();
    std::string ran;
    int removed = 0;
    int added = 0;
    int first = 0;
    first = qt::addTick([&] {
        ran += "1";
        if (0 == added) {
            // Added within the pass: it runs from the next one on.
            added = qt::addTick([&ran] { ran += "+"; });
        }
        qt::removeTick(removed);
    });
    removed = qt::addTick([&ran] { ran += "x"; });
    ASSERT_TRUE(spin([&ran] { return ran.size() >= 5; }));
    qt::removeTick(first);
    qt::removeTick(added);
    EXPECT_EQ("11+1+", ran.substr(0, 5));
}

TEST(QtTick, RemovedTicksStopAndTheTickStartsAgainForTheNextAdded) {
    qt::test::app();
    int a = 0;
    const int id = qt::addTick([&a] { ++a; });
    ASSERT_TRUE(spin([&a] { return a >= 2; }));
    qt::removeTick(id);
    const int atRemoval = a;
    int b = 0;
    const int next = qt::addTick([&b] { ++b; });
    ASSERT_TRUE(spin([&b] { return b >= 2; }));
    qt::removeTick(next);
    EXPECT_EQ(atRemoval, a);
    // An id already removed, or never given, is no tick.
    qt::removeTick(id);
    qt::removeTick(0);
}

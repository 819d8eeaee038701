// The refresh's polling repaints on a clock the test drives: the ten-a-second refresh timer
// run over a paused movie, with the viewer rendered when nothing has for half a second.
#include "app/mainwindow/restingrefresh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

//! Runs the refresh every 100 ms from `from` to `to` (ms), changing the frame at each time of
//! `changes`; returns when the viewer was rendered by the half-second rule.
std::vector<int64_t> pollRenders(RestingRefresh& rest, RestingRefresh::Watched& watched,
                                 int64_t& lastRender, int64_t from, int64_t to,
                                 const std::vector<int64_t>& changes) {
    std::vector<int64_t> renders;
    for (int64_t now = from; now <= to; now += 100) {
        for (int64_t change : changes) {
            if (change == now) {
                ++watched.frame;
            }
        }
        rest.observe(watched, now);
        if (rest.due(now, lastRender, 500)) {
            lastRender = now;
            renders.push_back(now);
        }
    }
    return renders;
}

TEST(RestingRefresh, APausedPlayerRestsSixSecondsAfterTheLastChangeAndWakesAtTheNext) {
    RestingRefresh rest;
    RestingRefresh::Watched watched;
    watched.frame = 10;
    watched.frames = 240;
    watched.item = 1;
    int64_t lastRender = 0;

    // From the first look the viewer is rendered twice a second, and not after six seconds.
    std::vector<int64_t> renders = pollRenders(rest, watched, lastRender, 0, 20000, {});
    ASSERT_FALSE(renders.empty());
    EXPECT_LT(renders.back(), RestingRefresh::restAfterMs);
    // More than half a second apart at the 100 ms refresh: every 600 ms.
    EXPECT_GE(renders.size(), 9U);
    EXPECT_TRUE(rest.resting(20000));

    // A change while resting brings the next render within the half second, then rest again.
    renders = pollRenders(rest, watched, lastRender, 20100, 40000, {30000});
    ASSERT_FALSE(renders.empty());
    EXPECT_GE(renders.front(), 30000);
    EXPECT_LE(renders.front(), 30600);
    EXPECT_LT(renders.back(), 30000 + RestingRefresh::restAfterMs);
}

TEST(RestingRefresh, EachWatchedValueCountsAsAChange) {
    struct Case {
        const char* what;
        void (*change)(RestingRefresh::Watched&);
    };
    const Case cases[] = {
        {"frame", [](RestingRefresh::Watched& w) { ++w.frame; }},
        {"frames", [](RestingRefresh::Watched& w) { ++w.frames; }},
        {"item", [](RestingRefresh::Watched& w) { ++w.item; }},
        {"playing", [](RestingRefresh::Watched& w) { w.playing = !w.playing; }},
        {"media opened", [](RestingRefresh::Watched& w) { w.hasMedia = true; }},
        {"a compare item", [](RestingRefresh::Watched& w) { w.compareB = true; }},
        {"in point", [](RestingRefresh::Watched& w) { w.in = 5; }},
        {"out point", [](RestingRefresh::Watched& w) { w.out = 50; }},
        {"viewer change", [](RestingRefresh::Watched& w) { w.viewerChange = 7000; }},
        {"a drawing arriving", [](RestingRefresh::Watched& w) { ++w.annotations; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestingRefresh rest;
        RestingRefresh::Watched watched;
        rest.observe(watched, 0);
        rest.observe(watched, 7000);
        EXPECT_TRUE(rest.resting(7000));
        c.change(watched);
        rest.observe(watched, 7000);
        EXPECT_FALSE(rest.resting(7000));
        EXPECT_TRUE(rest.due(7600, 7000, 500));
        EXPECT_TRUE(rest.resting(13000));
    }
}

} // namespace

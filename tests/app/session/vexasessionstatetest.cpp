/*
 * Checks how a client tells the echo of its own command from a command it must carry out. Sent
 * states are pushed into a queue, and IsOwnEcho compares an incoming state with the oldest of them
 * through the state's operator==. The first test pins how exact that comparison is, field by
 * field; the other two pin the queue's order, when it empties and how far it grows.
 */
#include "app/session/vexasessionstate.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Varies just the first and last of the seventeen values, so two results can differ in the red
// offset or the invert flag and nowhere else.
ColourStateInformation colour(float redAdd, bool invert) {
    return ColourStateInformation(redAdd, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 15, false, true,
                                  invert);
}

TEST(VexaEchoRecords, TolerancesFollowEachField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs bracket the tolerances: zoom accepts a difference of 0.000005 and rejects 0.00002. One
    // record can mix them, as 0.0005 passes for the compare rotation but not for its overlay. Play
    // positions are compared as text, and NaN does not even equal itself.
    const struct {
        const char* name;
        bool equal;
        bool result;
    } rows[] = {
        {"zoom 2.000005 against 2", true,
         ZoomStateInformation(2.0F, 0.5F, 0.5F) == ZoomStateInformation(2.000005F, 0.5F, 0.5F)},
        {"zoom 2.00002 against 2", false,
         ZoomStateInformation(2.0F, 0.5F, 0.5F) == ZoomStateInformation(2.00002F, 0.5F, 0.5F)},
        {"mask alpha off by 0.0009", true,
         MaskingStateInformation(false, true, 0.5F, 1, 1, 1, 0, 0) ==
             MaskingStateInformation(false, true, 0.5009F, 1, 1, 1, 0, 0)},
        {"mask alpha off by 0.002", false,
         MaskingStateInformation(false, true, 0.5F, 1, 1, 1, 0, 0) ==
             MaskingStateInformation(false, true, 0.502F, 1, 1, 1, 0, 0)},
        {"compare rotation off by 0.0005", true,
         CompareStateInformation(1, true, 2, 10.0F, 0.5F, 0.5F, 0.5F, false) ==
             CompareStateInformation(1, true, 2, 10.0005F, 0.5F, 0.5F, 0.5F, false)},
        {"compare overlay off by 0.0005", false,
         CompareStateInformation(1, true, 2, 10.0F, 0.5F, 0.5F, 0.5F, false) ==
             CompareStateInformation(1, true, 2, 10.0F, 0.5F, 0.5F, 0.5005F, false)},
        {"play 0.5 against 0.50", false,
         PlayStateInformation("Play", "0.5", "1") == PlayStateInformation("Play", "0.50", "1")},
        {"play same texts", true,
         PlayStateInformation("Play", "0.5", "1") == PlayStateInformation("Play", "0.5", "1")},
        {"colour NaN", false, colour(nan, false) == colour(nan, false)},
        {"colour invert differs", false, colour(0.1F, false) == colour(0.1F, true)},
        {"colour within 0.001", true, colour(0.1F, true) == colour(0.1005F, true)},
        {"note style x within 0.00001", true,
         ScreenNotePosFontAndColourStateInformation(1, 2, 3, 0.5F, 0.5F, 12, "Arial") ==
             ScreenNotePosFontAndColourStateInformation(1, 2, 3, 0.500005F, 0.5F, 12, "Arial")},
        {"note style font differs", false,
         ScreenNotePosFontAndColourStateInformation(1, 2, 3, 0.5F, 0.5F, 12, "Arial") ==
             ScreenNotePosFontAndColourStateInformation(1, 2, 3, 0.5F, 0.5F, 12, "Times")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.equal, row.result) << row.name;
    }
}

TEST(VexaEchoRecords, EchoesAreMatchedInSendingOrderAndALostOneClearsTheQueue) {
    const ZoomStateInformation a(2.0F, 0.5F, 0.5F);
    const ZoomStateInformation b(3.0F, 0.5F, 0.5F);
    VexaEchoQueue<ZoomStateInformation> queue;
    queue.push(a);
    queue.push(b);
    // A match removes the oldest record, which is why b can match next.
    EXPECT_TRUE(queue.IsOwnEcho("me", "me", a));
    EXPECT_TRUE(queue.IsOwnEcho("me", "me", b));
    EXPECT_TRUE(queue.empty());

    // A lost: B does not match the oldest record, so the queue empties and B applies, and so
    // does the late A.
    queue.push(a);
    queue.push(b);
    EXPECT_FALSE(queue.IsOwnEcho("me", "me", b));
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.IsOwnEcho("me", "me", a));

    // Another participant's command empties the queue as well.
    queue.push(a);
    // The state equals the record, but the sender (first argument) is not this client, so it is no
    // echo.
    EXPECT_FALSE(queue.IsOwnEcho("other", "me", a));
    EXPECT_TRUE(queue.empty());
}

TEST(VexaEchoRecords, AQueueThatIsNeverEchoedKeepsItsNewestThousand) {
    VexaEchoQueue<PlayStateInformation> queue;
    for (int i = 0; i < 1500; ++i) {
        queue.push(PlayStateInformation("Play", std::to_string(i), "1"));
    }
    // 1500 pushes drop the oldest 500, positions 0 to 499, so the front is 500 and the back 1499.
    EXPECT_EQ(1000U, queue.size());
    EXPECT_EQ("500", queue.front().position);
    EXPECT_EQ("1499", queue.back().position);
}

} // namespace

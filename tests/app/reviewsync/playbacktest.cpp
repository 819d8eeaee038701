#include "reviewsynctestsupport.h"

#include "tests/app/support/reviewsyncsent.h"

using ReviewPlayback = ReviewSyncTest;

namespace {

std::vector<std::string> atomLines(const std::vector<std::string>& texts) {
    return ReviewSyncSent::atomsOf(texts);
}

} // namespace

TEST(ReviewConversions, FramesAndSecondsRoundToTheNearestFrameHalvesUp) {
    struct Case {
        double time;
        float rate;
        int frame;
    };
    for (const Case& c : std::vector<Case>{{1.5, 24.0F, 36},
                                           {2.5, 1.0F, 3},
                                           {-0.7, 1.0F, 0},
                                           {0.0, 0.0F, 0},
                                           {1.0 / 24.0, 24.0F, 1}}) {
        EXPECT_EQ(c.frame, Reviziz::timeToFrame(c.time, c.rate)) << c.time << " at " << c.rate;
    }
    EXPECT_EQ(0.0, Reviziz::frameToTime(10, 0.0F));
    EXPECT_EQ(2.0, Reviziz::frameToTime(48, 24.0F));
}

TEST_F(ReviewPlayback, PlayStateSendsThePlayFlagThenTheWebTime) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    movie->mireloSubClipStartMilliSeconds = 1500;
    review->SendPlayState(2.0, 48);
    EXPECT_EQ((std::vector<std::string>{"shouldBePlaying true", "targetTime 3.5"}),
              atomLines(sent));
    QString name = "shouldBePlaying";
    EXPECT_TRUE(review->IsAtomUnConfirmed(name));

    // A document travels as page / 1000, without a play flag.
    sent.clear();
    movie->type = 2;
    review->SendPlayState(0.0, 4);
    EXPECT_EQ((std::vector<std::string>{"targetTime 0.004"}), atomLines(sent));

    sent.clear();
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    review->SendPlayState(0.0, 4);
    EXPECT_TRUE(sent.empty()) << "no item, nothing";
}

TEST_F(ReviewPlayback, AnItemChangeSendsItsAtomsInOrderThenTheTime) {
    follow();
    item("/a.mov", "A", "A1");
    review->pendingTargetTime = 4.0;
    review->pendingCompareItemId = "X";
    QString itemId = "P-B";
    QString none;
    review->SendPlaylistItemChange(itemId, none, 2500);
    EXPECT_EQ(
        (std::vector<std::string>{"currentVersionId null", "targetTime 2.5",
                                  "currentPlaylistItemId P-B", "currentSegment {\"editing\":true}",
                                  "pan {\"x\":0.5,\"y\":0.5}", "subtitles []", "targetTime 0"}),
        atomLines(sent));
    const std::vector<QJsonObject> messages = takeSent();
    const QJsonObject version = messages[0].value("data").toArray()[0].toObject();
    EXPECT_EQ("UNSET", version.value("action").toString());
    EXPECT_FALSE(version.contains("value"));
    EXPECT_FALSE(messages[0].contains("timestamp"));
    EXPECT_TRUE(messages[1].contains("timestamp")) << "the second time is a recorded one";
    EXPECT_EQ(-9999.9, review->pendingTargetTime) << "what waited for the old item is gone";
    EXPECT_TRUE(review->pendingCompareItemId.isEmpty());

    // In and out: a range goes before the time, a cleared range after it.
    review->SendInOutPoint(-1, -1);
    EXPECT_EQ((std::vector<std::string>{"targetTime 0", "currentSegment {\"editing\":true}"}),
              atomLines(sent));
}

TEST_F(ReviewPlayback, AReceivedTimeIsHeldInTheRangeOrWaitsOnTheItem) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    auto timed = [](double seconds) { return QJsonArray{atom("targetTime", seconds)}; };
    movie->inPoint = 10;
    movie->outPoint = 20;
    EXPECT_EQ(10, review->GetFrameIndex(timed(0.1)));
    EXPECT_EQ(20, review->GetFrameIndex(timed(3.0)));
    EXPECT_EQ(12, review->GetFrameIndex(timed(0.5)));
    movie->outPoint = -1;
    EXPECT_EQ(100, review->GetFrameIndex(timed(30.0))) << "the frame count without out point";
    EXPECT_EQ(-1, review->GetFrameIndex(QJsonArray()));

    // A received time seeks and keeps the play state.
    movie->inPoint = -1;
    sync(timed(1.0));
    EXPECT_EQ(24, media->frame);
    EXPECT_EQ(0.0, media->speed);

    // While an own time waits for its echo, received times change nothing.
    review->SendTargetTime(0.0);
    sync(timed(2.0));
    EXPECT_EQ(24, media->frame);

    // Without media the time and the play state wait on the item.
    Movie* waiting = item("/b.mov", "B", "B1", false);
    waiting->mireloSubClipStartMilliSeconds = 500;
    review->unconfirmedAtoms.clear();
    sync(QJsonArray{atom("targetTime", 2.5), atom("shouldBePlaying", true)});
    EXPECT_FLOAT_EQ(2.0F, waiting->pendingStartSeconds);
    EXPECT_FLOAT_EQ(1.0F, waiting->pendingPlaySpeed);
}

TEST_F(ReviewPlayback, AnotherItemOrVersionIsLoadedOnlyWhenTheClientKnowsItsAsset) {
    follow();
    Mirelo* mirelo = MireloInstance();
    mirelo->assets = {{"A", "P-A"}, {"B", "P-B"}};
    Movie* movie = item("/a.mov", "A", "A1");
    media->frame = 30;

    // The current asset, by either id, or the current version: nothing reloads.
    for (const char* id : {"P-A", "A"}) {
        sync(QJsonArray{atom("currentPlaylistItemId", id)});
    }
    sync(QJsonArray{atom("currentVersionId", "A1")});
    EXPECT_TRUE(mirelo->assetRequests.empty());
    EXPECT_EQ(movie->id, GetMediaController()->currentMovieId);

    // An asset the client does not know leaves the viewer alone, and makes no seek.
    sync(QJsonArray{atom("currentPlaylistItemId", "P-Z"), atom("targetTime", 2.0)});
    EXPECT_TRUE(mirelo->assetRequests.empty());
    EXPECT_EQ(media, GetMediaController()->currentMedia);
    EXPECT_EQ(30, media->frame);

    // Another version keeps the frame; the time waits for the new media.
    sync(QJsonArray{atom("currentVersionId", "A2"), atom("targetTime", 3.0)});
    ASSERT_EQ(1U, mirelo->assetRequests.size());
    EXPECT_EQ("A", mirelo->assetRequests[0].assetId);
    EXPECT_EQ("A2", mirelo->assetRequests[0].versionId);
    EXPECT_EQ(30, mirelo->assetRequests[0].frame);
    EXPECT_EQ(3.0, review->pendingTargetTime);
    media = nullptr; // unloaded with the item

    // Another item starts where the pending time says.
    sync(QJsonArray{atom("currentPlaylistItemId", "P-B")});
    ASSERT_EQ(2U, mirelo->assetRequests.size());
    EXPECT_EQ("B", mirelo->assetRequests[1].assetId);
    EXPECT_EQ(-1, mirelo->assetRequests[1].frame);
    EXPECT_EQ(-9999.9, review->pendingTargetTime);
}

TEST_F(ReviewPlayback, RateLoopAndFlipsAreApplied) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    GetMediaController()->SetPlayState(1.0, 5);
    ASSERT_EQ(1.0, media->speed);

    // The same rate twice plays at that rate, not at its square.
    sync(QJsonArray{atom("playbackRate", 2.0)});
    EXPECT_EQ(2.0, media->speed);
    sync(QJsonArray{atom("playbackRate", 2.0)});
    EXPECT_EQ(2.0, media->speed);
    sync(QJsonArray{atom("playbackRate", 0.0)});
    EXPECT_EQ(2.0F, GetMediaController()->playbackRate) << "a rate of 0 is ignored";

    sync(QJsonArray{atom("shouldBePlaying", false)});
    EXPECT_EQ(0.0, media->speed);

    GetApplicationState()->pingPong = true;
    sync(QJsonArray{atom("shouldLoop", false)});
    EXPECT_FALSE(GetApplicationState()->loop || GetApplicationState()->pingPong);
    sync(QJsonArray{atom("shouldLoop", true)});
    EXPECT_TRUE(media->looping);

    GetDisplayStore()->changed = false;
    sync(QJsonArray{atom("flip", true), atom("flop", true)});
    EXPECT_TRUE(movie->flipped && movie->flopped);
    EXPECT_TRUE(GetDisplayStore()->changed);
}

TEST_F(ReviewPlayback, TheReplayAfterLoadingSeeksToThePendingTimeAtTheSpeedInForce) {
    review->connected = true;
    item("/a.mov", "A", "A1");
    GetMediaController()->playbackRate = 2.0F;
    GetMediaController()->SetPlayState(1.0, 0);
    ASSERT_EQ(2.0, media->speed);
    review->pendingTargetTime = 1.0;
    review->ReplayPendingAnnotationObject();
    EXPECT_EQ(24, media->frame);
    EXPECT_EQ(2.0, media->speed) << "the rate is applied once";
    EXPECT_EQ(-9999.9, review->pendingTargetTime);
}

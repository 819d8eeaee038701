#include "reviewsynctestsupport.h"

#include "app/core/servicehooks.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"
#include "tests/app/mirelo/heldmireloqueue.h"
#include "tests/app/session/enginelogrecorder.h"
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

    // Before the item's details are read (they come with its thumbnail, after its first frame)
    // its frames go at the open media's rate, not as time 0.
    sent.clear();
    movie->fps = 0.0F;
    movie->mireloSubClipStartMilliSeconds = -1;
    review->SendPlayState(0.0, 120);
    EXPECT_EQ((std::vector<std::string>{"shouldBePlaying false", "targetTime 5"}), atomLines(sent));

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
    HeldMireloQueue held;
    Mirelo* mirelo = MireloInstance();
    mirelo->assetList = {{.id = "A", .playlistItemId = "P-A"},
                         {.id = "B", .playlistItemId = "P-B"}};
    Movie* movie = item("/a.mov", "A", "A1");
    media->frame = 30;

    // The current asset, by either id, or the current version: nothing reloads.
    for (const char* id : {"P-A", "A"}) {
        sync(QJsonArray{atom("currentPlaylistItemId", id)});
    }
    sync(QJsonArray{atom("currentVersionId", "A1")});
    EXPECT_TRUE(held.requests().empty());
    EXPECT_EQ(movie->id, GetMediaController()->currentMovieId);

    // An asset the client does not know leaves the viewer alone, and makes no seek.
    sync(QJsonArray{atom("currentPlaylistItemId", "P-Z"), atom("targetTime", 2.0)});
    EXPECT_TRUE(held.requests().empty());
    EXPECT_EQ(media, GetMediaController()->currentMedia);
    EXPECT_EQ(30, media->frame);

    // Another version goes through the add chain as the versions menu does, even when the
    // playlist holds that version's proxy movie (named by its signed address), with the frame
    // kept and its own files chosen; the time waits for the new media. The shown version stays
    // current meanwhile, so the menu and the state answers go on.
    Movie* proxy = GetPlaylistController()->NewMovie("https://cdn.example/a2.mp4?sig=1");
    proxy->mireloAssetId = "A";
    proxy->mireloVersionId = "A2";
    GetMediaController()->currentMovieId = movie->id;
    sync(QJsonArray{atom("currentVersionId", "A2"), atom("targetTime", 3.0)});
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/A/", held.requests()[0].first);
    EXPECT_EQ("A2", held.requests()[0].second.value("versionId").toString());
    EXPECT_EQ(30, held.requests()[0].second.value("frameIndex").toInt());
    EXPECT_EQ(-1, held.requests()[0].second.value("fileIndex").toInt());
    EXPECT_EQ(3.0, review->pendingTargetTime);
    EXPECT_EQ(movie->id, GetMediaController()->currentMovieId);
    EXPECT_EQ(media, GetMediaController()->currentMedia);
    review->SendBootStrap();
    EXPECT_EQ(1U, takeSent().size()) << "a reviewer's state request went unanswered";

    // Another item starts where the pending time says.
    media = nullptr; // unloaded with the item
    sync(QJsonArray{atom("currentPlaylistItemId", "P-B")});
    ASSERT_EQ(2U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/B/", held.requests()[1].first);
    EXPECT_EQ(-1, held.requests()[1].second.value("frameIndex").toInt());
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

TEST_F(ReviewPlayback, AnotherVersionGoesOnAsTheReviewDidAndFollowsAnItemThatCouldNotLoad) {
    follow();
    HeldMireloQueue held;
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"}};
    struct Case {
        bool playing;
        bool ownMenu; // the versions menu's choice, else a reviewer's
        double speed; // of the back end once the version has loaded
    };
    for (const Case& c :
         std::vector<Case>{{true, false, 2.0}, {false, false, 0.0}, {true, true, 2.0}}) {
        item("/a.mov", "A", "A1");
        GetMediaController()->playbackRate = 2.0F;
        GetMediaController()->SetPlayState(c.playing ? 1.0 : 0.0, 30);
        if (c.ownMenu) {
            QString version = "A2";
            review->SendCurrentVersionId(version);
        } else {
            sync(QJsonArray{atom("currentVersionId", "A2")});
        }
        // The new version's media, as a load sets it up: paused at the frame kept, rate 1.
        item("/a2.mov", "A", "A2");
        media->frame = 30;
        GetMediaController()->playbackRate = 1.0F;
        review->ReplayPendingAnnotationObject();
        EXPECT_EQ(c.speed, media->speed)
            << (c.playing ? "playing" : "paused") << (c.ownMenu ? ", own menu" : "");
        EXPECT_EQ(30, media->frame);
        EXPECT_EQ(2.0F, GetMediaController()->playbackRate);
        media->speed = 0.0;
        review->ReplayPendingAnnotationObject();
        EXPECT_EQ(0.0, media->speed) << "applied once";
    }

    // A version whose media could not be read is still the item shown: another version loads
    // through the add chain at the frame it was on, not as a new item.
    const auto requests = held.requests().size();
    Movie* unreadable = item("/broken.mp4", "A", "A0", false);
    unreadable->SetLastDisplayedFrame(36);
    sync(QJsonArray{atom("currentVersionId", "A1")});
    ASSERT_EQ(requests + 1, held.requests().size());
    EXPECT_EQ("A1", held.requests().back().second.value("versionId").toString());
    EXPECT_EQ(36, held.requests().back().second.value("frameIndex").toInt());
    EXPECT_EQ(-1, held.requests().back().second.value("fileIndex").toInt());
    EXPECT_EQ(unreadable->id, GetMediaController()->currentMovieId);
}

TEST_F(ReviewPlayback, AfterAVersionThatCouldNotShowTheNextStartsAsTheReviewGoes) {
    // Playing at 2x, a version whose file is no movie is asked for (by a reviewer or by the
    // versions menu): its media never shows. The next version still starts playing at 2x,
    // and so does it after the others paused meanwhile.
    follow();
    HeldMireloQueue held;
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"}};
    struct Case {
        const char* what;
        bool ownMenu;
        bool pausedMeanwhile;    // a reviewer's pause while the broken version is "shown"
        double speed;            // of the back end once the good version has loaded
        bool shownAgain = false; // the version shown before comes back in the broken one's place
    };
    for (const Case& c : std::vector<Case>{{"a reviewer's", false, false, 2.0},
                                           {"the versions menu's", true, false, 2.0},
                                           {"paused meanwhile", false, true, 0.0},
                                           {"a reviewer's, shown again", false, false, 2.0, true},
                                           {"the menu's, shown again", true, false, 2.0, true}}) {
        SCOPED_TRACE(c.what);
        item("/a1.mov", "A", "A1");
        GetMediaController()->playbackRate = 2.0F;
        GetMediaController()->SetPlayState(1.0, 30);
        const auto choose = [&](const char* version) {
            if (c.ownMenu) {
                QString id = version;
                review->SendCurrentVersionId(id);
            } else {
                sync(QJsonArray{atom("currentVersionId", version)});
            }
        };
        choose("A0");
        // Its file could not be opened: the item is there, its media is not.
        item("/a0.pdf.mov", "A", "A0", false)->SetLastDisplayedFrame(30);
        if (c.pausedMeanwhile) {
            sync(QJsonArray{atom("shouldBePlaying", false)});
        }
        if (c.shownAgain) {
            // The version shown before opens again: it goes on as the review goes.
            item("/a1.mov", "A", "A1");
            GetMediaController()->playbackRate = 1.0F;
            review->ReplayPendingAnnotationObject();
            EXPECT_EQ(2.0, media->speed);
            EXPECT_EQ(2.0F, GetMediaController()->playbackRate);
        }
        choose("A2");
        item("/a2.mov", "A", "A2");
        media->frame = 30;
        GetMediaController()->playbackRate = 1.0F;
        review->ReplayPendingAnnotationObject();
        EXPECT_EQ(c.speed, media->speed);
        EXPECT_EQ(2.0F, GetMediaController()->playbackRate);
        EXPECT_EQ(-9999.9, review->pendingPlaySpeed) << "applied once";
    }
}

TEST_F(ReviewPlayback, ALateJoinerTakesTheStateAnswersPlayStateAndRate) {
    // The review plays at 2x; the joiner, paused at 1x, is answered with the state: whether it
    // shows that version already, another version of the item, or another item, it ends up
    // playing at 2x once the media is there.
    follow();
    HeldMireloQueue held;
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"},
                                   {.id = "B", .playlistItemId = "P-B"}};
    struct Case {
        const char* what;
        std::string shownAsset, shownVersion;
        bool reloads; // the answer's version loads anew
    };
    for (const Case& c : std::vector<Case>{{"the same version", "A", "A2", false},
                                           {"another version", "A", "A1", true},
                                           {"another item", "B", "B1", true}}) {
        SCOPED_TRACE(c.what);
        item("/shown.mov", c.shownAsset, c.shownVersion);
        GetMediaController()->playbackRate = 1.0F;
        GetMediaController()->SetPlayState(0.0, 0);
        review->JoinSync();
        sync(QJsonArray{atom("currentPlaylistItemId", "P-A"),
                        QJsonObject{{"atom", "currentVersionId"},
                                    {"value", "A2"},
                                    {"last_set_timestamp", 0},
                                    {"action", "SET"}},
                        atom("targetTime", 2.0), atom("shouldBePlaying", true),
                        atom("playbackRate", 2.0), atom("shouldLoop", false)},
             "BOOTSTRAP");
        if (c.reloads) {
            ASSERT_FALSE(held.requests().empty());
            EXPECT_EQ("A2", held.requests().back().second.value("versionId").toString());
            item("/a2.mov", "A", "A2");
            GetMediaController()->playbackRate = 1.0F;
            review->ReplayPendingAnnotationObject();
            EXPECT_EQ(48, media->frame);
        }
        EXPECT_EQ(2.0, media->speed);
        EXPECT_EQ(2.0F, GetMediaController()->playbackRate);
        EXPECT_TRUE(GetMediaController()->IsMediaPlaying());
    }
}

TEST_F(ReviewPlayback, PeerValuesOutOfRangeDropTheWholeMessageLoggedOnce) {
    EngineLogRecorder log;
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    MediaController* controller = GetMediaController();
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options;
    options.overlay = 0.5F;
    options.wipeCenter = vl::math::Vector2<float>(0.5F, 0.5F);
    compare->SetCompareOptions(true, false, options);
    media->frame = 7;
    const auto wipe = [](const QJsonValue& x, const QJsonValue& y, const QJsonValue& angle) {
        return atom("wipe", QJsonObject{{"x", x}, {"y", y}, {"angle", angle}});
    };
    // Each message also asks for a loop, which must not happen either.
    const struct {
        const char* name;
        QJsonObject bad;
    } rows[] = {
        {"a rate of 65", atom("playbackRate", 65.0)},
        {"a rate of -1e9", atom("playbackRate", -1e9)},
        {"a rate that is text", atom("playbackRate", "fast")},
        {"a time that is text", atom("targetTime", "soon")},
        {"an opacity above 1", atom("overlayOpacity", 1.5)},
        {"an opacity below 0", atom("overlayOpacity", -0.1)},
        {"an opacity that is text", atom("overlayOpacity", "half")},
        {"a wipe right of the image", wipe(2.0, 0.5, 0.25)},
        {"a wipe above the image", wipe(0.5, -1.0, 0.25)},
        {"a wipe centre that is text", wipe("mid", 0.5, 0.25)},
        {"a wipe angle that is text", wipe(0.5, 0.5, "up")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        sync(QJsonArray{atom("shouldLoop", true), row.bad});
        EXPECT_FALSE(media->looping) << "the whole message is dropped";
        EXPECT_EQ(1.0F, controller->playbackRate);
        EXPECT_EQ(7, media->frame);
        const vl::timeline::CompareOptions now = compare->compareOptions->get();
        EXPECT_FLOAT_EQ(0.5F, now.overlay);
        EXPECT_FLOAT_EQ(0.5F, now.wipeCenter.x);
        EXPECT_FLOAT_EQ(0.5F, now.wipeCenter.y);
        EXPECT_EQ(1, log.count("Review-sync message \"SYNC\" dropped"));
        EXPECT_EQ(1U, log.lines().size());
    }
    // A number too large for a double: refused by the parser or dropped, never applied.
    log.clear();
    receive(R"({"command":"SYNC","timestamp":)" + std::to_string(review->commandTimeStamp + 1) +
            R"(,"data":[{"atom":"shouldLoop","value":true},{"atom":"targetTime","value":1e999}]})");
    EXPECT_FALSE(media->looping);
    EXPECT_EQ(7, media->frame);

    // In range they apply; a time past the item's end is held to its end.
    sync(
        QJsonArray{atom("playbackRate", -64.0), atom("overlayOpacity", 1.0), wipe(0.0, 1.0, 0.25)});
    EXPECT_EQ(-64.0F, controller->playbackRate);
    EXPECT_FLOAT_EQ(1.0F, compare->compareOptions->get().overlay);
    EXPECT_FLOAT_EQ(1.0F, compare->compareOptions->get().wipeCenter.y);
    sync(QJsonArray{atom("targetTime", 1e300)});
    EXPECT_EQ(99, media->frame) << "the last frame";
    movie->mireloSubClipStartMilliSeconds = -1;
    Movie* waiting = item("/b.mov", "B", "B1", false);
    waiting->totalNumberFrames = 48;
    sync(QJsonArray{atom("targetTime", 1e12)});
    EXPECT_FLOAT_EQ(2.0F, waiting->pendingStartSeconds) << "its length at its own rate";
    EXPECT_EQ(0, log.count("dropped"));
}

TEST_F(ReviewPlayback, AGuestWithoutControlFollowsReceivedPlayStatesButNotItsOwn) {
    follow();
    item("/a.mov", "A", "A1");
    // A client of its own, whose session questions the control check asks.
    ResetVexaForTests();
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    vexa->owner = false;
    vexa->activeSyncObject = static_cast<int>(GetMediaController()->currentMovieId);
    GetApplicationState()->effectiveGuestPermissions = 0;
    std::vector<QString> refusals;
    GetServiceHooks().showOnScreenMessage = [&refusals](const QString& text, int) {
        refusals.push_back(text);
    };
    MediaController* controller = GetMediaController();

    // The user's own commands are refused, and told so.
    controller->SendSetPlayState(1.0, 10, true);
    controller->TogglePlay();
    EXPECT_EQ(0, media->frame);
    EXPECT_EQ(0.0, media->speed);
    EXPECT_EQ(
        (std::vector<QString>{"Control disabled by the host.", "Control disabled by the host."}),
        refusals);

    // The review sync's and the session's states are shown.
    refusals.clear();
    sync(QJsonArray{atom("shouldBePlaying", true)});
    EXPECT_EQ(1.0, media->speed);
    sync(QJsonArray{atom("targetTime", 2.0)});
    EXPECT_EQ(48, media->frame);
    sync(QJsonArray{atom("playbackRate", 2.0)});
    EXPECT_EQ(2.0, media->speed) << "the new rate applies";
    const std::string pause = VexaHelper::SyncCommandText(
        "cmd-pause", vexa->activeSyncObject, "single", "", "Pause", {"1.0"}, "false", 1, "host");
    vexa->OnDataCallback(pause.c_str());
    EXPECT_EQ(0.0, media->speed);
    EXPECT_EQ(24, media->frame);
    EXPECT_TRUE(refusals.empty());
    ResetVexaForTests();
}

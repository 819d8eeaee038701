/*
 * Checks the compare side of the review: how local compare settings are sent, and how received
 * ones reach the shared CompareController. The wipe angle is the hard part, since the player and
 * the web side measure it differently and the conversion depends on the image's width and height.
 * What cannot be applied yet, such as a B item not in the playlist or an angle without a usable
 * image size, is held in the review and placed by a replay call.
 */
#include "reviewsynctestsupport.h"

#include <cmath>

using ReviewCompare = ReviewSyncTest;

namespace {

// Returns a copy of the options as they are now, so a check has to call it after the message it
// looks at.
vl::timeline::CompareOptions options() {
    return GetCompareController()->compareOptions->get();
}

bool compareOn() {
    return GetCompareController()->compareEnabled->get();
}

} // namespace

TEST(ReviewAngles, PlayerAndWebAnglesConvertBothWaysOnTheImageShape) {
    struct Case {
        double player;
        int width, height;
        double web;
    };
    // Angles along an axis ignore the shape: from 1.0 at 90 degrees the web value falls by 0.25
    // per 90 degrees. A slanted one does not: 135 on 1920 x 1080 gives 0.75 + atan(1080 / 1920) /
    // 360 = 0.75 + 29.36 / 360 = 0.8315, against 0.875 on a square.
    const std::vector<Case> cases = {
        {90.0, 1920, 1080, 1.0},
        {180.0, 500, 500, 0.75},
        {135.0, 1920, 1080, 0.8315493153966425},
        {270.0, 1920, 1080, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.web, Reviziz::playerAngleToWebAngle(c.player, c.width, c.height), 1e-9)
            << c.player;
        EXPECT_NEAR(c.player, Reviziz::webAngleToPlayerAngle(c.web, c.width, c.height), 1e-9)
            << c.web;
    }
    // Whole turns are added or taken away: -30 + 360 = 330, and 720 - 2 * 360 = 0.
    EXPECT_EQ(330.0, Reviziz::clampAngle(-30.0));
    EXPECT_EQ(0.0, Reviziz::clampAngle(720.0));
    // An item with no size yet is sent as a square; a received angle cannot be placed on it.
    EXPECT_NEAR(0.875, Reviziz::playerAngleToWebAngle(135.0, 0, 0), 1e-12);
    // NaN marks the angle as one that cannot be placed, so a caller must test for it before
    // storing a rotation.
    EXPECT_TRUE(std::isnan(Reviziz::webAngleToPlayerAngle(0.5, 1920, 0)));
}

TEST_F(ReviewCompare, TheSendersRecordTheirAtomsAndTheWipeTravelsAsAWebAngle) {
    follow();
    item("/a.mov", "A", "A1");
    QString mode = "wipe";
    QString version = "B1";
    review->SendCompareActive(true);
    review->SendCompareItemId(version);
    review->SendCompareMode(mode);
    review->SendCompareOverlayOpacity(0.4F);
    // 270 lies on an axis and so becomes 0.5 whatever the image shape; the centre is sent
    // unchanged.
    review->SendCompareWipe(0.25F, 0.75F, 270);
    const std::vector<QJsonObject> messages = takeSent();
    ASSERT_EQ(5U, messages.size());
    const QJsonObject wipe = messages[4].value("data").toArray()[0].toObject();
    EXPECT_EQ(0.5, wipe.value("value").toObject().value("angle").toDouble());
    EXPECT_EQ(0.25, wipe.value("value").toObject().value("x").toDouble());
    // One record for each of the five calls; the atoms stay listed here as not yet confirmed.
    EXPECT_EQ(5U, review->unconfirmedAtoms.size());
}

TEST_F(ReviewCompare, ABItemInThePlaylistIsSetAtOnceAnAbsentOneWaits) {
    follow();
    Movie* b = item("/b.mov", "B", "B1", false);
    item("/a.mov", "A", "A1");
    // B1 is a version id: the review finds the movie that has it and hands the controller that
    // movie's own id. B needs no media for this.
    sync(QJsonArray{atom("compareItemId", "B1"), atom("compareActive", true)});
    EXPECT_EQ(static_cast<int>(b->id), GetCompareController()->compareMovieId);
    EXPECT_TRUE(compareOn());

    // The on/off value is held back together with the id, so an "off" meant for C does not end the
    // comparison with B.
    sync(QJsonArray{atom("compareItemId", "C1"), atom("compareActive", false)});
    EXPECT_EQ("C1", review->pendingCompareItemId);
    EXPECT_FALSE(review->pendingCompareActive);
    EXPECT_TRUE(compareOn()) << "nothing changes until C is there";
    review->ReplayPendingCompareItem();
    EXPECT_EQ("C1", review->pendingCompareItemId) << "still waiting";

    Movie* c = GetPlaylistController()->NewMovie("/c.mov");
    c->mireloVersionId = "C1";
    // The waiting state is on while the controller is switched off below, so it takes the replay
    // to turn compare on.
    review->pendingCompareActive = true;
    GetCompareController()->SetCompareOptions(false, false, options());
    review->ReplayPendingCompareItem();
    EXPECT_TRUE(compareOn());
    EXPECT_EQ(static_cast<int>(c->id), GetCompareController()->compareMovieId);
    EXPECT_TRUE(review->pendingCompareItemId.isEmpty());
}

TEST_F(ReviewCompare, ModeOpacityAndWipeChangeTheOptionsAndAnAngleWaitsForMedia) {
    follow();
    item("/a.mov", "A", "A1", false);
    sync(QJsonArray{atom("compareMode", "wipe")});
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, options().mode);
    sync(QJsonArray{atom("compareMode", "tile")});
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, options().mode) << "an unknown mode keeps it";
    sync(QJsonArray{atom("compareMode", "sideBySide")});
    EXPECT_EQ(vl::timeline::CompareMode::Horizontal, options().mode);
    sync(QJsonArray{atom("overlayOpacity", 0.4)});
    EXPECT_FLOAT_EQ(0.4F, options().overlay);

    // Without media the centre moves now and the angle later.
    sync(QJsonArray{atom("wipe", QJsonObject{{"x", 0.3}, {"y", 0.6}, {"angle", 0.5}})});
    // The centre needs no conversion by image shape, so nothing keeps it waiting.
    EXPECT_FLOAT_EQ(0.3F, options().wipeCenter.x);
    EXPECT_FLOAT_EQ(0.6F, options().wipeCenter.y);
    EXPECT_EQ(0.0F, options().wipeRotation);
    EXPECT_EQ(0.5, review->pendingWipeAngle);

    // An item without a size keeps the angle waiting too: no NaN reaches the rotation.
    Movie* movie = item("/a2.mov", "A", "A1");
    movie->width = 0;
    // Despite its name this call also places a waiting wipe angle. With a width of 0 the
    // conversion has no usable result, so the rotation and the waiting angle both stay as they
    // are.
    review->ReplayPendingAnnotationObject();
    EXPECT_EQ(0.0F, options().wipeRotation);
    EXPECT_EQ(0.5, review->pendingWipeAngle);
    // A newer angle replaces the waiting one, 0.75 for 0.5, so the latest is what gets placed
    // later.
    sync(QJsonArray{atom("wipe", QJsonObject{{"x", 0.5}, {"y", 0.5}, {"angle", 0.75}})});
    EXPECT_FALSE(std::isnan(options().wipeRotation));
    EXPECT_EQ(0.75, review->pendingWipeAngle);

    movie->width = 1920;
    review->ReplayPendingAnnotationObject();
    EXPECT_NEAR(180.0, options().wipeRotation, 1e-3);
    // Placing the angle resets the waiting value to this number, which is far outside the 0 to 1
    // of the web angles above.
    EXPECT_EQ(-9999.9, review->pendingWipeAngle);
}

TEST_F(ReviewCompare, AModeOrOpacityReceivedLeavesCompareSwitchedOnOrOff) {
    follow();
    item("/a.mov", "A", "A1");
    CompareController* compare = GetCompareController();
    for (const bool on : {true, false}) {
        // Switched on (or off) before any mode was chosen: the mode is still A.
        compare->SetCompareOptions(on, false, vl::timeline::CompareOptions());
        // Both starts are tried because a mode says nothing about on or off: receiving overlay
        // while compare is off stores the mode and leaves compare off.
        sync(QJsonArray{atom("compareMode", "overlay")});
        EXPECT_EQ(on, compareOn()) << on;
        EXPECT_EQ(vl::timeline::CompareMode::Overlay, options().mode) << on;
        sync(QJsonArray{atom("overlayOpacity", 0.25)});
        EXPECT_EQ(on, compareOn()) << on;
        EXPECT_FLOAT_EQ(0.25F, options().overlay) << on;
    }
}

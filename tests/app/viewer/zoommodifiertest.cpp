/*
 * Checks the zoom arithmetic, its limits, its session JSON and its message to the sync session.
 * The factor is the visible fraction of the image, so 0.5 shows half of each side and a smaller
 * factor magnifies more; the centre is in image fractions, with 0,0 at the top left. The pivot is
 * not part of ZoomModifier but shared application state, so the tests set it before an operation
 * that depends on it.
 */
#include "app/viewer/zoommodifier.h"

#include "viewerfixture.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QJsonDocument>

#include <cmath>

using ZoomState = ViewerTest;

namespace {

// One row of the operation table: the pivot and view to start from, one operation, and the view
// expected afterwards. The operation is a plain function pointer, so its lambda cannot capture
// anything and has to carry its own numbers.
struct ZoomCase {
    const char* what;
    float pivotX, pivotY;
    float zoom, centerX, centerY; // start
    void (*apply)(ZoomModifier&);
    float expectZoom, expectX, expectY;
};

} // namespace

TEST_F(ZoomState, OperationsGiveTheExpectedFactorAndCentre) {
    // A box takes the larger of its two sides as the factor: 0.25..0.75 by 0.25..0.5 is 0.5 wide
    // and 0.25 high, giving 0.5 around 0.5, 0.375. In the last row the view already covers 0..0.5
    // of the image, so a box over the first half of the screen covers 0..0.25 and ends at factor
    // 0.25, centre 0.125.
    const ZoomCase cases[] = {
        {"box zoom", 0.5F, 0.5F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.zoomWithBox(0.25F, 0.25F, 0.75F, 0.5F); }, 0.5F, 0.5F, 0.375F},
        {"box with corners swapped", 0.5F, 0.5F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.zoomWithBox(0.75F, 0.5F, 0.25F, 0.25F); }, 0.5F, 0.5F, 0.375F},
        {"pivot at the middle", 0.5F, 0.5F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.adjustZoom(0.5F); }, 0.5F, 0.5F, 0.5F},
        {"pivot at the top-left corner keeps the corner", 0.0F, 0.0F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.adjustZoom(0.5F); }, 0.5F, 0.25F, 0.25F},
        {"pivot at the bottom-right corner", 1.0F, 1.0F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.adjustZoom(0.5F); }, 0.5F, 0.75F, 0.75F},
        {"zoom out from 1 centres the image", 0.0F, 0.0F, 1.0F, 0.5F, 0.5F,
         [](ZoomModifier& z) { z.zoomOut(); }, 1.05F, 0.5F, 0.5F},
        {"clamping pulls the centre inside the image", 0.5F, 0.5F, 0.2F, 0.05F, 0.99F,
         [](ZoomModifier& z) { z.sanityCheck(); }, 0.2F, 0.1F, 0.9F},
        {"too small a factor", 0.5F, 0.5F, 0.01F, 0.0F, 1.0F,
         [](ZoomModifier& z) { z.sanityCheck(); }, 0.05F, 0.025F, 0.975F},
        {"too large a factor", 0.5F, 0.5F, 9.0F, 0.1F, 0.2F,
         [](ZoomModifier& z) { z.sanityCheck(); }, 4.0F, 0.5F, 0.5F},
        {"a factor that is not a number", 0.5F, 0.5F, NAN, 0.1F, 0.2F,
         [](ZoomModifier& z) { z.sanityCheck(); }, 4.0F, 0.5F, 0.5F},
        {"box on a zoomed view", 0.5F, 0.5F, 0.5F, 0.25F, 0.25F,
         [](ZoomModifier& z) { z.zoomWithBox(0.0F, 0.0F, 0.5F, 0.5F); }, 0.25F, 0.125F, 0.125F},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The pivot outlives the ZoomModifier of a row, so it is set again for every row;
        // otherwise a corner pivot would leak into the next one.
        GetApplicationState()->zoomPivotX = c.pivotX;
        GetApplicationState()->zoomPivotY = c.pivotY;
        ZoomModifier zoom;
        zoom.setZoomFactor(c.zoom);
        zoom.setCenter(c.centerX, c.centerY);
        c.apply(zoom);
        EXPECT_NEAR(c.expectZoom, zoom.zoomFactor(), 1e-5);
        EXPECT_NEAR(c.expectX, zoom.centerX(), 1e-5);
        EXPECT_NEAR(c.expectY, zoom.centerY(), 1e-5);
    }
}

// 200 steps are more than enough to reach either limit, so the later steps also show that a step
// at the limit changes nothing.
TEST_F(ZoomState, RepeatedStepsStopAtTheLimits) {
    GetApplicationState()->zoomPivotX = 0.3F;
    GetApplicationState()->zoomPivotY = 0.8F;
    ZoomModifier zoom;
    for (int i = 0; i < 200; ++i) {
        zoom.zoomIn();
        ASSERT_GE(zoom.zoomFactor(), ZoomModifier::MinimumZoom);
        // Half the visible side: the centre has to stay that far from the edges or the view would
        // leave the image. At factor 0.2 the centre may run from 0.1 to 0.9. The 1e-6 allows for
        // float rounding.
        const float h = zoom.zoomFactor() * 0.5F;
        ASSERT_GE(zoom.centerX(), h - 1e-6F);
        ASSERT_LE(zoom.centerX(), 1.0F - h + 1e-6F);
        ASSERT_LE(zoom.centerY(), 1.0F - h + 1e-6F);
    }
    EXPECT_FLOAT_EQ(ZoomModifier::MinimumZoom, zoom.zoomFactor());
    for (int i = 0; i < 200; ++i) {
        zoom.zoomOut();
        ASSERT_LE(zoom.zoomFactor(), ZoomModifier::MaximumZoom);
    }
    EXPECT_FLOAT_EQ(ZoomModifier::MaximumZoom, zoom.zoomFactor());
    // Above factor 1 the view is larger than the image, so the centre goes to the middle whatever
    // the pivot is.
    EXPECT_FLOAT_EQ(0.5F, zoom.centerX());
    EXPECT_FLOAT_EQ(0.5F, zoom.centerY());
    zoom.zoomOut();
    EXPECT_FLOAT_EQ(ZoomModifier::MaximumZoom, zoom.zoomFactor());
}

TEST_F(ZoomState, DefaultsResetAndConversion) {
    ZoomModifier zoom;
    EXPECT_FALSE(zoom.isActive());
    float x = 0.0F;
    float y = 0.0F;
    // With the default view the whole image fills the screen, so screen and image fractions are
    // the same.
    zoom.ScreenToImageCoords(0.25F, 0.75F, x, y);
    EXPECT_FLOAT_EQ(0.25F, x);
    EXPECT_FLOAT_EQ(0.75F, y);

    // The nearest float to 0.5000001 still differs from 0.5, so even this tiny shift has to count
    // as an active zoom.
    zoom.setCenter(0.5F, 0.5000001F);
    EXPECT_TRUE(zoom.isActive());
    // Moved off the middle first, so that the check after reset() shows it restores the shared
    // pivot as well as its own fields.
    GetApplicationState()->zoomPivotX = 0.1F;
    GetApplicationState()->zoomPivotY = 0.9F;
    zoom.setZoomFactor(0.3F);
    zoom.reset();
    EXPECT_FALSE(zoom.isActive());
    EXPECT_FLOAT_EQ(0.5F, GetApplicationState()->zoomPivotX);
    EXPECT_FLOAT_EQ(0.5F, GetApplicationState()->zoomPivotY);

    ZoomModifier other;
    other.setZoomFactor(0.25F);
    other.setCenter(0.2F, 0.7F);
    zoom = other;
    ZoomModifier copy(zoom);
    EXPECT_FLOAT_EQ(0.25F, copy.zoomFactor());
    EXPECT_FLOAT_EQ(0.2F, copy.centerX());
    EXPECT_FLOAT_EQ(0.7F, copy.centerY());
}

TEST_F(ZoomState, SessionObjectRoundTripsAndReadsUnclamped) {
    ZoomModifier zoom;
    zoom.setZoomFactor(0.37F);
    zoom.setCenter(0.41F, 0.63F);
    QJsonObject object;
    zoom.saveSessionWrite(object);
    // QJsonObject returns its keys sorted, so this compares the exact set of names, whatever order
    // they were written in.
    EXPECT_EQ(QStringList({"centerX_", "centerY_", "zoomFactor_"}), object.keys());
    // Through text, as a session file carries it.
    const QJsonObject read = QJsonDocument::fromJson(QJsonDocument(object).toJson()).object();
    ZoomModifier back;
    back.saveSessionRead(read);
    EXPECT_FLOAT_EQ(0.37F, back.zoomFactor());
    EXPECT_FLOAT_EQ(0.41F, back.centerX());
    EXPECT_FLOAT_EQ(0.63F, back.centerY());

    // An empty object leaves the factor alone, unlike the partial object below, whose missing
    // centerY_ turns into 0.
    back.saveSessionRead(QJsonObject());
    EXPECT_FLOAT_EQ(0.37F, back.zoomFactor());

    // Out of range values are kept until the next clamping operation; a missing key reads 0.
    back.saveSessionRead(QJsonObject{{"zoomFactor_", 12.0}, {"centerX_", -3.0}});
    EXPECT_FLOAT_EQ(12.0F, back.zoomFactor());
    EXPECT_FLOAT_EQ(-3.0F, back.centerX());
    EXPECT_FLOAT_EQ(0.0F, back.centerY());
}

TEST_F(ZoomState, SendsToTheSyncSessionOnlyWhileInSession) {
    VexaSentRecorder sent;
    ZoomModifier zoom;
    zoom.SendToServer(3U);
    EXPECT_TRUE(sent.commands().empty());
    GetVexa()->inSession = true;
    zoom.SendToServer(3U);
    // The recorder accumulates, so exactly one entry also confirms that the call made outside the
    // session added nothing.
    EXPECT_EQ(std::vector<std::string>{"Zoom"}, sent.commands());
}

/*
 * Checks the view controller's arithmetic and state without showing a window: how an image is
 * fitted, padded and zoomed in a view, how the tool stack and the selection change, and how frame
 * ranges, thumbnails and the measured rate are worked out. The tests set the application
 * singletons directly, call the controller and read the results back from it or from the
 * application state. Where a back end is needed, a scripted one is made the current media, so its
 * frame, size and speed are plain fields.
 */
#include "app/viewer/viewcontroller.h"

#include "viewerfixture.h"

#include "app/annotations/displaystoreentry.h"
#include "app/annotations/undoredomanager.h"
#include "app/media/movie.h"
#include "app/viewer/glwidget.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QThread>

#include <cmath>

namespace {

class ViewControllerTest : public ViewerTest {
protected:
    void TearDown() override {
        // The base class does not reset the view controller, so it is done here, before the
        // singletons that the controller reads are reset.
        ResetViewControllerForTests();
        ViewerTest::TearDown();
    }

    //! Makes an item current, without a back end, and answers its zoom state.
    ZoomModifier& makeCurrentItem() {
        Movie* movie = GetPlaylistController()->NewMovie("/media/a.mov");
        // The item counts as current through this id alone; no media is opened. The zoom state
        // handed back belongs to the movie, so a test that resets the playlist has to call this
        // again.
        GetMediaController()->currentMovieId = movie->id;
        return movie->GetZoomModifier();
    }
};

// The expected edges are in image units, where 0 to 1 is the picture itself. An edge below 0 or
// above 1 is padding around it, and edges inside that range mean the view is zoomed in.
struct ProjectionCase {
    const char* what;
    int viewW, viewH, imageW, imageH;
    bool nonScaled;
    float zoom, centerX, centerY; // zoom 0 means no current item
    float left, right, top, bottom;
};

} // namespace

TEST_F(ViewControllerTest, ProjectionFitsPadsAndZooms) {
    // Fitted to a width of 1000, the image is 562.5 high. Half of the spare 437.5 is 218.75, which
    // is 0.3889 of the image's height.
    const float letterbox = (1000.0F - 562.5F) * 0.5F / 562.5F;
    // Fitted to a height of 1080, the 640x480 image is 1440 wide, so each side gets 240 pixels,
    // 0.1667 of its width.
    const float pillarbox = (1920.0F - 1440.0F) * 0.5F / 1440.0F;
    // Pixel for pixel, 640x480 in 1920x1080 leaves 640 pixels each side, one whole image width,
    // and 300 above and below, 0.625 of its height. In the 1001x501 view the spare 361 and 141
    // pixels split into 180 and 181, and 70 and 71. Half zoom of the letterboxed image shows
    // 0.8889 image heights about the middle, from 0.0556 to 0.9444.
    const ProjectionCase cases[] = {
        {"1920x1080 letterboxed in 1000x1000", 1000, 1000, 1920, 1080, false, 0, 0, 0, 0.0F, 1.0F,
         -letterbox, 1.0F + letterbox},
        {"640x480 one pixel per pixel", 1920, 1080, 640, 480, true, 0, 0, 0, -1.0F, 2.0F, -0.625F,
         1.625F},
        {"whole-pixel pads, the odd spare pixel right and below", 1001, 501, 640, 360, true, 0, 0,
         0, -180.0F / 640.0F, 821.0F / 640.0F, -70.0F / 360.0F, 431.0F / 360.0F},
        {"non-scaled with the height filled", 700, 360, 640, 360, true, 0, 0, 0, -30.0F / 640.0F,
         670.0F / 640.0F, 0.0F, 1.0F},
        {"640x480 fitted when the preference is off", 1920, 1080, 640, 480, false, 0, 0, 0,
         -pillarbox, 1.0F + pillarbox, 0.0F, 1.0F},
        {"non-scaled only when smaller in both sides", 1000, 1000, 1920, 1080, true, 0, 0, 0, 0.0F,
         1.0F, -letterbox, 1.0F + letterbox},
        {"same aspect needs no pad", 1920, 1080, 3840, 2160, false, 0, 0, 0, 0.0F, 1.0F, 0.0F,
         1.0F},
        {"half zoom about the middle", 1920, 1080, 1920, 1080, false, 0.5F, 0.5F, 0.5F, 0.25F,
         0.75F, 0.25F, 0.75F},
        {"zoom keeps the padding's share", 1000, 1000, 1920, 1080, false, 0.5F, 0.5F, 0.5F, 0.25F,
         0.75F, 0.5F - (1.0F + 2.0F * letterbox) * 0.25F, 0.5F + (1.0F + 2.0F * letterbox) * 0.25F},
    };
    ViewController* view = GetViewController();
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without an item, so the zoom of an earlier case cannot reach one that
        // expects none.
        ResetPlaylistControllerForTests();
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        if (c.zoom > 0.0F) {
            ZoomModifier& zoom = makeCurrentItem();
            zoom.setZoomFactor(c.zoom);
            zoom.setCenter(c.centerX, c.centerY);
        }
        GetApplicationState()->renderFrameNonScaled = c.nonScaled;
        // No case expects 9, so an edge that the call failed to write shows up as a mismatch.
        float left = 9.0F;
        float right = 9.0F;
        float top = 9.0F;
        float bottom = 9.0F;
        view->CalculateProjectionImp(c.viewW, c.viewH, c.imageW, c.imageH, left, right, top, bottom,
                                     true, true);
        EXPECT_NEAR(c.left, left, 1e-5);
        EXPECT_NEAR(c.right, right, 1e-5);
        EXPECT_NEAR(c.top, top, 1e-5);
        EXPECT_NEAR(c.bottom, bottom, 1e-5);
    }
}

TEST_F(ViewControllerTest, UnzoomedProjectionIsStoredAndConvertsViewPoints) {
    ZoomModifier& zoom = makeCurrentItem();
    zoom.setZoomFactor(0.5F);
    ViewController* view = GetViewController();
    float l = 0.F;
    float r = 0.F;
    float t = 0.F;
    float b = 0.F;
    // With a zoom of 0.5 the edges handed back are zoomed, while the ones stored in the
    // application state must be those of the whole padded view.
    view->CalculateProjectionImp(1000, 1000, 1920, 1080, l, r, t, b, true, true);
    ApplicationState* state = GetApplicationState();
    const float pad = (1000.0F - 562.5F) * 0.5F / 562.5F;
    EXPECT_FLOAT_EQ(0.0F, state->unzoomedProjectionLeft);
    EXPECT_FLOAT_EQ(1.0F, state->unzoomedProjectionRight);
    EXPECT_FLOAT_EQ(-pad, state->unzoomedProjectionTop);
    EXPECT_FLOAT_EQ(1.0F + pad, state->unzoomedProjectionBottom);

    // The middle of the view is the middle of the image; the view's top edge lies above it.
    float x = 0.5F;
    float y = 0.5F;
    // The point is changed in place and goes through the stored edges: half way from -0.3889 to
    // 1.3889 is 0.5, and a y of 0 lands on -0.3889.
    view->GetRenderTarget()->nornmalisePointOnMovie(x, y);
    EXPECT_FLOAT_EQ(0.5F, x);
    EXPECT_FLOAT_EQ(0.5F, y);
    x = 0.0F;
    y = 0.0F;
    view->GetRenderTarget()->nornmalisePointOnMovie(x, y);
    EXPECT_FLOAT_EQ(0.0F, x);
    EXPECT_FLOAT_EQ(-pad, y);

    // Without storing, the application state keeps what it had.
    view->CalculateProjectionImp(100, 100, 100, 300, l, r, t, b, false, false);
    EXPECT_FLOAT_EQ(-pad, state->unzoomedProjectionTop);
    // The 100x300 image is 33.3 wide in this view, leaving one image width on each side, hence -1
    // and 2. The item's zoom of 0.5 is still set but is not applied to this call.
    EXPECT_FLOAT_EQ(-1.0F, l);
    EXPECT_FLOAT_EQ(2.0F, r);
}

TEST_F(ViewControllerTest, ToolStackPushesPopsAndReplaces) {
    ViewController* view = GetViewController();
    // The stack starts with tool 0 on it rather than empty.
    EXPECT_EQ(std::vector<int>{0}, view->GetDrawingToolStack());
    view->SetCurrentDrawingTool(2);
    EXPECT_EQ(std::vector<int>{2}, view->GetDrawingToolStack());
    // Tool 5 is laid over the tool in use, so popping it brings back 2; the other tools set in
    // this test replace the whole stack.
    view->SetCurrentDrawingTool(5);
    EXPECT_EQ(5, view->GetCurrentDrawingTool());
    view->PopCurrentDrawingTool();
    EXPECT_EQ(2, view->GetCurrentDrawingTool());
    view->PushCurrentDrawingTool(9);
    // Pushing the tool that is already on top adds nothing, so one pop is enough to leave it.
    view->PushCurrentDrawingTool(9);
    EXPECT_EQ((std::vector<int>{2, 9}), view->GetDrawingToolStack());
    view->SetCurrentDrawingTool(1);
    EXPECT_EQ(std::vector<int>{1}, view->GetDrawingToolStack());
    view->PopCurrentDrawingTool();
    // Popping more often than tools were set ends at tool 0 instead of failing.
    view->PopCurrentDrawingTool();
    EXPECT_EQ(0, view->GetCurrentDrawingTool());
}

TEST_F(ViewControllerTest, ZoomBoxSizesAndCommands) {
    VexaSentRecorder sent;
    ViewController* view = GetViewController();
    EXPECT_FALSE(view->ZoomBoxValid());
    // This is 9999.99 as the nearest float, widened to double, so the comparison can be exact. A
    // box still holding it does not count as valid.
    EXPECT_DOUBLE_EQ(9999.990234375, view->zoomBox.x());
    view->zoomBox = QRectF(0.1, 0.2, 0.3, 0.4);
    EXPECT_TRUE(view->ZoomBoxValid());
    // A change of size drops the box.
    view->UpdateSize();
    EXPECT_FALSE(view->ZoomBoxValid());

    // A line width is relative to a 985 pixel diagonal.
    view->explicitSizeMode = true;
    // The diagonal of 591 by 788 is exactly 985, so a width of 10 stays 10. Twice the size gives
    // 1970 and a width of 20.
    view->explicitWidth = 591;
    view->explicitHeight = 788;
    EXPECT_EQ(10, view->ConvertToPixelWidth(10, 1.0F));
    view->explicitWidth = 1182;
    view->explicitHeight = 1576;
    EXPECT_EQ(20, view->ConvertToPixelWidth(10, 1.0F));
    view->explicitSizeMode = false;

    QPoint a(0, 0);
    QPoint b(3, 4);
    EXPECT_EQ(5, ViewController::DistanceBetween(a, b));

    // The commands do nothing without a current item, and send the zoom in a session.
    view->ZoomIn();
    ZoomModifier& zoom = makeCurrentItem();
    GetVexa()->inSession = true;
    view->ZoomIn();
    // One step multiplies the factor by 0.95; a smaller factor shows less of the image, so it
    // looks larger.
    EXPECT_FLOAT_EQ(0.95F, zoom.zoomFactor());
    EXPECT_TRUE(view->DisplayLinkRunning());
    view->ZoomReset();
    EXPECT_FALSE(zoom.isActive());
    // Two commands for three zoom calls: the first call had no item and sent nothing, and the
    // reset is sent under the same name as a zoom.
    EXPECT_EQ((std::vector<std::string>{"Zoom", "Zoom"}), sent.commands());
    EXPECT_FLOAT_EQ(0.0F, view->GetFps());
}

TEST_F(ViewControllerTest, AnnotationFramesCoverTheInOutRange) {
    struct Case {
        int in, out, frames, current;
        int frame, duration;
    };
    // An in or out point of -1 is unset and falls back to the first or last frame: from 10 with
    // 100 frames the range ends at 99, a duration of 89. Both ends belong to the range, so frame
    // 20 still gets it. Outside the range, with neither point set, or with no frames at all, the
    // result is the current frame with a duration of 0.
    const Case cases[] = {
        {10, 20, 100, 15, 10, 10}, {10, 20, 100, 25, 25, 0}, {10, -1, 100, 50, 10, 89},
        {-1, 20, 100, 5, 0, 20},   {-1, -1, 100, 5, 5, 0},   {10, -1, 0, 50, 50, 0},
        {10, 20, 100, 20, 10, 10},
    };
    auto* media = new ScriptedMedia;
    GetMediaController()->currentMedia = media;
    ViewController* view = GetViewController();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "in " << c.in << " out " << c.out << " at " << c.current);
        media->inPoint = c.in;
        media->outPoint = c.out;
        media->frames = c.frames;
        media->frame = c.current;
        // No case expects -7, so an output left unwritten is noticed.
        int frame = -7;
        int duration = -7;
        view->SetFrameAndDurationWithRange(frame, duration);
        EXPECT_EQ(c.frame, frame);
        EXPECT_EQ(c.duration, duration);
    }
}

TEST_F(ViewControllerTest, ThumbnailSizeFollowsTheImageShape) {
    auto* media = new ScriptedMedia;
    GetMediaController()->currentMedia = media;
    ViewController* view = GetViewController();
    int w = 0;
    int h = 0;
    view->GetThumbnailWidthHeight(w, h);
    EXPECT_EQ(256, w);
    EXPECT_EQ(144, h);
    // The height stays at 144 and the width follows the image's shape, so a square gives 144 and a
    // 1:2 image gives 72.
    media->width = 1000;
    media->height = 1000;
    view->GetThumbnailWidthHeight(w, h);
    EXPECT_EQ(144, w);
    EXPECT_EQ(144, h);
    media->width = 500;
    media->height = 1000;
    view->GetThumbnailWidthHeight(w, h);
    EXPECT_EQ(72, w);
    EXPECT_EQ(144, h);
}

TEST_F(ViewControllerTest, MeasuredRateIsCappedByTheSpeedsMagnitude) {
    makeCurrentItem();
    auto* media = new ScriptedMedia;
    GetMediaController()->currentMedia = media;
    GLWidget* window = GetViewController()->GetRenderTarget();
    for (const double speed : {-1.0, 1.0}) {
        SCOPED_TRACE(speed);
        media->speed = speed;
        // The reset keeps the rate measured in the first direction from passing the check for the
        // second.
        window->ResetFps();
        // Many more frames than the item's rate within a little over a second.
        for (int i = 0; i < 100; ++i) {
            window->UpdateFps(true);
        }
        QThread::msleep(1050);
        window->UpdateFps(true);
        // About a hundred updates in 1.05 seconds would measure near 96, so 24 can only come from
        // the cap. Playing backwards uses the size of the speed, as a cap of -24 would make no
        // sense.
        EXPECT_FLOAT_EQ(24.0F, window->GetMeasuredFps());
        EXPECT_FLOAT_EQ(24.0F, GetViewController()->GetFps());
    }
    // Paused: the rate is reset.
    media->speed = 0.0;
    window->UpdateFps(true);
    EXPECT_FLOAT_EQ(0.0F, window->GetMeasuredFps());
}

TEST_F(ViewControllerTest, ASelectionOfAGoneAnnotationIsOnlyDroppedAndOnlyTheSelectToolKeepsIt) {
    ViewController* view = GetViewController();
    // The old selection is cleared before the raw pointer is overwritten, so it is not leaked
    // between uses.
    const auto select = [view](const std::string& id) {
        view->ClearSelectDisplayStoreEntry();
        view->selectEntry = new DisplayStoreEntrySelect;
        view->selectEntry->selectedId = id;
    };
    const size_t steps = GetUndoRedoManager()->undoStack.size();
    for (const std::string id : {"", "gone"}) {
        select(id);
        view->RemoveSelectedAnnotation();
        EXPECT_EQ(nullptr, view->selectEntry) << id;
    }
    // No annotation has either id, so nothing was removed and no undo step may be recorded for it.
    EXPECT_EQ(steps, GetUndoRedoManager()->undoStack.size());

    select("a");
    view->SetCurrentDrawingTool(9);
    EXPECT_NE(nullptr, view->selectEntry);
    view->SetCurrentDrawingTool(5);
    EXPECT_EQ(nullptr, view->selectEntry) << "the colour picker drops it too";
}

// The viewer window under a real display: a generated movie shown through the engine player,
// read back from the window.
#include "viewerwindowfixture.h"

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

TEST_F(ViewerWindow, ShowsTheFramesColoursThroughBothTransfers) {
    struct Case {
        const char* what;
        bool blit;
    };
    for (const Case& c : {Case{"textured quad", false}, Case{"framebuffer blit", true}}) {
        SCOPED_TRACE(c.what);
        GetApplicationState()->useGLBlitFrameBuffer = c.blit;
        loadMovie();
        GLWidget* window = showViewer(640, 360);
        const QImage image = window->grabFramebuffer();
        expectQuarters(image);
        saveScreenshot(image, QString("viewer-%1.png").arg(c.blit ? "blit" : "quad"));
        EXPECT_EQ(c.blit, GetApplicationState()->useGLBlitFrameBuffer);
        ResetViewControllerForTests();
        ResetMediaControllerForTests();
    }
}

TEST_F(ViewerWindow, LetterboxesAndZoomsTheFrame) {
    loadMovie();
    // A square window: the 16:9 frame is letterboxed, black above and below.
    GLWidget* window = showViewer(400, 400);
    QImage image = window->grabFramebuffer();
    saveScreenshot(image, "viewer-letterboxed.png");
    const int h = image.height();
    const int w = image.width();
    // The canvas mask paints everything outside the picture opaque black.
    EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(w / 2, 10));
    EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(w / 2, h - 10));
    expectNear(quarterColours[0], image.pixelColor(w / 4, h / 2 - h / 8));
    expectNear(quarterColours[2], image.pixelColor(w / 4, h / 2 + h / 8));
    expectNear(quarterColours[3], image.pixelColor(3 * w / 4, h / 2 + h / 8));

    // Zooming into the top-left quarter fills the window with red.
    PlaylistController* playlist = GetPlaylistController();
    ZoomModifier& zoom =
        playlist->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier();
    zoom.setZoomFactor(0.25F);
    zoom.setCenter(0.25F, 0.25F);
    int swaps = 0;
    QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
    GetViewController()->ViewUpdated(true);
    ASSERT_TRUE(waitFor([&swaps] { return swaps > 1; }));
    image = window->grabFramebuffer();
    saveScreenshot(image, "viewer-zoomed.png");
    for (const QPoint& p : {QPoint(5, 5), QPoint(w / 2, h / 2), QPoint(w - 5, h - 5)}) {
        SCOPED_TRACE(QString("at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        expectNear(quarterColours[0], image.pixelColor(p));
    }
}

TEST_F(ViewerWindow, PausedItemStopsRepaintingFiveSecondsAfterTheLastChange) {
    std::atomic<int64_t> now{1000000};
    loadMovie();
    ViewController* view = GetViewController();
    GLWidget* window = view->GetRenderTarget();
    window->SetClock([&now] { return now.load(); });
    showViewer(320, 180);
    int swaps = 0;
    QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
    view->DisplayLinkStart();

    // Within the period every swap asks for the next repaint.
    now += 4900;
    ASSERT_TRUE(waitFor([&swaps] { return swaps >= 5; }));
    EXPECT_TRUE(view->DisplayLinkRunning());

    // After the period the loop ends at the next swap and stays quiet.
    now += 200;
    EXPECT_FALSE(view->DisplayLinkRunning());
    waitFor([] { return false; }, 200);
    const int settled = swaps;
    waitFor([] { return false; }, 500);
    EXPECT_EQ(settled, swaps);

    // A resize starts it again.
    view->GetRenderTargetWidget()->resize(300, 200);
    ASSERT_TRUE(waitFor([&swaps, settled] { return swaps > settled + 3; }));
    EXPECT_TRUE(view->DisplayLinkRunning());
}

namespace {

PFNGLBLITFRAMEBUFFERPROC realBlit = nullptr;

//! A blit as a driver would reject it: depth asked for with linear filtering is an invalid
//! operation (GL_INVALID_OPERATION, 1282).
void APIENTRY rejectedBlit(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                           GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum) {
    realBlit(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask | GL_DEPTH_BUFFER_BIT,
             GL_LINEAR);
}

} // namespace

TEST_F(ViewerWindow, BlitFallbackLogsOnceAndStillShowsTheFrame) {
    GetApplicationState()->useGLBlitFrameBuffer = true;
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    ASSERT_TRUE(GetApplicationState()->useGLBlitFrameBuffer);
    realBlit = glad_glBlitFramebuffer;
    glad_glBlitFramebuffer = rejectedBlit;
    for (int i = 0; i < 3; ++i) {
        repaint(window);
    }
    glad_glBlitFramebuffer = realBlit;
    // The log publishes what it collected on its own tick.
    const std::string expected = "glBlitFramebuffer failed, error 1282 - reverting to VBO";
    const auto logged = [this, &expected] {
        context->tick();
        return std::count(log.begin(), log.end(), expected) > 0;
    };
    EXPECT_TRUE(waitFor(logged, 3000));
    waitFor(
        [this] {
            context->tick();
            return false;
        },
        300);
    EXPECT_EQ(1, std::count(log.begin(), log.end(), expected));
    for (const std::string& line : log) {
        EXPECT_EQ(std::string::npos, line.find("glBindFramebuffer failed")) << line;
    }
    EXPECT_FALSE(GetApplicationState()->useGLBlitFrameBuffer);
    expectQuarters(window->grabFramebuffer());
}

TEST_F(ViewerWindow, ColourPickerReadsOnlyWhenThePointerMoved) {
    loadMovie();
    ViewController* view = GetViewController();
    view->SetCurrentDrawingTool(5);
    view->previousPointerPosition = QPoint(60, 40);
    GLWidget* window = showViewer(640, 360);
    EXPECT_NEAR(255, window->pickedRed, 12);
    EXPECT_NEAR(0, window->pickedGreen, 12);
    const int reads = window->colourPickerReads;
    EXPECT_GE(reads, 1);

    repaint(window);
    EXPECT_EQ(reads, window->colourPickerReads);

    // Next to the window's corner the sample square reaches outside the framebuffer.
    view->previousPointerPosition = QPoint(638, 358);
    repaint(window);
    EXPECT_EQ(reads + 1, window->colourPickerReads);
    EXPECT_NEAR(255, window->pickedRed, 12);
    EXPECT_NEAR(255, window->pickedGreen, 12);
    EXPECT_NEAR(255, window->pickedBlue, 12);
    saveScreenshot(window->grabFramebuffer(), "viewer-colour-picker.png");

    // On the border nothing is read.
    view->previousPointerPosition = QPoint(0, 100);
    repaint(window);
    EXPECT_EQ(reads + 1, window->colourPickerReads);
}

TEST_F(ViewerWindow, SphereViewFitsTheFrameAndDrawsItInside) {
    struct Case {
        int width, height;
        int viewport[4];
    };
    // A 640x360 window: a wide frame takes the full width, a tall one the full height.
    const Case cases[] = {{360, 180, {0, 20, 640, 320}}, {180, 360, {230, 0, 180, 360}}};
    GetApplicationState()->video360Enabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::string path = quartersMovie(c.width, c.height);
        ASSERT_FALSE(path.empty());
        loadMovie(path);
        GLWidget* window = showViewer(640, 360);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.viewport[i], window->sphereViewport[i]) << i;
        }
        const QImage image = window->grabFramebuffer();
        saveScreenshot(image, QString("viewer-360-%1x%2.png").arg(c.width).arg(c.height));
        // The camera sees the inside of the sphere: an opaque colour of the frame above the
        // equator, the frame's middle row.
        const QColor centre = image.pixelColor(320, 150);
        EXPECT_EQ(255, centre.alpha());
        const bool known = std::any_of(std::begin(quarterColours), std::end(quarterColours),
                                       [&centre](const QColor& q) {
                                           return std::abs(q.red() - centre.red()) <= 12 &&
                                                  std::abs(q.green() - centre.green()) <= 12 &&
                                                  std::abs(q.blue() - centre.blue()) <= 12;
                                       });
        EXPECT_TRUE(known) << centre.red() << "," << centre.green() << "," << centre.blue();
        if (c.viewport[0] > 0) {
            EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(10, 180));
        }
        ResetViewControllerForTests();
        ResetMediaControllerForTests();
    }
}

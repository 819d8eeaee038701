// The viewer window under a real display: a generated movie shown through the engine player,
// read back from the window.
#include "viewerwindowfixture.h"

#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "tests/app/viewer/viewertestsupport.h"

#include <engine/gl/GL.h>
#include <engine/gl/OffscreenBuffer.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline_gl/Render.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <set>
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

//! The engine renderer's own pixels of the held frame, drawn alone into a buffer of the frame's
//! size with the item's options, rows from the bottom (RGBA 8-bit).
std::vector<unsigned char> rendererPixels(GLWidget* window, const vl::math::Size2<int>& size,
                                          const std::shared_ptr<vl::system::Context>& context) {
    std::vector<unsigned char> pixels(static_cast<size_t>(size.w) * size.h * 4, 0);
    MediaController* media = GetMediaController();
    vl::timeline::ImageOptions image;
    vl::timeline::DisplayOptions display;
    media->currentMedia->Media_SetupOptions(media->currentMovieId, image, display);
    window->makeCurrent();
    {
        auto render = vl::timeline_gl::Render::create(context);
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_U8;
        auto buffer = vl::gl::OffscreenBuffer::create(size, options);
        vl::gl::OffscreenBufferBinding binding(buffer);
        render->begin(size);
        render->setOCIOOptions(GetOcioController()->GetOCIOOptions());
        render->setLUTOptions(GetOcioController()->GetLUTOptions());
        render->drawVideo(
            window->heldVideoData,
            vl::timeline::getBoxes(vl::timeline::CompareMode::A, window->heldVideoData), {image},
            {display});
        render->end();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    window->doneCurrent();
    return pixels;
}

TEST_F(ViewerWindow, OneFramePixelPerWindowPixelShowsTheRenderersPixelsExactly) {
    // A detailed 4:2:2 frame, the planar path of most movies.
    const std::string movie =
        QDir(mirelo::apptest::testHome()).filePath("testsrc2.mov").toStdString();
    ASSERT_TRUE(mirelo::test::makeFiles(
        mirelo::apptest::testHome().toStdString(),
        {"ffmpeg -y -v error -f lavfi -i testsrc2=s=320x180:r=24:d=1 -c:v prores_ks -profile:v 3 "
         "-pix_fmt yuv422p10le '{dir}/testsrc2.mov'"}));
    struct Case {
        const char* what;
        bool blit;
        //! The window's size and the zoom (factor, centre) that shows the frame at one frame
        //! pixel per window pixel, and the frame pixel at the window's top left.
        QSize window;
        float zoom;
        QPointF centre;
        QPoint origin;
    };
    const Case cases[] = {
        {"whole frame, textured quad", false, {320, 180}, 1.F, {0.5, 0.5}, {0, 0}},
        {"whole frame, blit", true, {320, 180}, 1.F, {0.5, 0.5}, {0, 0}},
        {"centre zoomed in, textured quad", false, {160, 90}, 0.5F, {0.5, 0.5}, {80, 45}},
        {"centre zoomed in, blit", true, {160, 90}, 0.5F, {0.5, 0.5}, {80, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState()->useGLBlitFrameBuffer = c.blit;
        loadMovie(movie);
        ZoomModifier& zoom = GetPlaylistController()
                                 ->GetMovie(GetMediaController()->currentMovieId)
                                 ->GetZoomModifier();
        zoom.setZoomFactor(c.zoom);
        zoom.setCenter(static_cast<float>(c.centre.x()), static_cast<float>(c.centre.y()));
        GLWidget* window = showViewer(c.window.width(), c.window.height());
        repaint(window);
        const QImage shown = window->grabFramebuffer();
        ASSERT_EQ(c.window * window->GetDeviceScale(), shown.size());
        saveScreenshot(shown, QString("viewer-pixel-for-pixel-%1.png").arg(&c - cases));
        const vl::math::Size2<int> size(320, 180);
        const std::vector<unsigned char> expected = rendererPixels(window, size, context);
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const unsigned char* e =
                    &expected[(static_cast<size_t>(size.h - 1 - (c.origin.y() + y)) * size.w +
                               c.origin.x() + x) *
                              4];
                const QRgb p = shown.pixel(x, y);
                if (qRed(p) != e[0] || qGreen(p) != e[1] || qBlue(p) != e[2]) {
                    if (0 == differing++) {
                        ADD_FAILURE() << "at " << x << "," << y << ": " << qRed(p) << ","
                                      << qGreen(p) << "," << qBlue(p) << " instead of " << int(e[0])
                                      << "," << int(e[1]) << "," << int(e[2]);
                    }
                }
            }
        }
        EXPECT_EQ(0, differing);
        ResetViewControllerForTests();
        ResetMediaControllerForTests();
    }
}

//! A one-frame lossless movie of a picture whose pixels name their own place: red is x and
//! green y modulo 256, blue 1 + 9 · (x / 256) + y / 256 (never 0, the black of the pads), or
//! with `checkered` a pattern of single black and white pixels.
std::string codedPicture(int width, int height, bool checkered) {
    const QString name =
        QString("%1-%2x%3.mov").arg(checkered ? "checkered" : "coded").arg(width).arg(height);
    const QString expression =
        checkered ? "r='255*mod(X+Y,2)':g='255*mod(X+Y,2)':b='255*mod(X+Y,2)'"
                  : "r='mod(X,256)':g='mod(Y,256)':b='1+9*floor(X/256)+floor(Y/256)'";
    const QString command = QString("ffmpeg -y -v error -f lavfi -i nullsrc=s=%1x%2:r=24:d=1 "
                                    "-vf \"format=rgb24,geq=%3\" -frames:v 1 -c:v png '{dir}/%4'")
                                .arg(width)
                                .arg(height)
                                .arg(expression)
                                .arg(name);
    const QString home = mirelo::apptest::testHome();
    if (!mirelo::test::makeFiles(home.toStdString(), {command.toStdString()})) {
        return std::string();
    }
    return QDir(home).filePath(name).toStdString();
}

TEST_F(ViewerWindow, NonScaledShowsEveryPixelOfThePictureOnceAtEverySize) {
    struct Case {
        QSize picture;
        QSize window;
        bool checkered;
    };
    const Case cases[] = {
        {{640, 360}, {741, 421}, false},     {{640, 360}, {740, 420}, false},
        {{642, 362}, {743, 423}, false},     {{642, 362}, {642, 363}, false},
        {{1001, 501}, {1102, 562}, false},   {{1001, 501}, {1101, 601}, false},
        {{400, 300}, {801, 601}, false},     {{400, 300}, {801, 601}, true},
        {{400, 300}, {800, 600}, true},      {{3840, 2160}, {3841, 2161}, false},
        {{3840, 2160}, {3842, 2162}, false},
    };
    GetApplicationState()->renderFrameNonScaled = true;
    for (const Case& c : cases) {
        const QString what = QString("%1x%2 %3in %4x%5")
                                 .arg(c.picture.width())
                                 .arg(c.picture.height())
                                 .arg(c.checkered ? "checkered " : "")
                                 .arg(c.window.width())
                                 .arg(c.window.height());
        SCOPED_TRACE(what.toStdString());
        const std::string movie = codedPicture(c.picture.width(), c.picture.height(), c.checkered);
        ASSERT_FALSE(movie.empty());
        loadMovie(movie);
        GLWidget* window = showViewer(c.window.width(), c.window.height());
        const QImage shown = window->grabFramebuffer();
        ASSERT_EQ(c.window, shown.size());
        saveScreenshot(shown, QString("viewer-non-scaled-%1.png").arg(what).replace(' ', '-'));
        // The picture starts after whole pads; an odd spare pixel goes right and below.
        const QPoint origin((c.window.width() - c.picture.width()) / 2,
                            (c.window.height() - c.picture.height()) / 2);
        std::vector<int> seen(static_cast<size_t>(c.picture.width()) * c.picture.height(), 0);
        int wrong = 0;
        const auto fail = [&wrong](int x, int y, QRgb p, const char* why) {
            if (0 == wrong++) {
                ADD_FAILURE() << why << " at " << x << "," << y << ": " << qRed(p) << ","
                              << qGreen(p) << "," << qBlue(p);
            }
        };
        for (int y = 0; y < shown.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = row[x];
                const QPoint at = QPoint(x, y) - origin;
                const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() < c.picture.width() &&
                                    at.y() < c.picture.height();
                if (c.checkered) {
                    const int expected = !inside ? 0 : (at.x() + at.y()) % 2 * 255;
                    if (qRed(p) != expected || qGreen(p) != expected || qBlue(p) != expected) {
                        fail(x, y, p, "not the checker's own value");
                    }
                    continue;
                }
                if (0 == qBlue(p)) {
                    if (inside || qRed(p) || qGreen(p)) {
                        fail(x, y, p, "pad or no picture pixel");
                    }
                    continue;
                }
                const int px = (qBlue(p) - 1) / 9 * 256 + qRed(p);
                const int py = (qBlue(p) - 1) % 9 * 256 + qGreen(p);
                if (px >= c.picture.width() || py >= c.picture.height() || at != QPoint(px, py)) {
                    fail(x, y, p, "picture pixel out of place");
                    continue;
                }
                ++seen[static_cast<size_t>(py) * c.picture.width() + px];
            }
        }
        EXPECT_EQ(0, wrong);
        if (!c.checkered) {
            EXPECT_EQ(static_cast<std::ptrdiff_t>(seen.size()),
                      std::count(seen.begin(), seen.end(), 1))
                << "picture pixels shown other than once";
        }
        ResetViewControllerForTests();
        ResetMediaControllerForTests();
    }
}

TEST_F(ViewerWindow, SequenceFramesOfAnotherSizeAreShownAndSavedAtTheirOwnSize) {
    // Five red frames of 320x180, then five blue ones of 640x360.
    const QString home = mirelo::apptest::testHome();
    ASSERT_TRUE(mirelo::test::makeFiles(
        home.toStdString(),
        {"ffmpeg -y -v error -f lavfi -i color=c=red:s=320x180:r=24 -frames:v 5 "
         "'{dir}/sized.%04d.png'",
         "ffmpeg -y -v error -f lavfi -i color=c=blue:s=640x360:r=24 -frames:v 5 -start_number 6 "
         "'{dir}/sized.%04d.png'"}));
    GetApplicationState()->renderFrameNonScaled = true;
    loadMovie(QDir(home).filePath("sized.0001.png").toStdString());
    GLWidget* window = showViewer(800, 450);
    struct Case {
        int frame;
        QSize size;
        QColor colour;
    };
    for (const Case& c :
         {Case{0, {320, 180}, QColor(255, 0, 0)}, Case{7, {640, 360}, QColor(0, 0, 255)},
          Case{2, {320, 180}, QColor(255, 0, 0)}}) {
        SCOPED_TRACE(c.frame);
        GetMediaController()->currentMedia->Media_SetCurrentFrameIndex(c.frame);
        ASSERT_TRUE(waitFor([window, &c] {
            repaint(window);
            return !window->heldVideoData.empty() &&
                   window->heldVideoData.front().size.w == c.size.width();
        }));
        repaint(window);
        const QImage shown = window->grabFramebuffer();
        saveScreenshot(shown, QString("viewer-sequence-frame-%1.png").arg(c.frame));
        // One picture pixel per window pixel: the frame's own size, centred, the rest black.
        const QRect picture(QPoint((800 - c.size.width()) / 2, (450 - c.size.height()) / 2),
                            c.size);
        for (const QPoint& p : {picture.topLeft(), picture.bottomRight(), picture.center()}) {
            expectNear(c.colour, shown.pixelColor(p));
        }
        for (const QPoint& p :
             {picture.topLeft() - QPoint(1, 1), picture.bottomRight() + QPoint(1, 1)}) {
            EXPECT_EQ(0U, shown.pixel(p) & 0xFFFFFFU) << p.x() << "," << p.y();
        }
        const QImage saved = window->RenderCurrentFrameForSave(false);
        ASSERT_EQ(c.size, saved.size());
        expectNear(c.colour, saved.pixelColor(c.size.width() - 1, c.size.height() - 1));
    }
}

TEST_F(ViewerWindow, APhoneMovieTurnedByItsDisplayMatrixIsShownAndSavedUpright) {
    // The quarters movie stored landscape, its display matrix turning it a quarter
    // counterclockwise, as the ffmpeg command line shows it.
    const QString home = mirelo::apptest::testHome();
    ASSERT_FALSE(quartersMovie().empty());
    ASSERT_TRUE(mirelo::test::makeFiles(
        home.toStdString(),
        {"ffmpeg -y -v error -i '" + quartersMovie() +
             "' -c:v libx264 -pix_fmt yuv420p '{dir}/landscape.mp4'",
         "ffmpeg -y -v error -i '{dir}/landscape.mp4' -c copy -metadata:s:v:0 rotate=90 "
         "'{dir}/portrait.mp4'"}));
    PlayerMedia* media = loadMovie(QDir(home).filePath("portrait.mp4").toStdString());
    EXPECT_EQ(180, media->width);
    EXPECT_EQ(320, media->height);
    GLWidget* window = showViewer(180, 320);
    const QImage shown = window->grabFramebuffer();
    saveScreenshot(shown, "viewer-portrait.png");
    const QImage saved = window->RenderCurrentFrameForSave(false);
    ASSERT_EQ(QSize(180, 320), saved.size());
    // Red top left, green top right, blue bottom left, white bottom right, turned: green top
    // left, white top right, red bottom left, blue bottom right.
    const int order[4] = {1, 3, 0, 2};
    for (const QImage& image : {shown, saved}) {
        const int w = image.width();
        const int h = image.height();
        const QPoint centres[4] = {
            {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            expectNear(quarterColours[order[q]], image.pixelColor(centres[q]));
        }
    }
}

TEST_F(ViewerWindow, UntaggedDvPalIsDrawnWithTheStandardDefinitionMatrix) {
    // DV carries no matrix tag: it is BT.601 by definition, as the ffmpeg command line decodes
    // it (with its exact conversion: the fast one is three code values off on a bar).
    const QString home = mirelo::apptest::testHome();
    ASSERT_TRUE(mirelo::test::makeFiles(
        home.toStdString(),
        {"ffmpeg -y -v error -f lavfi -i smptebars=s=720x576:r=25 -frames:v 1 -c:v dvvideo "
         "-pix_fmt yuv420p -f dv '{dir}/pal.dv'",
         "ffmpeg -y -v error -i '{dir}/pal.dv' -frames:v 1 -sws_flags accurate_rnd+full_chroma_int "
         "-f rawvideo -pix_fmt rgb24 '{dir}/pal.rgb'"}));
    QFile file(QDir(home).filePath("pal.rgb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray reference = file.readAll();
    constexpr int w = 720;
    constexpr int h = 576;
    ASSERT_EQ(w * h * 3, reference.size());
    loadMovie(QDir(home).filePath("pal.dv").toStdString());
    GLWidget* window = showViewer(w, h);
    ASSERT_FALSE(window->heldVideoData.empty());
    ASSERT_FALSE(window->heldVideoData.front().layers.empty());
    const auto image = window->heldVideoData.front().layers.front().image;
    ASSERT_TRUE(image);
    // The frame's own pixels through the renderer's conversion, one per buffer pixel (the
    // viewer stretches DV's non-square pixels).
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    window->makeCurrent();
    {
        auto render = vl::timeline_gl::Render::create(context);
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_U8;
        auto buffer = vl::gl::OffscreenBuffer::create(vl::math::Size2<int>(w, h), options);
        vl::gl::OffscreenBufferBinding binding(buffer);
        render->begin(vl::math::Size2<int>(w, h));
        render->drawImage(image, vl::math::Box2<int>(0, 0, w, h),
                          vl::image::Color4f(1.F, 1.F, 1.F, 1.F));
        render->end();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    window->doneCurrent();
    // Compared where the bars are flat: chroma filters differ at their edges.
    const auto ref = [&reference](int x, int y, int c) {
        return static_cast<int>(static_cast<unsigned char>(reference[(y * w + x) * 3 + c]));
    };
    int compared = 0;
    int worst = 0;
    for (int y = 4; y < h - 4; ++y) {
        for (int x = 4; x < w - 4; ++x) {
            bool flat = true;
            for (const QPoint& d : {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)}) {
                for (int c = 0; c < 3 && flat; ++c) {
                    flat = std::abs(ref(x + d.x(), y + d.y(), c) - ref(x, y, c)) <= 1;
                }
            }
            if (!flat) {
                continue;
            }
            ++compared;
            const unsigned char* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(p[c] - ref(x, y, c)));
            }
        }
    }
    EXPECT_GT(compared, w * h / 2);
    EXPECT_LE(worst, 2);
}

TEST_F(ViewerWindow, PausedItemStopsRepaintingFiveSecondsAfterTheLastChange) {
    std::atomic<int64_t> now{1000000};
    int swaps = 0;
    startCountedRedrawPeriod(now, swaps);
    ViewController* view = GetViewController();

    // Within the period the viewer keeps repainting.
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

TEST_F(ViewerWindow, PausedUnchangedPictureIsNotRedrawnAtEverySwapOfTheRedrawPeriod) {
    std::atomic<int64_t> now{1000000};
    int swaps = 0;
    startCountedRedrawPeriod(now, swaps);
    ViewController* view = GetViewController();
    ASSERT_TRUE(waitFor([&swaps] { return swaps >= 2; }));

    // Within the period, paused on a frame already drawn (what the rest of the window's work,
    // such as a playlist's thumbnails arriving, leaves it in), the viewer only looks for
    // changes and draws its picture again a few times a second.
    QElapsedTimer quiet;
    quiet.start();
    const int before = swaps;
    waitFor([] { return false; }, 1000);
    const qint64 waited = quiet.elapsed();
    EXPECT_TRUE(view->DisplayLinkRunning());
    EXPECT_LE(swaps - before, waited / GLWidget::restingRepaintMs + 2) << waited << " ms";

    // A new frame is drawn though nothing announced it: the player moved to another frame.
    const int settled = swaps;
    GetMediaController()->currentMedia->Media_SetCurrentFrameIndex(1);
    ASSERT_TRUE(waitFor([&swaps, settled] { return swaps > settled; }));
}

TEST_F(ViewerWindow, PlayingItemIsDrawnAtEverySwapOnlyWhereTheSwapWaitsForTheDisplay) {
    std::atomic<int64_t> now{1000000};
    int swaps = 0;
    startCountedRedrawPeriod(now, swaps);
    ASSERT_TRUE(waitFor([&swaps] { return swaps >= 2; }));
    auto* media = static_cast<PlayerMedia*>(GetMediaController()->currentMedia);
    // The frames current at the swaps: what was drawn.
    std::set<int> drawn;
    QObject::connect(GetViewController()->GetRenderTarget(), &QOpenGLWindow::frameSwapped,
                     [&drawn, media] { drawn.insert(media->Media_GetCurrentFrameIndex()); });

    // Playing, the swap waits for no display here (software OpenGL on a virtual display): the
    // viewer draws each new frame and, between two, only looks for changes.
    GLWidget* window = GetViewController()->GetRenderTarget();
    ASSERT_FALSE(window->swapWaitsForDisplay) << "software OpenGL's swaps wait for nothing";
    const int first = media->Media_GetCurrentFrameIndex();
    const int before = swaps;
    QElapsedTimer played;
    played.start();
    media->speed = 1.0;
    media->player->setPlayback(vl::timeline::Playback::Forward);
    waitFor([] { return false; }, 600);
    const int advanced = media->Media_GetCurrentFrameIndex() - first;
    const int drawnWhilePlaying = swaps - before;
    const qint64 waited = played.elapsed();
    media->player->setPlayback(vl::timeline::Playback::Stop);
    media->speed = 0.0;
    ASSERT_GT(advanced, 2) << "the movie did not play";
    EXPECT_LE(drawnWhilePlaying, advanced + waited / GLWidget::restingRepaintMs + 3)
        << advanced << " frames in " << waited << " ms";
    EXPECT_GE(static_cast<int>(drawn.size()), 3) << "new frames were not drawn";
    EXPECT_TRUE(GetViewController()->DisplayLinkRunning());

    // Where each swap waits for the display's refresh, every swap while playing asks for the
    // next paint, so a new frame meets the first refresh after it arrives: the swaps outnumber
    // what the bound above allows for new frames and resting repaints. Played at an eighth of
    // its rate, so that the paints of a loaded machine, slower than the movie's 24 a second,
    // still come far more often than its frames.
    window->swapWaitsForDisplay = true;
    // From the start again: the movie is a second long, and on a loaded machine the first part
    // can take most of it, which would leave this part playing to the end and stopping there.
    media->Media_SetCurrentFrameIndex(0);
    ASSERT_TRUE(waitFor([media] { return 0 == media->Media_GetCurrentFrameIndex(); }));
    const double rate = media->player->getSpeed();
    media->player->setSpeed(rate / 8.0);
    const int swapsBefore = swaps;
    const int firstAgain = media->Media_GetCurrentFrameIndex();
    QElapsedTimer playing;
    playing.start();
    media->speed = 1.0;
    media->player->setPlayback(vl::timeline::Playback::Forward);
    int advancedAgain = 0;
    int swapsPlaying = 0;
    const bool outnumbered = waitFor(
        [&] {
            advancedAgain = media->Media_GetCurrentFrameIndex() - firstAgain;
            swapsPlaying = swaps - swapsBefore;
            return swapsPlaying >
                   advancedAgain + playing.elapsed() / GLWidget::restingRepaintMs + 3;
        },
        3000);
    const qint64 playedFor = playing.elapsed();
    media->player->setPlayback(vl::timeline::Playback::Stop);
    media->speed = 0.0;
    media->player->setSpeed(rate);
    window->swapWaitsForDisplay = false;
    EXPECT_TRUE(outnumbered) << "drawn only at new frames: " << swapsPlaying << " swaps, "
                             << advancedAgain << " frames in " << playedFor << " ms";
}

TEST_F(ViewerWindow, AShownMessageIsNotRedrawnAtEverySwapAndGoesWhenItsTimeIsUp) {
    std::atomic<int64_t> now{1000000};
    int swaps = 0;
    startCountedRedrawPeriod(now, swaps);
    ASSERT_TRUE(waitFor([&swaps] { return swaps >= 2; }));
    GLWidget* window = GetViewController()->GetRenderTarget();
    ApplicationState* state = GetApplicationState();
    const int timeout = state->onScreenMesssageTimeout;
    state->onScreenMesssageTimeout = 1;
    QString text = "Joined";
    const int drawn = swaps;
    window->ShowOnScreenMessage(text, 0);
    ASSERT_TRUE(waitFor([&swaps, drawn] { return swaps > drawn; }));

    // Shown, on the test's clock that stands still, the message stays as it is: the viewer only
    // looks for changes and draws its picture again a few times a second.
    QElapsedTimer quiet;
    quiet.start();
    const int before = swaps;
    waitFor([] { return false; }, 1000);
    const qint64 waited = quiet.elapsed();
    EXPECT_LE(swaps - before, waited / GLWidget::restingRepaintMs + 2) << waited << " ms";
    EXPECT_EQ(1U, window->onScreenMessages.size());

    // Its time up, it goes.
    now += 2000;
    EXPECT_TRUE(waitFor([window] { return window->onScreenMessages.empty(); }, 5000));
    state->onScreenMesssageTimeout = timeout;
}

TEST_F(ViewerWindow, AMessageOfAnIdIsReplacedOrTakenAwayByTheNextOfThatId) {
    std::atomic<int64_t> now{1000000};
    int swaps = 0;
    startCountedRedrawPeriod(now, swaps);
    ASSERT_TRUE(waitFor([&swaps] { return swaps >= 2; }));
    GLWidget* window = GetViewController()->GetRenderTarget();
    const auto texts = [window] {
        QStringList out;
        for (const OnScreenMessage& message : window->onScreenMessages) {
            out << message.text;
        }
        return out;
    };
    // The clock stands still: only a replacement or a withdrawal takes a message away.
    QString first = "First", second = "Second", other = "Other", none;
    window->ShowOnScreenMessage(first, 6);
    window->ShowOnScreenMessage(other, 0);
    window->ShowOnScreenMessage(second, 6);
    EXPECT_TRUE(waitFor(
        [&] {
            return QStringList({"Other", "Second"}) == texts();
        },
        5000))
        << texts().join(", ").toStdString();
    window->ShowOnScreenMessage(none, 6);
    EXPECT_TRUE(waitFor([&] { return QStringList({"Other"}) == texts(); }, 5000))
        << texts().join(", ").toStdString();
    window->ClearOnScreenMessages();
}

TEST_F(ViewerWindow, LiftingTheRenderVetoStartsRepaintingAgain) {
    std::atomic<int64_t> now{1000000};
    loadMovie();
    ViewController* view = GetViewController();
    GLWidget* window = view->GetRenderTarget();
    window->SetClock([&now] { return now.load(); });
    showViewer(320, 180);
    int swaps = 0;
    QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });

    // A media loading: a paint asked for meanwhile draws nothing and asks for no other.
    window->SetVetoRender(true);
    view->DisplayLinkStart();
    now += 10000;
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(view->DisplayLinkRunning());
    const int vetoed = swaps;

    // Lifted, the viewer repaints again, so the frame the load brought is drawn at once.
    window->SetVetoRender(false);
    EXPECT_TRUE(view->DisplayLinkRunning());
    ASSERT_TRUE(waitFor([&swaps, vetoed] { return swaps > vetoed + 3; }));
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

namespace {

//! A movie of 24 frames of one colour, stored as PNG frames so the colour survives.
std::string solidMovie(const QString& colour) {
    static std::map<QString, std::string> made;
    auto& path = made[colour];
    if (!path.empty()) {
        return path;
    }
    const QString file = QDir(mirelo::apptest::testHome()).filePath("solid-" + colour + ".mov");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-y", "-v", "error", "-f", "lavfi", "-i",
                  QString("color=c=%1:s=320x180:r=24:d=1").arg(colour), "-c:v", "png", file});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return std::string();
    }
    path = file.toStdString();
    return path;
}

struct Probe {
    const char* what;
    QPoint at;
    QColor colour;
};

//! Repaints until every probe shows its colour (frames of B arrive through A's player a little
//! later), then checks them once more so a failure names the probe.
void expectProbes(GLWidget* window, const std::vector<Probe>& probes, const QString& screenshot) {
    const auto close = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    QImage image;
    waitFor([&] {
        window->RenderFrame();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        image = window->grabFramebuffer();
        return std::all_of(probes.begin(), probes.end(), [&](const Probe& probe) {
            return close(probe.colour, image.pixelColor(probe.at));
        });
    });
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    image.save(QString(MIRELO_TEST_OUTPUT) + "/" + screenshot);
    for (const Probe& probe : probes) {
        const QColor c = image.pixelColor(probe.at);
        EXPECT_TRUE(close(probe.colour, c))
            << probe.what << " at " << probe.at.x() << "," << probe.at.y() << " is " << c.red()
            << "," << c.green() << "," << c.blue();
    }
}

} // namespace

TEST_F(ViewerPipeline, ShowsLoadedMediaInEveryCompareModeAndThroughTheColourPipeline) {
    // The engine back ends, as the main window installs them.
    GetCompareController()->SetBackEndFactory([](CompareController::BackEnd kind) -> MediaBase* {
        if (kind == CompareController::BackEnd::PDF) {
            return new MediaPDF;
        }
        return new MediaVlr;
    });
    const std::string pathB = solidMovie("magenta");
    ASSERT_FALSE(pathB.empty());
    PlaylistController* playlist = GetPlaylistController();
    Movie* a = playlist->NewMovie(quartersMovie());
    Movie* b = playlist->NewMovie(pathB);
    a->filePath = quartersMovie();
    b->filePath = pathB;
    a->isMovieFile = b->isMovieFile = true;
    ASSERT_TRUE(GetMediaController()->LoadMedia(a->id, 0));
    ASSERT_NE(nullptr, GetMediaController()->currentMedia);
    EXPECT_EQ("MediaVLR", GetMediaController()->currentMedia->Media_GetType());
    GLWidget* window = showViewer(640, 360);
    expectQuarters(window->grabFramebuffer());

    const QColor red(255, 0, 0);
    const QColor white(255, 255, 255);
    const QColor magenta(255, 0, 255);
    CompareController* compare = GetCompareController();
    compare->SetCurrentMovieIndex(b->id);
    struct Case {
        vl::timeline::CompareMode mode;
        const char* name;
        std::vector<Probe> probes;
    };
    // The window is 640x360 and both movies 320x180 (16:9): side by side the picture is
    // letterboxed into 640x180 at y 90, one above the other pillarboxed into 320x360 at x 160.
    const std::vector<Case> cases = {
        {vl::timeline::CompareMode::B, "b", {{"B", {320, 180}, magenta}, {"B", {20, 20}, magenta}}},
        {vl::timeline::CompareMode::Wipe,
         "wipe",
         {{"A left of the wipe", {40, 40}, red}, {"B right of it", {600, 320}, magenta}}},
        {vl::timeline::CompareMode::Overlay,
         "overlay",
         {{"half of B over red", {80, 90}, QColor(255, 0, 128)},
          {"half of B over white", {560, 270}, QColor(255, 128, 255)}}},
        {vl::timeline::CompareMode::Difference,
         "difference",
         {{"red - magenta", {80, 90}, QColor(0, 0, 255)},
          {"white - magenta", {560, 270}, QColor(0, 255, 0)}}},
        {vl::timeline::CompareMode::Horizontal,
         "horizontal",
         {{"A's red quarter", {80, 135}, red},
          {"A's white quarter", {240, 225}, white},
          {"B", {480, 180}, magenta}}},
        {vl::timeline::CompareMode::Vertical,
         "vertical",
         {{"A's red quarter", {240, 45}, red}, {"B", {320, 270}, magenta}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::timeline::CompareOptions options;
        options.mode = c.mode;
        compare->SetCompareOptions(true, false, options);
        ASSERT_NE(nullptr, compare->compareMedia);
        expectProbes(window, c.probes, QString("viewer-compare-%1.png").arg(c.name));
    }
    compare->SetCompareOptions(false, false, vl::timeline::CompareOptions());
    expectProbes(window, {{"A again", {160, 90}, red}}, "viewer-compare-off.png");

    // A configuration whose view halves the values, and a secondary LUT that halves them again.
    ASSERT_TRUE(useTestConfig());
    OcioController* colour = GetOcioController();
    ASSERT_TRUE(colour->SetOutput(std::string("Half")));
    expectProbes(window,
                 {{"half red", {160, 90}, QColor(128, 0, 0)},
                  {"half white", {480, 270}, QColor(128, 128, 128)}},
                 "viewer-ocio-half.png");
    colour->SetLUTPath(folder().toStdString() + "/half.spi1d");
    expectProbes(window,
                 {{"quarter red", {160, 90}, QColor(64, 0, 0)},
                  {"quarter white", {480, 270}, QColor(64, 64, 64)}},
                 "viewer-ocio-half-lut.png");
}

TEST_F(ViewerWindow, ShowsTheItemsGradingAndChannelAsItsSavedFrameDoes) {
    PlayerMedia* media = loadMovie();
    GLWidget* window = showViewer(640, 360);
    expectQuarters(window->grabFramebuffer());

    struct Case {
        const char* name;
        int channel;
        //! The red, green, blue and white quarters as shown.
        QColor quarters[4];
    };
    // The green gain is halved; the green channel is shown as grey, the red channel alone
    // shows only red.
    const std::vector<Case> cases = {
        {"green",
         2,
         {QColor(0, 0, 0), QColor(128, 128, 128), QColor(0, 0, 0), QColor(128, 128, 128)}},
        {"red",
         1,
         {QColor(255, 255, 255), QColor(0, 0, 0), QColor(0, 0, 0), QColor(255, 255, 255)}},
    };
    MediaController* controller = GetMediaController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        ColourSettings& colour = playlist->GetMovie(controller->currentMovieId)->colour;
        colour.apply = true;
        colour.greenMultValue = -0.5F;
        colour.activeChannels = c.channel;
        playlist->UnLock();

        std::vector<Probe> probes;
        const QPoint centres[4] = {{160, 90}, {480, 90}, {160, 270}, {480, 270}};
        for (int q = 0; q < 4; ++q) {
            probes.push_back({"quarter", centres[q], c.quarters[q]});
        }
        expectProbes(window, probes, QString("viewer-graded-%1.png").arg(c.name));

        // The saved frame of the item, at its own size, shows the same.
        const QImage saved = GetViewController()->SaveCurrentFrame(
            controller->currentMovieId, media->Media_GetCurrentFrameIndex());
        ASSERT_FALSE(saved.isNull());
        saveScreenshot(saved, QString("saved-frame-graded-%1.png").arg(c.name));
        const QImage shown = window->grabFramebuffer();
        for (const QPoint& p : centres) {
            const QColor s = saved.pixelColor(p / 2);
            SCOPED_TRACE(
                QString("saved %1,%2,%3").arg(s.red()).arg(s.green()).arg(s.blue()).toStdString());
            expectNear(s, shown.pixelColor(p));
        }
    }
}

TEST_F(ViewerPipeline, SequenceShowsTheColourProfileOfTheMemberUnderThePlayhead) {
    ASSERT_TRUE(useTestConfig());
    OcioController* colour = GetOcioController();
    OCIOProfile half;
    half.name = "Halved";
    half.ocioConfigPath = QString::fromStdString(writeTestConfig());
    half.colourSpace = "linear";
    half.display = "Main";
    half.view = "Half";
    colour->profiles.push_back(half);
    ASSERT_TRUE(colour->SetOutput(std::string("Raw")));

    loadMovie();
    PlaylistController* playlist = GetPlaylistController();
    MediaController* controller = GetMediaController();
    Movie* member = playlist->NewMovie(quartersMovie());
    member->filePath = quartersMovie();
    member->fps = 24.F;
    member->totalNumberFrames = 24;
    member->width = 320;
    member->height = 180;
    member->colour.ocioProfile = "Halved";
    Movie* sequence = playlist->GetMovie(controller->currentMovieId);
    sequence->fps = 24.F;
    sequence->width = 320;
    sequence->height = 180;
    sequence->sequenceMembers = {member->id};

    GLWidget* window = showViewer(640, 360);
    expectProbes(window,
                 {{"half red", {160, 90}, QColor(128, 0, 0)},
                  {"half white", {480, 270}, QColor(128, 128, 128)}},
                 "viewer-sequence-member-profile.png");

    // A member naming a profile that is gone falls back to "Default".
    member->colour.ocioProfile = "Gone";
    window->InitializeForNewMedia();
    waitFor([&] {
        window->RenderFrame();
        return "Default" == member->colour.ocioProfile;
    });
    EXPECT_EQ("Default", member->colour.ocioProfile);
}

// The viewer's repaint under a real display: the playlist's still while the frames of an item are
// incomplete, the colour meter's refresh and the minimal timeline's scrub preview.
#include "viewerwindowfixture.h"

#include "app/media/mediavlr.h"
#include "app/playlist/framecache.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourmeterdialog.h"

#include <engine/qt/TimelinePlayer.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

//! Samples the window's picture at a point, top row first.
QColor pixelAt(GLWidget* window, const QPoint& p) {
    return window->grabFramebuffer().pixelColor(p);
}

//! Makes an item current whose back end has no complete frame yet (the player has not
//! delivered one), at frame 3 of a 320x180 picture.
unsigned int showIncompleteItem(const std::string& assetId) {
    Movie* movie = GetPlaylistController()->NewMovie("/media/not-yet-decoded.mov");
    movie->mireloAssetId = assetId;
    auto* media = new ScriptedMedia;
    media->width = 320;
    media->height = 180;
    media->frame = 3;
    media->frames = 24;
    MediaController* controller = GetMediaController();
    delete controller->currentMedia;
    controller->currentMedia = media;
    controller->currentMovieId = movie->id;
    return movie->id;
}

class ViewerRepaint : public ViewerPipeline {};

} // namespace

TEST_F(ViewerRepaint, IncompleteFramesShowTheCachedStillWithoutColourManagementAgain) {
    ASSERT_TRUE(useTestConfig());
    OcioController* colour = GetOcioController();
    // The still the switch keeps: the quarters rendered through the view that halves them.
    ASSERT_TRUE(colour->SetOutput(std::string("Half")));
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    repaint(window);
    const std::shared_ptr<vl::image::Image> still =
        window->RenderCurrentFrameToTlImage(GetMediaController()->currentMovieId);
    ASSERT_TRUE(still);
    ASSERT_TRUE(colour->SetOutput(std::string("Raw")));

    // The still's colour at a window point: the window shows it at twice its size, and its
    // rows are stored bottom first.
    const auto stillAt = [&still](const QPoint& p) {
        const uint8_t* pixel =
            still->getData() + (static_cast<size_t>(179 - p.y() / 2) * 320 + p.x() / 2) * 4;
        return QColor(pixel[0], pixel[1], pixel[2]);
    };
    const QPoint probes[] = {{160, 90}, {480, 90}, {160, 270}, {480, 270}};
    expectNear(QColor(128, 0, 0), stillAt(probes[0]));
    struct Case {
        const char* what;
        std::string assetId;
        bool byAsset;     // the still is stored under the asset, else under the item
        int storedFrame;  // the still's frame; the item stands at frame 3
        bool substituted; // the still is expected instead of the held frame
    };
    const Case cases[] = {
        {"an item by its id", "", false, 3, true},
        {"an asset-service item by its asset", "asset-7", true, 3, true},
        {"an item being published by its id", "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_9", false, 3,
         true},
        {"an asset-service item has no still under its id", "asset-8", false, 3, false},
        {"a still of another frame", "", false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The held frame is the quarters at full strength.
        delete GetMediaController()->currentMedia;
        GetMediaController()->currentMedia = nullptr;
        loadMovie();
        const auto close = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
                   std::abs(a.blue() - b.blue()) <= 12;
        };
        ASSERT_TRUE(waitFor([&] {
            repaint(window);
            return close(quarterColours[0], pixelAt(window, {160, 90}));
        }));

        const unsigned int id = showIncompleteItem(c.assetId);
        FrameCache& cache = GetPlaylistController()->GetFrameCache();
        if (c.byAsset) {
            cache.insert(QString::fromStdString(c.assetId), c.storedFrame, still);
        } else {
            cache.insert(static_cast<int>(id), c.storedFrame, still);
        }
        const QImage held = window->grabFramebuffer();
        repaint(window);
        const QImage image = window->grabFramebuffer();
        for (const QPoint& p : probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x() << "," << p.y());
            // Upright, and as dark as it was rendered: the view is not applied a second time.
            expectNear(c.substituted ? stillAt(p) : held.pixelColor(p), image.pixelColor(p));
        }
        if (c.byAsset) {
            saveScreenshot(image, "viewer-cached-still.png");
        }
    }

    // With the halving view current again, the still still shows as it was rendered.
    showIncompleteItem("");
    GetPlaylistController()->GetFrameCache().insert(
        static_cast<int>(GetMediaController()->currentMovieId), 3, still);
    ASSERT_TRUE(colour->SetOutput(std::string("Half")));
    repaint(window);
    expectNear(stillAt(probes[0]), pixelAt(window, probes[0]));
}

TEST_F(ViewerRepaint, ScrubPreviewIsDrawnAboveTheBottomEdgeUnderThePointer) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->NewMovie(quartersMovie());
    movie->filePath = quartersMovie();
    movie->isMovieFile = true;
    ASSERT_TRUE(GetMediaController()->LoadMedia(movie->id, 0));
    ASSERT_NE(nullptr, dynamic_cast<MediaVlr*>(GetMediaController()->currentMedia));
    GLWidget* window = showViewer(640, 360);
    ViewController* view = GetViewController();

    // Thumbnail size 1: 75 pixels high, 133.3 wide for the 16:9 movie, 3 pixels above the
    // window's bottom edge, centred on the pointer but kept inside the window.
    const float boxH = 75.F;
    const float boxW = 320.F / 180.F * boxH;
    const float boxY = 360.F - boxH - 3.F;
    struct Case {
        const char* what;
        int pointerX;
        float boxX;
    };
    const Case cases[] = {
        {"centred on the pointer", 320, 320.F - boxW / 2.F},
        {"held at the left edge", 10, 0.F},
        {"held at the right edge", 630, 640.F - boxW},
    };
    int frame = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->scrubPreviewX = c.pointerX;
        view->scrubPreviewFrame = frame++;
        // The repaint asks for the preview; once it arrives the viewer paints it without being
        // asked again, even after its redraw period ended.
        repaint(window);
        window->DisplayLinkStop();
        auto* engine = dynamic_cast<MediaVlr*>(GetMediaController()->currentMedia);
        const opentime::TimeRange range = engine->player->timeRange();
        const opentime::RationalTime asked =
            range.start_time() +
            opentime::RationalTime(view->scrubPreviewFrame, range.duration().rate());
        int swaps = 0;
        auto connection =
            QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
        bool arrived = false;
        const auto paintedAfterArrival = [&] {
            if (!arrived) {
                const vl::timeline::VideoData preview = engine->Media_GetPreviewTimeline();
                arrived = preview.size.w > 0 && preview.time == asked;
                swaps = 0;
                return false;
            }
            return swaps > 0;
        };
        EXPECT_TRUE(waitFor(paintedAfterArrival, 10000)) << "preview arrived: " << arrived;
        QObject::disconnect(connection);
        const QImage image = window->grabFramebuffer();
        saveScreenshot(image, QString("viewer-scrub-preview-%1.png").arg(c.pointerX));

        // Inside: the preview's own quarters; outside: the picture under it.
        const int left = static_cast<int>(c.boxX);
        const int top = static_cast<int>(boxY);
        const int w = static_cast<int>(boxW);
        const int h = static_cast<int>(boxH);
        expectNear(quarterColours[0], image.pixelColor(left + w / 4, top + h / 4));
        expectNear(quarterColours[1], image.pixelColor(left + 3 * w / 4, top + h / 4));
        expectNear(quarterColours[2], image.pixelColor(left + w / 4, top + 3 * h / 4));
        const int x = left + w / 4;
        const QColor under = x < 320 ? quarterColours[2] : quarterColours[3];
        expectNear(under, image.pixelColor(x, top - 4));
        expectNear(under, image.pixelColor(x, 359));
    }

    // No preview position: nothing is drawn over the picture.
    view->scrubPreviewX = -1;
    view->scrubPreviewFrame = -1;
    repaint(window);
    expectNear(quarterColours[2], pixelAt(window, {80, 320}));
}

namespace {

//! A back end whose current frame is the one given, which only it and the viewer hold.
class GivenFrameMedia : public PlayerMedia {
public:
    using PlayerMedia::PlayerMedia;
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool) override { return {video}; }
    vl::timeline::VideoData video;
};

} // namespace

TEST_F(ViewerRepaint, NewFramesReuseTheTexturesOfTheLastAndKeepNoEarlierFrame) {
    const std::string path = quartersMovie();
    auto* media = new GivenFrameMedia(path, context);
    MediaController* controller = GetMediaController();
    controller->currentMedia = media;
    controller->currentMovieId = GetPlaylistController()->NewMovie(path)->id;
    // Frames as a player hands them over, each let go of by the back end once the next comes.
    std::shared_ptr<vl::image::Image> image;
    const auto handOver = [&](int i) {
        image = vl::image::Image::create(320, 180, vl::image::PixelType::RGBA_U8);
        std::memset(image->getData(), 255 - 40 * i, static_cast<size_t>(image->getDataByteCount()));
        vl::timeline::VideoLayer layer;
        layer.image = image;
        media->video = vl::timeline::VideoData();
        media->video.size = vl::image::Size(320, 180);
        media->video.time = opentime::RationalTime(i, 24.0);
        media->video.layers = {layer};
    };
    handOver(0);
    GLWidget* window = showViewer(640, 360);
    std::vector<std::weak_ptr<vl::image::Image>> shown;
    for (int i = 0; i < 6; ++i) {
        handOver(i);
        shown.push_back(image);
        ASSERT_TRUE(waitFor([&] {
            repaint(window);
            const auto& held = window->heldVideoData;
            return 1 == held.size() && 1 == held[0].layers.size() &&
                   held[0].layers[0].image == image;
        })) << "frame "
            << i;
        image.reset();
    }
    saveScreenshot(window->grabFramebuffer(), "viewer-given-frames.png");
    // The renderer's texture cache keeps no frame before the one shown alive (with room for
    // 256 MiB it held five 4K frames the player had let go of, and their textures).
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].expired()) << "frame " << i;
    }
    EXPECT_FALSE(shown.back().expired());
}

namespace {

//! Whether any pixel of the image is lighter than the viewer's black.
bool anyLightPixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 100) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// A viewer that holds no picture yet, at start, only clears itself while the current item's
// first frame is due and looks for it every few milliseconds: the frame is drawn as it arrives,
// without anything asking for a repaint. An item that gives none is drawn in full once the wait
// is over, here with the playback rate the preferences show.
TEST_F(ViewerRepaint, AViewerWithNoPictureYetWaitsBrieflyForTheFirstFrame) {
    GetApplicationState()->showFPS = true;
    std::atomic<int64_t> now{100000};
    GLWidget* window = GetViewController()->GetRenderTarget();
    window->SetClock([&now] { return now.load(); });
    const std::string path = quartersMovie();
    auto* media = new GivenFrameMedia(path, context);
    MediaController* controller = GetMediaController();
    controller->currentMedia = media;
    controller->currentMovieId = GetPlaylistController()->NewMovie(path)->id;
    QWidget* container = GetViewController()->GetRenderTargetWidget();
    container->resize(320, 180);
    container->show();
    ASSERT_TRUE(waitFor([window] { return window->isExposed() && window->isValid(); }));
    repaint(window);
    EXPECT_FALSE(window->frameShown);
    EXPECT_TRUE(window->firstFramePoll.isActive());
    EXPECT_FALSE(anyLightPixel(window->grabFramebuffer()));
    // The wait is over: the item is drawn as it is, and the poll stops.
    now += GLWidget::firstFrameWaitMs;
    ASSERT_TRUE(waitFor([window] { return !window->firstFramePoll.isActive(); }));
    repaint(window);
    const QImage noFrame = window->grabFramebuffer();
    EXPECT_TRUE(anyLightPixel(noFrame)) << "the rate is drawn";
    saveScreenshot(noFrame, "viewer-no-frame-after-the-first-frame-wait.png");

    // A new item waits again, and its frame shows as it arrives.
    controller->currentMovieId = GetPlaylistController()->NewMovie(path)->id;
    window->InitializeForNewMedia();
    GetApplicationState()->showFPS = false;
    repaint(window);
    EXPECT_TRUE(window->firstFramePoll.isActive());
    auto image = vl::image::Image::create(320, 180, vl::image::PixelType::RGBA_U8);
    std::memset(image->getData(), 255, static_cast<size_t>(image->getDataByteCount()));
    vl::timeline::VideoLayer layer;
    layer.image = image;
    media->video.size = vl::image::Size(320, 180);
    media->video.time = opentime::RationalTime(0, 24.0);
    media->video.layers = {layer};
    ASSERT_TRUE(waitFor([window] { return window->frameShown; }));
    EXPECT_FALSE(window->firstFramePoll.isActive());
    const QImage shown = window->grabFramebuffer();
    expectNear(QColor(255, 255, 255), shown.pixelColor(160, 90));
    saveScreenshot(shown, "viewer-first-frame-on-arrival.png");
}

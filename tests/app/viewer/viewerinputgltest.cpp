// Input, overlays, frame saves and the 360-degree view on a real viewer window: synthetic Qt
// events are sent to the window and the results read from the stores and the pixels.
#include "viewerwindowfixture.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/video360dialog.h"
#include "app/viewer/viewerlinks.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the shown window with mouse and wheel events sent straight to it, so the handlers have
// run by the time a helper returns.
class ViewerInput : public ViewerWindow {
protected:
    void TearDown() override {
        // These singletons are not in the base fixture's list. Resetting the links also drops
        // hooks that captured a finished test's local variables by reference.
        ResetViewerLinksForTests();
        ResetMireloForTests();
        ResetVexaControllerForTests();
        ResetUndoRedoManagerForTests();
        ViewerWindow::TearDown();
    }

    static void mouse(GLWidget* window, QEvent::Type type, QPointF p, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        // Qt tells apart the button that caused the event and the buttons held down after it: a
        // move has no causing button but keeps the left one held, and a release has none held any
        // more.
        QMouseEvent event(type, p, window->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }

    static void drag(GLWidget* window, const std::vector<QPointF>& points) {
        mouse(window, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
        // The first point is the press and the last one only the release, so just the points
        // between them become moves. Two points therefore make a click without a move. The list
        // must not be empty, since front and back are read unchecked.
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            mouse(window, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
        }
        mouse(window, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    }

    static void wheel(GLWidget* window, QPointF p, int delta) {
        // The turn is given as an angle delta, where one notch of a usual wheel is 120; the pixel
        // delta is left empty.
        QWheelEvent event(p, window->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

    //! The image point under a window position.
    static QPointF imagePointAt(QPointF p) {
        ViewController* view = GetViewController();
        float x = static_cast<float>(p.x());
        float y = static_cast<float>(p.y());
        // The conversion takes two steps: the window position is first changed in place to a point
        // on the unzoomed movie, then the item's zoom state turns that into an image point. An
        // item has to be current, as the movie is used without a check.
        view->NormaliseOnMovie(x, y);
        float ix = 0.F;
        float iy = 0.F;
        GetPlaylistController()
            ->GetMovie(GetMediaController()->currentMovieId)
            ->GetZoomModifier()
            .ScreenToImageCoords(x, y, ix, iy);
        return QPointF(ix, iy);
    }

    static QImage shown(GLWidget* window) {
        // The repaint comes first so that changes made just before the call are in the grabbed
        // picture.
        repaint(window);
        return window->grabFramebuffer();
    }
};

} // namespace

TEST_F(ViewerInput, PencilDragAddsOneStrokeWithNormalisedPoints) {
    loadMovie();
    // The 16:9 frame fills a 16:9 window: image points are window points over its size.
    GLWidget* window = showViewer(640, 360);
    GetVexaController()->SetMyColour(255, 255, 0);
    DisplayStore* store = GetDisplayStore();

    // A click without a drag leaves nothing.
    drag(window, {QPointF(100, 100), QPointF(100, 100)});
    // A click must leave no entry and no undo step; otherwise one undo would seem to do nothing.
    EXPECT_TRUE(store->entries.empty());
    EXPECT_TRUE(GetUndoRedoManager()->undoStack.empty());

    // The points lie on the window's diagonal: 64 / 640 and 36 / 360 are both 0.1, and 480 / 640
    // and 270 / 360 are both 0.75. That is why x and y are expected to be equal all along the
    // stroke.
    drag(window, {QPointF(64, 36), QPointF(160, 90), QPointF(320, 180), QPointF(480, 270)});
    ASSERT_EQ(1U, store->entries.size());
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(store->entries.front());
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(0, line->kind);
    EXPECT_EQ(GetMediaController()->currentMovieId, line->movieId);
    // The exact number of points is left open; only the two ends and the diagonal are fixed.
    ASSERT_GE(line->points.size(), 3U);
    EXPECT_NEAR(0.1, line->points.front().x, 0.005);
    EXPECT_NEAR(0.1, line->points.front().y, 0.005);
    EXPECT_NEAR(0.75, line->points.back().x, 0.005);
    EXPECT_NEAR(0.75, line->points.back().y, 0.005);
    for (const LinePoint& p : line->points) {
        EXPECT_NEAR(p.x, p.y, 0.005);
    }
    EXPECT_EQ(1U, GetUndoRedoManager()->undoStack.size());
    // Once the button is up, no entry may still be marked as being drawn.
    EXPECT_TRUE(GetViewController()->activeEntryId.empty());

    // The stroke is drawn over the frame in the user's colour.
    const QImage image = shown(window);
    saveScreenshot(image, "viewer-pencil-drawing.png");
    // This pixel is half way between two of the drag's points, so it also shows that the points
    // are joined by a line.
    const QColor onStroke = image.pixelColor(240, 135);
    EXPECT_GT(onStroke.red(), 200);
    EXPECT_GT(onStroke.green(), 200);
    EXPECT_LT(onStroke.blue(), 60);
    // The movie has one colour for each quarter, numbered top left, top right, bottom left, bottom
    // right. This pixel is in the bottom left, away from the stroke.
    expectNear(quarterColours[2], image.pixelColor(80, 300));
}

TEST_F(ViewerInput, StrokeBegunRightAfterASeekIsShownAsItGrows) {
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    GetVexaController()->SetMyColour(255, 255, 0);
    DisplayStore* store = GetDisplayStore();

    // The pen goes down on frame 12 before the viewer has painted that frame; the stroke then
    // grows over the repaints that follow, as a hand's drag does.
    GetMediaController()->SendSetPlayState(0.0, 12, true);
    // The controller must already report frame 12 although nothing has been painted since the
    // seek; that gap is what the test is about.
    ASSERT_EQ(12, GetMediaController()->GetCurrentFrame());
    const std::vector<QPointF> points = {QPointF(64, 36),   QPointF(160, 90),  QPointF(240, 135),
                                         QPointF(320, 180), QPointF(400, 225), QPointF(480, 270)};
    mouse(window, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < points.size(); ++i) {
        // Painting before each move lets the viewer catch up with frame 12 while the stroke is
        // under way.
        repaint(window);
        mouse(window, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    }
    ASSERT_EQ(1U, store->entries.size());
    // The stroke belongs to the frame that was asked for, not to the one last painted. Bound to
    // the old frame, it would not be shown on frame 12.
    EXPECT_EQ(12, store->entries.front()->frameNumber);
    const auto onStroke = [](const QImage& image, const QPoint& p) {
        const QColor c = image.pixelColor(p);
        return c.red() > 200 && c.green() > 200 && c.blue() < 60;
    };
    // While the pen is down, the part drawn after the first repaint is on screen.
    const QImage drawing = shown(window);
    saveScreenshot(drawing, "viewer-stroke-after-seek-drawing.png");
    // The points are the middle of the stroke, a later corner of the drag and one just short of
    // its end at 480,270, so a stroke that stops growing on screen fails at the later ones.
    for (const QPoint p : {QPoint(240, 135), QPoint(400, 225), QPoint(470, 264)}) {
        EXPECT_TRUE(onStroke(drawing, p)) << "while drawing, at " << p.x() << "," << p.y();
    }
    mouse(window, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    const QImage released = shown(window);
    saveScreenshot(released, "viewer-stroke-after-seek.png");
    // The same points are checked again, as the end of the drag must not make the stroke vanish or
    // lose its tail.
    for (const QPoint p : {QPoint(240, 135), QPoint(400, 225), QPoint(470, 264)}) {
        EXPECT_TRUE(onStroke(released, p)) << "after the release, at " << p.x() << "," << p.y();
    }
    expectNear(quarterColours[2], released.pixelColor(80, 300));
}

TEST_F(ViewerInput, WheelNotchZoomsAboutThePointer) {
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    ZoomModifier& zoom =
        GetPlaylistController()->GetMovie(GetMediaController()->currentMovieId)->GetZoomModifier();
    const QPointF pointer(160, 90);
    const QPointF before = imagePointAt(pointer);

    // A turn of 2 is far below a notch and must not zoom at all.
    wheel(window, pointer, 2);
    EXPECT_FLOAT_EQ(1.0F, zoom.zoomFactor());

    wheel(window, pointer, 120);
    EXPECT_NEAR(0.95, zoom.zoomFactor(), 1e-5);
    // The pointer is a quarter of the way across and down. At a factor of 0.95 the image point
    // under it stays at 0.25 only if the centre moves to 0.25 + 0.25 * 0.95 = 0.4875.
    const QPointF after = imagePointAt(pointer);
    EXPECT_NEAR(before.x(), after.x(), 1e-3);
    EXPECT_NEAR(before.y(), after.y(), 1e-3);
    // The rest of the view moved towards the pointer.
    EXPECT_LT(zoom.centerX(), 0.5F);
    EXPECT_LT(zoom.centerY(), 0.5F);
    const QImage image = shown(window);
    expectNear(quarterColours[0], image.pixelColor(pointer.toPoint()));

    // Zooming out keeps the pivot of the last zoom in, wherever the wheel is.
    wheel(window, QPointF(600, 300), -120);
    EXPECT_NEAR(1.0, zoom.zoomFactor(), 1e-5);
    // The centre returns to the middle only with the old pivot. Zooming out about the wheel's own
    // position at 600 would leave it near 0.466.
    EXPECT_NEAR(0.5, zoom.centerX(), 1e-4);
}

TEST_F(ViewerInput, DropAddsMoviesOpensSessionsAndLeavesThePlaylistUnlockedForLoads) {
    GLWidget* window = GetViewController()->GetRenderTarget();
    const std::string first = quartersMovie(320, 180);
    const std::string second = quartersMovie(160, 90);
    ASSERT_FALSE(second.empty());
    // The extensions are in capitals, so the drop has to recognise sessions and manifests whatever
    // the case of their names.
    const QString session = QDir(mirelo::apptest::testHome()).filePath("review.MVS");
    const QString manifest = QDir(mirelo::apptest::testHome()).filePath("upload.JSON");
    for (const QString& path : {session, manifest}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    // The lock count is noted inside the hook, while the drop is still being handled; read after
    // the event it could not show a lock held during the load.
    std::vector<int> lockCounts;
    int browserOpened = 0;
    GetViewerLinks().openBulkUploadManifest = [&lockCounts](const QString&) {
        lockCounts.push_back(GetPlaylistController()->GetLockCount());
        return true;
    };
    GetViewerLinks().openLocalFileBrowser = [&browserOpened] { ++browserOpened; };

    QMimeData mime;
    // One drop mixes two movies, a session and a manifest, and each kind has to take its own
    // route.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second)), QUrl::fromLocalFile(session),
                  QUrl::fromLocalFile(manifest)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event is sent without a drag entering first. It only points at the mime data, which
    // therefore has to live until this call returns.
    QCoreApplication::sendEvent(window, &drop);

    PlaylistController* playlist = GetPlaylistController();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    // The session and the manifest must not turn up as playlist items.
    ASSERT_EQ(2U, order.size());
    EXPECT_EQ(first, playlist->GetMovie(order[0])->filePath);
    EXPECT_EQ(second, playlist->GetMovie(order[1])->filePath);
    // The digest is the MD5 of the file's whole content, the two bytes written above, so a match
    // shows that this session was read.
    EXPECT_EQ(QCryptographicHash::hash("{}", QCryptographicHash::Md5).toHex(),
              GetApplicationState()->sessionDigest)
        << "the session file was opened";
    ASSERT_EQ(1U, lockCounts.size());
    EXPECT_EQ(0, lockCounts.front()) << "the playlist stays locked while the drop loads";
    // The browser opens once for the drop, not once for each file in it.
    EXPECT_EQ(1, browserOpened);
    EXPECT_EQ(0, playlist->GetLockCount());
}

// A file manager drops names that are not UTF-8 as their bytes percent-encoded: the movie and
// the folder's movie are added by those bytes.
TEST_F(ViewerInput, ADropOfNamesThatAreNotUtf8AddsThemByTheirBytes) {
    GLWidget* window = GetViewController()->GetRenderTarget();
    const std::string movie = quartersMovie(320, 180);
    ASSERT_FALSE(movie.empty());
    mirelo::test::TempDir dir;
    // The bytes ff and fe never occur in UTF-8, and e9 at the end of a name starts a sequence that
    // is not finished. Passing such a name through a QString would replace the bytes, and the path
    // would no longer match the file on disk.
    const std::string loose = (dir / "clip-\xff\xfe.mov").string();
    const std::string folder = (dir / "Reel-\xe9").string();
    const std::string inFolder = folder + "/a-\xff.mov";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(movie, loose);
    // This file holds only text and is still expected in the playlist, so adding it does not
    // depend on it being playable.
    std::ofstream(inFolder) << "another file";
    QByteArray list;
    for (const std::string& path : {loose, folder}) {
        // The list is built as bytes for the same reason, with the slashes left unencoded so that
        // the path keeps its parts. Each line of a uri-list ends in a carriage return and a line
        // feed.
        list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    }
    QMimeData mime;
    mime.setData("text/uri-list", list);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // The folder is walked off the GUI thread and its files added in turns.
    PlaylistController* playlist = GetPlaylistController();
    QElapsedTimer clock;
    clock.start();
    // The event loop has to be turned by hand, or the files found by the walk would never be
    // added. The 30 second limit turns a hang into a failure of the assertion that follows.
    while (playlist->OrderedAddsRunning() > 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(0, playlist->OrderedAddsRunning());

    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(2U, order.size());
    EXPECT_EQ(loose, playlist->GetMovie(order[0])->filePath);
    EXPECT_EQ(inFolder, playlist->GetMovie(order[1])->filePath);
}

// A folder dropped on the viewer is walked off the GUI thread: the loop turns (a timer fires)
// while its slow tree is listed, and its files come before the movie dropped after it.
TEST_F(ViewerInput, ADroppedFolderSlowToListLeavesTheLoopTurningAndComesBeforeTheNextItem) {
    GLWidget* window = GetViewController()->GetRenderTarget();
    const std::string movie = quartersMovie(320, 180);
    ASSERT_FALSE(movie.empty());
    mirelo::test::TempDir dir;
    const std::string folder = (dir / "Slow").string();
    // One file is in the folder itself and one a level down, so the order of a nested tree is
    // covered too.
    const std::vector<std::string> inFolder = {folder + "/a.mov", folder + "/b/c.mov"};
    std::filesystem::create_directories(folder + "/b");
    for (const std::string& path : inFolder) {
        std::ofstream(path) << path;
    }
    // The pause makes the listing slow enough for the timer to fire many times: 400 milliseconds
    // would hold about twenty of its 20 millisecond turns.
    playlistdetail::folderListingPauseMsForTests = 400;
    int ticksWhileAdding = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&ticksWhileAdding] {
        // Only ticks during the add count, since the timer would also fire once the walk is over.
        if (GetPlaylistController()->OrderedAddsRunning() > 0) {
            ++ticksWhileAdding;
        }
    });
    ticks.start(20);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder)),
                  QUrl::fromLocalFile(QString::fromStdString(movie))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    PlaylistController* playlist = GetPlaylistController();
    // The add is still running straight after the event, so the drop handler returned before the
    // walk had finished.
    EXPECT_EQ(1, playlist->OrderedAddsRunning()) << "the drop waited for the walk";
    QElapsedTimer clock;
    clock.start();
    while (playlist->OrderedAddsRunning() > 0 && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The pause is global and is put back before the assertion, which leaves the test on failure
    // and would otherwise slow every later folder listing.
    playlistdetail::folderListingPauseMsForTests = 0;
    ASSERT_EQ(0, playlist->OrderedAddsRunning());

    EXPECT_GE(ticksWhileAdding, 3) << "the timer did not fire while the folder was walked";
    std::vector<std::string> paths;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        paths.push_back(playlist->GetMovie(id)->filePath);
    }
    // The movie needs no walk and could be added at once, yet it has to wait for both files of the
    // folder dropped before it.
    EXPECT_EQ((std::vector<std::string>{inFolder[0], inFolder[1], movie}), paths);
}

TEST_F(ViewerInput, SavedFrameHasTheAnnotationOverTheFrameAndKeepsTheCompare) {
    loadMovie();
    showViewer(640, 360);
    MediaController* media = GetMediaController();
    auto* line = new DisplayStoreEntryLine(0);
    // The stroke runs level at a quarter of the height, which is row 45 of the 180 in the saved
    // picture.
    line->AddPointToLine(0.05F, 0.25F, 1.F);
    line->AddPointToLine(0.5F, 0.25F, 1.F);
    line->AddPointToLine(0.95F, 0.25F, 1.F);
    line->id = "stroke";
    // An annotation is tied to a movie and a frame; both have to match those passed to the save
    // for the stroke to be drawn.
    line->movieId = media->currentMovieId;
    line->frameNumber = media->GetCurrentFrame();
    line->lineWidth = 10;
    line->r = 255;
    line->g = 255;
    line->b = 0;
    ASSERT_TRUE(GetDisplayStore()->AddDisplayEntry(line, false));

    // Compare is on with a B item loaded: the save lifts it without closing B.
    CompareController* compare = GetCompareController();
    auto* b = new ScriptedMedia;
    compare->compareMedia = b;
    vl::timeline::CompareOptions options;
    options.mode = vl::timeline::CompareMode::Wipe;
    compare->compareOptions->setIfChanged(options);
    compare->compareEnabled->setIfChanged(true);
    compare->applyAColourToB->setIfChanged(true);

    const QImage image =
        GetViewController()->SaveCurrentFrame(media->currentMovieId, media->GetCurrentFrame());
    ASSERT_FALSE(image.isNull());
    saveScreenshot(image, "saved-frame-annotation.png");
    // The picture has the movie's own size, not that of the 640x360 window.
    EXPECT_EQ(QSize(320, 180), image.size());
    const QColor onStroke = image.pixelColor(160, 45);
    EXPECT_GT(onStroke.red(), 200);
    EXPECT_GT(onStroke.green(), 200);
    EXPECT_LT(onStroke.blue(), 60);
    expectNear(quarterColours[0], image.pixelColor(80, 20));
    expectNear(quarterColours[2], image.pixelColor(80, 140));
    expectNear(quarterColours[3], image.pixelColor(240, 140));

    // Rendering goes without the compare for a moment, so the B item, both switches and the wipe
    // mode must be back exactly as they were.
    EXPECT_EQ(b, compare->compareMedia);
    EXPECT_TRUE(compare->compareEnabled->get());
    EXPECT_TRUE(compare->applyAColourToB->get());
    EXPECT_EQ(vl::timeline::CompareMode::Wipe, compare->compareOptions->get().mode);
    compare->compareEnabled->setIfChanged(false);
    // The test deletes B itself, so the controller has to let go of the pointer first; otherwise
    // it would be left pointing at freed memory.
    compare->compareMedia = nullptr;
    delete b;

    // Nothing to render gives no image rather than a blank one.
    GLWidget* window = GetViewController()->GetRenderTarget();
    // A width of 0 and an id that no item has are the two ways of having nothing to render.
    EXPECT_TRUE(window->RenderCurrentFrameToImage(media->currentMovieId, 0, 144).isNull());
    EXPECT_TRUE(window->RenderCurrentFrameToImage(4294967295U, 256, 144).isNull());
}

TEST_F(ViewerInput, AspectMaskCoversTheWindowAndTheSavedFrame) {
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    MediaController* media = GetMediaController();
    MovieMask& mask = GetPlaylistController()->GetMovie(media->currentMovieId)->GetMovieMask();
    // The mask works out its shape from this size, so it is set before the ratio and the centring.
    mask.SetMovieWidthAndHeight(320.F, 180.F);
    mask.Enable(true);
    mask.SetRatio(4.F, 3.F);
    mask.AlignCenter();
    mask.SetAlpha(1.F);
    mask.SetMovingMode(true);

    const QImage image = shown(window);
    saveScreenshot(image, "viewer-mask.png");
    // 4:3 inside 16:9: the clear part is 0.75 of the width, bands of 80 pixels each side.
    for (const QPoint& p : {QPoint(40, 180), QPoint(600, 180), QPoint(40, 20)}) {
        SCOPED_TRACE(QString("at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        EXPECT_LT(qGray(image.pixel(p)), 10);
    }
    expectNear(quarterColours[0], image.pixelColor(160, 90));
    expectNear(quarterColours[3], image.pixelColor(480, 270));

    const QImage saved = GetViewController()->SaveCurrentFrame(media->currentMovieId, 0);
    ASSERT_FALSE(saved.isNull());
    // The saved picture is 320 wide, so the bands shrink to 40 pixels, and 10 and 310 are inside
    // them. The point at 220 is in the clear part.
    EXPECT_LT(qGray(saved.pixel(10, 90)), 10);
    EXPECT_LT(qGray(saved.pixel(310, 90)), 10);
    expectNear(quarterColours[1], saved.pixelColor(220, 45));
}

TEST_F(ViewerInput, SphereViewAtFieldOfViewNinetyLooksAlongTheHorizon) {
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    // The flat view is grabbed before the switch, so that the two can be compared at a pixel.
    const QImage flat = window->grabFramebuffer();
    ApplicationState* state = GetApplicationState();
    state->video360Enabled = true;
    state->video360FOV = 90;
    const QImage sphere = shown(window);
    saveScreenshot(sphere, "viewer-360.png");
    // The camera looks at the middle of the picture's right half, along its horizon: at a
    // field of view of 90 degrees only the right half is seen, its top above the horizon.
    EXPECT_NE(flat.pixel(160, 90), sphere.pixel(160, 90));
    // The point at 160 would be in the left half of the flat picture. Finding the right half's
    // colour there, as at 320 and 480, shows that the picture was projected and not merely drawn
    // over.
    for (const QPoint& p : {QPoint(160, 60), QPoint(320, 60), QPoint(480, 60)}) {
        SCOPED_TRACE(QString("above at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        expectNear(quarterColours[1], sphere.pixelColor(p));
    }
    for (const QPoint& p : {QPoint(160, 300), QPoint(320, 300), QPoint(480, 300)}) {
        SCOPED_TRACE(QString("below at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        expectNear(quarterColours[3], sphere.pixelColor(p));
    }
}

TEST_F(ViewerInput, SphereDialogSwitchesTheViewAndShowsTheFieldOfView) {
    Video360Dialog dialog;
    EXPECT_EQ("360 Video", dialog.windowTitle());
    auto* check = dialog.findChild<QCheckBox*>("checkBox_enable360");
    auto* slider = dialog.findChild<QSlider*>("horizontalSlider_FOV");
    auto* value = dialog.findChild<QLabel*>("label_FOV_Value");
    auto* next = dialog.findChild<QWidget*>("pushButton_NextAnnotation");
    // The widgets are looked up by their object names, so renaming one in the form ends the test
    // here instead of at a null pointer.
    ASSERT_TRUE(check && slider && value && next);
    ApplicationState* state = GetApplicationState();
    dialog.updateUI();
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ("90", value->text());
    // Clicking goes through the dialog's own handler, which has to set the application state and
    // enable the slider together.
    check->click();
    EXPECT_TRUE(state->video360Enabled);
    EXPECT_TRUE(slider->isEnabled());
    // Without 360-degree annotations there is nothing to step through.
    EXPECT_FALSE(next->isEnabled());
    slider->setValue(40);
    EXPECT_EQ(40, state->video360FOV);
    EXPECT_EQ("40", value->text());
    // The slider limits 500 to its own maximum of 120, and the label has to show the limited
    // value.
    slider->setValue(500);
    EXPECT_EQ("120", value->text());
    check->click();
    EXPECT_FALSE(state->video360Enabled);
}

TEST_F(ViewerInput, NoticesReplaceByIdAndTheVeilAndCanvasMaskCoverTheirAreas) {
    loadMovie();
    GLWidget* window = showViewer(640, 360);
    Movie* movie = GetPlaylistController()->GetMovie(GetMediaController()->currentMovieId);
    // This setting brings up the veil over the picture.
    movie->tracingOpacity = 100;
    // Zoomed out to half size: the picture fills the middle of the window.
    movie->GetZoomModifier().setZoomFactor(2.F);
    QString first = "Speed 2x";
    QString second = "Speed 4x";
    QString other = "Joined";
    window->ShowOnScreenMessage(first, 1);
    window->ShowOnScreenMessage(other, 0);
    // The same id as the first notice replaces it, and the new one goes to the end. That leaves
    // two, with the one of id 0 now in front.
    window->ShowOnScreenMessage(second, 1);
    GetViewController()->ViewUpdated(true);
    const QImage image = shown(window);
    saveScreenshot(image, "viewer-overlays.png");
    ASSERT_EQ(2U, window->onScreenMessages.size());
    EXPECT_EQ(other, window->onScreenMessages[0].text);
    EXPECT_EQ(second, window->onScreenMessages[1].text);
    // Outside the picture: opaque black; inside: the red quarter under a nearly opaque veil.
    for (const QPoint& p : {QPoint(20, 200), QPoint(620, 340), QPoint(320, 40)}) {
        SCOPED_TRACE(QString("at %1,%2").arg(p.x()).arg(p.y()).toStdString());
        EXPECT_EQ(qRgba(0, 0, 0, 255), image.pixel(p));
    }
    // Bare red has little green or blue, so high values of both can only come from the pale veil
    // on top.
    const QColor veiled = image.pixelColor(200, 130);
    EXPECT_GT(veiled.green(), 240);
    EXPECT_GT(veiled.blue(), 240);
}

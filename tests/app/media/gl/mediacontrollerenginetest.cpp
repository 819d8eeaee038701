// Loading real media through the media controller, and playing it through its entry points.

#include "app/media/mediacontroller.h"

#include "tests/app/media/enginemediatestsupport.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/reviewsync/reviziz.h"

#include <engine/timeline/Player.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace enginemedia;

namespace {

// Runs each test against the shared media controller and application state. Because these outlive
// a test, SetUp puts the settings and hooks in a known state and TearDown unloads whatever the
// test left open.
class MediaControllerEngineTest : public EngineMediaTest {
protected:
    void SetUp() override {
        EngineMediaTest::SetUp();
        ResetMediaControllerHooksForTests();
        ResetRevizizForTests();
        // Frames as 8-bit RGB, so they compare with what the ffmpeg command line decodes.
        GetApplicationState()->softwareYUVtoRGB = true;
        // Kept off so that unloading does not remake thumbnails in tests that are not about them;
        // the thumbnail test switches it on again.
        GetApplicationState()->updatePlaylistThumbnails = false;
    }
    void TearDown() override {
        // The hooks refer to the test's own variables, which are gone by now.
        ResetMediaControllerHooksForTests();
        // Unloading comes after the hooks are reset, so it cannot run one that refers to a dead
        // variable, and before the base class takes down its own part.
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        ResetRevizizForTests();
        EngineMediaTest::TearDown();
    }

    //! The first image of the current video once the player shows the frame.
    std::shared_ptr<vl::image::Image> shownImage(int frame) {
        // Stays null if the wait runs out, so callers assert on the result before they use it.
        std::shared_ptr<vl::image::Image> image;
        MediaController* controller = GetMediaController();
        waitFor([&] {
            if (!controller->currentMedia) {
                return false;
            }
            // Video times include the media's global start frame while the current frame counts
            // from zero: with a start frame of 100, frame 5 is the picture whose time is 105. Both
            // the controller's frame and the picture's time must agree, since the picture can lag
            // behind a seek.
            const auto videos = controller->currentMedia->Media_GetVideo(false);
            // The picture of that frame, not the one shown before it.
            if (videos.empty() || videos[0].layers.empty() || !videos[0].layers[0].image ||
                controller->GetCurrentFrame() != frame ||
                videos[0].time.value() !=
                    static_cast<double>(frame + controller->GetGlobalStartFrame(true))) {
                return false;
            }
            // The shared pointer keeps the image alive after the list of videos goes out of scope
            // and the player moves on.
            image = videos[0].layers[0].image;
            return true;
        });
        return image;
    }

    //! Waits until the current frame satisfies the test.
    bool frameBecomes(const std::function<bool(int)>& test, int milliseconds = 10000) {
        // The frame is sampled from time to time, so during playback a single frame can be missed.
        // Tests for a moving player should therefore accept a range, such as "frame >= 6", and not
        // one exact number.
        MediaController* controller = GetMediaController();
        return waitFor([&] { return test(controller->GetCurrentFrame()); }, milliseconds);
    }
};

} // namespace

TEST_F(MediaControllerEngineTest, OpensMoviesSequencesAndTimelines) {
    struct Case {
        std::string path;
        bool movieFile;
        int frames;
        int width, height;
        std::string reference; //!< the file whose frame 0 is the first frame shown
        std::string filter;    //!< how the command line converts it to RGB
        double meanTolerance;
        int tolerance;
    };
    const Fixtures& f = fixtures();
    // The engine takes untagged standard-definition video as BT.601; decoders differ in how they
    // upsample chroma at the pattern's sharp edges.
    const std::string bt601 = ",scale=in_color_matrix=bt601";
    // The sequence has to match its reference exactly, with a mean and largest difference of 0.
    // The timeline has no picture file of its own to decode, so its first frame is compared with
    // frame 0 of the movie, under the movie's tolerances.
    const std::vector<Case> cases = {
        {f.movie, true, 48, 160, 90, f.movie, bt601, 3.0, 64},
        {f.sequence, false, 10, 160, 90, f.sequence, "", 0.0, 0},
        {f.timeline, false, 24, 160, 90, f.movie, bt601, 3.0, 64},
    };
    MediaController* controller = GetMediaController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Movie* movie = item(c.path, c.movieFile);
        ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
        EXPECT_TRUE(controller->HasMedia());
        EXPECT_EQ(movie->id, controller->currentMovieId);
        EXPECT_EQ(c.path, controller->currentMediaPath);
        EXPECT_EQ("MediaVLR", controller->currentMedia->Media_GetType());
        EXPECT_EQ(c.frames, controller->GetNumberOfFrames());
        EXPECT_DOUBLE_EQ(24.0, controller->GetTargetFramesPerSecond());
        EXPECT_EQ(c.width, controller->GetMediaWidth());
        EXPECT_EQ(c.height, controller->GetMediaHeight());
        EXPECT_TRUE(movie->viewed);
        EXPECT_NE(nullptr, controller->GetEnginePlayer());

        // A successful load is not taken as proof that a picture is there, so this waits for frame
        // 0 before comparing pixels.
        auto image = shownImage(0);
        ASSERT_TRUE(image);
        const Difference d = difference(*image, ffmpegRGB(c.reference, 0, c.filter));
        EXPECT_GE(c.meanTolerance, d.mean);
        EXPECT_GE(c.tolerance, d.largest);
        // The item's thumbnail is made after its first frame, off the GUI thread.
        EXPECT_TRUE(waitFor([&] {
            // The thumbnail is set on another thread, so it is read under the playlist's mutex.
            // The lock lasts for one check, which lets that thread take it between checks.
            std::lock_guard<std::recursive_mutex> lock(GetPlaylistController()->GetMutex());
            return !movie->thumbnail.isNull();
        }));
        // The two flags are not opposites: the timeline is neither an encoded movie nor a frame
        // sequence, so both are false for it.
        EXPECT_EQ(c.movieFile, controller->IsEncodedMovie());
        EXPECT_EQ(c.path == f.sequence, controller->IsFrameSequence());
    }
}

TEST_F(MediaControllerEngineTest, PlaysPausesStepsSeeksLoopsAndPingPongs) {
    MediaController* controller = GetMediaController();
    Movie* movie = item(fixtures().movie);
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_TRUE(controller->IsLoopModeEnabled());
    EXPECT_FALSE(controller->IsPingPongModeEnabled());

    controller->TogglePlay();
    EXPECT_TRUE(controller->IsMediaPlaying());
    EXPECT_TRUE(frameBecomes([](int frame) { return frame >= 6; }));
    controller->TogglePlay();
    EXPECT_FALSE(controller->IsMediaPlaying());
    const int paused = controller->GetCurrentFrame();
    QElapsedTimer timer;
    timer.start();
    // At 24 frames per second 200 ms is almost five frames, so a player that had not really
    // stopped would show a different frame afterwards.
    waitFor([&] { return timer.elapsed() > 200; });
    EXPECT_EQ(paused, controller->GetCurrentFrame());

    // Step and seek.
    controller->SendSetPlayState(0.0, paused + 1, true);
    EXPECT_EQ(paused + 1, controller->GetCurrentFrame());
    // With speed 0.0 the call is a paused seek. The controller's frame and the item's
    // lastDisplayedFrame are expected to be right as soon as it returns, while the picture may
    // take longer and is waited for below.
    controller->SendSetPlayState(0.0, 30, true);
    EXPECT_EQ(30, controller->GetCurrentFrame());
    EXPECT_EQ(30, movie->lastDisplayedFrame);
    auto image = shownImage(30);
    ASSERT_TRUE(image);
    EXPECT_GE(
        3.0,
        difference(*image, ffmpegRGB(fixtures().movie, 30, ",scale=in_color_matrix=bt601")).mean);

    // Looping past the end comes round to the start.
    controller->SendSetPlayState(1.0, 44, true);
    // The movie has frames 0 to 47 and playback starts at 44, so a frame below 10 can come only
    // from wrapping round. The frame before the seek was 30, which would not pass either.
    EXPECT_TRUE(frameBecomes([](int frame) { return frame < 10; }));

    // Ping-pong turns round at the end and plays backwards.
    controller->SetPingPongEnabled(true);
    EXPECT_TRUE(controller->IsPingPongModeEnabled());
    controller->SendSetPlayState(1.0, 42, true);
    // The turn shows in the sign of the play speed. From frame 42 the end is a few frames away, so
    // it comes well within the wait.
    EXPECT_TRUE(waitFor([&] { return controller->GetPlaySpeed() < 0.0; }));
    const int turned = controller->GetCurrentFrame();
    // A jump back to the start would also satisfy this condition. The check for a frame above 20
    // tells the two apart: playing backwards from about 47 is still well above it, while a loop
    // would give a frame near 0.
    EXPECT_TRUE(frameBecomes([&](int frame) { return frame < turned - 2; }));
    EXPECT_GT(controller->GetCurrentFrame(), 20);
    controller->SendSetPlayState(0.0, controller->GetCurrentFrame(), true);
}

TEST_F(MediaControllerEngineTest, InAndOutPointsAndAPendingPlayStateSetTheFirstFrame) {
    MediaController* controller = GetMediaController();
    Movie* ranged = item(fixtures().movie);
    // The points are set on the item before the load, which hands them on to the controller.
    ranged->inPoint = 10;
    ranged->outPoint = 20;
    ASSERT_TRUE(controller->LoadMedia(ranged->id, 40));
    // The requested frame 40 lies outside 10 to 20. The load then starts at 15, halfway through
    // the range, unlike the paused seek further down, which stops at the nearer end.
    EXPECT_EQ(15, controller->GetCurrentFrame());
    EXPECT_EQ(10, controller->GetInPoint());
    EXPECT_EQ(20, controller->GetOutPoint());
    // Playing from the out point starts again at the in point.
    controller->SendSetPlayState(1.0, 20, true);
    // Checked on the item and not on the controller, whose current frame may already have moved on
    // because the media is playing.
    EXPECT_EQ(10, ranged->lastDisplayedFrame);
    // A paused seek out of the range is held at its near end, and the range stays: Home
    // (frame 0) goes to the in point.
    controller->SendSetPlayState(0.0, 30, true);
    EXPECT_EQ(20, controller->GetCurrentFrame());
    controller->SendSetPlayState(0.0, 0, true);
    EXPECT_EQ(10, controller->GetCurrentFrame());
    EXPECT_EQ(10, controller->GetInPoint());
    EXPECT_EQ(20, controller->GetOutPoint());
    EXPECT_EQ(20, ranged->outPoint);

    // A play state the review sync received before the load, with no speed: paused at 1.5 s.
    Movie* pending = item(fixtures().colours);
    // At 24 frames per second 1.5 s is frame 36, which takes precedence over the frame 0 passed to
    // LoadMedia.
    pending->pendingStartSeconds = 1.5F;
    pending->pendingPlaySpeed = MovieUnsetValue;
    ASSERT_TRUE(controller->LoadMedia(pending->id, 0));
    EXPECT_EQ(36, controller->GetCurrentFrame());
    EXPECT_FALSE(controller->IsMediaPlaying());
    // The load uses up the pending state and puts both fields back to their unset values, so a
    // later load of this item does not jump to 36 again.
    EXPECT_EQ(-1.0F, pending->pendingStartSeconds);
    EXPECT_TRUE(MovieValueIsUnset(pending->pendingPlaySpeed));
}

// A timeline whose times have no rate above zero, naming a real movie, fails to load as a file
// that cannot be read does ("Invalid File" on the viewer), with the reason under it and in the
// engine log.
TEST_F(MediaControllerEngineTest, ATimelineOfNoRateFailsToLoadWithItsReasonShownAndLogged) {
    const std::string path = (fixtures().folder / "rate-zero.otio").string();
    {
        // The inner block closes the stream, so the file is complete on disk before the controller
        // opens it.
        std::ofstream out(path);
        // The raw string is cut inside the quotes of target_url and the movie's path goes in
        // between. The path is written as it is, without JSON escaping, so it must hold no quotes
        // or backslashes.
        out << R"({"OTIO_SCHEMA": "Timeline.1", "name": "rate zero", "tracks": {
            "OTIO_SCHEMA": "Stack.1", "children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video",
            "children": [{"OTIO_SCHEMA": "Clip.2", "name": "a",
                "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                    "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 0, "value": 0},
                    "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 0, "value": 48}},
                "media_references": {"DEFAULT_MEDIA": {"OTIO_SCHEMA": "ExternalReference.1",
                    "target_url": ")"
            << fixtures().movie << R"("}}, "active_media_reference_key": "DEFAULT_MEDIA"}]}]}})";
    }
    MediaController* controller = GetMediaController();
    Movie* timeline = item(path, false);
    EXPECT_FALSE(controller->LoadMedia(timeline->id, 0));
    EXPECT_TRUE(controller->loadFailed);
    EXPECT_EQ(nullptr, controller->currentMedia);
    EXPECT_TRUE(engineLog().contains("has no rate above zero")) << engineLog().toStdString();
    // The same words are looked for in the engine log and in the controller's own reason, since
    // the viewer's text comes from the latter.
    EXPECT_NE(std::string::npos, controller->loadFailedReason.find("has no rate above zero"))
        << controller->loadFailedReason;
}

TEST_F(MediaControllerEngineTest, AFailedOpenShowsLoadingErrorAndTheNextItemLoads) {
    MediaController* controller = GetMediaController();
    ApplicationState* state = GetApplicationState();
    Movie* broken = item(fixtures().truncated);
    EXPECT_FALSE(controller->LoadMedia(broken->id, 0));
    EXPECT_EQ("Loading Error", state->statusText);
    EXPECT_TRUE(controller->loadFailed);
    EXPECT_EQ(nullptr, controller->currentMedia);
    // The item becomes the current one although its load failed, so the id is set while
    // currentMedia is null. Code that has a current id must still ask HasMedia().
    EXPECT_EQ(broken->id, controller->currentMovieId);
    EXPECT_FALSE(controller->HasMedia());
    EXPECT_TRUE(engineLog().contains("Exception thrown: ")) << engineLog().toStdString();

    // A file that is gone is an error too, but the back end was never asked.
    Movie* gone = item((fixtures().folder / "gone.mp4").string());
    EXPECT_FALSE(controller->LoadMedia(gone->id, 0));
    EXPECT_EQ("Loading Error", state->statusText);
    // The broken file before this one left loadFailed true, so this also shows that a new load
    // clears it. The flag tells a file the engine could not open from one that was not found.
    EXPECT_FALSE(controller->loadFailed);
    EXPECT_EQ(gone->id, controller->currentMovieId);

    Movie* good = item(fixtures().movie);
    ASSERT_TRUE(controller->LoadMedia(good->id, 5));
    EXPECT_FALSE(controller->loadFailed);
    // The next successful load has to clear the message as well as the flag, or the viewer would
    // show an error over a good picture.
    EXPECT_NE("Loading Error", state->statusText);
    EXPECT_EQ(5, controller->GetCurrentFrame());
    ASSERT_TRUE(shownImage(5));
}

TEST_F(MediaControllerEngineTest, DrawingsMarkersAndNotesSurviveSwitchingAwayAndBack) {
    MediaController* controller = GetMediaController();
    DisplayStore* store = GetDisplayStore();
    Movie* a = item(fixtures().movie);
    Movie* b = item(fixtures().colours);
    QJsonArray markers{QJsonObject{{"frameNumber", 12}}};
    QJsonArray notes{QJsonObject{{"frame", 3}, {"note", "too dark"}}};
    // The names are from the session's point of view: the Read calls take JSON into the store, and
    // the Write calls fill an array from it.
    store->saveSessionMarkersRead(markers, a->id);
    store->saveSessionNoteRead(notes, a->id);
    QJsonArray markersBefore;
    QJsonArray notesBefore;
    // The reference for the later comparison is what the store itself writes, so it does not
    // matter whether that has the same fields as the literals above.
    store->saveSessionMarkersWrite(markersBefore, a->id);
    store->saveSessionNoteWrite(notesBefore, a->id);
    ASSERT_EQ(1, markersBefore.size());
    ASSERT_EQ(1, notesBefore.size());
    // A comment of the asset service beside the local note.
    auto* comment = new DisplayStoreEntryNote;
    comment->movieId = a->id;
    comment->frameNumber = 7;
    // The segment id is what marks this note as a comment of the asset service and what it is
    // looked up by; the local note has none.
    comment->mireloSegmentId = "segment-1";
    store->AddNote(comment);
    const auto assetComments = [&] {
        QString segment = "segment-1";
        return store->GetMireloNote(segment) ? 1 : 0;
    };

    ASSERT_TRUE(controller->LoadMedia(a->id, 0));
    controller->SendSetPlayState(0.0, 30, true);
    ASSERT_TRUE(controller->LoadMedia(b->id, 0));
    // The item remembers frame 30 while the other movie is loaded, and passing it back in resumes
    // there.
    ASSERT_TRUE(controller->LoadMedia(a->id, a->lastDisplayedFrame));
    EXPECT_EQ(30, controller->GetCurrentFrame());

    QJsonArray markersBack;
    QJsonArray notesBack;
    store->saveSessionMarkersWrite(markersBack, a->id);
    store->saveSessionNoteWrite(notesBack, a->id);
    EXPECT_EQ(markersBefore, markersBack);
    // The two notes are the local one and the asset comment added after the reference was taken.
    EXPECT_EQ(notesBefore.size() + 1, notesBack.size());
    // Asset-service notes are only dropped for items of the asset service, which import them
    // again; the local note stays.
    EXPECT_EQ(1, assetComments());
    // Giving the item an asset id turns it into one of the asset service, so loading it again,
    // even though it is already current, drops the imported comment.
    a->mireloAssetId = "asset-1";
    ASSERT_TRUE(controller->LoadMedia(a->id, 0));
    EXPECT_EQ(0, assetComments());
    QJsonArray notesAfter;
    store->saveSessionNoteWrite(notesAfter, a->id);
    // Equality with the first reference, and not just a matching count, shows that the note left
    // over is the local one.
    EXPECT_EQ(notesBefore, notesAfter);
}

TEST_F(MediaControllerEngineTest, UnloadingKeepsTheLastFrameAndACentredThumbnail) {
    MediaController* controller = GetMediaController();
    GetApplicationState()->updatePlaylistThumbnails = true;
    Movie* movie = item(fixtures().movie);
    // The note on the last frame has a thumbnail: the item's thumbnail is made of it.
    auto* note = new DisplayStoreEntryNote;
    note->movieId = movie->id;
    // The note is on frame 21, the frame on which the movie is later unloaded, so its thumbnail is
    // the one picked up.
    note->frameNumber = 21;
    ASSERT_TRUE(GetDisplayStore()->AddNote(note));
    note->thumbnail = QImage(100, 50, QImage::Format_RGB888);
    note->thumbnail.fill(Qt::white);
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    controller->SendSetPlayState(0.0, 21, true);
    controller->UnloadMedia(0);
    EXPECT_EQ(nullptr, controller->currentMedia);
    // Unloading clears the current id, whereas UnlocateMedia keeps it.
    EXPECT_EQ(MovieIndex_Invalid, controller->currentMovieId);
    EXPECT_EQ(21, movie->lastDisplayedFrame);
    // The 100 by 50 note image sits unscaled in the middle of 256 by 144: (256 - 100) / 2 = 78 and
    // (144 - 50) / 2 = 47. White therefore covers columns 78 to 177 and rows 47 to 96, and the
    // points below lie on its corners and just outside its edges.
    ASSERT_EQ(QSize(256, 144), movie->thumbnail.size());
    EXPECT_EQ(QColor(Qt::black), movie->thumbnail.pixelColor(77, 71));
    EXPECT_EQ(QColor(Qt::white), movie->thumbnail.pixelColor(78, 47));
    EXPECT_EQ(QColor(Qt::white), movie->thumbnail.pixelColor(177, 96));
    EXPECT_EQ(QColor(Qt::black), movie->thumbnail.pixelColor(178, 96));
    EXPECT_EQ(QColor(Qt::black), movie->thumbnail.pixelColor(100, 46));
}

TEST_F(MediaControllerEngineTest, UnlocatingKeepsTheItemCurrentWithoutMedia) {
    MediaController* controller = GetMediaController();
    Movie* movie = item(fixtures().movie);
    movie->SetHash("0123456789abcdef");
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    controller->UnlocateMedia();
    EXPECT_EQ(movie->id, controller->currentMovieId);
    EXPECT_FALSE(controller->HasMedia());
    // The path is emptied on the item itself, so the item stays in place but no longer points to a
    // file.
    EXPECT_TRUE(movie->filePath.empty());
}

TEST_F(MediaControllerEngineTest, ExportsTheCurrentMovieToAMovie) {
    const Fixtures& f = fixtures();
    MediaController* controller = GetMediaController();
    Movie* movie = item(f.colours, true);
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    // The export draws with OpenGL and is handed its own surface and context, which must stay
    // alive for both exports. Qt requires the surface to be created on the GUI thread.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    ASSERT_TRUE(context.create());
    const std::string out = (f.folder / "exported-current.mp4").string();
    // Removes the result of an earlier run, so that an old file cannot pass for a new export. A
    // missing file is not an error here.
    std::filesystem::remove(out);
    ASSERT_TRUE(controller->currentMedia->Media_ExportToMovie(QString::fromStdString(out), "MPEG",
                                                              1.0F, &context, &surface));

    // Every frame at the item's size, red first and blue from frame 12, as the item plays.
    QProcess probe;
    // With -count_frames ffprobe decodes the stream and counts what it gets, and does not rely on
    // the number in the container. The output format drops the keys, which leaves width, height
    // and frame count on a line each.
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                            "-show_entries", "stream=width,height,nb_read_frames", "-of",
                            "default=nw=1:nk=1", QString::fromStdString(out)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ("64\n36\n48", QString::fromUtf8(probe.readAllStandardOutput()).trimmed());
    for (const auto& [frame, red] : std::vector<std::pair<int, bool>>{{0, true}, {30, false}}) {
        const std::string png =
            (f.folder / ("exported-" + std::to_string(frame) + ".png")).string();
        // The doubled backslash reaches ffmpeg as "\,", which keeps the comma inside eq() from
        // ending the filter. The single quotes stop the shell from taking the backslash.
        ASSERT_EQ(0, std::system(("ffmpeg -hide_banner -loglevel error -y -i " + shellQuoted(out) +
                                  " -vf 'select=eq(n\\," + std::to_string(frame) +
                                  ")' -frames:v 1 " + shellQuoted(png))
                                     .c_str()));
        // Samples the centre of the 64 by 36 picture. The wide limits of 200 and 60 allow for the
        // colour shift of lossy encoding, and the two checks together need one colour present and
        // the other absent.
        const QColor colour = QImage(QString::fromStdString(png)).pixelColor(32, 18);
        EXPECT_EQ(red, colour.red() > 200 && colour.blue() < 60) << frame;
        EXPECT_EQ(!red, colour.blue() > 200 && colour.red() < 60) << frame;
    }

    // Frames are drawn by the frame grab's render: transparent pixels show its checkerboard.
    const std::string clear = (f.folder / "clear.%04d.png").string();
    ASSERT_EQ(0, std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                              "color=c=black@0.0:s=128x72:r=24,format=rgba -frames:v 2 " +
                              shellQuoted(clear))
                                 .c_str()));
    ASSERT_TRUE(controller->LoadMedia(item((f.folder / "clear.0001.png").string(), false)->id, 0));
    GetApplicationState()->renderBackgroundCheckerBoard = true;
    GetApplicationState()->checkerBoardGridSize = 0;
    const std::string checkers = (f.folder / "exported-checkers.mov").string();
    const bool exported = controller->currentMedia->Media_ExportToMovie(
        QString::fromStdString(checkers), "ProRes_HQ", 1.0F, &context, &surface);
    // Switched back before the result is asserted, because a failed ASSERT leaves the test at once
    // and the checkerboard would stay on for later tests.
    GetApplicationState()->renderBackgroundCheckerBoard = false;
    ASSERT_TRUE(exported);
    const std::string png = (f.folder / "exported-checkers.png").string();
    ASSERT_EQ(0, std::system(("ffmpeg -hide_banner -loglevel error -y -i " + shellQuoted(checkers) +
                              " -frames:v 1 " + shellQuoted(png))
                                 .c_str()));
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(QSize(128, 72), image.size());
    // The two points are in the same row, 25 pixels apart, on squares of different shade. Taking
    // the larger and the smaller value makes the check independent of which square comes first,
    // and the tolerances leave room for the encoding.
    const int a = qGray(image.pixel(12, 12));
    const int b = qGray(image.pixel(37, 12));
    EXPECT_NEAR(255, std::max(a, b), 12);
    EXPECT_NEAR(128, std::min(a, b), 20);
}

#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/core/servicehooks.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/annotations/noteswindow.h"
#include "app/reviewsync/reviziz.h"
#include "tests/app/support/reviewsyncsent.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>

#include <string>
#include <vector>

namespace {

//! A back end that plays nothing but keeps the play state the controller gives it.
class RecordingMedia : public MediaNULL {
public:
    explicit RecordingMedia(int frames)
        : frames(frames) {}

    int Media_GetNumberOfFrames() override { return frames; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    double Media_GetTimeScale() override { return 24.0; }
    void Media_SetPlayState(double value, int index) override {
        speed = value;
        frame = index;
        playStates.emplace_back(value, index);
    }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    double Media_GetPlaySpeed() override { return speed; }
    void Media_SetInOutPoint(int a, int b) override {
        in = a;
        out = b;
    }
    int Media_GetInPoint() override { return in; }
    int Media_GetOutPoint() override { return out; }
    void Media_ClearInOutPoints() override { in = out = -1; }
    void Media_SetVolume(int value) override { volume = value; }
    void Media_SetAudioOffset(double seconds) override { audioOffset = seconds; }

    int frames = 0;
    int frame = 0;
    double speed = 0.0;
    int in = -1;
    int out = -1;
    int volume = -1;
    double audioOffset = 0.0;
    std::vector<std::pair<double, int>> playStates;
};

class MediaControllerPlayTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        ResetMediaControllerHooksForTests();
        ResetRevizizForTests();
        ResetNotesWindowForTests();
    }
    void TearDown() override {
        ResetNotesWindowForTests();
        ResetViewControllerForTests();
        MediaTest::TearDown();
        ResetMediaControllerHooksForTests();
        ResetRevizizForTests();
    }

    //! Makes a playlist item current on a recording back end of that many frames.
    RecordingMedia* current(int frames) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/shot.mov");
        movie->fps = 24.0F;
        auto* media = new RecordingMedia(frames);
        media->movieId = movie->id;
        MediaController* controller = GetMediaController();
        controller->currentMedia = media;
        controller->currentMovieId = movie->id;
        controller->currentMediaPath = movie->filePath;
        return media;
    }
};

} // namespace

TEST_F(MediaControllerPlayTest, FramesAreHeldInTheRangeWhilePausedAndWrapWhilePlaying) {
    struct Case {
        int in, out;
        double speed;
        int frame;
        int shown;
    };
    const std::vector<Case> cases = {
        // A 100-frame media without in and out points.
        {-1, -1, 0.0, 150, 99},
        {-1, -1, 0.0, -3, 0},
        {-1, -1, 0.0, 42, 42},
        {-1, -1, 1.0, 99, 0},
        {-1, -1, 1.0, 120, 0},
        {-1, -1, -1.0, -5, 99},
        {-1, -1, -1.0, 50, 50},
        // Playing inside a range: only an in point, only an out point, both.
        {10, -1, 1.0, 99, 10},
        {10, -1, 1.0, 3, 10},
        {-1, 20, -1.0, 25, 20},
        {10, 20, 1.0, 30, 10},
        {10, 20, 1.0, 20, 10},
        {10, 20, -1.0, 5, 20},
        {10, 20, 2.0, 15, 15},
        // Playing towards a range from outside it starts at its near end.
        {10, 20, 1.0, 5, 10},
        {10, 20, -1.0, 30, 20},
        // Paused, a frame outside the range is held at its near end and the range stays:
        // Home (frame 0) goes to the in point, End to the out point.
        {47, 95, 0.0, 0, 47},
        {47, 95, 0.0, 99, 95},
        {10, 20, 0.0, 30, 20},
        {10, -1, 0.0, 3, 10},
        {-1, 20, 0.0, 50, 20},
    };
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    for (const Case& c : cases) {
        media->in = c.in;
        media->out = c.out;
        controller->SendSetPlayState(c.speed, c.frame, true);
        EXPECT_EQ(c.shown, media->frame)
            << c.in << " " << c.out << " " << c.speed << " " << c.frame;
        EXPECT_EQ(c.speed, media->speed);
        EXPECT_EQ(c.in, media->in);
        EXPECT_EQ(c.out, media->out);
        EXPECT_EQ(
            c.shown,
            GetPlaylistController()->GetMovie(controller->currentMovieId)->lastDisplayedFrame);
    }
}

TEST_F(MediaControllerPlayTest, TheBackEndGetsTheRateTimesTheSpeedAndThenTheFrame) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    controller->playbackRate = 2.0F;
    controller->SendSetPlayState(-1.5, 40, true);
    ASSERT_EQ(1U, media->playStates.size());
    EXPECT_EQ(-3.0, media->playStates[0].first);
    EXPECT_EQ(40, media->playStates[0].second);

    // A change that is only sent leaves the back end alone.
    controller->SendSetPlayState(1.0, 10, false);
    EXPECT_EQ(1U, media->playStates.size());
    EXPECT_EQ(10,
              GetPlaylistController()->GetMovie(controller->currentMovieId)->lastDisplayedFrame);
}

TEST_F(MediaControllerPlayTest, TogglePlayPlaysFromTheFrameShownAndPausesWhereItIs) {
    MediaController* controller = GetMediaController();
    // The viewer's scrub preview goes at every toggle.
    ViewController* viewer = GetViewController();
    const auto showPreview = [viewer] {
        viewer->scrubPreviewX = 40;
        viewer->scrubPreviewFrame = 12;
    };
    const auto previewHidden = [viewer] {
        return -1 == viewer->scrubPreviewX && -1 == viewer->scrubPreviewFrame;
    };
    RecordingMedia* media = current(100);
    media->frame = 10;
    showPreview();
    controller->TogglePlay();
    EXPECT_EQ(1.0, media->speed);
    EXPECT_EQ(10, media->frame);
    EXPECT_TRUE(controller->IsMediaPlaying());
    EXPECT_TRUE(previewHidden());
    media->frame = 37;
    showPreview();
    controller->TogglePlay();
    EXPECT_EQ(0.0, media->speed);
    EXPECT_EQ(37, media->frame);
    EXPECT_TRUE(previewHidden());

    // A NaN speed counts as playing.
    media->speed = std::nan("");
    controller->TogglePlay();
    EXPECT_EQ(0.0, media->speed);

    // A single frame does not play; the preview is hidden all the same.
    ResetMediaControllerForTests();
    controller = GetMediaController();
    RecordingMedia* still = current(1);
    showPreview();
    controller->TogglePlay();
    EXPECT_TRUE(still->playStates.empty());
    EXPECT_TRUE(previewHidden());
}

TEST_F(MediaControllerPlayTest, ReviewSyncHearsLocalChangesOnly) {
    MediaController* controller = GetMediaController();
    current(100);
    ReviewSyncSent review;
    controller->playbackRate = 2.0F;
    // Comments are shown in the comments window, which has not been opened: a play state
    // change does not make it and clears no highlighted comments.
    GetApplicationState()->preferredNoteUI = 1;
    controller->SendSetPlayState(0.0, 5, true);
    EXPECT_FALSE(notesWindowExists());
    EXPECT_EQ((std::vector<std::string>{"shouldBePlaying false", "targetTime 0.20833333333333334"}),
              review.atoms());
    review.texts.clear();

    // The highlighted comments are cleared first, then the play state and the time go.
    getNotesWindow()->highlightedNoteIds = {"c1", "c2"};
    controller->SendSetPlayState(1.0, 11, true);
    EXPECT_EQ(
        (std::vector<std::string>{"selectedSegmentIds []", "currentSegment {\"editing\":true}",
                                  "shouldBePlaying true", "targetTime 0.4583333333333333"}),
        review.atoms());

    // A received play state is applied, never echoed.
    review.texts.clear();
    controller->SetPlayState(0.0, 20);
    EXPECT_TRUE(review.texts.empty());

    EXPECT_TRUE(getNotesWindow()->highlightedNoteIds.empty());
    controller->SendSetPlayState(0.0, 30, false);
    EXPECT_EQ((std::vector<std::string>{"shouldBePlaying false", "targetTime 1.25"}),
              review.atoms());
}

TEST_F(MediaControllerPlayTest, AGuestWithoutControlChangesNothing) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    media->frame = 10;
    GetApplicationHooks().inSession = [] { return true; };
    GetApplicationHooks().isSessionHost = [] { return false; };
    // The host gave guests no control.
    GetApplicationState()->effectiveGuestPermissions = 0;
    QString message;
    GetServiceHooks().showOnScreenMessage = [&](const QString& text, int) { message = text; };

    controller->TogglePlay();
    controller->SendSetPlayState(1.0, 50, true);
    EXPECT_TRUE(media->playStates.empty());
    EXPECT_EQ(10, media->frame);
    EXPECT_EQ(0, GetPlaylistController()->GetMovie(controller->currentMovieId)->lastDisplayedFrame);
    EXPECT_EQ("Control disabled by the host.", message);
    GetServiceHooks().showOnScreenMessage = nullptr;
}

TEST_F(MediaControllerPlayTest, LeavingACommentsRangeSubmitsTheEditAndClearsTheRange) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    // Comments are edited in the comments window, which is shown: a comment's range is shown
    // (mode 3) with two comments highlighted. Every submission ends the range mode and empties
    // the window's selection; a shown window's cells are refreshed, which holds the list's
    // painting for a moment.
    GetApplicationState()->preferredNoteUI = 1;
    NotesWindow* window = getNotesWindow();
    window->show();
    auto select = [window] {
        window->editMode = 3;
        window->highlightedNoteIds = {"c1", "c2"};
    };
    auto submitted = [window] {
        return window->highlightedNoteIds.empty() && 0 == window->editMode;
    };
    QScrollArea* list = window->findChild<QScrollArea*>("scrollArea");
    ASSERT_NE(nullptr, list);
    auto cellsRefreshed = [list] { return !list->updatesEnabled(); };
    auto settle = [] {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    select();

    controller->SetInOutPoint(10, 20);
    controller->SendSetPlayState(0.0, 15, true);
    EXPECT_FALSE(submitted());
    EXPECT_EQ(10, media->in);

    // Playing wraps inside the range and stays in it.
    controller->SendSetPlayState(1.0, 21, true);
    EXPECT_FALSE(submitted());
    EXPECT_EQ(10, media->frame);

    // A paused seek past either end is held at that end: the range and the edit stay (Home
    // and End keep the range the comment shows).
    controller->SendSetPlayState(0.0, 30, true);
    EXPECT_FALSE(submitted());
    EXPECT_EQ(20, media->frame);
    controller->SendSetPlayState(0.0, 0, true);
    EXPECT_FALSE(submitted());
    EXPECT_EQ(10, media->frame);
    EXPECT_EQ(10, media->in);
    EXPECT_EQ(20, media->out);

    // Without any range every change submits.
    controller->ClearInOutPoints();
    controller->SendSetPlayState(0.0, 40, true);
    EXPECT_TRUE(submitted());
    EXPECT_TRUE(cellsRefreshed());
    EXPECT_EQ(40, media->frame);
    settle();
    select();
    controller->SendSetPlayState(0.0, 45, true);
    EXPECT_TRUE(submitted());
    settle();

    // A hidden window's cells are not refreshed.
    window->hide();
    select();
    controller->SendSetPlayState(0.0, 50, true);
    EXPECT_TRUE(submitted());
    EXPECT_FALSE(cellsRefreshed());
}

TEST_F(MediaControllerPlayTest, SpeedChangesRefreshTheAnnotationsViewOnce) {
    MediaController* controller = GetMediaController();
    current(100);
    // There is no side panel here: only the one pending refresh is seen.

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 5; ++i) {
        controller->SendSetPlayState(i % 2, 10 + i, true);
    }
    EXPECT_TRUE(controller->speedChangeRefreshPending);
    while (timer.elapsed() < 900) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(controller->speedChangeRefreshPending);
}

TEST_F(MediaControllerPlayTest, VolumeAndAudioOffsetFollowTheOutputDevice) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    ApplicationState* state = GetApplicationState();

    controller->SetVolume(300);
    EXPECT_EQ(128, media->volume);
    controller->SetVolume(-4);
    EXPECT_EQ(0, media->volume);
    EXPECT_EQ(0, state->volume);

    controller->SetVolume(90);
    state->outputDeviceAudioOutput = 0;
    controller->SetOutputDeviceActive(true);
    EXPECT_TRUE(controller->IsDesktopAudioMuted());
    EXPECT_EQ(0, media->volume);
    EXPECT_EQ(90, state->volume);

    state->outputDeviceAudioOutput = 3;
    controller->SetOutputDeviceDelayInFrames(3);
    controller->SetAudioOffset(0.5);
    EXPECT_EQ(90, media->volume);
    EXPECT_DOUBLE_EQ(0.625, media->audioOffset);
    controller->SetOutputDeviceActive(false);
    EXPECT_DOUBLE_EQ(0.5, media->audioOffset);
}

TEST_F(MediaControllerPlayTest, AnArbitraryRateKeepsTheUnmodifiedSpeedAndSaysSo) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    QString message;
    GetServiceHooks().showOnScreenMessage = [&](const QString& text, int) { message = text; };
    controller->SendSetPlayState(1.0, 10, true);

    controller->SendSetArbitrarySpeed(12.0F);
    EXPECT_EQ(12.0F,
              GetPlaylistController()->GetMovie(controller->currentMovieId)->arbitraryPlaySpeed);
    EXPECT_EQ("Playspeed changed to 12 fps", message);
    // The play state is applied again with the speed the user had before the change, which
    // the item's rate now scales: 12 frames a second of a 24 fps item play at half speed.
    ASSERT_EQ(2U, media->playStates.size());
    EXPECT_EQ(0.5, media->playStates[1].first);
    EXPECT_EQ(10, media->playStates[1].second);
    EXPECT_DOUBLE_EQ(1.0, controller->GetUnmodifiedPlaySpeed());
    GetServiceHooks().showOnScreenMessage = nullptr;
}

TEST_F(MediaControllerPlayTest, PlayReadsTheItemsFrameRate) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    Movie* item = GetPlaylistController()->GetMovie(controller->currentMovieId);
    struct Case {
        float itemRate;   //!< the frame rate chosen for the 24 fps item; unset or no speed
        float multiplier; //!< the user's speed menu or shuttle
        double speed;
        double backEnd;
    };
    const Case cases[] = {
        {MovieUnsetValue, 1.0F, 1.0, 1.0},
        {12.0F, 1.0F, 1.0, 0.5},
        {48.0F, 1.0F, -1.0, -2.0},
        {12.0F, 2.0F, 1.0, 1.0},
        {30.0F, 1.0F, 0.0, 0.0},
        // A rate that is no speed leaves the media at its own.
        {0.0F, 1.0F, 1.0, 1.0},
        {-24.0F, 1.0F, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemRate);
        item->arbitraryPlaySpeed = c.itemRate;
        controller->playbackRate = c.multiplier;
        controller->SendSetPlayState(c.speed, 50, true);
        EXPECT_DOUBLE_EQ(c.backEnd, media->speed);
        // What the play state was given comes back without the rate and the multiplier, so a
        // scrub or seek that re-sends it keeps the speed.
        EXPECT_DOUBLE_EQ(c.speed, controller->GetUnmodifiedPlaySpeed());
        controller->SendSetPlayState(controller->GetUnmodifiedPlaySpeed(), 60, true);
        EXPECT_DOUBLE_EQ(c.backEnd, media->speed);
    }
    controller->playbackRate = 1.0F;
}

TEST_F(MediaControllerPlayTest, TrackingPagesGetThePlayStateAsOneJsonLine) {
    MediaController* controller = GetMediaController();
    RecordingMedia* media = current(100);
    std::vector<std::string> scripts;
    const auto both = [&](std::string& id) {
        scripts = {controller->OrvanePlayStateScript(id),
                   controller->OrvanePlayListChangeScript(id, MovieIndex_Invalid, 0)};
    };
    media->frame = 36;
    std::string id = "ver-42";
    both(id);
    EXPECT_EQ("playStateChanged('{\"assetId\": \"ver-42\", \"number\": 36, \"time\": 1.500000, "
              "\"type\": \"video\", \"frameRate\": 24}')",
              scripts[0]);
    EXPECT_EQ("playlistChange(\"ver-42\")", scripts[1]);

    // An id from outside stays inside its literal, and the state still reads as JSON.
    std::string hostile = "x'); alert(1); ('\"\\";
    both(hostile);
    const std::string& state = scripts[0];
    ASSERT_EQ(0U, state.rfind("playStateChanged('", 0));
    std::string literal = state.substr(18, state.size() - 20);
    std::string json;
    for (size_t i = 0; i < literal.size(); ++i) {
        ASSERT_NE('\'', literal[i]) << "unescaped quote ends the literal";
        if ('\\' == literal[i]) {
            ++i;
        }
        json += literal[i];
    }
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    EXPECT_EQ(QString::fromStdString(hostile), object["assetId"].toString());
    EXPECT_EQ("playlistChange(\"x'); alert(1); ('\\\"\\\\\")", scripts[1]);
}

TEST_F(MediaControllerPlayTest, WithoutABackEndTheAccessorsAnswerDefaults) {
    MediaController* controller = GetMediaController();
    EXPECT_EQ(-1, controller->GetCurrentFrame());
    EXPECT_EQ(-1, controller->GetNumberOfFrames());
    EXPECT_EQ(-1, controller->GetInPoint());
    EXPECT_EQ(0.0, controller->GetPlaySpeed());
    EXPECT_FALSE(controller->IsMediaPlaying());
    EXPECT_EQ(-1.0, controller->GetTimeScale());
    EXPECT_EQ(0, controller->GetMediaWidth());
    EXPECT_EQ(-1, controller->GetActiveLayer());

    // The current item still records the frame it was asked for.
    Movie* movie = GetPlaylistController()->NewMovie("/media/gone.mov");
    controller->currentMovieId = movie->id;
    controller->SendSetPlayState(0.0, 17, true);
    EXPECT_EQ(17, movie->lastDisplayedFrame);
}

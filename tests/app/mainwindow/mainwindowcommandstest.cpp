// The main window's keys and its playback and view commands, driven through the window with a
// back end that keeps what the media controller gives it.

#include "tests/app/mainwindow/windowtestenvironment.h"
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/reviewsync/reviziz.h"
#include "tests/app/support/reviewsyncsent.h"
#include "app/session/vexa.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewerlinks.h"

#include "ui_mainwindow.h"
#include "tests/app/session/vexasentrecorder.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

//! Plays nothing, but keeps the play state, range, loop mode and layer it is given, and writes
//! the in and out points into its item as the engine back end does.
class CommandMedia : public MediaNULL {
public:
    // Unlike the base class, reports a length, so that commands bounded by the clip, such as going
    // to its end, have a range to work in.
    int Media_GetNumberOfFrames() override { return frames; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    double Media_GetTimeScale() override { return 24.0; }
    // The play state arrives together with a frame. Keeping both lets a test see that playback
    // started from the frame where the item stood.
    void Media_SetPlayState(double value, int index) override {
        speed = value;
        frame = index;
    }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    double Media_GetPlaySpeed() override { return speed; }
    // Stores the value and returns the same one, so the caller is told that the requested mode
    // took effect.
    bool Media_SetLooping(bool value) override { return looping = value; }
    bool Media_IsLooping() override { return looping; }
    bool Media_SetPingPong(bool value) override { return pingPong = value; }
    bool Media_IsPingPonging() override { return pingPong; }
    // Setting one point keeps the other. From no range, frame 10 gives (10, -1), and an out point
    // at frame 20 then gives (10, 20).
    void Media_SetInPoint() override { store(frame, out); }
    void Media_SetOutPoint() override { store(in, frame); }
    void Media_SetInOutPoint(int a, int b) override { store(a, b); }
    int Media_GetInPoint() override { return in; }
    int Media_GetOutPoint() override { return out; }
    // -1 stands for a point that is not set.
    void Media_ClearInOutPoints() override { store(-1, -1); }
    std::vector<std::string> Media_GetLayerNames() override { return layers; }
    void Media_SetLayer(int value) override { layer = value; }
    bool Media_HasAudioTrack() override { return true; }
    bool Media_HasVideoTrack() override { return !audioOnly; }
    int Media_GetWidth() override { return 3840; }
    int Media_GetHeight() override { return 2160; }

    // Writes the points to the fake and to the playlist item, as the window reads them from the
    // item. movieId must name an item of the playlist, because the lookup result is used without a
    // check.
    void store(int a, int b) {
        in = a;
        out = b;
        Movie* movie = GetPlaylistController()->GetMovie(movieId);
        movie->inPoint = in;
        movie->outPoint = out;
    }

    // Frames count from 0, so the last one is 999.
    int frames = 1000;
    // Starts well away from both ends, so that steps either way are not limited by the clip.
    int frame = 100;
    // 0 means paused and a negative value means playing backwards.
    double speed = 0.0;
    int in = -1;
    int out = -1;
    bool looping = false;
    bool pingPong = false;
    std::vector<std::string> layers;
    int layer = -1;
    // Separate from the flag of the same name on Movie. Stepping and flipping are tested through
    // the item's flag, the time display through this one.
    bool audioOnly = false;
};

// The controllers, hooks and state are globals. Renewing them before and after a test keeps one
// test's item, rate or hooks out of the next.
void resetServices() {
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    ResetCompareControllerForTests();
    ResetVexaForTests();
    ResetRevizizForTests();
    ResetDisplayStoreForTests();
    ResetMediaControllerHooksForTests();
    ResetPlaylistHooksForTests();
    ResetViewerLinksForTests();
    ResetApplicationHooksForTests();
    ResetApplicationStateForTests();
    // This hook captures the fixture and so must not stay installed after the fixture has gone.
    GetServiceHooks().showOnScreenMessage = nullptr;
}

// Gives a test a real window with one current item, a back end that records, and a recorder for
// the review sync. The window works on these as if the item had been opened, though no media file
// is read.
class MainWindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that the window is built against new services and not against those of
        // the test before.
        resetServices();
        // The window starts analytics and the update check: both go to a closed local port.
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        window = std::make_unique<MainWindow>();
        // Installed after the window has been made, so messages holds only what the test's own
        // commands show.
        GetServiceHooks().showOnScreenMessage = [this](const QString& text, int id) {
            messages.push_back(text);
            messageIds.push_back(id);
        };
        movie = GetPlaylistController()->NewMovie("/media/first.mov");
        // Given to the media controller as its current media; the fixture keeps a plain pointer
        // for its checks and does not delete it.
        media = new CommandMedia;
        // Needed before any in or out point is set, since the back end finds the item to write to
        // by this id.
        media->movieId = movie->id;
        MediaController* controller = GetMediaController();
        controller->currentMedia = media;
        controller->currentMovieId = movie->id;
        review = std::make_unique<ReviewSyncSent>();
        // The menus follow the current item at the window's next refresh: now.
        window->UpdateMenuItems();
    }

    // The window goes first, as it still works with the services; the review recorder follows, and
    // only then are the services themselves renewed.
    void TearDown() override {
        window.reset();
        review.reset();
        resetServices();
    }

    // sendEvent delivers at once and straight to the receiver, so the result can be checked on the
    // next line. It does not go through keyboard focus or Qt's shortcut handling; only the
    // window's own key handling is tested.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               QObject* receiver = nullptr) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(receiver ? receiver : window.get(), &event);
    }

    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(window.get(), &event);
    }

    std::vector<std::string> sentToReview() { return review->atoms(); }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ReviewSyncSent> review;
    // Plain pointers for the checks, good until TearDown renews the services.
    Movie* movie = nullptr;
    CommandMedia* media = nullptr;
    std::vector<QString> messages;
    std::vector<int> messageIds;
};

} // namespace

// Calls the static speed function alone, with no window. Moving up or down goes to the
// neighbouring ladder value, and there is no 0 on the ladder: from -1 the next value up is 1.
TEST(MainWindowShuttle, JAndLStepAlongTheSpeedLadder) {
    struct Case {
        float rate;
        bool playing;
        bool up;
        float expected;
    };
    const Case cases[] = {
        // L
        {-4.0F, false, true, 1.0F},  // paused at a rate at most 1: normal speed
        {1.0F, false, true, 1.0F},   //
        {-4.0F, true, true, -2.0F},  // playing: one step up
        {-1.25F, true, true, -1.0F}, //
        {-1.0F, true, true, 1.0F},   // over the gap at 0
        {1.75F, true, true, 2.0F},   //
        {2.0F, false, true, 4.0F},   // paused above 1: one step up
        {16.0F, true, true, 16.0F},  // the top stays
        // J
        {1.0F, false, false, -1.0F},   // paused at a rate at least 1: backwards at normal speed
        {2.0F, false, false, -1.0F},   //
        {1.0F, true, false, -1.0F},    // playing: one step down, over the gap
        {-4.0F, true, false, -8.0F},   //
        {1.25F, true, false, 1.0F},    //
        {-16.0F, true, false, -16.0F}, // the bottom stays
        // Rates off the ladder (the speed menu's 0.25, 0.5, 0.75) go to the nearest ladder
        // value in the key's direction, not to either end.
        {0.5F, true, true, 1.0F},
        {0.5F, true, false, -1.0F},
        {0.75F, false, false, -1.0F},
        {0.25F, false, true, 1.0F},
        {3.0F, true, true, 4.0F},
        {3.0F, true, false, 2.0F},
        {-3.0F, true, false, -4.0F},
    };
    for (const Case& c : cases) {
        // Names the rate, state and key of the failing row, since the comparison by itself would
        // show only two numbers.
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << (c.playing ? " playing" : " paused")
                                        << (c.up ? " L" : " J"));
        EXPECT_EQ(c.expected, MainWindow::ShuttleSpeed(c.rate, c.playing, c.up));
    }
}

// Follows one chain of key presses, so each step builds on the rate that the one before left
// behind.
TEST_F(MainWindowCommands, TheShuttleKeysSetTheRatePlayAndTellTheReview) {
    press(Qt::Key_J);
    EXPECT_EQ(-1.0F, GetMediaController()->playbackRate);
    EXPECT_EQ(-1.0, media->speed) << "J from a pause plays backwards";
    EXPECT_EQ(100, media->frame) << "from the current frame";
    press(Qt::Key_J);
    EXPECT_EQ(-1.25, media->speed);
    // Starting at -1.25 the three presses give -1, then 1 over the gap, then 1.25.
    press(Qt::Key_L);
    press(Qt::Key_L);
    press(Qt::Key_L);
    EXPECT_EQ(1.25F, GetMediaController()->playbackRate);
    EXPECT_EQ(1.25, media->speed);
    ASSERT_EQ(5U, messages.size());
    EXPECT_EQ("Speed: -x1", messages[0]);
    EXPECT_EQ("Speed: -x1.25", messages[1]);
    EXPECT_EQ("Speed: x1.25", messages[4]);
    // The same message id is used throughout, so a quick run of presses shows one changing message
    // and not a pile of five.
    EXPECT_EQ(std::vector<int>(5, 1), messageIds) << "each replaces the one before";
    EXPECT_TRUE(review->sent("playbackRate 1.25"));

    // K goes back to normal speed and toggles play: here it pauses.
    messages.clear();
    // The rate is 1.25 and the item is playing, so both effects show: the rate returns to 1 with a
    // message, and the speed drops to 0.
    press(Qt::Key_K);
    EXPECT_EQ(1.0F, GetMediaController()->playbackRate);
    EXPECT_EQ(0.0, media->speed);
    ASSERT_EQ(1U, messages.size());
    EXPECT_EQ("Speed: x1", messages[0]);
    // At rate 1 K only toggles play.
    press(Qt::Key_K);
    EXPECT_EQ(1.0, media->speed);
    EXPECT_EQ(1U, messages.size());
    // Space toggles play as K does at normal speed, here from playing to paused.
    press(Qt::Key_Space);
    EXPECT_EQ(0.0, media->speed);
}

// With no item to act on, the keys must change neither the rate nor the play state.
TEST_F(MainWindowCommands, WithoutACurrentItemThePlaybackKeysAreNotHandled) {
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    // Given to the handler directly, because its return value is wanted: false says that the key
    // was not used here.
    QKeyEvent j(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier);
    EXPECT_FALSE(window->keyPressPlayControlEvent(&j));
    press(Qt::Key_L);
    EXPECT_EQ(1.0F, GetMediaController()->playbackRate);
    EXPECT_EQ(0.0, media->speed);
}

// Covers two tests with different rules. The one for key sequences accepts a listed key only
// without modifiers; the one for key events is more lenient, as the second table shows.
TEST_F(MainWindowCommands, HotKeyTestsTakeTheBareKeysOnly) {
    for (const Qt::Key key :
         {Qt::Key_Space, Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_PageUp, Qt::Key_PageDown,
          Qt::Key_Left, Qt::Key_Right, Qt::Key_BracketLeft, Qt::Key_BracketRight}) {
        QKeySequence bare(key);
        EXPECT_TRUE(MainWindow::IsKeySequenceHotKey(bare)) << bare.toString().toStdString();
        QKeySequence shifted(QKeyCombination(Qt::ShiftModifier, key));
        EXPECT_FALSE(MainWindow::IsKeySequenceHotKey(shifted)) << shifted.toString().toStdString();
    }
    QKeySequence other(Qt::Key_A);
    EXPECT_FALSE(MainWindow::IsKeySequenceHotKey(other));

    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool hotKey;
    };
    // For key events J and the arrows count with Shift or Control held. The page keys are
    // stricter: they count bare or with Meta alone, but not with Shift or with Meta and Control
    // together.
    const Case cases[] = {
        {Qt::Key_J, Qt::ShiftModifier, true},
        {Qt::Key_Left, Qt::ControlModifier, true},
        {Qt::Key_PageUp, Qt::NoModifier, true},
        {Qt::Key_PageUp, Qt::MetaModifier, true},
        {Qt::Key_PageUp, Qt::ShiftModifier, false},
        {Qt::Key_PageDown, Qt::MetaModifier | Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        // The event is only inspected, never sent, so no window command runs.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(c.hotKey, MainWindow::IsKeyEventHotKey(&event))
            << QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString().toStdString();
    }
}

// For audio the step is a quarter of the frame rate cut to whole frames: 48 / 4 = 12 leads from
// 100 to 112 or 88, and 30 / 4 = 7.5 becomes 7. Other items move by one frame whatever their rate.
TEST(MainWindowStepping, AudioOnlyItemsStepAQuarterOfASecond) {
    EXPECT_EQ(112, MainWindow::StepTargetFrame(100, true, true, 48.0));
    EXPECT_EQ(88, MainWindow::StepTargetFrame(100, false, true, 48.0));
    EXPECT_EQ(107, MainWindow::StepTargetFrame(100, true, true, 30.0)) << "7.5 is cut to 7";
    EXPECT_EQ(101, MainWindow::StepTargetFrame(100, true, false, 48.0));
    EXPECT_EQ(99, MainWindow::StepTargetFrame(100, false, false, 30.0));
}

TEST_F(MainWindowCommands, ArrowKeysButtonsAndTheTimelineSliderStepAndPause) {
    // Set to playing, so that the pause caused by the step can be seen.
    media->speed = 1.0;
    press(Qt::Key_Right);
    EXPECT_EQ(101, media->frame);
    EXPECT_EQ(0.0, media->speed) << "a step pauses";
    // Arrow keys on the number pad carry this modifier, which must not count as a held key.
    press(Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(100, media->frame);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(100, media->frame) << "only without a modifier";

    // From here on the item steps as audio, by the rate stored in the item and not the 24 that the
    // back end reports. At 48 the step is 12 frames; at 30 it is 7, which leads from 112 back to
    // 105.
    movie->audioOnly = true;
    movie->fps = 48.0F;
    window->ui->stepForwardButton->click();
    EXPECT_EQ(112, media->frame);
    movie->fps = 30.0F;
    window->ui->stepBackButton->click();
    EXPECT_EQ(105, media->frame);

    // The slider hands the key to the window instead of moving.
    const int value = window->ui->timelineSlider->value();
    // Sent to the slider this time. The item moves from 105 to 112 while the slider's own value
    // stays, which shows that the window took the key and the slider did not act on it.
    press(Qt::Key_Right, Qt::NoModifier, window->ui->timelineSlider);
    EXPECT_EQ(112, media->frame);
    EXPECT_EQ(value, window->ui->timelineSlider->value());

    // Goes to the last frame, 1000 - 1; the audio step size set above plays no part.
    window->ui->actionGoto_End->trigger();
    EXPECT_EQ(999, media->frame);
    window->ui->actionGoto_Start->trigger();
    EXPECT_EQ(0, media->frame);
}

// Two items are enough to show the wrap. Page down goes from the first to the second and then
// round to the first; page up from the first goes round to the second.
TEST_F(MainWindowCommands, PageKeysMoveThroughThePlaylistWithWrapAround) {
    Movie* second = GetPlaylistController()->NewMovie("/media/second.mov");
    std::vector<unsigned int> shown;
    for (const auto& [key, modifiers] :
         {std::pair<int, Qt::KeyboardModifiers>{Qt::Key_PageDown, {}},
          {Qt::Key_PageDown, {}},
          {Qt::Key_PageUp, {}},
          {Qt::Key_PageUp, Qt::ShiftModifier}}) {
        press(key, modifiers);
        // The current item is noted after each key, so a wrong move shows up at the press that
        // caused it.
        shown.push_back(GetMediaController()->currentMovieId);
    }
    // Shift with a page key is no playlist move.
    EXPECT_EQ((std::vector<unsigned int>{second->id, movie->id, second->id, second->id}), shown);
}

TEST_F(MainWindowCommands, BracketsHalveAndDoubleTheLineWidthWithinItsRange) {
    // A reference into the application state: assigning to it below sets the width that the next
    // key press starts from.
    int& width = GetApplicationState()->lineWidth;
    struct Case {
        int key;
        int before;
        int after;
    };
    // Halving is whole-number division, so 3 becomes 1, and 1 stays 1 instead of falling to 0.
    // Doubling stops at 64.
    const Case cases[] = {{Qt::Key_BracketLeft, 3, 1},
                          {Qt::Key_BracketRight, 3, 6},
                          {Qt::Key_BracketLeft, 1, 1},
                          {Qt::Key_BracketRight, 64, 64},
                          {Qt::Key_BracketRight, 16, 32}};
    for (const Case& c : cases) {
        width = c.before;
        press(c.key);
        EXPECT_EQ(c.after, width) << c.before;
    }
    // The last row leaves the width at 32, so the menu must have moved its check mark from 16 to
    // 32.
    EXPECT_TRUE(window->ui->action_line32->isChecked());
    EXPECT_FALSE(window->ui->action_line16->isChecked());
}

// In compare mode the control key shows the wipe handle while it is held and the arrows still
// step, but other keys such as the brackets are not acted on.
TEST_F(MainWindowCommands, CompareModeTakesControlAndArrowsOnly) {
    CompareController* compare = GetCompareController();
    compare->compareEnabled->setIfChanged(true);
    vl::timeline::CompareOptions options;
    options.mode = vl::timeline::CompareMode::Wipe;
    compare->compareOptions->setIfChanged(options);
    // The rest means nothing unless both the switch and the wipe option have taken effect.
    ASSERT_TRUE(compare->InCompareMode());

    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(compare->showWipeHandle);
    release(Qt::Key_Control);
    EXPECT_FALSE(compare->showWipeHandle);

    press(Qt::Key_Right);
    EXPECT_EQ(101, media->frame);
    const int width = GetApplicationState()->lineWidth;
    // Outside compare mode this key would double the line width; here the width must stay.
    press(Qt::Key_BracketRight);
    EXPECT_EQ(width, GetApplicationState()->lineWidth);
}

// Loop, ping-pong and once exclude one another. The test reaches them by menu action, button,
// number and action group, and checks the state, the check marks and what is sent.
TEST_F(MainWindowCommands, LoopModesCheckTheirActionAndStyleTheLoopButton) {
    VexaSentRecorder sent;
    ApplicationState* state = GetApplicationState();
    window->ui->actionPing_Pong->trigger();
    EXPECT_TRUE(state->pingPong);
    EXPECT_FALSE(state->loop);
    EXPECT_TRUE(media->pingPong);
    // Switching loop on must also switch ping-pong off, both in the state and in the menu.
    window->ui->actionLoop->trigger();
    EXPECT_TRUE(state->loop);
    EXPECT_FALSE(state->pingPong);
    EXPECT_TRUE(window->ui->actionLoop->isChecked());
    EXPECT_FALSE(window->ui->actionPing_Pong->isChecked());
    EXPECT_FALSE(window->ui->actionOnce->isChecked());
    EXPECT_TRUE(window->ui->loopButton->styleSheet().contains("rgb(71,71,71)"));

    // With loop on, the button turns it off, which leaves the mode at once.
    window->ui->loopButton->click();
    EXPECT_FALSE(state->loop);
    EXPECT_FALSE(media->looping);
    EXPECT_TRUE(window->ui->actionOnce->isChecked());
    EXPECT_FALSE(window->ui->actionLoop->isChecked());
    EXPECT_TRUE(window->ui->loopButton->styleSheet().contains("rgb(55,55,55)"));
    // Only the loop action and the loop button have sent something; the ping-pong action before
    // them sent nothing to the review sync.
    EXPECT_EQ((std::vector<std::string>{"shouldLoop true", "shouldLoop false"}), sentToReview());

    // The side panel's numbering differs from the group's positions.
    window->setLoopMode(0);
    // By number, 0 gives ping-pong, 1 gives once, and 7 ends up as loop.
    EXPECT_TRUE(state->pingPong);
    window->setLoopMode(1);
    EXPECT_FALSE(state->pingPong || state->loop);
    window->setLoopMode(7);
    EXPECT_TRUE(state->loop);

    // A group unknown to the window, holding two actions with no data. The handler must still find
    // the mode, and it does so too for the last action, which belongs to no group and carries only
    // its text.
    QActionGroup group(nullptr);
    QAction* once = group.addAction("Once");
    QAction* loop = group.addAction("Loop");
    window->playbackActionGroup_triggered(once);
    EXPECT_FALSE(state->loop || state->pingPong);
    window->playbackActionGroup_triggered(loop);
    EXPECT_TRUE(state->loop);
    QAction loose("Ping Pong");
    window->playbackActionGroup_triggered(&loose);
    EXPECT_TRUE(state->pingPong);

    // The product's own session hears of ping-pong and once, not of the loop button.
    GetVexa()->inSession = true;
    // The session is flagged only now, so the mode changes above are not in the list. A single
    // trigger of once sends two commands, one for ping-pong and one for the loop.
    window->ui->actionOnce->trigger();
    EXPECT_EQ((std::vector<std::string>{"PingPong", "Loop"}), sent.commands());
}

// The points reach the item through the back end, and the messages are built afterwards, so they
// tell the range as the item then has it.
TEST_F(MainWindowCommands, InAndOutPointsAreSentAsTheItemHasThem) {
    media->frame = 10;
    window->ui->actionSet_In_Point->trigger();
    media->frame = 20;
    window->ui->actionSet_Out_Point->trigger();
    EXPECT_EQ(10, movie->inPoint);
    EXPECT_EQ(20, movie->outPoint);
    window->ui->actionClear_In_Out_Points->trigger();
    EXPECT_EQ(-1, movie->inPoint);
    // A range puts the segment first; the cleared range sends the time, then the editing mark.
    EXPECT_EQ((std::vector<std::string>{"currentSegment", "targetTime", "currentSegment",
                                        "targetTime", "targetTime", "currentSegment"}),
              review->names());
    // The very last message is the editing mark without any range, as the range has just been
    // cleared.
    EXPECT_EQ("currentSegment {\"editing\":true}", sentToReview().back());

    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    // Emptied first, so that a message from the earlier commands is not taken for one sent without
    // an item.
    review->texts.clear();
    window->ui->actionSet_In_Point->trigger();
    EXPECT_TRUE(sentToReview().empty()) << "nothing without an item";
}

TEST_F(MainWindowCommands, SpeedMenuKeepsTheDirectionAndChecksItsEntry) {
    // A small menu takes the place of the window's own, which fixes the positions used below: 1 is
    // 0.5, 2 is 1 and 3 is 2. The handler reads the speed from the action's data.
    auto* menu = new QMenu(window.get());
    for (const float speed : {0.25F, 0.5F, 1.0F, 2.0F}) {
        QAction* action = menu->addAction(QString::number(static_cast<double>(speed)));
        action->setCheckable(true);
        action->setData(speed);
    }
    window->ui->toolButton_speed->setMenu(menu);

    // Paused: the rate and the checks change, playback does not.
    window->onPlaybackSpeedChange(menu->actions()[1]);
    EXPECT_EQ(0.5F, GetMediaController()->playbackRate);
    EXPECT_EQ(0.0, media->speed);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_FALSE(menu->actions()[2]->isChecked());

    // Playing backwards stays backwards at the new speed.
    press(Qt::Key_J);
    // Makes sure the item really runs backwards, or the sign kept in the next step would prove
    // nothing.
    ASSERT_LT(media->speed, 0.0);
    messages.clear();
    review->texts.clear();
    // The menu gives only the size of the speed. The back end gets -2, keeping the direction,
    // while the message and the review sync get 2 without a sign.
    window->PlaybackSpeedChange(2.0F);
    EXPECT_EQ(-2.0, media->speed);
    ASSERT_EQ(1U, messages.size());
    EXPECT_EQ("Speed: x2", messages[0]);
    EXPECT_TRUE(menu->actions()[3]->isChecked());
    EXPECT_TRUE(review->sent("playbackRate 2"));

    // The speed in effect sends and shows nothing.
    messages.clear();
    review->texts.clear();
    // The same request again: the size already matches, so it has to be dropped before anything is
    // shown or sent.
    window->PlaybackSpeedChange(2.0F);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sentToReview().empty());
}

// A static calculation from the screen, the window's position, the media size and the scale. The
// scaled media height has 120 added to it, and the result is raised to the minimum or held to the
// screen.
TEST(MainWindowResize, TheWindowFitsTheMediaInsideTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize minimum(1200, 550);
    // Double Size of 3840x2160 gives one pixel less than the screen each way, inside it.
    const QRect big = MainWindow::ResizedClientGeometry(screen, QPoint(100, 50), 0,
                                                        QSize(3840, 2160), 2.0F, 120, minimum);
    // 3840 x 2160 doubled is far larger than the screen, so the size is held to 1919 x 1079.
    // Placed at (1, 1), its last pixel is (1919, 1079), which is also the screen's last one.
    EXPECT_EQ(QRect(1, 1, 1919, 1079), big);
    EXPECT_TRUE(screen.contains(big));
    // Small media: at least the window's minimum size, where the window is.
    EXPECT_EQ(QRect(100, 50, 1200, 550),
              MainWindow::ResizedClientGeometry(screen, QPoint(100, 50), 0, QSize(640, 360), 1.0F,
                                                120, minimum));
    // A window that would pass the right or bottom edge moves inside the screen.
    const QRect half = MainWindow::ResizedClientGeometry(screen, QPoint(900, 500), 30,
                                                         QSize(1920, 800), 0.5F, 120, minimum);
    // Half of 1920 x 800 is 960 x 400. With 120 added the height is 520, so both sides are raised
    // to the minimum of 1200 x 550. From x 900 that would end at 2100, so x moves back to 1920 -
    // 1200 = 720.
    EXPECT_EQ(QRect(720, 500 + 30, 1200, 550), half);
    // At scale 1 neither side needs the minimum: 1600 wide and 800 + 120 = 920 high. The x
    // position becomes 1920 - 1600 = 320.
    const QRect moved = MainWindow::ResizedClientGeometry(screen, QPoint(900, 700), 30,
                                                          QSize(1600, 800), 1.0F, 120, minimum);
    EXPECT_EQ(QRect(320, 160 + 30, 1600, 920), moved);
}

// With the 360 view on, a size command does not resize the window, but it still ends the
// one-to-one display in both the state and the menu.
TEST_F(MainWindowCommands, WindowSizesWithThe360ViewOnOnlyClearOneToOne) {
    ApplicationState* state = GetApplicationState();
    state->video360Enabled = true;
    state->renderFrameNonScaled = true;
    window->ui->actionRender_non_scaled_1_1->setChecked(true);
    const QRect before = window->geometry();
    window->ui->actionDouble_Size->trigger();
    EXPECT_EQ(before, window->geometry());
    EXPECT_FALSE(state->renderFrameNonScaled);
    EXPECT_FALSE(window->ui->actionRender_non_scaled_1_1->isChecked());

    // The one-to-one display can be switched on again while the 360 view stays on.
    window->ui->actionRender_non_scaled_1_1->trigger();
    EXPECT_TRUE(state->renderFrameNonScaled);
    EXPECT_TRUE(window->ui->actionRender_non_scaled_1_1->isChecked());
}

TEST_F(MainWindowCommands, LayersWrapAroundAndAreSentToTheSession) {
    VexaSentRecorder sent;
    media->layers = {"rgba", "diffuse", "specular"};
    // Starts on the last of the three layers, so next goes round to 0 and previous goes round from
    // 0 back to 2.
    movie->layer = 2;
    GetVexa()->inSession = true;
    window->ui->actionNext_Layer->trigger();
    EXPECT_EQ(0, movie->layer);
    EXPECT_EQ(0, media->layer);
    window->ui->actionPrevious_Layer->trigger();
    EXPECT_EQ(2, movie->layer);
    EXPECT_EQ(2, media->layer);
    EXPECT_EQ((std::vector<std::string>{"Layer", "Layer"}), sent.commands());

    // Media without layers has none to go to.
    media->layers.clear();
    // With an empty list there is nothing to wrap around in; the item's layer has to stay at 2.
    window->ui->actionPrevious_Layer->trigger();
    EXPECT_EQ(2, movie->layer);
}

// Both flags sit on the item, and a change is told to the review sync and marks the drawings as
// changed.
TEST_F(MainWindowCommands, FlipAndFlopRefuseAudioOnlyItems) {
    window->ui->actionFlip->trigger();
    window->ui->actionFlop->trigger();
    EXPECT_TRUE(movie->flipped);
    EXPECT_TRUE(movie->flopped);
    EXPECT_TRUE(GetDisplayStore()->changed) << "every drawing repaints";
    EXPECT_EQ((std::vector<std::string>{"flip true", "flop true"}), sentToReview());

    movie->audioOnly = true;
    // Being checkable, the action checks itself when triggered. The refusal must take that mark
    // off again, or the menu would show a flip that did not happen.
    window->ui->actionFlip->setCheckable(true);
    window->ui->actionFlip->trigger();
    EXPECT_TRUE(movie->flipped) << "unchanged";
    EXPECT_FALSE(window->ui->actionFlip->isChecked());
}

TEST_F(MainWindowCommands, ColourSettingsCopyAndPasteBetweenItems) {
    VexaSentRecorder sent;
    // Copied unapplied, so that the enable action below switches the grading on.
    movie->colour.apply = false;
    // Paste depends on something having been copied, and the menus show that only after they have
    // been brought up to date.
    window->UpdateColourChannelMenus();
    EXPECT_FALSE(window->ui->actionPaste_Colour_Settings->isEnabled()) << "nothing copied yet";
    // Channel value 2 is the one whose menu entry is the green channel, as the check after the
    // copy shows.
    movie->colour.activeChannels = 2;
    movie->colour.invert = true;
    movie->colour.gamma = 1.5F;
    window->ui->actionCopy_Colour_Settings->trigger();
    EXPECT_TRUE(window->ui->actionPaste_Colour_Settings->isEnabled());
    EXPECT_TRUE(window->ui->actionGreenChannel->isChecked());
    EXPECT_TRUE(window->ui->actionInvertChannel->isChecked());

    Movie* second = GetPlaylistController()->NewMovie("/media/second.mov");
    // The second item is made current by hand, in the controller and in the back end, so both
    // refer to the item that the paste is meant for.
    GetMediaController()->currentMovieId = second->id;
    media->movieId = second->id;
    // The session starts after the copy, as its host. The two commands expected below come from
    // the paste and from switching the grading on.
    GetVexa()->inSession = true;
    GetVexa()->owner = true;
    window->ui->actionPaste_Colour_Settings->trigger();
    EXPECT_EQ(2, second->colour.activeChannels);
    EXPECT_EQ(1.5F, second->colour.gamma);
    window->ui->actionEnable_ColourSettings->trigger();
    EXPECT_TRUE(second->colour.apply);
    EXPECT_EQ((std::vector<std::string>{"ColourSettings", "ColourSettings"}), sent.commands());

    // A guest without control may not change colours.
    // The host keeps the control: only a host may set the guests' permissions.
    GetApplicationState()->SetGuestCanControl(false);
    // Taken away only after the permission has been set, since that needs the host. The window now
    // belongs to a guest without control, and its colour actions must be disabled.
    GetVexa()->owner = false;
    window->UpdateColourChannelMenus();
    EXPECT_FALSE(window->ui->actionCopy_Colour_Settings->isEnabled());
    EXPECT_FALSE(window->ui->actionRedChannel->isEnabled());
    // Without a current item the channel marks are cleared too, instead of still showing those of
    // the last item.
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    window->UpdateColourChannelMenus();
    EXPECT_FALSE(window->ui->actionGreenChannel->isChecked());
}

// Shows that paste, copy and next layer each hold the playlist lock for their whole change, by
// letting a worker alter the item while the command is already waiting.
TEST_F(MainWindowCommands, ColourAndLayerCommandsWaitForThePlaylistLock) {
    media->layers = {"rgba", "diffuse", "specular"};
    // A worker holds the lock while it changes the item; the command comes after it, not
    // between, so it sees and keeps the worker's change.
    const auto afterWorker = [](const std::function<void()>& change, QAction* command) {
        std::atomic<bool> holding{false};
        std::thread worker([&] {
            std::lock_guard<std::recursive_mutex> lock(GetPlaylistController()->GetMutex());
            holding = true;
            // Sleeps with the lock held before making the change. A command that did not wait
            // would run in this time, work on the old value and fail the checks below.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            change();
        });
        // Waits until the worker has the lock; otherwise the command could run before it and the
        // order would be left to chance.
        while (!holding) {
            std::this_thread::yield();
        }
        command->trigger();
        // Joined before returning, because the worker uses references to this call's variables and
        // the checks that follow read what it wrote.
        worker.join();
    };

    // Paste: the worker's value is overwritten by the clipboard, not the other way round.
    movie->colour.gamma = 1.5F;
    window->ui->actionCopy_Colour_Settings->trigger();
    // The worker sets 9 and the paste then puts 1.5 over it. A paste that did not wait would come
    // first and leave 9.
    afterWorker([this] { movie->colour.gamma = 9.0F; }, window->ui->actionPaste_Colour_Settings);
    EXPECT_EQ(1.5F, movie->colour.gamma);

    // Copy: the clipboard takes the worker's value.
    afterWorker([this] { movie->colour.gamma = 4.0F; }, window->ui->actionCopy_Colour_Settings);
    // Set to another value, so that the 4 found after the paste can only have come from the
    // clipboard.
    movie->colour.gamma = 0.0F;
    window->ui->actionPaste_Colour_Settings->trigger();
    EXPECT_EQ(4.0F, movie->colour.gamma);

    // Next layer: one on from the layer the worker set.
    movie->layer = 0;
    // The worker moves the layer from 0 to 1 and the command goes on to 2. Without waiting, the
    // command would step from 0 and the worker's 1 would stand at the end.
    afterWorker([this] { movie->layer = 1; }, window->ui->actionNext_Layer);
    EXPECT_EQ(2, movie->layer);
}

// The first four entries are styles whose number is their position; the fifth opens the settings
// and must leave the style as it is.
TEST_F(MainWindowCommands, TheTimeDisplayMenuSetsTheStyleButNotForAudioOnlyMedia) {
    QActionGroup* group = window->makeTimecodeMenuActionGroup();
    ASSERT_EQ(5, group->actions().size());
    QStringList texts;
    for (QAction* action : group->actions()) {
        texts << action->text();
        // The text has just been added, so its position is the list's size less one. An entry's
        // data must match it, because that number becomes the style.
        EXPECT_EQ(texts.size() - 1, action->data().toInt());
    }
    EXPECT_EQ((QStringList{"Frames", "Time", "Timecode", "Feet", "Timecode Settings"}), texts);

    ApplicationState* state = GetApplicationState();
    state->timeCodeStyle = 2;
    group->actions()[3]->trigger();
    EXPECT_EQ(3, state->timeCodeStyle);
    group->actions()[4]->trigger();
    EXPECT_EQ(3, state->timeCodeStyle) << "the settings entry opens a dialog";

    // Set on the back end and not on the item: the menu asks the media whether it has video before
    // it changes the style.
    media->audioOnly = true;
    group->actions()[0]->trigger();
    EXPECT_EQ(3, state->timeCodeStyle);
}

// In full screen the window itself matches key presses with its menu shortcuts; a disabled action
// must not run, and outside full screen the matching stops.
TEST_F(MainWindowCommands, InFullScreenTheKeysReachTheMenuShortcutsAndEscapeLeaves) {
    window->showFullScreen();
    ASSERT_TRUE(window->isFullScreen());
    int triggered = 0;
    // Counts how often the action is triggered, which is all the test needs to know about it.
    QObject::connect(window->ui->actionNext_Annotated_Frame, &QAction::triggered,
                     [&] { ++triggered; });
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(1, triggered);
    // The same arrow without Control would have moved to 101, so the shortcut must win over the
    // frame step.
    EXPECT_EQ(100, media->frame) << "not a frame step";

    // A disabled action is not triggered.
    window->ui->actionNext_Annotated_Frame->setEnabled(false);
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(1, triggered);

    window->slotShortcutEsc();
    EXPECT_FALSE(window->isFullScreen());
    // Outside full screen the window leaves menu shortcuts to Qt.
    window->ui->actionNext_Annotated_Frame->setEnabled(true);
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(1, triggered);
}

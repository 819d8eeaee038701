// The playback commands: play, loop modes, speed, stepping, start and end, in and out points;
// and what the window's keys and commands share.

#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindowcommands.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include "ui_mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>

#include <algorithm>

using namespace mainwindowcommands;

namespace mainwindowcommands {

// An installed hook takes the message in place of the viewer. With neither a hook nor a view
// controller the message is dropped.
void showViewerMessage(const QString& text, int id) {
    if (auto& hook = GetServiceHooks().showOnScreenMessage) {
        hook(text, id);
    } else if (ViewController::instance) {
        QString message = text;
        ViewController::instance->ShowOnScreenMessage(message, id);
    }
}

void repaintViewer() {
    viewerlinks::ViewUpdated(false);
}

void keepViewerRedrawing() {
    if (ViewController::instance) {
        ViewController::instance->DisplayLinkStart();
    }
}

void repaintAllAnnotations() {
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
}

// Returns true only when a removal was asked for, so a caller can tell a handled command from one
// with nothing to act on. A selected entry stays untouched while any tool other than the selection
// tool is current.
bool removeSelectedAnnotation() {
    ViewController* view = ViewController::instance.get();
    if (!view || DrawingToolSelect != view->GetCurrentDrawingTool() || !view->selectEntry) {
        return false;
    }
    view->RemoveSelectedAnnotation();
    return true;
}

} // namespace mainwindowcommands

// Play.

void MainWindow::on_playButton_clicked() {
    GetMediaController()->TogglePlay();
    RefreshForMedia("mainWindow");
}

// Loop modes.

void MainWindow::on_actionOnce_triggered() {
    // Each flag goes to the application state, then to the media controller, then to an active
    // session. The icon update comes last because it reads the state and not the controller.
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    state->pingPong = false;
    media->SetPingPongEnabled(false);
    if (vexaActive()) {
        GetVexa()->SendPingPongMode(false);
    }
    state->loop = false;
    media->SetLoopModeEnabled(false);
    if (vexaActive()) {
        GetVexa()->SendLoopMode(false);
    }
    UpdateLoopPingPongIcon();
}

void MainWindow::on_actionLoop_triggered() {
    ApplicationState* state = GetApplicationState();
    state->loop = true;
    // Loop and ping-pong exclude each other: the handlers here set at most one of the two state
    // flags.
    state->pingPong = false;
    GetMediaController()->SetLoopModeEnabled(true);
    if (reviewSyncActive()) {
        GetReviziz()->SendShouldLoop(true);
    }
    UpdateLoopPingPongIcon();
}

void MainWindow::on_actionPing_Pong_triggered() {
    ApplicationState* state = GetApplicationState();
    state->pingPong = true;
    state->loop = false;
    GetMediaController()->SetPingPongEnabled(true);
    if (vexaActive()) {
        GetVexa()->SendPingPongMode(true);
    }
    UpdateLoopPingPongIcon();
}

void MainWindow::on_loopButton_clicked() {
    LoopButtonClicked();
}

// Toggles looping and leaves ping-pong in either case. From ping-pong, where loop is false, the
// first click gives loop and the second gives play once.
void MainWindow::LoopButtonClicked() {
    ApplicationState* state = GetApplicationState();
    state->loop = !state->loop;
    state->pingPong = false;
    GetMediaController()->SetLoopModeEnabled(state->loop);
    if (reviewSyncActive()) {
        GetReviziz()->SendShouldLoop(state->loop);
    }
    UpdateLoopPingPongIcon();
}

void MainWindow::playbackActionGroup_triggered(QAction* action) {
    QActionGroup* group = action ? action->actionGroup() : nullptr;
    // The action's place in its group selects the mode, so the order in which actions are added to
    // the group matters. A null action or one without a group gives -1 and ends in the ping-pong
    // branch.
    const qsizetype position = group ? group->actions().indexOf(action) : -1;
    if (0 == position) {
        on_actionOnce_triggered();
    } else if (1 == position) {
        on_actionLoop_triggered();
    } else {
        on_actionPing_Pong_triggered();
    }
}

// This numbering differs from the action group's positions: 0 is ping-pong, 1 is once and any
// other value is loop. A group position must not be passed here unchanged.
void MainWindow::setLoopMode(int mode) {
    if (0 == mode) {
        on_actionPing_Pong_triggered();
    } else if (1 == mode) {
        on_actionOnce_triggered();
    } else {
        on_actionLoop_triggered();
    }
}

void MainWindow::UpdateLoopPingPongIcon() {
    const ApplicationState* state = GetApplicationState();
    ui->loopButton->setIcon(QIcon(":/Resources/player_loop.svg"));
    ui->loopButton->setStyleSheet(
        QStringLiteral("QToolButton {    border-width:1px;   border-radius:8px;     "
                       "background-color:rgb(%1); }QToolButton::menu-indicator { image:none; } ")
            .arg(state->loop ? "71,71,71" : "55,55,55"));
    // setChecked emits toggled but not triggered, so ticking these entries does not run the loop
    // mode handlers again. Once is ticked when neither flag is set.
    ui->actionLoop->setChecked(state->loop);
    ui->actionPing_Pong->setChecked(state->pingPong);
    ui->actionOnce->setChecked(!state->loop && !state->pingPong);
}

// Speed.

void MainWindow::onPlaybackSpeedChange(QAction* action) {
    if (action) {
        PlaybackSpeedChange(action->data().toFloat());
    }
}

void MainWindow::PlaybackSpeedChange(float speed) {
    MediaController* media = GetMediaController();
    // Choosing the current speed again ends here, before anything is sent to the session or
    // playback is set anew. While paused, a new speed is stored and sent, but no play state or
    // message follows.
    if (speed == media->playbackRate) {
        return;
    }
    media->playbackRate = speed;
    if (reviewSyncActive()) {
        GetReviziz()->SendPlaybackRate(speed);
    }
    if (media->IsMediaPlaying()) {
        // Playing backwards stays backwards at the new speed.
        const double direction = media->GetPlaySpeed() < 0.0 ? -1.0 : 1.0;
        // Only the direction goes into this call. Changing backwards playback to speed 2 passes
        // -1.0, with playbackRate already holding 2.
        media->SendSetPlayState(direction, media->GetCurrentFrame(), true);
        // The 'g' format drops trailing zeros: 1.5 shows as "x1.5" and 2 as "x2".
        showViewerMessage(tr("Speed: x%1").arg(QString::number(static_cast<double>(speed), 'g', 6)),
                          1);
    }
    UpdatePlaybackSpeedMenu();
}

void MainWindow::UpdatePlaybackSpeedMenu() {
    QMenu* menu = ui->toolButton_speed->menu();
    if (!menu) {
        return;
    }
    const float rate = GetMediaController()->playbackRate;
    for (QAction* action : menu->actions()) {
        // The exact comparison works because a speed picked from the menu came from the same data
        // through the same float conversion. A speed the menu does not offer leaves its entries
        // unticked.
        action->setChecked(action->data().toFloat() == rate);
    }
}

// Stepping.

int MainWindow::StepTargetFrame(int frame, bool forward, bool audioOnly, double frameRate) {
    // Audio without pictures steps a quarter of a second, never less than a frame.
    const int step = audioOnly ? std::max(1, static_cast<int>(0.25 * frameRate)) : 1;
    return forward ? frame + step : frame - step;
}

void MainWindow::stepFrame(bool forward) {
    // The movie found below is used without a null check, so a current item is a precondition.
    if (!hasItem()) {
        return;
    }
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    // The lock covers the lookup and the reading of the movie's fields. It is released before the
    // play state is sent, which needs just the computed frame.
    playlist->Lock();
    Movie* movie = playlist->GetMovie(media->currentMovieId);
    const int target = StepTargetFrame(media->GetCurrentFrame(), forward, movie->audioOnly,
                                       static_cast<double>(movie->fps));
    playlist->UnLock();
    media->SendSetPlayState(0.0, target, true);
}

void MainWindow::on_stepBackButton_clicked() {
    stepFrame(false);
}

void MainWindow::on_stepForwardButton_clicked() {
    stepFrame(true);
}

void MainWindow::on_actionGoto_Start_triggered() {
    GetMediaController()->SendSetPlayState(0.0, 0, true);
}

void MainWindow::on_actionGoto_End_triggered() {
    MediaController* media = GetMediaController();
    // Frames count from zero, so media of 100 frames ends at frame 99.
    media->SendSetPlayState(0.0, media->GetNumberOfFrames() - 1, true);
}

// In and out points.

namespace {

// Reads the points back from the current movie, so it has to run after the controller has changed
// them. Callers check hasItem first, because the movie is used without a null check.
void sendInOutPoints() {
    if (!reviewSyncActive()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    GetReviziz()->SendInOutPoint(movie->GetInPoint(), movie->GetOutPoint());
    playlist->UnLock();
}

} // namespace

void MainWindow::on_actionSet_In_Point_triggered() {
    if (hasItem()) {
        GetMediaController()->SetInPoint();
        sendInOutPoints();
    }
}

void MainWindow::on_actionSet_Out_Point_triggered() {
    if (hasItem()) {
        GetMediaController()->SetOutPoint();
        sendInOutPoints();
    }
}

void MainWindow::on_actionClear_In_Out_Points_triggered() {
    if (hasItem()) {
        GetMediaController()->ClearInOutPoints();
        // Clearing is also followed by a send, so the session gets the points the movie holds
        // afterwards.
        sendInOutPoints();
    }
}

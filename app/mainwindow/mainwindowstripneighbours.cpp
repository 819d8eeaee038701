// What the control strip calls of the playback commands, the sync session and the asset-service
// features of the window, doing the least until those are built: the loop button follows the
// playback mode, the time display offers its five styles, and the buttons of the session and
// the asset service keep their form state.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"

#include "ui_mainwindow.h"

#include <QActionGroup>

void MainWindow::UpdateLoopPingPongIcon() {
    const ApplicationState* state = GetApplicationState();
    ui->loopButton->setIcon(loopIcon);
    ui->loopButton->setStyleSheet(
        QString("QToolButton {    border-width:1px;   border-radius:8px;     "
                "background-color:rgb(%1); }QToolButton::menu-indicator { image:none; } ")
            .arg(state->loop ? "71,71,71" : "55,55,55"));
    ui->actionLoop->setChecked(state->loop);
    ui->actionPing_Pong->setChecked(state->pingPong);
    ui->actionOnce->setChecked(!state->loop && !state->pingPong);
}

QActionGroup* MainWindow::makeTimecodeMenuActionGroup() {
    auto* group = new QActionGroup(this);
    const std::pair<const char*, int> styles[] = {
        {QT_TR_NOOP("Frames"), 0},
        {QT_TR_NOOP("Time"), 1},
        {QT_TR_NOOP("Timecode"), 2},
        {QT_TR_NOOP("Feet"), 3},
        {QT_TR_NOOP("Timecode Settings"), 4},
    };
    for (const auto& [text, value] : styles) {
        auto* action = new QAction(tr(text));
        action->setData(value);
        group->addAction(action);
        action->setParent(group);
    }
    return group;
}

void MainWindow::UpdateShareButton() {}

void MainWindow::UpdateUserButton() {}

void MainWindow::UpdateMireloApproval() {}

void MainWindow::UpdateBannerText() {}

float MainWindow::GetFontScale() const {
    const MainWindow* window = getMainWindow();
    const int dpi = (window ? window : this)->logicalDpiX();
    return dpi > 0 ? 96.F / static_cast<float>(dpi) : 1.F;
}

void MainWindow::playbackActionGroup_triggered(QAction*) {}

void MainWindow::drawingToolsActionGroup_triggered(QAction*) {}

void MainWindow::lineSizeActionGroup_triggered(QAction*) {}

void MainWindow::onPlaybackSpeedChange(QAction*) {}

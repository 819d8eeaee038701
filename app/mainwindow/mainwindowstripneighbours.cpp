// What the control strip calls of the sync session, doing the least until it is built: the
// session's buttons keep their form state.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/reviewsync/reviziz.h"

#include "ui_mainwindow.h"

void MainWindow::UpdateShareButton() {}

void MainWindow::PromptToJoinSync() {
    QString title = tr("Join the Sync review?");
    QString text = tr("A Sync review is active. Do you want to join?");
    if (MessageBoxes::DoubleButtonMessageBoxVisible(title, text)) {
        return;
    }
    QString join = tr("Join");
    QString no = tr("No");
    if (0x4000 != MessageBoxes::DoubleButtonMessageBox(title, text, join, no, true)) {
        return;
    }
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->JoinSync();
    }
    updateUINow();
}

void MainWindow::UpdateUserButton() {}

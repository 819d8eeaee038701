// The sync button of the control strip and the create-or-join command of the sync session.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/messageboxes.h"
#include "app/session/logindialog.h"
#include "app/session/vexacontroller.h"

#include "ui_mainwindow.h"

void MainWindow::ShowSyncButton(bool visible) {
    ui->toolButtonCopyKeyToClipboard->setVisible(visible);
}

void MainWindow::on_actionCreate_or_Join_Sync_Session_triggered() {
    if (GetVexaController()->IsConnected()) {
        QString title = tr("Unable To Join Or Create Session");
        QString text =
            tr("You cannot join or create a session as you are already in a synchronised session.");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return;
    }
    OpenDialog(loginDialog);
}

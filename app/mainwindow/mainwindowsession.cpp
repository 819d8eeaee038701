#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include <QFileDialog>
#include <QMessageBox>

bool MainWindow::LeaveSyncSessionWithConfirmation() {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return true;
    }
    QString ok = tr("OK");
    QString cancel = tr("Cancel");
    if (!vexa->owner) {
        QString title = tr("Leave Session");
        QString text = tr("Are you sure you want to leave this synchronised session?");
        if (MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true) !=
            QMessageBox::Yes) {
            return false;
        }
        vexa->LeaveSession();
        return true;
    }
    if (closing && TheUserList()->GetNumberActiveUsers() > 0) {
        // Others are still in the session: the host may end it for them or leave it to them.
        QString title = tr("Do you want to close or leave this session?");
        QString text = tr("If you close this session any actions performed by other "
                          "participants in this session will not be seen by anybody else.");
        QString closeSession = tr("Close Session");
        QString leaveSession = tr("Leave Session");
        const int answer = MessageBoxes::TripleButtonMessageBox(title, text, closeSession,
                                                                leaveSession, cancel, cancel, 10);
        if (QMessageBox::Yes == answer) {
            vexa->SendCloseSession();
            return true;
        }
        if (QMessageBox::Retry == answer) {
            return false;
        }
        vexa->LeaveSession();
        return true;
    }
    QString title = tr("Close Session");
    QString text = tr("Are you sure you want to close this session? Any actions performed by "
                      "other participants in this session will not be seen by anybody else.");
    if (MessageBoxes::DoubleButtonMessageBox(title, text, ok, cancel, true) != QMessageBox::Yes) {
        return false;
    }
    vexa->CloseSession(true);
    return true;
}

void MainWindow::on_actionSave_Session_triggered() {
    ApplicationState* state = GetApplicationState();
    QString path = QString::fromStdString(state->lastUsedSessionFilePath);
    if (path.isEmpty()) {
        path =
            QFileDialog::getSaveFileName(this, tr("Save Session"), QString(),
                                         tr("Sessions (*.mvs)"), nullptr, GetFileDialogOptions());
        if (path.isEmpty()) {
            return;
        }
        if (!path.endsWith(".mvs", Qt::CaseInsensitive)) {
            path += ".mvs";
        }
    }
    QString title = tr("Saving Session");
    QString text = GetVexaController()->SaveSession(path.toStdString())
                       ? tr("Your session has been saved")
                       : tr("The session could not be written to %1").arg(path);
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

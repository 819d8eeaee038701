/*
 * Passes changes of the session on to the main window, its dialogs, the menus and the playlist
 * panel. The functions keep no state: they look up the window or action on each call and test the
 * pointer first, so session code may call them at start-up or shutdown.
 */
#include "app/session/vexaneighbours.h"

#include "app/core/applicationcontroller.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/timecodedialog.h"
#include "app/session/logindialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlistneighbours.h"
#include "app/preferences/preferencesdialog.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/colour/colourgluedialog.h"

#include <QAction>

namespace vexaneighbours {

// Without a main window the answer is false, so receiveSessionEvent still handles a close from the
// server.
bool mainWindowClosing() {
    const MainWindow* window = getMainWindow();
    return window && window->closing;
}

void hideBusyDialog() {
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
}

void updateUIForPermissionChange() {
    if (MainWindow* window = getMainWindow()) {
        window->updateUIForPersmissionChange();
    }
}

void refreshDialogsAfterLeaving() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    // A hidden dialog is left alone here, whereas refreshSessionDialogs updates it hidden or not.
    if (window->preferencesDialog && window->preferencesDialog->isVisible()) {
        window->preferencesDialog->UpdateUI();
    }
    if (window->timeCodeDialog && window->timeCodeDialog->isVisible()) {
        window->timeCodeDialog->updateUINow();
    }
    // made() is tested for null, so a colour dialog that does not exist is skipped. Here the
    // update is a signal that is emitted, not a method of the dialog that is called.
    if (ColourGlueDialog* colour = window->colourGlueDialog.made()) {
        emit colour->updateUINow();
    }
}

void refreshParticipants() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    if (window->buddyListDialog) {
        window->buddyListDialog->updateUINow();
    }
    if (window->shotgunOwnershipChangeDialog && window->shotgunOwnershipChangeDialog->isVisible()) {
        window->shotgunOwnershipChangeDialog->UpdateUserInterface();
    }
}

void refreshAfterItemRemoved() {
    GetApplicationController()->BuildAllMenus();
    playlistneighbours::viewUpdated(true);
    playlistneighbours::refreshPlaylistPanel();
}

void refreshPlaylistNow() {
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateUINow();
    }
}

QString busyDialogText() {
    MainWindow* window = getMainWindow();
    // The && binds more tightly than the ?:, so both pointers are tested before GetText is called.
    return window && window->busyDialog ? window->busyDialog->GetText() : QString();
}

void showBusyDialog(const QString& text) {
    if (MainWindow* window = getMainWindow()) {
        QString shown = text;
        window->showBusyDialog(shown, true);
    }
}

void setLeaveCloseSyncMenuText(const QString& text) {
    QString name = "actionClose_Sync_Review";
    // The action is found by its name, so the string must match the name of the menu action; if it
    // is not found, the text stays as it was.
    if (QAction* action = GetApplicationController()->GetAction(name)) {
        action->setText(text);
    }
}

void showSyncButton(bool visible) {
    if (MainWindow* window = getMainWindow()) {
        window->ShowSyncButton(visible);
    }
}

void refreshSessionDialogs() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    if (window->timeCodeDialog) {
        window->timeCodeDialog->updateUINow();
    }
    if (window->preferencesDialog) {
        window->preferencesDialog->UpdateUI();
    }
}

void showLoginDialog() {
    MainWindow* window = getMainWindow();
    if (window && window->loginDialog) {
        // show() alone does not bring a dialog that is already open to the front, hence the
        // raise().
        window->loginDialog->show();
        window->loginDialog->raise();
    }
}

} // namespace vexaneighbours

#pragma once

#include <QString>

//! The windows the Vexa client refreshes, called directly. Each call does nothing while its
//! window does not exist (tests, start-up, shutdown), and none creates a window.
namespace vexaneighbours {

//! True while the main window's close handling runs.
bool mainWindowClosing();
void hideBusyDialog();
//! MainWindow::updateUIForPersmissionChange.
void updateUIForPermissionChange();
//! After leaving: the preferences and timecode dialogs when shown, the colour dialog always.
void refreshDialogsAfterLeaving();
//! The participants dialog and, when shown, the Flow file-ownership dialog.
void refreshParticipants();
//! The menus, the viewer (full) and the playlist panel after an item left.
void refreshAfterItemRemoved();

//! PlayListDialog::updateUINow.
void refreshPlaylistNow();

// The session events' windows.
//! The text of the main window's busy dialog, empty without one.
QString busyDialogText();
void showBusyDialog(const QString& text);
//! The leave-or-close entry of the session menu.
void setLeaveCloseSyncMenuText(const QString& text);
void showSyncButton(bool visible);
//! The timecode and preferences dialogs once a session has begun.
void refreshSessionDialogs();
//! The session login dialog, shown and raised.
void showLoginDialog();

} // namespace vexaneighbours

#pragma once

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

} // namespace vexaneighbours

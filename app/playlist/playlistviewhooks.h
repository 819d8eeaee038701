#pragma once

#include "app/core/hook.h"

#include <QString>

#include <functional>
#include <vector>

class PlaylistTable;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

//! The calls of the playlist views (the panel, its rows and tables, the combo box) into the
//! windows around them that are still being built on their own: the main window, the side
//! panel, the asset-service browser and client, the bulk uploader, the compare dialog, the
//! comments window and the Flow ownership dialog. The neighbour installs its part when it
//! lands; a hook left empty does nothing and answers with an empty value (no table, not
//! visible, not signed in).
struct PlaylistViewHooks {
    MIRELO_HOOK_TABLE(PlaylistViewHooks);

    // Main window.
    MIRELO_HOOK(fontScale, float());                           //!< MainWindow::GetFontScale
    MIRELO_HOOK(graphicForMode, QString(const QString& path)); //!< MainWindow::GetGraphicForMode
    MIRELO_HOOK(buildComboPlaylist, void());                   //!< MainWindow::buildComboPlaylist
    MIRELO_HOOK(isKeyEventHotKey, bool(QKeyEvent* event));     //!< MainWindow::IsKeyEventHotKey
    MIRELO_HOOK(mainWindowKeyPress, void(QKeyEvent* event));   //!< MainWindow::keyPressEvent
    MIRELO_HOOK(mainWindowDrop, void(QDropEvent* event));      //!< MainWindow::dropEvent

    // Side panel.
    MIRELO_HOOK(sidebarPlaylistTable, PlaylistTable*()); //!< Sidebar::GetPlaylistTable
    MIRELO_HOOK(sidebarPlaylistVisible, bool());         //!< Sidebar::IsPlayListVisible
    MIRELO_HOOK(sidebarPlaylistSearch, QString());       //!< Sidebar::PlaylistSearchString
    MIRELO_HOOK(rebuildSidebarGroupCombo, void());       //!< Sidebar::RebuildPlaylistGroupCombo
    MIRELO_HOOK(sidebarMireloBrowserVisible, bool());    //!< Sidebar::IsMireloBrowserVisible
    MIRELO_HOOK(sidebarMireloPlaylistVisible, bool());   //!< Sidebar::IsPlayListVisibleMirelo
    MIRELO_HOOK(sidebarMireloPlaylistTable, PlaylistTable*()); //!< Sidebar::GetPlaylistTableMirelo
    MIRELO_HOOK(updateSidebarMireloPlaylist, void()); //!< Sidebar::UpdatePlaylistTableMirelo
    MIRELO_HOOK(showSidebarContextMenu, void(QMouseEvent* event)); //!< Sidebar::ShowContextMenu
    //! Sidebar::ShowMireloBrowserContextMenu
    MIRELO_HOOK(showSidebarMireloContextMenu, void(QMouseEvent* event));

    // Asset-service browser dialog and client.
    MIRELO_HOOK(mireloBrowserVisible, bool());                 //!< the dialog is shown
    MIRELO_HOOK(mireloBrowserPlaylistVisible, bool());         //!< IsPlayListVisible
    MIRELO_HOOK(mireloBrowserPlaylistTable, PlaylistTable*()); //!< GetPlaylistTable
    MIRELO_HOOK(updateMireloBrowserPlaylist, void());          //!< UpdatePlaylistTable
    //! MireloBrowserDialog::ShowMireloBrowserContextMenu
    MIRELO_HOOK(showMireloBrowserContextMenu, void(QMouseEvent* event));
    //! The asset-service client holds a user's session token.
    MIRELO_HOOK(assetServiceUserSignedIn, bool());
    MIRELO_HOOK(assetServiceHasUserRole, bool(const QString& role)); //!< Mirelo::hasUserRole

    // Bulk uploader.
    MIRELO_HOOK(bulkUploaderVisible, bool());
    MIRELO_HOOK(bulkUploaderLoadingProgress, void(unsigned int id));
    //! Shows and raises the bulk uploader and queues the items for upload.
    MIRELO_HOOK(bulkUploaderAddFromPlaylist, void(const std::vector<unsigned int>& ids));

    // Compare dialog, comments window, Flow ownership dialog.
    MIRELO_HOOK(compareDialogVisible, bool());
    MIRELO_HOOK(compareDialogUpdate, void());          //!< CompareDialog::updateUINow
    MIRELO_HOOK(compareDialogLoadingProgress, void()); //!< CompareDialog::updateLoadingProgress
    MIRELO_HOOK(notesWindowVisible, bool());
    MIRELO_HOOK(flowOwnershipDialogVisible, bool());
    MIRELO_HOOK(updateFlowOwnershipDialog, void());
};

//! The hooks, created on first use.
PlaylistViewHooks& GetPlaylistViewHooks();

//! Test only: removes every installed hook.
void ResetPlaylistViewHooksForTests();

//! The main window's font scale (1 while none is installed).
float PlaylistViewFontScale();
//! The graphic for the current colour mode (the path itself while none is installed).
QString PlaylistViewGraphic(const QString& path);

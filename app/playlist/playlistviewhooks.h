#pragma once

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
    // Main window.
    std::function<float()> fontScale;                           //!< MainWindow::GetFontScale
    std::function<QString(const QString& path)> graphicForMode; //!< MainWindow::GetGraphicForMode
    std::function<void()> buildComboPlaylist;                   //!< MainWindow::buildComboPlaylist
    std::function<bool(QKeyEvent* event)> isKeyEventHotKey;     //!< MainWindow::IsKeyEventHotKey
    std::function<void(QKeyEvent* event)> mainWindowKeyPress;   //!< MainWindow::keyPressEvent
    std::function<void(QDropEvent* event)> mainWindowDrop;      //!< MainWindow::dropEvent

    // Side panel.
    std::function<PlaylistTable*()> sidebarPlaylistTable; //!< Sidebar::GetPlaylistTable
    std::function<bool()> sidebarPlaylistVisible;         //!< Sidebar::IsPlayListVisible
    std::function<QString()> sidebarPlaylistSearch;       //!< Sidebar::PlaylistSearchString
    std::function<void()> rebuildSidebarGroupCombo;       //!< Sidebar::RebuildPlaylistGroupCombo
    std::function<bool()> sidebarMireloBrowserVisible;    //!< Sidebar::IsMireloBrowserVisible
    std::function<bool()> sidebarMireloPlaylistVisible;   //!< Sidebar::IsPlayListVisibleMirelo
    std::function<PlaylistTable*()> sidebarMireloPlaylistTable; //!< Sidebar::GetPlaylistTableMirelo
    std::function<void()> updateSidebarMireloPlaylist; //!< Sidebar::UpdatePlaylistTableMirelo
    std::function<void(QMouseEvent* event)> showSidebarContextMenu; //!< Sidebar::ShowContextMenu
    //! Sidebar::ShowMireloBrowserContextMenu
    std::function<void(QMouseEvent* event)> showSidebarMireloContextMenu;

    // Asset-service browser dialog and client.
    std::function<bool()> mireloBrowserVisible;                 //!< the dialog is shown
    std::function<bool()> mireloBrowserPlaylistVisible;         //!< IsPlayListVisible
    std::function<PlaylistTable*()> mireloBrowserPlaylistTable; //!< GetPlaylistTable
    std::function<void()> updateMireloBrowserPlaylist;          //!< UpdatePlaylistTable
    //! MireloBrowserDialog::ShowMireloBrowserContextMenu
    std::function<void(QMouseEvent* event)> showMireloBrowserContextMenu;
    //! The asset-service client holds a user's session token.
    std::function<bool()> assetServiceUserSignedIn;
    std::function<bool(const QString& role)> assetServiceHasUserRole; //!< Mirelo::hasUserRole

    // Bulk uploader.
    std::function<bool()> bulkUploaderVisible;
    std::function<void(unsigned int id)> bulkUploaderLoadingProgress;
    //! Shows and raises the bulk uploader and queues the items for upload.
    std::function<void(const std::vector<unsigned int>& ids)> bulkUploaderAddFromPlaylist;

    // Compare dialog, comments window, Flow ownership dialog.
    std::function<bool()> compareDialogVisible;
    std::function<void()> compareDialogUpdate;          //!< CompareDialog::updateUINow
    std::function<void()> compareDialogLoadingProgress; //!< CompareDialog::updateLoadingProgress
    std::function<bool()> notesWindowVisible;
    std::function<bool()> flowOwnershipDialogVisible;
    std::function<void()> updateFlowOwnershipDialog;
};

//! The hooks, created on first use.
PlaylistViewHooks& GetPlaylistViewHooks();

//! Test only: removes every installed hook.
void ResetPlaylistViewHooksForTests();

//! The main window's font scale (1 while none is installed).
float PlaylistViewFontScale();
//! The graphic for the current colour mode (the path itself while none is installed).
QString PlaylistViewGraphic(const QString& path);

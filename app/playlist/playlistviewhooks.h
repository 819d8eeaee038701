#pragma once

#include <QString>

#include <functional>
#include <vector>

class PlaylistTable;
class QMouseEvent;

//! The calls of the playlist views (the panel, its rows and tables, the combo box) into members
//! of neighbours that are not built yet: the side panel's playlist views, the asset-service
//! browser and client, the bulk uploader, the compare dialog's progress and the Flow ownership
//! dialog. The windows that exist are called directly (playlistneighbours.h). The neighbour
//! installs its part when it lands; a hook left empty does nothing and answers with an empty
//! value (no table, not visible, no role).
struct PlaylistViewHooks {
    // Side panel.
    std::function<PlaylistTable*()> sidebarPlaylistTable; //!< Sidebar::GetPlaylistTable
    std::function<bool()> sidebarPlaylistVisible;         //!< Sidebar::IsPlayListVisible
    std::function<QString()> sidebarPlaylistSearch;       //!< Sidebar::PlaylistSearchString
    std::function<void()> rebuildSidebarGroupCombo;       //!< Sidebar::RebuildPlaylistGroupCombo
    std::function<bool()> sidebarMireloPlaylistVisible;   //!< Sidebar::IsPlayListVisibleMirelo
    std::function<PlaylistTable*()> sidebarMireloPlaylistTable; //!< Sidebar::GetPlaylistTableMirelo
    std::function<void()> updateSidebarMireloPlaylist; //!< Sidebar::UpdatePlaylistTableMirelo
    std::function<void(QMouseEvent* event)> showSidebarContextMenu; //!< Sidebar::ShowContextMenu
    //! Sidebar::ShowMireloBrowserContextMenu
    std::function<void(QMouseEvent* event)> showSidebarMireloContextMenu;

    // Asset-service browser dialog and client.
    std::function<bool()> mireloBrowserPlaylistVisible;         //!< IsPlayListVisible
    std::function<PlaylistTable*()> mireloBrowserPlaylistTable; //!< GetPlaylistTable
    std::function<void()> updateMireloBrowserPlaylist;          //!< UpdatePlaylistTable
    //! MireloBrowserDialog::ShowMireloBrowserContextMenu
    std::function<void(QMouseEvent* event)> showMireloBrowserContextMenu;
    std::function<bool(const QString& role)> assetServiceHasUserRole; //!< Mirelo::hasUserRole

    // Bulk uploader.
    std::function<void(unsigned int id)> bulkUploaderLoadingProgress;
    //! Shows and raises the bulk uploader and queues the items for upload.
    std::function<void(const std::vector<unsigned int>& ids)> bulkUploaderAddFromPlaylist;

    // Compare dialog, comments window, Flow ownership dialog.
    std::function<void()> compareDialogLoadingProgress; //!< CompareDialog::updateLoadingProgress
    std::function<void()> updateFlowOwnershipDialog;
};

//! The hooks, created on first use.
PlaylistViewHooks& GetPlaylistViewHooks();

//! Test only: removes every installed hook.
void ResetPlaylistViewHooksForTests();

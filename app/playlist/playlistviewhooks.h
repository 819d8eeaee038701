#pragma once

#include "app/core/hook.h"

#include <QString>

#include <functional>
#include <vector>

class PlaylistTable;
class QMouseEvent;

//! The calls of the playlist views (the panel, its rows and tables, the combo box) into members
//! of neighbours that are not built yet: the asset-service browser and client, the bulk uploader
//! and the Flow ownership dialog. The windows that exist, the side panel's playlist views among
//! them, are called directly (playlistneighbours.h). The neighbour
//! installs its part when it lands; a hook left empty does nothing and answers with an empty
//! value (no table, not visible, no role).
struct PlaylistViewHooks {
    MIRELO_HOOK_TABLE(PlaylistViewHooks);

    // Asset-service browser dialog and client.
    MIRELO_HOOK(mireloBrowserPlaylistVisible, bool());         //!< IsPlayListVisible
    MIRELO_HOOK(mireloBrowserPlaylistTable, PlaylistTable*()); //!< GetPlaylistTable
    MIRELO_HOOK(updateMireloBrowserPlaylist, void());          //!< UpdatePlaylistTable
    //! MireloBrowserDialog::ShowMireloBrowserContextMenu
    MIRELO_HOOK(showMireloBrowserContextMenu, void(QMouseEvent* event));
    MIRELO_HOOK(assetServiceHasUserRole, bool(const QString& role)); //!< Mirelo::hasUserRole

    // Bulk uploader.
    MIRELO_HOOK(bulkUploaderLoadingProgress, void(unsigned int id));
    //! Shows and raises the bulk uploader and queues the items for upload.
    MIRELO_HOOK(bulkUploaderAddFromPlaylist, void(const std::vector<unsigned int>& ids));
};

//! The hooks, created on first use.
PlaylistViewHooks& GetPlaylistViewHooks();

//! Test only: removes every installed hook.
void ResetPlaylistViewHooksForTests();

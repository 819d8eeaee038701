/*
 * Reordering first computes a new id list without touching shared state, then stores it under the
 * playlist lock and sends the stored result while in session.
 */
#include "app/playlist/playlistdroporder.h"

#include "app/playlist/group.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <algorithm>

std::vector<unsigned int> PlaylistDropOrder(const std::vector<unsigned int>& shown,
                                            const std::vector<PlaylistDropSelection>& selected,
                                            int dropRow, unsigned int dropRowId) {
    std::vector<unsigned int> moved;
    bool downwards = true;
    for (const PlaylistDropSelection& selection : selected) {
        // Keeps the drop row's item in the list as the anchor; were it erased, the later search
        // would fail and the moved items would land at the end.
        if (dropRow >= 1 && selection.row == dropRow) {
            continue;
        }
        moved.push_back(selection.id);
        if (selection.row > dropRow) {
            downwards = false;
        }
    }
    std::vector<unsigned int> order = shown;
    for (const unsigned int id : moved) {
        const auto found = std::find(order.begin(), order.end(), id);
        if (found != order.end()) {
            order.erase(found);
        }
    }
    if (dropRow >= 1) {
        auto at = std::find(order.begin(), order.end(), dropRowId);
        // With 10, 11, 12, 13 shown, dragging row 0 onto row 2 leaves 11, 12, 13; stepping past 12
        // gives 11, 12, 10, 13. An absent anchor must not be stepped past.
        if (at != order.end() && downwards) {
            ++at;
        }
        order.insert(at, moved.begin(), moved.end());
    } else if (0 == dropRow) {
        order.insert(order.begin(), moved.begin(), moved.end());
    } else {
        order.insert(order.end(), moved.begin(), moved.end());
    }
    return order;
}

void ApplyPlaylistDropOrder(std::vector<unsigned int> order) {
    PlaylistController* playlist = GetPlaylistController();
    Vexa* vexa = GetVexa();
    playlist->Lock();
    const QString group = playlist->GetActiveGroup();
    if (!group.isEmpty()) {
        playlist->UpdateMovieListOrderForGroup(group, order);
        if (vexa->inSession) {
            // Read back after the update, so peers get the stored order; a null record sends an
            // empty list.
            const Group* record = playlist->GetGroup(group);
            vexa->UpdateGroup(group.toStdString(),
                              record ? record->movieIds : std::vector<unsigned int>());
        }
    } else {
        playlist->SetPlaylist(order);
        if (vexa->inSession) {
            vexa->SendSyncObjectOrder(playlist->GetPlaylistOrder());
        }
    }
    playlist->UnLock();
}

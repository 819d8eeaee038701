/*
 * Switches the open item and removes items from the playlist, keeping the media controller, the
 * session, the groups and the views in step. Most removals end in RemoveMovie, which unloads the
 * item if it is open, moves a copy to removedMovies and drops the original from the lists.
 * Switching and bulk removal call each other: opening an item that is not from the asset service
 * removes the service items, and that removal may first switch to a local item. The nested calls
 * lock the same mutex again, which works because it is recursive.
 */
#include "app/playlist/playlistcontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/timecodedialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlistneighbours.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <engine/core/Image.h>

#include <algorithm>
#include <unordered_set>

using playlistdetail::isAssetServiceItem;

void PlaylistController::ChangeToMovie(unsigned int id) {
    // A frame export loads the items it writes: a change asked meanwhile (by a timer the export
    // lets run) waits until it has ended.
    if (SaveFrameController* saving = SaveFrameController::instance.get();
        saving && saving->IsExporting()) {
        saving->RunWhenNotExporting([this, id] { ChangeToMovie(id); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    MediaController* media = GetMediaController();
    Movie* target = findMovie(id);
    if (id == media->currentMovieId || !target) {
        return;
    }
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        // The session makes the item current once the server confirms it.
        vexa->SetActiveSyncObject(id);
    } else {
        const int openFrame = target->GetLastDisplayedFrame();
        Movie* current = findMovie(media->currentMovieId);
        // Two items without an asset id also compare equal here, so the frame caching and the zoom
        // transfer run between two local items as well as between two versions of one asset.
        if (current && current->mireloAssetId == target->mireloAssetId) {
            const int frame = media->GetCurrentFrame();
            if (isAssetServiceItem(*current)) {
                // A still of one version stands in while the other version loads.
                const QString assetId = QString::fromStdString(current->mireloAssetId);
                if (!frameCache.get(assetId, frame)) {
                    if (auto image = playlistneighbours::renderCurrentFrame()) {
                        frameCache.insert(assetId, openFrame, image);
                    }
                }
            } else {
                // Kept under the item's own id and frame: shown when the item is opened again
                // where it was left.
                const int currentId = static_cast<int>(current->id);
                if (!frameCache.get(currentId, frame)) {
                    if (auto image = playlistneighbours::renderCurrentFrame()) {
                        frameCache.insert(currentId, frame, image);
                    }
                }
            }
            // The accessor returns a reference, so this assignment writes the zoom of the item
            // being left into the one being opened.
            target->GetZoomModifier() = current->GetZoomModifier();
        }
        media->LoadMedia(id, openFrame);
    }
    if (!target->IsSequence()) {
        std::string assetVersionId = target->orvaneAssetVersionId;
        media->UpdateOrvaneForPlayListChange(assetVersionId, id, target->GetLastDisplayedFrame());
    }
    if (TimeCodeDialog* timeCode = TimeCodeDialog::instance()) {
        timeCode->updateUINow();
    }
    playlistneighbours::checkFor360Drawings();
    if (!isAssetServiceItem(*target)) {
        RemoveAllMireloMovies();
    }
}

// Takes one item out of every list that holds it and stops its transfer. With refreshViews false
// the caller must call RefreshPlaylistViews itself, as the bulk removals do once after their
// loops.
void PlaylistController::RemoveMovie(unsigned int id, bool refreshViews) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The current item is unloaded before its record goes: unloading writes its last frame and
    // in and out points into the record, which must still be there.
    if (findMovie(id) && GetMediaController()->currentMovieId == id) {
        UnloadCurrentMovie();
    }
    Movie* movie = GetMovie(id);
    // Copied by value because it is needed at the end, after the record has left the lists.
    const std::string profile = movie->colour.ocioProfile;
    if (movie->downloading) {
        playlistneighbours::abortDownloadTask(id);
    } else if (movie->uploading) {
        playlistneighbours::abortUploadTask(id);
    }
    // The copy belongs to removedMovies and must be deleted by whoever takes it out: here once the
    // playlist is empty, in TakeBackMovies, or in ClearPlaylist.
    removedMovies.push_back(new Movie(*movie));
    RemoveMovieFromAllGroups(id);
    RemoveMovieFromPlaylist(id);
    RemoveMovieFromMovielist(id);
    GetDisplayStore()->RemoveDisplayEntryForMovie(id);
    GetCompareController()->RemoveMovie(id);
    playlistneighbours::viewUpdated(true);
    playlistneighbours::removeBulkUpload(id);
    if (refreshViews) {
        RefreshPlaylistViews();
    }
    if (playlist.empty()) {
        for (Movie* removed : removedMovies) {
            delete removed;
        }
        removedMovies.clear();
    }
    OcioController* colours = GetOcioController();
    const QString profileName = QString::fromStdString(profile);
    // A temporary colour profile goes with its last user. If two items share one, removing the
    // first finds the other in movies and keeps the profile; removing the second deletes it. The
    // check has to follow RemoveMovieFromMovielist, or the item would count as its own remaining
    // user.
    if (!profile.empty() && colours->HasOcioProfile(profileName) &&
        colours->GetOcioProfile(profileName)->temporary &&
        std::none_of(movies.begin(), movies.end(), [&profile](const Movie* other) {
            return other->colour.ocioProfile == profile;
        })) {
        colours->DeleteOcioProfile(profileName);
    }
}

// Undoes an addition without leaving a trace: the items are removed, the copies RemoveMovie made
// of them are freed, and the given groups are put back. An id that is unknown, or listed twice, is
// skipped by the lookup.
void PlaylistController::TakeBackMovies(const std::vector<unsigned int>& ids,
                                        const std::vector<Group>& groups) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const std::unordered_set<unsigned int> taken(ids.begin(), ids.end());
    for (const unsigned int id : ids) {
        if (findMovie(id)) {
            RemoveMovie(id, false);
        }
    }
    removedMovies.erase(std::remove_if(removedMovies.begin(), removedMovies.end(),
                                       [&taken](Movie* movie) {
                                           if (!taken.count(movie->id)) {
                                               return false;
                                           }
                                           delete movie;
                                           return true;
                                       }),
                        removedMovies.end());
    // Done after the removals, because RemoveMovie also takes the ids out of the current groups.
    // The parameter hides the member, hence the explicit this.
    this->groups = groups;
    RefreshPlaylistViews();
}

void PlaylistController::ClearPlaylist() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Vexa* vexa = GetVexa();
    // Media and comparison are emptied first, so the loop below does not have to unload the open
    // item on its way.
    GetMediaController()->UnloadMedia(1);
    GetCompareController()->ClearPlayList();
    for (const unsigned int id : GetMovieIds()) {
        if (vexa->inSession) {
            vexa->RemoveSyncObjectById(id);
        }
        RemoveMovie(id, true);
    }
    // RemoveMovie frees the copies when the playlist runs empty, but if there was no item to
    // remove the loop above never ran, and older copies are freed here.
    for (Movie* removed : removedMovies) {
        delete removed;
    }
    removedMovies.clear();
    if (vexa->inSession) {
        vexa->RemoveAllGroups();
    }
    RemoveAllGroups();
    GetApplicationState()->lastUsedSessionFilePath.clear();
    GetApplicationController()->BuildAllMenus();
    playlistneighbours::viewUpdated(true);
    playlistneighbours::refreshMainWindow();
    playlistneighbours::refreshPlaylistPanel();
    playlistneighbours::refreshFlowBrowser();
    playlistneighbours::refreshOrvaneBrowser();
    if (ChangeFrameRateDialog* frameRate = ChangeFrameRateDialog::instance()) {
        frameRate->updateUINow();
    }
    playlistneighbours::closeNotesAndInfoBrowserWindows(true);
    if (GetApplicationState()->preferredMireloBrowserUI != 0) {
        playlistneighbours::refreshMireloBrowser();
    } else {
        playlistneighbours::refreshSidebar();
    }
}

void PlaylistController::RemoveAllMireloMovies() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Read before the possible switch below, so the loop further down compares against the item
    // that was open on entry.
    const unsigned int current = GetMediaController()->currentMovieId;
    Movie* currentMovie = findMovie(current);
    if (currentMovie && isAssetServiceItem(*currentMovie)) {
        const auto local = std::find_if(movies.begin(), movies.end(), [](const Movie* movie) {
            return movie->mireloAssetId.empty();
        });
        if (local != movies.end()) {
            ChangeToMovie((*local)->id);
        }
    }
    // The ids are collected first because RemoveMovie changes movies, which must not happen while
    // it is being iterated. Items still being published have an asset id too, but are left in
    // place.
    std::vector<unsigned int> ids;
    for (const Movie* movie : movies) {
        if (!movie->mireloAssetId.empty() && !movie->mireloPublishing) {
            ids.push_back(movie->id);
        }
    }
    Vexa* vexa = GetVexa();
    for (const unsigned int id : ids) {
        if (id == current) {
            UnloadCurrentMovie();
        }
        if (vexa->inSession) {
            vexa->RemoveSyncObjectById(id);
        }
        RemoveMovie(id, false);
    }
    RefreshPlaylistViews();
}

void PlaylistController::ChangeToMovieAndRemoveOtherMireloMovies(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Movie* current = findMovie(GetMediaController()->currentMovieId);
    Movie* target = findMovie(id);
    // With Reviziz connected, orientation and the in and out points carry over from the item being
    // left. This has to happen before ChangeToMovie, while the old item is still the current one.
    if (GetReviziz()->connected && current && target) {
        const Vexa* vexa = GetVexa();
        // In a session that is not synchronised the target starts unflipped and unflopped instead
        // of taking over the current item's orientation.
        const bool clear = vexa->inSession && !vexa->synchronised;
        target->flipped = clear ? false : current->flipped;
        GetDisplayStore()->ClearAllActiveEntries();
        target->flopped = clear ? false : current->flopped;
        GetDisplayStore()->ClearAllActiveEntries();
        target->inPoint = current->GetInPoint();
        target->outPoint = current->GetOutPoint();
        target->pendingInSeconds = MovieUnsetValue;
        target->pendingOutSeconds = MovieUnsetValue;
    }
    ChangeToMovie(id);
    std::vector<unsigned int> ids;
    for (const Movie* movie : movies) {
        // The item just switched to is exempt, which is what sets this apart from
        // RemoveAllMireloMovies.
        if (!movie->mireloAssetId.empty() && !movie->mireloPublishing && movie->id != id) {
            ids.push_back(movie->id);
        }
    }
    Vexa* vexa = GetVexa();
    for (const unsigned int other : ids) {
        if (vexa->inSession) {
            vexa->RemoveSyncObjectById(other);
        }
        RemoveMovie(other, false);
    }
    RefreshPlaylistViews();
}

void PlaylistController::DeleteMoviesForIntegrationsUpdate(std::vector<unsigned int> ids) {
    Vexa* vexa = GetVexa();
    for (const unsigned int id : ids) {
        // Read anew for each id and before the removal: RemoveMovie unloads the open item, and an
        // earlier turn may have switched to another one. With playlist 5, 6, 7 and 5 open,
        // removing 5 and 6 opens 6 after the first turn and 7 after the second.
        const unsigned int current = GetMediaController()->currentMovieId;
        if (vexa->inSession) {
            vexa->RemoveSyncObjectById(id);
        }
        RemoveMovie(id, true);
        if (id == current) {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            if (!playlist.empty()) {
                ChangeToMovie(playlist.front());
            } else {
                UnloadCurrentMovie();
                playlistneighbours::closeNotesAndInfoBrowserWindows(true);
            }
        }
    }
}

void PlaylistController::ResetEncryptionPermissions() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const bool guestMayExport = GetApplicationState()->GuestCanExportEncrpytedMedia();
    for (const unsigned int id : playlist) {
        Movie* movie = findMovie(id);
        if (!movie) {
            continue;
        }
        // Items added locally keep their transfer account; for the others this item's hold on the
        // account is dropped. The export permission below is set on both kinds.
        if (!movie->addedLocally && movie->fileTransferAccount) {
            movie->fileTransferAccount.reset();
        }
        movie->guestCanExportEncrypted = guestMayExport;
    }
    GetApplicationController()->BuildAllMenus();
}

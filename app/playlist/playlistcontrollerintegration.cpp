/*
 * Keeps playlist items in step with the online services they came from. One pass asks the services
 * for fresh URLs and current list contents; the relocation functions take a new URL for a
 * service's item id, pass it to each matching item and tell the running session. The deletion
 * checks compare a service's current contents with the items that name it as their source and
 * remove those no longer listed. Service ids are matched under the playlist mutex, and an empty id
 * or -1 means that an item does not belong to the service.
 */
#include "app/playlist/playlistcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/playlist/playlistcontrollerprivate.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

using playlistdetail::loggablePath;

namespace {

const char* const flowLog = "flow.txt";
const char* const attachmentPath = "/file_serve/attachment/";

bool isWebUrl(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
}

// An item without an account gives an empty URL, which isWebUrl() turns down, so callers need no
// null test of their own.
QUrl accountUrl(const Movie& movie) {
    return movie.fileTransferAccount ? movie.fileTransferAccount->url : QUrl();
}

// Keeps the order of first appearance. Empty ids are dropped here, so items that belong to no list
// or collection cause no request for one.
void addDistinct(std::vector<std::string>& list, const std::string& value) {
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

void flowLogLine(const std::string& text) {
    FileLog::Get()->LogToNamedFile(flowLog, text);
}

//! Calls the hook when it is installed and counts it as one request.
template <typename Hook, typename... Args>
void request(int& requests, const Hook& hook, Args&&... args) {
    if (hook) {
        hook(std::forward<Args>(args)...);
        ++requests;
    }
}

// translate() gets a variable here, which the translation tools cannot extract. Callers therefore
// mark their literal with QT_TRANSLATE_NOOP in the same "PlaylistController" context.
void showRemovedMessage(const char* text) {
    QString title = QCoreApplication::translate("PlaylistController", "Media Removed From Session");
    QString message = QCoreApplication::translate("PlaylistController", text);
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, message, false);
}

//! Hands a relocated account copy on: an encrypting account goes to the sync session as it
//! is; otherwise the item's source path takes the new URL and the session hears of the move.
void sendRelocation(Movie& movie, const std::shared_ptr<FileTransferAccount>& copy,
                    const std::string& url) {
    Vexa* vexa = GetVexa();
    // This branch leaves before the source path is changed, so the item of an encrypting account
    // keeps the path it had.
    if (copy->encryptFileOnSave) {
        if (vexa->inSession) {
            vexa->SendFileTransferAccount(movie.id, copy);
        }
        return;
    }
    // The new path is stored with or without a session; only the message depends on one.
    movie.sourceFilePath = url;
    if (vexa->inSession) {
        vexa->SendFileTransferAccountRelocateLegacyV2(movie.id, copy);
    }
}

//! A deep copy of the item's account, or a plain account for the URL when it has none.
std::shared_ptr<FileTransferAccount> accountCopy(const Movie& movie, QUrl& url) {
    // Callers go on to change the URL of the result. Working on a copy keeps that change away from
    // the account the item still holds.
    std::shared_ptr<FileTransferAccount> copy =
        GetApplicationState()->CopyFileTransferAccount(movie.fileTransferAccount);
    return copy ? copy : GetApplicationState()->GetFileTransferAccountForUrl(url);
}

} // namespace

// Returns how many requests were started, not how many succeeded, as the answers arrive later.
// Item URLs are handled in the loop, while lists, reviews and collections are only gathered there
// and asked for once each afterwards.
int PlaylistController::UpdateIntegrationFilesNow() {
    PlaylistHooks& hooks = GetPlaylistHooks();
    ApplicationState* state = GetApplicationState();
    const ServiceHooks& services = GetServiceHooks();
    const bool flowSignedIn = ShotgunInstance()->HasSession();
    // A service hook may be unset, so it is tested before it is called; an unset one counts as not
    // signed in.
    const bool assetServiceSignedIn =
        services.assetServiceSignedIn && services.assetServiceSignedIn();
    // A share's guest holds no token of their own, but the share's renews its signed URLs.
    const bool assetServiceTokenHeld =
        services.assetServiceHoldsToken && services.assetServiceHoldsToken();
    const std::string& clientId = GetVexa()->senderId;
    std::vector<std::string> orvaneLists;
    std::vector<std::string> orvaneReviews;
    std::vector<std::string> collections;
    int requests = 0;

    // Each item is looked up again by id, so an answer that arrives during the pass (and
    // removes items) never leaves a stale record in hand.
    for (const unsigned int id : GetPlaylistOrder()) {
        // The lock is held for one item at a time and freed between them. The playlist can
        // therefore change during the pass, which is why an id without an item is skipped.
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Movie* movie = findMovie(id);
        if (!movie) {
            continue;
        }
        const QUrl url = accountUrl(*movie);
        const bool web = isWebUrl(url);

        // Flow: only items of the signed-in site that this player added. The test gates the
        // Flow step alone; the other services' steps below run for every item.
        if (flowSignedIn && !state->shotgunDontRefreshUrls &&
            movie->ShotgunHostIdMatchLoggedInShotgun() && movie->shotgunOwnerId == clientId &&
            -1 != movie->shotgunVersionId && web) {
            // An attachment address is only a redirect, so it is resolved, and counted if the call
            // reports true. For other addresses the service is asked for the version's fields
            // again.
            if (url.path().startsWith(attachmentPath)) {
                if (playlistneighbours::resolveFlowRedirectUrl(url.toString(),
                                                               movie->shotgunVersionId)) {
                    ++requests;
                }
            } else {
                ShotgunInstance()->UpdateMovieURL(movie->shotgunVersionId,
                                                  Shotgun::MovieFieldsForAdding());
                ++requests;
            }
        }

        if (assetServiceTokenHeld && !movie->mireloAssetId.empty() && web) {
            request(requests, hooks.assetServiceRefreshUrl, movie->mireloAssetId, movie->id);
        }
        // Updating a collection needs a sign-in, whereas a held token is enough for renewing the
        // URL above.
        if (assetServiceSignedIn) {
            addDistinct(collections, movie->mireloCollectionId);
        }

        // The switch turns off the list and review updates along with the URL refresh. Lists and
        // reviews are gathered even for items whose account has no web URL.
        if (!state->orvaneDontRefreshUrls && !movie->orvaneAssetVersionId.empty()) {
            if (web) {
                QString link = url.toString(QUrl::FullyEncoded);
                QString version = QString::fromStdString(movie->orvaneAssetVersionId);
                OrvaneInstance()->refreshURLPlayList(link, version);
                ++requests;
            }
            addDistinct(orvaneLists, movie->orvaneListId);
            addDistinct(orvaneReviews, movie->orvaneReviewId);
        }

        // Storage accounts of local items are signed again here and now.
        const TransferAccountKind kind = movie->fileTransferAccount
                                             ? movie->fileTransferAccount->kind()
                                             : TransferAccountKind::None;
        // The kind also stands in for a null test: without an account it is None, so the account
        // is not touched below. Items still uploading are left alone.
        if ((TransferAccountKind::AliCloud == kind || TransferAccountKind::S3 == kind) &&
            movie->addedLocally && !movie->uploading && web) {
            const QUrl signedUrl =
                playlistneighbours::storageUrlForVexa(movie->fileTransferAccount);
            // If no usable signed URL comes back, the item keeps its present one and nothing is
            // counted.
            if (signedUrl.isValid() && !signedUrl.isEmpty()) {
                std::string newUrl = signedUrl.toString().toStdString();
                RelocateMovie(*movie, newUrl);
                ++requests;
            }
        }
    }

    // These requests go out after the loop, when no item is locked by this function.
    if (flowSignedIn) {
        for (const ShotgunPlayListAndProject& entry : GetShotgunPlayLists()) {
            ShotgunInstance()->UpdatePlayList(entry.playlistId, entry.projectId);
            ++requests;
        }
    }
    // Each list is asked for once however many items name it: items with the lists L1, L1 and L2
    // lead to two requests.
    for (const std::string& listId : orvaneLists) {
        QString id = QString::fromStdString(listId);
        OrvaneInstance()->setupMoviesAndAddToKorvalaForList(id, false);
        ++requests;
    }
    for (const std::string& reviewId : orvaneReviews) {
        QString id = QString::fromStdString(reviewId);
        OrvaneInstance()->setupMoviesAndAddToKorvalaForReview(id, false);
        ++requests;
    }
    if (assetServiceSignedIn) {
        for (const std::string& collectionId : collections) {
            request(requests, hooks.assetServiceUpdateCollection, collectionId);
        }
    }
    return requests;
}

// Turns the count from UpdateIntegrationFilesNow() into text for the user. Qt puts the number in
// place of %n and picks the plural form of the translation; zero or less gives the message that
// nothing needed a refresh.
QString PlaylistController::IntegrationRefreshRequestedText(int requests) {
    if (requests <= 0) {
        return QCoreApplication::translate("PlaylistController",
                                           "No transfer URL needed a refresh");
    }
    return QCoreApplication::translate("PlaylistController",
                                       "Refresh requested: %n request(s) sent, the URLs are "
                                       "renewed as the services answer",
                                       nullptr, requests);
}

void PlaylistController::RelocateMireloMovie(std::string& assetId, std::string& url) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Items from elsewhere have an empty asset id, so an empty argument would relocate all of
    // them.
    if (assetId.empty()) {
        return;
    }
    // The loop runs over a copy, so it stays valid if relocating an item changes the playlist. The
    // same asset may be listed more than once, and each of its items gets the URL.
    for (const unsigned int id : std::vector<unsigned int>(playlist)) {
        Movie* movie = findMovie(id);
        if (movie && movie->mireloAssetId == assetId) {
            RelocateMovie(*movie, url);
        }
    }
}

void PlaylistController::RelocateOrvaneMovie(std::string& assetVersionId, std::string& url) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // As with the other ids, an empty one would match each item that did not come from this
    // service.
    if (assetVersionId.empty()) {
        return;
    }
    for (const unsigned int id : std::vector<unsigned int>(playlist)) {
        Movie* movie = findMovie(id);
        if (!movie || movie->orvaneAssetVersionId != assetVersionId) {
            continue;
        }
        // A download is queued only for an item with no local file, a web URL in its own account
        // and no download already running. The account's URL is tested here, not the one passed
        // in.
        if (movie->filePath.empty() && isWebUrl(accountUrl(*movie)) && !movie->downloading) {
            playlistneighbours::addDownloadTask(movie->id);
        }
        // The resolved URL goes to the session in a copy; the item's own account keeps the
        // URL it resolves from.
        QUrl resolved = QUrl::fromUserInput(QString::fromStdString(url));
        std::shared_ptr<FileTransferAccount> copy = accountCopy(*movie, resolved);
        copy->url = resolved;
        // url goes along as text because it becomes the item's source path unless the account
        // encrypts.
        sendRelocation(*movie, copy, url);
    }
}

// Takes a fresh URL for a version to each of its items: the account is updated, a download is
// queued if the file is missing, and the session is told. Items still uploading are passed over.
void PlaylistController::RelocateShotgunMovie(int versionId, std::string& url) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // -1 marks items without a version, so it must not be used as a search value.
    if (-1 == versionId) {
        return;
    }
    const bool logging = GetApplicationState()->shotgunEnableLogging;
    const std::string version = std::to_string(versionId);
    for (const unsigned int id : std::vector<unsigned int>(playlist)) {
        Movie* movie = findMovie(id);
        if (!movie || movie->shotgunVersionId != versionId || movie->uploading) {
            continue;
        }
        if (logging) {
            const std::string prefix = -1 == movie->shotgunPlaylistId
                                           ? std::string("Version relocated in Korvala: ")
                                           : "Playlist version relocated in Korvala: " +
                                                 std::to_string(movie->shotgunPlaylistId) + " ";
            flowLogLine(prefix + version + " " + movie->name + " " + movie->filePath + " " +
                        movie->hash);
        }
        QUrl newUrl = QUrl::fromUserInput(QString::fromStdString(url));
        // This has to be read before the account is changed below, since it depends on the old
        // URL. An attachment address is what later refreshes resolve from, so it stays in the
        // item's account and the new URL goes only into the copy.
        const bool attachment = accountUrl(*movie).path().startsWith(attachmentPath);
        if (!attachment) {
            movie->SetUrlInFileTransferAccount(newUrl);
        }
        // An item with a local path needs no download, and this line is written even when logging
        // is switched off. The other log lines in this loop depend on the switch.
        if (!movie->filePath.empty()) {
            flowLogLine("Not adding for download as have local path for " + version + " " +
                        movie->name + " " + movie->filePath);
        } else if (isWebUrl(newUrl) && !movie->downloading) {
            playlistneighbours::addDownloadTask(movie->id);
        } else if (logging) {
            // Signed URLs carry their credentials in the query: only the loggable form is
            // written.
            flowLogLine(movie->downloading ? "Not adding for download as already downloading  " +
                                                 version + " " + movie->name
                                           : "Not adding for download as URL invalid  " + version +
                                                 " " + movie->name + " " + loggablePath(url));
        }
        // The copy is made after the account was updated, so it already carries the new URL in the
        // usual case. Only for an attachment does it still hold the old address and need the one
        // below.
        std::shared_ptr<FileTransferAccount> copy = accountCopy(*movie, newUrl);
        if (attachment) {
            copy->url = newUrl;
        }
        sendRelocation(*movie, copy, url);
    }
}

// Returns the first match in playlist order, and the empty movie if the id is empty or unknown, so
// callers check the item's id rather than test for null.
Movie* PlaylistController::GetMovieOrvaneAssetVersion(std::string& assetVersionId) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!assetVersionId.empty()) {
        for (const unsigned int id : playlist) {
            Movie* movie = findMovie(id);
            if (movie && movie->orvaneAssetVersionId == assetVersionId) {
                return movie;
            }
        }
    }
    return Movie::EmptyMovie();
}

// assetVersionIds has to be the complete present content of the review or list, because whatever
// is absent from it is removed. If V1 is passed for review R, an item of R with V2 goes, while an
// item of another review stays. An empty vector removes all items of that review or list. Nothing
// happens unless the update mode is 1.
void PlaylistController::CheckPlaylistForDeletedOrvaneItems(
    std::vector<std::string>& assetVersionIds, std::string& reviewId, std::string& listId) {
    if (GetApplicationState()->orvanePlaylistUpdateMode != 1) {
        return;
    }
    std::vector<unsigned int> gone;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (const unsigned int id : playlist) {
            const Movie* movie = findMovie(id);
            if (!movie) {
                continue;
            }
            // An empty argument is ruled out first; otherwise it would equal the empty id of items
            // that belong to no review or list.
            const bool inReview = !reviewId.empty() && movie->orvaneReviewId == reviewId;
            const bool inList = !listId.empty() && movie->orvaneListId == listId;
            if ((inReview || inList) &&
                std::find(assetVersionIds.begin(), assetVersionIds.end(),
                          movie->orvaneAssetVersionId) == assetVersionIds.end()) {
                gone.push_back(id);
            }
        }
    }
    if (gone.empty()) {
        return;
    }
    // The ids were collected under the lock, and deletion starts only after the walk, so the
    // playlist does not change while it is being iterated. If nothing is gone the function has
    // already returned and no message appears.
    DeleteMoviesForIntegrationsUpdate(gone);
    // The wording follows the review if both ids are given. Both texts are written out as literals
    // so that each can be extracted for translation.
    showRemovedMessage(!reviewId.empty()
                           ? QT_TRANSLATE_NOOP("PlaylistController",
                                               "Media has been removed from this session because "
                                               "it was removed from its original orvane review")
                           : QT_TRANSLATE_NOOP("PlaylistController",
                                               "Media has been removed from this session because "
                                               "it was removed from its original orvane list"));
}

// versionIds must likewise be the playlist's full content: with versions 10 and 11 passed, an item
// of this playlist with version 12 is removed, and an empty vector removes all of its items.
void PlaylistController::CheckPlaylistForDeletedShotgunItems(std::vector<int>& versionIds,
                                                             int playlistId) {
    // Items that belong to no Flow playlist carry -1: a check for -1 would take them all.
    if (GetApplicationState()->shotgunPlaylistUpdateMode != 1 || -1 == playlistId) {
        return;
    }
    const bool logging = GetApplicationState()->shotgunEnableLogging;
    if (logging) {
        std::string text = "Checking for deleted items in playlist: " + std::to_string(playlistId) +
                           " with size " + std::to_string(versionIds.size());
        flowLogLine(text);
        // The list is put together only when logging is on, which saves building a long string for
        // a large playlist.
        std::string list = "New playlist: [";
        for (const int versionId : versionIds) {
            list += std::to_string(versionId) + ",";
        }
        flowLogLine(list + "]");
    }
    std::vector<unsigned int> gone;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (const unsigned int id : playlist) {
            const Movie* movie = findMovie(id);
            if (!movie || movie->shotgunPlaylistId != playlistId ||
                std::find(versionIds.begin(), versionIds.end(), movie->shotgunVersionId) !=
                    versionIds.end()) {
                continue;
            }
            gone.push_back(id);
            // The line is written here because the name and version can still be read; after the
            // loop only the ids are left.
            if (logging) {
                flowLogLine("Removing shotgun version from Korvala " +
                            std::to_string(movie->shotgunVersionId) + " " + movie->name + ". " +
                            "Version not found in Shotgun playlist");
            }
        }
    }
    if (gone.empty()) {
        return;
    }
    DeleteMoviesForIntegrationsUpdate(gone);
    showRemovedMessage(QT_TRANSLATE_NOOP("PlaylistController",
                                         "Media has been removed from this session because it "
                                         "was removed from its original Flow playlist"));
}

// Follows the same pattern for collections: assetIds is the full content, and an item is removed
// when it names this collection but its asset is not among them. Items of other collections are
// not touched.
void PlaylistController::CheckPlaylistForDeletedMireloItems(std::vector<std::string>& assetIds,
                                                            std::string& collectionId) {
    // Items of no collection carry an empty id: a check for it would take every local item.
    if (GetApplicationState()->mireloCollectionUpdateMode != 1 || collectionId.empty()) {
        return;
    }
    std::vector<unsigned int> gone;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (const unsigned int id : playlist) {
            const Movie* movie = findMovie(id);
            if (movie && movie->mireloCollectionId == collectionId &&
                std::find(assetIds.begin(), assetIds.end(), movie->mireloAssetId) ==
                    assetIds.end()) {
                gone.push_back(id);
            }
        }
    }
    if (gone.empty()) {
        return;
    }
    // Only ids are handed over, so no pointer to an item outlives the locked block above.
    DeleteMoviesForIntegrationsUpdate(gone);
    showRemovedMessage(QT_TRANSLATE_NOOP("PlaylistController",
                                         "Media has been removed from this session because it "
                                         "was removed from its original Mirelo collection"));
}

// A collection brought into the playlist as a group of its own, or brought up to date with it;
// and an item uploaded through the desktop agent given its new asset, with its notes.

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloaddcontext.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <string>
#include <vector>

using namespace mireloadd;

// Starts a chain of two requests: this one reads the collection's own record, and
// setupCollectionResponse then asks for its contents. fromUserEvent travels in the context of
// both, because it later decides whether removed items come back and whether the playlist is
// checked for deletions.
void Mirelo::setupAndAddOrUpdateCollectionTokorvala(const QString& collectionId,
                                                    bool fromUserEvent) {
    const QString id = PathId(collectionId);
    if (id.isEmpty()) {
        return;
    }
    queue("/API/assets/v1/collections/" + id + "/", 1, &Mirelo::setupCollectionResponse,
          contextData(QJsonObject{{"fromUserEvent", fromUserEvent}}));
}

void Mirelo::setupCollectionResponse(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    // Noted before readContext gets the pointer. A reply that carries no context at all counts as
    // a user event, as does a context without the key.
    const bool hadContext = nullptr != blindData;
    const QJsonObject context = readContext(blindData);
    const bool fromUserEvent = !hadContext || context.value("fromUserEvent").toBool(true);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    const QJsonObject collection = document.object();
    const QString id = collection.value("id").toString();
    const QString title = collection.value("title").toString();
    // On a refresh, a deleted collection ends the chain here: the deletion check gets an empty
    // list, so no asset of the collection counts as still present. A user event skips this branch
    // and goes on to the contents.
    if (!fromUserEvent && "DELETED" == collection.value("status").toString()) {
        std::vector<std::string> none;
        std::string collectionId = id.toStdString();
        GetPlaylistController()->CheckPlaylistForDeletedMireloItems(none, collectionId);
        return;
    }
    const QString path = PathId(id);
    if (path.isEmpty()) {
        return;
    }
    // The handler reads one reply and follows no further pages, hence the large per_page. The id
    // and title go along because the contents reply is not read for them.
    queue("/API/assets/v1/collections/" + path + "/contents/?per_page=" + QString::number(9999), 1,
          &Mirelo::addCollectionTokorvalaResponse,
          contextData(QJsonObject{{"collectionId", id},
                                  {"korvalaGroupName", title},
                                  {"fromUserEvent", fromUserEvent}}));
}

void Mirelo::addCollectionTokorvalaResponse(QString& replyText, void* blindData, int status,
                                            MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const bool hadContext = nullptr != blindData;
    const QJsonObject context = readContext(blindData);
    const bool fromUserEvent = !hadContext || context.value("fromUserEvent").toBool(true);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    const int versionType = GetApplicationState()->mireloVersionType;
    std::vector<std::string> seen;
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        if ("assets" != object.value("object_type").toString()) {
            continue;
        }
        std::string assetId = object.value("id").toString().toStdString();
        // Recorded before the filters below. An asset that is skipped because it is already in the
        // playlist or has an unsupported type still exists in the collection, and the deletion
        // check at the end must not take it for a removed one.
        seen.push_back(assetId);
        // The second condition holds for refreshes only: an asset for which
        // MovieDidExistForMireloAssetId answers true is not added again behind the user's back,
        // while an explicit add brings it in once more.
        if (playlist->MovieExistForMireloAssetId(assetId) ||
            (!fromUserEvent && playlist->MovieDidExistForMireloAssetId(assetId)) ||
            !IsFileTypeSupported(object.value("media_type").toString())) {
            continue;
        }
        MireloAsset asset;
        asset.objectType = object.value("object_type").toString();
        asset.title = object.value("title").toString();
        asset.id = object.value("id").toString();
        asset.type = object.value("type").toString();
        asset.timeStartMilliseconds = object.value("time_start_milliseconds").toInt();
        asset.timeEndMilliseconds = object.value("time_end_milliseconds").toInt();
        asset.collectionId = context.value("collectionId").toString();
        asset.korvalaGroupName = context.value("korvalaGroupName").toString();
        setupFiles(asset, object);
        // The choice depends on the files setupFiles has just put into the asset, so that call
        // must come first. An asset with no file to offer gives -1 and is passed over, though it
        // stays in `seen`.
        const int index = GetDefaultFileToAddFromAsset(asset, versionType);
        if (-1 == index) {
            continue;
        }
        addFileTokorvala(asset, index, false, MovieIndex_Invalid, -1, true);
    }
    // Only a refresh compares the playlist with the collection; a user's add removes nothing.
    // Error replies and replies that are not a JSON object have returned above, so a failed
    // request is not mistaken for an empty collection.
    if (!fromUserEvent) {
        std::string collectionId = context.value("collectionId").toString().toStdString();
        playlist->CheckPlaylistForDeletedMireloItems(seen, collectionId);
    }
}

// Asks for the asset's record so that the reply can supply a version id. The item id goes through
// the JSON context as an int and is cast back to unsigned in the reply handler.
void Mirelo::setupNotesForAgentUpload(unsigned int itemId, const QString& assetId) {
    const QString id = PathId(assetId);
    if (id.isEmpty()) {
        return;
    }
    queue("/API/assets/v1/assets/" + id + "/", 1, &Mirelo::setupNotesForAgentUploadResponse,
          contextData(QJsonObject{{"assetId", assetId}, {"movieIndex", static_cast<int>(itemId)}}));
}

void Mirelo::setupNotesForAgentUploadResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const bool hadContext = nullptr != blindData;
    const QJsonObject context = readContext(blindData);
    const QString assetId = context.value("assetId").toString();
    const int item = hadContext ? intOf(context, "movieIndex", 0) : -1;
    PlaylistController* playlist = GetPlaylistController();
    const auto itemId = static_cast<unsigned int>(item);
    // The item may have left the playlist while the request was under way, so its id is checked
    // again. The test for -1 stands first because the cast has already turned it into 4294967295.
    if (-1 == item || !playlist->MovieIndexIsValid(itemId)) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    const QJsonArray versions = document.object().value("versions").toArray();
    if (versions.isEmpty()) {
        return;
    }
    // The last entry of the array is taken as the version the item now stands for, the same choice
    // setupAssetListResponse makes for listed assets. With no versions, the item and its notes
    // keep their old ids.
    const QString versionId = versions.last().toObject().value("id").toString();
    {
        // The lock covers the pointer lookup and both writes, so the movie cannot be used after
        // another holder of the mutex has changed the list. It ends with this block, before the
        // display store and the view controller are called.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(itemId);
        if (!movie) {
            return;
        }
        movie->mireloAssetId = assetId.toStdString();
        movie->mireloVersionId = versionId.toStdString();
    }
    QString everyVersion;
    const std::vector<DisplayStoreEntryNote*> notes =
        GetDisplayStore()->GetMireloNotes(itemId, everyVersion);
    // The notes' own ids are rewritten only when the item is the one currently shown, but every
    // note found is handed to the view controller, whichever item is current.
    const bool current = GetMediaController()->currentMovieId == itemId;
    for (DisplayStoreEntryNote* note : notes) {
        if (current) {
            note->assetId = assetId;
            note->versionId = versionId;
        }
        GetViewController()->UpdateMireloForNoteAndAnnotationsOnNewMedia(note);
    }
}

// The receive handlers for new items and sequences, the playlist groups, the participants, the
// annotations.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"
#include "app/core/filehash.h"
#include "app/core/filetransferaccount.h"
#include "app/core/hook.h"
#include "app/core/stringutilities.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/group.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

// Text that is not JSON, or whose root is an array, gives an empty object, so the handlers find no
// keys instead of failing.
QJsonObject objectOf(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

//! A JSON number that is a whole number within 32 bits, else the fallback.
int member(const QJsonObject& object, const char* key, int fallback) {
    // With a fallback of -1, a missing key, a quoted "7" and 7.5 all read as -1, which the
    // sequence handlers take as "not given".
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() ? fallback : value.toInt(fallback);
}

// An empty request field leaves the item's own value alone, so the empty request of a participant
// that did not add the item wipes nothing.
void copyIfSet(std::string& to, const std::string& from) {
    if (!from.empty()) {
        to = from;
    }
}

void refreshComments() {
    playlistneighbours::refreshNotesWindow();
    if (playlistneighbours::sidebarNotesVisible()) {
        playlistneighbours::refreshSidebar();
    }
}

//! A new item's group: made and announced when missing, then the item joins it.
void joinGroup(const std::string& groupName, unsigned int id) {
    // An item added outside any group, or one with the empty request, ends here, so nothing is
    // announced for it.
    if (groupName.empty()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    QString group = QString::fromStdString(groupName);
    if (!playlist->IsGroupValid(group)) {
        playlist->AddGroup(group);
        GetVexa()->AddGroup(groupName);
    }
    // The item has to join before the list is read back, since `UpdateGroup` sends the group's
    // whole list and not just the new id.
    playlist->AddMovieToGroup(group, id);
    GetVexa()->UpdateGroup(groupName, playlist->GetPlayListForGroup(group, true));
}

} // namespace

// Creates the item for the id in args[4]. args[0] is the key of the pending request, args[1] to
// args[3] hold the name, the hash and the file name digits, and args[5], when there is one, the
// long hash. What the request knows beyond the message is copied into the item first; then the
// item joins the playlist, and the accounts, the group and the integration data are sent on under
// its id. A refused id returns false before anything is changed.
bool Vexa::receiveAddSyncObject(const JSONParseResult& m) {
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    const std::vector<std::string>& args = m.args;
    const auto id = static_cast<unsigned int>(VexaArgumentInt(args[4]));
    // The two reserved ids can never name an item, and an id already in the playlist means the
    // item exists, so a repeated message does not make a second one.
    if (MovieIndex_Invalid == id || MovieIndex_SeqPlaceholder == id ||
        playlist->MovieIndexIsValid(id)) {
        return false;
    }
    // A participant that did not add the item finds no request and gets the empty one.
    const PlaylistController::AddMovieArgs request = *playlist->GetPendingMovie(args[0]);
    auto* movie = new Movie(id, args[0]);
    // -1 stands for "none" in both ids; either one alone is enough to link the item.
    if (-1 != request.shotgunVersionId || -1 != request.shotgunSequence.id) {
        ShotgunSequence sequence = request.shotgunSequence;
        std::string host = request.shotgunHostId;
        std::string owner = request.addedByUserId;
        movie->SetShotgun(request.shotgunVersionId, request.shotgunProjectId,
                          request.shotgunPlaylistId, request.shotgunFirstFrame, sequence, host,
                          owner);
    }
    copyIfSet(movie->mireloStorageId, request.mireloStorageId);
    // The size is taken as a pair: a width without a height leaves both at the item's own values.
    if (request.mireloProxyWidth > 0 && request.mireloProxyHeight > 0) {
        movie->mireloProxyWidth = request.mireloProxyWidth;
        movie->mireloProxyHeight = request.mireloProxyHeight;
    }
    copyIfSet(movie->mireloType, request.mireloType);
    // -1 means no start was given; 0 is a real start and is copied.
    if (-1 != request.mireloSubClipStartMilliSeconds) {
        movie->mireloSubClipStartMilliSeconds = request.mireloSubClipStartMilliSeconds;
    }
    if (-1 != request.mireloSubClipEndMilliSeconds) {
        movie->mireloSubClipEndMilliSeconds = request.mireloSubClipEndMilliSeconds;
    }
    if (request.alternateFileTransferAccount) {
        movie->alternateFileTransferAccount =
            state->CopyFileTransferAccount(request.alternateFileTransferAccount);
    }
    copyIfSet(movie->mireloVersionId, request.mireloVersionId);
    copyIfSet(movie->mireloFileId, request.mireloFileId);
    copyIfSet(movie->mireloCollectionId, request.mireloCollectionId);
    copyIfSet(movie->mireloAssetId, request.mireloAssetId);
    copyIfSet(movie->orvaneAssetVersionId, request.orvaneAssetVersionId);
    copyIfSet(movie->orvaneListId, request.orvaneListId);
    copyIfSet(movie->orvaneReviewId, request.orvaneReviewId);
    copyIfSet(movie->orvaneUrl, request.orvaneUrl);
    if (!MovieValueIsUnset(request.frameRate)) {
        movie->sequenceFrameRate = request.frameRate;
    }
    if (!request.sequenceMembers.empty()) {
        movie->sequenceMembers = request.sequenceMembers;
    }
    movie->addedLocally = request.pendingInSession;

    // An item from a session file has `movieJson` read into it further down, so the message's name
    // and hashes serve only the items without it.
    if (request.movieJson.isEmpty()) {
        if (!args[1].empty()) {
            movie->name = args[1];
        }
        movie->SetHash(args[2]);
        // The sixth argument is optional: a message with five gives an empty long hash.
        movie->SetLongHash(args.size() >= 6 ? args[5] : std::string());
    }

    // The adder's settings that apply to every item also apply to the new one.
    MediaController* media = GetMediaController();
    // Only the participant whose request is marked `pendingInSession` does this, so each setting
    // is sent once and not by everyone who receives the item. The mask, the colour and the play
    // speed each have their own "apply to all" switch and are carried over independently. The
    // playlist stays locked while `current` is in use.
    if (request.pendingInSession && MovieIndex_Invalid != media->currentMovieId) {
        playlist->Lock();
        if (Movie* current = playlist->GetMoviePtr(media->currentMovieId)) {
            if (current->GetMovieMask().GetApplyToAllMovies()) {
                movie->GetMovieMask() = current->GetMovieMask();
                // The mask is copied whole, moving mode included, so the mode has to be switched
                // off before the mask is sent.
                movie->GetMovieMask().SetMovingMode(false);
                SendMaskCommand(id, movie->GetMovieMask());
            }
            if (current->colour.applyColourGradingChangesToAllMovies) {
                movie->colour = current->colour;
                SendColourCommand(id, movie->colour);
            }
            ChangeFrameRateDialog* frameRate = ChangeFrameRateDialog::instance();
            if (frameRate && frameRate->applyToAllChecked()) {
                movie->arbitraryPlaySpeed = current->arbitraryPlaySpeed;
                SendArbitraryPlaySpeed(id, movie->arbitraryPlaySpeed);
            }
        }
        playlist->UnLock();
    }
    char* end = nullptr;
    const long digits = std::strtol(args[3].c_str(), &end, 10);
    // `strtol` leaves `end` at the start when it finds no number. "4" and "4x" both give 4, while
    // "" and "abc" keep the item's own value.
    if (end != args[3].c_str()) {
        movie->maxNumberFileNameDigits = static_cast<int>(digits);
    }
    // The default is validated before it is read. It is set after the colour was copied from the
    // current item, so the new item gets the profile for new media and not the current item's.
    GetOcioController()->ValidateDataDefaultOcioProfile();
    movie->colour.ocioProfile = state->defaultColourProfileForNewMedia;

    playlist->AddMovie(movie, true);
    // This waits until the item is in the playlist; the upload then carries what was just read,
    // and the annotations follow under the same id.
    if (!request.movieJson.isEmpty()) {
        movie->saveSessionRead(request.movieJson);
        movie->UploadMovieToVexa();
        GetDisplayStore()->SendDisplayStore(id);
    }
    movie->LocateMovie();
    if (request.fileTransferAccount) {
        std::shared_ptr<FileTransferAccount> account =
            state->CopyFileTransferAccount(request.fileTransferAccount);
        movie->SetOrUpdateFileTransferAccount(account);
        // An item with a shotgun version, an orvane asset version or a mirelo asset keeps the
        // account to itself: it is neither sent nor given a download task here. A shotgun sequence
        // id alone does not count, so such an item still sends its account.
        if (-1 == request.shotgunVersionId && request.orvaneAssetVersionId.empty() &&
            request.mireloAssetId.empty()) {
            SendFileTransferAccount(id, account);
            // `LocateMovie` has already run, so an empty path here means that it found no file for
            // the item.
            if (movie->filePath.empty()) {
                playlistneighbours::addDownloadTask(id);
            }
        }
    }
    // Unlike the main account, this one is sent whatever the item comes from.
    if (request.alternateFileTransferAccount) {
        movie->alternateFileTransferAccount =
            state->CopyFileTransferAccount(request.alternateFileTransferAccount);
        SendAlternateFileTransferAccount(id, movie->alternateFileTransferAccount);
    }
    // Comes after `AddMovie`, because the group is told an id that the playlist must already hold.
    joinGroup(request.groupName, id);
    if (!request.mireloAssetId.empty() && !request.mireloStorageId.empty() &&
        MireloInstance()->isGatewayStorage(request.mireloStorageId)) {
        std::string baseUrl = state->mireloBaseUrl;
        std::string assetId = request.mireloAssetId;
        SendMireloLocalAssetId(id, baseUrl, assetId);
    }
    if (-1 != request.shotgunVersionId || -1 != request.shotgunSequence.id ||
        !request.orvaneAssetVersionId.empty() || !request.mireloAssetId.empty()) {
        playlist->UpdateIntegrationFiles(false);
        // An item with a sequence id sends no version, although its integration files were updated
        // just above.
        if (-1 != request.shotgunVersionId && -1 == request.shotgunSequence.id) {
            SendShotgunVersion(id, movie->shotgunVersionId, movie->shotgunProjectId,
                               movie->shotgunPlaylistId, movie->shotgunOwnerId,
                               movie->shotgunHostId, "false");
            // Its adder, the owner, plays it at once as outside a session and hands its fresh
            // link on, as the owner's link refresh does: the others download it too.
            if (request.fileTransferAccount && movie->fileTransferAccount) {
                // The link travels as plain text, so it keeps its percent encoding: a space stays
                // "%20".
                std::string url =
                    movie->fileTransferAccount->url.toString(QUrl::FullyEncoded).toStdString();
                playlist->Lock();
                playlist->RelocateMovie(*movie, url);
                playlist->UnLock();
            }
        }
    }
    refreshComments();
    // `request` is a copy, so it could be used all the way down; the pending entry itself is
    // dropped only now that the item is complete.
    playlist->RemovePendingMovie(args[0]);
    GetCompareController()->AddMovie(id);
    playlistneighbours::refreshPlaylistPanel();
    return true;
}

// Builds a sequence item for the id in args[3]. The "Sequence" array in args[2] becomes a list of
// member ids, `CreateOTIOFile` writes a timeline from them, and that file becomes the item's
// source. When the request comes from a session file, the members named there take precedence and
// the timeline may be built a second time.
bool Vexa::receiveAddSyncSeqObject(const JSONParseResult& m) {
    PlaylistController* playlist = GetPlaylistController();
    const std::vector<std::string>& args = m.args;
    const auto id = static_cast<unsigned int>(VexaArgumentInt(args[3]));
    if (MovieIndex_Invalid == id || MovieIndex_SeqPlaceholder == id ||
        playlist->MovieIndexIsValid(id)) {
        return false;
    }
    std::vector<unsigned int> members;
    const QJsonArray sequence = objectOf(args[2]).value(QLatin1String("Sequence")).toArray();
    playlist->Lock();
    for (const QJsonValue& value : sequence) {
        const QJsonObject element = value.toObject();
        const int index = member(element, "movieIndex", -1);
        const int in = member(element, "inHandle", -1);
        const int out = member(element, "outHandle", -1);
        // -2 stands for the placeholder and is kept without looking up an item. With 4 in the
        // playlist and 9 not, the indexes 4, -2, 9 give the members 4 and the placeholder.
        if (-2 == index) {
            members.push_back(MovieIndex_SeqPlaceholder);
            continue;
        }
        // The sign is tested before the cast, since -1 would turn into 4294967295 and be looked up
        // as an id.
        Movie* item = index < 0 ? nullptr : playlist->GetMoviePtr(static_cast<unsigned int>(index));
        if (!item) {
            continue;
        }
        // The handles belong to the member item itself and not to this sequence; -1 leaves them as
        // they are.
        if (-1 != in) {
            item->inHandle = boundedHandle(in);
        }
        if (-1 != out) {
            item->outHandle = boundedHandle(out);
        }
        members.push_back(static_cast<unsigned int>(index));
    }
    playlist->UnLock();
    // With no usable member there is nothing to build: no item is made, yet the result is true. A
    // timeline that cannot be built returns false.
    if (members.empty()) {
        return true;
    }
    std::vector<unsigned int> used;
    const QString timeline = GetMediaController()->CreateOTIOFile(members, used);
    if (timeline.isEmpty()) {
        return false;
    }
    auto* movie = new Movie(id, args[0], args[1]);
    movie->sourceFilePath = timeline.toStdString();
    const PlaylistController::AddMovieArgs request = *playlist->GetPendingMovie(args[0]);
    if (-1 != request.shotgunSequence.id) {
        ShotgunSequence flow = request.shotgunSequence;
        std::string host = request.shotgunHostId;
        std::string owner = request.addedByUserId;
        movie->SetShotgun(request.shotgunVersionId, request.shotgunProjectId,
                          request.shotgunPlaylistId, request.shotgunFirstFrame, flow, host, owner);
    }
    playlist->AddMovie(movie, true);
    std::string hash;
    // The hash stays empty when the file is not on disk.
    if (QFileInfo::exists(timeline)) {
        char shortHash[64] = {};
        GetShortHashForFile(movie->sourceFilePath.c_str(), shortHash);
        hash = shortHash;
    }
    if (!request.movieJson.isEmpty()) {
        // The opener of a session file registered the sequence before its members were known:
        // they are its members now, here as on the peers its update reaches.
        movie->saveSessionRead(request.movieJson);
        // The hashes can be resolved only after the JSON has been read, and the list copied below
        // has to be the resolved one.
        movie->SetSequenceMembersFromHashes();
        std::string name = movie->name;
        std::vector<unsigned int> resolved = movie->sequenceMembers;
        const bool placeholder =
            1 == resolved.size() && MovieIndex_SeqPlaceholder == resolved.front();
        // The first timeline is rebuilt only when it differs from the resolved list. For members
        // 4, 7 a resolved 4, 7 keeps it and 7, 4 replaces it, as order counts. A list of nothing
        // but the placeholder keeps it too.
        if (!placeholder && resolved != members) {
            used.clear();
            const QString played = GetMediaController()->CreateOTIOFile(resolved, used);
            // If the second build fails, the first timeline and its hash stay in use.
            if (!played.isEmpty()) {
                movie->sourceFilePath = played.toStdString();
                // Cleared first, so the new file never carries the hash of the old one when it is
                // not on disk.
                hash.clear();
                if (QFileInfo::exists(played)) {
                    char shortHash[64] = {};
                    GetShortHashForFile(movie->sourceFilePath.c_str(), shortHash);
                    hash = shortHash;
                }
            }
        }
        // Sent even when the timeline was not rebuilt, so that the peers get the name and members
        // read from the session file.
        UpdateSyncSeqObject(id, name, resolved);
    } else {
        movie->sequenceMembers = members;
    }
    // Set after the session data was read, so the hash that stands is the one of the timeline in
    // `sourceFilePath`.
    movie->SetHash(hash);
    movie->LocateMovie();
    refreshComments();
    GetCompareController()->AddMovie(id);
    joinGroup(request.groupName, id);
    playlist->RemovePendingMovie(args[0]);
    playlistneighbours::refreshPlaylistPanel();
    if (-1 != request.shotgunSequence.id) {
        playlist->UpdateIntegrationFiles(false);
    }
    return true;
}

// Renames an existing sequence and replaces its members; args[0] is the name, args[1] the JSON and
// args[2] the id. No timeline is written here. An unknown id still has the handles of the listed
// items applied and returns true.
bool Vexa::receiveUpdateSyncSeqObject(const JSONParseResult& m) {
    PlaylistController* playlist = GetPlaylistController();
    const std::vector<std::string>& args = m.args;
    std::vector<unsigned int> members;
    const QJsonArray sequence = objectOf(args[1]).value(QLatin1String("Sequence")).toArray();
    const auto id = static_cast<unsigned int>(VexaArgumentInt(args[2]));
    playlist->Lock();
    for (const QJsonValue& value : sequence) {
        const QJsonObject element = value.toObject();
        const int index = member(element, "movieIndex", -1);
        const int in = member(element, "inHandle", -1);
        const int out = member(element, "outHandle", -1);
        Movie* item = index < 0 ? nullptr : playlist->GetMoviePtr(static_cast<unsigned int>(index));
        if ((-1 != in || -1 != out) && item) {
            if (-1 != in) {
                item->inHandle = boundedHandle(in);
            }
            if (-1 != out) {
                item->outHandle = boundedHandle(out);
            }
        }
        // Unlike in the add handler, an index without an item behind it stays in the list; only -1
        // is left out. With 99 unknown, the indexes 4, 99, -1 give 4, 99.
        if (-1 != index) {
            members.push_back(static_cast<unsigned int>(index));
        }
    }
    Movie* movie = playlist->GetMoviePtr(id);
    if (movie) {
        movie->name = args[0];
        movie->sequenceMembers = members;
    }
    playlist->UnLock();
    MediaController* media = GetMediaController();
    // A sequence on show is loaded again to pick up its new members. The frame is read before the
    // unload so that the viewer returns to it. With the lock released, `movie` is only tested for
    // null and not followed.
    if (movie && media->currentMovieId == id) {
        const int frame = media->GetCurrentFrame();
        media->UnloadMedia(0);
        media->LoadMedia(id, frame);
    }
    return true;
}

// Handles the group commands. "SetGroupOrder" and a refused item list return early; the others
// fall through to the one refresh at the end, even when the group they name was missing or already
// there.
bool Vexa::receiveGroup(const JSONParseResult& m) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string& command = m.command;
    if ("SetGroupOrder" == command) {
        // An order this participant sent itself comes back to it as well; it is recognised here
        // and not applied again.
        if (groupOrderQueue.IsOwnEcho(m.sender, senderId, m.args[0])) {
            return false;
        }
        const QJsonObject object = objectOf(m.args[0]);
        // A missing key changes nothing, whereas a "GroupOrder" that is there but empty is applied
        // as an empty order.
        if (!object.contains(QLatin1String("GroupOrder"))) {
            return true;
        }
        std::vector<std::string> names;
        for (const QJsonValue& name : object.value(QLatin1String("GroupOrder")).toArray()) {
            names.push_back(name.toString().toStdString());
        }
        playlist->Lock();
        playlist->SetGroupOrder(names);
        vexaneighbours::refreshPlaylistNow();
        playlist->UnLock();
        return true;
    }
    if ("SvrUpdatePlaylistGroup" == command) {
        const QString name = QString::fromStdString(m.args[0]);
        std::vector<unsigned int> ids;
        // The list is checked before the group is looked up, so a refused one changes nothing,
        // whether the group exists or not.
        if (!VexaItemList(m.args[1], ids)) {
            return VexaRefused(command, "not a list of the playlist's items, each once");
        }
        if (playlist->IsGroupValid(name)) {
            playlist->SetNewMovieListForGroup(name, ids);
        }
    } else if ("SvrAddPlaylistGroup" == command) {
        const QString name = QString::fromStdString(m.args[0]);
        if (!playlist->IsGroupValid(name)) {
            playlist->AddGroup(name);
        }
    } else if ("SvrRemovePlaylistGroup" == command) {
        const QString name = QString::fromStdString(m.args[0]);
        if (playlist->IsGroupValid(name)) {
            playlist->RemoveGroup(name);
        }
    } else if ("SvrRemoveAllPlaylistGroups" == command) {
        playlist->RemoveAllGroups();
    } else if ("SvrResolveGroupHashes" == command) {
        const QString allFiles = TranslationStrings::GetAllFilesString();
        // Names and ids are copied here under the lock and sent after it is released, so no
        // reference into the playlist's groups is used once they may change.
        std::vector<std::pair<std::string, std::vector<unsigned int>>> changed;
        playlist->Lock();
        for (Group& group : *playlist->GetGroups()) {
            if (group.name == allFiles) {
                continue;
            }
            bool resolved = false;
            // The UUIDs take precedence: the hashes are tried only for a group without any UUIDs,
            // not when resolving the UUIDs fails.
            if (!group.movieUUIDList.empty()) {
                resolved = group.resolveUUIDList();
            } else if (!group.movieHashList.empty()) {
                resolved = group.resolveLegacyHashes();
            }
            if (resolved) {
                changed.emplace_back(group.name.toStdString(), group.movieIds);
            }
        }
        playlist->UnLock();
        for (const auto& [name, ids] : changed) {
            UpdateGroup(name, ids);
        }
    }
    vexaneighbours::refreshPlaylistNow();
    return true;
}

// Handles the participants, single annotations and the end of a replay. A command that matches
// none of the branches returns true with nothing done.
bool Vexa::receiveOther(const JSONParseResult& m) {
    const std::string& command = m.command;
    const std::vector<std::string>& args = m.args;
    if ("SvrAddUser" == command || "SvrSetUserData" == command || "SvrRemoveUser" == command) {
        UserList* users = TheUserList();
        // The fifth argument is a switch that only the exact text "on" turns on; "On" or "1"
        // counts as off.
        if ("SvrAddUser" == command) {
            users->AddUser(args[0], args[1], args[2], args[3], "on" == args[4], false);
        } else if ("SvrSetUserData" == command) {
            users->UpdateUser(args[0], args[1], args[2], args[3], "on" == args[4]);
        } else {
            users->RemoveUser(args[0]);
        }
        vexaneighbours::refreshParticipants();
        return true;
    }
    if ("SvrDeleteObject" == command) {
        DisplayStore* store = GetDisplayStore();
        store->Lock();
        DisplayStoreEntryBase* entry = store->GetDisplayEntry(args[0]);
        if (!entry) {
            store->UnLock();
            return false;
        }
        // Both values are read before the removal, as `entry` must not be used after it.
        const unsigned int movie = entry->movieId;
        const int frame = entry->frameNumber;
        store->RemoveDisplayEntry(args[0]);
        // With the frame's last annotation gone, its note goes too if it has no text; a note with
        // text stays. The comments are refreshed either way.
        if (!store->FrameIsAnnotated(movie, frame, false)) {
            DisplayStoreEntryNote* note = store->GetNote(movie, frame);
            if (note && note->text.isEmpty()) {
                // A copy, so that the id does not depend on the note being removed.
                QString noteId = note->id;
                store->RemoveNote(noteId);
            }
            refreshComments();
        }
        store->UnLock();
        playlistneighbours::viewUpdated(false);
        return true;
    }
    if ("SvrObjectReplay" == command) {
        const int id = VexaArgumentInt(args[0]);
        // An annotation for an item that is not in the playlist is turned away before its text is
        // read.
        if (!GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(id))) {
            return false;
        }
        std::string object = args[1];
        GetDisplayStore()->AddDisplayEntryFromObject(id, object);
        playlistneighbours::viewUpdated(false);
        return true;
    }
    if ("SvrObjectReplayDone" == command) {
        playlistneighbours::viewUpdated(false);
    } else if ("SvrSessionReplayComplete" == command) {
        replaying = false;
        if (heldPlayState) {
            // The held state is moved out and cleared before it is applied, so it takes effect
            // once, with `replaying` already false and on the item that is active now.
            const HeldPlayState held = *heldPlayState;
            heldPlayState.reset();
            applyPlayState(held.play, held.position, held.speed, activeSyncObject);
        }
    }
    return true;
}

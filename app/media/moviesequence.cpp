/*
 * Keeps a playlist item's location state, its two hashes and its sequence membership. An item is
 * found by `hash`; the long hash may still be pending in `longHashLater`, and reading it goes
 * through StoredLongHash, which waits a bounded time. A sequence holds ids in `sequenceMembers`,
 * and questions about its members are answered by looking each id up in the playlist under the
 * playlist's recursive mutex. After a session is read, the members exist only as hashes until
 * SetSequenceMembersFromHashes turns them into ids.
 */
#include "app/media/movie.h"

#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/localpath.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace {

//! The longest a long hash read on a worker is waited for.
constexpr std::chrono::seconds longHashWait{5};

} // namespace

// Forgets where the file is but keeps `hash`, so the item can still be matched. Both hashes go
// into `hashesAlreadyTried`, without duplicates. An item with no hash is left untouched, path
// included.
void Movie::UnlocateMovie() {
    if (hash.empty()) {
        return;
    }
    if (!HashPreviouslyLocated(hash)) {
        hashesAlreadyTried.push_back(hash);
    }
    const std::string itemLongHash = GetLongHash();
    if (!itemLongHash.empty() && !HashPreviouslyLocated(itemLongHash)) {
        hashesAlreadyTried.push_back(itemLongHash);
    }
    thumbnail = QImage();
    filePath.clear();
    transferStatusText.clear();
    encryptionStatus = 0;
}

bool Movie::HashPreviouslyLocated(std::string value) {
    return std::find(hashesAlreadyTried.begin(), hashesAlreadyTried.end(), value) !=
           hashesAlreadyTried.end();
}

void Movie::SetLocalFilePathIfValid(std::string& path) {
    if (localpath::exists(path)) {
        filePath = path;
    }
}

// The long hash for matching: empty while the setting disables it, even if a value is stored.
// Saving uses StoredLongHash instead, so the setting does not drop the hash from a session.
std::string Movie::GetLongHash() {
    return GetApplicationState()->disableLongHash ? std::string() : StoredLongHash();
}

const std::string& Movie::StoredLongHash() {
    if (longHashLater) {
        // A file on a storage that stopped answering never holds up the caller (a save, the
        // close's check for unsaved work): its hash is left out until it is read.
        const bool late = longHashLater->late();
        // On a timeout `longHashLater` stays set, so the next call waits again. A read that was
        // already late before this wait logs no second warning.
        if (!longHashLater->getWithin(longHashWait, longHash)) {
            if (auto context = GetVlrController()->GetContext(); context && !late) {
                context->log("Mirelo Player",
                             "The long hash of '" + filePath + "' is not read yet: left out",
                             vl::log::Type::Warning);
            }
            return longHash;
        }
        longHashLater.reset();
    }
    return longHash;
}

void Movie::SetLongHash(const std::string& value) {
    // Drops a pending read first; otherwise StoredLongHash would later put its result over this
    // value.
    longHashLater.reset();
    longHash = value;
}

void Movie::SetLongHashLater(std::shared_ptr<LongHashLater> later) {
    longHash.clear();
    longHashLater = std::move(later);
}

bool Movie::MovieInSequence(unsigned int member) {
    return std::find(sequenceMembers.begin(), sequenceMembers.end(), member) !=
           sequenceMembers.end();
}

void Movie::RemoveMediaFromSequence(unsigned int member) {
    const auto i = std::find(sequenceMembers.begin(), sequenceMembers.end(), member);
    if (i == sequenceMembers.end()) {
        return;
    }
    sequenceMembers.erase(i);
    // Only the loss of the last member clears the sequence's own picture, path and hash. With
    // members 4 and 7, removing 4 changes the list alone; removing 7 then clears the rest.
    if (sequenceMembers.empty()) {
        thumbnail = QImage();
        filePath.clear();
        SetHash(std::string());
    }
}

bool Movie::SequenceIsDownloading() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    for (const unsigned int member : sequenceMembers) {
        if (playlist->GetMovie(member)->downloading) {
            return true;
        }
    }
    return false;
}

// True for an item without members, since no member lacks a path.
bool Movie::HasAllSequenceMembers() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    for (const unsigned int member : sequenceMembers) {
        if (playlist->GetMovie(member)->filePath.empty()) {
            return false;
        }
    }
    return true;
}

void Movie::SetSequenceMembersFromHashes() {
    // Without a Shotgun sequence id the hashes become ids in their saved order, so the playlist's
    // items need their hashes before this runs. With one, a single placeholder stands for the
    // members.
    if (-1 == shotgunSequence.id) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        std::string noLongHash;
        for (auto& memberHash : sequenceMembersHashes) {
            sequenceMembers.push_back(playlist->GetMovieForHash(memberHash, noLongHash)->id);
        }
    } else {
        sequenceMembers.push_back(MovieIndex_SeqPlaceholder);
    }
    // The hashes are used up here; from now on `sequenceMembers` is what counts.
    sequenceMembersHashes.clear();
}

bool Movie::IsFrameSequence() {
    return mediatimeline::isImageSequence(filePath);
}

bool Movie::ContainsEncryptedMedia() {
    if (!sequenceMembers.empty()) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const unsigned int member : sequenceMembers) {
            if (1 == playlist->GetMovie(member)->encryptionStatus) {
                return true;
            }
        }
    }
    // Reached when no member has status 1; the item's own status then decides. Other status values
    // do not count as encrypted.
    return 1 == encryptionStatus;
}

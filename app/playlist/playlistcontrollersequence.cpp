/*
 * Adds sequence items to the playlist and edits existing ones, each backed by an OTIO file that
 * the media controller builds from member ids. Outside a session, adding builds the file and the
 * item at once; in a session the arguments wait in pendingMovies while the object is announced.
 * Editing swaps in a newly built file, then reloads the item if it is open or queues a thumbnail
 * task if it is not.
 */
#include "app/playlist/playlistcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <algorithm>

void PlaylistController::AddSeqeuenceFile(std::vector<unsigned int> members, std::string& name,
                                          bool makeCurrent, ShotgunSequence* sequence) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (members.empty()) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    AddMovieArgs args;
    args.name = name;
    args.makeCurrent = makeCurrent;
    args.maxNumberFileNameDigits = state->maxNumberFileNameDigits;
    if (sequence) {
        args.shotgunProjectId = sequence->projectId;
        args.shotgunHostId = ShotgunInstance()->GetShotgunHostId();
        args.addedByUserId = GetVexa()->senderId;
        args.shotgunSequence = *sequence;
        args.groupName = !state->shotgunSeqeuenceGroupName.empty()
                             ? state->shotgunSeqeuenceGroupName
                             : activeGroup.toStdString();
    } else {
        args.groupName = activeGroup.toStdString();
    }
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        // No OTIO file is built on this path, so a made-up path with a random suffix identifies
        // the entry. The same string goes into pendingMovies and to the session.
        args.filePath = "file://someSequeneFile_" + StringUtilities::GetRandomString(8);
        args.sequenceMembers = members;
        args.pendingInSession = true;
        pendingMovies.push_back(args);
        vexa->AddSyncSeqObject(args.filePath, args.name, members, makeCurrent);
        return;
    }
    std::vector<unsigned int> used;
    const QString path = GetMediaController()->CreateOTIOFile(members, used);
    if (path.isEmpty()) {
        return;
    }
    args.filePath = path.toStdString();
    const bool placeholder = 1 == members.size() && MovieIndex_SeqPlaceholder == members.front();
    // A lone placeholder id is kept as the member list; otherwise the item records the list
    // CreateOTIOFile filled in, not the one requested.
    args.sequenceMembers = placeholder ? members : used;
    AddMovie(args);
}

bool PlaylistController::UpdateSequence(unsigned int id, const std::string& name,
                                        const std::vector<unsigned int>& members) {
    std::vector<unsigned int> used;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Movie* item = GetMoviePtr(id);
        if (!item || !item->IsSequence() || members.empty()) {
            return false;
        }
        const QString path = GetMediaController()->CreateOTIOFile(members, used);
        // Nothing is written to the item before this check, so a failed build leaves its old name,
        // members and file in place.
        if (path.isEmpty() || used.empty()) {
            return false;
        }
        item->name = name;
        item->sequenceMembers = used;
        item->filePath = path.toStdString();
    }
    MediaController* media = GetMediaController();
    if (media->currentMovieId == id) {
        const int frame = std::max(0, media->GetCurrentFrame());
        // The open item still plays the old file, so it is unloaded and loaded again at the frame
        // it was on.
        media->UnloadMedia(1);
        media->LoadMedia(id, frame);
    } else {
        AddThumbnailTask(id);
    }
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        std::string sent = name;
        vexa->UpdateSyncSeqObject(id, sent, used);
    }
    RefreshPlaylistViews();
    return true;
}

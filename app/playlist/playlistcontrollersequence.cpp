#include "app/playlist/playlistcontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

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
    args.sequenceMembers = placeholder ? members : used;
    AddMovie(args);
}

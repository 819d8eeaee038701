// Who refreshes the expiring links of the playlist's Flow items: the member that owns each.

#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgun.h"

#include <functional>

namespace flowownership {

//! Each Flow item of the playlist, in playlist order, read and changed under the playlist lock.
void forEachFlowItem(const std::function<void(Movie&)>& visit) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int count = static_cast<int>(playlist->GetNumberOfMovies());
    for (int position = 0; position < count; ++position) {
        Movie* movie = playlist->GetMoviePlaylistPosition(position);
        // A shotgunVersionId of -1 marks a movie without a Flow version; such movies and null
        // positions are passed over.
        if (movie && -1 != movie->shotgunVersionId) {
            visit(*movie);
        }
    }
    playlist->UnLock();
}

// Inside a session the new owner is sent to the others before the local record changes; outside
// one, only the local record changes.
void setOwner(Movie& movie, std::string owner, std::string hostId) {
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        vexa->SendShotgunVersion(movie.id, movie.shotgunVersionId, movie.shotgunProjectId,
                                 movie.shotgunPlaylistId, owner, hostId, "true");
    }
    movie.shotgunOwnerId = owner;
}

} // namespace flowownership

// Returns -1 without a Flow session, otherwise how many items changed owner, which can be 0.
int Shotgun::TakeOwnershipOfFiles() {
    if (!HasSession()) {
        return -1;
    }
    const std::string self = GetVexa()->senderId;
    int taken = 0;
    flowownership::forEachFlowItem([&](Movie& movie) {
        // Items with an empty owner are left alone. With the owners "", self, "NO_OWNER" and
        // another member, all on this host, the last two are taken and the result is 2.
        if (movie.shotgunOwnerId.empty() || movie.shotgunOwnerId == self ||
            !movie.ShotgunHostIdMatchLoggedInShotgun()) {
            return;
        }
        flowownership::setOwner(movie, self, GetShotgunHostId());
        ++taken;
    });
    return taken;
}

void Shotgun::RelinquishOwnershipOfFiles() {
    const std::string self = GetVexa()->senderId;
    flowownership::forEachFlowItem([&](Movie& movie) {
        // The marker written here is not empty, so TakeOwnershipOfFiles can still pick the item up
        // later.
        if (movie.shotgunOwnerId == self) {
            flowownership::setOwner(movie, "NO_OWNER", GetShotgunHostId());
        }
    });
}

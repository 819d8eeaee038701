#pragma once
// The asset-service client as the fuzz targets of its replies find it: its replies' item
// (asset "A1", version "V1", 24 frames a second, 640 by 360) current in the playlist, messages
// shown nowhere and the service at a closed local port; and all of it dropped again.
#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "tests/fuzz/InputWork.h"

namespace fuzzing {

//! Signed in unless `signedIn` is false; the item is returned.
inline Movie* setUpMireloClient(bool signedIn = true) {
    GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    GetApplicationState()->mireloBaseUrl = "https://127.0.0.1:1";
    Mirelo* client = MireloInstance();
    if (signedIn) {
        client->authToken = "TOKEN";
        client->userId = "U1";
    }
    Movie* movie = GetPlaylistController()->NewMovie("/fuzz/A1.mov");
    movie->fps = 24.0F;
    movie->width = 640;
    movie->height = 360;
    movie->mireloAssetId = "A1";
    movie->mireloVersionId = "V1";
    MediaController* media = GetMediaController();
    media->currentMovieId = movie->id;
    media->currentMedia = new MediaNULL;
    return movie;
}

//! The client, its notes, the media and the playlist dropped.
inline void resetMireloClient() {
    MediaController* media = GetMediaController();
    delete media->currentMedia;
    media->currentMedia = nullptr;
    // What the handlers left for a moment later (a delayed request) runs now, while the
    // client is there.
    fuzzing::runSingleShotTimersNow();
    ResetMireloForTests();
    ResetDisplayStoreForTests();
    // The store's end asks for the undo history, made anew if need be: it goes too.
    ResetUndoRedoManagerForTests();
    ResetMediaControllerForTests();
    ResetPlaylistControllerForTests();
    // The searches for its items' missing files keep what they read: it goes with the input.
    ForgetSearchedFilesForTests();
    // What its items started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
}

} // namespace fuzzing

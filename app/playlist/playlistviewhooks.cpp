/*
 * Hands out one shared hook table and empties it by assigning a fresh one, so references to it
 * stay valid.
 */
#include "app/playlist/playlistviewhooks.h"

namespace {

PlaylistViewHooks& hooks() {
    static PlaylistViewHooks instance;
    return instance;
}

} // namespace

PlaylistViewHooks& GetPlaylistViewHooks() {
    return hooks();
}

void ResetPlaylistViewHooksForTests() {
    hooks() = PlaylistViewHooks();
}

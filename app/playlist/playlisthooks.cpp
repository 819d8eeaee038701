/*
 * Keeps one hook table for the whole process, built on the first call.
 */
#include "app/playlist/playlisthooks.h"

namespace {

PlaylistHooks& hooks() {
    static PlaylistHooks instance;
    return instance;
}

} // namespace

PlaylistHooks& GetPlaylistHooks() {
    return hooks();
}

void ResetPlaylistHooksForTests() {
    hooks() = PlaylistHooks();
}

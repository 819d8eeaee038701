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

float PlaylistViewFontScale() {
    return hooks().fontScale ? hooks().fontScale() : 1.0F;
}

QString PlaylistViewGraphic(const QString& path) {
    return hooks().graphicForMode ? hooks().graphicForMode(path) : path;
}

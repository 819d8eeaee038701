/*
 * Keeps one hook table, built on first use and dropped by the test reset so that the next use
 * starts empty, and passes window refreshes on by name.
 */
#include "app/media/mediacontrollerhooks.h"

#include "app/media/medianeighbours.h"

namespace {

std::unique_ptr<MediaControllerHooks>& hooksInstance() {
    static std::unique_ptr<MediaControllerHooks> instance;
    return instance;
}

} // namespace

MediaControllerHooks& GetMediaControllerHooks() {
    auto& instance = hooksInstance();
    if (!instance) {
        instance = std::make_unique<MediaControllerHooks>();
    }
    return *instance;
}

void RefreshForMedia(const char* what) {
    medianeighbours::Refresh(what);
}

void ResetMediaControllerHooksForTests() {
    hooksInstance().reset();
}

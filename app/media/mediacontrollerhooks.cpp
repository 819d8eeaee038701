#include "app/media/mediacontrollerhooks.h"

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
    const MediaControllerHooks& hooks = GetMediaControllerHooks();
    if (hooks.refresh) {
        hooks.refresh(what);
    }
}

void ResetMediaControllerHooksForTests() {
    hooksInstance().reset();
}

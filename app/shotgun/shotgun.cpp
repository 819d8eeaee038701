#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunpreviewnote.h"

#include <memory>

bool Shotgun::PendingSequenceIsDownloading(int) const {
    // No Flow sequence is loaded until the Flow client exists.
    return false;
}

void Shotgun::SetSessionIdFromBrowser(std::string& sessionId) {
    sessionToken = sessionId;
    browserSessionIds.push_back(sessionId);
}

void Shotgun::LogoutOut() {
    sessionToken.clear();
    ++logouts;
}

namespace {

std::unique_ptr<Shotgun>& instanceShotgun() {
    static std::unique_ptr<Shotgun> instance;
    return instance;
}

} // namespace

Shotgun* ShotgunInstance() {
    auto& instance = instanceShotgun();
    if (!instance) {
        instance = std::make_unique<Shotgun>();
    }
    return instance.get();
}

void ResetShotgunForTests() {
    instanceShotgun().reset();
}

ShotGunAttachment::ShotGunAttachment() {
    static int counter = 0;
    number = ++counter;
}

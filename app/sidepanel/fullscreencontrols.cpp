#include "app/sidepanel/fullscreencontrols.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

namespace {

constexpr int volumeMessageId = 4;

} // namespace

int FullScreenControls::NextVolume(int volume) {
    if (volume <= 0) {
        return 128;
    }
    return volume <= 64 ? 0 : 64;
}

bool FullScreenControls::VolumeButtonPressed() {
    const Vexa* vexa = GetVexa();
    if (vexa->inSession && !vexa->owner && !GetApplicationState()->GuestCanControlVolume()) {
        if (ViewController::instance) {
            QString text = tr("Volume controls disabled by the host.");
            ViewController::instance->ShowOnScreenMessage(text, volumeMessageId);
        }
        return true;
    }
    // The media controller keeps the setting and plays at it.
    const int volume = NextVolume(GetApplicationState()->volume);
    GetMediaController()->SetVolume(volume);
    if (MainWindow* window = getMainWindow()) {
        window->SetVolumeForFullScreen(volume);
    }
    return true;
}

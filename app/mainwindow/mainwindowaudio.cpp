/*
 * Steps the sound offset of the current item, keeps the audio output menu and the player on the
 * same device, and drives the volume button. An offset step is computed in seconds, handed to the
 * audio sync dialog to be applied, then read back from the playlist item for the on-screen
 * message. The device choice lives in the application state as an id and a name: menu building,
 * picking and check marks all work from that pair and from a device list fetched anew each time.
 * Volume and mute are held by the volume widget, and the icon is derived from it.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/volumewidget.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/output/audiosyncdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include <engine/core/AudioSystem.h>
#include <engine/core/Context.h>

#include "ui_mainwindow.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The limit holds on both sides, so stepping keeps an offset within -5 to 5 seconds.
constexpr double maxAudioOffset = 5.0;
constexpr double audioOffsetStep = 0.05;
constexpr int audioOffsetMessageId = 5;

// The audio output devices in the order the engine enumerated them.
std::vector<vl::audio::DeviceInfo> audioOutputDevices() {
    // Without a context or an audio system the list is empty, which callers must expect: the menu
    // then offers only its default entry.
    if (auto context = GetVlrController()->GetContext()) {
        if (auto system = context->getSystem<vl::audio::System>()) {
            return system->getDevices();
        }
    }
    return {};
}

// Any sync type other than 1 counts as seconds.
bool inFrames() {
    return 1 == GetApplicationState()->audioSyncType;
}

} // namespace

// One step from an offset, always given and returned in seconds. With frames set but no usable
// frame rate it falls back to the 0.05 s step, which also avoids a division by zero.
double MainWindow::SteppedAudioOffset(double seconds, bool forward, bool frames, double fps) {
    double next = 0.0;
    if (frames && fps > 0.0) {
        // At 24 fps, 0.5 s is 12 frames, so a forward step gives 13 / 24 = 0.5417 s and a backward
        // one 11 / 24 = 0.4583 s.
        next = forward ? (seconds * fps + 1.0) / fps : (seconds * fps - 1.0) / fps;
    } else {
        next = forward ? seconds + audioOffsetStep : seconds - audioOffsetStep;
    }
    // Only the limit in the direction of travel is applied: 4.98 s stepped forward by 0.05 s would
    // be 5.03 s and becomes 5 s.
    return forward ? std::min(next, maxAudioOffset) : std::max(next, -maxAudioOffset);
}

QString MainWindow::AudioOffsetMessage(double seconds, bool frames, double fps) {
    QString text;
    if (frames && fps > 0.0) {
        const double count = seconds / (1.0 / fps);
        text = 1.0 == count ? tr("Audio offset: %1 frame").arg(1)
                            : tr("Audio offset: %1 frames").arg(static_cast<int>(count));
    } else {
        text = tr("Audio offset: %1s").arg(seconds, 0, 'f', 2);
    }
    return text.left(255);
}

// Shared by the forward and backward actions. Steps are ignored, without a message, when no item
// is current, its media is not of the VLR type, or it has at most one frame.
void MainWindow::stepAudioOffset(bool forward) {
    MediaController* media = GetMediaController();
    const unsigned int id = media->currentMovieId;
    if (MovieIndex_Invalid == id || !media->currentMedia ||
        "MediaVLR" != media->currentMedia->Media_GetType() || media->GetNumberOfFrames() <= 1) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    double offset = 0.0;
    double fps = 0.0;
    {
        // The lock covers only the reads and is released before the dialog is called. The frame
        // rate stays 0 in seconds mode, where it is not needed.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        offset = playlist->GetMovie(id)->audioOffset;
        if (inFrames()) {
            fps = media->GetTargetFramesPerSecond();
        }
    }
    const double next = SteppedAudioOffset(offset, forward, inFrames(), fps);
    // The audio offset dialog applies it: to the item or, when it says so, to every item, to
    // playback and to the sync session.
    if (audioSyncDialog) {
        audioSyncDialog->setAudioOffsetInMovie(next);
        audioSyncDialog->updateUINow();
    }
    UpdateAudioOffsetMessage(id);
}

void MainWindow::on_actionMove_Audio_Forward_triggered() {
    stepAudioOffset(true);
}

void MainWindow::on_actionMove_Audio_Backward_triggered() {
    stepAudioOffset(false);
}

// Shows the offset stored in the item rather than one passed in, so the message reflects what was
// really applied.
void MainWindow::UpdateAudioOffsetMessage(unsigned int itemId) {
    PlaylistController* playlist = GetPlaylistController();
    double offset = 0.0;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        // Validity is checked under the same lock as the read, so an item removed by another
        // holder of this mutex cannot vanish in between.
        if (MovieIndex_Invalid == itemId || !playlist->MovieIndexIsValid(itemId)) {
            return;
        }
        offset = playlist->GetMovie(itemId)->audioOffset;
    }
    QString text =
        AudioOffsetMessage(offset, inFrames(), GetMediaController()->GetTargetFramesPerSecond());
    ViewController* view = ViewController::instance.get();
    if (view && view->GetRenderTarget()) {
        view->ShowOnScreenMessage(text, audioOffsetMessageId);
    }
}

void MainWindow::UpdateAudioDeviceMenu() {
    QMenu* menu = ui->menuAudio_Output;
    menu->clear();
    const std::string& stored = GetApplicationState()->audioDeviceName;
    QAction* defaultEntry = menu->addAction(tr("Default"));
    // Entry data is 0 for the default and the list position plus one for a device;
    // on_setAudioDevice relies on this numbering.
    defaultEntry->setData(0);
    defaultEntry->setCheckable(true);
    defaultEntry->setChecked(stored.empty());
    connect(defaultEntry, &QAction::triggered, this, &MainWindow::on_setAudioDevice);
    const std::vector<vl::audio::DeviceInfo> devices = audioOutputDevices();
    ApplicationState* state = GetApplicationState();
    for (const vl::audio::DeviceInfo& device : devices) {
        // A device stored by name only (as the preferences keep it) takes its listed number,
        // so the player opens the device whose entry the menu checks.
        if (!stored.empty() && device.id.name == stored && device.id != state->audioDevice) {
            state->audioDevice = device.id;
            GetMediaController()->SetAudioDevice(device.id);
        }
    }
    for (size_t i = 0; i < devices.size(); ++i) {
        QAction* entry = menu->addAction(QString::fromStdString(devices[i].id.name));
        entry->setData(static_cast<int>(i + 1));
        entry->setCheckable(true);
        entry->setChecked(devices[i].id.name == stored);
        connect(entry, &QAction::triggered, this, &MainWindow::on_setAudioDevice);
    }
}

// Handles every entry of the output menu, finding the picked one through sender(); a direct call
// without a signal therefore does nothing.
void MainWindow::on_setAudioDevice(bool) {
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry) {
        return;
    }
    const int n = entry->data().toInt();
    const std::vector<vl::audio::DeviceInfo> devices = audioOutputDevices();
    ApplicationState* state = GetApplicationState();
    // A default-constructed id stands for the system's default device. It is what remains when
    // entry 0 was picked or the picked device no longer matches.
    vl::audio::DeviceID device;
    // Position and name must both agree, because the list is fetched again here. If entry 2 was
    // picked after device 1 vanished, position 2 now holds another device or lies past the end.
    if (n >= 1 && static_cast<size_t>(n) <= devices.size() &&
        devices[static_cast<size_t>(n) - 1].id.name == entry->text().toStdString()) {
        device = devices[static_cast<size_t>(n) - 1].id;
    } else if (n >= 1) {
        // The device is gone, or the list moved, since the menu was made: nothing is switched
        // to it, the default device is kept and the menu shows what there is now.
        UpdateAudioDeviceMenu();
    }
    // The state is written before the check marks are refreshed, since UpdateActiveAudioDevice
    // reads the name from it. A menu rebuilt just above was still checked against the previous
    // name.
    state->audioDevice = device;
    state->audioDeviceName = device.name;
    GetMediaController()->SetAudioDevice(device);
    RefreshForMedia("preferencesDialog");
    UpdateActiveAudioDevice();
}

void MainWindow::UpdateActiveAudioDevice() {
    const QString stored = QString::fromStdString(GetApplicationState()->audioDeviceName);
    const QString defaultText = tr("Default");
    for (QAction* entry : ui->menuAudio_Output->actions()) {
        if (entry->text() == stored) {
            entry->setChecked(true);
        } else {
            entry->setChecked(entry->text() == defaultText && stored.isEmpty());
        }
    }
}

// May be called from any thread. Off the main thread the work is queued to the window's event
// loop, and is dropped if the window is destroyed first.
void MainWindow::ResetDefaultAudioDevice() {
    if (IsMainThread()) {
        on_resetDefaultAudioDeviceMainThread();
    } else {
        QTimer::singleShot(0, this, [this] { on_resetDefaultAudioDeviceMainThread(); });
    }
}

void MainWindow::on_resetDefaultAudioDeviceMainThread() {
    if (!IsMainThread()) {
        return;
    }
    const vl::audio::DeviceID stored = GetApplicationState()->audioDevice;
    const std::vector<vl::audio::DeviceInfo> devices = audioOutputDevices();
    // A device the user chose explicitly is left alone, and with an empty list there is nothing to
    // switch away to.
    if (stored != vl::audio::DeviceID() || devices.empty()) {
        return;
    }
    // Switching away and back makes the player open the system's default device anew.
    GetMediaController()->SetAudioDevice(devices.front().id);
    GetMediaController()->SetAudioDevice(stored);
}

// Volume.

void MainWindow::SetVolumeForFullScreen(int volume) {
    volumeWidget->unmute();
    volumeWidget->setVolume(volume);
    UpdateVolumeIcon();
}

void MainWindow::MuteVolume() {
    volumeWidget->mute();
}

void MainWindow::UnMuteVolume() {
    volumeWidget->unmute();
}

// Mute wins over the level. Otherwise 0 and below give the off icon, 1 to 64 the middle one, and
// 65 upwards the loud one.
QString MainWindow::VolumeIconPath(int volume, bool muted) {
    if (muted) {
        return ":/Resources/volume_mute.svg";
    }
    if (volume <= 0) {
        return ":/Resources/volume_off.svg";
    }
    return volume <= 64 ? ":/Resources/volume_mid.svg" : ":/Resources/volume_up.svg";
}

void MainWindow::UpdateVolumeIcon() {
    const QString path = VolumeIconPath(volumeWidget->getVolume(), volumeWidget->isMuted());
    ui->toolButtonVolume->setIcon(QIcon(GetGraphicForMode(path)));
}

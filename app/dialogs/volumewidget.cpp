/*
 * Keeps a slider and the mute state in step. User changes go through userChanged() to the player
 * and the window's icon, while setVolume(), mute() and unmute() move only the slider, so their
 * callers must update the player themselves.
 */
#include "app/dialogs/volumewidget.h"

#include "app/core/applicationhooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"

#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

VolumeWidget::VolumeWidget(QWidget* parent)
    : QWidget(parent)
    , _slider(new QSlider(Qt::Vertical, this)) {
    setObjectName("VolumeWidget");
    _slider->setRange(0, maximumVolume);
    _slider->setValue(maximumVolume);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->addWidget(_slider);
    // Connected after the initial setValue(), so construction does not reach the player.
    connect(_slider, &QSlider::valueChanged, this, &VolumeWidget::userChanged);
}

void VolumeWidget::userChanged(int value) {
    // setValue() emits valueChanged before it returns; the flag lets setVolume() pass without
    // being taken for a user change.
    if (_setting) {
        return;
    }
    // Moving the slider while muted ends the mute, and a later unmute() then does nothing instead
    // of restoring the old volume.
    _muted = false;
    GetMediaController()->SetVolume(value);
    ApplicationHooks& hooks = GetApplicationHooks();
    if (auto* window = qobject_cast<MainWindow*>(hooks.mainWindow ? hooks.mainWindow() : nullptr)) {
        window->UpdateVolumeIcon();
    }
}

int VolumeWidget::getVolume() const {
    return _slider->value();
}

void VolumeWidget::setVolume(int value) {
    _setting = true;
    _slider->setValue(std::clamp(value, 0, maximumVolume));
    _setting = false;
}

bool VolumeWidget::isMuted() const {
    return _muted;
}

void VolumeWidget::mute() {
    if (_muted) {
        return;
    }
    // Read before the slider drops to 0. The early return above keeps a second mute() from storing
    // that 0.
    _volumeBeforeMute = getVolume();
    _muted = true;
    setVolume(0);
}

void VolumeWidget::unmute() {
    if (!_muted) {
        return;
    }
    _muted = false;
    setVolume(_volumeBeforeMute);
}

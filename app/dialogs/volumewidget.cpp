#include "app/dialogs/volumewidget.h"

#include <QSlider>
#include <QVBoxLayout>

VolumeWidget::VolumeWidget(QWidget* parent)
    : QWidget(parent)
    , _slider(new QSlider(Qt::Vertical, this)) {
    setObjectName("VolumeWidget");
    _slider->setRange(0, 100);
    _slider->setValue(100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->addWidget(_slider);
}

int VolumeWidget::getVolume() const {
    return _slider->value();
}

void VolumeWidget::setVolume(int value) {
    _slider->setValue(value);
}

bool VolumeWidget::isMuted() const {
    return _muted;
}

void VolumeWidget::mute() {
    if (_muted) {
        return;
    }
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

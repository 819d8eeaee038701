/*
 * Builds the mixer window for the stored audio channel settings and keeps its switch, its strips
 * and the side panel's strips showing the same state. The settings live in the application state:
 * the dialog edits them there, then has AudioChannelItem::applyToMedia hand them to the current
 * media. updateUINow rebuilds or refreshes the strips, so it has to run after the settings or the
 * media's channel count change. A hidden dialog skips that refresh and catches up when it is
 * shown, which also starts the meter timer.
 */
#include "app/output/audiochannelsdialog.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/output/audiochannelitem.h"
#include "app/sidepanel/sidebar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

//! The side panel's strips show the same channels: they follow what this dialog changed.
void refreshSidePanelStrips() {
    MainWindow* window = getMainWindow();
    Sidebar* panel = window ? window->getSidebar() : nullptr;
    if (panel && panel->IsAudioChannelsVisible()) {
        panel->UpdateUserInterfaceAudioChannels();
    }
}

} // namespace

AudioChannelsDialog::AudioChannelsDialog(QWidget* parent)
    : QDialog(parent)
    , enable(new QCheckBox(tr("Enable audio channel mixer"), this))
    , stripLayout(new QHBoxLayout)
    , meterTimer(new QTimer(this)) {
    setObjectName("AudioChannelsDialog");
    setWindowTitle(tr("Audio Channels"));
    enable->setObjectName("enableMixerCheckBox");
    auto* resetAllButton = new QPushButton(tr("Reset All"), this);
    resetAllButton->setObjectName("resetAllButton");
    auto* top = new QHBoxLayout;
    top->addWidget(enable);
    top->addStretch();
    top->addWidget(resetAllButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(stripLayout);
    layout->addWidget(buttons);
    // The stretch stays last in the row: strips are inserted from index 0 up, so they sit packed
    // to its left.
    stripLayout->addStretch();

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(resetAllButton, &QPushButton::clicked, this, &AudioChannelsDialog::resetAll);
    connect(enable, &QCheckBox::toggled, this, [](bool on) {
        GetApplicationState()->enableAudioChannelMixer = on;
        if (MediaBase* media = GetMediaController()->currentMedia) {
            if (on) {
                AudioChannelItem::applyToMedia();
            } else {
                // The media gets empty lists in place of the channel settings. The stored settings
                // are left alone, so switching on again brings them back.
                media->Media_SetPanAudioChannels({});
                media->Media_SetVolumeAudioChannels({});
            }
        }
        refreshSidePanelStrips();
    });
    connect(meterTimer, &QTimer::timeout, this, [this] {
        for (AudioChannelItem* strip : strips) {
            strip->updateAudioMeter();
        }
    });
}

// Gives 0 without current media, so no strip is built. A media with 24 channels gives 16.
int AudioChannelsDialog::channelCount() const {
    MediaBase* media = GetMediaController()->currentMedia;
    return media ? std::clamp(media->Media_GetAudioChannelCount(), 0, AudioMaxChannels) : 0;
}

void AudioChannelsDialog::updateUINow() {
    if (!isVisible()) {
        return;
    }
    {
        // Unblocked, setChecked could run the toggled handler, and a mere refresh would write to
        // the media.
        const QSignalBlocker blocker(enable);
        enable->setChecked(GetApplicationState()->enableAudioChannelMixer);
    }
    const int count = channelCount();
    // The strips stay while the count stays: a strip may be the caller.
    if (static_cast<int>(strips.size()) != count) {
        for (AudioChannelItem* strip : strips) {
            // Deletion waits for the event loop, since a strip whose signal led here must outlive
            // the call. The vector drops it at once, so the meter timer no longer reaches it.
            strip->deleteLater();
        }
        strips.clear();
        for (int i = 0; i < count; ++i) {
            auto* strip = new AudioChannelItem(this, i, false, count);
            stripLayout->insertWidget(i, strip);
            strips.push_back(strip);
        }
    }
    for (AudioChannelItem* strip : strips) {
        strip->updateUI(count);
    }
}

// Resets every stored channel, also those past the current media's count. The state is written
// first because the media and both sets of strips are then brought in line with it.
void AudioChannelsDialog::resetAll() {
    for (AudioChannel& channel : GetApplicationState()->audioChannels) {
        channel.volume = 1.F;
        channel.pan = 0.F;
        channel.solo = false;
        channel.mute = false;
    }
    AudioChannelItem::applyToMedia();
    updateUINow();
    refreshSidePanelStrips();
}

void AudioChannelsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt already reports the widget as visible inside its show event, so this refresh is not
    // skipped.
    updateUINow();
    meterTimer->start(40);
}

void AudioChannelsDialog::hideEvent(QHideEvent* event) {
    meterTimer->stop();
    QDialog::hideEvent(event);
}

/*
 * Builds one channel strip of the audio mixer and ties its controls to the channel list in the
 * application state, which the strips of the dialog and the side panel share. A user's change is
 * written to that list, then the whole list is turned into volumes and pans for the current media,
 * then the other strips are refreshed. In the other direction, updateUI() loads the stored values
 * into the controls with their signals blocked, so that loading does not count as a change.
 */
#include "app/output/audiochannelitem.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/output/audiochannelsdialog.h"
#include "app/sidepanel/sidebar.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Grows the list to AudioMaxChannels entries before use, so a clamped channelIndex is a valid
// position. The reference is to the state itself: what is written through it is seen by every
// strip.
std::vector<AudioChannel>& channels() {
    std::vector<AudioChannel>& out = GetApplicationState()->audioChannels;
    if (out.size() < AudioMaxChannels) {
        out.resize(AudioMaxChannels);
    }
    return out;
}

QToolButton* toggle(QWidget* parent, const QString& text, const QString& name) {
    auto* out = new QToolButton(parent);
    out->setText(text);
    out->setObjectName(name);
    out->setCheckable(true);
    return out;
}

} // namespace

// Members are initialised in the order of their declaration, so channelIndex must be declared
// before label, which uses it. The index counts from 0 and the caption from 1: index 3 reads "Ch
// 4" but is named "AudioChannelItem3".
AudioChannelItem::AudioChannelItem(QWidget* parent, int channel, bool inSidePanel, int channelCount)
    : QWidget(parent)
    , channelIndex(std::clamp(channel, 0, AudioMaxChannels - 1))
    , sidePanel(inSidePanel)
    , label(new QLabel(tr("Ch %1").arg(channelIndex + 1), this))
    , volume(new QSlider(Qt::Vertical, this))
    , pan(new QSlider(Qt::Horizontal, this))
    , solo(toggle(this, tr("S"), "soloButton"))
    , mute(toggle(this, tr("M"), "muteButton"))
    , resetButton(new QToolButton(this))
    , meter(new QProgressBar(this)) {
    setObjectName(QString("AudioChannelItem%1").arg(channelIndex));
    label->setAlignment(Qt::AlignCenter);
    volume->setObjectName("volumeSlider");
    volume->setRange(0, 100);
    pan->setObjectName("panSlider");
    pan->setRange(-100, 100);
    pan->setMinimumWidth(48);
    resetButton->setObjectName("resetButton");
    resetButton->setText(tr("R"));
    resetButton->setToolTip(tr("Reset"));
    meter->setObjectName("audioMeter");
    meter->setOrientation(Qt::Vertical);
    meter->setRange(0, 100);
    meter->setTextVisible(false);
    meter->setMaximumWidth(10);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(volume, 1, 0, Qt::AlignHCenter);
    layout->addWidget(meter, 1, 1);
    layout->addWidget(pan, 2, 0, 1, 2);
    layout->addWidget(solo, 3, 0);
    layout->addWidget(mute, 3, 1);
    layout->addWidget(resetButton, 4, 0, 1, 2, Qt::AlignHCenter);

    connect(volume, &QSlider::valueChanged, this, &AudioChannelItem::volumeChanged);
    connect(pan, &QSlider::valueChanged, this, &AudioChannelItem::panChanged);
    connect(solo, &QToolButton::toggled, this, &AudioChannelItem::soloToggled);
    connect(mute, &QToolButton::toggled, this, &AudioChannelItem::muteToggled);
    // reset() redraws this strip alone, so the button refreshes the others afterwards; any other
    // caller of reset() has to do the same.
    connect(resetButton, &QToolButton::clicked, this, [this] {
        reset();
        refreshOthers(false);
    });
    updateUI(channelCount);
}

void AudioChannelItem::updateUI(int channelCount) {
    const AudioChannel channel = channels()[channelIndex];
    // Without the blockers each setter could run its change handler, which would write the rounded
    // value back, send it to the media and refresh the strips again.
    const QSignalBlocker b1(volume);
    const QSignalBlocker b2(pan);
    const QSignalBlocker b3(solo);
    const QSignalBlocker b4(mute);
    // The sliders hold hundredths: 0.35 is shown as 35. Rounding gives back the slider's number
    // even where the division by 100 was not exact in float.
    volume->setValue(static_cast<int>(std::lround(channel.volume * 100.F)));
    pan->setValue(static_cast<int>(std::lround(channel.pan * 100.F)));
    solo->setChecked(channel.solo);
    mute->setChecked(channel.mute);
    setEnabled(channelIndex < channelCount);
}

void AudioChannelItem::reset() {
    AudioChannel& channel = channels()[channelIndex];
    channel.volume = 1.F;
    channel.pan = 0.F;
    channel.solo = false;
    channel.mute = false;
    applyToMedia();
    // updateUI() enables the strip when channelIndex is below the count, so this argument keeps
    // its present state: for index 3, a count of 4 leaves it enabled and 3 leaves it disabled.
    updateUI(isEnabled() ? channelIndex + 1 : channelIndex);
}

// Takes one reading per call. The meter drops to 0 without media, while nothing plays, or when the
// media reports fewer peaks than this channel's index needs; a peak above 1 shows as 100.
void AudioChannelItem::updateAudioMeter() {
    MediaBase* media = GetMediaController()->currentMedia;
    float peak = 0.F;
    if (media && GetMediaController()->IsMediaPlaying()) {
        const std::vector<float> peaks = media->Media_GetAudioPeaks();
        if (static_cast<size_t>(channelIndex) < peaks.size()) {
            peak = peaks[channelIndex];
        }
    }
    meter->setValue(static_cast<int>(std::lround(std::clamp(peak, 0.F, 1.F) * 100.F)));
}

// Sends all channels, since one solo changes what the others play. Mute wins over solo: with
// channel 0 soloed at 0.8, channel 1 at 0.5 and channel 2 both soloed and muted, the volumes are
// 0.8, 0 and 0. The stored volumes stay untouched, so ending the solo brings 0.5 back.
void AudioChannelItem::applyToMedia() {
    const std::vector<AudioChannel>& all = channels();
    const bool anySolo =
        std::any_of(all.begin(), all.end(), [](const AudioChannel& c) { return c.solo; });
    std::vector<float> volumes;
    std::vector<float> pans;
    for (const AudioChannel& c : all) {
        volumes.push_back(c.mute || (anySolo && !c.solo) ? 0.F : c.volume);
        pans.push_back(c.pan);
    }
    MediaBase* media = GetMediaController()->currentMedia;
    // The change is already in the shared list, so with no media or the mixer off it is kept there
    // and goes out with a later call.
    if (!media || !GetApplicationState()->enableAudioChannelMixer) {
        return;
    }
    media->Media_SetPanAudioChannels(pans);
    media->Media_SetVolumeAudioChannels(volumes);
}

void AudioChannelItem::volumeChanged(int value) {
    channels()[channelIndex].volume = static_cast<float>(value) / 100.F;
    applyToMedia();
    refreshOthers(false);
}

void AudioChannelItem::panChanged(int value) {
    // A slider value of -50 is stored as -0.5; 0 is the centre that reset() restores.
    channels()[channelIndex].pan = static_cast<float>(value) / 100.F;
    applyToMedia();
    refreshOthers(true);
}

void AudioChannelItem::soloToggled(bool value) {
    channels()[channelIndex].solo = value;
    applyToMedia();
    refreshOthers(false);
}

void AudioChannelItem::muteToggled(bool value) {
    channels()[channelIndex].mute = value;
    applyToMedia();
    refreshOthers(false);
}

void AudioChannelItem::refreshOthers(bool panOnly) {
    // The dialog's strips and the side panel's show the same channels: a change on one side
    // refreshes the other (a pan change only the other; volume, solo and mute both).
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    // A pan change in the side panel passes this test and fails the next one; in the dialog it is
    // the reverse. With panOnly false both tests pass, and a view that is not visible is skipped.
    if (sidePanel || !panOnly) {
        AudioChannelsDialog* dialog = window->audioChannelsDialog;
        if (dialog && dialog->isVisible()) {
            dialog->updateUINow();
        }
    }
    if (!sidePanel || !panOnly) {
        Sidebar* panel = window->getSidebar();
        if (panel && panel->IsAudioChannelsVisible()) {
            panel->UpdateUserInterfaceAudioChannels();
        }
    }
}

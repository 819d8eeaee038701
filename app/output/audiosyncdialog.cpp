/*
 * Edits the audio offset of playlist items, in seconds or in frames, and passes each change on to
 * playback and the sync session. The offset is stored in seconds on the movie; frames are only
 * another way to enter and show it, converted with the media controller's target rate. Both spin
 * boxes end in setAudioOffsetInMovie, which writes the movies under the playlist's mutex and
 * notifies the others after releasing it. updateUINow goes the other way, from the stored state to
 * the controls, with their signals blocked so that showing a value never stores it.
 */
#include "app/output/audiosyncdialog.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

#include <mutex>
#include <vector>

namespace {

// The largest offset in seconds, either way; the range of the frames box is derived from it.
constexpr double maxOffset = 5.0;

} // namespace

AudioSyncDialog::AudioSyncDialog(QWidget* parent)
    : QDialog(parent)
    , _unit(new QComboBox(this))
    , _offset(new QDoubleSpinBox(this))
    , _frames(new QSpinBox(this))
    , _allItems(new QCheckBox(tr("Apply to all items"), this)) {
    setObjectName("AudioSyncDialog");
    setWindowTitle(tr("Audio Sync"));
    _unit->setObjectName("audioSyncTypeComboBox");
    _unit->addItems({tr("Seconds"), tr("Frames")});
    _offset->setObjectName("audioOffsetSpinBox");
    _offset->setRange(-maxOffset, maxOffset);
    _offset->setDecimals(2);
    _offset->setSingleStep(0.05);
    _offset->setSuffix(tr(" s"));
    _frames->setObjectName("audioOffsetFramesSpinBox");
    _frames->setSuffix(tr(" frames"));
    _allItems->setObjectName("allItemsCheckBox");
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Units"), _unit);
    layout->addRow(tr("Audio offset"), _offset);
    layout->addRow(tr("Audio offset"), _frames);
    layout->addRow(QString(), _allItems);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(_offset, &QDoubleSpinBox::valueChanged, this, &AudioSyncDialog::offsetEdited);
    connect(_frames, &QSpinBox::valueChanged, this, &AudioSyncDialog::framesEdited);
    connect(_unit, &QComboBox::currentIndexChanged, this, &AudioSyncDialog::unitChosen);
    connect(_allItems, &QCheckBox::toggled, this,
            [](bool all) { GetApplicationState()->audioSyncApplyToAll = all; });
    {
        // The stored choice is only being shown here, so the toggled handler need not write it
        // back.
        const QSignalBlocker blocker(_allItems);
        _allItems->setChecked(GetApplicationState()->audioSyncApplyToAll);
    }
    // Until it is first refreshed there is no item to show.
    _offset->setEnabled(false);
    _frames->setEnabled(false);
    layout->setRowVisible(_frames, false);
    // The window takes the size of its controls, also when the unit shows the other row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool AudioSyncDialog::inFrames() const {
    return 1 == GetApplicationState()->audioSyncType;
}

// Takes seconds whichever box was edited, since framesEdited converts before it calls this.
void AudioSyncDialog::offsetEdited(double seconds) {
    setAudioOffsetInMovie(seconds);
    if (MainWindow* window = getMainWindow()) {
        window->UpdateAudioOffsetMessage(GetMediaController()->currentMovieId);
    }
}

// Converts with the current rate: 3 frames at 24 fps become 0.125 s. Without a positive rate the
// edit is dropped, which also avoids a division by zero.
void AudioSyncDialog::framesEdited(int frames) {
    const double fps = GetMediaController()->GetTargetFramesPerSecond();
    if (fps > 0.0) {
        offsetEdited(static_cast<double>(frames) / fps);
    }
}

void AudioSyncDialog::unitChosen(int type) {
    GetApplicationState()->audioSyncType = type;
    // Swaps the visible row and converts the stored offset to the new unit. The refresh sets the
    // unit box under a blocker, so it does not come back here.
    updateUINow();
}

bool AudioSyncDialog::appliesToAllItems() const {
    return _allItems->isChecked();
}

// setChecked emits toggled only when the box changes, so the state is also written directly and
// matches even if the box already had this value.
void AudioSyncDialog::setAppliesToAllItems(bool all) {
    _allItems->setChecked(all);
    GetApplicationState()->audioSyncApplyToAll = all;
}

void AudioSyncDialog::setAudioOffsetInMovie(double seconds) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int current = media->currentMovieId;
    std::vector<unsigned int> changed;
    {
        // The lock covers choosing the items and writing their offsets, so the list of ids cannot
        // go stale between the two steps. The mutex is recursive, so playlist calls that lock it
        // again on this thread do not deadlock.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (appliesToAllItems()) {
            changed = playlist->GetPlaylistOrder();
        } else if (MovieIndex_Invalid != current && playlist->MovieIndexIsValid(current)) {
            changed.push_back(current);
        }
        for (const unsigned int id : changed) {
            playlist->GetMovie(id)->audioOffset = seconds;
        }
    }
    // Runs on the copied ids after the lock is released, so the playlist is not held during
    // playback and session calls. Playback is told only for the current item, the session for each
    // changed one. With no valid current item and "all items" unchecked, the list is empty and
    // nothing happens.
    for (const unsigned int id : changed) {
        if (id == current) {
            media->SetAudioOffset(seconds);
        }
        if (GetVexa()->inSession) {
            GetVexa()->SendAudioOffset(id, seconds);
        }
    }
}

void AudioSyncDialog::updateUINow() {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    double offset = 0.0;
    bool hasItem = false;
    {
        // Only the offset is copied out under the lock; without a valid current item it stays 0
        // and the boxes are disabled.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const unsigned int current = media->currentMovieId;
        if (MovieIndex_Invalid != current && playlist->MovieIndexIsValid(current)) {
            offset = playlist->GetMovie(current)->audioOffset;
            hasItem = true;
        }
    }
    const bool frames = inFrames();
    const double fps = GetMediaController()->GetTargetFramesPerSecond();
    {
        const QSignalBlocker blocker(_unit);
        _unit->setCurrentIndex(frames ? 1 : 0);
    }
    {
        // The box rounds to two decimals, so an offset of 0.125 s entered as frames is shown
        // rounded. The blocker keeps that rounded value from replacing the stored one.
        const QSignalBlocker blocker(_offset);
        _offset->setValue(offset);
        _offset->setEnabled(hasItem);
    }
    {
        const QSignalBlocker blocker(_frames);
        // Rounds down so that no whole frame count exceeds the limit in seconds: 25 fps gives 125
        // frames, 23.976 fps gives 119 from 119.88. The range is set before the value, which would
        // otherwise be clamped to the previous range.
        const int limit = fps > 0.0 ? static_cast<int>(std::floor(maxOffset * fps)) : 0;
        _frames->setRange(-limit, limit);
        // Shows the nearest whole frame: 0.1 s at 24 fps is 2.4 and shows as 2, while the stored
        // offset stays 0.1 s.
        _frames->setValue(fps > 0.0 ? static_cast<int>(std::lround(offset * fps)) : 0);
        _frames->setEnabled(hasItem && fps > 0.0);
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout())) {
        form->setRowVisible(_offset, !frames);
        form->setRowVisible(_frames, frames);
    }
    {
        const QSignalBlocker blocker(_allItems);
        _allItems->setChecked(GetApplicationState()->audioSyncApplyToAll);
    }
}

#include "app/output/audiosyncdialog.h"

#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include <mutex>
#include <vector>

namespace {

constexpr double maxOffset = 5.0;

} // namespace

AudioSyncDialog::AudioSyncDialog(QWidget* parent)
    : QDialog(parent)
    , _offset(new QDoubleSpinBox(this))
    , _allItems(new QCheckBox(tr("Apply to all items"), this)) {
    setObjectName("AudioSyncDialog");
    setWindowTitle(tr("Audio Sync"));
    _offset->setObjectName("audioOffsetSpinBox");
    _offset->setRange(-maxOffset, maxOffset);
    _offset->setDecimals(2);
    _offset->setSingleStep(0.05);
    _offset->setSuffix(tr(" s"));
    _allItems->setObjectName("allItemsCheckBox");
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("Audio offset"), _offset);
    layout->addRow(QString(), _allItems);
    connect(_offset, &QDoubleSpinBox::valueChanged, this, &AudioSyncDialog::setAudioOffsetInMovie);
    // Until it is first refreshed there is no item to show.
    _offset->setEnabled(false);
}

bool AudioSyncDialog::appliesToAllItems() const {
    return _allItems->isChecked();
}

void AudioSyncDialog::setAppliesToAllItems(bool all) {
    _allItems->setChecked(all);
}

void AudioSyncDialog::setAudioOffsetInMovie(double seconds) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int current = media->currentMovieId;
    std::vector<unsigned int> changed;
    {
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
    for (const unsigned int id : changed) {
        if (id == current) {
            media->SetAudioOffset(seconds);
        }
        GetVexa()->SendAudioOffset(id, seconds);
    }
}

void AudioSyncDialog::updateUINow() {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    double offset = 0.0;
    bool hasItem = false;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const unsigned int current = media->currentMovieId;
        if (MovieIndex_Invalid != current && playlist->MovieIndexIsValid(current)) {
            offset = playlist->GetMovie(current)->audioOffset;
            hasItem = true;
        }
    }
    const QSignalBlocker blocker(_offset);
    _offset->setValue(offset);
    _offset->setEnabled(hasItem);
}

// The caches and threads group of the preferences dialog: the engine's cache sizes per kind
// of media, the read-behind frames and the reader threads.

#include "app/preferences/preferencesdialog.h"
#include "app/preferences/preferencesdialogsettings.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_preferencesdialog.h"

#include <QFileInfo>
#include <QTimer>

using namespace preferences;

// Keeps one playback cache size each for video files, otio files and everything else, stored in
// bytes in ApplicationState and shown on sliders in whole megabytes. updateCaches copies the state
// into the controls; in the other direction each slider slot goes through cacheSliderMoved, which
// stores the bytes and starts cachePushTimer. UpdateCacheSizeInVLR gives the media controller the
// one size that fits the current movie, together with the read-behind frames. A new choice of
// reader threads reloads the current movie instead, at the same frame and speed.
QString PreferencesDialog::CacheSizeLabel(std::uint64_t bytes) {
    const double megabytes = static_cast<double>(bytes) / 1024.0 / 1024.0;
    // The unit changes at 1024 MB: 1610612736 bytes are 1536 MB and read "1.50 GB", while
    // 536870912 bytes read "512.00 MB".
    if (megabytes / 1024.0 >= 1.0) {
        return QString::asprintf("%.2lf GB", megabytes / 1024.0);
    }
    return QString::asprintf("%.2lf MB", megabytes);
}

std::uint64_t PreferencesDialog::CacheSizeForPath(const std::string& path) {
    ApplicationState* state = GetApplicationState();
    // suffix() gives only the text after the last dot, without the dot, and lower case makes
    // "CUT.OTIO" match "otio" below. A path with no suffix gives an empty string, which is looked
    // up like any other.
    std::string suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
    if (state->IsExtForVideo(suffix)) {
        return state->videoPlaybackCacheSize;
    }
    if ("otio" == suffix) {
        return state->otioPlaybackCacheSize;
    }
    return state->framePlaybackCacheSizeV2;
}

void PreferencesDialog::updateCaches() {
    ApplicationState* state = GetApplicationState();
    // Bytes to whole megabytes: a limit of 8589934592 gives a slider maximum of 8192.
    const int limit = static_cast<int>(state->cacheSizeLimit >> 20);
    struct Row {
        QSlider* slider;
        QLabel* label;
        std::uint64_t* setting;
    };
    const Row rows[] = {
        {ui->horizontalSlider_framePlaybackMemoryCache, ui->label_framePlaybackMemoryCache,
         &state->framePlaybackCacheSizeV2},
        {ui->horizontalSlider_videoPlaybackMemoryCache, ui->label_videoPlaybackMemoryCache,
         &state->videoPlaybackCacheSize},
        {ui->horizontalSlider_otioPlaybackMemoryCache, ui->label_otioPlaybackMemoryCache,
         &state->otioPlaybackCacheSize},
    };
    for (const Row& row : rows) {
        // The maximum has to come before the value. QSlider clamps setValue to its range, so under
        // an old, lower maximum a larger setting would be cut down and stored that way by the
        // slot.
        row.slider->setMaximum(limit);
    }
    for (const Row& row : rows) {
        // Not blocked: a size outside the slider's range is pulled into it and stored so.
        row.slider->setValue(static_cast<int>(*row.setting >> 20));
        // Read from the setting after setValue, because the slot may just have changed it.
        row.label->setText(CacheSizeLabel(*row.setting));
    }
    setValue(ui->spinBox_readBehindFrames, state->readBehindSizeFrames);
    // Their slots listen to user choices only.
    ui->comboBox_framePlaybackThreadUsage->setCurrentIndex(state->framePlaybackThreadUsage);
    ui->comboBox_ffmpegThreadUsage->setCurrentIndex(state->ffmpegPlaybackThreadUsage);
}

void PreferencesDialog::UpdateCacheSizeInVLR() {
    // Without a media controller nothing is loaded.
    if (!MediaController::instance || !PlaylistController::instance) {
        return;
    }
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int id = media->currentMovieId;
    if (!playlist->MovieIndexIsValid(id)) {
        return;
    }
    // Held from the movie lookup until the size has been handed over. Unlocking is done by hand,
    // so a return added in between must unlock too.
    playlist->Lock();
    const std::uint64_t size = CacheSizeForPath(playlist->GetMovie(id)->filePath);
    media->SetCacheSize(static_cast<unsigned long>(size),
                        GetApplicationState()->readBehindSizeFrames);
    playlist->UnLock();
}

void PreferencesDialog::cacheSliderMoved(std::uint64_t& setting, int megabytes) {
    // Widened before the shift: 4096 MB is 4294967296 bytes, which no longer fits in 32 bits. This
    // is the inverse of the >> 20 in updateCaches.
    setting = static_cast<std::uint64_t>(megabytes) << 20;
    // The engine's cache is rebuilt once the slider rests or is let go, not at every step.
    cachePushTimer->start();
    UpdateUI();
}

void PreferencesDialog::on_horizontalSlider_framePlaybackMemoryCache_valueChanged(int value) {
    cacheSliderMoved(GetApplicationState()->framePlaybackCacheSizeV2, value);
}

void PreferencesDialog::on_horizontalSlider_videoPlaybackMemoryCache_valueChanged(int value) {
    cacheSliderMoved(GetApplicationState()->videoPlaybackCacheSize, value);
}

void PreferencesDialog::on_horizontalSlider_otioPlaybackMemoryCache_valueChanged(int value) {
    cacheSliderMoved(GetApplicationState()->otioPlaybackCacheSize, value);
}

void PreferencesDialog::on_spinBox_readBehindFrames_valueChanged(int value) {
    GetApplicationState()->readBehindSizeFrames = value;
    // Passed on at once, without the timer that the sliders use.
    UpdateCacheSizeInVLR();
    UpdateUI();
}

void PreferencesDialog::reopenForThreadUsage(bool matchingKind) {
    UpdateUI();
    if (!matchingKind) {
        return;
    }
    MediaController* media = GetMediaController();
    const unsigned int id = media->currentMovieId;
    // Movie, frame and speed are all read before LoadMedia, since they describe the playback that
    // the reload replaces and SetPlayState has to restore.
    const int frame = media->GetCurrentFrame();
    if (!GetPlaylistController()->MovieIndexIsValid(id)) {
        return;
    }
    const float speed = static_cast<float>(media->GetPlaySpeed());
    media->LoadMedia(id, frame);
    media->SetPlayState(speed, frame);
}

void PreferencesDialog::on_comboBox_framePlaybackThreadUsage_activated(int index) {
    GetApplicationState()->framePlaybackThreadUsage = index;
    // activated is also sent when the user picks the entry already chosen, so that reloads a frame
    // sequence as well.
    reopenForThreadUsage(GetMediaController()->IsFrameSequence());
}

void PreferencesDialog::on_comboBox_ffmpegThreadUsage_activated(int index) {
    GetApplicationState()->ffmpegPlaybackThreadUsage = index;
    reopenForThreadUsage(GetMediaController()->IsEncodedMovie());
}

/*
 * Makes a still picture for a playlist item in three steps: the item's facts are copied out under
 * the playlist's mutex, a back end opens and draws the media outside that locked block, and the
 * metadata it found is written back under the mutex. A ThumbnailWork carries everything between
 * the steps, so no Movie pointer outlives a locked block. GenerateThumbnail runs the steps in
 * order and gives up after the first when the file is not on disk.
 */
#include "app/media/mediacontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"

#include <QFileInfo>

#include <algorithm>

bool MediaController::PrepareThumbnail(unsigned int movieId, int frame, int width, int height,
                                       ThumbnailWork& work) {
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        work.args.path = movie->filePath;
        work.args.audioPath = movie->audioFilePath;
        // An item whose sequence rate is unset takes the application-wide speed; one with a rate
        // of its own, say 25, keeps it.
        work.args.defaultSpeed =
            MovieValueIsUnset(movie->sequenceFrameRate)
                ? static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed)
                : movie->sequenceFrameRate;
    }
    // The disk is asked after the mutex is released, so a slow volume does not hold up other users
    // of the playlist. On false only the paths and the speed in work have been set.
    if (!localpath::exists(work.args.path)) {
        return false;
    }
    work.args.movieId = movieId;
    work.args.startFrame = frame;
    work.width = width;
    work.height = height;
    // The suffix is lowered before the comparison, so Scan.PDF counts too. RenderThumbnail and
    // ApplyThumbnail both branch on this flag and so agree on the back end.
    work.pdf = "pdf" == QFileInfo(QString::fromStdString(work.args.path)).suffix().toLower();
    return true;
}

void MediaController::RenderThumbnail(ThumbnailWork& work) {
    if (work.pdf) {
        MediaPDF media;
        work.image = media.Make_Thumbnail(work.args, work.width, work.height, work.meta);
        return;
    }
    MediaVlr media;
    work.image = media.Make_Thumbnail(work.args, work.width, work.height, work.meta);
}

QImage MediaController::ApplyThumbnail(const ThumbnailWork& work) {
    // Without a picture the metadata is not written, so a failed render leaves the item as it was.
    if (work.image.isNull()) {
        return work.image;
    }
    PlaylistController* playlist = GetPlaylistController();
    const MediaMetaData& meta = work.meta;
    const unsigned int movieId = work.args.movieId;
    if (work.pdf) {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        movie->type = 2;
        // The item gets one page per second instead of meta.fps, which MediaPDF::Make_Thumbnail
        // sets to 0.
        movie->fps = 1.0F;
        movie->totalNumberFrames = meta.frameCount;
        movie->isMovieFile = false;
        movie->width = meta.width;
        movie->height = meta.height;
        movie->pixelAspect = meta.pixelAspectRatio;
        return work.image;
    }
    const std::string suffix =
        QFileInfo(QString::fromStdString(work.args.path)).suffix().toLower().toStdString();
    const auto videoSuffixes = GetApplicationState()->GetSupportedVideoExt();
    // Decided by the file's extension alone, not by what the back end found in it.
    const bool movieFile =
        std::find(videoSuffixes.begin(), videoSuffixes.end(), suffix) != videoSuffixes.end();
    bool startWaveForm = false;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        movie->type = 1;
        movie->fps = meta.fps;
        movie->totalNumberFrames = meta.frameCount;
        movie->isMovieFile = movieFile;
        movie->audioOnly = meta.hasAudio && !meta.hasVideo;
        movie->nativeRateKnown = meta.hasAudio;
        movie->nativeRate = meta.audioSampleRate;
        movie->width = meta.width;
        movie->height = meta.height;
        movie->mediaStartTime = meta.startValue;
        movie->mediaStartRate = meta.startRate;
        movie->pixelAspect = meta.pixelAspectRatio;
        const int style = GetApplicationState()->audioOnlyImageType != 0 ? 1 : 0;
        startWaveForm = movie->audioOnly && movie->waveformImages[style].isNull();
    }
    // Started once the mutex is released. The null test above keeps an item that already has its
    // waveform from starting another thread.
    if (startWaveForm) {
        GetMediaController()->GenerateWaveFormForMovie(movieId);
    }
    ShotgunInstance()->CheckPendingSequenceFiles();
    return work.image;
}

QImage MediaController::GenerateThumbnail(unsigned int movieId, int frame, int width, int height) {
    ThumbnailWork work;
    if (!PrepareThumbnail(movieId, frame, width, height, work)) {
        return QImage();
    }
    RenderThumbnail(work);
    return ApplyThumbnail(work);
}

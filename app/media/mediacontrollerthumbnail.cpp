#include "app/media/mediacontroller.h"

#include "app/core/applicationstate.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"

#include <QFileInfo>

#include <algorithm>

QImage MediaController::GenerateThumbnail(unsigned int movieId, int frame, int width, int height) {
    PlaylistController* playlist = GetPlaylistController();
    MediaBase::Media_Open_Args args;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        args.path = movie->filePath;
        args.audioPath = movie->audioFilePath;
        args.defaultSpeed =
            MovieValueIsUnset(movie->sequenceFrameRate)
                ? static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed)
                : movie->sequenceFrameRate;
    }
    if (args.path.empty() || !QFileInfo::exists(QString::fromStdString(args.path))) {
        return QImage();
    }
    args.movieId = movieId;
    args.startFrame = frame;
    MediaMetaData meta;
    std::string suffix =
        QFileInfo(QString::fromStdString(args.path)).suffix().toLower().toStdString();
    if ("pdf" == suffix) {
        QImage page;
        {
            MediaPDF media;
            page = media.Make_Thumbnail(args, width, height, meta);
        }
        if (!page.isNull()) {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(movieId);
            movie->type = 2;
            movie->fps = 1.0F;
            movie->totalNumberFrames = meta.frameCount;
            movie->isMovieFile = false;
            movie->width = meta.width;
            movie->height = meta.height;
            movie->pixelAspect = meta.pixelAspectRatio;
        }
        return page;
    }
    QImage image;
    {
        MediaVlr media;
        image = media.Make_Thumbnail(args, width, height, meta);
    }
    if (image.isNull()) {
        return image;
    }
    const auto videoSuffixes = GetApplicationState()->GetSupportedVideoExt();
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
    if (startWaveForm) {
        GetMediaController()->GenerateWaveFormForMovie(movieId);
    }
    ShotgunInstance()->CheckPendingSequenceFiles();
    return image;
}

// Loading and unloading of the current media.

#include "app/media/mediacontroller.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/core/platform.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/medianeighbours.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/mediavlrsavedframe.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/reviewsync/reviziz.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <engine/io/System.h>
#include <engine/qt/TimelinePlayer.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

//! The item's thumbnail when it has none: once the viewer shows the item's first frame (the
//! thumbnail opens the media a second time with a renderer of its own, which the first frame
//! does not wait for), first in the playlist's thumbnail queue (drawn off this thread when the
//! workers can draw it), or at once when there is no viewer.
void makeThumbnailAfterFirstFrame(unsigned int movieId) {
    auto generate = [movieId] {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (!playlist->MovieIndexIsValid(movieId)) {
            return;
        }
        Movie* movie = playlist->GetMovie(movieId);
        if (movie->id != MovieIndex_Invalid && movie->thumbnail.isNull()) {
            movie->GenerateThumbnail();
        }
    };
    ViewController* viewer = medianeighbours::Viewer();
    GLWidget* target = viewer ? viewer->GetRenderTarget() : nullptr;
    if (!target) {
        generate();
        return;
    }
    // Waits for the frame, at most a few seconds (a media that shows none still gets its
    // thumbnail), then a quarter of a second more: the frame's log line is published and
    // playback has begun before the thumbnail holds this thread.
    // The playlist's thumbnail queue waits as long (ThumbnailsWaitForFirstFrame).
    auto* timer = new QTimer(target);
    // The lambda below holds the only lasting reference; the controller keeps a weak one. When the
    // timer goes, with its parent render target or through deleteLater, the reference goes too, so
    // the thumbnail queue cannot stay blocked.
    auto waited = std::make_shared<QElapsedTimer>();
    auto shown = std::make_shared<QElapsedTimer>();
    GetMediaController()->firstFrameWait = waited;
    waited->start();
    QPointer<GLWidget> watched(target);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watched, waited, shown, movieId] {
        // Started once, at the first tick that sees the frame, so the 250 ms count from there. A
        // frame seen at 400 ms queues the thumbnail at about 650 ms; with no frame it is queued at
        // about 3000 ms.
        if (watched && watched->frameShown && !shown->isValid()) {
            shown->start();
        }
        const bool settled = shown->isValid() && shown->elapsed() >= 250;
        if (watched && !settled && waited->elapsed() < 3000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        // A later load may have replaced the wait with its own. Comparing first keeps this older
        // timer from ending the newer one.
        if (GetMediaController()->firstFrameWait.lock() == waited) {
            GetMediaController()->firstFrameWait.reset();
        }
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (playlist->MovieIndexIsValid(movieId) &&
            playlist->GetMovie(movieId)->thumbnail.isNull()) {
            playlist->AddThumbnailTaskFirst(movieId);
        }
    });
    timer->start();
}

std::function<MediaBase*()>& pdfBackEndForTests() {
    static std::function<MediaBase*()> make;
    return make;
}

// The controller owns and deletes what this returns, so a test factory has to hand over an object
// made with new.
MediaBase* makePdfBackEnd() {
    return pdfBackEndForTests() ? pdfBackEndForTests()() : new MediaPDF();
}

void viewUpdated() {
    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->ViewUpdated(true);
    }
}

void setVetoRender(bool veto) {
    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->GetRenderTarget()->SetVetoRender(veto);
    }
}

// The two receivers are switched at different times. A load gives the player to the output device
// as soon as the media is open and to the timeline near the end of the setup; an unload hands null
// to the output device before the back end closes and to the timeline after it is deleted.
void setPlayers(const std::shared_ptr<vl::timeline::Player>& player, bool output, bool timeline) {
    if (output) {
        medianeighbours::SetOutputDevicePlayer(player);
    }
    if (timeline) {
        medianeighbours::SetTimelinePlayer(player);
    }
}

//! The compare controller's B back end, null when none.
MediaBase* compareMedia() {
    return CompareController::instance ? CompareController::instance->compareMedia : nullptr;
}

QString lowerSuffix(const std::string& path) {
    // Takes the part after the last dot: "shot.0010.EXR" gives "exr", and a name without a dot
    // gives an empty text.
    return QFileInfo(QString::fromStdString(path)).suffix().toLower();
}

// The engine is asked by extension alone, without the file being opened here; without a context or
// an I/O system the answer is false.
bool isMovieFileType(const std::string& path) {
    const vl::file::Path enginePath = mediatimeline::sequencePath(path);
    auto context = GetVlrController()->GetContext();
    auto io = context ? context->getSystem<vl::io::System>() : nullptr;
    return io && vl::io::FileType::Movie == io->getFileType(enginePath.getExtension());
}

} // namespace

// Copies what the back end needs out of the item, so that the caller can let the playlist lock go
// before the open. The lock must be held during this call.
MediaBase::Media_Open_Args MediaController::openArgs(Movie* movie, int frame) const {
    MediaBase::Media_Open_Args args;
    args.path = movie->filePath;
    args.audioPath = movie->audioFilePath;
    args.movieId = movie->id;
    args.startFrame = frame;
    args.defaultSpeed = !MovieValueIsUnset(movie->sequenceFrameRate)
                            ? movie->sequenceFrameRate
                            : static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed);
    return args;
}

bool MediaController::LoadMedia(unsigned int movieId, int frame) {
    // Loaded once the running frame export has ended, so every image it writes is of its item.
    if (SaveFrameController* saving = SaveFrameController::instance.get();
        saving && saving->IsExporting()) {
        // True here means that the load is postponed, not that media is open: the same call runs
        // again once the export has ended.
        saving->RunWhenNotExporting([this, movieId, frame] { LoadMedia(movieId, frame); });
        return true;
    }
    // This flag and the render veto stay set while the back end is exchanged and are cleared again
    // on success and on failure alike; a new early return in between would leave them set.
    medianeighbours::SetMediaLoading(true);
    setVetoRender(true);
    PlaylistController* playlist = GetPlaylistController();
    if (currentMovieId != MovieIndex_Invalid && movieId != MovieIndex_Invalid) {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        // Loading the item that is already current keeps its password, and so does the first load,
        // when no item is current.
        if (movieId != currentMovieId && movie->pdfPasswordProtected) {
            // The password is asked again on every switch to a protected document.
            movie->pdfPassword.clear();
        }
    }
    // Must come before LoadMediaImpl, which assigns currentMedia without deleting the old one. It
    // also records the old item's last frame while currentMovieId and the path still name that
    // item.
    UnloadMedia(0);

    // The undo history belongs to the item that was current; the user's drawings, markers and
    // notes stay with their items.
    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->ClearSelectDisplayStoreEntry();
    }
    GetUndoRedoManager()->clear();
    // Started before the open, so queued thumbnails already wait while the media is being opened.
    // The timer can fire only when control is back in the event loop.
    makeThumbnailAfterFirstFrame(movieId);

    const bool loaded = LoadMediaImpl(movieId, frame);
    if (loaded) {
        bool pdf = false;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(movieId);
            pdf = 2 == movie->type;
            if (movie->totalNumberFrames < 0 && currentMedia) {
                // The item's details come with its thumbnail, made after the first frame; until
                // then the count is the open media's, so the frame display never reads "1 / -1".
                const int frames = currentMedia->Media_GetNumberOfFrames();
                if (frames > 0) {
                    movie->totalNumberFrames = frames;
                }
            }
            if ((movie->width <= 0 || movie->height <= 0) && currentMedia &&
                currentMedia->Media_HasVideoTrack()) {
                // So is the size, so comment drawings in the picture's pixels that come before
                // the thumbnail (an import right after the open, "Show All") are placed on the
                // picture, not skipped for an item of no size.
                const std::array<int, 4> rect = currentMedia->Media_GetRect();
                if (rect[2] > 0 && rect[3] > 0) {
                    movie->width = rect[3];
                    movie->height = rect[2];
                    movie->pixelAspect = currentMedia->Media_GetPixelAspectRatio();
                }
            }
            if (movie->IsSequence() && currentMedia) {
                movie->fps = static_cast<float>(currentMedia->Media_GetTargetFramesPerSecond());
                movie->totalNumberFrames = currentMedia->Media_GetNumberOfFrames();
                Movie* member = SequenceFrameToSourceMovie(frame);
                // The tracking page is told of the member shown at this frame, not of the
                // sequence. The id is copied because the call takes it by non-const reference and
                // must not change the item.
                std::string assetVersionId = member->orvaneAssetVersionId;
                const unsigned int memberId = member->id;
                const int memberFrame = member->lastDisplayedFrame;
                UpdateOrvaneForPlayListChange(assetVersionId, memberId, memberFrame);
            }
        }
        if (!pdf) {
            RefreshForMedia("preferencesDialog");
            RefreshForMedia("audioChannelsDialog");
        }
        GetApplicationController()->UpdateStatus();
    } else {
        // No frame is coming: the playlist's thumbnails need not wait for it.
        firstFrameWait.reset();
        // The text stays empty for an item that has no file, which does not count as an error; a
        // missing or refused file has a path and reads "Loading Error".
        std::string text;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            if (!playlist->GetMovie(movieId)->filePath.empty()) {
                text = "Loading Error";
            }
        }
        GetApplicationController()->UpdateStatus(text);
    }
    setVetoRender(false);
    RefreshForMedia("timeline");
    RefreshForMedia("bannerText");
    medianeighbours::SetMediaLoading(false);
    return loaded;
}

bool MediaController::LoadMediaImpl(unsigned int movieId, int frame) {
    // Set before anything can fail, so an item without a file, or with one that does not open, is
    // still the current item afterwards.
    currentMovieId = movieId;
    PlaylistController* playlist = GetPlaylistController();
    MediaBase::Media_Open_Args args;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        args = openArgs(movie, frame);
        loadFailed = false;
        loadFailedReason.clear();
        // The arguments copied above hold the empty path, so they are built again after the item
        // has had a chance to find its file.
        if (movie->filePath.empty()) {
            movie->LocateMovie();
            args = openArgs(movie, frame);
        }
    }
    if (args.path.empty()) {
        RefreshForMedia("playlistDialog");
        RefreshForMedia("allMenus");
        return false;
    }
    medianeighbours::SetRenderTarget(1);
    // Neither an empty path nor a missing file sets loadFailed; the flag is kept for a file that
    // exists but that no back end opened.
    if (!localpath::exists(args.path)) {
        currentMedia = nullptr;
        RefreshForMedia("allMenus");
        viewUpdated();
        return false;
    }
    if ("pdf" == lowerSuffix(args.path)) {
        currentMedia = makePdfBackEnd();
    } else {
        currentMedia = new MediaVlr();
    }
    if (currentMedia) {
        // The player opens the chosen audio output device from the start.
        currentMedia->Media_SetAudioDevice(GetApplicationState()->audioDevice);
    }
    if (currentMedia && TryMedia(args)) {
        CommonMediaSetup(movieId);
        return true;
    }
    delete currentMedia;
    currentMedia = nullptr;
    loadFailed = true;
    RefreshForMedia("allMenus");
    viewUpdated();
    if (GetMediaControllerHooks().assetServiceLoadFailed) {
        GetMediaControllerHooks().assetServiceLoadFailed(movieId);
    }
    return false;
}

// Needs a back end in currentMedia. On success it stays open and positioned; on failure it is gone
// and currentMedia is null, so a caller may go on to try another one.
bool MediaController::TryMedia(MediaBase::Media_Open_Args const& args) {
    if (!currentMedia->Media_Open(args)) {
        // Read before the delete, since the reason comes from the back end itself.
        loadFailedReason = currentMedia->Media_OpenError();
        delete currentMedia;
        currentMedia = nullptr;
        return false;
    }
    viewUpdated();
    setPlayers(GetEnginePlayer(), true, false);
    // Changed only on success. UnloadMedia finds the item by this path and IsFrameSequence keeps
    // its answer under it, so it has to match the open media.
    currentMediaPath = args.path;
    currentMedia->Media_SetCurrentFrameIndex(args.startFrame);
    return true;
}

std::shared_ptr<vl::timeline::Player> MediaController::GetEnginePlayer() {
    // By its class, not its type name: stand-ins of other classes answer "MediaVLR" too.
    auto* media = dynamic_cast<MediaVlr*>(currentMedia);
    return media && media->player ? media->player->player() : nullptr;
}

// Runs after a successful TryMedia, in an order that matters: range and frame first, then a
// waiting play state, sound, cache, windows, colour and layer, and the asset service last. The
// playlist lock is taken in short blocks and the item fetched anew in each, so no Movie pointer is
// carried across the viewer and window calls that run in between.
void MediaController::CommonMediaSetup(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    std::string trackingId;
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        path = movie->filePath;
        movie->GetMovieMask().SetMovingMode(false);
        const int in = movie->GetInPoint();
        const int out = movie->GetOutPoint();
        if (in != -1 && out != -1) {
            currentMedia->Media_SetInOutPoint(in, out);
            const int current = currentMedia->Media_GetCurrentFrameIndex();
            // A start frame outside the range is moved to its middle, not to the nearer end: with
            // a range of 100 to 200, frame 20 becomes 150.
            if (current < in || current > out) {
                currentMedia->Media_SetCurrentFrameIndex(in + (out - in) / 2);
            }
        }
        trackingId = movie->orvaneAssetVersionId;
        if (movie->IsSequence()) {
            unsigned int member = MovieIndex_Invalid;
            int memberFrame = 0;
            SeqeunceFrameToSourceMovieAndFrame(currentMedia->Media_GetCurrentFrameIndex(), member,
                                               memberFrame);
            trackingId = playlist->GetMovie(member)->orvaneAssetVersionId;
        }
    }

    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->InitializeForNewMedia();
    }
    float pendingStart = -1.0F;
    float pendingSpeed = MovieUnsetValue;
    bool pdf = false;
    bool audioOnlyItem = false;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        movie->viewed = true;
        pendingStart = movie->pendingStartSeconds;
        pendingSpeed = movie->pendingPlaySpeed;
        pdf = 2 == movie->type;
        audioOnlyItem = movie->audioOnly;
    }
    if (pendingStart != -1.0F) {
        // A play state that the review sync or the sync session received before the item was
        // loaded. An unset speed means paused.
        if (pdf) {
            // For a PDF the seconds field carries the frame divided by 1000, so 0.25 stands for
            // frame 250, and the speed passed is 0 whatever was received.
            ApplyReceivedPlayState(0.0, static_cast<int>(1000.0F * pendingStart));
        } else {
            const double speed = MovieValueIsUnset(pendingSpeed) ? 0.0 : pendingSpeed;
            const float rate = static_cast<float>(currentMedia->Media_GetTargetFramesPerSecond());
            // An audio-only item's value is taken as a frame number as it stands. Other media need
            // the open back end's rate to turn seconds into a frame, so this cannot run before the
            // open.
            ApplyReceivedPlayState(speed, audioOnlyItem ? static_cast<int>(pendingStart)
                                                        : Reviziz::timeToFrame(pendingStart, rate));
        }
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        // Cleared once applied, so loading the item again does not jump back to an old play state.
        movie->pendingStartSeconds = -1.0F;
        movie->pendingPlaySpeed = MovieUnsetValue;
    }

    currentMedia->Media_SetLooping(state->loop);
    if (state->pingPong) {
        currentMedia->Media_SetPingPong(true);
    }
    currentMedia->Media_SetVolume(IsDesktopAudioMuted() ? 0 : state->volume);
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        audioOffset = playlist->GetMovie(movieId)->audioOffset;
    }
    currentMedia->Media_SetAudioOffset(GetAdjustedAudioOffset());
    playbackRate = 1.0F;

    std::string suffix = lowerSuffix(path).toStdString();
    unsigned long cacheSize = state->framePlaybackCacheSizeV2;
    if (state->IsExtForVideo(suffix)) {
        cacheSize = state->videoPlaybackCacheSize;
    } else if ("otio" == suffix) {
        cacheSize = state->otioPlaybackCacheSize;
    }
    MediaBase* compare = compareMedia();
    if (compare) {
        // Two back ends share the budget while compare holds a second one: 8 GiB becomes 4 GiB for
        // this one. SetCacheSize halves in the same way, and the two must stay in step.
        cacheSize >>= 1;
    }
    currentMedia->Media_SetCacheSize(cacheSize, state->readBehindSizeFrames);
    if (compare) {
        currentMedia->Media_SetCompare(compare);
    }

    for (const char* what :
         {"mainWindow", "playlistDialog", "audioSyncDialog", "maskingDialog", "colourDialog",
          "audioSyncDialog", "compareDialog", "timecodeDialog"}) {
        RefreshForMedia(what);
    }
    UpdateNotesWindowAndSidebarForLoad();
    RefreshForMedia("frameRateDialog");
    RefreshForMedia("mediaInspectorDialog");
    // The timeline gets its player only now, when the range, frame, offset and cache size are
    // already in place.
    setPlayers(GetEnginePlayer(), false, true);

    if (state->enableAudioChannelMixer) {
        currentMedia->Media_SetPanAudioChannels(state->GetAudioChannelPans());
        currentMedia->Media_SetVolumeAudioChannels(state->GetAudioChannelVolumes());
    } else {
        currentMedia->Media_SetPanAudioChannels({});
        currentMedia->Media_SetVolumeAudioChannels({});
    }

    int layer = 0;
    std::string assetId;
    std::string versionId;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(movieId);
        // Needs the lock, as it may write the item's profile name, and has to come before the
        // colour dialog is refreshed so that the dialog can show the profile just loaded.
        applyColourProfile(movie, path);
        layer = movie->layer;
        assetId = movie->mireloAssetId;
        versionId = movie->mireloVersionId;
    }
    RefreshForMedia("colourDialog");
    RefreshForMedia("timelineWidgetVisibility");
    SetLayer(layer);
    RefreshForMedia("allMenus");
    if (!trackingId.empty()) {
        UpdateOrvaneForPlayStateChange(trackingId);
    }

    // The asset service's comments are imported again below, so only its own frame notes are
    // dropped; nothing the user drew, marked or wrote on the item is deleted by a load.
    if (!assetId.empty()) {
        GetDisplayStore()->ClearMireloNotes();
    }
    medianeighbours::ResetCommentView(medianeighbours::CommentView::Sidebar);
    medianeighbours::ResetCommentView(medianeighbours::CommentView::NotesWindow);
    medianeighbours::UpdateSidebar();
    medianeighbours::UpdateNotesWindow();
    RefreshForMedia("subtitleButton");

    if (!assetId.empty()) {
        if (GetMediaControllerHooks().assetServiceLoad) {
            GetMediaControllerHooks().assetServiceLoad(movieId, assetId, versionId);
        }
        Reviziz* reviziz = GetReviziz();
        // Pending annotations are replayed after the notes were cleared and the asset service was
        // asked, so the clearing above cannot remove them.
        if (reviziz->connected) {
            reviziz->ReplayPendingAnnotationObject();
        }
    }
}

// The caller holds the playlist lock. An empty path means that only the profile is loaded, without
// the EXR default at the end; the saved-frame setup calls it that way.
void MediaController::applyColourProfile(Movie* movie, const std::string& path) {
    OcioController* colour = GetOcioController();
    QString name = QString::fromStdString(movie->colour.ocioProfile);
    if (!colour->HasOcioProfile(name)) {
        name = "Default";
        movie->colour.ocioProfile = "Default";
    }
    colour->LoadProfile(*colour->GetOcioProfile(name), path);
    if (path.empty() || lowerSuffix(path) != "exr" || movie->colour.ocioProfile != "Default") {
        return;
    }
    // Only an input that is still empty after the profile was loaded is filled, so a colour space
    // already chosen is kept.
    if (colour->activeInput.empty()) {
        colour->SetInput(GetApplicationState()->defaultExrColourSpace);
    }
}

bool MediaController::LoadMediaForSavedFrame(unsigned int movieId, int frame) {
    PlaylistController* playlist = GetPlaylistController();
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        path = playlist->GetMovie(movieId)->filePath;
    }
    UnloadMedia(2);
    currentMovieId = movieId;
    MediaBase::Media_Open_Args args;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        args = openArgs(playlist->GetMovie(movieId), frame);
    }
    args.path = path;
    if ("pdf" == lowerSuffix(path)) {
        currentMedia = makePdfBackEnd();
        if (TryMedia(args)) {
            CommonMediaSetupSavedFrame(movieId);
            return true;
        }
    }
    // Also reached when the PDF back end refused the file: TryMedia has deleted it by then, so the
    // pointer can be reused without a leak.
    currentMedia = new MediaVlrSavedFrame();
    if (TryMedia(args)) {
        CommonMediaSetupSavedFrame(movieId);
        return true;
    }
    currentMedia = nullptr;
    viewUpdated();
    return false;
}

void MediaController::CommonMediaSetupSavedFrame(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    applyColourProfile(playlist->GetMovie(movieId), std::string());
}

// Called by UnloadMedia with the playlist lock held and before the back end closes, because both
// sources use currentMovieId and the second takes the picture from the viewer. Without a picture
// from either the old thumbnail stays.
void MediaController::storeThumbnail(Movie* movie, int frame) {
    QImage image;
    if (DisplayStoreEntryNote* note = GetDisplayStore()->GetNote(currentMovieId, frame)) {
        image = note->thumbnail;
    }
    ViewController* viewer = medianeighbours::Viewer();
    if (image.isNull() && viewer) {
        image = viewer->SaveCurrentFrameForNoteThumbnail(currentMovieId, frame);
    }
    if (image.isNull()) {
        return;
    }
    QImage thumbnail(256, 144, QImage::Format_RGB888);
    thumbnail.fill(Qt::black);
    {
        QPainter painter(&thumbnail);
        // Centred without scaling: a 200 x 144 picture starts at x = 28, and one wider than 256
        // gets a negative start and loses both edges.
        painter.drawImage((256 - image.width()) / 2, (144 - image.height()) / 2, image);
    }
    movie->thumbnail = thumbnail;
    movie->cachedThumbnails.clear();
    movie->thumbnailIcon = QIcon();
}

// Saves what belongs to the item, closes the back end, then tells the windows. The saving steps
// need currentMovieId and the open media, so the id is made invalid only after them. Without a
// back end that middle part is skipped, but the id, the subtitles and the shared displays are
// still reset.
void MediaController::UnloadMedia(int flags) {
    SubmitMireloNoteIfEditInProgress();
    PlaylistController* playlist = GetPlaylistController();
    if (currentMedia) {
        ClearInOutPoints();
        // Read while the back end is open; it becomes the item's last displayed frame, which the
        // loadMovie hook hands to the next load.
        const int frame = currentMedia->Media_GetCurrentFrameIndex();
        ViewController* viewer = medianeighbours::Viewer();
        if (viewer && !viewer->activeEntryId.empty()) {
            viewer->UpdateNoteAndThumbnailForFrame(currentMovieId, frame);
        }
        setPlayers(nullptr, true, false);
        bool unsubscribe = false;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            // The item is found by path. The invalid id means that none matched, and then nothing
            // is stored.
            Movie* movie = playlist->GetMovie(currentMediaPath);
            if (movie->id != MovieIndex_Invalid) {
                movie->SetLastDisplayedFrame(frame);
                movie->GetMovieMask().SetMovingMode(false);
                // Only noted here, so that the hook runs after the lock is released.
                unsubscribe = movie->IsMirelo();
                if (GetApplicationState()->updatePlaylistThumbnails) {
                    storeThumbnail(movie, frame);
                }
            }
        }
        if (unsubscribe && GetMediaControllerHooks().assetServiceUnsubscribe) {
            GetMediaControllerHooks().assetServiceUnsubscribe();
        }
        currentMedia->Media_Close();
        delete currentMedia;
        currentMedia = nullptr;
        loadFailed = false;
        loadFailedReason.clear();

        const ApplicationHooks& compare = GetApplicationHooks();
        if (compare.setCompareOptions) {
            // Passes false first but hands the present colour choice and mode back unchanged, so
            // these survive the unload; empty hooks count as false and 0.
            compare.setCompareOptions(
                false, compare.compareApplyAColourToB && compare.compareApplyAColourToB(),
                compare.compareMode ? compare.compareMode() : 0);
        }
        currentMovieId = MovieIndex_Invalid;
        // LoadMedia passes 0, because LoadMediaImpl refreshes the menus itself whether the new
        // media opens or not.
        if (flags & 1) {
            RefreshForMedia("allMenus");
            viewUpdated();
        }
        RefreshForMedia("mediaInspectorDialog");
        setPlayers(nullptr, false, true);
        UpdateNotesWindowAndSidebarForUnload(flags);
        RefreshForMedia("timecodeDialog");
        RefreshForMedia("frameRateDialog");
    } else {
        // An item whose load failed is current without a back end, so its id has to be dropped
        // here as well.
        currentMovieId = MovieIndex_Invalid;
    }
    Mirelo* mirelo = MireloInstance();
    // Done with or without a back end, so the old item's subtitles are not carried over to the
    // next one.
    mirelo->subtitles.clear();
    mirelo->subtitlesAssetId.clear();
    mirelo->subtitlesVersionId.clear();
    RefreshForMedia("subtitleButton");
    ViewController* viewer = medianeighbours::Viewer();
    if (viewer) {
        viewer->ClearActiveDisplayEntryId();
    }
    GetApplicationController()->UpdateStatus();
    RefreshForMedia("timeline");
    RefreshForMedia("mireloApproval");
    RefreshForMedia("preferencesDialog");
    RefreshForMedia("audioChannelsDialog");
    if (viewer) {
        viewer->scrubPreviewX = -1;
        viewer->scrubPreviewFrame = -1;
    }
    RefreshForMedia("bannerText");
    releaseFreedMemory();
}

void MediaController::UnlocateMedia() {
    // UnloadMedia makes the id invalid, so it is saved here and put back afterwards.
    const unsigned int id = currentMovieId;
    UnloadMedia(1);
    currentMovieId = id;
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        // Comes after the unload, because UnloadMedia finds the item by the path that is forgotten
        // here.
        playlist->GetMovie(id)->UnlocateMovie();
    }
    RefreshForMedia("timeline");
    GetApplicationController()->UpdateStatus();
}

void MediaController::SetLayer(int layer) {
    if (!currentMedia) {
        return;
    }
    // Changes the open media only; the item's own layer is stored by the setMovieLayer hook.
    currentMedia->Media_SetLayer(layer);
    RefreshForMedia("layersMenu");
    viewUpdated();
    GetDisplayStore()->changed = true;
    GetDisplayStore()->ClearAllActiveEntries();
}

void MediaController::SetCacheSize(unsigned long bytes, int readBehindFrames) {
    if (currentMedia) {
        currentMedia->Media_SetCacheSize(compareMedia() ? bytes / 2 : bytes, readBehindFrames);
    }
}

void MediaController::UpdateNotesWindowAndSidebarForLoad() {
    if (medianeighbours::NotesWindowVisible()) {
        medianeighbours::UpdateNotesWindow();
    }
    if (!medianeighbours::SidebarVisible()) {
        return;
    }
    // View 5 is the annotation table. At most one of the two parts is updated, and a hidden
    // sidebar was already ruled out above.
    if (medianeighbours::SidebarNotesVisible()) {
        medianeighbours::UpdateSidebar();
    } else if (5 == medianeighbours::SidebarView()) {
        medianeighbours::UpdateSidebarAnnotationTable();
    }
}

void MediaController::UpdateNotesWindowAndSidebarForUnload(int flags) {
    if (medianeighbours::MainWindowClosing()) {
        return;
    }
    // With flag 2, set for a frame export, the notes window and the sidebar's notes are left
    // alone; only a visible annotation table is still updated.
    if (0 == (flags & 2)) {
        UpdateNotesWindowAndSidebarForLoad();
        return;
    }
    if (medianeighbours::SidebarVisible() && 5 == medianeighbours::SidebarView()) {
        medianeighbours::UpdateSidebarAnnotationTable();
    }
}

// Unlike HasMedia this asks the item only, so it also answers for an item with no open back end.
bool MediaController::IsDownloading() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return playlist->GetMovie(currentMovieId)->downloading;
}

int MediaController::GetTransferPercentage() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return playlist->GetMovie(currentMovieId)->transferProgress;
}

std::string MediaController::GetShortHashCurrentMedia() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return playlist->GetMovie(currentMovieId)->hash;
}

QString MediaController::GetCurrentMovieName() {
    if (!currentMedia) {
        return QString();
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return QString::fromStdString(playlist->GetMovie(currentMediaPath)->name);
}

bool MediaController::IsEncodedMovie() {
    return currentMedia && isMovieFileType(currentMediaPath);
}

QImage MediaController::GetImageForSaveFrame(bool withCompare) {
    return currentMedia ? currentMedia->Media_GetImageForSaveFrame(withCompare) : QImage();
}

void SetPdfBackEndForTests(std::function<MediaBase*()> make) {
    // Stays in force until ResetMediaControllerForTests passes null, after which MediaPDF is used
    // again.
    pdfBackEndForTests() = std::move(make);
}

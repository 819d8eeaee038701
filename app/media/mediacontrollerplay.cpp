// Play state, audio and the session updates of the current media.

#include "app/media/mediacontroller.h"

#include "app/annotations/displaystore.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianeighbours.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include <engine/core/AudioSystem.h>
#include <engine/core/Context.h>

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

//! The text escaped for a string literal quoted by `quote` in JSON or JavaScript: ids come from
//! the services and session files, and must never end the literal they are put in.
std::string escapeLiteral(const std::string& text, char quote) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ('\\' == c || quote == c) {
            out += '\\';
            out += c;
        } else if (u < 0x20 || '<' == c || '>' == c) {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Back-end accessors.

int MediaController::GetCurrentFrame() {
    return currentMedia ? currentMedia->Media_GetCurrentFrameIndex() : -1;
}

int MediaController::GetNumberOfFrames() {
    return currentMedia ? currentMedia->Media_GetNumberOfFrames() : -1;
}

int MediaController::GetInPoint() {
    return currentMedia ? currentMedia->Media_GetInPoint() : -1;
}

int MediaController::GetOutPoint() {
    return currentMedia ? currentMedia->Media_GetOutPoint() : -1;
}

void MediaController::SetInPoint() {
    if (currentMedia) {
        currentMedia->Media_SetInPoint();
    }
}

void MediaController::SetOutPoint() {
    if (currentMedia) {
        currentMedia->Media_SetOutPoint();
    }
}

void MediaController::ClearInOutPoints() {
    if (currentMedia) {
        currentMedia->Media_ClearInOutPoints();
    }
}

double MediaController::GetPlaySpeed() {
    return currentMedia ? currentMedia->Media_GetPlaySpeed() : 0.0;
}

bool MediaController::IsMediaPlaying() {
    // A NaN speed is not 0, so it counts as playing.
    return currentMedia && currentMedia->Media_GetPlaySpeed() != 0.0;
}

float MediaController::CurrentItemFrameRate() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (!playlist->MovieIndexIsValid(currentMovieId)) {
        return 0.0F;
    }
    const float own = playlist->GetMovie(currentMovieId)->fps;
    if (own > 0.0F) {
        return own;
    }
    return HasMedia() ? static_cast<float>(GetTargetFramesPerSecond()) : 0.0F;
}

double MediaController::GetTimeScale() {
    return currentMedia ? currentMedia->Media_GetTimeScale() : -1.0;
}

double MediaController::GetTargetFramesPerSecond() {
    return currentMedia ? currentMedia->Media_GetTargetFramesPerSecond() : 0.0;
}

void MediaController::SetLoopModeEnabled(bool value) {
    if (currentMedia) {
        currentMedia->Media_SetLooping(value);
    }
}

bool MediaController::IsLoopModeEnabled() {
    return currentMedia && currentMedia->Media_IsLooping();
}

void MediaController::SetPingPongEnabled(bool value) {
    if (currentMedia) {
        currentMedia->Media_SetPingPong(value);
    }
}

bool MediaController::IsPingPongModeEnabled() {
    return currentMedia && currentMedia->Media_IsPingPonging();
}

std::vector<opentime::TimeRange> MediaController::GetCuts() {
    return currentMedia ? currentMedia->GetCuts() : std::vector<opentime::TimeRange>();
}

std::vector<opentime::TimeRange> MediaController::GetCachedFrames() {
    return currentMedia ? currentMedia->Media_GetCachedFrames()
                        : std::vector<opentime::TimeRange>();
}

std::vector<std::string> MediaController::GetLayers() {
    return currentMedia ? currentMedia->Media_GetLayerNames() : std::vector<std::string>();
}

int MediaController::GetActiveLayer() {
    return currentMedia ? currentMedia->Media_GetActiveLayer() : -1;
}

int MediaController::GetMediaWidth() {
    return currentMedia ? currentMedia->Media_GetWidth() : 0;
}

int MediaController::GetMediaHeight() {
    return currentMedia ? currentMedia->Media_GetHeight() : 0;
}

// A device is valid while the engine lists it; the default device (no number, no name) always
// is.
bool MediaController::AudioDeviceIsValid(vl::audio::DeviceID device) {
    if (vl::audio::DeviceID() == device) {
        return true;
    }
    if (auto context = GetVlrController()->GetContext()) {
        if (auto system = context->getSystem<vl::audio::System>()) {
            for (const vl::audio::DeviceInfo& info : system->getDevices()) {
                if (info.id == device) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The open back end switches its player to the device; media opened later start on the
// application state's choice.
void MediaController::SetAudioDevice(vl::audio::DeviceID device) {
    if (currentMedia) {
        currentMedia->Media_SetAudioDevice(device);
    }
}

// Play state.

medianeighbours::CommentView MediaController::commentViewInUse() {
    return 1 == GetApplicationState()->preferredNoteUI ? medianeighbours::CommentView::NotesWindow
                                                       : medianeighbours::CommentView::Sidebar;
}

int MediaController::clampToRange(double speed, int frame) {
    // Paused, the frame is held inside the in/out range. Playing, a frame past one end starts
    // from the other end in the direction of play: a forward play at the out point restarts at
    // the in point, a reverse play before the in point restarts at the out point. Without
    // media there is no range to hold the frame in.
    if (!currentMedia || GetNumberOfFrames() <= 0) {
        return frame;
    }
    const int in = std::max(0, GetInPoint());
    const int out = -1 == GetOutPoint() ? GetNumberOfFrames() - 1 : GetOutPoint();
    const bool playing = speed != 0.0;
    const bool reverse = speed < 0.0;
    if (frame >= out) {
        return (playing && !reverse) ? in : out;
    }
    if (frame < in) {
        return (playing && reverse) ? out : in;
    }
    return frame;
}

void MediaController::SetPlayStateImpl(double speed, int frame, bool applyToMedia,
                                       bool sendToSession, bool checkControl) {
    if (checkControl && !GetApplicationController()->CheckUserCanControl(true)) {
        return;
    }
    // The frame is held inside the in/out range first, paused or playing: a step to the
    // start (Home) or past the end lands on the range's own end and the range stays. Only a
    // change with no range at all leaves a comment's range; the timeline clears the range
    // itself when a click asks for a frame outside it. The direction is the whole speed's: a
    // J shuttle keeps its reverse in the multiplier and asks for a speed of 1.
    frame = clampToRange(playbackRate * speed, frame);
    const int selected = medianeighbours::SelectedCommentCount(commentViewInUse());
    CheckAndSubmitMireloNoteForPlayStateChange(speed, frame);

    PlaylistController* playlist = GetPlaylistController();
    if (currentMovieId != MovieIndex_Invalid) {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(currentMovieId);
        if (movie->id != MovieIndex_Invalid) {
            movie->SetLastDisplayedFrame(frame);
        }
    }
    ViewController* viewer = medianeighbours::Viewer();
    if (viewer && !viewer->activeEntryId.empty()) {
        viewer->UpdateNoteAndThumbnailForFrame(currentMovieId, GetCurrentFrame());
    }
    if (viewer) {
        viewer->ClearActiveDisplayEntryId();
    }

    const double rateSpeed = playbackRate * speed;
    if (currentMedia) {
        if (applyToMedia) {
            // The item's chosen frame rate is its own: the review sync and the session's
            // participants hear the speed without it, and each plays the item at its rate.
            currentMedia->Media_SetPlayState(rateSpeed * ItemRateFactor(frame), frame);
        }
        Reviziz* reviziz = GetReviziz();
        if (reviziz->connected && sendToSession) {
            if (selected > 0) {
                reviziz->SendClearSelectedSegments();
            }
            reviziz->SendPlayState(rateSpeed, frame);
        }
        // The sync session's participants follow too, at the whole speed: a shuttle at 2x
        // plays at 2x on every player.
        Vexa* vexa = GetVexa();
        if (vexa->inSession && sendToSession) {
            vexa->SendPlayState(rateSpeed, frame, currentMovieId);
        }
    }
    RefreshForMedia("mediaInspectorPlaySpeed");
    UpdateNotesWindowAndSidebarForSpeedChange(static_cast<float>(speed));
    if (viewer) {
        viewer->DisplayLinkStart();
    }
}

void MediaController::SetPlayState(double speed, int frame) {
    SetPlayStateImpl(speed, frame, true, false, true);
}

void MediaController::ApplyReceivedPlayState(double speed, int frame) {
    SetPlayStateImpl(speed, frame, true, false, false);
}

void MediaController::SendSetPlayState(double speed, int frame, bool applyToMedia) {
    SetPlayStateImpl(speed, frame, applyToMedia, true, true);
}

void MediaController::SendPlayStateForVLRRenderTimeline(double speed, int frame) {
    if (GetVexa()->inSession) {
        SendSetPlayState(speed, frame, false);
    }
}

void MediaController::TogglePlay() {
    if (!GetApplicationController()->CheckUserCanControl(true)) {
        return;
    }
    if (currentMedia && currentMedia->Media_GetNumberOfFrames() > 1) {
        if (IsMediaPlaying()) {
            SendSetPlayState(0.0, GetCurrentFrame(), true);
        } else {
            // Play starts on the frame shown: its sound is the start's, heard whole.
            SendSetPlayState(1.0, GetCurrentFrame(), true);
        }
    }
    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->scrubPreviewX = -1;
        viewer->scrubPreviewFrame = -1;
    }
}

void MediaController::UpdateTimeline(int position, int range) {
    if (!currentMedia || range <= 0) {
        return;
    }
    const int frame = static_cast<int>(static_cast<float>(GetNumberOfFrames()) /
                                       static_cast<float>(range) * static_cast<float>(position));
    SendSetPlayState(GetUnmodifiedPlaySpeed(), frame, true);
}

void MediaController::SetInOutPoint(int in, int out) {
    if (!currentMedia) {
        return;
    }
    currentMedia->Media_SetInOutPoint(in, out);
    const int current = currentMedia->Media_GetCurrentFrameIndex();
    if (current < in || current > out) {
        currentMedia->Media_SetCurrentFrameIndex(in + (out - in) / 2);
    }
}

void MediaController::SetFrameAndDuration(unsigned int movieId, int frame, int duration) {
    if (MovieIndex_Invalid == movieId || -1 == frame) {
        return;
    }
    if (movieId != currentMovieId && MovieIndex_Invalid != currentMovieId) {
        // A member's comment shown on the current sequence goes to its frame there; one on a
        // frame outside the cut opens the member itself.
        PlaylistController* playlist = GetPlaylistController();
        std::unique_lock<std::recursive_mutex> lock(playlist->GetMutex());
        if (playlist->GetMovie(currentMovieId)->MovieInSequence(movieId)) {
            const int first = SourceMovieAndFrameToSeqeunceFrame(currentMovieId, movieId, frame);
            if (first >= 0) {
                int last = duration > 0 ? SourceMovieAndFrameToSeqeunceFrame(
                                              currentMovieId, movieId, frame + duration)
                                        : first;
                if (last < first) {
                    // The range runs past the cut: it ends with the member's last frame.
                    const Movie* member = playlist->GetMovie(movieId);
                    last = SourceMovieAndFrameToSeqeunceFrame(
                        currentMovieId, movieId, member->totalNumberFrames - member->outHandle - 1);
                }
                lock.unlock();
                movieId = currentMovieId;
                frame = first;
                duration = duration > 0 ? std::max(0, last - first) : 0;
            }
        }
    }
    if (movieId != currentMovieId) {
        PlaylistController* playlist = GetPlaylistController();
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(movieId);
            movie->lastDisplayedFrame = frame;
            movie->inPoint = duration != 0 ? frame : -1;
            movie->outPoint = duration != 0 ? frame + duration : -1;
            movie->pendingInSeconds = MovieUnsetValue;
            movie->pendingOutSeconds = MovieUnsetValue;
        }
        playlist->ChangeToMovie(movieId);
        return;
    }
    const medianeighbours::CommentView view = commentViewInUse();
    if (duration != 0) {
        SetInOutPoint(frame, frame + duration);
        medianeighbours::SetCommentRangeMode(view, 3);
    } else {
        medianeighbours::SetCommentRangeMode(view, 0);
        ClearInOutPoints();
    }
    if (frame != GetCurrentFrame()) {
        SendSetPlayState(0.0, frame, true);
    }
}

bool MediaController::IsTimeCached(opentime::RationalTime& time) {
    const double t = time.value() / time.rate();
    for (const opentime::TimeRange& range : GetCachedFrames()) {
        const opentime::RationalTime duration = range.duration();
        const opentime::RationalTime start = range.start_time().rescaled_to(duration.rate());
        const double startSeconds = start.value() / start.rate();
        const double endSeconds = (start.value() + duration.value()) / duration.rate();
        if (startSeconds <= t && t < endSeconds) {
            return true;
        }
    }
    return false;
}

// Comments whose range the play state leaves.

void MediaController::CheckAndSubmitMireloNoteForPlayStateChange(double, int frame) {
    int in = GetInPoint();
    int out = GetOutPoint();
    bool hasRange = true;
    if (-1 == in && -1 == out) {
        hasRange = false;
    } else if (-1 == in) {
        in = 0;
    } else if (-1 == out) {
        const int frames = GetNumberOfFrames();
        hasRange = frames > 0;
        out = frames - 1;
    }
    if (hasRange && in <= frame && frame <= out) {
        return;
    }
    const medianeighbours::CommentView view = commentViewInUse();
    const bool editing = medianeighbours::CommentEditInProgress(view);
    const int selected = medianeighbours::SelectedCommentCount(view);
    SubmitMireloNoteIfEditInProgress();
    ClearInOutPoints();
    medianeighbours::SetCommentRangeMode(view, 0);
    const bool visible = 1 == GetApplicationState()->preferredNoteUI
                             ? medianeighbours::NotesWindowVisible()
                             : medianeighbours::SidebarNotesVisible();
    if (visible && (selected > 0 || editing)) {
        medianeighbours::UpdateCommentCells(view);
    }
}

void MediaController::SubmitMireloNoteIfEditInProgress() {
    if (medianeighbours::MainWindowClosing()) {
        return;
    }
    // A new comment with nothing typed is only the box that drawing on a frame opened: posting
    // it would move the frame's drawings into a comment of nothing, hidden from the viewer until
    // that comment is picked. The box is closed instead and the drawings stay on their frame.
    using medianeighbours::CommentView;
    if (medianeighbours::CommentEditInProgress(CommentView::NotesWindow)) {
        if (medianeighbours::BlankNewComment(CommentView::NotesWindow)) {
            medianeighbours::CloseCommentBox(CommentView::NotesWindow);
        } else {
            medianeighbours::SubmitNotesWindowEdit();
        }
    } else if (medianeighbours::CommentEditInProgress(CommentView::Sidebar)) {
        if (medianeighbours::BlankNewComment(CommentView::Sidebar)) {
            medianeighbours::CloseCommentBox(CommentView::Sidebar);
        } else {
            medianeighbours::SubmitSidebarEdit();
        }
    }
    // The submitted comment carries its drawings; the item's own drawings, markers and notes
    // are left as they are.
    GetDisplayStore()->SetHasMireloAnnotationsToSave(false);
    GetDisplayStore()->ResetAllMireloAnnotationVisibilityFlags(0);
    medianeighbours::ClearCommentSelection(commentViewInUse());
}

void MediaController::UpdateNotesWindowAndSidebarForSpeedChange(float) {
    if (speedChangeRefreshPending) {
        return;
    }
    speedChangeRefreshPending = true;
    if (!_timerContext) {
        _timerContext = std::make_unique<QObject>();
    }
    QTimer::singleShot(500, Qt::PreciseTimer, _timerContext.get(), [this] {
        speedChangeRefreshPending = false;
        if (medianeighbours::SidebarVisible() && 5 == medianeighbours::SidebarView() &&
            2 == medianeighbours::SidebarAnnotationsFilter()) {
            medianeighbours::UpdateSidebarAnnotationTable();
        }
    });
}

// Per-item frame rate.

double MediaController::ItemRateFactor(int frame) {
    if (MovieIndex_Invalid == currentMovieId) {
        return 1.0;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(currentMovieId);
    if (movie->IsSequence()) {
        movie = SequenceFrameToSourceMovie(frame);
    }
    const float rate = movie->arbitraryPlaySpeed;
    const float fps = movie->fps;
    // An unset rate, or one that is no speed (zero, negative, not a number), leaves the media
    // at its own rate.
    if (MovieValueIsUnset(rate) || !(rate > 0.0F) || !(fps > 0.0F) || !std::isfinite(rate)) {
        return 1.0;
    }
    return static_cast<double>(rate / fps);
}

double MediaController::GetUnmodifiedPlaySpeed() {
    if (MovieIndex_Invalid == currentMovieId) {
        return 0.0;
    }
    double speed = GetPlaySpeed() / ItemRateFactor(GetCurrentFrame());
    if (playbackRate > 0.0F) {
        speed /= static_cast<double>(playbackRate);
    }
    return speed;
}

namespace {

void showSpeedMessage(float rate) {
    ServiceHooks& service = GetServiceHooks();
    if (service.showOnScreenMessage) {
        service.showOnScreenMessage(
            QObject::tr("Playspeed changed to %1 fps").arg(static_cast<double>(rate)), 1);
    }
}

} // namespace

void MediaController::SendSetArbitrarySpeed(float rate) {
    if (MovieIndex_Invalid == currentMovieId) {
        return;
    }
    const double unmodified = GetUnmodifiedPlaySpeed();
    PlaylistController* playlist = GetPlaylistController();
    float fps = 0.0F;
    unsigned int targetId = currentMovieId;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* target = playlist->GetMovie(currentMovieId);
        if (target->IsSequence()) {
            target = SequenceFrameToSourceMovie(GetCurrentFrame());
        }
        target->arbitraryPlaySpeed = rate;
        fps = target->fps;
        targetId = target->id;
    }
    // The participants set the rate on the item it was set on: a sequence's member.
    if (GetVexa()->inSession && MovieIndex_Invalid != targetId) {
        GetVexa()->SendArbitraryPlaySpeed(targetId, rate);
    }
    SendSetPlayState(unmodified, GetCurrentFrame(), true);
    showSpeedMessage(MovieValueIsUnset(rate) ? fps : rate);
}

void MediaController::SendSetArbitrarySpeedToAllFiles(float rate) {
    const double unmodified = GetUnmodifiedPlaySpeed();
    PlaylistController* playlist = GetPlaylistController();
    bool currentChanged = false;
    float currentFps = 0.0F;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (int position = 0;; ++position) {
            Movie* movie = playlist->GetMoviePlaylistPosition(position);
            if (MovieIndex_Invalid == movie->id) {
                break;
            }
            if (movie->arbitraryPlaySpeed == rate || movie->audioOnly) {
                continue;
            }
            movie->arbitraryPlaySpeed = rate;
            if (GetVexa()->inSession) {
                GetVexa()->SendArbitraryPlaySpeed(movie->id, rate);
            }
            if (movie->id == currentMovieId) {
                currentChanged = true;
                currentFps = movie->fps;
            }
        }
    }
    if (currentChanged) {
        SendSetPlayState(unmodified, GetCurrentFrame(), true);
        showSpeedMessage(MovieValueIsUnset(rate) ? currentFps : rate);
    }
}

// Audio.

bool MediaController::IsDesktopAudioMuted() {
    return outputDeviceActive && 0 == GetApplicationState()->outputDeviceAudioOutput;
}

double MediaController::GetAdjustedAudioOffset() {
    double offset = audioOffset;
    const double timeScale = GetTimeScale();
    if (outputDeviceActive && 3 == GetApplicationState()->outputDeviceAudioOutput &&
        timeScale > 0.0) {
        offset += outputDeviceDelayInFrames / timeScale;
    }
    return offset;
}

void MediaController::AudioUpdate() {
    if (currentMedia) {
        currentMedia->Media_SetVolume(IsDesktopAudioMuted() ? 0 : volume);
        currentMedia->Media_SetAudioOffset(GetAdjustedAudioOffset());
    }
    GetApplicationState()->volume = volume;
}

void MediaController::SetVolume(int value) {
    volume = std::clamp(value, 0, 128);
    AudioUpdate();
}

void MediaController::SetAudioOffset(double seconds) {
    audioOffset = seconds;
    AudioUpdate();
}

void MediaController::SetOutputDeviceActive(bool value) {
    outputDeviceActive = value;
    AudioUpdate();
}

void MediaController::SetOutputDeviceDelayInFrames(int frames) {
    outputDeviceDelayInFrames = frames;
    AudioUpdate();
}

// The current time as text.

QString MediaController::GetFrameTimeString() {
    const int style = GetApplicationState()->timeCodeStyle;
    if (!currentMedia) {
        return GetFrameTimeStringFromFrame(0, MovieIndex_Invalid, 0.0, style);
    }
    return GetFrameTimeStringFromFrame(GetCurrentFrame(), currentMovieId,
                                       GetTargetFramesPerSecond(),
                                       "MediaPDF" == currentMedia->Media_GetType() ? 0 : style);
}

// The tracking service's embedded pages.

void MediaController::UpdateOrvaneForPlayListChange(std::string& assetVersionId,
                                                    unsigned int movieId, int frame) {
    std::string script = OrvanePlayListChangeScript(assetVersionId, movieId, frame);
    medianeighbours::RunOrvaneJavaScript(script);
}

std::string MediaController::OrvanePlayListChangeScript(std::string& assetVersionId,
                                                        unsigned int movieId, int frame) {
    if (movieId != MovieIndex_Invalid) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (playlist->GetMovie(movieId)->IsSequence()) {
            assetVersionId = SequenceFrameToSourceMovie(frame)->orvaneAssetVersionId;
        }
    }
    return "playlistChange(\"" + escapeLiteral(assetVersionId, '"') + "\")";
}

void MediaController::UpdateOrvaneForPlayStateChange(std::string& assetVersionId) {
    if (!currentMedia) {
        return;
    }
    std::string script = OrvanePlayStateScript(assetVersionId);
    medianeighbours::RunOrvaneJavaScript(script);
}

std::string MediaController::OrvanePlayStateScript(std::string& assetVersionId) {
    int number = std::max(0, GetCurrentFrame());
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (playlist->GetMovie(currentMedia->movieId)->IsSequence()) {
            unsigned int member = MovieIndex_Invalid;
            int memberFrame = 0;
            SeqeunceFrameToSourceMovieAndFrame(number, member, memberFrame);
            assetVersionId = playlist->GetMovie(member)->orvaneAssetVersionId;
            number = memberFrame;
        }
    }
    const int rate = std::max(1, static_cast<int>(GetTargetFramesPerSecond()));
    char state[4096];
    std::snprintf(state, sizeof(state),
                  "{\"assetId\": \"%s\", \"number\": %d, \"time\": %f, \"type\": \"video\", "
                  "\"frameRate\": %d}",
                  escapeLiteral(assetVersionId, '"').c_str(), number,
                  static_cast<double>(static_cast<float>(number) / static_cast<float>(rate)), rate);
    return "playStateChanged('" + escapeLiteral(state, '\'') + "')";
}

// The receive handlers of the per-item sync commands (colour, mask, zoom, layer, markers, loop
// points, play state ...) and of the session-wide view settings. Received values are outside
// input: a real that is not finite ignores the message, and values the viewer cannot use are
// refused or clamped before anything is changed.
#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/timecodedialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/media/vlrtimeunitsmodel.h"
#include "app/mirelo/mirelo.h"
#include "app/output/audiosyncdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/transfer/downloadcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/video360dialog.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/zoommodifier.h"
#include "app/colour/colourgluedialog.h"
#include "app/colour/coloursettings.h"
#include "app/viewing/comparedialog.h"
#include "app/viewing/ghostingdialog.h"
#include "app/viewing/maskingdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace {

// Only the exact lower-case text "true" switches a flag on. "True", "1" and an empty argument all
// read as off, so a flag can never cause a message to be refused.
bool toFlag(const std::string& text) {
    return "true" == text;
}

//! The reals of a message, read as the protocol writes them; false when one is not finite.
template <std::size_t N>
bool reals(const std::vector<std::string>& args, std::size_t first, float (&out)[N]) {
    // N comes from the array passed in, so the caller's declaration decides how many arguments are
    // read: float v[6] with first = 2 reads args[2] to args[7]. The vector must be at least that
    // long, as its size is not looked at here. After a false return the array may be partly filled
    // and must not be used.
    for (std::size_t i = 0; i < N; ++i) {
        const double value = std::strtod(args[first + i].c_str(), nullptr);
        // The range test has to come before the cast: 1e39 is a finite double but lies beyond the
        // largest float (about 3.4e38), and converting it would be undefined behaviour. Testing
        // isfinite alone would let it through.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            return false;
        }
        out[i] = static_cast<float>(value);
    }
    return true;
}

// The out value is written even when the result is false. The accepted range is that of a double,
// so a caller that narrows to float has to test the float range itself, as receivePlaySpeed does.
bool finiteReal(const std::string& text, double& out) {
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

// Values outside the range are pulled to the nearest end, so 1.7 becomes 1.0. A NaN would pass
// through std::clamp unchanged, so the value has to come from reals(), which rejects it.
float clampUnit(float value) {
    return std::clamp(value, 0.0F, 1.0F);
}

//! The fastest play speed taken from a peer, either way.
constexpr double maxPlaySpeed = 64.0;
//! The checkerboard's squares, in pixels, and the 360 view's field of view, in degrees.
constexpr int minCheckerSize = 1;
constexpr int maxCheckerSize = 512;
constexpr int minFieldOfView = 1;
// Both ends leave out the degenerate angles: a perspective projection depends on the tangent of
// half the angle, which is zero at 0 degrees and unbounded at 180.
constexpr int maxFieldOfView = 179;
//! The highest first frame number taken: a frame count media can have.
constexpr int maxFirstFrame = 9999999;

//! A frame number from a real, when it fits.
bool frameOf(double value, int& frame) {
    // Rounding goes towards minus infinity, not towards zero: 12.9 gives 12 and -0.5 gives -1.
    const double whole = std::floor(value);
    // The limit of 2.0e9 sits just under the largest 32-bit int (2147483647), which keeps the cast
    // defined. On failure frame is left as it was, so a caller that presets it to 0 and ignores
    // the result gets frame 0.
    if (!std::isfinite(whole) || std::fabs(whole) > 2.0e9) {
        return false;
    }
    frame = static_cast<int>(whole);
    return true;
}

//! The annotations are drawn again from scratch.
void markAnnotationsChanged() {
    // Handlers call this after changing something the annotations are drawn with or over, such as
    // the zoom, the flip, the compare state or the 360 view.
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
}

// The zoom and tracing opacity handlers pass true for resized; the other handlers here pass false.
void viewUpdated(bool resized) {
    playlistneighbours::viewUpdated(resized);
}

//! The main window's dialog when the window and the dialog exist.
template <typename Dialog>
Dialog* dialog(Dialog* MainWindow::*member) {
    // The pointer to member lets a call site name its dialog directly, as in
    // dialog(&MainWindow::maskingDialog), and overload resolution picks this version or the
    // deferred one from the member's type. Callers must test the result, since either the window
    // or the dialog may be missing.
    MainWindow* window = getMainWindow();
    return window ? window->*member : nullptr;
}

//! A dialog made after the window's first frame: null until it is made (nothing to refresh,
//! nothing shown).
template <typename Dialog>
Dialog* dialog(DeferredDialog<Dialog> MainWindow::*member) {
    MainWindow* window = getMainWindow();
    return window ? (window->*member).made() : nullptr;
}

// The call runs at once, before this returns. Without a main window it is skipped silently, and
// the handler still reports the message as handled, because the state itself has already been
// stored.
template <typename Call>
void withMainWindow(Call call) {
    if (MainWindow* window = getMainWindow()) {
        call(*window);
    }
}

} // namespace

// Looks the command up and runs its handler. A command that is not in the table returns true, just
// like a handled one; a handler returns false for a message it ignores, for instance this user's
// own echo.
bool Vexa::receiveItemView(const JSONParseResult& m) {
    using Handler = bool (Vexa::*)(const JSONParseResult&);
    // The table is built once, on the first call. Several commands share a handler that then
    // branches on m.command, and the last branch there is usually a plain else: a new command
    // mapped to receiveMarker without its own branch would remove all markers of the item, and one
    // mapped to receiveItemFields would be treated as "FlippedFlopped".
    static const std::unordered_map<std::string, Handler> handlers = {
        {"TracingOpacityAndColour", &Vexa::receiveTracingOpacity},
        {"AddMarker", &Vexa::receiveMarker},
        {"RemoveMarker", &Vexa::receiveMarker},
        {"RemoveMarkersOnMovie", &Vexa::receiveMarker},
        {"Zoom", &Vexa::receiveZoom},
        {"ShotgunVersion", &Vexa::receiveItemFields},
        {"MireloLocalAssetId", &Vexa::receiveItemFields},
        {"AudioOffset", &Vexa::receiveItemFields},
        {"Camera360Orient", &Vexa::receiveItemFields},
        {"TimeCodeOffset", &Vexa::receiveItemFields},
        {"Layer", &Vexa::receiveItemFields},
        {"LoopInOut", &Vexa::receiveItemFields},
        {"Premultiplied", &Vexa::receiveItemFields},
        {"FlippedFlopped", &Vexa::receiveItemFields},
        {"SetAlternateFileTransferAccount", &Vexa::receiveTransferAccount},
        {"SetFileTransferAccount", &Vexa::receiveTransferAccount},
        {"SetFileTransferAccountRelocate", &Vexa::receiveTransferAccount},
        {"ArbitraryPlaySpeed", &Vexa::receivePlaySpeed},
        {"MovieMask", &Vexa::receiveMask},
        {"ColourSettings", &Vexa::receiveColour},
        {"Play", &Vexa::receivePlayState},
        {"Pause", &Vexa::receivePlayState},
        {"Compare", &Vexa::receiveCompare},
        {"SvrGhostMode", &Vexa::receiveViewSettings},
        {"CheckerBoardSettings", &Vexa::receiveViewSettings},
        {"Camera360Settings", &Vexa::receiveViewSettings},
        {"PingPong", &Vexa::receiveViewSettings},
        {"Loop", &Vexa::receiveViewSettings},
        {"FrameCountStartFrame", &Vexa::receiveViewSettings},
        {"GuestPermissions", &Vexa::receiveViewSettings},
    };
    const auto found = handlers.find(m.command);
    // The end test must stay on the left: the short circuit keeps found from being dereferenced
    // when the command is unknown.
    return handlers.end() == found || (this->*(found->second))(m);
}

bool Vexa::receiveTracingOpacity(const JSONParseResult& m) {
    const auto id = static_cast<unsigned int>(m.syncObjectId);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // An out of range opacity is held to the nearest end instead of being refused: 250 is stored
    // as 100 and -5 as 0.
    playlist->GetMovie(id)->tracingOpacity = std::clamp(VexaArgumentInt(m.args[0]), 0, 100);
    playlist->UnLock();
    // The value is stored for whichever item was named, but the view and menus are refreshed only
    // when that item is the one being compared.
    if (GetCompareController()->compareMovieId == m.syncObjectId) {
        viewUpdated(true);
        markAnnotationsChanged();
        withMainWindow([](MainWindow& window) { window.UpdateTracingOpacityMenus(); });
    }
    return true;
}

// Markers are kept in the display store under the item's id and not in the Movie record, so the
// playlist lock is not taken here. The remove-all command reads no arguments, while the other two
// take a frame from the first one.
bool Vexa::receiveMarker(const JSONParseResult& m) {
    const auto id = static_cast<unsigned int>(m.syncObjectId);
    DisplayStore* store = GetDisplayStore();
    if ("AddMarker" == m.command) {
        store->AddMarker(id, VexaArgumentInt(m.args[0]));
    } else if ("RemoveMarker" == m.command) {
        store->RemoveMarker(id, VexaArgumentInt(m.args[0]));
    } else {
        store->RemoveAllMarkersOnMovie(id);
    }
    return true;
}

bool Vexa::receiveZoom(const JSONParseResult& m) {
    float v[3];
    // v holds the zoom factor and the centre's x and y. A factor of zero or less is ignored, which
    // also covers text that is not a number, since strtod reads that as 0.
    if (!reals(m.args, 0, v) || v[0] <= 0.0F) {
        return false;
    }
    // A message recognised as this user's own coming back is dropped before the item is touched.
    // Applying it could put an earlier zoom back over a later local one.
    if (zoomStates.IsOwnEcho(m.sender, senderId, ZoomStateInformation(v[0], v[1], v[2]))) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The reference points into the playlist's movie, so it may be used only until UnLock.
    ZoomModifier& zoom =
        playlist->GetMovie(static_cast<unsigned int>(m.syncObjectId))->GetZoomModifier();
    zoom.setZoomFactor(v[0]);
    zoom.setCenter(v[1], v[2]);
    playlist->UnLock();
    viewUpdated(true);
    markAnnotationsChanged();
    return true;
}

// Each command is a block that checks its arguments, locks the playlist, writes the movie, unlocks
// and then refreshes the player and dialogs. The lock is taken and released by hand, so an early
// return belongs before Lock or after UnLock; one in between would leave the playlist locked.
bool Vexa::receiveItemFields(const JSONParseResult& m) {
    const auto id = static_cast<unsigned int>(m.syncObjectId);
    const std::vector<std::string>& a = m.args;
    const std::string& command = m.command;
    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    if ("ShotgunVersion" == command) {
        std::string host = a[4];
        // This local hides the class member of the same name, which receiveViewSettings tests as a
        // flag. Within this block owner is the owner id carried by the message.
        std::string owner = a[3];
        playlist->Lock();
        Movie* movie = playlist->GetMovie(id);
        // An owner changes only by its new owner (a take) or its current one (a release), and
        // the ids and host of a Flow item are its adder's: no other member re-points them.
        const bool take = m.sender == owner;
        // With "7" as the current owner, "NO_OWNER" sent by 7 releases the item, while the same
        // message from 9 changes nothing. The test reads the owner on record, so it must run
        // before that field is written.
        const bool release = m.sender == movie->shotgunOwnerId && "NO_OWNER" == owner;
        // The placeholder movie must not take on a version or an owner.
        if (movie != Movie::EmptyMovie()) {
            // A version id of -1 marks an item that has no version yet. Only then are the ids and
            // the host taken from the message; afterwards a message can change the owner alone. If
            // the first message is neither a take nor a release, the ids are filled in and the
            // owner on record is kept.
            if (-1 == movie->shotgunVersionId) {
                std::string keptOwner = take || release ? owner : movie->shotgunOwnerId;
                movie->SetShotgun(VexaArgumentInt(a[0]), VexaArgumentInt(a[1]),
                                  VexaArgumentInt(a[2]), host, keptOwner);
            } else if (take || release) {
                movie->shotgunOwnerId = owner;
            }
        }
        playlist->UnLock();
        ShotgunOwnershipChangeDialog* ownership = dialog(&MainWindow::shotgunOwnershipChangeDialog);
        if (ownership && ownership->isVisible()) {
            ownership->UpdateUserInterface();
        }
        return true;
    }
    if ("MireloLocalAssetId" == command) {
        playlist->Lock();
        Movie* movie = playlist->GetMovie(id);
        movie->mireloAssetId = a[1];
        // The decision is made under the lock but acted on after it is released. An item that is
        // already downloading or has a source path needs no search for a local file.
        const bool locate = !movie->downloading && movie->sourceFilePath.empty();
        playlist->UnLock();
        if (locate) {
            MireloInstance()->locateLocalMovie(id, a[1], 0);
        }
        return true;
    }
    if ("AudioOffset" == command) {
        double offset = 0.0;
        if (!finiteReal(a[0], offset)) {
            return false;
        }
        playlist->Lock();
        playlist->GetMovie(id)->audioOffset = offset;
        playlist->UnLock();
        // The offset is kept on the item in any case, but the player takes it only when that item
        // is the open one. Otherwise the sound of whatever is playing would shift by another
        // item's offset.
        if (media->currentMovieId == id) {
            media->SetAudioOffset(offset);
        }
        if (AudioSyncDialog* sync = dialog(&MainWindow::audioSyncDialog)) {
            emit sync->updateUINow();
        }
        withMainWindow([id](MainWindow& window) { window.UpdateAudioOffsetMessage(id); });
        return true;
    }
    if ("Camera360Orient" == command) {
        float v[2];
        // Both values are parsed before the lock is taken, so a bad second value leaves the first
        // one unchanged too.
        if (!reals(a, 0, v)) {
            return false;
        }
        playlist->Lock();
        Movie* movie = playlist->GetMovie(id);
        movie->camera360X = v[0];
        movie->camera360Y = v[1];
        playlist->UnLock();
        viewUpdated(false);
        return true;
    }
    if ("TimeCodeOffset" == command) {
        // The timecode dialog's own bounds.
        TimeCodeOffset received;
        // The parts go into a local object, so one bad part, such as hour 24 or minute 60, refuses
        // the whole message and the item's old offset stays complete.
        if (!VexaArgumentInRange(a[1], 0, 23, received.hours) ||
            !VexaArgumentInRange(a[2], 0, 59, received.mins) ||
            !VexaArgumentInRange(a[3], 0, 59, received.seconds) ||
            !VexaArgumentInRange(a[4], 0, 999, received.frames)) {
            return VexaRefused(command, "offset out of range");
        }
        received.applyToAll = toFlag(a[0]);
        playlist->Lock();
        playlist->GetMovie(id)->timecodeOffset = received;
        playlist->UnLock();
        if (TimeCodeDialog* timecode = dialog(&MainWindow::timeCodeDialog)) {
            timecode->updateUINow();
        }
        withMainWindow([](MainWindow& window) { window.updateForNewFrame(); });
        return true;
    }
    if ("Layer" == command) {
        const int layer = VexaArgumentInt(a[0]);
        // A negative layer is ignored before the item or the player is touched.
        if (layer < 0) {
            return false;
        }
        playlist->Lock();
        playlist->GetMovie(id)->layer = layer;
        playlist->UnLock();
        media->SetLayer(layer);
        viewUpdated(false);
        return true;
    }
    if ("LoopInOut" == command) {
        // Each point is -1 (none) or a frame of the item, the in point not after the out point.
        // The item's frames are the open media's when it is shown, else its record's once known.
        playlist->Lock();
        int frames = playlist->GetMovie(id)->totalNumberFrames;
        playlist->UnLock();
        // The open media's own count replaces the recorded one when this item is shown and the
        // count is known.
        if (media->currentMovieId == id && media->GetNumberOfFrames() > 0) {
            frames = media->GetNumberOfFrames();
        }
        // Frames are numbered from zero: with 100 frames the highest point accepted is 99. When
        // the count is not known yet, the limit falls back to maxFirstFrame, so points that arrive
        // before the media is opened are not refused for lack of a length.
        const long long last = frames > 0 ? frames - 1 : maxFirstFrame;
        int in = -1;
        int out = -1;
        if (!VexaArgumentInRange(a[0], -1, last, in) || !VexaArgumentInRange(a[1], -1, last, out)) {
            return VexaRefused(command, "in or out point out of range");
        }
        // The order matters only when both points are set. In 50 with out -1 is accepted, and 40
        // with 40 is a valid one-frame range, but 50 with 40 is refused.
        if (-1 != in && -1 != out && in > out) {
            return VexaRefused(command, "in point after the out point");
        }
        playlist->Lock();
        Movie* movie = playlist->GetMovie(id);
        movie->inPoint = in;
        movie->outPoint = out;
        // The frames stand: no pending time may move them again once the media is open.
        movie->pendingInSeconds = MovieUnsetValue;
        movie->pendingOutSeconds = MovieUnsetValue;
        playlist->UnLock();
        // The points are cleared only when both are none. If just one is -1, the pair is passed on
        // and the other point stays in force.
        if (-1 == in && -1 == out) {
            media->ClearInOutPoints();
        } else {
            media->SetInOutPoint(in, out);
        }
        return true;
    }
    // "Premultiplied", "FlippedFlopped".
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    if ("Premultiplied" == command) {
        movie->premultiplied = toFlag(a[0]);
        markAnnotationsChanged();
    } else {
        movie->flipped = toFlag(a[0]);
        markAnnotationsChanged();
        movie->flopped = toFlag(a[1]);
        markAnnotationsChanged();
    }
    playlist->UnLock();
    withMainWindow([](MainWindow& window) { window.UpdateMenuItems(); });
    viewUpdated(false);
    return true;
}

bool Vexa::receiveTransferAccount(const JSONParseResult& m) {
    const auto id = static_cast<unsigned int>(m.syncObjectId);
    QString text = QString::fromStdString(m.args[0]);
    // A peer's account: it never takes over local secrets and never carries uploads.
    std::shared_ptr<FileTransferAccount> account =
        GetApplicationState()->TransferAccountFromPeerJsonString(text);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    if ("SetAlternateFileTransferAccount" == m.command) {
        // The alternate account is replaced even by a null one, so such a message clears it.
        movie->alternateFileTransferAccount = account;
        playlist->UnLock();
        return true;
    }
    // For the main account a null result changes nothing: the item keeps the account it had.
    if (!account) {
        playlist->UnLock();
        return true;
    }
    if ("SetFileTransferAccountRelocate" == m.command) {
        // This has to happen before the download test below, which reads sourceFilePath again and
        // so sees the relocated, remote source instead of the old local path.
        movie->sourceFilePath = account->url.toString().toStdString();
    }
    if (account->IsSchemeValid()) {
        movie->SetOrUpdateFileTransferAccount(account);
        static const QStringList downloadable = {"sftp", "ftps", "ftp", "http", "https"};
        const QUrl url = account->url;
        // No local file yet: an item without source, or one whose source is itself remote
        // (a Flow item its owner relocated), is downloaded from the account.
        const QString source = QString::fromStdString(movie->sourceFilePath);
        // The scheme decides whether a source is remote. "/films/a.mov" has no scheme and
        // "C:/films/a.mov" parses with the scheme "c"; neither is in the list, so an item with
        // such a source is not downloaded.
        const bool remoteSource =
            source.isEmpty() || downloadable.contains(QUrl(source).scheme().toLower());
        // An item that already has a file path, or a download under way, is skipped, so a repeated
        // account message does not add a second task in those cases.
        if (remoteSource && movie->filePath.empty() && url.isValid() &&
            downloadable.contains(url.scheme().toLower()) && !movie->downloading) {
            GetDownloadController()->addDownloadTask(id);
        }
    }
    playlist->UnLock();
    return true;
}

bool Vexa::receivePlaySpeed(const JSONParseResult& m) {
    double speed = 0.0;
    // The speed is stored as a float, so a finite double beyond the float range is refused as
    // well.
    if (!finiteReal(m.args[0], speed) || std::fabs(speed) > std::numeric_limits<float>::max()) {
        return VexaRefused(m.command, "speed not a finite number");
    }
    const auto id = static_cast<unsigned int>(m.syncObjectId);
    // Playing media takes the item's new rate at once, at the speed it was given.
    MediaController* media = GetMediaController();
    // These three values are sampled before the item changes, because the rate factor computed
    // afterwards already includes the new rate and the old one could not be recovered for
    // comparison.
    const bool playing = media->HasMedia() && media->IsMediaPlaying();
    const double given = playing ? media->GetUnmodifiedPlaySpeed() : 0.0;
    const double factor = playing ? media->ItemRateFactor(media->GetCurrentFrame()) : 1.0;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    movie->arbitraryPlaySpeed = static_cast<float>(speed);
    // The on-screen message is for the session's active item only, and is held back while a
    // session is being replayed.
    if (activeSyncObject == m.syncObjectId && !replaying && ViewController::instance) {
        // An unset speed means the item goes back to its own rate, so a 24 fps item shows 24 and
        // not the marker value.
        const float shown = MovieValueIsUnset(speed) ? movie->fps : static_cast<float>(speed);
        QString message = TranslationStrings::GetPlaySpeedChangedString(shown);
        ViewController::instance->ShowOnScreenMessage(message, 1);
    }
    playlist->UnLock();
    // Only a changed factor makes the player take its state again, at the current frame and with
    // the speed it was given before. If the factor is the same, playback is not disturbed.
    if (playing && !replaying && factor != media->ItemRateFactor(media->GetCurrentFrame())) {
        media->ApplyReceivedPlayState(given, media->GetCurrentFrame());
    }
    ChangeFrameRateDialog* frameRate = ChangeFrameRateDialog::instance();
    if (frameRate && frameRate->isVisible()) {
        frameRate->updateUINow();
    }
    return true;
}

bool Vexa::receiveMask(const JSONParseResult& m) {
    const std::vector<std::string>& a = m.args;
    // Alpha, width ratio, height ratio, scale, x, y.
    float v[6];
    // The first two arguments are flags, so the six reals are a[2] to a[7]. The width and height
    // parts of the ratio must both be positive, because a zero or negative side describes no
    // aspect ratio.
    if (!reals(a, 2, v) || v[1] <= 0.0F || v[2] <= 0.0F) {
        return false;
    }
    const bool all = toFlag(a[0]);
    const bool enabled = toFlag(a[1]);
    // Alpha and scale are clamped where a bad ratio is ignored: an alpha of 1.5 is stored as 1.0.
    // The echo test below compares these clamped values, the same ones that would be stored.
    const float alpha = clampUnit(v[0]);
    const float scale = clampUnit(v[3]);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(static_cast<unsigned int>(m.syncObjectId));
    if (maskStates.IsOwnEcho(
            m.sender, senderId,
            MaskingStateInformation(all, enabled, alpha, v[1], v[2], scale, v[4], v[5]))) {
        // The echo test runs with the playlist locked, so this early return has to unlock first.
        playlist->UnLock();
        return false;
    }
    // The new mask is put together in a local object and assigned in one step, so the item's mask
    // is never half old and half new.
    MovieMask mask;
    mask.Reset();
    mask.SetApplyToAllMovies(all);
    mask.Enable(enabled);
    mask.SetAlpha(alpha);
    mask.SetRatio(v[1], v[2]);
    mask.SetScale(scale);
    mask.SetPosition(v[4], v[5]);
    // The mask's name is not part of the message; it is derived here from the enabled flag and the
    // ratio.
    std::string name = MovieMask::MaskText(enabled, v[1], v[2]).toStdString();
    mask.SetMaskString(name);
    MovieMask& current = movie->GetMovieMask();
    // The movie's size and the moving mode are not sent either. They are copied from the current
    // mask, and without these two lines the assignment below would lose them.
    mask.SetMovieWidthAndHeight(current.GetMovieWidth(), current.GetMovieHeight());
    mask.SetMovingMode(current.GetMovingMode());
    current = mask;
    playlist->UnLock();
    if (MaskingDialog* masking = dialog(&MainWindow::maskingDialog)) {
        emit masking->updateUINow();
    }
    viewUpdated(false);
    return true;
}

bool Vexa::receiveColour(const JSONParseResult& m) {
    const std::vector<std::string>& a = m.args;
    // The twelve reals are a[0] to a[11]; the colour range, the channels and the flags follow in
    // a[12] to a[16]. The order here has to match the sender's, as nothing in the message names
    // the values.
    float v[12];
    if (!reals(a, 0, v)) {
        return false;
    }
    ColourSettings colour;
    colour.colourRange = GetApplicationState()->colourRange;
    colour.ocioProfile = "Default";
    colour.apply = true;
    colour.redAddValue = v[0];
    colour.greenAddValue = v[1];
    colour.blueAddValue = v[2];
    colour.redMultValue = v[3];
    colour.greenMultValue = v[4];
    colour.blueMultValue = v[5];
    colour.saturation = v[6];
    colour.gamma = v[7];
    colour.tint = v[8];
    colour.contrast = v[9];
    colour.allChannelsAddValue = v[10];
    colour.brightness = v[11];
    colour.colourRange = VexaArgumentInt(a[12]);
    colour.activeChannels = VexaArgumentInt(a[13]);
    colour.applyColourGradingChangesToAllMovies = toFlag(a[14]);
    colour.apply = toFlag(a[15]);
    colour.invert = toFlag(a[16]);
    colour.applyColourGradingLUTToAllMovies = false;
    // The echo test comes last because it compares every value the message carries, including the
    // integers and flags read just above.
    if (colourStates.IsOwnEcho(m.sender, senderId,
                               ColourStateInformation(v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                                      v[7], v[8], v[9], v[10], v[11],
                                                      colour.colourRange, colour.activeChannels,
                                                      colour.applyColourGradingChangesToAllMovies,
                                                      colour.apply, colour.invert))) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The settings are replaced as a whole. What the message does not carry, such as the OCIO
    // profile and the LUT flag, takes the values set above and not the ones the item had.
    playlist->GetMovie(static_cast<unsigned int>(m.syncObjectId))->colour = colour;
    playlist->UnLock();
    viewUpdated(false);
    if (ColourGlueDialog* glue = dialog(&MainWindow::colourGlueDialog)) {
        emit glue->updateUINow();
    }
    withMainWindow([](MainWindow& window) { window.UpdateColourChannelMenus(); });
    return true;
}

bool Vexa::receivePlayState(const JSONParseResult& m) {
    const std::vector<std::string>& a = m.args;
    const bool play = "Play" == m.command;
    // The echo is recognised by the argument texts as received, before any parsing. A "Pause" may
    // come with the position alone, so a missing second argument is compared as an empty string.
    if (playStates.IsOwnEcho(
            m.sender, senderId,
            PlayStateInformation(m.command, a[0], a.size() > 1 ? a[1] : std::string()))) {
        return false;
    }
    double position = 0.0;
    double speed = 0.0;
    // The speed is parsed only for "Play". For "Pause" it stays 0.0, which applyPlayState takes to
    // mean stopped.
    if (!finiteReal(a[0], position) || (play && !finiteReal(a[1], speed))) {
        return VexaRefused(m.command, "position or speed not a finite number");
    }
    // The limit holds in both directions: 64 and -64 are accepted, 65 and -65 are refused.
    if (std::fabs(speed) > maxPlaySpeed) {
        return VexaRefused(m.command, "speed out of range");
    }
    // During a replay the state is only remembered. Each new one overwrites the last, so playback
    // does not step through every old play and pause.
    if (replaying) {
        heldPlayState = HeldPlayState{play, position, speed};
        return true;
    }
    applyPlayState(play, position, speed, m.syncObjectId);
    return true;
}

// Sends a play state to one of three places: the player when the active item is open, the active
// item's pending fields when it is not, or, for a pause of some other item, that item's last
// displayed frame.
void Vexa::applyPlayState(bool play, double position, double speed, int syncObjectId) {
    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    // A play always concerns the active item, whatever id came with it. A pause does so only when
    // it names the active item or -1.
    if (play || syncObjectId == activeSyncObject || -1 == syncObjectId) {
        playlist->Lock();
        Movie* active = playlist->GetMoviePtr(static_cast<unsigned int>(activeSyncObject));
        // With no active item (-1), whatever the player has open counts as loaded.
        const bool activeLoaded =
            -1 == activeSyncObject ||
            media->currentMovieId == static_cast<unsigned int>(activeSyncObject);
        // A target rate of 0.0 means the player has no time base yet, so the position is stored as
        // pending instead of being turned into a frame.
        if (activeLoaded && 0.0 != media->GetTargetFramesPerSecond()) {
            int frame = 0;
            // For an audio-only item the position is already a frame number; otherwise it is a
            // time and has to be converted.
            if (active && active->audioOnly) {
                frameOf(position, frame);
            } else {
                frame = timeToFrame(position);
            }
            // The session's state: shown whether or not this user may control playback. The
            // speed sent is the sender's whole speed (its J/K/L shuttle or speed menu times
            // the direction): it becomes this player's multiplier, so both play alike.
            double direction = speed;
            // A speed of -2 sets the multiplier to 2 and the direction to -1. A pause has speed 0
            // and leaves the multiplier alone, so the chosen speed is still there when playback
            // resumes.
            if (0.0 != speed) {
                media->playbackRate = static_cast<float>(std::fabs(speed));
                direction = speed < 0.0 ? -1.0 : 1.0;
                withMainWindow([](MainWindow& window) { window.UpdatePlaybackSpeedMenu(); });
            }
            media->ApplyReceivedPlayState(direction, frame);
        } else if (active) {
            // Nothing is loaded yet: the media starts there once it is open.
            active->pendingStartSeconds = static_cast<float>(position);
            active->pendingPlaySpeed = static_cast<float>(speed);
        }
        playlist->UnLock();
        return;
    }
    playlist->Lock();
    if (Movie* movie = playlist->GetMoviePtr(static_cast<unsigned int>(syncObjectId))) {
        int frame = 0;
        // The position is in seconds except for audio-only items: 2.5 seconds at 24 fps gives
        // frame 60. A result too large for a frame number leaves the last displayed frame as it
        // was.
        if (frameOf(movie->audioOnly ? position : position * movie->fps, frame)) {
            movie->SetLastDisplayedFrame(frame);
        }
    }
    playlist->UnLock();
}

bool Vexa::receiveCompare(const JSONParseResult& m) {
    const std::vector<std::string>& a = m.args;
    float v[4];
    // The reals are a[3] to a[6]: the wipe's rotation, its centre x and y, and the overlay.
    if (!reals(a, 3, v)) {
        return VexaRefused(m.command, "wipe or overlay not a finite number");
    }
    // The B item is one of the playlist's, or none (-1, sent unsigned as well).
    long long bItem = 0;
    {
        bool ok = false;
        // A 64-bit read is needed because "none" may arrive as -1 or as its unsigned form, and the
        // latter does not fit an int. The ok flag also turns down text with anything after the
        // number.
        bItem = QString::fromStdString(a[0]).toLongLong(&ok);
        if (!ok) {
            return VexaRefused(m.command, "B item not a number");
        }
    }
    if (static_cast<long long>(MovieIndex_Invalid) == bItem) {
        bItem = -1;
    }
    // A B item this playlist does not hold is ignored; the rest of the state applies.
    const bool knownB =
        -1 == bItem ||
        (bItem >= 0 && bItem <= std::numeric_limits<int>::max() &&
         GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(bItem)));
    if (!knownB) {
        MainWindow::vlrLogMessage(std::string("Session message \"Compare\": its B item is not in "
                                              "the playlist and is ignored"));
    }
    // An unknown B item is replaced by the current one, so the comparison further down finds no
    // change and the selection stays while the mode and options still apply.
    const int item = knownB ? static_cast<int>(bItem) : GetCompareController()->compareMovieId;
    const int mode = VexaArgumentInt(a[2]);
    // The number is checked before it is cast to the enum. The test relies on A being the lowest
    // and Tile the highest mode, so a mode added after Tile would be ignored until this bound is
    // moved.
    if (mode < static_cast<int>(vl::timeline::CompareMode::A) ||
        mode > static_cast<int>(vl::timeline::CompareMode::Tile)) {
        return false;
    }
    const bool on = 0 != VexaArgumentInt(a[1]);
    // The eighth argument is optional; a message with only seven reads as false.
    const bool useAColourOnB = a.size() >= 8 && toFlag(a[7]);
    vl::timeline::CompareOptions options;
    options.mode = static_cast<vl::timeline::CompareMode>(mode);
    options.wipeRotation = v[0];
    options.wipeCenter = vl::math::Vector2<float>(v[1], v[2]);
    options.overlay = v[3];
    if (compareStates.IsOwnEcho(
            m.sender, senderId,
            CompareStateInformation(item, on, mode, v[0], v[1], v[2], v[3], useAColourOnB))) {
        return false;
    }
    CompareController* compare = GetCompareController();
    // The B item is selected again only when it differs from the current one.
    if (item != compare->compareMovieId) {
        compare->SetCurrentMovieIndex(static_cast<unsigned int>(item));
    }
    compare->SetCompareOptions(on, useAColourOnB, options);
    if (CompareDialog* compareDialog = dialog(&MainWindow::compareDialog)) {
        emit compareDialog->updateUINow();
    }
    viewUpdated(false);
    markAnnotationsChanged();
    GetApplicationState()->SetCompareDropdownMenuItems(on, useAColourOnB);
    return true;
}

bool Vexa::receiveViewSettings(const JSONParseResult& m) {
    const std::vector<std::string>& a = m.args;
    const std::string& command = m.command;
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    if ("GuestPermissions" == command || "FrameCountStartFrame" == command) {
        // The owner sets these for the session; nobody else's word changes them.
        if (owner && m.sender != senderId) {
            return false;
        }
        int first = 0;
        // For "GuestPermissions" the left side is false, so the argument is not judged as a frame
        // number; it has its own check below.
        if ("FrameCountStartFrame" == command &&
            !VexaArgumentInRange(a[0], 0, maxFirstFrame, first)) {
            return VexaRefused(command, "first frame number out of range");
        }
        if ("GuestPermissions" == command) {
            int bits = 0;
            if (!VexaArgumentInRange(a[0], 0, std::numeric_limits<int>::max(), bits)) {
                return VexaRefused(command, "permission bits not a number");
            }
            // Only the three lowest bits are kept and any others are dropped: 13 (binary 1101)
            // becomes 5 (binary 0101).
            state->effectiveGuestPermissions = bits & (1 | 2 | 4);
            vexaneighbours::updateUIForPermissionChange();
            return true;
        }
        state->sessionFrameCountFirstFrame = first;
        PreferencesDialog* preferences = dialog(&MainWindow::preferencesDialog);
        TimeCodeDialog* timecode = dialog(&MainWindow::timeCodeDialog);
        // The first frame number is shown in several places, so the main window, the preferences,
        // the timecode dialog and the timeline's units are each refreshed, the two dialogs only
        // while visible.
        withMainWindow([](MainWindow& window) {
            window.updateForNewFrame();
            window.updateUINow();
        });
        if (preferences && preferences->isVisible()) {
            preferences->UpdateUI();
        }
        if (timecode && timecode->isVisible()) {
            timecode->updateUINow();
        }
        if (std::shared_ptr<VlrTimeUnitsModel> units = GetVlrController()->GetTimeUnitsModel()) {
            units->updateTimeUnits();
        }
        return true;
    }
    if ("SvrGhostMode" == command) {
        // Counts beyond the dialog's are held to it; a count that is no number drops it all.
        if (!ApplyReceivedGhostMode(a)) {
            return VexaRefused(command, "frame count not a number");
        }
    } else if ("CheckerBoardSettings" == command) {
        int size = 0;
        // The size is checked before either setting is stored, so a size of 0 or 513 leaves the
        // on/off flag unchanged as well.
        if (!VexaArgumentInRange(a[1], minCheckerSize, maxCheckerSize, size)) {
            return VexaRefused(command, "grid size out of range");
        }
        state->renderBackgroundCheckerBoard = toFlag(a[0]);
        state->checkerBoardGridSize = size;
        if (PreferencesDialog* preferences = dialog(&MainWindow::preferencesDialog)) {
            preferences->UpdateUI();
        }
        GetApplicationController()->UpdateCheckerboardMenuItem();
        viewUpdated(false);
    } else if ("Camera360Settings" == command) {
        int fov = 0;
        // As with the checkerboard, a bad angle such as 180 refuses the message before the 360
        // view is switched on or off.
        if (!VexaArgumentInRange(a[1], minFieldOfView, maxFieldOfView, fov)) {
            return VexaRefused(command, "field of view out of range");
        }
        state->video360Enabled = toFlag(a[0]);
        state->video360FOV = fov;
        if (Video360Dialog* video360 = dialog(&MainWindow::video360Dialog)) {
            video360->updateUI();
        }
        viewUpdated(false);
        markAnnotationsChanged();
    } else if ("PingPong" == command || "Loop" == command) {
        const bool on = toFlag(a[0]);
        if ("PingPong" == command) {
            state->pingPong = on;
            // The two modes exclude each other, and a message for one clears the other whatever
            // its value: "PingPong" with false leaves both off, even if looping was on.
            state->loop = false;
            media->SetPingPongEnabled(on);
        } else {
            state->loop = on;
            state->pingPong = false;
            media->SetLoopModeEnabled(on);
        }
        withMainWindow([](MainWindow& window) { window.UpdateLoopPingPongIcon(); });
    }
    return true;
}

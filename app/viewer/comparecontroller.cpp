/*
 * Manages the B side of an A/B comparison. compareMovieId is the chosen item and loadedMovieId the
 * one open in compareMedia; they can differ, because a B chosen outside compare mode is only
 * remembered. LoadMedia opens a back end and hands it to the current A media, and UnloadMedia
 * takes it back before deleting it. GetCompareController also installs the application hooks
 * through which other code reads and sets the options.
 */
#include "app/viewer/comparecontroller.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/viewing/comparedialog.h"

#include <QFileInfo>

std::shared_ptr<CompareController> CompareController::instance;

namespace {

// Ids are unsigned but kept as int32_t, so an id with all bits set converts to this value and
// SetCurrentMovieIndex takes it as "no B".
constexpr int32_t noItem = -1;

} // namespace

CompareController::CompareController()
    : applyAColourToB(vl::observer::Value<bool>::create(false))
    , compareEnabled(vl::observer::Value<bool>::create(true))
    , compareOptions(vl::observer::Value<vl::timeline::CompareOptions>::create()) {}

CompareController::~CompareController() = default;

// Both conditions count: enabled with mode A is not comparing, and SetCurrentMovieIndex and
// AddMovie then just remember the id.
bool CompareController::InCompareMode() const {
    return compareEnabled->get() && compareOptions->get().mode != vl::timeline::CompareMode::A;
}

void CompareController::SetCompareOptions(bool enabled, bool applyAColour,
                                          const vl::timeline::CompareOptions& options) {
    // All three values are stored before media is opened or closed, so code reached from there
    // reads the new options.
    const bool enabledChanged = compareEnabled->setIfChanged(enabled);
    applyAColourToB->setIfChanged(applyAColour);
    const bool optionsChanged = compareOptions->setIfChanged(options);
    if (enabled && enabledChanged) {
        // Comes before the load test below, which depends on the compareMovieId that this may set.
        chooseDefaultB();
    }
    if (enabled) {
        // A B chosen while the mode was A is loaded now, in place of the one that was open.
        if ((optionsChanged || enabledChanged) && compareMovieId != noItem &&
            (!compareMedia || loadedMovieId != compareMovieId)) {
            LoadMedia(static_cast<unsigned int>(compareMovieId));
        }
    } else if (enabledChanged) {
        // compareMovieId is kept, so switching compare on again can reopen the same B.
        UnloadMedia();
    }
    viewerlinks::ViewUpdated(true);
}

// Keeps a B that differs from A. With A = 3 and B = 3, candidates {3, 5} give 5; with B = 8
// nothing changes. If no candidate other than A exists, compareMovieId stays as it was.
void CompareController::chooseDefaultB() {
    MediaController* media = GetMediaController();
    if (!media->HasCurrentItem()) {
        return;
    }
    const auto a = static_cast<int32_t>(media->currentMovieId);
    if (compareMovieId != noItem && compareMovieId != a) {
        return;
    }
    // The first item the compare window lists for B, other than A itself.
    for (const unsigned int id : CompareDialog::BCandidates()) {
        if (static_cast<int32_t>(id) != a) {
            compareMovieId = static_cast<int32_t>(id);
            return;
        }
    }
}

void CompareController::SetCurrentMovieIndex(unsigned int id) {
    const auto value = static_cast<int32_t>(id);
    if (value == compareMovieId) {
        return;
    }
    if (value != noItem && InCompareMode()) {
        LoadMedia(id);
    }
    compareMovieId = value;
}

// Only fills an empty place: the first item added while there is no B becomes B, later ones do not
// replace it.
void CompareController::AddMovie(unsigned int id) {
    if (compareMovieId != noItem) {
        return;
    }
    if (InCompareMode()) {
        LoadMedia(id);
    }
    compareMovieId = static_cast<int32_t>(id);
}

// Removing an item other than B has no effect here. The id should already have left the playlist
// order, or it could be picked again as the front item.
void CompareController::RemoveMovie(unsigned int id) {
    if (static_cast<int32_t>(id) != compareMovieId) {
        return;
    }
    UnloadMedia();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    compareMovieId = order.empty() ? noItem : static_cast<int32_t>(order.front());
    playlist->UnLock();
    if (compareMovieId != noItem && compareOptions->get().mode != vl::timeline::CompareMode::A) {
        LoadMedia(static_cast<unsigned int>(compareMovieId));
    }
}

void CompareController::ClearPlayList() {
    compareMovieId = noItem;
    UnloadMedia();
}

// Without a factory no back end is made; LoadMedia then finishes with no B open.
MediaBase* CompareController::makeBackEnd(BackEnd kind) {
    return backEndFactory ? backEndFactory(kind) : nullptr;
}

// The old B is closed first, so a load that fails leaves no B rather than the previous one. The id
// must name an existing item, as the movie is used without a check.
void CompareController::LoadMedia(unsigned int id) {
    UnloadMedia();

    Movie* movie = GetPlaylistController()->GetMovie(id);
    MediaBase::Media_Open_Args args;
    args.path = movie->filePath;
    args.movieId = id;
    args.startFrame = 0;
    args.defaultSpeed = MovieValueIsUnset(movie->arbitraryPlaySpeed)
                            ? static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed)
                            : movie->arbitraryPlaySpeed;
    // An item without a path gets one chance to be located; if the path is still empty, B stays
    // closed.
    if (args.path.empty()) {
        movie->LocateMovie();
        args.path = movie->filePath;
        if (args.path.empty()) {
            return;
        }
    }

    const QString suffix = QFileInfo(QString::fromStdString(args.path)).suffix().toLower();
    std::vector<BackEnd> kinds;
    // The order is the order of trial: a PDF tries its own back end first and falls back to the
    // engine. The suffix is lower-cased, so "PDF" matches as well.
    if ("pdf" == suffix) {
        kinds.push_back(BackEnd::PDF);
    }
    kinds.push_back(BackEnd::Engine);
    for (const BackEnd kind : kinds) {
        compareMedia = makeBackEnd(kind);
        if (!compareMedia) {
            continue;
        }
        if (compareMedia->Media_Open(args)) {
            loadedMovieId = static_cast<int32_t>(id);
            CommonMediaSetup();
            break;
        }
        delete compareMedia;
        // Reset so that a failed last attempt does not leave a pointer to a deleted back end.
        compareMedia = nullptr;
    }
    viewerlinks::ViewUpdated(true);
}

void CompareController::CommonMediaSetup() {
    compareMedia->Media_SetCacheSize(0, 0);
    if (MediaBase* current = GetMediaController()->currentMedia) {
        current->Media_SetCompare(compareMedia);
    }
}

// The current media must let go of B before B is deleted, or it would keep a dangling pointer.
// Does nothing when no B is open, so it can be called repeatedly.
void CompareController::UnloadMedia() {
    if (!compareMedia) {
        return;
    }
    if (MediaBase* current = GetMediaController()->currentMedia) {
        current->Media_SetCompare(nullptr);
    }
    compareMedia->Media_Close();
    delete compareMedia;
    compareMedia = nullptr;
    loadedMovieId = noItem;
    viewerlinks::ViewUpdated(true);
}

CompareController* GetCompareController() {
    if (!CompareController::instance) {
        CompareController::instance = std::make_shared<CompareController>();
        auto& hooks = GetApplicationHooks();
        // The hooks look the controller up at each call instead of capturing a pointer, so they do
        // not outlast an instance they refer to.
        hooks.compareMode = [] {
            return static_cast<int>(GetCompareController()->compareOptions->get().mode);
        };
        hooks.compareApplyAColourToB = [] {
            return GetCompareController()->applyAColourToB->get();
        };
        hooks.setCompareOptions = [](bool enabled, bool applyAColour, int mode) {
            CompareController* compare = GetCompareController();
            // Starts from the options in force, so that only the mode changes.
            vl::timeline::CompareOptions options = compare->compareOptions->get();
            const int count = static_cast<int>(vl::timeline::getCompareModeEnums().size());
            // Tested before the range check, which would turn -1 into mode A. A mode at or beyond
            // the count, such as 99 in a shorter list, also becomes A.
            if (-1 == mode) {
                // A new user compares in Wipe, the compare window's first mode: switching
                // compare on shows A and B at once.
                options.mode = vl::timeline::CompareMode::Wipe;
            } else {
                options.mode = mode >= 0 && mode < count
                                   ? static_cast<vl::timeline::CompareMode>(mode)
                                   : vl::timeline::CompareMode::A;
            }
            compare->SetCompareOptions(enabled, applyAColour, options);
        };
    }
    return CompareController::instance.get();
}

void ResetCompareControllerForTests() {
    if (CompareController::instance) {
        // The destructor does not release compareMedia, so it is unloaded before the instance
        // goes.
        CompareController::instance->UnloadMedia();
    }
    CompareController::instance.reset();
    auto& hooks = GetApplicationHooks();
    // The hooks are cleared because calling one would create a new controller.
    hooks.compareMode = nullptr;
    hooks.compareApplyAColourToB = nullptr;
    hooks.setCompareOptions = nullptr;
}

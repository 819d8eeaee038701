// Writing annotated frames: every annotated frame of an item, or the frames of chosen
// annotations, each variant (layer or 360-degree camera setting) rendered offscreen by the view
// controller and written into the save-frame folder under the naming rule.
#include "app/viewing/saveframecontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include <QCoreApplication>
#include <QImage>

#include <map>
#include <memory>

namespace {

//! The view each exported item had (its shown layer and its 360-degree rotation), put back
//! when the export ends: the rotation after 360-degree exports only.
class ViewKeeper {
public:
    // The first call for an id wins, so a second one cannot replace the starting view with one the
    // export has already changed. It must run before the item's layer or rotation is touched.
    void remember(unsigned int id) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (!kept.count(id)) {
            Movie* movie = playlist->GetMovie(id);
            kept[id] = {movie->layer, movie->camera360X, movie->camera360Y};
        }
        playlist->UnLock();
    }
    // Puts back what the movie itself holds. The field of view lives in the application state, so
    // the callers save and restore that themselves.
    void restore(bool rotation) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        for (const auto& [id, view] : kept) {
            // Events run between images, so a remembered id is checked again before its movie is
            // looked up; an id that is no longer valid is skipped.
            if (playlist->MovieIndexIsValid(id)) {
                Movie* movie = playlist->GetMovie(id);
                movie->layer = view.layer;
                if (rotation) {
                    movie->camera360X = view.x;
                    movie->camera360Y = view.y;
                }
            }
        }
        playlist->UnLock();
    }

private:
    struct View {
        int layer;
        float x;
        float y;
    };
    std::map<unsigned int, View> kept;
};

//! The main window's refresh is held while the export runs.
void holdWindowRefresh(bool hold) {
    // Without a main window this does nothing. The flag is a plain bool, not a count, so holds do
    // not nest: the first release ends them all.
    if (MainWindow* window = getMainWindow()) {
        window->uiRefreshStopped = hold;
    }
}

std::string baseNameOf(unsigned int id) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const std::string base = SaveFrameController::FileSafeBaseName(playlist->GetMovie(id)->name);
    playlist->UnLock();
    return base;
}

// Copies both angles while the playlist is locked. The exports call it before rendering, because
// saveFrameVariants overwrites these fields with each camera it draws.
std::pair<float, float> rotationOf(unsigned int id) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id);
    const std::pair<float, float> rotation{movie->camera360X, movie->camera360Y};
    playlist->UnLock();
    return rotation;
}

//! Lets the busy dialog paint between images while the viewer window does not.
void yieldToEvents() {
    // The instance may be null here; events are then still processed, just without a veto.
    GLWidget* viewer =
        ViewController::instance ? ViewController::instance->GetRenderTarget() : nullptr;
    if (viewer) {
        viewer->SetVetoRender(true);
    }
    // Key and mouse events stay queued in Qt until a later pass, so the user cannot set off
    // another action in the middle of the export.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (viewer) {
        viewer->SetVetoRender(false);
    }
}

} // namespace

// Keeps the first failure and ignores later ones. Both export entry points reset lastFailure at
// their start, so the reason belongs to the current export.
void SaveFrameController::failed(const QString& file, const QString& reason) {
    if (lastFailure.empty()) {
        lastFailure = {file, reason, {}};
    }
}

// Writes one frame once per layer or camera. The item's media must already be loaded. Null entries
// mean the whole frame, and null paths mean the caller wants no list. It returns false after a
// failed render or write, but true when the media lacks the frame. The layer, rotation and field
// of view stay as the last variant left them, so the caller has to restore them.
bool SaveFrameController::saveFrameVariants(unsigned int movieId, int frame, const QDir& folder,
                                            const std::string& base,
                                            const std::vector<DisplayStoreEntryBase*>* entries,
                                            std::vector<std::string>* paths, float startX,
                                            float startY) {
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    DisplayStore* store = GetDisplayStore();
    PlaylistController* playlist = GetPlaylistController();
    media->SetPlayState(0.0, frame);

    const bool view360 = state->video360Enabled;
    std::vector<int> layers;
    std::vector<Drawing360Camera> cameras;
    if (view360) {
        cameras = store->GetUniqueCameraSettingsOnFrame(movieId, frame);
        if (cameras.empty()) {
            Drawing360Camera camera;
            // The caller passes the starting rotation because the movie's own fields may still
            // hold the camera of a frame exported earlier.
            camera.xRotation = startX;
            camera.yRotation = startY;
            camera.fieldOfView = state->video360FOV;
            camera.count = 0;
            cameras.push_back(camera);
        }
    } else {
        layers = store->GetAnnotatedLayersOnFrame(movieId, frame);
        // A frame without annotated layers is still rendered once, as layer 0, so there is at
        // least one variant in either mode.
        if (layers.empty()) {
            layers.push_back(0);
        }
    }
    // A whole frame is drawn with the drawings its notes hold; chosen entries are drawn alone.
    std::vector<std::unique_ptr<DisplayStoreEntryBase>> held;
    if (!entries && !view360) {
        held = store->HeldNoteDrawingsOnFrame(movieId, frame);
    }
    // Borrowed pointers: held owns the drawings and has to outlive the rendering loop. The list
    // stays empty in 360-degree mode and when entries were chosen.
    std::vector<DisplayStoreEntryBase*> noteDrawings;
    for (const std::unique_ptr<DisplayStoreEntryBase>& entry : held) {
        noteDrawings.push_back(entry.get());
    }
    const std::string extension = FrameExtension();
    // File names and messages use the shown number, while rendering uses the plain index: index 10
    // in an item whose first shown number is 1001 is written as 1011.
    const int frameNumber = frame + media->FirstShownFrameNumber(movieId);
    const size_t variants = view360 ? cameras.size() : layers.size();
    bool allWritten = true;
    for (size_t i = 0; i < variants; ++i) {
        const Drawing360Camera* camera = nullptr;
        int layer = -1;
        if (view360) {
            // Points into cameras, which must not grow during the loop or the pointer would
            // dangle.
            camera = &cameras[i];
            playlist->Lock();
            Movie* movie = playlist->GetMovie(movieId);
            movie->camera360X = camera->xRotation;
            movie->camera360Y = camera->yRotation;
            state->video360FOV = camera->fieldOfView;
            playlist->UnLock();
        } else {
            // The drawings of the item's shown layer are the ones rendered.
            media->SetLayer(layers[i]);
            playlist->Lock();
            playlist->GetMovie(movieId)->layer = layers[i];
            playlist->UnLock();
            // A layer goes into the naming call only when there are several to tell apart: layers
            // 0 and 2 pass 0 and 2, while a single layer 3 passes -1 although layer 3 is rendered.
            layer = layers.size() < 2 ? -1 : layers[i];
        }
        ViewController* view = GetViewController();
        GLWidget* viewer = view->GetRenderTarget();
        if (viewer) {
            viewer->HoldCurrentFrame();
        }
        const QImage image = entries ? view->SaveFrameAndAnnotationList(movieId, frame, *entries)
                                     : view->SaveCurrentFrame(movieId, frame, noteDrawings);
        // A null image alone is not enough to call the frame missing. If the viewer does not
        // report it missing, or there is no viewer, the null image counts as a failure further
        // down.
        if (image.isNull() && viewer && viewer->CurrentFrameMissing()) {
            // A frame the media lacks is left out, not saved with another frame's picture; the
            // export goes on and says which it left out.
            exportMissing
                << QObject::tr("%1, frame %2").arg(QString::fromStdString(base)).arg(frameNumber);
            yieldToEvents();
            // Leaves the variant loop with allWritten still true, so the caller moves on to the
            // next frame and this one is listed once, not once per variant.
            break;
        }
        const QString path = FreeFramePath(folder, base, frameNumber, camera, layer, extension);
        // A path is listed only once its image is on disk.
        if (path.isEmpty()) {
            // There is no file name to report here, so the failure names the folder and base
            // instead.
            failed(folder.absoluteFilePath(QString::fromStdString(base)),
                   QObject::tr("every file name for the frame is taken"));
            allWritten = false;
        } else if (image.isNull()) {
            failed(path, QObject::tr("the frame could not be rendered"));
            allWritten = false;
        } else if (const wholefile::Outcome written = WriteFrameImage(image, path, extension)) {
            exportWritten << path;
            if (paths) {
                paths->push_back(path.toStdString());
            }
        } else {
            failed(path, written.reason);
            allWritten = false;
        }
        yieldToEvents();
        if (!allWritten) {
            // The export stops at its first failure: a full disk or a folder gone fails the rest.
            break;
        }
    }
    return allWritten;
}

// Exports a single item, or each member of a sequence in turn. Failures break out of the loops
// instead of returning, so the view, field of view, window refresh and endExport are handled on
// the way out in either case. After a failure, paths still lists the images written before it.
bool SaveFrameController::SaveAllAnnotatedFramesOnMovie(unsigned int movieId,
                                                        std::vector<std::string>& paths,
                                                        bool includeNotes) {
    ApplicationState* state = GetApplicationState();
    DisplayStore* store = GetDisplayStore();
    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    beginExport();
    lastFailure = SavedFrameFailure();
    exportWritten.clear();
    exportMissing.clear();
    holdWindowRefresh(true);
    paths.clear();

    // Read before rendering, since each 360-degree variant writes its own field of view into the
    // shared state.
    const int fieldOfView = state->video360FOV;
    const std::pair<float, float> start = rotationOf(movieId);
    ViewKeeper views;
    views.remember(movieId);
    const QDir folder = SetupSaveFrameFolder();

    playlist->Lock();
    std::vector<unsigned int> items = playlist->GetMovie(movieId)->sequenceMembers;
    // An item with member hashes but no members counts as a sequence too; items then stays empty,
    // nothing is written and the result is true.
    const bool sequence =
        !items.empty() || !playlist->GetMovie(movieId)->sequenceMembersHashes.empty();
    playlist->UnLock();
    if (!sequence) {
        items = {movieId};
    }

    bool allWritten = true;
    const bool view360 = state->video360Enabled;
    for (const unsigned int item : items) {
        const std::string base = baseNameOf(item);
        const std::vector<int> frames =
            view360 ? store->GetAnnotated360FramesOnMovie(item)
                    : store->GetAnnotatedNormalFramesOnMovie(item, includeNotes);
        if (frames.empty()) {
            continue;
        }
        // For a single item this repeats the call above and changes nothing; for sequence members
        // it is the first record of their view.
        views.remember(item);
        // Loaded once per item, at its first annotated frame; the empty check above makes front()
        // valid.
        if (!media->LoadMediaForSavedFrame(item, frames.front())) {
            failed(QString::fromStdString(base), QObject::tr("the item could not be loaded"));
            allWritten = false;
            break;
        }
        for (const int frame : frames) {
            // The result is overwritten for each frame, so the breaks below are what keep a false
            // from being lost. The rotation passed is that of movieId, even for members of a
            // sequence.
            allWritten = saveFrameVariants(item, frame, folder, base, nullptr, &paths, start.first,
                                           start.second);
            if (!allWritten) {
                break;
            }
        }
        if (!allWritten) {
            break;
        }
    }
    views.restore(view360);
    if (view360) {
        state->video360FOV = fieldOfView;
    }
    holdWindowRefresh(false);
    endExport();
    return allWritten;
}

bool SaveFrameController::SaveAllAnnotatedFramesOnMovie(unsigned int movieId, bool includeNotes) {
    std::vector<std::string> paths;
    return SaveAllAnnotatedFramesOnMovie(movieId, paths, includeNotes);
}

// The entries are borrowed and must stay alive until the call returns, including while events are
// processed between images.
bool SaveFrameController::SaveAnnotationListOnMovie(unsigned int movieId,
                                                    std::vector<DisplayStoreEntryBase*> entries) {
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    beginExport();
    lastFailure = SavedFrameFailure();
    exportWritten.clear();
    exportMissing.clear();
    holdWindowRefresh(true);
    const int fieldOfView = state->video360FOV;
    const std::pair<float, float> start = rotationOf(movieId);
    ViewKeeper views;
    views.remember(movieId);
    const QDir folder = SetupSaveFrameFolder();
    const std::string base = baseNameOf(movieId);

    // Ascending frames, each with its entries in the order given.
    std::map<int, std::vector<DisplayStoreEntryBase*>> byFrame;
    for (DisplayStoreEntryBase* entry : entries) {
        // Entries on frames 12, 5 and 12 become frame 5 with one entry, then frame 12 with two, so
        // frame 12 is visited once and drawn with both.
        byFrame[entry->frameNumber].push_back(entry);
    }
    bool allWritten = true;
    // With no entries nothing is loaded, the loop does not run and the result is true.
    if (!entries.empty() && !media->LoadMediaForSavedFrame(movieId, 0)) {
        failed(QString::fromStdString(base), QObject::tr("the item could not be loaded"));
        allWritten = false;
        // Emptying the map skips the loop while the restoring steps below still run.
        byFrame.clear();
    }
    for (auto& [frame, list] : byFrame) {
        // The non-null list selects the rendering of chosen entries alone. No path list is
        // collected here, but exportWritten is still filled.
        allWritten = saveFrameVariants(movieId, frame, folder, base, &list, nullptr, start.first,
                                       start.second);
        if (!allWritten) {
            break;
        }
    }
    views.restore(state->video360Enabled);
    if (state->video360Enabled) {
        state->video360FOV = fieldOfView;
    }
    holdWindowRefresh(false);
    endExport();
    return allWritten;
}

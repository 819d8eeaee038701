// The frame-saving rules: the folder, the export permission of encrypted media, the file names
// with their counter, the look-up of the last saved image and the box that reports a save.
#include "app/viewing/saveframecontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTimer>

#include <cstdio>

std::shared_ptr<SaveFrameController> SaveFrameController::instance;

namespace {

//! The base folder and its "Mirelo Player" folder when that exists.
QDir baseFolder() {
    // `QDir::cd` leaves the folder unchanged when the target does not exist. With a base of
    // "/shots" the result is "/shots/Mirelo Player" if that exists and "/shots" itself if not;
    // nothing is created.
    QDir folder(QString::fromStdString(GetApplicationState()->saveFrameFolder));
    folder.cd("Mirelo Player");
    return folder;
}

} // namespace

SaveFrameController::SaveFrameController() {
    ServiceHooks& hooks = GetServiceHooks();
    // Both hooks capture this object and work only once the controller has been created. This one
    // makes the folders as a side effect of asking for the path.
    hooks.setupSaveFrameFolder = [this] { return SetupSaveFrameFolder().absolutePath(); };
    hooks.savedFrameImages = [this](unsigned int id, int frame) {
        // The notes PDF finds the images the export wrote: one per camera setting of a
        // 360-degree frame, else one per annotated layer and the one without a layer number.
        SavedFrameImages images;
        PlaylistController* playlist = GetPlaylistController();
        DisplayStore* store = GetDisplayStore();
        std::vector<Drawing360Camera> cameras = store->GetUniqueCameraSettingsOnFrame(id, frame);
        const std::vector<int> layers = store->GetAnnotatedLayersOnFrame(id, frame);
        // The lock is released by hand, so no path may return between here and `UnLock`. It covers
        // the whole time the `Movie` pointer is in use.
        playlist->Lock();
        Movie* movie = playlist->GetMovie(id);
        for (Drawing360Camera& camera : cameras) {
            // A setting without a saved image still adds an empty path, so the list keeps the
            // length and order of `cameras`. The layer list below matches `layers` in the same
            // way.
            images.camera.push_back(LastUsedPathForSavedFrame(*movie, frame, &camera, -1));
        }
        if (cameras.empty()) {
            for (const int layer : layers) {
                images.layer.push_back(LastUsedPathForSavedFrame(*movie, frame, nullptr, layer));
            }
            images.plain = LastUsedPathForSavedFrame(*movie, frame, nullptr, -1);
        }
        playlist->UnLock();
        return images;
    };
}

SaveFrameController::~SaveFrameController() {
    // The hooks' lambdas hold a pointer to this controller, so they must not outlive it.
    ServiceHooks& hooks = GetServiceHooks();
    hooks.setupSaveFrameFolder = nullptr;
    hooks.savedFrameImages = nullptr;
}

// Only looks and never creates, unlike `SetupSaveFrameFolder`. Because `baseFolder` falls back to
// the base, the check fails only when neither folder exists.
bool SaveFrameController::CheckSaveFrameFolder() {
    const QDir folder = baseFolder();
    if (folder.exists()) {
        return true;
    }
    QString title = tr("Error Saving Frame");
    QString text = tr("The save frame folder does not exist.\n\n%1").arg(folder.absolutePath());
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    return false;
}

QDir SaveFrameController::SetupSaveFrameFolder() {
    ApplicationState* state = GetApplicationState();
    QDir folder(QString::fromStdString(state->saveFrameFolder));
    if (!folder.exists()) {
        QDir().mkpath(folder.absolutePath());
    }
    // The stamp is made once and then reused, so later saves go to the same dated folder and
    // `LastUsedPathForSavedFrame` can find them there.
    if (state->saveFrameFolderDate.isEmpty()) {
        state->SetupSaveFrameFolderDateStyle();
    }
    for (const QString& name : {QString("Mirelo Player"), state->saveFrameFolderDate}) {
        // `mkdir` also returns false when the folder already exists, so its result is ignored and
        // `cd` decides. Stopping at the first failure keeps the dated folder from being made
        // directly in the base when "Mirelo Player" cannot be entered.
        folder.mkdir(name);
        if (!folder.cd(name)) {
            break;
        }
    }
    return folder;
}

bool SaveFrameController::CanExportMovie(Movie& movie) {
    Movie* item = &movie;
    if (movie.IsSequence()) {
        MediaController* media = GetMediaController();
        item = media->SequenceFrameToSourceMovie(media->GetCurrentFrame());
    }
    // Only a status of 1 restricts the export; any other value allows it.
    if (1 != item->encryptionStatus) {
        return true;
    }
    const Vexa* vexa = GetVexa();
    // In a session only the role and the guest setting count. A guest is refused an encrypted item
    // when that setting is off, even if the item was added locally; the item's own flags matter
    // only outside a session.
    if (vexa->inSession) {
        return vexa->owner || GetApplicationState()->GuestCanExportEncrpytedMedia();
    }
    return item->addedLocally || item->guestCanExportEncrypted;
}

// The result is the reverse of `CanExportMovie`: true means refused, and the user has already been
// told.
bool SaveFrameController::CheckSaveFramePermissionsOnMovie(Movie& movie) {
    if (CanExportMovie(movie)) {
        return false;
    }
    QString title = tr("Unable To Export Encrypted Frames");
    QString text = tr("Some or all annotated frames could not be saved as you do not have "
                      "permission to export encrypted frames.");
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    return true;
}

bool SaveFrameController::CheckSaveFramePermissionsOnAllMovies() {
    PlaylistController* playlist = GetPlaylistController();
    for (const unsigned int id : GetDisplayStore()->GetAnnotatedMovies(true)) {
        Movie* movie = playlist->GetMovie(id);
        // A sequence would be judged by the member under the current frame, whichever of its
        // frames are annotated, so it is not tested here.
        if (movie->IsSequence()) {
            continue;
        }
        if (CheckSaveFramePermissionsOnMovie(*movie)) {
            return true;
        }
    }
    return false;
}

std::string SaveFrameController::FileSafeBaseName(const std::string& name) {
    std::string base = MainWindow::MakeMovieNameFileSafe(name);
    if (base.size() > static_cast<size_t>(MaxBaseNameBytes)) {
        // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes 199
        // and 200, byte 200 is a continuation, so the cut moves to 199 and the whole character is
        // dropped. If byte 200 starts a character, the cut stays at 200. The index is valid
        // because the name is longer than the limit.
        size_t cut = MaxBaseNameBytes;
        // Back over continuation bytes, so no multi-byte character is split.
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        base.resize(cut);
    }
    return base;
}

std::string SaveFrameController::FrameExtension() {
    return 0 == GetApplicationState()->saveFrameFormat ? "png" : "jpg";
}

// A camera takes precedence over a layer, and a negative layer means no layer number. For base
// "clip", frame 12 and "png", layer 3 gives "clip_12_3.png" and with counter 2 "clip_12_3(2).png";
// a camera at 10.5 and -20 with a field of view of 90 gives "clip_12_10.50_-20.00_90.png". Saving
// and look-up both depend on this format, so a change to it hides images saved earlier.
std::string SaveFrameController::FrameFileName(const std::string& base, int frameNumber,
                                               const Drawing360Camera* camera, int layer,
                                               const std::string& extension, int counter) {
    // Base names are at most 200 bytes, so the buffer always holds the whole name.
    char buffer[1024];
    const char* b = base.c_str();
    const char* e = extension.c_str();
    if (camera) {
        const double x = camera->xRotation;
        const double y = camera->yRotation;
        if (0 == counter) {
            std::snprintf(buffer, sizeof buffer, "%s_%d_%0.2f_%0.2f_%d.%s", b, frameNumber, x, y,
                          camera->fieldOfView, e);
        } else {
            std::snprintf(buffer, sizeof buffer, "%s_%d_%0.2f_%0.2f_%d(%d).%s", b, frameNumber, x,
                          y, camera->fieldOfView, counter, e);
        }
    } else if (layer >= 0) {
        if (0 == counter) {
            std::snprintf(buffer, sizeof buffer, "%s_%d_%d.%s", b, frameNumber, layer, e);
        } else {
            std::snprintf(buffer, sizeof buffer, "%s_%d_%d(%d).%s", b, frameNumber, layer, counter,
                          e);
        }
    } else if (0 == counter) {
        std::snprintf(buffer, sizeof buffer, "%s_%d.%s", b, frameNumber, e);
    } else {
        std::snprintf(buffer, sizeof buffer, "%s_%d(%d).%s", b, frameNumber, counter, e);
    }
    return buffer;
}

QString SaveFrameController::FreeFramePath(const QDir& folder, const std::string& base,
                                           int frameNumber, const Drawing360Camera* camera,
                                           int layer, const std::string& extension) {
    // With "clip_12.png" and "clip_12(1).png" present the result is "clip_12(2).png". The name is
    // not reserved: if another file takes it before the write, `WriteFrameImage` keeps that file.
    // An empty result means all 100000 names, counters 0 to 99999, are in use.
    for (int counter = 0; counter <= MaxNameCounter; ++counter) {
        const QString path = folder.absoluteFilePath(QString::fromStdString(
            FrameFileName(base, frameNumber, camera, layer, extension, counter)));
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
    return QString();
}

QString SaveFrameController::LastUsedPathForSavedFrame(Movie& movie, int frame,
                                                       Drawing360Camera* camera, int layer) {
    ApplicationState* state = GetApplicationState();
    const std::string base = FileSafeBaseName(movie.name);
    // The current format setting is used, so an image saved as PNG is not found once the setting
    // has changed to JPG.
    const std::string extension = FrameExtension();
    // File names carry the frame number shown to the user: frame 0 of an item whose first shown
    // number is 1001 is looked up as 1001.
    const int frameNumber = frame + GetMediaController()->FirstShownFrameNumber(movie.id);
    QDir folder = baseFolder();
    // If the dated folder does not exist, `cd` fails and the search goes on in the folder above
    // it.
    folder.cd(state->saveFrameFolderDate);
    QString result;
    // The search ends at the first gap. If the plain name and counters 1 and 3 exist, the result
    // is the file with counter 1.
    for (int counter = 0; counter <= MaxNameCounter; ++counter) {
        const QString path = folder.absoluteFilePath(QString::fromStdString(
            FrameFileName(base, frameNumber, camera, layer, extension, counter)));
        if (!QFileInfo::exists(path)) {
            break;
        }
        result = path;
    }
    return result;
}

void SaveFrameController::DisplaySaveFameSuccess(bool single) {
    SaveFrameDoneDialog dialog(getMainWindow(), single ? 0 : 1);
    // `exec` runs its own event loop and returns only when the box is closed, so other events can
    // be handled in the meantime.
    dialog.exec();
}

void SaveFrameController::DisplaySaveFrameFailure(const SavedFrameFailure& failure) {
    // The most files a box names; the rest are counted.
    constexpr int listed = 10;
    QString title = tr("Error Saving Frame");
    // Both values go into a single `arg` call, which replaces the markers in one pass; a "%2"
    // inside a file name is therefore left as it is.
    QString text =
        tr("The frame could not be saved as %1:\n\n%2").arg(failure.file, failure.reason);
    if (failure.written.isEmpty()) {
        text += QStringLiteral("\n\n%1").arg(tr("The export stopped there: no frame was saved."));
    } else {
        text += QStringLiteral("\n\n%1").arg(
            tr("The export stopped there, having saved %n frame(s):", nullptr,
               static_cast<int>(failure.written.size())));
        // With 13 files written the box names the first ten and then says "and 3 more".
        for (int i = 0; i < failure.written.size() && i < listed; ++i) {
            text += "\n" + failure.written[i];
        }
        if (failure.written.size() > listed) {
            text +=
                QStringLiteral("\n%1").arg(tr("and %1 more").arg(failure.written.size() - listed));
        }
    }
    // Stands apart from the count of written frames, so it is shown whether or not any image was
    // saved before the failure.
    if (!failure.notMade.isEmpty()) {
        text += "\n\n" + failure.notMade;
    }
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
}

void SaveFrameController::DisplayMissingFrames(const SavedFrameFailure& batch) {
    // The most frames a box names; the rest are counted.
    constexpr int listed = 10;
    QString title = tr("Saving Frame");
    QString text = tr("%n frame(s) could not be read from the media and were not saved:", nullptr,
                      static_cast<int>(batch.missing.size()));
    for (int i = 0; i < batch.missing.size() && i < listed; ++i) {
        text += "\n" + batch.missing[i];
    }
    // The heading, one frame a line, then the counts on lines of their own.
    if (batch.missing.size() > listed) {
        // The text already holds item names, which may contain a percent sign and a digit. Passing
        // both values in one `arg` call keeps such names from being taken for markers.
        text = QStringLiteral("%1\n%2").arg(text,
                                            tr("and %1 more").arg(batch.missing.size() - listed));
    }
    if (!batch.written.isEmpty()) {
        text = QStringLiteral("%1\n\n%2")
                   .arg(text, tr("%n frame(s) were saved.", nullptr,
                                 static_cast<int>(batch.written.size())));
    }
    MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
}

bool SaveFrameController::CollectExport(SavedFrameFailure& batch) const {
    // A batch that has failed takes in nothing more, so its file and reason stay those of the
    // first failure.
    if (!batch.empty()) {
        return false;
    }
    // The lists are added before the failure is checked, so images written ahead of it still
    // count: three from one call and two from a second that then fails make five in the batch.
    batch.written << exportWritten;
    batch.missing << exportMissing;
    if (!lastFailure.empty()) {
        batch.file = lastFailure.file;
        batch.reason = lastFailure.reason;
        return false;
    }
    return true;
}

wholefile::Outcome SaveFrameController::WriteFrameImage(const QImage& image, const QString& path,
                                                        const std::string& extension) {
    // The quality every saved frame has.
    constexpr int quality = 70;
    // The image is encoded in memory first, so an encoding error returns its reason before
    // anything is written to disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, extension == "png" ? "PNG" : "JPG");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        return {false, writer.errorString()};
    }
    return wholefile::write(path, bytes, wholefile::checkImage, wholefile::Existing::Keep);
}

void SaveFrameController::ReportExportSoon(bool saved, const SavedFrameFailure& failure) {
    // An export that wrote nothing, missed nothing and did not fail had nothing to do, so no box
    // appears.
    if (failure.empty() && failure.missing.isEmpty() && !saved) {
        return;
    }
    // The outcome is captured by value because the caller's object may be gone when the timer
    // fires. With `this` as the context, Qt drops the call if the controller is destroyed first.
    // Only one box is shown, so a failure hides the list of missing frames.
    QTimer::singleShot(50, this, [this, saved, failure] {
        if (!failure.empty()) {
            DisplaySaveFrameFailure(failure);
        } else if (!failure.missing.isEmpty()) {
            DisplayMissingFrames(failure);
        } else if (saved) {
            DisplaySaveFameSuccess(false);
        }
    });
}

void SaveFrameController::RunWhenNotExporting(std::function<void()> request) {
    if (exporting) {
        deferred.push_back(std::move(request));
    } else {
        request();
    }
}

void SaveFrameController::beginExport() {
    // This is a flag and not a count, so exports must not nest, and each start needs its
    // `endExport`; without it, deferred requests would wait for good.
    exporting = true;
}

void SaveFrameController::endExport() {
    // Cleared before the requests run, so that one which calls `RunWhenNotExporting` itself is
    // carried out at once and not queued again.
    exporting = false;
    std::vector<std::function<void()>> requests;
    // The queue is moved into a local list first. A request may start another export that defers
    // new work, and adding to the list being walked would invalidate the loop.
    requests.swap(deferred);
    for (auto& request : requests) {
        request();
    }
}

SaveFrameController* GetSaveFrameController() {
    // The first call also installs the service hooks, through the constructor. The test is not
    // guarded against two threads arriving together.
    if (!SaveFrameController::instance) {
        SaveFrameController::instance = std::make_shared<SaveFrameController>();
    }
    return SaveFrameController::instance.get();
}

void ResetSaveFrameControllerForTests() {
    // Destroying the controller clears its hooks and cancels a pending report. Pointers obtained
    // earlier become invalid, and the next `GetSaveFrameController` call builds a new one.
    SaveFrameController::instance.reset();
}

// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include <pybind11/stl.h>

#include "app/scripting/publicpythonannotationcommands.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewing/saveframecontroller.h"

#include <QEventLoop>
#include <QUuid>

namespace py = pybind11;

// Works in two steps: the playlist tells whether the item has a local file, then the store's note
// is changed or made. An empty text does not remove a note; it blanks the existing one or adds one
// without text.
void PublicPythonAnnotationCommands::SetFrameNote(int itemId, int frame, std::string text) {
    const unsigned int id = static_cast<unsigned int>(itemId);
    PlaylistController* playlist = GetPlaylistController();
    // The lock covers just the lookup. The answer is kept as a bool, so nothing of the movie entry
    // is used after unlocking.
    playlist->Lock();
    const bool local = !playlist->GetMovie(id)->filePath.empty();
    playlist->UnLock();
    if (!local) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    if (DisplayStoreEntryNote* note = store->GetNote(id, frame)) {
        // Only the text changes; the note keeps its id and the thumbnail it has.
        note->text = QString::fromStdString(text);
    } else {
        store->Lock();
        // Every field set here is filled in before AddNote, so the store receives the note with
        // its text and thumbnail in place.
        auto* made = new DisplayStoreEntryNote();
        made->id = QUuid::createUuid().toString();
        made->movieId = id;
        made->frameNumber = frame;
        made->text = QString::fromStdString(text);
        made->thumbnail = annotationview::SaveCurrentFrameForNoteThumbnail(id, frame);
        store->AddNote(made);
        store->UnLock();
    }
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
    getNotesWindow()->updateUserInterface();
}

std::string PublicPythonAnnotationCommands::GetFrameNote(int itemId, int frame) {
    DisplayStoreEntryNote* note =
        GetDisplayStore()->GetNote(static_cast<unsigned int>(itemId), frame);
    // A frame without a note and a note without text both give an empty string, so a script cannot
    // tell them apart by this call.
    return note ? note->text.toStdString() : std::string();
}

void PublicPythonAnnotationCommands::ClearAnnotationsOnCurrentFrame() {
    MediaController* media = GetMediaController();
    // With no current item there is no frame to clear; otherwise the current item and frame go
    // through the same path as an explicit request.
    if (media->currentMovieId == MovieIndex_Invalid) {
        return;
    }
    ClearAnnotationsOnFrame(static_cast<int>(media->currentMovieId), media->GetCurrentFrame());
}

void PublicPythonAnnotationCommands::ClearAnnotationsOnFrame(int itemId, int frame) {
    if (MainWindow* window = getMainWindow()) {
        window->clearAnnotationsOnFrame(static_cast<unsigned int>(itemId), frame, true);
    }
}

void PublicPythonAnnotationCommands::ClearAnnotationsOnMedia(int itemId) {
    if (MainWindow* window = getMainWindow()) {
        window->clearAnnotationsOnMovie(static_cast<unsigned int>(itemId), true);
    }
}

std::vector<int> PublicPythonAnnotationCommands::GetAnnotatedFramesOnMedia(int itemId) {
    return GetDisplayStore()->GetAnnotatedFramesOnMovie(static_cast<unsigned int>(itemId), false,
                                                        false);
}

std::vector<int> PublicPythonAnnotationCommands::GetNotatedFramesOnMedia(int itemId) {
    return GetDisplayStore()->GetNotatedFrames(static_cast<unsigned int>(itemId));
}

// The same store query as GetAnnotatedFramesOnMedia, except that the first flag is true to bring
// in frames with notes.
std::vector<int> PublicPythonAnnotationCommands::GetAnnotatedOrNotatedFramesOnMedia(int itemId) {
    return GetDisplayStore()->GetAnnotatedFramesOnMovie(static_cast<unsigned int>(itemId), true,
                                                        false);
}

// Saves the images first, then starts the PDF export, which may deliver its path either as the
// return value or later through the callback. Without a main window the image step is skipped and
// the export still runs.
std::string PublicPythonAnnotationCommands::ExportAllAnnotationsAndNotesToPDF() {
    if (MainWindow* window = getMainWindow()) {
        DisplayStore* store = GetDisplayStore();
        PlaylistController* playlist = GetPlaylistController();
        // The store is locked before the playlist and released after it. Code that needs both
        // should keep this order, since taking them the other way round on another thread could
        // deadlock.
        store->Lock();
        playlist->Lock();
        window->PerformSaveAllAnnotatedFramesInPlaylist(false);
        playlist->UnLock();
        store->UnLock();
    }
    // The PDF may be printed by a web page after the call returns: the script waits for it,
    // as for a modal dialog, so that it gets the file's path.
    auto outcome = std::make_shared<std::optional<std::string>>();
    // The outcome tells "not reported yet" (no value) from "finished without a path" (an empty
    // string). Both it and the loop are shared with the callback, so they stay valid even if the
    // callback runs after this function has returned.
    auto loop = std::make_shared<QEventLoop>();
    std::string path = GetApplicationController()->ExportAnnotationsAndNotesToPDF(
        [outcome, loop](const std::string& written) {
            *outcome = written;
            loop->quit();
        });
    // Waits only if no path came back and the callback has not run. The second test matters
    // because quit() on a loop that is not running has no effect, so exec() after an early
    // callback would never be ended by it.
    if (path.empty() && !outcome->has_value()) {
        loop->exec();
    }
    // If the loop ended without a report, the outcome still has no value and the empty path is
    // returned.
    if (path.empty() && outcome->has_value()) {
        path = **outcome;
    }
    return path;
}

std::string PublicPythonAnnotationCommands::SaveCurrentFrame() {
    MainWindow* window = getMainWindow();
    return window ? window->SaveCurrentFrame(false) : std::string();
}

// Saving can disturb what the viewer shows, so the current item, its frame and the 360 flag are
// noted first and restored at the end.
std::vector<std::string> PublicPythonAnnotationCommands::SaveAllAnnotatedFramesOnMedia(int itemId) {
    const unsigned int id = static_cast<unsigned int>(itemId);
    std::vector<std::string> paths;
    MediaController* media = GetMediaController();
    const unsigned int current = media->currentMovieId;
    const int frame = media->GetCurrentFrame();
    // Remembered once, so that the resume at the end matches the pause here even if the session
    // state changes in between.
    const bool inSession = GetVexa()->inSession;
    if (inSession) {
        GetVexaController()->PauseSocket();
    }
    ApplicationState* state = GetApplicationState();
    const bool view360 = state->video360Enabled;
    // Switched off for the first pass, so the ordinary images are saved first whatever the user's
    // setting is.
    state->video360Enabled = false;
    SaveFrameController* saving = GetSaveFrameController();
    bool reload = saving->SaveAllAnnotatedFramesOnMovie(id, paths, false);
    if (!GetDisplayStore()->Annotations360OnMovie(current).empty()) {
        state->video360Enabled = true;
        std::vector<std::string> paths360;
        // The call stands left of the || on purpose: with reload already true from the first pass,
        // the reverse order would skip this save altogether.
        reload = saving->SaveAllAnnotatedFramesOnMovie(id, paths360, false) || reload;
        paths.insert(paths.end(), paths360.begin(), paths360.end());
    }
    // The user's setting returns before the reload below, so the media is loaded under it and not
    // under the value of the last pass.
    state->video360Enabled = view360;
    // The index is checked because there may have been no current item, or it may no longer be in
    // the playlist.
    if (reload && GetPlaylistController()->MovieIndexIsValid(current)) {
        media->LoadMedia(current, frame);
    }
    if (inSession) {
        GetVexaController()->ResumeSocket();
    }
    return paths;
}

namespace scriptmodules {

PyObject* InitPublicPythonAnnotationCommands() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonAnnotationCommands", definition, [](py::module_& module) {
        using Commands = PublicPythonAnnotationCommands;
        // Unlike PrivatePythonCommands, this class has a constructor for scripts; it holds no
        // data, so every instance behaves the same. The vectors reach Python as new lists through
        // pybind11/stl.h, and changing such a list does not affect the store.
        py::class_<Commands, std::shared_ptr<Commands>>(module, "PublicPythonAnnotationCommands")
            .def(py::init<>())
            .def("SetFrameNote", &Commands::SetFrameNote)
            .def("GetFrameNote", &Commands::GetFrameNote)
            .def("ClearAnnotationsOnCurrentFrame", &Commands::ClearAnnotationsOnCurrentFrame)
            .def("ClearAnnotationsOnFrame", &Commands::ClearAnnotationsOnFrame)
            .def("ClearAnnotationsOnMedia", &Commands::ClearAnnotationsOnMedia)
            .def("GetAnnotatedFramesOnMedia", &Commands::GetAnnotatedFramesOnMedia)
            .def("GetNotatedFramesOnMedia", &Commands::GetNotatedFramesOnMedia)
            .def("GetAnnotatedOrNotatedFramesOnMedia",
                 &Commands::GetAnnotatedOrNotatedFramesOnMedia)
            .def("ExportAllAnnotationsAndNotesToPDF", &Commands::ExportAllAnnotationsAndNotesToPDF)
            .def("SaveCurrentFrame", &Commands::SaveCurrentFrame)
            .def("SaveAllAnnotatedFramesOnMedia", &Commands::SaveAllAnnotatedFramesOnMedia);
    });
}

} // namespace scriptmodules

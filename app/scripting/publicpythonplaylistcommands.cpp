// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include <pybind11/stl.h>

#include "app/scripting/publicpythonplaylistcommands.h"

#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/scripting/publicpythonmediaitem.h"
#include "app/session/vexa.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace py = pybind11;

namespace {

//! Snapshots of the items, in the order given, taken under the playlist's lock.
PublicPythonPlaylistCommands::Items snapshots(PlaylistController* playlist,
                                              const std::vector<unsigned int>& ids) {
    PublicPythonPlaylistCommands::Items items;
    items.reserve(ids.size());
    for (const unsigned int id : ids) {
        items.push_back(std::make_shared<PublicPythonMediaItem>(*playlist->GetMovie(id)));
    }
    return items;
}

void changeToNeighbour(bool forwards) {
    const unsigned int current = GetMediaController()->currentMovieId;
    if (current == MovieIndex_Invalid) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int next = forwards ? playlist->GetNextMovieIndexInPlayList(current, true)
                                       : playlist->GetPreviousMovieIndexInPlayList(current, true);
    if (next != MovieIndex_Invalid) {
        playlist->ChangeToMovie(next);
    }
}

} // namespace

PublicPythonPlaylistCommands::Items PublicPythonPlaylistCommands::GetPlaylist() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Items items = snapshots(playlist, playlist->GetPlaylistOrder());
    playlist->UnLock();
    return items;
}

int PublicPythonPlaylistCommands::GetCurrentMediaItemId() {
    return static_cast<int>(GetMediaController()->currentMovieId);
}

PublicPythonPlaylistCommands::Items
PublicPythonPlaylistCommands::GetPlaylistGroup(std::string groupName) {
    PlaylistController* playlist = GetPlaylistController();
    QString name = QString::fromStdString(groupName);
    playlist->Lock();
    const Items items = snapshots(playlist, playlist->GetPlayListForGroup(name, true));
    playlist->UnLock();
    return items;
}

std::vector<std::string> PublicPythonPlaylistCommands::GetPlaylistGroups() {
    return GetPlaylistController()->GetGroupNames();
}

void PublicPythonPlaylistCommands::ChangeToNextMediaItem() {
    changeToNeighbour(true);
}

void PublicPythonPlaylistCommands::ChangeToPreviousMediaItem() {
    changeToNeighbour(false);
}

void PublicPythonPlaylistCommands::ChangeToMediaItem(int itemId) {
    GetPlaylistController()->ChangeToMovie(static_cast<unsigned int>(itemId));
}

void PublicPythonPlaylistCommands::Clear() {
    GetPlaylistController()->ClearPlaylist();
}

void PublicPythonPlaylistCommands::RemoveMediaItem(int itemId) {
    const unsigned int id = static_cast<unsigned int>(itemId);
    const unsigned int current = GetMediaController()->currentMovieId;
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        vexa->RemoveSyncObjectById(id);
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->RemoveMovie(id, true);
    if (id != current) {
        return;
    }
    if (!playlist->GetPlaylistOrder().empty()) {
        playlist->ChangeToMovie(playlist->GetMoviePlaylistPosition(0)->id);
        return;
    }
    playlist->UnloadCurrentMovie();
    if (MainWindow* window = getMainWindow()) {
        window->closeNotesAndInfoBrowserWindows(true);
    }
}

void PublicPythonPlaylistCommands::AddItemToPlaylist(std::string path, std::string name) {
    PlaylistController::AddMovieArgs args;
    args.name = name;
    QUrl url = QUrl::fromUserInput(QString::fromStdString(path), QString());
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https")) {
        // Downloaded by the transfer engine through an account holding the address.
        args.fileTransferAccount = GetApplicationState()->GetFileTransferAccountForUrl(url);
    } else {
        // A folder, pipe or device is no item: the script is told why.
        if (QFileInfo::exists(QString::fromStdString(path))) {
            if (const std::string why = NotARegularFile(path.c_str()); !why.empty()) {
                throw std::invalid_argument("'" + path + "' was not added: " + why);
            }
        }
        args.filePath = path;
    }
    GetPlaylistController()->AddMovie(args);
}

void PublicPythonPlaylistCommands::AddDemoFiles() {
    if (MainWindow* window = getMainWindow()) {
        window->AddeDemoFiles();
    }
}

namespace scriptmodules {

PyObject* InitPublicPythonPlaylistCommands() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonPlaylistCommands", definition, [](py::module_& module) {
        // The items it answers are of that module's class.
        py::module_::import("PublicPythonMediaItem");
        using Commands = PublicPythonPlaylistCommands;
        py::class_<Commands, std::shared_ptr<Commands>>(module, "PublicPythonPlaylistCommands")
            .def(py::init<>())
            .def("GetPlaylist", &Commands::GetPlaylist)
            .def("GetCurrentMediaItemId", &Commands::GetCurrentMediaItemId)
            .def("GetPlaylistGroup", &Commands::GetPlaylistGroup)
            .def("GetPlaylistGroups", &Commands::GetPlaylistGroups)
            .def("ChangeToNextMediaItem", &Commands::ChangeToNextMediaItem)
            .def("ChangeToPreviousMediaItem", &Commands::ChangeToPreviousMediaItem)
            .def("ChangeToMediaItem", &Commands::ChangeToMediaItem)
            .def("Clear", &Commands::Clear)
            .def("RemoveMediaItem", &Commands::RemoveMediaItem)
            .def("AddItemToPlaylist", &Commands::AddItemToPlaylist)
            .def("AddDemoFiles", &Commands::AddDemoFiles);
    });
}

} // namespace scriptmodules

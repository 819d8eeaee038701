// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/privatepythoncommands.h"

#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvanemetadata.h"
#include "app/playlist/playlistcontroller.h"

#include <QApplication>
#include <QTimer>

namespace py = pybind11;

// Without a main window there are no browsers to tell, and the call does nothing.
void PrivatePythonCommands::AddMovieComplete() {
    if (MainWindow* window = getMainWindow()) {
        window->runOrvaneJavaScriptOnAllBrowsers("addMoviesCompleted()");
    }
}

void PrivatePythonCommands::AddMovieForOrvane(std::string path, std::string name,
                                              std::string versionId, std::string reviewId,
                                              std::string listId, std::string fileType,
                                              bool makeActive) {
    // The metadata takes nothing from the script: only the frame rate is set here, and the other
    // fields stay as OrvaneMetaData constructs them.
    OrvaneMetaData metaData;
    metaData.frameRate = -999999.0F;
    GetPlaylistController()->AddMovieForOrvane(path, name, versionId, reviewId, listId, fileType,
                                               makeActive, metaData);
}

void PrivatePythonCommands::ShowNoComponentsFoundMessage(std::string names) {
    GetPlaylistController()->ShowNoComponentsFoundMessage(names);
}

void PrivatePythonCommands::ShowMessageBox(std::string title, std::string text) {
    // The zero timer queues the box on the application's event loop, so this call returns at once.
    // The strings are converted and held by the lambda because the parameters are gone by the time
    // it runs; it is mutable so that they are not const inside it.
    QTimer::singleShot(
        0, qApp,
        [title = QString::fromStdString(title), text = QString::fromStdString(text)]() mutable {
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        });
}

namespace scriptmodules {

PyObject* InitPrivatePythonCommands() {
    // Static because Python keeps using a module definition after the init function has returned.
    static py::module_::module_def definition;
    // Scripts depend on the quoted names, so those must stay even if a C++ method is renamed. The
    // two busy-box calls have empty bodies but remain bound, so scripts that make them run on
    // without an error.
    return MakeModule("PrivatePythonCommands", definition, [](py::module_& module) {
        // No constructor: the console's instance is the only one scripts reach.
        py::class_<PrivatePythonCommands, std::shared_ptr<PrivatePythonCommands>>(
            module, "PrivatePythonCommands")
            .def("AddMovieComplete", &PrivatePythonCommands::AddMovieComplete)
            .def("AddMovieForOrvane", &PrivatePythonCommands::AddMovieForOrvane)
            .def("ShowNoComponentsFoundMessage",
                 &PrivatePythonCommands::ShowNoComponentsFoundMessage)
            .def("ShowMessageBox", &PrivatePythonCommands::ShowMessageBox)
            .def("HideBusyMessageBox", &PrivatePythonCommands::HideBusyMessageBox)
            .def("ShowBusyMessageBox", &PrivatePythonCommands::ShowBusyMessageBox);
    });
}

} // namespace scriptmodules

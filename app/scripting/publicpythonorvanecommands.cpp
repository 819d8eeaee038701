// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/publicpythonorvanecommands.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanemetadata.h"
#include "app/playlist/playlistcontroller.h"
#include "app/scripting/scriptdialog.h"

#include <QJsonObject>

namespace py = pybind11;

void PublicPythonOrvaneCommands::AddMovieForOrvane(std::string path, std::string name,
                                                   std::string versionId, std::string reviewId,
                                                   std::string listId) {
    std::string fileType;
    OrvaneMetaData metaData;
    metaData.frameRate = -999999.0F;
    GetPlaylistController()->AddMovieForOrvane(path, name, versionId, reviewId, listId, fileType,
                                               false, metaData);
}

void PublicPythonOrvaneCommands::LoginIntoOrvane(std::string functionName) {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    QString name = QString::fromStdString(functionName);
    if (window->orvaneDialog && window->orvaneDialog->signInValidated) {
        QueueCredentialsCall(name);
    } else {
        window->ValidateWithOrvaneForPythonAPI(name);
    }
}

bool PublicPythonOrvaneCommands::QueueCredentialsCall(const QString& functionName) {
    ScriptDialog* console = ScriptDialog::running();
    if (!console || !console->pythonRunning()) {
        return false;
    }
    bool identifier = false;
    {
        py::gil_scoped_acquire gil;
        identifier = py::str(functionName.toStdString()).attr("isidentifier")().cast<bool>();
    }
    if (!identifier) {
        console->logPython("\"" + functionName +
                           "\" is not the name of a Python function: the tracking-service "
                           "sign-in was not handed to a script.\n");
        return false;
    }
    // The credentials travel as data: the call's text holds only the function's name.
    ApplicationState* state = GetApplicationState();
    const QJsonObject arguments{{"url", QString::fromStdString(state->orvaneUrl)},
                                {"user", QString::fromStdString(state->orvaneUser)},
                                {"apiKey", QString::fromStdString(state->orvaneApiKey)}};
    console->RunScript(functionName +
                           "(korvalaScriptArguments['url'], korvalaScriptArguments['user'], "
                           "korvalaScriptArguments['apiKey'])",
                       arguments, false);
    return true;
}

namespace scriptmodules {

PyObject* InitPublicPythonOrvaneCommands() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonOrvaneCommands", definition, [](py::module_& module) {
        using Commands = PublicPythonOrvaneCommands;
        py::class_<Commands, std::shared_ptr<Commands>>(module, "PublicPythonOrvaneCommands")
            .def(py::init<>())
            .def("AddMovieForOrvane", &Commands::AddMovieForOrvane)
            .def("LoginIntoOrvane", &Commands::LoginIntoOrvane);
    });
}

} // namespace scriptmodules

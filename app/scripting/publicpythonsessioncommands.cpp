// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/publicpythonsessioncommands.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/logindialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"

#include <QCoreApplication>

namespace py = pybind11;

namespace {

//! Connects to the sync server with the target's key or account, then waits in the busy
//! dialog, which the session controller closes once the server has answered.
void connectAndWait(VexaConnectSession target, QString busyText) {
    Vexa* vexa = GetVexa();
    target.protocol = vexa->GetSyncServerProtocol();
    target.serverAddress = vexa->GetSyncServerAddress();
    target.port = vexa->GetSyncServerPort();
    // A refused address is reported once here; nothing would ever close the busy dialog.
    QString host = QString::fromStdString(target.serverAddress);
    if (GetVexaController()->IsAddressForLoopBackOrLocalHost(host)) {
        return;
    }
    vexa->ConnectToServer(target);
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    if (LoginDialog* login = window->loginDialog.made()) {
        login->close();
    }
    window->showBusyDialog(busyText, true);
}

} // namespace

void PublicPythonSessionCommands::CreateSyncSession(std::string userName, std::string password) {
    if (GetVexa()->inSession) {
        return;
    }
    VexaConnectSession target;
    target.userName = userName;
    target.password = password;
    ApplicationState* state = GetApplicationState();
    const QString text =
        state->useAltSyncServer
            ? QCoreApplication::translate("LoginDialog", "Connecting to ") +
                  QString::fromStdString(state->altSyncServer)
            : QCoreApplication::translate("LoginDialog", "Connecting to server...");
    connectAndWait(target, text);
}

void PublicPythonSessionCommands::JoinSyncSession(std::string sessionKey) {
    if (GetVexa()->inSession) {
        return;
    }
    VexaConnectSession target;
    target.sessionKey = sessionKey;
    connectAndWait(target, QCoreApplication::translate("LoginDialog", "Joining session ") +
                               QString::fromStdString(sessionKey));
}

void PublicPythonSessionCommands::CloseSyncSession() {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession) {
        return;
    }
    if (vexa->owner) {
        vexa->CloseSession(true);
    } else {
        vexa->LeaveSession();
    }
}

bool PublicPythonSessionCommands::IsSyncSession() {
    return GetVexa()->inSession;
}

std::string PublicPythonSessionCommands::GetSyncSessionKey() {
    return GetVexa()->helper->sessionKey;
}

void PublicPythonSessionCommands::Load(std::string path) {
    GetVexaController()->OpenSessionFile(path);
}

bool PublicPythonSessionCommands::Save(std::string path) {
    // Only a file that was written becomes the one the next save goes to.
    if (!GetVexaController()->SaveSession(path)) {
        return false;
    }
    GetApplicationState()->SetLastUsedSessionFilePath(path);
    return true;
}

void PublicPythonSessionCommands::Clear() {
    GetPlaylistController()->ClearPlaylist();
}

std::string PublicPythonSessionCommands::ToText() {
    return GetVexaController()->SaveSessionToText().toStdString();
}

void PublicPythonSessionCommands::FromText(std::string text) {
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    GetVexaController()->LoadSessionFromText(bytes);
}

namespace scriptmodules {

PyObject* InitPublicPythonSessionCommands() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonSessionCommands", definition, [](py::module_& module) {
        using Commands = PublicPythonSessionCommands;
        py::class_<Commands, std::shared_ptr<Commands>>(module, "PublicPythonSessionCommands")
            .def(py::init<>())
            .def("CreateSyncSession", &Commands::CreateSyncSession)
            .def("JoinSyncSession", &Commands::JoinSyncSession)
            .def("CloseSyncSession", &Commands::CloseSyncSession)
            .def("IsSyncSession", &Commands::IsSyncSession)
            .def("GetSyncSessionKey", &Commands::GetSyncSessionKey)
            .def("Load", &Commands::Load)
            .def("Save", &Commands::Save)
            .def("Clear", &Commands::Clear)
            .def("ToText", &Commands::ToText)
            .def("FromText", &Commands::FromText);
    });
}

} // namespace scriptmodules

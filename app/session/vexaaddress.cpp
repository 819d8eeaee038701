// The sync service's addresses, and the refusal of loopback servers.

#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"

#include <QHostAddress>

namespace {

// The built-in servers of the two regions.
const char* const globalSyncHost = "sync.korvala.io";
const char* const chinaSyncHost = "sync.korvala.cn";
const char* const globalWebAddress = "https://www.korvala.io";
const char* const chinaWebAddress = "https://www.korvala.cn";

} // namespace

std::string Vexa::GetSyncServerAddress() {
    ApplicationState* state = GetApplicationState();
    if (state->useAltSyncServer) {
        return state->altSyncServer;
    }
    return state->connectInChina ? chinaSyncHost : globalSyncHost;
}

std::string Vexa::GetSyncServerProtocol() {
    ApplicationState* state = GetApplicationState();
    return state->useAltSyncServer ? state->altSyncServerProtocol : std::string("wss");
}

int Vexa::GetSyncServerPort() {
    ApplicationState* state = GetApplicationState();
    return state->useAltSyncServer ? state->altSyncServerPort : 443;
}

std::string Vexa::GetWebServerAddress() {
    ApplicationState* state = GetApplicationState();
    if (state->useAltWebServer) {
        return state->altWebServer;
    }
    return state->connectInChina ? chinaWebAddress : globalWebAddress;
}

bool VexaController::IsAddressForLoopBackOrLocalHost(QString& address) {
    const bool logging = GetApplicationState()->logNetworkErrors;
    if (logging) {
        FileLog::Get()->LogToNamedFile("network.txt", "Checking address " + address +
                                                          " for loopback or local host");
    }
    const QString host = address.trimmed().toLower();
    QHostAddress parsed;
    const bool loopback = "localhost" == host || (parsed.setAddress(host) && parsed.isLoopback());
    if (!loopback) {
        return false;
    }
    QString title = QObject::tr("Loopback Address Error");
    QString text = QObject::tr("Server address cannot be a loopback address.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
    if (logging) {
        FileLog::Get()->LogToNamedFile("network.txt",
                                       "Address " + address + " is loopback or local host");
    }
    return true;
}

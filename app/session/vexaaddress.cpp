// The sync service's addresses, and the refusal of loopback servers.

#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"

#include <QHostAddress>

namespace {

// The built-in servers of the two regions, settings of the build.
#ifndef MIRELO_SYNC_HOST
#define MIRELO_SYNC_HOST "sync.korvala.io"
#endif
#ifndef MIRELO_SYNC_HOST_CHINA
#define MIRELO_SYNC_HOST_CHINA "sync.korvala.cn"
#endif
#ifndef MIRELO_SYNC_WEB_URL
#define MIRELO_SYNC_WEB_URL "https://www.korvala.io"
#endif
#ifndef MIRELO_SYNC_WEB_URL_CHINA
#define MIRELO_SYNC_WEB_URL_CHINA "https://www.korvala.cn"
#endif
// Each macro above can be set by the build on its own, so one address may be replaced while the
// others keep their defaults.
const char* const globalSyncHost = MIRELO_SYNC_HOST;
const char* const chinaSyncHost = MIRELO_SYNC_HOST_CHINA;
const char* const globalWebAddress = MIRELO_SYNC_WEB_URL;
const char* const chinaWebAddress = MIRELO_SYNC_WEB_URL_CHINA;

} // namespace

// The alternative server wins over the region: with both useAltSyncServer and connectInChina set,
// altSyncServer is returned. Protocol and port test the same flag, so the three values describe
// one server; keep their conditions alike.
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

// Has a flag of its own, so an alternative sync server can be used with the built-in web address,
// or the other way round. The result is sent in the create-or-join request.
std::string Vexa::GetWebServerAddress() {
    ApplicationState* state = GetApplicationState();
    if (state->useAltWebServer) {
        return state->altWebServer;
    }
    return state->connectInChina ? chinaWebAddress : globalWebAddress;
}

// True means the address is refused, and the user has then already been told; this is more than a
// test, so call it once per attempt.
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
    // The attempt ends here, so a busy dialog must not stay up; there may be no main window yet.
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
    if (logging) {
        FileLog::Get()->LogToNamedFile("network.txt",
                                       "Address " + address + " is loopback or local host");
    }
    return true;
}

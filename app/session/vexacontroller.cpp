#include "app/session/vexacontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

#include <memory>
#include <utility>

VexaController::VexaController() {
    ServiceHooks& hooks = GetServiceHooks();
    hooks.loadSession = [this](const std::string& path) { LoadSession(path); };
    hooks.sessionMinimumProtocolError = [this] { SessionMinimumProtocolError(); };
}

VexaController::~VexaController() {
    CloseConnection();
    ServiceHooks& hooks = GetServiceHooks();
    hooks.loadSession = nullptr;
    hooks.sessionMinimumProtocolError = nullptr;
}

void VexaController::SessionMinimumProtocolError() {
    sessionEvents.emplace_back("SessionMinimumProtocolError");
    connected = false;
    sessionKey.clear();
    QString title;
    QString text;
    GetApplicationController()->VersionTooOldMessage(title, text);
    MessageBoxes::SingleButtonMessageBox(title, text, true);
}

namespace {

std::unique_ptr<VexaController>& instanceVexaController() {
    static std::unique_ptr<VexaController> instance;
    return instance;
}

} // namespace

VexaController* GetVexaController() {
    auto& instance = instanceVexaController();
    if (!instance) {
        instance = std::make_unique<VexaController>();
    }
    return instance.get();
}

void ResetVexaControllerForTests() {
    instanceVexaController().reset();
}

void VexaController::SetMyColour(int r, int g, int b) {
    ApplicationState* state = GetApplicationState();
    state->rV2 = r;
    state->gV2 = g;
    state->bV2 = b;
}

void VexaController::MyColour(int& r, int& g, int& b) {
    const ApplicationState* state = GetApplicationState();
    r = state->rV2;
    g = state->gV2;
    b = state->bV2;
}

namespace {

std::vector<std::pair<const void*, std::function<void(const std::string&)>>>& sentTextObservers() {
    static std::vector<std::pair<const void*, std::function<void(const std::string&)>>> observers;
    return observers;
}

} // namespace

void VexaController::SessionSendToServer(const std::string& text) {
    for (const auto& observer : sentTextObservers()) {
        observer.second(text);
    }
    if (reviewSocket) {
        reviewSocket->sendTextMessage(QString::fromStdString(text));
    }
}

void VexaController::AddSentTextObserverForTests(const void* owner,
                                                 std::function<void(const std::string&)> observer) {
    RemoveSentTextObserverForTests(owner);
    sentTextObservers().emplace_back(owner, std::move(observer));
}

void VexaController::RemoveSentTextObserverForTests(const void* owner) {
    auto& observers = sentTextObservers();
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [owner](const auto& entry) { return entry.first == owner; }),
                    observers.end());
}

void VexaController::SessionConnectToServer(const std::string& url, const std::string& bearerToken,
                                            SocketClient client) {
    sessionEvents.push_back("SessionConnectToServer " + url);
    if (SocketClient::ReviewSync != client) {
        return;
    }
    connectUrl = url;
    connectBearerToken = bearerToken;
    CloseConnection();
    sessionEvents.pop_back(); // the close is part of this connect, not a call of its own
    reviewSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13);
    QObject::connect(reviewSocket, &QWebSocket::connected, reviewSocket, [this] {
        QObject::connect(reviewSocket, &QWebSocket::textMessageReceived, reviewSocket,
                         [](const QString& text) {
                             QByteArray bytes = text.toUtf8();
                             GetReviziz()->OnDataCallback(bytes.data());
                         });
        GetReviziz()->OnConnectionCallback();
        delete keepAlive;
        keepAlive = new QTimer;
        keepAlive->setInterval(20000);
        QObject::connect(keepAlive, &QTimer::timeout, keepAlive, [] { GetReviziz()->Tick(); });
        keepAlive->start();
    });
    QObject::connect(reviewSocket, &QWebSocket::disconnected, reviewSocket,
                     [] { GetReviziz()->Reset(); });
    QNetworkRequest request{QUrl(QString::fromStdString(url))};
    if (!bearerToken.empty() && "wss" == request.url().scheme()) {
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(bearerToken));
    }
    reviewSocket->open(request);
}

void VexaController::CloseConnection() {
    sessionEvents.emplace_back("CloseConnection");
    delete keepAlive;
    keepAlive = nullptr;
    if (reviewSocket) {
        QWebSocket* socket = reviewSocket;
        reviewSocket = nullptr;
        // Aborted without its disconnect: closing is not a drop.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
}

void VexaController::RegisterIpAddress(std::string address, std::string key) {
    sessionEvents.push_back("RegisterIpAddress " + address + " " + key);
}

void VexaController::SessionJoined() {
    sessionEvents.emplace_back("SessionJoined");
}

void VexaController::SessionClosed(bool fromServer) {
    sessionEvents.emplace_back(fromServer ? "SessionClosed true" : "SessionClosed false");
}

void VexaController::SessionJoinFailed() {
    sessionEvents.emplace_back("SessionJoinFailed");
}

void VexaController::SessionPasswordRequired() {
    sessionEvents.emplace_back("SessionPasswordRequired");
}

void VexaController::SessionShowGenericMessage(std::string title, std::string text,
                                               bool closeSession) {
    sessionEvents.push_back("SessionShowGenericMessage " + title + " " + text +
                            (closeSession ? " true" : " false"));
}

void VexaController::SessionFull() {
    sessionEvents.emplace_back("SessionFull");
}

void VexaController::showDisconnectMessage() {
    sessionEvents.emplace_back("showDisconnectMessage");
}

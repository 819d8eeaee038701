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
    connected = false;
    sessionKey.clear();
    QString title;
    QString text;
    GetApplicationController()->VersionTooOldMessage(title, text);
    MessageBoxes::SingleButtonMessageBox(title, text, true);
}

QByteArray VexaController::SaveSessionToText() {
    PlaylistController* playlist = GetPlaylistController();
    std::vector<std::pair<unsigned int, QJsonObject>> records;
    QJsonArray groups;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            if (Movie* movie = playlist->GetMoviePtr(id)) {
                QJsonObject object;
                movie->saveSessionWrite(object);
                records.emplace_back(id, object);
            }
        }
        for (Group& group : *playlist->GetGroups()) {
            QJsonObject object;
            group.saveSessionWrite(object);
            groups.append(object);
        }
    }
    // The store is asked without the playlist lock held: its lock comes first.
    QJsonArray movies;
    for (auto& [id, object] : records) {
        QJsonArray annotations;
        GetDisplayStore()->saveSessionWrite(annotations, id);
        object["annotations"] = annotations;
        movies.append(object);
    }
    QJsonObject document;
    document["movies"] = movies;
    document["groups"] = groups;
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::string VexaController::GetAutoSaveSessionName() {
    ApplicationState* state = GetApplicationState();
    const QString folder = QDir(QString::fromStdString(state->autoSaveFolder))
                               .filePath(QString("Mirelo Player/Autosave/%1")
                                             .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QDir().mkpath(folder);
    QString name = "mireloDesktopAutoSave.mvs";
    if (1 == state->autoSaveType) {
        name = QString("mireloDesktopAutoSave_%1.mvs").arg(_autoSaveCounter++);
    }
    return QDir(folder).filePath(name).toStdString();
}

bool VexaController::SaveSession(const std::string& path) {
    const QByteArray text = SaveSessionToText();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.flush()) {
        return false;
    }
    ApplicationState* state = GetApplicationState();
    state->sessionDigest = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    state->SetLastUsedSessionFilePath(path);
    return true;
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

void VexaController::LoadSession(const std::string& path) {
    loadedSessions.push_back(path);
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

void VexaController::SessionConnectToServer(std::string& url, const std::string& bearerToken) {
    connectUrl = url;
    connectBearerToken = bearerToken;
    CloseConnection();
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

void VexaController::SessionSendToServer(std::string& text) {
    if (sendObserver) {
        sendObserver(text);
    }
    if (reviewSocket) {
        reviewSocket->sendTextMessage(QString::fromStdString(text));
    }
}

void VexaController::CloseConnection() {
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

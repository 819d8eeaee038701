#include "app/orvane/orvanelocalfileresolver.h"

#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanemetadata.h"
#include "app/playlist/playlistcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <mutex>

std::shared_ptr<OrvaneLocalFileResolver> OrvaneLocalFileResolver::instance;

namespace {

//! A request gets no usable answer within this long: it is added without a path.
constexpr time_t kRequestTimeout = 10;
//! A heartbeat goes out when the last was longer ago than this.
constexpr time_t kHeartbeatInterval = 15;

time_t now() {
    return static_cast<time_t>(orvaneClock()());
}

} // namespace

OrvaneLocalFileResolver::OrvaneLocalFileResolver(QObject* parent)
    : QObject(parent)
    , clientId(QUuid::createUuid().toString(QUuid::WithBraces))
    , networkManager(new QNetworkAccessManager(this)) {}

OrvaneLocalFileResolver::~OrvaneLocalFileResolver() {
    delete networkManager;
    networkManager = nullptr;
    if (tickTimer) {
        tickTimer->stop();
        delete tickTimer;
        tickTimer = nullptr;
    }
    if (webSocket) {
        webSocket->disconnect(this);
        delete webSocket;
        webSocket = nullptr;
    }
}

void OrvaneLocalFileResolver::addLocalResolveFilePath(const QString& componentId,
                                                      const QString& assetVersionId,
                                                      const QString& detail,
                                                      const QString& shortName, bool makeActive) {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    std::string versionId = assetVersionId.toStdString();
    Movie* movie = GetPlaylistController()->GetMovieOrvaneAssetVersion(versionId);
    if (movie && !movie->filePath.empty()) {
        return;
    }
    if (0 == connectionState) {
        resolverObjects.clear();
    }
    ResolverObject request;
    request.componentId = componentId;
    request.assetVersionId = assetVersionId;
    request.detail = detail;
    request.shortName = shortName;
    request.makeActive = makeActive;
    request.created = now();
    resolverObjects.push_back(request);
    if (0 == connectionState) {
        connectionState = 1;
        startHandshake();
    } else if (2 == connectionState) {
        sendWebSocketResolvePathMessages();
    }
}

bool OrvaneLocalFileResolver::isOrvaneLocalFilePathResolverInProgress(
    const QString& assetVersionId) {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    for (const ResolverObject& request : resolverObjects) {
        if (request.assetVersionId == assetVersionId) {
            return true;
        }
    }
    return false;
}

void OrvaneLocalFileResolver::startHandshake() {
    Orvane* client = OrvaneInstance();
    QUrl url(client->serverUrl, QUrl::TolerantMode);
    url.setPath(QStringLiteral("/socket.io/1/"));
    // The values percent-encoded: a key with "&", "+" or "#" stays whole.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api_user"),
                       QString::fromLatin1(QUrl::toPercentEncoding(client->apiUser)));
    query.addQueryItem(QStringLiteral("api_key"),
                       QString::fromLatin1(QUrl::toPercentEncoding(client->apiKey)));
    url.setQuery(query);
    QNetworkReply* reply = networkManager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this,
            &OrvaneLocalFileResolver::validateServerHttpsReply);
    connect(reply, &QNetworkReply::errorOccurred, this,
            &OrvaneLocalFileResolver::errorHttpsOccurred);
}

void OrvaneLocalFileResolver::validateServerHttpsReply() {
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply) {
        return;
    }
    reply->deleteLater();
    const QString body = QString::fromUtf8(reply->readAll());
    sessionId = body.split(QLatin1Char(':'), Qt::KeepEmptyParts).value(0);
    // A handshake that failed, or gave no session, ends what waits as the time-out would.
    if (QNetworkReply::NoError != reply->error() || sessionId.isEmpty()) {
        connectionState = 0;
        endWaitingRequests();
        return;
    }
    if (webSocket) {
        webSocket->disconnect(this);
        webSocket->deleteLater();
    }
    webSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13);
    connect(webSocket, &QWebSocket::connected, this, &OrvaneLocalFileResolver::onWSConnected);
    connect(webSocket, &QWebSocket::disconnected, this, &OrvaneLocalFileResolver::onWSDisconnected);
    connect(webSocket, &QWebSocket::textMessageReceived, this,
            &OrvaneLocalFileResolver::onWSMessageReceived);
    QUrl url(OrvaneInstance()->serverUrl, QUrl::TolerantMode);
    url.setScheme(QStringLiteral("wss"));
    url.setPath(QStringLiteral("/socket.io/1/websocket/"));
    url.setQuery(QString());
    webSocket->open(QUrl(url.toString() + sessionId));
}

void OrvaneLocalFileResolver::errorHttpsOccurred(QNetworkReply::NetworkError) {
    connectionState = 0;
}

void OrvaneLocalFileResolver::onWSConnected() {
    messageCounter = 0;
    if (tickTimer) {
        delete tickTimer;
    }
    tickTimer = new QTimer(this);
    connect(tickTimer, &QTimer::timeout, this, &OrvaneLocalFileResolver::onTick);
    tickTimer->start(tickIntervalMs);
    lastHeartbeat = now();
}

void OrvaneLocalFileResolver::onWSDisconnected() {
    connectionState = 0;
    if (tickTimer) {
        tickTimer->stop();
        tickTimer->deleteLater();
        tickTimer = nullptr;
    }
    // What waits would never be answered, nor timed out without the tick.
    endWaitingRequests();
}

void OrvaneLocalFileResolver::onWSMessageReceived(QString message) {
    if (message == QLatin1String("3:::Welcome from the orvane server.")) {
        sendWebSocketOnConnectMessage();
    } else if (message.startsWith(QLatin1String("0::"))) {
        webSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    } else if (message.startsWith(QLatin1String("5:::"))) {
        QString event = message.mid(4);
        parseWebSocketResponse(event);
    }
}

void OrvaneLocalFileResolver::sendEvent(const QString& topic, const QJsonValue& data,
                                        const QString& id) {
    Orvane* client = OrvaneInstance();
    const QJsonObject event{
        {"topic", topic},
        {"source",
         QJsonObject{{"id", sessionId}, {"user", QJsonObject{{"username", client->apiUser}}}}},
        {"target", QString()},
        {"data", data},
        {"in_reply_to_event", QJsonValue::Null},
        {"id", id},
        {"sent", QJsonValue::Null}};
    const QJsonObject message{{"args", QJsonArray{event}}, {"name", "orvane.event"}};
    ++messageCounter;
    const QString text =
        QStringLiteral("5:%1+::%2")
            .arg(messageCounter)
            .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    webSocket->sendTextMessage(text);
}

void OrvaneLocalFileResolver::sendWebSocketOnConnectMessage() {
    sendEvent(QStringLiteral("orvane.meta.subscribe"),
              QJsonObject{{"subscriber", QJsonObject{{"id", sessionId}}},
                          {"subscription", "topic=orvane.meta.reply"}},
              clientId);
    connectionState = 2;
    sendWebSocketResolvePathMessages();
}

void OrvaneLocalFileResolver::sendWebSocketResolvePathMessages() {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    for (ResolverObject& request : resolverObjects) {
        if (0 != request.state) {
            continue;
        }
        request.state = 1;
        request.eventNumber = messageCounter;
        sendEvent(QStringLiteral("orvane.location.request-resolve"),
                  QJsonObject{{"componentId", request.componentId}},
                  QStringLiteral("%1_%2").arg(clientId).arg(request.eventNumber));
    }
}

void OrvaneLocalFileResolver::parseWebSocketResponse(QString& text) {
    const QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonObject event = document.value("args").toArray().at(0).toObject();
    const QString inReplyTo = event.value("inReplyToEvent").toString();
    const QString path = event.value("data").toObject().value("path").toString();
    if (!inReplyTo.isEmpty() && !path.isEmpty()) {
        std::lock_guard<QRecursiveMutex> lock(mutex);
        // The whole "{clientId}_{n}": another client's reply with the same number is not ours.
        for (ResolverObject& request : resolverObjects) {
            if (1 == request.state &&
                inReplyTo == QStringLiteral("%1_%2").arg(clientId).arg(request.eventNumber)) {
                request.state = 2;
                addToPlaylist(request, path);
            }
        }
    }
    cleanUpLResolverObjectList();
}

void OrvaneLocalFileResolver::addToPlaylist(ResolverObject& request, const QString& path) {
    std::string file = path.toStdString();
    std::string name = request.shortName.toStdString();
    std::string versionId = request.assetVersionId.toStdString();
    std::string none;
    std::string noList;
    std::string noText;
    OrvaneMetaData metaData;
    GetPlaylistController()->AddMovieForOrvane(file, name, versionId, none, noList, noText,
                                               request.makeActive, metaData);
}

void OrvaneLocalFileResolver::onTick() {
    if (now() - lastHeartbeat > kHeartbeatInterval) {
        ++messageCounter;
        lastHeartbeat = now();
        webSocket->sendTextMessage(QStringLiteral("2:%1+::Hello").arg(messageCounter));
    }
    checkResolverObjects();
    cleanUpLResolverObjectList();
}

void OrvaneLocalFileResolver::checkResolverObjects() {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    const time_t at = now();
    for (ResolverObject& request : resolverObjects) {
        if (2 != request.state && at - request.created > kRequestTimeout) {
            request.state = 2;
            addToPlaylist(request, QString());
        }
    }
}

void OrvaneLocalFileResolver::endWaitingRequests() {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    for (ResolverObject& request : resolverObjects) {
        if (2 != request.state) {
            request.state = 2;
            addToPlaylist(request, QString());
        }
    }
    cleanUpLResolverObjectList();
}

void OrvaneLocalFileResolver::cleanUpLResolverObjectList() {
    std::lock_guard<QRecursiveMutex> lock(mutex);
    std::erase_if(resolverObjects,
                  [](const ResolverObject& request) { return 2 == request.state; });
}

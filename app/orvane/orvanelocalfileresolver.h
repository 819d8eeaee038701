#pragma once

// Asks the tracking service's event hub (socket.io revision 1: an HTTPS handshake, then one
// websocket of text frames) for the local path of a version's component, and adds the version
// to the playlist with what came back, or without a path after 10 seconds. Not wired into the
// rest of the program: nothing makes one yet.

#include <QNetworkReply>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <ctime>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QTimer;
class QWebSocket;

//! One queued request.
struct ResolverObject {
    QString componentId;
    QString assetVersionId;
    //! Kept with the request, never read.
    QString detail;
    QString shortName;
    bool makeActive = false;
    //! -1 until sent.
    int eventNumber = -1;
    //! 0 queued, 1 sent, 2 finished.
    int state = 0;
    time_t created = 0;
};

class OrvaneLocalFileResolver : public QObject {
    Q_OBJECT

public:
    explicit OrvaneLocalFileResolver(QObject* parent = nullptr);
    ~OrvaneLocalFileResolver() override;

    //! Empty from start-up to exit: nothing makes a shared resolver yet.
    static std::shared_ptr<OrvaneLocalFileResolver> instance;

    //! Queues a request (none for a version the playlist holds with a file path) and connects
    //! when there is no connection.
    void addLocalResolveFilePath(const QString& componentId, const QString& assetVersionId,
                                 const QString& detail, const QString& shortName, bool makeActive);
    //! A request for the version is in the list (a finished one until the next clean-up).
    bool isOrvaneLocalFilePathResolverInProgress(const QString& assetVersionId);

    //! Test only: the tick's interval (3000 ms).
    int tickIntervalMs = 3000;

    QString sessionId;
    //! 0 not connected, 1 handshake under way, 2 connected and subscribed.
    int connectionState = 0;
    std::vector<ResolverObject> resolverObjects;
    int messageCounter = 0;
    QString clientId;

private slots:
    void onWSConnected();
    void onWSDisconnected();
    void onWSMessageReceived(QString message);
    void validateServerHttpsReply();
    void errorHttpsOccurred(QNetworkReply::NetworkError error);
    void onTick();

private:
    void sendWebSocketOnConnectMessage();
    void sendWebSocketResolvePathMessages();
    void parseWebSocketResponse(QString& text);
    void checkResolverObjects();
    void cleanUpLResolverObjectList();
    void startHandshake();
    //! One event frame "5:N+::JSON" with the next message number.
    void sendEvent(const QString& topic, const QJsonValue& data, const QString& id);
    //! Every request still waiting goes to the playlist without a path (the connection is gone).
    void endWaitingRequests();
    void addToPlaylist(ResolverObject& request, const QString& path);

    QNetworkAccessManager* networkManager = nullptr;
    QWebSocket* webSocket = nullptr;
    QRecursiveMutex mutex;
    QTimer* tickTimer = nullptr;
    time_t lastHeartbeat = 0;
};

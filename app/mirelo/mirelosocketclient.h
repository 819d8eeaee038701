#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>

class QWebSocket;

//! One live-update connection of the asset service, subscribed to one object of a realm
//! ("assets" or "playlists"). A connection the server closes, or that fails, is opened again
//! while a token is held, after 1 s, then after twice the last wait up to 60 s (back to 1 s once
//! connected), and subscribes again; `websocketReset` (a new subscription, the sign-out) ends
//! it for good.
class MireloSocketClient : public QObject {
    Q_OBJECT

public:
    MireloSocketClient();
    ~MireloSocketClient() override;

    //! Opens "wss://HOST/ws/REALM/" with the session's token (or the share's) in the query.
    void subscribeToChangesInMirelo(const QString& objectId, const QString& realm);
    //! Sends UNSUBSCRIBE for the object; the connection stays open.
    void unSubscribeToChangesInMirelo();
    void websocketReset();

    static constexpr int firstReconnectDelayMs = 1000;
    static constexpr int lastReconnectDelayMs = 60000;
    //! The wait before the next reopening.
    int reconnectDelayMs = firstReconnectDelayMs;
    QTimer reconnectTimer;

    //! The socket's port: 443, which test programs alone change.
    static int portForTests;

    //! 0 idle, 1 connecting, 2 connected.
    int connectionState = 0;
    QWebSocket* socket = nullptr;
    QString objectId;
    QString realm;

public slots:
    void onWebSocketConnected();
    void onWebSocketDisconnected();
    void onWebSocketMessageReceived(const QString& text);
    void onSSLErrors(const QList<QSslError>& errors);
    void onError(QAbstractSocket::SocketError error);

private:
    void sendAction(const char* action);
    void open();
    //! The connection is gone but the subscription is held: opened again later.
    void connectionLost(const QString& why);
};

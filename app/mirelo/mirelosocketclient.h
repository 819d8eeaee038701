#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QWebSocket;

//! One live-update connection of the asset service, subscribed to one object of a realm
//! ("assets" or "playlists"). It is used once: after an error or a close it stays idle, and the
//! client makes a new one for the next subscription.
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
};

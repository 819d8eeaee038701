#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

//! One primary instance per user. The first process takes a lock in a per-user folder of mode
//! 0700 and listens on a local socket there; a later process finds the lock taken, becomes a
//! secondary and can send the primary one message. The primary reads a message only from a
//! peer of its own user id.
class SingleApplication : public QObject {
    Q_OBJECT

public:
    //! folder: where the lock and the socket live; empty for the per-user default.
    explicit SingleApplication(const QStringList& arguments, int timeout = 1000,
                               const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleApplication() override;

    bool isPrimary() const { return _primary; }
    bool isSecondary() const { return !_primary; }
    QStringList arguments() const { return _arguments; }
    QString serverPath() const;

    //! Secondary only: sends the message to the primary; false when it could not be delivered
    //! within the time-out (milliseconds).
    bool sendMessage(const QByteArray& message, int timeout);

    //! The per-user folder: "mirelo-player" in XDG_RUNTIME_DIR, else "mirelo-player-<uid>" in
    //! the system temporary folder.
    static QString defaultFolder();
    //! Creates the folder with mode 0700 when missing; false when it is not a real folder of
    //! this user or others can reach it.
    static bool preparePrivateFolder(const QString& folder);
    //! Whether the process at the other end of a connected local socket runs as the user id.
    static bool peerHasUid(int socketDescriptor, uid_t uid);

signals:
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    void _onNewConnection();
    void _onReadyRead(QLocalSocket* socket);

    QStringList _arguments;
    int _timeout = 1000;
    QString _folder;
    bool _primary = true;
    int _lockFd = -1;
    QLocalServer* _server = nullptr;
    quint32 _nextInstanceId = 1;
};

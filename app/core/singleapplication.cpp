#include "app/core/singleapplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 maxMessageSize = 1 << 20;

} // namespace

SingleApplication::SingleApplication(const QStringList& arguments, int timeout,
                                     const QString& folder, QObject* parent)
    : QObject(parent)
    , _arguments(arguments)
    , _timeout(timeout)
    , _folder(folder.isEmpty() ? defaultFolder() : folder) {
    if (!preparePrivateFolder(_folder)) {
        // Without a private folder there is no safe hand-off: run on our own.
        qWarning("Cannot use the instance folder %s", qPrintable(_folder));
        return;
    }
    const QByteArray lockPath = QFile::encodeName(_folder + "/instance.lock");
    _lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_lockFd < 0) {
        return;
    }
    if (::flock(_lockFd, LOCK_EX | LOCK_NB) != 0) {
        _primary = false;
        ::close(_lockFd);
        _lockFd = -1;
        return;
    }
    QLocalServer::removeServer(serverPath());
    _server = new QLocalServer(this);
    // The socket is bound in place: the folder, this user's alone, already keeps others from
    // reaching it, and the socket is made the user's alone at once. (Qt's access options bind it
    // in a temporary folder and move it here, and removing that folder waits on the disk in
    // every start where the file system discards freed blocks at once.)
    connect(_server, &QLocalServer::newConnection, this, &SingleApplication::_onNewConnection);
    if (!_server->listen(serverPath())) {
        qWarning("Cannot listen on %s: %s", qPrintable(serverPath()),
                 qPrintable(_server->errorString()));
    } else {
        ::chmod(QFile::encodeName(serverPath()).constData(), 0600);
    }
}

SingleApplication::~SingleApplication() {
    if (_server) {
        _server->close();
    }
    if (_lockFd >= 0) {
        ::close(_lockFd);
    }
}

QString SingleApplication::serverPath() const {
    return _folder + "/instance.socket";
}

QString SingleApplication::defaultFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) {
        return QString::fromLocal8Bit(runtime) + "/mirelo-player";
    }
    return QDir::tempPath() + QString("/mirelo-player-%1").arg(::geteuid());
}

bool SingleApplication::preparePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        return false;
    }
    return true;
}

bool SingleApplication::peerHasUid(int socketDescriptor, uid_t uid) {
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == uid;
}

bool SingleApplication::sendMessage(const QByteArray& message, int timeout) {
    if (_primary || message.size() > static_cast<int>(maxMessageSize)) {
        return false;
    }
    QLocalSocket socket;
    // The primary may still be starting its server: try again until the time-out.
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        socket.connectToServer(serverPath());
        if (socket.waitForConnected(std::max(1, _timeout - static_cast<int>(elapsed.elapsed())))) {
            break;
        }
        if (elapsed.elapsed() >= _timeout) {
            return false;
        }
        QThread::msleep(10);
    }
    QByteArray frame(4, 0);
    qToBigEndian<quint32>(static_cast<quint32>(message.size()), frame.data());
    frame += message;
    socket.write(frame);
    QDeadlineTimer deadline(timeout);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
    // Wait for the primary to close its end, so the message is read before we leave.
    socket.waitForDisconnected(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    return true;
}

void SingleApplication::_onNewConnection() {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        if (!peerHasUid(static_cast<int>(socket->socketDescriptor()), ::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) {
            _onReadyRead(socket);
        }
    }
}

void SingleApplication::_onReadyRead(QLocalSocket* socket) {
    if (socket->bytesAvailable() < 4) {
        return;
    }
    QByteArray head = socket->peek(4);
    const quint32 size = qFromBigEndian<quint32>(head.constData());
    if (size > maxMessageSize) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4 + static_cast<qint64>(size)) {
        return;
    }
    socket->read(4);
    const QByteArray message = socket->read(size);
    socket->disconnectFromServer();
    emit receivedMessage(_nextInstanceId++, message);
}

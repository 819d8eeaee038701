/*
 * Serves scripted HTTP or HTTPS replies on the loopback address, with certificates made on the
 * spot by openssl. _accept hooks up each connection, _read gathers the request and asks the
 * handler for a reply, and _answer either sends it whole or leaves an Outgoing record for _stream
 * to feed as the socket drains. Buffers and records are kept per socket and dropped when it
 * disconnects. The server runs on Qt signals and timers, so a test has to keep the event loop
 * turning, as waitUntil does.
 */
#include "tests/fakes/httpstestserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <fstream>
#include <limits>

namespace mirelo::test {

namespace {

QByteArray readFile(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

// The CA is made for each kind, so caPath() names a file even for a self-signed certificate, which
// that CA did not sign. The other kinds are signed by it and fail, if at all, on their dates or
// their names.
TestCertificates::TestCertificates(Kind kind) {
    const bool selfSigned = kind == Kind::SelfSigned;
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 ";
    const auto ca = _dir / "ca.pem";
    const auto caKey = _dir / "ca.key";
    const auto cert = _dir / "server.pem";
    const auto key = _dir / "server.key";
    run("openssl req -x509 " + ec + "-subj /CN=MireloTestCA -keyout " + quoted(caKey) + " -out " +
        quoted(ca) +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
        " 2>/dev/null");
    const std::string names = kind == Kind::OtherName
                                  ? "DNS:other.example"
                                  : "IP:127.0.0.1,IP:::1,DNS:localhost,DNS:vexa.localhost";
    const std::string subject = kind == Kind::OtherName ? "/CN=other.example" : "/CN=127.0.0.1";
    if (selfSigned) {
        run("openssl req -x509 " + ec + "-subj /CN=127.0.0.1 -keyout " + quoted(key) + " -out " +
            quoted(cert) + " -addext subjectAltName=" + names + " 2>/dev/null");
    } else {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before openssl reads it below.
        std::ofstream(_dir / "ext.cnf") << "subjectAltName=" << names
                                        << "\n"
                                           "basicConstraints=CA:FALSE\n"
                                           "extendedKeyUsage=serverAuth\n";
        run("openssl req " + ec + "-subj " + subject + " -keyout " + quoted(key) + " -out " +
            quoted(_dir / "server.csr") + " 2>/dev/null");
        // A negative count of days ends the certificate before it began: expired.
        const std::string days = kind == Kind::Expired ? " -days -1" : " -days 2";
        run("openssl x509 -req -in " + quoted(_dir / "server.csr") + " -CA " + quoted(ca) +
            " -CAkey " + quoted(caKey) + " -CAcreateserial" + days + " -out " + quoted(cert) +
            " -extfile " + quoted(_dir / "ext.cnf") + " 2>/dev/null");
    }
    const auto list = QSslCertificate::fromData(readFile(cert), QSsl::Pem);
    if (!list.isEmpty()) {
        _certificate = list.first();
    }
    _key = QSslKey(readFile(key), QSsl::Ec, QSsl::Pem);
}

QString TestCertificates::caPath() const {
    return QString::fromStdString((_dir / "ca.pem").string());
}

//! A body being streamed from a file.
struct HttpsTestServer::Outgoing {
    QFile file;
    QByteArray block;  //!< the repeated block the body is cut from, when it has no file
    qint64 offset = 0; //!< the body's next byte in the repetition of `block`
    qint64 left = 0;   //!< body bytes still to send
    qint64 limit = -1; //!< body bytes after which the connection drops (or stalls)
    bool stall = false;
    qint64 sent = 0;
    int paceMs = 0;
    bool waiting = false; //!< a paced chunk is due
};

HttpsTestServer::HttpsTestServer(const TestCertificates& certificates, Handler handler)
    : _handler(std::move(handler)) {
    auto* server = new QSslServer(this);
    _server = server;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificates.serverCertificate());
    config.setPrivateKey(certificates.serverKey());
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    // Comes after the TLS handshake, when nextPendingConnection has an encrypted socket to give;
    // newConnection can come earlier.
    connect(server, &QSslServer::pendingConnectionAvailable, this, &HttpsTestServer::_accept);
    connect(server, &QSslServer::errorOccurred, this,
            [this](QSslSocket*, QAbstractSocket::SocketError) { ++_handshakeErrors; });
    connect(server, &QSslServer::peerVerifyError, this, [](QSslSocket*, const QSslError&) {});
    connect(server, &QSslServer::sslErrors, this,
            [this](QSslSocket*, const QList<QSslError>&) { ++_handshakeErrors; });
    _server->listen(QHostAddress::LocalHost, 0);
}

HttpsTestServer::HttpsTestServer(Handler handler)
    : _server(new QTcpServer(this))
    , _plain(true)
    , _handler(std::move(handler)) {
    connect(_server, &QTcpServer::newConnection, this, &HttpsTestServer::_accept);
    _server->listen(QHostAddress::LocalHost, 0);
}

HttpsTestServer::~HttpsTestServer() {
    _server->close();
}

bool HttpsTestServer::listening() const {
    return _server->isListening();
}

quint16 HttpsTestServer::port() const {
    return _server->serverPort();
}

QString HttpsTestServer::url(const QString& path) const {
    // The path is put in last, so a percent escape in it, such as %20, is not taken for a place
    // marker by a later arg().
    return QString("%1://127.0.0.1:%2%3")
        .arg(_plain ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port())
        .arg(path);
}

void HttpsTestServer::_accept() {
    while (_server->hasPendingConnections()) {
        QTcpSocket* socket = _server->nextPendingConnection();
        if (!socket) {
            continue;
        }
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The maps are keyed by the socket's address, so its entries have to go before a new
            // socket can be given the same one. deleteLater is needed because the socket is still
            // emitting this signal.
            _buffers.remove(socket);
            _outgoing.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { _stream(socket); });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0) {
            _read(socket);
        }
    }
}

// Runs on each arrival and returns until the request is complete. For "GET /a HTTP/1.1" and "Host:
// x" the blank line is found at end = 24, so a body would start at 28, and 28 bytes are enough
// without a Content-Length.
void HttpsTestServer::_read(QTcpSocket* socket) {
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    const int length = request.headers.value("content-length", "0").toInt();
    if (buffer.size() < end + 4 + length) {
        return;
    }
    request.body = buffer.mid(end + 4, length);
    buffer.clear();
    _requests.append(request);
    // _open counts requests taken but not yet answered, so two delayed replies that overlap raise
    // _maxOpen to 2. _answer lowers it before the body goes out, so streaming is not counted.
    ++_open;
    _maxOpen = std::max(_maxOpen, _open);
    const HttpResponse response = _handler ? _handler(request) : HttpResponse();
    if (response.stall) {
        connect(socket, &QTcpSocket::disconnected, this, [this] { --_open; });
        return;
    }
    if (response.delayMs > 0) {
        // With the socket as context, the callback is dropped if the socket is deleted first, so
        // _answer does not get a dangling pointer.
        QTimer::singleShot(response.delayMs, socket,
                           [this, socket, response] { _answer(socket, response); });
    } else {
        _answer(socket, response);
    }
}

void HttpsTestServer::_answer(QTcpSocket* socket, const HttpResponse& response) {
    --_open;
    const bool fromFile = !response.filePath.isEmpty() || !response.repeatedBlock.isEmpty();
    const qint64 length = fromFile ? response.fileLength : response.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    if (!response.noContentLength) {
        out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    const qint64 limit = response.dropAfter >= 0 ? response.dropAfter : response.stallAfter;
    if (!fromFile && limit < 0) {
        out += response.body;
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    auto outgoing = std::make_shared<Outgoing>();
    if (fromFile && response.filePath.isEmpty()) {
        outgoing->block = response.repeatedBlock;
        outgoing->offset = response.fileOffset;
        outgoing->left = length;
    } else if (fromFile) {
        outgoing->file.setFileName(response.filePath);
        // Nothing has been written yet, so on failure the client sees the connection close without
        // even a status line.
        if (!outgoing->file.open(QIODevice::ReadOnly) ||
            !outgoing->file.seek(response.fileOffset)) {
            socket->disconnectFromHost();
            return;
        }
        outgoing->left = length;
    } else {
        // The cut body leaves with the headers, which still announce the full length: with 100
        // bytes and dropAfter 40, 40 are sent and _stream has just the ending to do.
        const QByteArray body = response.body.left(limit);
        out += body;
        outgoing->sent = body.size();
        outgoing->left = 0;
    }
    outgoing->limit = limit;
    outgoing->stall = response.stallAfter >= 0 && response.dropAfter < 0;
    outgoing->paceMs = response.paceMs;
    _outgoing.insert(socket, outgoing);
    socket->write(out);
    _stream(socket);
}

void HttpsTestServer::_stream(QTcpSocket* socket) {
    const std::shared_ptr<Outgoing> outgoing = _outgoing.value(socket);
    if (!outgoing) {
        return;
    }
    // bytesWritten also calls in during the pause; without this check the next chunk would go out
    // early.
    if (outgoing->waiting) {
        return;
    }
    // A paced reply sends one 64 KiB chunk per pause, so 10 ms gives at most about 6.25 MiB a
    // second. Otherwise data is added while less than 4 MiB is queued, which keeps a huge body
    // from piling up in memory.
    const qint64 chunk = outgoing->paceMs > 0 ? 64 * 1024 : 1 << 20;
    int rounds = outgoing->paceMs > 0 ? 1 : std::numeric_limits<int>::max();
    while (rounds-- > 0 && socket->bytesToWrite() < 4 * chunk && outgoing->left > 0 &&
           (outgoing->limit < 0 || outgoing->sent < outgoing->limit)) {
        // A repeated block goes out in steps of its own size, whole blocks shared, uncopied.
        const bool fromBlock = !outgoing->block.isEmpty();
        qint64 n = std::min(fromBlock && outgoing->paceMs <= 0 ? outgoing->block.size() : chunk,
                            outgoing->left);
        if (outgoing->limit >= 0) {
            n = std::min(n, outgoing->limit - outgoing->sent);
        }
        QByteArray data;
        if (fromBlock) {
            // With a block of 1000 bytes and offset 2500, at is 500: the last 500 bytes of the
            // block go out first, and the next round starts at 0 with the whole block.
            const qint64 at = outgoing->offset % outgoing->block.size();
            n = std::min(n, outgoing->block.size() - at);
            data = at == 0 && n == outgoing->block.size()
                       ? outgoing->block
                       : outgoing->block.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(n));
            outgoing->offset += n;
        } else {
            data = outgoing->file.read(n);
        }
        // The file ended early or could not be read: the reply ends short of its announced length.
        if (data.isEmpty()) {
            outgoing->left = 0;
            break;
        }
        socket->write(data);
        outgoing->left -= data.size();
        outgoing->sent += data.size();
    }
    const bool limitReached = outgoing->limit >= 0 && outgoing->sent >= outgoing->limit;
    if (outgoing->paceMs > 0 && outgoing->left > 0 && !limitReached) {
        outgoing->waiting = true;
        QTimer::singleShot(outgoing->paceMs, socket, [this, socket, outgoing] {
            outgoing->waiting = false;
            _stream(socket);
        });
        return;
    }
    if (limitReached && outgoing->stall) {
        return; // silent from now on; the client gives up
    }
    // Waits for the queue to empty, as bytesWritten will call again; abort() discards unsent data,
    // and the client would get fewer bytes than the limit.
    if ((outgoing->left > 0 && !limitReached) || socket->bytesToWrite() > 0) {
        return;
    }
    _outgoing.remove(socket);
    if (limitReached) {
        socket->abort(); // the connection drops in the middle of the body
    } else {
        socket->disconnectFromHost();
    }
}

// The condition is tested ahead of the deadline, so it is tried once even with a timeout of 0.
// Servers in this thread make progress through processEvents, and the short sleep keeps the wait
// from using a full core.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace mirelo::test

// The server's meta-object code, compiled in this file's unit with the Qt headers it has read
// already, instead of in a unit of its own that reads them again.
#include "moc_httpstestserver.cpp"

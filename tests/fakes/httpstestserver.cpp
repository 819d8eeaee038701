#include "tests/fakes/httpstestserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <fstream>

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

TestCertificates::TestCertificates(bool selfSigned) {
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 ";
    const auto ca = _dir / "ca.pem";
    const auto caKey = _dir / "ca.key";
    const auto cert = _dir / "server.pem";
    const auto key = _dir / "server.key";
    run("openssl req -x509 " + ec + "-subj /CN=MireloTestCA -keyout " + quoted(caKey) + " -out " +
        quoted(ca) +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
        " 2>/dev/null");
    const std::string names = "IP:127.0.0.1,IP:::1,DNS:localhost,DNS:vexa.localhost";
    if (selfSigned) {
        run("openssl req -x509 " + ec + "-subj /CN=127.0.0.1 -keyout " + quoted(key) + " -out " +
            quoted(cert) + " -addext subjectAltName=" + names + " 2>/dev/null");
    } else {
        std::ofstream(_dir / "ext.cnf") << "subjectAltName=" << names
                                        << "\n"
                                           "basicConstraints=CA:FALSE\n"
                                           "extendedKeyUsage=serverAuth\n";
        run("openssl req " + ec + "-subj /CN=127.0.0.1 -keyout " + quoted(key) + " -out " +
            quoted(_dir / "server.csr") + " 2>/dev/null");
        run("openssl x509 -req -in " + quoted(_dir / "server.csr") + " -CA " + quoted(ca) +
            " -CAkey " + quoted(caKey) + " -CAcreateserial -days 2 -out " + quoted(cert) +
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

HttpsTestServer::HttpsTestServer(const TestCertificates& certificates, Handler handler)
    : _server(new QSslServer(this))
    , _handler(std::move(handler)) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificates.serverCertificate());
    config.setPrivateKey(certificates.serverKey());
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server->setSslConfiguration(config);
    connect(_server, &QSslServer::pendingConnectionAvailable, this, &HttpsTestServer::_accept);
    connect(_server, &QSslServer::errorOccurred, this,
            [this](QSslSocket*, QAbstractSocket::SocketError) { ++_handshakeErrors; });
    connect(_server, &QSslServer::peerVerifyError, this, [](QSslSocket*, const QSslError&) {});
    connect(_server, &QSslServer::sslErrors, this,
            [this](QSslSocket*, const QList<QSslError>&) { ++_handshakeErrors; });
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
    return QString("https://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpsTestServer::_accept() {
    while (_server->hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(_server->nextPendingConnection());
        if (!socket) {
            continue;
        }
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) {
            _read(socket);
        }
    }
}

void HttpsTestServer::_read(QSslSocket* socket) {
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
    ++_open;
    _maxOpen = std::max(_maxOpen, _open);
    const HttpResponse response = _handler ? _handler(request) : HttpResponse();
    if (response.stall) {
        connect(socket, &QSslSocket::disconnected, this, [this] { --_open; });
        return;
    }
    if (response.delayMs > 0) {
        QTimer::singleShot(response.delayMs, socket,
                           [this, socket, response] { _answer(socket, response); });
    } else {
        _answer(socket, response);
    }
}

void HttpsTestServer::_answer(QSslSocket* socket, const HttpResponse& response) {
    --_open;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
}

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

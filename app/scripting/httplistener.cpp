#include "app/scripting/httplistener.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QRunnable>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QUrl>

namespace {

class ListenerServer : public QTcpServer {
public:
    explicit ListenerServer(HttpListener* listener)
        : QTcpServer(listener)
        , _listener(listener) {}

protected:
    void incomingConnection(qintptr socketDescriptor) override {
        _listener->dispatch(socketDescriptor);
    }

private:
    HttpListener* _listener;
};

QByteArray percentDecoded(QByteArray text, bool plusIsBlank) {
    if (plusIsBlank) {
        text.replace('+', ' ');
    }
    return QByteArray::fromPercentEncoding(text);
}

//! Serves one connection on a pool thread: reads one request within the time-out (counted from
//! the connection's start) and the size limit, lets the handler answer it and closes the
//! connection.
class HttpConnection : public QRunnable {
public:
    HttpConnection(qintptr descriptor, HttpRequestHandler* handler, int readTimeout, qint64 maxSize,
                   std::shared_ptr<std::atomic<bool>> closing)
        : _descriptor(descriptor)
        , _handler(handler)
        , _readTimeout(readTimeout)
        , _maxSize(maxSize)
        , _closing(std::move(closing)) {}

    void run() override {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(_descriptor)) {
            return;
        }
        QByteArray data;
        HttpRequest request;
        HttpRequest::State state = HttpRequest::State::Incomplete;
        // The whole request must arrive within the time-out: a client that sends a byte now
        // and then holds its thread no longer than one that sends nothing.
        const QDeadlineTimer deadline(_readTimeout);
        while (state == HttpRequest::State::Incomplete) {
            if (_closing->load() || deadline.hasExpired() ||
                socket.state() != QAbstractSocket::ConnectedState) {
                return;
            }
            if (!socket.waitForReadyRead(100)) {
                continue;
            }
            data += socket.readAll();
            state = request.parse(data, _maxSize);
        }
        HttpResponse response;
        if (state == HttpRequest::State::Complete) {
            _handler->service(request, response);
        } else if (state == HttpRequest::State::TooLarge) {
            response.setStatus(413, "Request Entity Too Large");
        } else {
            response.setStatus(400, "Bad Request");
        }
        socket.write(response.toBytes());
        while (socket.bytesToWrite() > 0 && !_closing->load() && socket.waitForBytesWritten(100)) {
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) {
            socket.waitForDisconnected(1000);
        }
    }

private:
    qintptr _descriptor;
    HttpRequestHandler* _handler;
    int _readTimeout;
    qint64 _maxSize;
    std::shared_ptr<std::atomic<bool>> _closing;
};

} // namespace

HttpRequest::State HttpRequest::parse(const QByteArray& data, qint64 maxSize) {
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return data.size() > maxSize ? State::TooLarge : State::Incomplete;
    }
    if (headEnd > maxSize) {
        return State::TooLarge;
    }
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/") ||
        !requestLine[1].startsWith('/')) {
        return State::Bad;
    }
    _method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype query = target.indexOf('?');
    _path = percentDecoded(query < 0 ? target : target.left(query), false);
    _headers.clear();
    _parameters.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            return State::Bad;
        }
        _headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool numeric = true;
    const qint64 length = _headers.value("content-length", "0").toLongLong(&numeric);
    if (!numeric || length < 0) {
        return State::Bad;
    }
    if (length > maxSize) {
        return State::TooLarge;
    }
    const QByteArray body = data.mid(headEnd + 4);
    if (body.size() < length) {
        return State::Incomplete;
    }
    if (query >= 0) {
        addParameters(target.mid(query + 1));
    }
    if (_headers.value("content-type").startsWith("application/x-www-form-urlencoded")) {
        addParameters(body.left(length));
    }
    return State::Complete;
}

void HttpRequest::addParameters(const QByteArray& encoded) {
    for (const QByteArray& item : encoded.split('&')) {
        if (item.isEmpty()) {
            continue;
        }
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = percentDecoded(equals < 0 ? item : item.left(equals), true);
        const QByteArray value =
            equals < 0 ? QByteArray() : percentDecoded(item.mid(equals + 1), true);
        if (!_parameters.contains(name)) {
            _parameters.insert(name, value);
        }
    }
}

void HttpResponse::setStatus(int code, const QByteArray& description) {
    _status = code;
    _description = description;
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    _headers.append({name, value});
}

void HttpResponse::write(const QByteArray& data, bool) {
    _body += data;
}

QByteArray HttpResponse::toBytes() const {
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(_status) + ' ' + _description + "\r\n";
    bool typed = false;
    for (const auto& [name, value] : _headers) {
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
        bytes += name + ": " + value + "\r\n";
    }
    if (!typed) {
        bytes += "Content-Type: text/html; charset=UTF-8\r\n";
    }
    bytes +=
        "Content-Length: " + QByteArray::number(_body.size()) + "\r\nConnection: close\r\n\r\n";
    return bytes + _body;
}

HttpRequestHandler::HttpRequestHandler(QObject* parent)
    : QObject(parent) {}

void HttpRequestHandler::service(HttpRequest&, HttpResponse& response) {
    response.setStatus(501, "Not Implemented");
}

HttpListener::HttpListener(const QSettings* settings, HttpRequestHandler* handler, QObject* parent,
                           int port)
    : QObject(parent)
    , _handler(handler)
    , _port(port)
    , _pool(std::make_unique<QThreadPool>())
    , _closing(std::make_shared<std::atomic<bool>>(false)) {
    if (_port == -1) {
        _port = settings->value("port").toInt();
    }
    _readTimeout = settings->value("readTimeout", 60000).toInt();
    _maxRequestSize = settings->value("maxRequestSize", 16000).toLongLong();
    _pool->setMaxThreadCount(qMax(1, settings->value("maxThreads", 2).toInt()));
    _pool->setExpiryTimeout(settings->value("cleanupInterval", 60000).toInt());

    const QString host = settings->value("host").toString();
    QList<QHostAddress> addresses;
    if (host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0) {
        // "localhost" names both loopback addresses; it is not itself an address to bind.
        addresses = {QHostAddress(QHostAddress::LocalHost),
                     QHostAddress(QHostAddress::LocalHostIPv6)};
    } else {
        addresses = {QHostAddress(host)};
    }
    for (const QHostAddress& address : addresses) {
        auto* server = new ListenerServer(this);
        server->setProxy(QNetworkProxy::NoProxy);
        _servers.append(server);
        if (!server->listen(address, static_cast<quint16>(_port))) {
            const QAbstractSocket::SocketError error = server->serverError();
            if (address.protocol() == QAbstractSocket::IPv6Protocol &&
                (error == QAbstractSocket::SocketAddressNotAvailableError ||
                 error == QAbstractSocket::UnsupportedSocketOperationError)) {
                continue; // a machine without IPv6 loopback is served on IPv4 alone
            }
            _failure = server->errorString();
            _portInUse = _portInUse || error == QAbstractSocket::AddressInUseError;
            qCritical("HttpListener: Cannot bind on port %i: %s", _port, qPrintable(_failure));
        }
    }
    if (!_failure.isEmpty()) {
        for (QTcpServer* server : _servers) {
            server->close();
        }
    }
}

HttpListener::~HttpListener() {
    for (QTcpServer* server : _servers) {
        server->close();
    }
    _closing->store(true);
    _pool->waitForDone();
}

void HttpListener::dispatch(qintptr socketDescriptor) {
    auto* connection =
        new HttpConnection(socketDescriptor, _handler, _readTimeout, _maxRequestSize, _closing);
    if (!_pool->tryStart(connection)) {
        // Every connection thread is busy: the connection is refused.
        delete connection;
        QTcpSocket refused;
        if (refused.setSocketDescriptor(socketDescriptor)) {
            refused.abort();
        }
    }
}

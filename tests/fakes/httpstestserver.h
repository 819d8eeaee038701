#pragma once

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <functional>
#include <memory>

class QSslServer;
class QSslSocket;
class QTcpServer;
class QTcpSocket;

namespace mirelo::test {

//! A test certificate authority and one server certificate it signed for 127.0.0.1, ::1,
//! "localhost" and "vexa.localhost" (which libnss-myhostname resolves to both loopbacks), made with
//! the openssl command line in a folder of their own. `caPath` is the bundle a client is told to
//! trust ("CA_BUNDLE").
class TestCertificates {
public:
    //! SelfSigned: the server certificate signs itself instead (no authority trusts it);
    //! Expired: the authority's, ended a day ago; OtherName: the authority's, for
    //! "other.example" alone.
    enum class Kind { Trusted, SelfSigned, Expired, OtherName };
    explicit TestCertificates(Kind kind);
    explicit TestCertificates(bool selfSigned = false)
        : TestCertificates(selfSigned ? Kind::SelfSigned : Kind::Trusted) {}

    QString caPath() const;
    QSslCertificate serverCertificate() const { return _certificate; }
    QSslKey serverKey() const { return _key; }
    bool valid() const { return !_certificate.isNull() && !_key.isNull(); }

private:
    TempDir _dir;
    QSslCertificate _certificate;
    QSslKey _key;
};

//! One HTTP request as the server read it.
struct HttpRequest {
    QByteArray method;
    QByteArray path;                      //!< with its query
    QMap<QByteArray, QByteArray> headers; //!< names in lower case
    QByteArray body;
};

//! What the server answers; `stall` keeps the connection open without an answer.
struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;
    int delayMs = 0;
    bool stall = false;
    //! Further header lines, in order.
    QList<QPair<QByteArray, QByteArray>> headers;
    //! The body is read from this file instead (`fileOffset`, `fileLength` bytes), streamed as
    //! the client takes it, so a large file is never held in memory.
    QString filePath;
    qint64 fileOffset = 0;
    qint64 fileLength = 0;
    //! With no `filePath`: the body is `fileLength` bytes of this block repeated without end,
    //! from `fileOffset` on; a large body that costs the server no file reads (benchmarks).
    QByteArray repeatedBlock;
    //! Close the connection after this many body bytes (the announced length stays).
    qint64 dropAfter = -1;
    //! Send the headers and this many body bytes, then keep the connection open, silent.
    qint64 stallAfter = -1;
    //! Send at most 64 KiB of the body every `paceMs` (0: as fast as the client takes it).
    int paceMs = 0;
    //! Leave out the Content-Length header (the body then ends with the connection).
    bool noContentLength = false;
};

//! An HTTPS/1.1 server on 127.0.0.1 at a port chosen at run time, on the thread that made it
//! (the tests' event loop drives it). Each connection carries one request and is closed after
//! the answer. It counts the requests open at the same time.
class HttpsTestServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpsTestServer(const TestCertificates& certificates, Handler handler);
    //! A plain HTTP server (no TLS) with the same behaviour.
    explicit HttpsTestServer(Handler handler);
    ~HttpsTestServer() override;

    bool listening() const;
    quint16 port() const;
    //! "https://127.0.0.1:<port>" (or "http://" for a plain server) followed by the path.
    QString url(const QString& path) const;

    const QList<HttpRequest>& requests() const { return _requests; }
    int openRequests() const { return _open; }
    int maxOpenRequests() const { return _maxOpen; }
    //! TLS handshakes that failed (for example because the client refused the certificate).
    int handshakeErrors() const { return _handshakeErrors; }

private:
    void _accept();
    void _read(QTcpSocket* socket);
    void _answer(QTcpSocket* socket, const HttpResponse& response);
    void _stream(QTcpSocket* socket);

    struct Outgoing;
    QTcpServer* _server = nullptr;
    bool _plain = false;
    Handler _handler;
    QList<HttpRequest> _requests;
    QMap<QTcpSocket*, QByteArray> _buffers;
    QMap<QTcpSocket*, std::shared_ptr<Outgoing>> _outgoing;
    int _open = 0;
    int _maxOpen = 0;
    int _handshakeErrors = 0;
};

//! Runs the event loop until the condition holds or the time is up; answers the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace mirelo::test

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

namespace mirelo::test {

//! A test certificate authority and one server certificate it signed for 127.0.0.1, ::1,
//! "localhost" and "vexa.localhost" (which libnss-myhostname resolves to both loopbacks), made with
//! the openssl command line in a folder of their own. `caPath` is the bundle a client is told to
//! trust ("CA_BUNDLE").
class TestCertificates {
public:
    //! selfSigned: the server certificate signs itself instead (no authority trusts it).
    explicit TestCertificates(bool selfSigned = false);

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
};

//! An HTTPS/1.1 server on 127.0.0.1 at a port chosen at run time, on the thread that made it
//! (the tests' event loop drives it). Each connection carries one request and is closed after
//! the answer. It counts the requests open at the same time.
class HttpsTestServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpsTestServer(const TestCertificates& certificates, Handler handler);
    ~HttpsTestServer() override;

    bool listening() const;
    quint16 port() const;
    //! "https://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;

    const QList<HttpRequest>& requests() const { return _requests; }
    int openRequests() const { return _open; }
    int maxOpenRequests() const { return _maxOpen; }
    //! TLS handshakes that failed (for example because the client refused the certificate).
    int handshakeErrors() const { return _handshakeErrors; }

private:
    void _accept();
    void _read(QSslSocket* socket);
    void _answer(QSslSocket* socket, const HttpResponse& response);

    QSslServer* _server = nullptr;
    Handler _handler;
    QList<HttpRequest> _requests;
    QMap<QSslSocket*, QByteArray> _buffers;
    int _open = 0;
    int _maxOpen = 0;
    int _handshakeErrors = 0;
};

//! Runs the event loop until the condition holds or the time is up; answers the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace mirelo::test

#pragma once

#include "tests/fakes/httpstestserver.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace mirelo::test {

//! One departure from the plain answer, for one request.
struct RangeFault {
    int status = 0;          //!< answer this status with an empty body (0: serve the range)
    int delayMs = 0;         //!< wait before the answer
    bool stall = false;      //!< read the request and never answer
    qint64 stallAfter = -1;  //!< send this many body bytes, then fall silent
    qint64 dropAfter = -1;   //!< send this many body bytes, then drop the connection
    bool wholeFile = false;  //!< a 200 with the whole file in place of a 206
    QByteArray contentRange; //!< this Content-Range in place of the true one
    QByteArray location;     //!< redirect here (302 unless `status` says otherwise)
    int paceMs = 0;          //!< 64 KiB of the body every paceMs
    QList<QPair<QByteArray, QByteArray>> headers; //!< further header lines
};

//! A file server on 127.0.0.1 over HTTP or HTTPS that answers "Range: bytes=a-b" with 206 and
//! Content-Range, a range past the end with 416, and a request without Range with 200 and the
//! whole file. It records every request (HttpsTestServer::requests) and asks its fault plan
//! about each one (`index` counts from 0).
class RangeFileServer {
public:
    using Plan = std::function<RangeFault(const HttpRequest& request, int index)>;

    //! tls: HTTPS with a certificate of its own test authority (`caPath`).
    explicit RangeFileServer(bool tls = true);
    //! HTTPS with a certificate of that kind.
    explicit RangeFileServer(TestCertificates::Kind kind);

    //! Serves the local file at `path` (for example "/media/a.mov"; the query is ignored).
    void addFile(const QString& path, const QString& localFile);
    //! Serves a file of `size` bytes at `path` made of `block` repeated, held in memory only
    //! (a benchmark's large file that costs the server no file reads).
    void addRepeatedBlock(const QString& path, const QByteArray& block, qint64 size);
    void setPlan(Plan plan) { _plan = std::move(plan); }

    QString url(const QString& path) const { return _server->url(path); }
    QString caPath() const { return _certificates ? _certificates->caPath() : QString(); }
    HttpsTestServer& server() { return *_server; }
    const QList<HttpRequest>& requests() const { return _server->requests(); }

    //! The first and last byte a "bytes=a-b" header asks for; false when it is not one.
    static bool parseRange(const QByteArray& header, qint64& first, qint64& last);

private:
    HttpResponse _answer(const HttpRequest& request);

    std::unique_ptr<TestCertificates> _certificates;
    std::unique_ptr<HttpsTestServer> _server;
    QMap<QString, QString> _files;
    QMap<QString, QPair<QByteArray, qint64>> _repeated; //!< block and size by path
    Plan _plan;
    int _count = 0;
};

} // namespace mirelo::test

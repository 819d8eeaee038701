/*
 * Answers file requests with whole bodies or byte ranges, and lets a test's plan spoil chosen
 * answers. Each request reaches _answer through the handler given to HttpsTestServer; _answer asks
 * the plan first, then looks up the path and only describes the body by source, offset and length,
 * leaving the sending to that server. Files and plan are looked up per request, so a test can
 * change them between requests.
 */
#include "tests/fakes/rangefileserver.h"

#include <QFileInfo>
#include <QUrl>

#include <limits>

namespace mirelo::test {

RangeFileServer::RangeFileServer(bool tls) {
    auto handler = [this](const HttpRequest& request) { return _answer(request); };
    if (tls) {
        // The certificates are made first because the server's constructor takes them by
        // reference.
        _certificates = std::make_unique<TestCertificates>();
        _server = std::make_unique<HttpsTestServer>(*_certificates, handler);
    } else {
        _server = std::make_unique<HttpsTestServer>(handler);
    }
}

RangeFileServer::RangeFileServer(TestCertificates::Kind kind) {
    _certificates = std::make_unique<TestCertificates>(kind);
    _server = std::make_unique<HttpsTestServer>(
        *_certificates, [this](const HttpRequest& request) { return _answer(request); });
}

void RangeFileServer::addFile(const QString& path, const QString& localFile) {
    _files.insert(path, localFile);
}

void RangeFileServer::addRepeatedBlock(const QString& path, const QByteArray& block, qint64 size) {
    _repeated.insert(path, {block, size});
}

// "bytes=100-199" gives 100 and 199; "bytes=100-" gives the largest qint64 as its end, which
// _answer cuts to the file. A suffix range such as "bytes=-500" has no first number and yields
// false, so _answer serves the whole file with 200. On false the two outputs may already be
// changed and must not be used.
bool RangeFileServer::parseRange(const QByteArray& header, qint64& first, qint64& last) {
    if (!header.startsWith("bytes=")) {
        return false;
    }
    const QList<QByteArray> ends = header.mid(6).split('-');
    if (ends.size() != 2) {
        return false;
    }
    bool ok = false;
    first = ends[0].toLongLong(&ok);
    if (!ok) {
        return false;
    }
    last = ends[1].isEmpty() ? std::numeric_limits<qint64>::max() : ends[1].toLongLong(&ok);
    return ok && last >= first;
}

HttpResponse RangeFileServer::_answer(const HttpRequest& request) {
    const RangeFault fault = _plan ? _plan(request, _count) : RangeFault();
    // Counted before the early returns, so redirects, forced statuses and 404s also advance the
    // index the plan sees.
    ++_count;
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.delayMs = fault.delayMs;
    response.stall = fault.stall;
    response.headers = fault.headers;
    // A redirect is decided before a bare status, which lets a plan set both, for example 307 with
    // a location.
    if (!fault.location.isEmpty()) {
        response.status = fault.status ? fault.status : 302;
        response.headers.append({"Location", fault.location});
        return response;
    }
    if (fault.status) {
        response.status = fault.status;
        return response;
    }
    const QString path = QUrl(QString::fromUtf8(request.path)).path();
    const QString local = _files.value(path);
    const auto repeated = _repeated.constFind(path);
    const bool generated = repeated != _repeated.constEnd() && !repeated->first.isEmpty();
    if (local.isEmpty() && !generated) {
        response.status = 404;
        return response;
    }
    const qint64 size = generated ? repeated->second : QFileInfo(local).size();
    qint64 first = 0;
    qint64 last = size - 1;
    const bool ranged = !fault.wholeFile && parseRange(request.headers.value("range"), first, last);
    if (ranged && first >= size) {
        response.status = 416;
        response.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return response;
    }
    // For a file of 1000 bytes, "bytes=900-" is cut to 900-999 and sends 999 - 900 + 1 = 100
    // bytes.
    last = std::min(last, size - 1);
    response.status = ranged ? 206 : 200;
    if (ranged) {
        // A planned Content-Range changes this header alone; the bytes sent are still those of the
        // range requested.
        response.headers.append({"Content-Range", fault.contentRange.isEmpty()
                                                      ? "bytes " + QByteArray::number(first) + "-" +
                                                            QByteArray::number(last) + "/" +
                                                            QByteArray::number(size)
                                                      : fault.contentRange});
    }
    if (generated) {
        response.repeatedBlock = repeated->first;
    } else {
        response.filePath = local;
    }
    response.fileOffset = ranged ? first : 0;
    response.fileLength = ranged ? last - first + 1 : size;
    response.dropAfter = fault.dropAfter;
    response.stallAfter = fault.stallAfter;
    response.paceMs = fault.paceMs;
    return response;
}

} // namespace mirelo::test

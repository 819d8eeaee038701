#include "app/transfer/segmenteddownload.h"

#include "app/transfer/multipartdownload.h"
#include "app/transfer/multipartlog.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr double kSegMiB = 1048576.0;

int segStatusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

SegmentedDownload::SegmentedDownload(unsigned int movieId, const QUrl& url,
                                     QNetworkAccessManager* manager,
                                     MultipartDownloadDelegate* delegate, Config config,
                                     QObject* parent)
    : QObject(parent)
    , _config(std::move(config))
    , _movieId(movieId)
    , _url(url)
    , _manager(manager)
    , _delegate(delegate) {
    _config.concurrency = std::max(1, _config.concurrency);
    _effectiveWindow = _config.window <= 0 ? 2 * _config.concurrency : _config.window;
    _effectiveWindow = std::max(_effectiveWindow, _config.concurrency);
    _secureManifest = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

SegmentedDownload::~SegmentedDownload() {
    _abortReplies();
}

void SegmentedDownload::log(const QString& message) const {
    MultipartLog::log(QStringLiteral("[%1 m=%2] ").arg(engineTag()).arg(_movieId) + message);
}

void SegmentedDownload::start() {
    if (_started) {
        return;
    }
    _started = true;
    _clock.start();
    _progressClock.start();
    log(QStringLiteral("start manifest=%1 parallel=%2")
            .arg(loggableUrl(_url))
            .arg(_config.concurrency));
    beginFetch();
}

void SegmentedDownload::_applyHeaders(QNetworkRequest& request) const {
    for (const auto& [name, value] : _config.extraHeaders) {
        request.setRawHeader(name, value);
    }
    for (const auto& header : _config.extraHeaders) {
        if (header.first.compare("User-Agent", Qt::CaseInsensitive) == 0) {
            return;
        }
    }
    if (!request.hasRawHeader("User-Agent")) {
        request.setRawHeader("User-Agent", "MireloDownloader/1.0");
    }
}

bool SegmentedDownload::allowedTarget(const QUrl& target) {
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        _refusal = QStringLiteral("refused target %1: only http and https are allowed")
                       .arg(loggableUrl(target));
        return false;
    }
    if (_secureManifest && scheme == QLatin1String("http")) {
        _refusal = QStringLiteral("refused http target %1 of a manifest that came over https")
                       .arg(loggableUrl(target));
        return false;
    }
    return true;
}

void SegmentedDownload::fetchManifest(const QUrl& url, int depth) {
    if (_finished) {
        return;
    }
    if (!allowedTarget(url)) {
        fail(0, false, _refusal);
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/dash+xml, application/vnd.apple.mpegurl, "
                                   "application/x-mpegurl, text/plain, */*");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, _config.allowHttp2);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    _applyHeaders(request);
    QNetworkReply* reply = _manager->get(request);
    reply->setProperty("movieId", _movieId);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, depth] { _onManifestReply(reply, url, depth); });
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        _delegate->mpSslErrors(_movieId, reply, errors);
    });
}

void SegmentedDownload::_onManifestReply(QNetworkReply* reply, const QUrl& requestedUrl,
                                         int depth) {
    if (_finished) {
        reply->deleteLater();
        return;
    }
    if (_ttfbMs < 0) {
        _ttfbMs = _clock.isValid() ? _clock.elapsed() : 0;
    }
    const int status = segStatusOf(reply);
    const bool error = reply->error() != QNetworkReply::NoError;
    const QString errorText = reply->errorString();
    const int manualAbort = reply->property("manualAbort").toInt();
    const bool resubmit = reply->property("resubmit").toInt() == 1;
    const QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl effective = redirect.isValid() ? requestedUrl.resolved(redirect) : reply->url();
    _contentDisposition = reply->rawHeader("Content-Disposition");
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    if (manualAbort == 1 || resubmit) {
        fail(manualAbort, resubmit,
             errorText.isEmpty() ? QStringLiteral("manifest auth/resubmit") : errorText);
        return;
    }
    if (status < 200 || status >= 300 || error) {
        fail(0, false,
             QStringLiteral("manifest fetch failed: HTTP %1 %2").arg(status).arg(errorText));
        return;
    }
    if (effective.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        _secureManifest = true;
    }
    onManifestBody(body, effective, depth);
}

QUrl SegmentedDownload::resolveUrl(const QString& reference, const QUrl& base) const {
    const QUrl parsed(reference, QUrl::TolerantMode);
    if (!parsed.scheme().isEmpty() && parsed.isValid()) {
        return parsed;
    }
    if (!_config.baseUrl.isEmpty()) {
        QString left = _config.baseUrl;
        while (left.endsWith(QLatin1Char('/'))) {
            left.chop(1);
        }
        QString right = reference;
        while (right.startsWith(QLatin1Char('/'))) {
            right.remove(0, 1);
        }
        const QUrl joined(left + QLatin1Char('/') + right, QUrl::TolerantMode);
        if (joined.isValid() && !joined.scheme().isEmpty()) {
            return joined;
        }
    }
    if (base.isEmpty()) {
        return parsed;
    }
    const QUrl resolved = base.resolved(parsed);
    return !resolved.scheme().isEmpty() && resolved.isValid() ? resolved : parsed;
}

bool SegmentedDownload::roomFor(qint64 count) {
    if (count < 0 || count > kMaxSegments - static_cast<qint64>(_segments.size())) {
        _refusal = QStringLiteral("manifest describes more than %1 segments").arg(kMaxSegments);
        return false;
    }
    return true;
}

bool SegmentedDownload::addSegment(const SegmentSpec& spec) {
    if (!roomFor(1) || !allowedTarget(spec.url)) {
        return false;
    }
    Segment segment;
    segment.spec = spec;
    _segments.push_back(std::move(segment));
    return true;
}

void SegmentedDownload::beginSegments() {
    if (_finished) {
        return;
    }
    if (_segments.empty()) {
        fail(0, false, QStringLiteral("manifest produced no segments"));
        return;
    }
    if (!_ensureFileOpen(_contentDisposition)) {
        return;
    }
    for (int i = 0; i < segmentCount(); ++i) {
        _pending.push_back(i);
    }
    _emitProgress(true);
    _pumpSegments();
}

void SegmentedDownload::_pumpSegments() {
    while (!_finished && _active < _config.concurrency && !_pending.empty()) {
        const int n = _pending.front();
        if (n >= _head + _effectiveWindow) {
            if (!_backpressureLogged) {
                log(QStringLiteral("backpressure engaged: holding segment %1 (head=%2 window=%3)")
                        .arg(n)
                        .arg(_head)
                        .arg(_effectiveWindow));
                _backpressureLogged = true;
            }
            return;
        }
        _pending.pop_front();
        _startSegment(n);
    }
}

void SegmentedDownload::_startSegment(int i) {
    if (_finished) {
        return;
    }
    Segment& segment = _segments[static_cast<size_t>(i)];
    if (segment.startedAtMs < 0) {
        segment.startedAtMs = _clock.isValid() ? _clock.elapsed() : 0;
        _peakInFlight = std::max(_peakInFlight, _active + _completed - _head + 1);
    }
    segment.buffer.clear();
    segment.bytesReceived = 0;
    log(QStringLiteral("segment %1 GET %2%3")
            .arg(i)
            .arg(loggableUrl(segment.spec.url))
            .arg(segment.retries > 0 ? QStringLiteral(" (retry %1)").arg(segment.retries)
                                     : QString()));
    QNetworkRequest request(segment.spec.url);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, _config.allowHttp2);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    _applyHeaders(request);
    if (segment.spec.hasRange && segment.spec.rangeLength > 0) {
        request.setRawHeader("Range",
                             QStringLiteral("bytes=%1-%2")
                                 .arg(segment.spec.rangeStart)
                                 .arg(segment.spec.rangeStart + segment.spec.rangeLength - 1)
                                 .toLatin1());
    }
    QNetworkReply* reply = _manager->get(request);
    reply->setProperty("movieId", _movieId);
    segment.reply = reply;
    ++_active;
    connect(reply, &QNetworkReply::readyRead, this, [this, i] { _handleReadyRead(i); });
    connect(reply, &QNetworkReply::finished, this, [this, i] { _handleFinished(i); });
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        _delegate->mpSslErrors(_movieId, reply, errors);
    });
}

void SegmentedDownload::_handleReadyRead(int i) {
    if (_finished) {
        return;
    }
    Segment& segment = _segments[static_cast<size_t>(i)];
    if (!segment.reply) {
        return;
    }
    const QByteArray data = segment.reply->readAll();
    if (data.isEmpty()) {
        return;
    }
    segment.buffer.append(data);
    segment.bytesReceived += data.size();
    _received += data.size();
    _noteContentLength(segment, segment.reply);
    _emitProgress(false);
}

void SegmentedDownload::_noteContentLength(Segment& segment, QNetworkReply* reply) {
    if (segment.lengthNoted) {
        return;
    }
    bool ok = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && length > 0) {
        segment.lengthNoted = true;
        _knownLengthSum += length;
        ++_knownLengthCount;
    }
}

void SegmentedDownload::_handleFinished(int i) {
    if (_finished) {
        return;
    }
    Segment& segment = _segments[static_cast<size_t>(i)];
    QNetworkReply* reply = segment.reply;
    if (!reply) {
        return;
    }
    segment.reply = nullptr;
    --_active;
    const int status = segStatusOf(reply);
    const bool error = reply->error() != QNetworkReply::NoError;
    const QString errorText = reply->errorString();
    const int manualAbort = reply->property("manualAbort").toInt();
    const bool resubmit = reply->property("resubmit").toInt() == 1;
    const QByteArray rest = reply->readAll();
    _noteContentLength(segment, reply);
    reply->disconnect(this);
    reply->deleteLater();
    if (!rest.isEmpty()) {
        segment.buffer.append(rest);
        segment.bytesReceived += rest.size();
        _received += rest.size();
    }
    if (manualAbort == 3) {
        _finished = true;
        _abortReplies();
        return;
    }
    if (manualAbort == 1 || resubmit) {
        log(QStringLiteral("segment %1 auth/resubmit (manualAbort=%2 resubmit=%3)")
                .arg(i)
                .arg(manualAbort)
                .arg(resubmit ? 1 : 0));
        fail(manualAbort, resubmit, errorText);
        return;
    }
    if (manualAbort == 2) {
        fail(2, false, errorText);
        return;
    }
    if (status >= 200 && status < 300 && !error) {
        segment.done = true;
        ++_completed;
        _completedBytes += segment.bytesReceived;
        const qint64 ms = segment.startedAtMs >= 0 && _clock.isValid()
                              ? _clock.elapsed() - segment.startedAtMs
                              : 0;
        log(QStringLiteral("segment %1 done (%2/%3) %4 in %5ms")
                .arg(i)
                .arg(_completed)
                .arg(segmentCount())
                .arg(mpHumanBytes(segment.bytesReceived))
                .arg(ms));
        _drain();
        _emitProgress(false);
        _pumpSegments();
        _checkComplete();
        return;
    }
    _received -= segment.bytesReceived;
    segment.bytesReceived = 0;
    segment.buffer.clear();
    _retryOrFail(i, errorText.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : errorText);
}

void SegmentedDownload::_retryOrFail(int i, const QString& reason) {
    Segment& segment = _segments[static_cast<size_t>(i)];
    if (segment.retries < _config.maxRetries) {
        ++segment.retries;
        ++_retriesTotal;
        const qint64 delay = MultipartDownload::backoffMs(_config.backoffBaseMs, segment.retries);
        log(QStringLiteral("segment %1 retry %2 in %3ms (%4)")
                .arg(i)
                .arg(segment.retries)
                .arg(delay)
                .arg(reason));
        QTimer::singleShot(static_cast<int>(delay), this, [this, i] {
            if (!_finished) {
                _startSegment(i);
                _pumpSegments();
            }
        });
        return;
    }
    fail(0, false,
         QStringLiteral("segment %1 failed after %2 retries: %3")
             .arg(i)
             .arg(_config.maxRetries)
             .arg(reason));
}

void SegmentedDownload::_drain() {
    if (_finished || !_file) {
        return;
    }
    while (_head < segmentCount()) {
        Segment& segment = _segments[static_cast<size_t>(_head)];
        if (!segment.done) {
            return;
        }
        if (!segment.buffer.isEmpty()) {
            const qint64 size = segment.buffer.size();
            if (_delegate->mpWriteOrdered(_movieId, _file, segment.buffer.constData(), size) < 0) {
                fail(0, false, QStringLiteral("write failed"));
                return;
            }
            _writtenTotal += size;
            segment.buffer = QByteArray();
        }
        ++_head;
    }
}

void SegmentedDownload::_checkComplete() {
    if (_finished) {
        return;
    }
    if (_head < segmentCount() || _completed != segmentCount() || !_pending.empty() ||
        _active != 0) {
        return;
    }
    if (!_file && !_ensureFileOpen(_contentDisposition)) {
        return;
    }
    _finished = true;
    _emitProgress(true);
    _logSummary(true, QString());
    QFile* file = _file;
    _file = nullptr;
    _delegate->mpFinished(_movieId, file);
}

qint64 SegmentedDownload::estimatedTotal() const {
    if (_finished) {
        return _received;
    }
    const qint64 count = segmentCount();
    if (_knownLengthCount > 0) {
        const qint64 estimate =
            _knownLengthSum + (_knownLengthSum / _knownLengthCount) * (count - _knownLengthCount);
        return std::max(estimate, _received);
    }
    if (_completed > 0) {
        return std::max((_completedBytes / _completed) * count, _received);
    }
    return -1;
}

void SegmentedDownload::_emitProgress(bool force) {
    if (!force && _delegate->mpAbortRequested(_movieId)) {
        abort(2);
        return;
    }
    if (force || !_progressClock.isValid() || _progressClock.elapsed() > 99) {
        _progressClock.restart();
        _delegate->mpProgress(_movieId, _received, estimatedTotal());
    }
}

bool SegmentedDownload::_ensureFileOpen(const QByteArray& contentDisposition) {
    if (_file) {
        return true;
    }
    _file = _delegate->mpOpenOutputFile(_movieId, contentDisposition);
    if (!_file) {
        fail(0, false, QStringLiteral("could not open output file"));
        return false;
    }
    return true;
}

void SegmentedDownload::fail(int code, bool resubmit, const QString& message) {
    if (_finished) {
        return;
    }
    _finished = true;
    _logSummary(false, message.isEmpty() ? QStringLiteral("manualAbort=%1").arg(code) : message);
    _abortReplies();
    QFile* file = _file;
    _file = nullptr;
    _delegate->mpFailed(_movieId, file, code, resubmit, message);
}

void SegmentedDownload::abort(int code) {
    if (_finished) {
        return;
    }
    log(QStringLiteral("abort code=%1").arg(code));
    for (Segment& segment : _segments) {
        if (segment.reply) {
            segment.reply->setProperty("manualAbort", code);
        }
    }
    if (code == 3) {
        _finished = true;
        _abortReplies();
    } else if (code == 2) {
        fail(2, false, QStringLiteral("aborted"));
    } else {
        fail(code, false, QString());
    }
}

void SegmentedDownload::_abortReplies() {
    for (Segment& segment : _segments) {
        if (QNetworkReply* reply = segment.reply) {
            segment.reply = nullptr;
            reply->disconnect(this);
            if (!reply->isFinished()) {
                reply->abort();
            }
            reply->deleteLater();
        }
    }
    _pending.clear();
    _active = 0;
}

void SegmentedDownload::_logSummary(bool ok, const QString& reason) const {
    const double seconds = _clock.isValid() ? static_cast<double>(_clock.elapsed()) / 1000.0 : 0;
    const double mib = static_cast<double>(_received) / kSegMiB;
    MultipartLog::log(QStringLiteral("[%1-TIMING m=%2] ok=%3 bytes=%4 (%5) parallel=%6 "
                                     "segments=%7 retries=%8 peakbuf=%9 time=%10s rate=%11 "
                                     "MiB/s ttfb=%12ms %13")
                          .arg(engineTag())
                          .arg(_movieId)
                          .arg(ok ? 1 : 0)
                          .arg(_received)
                          .arg(mpHumanBytes(_received))
                          .arg(_config.concurrency)
                          .arg(segmentCount())
                          .arg(_retriesTotal)
                          .arg(_peakInFlight)
                          .arg(seconds, 0, 'f', 2)
                          .arg(seconds > 0 ? mib / seconds : 0.0, 0, 'f', 1)
                          .arg(_ttfbMs)
                          .arg(reason.isEmpty() ? QString() : QStringLiteral("reason=") + reason));
}

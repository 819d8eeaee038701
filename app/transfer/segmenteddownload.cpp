/*
 * Downloads a file that a manifest describes as a list of segments, fetching several at a time and
 * writing them in list order. fetchManifest gets the manifest and passes its body to
 * onManifestBody; segments are then added with addSegment and set going by beginSegments. Each
 * segment collects in its own memory buffer until it is complete, and _drain writes the finished
 * run at the front of the list. _head counts the segments written, _completed those received and
 * _active those in flight. Once _finished is set, the reply handlers do no further work.
 */
#include "app/transfer/segmenteddownload.h"

#include "app/transfer/multipartlog.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr double kSegMiB = 1048576.0;

} // namespace

// The base class is initialised before _config, so its arguments still read config before it is
// moved from.
SegmentedDownload::SegmentedDownload(unsigned int movieId, const QUrl& url,
                                     QNetworkAccessManager* manager,
                                     MultipartDownloadDelegate* delegate, Config config,
                                     QObject* parent)
    : OrderedDownload(movieId, url, manager, delegate, std::max(1, config.concurrency),
                      config.window, parent)
    , _config(std::move(config)) {
    // _config received the raw value, so the lower bound of 1 is applied again for its later uses
    // in pumping and logging.
    _config.concurrency = std::max(1, _config.concurrency);
    _secureManifest = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Replies still running are released here, while this class's own members exist; they are
// destroyed right after this body.
SegmentedDownload::~SegmentedDownload() {
    abortReplies();
}

void SegmentedDownload::start() {
    if (!begin(QStringLiteral("start manifest=%1 parallel=%2")
                   .arg(loggableUrl(_url))
                   .arg(_config.concurrency))) {
        return;
    }
    beginFetch();
}

void SegmentedDownload::_applyHeaders(QNetworkRequest& request) const {
    for (const auto& [name, value] : _config.extraHeaders) {
        request.setRawHeader(name, value);
    }
    // A configured User-Agent, in any letter case and even with an empty value, keeps the default
    // from being set.
    for (const auto& header : _config.extraHeaders) {
        if (header.first.compare("User-Agent", Qt::CaseInsensitive) == 0) {
            return;
        }
    }
    if (!request.hasRawHeader("User-Agent")) {
        request.setRawHeader("User-Agent", "MireloDownloader/1.0");
    }
}

// Used for manifests and segments alike. A false result leaves the reason in _refusal for the
// caller to report. The scheme rule works one way: after an https manifest an http target is
// refused, while an http manifest may point to https.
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
    _applyHeaders(request);
    QNetworkReply* reply = sendGet(request, _config.allowHttp2);
    _manifestReply = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, url, depth] { _onManifestReply(reply, url, depth); });
}

void SegmentedDownload::_onManifestReply(QNetworkReply* reply, const QUrl& requestedUrl,
                                         int depth) {
    // The pointer is dropped before the reply is scheduled for deletion, so abortReplies can't
    // touch a dead reply.
    if (_manifestReply == reply) {
        _manifestReply = nullptr;
    }
    if (_finished) {
        reply->deleteLater();
        return;
    }
    noteFirstAnswer();
    const ReplyEnd end = replyEnd(reply);
    const QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A redirect target may be relative, so it is resolved against the requested URL. The result
    // is what onManifestBody receives as the manifest's address.
    const QUrl effective = redirect.isValid() ? requestedUrl.resolved(redirect) : reply->url();
    // Each manifest reply overwrites this value, so after nested manifests the last one fetched
    // supplies it for opening the file and for finishing.
    _contentDisposition = reply->rawHeader("Content-Disposition");
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    // These endings are tested before the status, so the abort code and the resubmit flag reach
    // fail instead of being lost in a plain HTTP failure.
    if (end.manualAbort == DownloadAbortAuthentication || end.resubmit) {
        fail(end.manualAbort, end.resubmit,
             end.errorText.isEmpty() ? QStringLiteral("manifest auth/resubmit") : end.errorText);
        return;
    }
    if (end.status < 200 || end.status >= 300 || end.error) {
        fail(
            0, false,
            QStringLiteral("manifest fetch failed: HTTP %1 %2").arg(end.status).arg(end.errorText));
        return;
    }
    // The flag is only ever raised here: a manifest that started on http but was served from https
    // also bars http targets from then on.
    if (effective.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        _secureManifest = true;
    }
    onManifestBody(body, effective, depth);
}

// Tries an absolute reference first, then the configured base URL, then the manifest's own
// address; if none gives a usable URL, the parsed reference is returned as it is and allowedTarget
// has to judge it.
QUrl SegmentedDownload::resolveUrl(const QString& reference, const QUrl& base) const {
    const QUrl parsed(reference, QUrl::TolerantMode);
    if (!parsed.scheme().isEmpty() && parsed.isValid()) {
        return parsed;
    }
    if (!_config.baseUrl.isEmpty()) {
        QString left = _config.baseUrl;
        // Slashes are trimmed on both sides so that exactly one joins them. A base ending in /cdn/
        // with /a/1.ts gives /cdn/a/1.ts, whereas ordinary URL resolution would drop /cdn.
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
    // The free room is computed by subtraction because adding a huge count to the size could
    // overflow. With two places left, a count of 2 passes and 3 is refused.
    if (count < 0 || count > kMaxSegments - static_cast<qint64>(_segments.size())) {
        _refusal = QStringLiteral("manifest describes more than %1 segments").arg(kMaxSegments);
        return false;
    }
    return true;
}

bool SegmentedDownload::addSegment(const SegmentRequest& asked) {
    if (!roomFor(1) || !allowedTarget(asked.url)) {
        return false;
    }
    // A range is asked for as its first and last byte: both must be bytes a file can have.
    qint64 end = 0;
    // The overflow test also protects _startSegment, which adds the same two numbers to get the
    // last byte.
    if (asked.hasRange && (asked.rangeStart < 0 || asked.rangeLength < 0 ||
                           __builtin_add_overflow(asked.rangeStart, asked.rangeLength, &end))) {
        _refusal = QStringLiteral("refused byte range of %1 bytes at %2")
                       .arg(asked.rangeLength)
                       .arg(asked.rangeStart);
        return false;
    }
    Segment segment;
    segment.asked = asked;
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
    // The file is opened before any segment is requested, since _drain writes nothing without it.
    if (!ensureFileOpen(_contentDisposition)) {
        return;
    }
    for (int i = 0; i < segmentCount(); ++i) {
        _pending.push_back(i);
    }
    emitProgress(true);
    _pumpSegments();
}

void SegmentedDownload::_pumpSegments() {
    pump(_config.concurrency, "segment", [this](int n) { _startSegment(n); });
}

void SegmentedDownload::_startSegment(int i) {
    if (_finished) {
        return;
    }
    Segment& segment = _segments[static_cast<size_t>(i)];
    // Only the first attempt sets the start time, so the logged duration includes failed attempts
    // and the waits between them.
    if (segment.startedAtMs < 0) {
        segment.startedAtMs = elapsedMs();
        // Counts segments in flight plus those received but not yet written, plus this one, which
        // _active doesn't include yet. With 3 active, 5 completed and _head at 2, that is 3 + 3 +
        // 1 = 7.
        _peakInFlight = std::max(_peakInFlight, _active + _completed - _head + 1);
    }
    // A retry starts again from the segment's first byte, so nothing of an earlier attempt may
    // remain.
    segment.buffer.clear();
    segment.bytesReceived = 0;
    log(QStringLiteral("segment %1 GET %2%3")
            .arg(i)
            .arg(loggableUrl(segment.asked.url))
            .arg(segment.retries > 0 ? QStringLiteral(" (retry %1)").arg(segment.retries)
                                     : QString()));
    QNetworkRequest request(segment.asked.url);
    // Asks for the bytes unencoded, so that the body matches its Content-Length and can go to the
    // file as it is. Configured headers are applied afterwards and can replace this one.
    request.setRawHeader("Accept-Encoding", "identity");
    _applyHeaders(request);
    // Set after the configured headers so that the segment's own range wins. The last byte is
    // inclusive: start 100 and length 50 give bytes=100-149.
    if (segment.asked.hasRange && segment.asked.rangeLength > 0) {
        request.setRawHeader("Range",
                             QStringLiteral("bytes=%1-%2")
                                 .arg(segment.asked.rangeStart)
                                 .arg(segment.asked.rangeStart + segment.asked.rangeLength - 1)
                                 .toLatin1());
    }
    QNetworkReply* reply = sendGet(request, _config.allowHttp2);
    segment.reply = reply;
    ++_active;
    // The handlers capture the index, not a reference, and look the segment up again on each call.
    connect(reply, &QNetworkReply::readyRead, this, [this, i] { _handleReadyRead(i); });
    connect(reply, &QNetworkReply::finished, this, [this, i] { _handleFinished(i); });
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
    emitProgress(false);
}

void SegmentedDownload::_noteContentLength(Segment& segment, QNetworkReply* reply) {
    // Each segment's length is counted once, even over several attempts; otherwise retries would
    // distort the average in estimatedTotal.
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
    // The reply is detached and _active lowered before the outcome is examined, so every path
    // below sees this request as over.
    segment.reply = nullptr;
    --_active;
    const ReplyEnd end = replyEnd(reply);
    // Bytes that arrived after the last readyRead are still in the reply and belong to the
    // segment.
    const QByteArray rest = reply->readAll();
    _noteContentLength(segment, reply);
    reply->disconnect(this);
    reply->deleteLater();
    if (!rest.isEmpty()) {
        segment.buffer.append(rest);
        segment.bytesReceived += rest.size();
        _received += rest.size();
    }
    if (endedByMark(end, QStringLiteral("segment %1").arg(i))) {
        return;
    }
    if (end.status >= 200 && end.status < 300 && !end.error) {
        segment.done = true;
        ++_completed;
        _completedBytes += segment.bytesReceived;
        const qint64 ms =
            segment.startedAtMs >= 0 && _clock.isValid() ? elapsedMs() - segment.startedAtMs : 0;
        log(QStringLiteral("segment %1 done (%2/%3) %4 in %5ms")
                .arg(i)
                .arg(_completed)
                .arg(segmentCount())
                .arg(mpHumanBytes(segment.bytesReceived))
                .arg(ms));
        // Draining must precede _checkComplete, which requires _head to have reached the end.
        _drain();
        emitProgress(false);
        _pumpSegments();
        _checkComplete();
        return;
    }
    // The failed attempt's bytes are taken back out of the total, or the retry would count them
    // twice.
    _received -= segment.bytesReceived;
    segment.bytesReceived = 0;
    segment.buffer.clear();
    _retryOrFail(i, end.errorText.isEmpty() ? QStringLiteral("HTTP %1").arg(end.status)
                                            : end.errorText);
}

// The retry restarts this segment directly by its index instead of queueing it in _pending again,
// then pumps for others.
void SegmentedDownload::_retryOrFail(int i, const QString& reason) {
    retryOrFail(_segments[static_cast<size_t>(i)].retries, _config.maxRetries,
                _config.backoffBaseMs, QStringLiteral("segment %1").arg(i), reason, [this, i] {
                    _startSegment(i);
                    _pumpSegments();
                });
}

// Stops at the first unfinished segment. If 0 and 2 are done but 1 is not, only 0 is written; when
// 1 finishes, 1 and 2 follow in the same pass. An empty segment just moves _head on.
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
            // A whole segment at once: it is complete and in memory already.
            const qint64 size = segment.buffer.size();
            if (!writeOrdered(segment.buffer.constData(), size, size)) {
                return;
            }
            segment.buffer = QByteArray();
        }
        ++_head;
    }
}

void SegmentedDownload::_checkComplete() {
    if (_finished) {
        return;
    }
    // _completed alone isn't enough: it counts segments received, while _head shows that they were
    // also written.
    if (_head < segmentCount() || _completed != segmentCount() || !_pending.empty() ||
        _active != 0) {
        return;
    }
    succeed(_contentDisposition);
}

// Missing lengths are filled in with the average of the known ones: 2 lengths totalling 300 among
// 10 segments give 300 + 150 * 8 = 1500. Without known lengths, the average size of completed
// segments is used, and -1 means there is no basis yet. An estimate never falls below the bytes
// already received.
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

void SegmentedDownload::markReplies(int code) {
    // The manifest reply isn't among the segments, so it gets its mark separately.
    if (_manifestReply) {
        _manifestReply->setProperty("manualAbort", code);
    }
    markAll(_segments, code);
}

void SegmentedDownload::abortReplies() {
    // A manifest still being fetched goes with the segments: left alone it would run on and,
    // with its engine gone, stay among the manager's replies until the manager ends.
    if (QNetworkReply* reply = _manifestReply) {
        _manifestReply = nullptr;
        releaseReply(reply);
    }
    releaseReplies(_segments);
}

void SegmentedDownload::logSummary(bool ok, const QString& reason) const {
    const double seconds = _clock.isValid() ? static_cast<double>(_clock.elapsed()) / 1000.0 : 0;
    // _received includes bytes still buffered, so after a failure the logged size can exceed what
    // was written. The rate is in MiB: 52428800 bytes in 4 seconds give 12.5.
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

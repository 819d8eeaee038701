#include "app/transfer/multipartdownload.h"

#include "app/transfer/multipartlog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

namespace {

constexpr qint64 kMiB = 1048576;
//! The most bytes handed to the delegate in one call.
constexpr qint64 kWriteStep = 256 * 1024;

bool retryStatus(int status) {
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

int statusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

//! "bytes a-b/t" into its three numbers; false when it is not of that form.
bool parseContentRange(const QByteArray& header, qint64& first, qint64& last, qint64& total) {
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes ")) {
        return false;
    }
    const int dash = text.indexOf('-');
    const int slash = text.indexOf('/');
    if (dash < 0 || slash < dash) {
        return false;
    }
    bool a = false;
    bool b = false;
    bool c = false;
    first = text.mid(6, dash - 6).trimmed().toLongLong(&a);
    last = text.mid(dash + 1, slash - dash - 1).trimmed().toLongLong(&b);
    total = text.mid(slash + 1).trimmed().toLongLong(&c);
    return a && b && c && first >= 0 && last >= first && total > last;
}

//! Parts a download is planned in at most: the plan is made whole when the first answer names
//! the size, so a size a server makes up must not decide how much memory the plan takes (16 TiB
//! in parts of 16 MiB).
constexpr qint64 maxPlannedParts = qint64(1) << 20;

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

MultipartDownload::MultipartDownload(unsigned int movieId, const QUrl& url,
                                     QNetworkAccessManager* manager,
                                     MultipartDownloadDelegate* delegate, Config config,
                                     QObject* parent)
    : OrderedDownload(movieId, url, manager, delegate, std::max(1, config.parallel), config.window,
                      parent)
    , _config(config) {
    _config.parallel = std::max(1, _config.parallel);
    _config.chunkSize = std::max<qint64>(1, _config.chunkSize);
    _stallTimer.setInterval(1000);
    connect(&_stallTimer, &QTimer::timeout, this, [this] { checkStalls(); });
}

MultipartDownload::~MultipartDownload() {
    abortReplies();
}

qint64 MultipartDownload::_now() const {
    if (_testClock) {
        return _testClock();
    }
    return elapsedMs();
}

void MultipartDownload::start() {
    if (!begin(QStringLiteral("start url=%1 chunk=%2 parallel=%3")
                   .arg(loggableUrl(_url), mpHumanBytes(_config.chunkSize))
                   .arg(_config.parallel))) {
        return;
    }
    Part first;
    first.index = 0;
    first.start = 0;
    first.end = _config.chunkSize - 1;
    _parts.push_back(first);
    _stallTimer.start();
    _startPart(0);
}

void MultipartDownload::_startPart(int i) {
    if (_finished) {
        return;
    }
    Part& part = _parts[static_cast<size_t>(i)];
    if (part.startedAtMs < 0) {
        part.startedAtMs = elapsedMs();
        ++_startedParts;
        _peakInFlight = std::max(_peakInFlight, _startedParts - _head);
    }
    const qint64 from = part.nextByte();
    if (from > part.end && _totalSize >= 0) {
        part.done = true;
        ++_completed;
        _checkComplete();
        return;
    }
    log(QStringLiteral("part %1 GET bytes=%2-%3%4")
            .arg(i)
            .arg(from)
            .arg(part.end)
            .arg(part.retries > 0 ? QStringLiteral(" (retry %1)").arg(part.retries) : QString()));
    QNetworkReply* reply = _makeRangeRequest(from, part.end);
    part.reply = reply;
    part.requestedFrom = from;
    part.accepted = false;
    part.rejected.clear();
    part.lastDataMs = _now();
    ++_active;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, i, reply] {
        if (_finished || _parts[static_cast<size_t>(i)].reply != reply) {
            return;
        }
        _parts[static_cast<size_t>(i)].lastDataMs = _now();
        if (i == 0 && !_headersSeen) {
            _onFirstHeaders(reply);
        } else {
            _checkAnswer(i, reply);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this,
            [this, i, reply] { _handleReadyRead(i, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, i, reply] { _handleFinished(i, reply); });
}

QNetworkReply* MultipartDownload::_makeRangeRequest(qint64 from, qint64 to) {
    QNetworkRequest request(_url);
    request.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(from).arg(to).toLatin1());
    request.setRawHeader("Accept-Encoding", "identity");
    return sendGet(request, _config.allowHttp2);
}

void MultipartDownload::_onFirstHeaders(QNetworkReply* reply) {
    const int status = statusOf(reply);
    if (status >= 300 && status < 400) {
        return; // a redirect on its way
    }
    if (status == 0 && reply->error() != QNetworkReply::NoError) {
        return; // no answer at all (refused, reset, timed out): the part's end retries it
    }
    noteFirstAnswer();
    Part& first = _parts[0];
    if (status == 206) {
        const QByteArray header = reply->rawHeader("Content-Range");
        const int slash = header.lastIndexOf('/');
        bool ok = false;
        const qint64 total = slash < 0 ? -1 : header.mid(slash + 1).trimmed().toLongLong(&ok);
        qint64 a = 0;
        qint64 b = 0;
        qint64 t = 0;
        if (!ok || total < 0 || !parseContentRange(header, a, b, t) || a != 0) {
            fail(0, false,
                 QStringLiteral("bad Content-Range: %1").arg(QString::fromLatin1(header)));
            return;
        }
        if (total / _config.chunkSize >= maxPlannedParts) {
            fail(0, false,
                 QStringLiteral("Content-Range %1 names more than %2 parts of %3 bytes")
                     .arg(QString::fromLatin1(header))
                     .arg(maxPlannedParts)
                     .arg(_config.chunkSize));
            return;
        }
        _totalSize = total;
    } else if (status == 200) {
        _rangeMode = false;
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        _totalSize = ok && length >= 1 ? length : -1;
    } else if (status == 416) {
        _totalSize = 0;
    } else {
        _failureReason = statusFailureReason(status);
        fail(0, false, QStringLiteral("unexpected HTTP %1").arg(status));
        return;
    }
    _headersSeen = true;
    first.accepted = true;
    log(QStringLiteral("headers status=%1 total=%2 (%3) range=%4 ttfb=%5ms")
            .arg(status)
            .arg(_totalSize)
            .arg(_totalSize < 0 ? QStringLiteral("unknown") : mpHumanBytes(_totalSize),
                 yesNo(_rangeMode))
            .arg(_ttfbMs));
    if (!_rangeMode) {
        first.end = _totalSize >= 0 ? _totalSize - 1 : std::numeric_limits<qint64>::max();
    } else if (_totalSize >= 0) {
        first.end = std::min(first.end, _totalSize - 1);
    }
    if (!ensureFileOpen(reply->rawHeader("Content-Disposition"))) {
        return;
    }
    _delegate->mpProgress(_movieId, _received, _totalSize);
    if (_totalSize == 0) {
        _checkComplete();
        return;
    }
    if (_rangeMode && _totalSize > _config.singleStreamThreshold) {
        _planRemainingParts();
        log(QStringLiteral("planned %1 parts").arg(_chunks));
    } else {
        log(QStringLiteral("single stream (range=%1 size<=threshold=%2)")
                .arg(yesNo(_rangeMode), yesNo(_totalSize <= _config.singleStreamThreshold)));
    }
    _drain();
    _pumpParts();
}

bool MultipartDownload::_checkAnswer(int i, QNetworkReply* reply) {
    Part& part = _parts[static_cast<size_t>(i)];
    if (part.accepted) {
        return true;
    }
    if (!part.rejected.isEmpty()) {
        return false;
    }
    const int status = statusOf(reply);
    if (status >= 300 && status < 400) {
        return false;
    }
    QString problem;
    if (!_rangeMode && part.requestedFrom == 0 && status == 200) {
        // The one stream of a server without ranges, asked for again from its start.
    } else if (status != 206) {
        problem = QStringLiteral("HTTP %1 in place of 206").arg(status);
    } else {
        const QByteArray header = reply->rawHeader("Content-Range");
        qint64 first = 0;
        qint64 last = 0;
        qint64 total = 0;
        if (!parseContentRange(header, first, last, total) || first != part.requestedFrom ||
            (_totalSize >= 0 && total != _totalSize) || last > part.end) {
            problem = QStringLiteral("wrong Content-Range %1 for bytes=%2-%3")
                          .arg(QString::fromLatin1(header))
                          .arg(part.requestedFrom)
                          .arg(part.end);
        }
    }
    if (problem.isEmpty()) {
        part.accepted = true;
        return true;
    }
    part.rejected = problem;
    reply->abort();
    return false;
}

void MultipartDownload::_planRemainingParts() {
    qint64 offset = _parts[0].end + 1;
    int n = 1;
    while (offset < _totalSize) {
        Part part;
        part.index = n;
        part.start = offset;
        part.end = offset + _config.chunkSize < _totalSize ? offset + _config.chunkSize - 1
                                                           : _totalSize - 1;
        _parts.push_back(part);
        _pending.push_back(n);
        offset = part.end + 1;
        ++n;
    }
    _chunks = static_cast<int>(_parts.size());
}

void MultipartDownload::_pumpParts() {
    pump(_config.parallel, "part", [this](int n) { _startPart(n); });
}

void MultipartDownload::_handleReadyRead(int i, QNetworkReply* reply) {
    if (_finished || _parts[static_cast<size_t>(i)].reply != reply) {
        return;
    }
    noteFirstAnswer();
    if (i == 0 && !_headersSeen) {
        _onFirstHeaders(reply);
        if (_finished || !_headersSeen) {
            return;
        }
    } else if (!_checkAnswer(i, reply)) {
        return;
    }
    Part& part = _parts[static_cast<size_t>(i)];
    qint64 available = reply->bytesAvailable();
    if (available <= 0 || !_file) {
        return;
    }
    part.lastDataMs = _now();
    // Never more than the part still lacks: what lies beyond belongs to another part.
    const qint64 lacking = std::max<qint64>(0, part.end - part.nextByte() + 1);
    const qint64 excess = std::max<qint64>(0, available - lacking);
    available -= excess;
    // Every part's bytes are read straight into memory the engine keeps: the head part's on
    // their way to the file, a later part's into its block until it becomes the head.
    if (i == _head) {
        if (!_streamToFile(part, reply, available)) {
            return;
        }
    } else if (available > 0) {
        char* block = _blockFor(part);
        const qint64 got = reply->read(block + part.written + part.buffered, available);
        if (got > 0) {
            part.buffered += got;
            _received += got;
        }
    }
    if (excess > 0) {
        reply->skip(excess);
    }
    _drain();
    _pumpParts();
    emitProgress(false);
}

bool MultipartDownload::_streamToFile(Part& part, QNetworkReply* reply, qint64 bytes) {
    while (bytes > 0) {
        const qint64 step = std::min(bytes, kWriteStep);
        if (_scratch.size() < step) {
            _scratch.resize(static_cast<qsizetype>(step));
        }
        const qint64 got = reply->read(_scratch.data(), step);
        if (got <= 0) {
            return true;
        }
        _received += got;
        if (!_handOn(part, _scratch.constData(), got)) {
            return false;
        }
        bytes -= got;
    }
    return true;
}

bool MultipartDownload::_handOn(Part& part, const char* data, qint64 length) {
    // In steps well below the page cache's largest folios: a single large write makes the
    // kernel look for (and, on a busy machine, compact memory into) runs of free pages.
    if (!writeOrdered(data, length, kWriteStep)) {
        return false;
    }
    part.written += length;
    return true;
}

char* MultipartDownload::_blockFor(Part& part) {
    if (part.buffer.isEmpty()) {
        const qint64 size = part.end - part.start + 1;
        if (!_spareBlocks.empty() && _spareBlocks.back().size() >= size) {
            part.buffer = std::move(_spareBlocks.back());
            _spareBlocks.pop_back();
        } else {
            part.buffer = QByteArray(static_cast<qsizetype>(std::max(size, _config.chunkSize)),
                                     Qt::Uninitialized);
        }
    }
    return part.buffer.data();
}

void MultipartDownload::_drain() {
    if (_finished || !_file) {
        return;
    }
    while (_head < static_cast<int>(_parts.size())) {
        Part& p = _parts[static_cast<size_t>(_head)];
        if (p.buffered > 0) {
            const qint64 size = p.buffered;
            p.buffered = 0;
            if (!_handOn(p, p.buffer.constData() + p.written, size)) {
                return;
            }
        }
        if (!p.buffer.isEmpty()) {
            // The head part streams from now on: its block goes to the parts behind it.
            _spareBlocks.push_back(std::move(p.buffer));
            p.buffer = QByteArray();
        }
        if (_totalSize < 0 || _writtenTotal <= p.end) {
            return;
        }
        log(QStringLiteral("drained part %1 (offset now %2)").arg(_head).arg(_writtenTotal));
        ++_head;
    }
}

void MultipartDownload::_handleFinished(int i, QNetworkReply* reply) {
    if (_finished || _parts[static_cast<size_t>(i)].reply != reply) {
        return;
    }
    _handleReadyRead(i, reply); // what the reply still holds
    if (_finished || _parts[static_cast<size_t>(i)].reply != reply) {
        return;
    }
    Part& part = _parts[static_cast<size_t>(i)];
    part.reply = nullptr;
    --_active;
    const ReplyEnd end = replyEnd(reply);
    reply->disconnect(this);
    reply->deleteLater();
    if (endedByMark(end, QStringLiteral("part %1").arg(i))) {
        return;
    }
    if (!part.rejected.isEmpty()) {
        const QString reason = part.rejected;
        part.rejected.clear();
        _retryOrFail(i, reason);
        return;
    }
    const qint64 have = part.written + part.buffered;
    const bool complete = _totalSize < 0 ? !end.error : part.end - part.start < have;
    if (!complete && (retryStatus(end.status) || end.error)) {
        _retryOrFail(i, end.errorText.isEmpty() ? QStringLiteral("HTTP %1").arg(end.status)
                                                : end.errorText);
        return;
    }
    if (!complete) {
        // Ended cleanly but short of the part's last byte: ask again for what is missing.
        _retryOrFail(i, QStringLiteral("short reply (%1 of %2 bytes)")
                            .arg(have)
                            .arg(part.end - part.start + 1));
        return;
    }
    part.done = true;
    ++_completed;
    const qint64 ms =
        part.startedAtMs >= 0 && _clock.isValid() ? elapsedMs() - part.startedAtMs : 0;
    const double mib = static_cast<double>(have) / kMiB;
    log(QStringLiteral("part %1 done (%2/%3) %4 MiB in %5ms = %6 MiB/s")
            .arg(i)
            .arg(_completed)
            .arg(_parts.size())
            .arg(mib, 0, 'f', 1)
            .arg(ms)
            .arg(ms < 1 ? 0.0 : mib / (static_cast<double>(ms) / 1000.0), 0, 'f', 1));
    if (_totalSize < 0) {
        _totalSize = _received;
        _parts[0].end = _received - 1;
    }
    _drain();
    _pumpParts();
    _checkComplete();
}

void MultipartDownload::_retryOrFail(int i, const QString& reason) {
    retryOrFail(_parts[static_cast<size_t>(i)].retries, _config.maxRetries, _config.backoffBaseMs,
                QStringLiteral("part %1").arg(i), reason, [this, i] { _startPart(i); });
}

void MultipartDownload::_checkComplete() {
    if (_finished) {
        return;
    }
    if (_totalSize != 0 && !(_totalSize > 0 && _head >= static_cast<int>(_parts.size()) &&
                             _writtenTotal >= _totalSize)) {
        return;
    }
    if (_completed != static_cast<int>(_parts.size()) || !_pending.empty()) {
        return;
    }
    _stallTimer.stop();
    succeed(QByteArray());
}

void MultipartDownload::markReplies(int code) {
    markAll(_parts, code);
}

void MultipartDownload::checkStalls() {
    if (_finished) {
        _stallTimer.stop();
        return;
    }
    const qint64 now = _now();
    for (size_t i = 0; i < _parts.size(); ++i) {
        Part& part = _parts[i];
        if (part.reply && part.rejected.isEmpty() &&
            now - part.lastDataMs > _config.stallTimeoutMs) {
            part.rejected = QStringLiteral("stalled for %1 ms").arg(now - part.lastDataMs);
            part.accepted = false;
            part.reply->abort();
            if (_finished) {
                return;
            }
        }
    }
}

void MultipartDownload::abortReplies() {
    releaseReplies(_parts);
}

void MultipartDownload::logSummary(bool ok, const QString& reason) const {
    const double seconds = _clock.isValid() ? static_cast<double>(_clock.elapsed()) / 1000.0 : 0;
    const double mib = static_cast<double>(_received) / kMiB;
    MultipartLog::log(
        QStringLiteral("[MPDL-TIMING m=%1] mode=MULTIPART ok=%2 bytes=%3 (%4) parallel=%5 "
                       "chunks=%6 retries=%7 peakbuf=%8 (%9) time=%10s rate=%11 MiB/s ttfb=%12ms "
                       "range=%13 %14")
            .arg(_movieId)
            .arg(ok ? 1 : 0)
            .arg(_received)
            .arg(mpHumanBytes(_received))
            .arg(_config.parallel)
            .arg(_chunks)
            .arg(_retriesTotal)
            .arg(_peakInFlight)
            .arg(mpHumanBytes(static_cast<qint64>(_peakInFlight) * _config.chunkSize))
            .arg(seconds, 0, 'f', 2)
            .arg(seconds > 0 ? mib / seconds : 0.0, 0, 'f', 1)
            .arg(_ttfbMs)
            .arg(_rangeMode ? QStringLiteral("yes") : QStringLiteral("no(single-stream)"))
            .arg(reason.isEmpty() ? QString() : QStringLiteral("reason=") + reason));
}

/*
 * Common ground of the download engines: the subclass sends requests and tracks its pieces, while
 * this code limits how far they run ahead, retries them, writes bytes through the delegate and
 * ends the download. An engine calls begin() once, starts pieces through pump(), and sorts out an
 * ended reply with replyEnd(), endedByMark() and retryOrFail(). The first ending sets _finished,
 * which stops the pump and pending retries. Success and failure hand the file to the delegate; a
 * shutdown or the destructor discards it.
 */
#include "app/transfer/ordereddownload.h"

#include "app/transfer/multipartlog.h"
#include "app/transfer/transferendings.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <utility>

QString mpHumanBytes(qint64 bytes) {
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MiB");
}

OrderedDownload::OrderedDownload(unsigned int movieId, const QUrl& url,
                                 QNetworkAccessManager* manager,
                                 MultipartDownloadDelegate* delegate, int parallel, int window,
                                 QObject* parent)
    : QObject(parent)
    , _movieId(movieId)
    , _url(url)
    , _manager(manager)
    , _delegate(delegate) {
    // Zero or less means twice the parallel count, and the window is at least that count so that
    // all request slots can be used: with parallel 8, window 0 gives 16 and window 3 gives 8.
    _effectiveWindow = window <= 0 ? 2 * parallel : window;
    _effectiveWindow = std::max(_effectiveWindow, parallel);
}

OrderedDownload::~OrderedDownload() {
    // The file is still held here only if no ending has passed it on.
    discardUnfinishedDownload(std::exchange(_file, nullptr));
}

// The ceiling doubles with each retry up to 30 s, and the wait is drawn at random from 1 ms to
// that ceiling so that pieces failing together do not return together. With base 500, n = 3 draws
// from 1 to 2000 ms; n = 7 would reach 32000 and is cut to 30000. The shift stops at 16 to limit
// the growth.
qint64 OrderedDownload::backoffMs(qint64 base, int n) {
    qint64 d = base << std::min(std::max(n - 1, 0), 16);
    if (d > 29999) {
        d = 30000;
    }
    d = std::max<qint64>(1, d);
    // The upper bound is exclusive, hence d + 1.
    return QRandomGenerator::global()->bounded(qint64(1), d + 1);
}

void OrderedDownload::log(const QString& message) const {
    MultipartLog::log(QStringLiteral("[%1 m=%2] ").arg(engineTag()).arg(_movieId) + message);
}

// False on a second call, so a repeated start has no effect on clocks or log.
bool OrderedDownload::begin(const QString& line) {
    if (_started) {
        return false;
    }
    _started = true;
    _clock.start();
    _progressClock.start();
    log(line);
    return true;
}

void OrderedDownload::noteFirstAnswer() {
    if (_ttfbMs < 0) {
        _ttfbMs = elapsedMs();
    }
}

QNetworkReply* OrderedDownload::sendGet(QNetworkRequest& request, bool allowHttp2) {
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, allowHttp2);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    applyTransferTimeout(request);
    QNetworkReply* reply = _manager->get(request);
    reply->setProperty("movieId", _movieId);
    // Certificate errors are left for the delegate to judge. With `this` as context,
    // releaseReply() can cut this connection too.
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        _delegate->mpSslErrors(_movieId, reply, errors);
    });
    return reply;
}

// Starts pieces from the front of _pending while slots and window allow. With head 4 and window
// 16, piece 19 starts and piece 20 waits. It does not raise _active itself, so startPiece must, or
// the parallel limit would not hold. A held piece needs another call once the head has moved.
void OrderedDownload::pump(int parallel, const char* piece,
                           const std::function<void(int)>& startPiece) {
    while (!_finished && _active < parallel && !_pending.empty()) {
        const int n = _pending.front();
        if (n >= _head + _effectiveWindow) {
            if (!_backpressureLogged) {
                log(QStringLiteral("backpressure engaged: holding %1 %2 (head=%3 window=%4)")
                        .arg(QLatin1String(piece))
                        .arg(n)
                        .arg(_head)
                        .arg(_effectiveWindow));
                _backpressureLogged = true;
            }
            return;
        }
        _pending.pop_front();
        startPiece(n);
    }
}

OrderedDownload::ReplyEnd OrderedDownload::replyEnd(QNetworkReply* reply) {
    ReplyEnd end;
    end.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    end.error = reply->error() != QNetworkReply::NoError;
    end.errorText = transferErrorText(reply);
    end.manualAbort = reply->property("manualAbort").toInt();
    end.resubmit = reply->property("resubmit").toInt() == 1;
    // Kept for the final failure text; a reply that ended without an error leaves the earlier
    // reason in place.
    if (end.error) {
        _lastReplyReason = transferFailureReason(reply);
    }
    // Another try meets the same certificate, the same unknown name, the same closed port.
    const QNetworkReply::NetworkError error = reply->error();
    _lastEndLasts = error == QNetworkReply::SslHandshakeFailedError ||
                    error == QNetworkReply::HostNotFoundError ||
                    error == QNetworkReply::ConnectionRefusedError;
    return end;
}

// True means the download has ended here and the caller must not retry the piece. A shutdown ends
// it without calling the delegate.
bool OrderedDownload::endedByMark(const ReplyEnd& end, const QString& what) {
    if (end.manualAbort == DownloadAbortShutdown) {
        _finished = true;
        abortReplies();
        return true;
    }
    if (end.manualAbort == DownloadAbortAuthentication || end.resubmit) {
        log(QStringLiteral("%1 auth/resubmit (manualAbort=%2 resubmit=%3)")
                .arg(what)
                .arg(end.manualAbort)
                .arg(end.resubmit ? 1 : 0));
        fail(end.manualAbort, end.resubmit, end.errorText);
        return true;
    }
    if (end.manualAbort == DownloadAbortUser) {
        fail(DownloadAbortUser, false, end.errorText);
        return true;
    }
    return false;
}

// `retries` is the piece's own counter, raised here. With maxRetries 4 a piece gets its first try
// and four more.
void OrderedDownload::retryOrFail(int& retries, int maxRetries, qint64 backoffBaseMs,
                                  const QString& what, const QString& reason,
                                  std::function<void()> restart) {
    if (retries < maxRetries && !_lastEndLasts) {
        ++retries;
        ++_retriesTotal;
        const qint64 delay = backoffMs(backoffBaseMs, retries);
        log(QStringLiteral("%1 retry %2 in %3ms (%4)")
                .arg(what)
                .arg(retries)
                .arg(delay)
                .arg(reason));
        _delegate->mpRetrying(_movieId, retries, maxRetries);
        QTimer::singleShot(static_cast<int>(delay), this, [this, restart = std::move(restart)] {
            // The download may have ended during the wait.
            if (!_finished) {
                restart();
            }
        });
        return;
    }
    // A lasting error gives up early, so the count told is the retries really made: 0 if the first
    // try met a closed port.
    const int tried = _lastEndLasts ? retries : maxRetries;
    _failureReason =
        afterRetries(_lastReplyReason.isEmpty() ? QStringLiteral("the server's replies fell short")
                                                : _lastReplyReason,
                     tried);
    fail(0, false,
         QStringLiteral("%1 failed after %2 retries: %3").arg(what).arg(tried).arg(reason));
}

// Writes in steps: length 10 with step 4 gives 4, 4 and 2 bytes. `step` must be above zero or the
// loop would not advance. False means fail() has already run.
bool OrderedDownload::writeOrdered(const char* data, qint64 length, qint64 step) {
    for (qint64 at = 0; at < length; at += step) {
        const qint64 n = std::min(step, length - at);
        if (_delegate->mpWriteOrdered(_movieId, _file, data + at, n) < 0) {
            _failureReason = fileWriteFailureReason(_file);
            fail(0, false, QStringLiteral("write failed"));
            return false;
        }
        _writtenTotal += n;
    }
    return true;
}

bool OrderedDownload::ensureFileOpen(const QByteArray& contentDisposition) {
    if (_file) {
        return true;
    }
    _file = _delegate->mpOpenOutputFile(_movieId, contentDisposition);
    if (!_file) {
        _failureReason = QStringLiteral("the file could not be made");
        fail(0, false, QStringLiteral("could not open output file"));
        return false;
    }
    return true;
}

void OrderedDownload::emitProgress(bool force) {
    // An unforced call can end the download here, so callers should check _finished afterwards.
    // The forced one from succeed() skips the question.
    if (!force && _delegate->mpAbortRequested(_movieId)) {
        abort(DownloadAbortUser);
        return;
    }
    if (force || !_progressClock.isValid() || _progressClock.elapsed() > 99) {
        _progressClock.restart();
        _delegate->mpProgress(_movieId, _received, progressTotal());
    }
}

void OrderedDownload::succeed(const QByteArray& contentDisposition) {
    // A download without any bytes may not have opened its file yet.
    if (!_file && !ensureFileOpen(contentDisposition)) {
        return;
    }
    _finished = true;
    emitProgress(true);
    logSummary(true, QString());
    QFile* file = _file;
    // Given up before the delegate is called, so the destructor cannot discard a file that now
    // belongs to the delegate.
    _file = nullptr;
    _delegate->mpFinished(_movieId, file);
}

void OrderedDownload::fail(int code, bool resubmit, const QString& message) {
    if (_finished) {
        return;
    }
    // Set before abortReplies(), since aborting a reply can emit its finished signal at once and
    // lead back here.
    _finished = true;
    if (_failureReason.isEmpty() && 0 == code) {
        _failureReason = _lastReplyReason;
    }
    logSummary(false, message.isEmpty() ? QStringLiteral("manualAbort=%1").arg(code) : message);
    abortReplies();
    QFile* file = _file;
    _file = nullptr;
    _delegate->mpFailed(_movieId, file, code, resubmit, message);
}

void OrderedDownload::abort(int code) {
    if (_finished) {
        return;
    }
    log(QStringLiteral("abort code=%1").arg(code));
    // Marked before any reply is aborted, so that handlers see the code as the cause.
    markReplies(code);
    if (code == DownloadAbortShutdown) {
        _finished = true;
        abortReplies();
        discardUnfinishedDownload(std::exchange(_file, nullptr));
    } else if (code == DownloadAbortUser) {
        fail(DownloadAbortUser, false, QStringLiteral("aborted"));
    } else {
        fail(code, false, QString());
    }
}

void OrderedDownload::releaseReply(QNetworkReply* reply) {
    // Disconnected first because abort() emits finished synchronously; deletion is deferred as
    // this may run inside one of the reply's signals.
    reply->disconnect(this);
    if (!reply->isFinished()) {
        reply->abort();
    }
    reply->deleteLater();
}

#pragma once

#include "app/transfer/downloadengine.h"
#include "app/transfer/transferendings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLatin1String>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

class QFile;
class QNetworkAccessManager;
class QNetworkRequest;

//! n bytes as "16.0 MiB".
QString mpHumanBytes(qint64 bytes);

//! What the HTTP download engines that fetch a file in numbered pieces share: the output file
//! and the delegate's calls, the queue of pieces with its window beyond the piece written next,
//! the way a piece's reply ends (the abort marks of the controller), retries with their delay,
//! progress and the end of the download. The pieces themselves (byte ranges, stream segments)
//! are the subclass's.
class OrderedDownload : public QObject, public DownloadEngine {
public:
    ~OrderedDownload() override;

    unsigned int movieId() const override { return _movieId; }
    void abort(int code) override;
    QObject* asQObject() override { return this; }
    QString failureReason() const override { return _failureReason; }

    //! The delay before retry n (n >= 1): uniformly 1 to min(base << (n - 1), 30000) ms.
    static qint64 backoffMs(qint64 base, int n);

protected:
    //! At most `parallel` pieces in flight, none `window` (0: twice `parallel`, never fewer than
    //! `parallel`) or more beyond the one written next.
    OrderedDownload(unsigned int movieId, const QUrl& url, QNetworkAccessManager* manager,
                    MultipartDownloadDelegate* delegate, int parallel, int window, QObject* parent);

    //! The tag of the log lines ("[tag m=id] ").
    virtual QLatin1String engineTag() const = 0;
    //! The total passed with progress reports (-1 unknown).
    virtual qint64 progressTotal() const = 0;
    //! Tears every piece's request down, without any report.
    virtual void abortReplies() = 0;
    //! Marks every live reply with the abort code (the mark the controller sets).
    virtual void markReplies(int code) = 0;
    //! The one summary line of a download that ended.
    virtual void logSummary(bool ok, const QString& reason) const = 0;

    void log(const QString& message) const;
    //! False when the download has started already; else starts the clocks and logs `line`.
    bool begin(const QString& line);
    //! The time to the first answer, taken once.
    void noteFirstAnswer();
    qint64 elapsedMs() const { return _clock.isValid() ? _clock.elapsed() : 0; }

    //! Sends the GET: HTTP/2 as allowed, redirects that are no less safe followed, the time-out
    //! without progress, the movie id on the reply and its TLS errors to the delegate.
    QNetworkReply* sendGet(QNetworkRequest& request, bool allowHttp2);

    //! Starts queued pieces through `startPiece` while fewer than `parallel` are in flight, up
    //! to the window's end; a held piece (a "part" or a "segment") is logged once.
    void pump(int parallel, const char* piece, const std::function<void(int)>& startPiece);

    //! How a piece's reply ended.
    struct ReplyEnd {
        int status = 0;
        bool error = false;
        QString errorText;
        int manualAbort = 0;
        bool resubmit = false;
    };
    //! How the reply ended; a failed one's reason for a person is kept for the download's end.
    ReplyEnd replyEnd(QNetworkReply* reply);
    //! True when the controller's mark on the reply ended the download: code 3 silently, code 1
    //! or a resubmit and code 2 as failures. `what` names the piece ("part 3").
    bool endedByMark(const ReplyEnd& end, const QString& what);
    //! Another try of a piece after the back-off delay through `restart`, or, once `retries`
    //! has reached `maxRetries` or the last reply's failure cannot pass, the end of the download.
    void retryOrFail(int& retries, int maxRetries, qint64 backoffBaseMs, const QString& what,
                     const QString& reason, std::function<void()> restart);

    //! The file's next bytes to the delegate, at most `step` at a time; false (and the download
    //! failed) when the delegate refuses them.
    bool writeOrdered(const char* data, qint64 length, qint64 step);
    //! The output file, asked of the delegate once; false (and the download failed) without.
    bool ensureFileOpen(const QByteArray& contentDisposition);
    //! The abort poll, then a progress report at most every 100 ms (always when forced).
    void emitProgress(bool force);
    //! The successful end: the last progress, the summary and the file to the delegate.
    void succeed(const QByteArray& contentDisposition);
    void fail(int code, bool resubmit, const QString& message);
    template <class Pieces>
    static void markAll(Pieces& pieces, int code) {
        for (auto& piece : pieces) {
            if (piece.reply) {
                piece.reply->setProperty("manualAbort", code);
            }
        }
    }
    //! Tears the pieces' replies down and empties the queue.
    template <class Pieces>
    void releaseReplies(Pieces& pieces) {
        for (auto& piece : pieces) {
            if (QNetworkReply* reply = piece.reply) {
                piece.reply = nullptr;
                releaseReply(reply);
            }
        }
        _pending.clear();
        _active = 0;
    }

    //! Disconnects, aborts (when still running) and deletes one reply later.
    void releaseReply(QNetworkReply* reply);

    unsigned int _movieId;
    QUrl _url;
    QNetworkAccessManager* _manager;
    MultipartDownloadDelegate* _delegate;
    QFile* _file = nullptr;
    bool _started = false;
    bool _finished = false;
    //! The last failed reply's reason for a person, and the download's once it failed.
    QString _lastReplyReason;
    QString _failureReason;
    //! The last reply ended in a failure another try cannot change (a refused certificate, an
    //! unknown host, a refused connection): no retry follows.
    bool _lastEndLasts = false;
    std::deque<int> _pending;
    int _head = 0;
    qint64 _writtenTotal = 0;
    int _active = 0;
    int _completed = 0;
    qint64 _received = 0;
    int _effectiveWindow = 0;
    QElapsedTimer _progressClock;
    QElapsedTimer _clock;
    qint64 _ttfbMs = -1;
    int _retriesTotal = 0;
    int _peakInFlight = 0;

private:
    bool _backpressureLogged = false;
};

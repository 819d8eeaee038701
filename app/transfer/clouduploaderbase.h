#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// One cloud upload back end: it sends one local file to one storage service and ends every upload
// that start() began with exactly one of uploadFinished, uploadFailed or uploadCancelled.
class QFile;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

//! Runs fn after ms milliseconds unless context is destroyed first. Back ends wait out their
//! retry delays through one of these so that tests can run the waits at once.
using RetryScheduler = std::function<void(int ms, QObject* context, std::function<void()> fn)>;

//! The scheduler on Qt's timers.
RetryScheduler realRetryScheduler();

//! The HTTP status of a finished reply; 0 when no status arrived.
int httpStatusOf(QNetworkReply* reply);

class CloudUploaderBase : public QObject {
    Q_OBJECT
public:
    explicit CloudUploaderBase(QObject* parent);

    virtual void setResumableUrl(const QUrl& url) = 0;
    virtual void setFilePath(const QString& path) = 0;
    virtual void setChunkSize(qint64 bytes) = 0;
    virtual void setMaxRetries(int retries) = 0;
    virtual bool start() = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const;
    virtual bool isCancelled() const;
    virtual qint64 totalBytes() const = 0;
    virtual qint64 uploadedBytes() const;
    virtual int totalChunks() const = 0;
    virtual int completedChunks() const;
    void setRetryScheduler(RetryScheduler scheduler) { retryScheduler = std::move(scheduler); }

signals:
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void chunkCompleted(int chunkNumber, int totalChunks);
    void uploadFinished();
    void uploadFailed(const QString& errorMessage);
    void uploadCancelled();

protected:
    //! Ends the upload as failed, once: logs the message under the back end's tag, closes `file`
    //! when given and emits `uploadFailed`. Nothing happens when the upload has already ended.
    void fail(const char* tag, QIODevice* file, const QString& message);
    //! Counts what the request of piece `key` reports sent (`sentSoFar` holds its last report)
    //! into `bytesUploaded` and emits `uploadProgress` of `total`; a report that adds nothing is
    //! dropped.
    void countSent(QHash<int, qint64>& sentSoFar, int key, qint64 sent, qint64 total);
    //! Follows the request of part `key`: what it sends counted through `countSent`, then
    //! `finished` and the reply released.
    void followPart(QNetworkReply* reply, QHash<int, qint64>& sentSoFar, int key, qint64 total,
                    std::function<void()> finished);
    //! Marks a running upload cancelled; false when none runs or it is cancelled already.
    bool markCancelled();
    //! The upload no longer runs; true the first time it ends (the caller then sends the one
    //! ending signal), false when it had ended already.
    bool endOnce();
    //! Ends the upload as finished, once: closes `file` when given, emits `uploadFinished`.
    void finishUpload(QIODevice* file);
    //! Ends an upload sent in one request as finished, once: one chunk of `total` bytes done,
    //! then `chunkCompleted`, `uploadProgress` and `uploadFinished`.
    void finishWhole(qint64 total);
    //! Ends the upload as cancelled, once: emits `uploadCancelled`.
    void endCancelled();
    //! Opens `path` for reading in place of `file` (owned by this back end); false, with `file`
    //! null and the reason logged under `tag`, when it cannot be opened or is empty.
    bool openSource(const char* tag, QFile*& file, const QString& path);

    QNetworkAccessManager* network; //!< the back end's own manager
    RetryScheduler retryScheduler;

    // The state every back end shares; `mutex` guards it.
    mutable QMutex mutex;
    bool running = false;
    bool cancelled = false;
    bool failed = false;
    bool ended = false;       //!< an ending signal went out
    qint64 bytesUploaded = 0; //!< bytes the service has confirmed
    int chunksDone = 0;       //!< chunks, blocks or parts the service has confirmed
};

//! Runs work on a pool thread, then done with its result on context's thread; done never runs
//! once context is destroyed. Back ends hash file windows through this, off the GUI thread.
void runOnPool(QObject* context, std::function<QByteArray()> work,
               std::function<void(const QByteArray&)> done);

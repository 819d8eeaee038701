/*
 * Keeps the progress counts and state flags of an upload and decides which of its possible endings
 * wins. The ending methods compete for the ended flag under the mutex, and the winner emits its
 * signal after the lock is released. Replies for parts run through followPart into countSent,
 * which merges the running count of each request into one total. The free functions tie timers and
 * pool work to a context object.
 */
#include "app/transfer/clouduploaderbase.h"

#include "app/transfer/multipartlog.h"

#include <QFile>
#include <QFutureWatcher>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <memory>

int httpStatusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

RetryScheduler realRetryScheduler() {
    return [](int ms, QObject* context, std::function<void()> fn) {
        QTimer::singleShot(ms, context, std::move(fn));
    };
}

void runOnPool(QObject* context, std::function<QByteArray()> work,
               std::function<void(const QByteArray&)> done) {
    // QPromise can only be moved; the shared pointer makes the pool's function copyable and keeps
    // the promise alive after this function has returned.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    // The watcher is the context's child: destroying the context drops the pending done.
    auto* watcher = new QFutureWatcher<QByteArray>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         // A future that finished without a result gives done an empty array
                         // instead of a read of a missing result.
                         const QByteArray result =
                             watcher->future().resultCount() ? watcher->result() : QByteArray();
                         watcher->deleteLater();
                         done(result);
                     });
    // Set after the connection is made, so that work which ends quickly cannot finish unheard.
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

CloudUploaderBase::CloudUploaderBase(QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , retryScheduler(realRetryScheduler()) {}

void CloudUploaderBase::fail(const char* tag, QIODevice* file, const QString& message) {
    {
        // The lock covers the flags only. The mutex is not recursive, so a slot that calls
        // isRunning() during the signal below would deadlock if it were still held.
        QMutexLocker lock(&mutex);
        if (failed || ended) {
            return;
        }
        failed = true;
        running = false;
        ended = true;
    }
    MultipartLog::Stream(tag) << "Upload failed:" << message;
    if (file) {
        file->close();
    }
    emit uploadFailed(message);
}

void CloudUploaderBase::countSent(QHash<int, qint64>& sentSoFar, int key, qint64 sent,
                                  qint64 total) {
    // Reports are running totals for one request: 100 and then 250 for the same key add 100 and
    // then 150. If that key is sent again and counts from zero, nothing is added until it passes
    // 250.
    const qint64 delta = sent - sentSoFar.value(key, 0);
    if (delta <= 0) {
        return;
    }
    sentSoFar[key] = sent;
    qint64 now;
    {
        QMutexLocker lock(&mutex);
        now = bytesUploaded += delta;
    }
    emit uploadProgress(now, total);
}

void CloudUploaderBase::followPart(QNetworkReply* reply, QHash<int, qint64>& sentSoFar, int key,
                                   qint64 total, std::function<void()> finished) {
    // The hash is captured by reference and has to outlive the reply's signals.
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, &sentSoFar, key, total](qint64 sent, qint64) {
                countSent(sentSoFar, key, sent, total);
            });
    connect(reply, &QNetworkReply::finished, this, [reply, finished = std::move(finished)] {
        // Runs before the release, so the callback can still read the reply's status and body.
        finished();
        reply->deleteLater();
    });
}

bool CloudUploaderBase::markCancelled() {
    QMutexLocker lock(&mutex);
    if (!running || cancelled) {
        return false;
    }
    // Only the flag changes here. The upload still counts as running until one of the ending
    // methods is called.
    cancelled = true;
    return true;
}

bool CloudUploaderBase::endOnce() {
    QMutexLocker lock(&mutex);
    running = false;
    if (ended) {
        return false;
    }
    ended = true;
    return true;
}

void CloudUploaderBase::finishUpload(QIODevice* file) {
    if (!endOnce()) {
        return;
    }
    if (file) {
        file->close();
    }
    emit uploadFinished();
}

void CloudUploaderBase::finishWhole(qint64 total) {
    {
        // The counts are final before any signal goes out, so a slot that asks for them sees one
        // chunk and the full size.
        QMutexLocker lock(&mutex);
        chunksDone = 1;
        bytesUploaded = total;
    }
    if (!endOnce()) {
        return;
    }
    emit chunkCompleted(1, 1);
    emit uploadProgress(total, total);
    emit uploadFinished();
}

void CloudUploaderBase::endCancelled() {
    if (endOnce()) {
        emit uploadCancelled();
    }
}

bool CloudUploaderBase::openSource(const char* tag, QFile*& file, const QString& path) {
    // The earlier file is deleted first, so the pointer passed in must be null or a file that is
    // still alive.
    delete file;
    file = new QFile(path, this);
    const bool opened = file->open(QIODevice::ReadOnly);
    if (opened && file->size() > 0) {
        return true;
    }
    if (opened) {
        MultipartLog::Stream(tag) << "File is empty";
    } else {
        MultipartLog::Stream(tag) << "Cannot open file:" << path;
    }
    delete file;
    file = nullptr;
    return false;
}

bool CloudUploaderBase::isRunning() const {
    QMutexLocker lock(&mutex);
    return running;
}

bool CloudUploaderBase::isCancelled() const {
    QMutexLocker lock(&mutex);
    return cancelled;
}

qint64 CloudUploaderBase::uploadedBytes() const {
    QMutexLocker lock(&mutex);
    return bytesUploaded;
}

int CloudUploaderBase::completedChunks() const {
    QMutexLocker lock(&mutex);
    return chunksDone;
}

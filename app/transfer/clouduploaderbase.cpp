#include "app/transfer/clouduploaderbase.h"

#include "app/transfer/multipartlog.h"

#include <QFutureWatcher>
#include <QIODevice>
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
    auto promise = std::make_shared<QPromise<QByteArray>>();
    // The watcher is the context's child: destroying the context drops the pending done.
    auto* watcher = new QFutureWatcher<QByteArray>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         const QByteArray result =
                             watcher->future().resultCount() ? watcher->result() : QByteArray();
                         watcher->deleteLater();
                         done(result);
                     });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

void CloudUploaderBase::fail(const char* tag, QIODevice* file, const QString& message) {
    {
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

#include "app/transfer/clouduploaderbase.h"

#include "app/transfer/multipartlog.h"

#include <QIODevice>
#include <QNetworkReply>
#include <QTimer>

int httpStatusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

RetryScheduler realRetryScheduler() {
    return [](int ms, QObject* context, std::function<void()> fn) {
        QTimer::singleShot(ms, context, std::move(fn));
    };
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

#pragma once
// The fake transport of the application's fuzz targets: a manager that answers every request
// in the process, with the status, headers and body its `answer` gives, finishing on the next
// delivery of posted events. Nothing leaves the process.
#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace fuzzing {

//! What one request is answered with.
struct Answer {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

//! A finished reply of `answer`, finishing through a posted event.
class ServedReply : public QNetworkReply {
public:
    ServedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                Answer answer, QObject* parent)
        : QNetworkReply(parent)
        , _answer(std::move(answer)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isFinished()) {
                    return;
                }
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, _answer.status);
                for (const auto& [name, value] : _answer.headers) {
                    setRawHeader(name, value);
                }
                setHeader(QNetworkRequest::ContentLengthHeader, _answer.body.size());
                if (_answer.status >= 400) {
                    setError(ProtocolInvalidOperationError, QStringLiteral("refused"));
                }
                emit metaDataChanged();
                emit readyRead();
                setFinished(true);
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {
        if (isFinished()) {
            return;
        }
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        setFinished(true);
        emit errorOccurred(OperationCanceledError);
        emit finished();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return _answer.body.size() - _at + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, _answer.body.size() - _at);
        if (n <= 0) {
            return isFinished() ? -1 : 0;
        }
        std::memcpy(data, _answer.body.constData() + _at, static_cast<size_t>(n));
        _at += n;
        return n;
    }

private:
    Answer _answer;
    qint64 _at = 0;
};

//! Answers the n-th request (from 0) with `answer(n, request)`.
class ServingManager : public QNetworkAccessManager {
public:
    std::function<Answer(int, const QNetworkRequest&)> answer;
    int requests = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice*) override {
        return new ServedReply(operation, request, answer(requests++, request), this);
    }
};

//! Delivers posted events until `done` holds or `rounds` deliveries have gone by.
inline void deliverUntil(const std::function<bool()>& done, int rounds) {
    for (int round = 0; round < rounds && !done(); ++round) {
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace fuzzing

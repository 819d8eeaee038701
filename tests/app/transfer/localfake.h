#pragma once

// The local storage fakes (Python programs in tests/fakes), each on a port of its own, and the
// event-loop wait the upload tests share.

#include "app/transfer/clouduploaderbase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace transfertest {

inline QString python() {
    // Debian's interpreter carries Debian's botocore.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

inline QString fakeScript(const char* name) {
    return QStringLiteral(MIRELO_FAKES_DIR "/") + QLatin1String(name);
}

//! Runs the event loop until done() holds, for at most a minute.
inline void waitUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
}

//! Sends every request to the local fake, keeping the Host header that the signature covers.
class RoutingManager : public QNetworkAccessManager {
public:
    explicit RoutingManager(const QString& endpoint)
        : port(QUrl(endpoint).port()) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* body) override {
        QNetworkRequest routed(request);
        QUrl url = request.url();
        if (!routed.hasRawHeader("Host")) {
            routed.setRawHeader("Host", url.host().toUtf8());
        }
        url.setScheme("http");
        url.setHost("127.0.0.1");
        url.setPort(port);
        routed.setUrl(url);
        return QNetworkAccessManager::createRequest(op, routed, body);
    }

private:
    int port;
};

struct LocalFake {
    QProcess process;
    QString endpoint; // empty when the fake did not come up

    LocalFake(const char* script, const QStringList& args) {
        process.start(python(), QStringList{fakeScript(script)} + args);
        if (!process.waitForReadyRead(15000))
            return;
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            endpoint = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(line.mid(5)));
    }
    ~LocalFake() {
        process.kill();
        process.waitForFinished(5000);
    }
    static QByteArray request(const QByteArray& verb, const QUrl& url) {
        QNetworkAccessManager nam;
        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
        QNetworkReply* reply = nam.sendCustomRequest(req, verb, QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return reply->readAll();
    }
    QJsonObject state() const {
        return QJsonDocument::fromJson(request("GET", QUrl(endpoint + QStringLiteral("/__state"))))
            .object();
    }
};

//! Starts the upload and gives its one outcome: "finished", "cancelled", "failed:<message>",
//! "refused" when start() refused, or every outcome joined by " + " when there was more than one.
inline QString outcome(CloudUploaderBase& up, const std::function<void()>& afterStart = {}) {
    QStringList seen;
    QObject::connect(&up, &CloudUploaderBase::uploadFinished,
                     [&] { seen << QStringLiteral("finished"); });
    QObject::connect(&up, &CloudUploaderBase::uploadCancelled,
                     [&] { seen << QStringLiteral("cancelled"); });
    QObject::connect(&up, &CloudUploaderBase::uploadFailed,
                     [&](const QString& m) { seen << QStringLiteral("failed:") + m; });
    if (!up.start())
        return QStringLiteral("refused");
    if (afterStart)
        afterStart();
    waitUntil([&] { return !seen.isEmpty(); });
    QCoreApplication::processEvents(); // a second outcome would show here
    QObject::disconnect(&up, nullptr, nullptr, nullptr);
    return seen.join(QStringLiteral(" + "));
}

//! Bytes that show a misplaced or repeated block.
inline QByteArray patterned(qint64 size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 4096) & 0xff);
    return data;
}

} // namespace transfertest

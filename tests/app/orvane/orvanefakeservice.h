#pragma once

// The strict local tracking service (tests/fakes/orvanefake.py) in a process of its own: the
// world it serves, its transcript, its stdin commands; and tinyproxy with a password.

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <fstream>
#include <functional>
#include <string>

namespace orvanetest {

//! Runs the event loop until done() holds, for at most `ms`; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

//! Runs the event loop for `ms`.
inline void spin(int ms) {
    waitFor([] { return false; }, ms);
}

class FakeOrvaneService {
public:
    explicit FakeOrvaneService(const QJsonObject& world) {
        const std::string worldPath = (dir / "world.json").string();
        std::ofstream(worldPath) << QJsonDocument(world).toJson().toStdString();
        transcript = QString::fromStdString((dir / "transcript.jsonl").string());
        process.start("/usr/bin/python3",
                      {MIRELO_TRACKING_SERVICE_FAKE, "--world", QString::fromStdString(worldPath),
                       "--transcript", transcript});
        process.waitForStarted();
        while ((0 == port || 0 == storagePort) && process.waitForReadyRead(15000)) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port = line.mid(5).toInt();
                } else if (line.startsWith("STORAGE ")) {
                    storagePort = line.mid(8).toInt();
                }
            }
        }
    }
    ~FakeOrvaneService() {
        process.closeWriteChannel();
        process.kill();
        process.waitForFinished(3000);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    //! One stdin command; waits until the fake has carried it out.
    void command(const QString& line) {
        const int before = entries("command").size();
        process.write(line.toUtf8() + "\n");
        process.waitForBytesWritten(1000);
        waitFor([&] { return entries("command").size() > before; }, 5000);
    }

    QList<QJsonObject> entries(const QString& kind = "http") const {
        QList<QJsonObject> found;
        QFile file(transcript);
        if (!file.open(QIODevice::ReadOnly)) {
            return found;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (!entry.isEmpty() && (kind.isEmpty() || entry.value("kind").toString() == kind)) {
                found.append(entry);
            }
        }
        return found;
    }
    //! The requests whose "METHOD PATH" starts with the text.
    QList<QJsonObject> requests(const QString& start) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : entries()) {
            if ((entry.value("method").toString() + " " + entry.value("path").toString())
                    .startsWith(start)) {
                found.append(entry);
            }
        }
        return found;
    }
    //! The expressions of every operation sent to "/api", in order.
    QStringList expressions() const {
        QStringList found;
        for (const QJsonObject& entry : requests("POST /api")) {
            const QJsonArray operations =
                QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).array();
            for (const QJsonValue& operation : operations) {
                found << operation.toObject().value("expression").toString();
            }
        }
        return found;
    }
    //! Every entry the fake refused, as text; empty when all kept the rules.
    QString deviations() const {
        QString text;
        for (const QJsonObject& entry : entries(QString())) {
            if (entry.contains("error")) {
                text +=
                    QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)) + "\n";
            }
        }
        return text;
    }

    mirelo::test::TempDir dir;
    QString transcript;
    QProcess process;
    int port = 0;
    int storagePort = 0;
};

//! A world user with its API key.
inline QJsonObject user(const QString& id, const QString& name, const QString& key) {
    return QJsonObject{{"id", id},
                       {"username", name},
                       {"api_key", key},
                       {"first_name", "Ann"},
                       {"last_name", "Lee"}};
}

//! tinyproxy on a free port of 127.0.0.1 with the user name "proxyuser" and password
//! "proxypass".
class TinyProxy {
public:
    TinyProxy() {
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        const std::string config = (dir / "tinyproxy.conf").string();
        std::ofstream(config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\n"
                              << "MaxClients 10\nAllow 127.0.0.1\nBasicAuth proxyuser proxypass\n";
        process.start("/usr/bin/tinyproxy", {"-d", "-c", QString::fromStdString(config)});
        process.waitForStarted();
        waitFor(
            [this] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
                return socket.waitForConnected(100);
            },
            5000);
    }
    ~TinyProxy() {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    mirelo::test::TempDir dir;
    QProcess process;
    int port = 0;
};

} // namespace orvanetest

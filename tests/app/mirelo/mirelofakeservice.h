#pragma once

// The strict local asset service (tests/fakes/mirelofake.py) in a process of its own: the world
// it serves, its transcript, its stdin commands.

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <fstream>
#include <functional>
#include <string>

namespace mirelotest {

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

class FakeMireloService {
public:
    //! certificates: the socket (and with `https` the REST side too) speaks TLS with them.
    explicit FakeMireloService(const QJsonObject& world,
                               const mirelo::test::TestCertificates* certificates = nullptr,
                               bool https = false) {
        const std::string worldPath = (dir / "world.json").string();
        std::ofstream(worldPath) << QJsonDocument(world).toJson().toStdString();
        transcript = QString::fromStdString((dir / "transcript.jsonl").string());
        QStringList arguments{MIRELO_ASSET_SERVICE_FAKE, "--world",
                              QString::fromStdString(worldPath), "--transcript", transcript};
        if (certificates) {
            const std::string cert = (dir / "server.pem").string();
            const std::string key = (dir / "server.key").string();
            std::ofstream(cert) << certificates->serverCertificate().toPem().toStdString();
            std::ofstream(key) << certificates->serverKey().toPem().toStdString();
            arguments << "--cert" << QString::fromStdString(cert) << "--key"
                      << QString::fromStdString(key);
            if (https) {
                arguments << "--https";
            }
        }
        process.start("/usr/bin/python3", arguments);
        process.waitForStarted();
        const int lines = certificates ? 2 : 1;
        for (int read = 0; read < lines && process.waitForReadyRead(15000);) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port = line.mid(5).toInt();
                    ++read;
                } else if (line.startsWith("WSS ")) {
                    wssPort = line.mid(4).toInt();
                    ++read;
                }
            }
        }
        scheme = https ? "https" : "http";
    }
    ~FakeMireloService() {
        process.closeWriteChannel();
        process.kill();
        process.waitForFinished(3000);
    }

    QString baseUrl() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port); }

    //! One stdin command; waits until the fake has carried it out.
    void command(const QString& line) {
        const int before = entries("command").size();
        process.write(line.toUtf8() + "\n");
        process.waitForBytesWritten(1000);
        waitFor([&] { return entries("command").size() > before; }, 5000);
    }

    //! The transcript's entries of a kind ("http", "handshake", "frame", ...), in order.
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
    QByteArray transcriptText() const {
        QFile file(transcript);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    mirelo::test::TempDir dir;
    QString transcript;
    QProcess process;
    QString scheme;
    int port = 0;
    int wssPort = 0;
};

//! An account of the fake's world.
inline QJsonObject account(const QString& email, const QString& password, const QString& token,
                           const QString& appId = "APP-1") {
    return QJsonObject{
        {"email", email},      {"password", password}, {"id", "U-" + email.section('@', 0, 0)},
        {"app_id", appId},     {"token", token},       {"system_domain_id", "D-1"},
        {"first_name", "Ann"}, {"last_name", "Lee"}};
}

} // namespace mirelotest

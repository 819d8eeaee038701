#pragma once

// The strict local Flow site (tests/fakes/flowfake.py) in a process of its own: the world it
// serves, its transcript, its stdin commands.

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

namespace flowtest {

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

class FlowFakeSite {
public:
    FlowFakeSite(const QJsonObject& world, const mirelo::test::TestCertificates& certificates) {
        const std::string worldPath = (dir / "world.json").string();
        std::ofstream(worldPath) << QJsonDocument(world).toJson().toStdString();
        transcript = QString::fromStdString((dir / "transcript.jsonl").string());
        const std::string cert = (dir / "server.pem").string();
        const std::string key = (dir / "server.key").string();
        std::ofstream(cert) << certificates.serverCertificate().toPem().toStdString();
        std::ofstream(key) << certificates.serverKey().toPem().toStdString();
        process.start("/usr/bin/python3",
                      {MIRELO_FLOW_FAKE, "--world", QString::fromStdString(worldPath),
                       "--transcript", transcript, "--cert", QString::fromStdString(cert), "--key",
                       QString::fromStdString(key)});
        process.waitForStarted();
        while (0 == port && process.waitForReadyRead(15000)) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port = line.mid(5).toInt();
                }
            }
        }
    }
    ~FlowFakeSite() {
        process.closeWriteChannel();
        process.kill();
        process.waitForFinished(3000);
    }

    QString siteUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(port); }
    QString apiUrl() const { return siteUrl() + "/api3/json"; }

    //! One stdin command; waits for the fake's "OK".
    void command(const QString& line) {
        process.write(line.toUtf8() + "\n");
        process.waitForBytesWritten(1000);
        waitFor([&] { return process.canReadLine(); }, 5000);
        process.readLine();
    }

    //! The transcript's entries, in order.
    QList<QJsonObject> entries() const {
        QList<QJsonObject> found;
        QFile file(transcript);
        if (!file.open(QIODevice::ReadOnly)) {
            return found;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (!entry.isEmpty()) {
                found.append(entry);
            }
        }
        return found;
    }
    //! The request bodies of one JSON-RPC method, in order.
    QList<QJsonObject> calls(const QString& method) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : entries()) {
            if (entry.value("rpc").toString() == method) {
                found.append(
                    QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object());
            }
        }
        return found;
    }
    //! Every entry the fake refused, as text; empty when all kept the rules.
    QString deviations() const {
        QString text;
        for (const QJsonObject& entry : entries()) {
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
    int port = 0;
};

} // namespace flowtest

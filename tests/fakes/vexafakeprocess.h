#pragma once

// The local sync-session server (tests/fakes/vexafake.py, named by MIRELO_VEXA_FAKE) in a
// process of its own: on one port of both loopback addresses, its transcript in a folder of
// its own, its commands written to its stdin.

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QUrlQuery>

#include <fstream>
#include <string>

namespace mirelo::test {

class VexaFakeProcess {
public:
    explicit VexaFakeProcess(const TestCertificates& certificates) {
        transcriptPath = QString::fromStdString((dir / "transcript.jsonl").string());
        const std::string cert = (dir / "server.pem").string();
        const std::string key = (dir / "server.key").string();
        std::ofstream(cert) << certificates.serverCertificate().toPem().toStdString();
        std::ofstream(key) << certificates.serverKey().toPem().toStdString();
        process.start("/usr/bin/python3",
                      {MIRELO_VEXA_FAKE, "--transcript", transcriptPath, "--cert",
                       QString::fromStdString(cert), "--key", QString::fromStdString(key)});
        process.waitForStarted();
        while (process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port = line.mid(5).toInt();
                break;
            }
        }
    }
    ~VexaFakeProcess() {
        process.closeWriteChannel();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    VexaFakeProcess(const VexaFakeProcess&) = delete;
    VexaFakeProcess& operator=(const VexaFakeProcess&) = delete;

    //! One line of the server's stdin commands, without waiting for it to be carried out.
    void write(const QByteArray& line) { process.write(line + "\n"); }

    TempDir dir;
    QString transcriptPath;
    QProcess process;
    int port = 0;
};

//! The sync service's web API as the session tests' stub answers it: every registration of a
//! created session's address is confirmed with the key it was given.
inline HttpResponse confirmingSessionRegistration(const HttpRequest& request) {
    const QString key = QUrlQuery(QString::fromLatin1(request.body))
                            .queryItemValue("session_key", QUrl::FullyDecoded);
    HttpResponse response;
    response.contentType = "application/json";
    response.body = QString(R"({"status":"ok","data":{"session_key":"%1"}})").arg(key).toUtf8();
    return response;
}

} // namespace mirelo::test

#pragma once

// The Azure blob emulator from tests/node_modules (npm ci in tests/), on a port of its own, and
// the service's own client library (tests/fakes/azuriteclient.js) to make SAS links and read
// blobs back. The test program defines MIRELO_TESTS_DIR and MIRELO_FAKES_DIR.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>

namespace mirelo::test {

struct Azurite {
    QProcess process;
    //! "http://127.0.0.1:<port>/devstoreaccount1"; empty when the emulator is not installed.
    QString endpoint;
    QTemporaryDir location;

    Azurite() {
        const QString bin = QStringLiteral(MIRELO_TESTS_DIR "/node_modules/.bin/azurite-blob");
        if (!QFile::exists(bin)) {
            return;
        }
        // The port is free when probed but may be taken before the emulator binds it (tests run
        // side by side): an emulator that ends before it listens is started again on another.
        const QDeadlineTimer deadline(90000);
        for (int attempt = 0; attempt < 3 && endpoint.isEmpty() && !deadline.hasExpired();
             ++attempt) {
            launch(bin, deadline);
        }
    }
    void launch(const QString& bin, const QDeadlineTimer& deadline) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        process.start(bin, {QStringLiteral("--blobHost"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("--blobPort"), QString::number(port),
                            QStringLiteral("--location"), location.path(),
                            QStringLiteral("--skipApiVersionCheck")});
        // Node starts slowly on a loaded machine: up to a minute and a half, while it runs.
        QByteArray seen;
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (process.waitForReadyRead(static_cast<int>(
                    std::min<qint64>(1000, std::max<qint64>(1, deadline.remainingTime()))))) {
                seen += process.readAll();
            }
            if (seen.contains("successfully listens")) {
                endpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(port);
                return;
            }
        }
        process.waitForFinished(1000);
    }
    ~Azurite() {
        process.kill();
        process.waitForFinished(5000);
    }
    Azurite(const Azurite&) = delete;
    Azurite& operator=(const Azurite&) = delete;

    //! "sas" (a blob SAS link, the container made) or "read" ({"hex", "blocks"}) of the blob.
    QByteArray client(const char* command,
                      const QString& blob = QStringLiteral("movie.mov")) const {
        QProcess p;
        p.setWorkingDirectory(QStringLiteral(MIRELO_TESTS_DIR));
        p.start(QStringLiteral("node"),
                {QStringLiteral(MIRELO_FAKES_DIR "/azuriteclient.js"), QLatin1String(command),
                 endpoint, QStringLiteral("uploads"), blob});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().trimmed();
    }
};

} // namespace mirelo::test

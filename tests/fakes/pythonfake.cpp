/*
 * Drives a Python fake server as a child process over three channels: ports come back on its
 * standard output, commands go in on its standard input, and what it did is read from a JSON-lines
 * transcript file. Nothing from the transcript is cached, so each query reads the file again and
 * sees its present state. The transcript path is set by launch, so queries make sense only after
 * it.
 */
#include "tests/fakes/pythonfake.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace mirelo::test {

PythonFake::~PythonFake() {
    process.closeWriteChannel();
    process.kill();
    process.waitForFinished(3000);
}

QStringList PythonFake::certificateArguments(const TestCertificates& certificates) const {
    const std::string cert = (dir / "server.pem").string();
    const std::string key = (dir / "server.key").string();
    // The unnamed streams close at the end of their statements, so both files are complete before
    // a process is given their paths.
    std::ofstream(cert) << certificates.serverCertificate().toPem().toStdString();
    std::ofstream(key) << certificates.serverKey().toPem().toStdString();
    return {"--cert", QString::fromStdString(cert), "--key", QString::fromStdString(key)};
}

std::vector<int> PythonFake::start(const QString& script, const QJsonObject& world,
                                   const QStringList& arguments, const QList<QByteArray>& names) {
    const std::string worldPath = (dir / "world.json").string();
    std::ofstream(worldPath) << QJsonDocument(world).toJson().toStdString();
    return launch(script, QStringList{"--world", QString::fromStdString(worldPath)} + arguments,
                  names);
}

std::vector<int> PythonFake::launch(const QString& script, const QStringList& arguments,
                                    const QList<QByteArray>& names) {
    transcript = QString::fromStdString((dir / "transcript.jsonl").string());
    process.start("/usr/bin/python3", QStringList{script, "--transcript", transcript} + arguments);
    process.waitForStarted();
    std::vector<int> ports(static_cast<size_t>(names.size()), 0);
    const auto missing = [&ports] {
        for (const int port : ports) {
            if (0 == port) {
                return true;
            }
        }
        return false;
    };
    // The wait ends when every port is known, or when 60 s pass without output or the process
    // exits; ports not seen by then stay 0. Only whole lines are parsed, and the space after the
    // name keeps "PORT" from matching "PORTS 80". A number that does not parse also counts as 0,
    // so still missing.
    while (missing() && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (line.startsWith(names[i] + " ")) {
                    ports[static_cast<size_t>(i)] = line.mid(names[i].size() + 1).toInt();
                }
            }
        }
    }
    return ports;
}

bool sendCommand(QProcess& process, const QByteArray& line,
                 const std::function<qsizetype()>& carriedOut) {
    // The count is taken before the command is written; taken afterwards, it might already include
    // a quick fake's record, and the wait would then run to its limit.
    const qsizetype before = carriedOut();
    process.write(line + "\n");
    process.waitForBytesWritten(commandBoundMs);
    if (waitUntil([&] { return carriedOut() > before; }, commandBoundMs)) {
        return true;
    }
    ADD_FAILURE() << "the fake did not carry out \"" << line.toStdString() << "\" within "
                  << commandBoundMs / 1000 << " s"
                  << (QProcess::Running == process.state() ? "" : " (it is not running)");
    return false;
}

bool PythonFake::commandRecorded(const QString& line) {
    return sendCommand(process, line.toUtf8(), [this] { return entries("command").size(); });
}

QList<QJsonObject> transcriptEntries(const QString& transcript, const QString& kind) {
    QList<QJsonObject> found;
    QFile file(transcript);
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    // The fake may still be writing, so the last line can be half there. It does not parse, gives
    // an empty object and is skipped, as is the empty piece after the final newline; a later call
    // finds the whole entry.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (!entry.isEmpty() && (kind.isEmpty() || entry.value("kind").toString() == kind)) {
            found.append(entry);
        }
    }
    return found;
}

QList<QJsonObject> PythonFake::entries(const QString& kind) const {
    return transcriptEntries(transcript, kind);
}

QList<QJsonObject> PythonFake::requests(const QString& start) const {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : entries("http")) {
        // Method and path are matched as one prefix: "GET /a" finds "GET /a?x=1" and also "GET
        // /abc".
        if ((entry.value("method").toString() + " " + entry.value("path").toString())
                .startsWith(start)) {
            found.append(entry);
        }
    }
    return found;
}

QString PythonFake::deviations() const {
    QString text;
    for (const QJsonObject& entry : entries(QString())) {
        if (entry.contains("error")) {
            text += QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)) + "\n";
        }
    }
    return text;
}

QByteArray PythonFake::transcriptText() const {
    QFile file(transcript);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace mirelo::test

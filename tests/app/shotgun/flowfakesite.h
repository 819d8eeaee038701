#pragma once

// The strict local Flow site (tests/fakes/flowfake.py) in a process of its own: the world it
// serves, its transcript, its stdin commands.

#include "tests/fakes/pythonfake.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>

namespace flowtest {

//! Runs the event loop until done() holds, for at most `ms`; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    return mirelo::test::waitUntil(done, ms);
}

class FlowFakeSite : public mirelo::test::PythonFake {
public:
    FlowFakeSite(const QJsonObject& world, const mirelo::test::TestCertificates& certificates) {
        QStringList arguments = certificateArguments(certificates);
        // The world's movies are made once per run into the fixture cache.
        const std::filesystem::path cache = mirelo::test::fixtureCache();
        if (!cache.empty()) {
            arguments << "--media-cache" << QString::fromStdString(cache.string());
        }
        port = start(MIRELO_FLOW_FAKE, world, arguments, {"PORT"})[0];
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
    QList<QJsonObject> entries() const { return PythonFake::entries(QString()); }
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
    int port = 0;
};

} // namespace flowtest

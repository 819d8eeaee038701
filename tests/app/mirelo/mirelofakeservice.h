#pragma once

// The strict local asset service (tests/fakes/mirelofake.py) in a process of its own: the world
// it serves, its transcript, its stdin commands.

#include "tests/fakes/pythonfake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <vector>

namespace mirelotest {

//! Runs the event loop until done() holds, for at most `ms`; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    return mirelo::test::waitUntil(done, ms);
}

class FakeMireloService : public mirelo::test::PythonFake {
public:
    //! certificates: the socket (and with `https` the REST side too) speaks TLS with them.
    explicit FakeMireloService(const QJsonObject& world,
                               const mirelo::test::TestCertificates* certificates = nullptr,
                               bool https = false) {
        QStringList arguments;
        if (certificates) {
            arguments << certificateArguments(*certificates);
            if (https) {
                arguments << "--https";
            }
        }
        const std::vector<int> ports =
            start(MIRELO_ASSET_SERVICE_FAKE, world, arguments,
                  certificates ? QList<QByteArray>{"PORT", "WSS"} : QList<QByteArray>{"PORT"});
        port = ports[0];
        wssPort = certificates ? ports[1] : 0;
        scheme = https ? "https" : "http";
    }

    QString baseUrl() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port); }

    //! One stdin command; waits until the fake has carried it out.
    void command(const QString& line) { commandRecorded(line); }

    //! The transcript's entries of a kind ("http", "handshake", "frame", ...), in order.
    QList<QJsonObject> entries(const QString& kind = "http") const {
        return PythonFake::entries(kind);
    }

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

//! The asset reads the service received for `assetId`: the first request of every add of the
//! asset to the player ("GET /API/assets/v1/assets/<id>/", without a query).
inline int assetReads(const FakeMireloService& fake, const QString& assetId) {
    int count = 0;
    for (const QJsonObject& entry : fake.requests("GET /API/assets/v1/assets/" + assetId + "/")) {
        count += entry.value("path").toString() == "/API/assets/v1/assets/" + assetId + "/" &&
                         entry.value("query").toString().isEmpty()
                     ? 1
                     : 0;
    }
    return count;
}

} // namespace mirelotest

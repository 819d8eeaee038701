#pragma once

// The strict local tracking service (tests/fakes/orvanefake.py) in a process of its own: the
// world it serves, its transcript, its stdin commands.

#include "tests/fakes/localservers.h"
#include "tests/fakes/pythonfake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <vector>

namespace orvanetest {

//! Runs the event loop until done() holds, for at most `ms`; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    return mirelo::test::waitUntil(done, ms);
}

//! Runs the event loop for `ms`.
inline void spin(int ms) {
    waitFor([] { return false; }, ms);
}

class FakeOrvaneService : public mirelo::test::PythonFake {
public:
    //! With certificates the event hub runs too, over TLS.
    explicit FakeOrvaneService(const QJsonObject& world,
                               const mirelo::test::TestCertificates* certificates = nullptr) {
        const std::vector<int> ports =
            certificates ? start(MIRELO_TRACKING_SERVICE_FAKE, world,
                                 certificateArguments(*certificates), {"PORT", "STORAGE", "HUB"})
                         : start(MIRELO_TRACKING_SERVICE_FAKE, world, {}, {"PORT", "STORAGE"});
        port = ports[0];
        storagePort = ports[1];
        hubPort = certificates ? ports[2] : 0;
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    //! One stdin command; waits until the fake has carried it out.
    void command(const QString& line) { commandRecorded(line); }

    QList<QJsonObject> entries(const QString& kind = "http") const {
        return PythonFake::entries(kind);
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

    int port = 0;
    int storagePort = 0;
    int hubPort = 0;
};

//! A world user with its API key.
inline QJsonObject user(const QString& id, const QString& name, const QString& key) {
    return QJsonObject{{"id", id},
                       {"username", name},
                       {"api_key", key},
                       {"first_name", "Ann"},
                       {"last_name", "Lee"}};
}

using mirelo::test::TinyProxy;

} // namespace orvanetest

#pragma once

// The local sync-session server (tests/fakes/vexafake.py, named by MIRELO_VEXA_FAKE) in a
// process of its own: on one port of both loopback addresses, its transcript in a folder of
// its own, its commands written to its stdin.

#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/pythonfake.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

namespace mirelo::test {

class VexaFakeProcess : public PythonFake {
public:
    explicit VexaFakeProcess(const TestCertificates& certificates) {
        port = launch(MIRELO_VEXA_FAKE, certificateArguments(certificates), {"PORT"})[0];
    }

    //! One line of the server's stdin commands, without waiting for it to be carried out.
    void write(const QByteArray& line) { process.write(line + "\n"); }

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

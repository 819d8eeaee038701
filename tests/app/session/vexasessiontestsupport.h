#pragma once

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/sessionpassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "tests/app/playlist/playlisttestsupport.h"
#include "tests/app/session/vexasentrecorder.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/pythonfake.h"
#include "tests/fakes/vexafakeprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

//! The local sync-session server (tests/fakes/vexafake.py) in a process of its own, on one port
//! of both loopback addresses, with its transcript.
class FakeVexaServer : public mirelo::test::VexaFakeProcess {
public:
    using VexaFakeProcess::VexaFakeProcess;

    //! One line of the server's stdin commands; waits until the server has carried it out.
    bool command(const QByteArray& line) {
        return mirelo::test::sendCommand(process, line, [this] {
            const std::vector<QJsonObject> all = entries();
            return static_cast<qsizetype>(
                std::count_if(all.begin(), all.end(),
                              [](const QJsonObject& entry) { return entry.contains("command"); }));
        });
    }

    QString url() const { return QString("wss://vexa.localhost:%1").arg(port); }

    //! The transcript's entries, in order.
    std::vector<QJsonObject> entries() const {
        QFile file(transcript);
        file.open(QIODevice::ReadOnly);
        std::vector<QJsonObject> all;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                all.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return all;
    }
    //! The session commands the clients sent ("from") or were sent ("to"), in order.
    std::vector<JSONParseResult> messages(const char* direction) const {
        std::vector<JSONParseResult> all;
        for (const QJsonObject& entry : entries()) {
            if (entry.contains(direction)) {
                const QByteArray text = entry.value("text").toString().toUtf8();
                JSONParseResult message = VexaHelper::ParseResult(text.constData());
                if (!message.command.empty()) {
                    all.push_back(message);
                }
            }
        }
        return all;
    }
    std::vector<std::string> commands(const char* direction) const {
        std::vector<std::string> names;
        for (const JSONParseResult& message : messages(direction)) {
            names.push_back(message.command);
        }
        return names;
    }
    int count(const char* direction, const std::string& command) const {
        const std::vector<std::string> names = commands(direction);
        return static_cast<int>(std::count(names.begin(), names.end(), command));
    }
};

using mirelo::test::confirmingSessionRegistration;

//! A session test: fresh singletons, the test authority trusted, every box and connection error
//! box recorded as "title: text", the session's texts recorded.
class VexaSessionTest : public PlaylistTest {
protected:
    void SetUp() override {
        PlaylistTest::SetUp();
        ASSERT_TRUE(certificates.valid());
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
        TobrikConnectionErrorBox::shownForTests = [this](TobrikConnectionErrorBox& box) {
            boxes << box.title() + ": " + box.text();
        };
        SessionPasswordDialog::answersForTests.clear();
    }
    void TearDown() override {
        TobrikConnectionErrorBox::shownForTests = nullptr;
        SessionPasswordDialog::answersForTests.clear();
        PlaylistTest::TearDown();
        qunsetenv("CA_BUNDLE");
    }

    static VexaController* controller() { return GetVexaController(); }
    static Vexa* vexa() { return GetVexa(); }

    //! Creates (user and password given) or joins (key given) on the server.
    static void connectTo(const FakeVexaServer& server, const std::string& user,
                          const std::string& password, const std::string& key = {}) {
        VexaConnectSession target;
        target.protocol = "wss";
        target.serverAddress = "vexa.localhost";
        target.port = server.port;
        target.userName = user;
        target.password = password;
        target.sessionKey = key;
        vexa()->ConnectToServer(target);
    }

    //! The web API at the stub's port on "vexa.localhost".
    static void useWebApi(const mirelo::test::HttpsTestServer& stub, const char* scheme = "https") {
        ApplicationState* state = GetApplicationState();
        state->useAltWebServer = true;
        state->altWebServer =
            QString("%1://vexa.localhost:%2").arg(scheme).arg(stub.port()).toStdString();
    }

    static QString networkLog() {
        return mirelo::apptest::readTextFile(FileLog::GetLogFolder() +
                                             "/Mirelo Player/network.txt");
    }

    static bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
        return mirelo::test::waitUntil(condition, ms);
    }
    //! Lets queued events run for a while.
    static void settle(int ms = 300) {
        mirelo::test::waitUntil([] { return false; }, ms);
    }

    mirelo::test::TestCertificates certificates;
    QStringList boxes;
    VexaSentRecorder sent;
};

#include "reviewsynctestsupport.h"

#include "app/core/startup.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <fstream>

namespace {

//! The local review-sync server in a process of its own, with its transcript.
class FakeReviewServer {
public:
    explicit FakeReviewServer(const mirelo::test::TestCertificates* certificates = nullptr) {
        transcript = QString::fromStdString((dir / "transcript.jsonl").string());
        QStringList arguments{MIRELO_REVIEWSYNC_FAKE, "--transcript", transcript};
        if (certificates) {
            const std::string cert = (dir / "server.pem").string();
            const std::string key = (dir / "server.key").string();
            std::ofstream(cert) << certificates->serverCertificate().toPem().toStdString();
            std::ofstream(key) << certificates->serverKey().toPem().toStdString();
            arguments << "--cert" << QString::fromStdString(cert) << "--key"
                      << QString::fromStdString(key);
        }
        process.start("/usr/bin/python3", arguments);
        process.waitForStarted();
        while (process.waitForReadyRead(10000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                port = line.mid(5).toInt();
                break;
            }
        }
    }
    ~FakeReviewServer() {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    QByteArray transcriptText() const {
        QFile file(transcript);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    mirelo::test::TempDir dir;
    QString transcript;
    QProcess process;
    int port = 0;
};

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

using ReviewTransport = ReviewSyncTest;

TEST_F(ReviewTransport, AJoinedClientIsEchoedAndTheTokenTravelsOnlyOverTls) {
    const mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    MireloInstance()->sessionToken = "secret-token";
    MireloInstance()->userId = "u-alice";
    for (const char* protocol : {"ws", "wss"}) {
        FakeReviewServer server(std::string("wss") == protocol ? &certificates : nullptr);
        ASSERT_NE(0, server.port);
        VexaConnectSession session;
        session.protocol = protocol;
        session.serverAddress = "127.0.0.1:" + std::to_string(server.port) + "/sync/sessions/S1";
        review->ConnectToServer(session, true);
        ASSERT_TRUE(waitFor([&] { return review->inSync && !review->users.empty(); })) << protocol;
        EXPECT_EQ("SYNC", review->GetUser(review->users.begin()->first).mode);

        // An own change waits for its echo, which the server sends back.
        item(std::string("/") + protocol + ".mov", "A", "A1");
        review->SendFlipped(true);
        EXPECT_FALSE(review->unconfirmedAtoms.empty());
        EXPECT_TRUE(waitFor([&] { return review->unconfirmedAtoms.empty(); })) << protocol;

        const QByteArray transcript = server.transcriptText();
        EXPECT_TRUE(transcript.contains("user_id=u-alice")) << protocol;
        EXPECT_EQ(std::string("wss") == protocol,
                  transcript.contains("\"Authorization\": \"Bearer secret-token\""))
            << protocol;
        review->DisconnectSession();
    }
    qunsetenv("CA_BUNDLE");
}

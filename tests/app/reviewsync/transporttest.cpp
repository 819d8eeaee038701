/*
 * Runs the review-sync client over real sockets against a fake server, covering the join, the echo
 * of own changes, a full session and a lost connection. FakeReviewServer starts the server process
 * and learns its port, RawPeer plays another participant with handwritten messages, and the
 * fixture's client joins through ConnectToServer. The client and the peers depend on the test's
 * event loop, so a test has to keep calling waitFor for messages to arrive.
 */
#include "reviewsynctestsupport.h"

#include "app/core/startup.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/pythonfake.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWebSocket>

#include <fstream>

namespace {

//! The local review-sync server in a process of its own, with its transcript.
class FakeReviewServer : public mirelo::test::PythonFake {
public:
    // A capacity of 0 leaves the option out, so the server applies its own default, and without
    // certificates no certificate arguments are passed.
    explicit FakeReviewServer(const mirelo::test::TestCertificates* certificates = nullptr,
                              int capacity = 0) {
        QStringList arguments;
        if (capacity > 0) {
            arguments << "--capacity" << QString::number(capacity);
        }
        if (certificates) {
            arguments << certificateArguments(*certificates);
        }
        port = launch(MIRELO_REVIEWSYNC_FAKE, arguments, {"PORT"})[0];
    }

    //! One line of the server's stdin commands; waits until the server has carried it out.
    bool command(const QByteArray& line) {
        // Progress is read from the transcript: the lambda counts the command entries afresh on
        // each call, so a new entry shows that the server has handled the line.
        return mirelo::test::sendCommand(
            process, line, [this] { return transcriptText().count("{\"command\": "); });
    }

    std::string address() const {
        return "127.0.0.1:" + std::to_string(port) + "/sync/sessions/S1";
    }

    int port = 0;
};

// The condition is tested before the time, so one that already holds returns at once. A condition
// that is never true makes this a plain pause during which events are still delivered.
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

//! Another participant, speaking the protocol by hand.
struct RawPeer {
    RawPeer(const FakeReviewServer& server, const char* user) {
        // The handler is connected before the socket opens, so that no early message is missed.
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { received.push_back(text); });
        socket.open(QUrl(QString("ws://%1?sys=c&system_domain_id=d&user_id=%2")
                             .arg(QString::fromStdString(server.address()), user)));
        // Holds the constructor until the socket is connected or 5 seconds have passed, so a test
        // can normally send straight away.
        waitFor([this] { return QAbstractSocket::ConnectedState == socket.state(); });
    }
    void send(const char* text) { socket.sendTextMessage(text); }

    QWebSocket socket;
    std::vector<QString> received;
};

} // namespace

using ReviewTransport = ReviewSyncTest;

TEST_F(ReviewTransport, AJoinedClientIsEchoedAndTheTokenTravelsOnlyOverTls) {
    const mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    // The test's own authority is in the environment before the install step below runs. It is
    // removed at the end so that later tests do not inherit it.
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    MireloInstance()->authToken = "secret-token";
    MireloInstance()->userId = "u-alice";
    for (const char* protocol : {"ws", "wss"}) {
        // Comparing as std::string compares the characters and not the pointers. Only the wss
        // round hands certificates to the server; the ws round passes null.
        FakeReviewServer server(std::string("wss") == protocol ? &certificates : nullptr);
        ASSERT_NE(0, server.port);
        VexaConnectSession session;
        session.protocol = protocol;
        session.serverAddress = "127.0.0.1:" + std::to_string(server.port) + "/sync/sessions/S1";
        review->ConnectToServer(session, true);
        // Both conditions are needed: the next line dereferences the first entry of users, which
        // must not be empty.
        ASSERT_TRUE(waitFor([&] { return review->inSync && !review->users.empty(); })) << protocol;
        EXPECT_EQ("SYNC", review->GetUser(review->users.begin()->first).mode);

        // An own change waits for its echo, which the server sends back.
        item(std::string("/") + protocol + ".mov", "A", "A1");
        review->SendFlipped(true);
        // No events are processed between sending and this check, so the echo cannot have been
        // handled yet and the atom must still be pending.
        EXPECT_FALSE(review->unconfirmedAtoms.empty());
        EXPECT_TRUE(waitFor([&] { return review->unconfirmedAtoms.empty(); })) << protocol;

        const QByteArray transcript = server.transcriptText();
        EXPECT_TRUE(transcript.contains("user_id=u-alice")) << protocol;
        // An equality covers both rounds: over wss the transcript must contain the header, over ws
        // it must not.
        EXPECT_EQ(std::string("wss") == protocol,
                  transcript.contains("\"Authorization\": \"Bearer secret-token\""))
            << protocol;
        review->DisconnectSession();
    }
    qunsetenv("CA_BUNDLE");
}

TEST_F(ReviewTransport, AFullSessionLeavesTheJoinerConnectedAndNotFollowing) {
    // With a capacity of 1 the first peer takes the only place, so the client joining after it is
    // the one turned away.
    FakeReviewServer full(nullptr, 1);
    ASSERT_NE(0, full.port);
    RawPeer other(full, "u-first");
    other.send(R"({"command":"SET_MODE","data":{"mode":"SYNC"}})");
    VexaConnectSession session;
    session.protocol = "ws";
    session.serverAddress = full.address();
    review->ConnectToServer(session, true);
    EXPECT_TRUE(waitFor([&] { return !boxes.empty(); }));
    ASSERT_EQ(1U, boxes.size());
    EXPECT_TRUE(boxes[0].startsWith("This review session is full | "));
    // Being refused ends the join but not the connection, so the two flags differ here.
    EXPECT_TRUE(review->connected);
    EXPECT_FALSE(review->inSync);
    review->DisconnectSession();
}

TEST_F(ReviewTransport, AnEchoLostInADropBlocksItsAtomOnlyUntilTheClientConnectsAgain) {
    FakeReviewServer server;
    ASSERT_NE(0, server.port);
    MireloInstance()->authToken = "t";
    MireloInstance()->userId = "u-alice";
    // Bob is connected before the client, which is why the wait below expects two users.
    RawPeer bob(server, "guest_bob");
    bob.send(R"({"command":"SET_MODE","data":{"mode":"SYNC"}})");
    VexaConnectSession session;
    session.protocol = "ws";
    session.serverAddress = server.address();
    review->ConnectToServer(session, true);
    ASSERT_TRUE(waitFor([&] { return review->inSync && 2 == review->users.size(); }));
    Movie* movie = item("/a.mov", "A", "A1");

    server.command("drop-echo u-alice");
    waitFor([] { return false; }, 200);
    review->SendFlipped(true);
    // The item's own flag is set by hand to match what was sent, so that Bob's false would show as
    // a change if it were applied.
    movie->flipped = true;
    const QByteArray flipBack =
        R"({"command":"SYNC","data":[{"atom":"flip","value":false,"last_set_timestamp":0}]})";
    ASSERT_TRUE(waitFor([&] { return bob.received.size() >= 3; }));
    bob.send(flipBack.constData());
    // That nothing happens cannot be waited for, so Bob's message gets half a second to arrive
    // before the flag is checked.
    waitFor([] { return false; }, 500);
    EXPECT_TRUE(movie->flipped) << "the unechoed own flip keeps its value";
    EXPECT_FALSE(review->unconfirmedAtoms.empty());

    // The server drops the client; it connects and joins again and follows the others.
    server.command("close u-alice");
    ASSERT_TRUE(waitFor([&] { return !review->connected; }));
    // Losing the connection empties the pending atoms. Otherwise the flip, whose echo will never
    // come, would go on blocking the flips of others after the next join.
    EXPECT_TRUE(review->unconfirmedAtoms.empty());
    review->ConnectToServer(session, true);
    ASSERT_TRUE(waitFor([&] { return review->inSync; }));
    // The very message that was ignored before is sent again, so the only difference is the new
    // connection.
    bob.send(flipBack.constData());
    EXPECT_TRUE(waitFor([&] { return !movie->flipped; }));
    review->DisconnectSession();
}

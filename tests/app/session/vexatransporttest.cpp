/*
 * Drives the controller's WebSocket through connecting, failing, pausing and proxy login, against
 * servers that run inside the test or on the local machine. Each test starts a connection, then
 * uses waitFor to let the asynchronous result arrive before it checks anything. Results are read
 * from the review sync's connected flag, the message texts gathered in boxes, the controller's
 * sessionEvents and the entries the fake server recorded. Dialogs that would need a user are
 * answered through static test hooks. Those hooks, the application state and the application proxy
 * outlive a single connection, so the order in which they are set and cleared matters.
 */
#include "app/dialogs/usernamepassworddialog.h"
#include <QLabel>
#include <QLineEdit>
#include "app/core/applicationcontroller.h"
#include "app/dialogs/busydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/session/logindialog.h"
#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/session/vexasessiontestsupport.h"
#include "tests/fakes/localservers.h"

#include <QAction>
#include <QAuthenticator>
#include <QDir>
#include <QNetworkProxy>
#include <QPushButton>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace {

//! A port nothing listens on.
int closedPort() {
    // Listening on port 0 lets the system pick a free port. The number has to be read before
    // close(), because a server that is not listening reports port 0.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

// Recognises the keep-alive by its interval of 20000 ms, so a change of that interval in the
// controller must be made here too. findChildren searches the whole object tree below the
// controller, which means a timer left running by an earlier connect is counted as well.
int keepAliveTimers() {
    int count = 0;
    for (QTimer* timer : GetVexaController()->findChildren<QTimer*>()) {
        count += timer->isActive() && 20000 == timer->interval() ? 1 : 0;
    }
    return count;
}

using mirelo::test::TinyProxy;

} // namespace

using VexaTransport = VexaSessionTest;

TEST_F(VexaTransport, TwoConnectsLeaveOneSocketAndOneKeepAlive) {
    FakeVexaServer server(certificates);
    ASSERT_NE(0, server.port);
    const std::string url = server.url().toStdString();
    controller()->SessionConnectToServer(url, {}, VexaController::SocketClient::ReviewSync);
    // A QPointer turns null when its object is destroyed, so it can be tested after the second
    // connect without touching a deleted socket.
    QPointer<QWebSocket> first = controller()->socket;
    ASSERT_TRUE(waitFor([] { return GetReviziz()->connected; }));
    controller()->SessionConnectToServer(url, {}, VexaController::SocketClient::ReviewSync);
    // There is no wait between the second connect and this check, so a deletion put off to a later
    // turn of the event loop would not be enough.
    EXPECT_TRUE(first.isNull()) << "the first socket is deleted at once";
    // Cleared by hand so that the next wait ends only when the second connection sets it. A value
    // left over from the first connection would end that wait at once.
    GetReviziz()->connected = false;
    ASSERT_TRUE(waitFor([] { return GetReviziz()->connected; }));
    EXPECT_EQ(1, keepAliveTimers());
    const std::vector<QJsonObject> entries = server.entries();
    // Two handshakes prove that the second connect really reached the server. Without this, a
    // second connect that was ignored could also explain the single timer.
    EXPECT_EQ(2, std::count_if(entries.begin(), entries.end(), [](const QJsonObject& entry) {
                  return entry.contains("handshake");
              }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(VexaTransport, ARemoteCloseShowsNothing) {
    FakeVexaServer server(certificates);
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    ASSERT_TRUE(waitFor([] { return GetReviziz()->connected; }));
    server.command("drop");
    ASSERT_TRUE(waitFor([] { return !GetReviziz()->connected; })) << "the review sync is reset";
    // The absence of a box cannot be waited for, so the test gives a late one time to appear
    // before it checks that the list is empty.
    settle();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_EQ(1, keepAliveTimers()) << "a drop nobody closed keeps the keep-alive";
}

// Three failures run in turn on one controller: a refused connection, a handshake time-out outside
// a session and the same time-out inside one. boxes is emptied between them so that each wait sees
// its own message.
TEST_F(VexaTransport, SocketErrorsShowTheirBoxesAndLeaveTheSession) {
    // Nothing listening.
    controller()->SessionConnectToServer(
        QString("wss://vexa.localhost:%1").arg(closedPort()).toStdString());
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    ASSERT_EQ(1, boxes.size());
    // QAbstractSocket numbers a refused connection 0, so Code:0 is a real error here and not the
    // lack of one.
    EXPECT_TRUE(boxes[0].startsWith("Network Error: A network error has occurred, Code:0\n"))
        << boxes[0].toStdString();
    // The socket's own text differs between systems, so only its presence is checked, by the
    // length beyond the fixed part.
    EXPECT_GT(boxes[0].size(),
              QString("Network Error: A network error has occurred, Code:0\n").size())
        << "the socket's error string follows";

    // A handshake never answered: a time-out, then the login dialog outside a session.
    boxes.clear();
    // The system completes the TCP connection for a listening socket, but nothing here ever
    // replies to the WebSocket upgrade. The connect therefore neither succeeds nor is refused, and
    // the time-out has to end it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Set before connecting to keep the wait at half a second; the third attempt below uses the
    // same value.
    controller()->handshakeTimeoutMs = 500;
    controller()->sessionEvents.clear();
    controller()->SessionConnectToServer(
        QString("ws://127.0.0.1:%1").arg(silent.serverPort()).toStdString());
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Connection Error: A connection with our sync servers could not be "
                          "established."},
              boxes);
    EXPECT_EQ("ShowLoginBox", controller()->sessionEvents.back());

    // Inside a session the login dialog stays closed.
    boxes.clear();
    // Set by hand; no session was negotiated. It is the one difference from the attempt before, so
    // it accounts for the missing login dialog.
    vexa()->inSession = true;
    controller()->sessionEvents.clear();
    controller()->SessionConnectToServer(
        QString("ws://127.0.0.1:%1").arg(silent.serverPort()).toStdString());
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_FALSE(vexa()->inSession) << "the error box resets the client first";
    // The whole list is searched, not just its last entry. inSession is already false by now, so a
    // choice made from it after the reset would open the login dialog.
    EXPECT_EQ(0, std::count(controller()->sessionEvents.begin(), controller()->sessionEvents.end(),
                            std::string("ShowLoginBox")));
}

TEST_F(VexaTransport, AnUntrustedCertificateFailsAndIsLoggedTwoLinesAnError) {
    // A separate certificate set, not the fixture's one that the other tests connect with, so the
    // TLS handshake fails while the server itself works as usual.
    const mirelo::test::TestCertificates untrusted(true);
    FakeVexaServer server(untrusted);
    GetApplicationState()->logNetworkErrors = true;
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_TRUE(boxes[0].startsWith("Network Error: ")) << boxes[0].toStdString();
    EXPECT_FALSE(GetReviziz()->connected);
    const QStringList lines = networkLog().split('\n', Qt::SkipEmptyParts);
    int certificateLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("] QSslCertificate(")) {
            ++certificateLines;
            ASSERT_GT(i, 0);
            EXPECT_FALSE(lines[i - 1].contains("QSslCertificate(")) << "its error comes first";
        }
    }
    // Without this count the loop would pass on a log that holds no certificate line at all. The
    // number of errors is left open.
    EXPECT_GE(certificateLines, 1) << networkLog().toStdString();

    // With logging off nothing is written.
    QFile::remove(FileLog::GetLogFolder() + "/Mirelo Player/network.txt");
    GetApplicationState()->logNetworkErrors = false;
    boxes.clear();
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_TRUE(networkLog().isEmpty());
}

TEST_F(VexaTransport, PausedSessionTextsWaitAndReviewTextsGoOn) {
    FakeVexaServer server(certificates);
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    ASSERT_TRUE(waitFor([] { return GetReviziz()->connected; }));
    controller()->PauseSocket();
    const std::string tick =
        VexaHelper::SessionCommandText(-1, -1, "", "SvrTick", {}, "false", 1, "server");
    const QByteArray sendTick = "send " + QByteArray::fromStdString(tick);
    // The tick goes out before SET_MODE. Texts on one socket arrive in order, so once the user
    // shows up, the tick must have arrived too, and its missing answer means something.
    server.command(sendTick);
    server.command(R"(send {"command":"SET_MODE","timestamp":1,"data":{"mode":"ONLINE",)"
                   R"("client_id":"c9","user_id":"u-bob"}})");
    ASSERT_TRUE(waitFor([] { return !GetReviziz()->users.empty(); }))
        << "the review sync's text arrives while paused";
    // On the review sync's socket a session text is nobody's command: neither held nor run.
    controller()->ResumeSocket();
    settle();
    EXPECT_TRUE(controller()->heldMessages.empty());
    EXPECT_EQ(0, server.count("from", "SvrTickRsp"));

    // Once the socket is the sync session's, its texts wait while paused.
    controller()->socketClient = VexaController::SocketClient::Session;
    controller()->PauseSocket();
    server.command(sendTick);
    ASSERT_TRUE(waitFor([] { return !GetVexaController()->heldMessages.empty(); }));
    EXPECT_EQ(0, server.count("from", "SvrTickRsp"));
    controller()->ResumeSocket();
    EXPECT_FALSE(controller()->socketPaused);
    EXPECT_TRUE(controller()->heldMessages.empty());
    // Exactly one answer is expected. Two would mean that the tick sent before the switch had been
    // kept and run as well.
    EXPECT_TRUE(waitFor([&server] { return 1 == server.count("from", "SvrTickRsp"); }))
        << "the held tick reaches the session client and is answered";
}

TEST_F(VexaTransport, TheProxyPromptStoresWhatTheUserConfirms) {
    if (!QFile::exists("/usr/bin/tinyproxy")) {
        MIRELO_SKIP_MISSING() << "tinyproxy is not installed";
    }
    FakeVexaServer server(certificates);
    TinyProxy proxy;
    ApplicationState* state = GetApplicationState();
    state->useProxy = true;
    state->proxyServer = "127.0.0.1";
    state->proxyPort = proxy.port;
    // Called once the proxy fields above are filled in, so that the connections below go through
    // the proxy.
    MainWindow::SetupProxyServerSupport();
    QStringList prompts;
    // Stands in for the user: returning false cancels the dialog, returning true confirms it. The
    // label's text is kept to show which proxy the prompt named.
    UsernamePasswordDialog::answerForTests = [&prompts](UsernamePasswordDialog& dialog) {
        prompts << dialog.messageLabel()->text();
        return false;
    };

    // Cancelled: nothing stored, the connection fails with a proxy error.
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"127.0.0.1"}, prompts);
    EXPECT_TRUE(boxes[0].startsWith("Network Error: ")) << boxes[0].toStdString();
    EXPECT_TRUE(state->proxyUsername.empty());
    EXPECT_FALSE(GetReviziz()->connected);

    // Confirmed: stored in the settings, the proxy re-applied, connected.
    boxes.clear();
    UsernamePasswordDialog::answerForTests = [](UsernamePasswordDialog& dialog) {
        dialog.userEdit()->setText("proxyuser");
        dialog.passwordEdit()->setText("proxypass");
        return true;
    };
    controller()->SessionConnectToServer(server.url().toStdString(), {},
                                         VexaController::SocketClient::ReviewSync);
    // An expectation, not an assertion, so that the clean-up at the end still runs when the
    // connection fails.
    EXPECT_TRUE(waitFor([] { return GetReviziz()->connected; })) << boxes.join("\n").toStdString();
    EXPECT_EQ("proxyuser", state->proxyUsername);
    EXPECT_EQ("proxypass", state->proxyPassword);
    // Reads the proxy Qt is using, not the settings, which shows that the new name was applied as
    // well as stored.
    EXPECT_EQ("proxyuser", QNetworkProxy::applicationProxy().user().toStdString());
    UsernamePasswordDialog::answerForTests = nullptr;
    controller()->CloseConnection();
    // The application proxy holds for the whole process, so sockets opened by later tests would
    // otherwise go through it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TEST_F(VexaTransport, TheConnectionErrorBoxIsShownAtTheFixedSizeOfItsForm) {
    vexa()->inSession = true;
    QSize shown;
    QSize least;
    QSize most;
    QStringList buttons;
    // Runs while the box exists and copies out what the checks need, since the box is not
    // reachable from the test afterwards. It also saves a picture of the box; mkpath succeeds when
    // the directory is already there.
    TobrikConnectionErrorBox::shownForTests = [&](TobrikConnectionErrorBox& box) {
        shown = box.size();
        least = box.minimumSize();
        most = box.maximumSize();
        for (QPushButton* button : box.findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        EXPECT_TRUE(box.grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/connectionerror.png"));
    };
    controller()->ShowConnetionErrorMessage(
        "Network Error", "A network error has occurred, Code:7\nConnection refused");
    EXPECT_FALSE(vexa()->inSession) << "the box follows leaving the session";
    EXPECT_EQ((QStringList{"Help", "OK"}), buttons);
    // A default QSize is invalid and equals any other default one, so if the hook never ran, the
    // two comparisons below would pass without this check.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, least);
    EXPECT_EQ(shown, most);
}

TEST_F(VexaTransport, WithTheWindowTheSessionEventsReachItsDialogsAndMenu) {
    mainwindowtest::keepTheWindowOffTheNetwork();
    MainWindow window;
    // Joins title and text as "title: text", the form in which the tests read boxes.
    GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
        boxes << title + ": " + text;
    };
    QString name = "actionClose_Sync_Review";
    QAction* leaveOrClose = GetApplicationController()->GetAction(name);
    ASSERT_NE(nullptr, leaveOrClose);

    // One menu action serves both roles, and its text follows the last event: whoever created the
    // session closes it, whoever joined leaves it.
    controller()->SessionCreated("ab12");
    EXPECT_EQ("Close Sync Session", leaveOrClose->text());
    controller()->SessionJoined();
    EXPECT_EQ("Leave Sync Session", leaveOrClose->text());

    // A handshake nobody answers: the busy dialog goes, the login dialog comes.
    QString busy = "Connecting";
    window.showBusyDialog(busy, false);
    // Asserted first, because the later check that the dialog is hidden would prove nothing if it
    // had never been shown.
    ASSERT_TRUE(window.busyDialog->isVisible());
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    controller()->handshakeTimeoutMs = 300;
    controller()->SessionConnectToServer(
        QString("ws://127.0.0.1:%1").arg(silent.serverPort()).toStdString());
    ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
    EXPECT_FALSE(window.busyDialog->isVisible());
    EXPECT_TRUE(window.loginDialog->isVisible());
    window.loginDialog->close();

    // A proxy prompt cancelled closes the busy dialog and leaves the authenticator empty; a
    // proxy other than the stored one is not given the stored credentials at all.
    ApplicationState* state = GetApplicationState();
    state->proxyServer = "127.0.0.1";
    state->proxyPort = 3128;
    state->proxyUsername = "stored-user";
    int prompts = 0;
    UsernamePasswordDialog::answerForTests = [&prompts](UsernamePasswordDialog&) {
        ++prompts;
        return false;
    };
    // Qt hands such an object to the slot to be filled in. Calling the slot directly tests its
    // choice without a proxy running.
    QAuthenticator authenticator;
    // Same port as the stored proxy but another host, so the host alone is enough to make it a
    // different proxy.
    controller()->onProxyAuthenticationRequired(
        QNetworkProxy(QNetworkProxy::HttpProxy, "10.0.0.9", 3128), &authenticator);
    EXPECT_EQ(0, prompts);
    window.showBusyDialog(busy, false);
    controller()->onProxyAuthenticationRequired(
        QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 3128), &authenticator);
    EXPECT_EQ(1, prompts);
    EXPECT_FALSE(window.busyDialog->isVisible());
    // Covers both calls: neither the foreign proxy nor the cancelled prompt put a user name in.
    EXPECT_TRUE(authenticator.user().isEmpty());
    EXPECT_EQ("stored-user", state->proxyUsername);
    UsernamePasswordDialog::answerForTests = nullptr;
    // The controller is reset while the window still exists, as window is destroyed only at the
    // end of this scope.
    ResetVexaControllerForTests();
}

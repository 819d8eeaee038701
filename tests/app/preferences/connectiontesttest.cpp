// The connection tests of the preferences window against real local servers: the project's
// HTTPS server for the web test, a websocket server on Debian's python3-websockets for the sync
// test, and a small HTTP proxy that asks for credentials.

#include "preferencestestsupport.h"

#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/mainwindow/mainwindow.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/fakes/httpstestserver.h"

#include <QAuthenticator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;
using preferencestest::PreferencesWindow;

namespace {

// Points the application's web or sync address at a local server, presses a test button and checks
// the result label and the lines written to the log. The certificates are made once per process
// and shared by the tests; SetUp names the CA of the first set in CA_BUNDLE before the window is
// built, so servers using that set pass and those using the self-signed set fail. SilentServer and
// ProxyFake live in the test's own thread, so they accept and answer while a wait runs the event
// loop. The Qt application proxy is process-wide, which is why it is reset before and after a
// test.
const TestCertificates& trusted() {
    static TestCertificates certificates;
    return certificates;
}

// A separate static from trusted(), so both sets can exist in one run. SetUp puts the other set's
// CA in CA_BUNDLE, so a server started with these certificates has no backing there.
const TestCertificates& selfSigned() {
    static TestCertificates certificates(true);
    return certificates;
}

// The folder is asked for at each call and not stored, so the path follows whatever FileLog
// reports at that moment.
QString logPath() {
    return QDir(FileLog::GetLogFolder()).filePath("Mirelo Player/connectiontest.txt");
}

//! The log's lines without their time stamps.
QStringList logLines() {
    QStringList lines;
    for (const QString& line : mirelo::apptest::readTextFile(logPath()).split('\n')) {
        // The split leaves an empty piece after the last newline. Skipping it keeps the exact line
        // counts in the tests equal to the number of entries.
        if (!line.isEmpty()) {
            // Cuts after the first "] ", so "[12:00] Web test" has the mark at 6 and keeps
            // everything from 8, "Web test". A later "] " inside the message stays.
            lines << line.mid(line.indexOf("] ") + 2);
        }
    }
    return lines;
}

// Routes by path. The titles of /login and /other differ only in capital letters, and the tests
// expect the second to fail, so the title comparison has to respect case.
HttpResponse page(const HttpRequest& request) {
    HttpResponse answer;
    answer.contentType = "text/html";
    if (request.path == "/login") {
        answer.body = "<html><title>korvala 5 - Log in</title></html>";
    } else if (request.path == "/other") {
        answer.body = "<html><title>Korvala 5 - log in</title></html>";
    } else if (request.path == "/stall") {
        // The request stays open without an answer; the time-out test waits for it to show up in
        // openRequests().
        answer.stall = true;
    } else {
        answer.status = 404;
        answer.body = "missing";
    }
    return answer;
}

//! A port nothing listens on.
quint16 closedPort() {
    // With no port given, listen() lets the system pick a free one. The server closes as the
    // function returns, so a later connection to that number is refused instead of hanging.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

//! The websocket server, started on a port of its own with the given certificates.
class WssFake {
public:
    // Blocks until the script has printed its port, so a test can connect as soon as the object
    // exists. If Python does not start, or prints nothing within ten seconds, port stays 0; the
    // tests assert on that before going on.
    explicit WssFake(const TestCertificates& certificates) {
        // The server's certificate and key are taken from the folder that holds the CA file, so
        // one TestCertificates object supplies everything.
        const QDir dir = QFileInfo(certificates.caPath()).dir();
        process.start("/usr/bin/python3", {QString(MIRELO_FAKES_DIR) + "/wssfake.py",
                                           dir.filePath("server.pem"), dir.filePath("server.key")});
        if (process.waitForStarted() && process.waitForReadyRead(10000)) {
            port = process.readLine().trimmed().toInt();
        }
    }
    ~WssFake() {
        // The kill is followed by a wait because a QProcess must not be destroyed while its
        // program still runs.
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    int port = 0;
};

//! Accepts connections and never answers them.
class SilentServer : public QTcpServer {
public:
    SilentServer() { listen(QHostAddress::LocalHost); }
    // Takes the descriptor itself and does not call the base class, so no pending connection is
    // queued. The server is the socket's parent and frees it; held shows a test that the client
    // has arrived.
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        held.push_back(socket);
    }
    // abort() closes at once without flushing, which the client sees as a lost connection. The
    // list is emptied too, so a later wait for a non-empty held waits for a new client; the
    // sockets still belong to the server.
    void dropAll() {
        for (QTcpSocket* socket : held) {
            socket->abort();
        }
        held.clear();
    }
    std::vector<QTcpSocket*> held;
};

} // namespace

class ConnectionTest : public PreferencesWindow {
protected:
    void SetUp() override {
        // The order counts: the variable is set before the certificates are installed, and both
        // are done before the base class sets up the window that will make the connections.
        qputenv("CA_BUNDLE", trusted().caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        PreferencesWindow::SetUp();
        // An earlier test may have left an application proxy behind, which would take the requests
        // meant for the local servers.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // runSyncTest() does not clear the log, so this is what gives the sync tests an empty one
        // to start from.
        QFile::remove(logPath());
    }
    void TearDown() override {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        PreferencesWindow::TearDown();
    }

    // Writes the state directly; the web test picks the address up when its button is clicked, so
    // the address can change between two runs in one window.
    void webAddress(const QString& address) {
        GetApplicationState()->useAltWebServer = true;
        GetApplicationState()->altWebServer = address.toStdString();
    }
    void syncServer(int port) {
        ApplicationState* state = GetApplicationState();
        state->useAltSyncServer = true;
        state->altSyncServer = "127.0.0.1";
        state->altSyncServerProtocol = "wss";
        state->altSyncServerPort = port;
    }
    QString runWebTest() {
        // Leaves the log with the lines of this run alone, so callers can compare the whole list.
        QFile::remove(logPath());
        ui()->pushButton_testWebConnection->click();
        // Checked before the event loop runs again: the click itself must set the label. Otherwise
        // the wait below could end at once on the result of an earlier run.
        EXPECT_EQ("In Progress", ui()->label_webConnectionTestResult->text());
        waitUntil([this] { return ui()->label_webConnectionTestResult->text() != "In Progress"; });
        return ui()->label_webConnectionTestResult->text();
    }
    // Unlike runWebTest() it keeps the log, so a caller that runs it twice and reads the lines
    // must remove the file in between.
    QString runSyncTest() {
        ui()->pushButton_testSyncConnection->click();
        waitUntil([this] { return ui()->label_syncConnectionTestResult->text() != "In Progress"; });
        return ui()->label_syncConnectionTestResult->text();
    }
};

TEST_F(ConnectionTest, TheWebTestPassesOnlyOnTheSignInPage) {
    HttpsTestServer server(trusted(), page);
    ASSERT_TRUE(server.listening());
    webAddress(server.url("/login"));
    EXPECT_EQ("Passed", runWebTest());
    EXPECT_EQ(QStringList{"Web connection test to " + server.url("/login") + " passed"},
              logLines());

    struct Case {
        QString address;
        QString status;
    };
    // Three different failures: a page with status 200 but the wrong title, a 404, and a refused
    // connection. The last has no HTTP status at all, so nothing follows "HttpStatusCode: ".
    const Case cases[] = {
        {server.url("/other"), "HttpStatusCode: 200"},
        {server.url("/missing"), "HttpStatusCode: 404"},
        {"https://127.0.0.1:" + QString::number(closedPort()) + "/login", "HttpStatusCode: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.address.toStdString());
        webAddress(row.address);
        EXPECT_EQ("Failed", runWebTest());
        const QStringList lines = logLines();
        // An assertion, not an expectation, because the lines are indexed below.
        ASSERT_EQ(3, lines.size()) << lines.join('\n').toStdString();
        EXPECT_EQ("Web connection test to " + row.address + " failed", lines[0]);
        EXPECT_EQ(row.status, lines[1]);
        EXPECT_FALSE(lines[2].isEmpty()) << "the reply's error text";
    }
}

TEST_F(ConnectionTest, ACertificateThatSignsItselfFailsTheWebTestWithItsLine) {
    HttpsTestServer server(selfSigned(), page);
    webAddress(server.url("/login"));
    EXPECT_EQ("Failed", runWebTest());
    const QStringList lines = logLines();
    // The certificate adds lines to the usual report, and their number is left open; the
    // certificate line must come second, while the failure line may stand anywhere.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith("QSslCertificate(")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(")"));
    EXPECT_EQ(6, lines[1].count(',')) << "seven fields";
    EXPECT_TRUE(lines.contains("Web connection test to " + server.url("/login") + " failed"));
    EXPECT_EQ("Unknown", ui()->label_syncConnectionTestResult->text()) << "the sync test untouched";
}

TEST_F(ConnectionTest, AStalledWebServerFailsWhenTheTimeOutFires) {
    HttpsTestServer server(trusted(), page);
    webAddress(server.url("/stall"));
    // Clicked directly because runWebTest() would wait for the result, which cannot come before
    // the timer is fired by hand.
    ui()->pushButton_testWebConnection->click();
    // Makes sure the request has reached the server, so the time-out hits a reply that is under
    // way and not a connection still being made.
    waitUntil([&] { return server.openRequests() > 0; });
    EXPECT_EQ("In Progress", ui()->label_webConnectionTestResult->text());
    auto* timer = dialog->networkTestManager()->findChild<QTimer*>("webConnectionTestTimer");
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(15000, timer->interval());
    // Emits the timer's signal by name, so the test does not sit through the 15 seconds (15000
    // ms).
    QMetaObject::invokeMethod(timer, "timeout");
    waitUntil([this] { return ui()->label_webConnectionTestResult->text() != "In Progress"; });
    EXPECT_EQ("Failed", ui()->label_webConnectionTestResult->text());
    // value(0) yields an empty string for an empty log, so a missing line fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ("Web connection test to " + server.url("/stall") + " failed", logLines().value(0));
}

TEST_F(ConnectionTest, TheSyncTestOpensAWebsocket) {
    WssFake fake(trusted());
    ASSERT_GT(fake.port, 0) << "python3-websockets is needed";
    syncServer(fake.port);
    EXPECT_EQ("Passed", runSyncTest());
    EXPECT_EQ(QStringList{"Socket connection test to wss://127.0.0.1:" +
                          QString::number(fake.port) + " passed"},
              logLines());

    syncServer(closedPort());
    // Drops the line of the passed run, so the count below covers the failed one alone.
    QFile::remove(logPath());
    EXPECT_EQ("Failed", runSyncTest());
    const QStringList lines = logLines();
    ASSERT_EQ(2, lines.size());
    EXPECT_TRUE(lines[1].endsWith(" failed"));
}

TEST_F(ConnectionTest, ASelfSignedSyncServerFailsWithTheCertificateLine) {
    WssFake fake(selfSigned());
    ASSERT_GT(fake.port, 0);
    syncServer(fake.port);
    EXPECT_EQ("Failed", runSyncTest());
    const QStringList lines = logLines();
    // Here the certificate line is second again, but the failure must be the very last line.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("QSslCertificate("));
    EXPECT_EQ("Socket connection test to wss://127.0.0.1:" + QString::number(fake.port) + " failed",
              lines.last());
}

TEST_F(ConnectionTest, ASecondSyncTestTakesOnlyItsOwnResult) {
    SilentServer silent;
    WssFake fake(trusted());
    ASSERT_GT(fake.port, 0);
    syncServer(silent.serverPort());
    ui()->pushButton_testSyncConnection->click();
    // Once the socket is held, the first test is truly waiting on a connection that will stay
    // silent.
    waitUntil([&] { return !silent.held.empty(); });
    EXPECT_EQ("In Progress", ui()->label_syncConnectionTestResult->text());

    syncServer(fake.port);
    // Started while the first test is still open, so two sockets could report to one label; the
    // result must be that of the second.
    EXPECT_EQ("Passed", runSyncTest());
    // The first server now gives up on its connection: the old socket says nothing more.
    silent.dropAll();
    // A signal that should not come cannot be waited for, so the event loop gets a fixed 200 ms in
    // which a late failure would show.
    QTest::qWait(200);
    EXPECT_EQ("Passed", ui()->label_syncConnectionTestResult->text());

    // A hanging test ends as failed when its time-out fires.
    syncServer(silent.serverPort());
    ui()->pushButton_testSyncConnection->click();
    waitUntil([&] { return !silent.held.empty(); });
    // This timer is looked up under the dialog itself, the web test's under its
    // networkTestManager().
    auto* timer = dialog->findChild<QTimer*>("syncConnectionTestTimer");
    ASSERT_NE(nullptr, timer);
    EXPECT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");
    // Read without waiting: the emitted signal must change the label before invokeMethod returns.
    EXPECT_EQ("Failed", ui()->label_syncConnectionTestResult->text());
}

namespace {

//! An HTTP proxy that asks for credentials until it is given "alice" and "s3cret", then
//! answers with the sign-in page. It records the credentials it was given.
class ProxyFake : public QTcpServer {
public:
    ProxyFake() { listen(QHostAddress::LocalHost); }
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // TCP may deliver a request in pieces, so they are gathered per socket until the blank
            // line that ends the headers.
            buffer[socket] += socket->readAll();
            if (!buffer[socket].contains("\r\n\r\n")) {
                return;
            }
            const QByteArray request = buffer[socket];
            // The client can send its next request, now with credentials, over the same
            // connection, and that one must start from an empty buffer.
            buffer[socket].clear();
            // The prefix is 27 characters long, so the encoded value runs from at + 27 to the next
            // line end. Without the header an empty string is recorded in given.
            const int at = request.indexOf("Proxy-Authorization: Basic ");
            const QByteArray encoded =
                at < 0 ? QByteArray() : request.mid(at + 27, request.indexOf("\r\n", at) - at - 27);
            given << QString::fromUtf8(QByteArray::fromBase64(encoded));
            if (given.last() != "alice:s3cret") {
                // The zero length tells the client that the reply is complete, so it can try again
                // with credentials.
                socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: Basic realm=\"fake\"\r\n"
                              "Content-Length: 0\r\n\r\n");
                return;
            }
            // The same title as the /login page, the one on which the web test passes.
            const QByteArray body = "<title>korvala 5 - Log in</title>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
    }
    QMap<QTcpSocket*, QByteArray> buffer;
    QStringList given;
};

} // namespace

TEST_F(ConnectionTest, TheConfiguredProxyGetsThePromptAndConfirmedCredentials) {
    ProxyFake proxy;
    ApplicationState* state = GetApplicationState();
    state->useProxy = true;
    state->proxyServer = "127.0.0.1";
    state->proxyPort = proxy.serverPort();
    state->proxyUsername = "old";
    state->proxyPassword = "stale";
    MainWindow::SetupProxyServerSupport();
    // Plain HTTP, so the request goes to the proxy, which answers it itself; the host name needs
    // no real server behind it.
    webAddress("http://web.test/");

    QStringList prompted;
    // Stands in for the user: it notes what the prompt was filled with, and false means it was
    // cancelled.
    UsernamePasswordDialog::answerForTests = [&](UsernamePasswordDialog& prompt) {
        prompted << prompt.messageLabel()->text() << prompt.userEdit()->text()
                 << prompt.passwordEdit()->text();
        return false;
    };
    EXPECT_EQ("Failed", runWebTest());
    // Exactly three entries mean one prompt: the proxy's host as the message and the stored name
    // and password filled in.
    EXPECT_EQ((QStringList{"127.0.0.1", "old", "stale"}), prompted);
    EXPECT_EQ("old", state->proxyUsername) << "a cancelled prompt changes nothing";

    UsernamePasswordDialog::answerForTests = [&](UsernamePasswordDialog& prompt) {
        prompt.userEdit()->setText("alice");
        prompt.passwordEdit()->setText("s3cret");
        return true;
    };
    EXPECT_EQ("Passed", runWebTest());
    // Confirmed credentials are written back to the state as well as sent to the proxy.
    EXPECT_EQ("alice", state->proxyUsername);
    EXPECT_EQ("s3cret", state->proxyPassword);
    EXPECT_EQ("alice:s3cret", proxy.given.last());
}

TEST_F(ConnectionTest, AnyOtherProxyGetsAnEmptyAnswer) {
    ApplicationState* state = GetApplicationState();
    state->proxyServer = "proxy.test";
    state->proxyPort = 3128;
    state->proxyUsername = "alice";
    state->proxyPassword = "s3cret";
    int prompts = 0;
    UsernamePasswordDialog::answerForTests = [&](UsernamePasswordDialog&) {
        ++prompts;
        return true;
    };
    // The first differs from the configured proxy in its host, the second in its port. Both must
    // match before credentials are handed out.
    for (const QNetworkProxy& other :
         {QNetworkProxy(QNetworkProxy::HttpProxy, "evil.test", 3128),
          QNetworkProxy(QNetworkProxy::HttpProxy, "proxy.test", 8080)}) {
        // A fresh object for each proxy, so nothing filled in earlier can show up in the check.
        QAuthenticator authenticator;
        dialog->onNetworkTestProxyAuthenticationRequired(other, &authenticator);
        EXPECT_TRUE(authenticator.user().isEmpty());
        EXPECT_TRUE(authenticator.password().isEmpty());
    }
    EXPECT_EQ(0, prompts);
    // The counterpart: host and port match, the prompt appears once and is confirmed unedited, so
    // the stored name is passed on.
    QAuthenticator authenticator;
    dialog->onNetworkTestProxyAuthenticationRequired(
        QNetworkProxy(QNetworkProxy::HttpProxy, "proxy.test", 3128), &authenticator);
    EXPECT_EQ(1, prompts);
    EXPECT_EQ("alice", authenticator.user());
}

// The local listener that takes the tracking service's browser sign-in, driven by real HTTP
// clients on both loopback addresses.
#include "app/core/applicationstate.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanetask.h"
#include "app/scripting/webservercontroller.h"
#include "tests/fakes/httpstestserver.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using mirelo::test::waitUntil;

struct Answer {
    int status = 0;
    QByteArray body;
};

class LoginListener : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        // The drawn port can be one that another test beside this one holds right now: start
        // from one that is free on both loopbacks.
        int& port = GetApplicationState()->localWebServerPort;
        while (!portIsFree(port)) {
            port = 30000 + (port - 30000 + 7919) % 20000;
        }
        WebServerController::instance = std::make_shared<WebServerController>();
        controller = WebServerController::instance.get();
        dialog = std::make_unique<OrvaneDialog>();
        // The dialog waits for the hand-back while it is open.
        dialog->show();
    }
    void TearDown() override {
        WebServerController::instance.reset();
        dialog.reset();
        // The hand-back signs the tracking-service client in again: it goes while the
        // application exists, with its network managers.
        ResetOrvaneForTests();
        ResetOrvaneTaskControllerForTests();
        ResetApplicationStateForTests();
    }

    static bool portIsFree(int port) {
        QTcpServer four;
        QTcpServer six;
        return four.listen(QHostAddress::LocalHost, static_cast<quint16>(port)) &&
               (six.listen(QHostAddress::LocalHostIPv6, static_cast<quint16>(port)) ||
                six.serverError() != QAbstractSocket::AddressInUseError);
    }

    Answer get(const QString& address) {
        auto* reply = network.get(QNetworkRequest(QUrl(address)));
        waitUntil([reply] { return reply->isFinished(); });
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll()};
        reply->deleteLater();
        return answer;
    }
    //! curl's status code for the address ("000" when it could not connect).
    static QByteArray curl(const QString& address) {
        QProcess process;
        process.start("curl", {"-s", "-g", "--noproxy", "*", "-o", "/dev/null", "-w",
                               "%{http_code}", address});
        // The listener accepts on this thread: wait with the event loop running.
        waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
        return process.readAllStandardOutput();
    }
    QString handBack(const QString& query) const {
        return controller->RedirectAddress().replace("localhost", "127.0.0.1") + query;
    }

    WebServerController* controller = nullptr;
    std::unique_ptr<OrvaneDialog> dialog;
    QNetworkAccessManager network;
};

TEST_F(LoginListener, TheTokenAddressWithBothValuesHandsThemBackOnceAfterTheDelay) {
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    const int port = GetApplicationState()->localWebServerPort;
    EXPECT_GE(port, 30000);
    EXPECT_LE(port, 49999);
    const QString address = controller->RedirectAddress();
    ASSERT_TRUE(address.startsWith(QString("http://localhost:%1/").arg(port)));
    EXPECT_GE(address.size() - address.lastIndexOf('/') - 1, 22) << "128 random bits";

    // A hand-back shows in the user it stores: cleared, it stays clear unless another comes.
    GetApplicationState()->orvaneUser.clear();
    const auto handedBack = [] { return !GetApplicationState()->orvaneUser.empty(); };
    const Answer first = get(handBack("?api_key=k%26ey%20x&api_user=r%C3%A9viewer"));
    EXPECT_EQ(200, first.status);
    EXPECT_TRUE(first.body.contains("Sign in to orvane was successful"));
    EXPECT_FALSE(handedBack()) << "not before the delay";
    EXPECT_EQ(400, get(handBack("?api_key=k2&api_user=u2")).status) << "the token is used up";

    ASSERT_TRUE(waitUntil(handedBack));
    EXPECT_EQ("réviewer", GetApplicationState()->orvaneUser);
    EXPECT_EQ("k&ey x", GetApplicationState()->orvaneApiKey);
    EXPECT_FALSE(controller->listening()) << "the hand-back stops the listener";
    EXPECT_NE(port, GetApplicationState()->localWebServerPort);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_FALSE(socket.waitForConnected(3000));
    GetApplicationState()->orvaneUser.clear();
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(handedBack()) << "once";
}

TEST_F(LoginListener, AnythingButTheExactHandBackGets400AndNoCallback) {
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    // A hand-back shows in the user it stores: cleared, it stays clear unless another comes.
    GetApplicationState()->orvaneUser.clear();
    const auto handedBack = [] { return !GetApplicationState()->orvaneUser.empty(); };
    const QString token = controller->RedirectAddress().section('/', -1);
    const QString base =
        QString("http://127.0.0.1:%1").arg(GetApplicationState()->localWebServerPort);
    const QString bad[] = {
        base + "/?api_key=k&api_user=u",
        base + "/" + token.left(token.size() - 1) + (token.endsWith('A') ? "B" : "A") +
            "?api_key=k&api_user=u",
        base + "/" + token + "/more?api_key=k&api_user=u",
        base + "/other?api_key=k&api_user=u",
        base + "/" + token + "?api_key=k",
        base + "/" + token + "?api_key=k&api_user=",
        base + "/" + token.toUpper() + "x?api_key=k&api_user=u",
    };
    for (const QString& address : bad) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(400, get(address).status);
    }
    // Both loopback addresses are served; the right request then still works, once.
    EXPECT_EQ("400", curl(base + "/nothing"));
    EXPECT_EQ("200", curl(QString("http://[::1]:%1/%2?api_key=k6&api_user=u6")
                              .arg(GetApplicationState()->localWebServerPort)
                              .arg(token)));
    ASSERT_TRUE(waitUntil(handedBack));
    EXPECT_EQ("u6", GetApplicationState()->orvaneUser);
    GetApplicationState()->orvaneUser.clear();
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(handedBack()) << "none of the refused requests called back";
}

TEST_F(LoginListener, ARestartMovesToANewPortAndTheOldOneRefuses) {
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    const int first = GetApplicationState()->localWebServerPort;
    const QString firstAddress = controller->RedirectAddress();
    EXPECT_EQ("400", curl(QString("http://127.0.0.1:%1/").arg(first)));
    // The restart draws its port; one that a test beside this one holds right now is reported
    // and the next start draws another, as a user's second try would.
    bool restarted = false;
    for (int attempt = 0; attempt < 5 && !restarted; ++attempt) {
        restarted = controller->StartWebServer(dialog.get());
    }
    ASSERT_TRUE(restarted);
    const int second = GetApplicationState()->localWebServerPort;
    EXPECT_NE(first, second);
    EXPECT_GE(second, 30000);
    EXPECT_LE(second, 49999);
    EXPECT_NE(firstAddress.section('/', -1), controller->RedirectAddress().section('/', -1))
        << "a new token";
    EXPECT_EQ("000", curl(QString("http://127.0.0.1:%1/").arg(first)));
    EXPECT_EQ("400", curl(QString("http://127.0.0.1:%1/").arg(second)));
    controller->StopWebServer();
    EXPECT_TRUE(controller->RedirectAddress().isEmpty());
    EXPECT_EQ("000", curl(QString("http://127.0.0.1:%1/").arg(second)));
    // Each start's request handler goes with the start: none stays on the application until
    // the exit (a sign-in tried again and again kept one per try).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<HttpRequestController*>().isEmpty());
}

TEST_F(LoginListener, ADialogGoneBeforeTheDelayGetsNothing) {
    auto login = std::make_unique<OrvaneLoginDialog>();
    ASSERT_TRUE(controller->StartWebServer(login.get()));
    EXPECT_EQ(200, get(handBack("?api_key=k&api_user=gone")).status);
    login.reset();
    EXPECT_FALSE(controller->listening()) << "nobody waits any more";
    // The hand-back's timer runs out with nobody to receive it.
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ("", GetApplicationState()->orvaneUser);
}

TEST_F(LoginListener, IdleConnectionsDoNotKeepTheHandBackOutAndAClosedWindowTakesNone) {
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    const quint16 port = static_cast<quint16>(GetApplicationState()->localWebServerPort);
    // Another local user's connections that never send a request.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    }));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ("200", curl(handBack("?api_user=ann&api_key=K1")));
    ASSERT_TRUE(waitUntil([] { return "ann" == GetApplicationState()->orvaneUser; }));
    EXPECT_EQ("K1", GetApplicationState()->orvaneApiKey);
    // A connection that sends no request is dropped within a few seconds while the listener
    // goes on.
    dialog->show();
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost,
                         static_cast<quint16>(GetApplicationState()->localWebServerPort));
    ASSERT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(
        waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_TRUE(controller->listening());

    // The window closed: the listener stops, and a hand-back on its way when it closed is not
    // taken either.
    GetApplicationState()->orvaneUser.clear();
    dialog->show();
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    const int second = GetApplicationState()->localWebServerPort;
    const QString late = handBack("?api_user=late&api_key=K2");
    dialog->close();
    EXPECT_FALSE(controller->listening());
    EXPECT_EQ("000", curl(late));
    ASSERT_TRUE(controller->StartWebServer(dialog.get()));
    dialog->show();
    EXPECT_EQ("200", curl(handBack("?api_user=late&api_key=K3")));
    dialog->close();
    EXPECT_FALSE(controller->listening());
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ("", GetApplicationState()->orvaneUser) << "the closed window signed in";
    EXPECT_NE(second, GetApplicationState()->localWebServerPort);
}

TEST_F(LoginListener, ATakenPortGivesWayToAnotherDrawnOne) {
    const int port = GetApplicationState()->localWebServerPort;
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    auto login = std::make_unique<OrvaneLoginDialog>();
    ASSERT_TRUE(controller->StartWebServer(login.get()));
    EXPECT_TRUE(login->listenerError.isEmpty());
    EXPECT_TRUE(controller->listening());
    const int drawn = GetApplicationState()->localWebServerPort;
    EXPECT_NE(port, drawn);
    EXPECT_GE(drawn, 30000);
    EXPECT_LE(drawn, 49999);
    // The hand-back address names the port listened on, and the hand-back arrives there.
    EXPECT_TRUE(
        controller->RedirectAddress().startsWith(QString("http://localhost:%1/").arg(drawn)));
    EXPECT_EQ("200", curl(handBack("?api_user=ann&api_key=K1")));
}

TEST_F(LoginListener, ABindThatFailsForAnotherReasonIsReportedAndNotRetried) {
    // No descriptor left for a socket: no other port would do better.
    const int port = GetApplicationState()->localWebServerPort;
    auto login = std::make_unique<OrvaneLoginDialog>();
    rlimit limits{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limits));
    // A new descriptor takes the lowest free number, refused at or above the limit.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = limits;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &none));
    const bool started = controller->StartWebServer(login.get());
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limits));
    EXPECT_FALSE(started);
    EXPECT_FALSE(controller->listening());
    EXPECT_FALSE(login->listenerError.isEmpty());
    EXPECT_EQ(port, GetApplicationState()->localWebServerPort) << "no other port was drawn";
}

} // namespace

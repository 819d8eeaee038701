// The login dialog's Continue against the local sync-session server: the socket opens on the
// alternate sync server and the busy dialog goes once the session is there.
#include "app/core/applicationcontroller.h"
#include "app/dialogs/busydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/session/logindialog.h"
#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/session/vexasessiontestsupport.h"

#include "ui_logindialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using LoginEndToEnd = VexaSessionTest;

// Continue holds the test inside its click while the busy dialog is up, so whatever must happen
// meanwhile is set up as timers beforehand. The checks afterwards read three sides: the window,
// the sync server's log of entries and the web server's requests.
TEST_F(LoginEndToEnd, ContinueConnectsToTheAlternateServerAndTheBusyDialogCloses) {
    FakeVexaServer server(certificates);
    ASSERT_GT(server.port, 0);
    mirelo::test::HttpsTestServer webApi(certificates, confirmingSessionRegistration);
    ASSERT_TRUE(webApi.listening());
    useWebApi(webApi);
    mainwindowtest::keepTheWindowOffTheNetwork();
    MainWindow window;
    GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
        boxes << title + ": " + text;
    };
    ApplicationState* state = GetApplicationState();
    // These four values decide where Continue connects, so they are set before the click; the busy
    // text, the Host header and the URL below are all compared with them.
    state->useAltSyncServer = true;
    state->altSyncServer = "vexa.localhost";
    state->altSyncServerProtocol = "wss";
    state->altSyncServerPort = server.port;

    LoginDialog* login = window.loginDialog;
    login->show();
    login->ui->radioButtonCreateSession->click();
    login->ui->lineEditUsername->setText("host");
    login->ui->lineEditPassword->setText("pw");
    login->ui->checkBox_passwordProtectThisReview->setChecked(false);
    login->ui->checkBox_saveUserNamePassword->setChecked(false);

    // The busy dialog blocks Continue until the session closes it; what it showed is read
    // while it is up, and a guard ends it should nothing ever close it.
    QString busyText;
    bool busySeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Only the first sighting is kept, so a later change of the text can't replace it.
        if (!busySeen && window.isBusyDialogVisible()) {
            busySeen = true;
            busyText = window.busyDialog->text();
        }
    });
    watcher.start(10);
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        window.hideBusyDialog();
    });
    // Started before the click, because a timer started after it would never run if the dialog
    // stayed up.
    guard.start(15000);
    login->ui->pushButtonContinue->click();
    ASSERT_TRUE(waitFor([] { return vexa()->inSession; }));
    ASSERT_TRUE(waitFor([&window] { return !window.isBusyDialogVisible(); }));
    guard.stop();
    watcher.stop();

    // The guard hides the dialog too, which would satisfy the wait above, so only this flag tells
    // the two endings apart.
    EXPECT_FALSE(guardFired) << "the busy dialog was closed by the session, not the guard";
    EXPECT_TRUE(busySeen);
    EXPECT_EQ("Connecting to vexa.localhost", busyText);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(vexa()->owner);

    // One socket, opened on the alternate server's name and port over TLS.
    std::vector<QJsonObject> handshakes;
    for (const QJsonObject& entry : server.entries()) {
        if (entry.contains("handshake")) {
            handshakes.push_back(entry);
        }
    }
    // Fatal on a mismatch, since the first handshake is indexed next; a second socket fails here
    // as well.
    ASSERT_EQ(1U, handshakes.size());
    const QJsonObject headers = handshakes[0].value("headers").toObject();
    QString host;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        // HTTP header names ignore case while a QJsonObject lookup does not, hence the loop. With
        // no such header the host stays empty and the comparison below fails.
        if (0 == it.key().compare("host", Qt::CaseInsensitive)) {
            host = it.value().toString();
        }
    }
    // With port 40123, say, the header must read vexa.localhost:40123.
    EXPECT_EQ(QString("vexa.localhost:%1").arg(server.port), host);
    EXPECT_EQ(QString("wss://%1").arg(host), server.url());
    const std::vector<JSONParseResult> sent = server.messages("from");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ("SvrCreateOrJoinSession", sent.front().command);
    EXPECT_EQ("false", sent.front().args[8]) << "a create";
    ASSERT_EQ(1, webApi.requests().size());
    EXPECT_TRUE(webApi.requests()[0].path.startsWith("/api/session/update/"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    // Runs while the window and both servers still exist, as locals are destroyed only when the
    // body ends.
    ResetVexaControllerForTests();
}

// The tracking-service sign-in in a real main window against the strict local service: the
// probe, the credential page and its hand-back through the local listener, the validation and
// what follows it, and the reset at sign-out.

#include "orvanefakeservice.h"

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanetask.h"
#include "app/scripting/webservercontroller.h"

#include "ui_orvanelogindialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanesignintest {

// Stands in for the system browser: addresses passed to QDesktopServices land in a list instead of
// opening a window. It must be a QObject with a declared slot because setUrlHandler finds the
// method by its name through the meta-object system, which is also why the .moc file is included
// at the end.
class PageRecorder : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url) { opened.push_back(url); }

public:
    std::vector<QUrl> opened;
};

//! A port nothing listens on.
quint16 closedPort() {
    // Listening without a port number lets the system pick a free one. The server is a local
    // object, so its socket closes on return and a connection to the returned number is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// The hooks and the page recorder turn what a user would see into lists the tests can compare. A
// test that needs the service calls start(), then signInAt(), which runs the probe; browse() then
// plays the browser's part with the address recorded in pages.
class OrvaneSignIn : public MainWindowCommandTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the inherited window is read further down.
        MainWindowCommandTest::SetUp();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Each message box becomes one string, "title / text", so nothing modal blocks the test
        // and a single comparison covers both parts.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
        // Only the title is kept. The reply comes from the answer member at the time of asking, so
        // a question is refused unless a test sets it to true.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString&,
                                                   const QString&, const QString&) {
            questions << title;
            return answer;
        };
        // The handler is registered for the http scheme and refers to the pages member, so it has
        // to be removed again while the fixture still exists; TearDown does that.
        QDesktopServices::setUrlHandler("http", &pages, "open");
        login = window->orvaneLoginDialog;
        // The drawn listener port may be another program's on a busy machine (it falls in the
        // system's range of passing ports): the sign-in listens on one free a moment ago.
        QTcpServer probe;
        // The probe socket closes when SetUp returns, which frees the number before a test starts
        // its sign-in.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        GetApplicationState()->localWebServerPort = probe.serverPort();
    }
    void TearDown() override {
        // A test that did not call start() has no service to ask. For the others this adds a check
        // on the whole exchange, and it has to be made before the service is reset below.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        QDesktopServices::unsetUrlHandler("http");
        fake.reset();
        MainWindowCommandTest::TearDown();
        // The listener, the task controller and the client are process-wide objects. Without these
        // resets the next test would begin with this one's port, tasks and user id.
        WebServerController::instance.reset();
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        ResetApplicationHooksForTests();
    }
    void start(const QString& versionHeader = "ORVANE_VERSION") {
        // The key holds characters that have a meaning in URLs and forms: & separates fields, +
        // can stand for a space and # starts a fragment. A hand-back that failed to encode or
        // decode it properly would deliver a shortened or altered key.
        QJsonObject ann = user("U-1", "ann", "K&+#1");
        // Must match the password that browse() sends.
        ann.insert("password", "pw");
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{ann}},
            {"versionHeader", versionHeader},
            {"entities",
             QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}}}}});
        // A fatal assertion returns from the function it stands in, which is why this helper
        // returns void.
        ASSERT_NE(0, fake->port);
    }
    // The click returns before any network answer has been handled, so callers wait for an entry
    // in pages.opened or boxes. A question about the address, by contrast, is already recorded
    // when this returns.
    void signInAt(const QString& address) {
        // The window is open while it waits for the browser's hand-back.
        login->show();
        login->ui->lineEditServerURL->setText(address);
        login->ui->pushButtonSignIn->click();
    }
    //! The browser on the credential page: the form filled in and sent, the redirect followed
    //! to the listener.
    int browse(const QUrl& page) {
        // The manager owns its replies, so every return below releases them along with it.
        QNetworkAccessManager browser;
        QNetworkReply* form = browser.get(QNetworkRequest(page));
        if (!waitFor([&] { return form->isFinished(); }) || form->error()) {
            return -1;
        }
        QUrlQuery fields;
        fields.addQueryItem("username", "ann");
        fields.addQueryItem("password", "pw");
        fields.addQueryItem("redirect_url",
                            QUrlQuery(page).queryItemValue("redirect_url", QUrl::FullyDecoded));
        QNetworkRequest post(QUrl(fake->baseUrl() + "/user/api_credentials/sign_in"));
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* sent = browser.post(post, fields.toString(QUrl::FullyEncoded).toUtf8());
        if (!waitFor([&] { return sent->isFinished(); })) {
            return -1;
        }
        // The status of the finished POST: 200 when the hand-back was accepted. The value -1 above
        // means that the page could not be loaded or that no answer came in time.
        return sent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    std::unique_ptr<FakeOrvaneService> fake;
    OrvaneLoginDialog* login = nullptr;
    PageRecorder pages;
    QStringList boxes;
    QStringList questions;
    bool answer = false;
};

} // namespace orvanesignintest

using orvanesignintest::closedPort;
using orvanesignintest::OrvaneSignIn;

MIRELO_SUITE_LOADS_WEB(OrvaneSignIn);

TEST_F(OrvaneSignIn, TheProbeOpensTheCredentialPageOnlyForAServiceThatAnswersAsOne) {
    // The header name is given in lower case, while the other tests use upper case. HTTP header
    // names are case-insensitive, so the probe must accept both.
    start("orvane_version");
    GetApplicationState()->orvaneSessionId = "ABCDEFGHIJ012345";
    // The blanks around the address must be dropped. The path is kept for the probe, which the
    // count at the end of the test confirms, but the credential page is expected directly under
    // the server's root.
    signInAt("  " + fake->baseUrl() + "/some/path/  ");
    // If no page opens, the recorded boxes are printed, since they usually tell why.
    ASSERT_TRUE(waitFor([&] { return !pages.opened.empty(); })) << boxes.join("\n").toStdString();
    const QUrl page = pages.opened[0];
    EXPECT_EQ((fake->baseUrl() + "/user/api_credentials").toStdString(),
              page.toString(QUrl::RemoveQuery).toStdString());
    const QUrlQuery query(page);
    EXPECT_EQ("orvane-korvalaplay-ABCDEFGHIJ012345", query.queryItemValue("identifier"));
    EXPECT_EQ(WebServerController::instance->RedirectAddress(),
              query.queryItemValue("redirect_url", QUrl::FullyDecoded))
        << "the listener's single-use address";
    // Checked on the encoded text, because the decoded value compared above would look the same
    // whether or not the address had been encoded.
    EXPECT_TRUE(page.toString(QUrl::FullyEncoded).contains("redirect_url=http%3A%2F%2F"))
        << "percent-encoded as a value";
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(questions.isEmpty()) << "a loopback address is not asked about";

    // Refused, no scheme, not a service: each its message, no page.
    struct Case {
        QString address;
        QString message;
    };
    const Case cases[] = {
        {QString("http://127.0.0.1:%1").arg(closedPort()),
         "Logging Into orvane / Error connecting to the orvane server."},
        {"studio", "Protocol Error / Please use a fully qualified URL including either the HTTPS "
                   "or HTTP protocol."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Emptied for each case, so that the comparison below sees exactly one message.
        boxes.clear();
        signInAt(c.address);
        ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
        EXPECT_EQ(QStringList{c.message}, boxes);
    }
    // The one page is from the sign-in at the top; neither failing address added another.
    EXPECT_EQ(1U, pages.opened.size());
    int probes = 0;
    for (const QJsonObject& entry : fake->entries()) {
        probes += entry.value("path").toString() == "/some/path/" ? 1 : 0;
    }
    EXPECT_EQ(1, probes) << "the refused address and the bare name reached no service";
}

TEST_F(OrvaneSignIn, AServerWithoutTheVersionHeaderIsRefusedAndTheLogKeepsNoHeaderValue) {
    start("");
    signInAt(fake->baseUrl());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Logging Into orvane / The server URL provided is not a valid orvane "
                          "server."},
              boxes);
    EXPECT_TRUE(pages.opened.empty());
    // OrvaneProbeLogLines takes a finished reply, so the test fetches one itself. That way the
    // lines can be checked without reading a log file.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(fake->baseUrl())));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const QStringList lines = OrvaneProbeLogLines("Error logging into orvane server", reply);
    // On a string list, contains compares whole entries. This passes only if a line consists of
    // the header's name and colon with nothing after them.
    EXPECT_TRUE(lines.contains("Set-Cookie:")) << lines.join("\n").toStdString();
    // Here the joined text is searched, so the cookie's value would be found in any position on
    // any line.
    EXPECT_FALSE(lines.join("\n").contains("SECRET-COOKIE"));
    EXPECT_TRUE(lines.contains("Status Code:200"));
    delete reply;
}

TEST_F(OrvaneSignIn, ATakenListenerPortIsPassedOverAndTheSignInGoesOn) {
    start();
    // Another program holds the drawn port: the listener takes another, the page names it, and
    // the browser's hand-back signs the user in.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    // Replaces the free port chosen in SetUp. The squatter keeps listening until the test ends, so
    // this number cannot be bound in the meantime.
    GetApplicationState()->localWebServerPort = squatter.serverPort();
    signInAt(fake->baseUrl());
    ASSERT_TRUE(waitFor([&] { return !pages.opened.empty(); })) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    const QUrl redirect(
        QUrlQuery(pages.opened[0]).queryItemValue("redirect_url", QUrl::FullyDecoded));
    // The page's redirect_url is what the browser will follow, so it has to name the port the
    // listener really took.
    EXPECT_NE(squatter.serverPort(), redirect.port());
    EXPECT_EQ(200, browse(pages.opened[0]));
    EXPECT_TRUE(waitFor([] { return GetApplicationState()->orvaneUser == "ann"; }))
        << "the hand-back reached the listener";
}

TEST_F(OrvaneSignIn, PlainHttpToAnotherHostIsAskedAboutAndNoSendsNothing) {
    answer = false;
    // The .invalid domain is reserved and does not resolve, so a request sent there would fail and
    // show a box. No service is started for this test.
    signInAt("http://example.invalid");
    EXPECT_EQ(QStringList{"Logging Into orvane"}, questions);
    // Gives a request sent in spite of the refusal time to fail, since an immediate check would
    // pass too early.
    spin(300);
    EXPECT_TRUE(boxes.isEmpty()) << "nothing was sent, so nothing failed";
}

TEST_F(OrvaneSignIn, AProbeThatNeverAnswersEndsAsAConnectionError) {
    start();
    login->timeoutMs = 500;
    // The pattern matches the root path alone, which is where the probe goes when the address has
    // no path. The wait below allows ten times the shortened time-out.
    fake->command("fault GET ^/$ stall");
    signInAt(fake->baseUrl());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(QStringList{"Logging Into orvane / Error connecting to the orvane server."}, boxes);
}

TEST_F(OrvaneSignIn, TheHandBackStoresTheProbedAddressAndAValidationCarriesTheActionOut) {
    start();
    ApplicationState* state = GetApplicationState();
    // The action given here, 99999, has to survive the whole sign-in: the settings dialog expected
    // further down is opened for it after the hand-back and the validation.
    login->validateWithServer(99999);
    EXPECT_TRUE(login->isVisible()) << "no credentials: the sign-in is offered";
    EXPECT_TRUE(fake->requests("POST /api").isEmpty());

    signInAt(fake->baseUrl() + "/path/");
    ASSERT_TRUE(waitFor([&] { return !pages.opened.empty(); }));
    // The line edited while the browser is open: the key belongs to the probed server.
    login->ui->lineEditServerURL->setText("http://127.0.0.1:1");
    EXPECT_EQ(200, browse(pages.opened[0]));
    ASSERT_TRUE(waitFor([&] { return window->orvaneDialog->signInValidated; }))
        << boxes.join("\n").toStdString();
    EXPECT_EQ("ann", state->orvaneUser);
    EXPECT_EQ("K&+#1", state->orvaneApiKey) << "the key arrives whole";
    // Neither the typed /path/ nor the later edit to port 1 may end up here; the stored address is
    // the root of the probed server.
    EXPECT_EQ(fake->baseUrl().toStdString(), state->orvaneUrl);
    EXPECT_EQ(state->orvaneUrl, state->orvaneUrlCredentials);
    EXPECT_FALSE(login->isVisible());
    EXPECT_FALSE(WebServerController::instance->listening()) << "the listener stopped";
    const QStringList sent = fake->expressions();
    ASSERT_EQ(1, sent.size());
    EXPECT_EQ("select id from User where username is \"ann\"", sent[0].toStdString());
    EXPECT_TRUE(waitFor([&] { return window->orvaneDialog->isVisible(); }))
        << "the settings, the action validated for";

    // Validated in this run: nothing more is sent; after the reset it validates again.
    login->validateWithServer(5);
    // A request sent by mistake would arrive a little later, so the count is taken after a pause.
    spin(200);
    EXPECT_EQ(1, fake->requests("POST /api").size());
    // Given a value so that the reset below has something to clear.
    OrvaneInstance()->userId = "U-1";
    OrvaneInstance()->LogoutAndResetUI();
    EXPECT_FALSE(window->orvaneDialog->signInValidated);
    EXPECT_TRUE(OrvaneInstance()->userId.isEmpty());
    // The reset dropped the validated flag but left the stored address, user and key, so this
    // validation needs no browser. Action 5 opens the browser dialog, where 99999 opened the
    // settings.
    login->validateWithServer(5);
    EXPECT_TRUE(waitFor([&] {
        return window->orvaneDialog->signInValidated && window->orvaneBrowserDialog &&
               window->orvaneBrowserDialog->isVisible();
    })) << "validated again, and the browser the action opens is shown";
    // A lower bound, because the opened browser dialog may send requests of its own after the two
    // validations.
    EXPECT_LE(2, fake->requests("POST /api").size());
}

TEST_F(OrvaneSignIn, ValidationRepliesThatRefuseShowTheErrorOrTheSignIn) {
    start();
    ApplicationState* state = GetApplicationState();
    // Credentials are placed straight into the state, which skips the probe and the credential
    // page.
    state->orvaneUrl = fake->baseUrl().toStdString();
    state->orvaneUser = "ann";
    state->orvaneApiKey = "K&+#1";
    // An error object of the service: its content; the dialog stays as it was.
    fake->command("fault POST /api 403");
    login->validateWithServer(5);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(QStringList{"Error validating with orvane / Error: fault"}, boxes);
    EXPECT_FALSE(login->isVisible());
    // A user the service does not know: no box, the sign-in is offered.
    fake->command("entities {}");
    boxes.clear();
    login->validateWithServer(5);
    ASSERT_TRUE(waitFor([&] { return login->isVisible(); }));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(window->orvaneDialog->signInValidated);
}

TEST_F(OrvaneSignIn,
       AValidationEmptiesTheLabelsAndOneThatNeverAnswersOrIsCancelledLeavesNoBusyBox) {
    start();
    ApplicationState* state = GetApplicationState();
    state->orvaneUrl = fake->baseUrl().toStdString();
    state->orvaneUser = "ann";
    state->orvaneApiKey = "K&+#1";
    // A service that never answers: not validated after the time-out, the busy box gone, the
    // sign-in offered.
    login->timeoutMs = 500;
    fake->command("fault POST /api stall");
    login->validateWithServer(5);
    ASSERT_TRUE(waitFor([&] { return login->isVisible(); }, 5000));
    EXPECT_FALSE(window->orvaneDialog->signInValidated);
    EXPECT_FALSE(window->busyDialog->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    // Hidden again, so that a visible dialog in the next part could come only from the cancelled
    // prompt.
    login->hide();

    // A proxy asking for credentials, the prompt cancelled: nothing shown, nothing validated.
    if (QFile::exists("/usr/bin/tinyproxy")) {
        orvanetest::TinyProxy proxy;
        // Set on the dialog's own manager, because Qt does not use an application-wide proxy for
        // loopback addresses.
        login->networkManager->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", static_cast<quint16>(proxy.port)));
        state->proxyServer = "127.0.0.1";
        int prompts = 0;
        UsernamePasswordDialog::answerForTests = [&prompts](UsernamePasswordDialog&) {
            ++prompts;
            return false;
        };
        login->validateWithServer(5);
        ASSERT_TRUE(waitFor([&] { return prompts > 0; }));
        // Leaves time for a late box or dialog to appear before its absence is checked.
        spin(300);
        // The function refers to the local prompts counter, so it is removed before that counter
        // goes out of scope.
        UsernamePasswordDialog::answerForTests = nullptr;
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_FALSE(login->isVisible()) << "the cancelled prompt ends it in silence";
        EXPECT_FALSE(window->busyDialog->isVisible());
        // Gets rid of the manager that has the proxy set, so that the last validation reaches the
        // service directly.
        login->resetNetworkManager();
    }

    // Validated: the flag, the action, the location labels emptied.
    login->timeoutMs = 30000;
    // A label must exist beforehand, or the check for an empty map would pass without the
    // validation doing anything.
    OrvaneInstance()->locationLabels["L-1"] = "Server";
    login->validateWithServer(99999);
    ASSERT_TRUE(waitFor([&] { return window->orvaneDialog->signInValidated; }))
        << boxes.join("\n").toStdString();
    EXPECT_TRUE(OrvaneInstance()->locationLabels.empty());
    EXPECT_TRUE(waitFor([&] { return window->orvaneDialog->isVisible(); }));
    window->orvaneDialog->closeWithoutSaveConfirmation();
}

#include "orvanesignintest.moc"

/*
 * Checks how the controller talks to the web API and what it makes of the answers. Some tests send
 * real requests to a local HTTPS stub and wait for the result; others hand a ready-made reply
 * straight to the slot that handles a finished request, which needs no network or waiting. Either
 * way the outcome is read from the message texts in boxes, the commands in sent, the controller's
 * sessionEvents and the session client's state. These lists grow across steps, so tests with
 * several cases clear them before each one.
 */
#include "tests/app/session/vexasessiontestsupport.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

//! A finished reply with the error, status, headers and body a test gives it.
class StubReply : public QNetworkReply {
public:
    // Builds the reply in its final state. setFinished only marks it as finished and emits no
    // signal, so a test has to call the handling slot itself. The device must be open for reading,
    // or the slot could not read the body.
    StubReply(QNetworkReply::NetworkError code, int status, const QByteArray& body,
              const QList<QPair<QByteArray, QByteArray>>& headers = {})
        : data(body) {
        open(QIODevice::ReadOnly);
        // NoError has the value 0, so a successful reply gets an empty error string, while
        // HostNotFoundError gives "stub error 3".
        setError(code, code ? QString("stub error %1").arg(code) : QString());
        // A status of 0 leaves the attribute unset, as for a request that never got an HTTP
        // answer.
        if (status > 0) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        }
        for (const auto& [name, value] : headers) {
            setRawHeader(name, value);
        }
        setFinished(true);
    }
    // Pure virtual in QNetworkReply, so it must be defined; there is no transfer to stop.
    void abort() override {}
    // QIODevice may already have moved bytes from readData into its own buffer. Adding the base
    // class's count keeps those visible; the first term covers just the part not yet handed over.
    qint64 bytesAvailable() const override {
        return data.size() - offset + QIODevice::bytesAvailable();
    }

protected:
    // Hands over at most max bytes and moves on. For a body of 10 bytes and a max of 4, successive
    // calls return 4, 4, 2 and then 0.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, data.size() - offset);
        std::memcpy(out, data.constData() + offset, static_cast<size_t>(n));
        offset += n;
        return n;
    }

private:
    QByteArray data;
    // Stays between 0 and the size of data, because readData never advances it by more than what
    // is left. A reply can thus be read through once, and each case needs a new one.
    qint64 offset = 0;
};

//! The web API stub on "vexa.localhost": it answers each path as the test says.
class WebApiStub {
public:
    // The handler looks at update and validate when a request arrives, so a test may change them
    // between requests. Any path outside the update prefix gets validate. The handler keeps this,
    // so the stub has to stay where it was built.
    explicit WebApiStub(const mirelo::test::TestCertificates& certificates)
        : server(certificates, [this](const mirelo::test::HttpRequest& request) {
            return request.path.startsWith("/api/session/update/") ? update : validate;
        }) {}

    mirelo::test::HttpResponse update{200, "application/json", {}};
    mirelo::test::HttpResponse validate{200, "application/json", {}};
    // Declared after the two responses so that it is destroyed before them; its handler reads
    // both.
    mirelo::test::HttpsTestServer server;
};

// Splits without decoding, so an escaped ampersand stays inside its value and the tests see the
// exact encoding. The order of the fields is kept and is therefore compared too.
QStringList formFields(const QByteArray& body) {
    return QString::fromLatin1(body).split('&');
}

} // namespace

using VexaWebApi = VexaSessionTest;

TEST_F(VexaWebApi, RegisteringTheAddressCreatesTheSessionOrShowsWhyNot) {
    WebApiStub stub(certificates);
    ASSERT_TRUE(stub.server.listening());
    useWebApi(stub.server);
    vexa()->connectSession.userName = "ann";
    // Holds both characters that separate form fields. Sent unescaped, it would split into
    // "password=s3cret" and an extra field "pass=1"; the check below expects %26 and %3D instead.
    vexa()->connectSession.password = "s3cret&pass=1";

    // "ok": in session, created, the upload completed.
    stub.update.body = R"({"status":"ok","data":{"session_key":"ab12cd"}})";
    controller()->RegisterIpAddress("sync-7.example.com", "ab12cd");
    ASSERT_TRUE(waitFor([] { return vexa()->inSession; }));
    ASSERT_EQ(1, stub.server.requests().size());
    const mirelo::test::HttpRequest& request = stub.server.requests()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("application/x-www-form-urlencoded", request.headers.value("content-type"));
    EXPECT_EQ((QStringList{"username=ann", "password=s3cret%26pass%3D1", "session_key=ab12cd",
                           "session_address=sync-7.example.com"}),
              formFields(request.body));
    const std::vector<std::string>& events = controller()->sessionEvents;
    // Searched for anywhere in the list, as other events may come before or after it.
    EXPECT_NE(events.end(), std::find(events.begin(), events.end(), "SessionCreated ab12cd"));
    EXPECT_EQ("SvrUploadSessionComplete", sent.last().command);
    EXPECT_TRUE(sent.last().args.empty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // A status that is not "ok", with no network error: code 0.
    const struct {
        const char* name;
        QByteArray body;
        // All three rows answer with HTTP 200, so the refusal has to come from the body: a wrong
        // status, text that is not JSON, or nothing.
        int status;
    } refusals[] = {{"status error", R"({"status":"error"})", 200},
                    {"not JSON", "<html>", 200},
                    {"empty body", "", 200}};
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        // The success above left the client in a session. State and credentials are set afresh so
        // that each row starts alike and the final check on inSession means something.
        vexa()->inSession = false;
        vexa()->connectSession.userName = "ann";
        vexa()->connectSession.password = "pw";
        boxes.clear();
        stub.update.body = row.body;
        stub.update.status = row.status;
        controller()->RegisterIpAddress("sync-7.example.com", "ab12cd");
        ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
        EXPECT_EQ(QStringList{"Session Create Failed: Error verifying credentials. Code:0"}, boxes);
        EXPECT_FALSE(vexa()->inSession);
    }
}

TEST_F(VexaWebApi, FailedRepliesAreLoggedWithoutSecrets) {
    GetApplicationState()->logNetworkErrors = true;
    vexa()->connectSession.userName = "ann";
    vexa()->connectSession.password = "hunter2-secret";
    // Carries four headers whose values must not be shown and one harmless header, with no HTTP
    // status.
    StubReply notFound(QNetworkReply::HostNotFoundError, 0, {},
                       {{"Set-Cookie", "sid=cookie-value"},
                        {"X-Session-Id", "session-value"},
                        {"Authorization", "Bearer auth-value"},
                        {"X-Api-Key", "key-value"},
                        {"Content-Type", "application/json"}});
    controller()->registerIpAddressFinished(&notFound);
    EXPECT_EQ(QStringList{"Session Create Failed: Error verifying credentials. Code:3"}, boxes);

    const std::string text = VexaController::createErrorString("Prefix", &notFound);
    // The status is blank because the stub was given 0. Header names stay readable for all five,
    // but only the Content-Type value is written out; the session and key headers are hidden just
    // like the standard cookie and authorization ones.
    EXPECT_EQ("Prefix\nstub error 3\nError Code:3\nStatus Code:\nHeader String:\n"
              "Set-Cookie:<redacted>\nX-Session-Id:<redacted>\nAuthorization:<redacted>\n"
              "X-Api-Key:<redacted>\nContent-Type:application/json\n",
              text);

    // A refused connection gets the general message about the servers and no code, unlike the
    // unknown host above, which is reported as Code:3.
    StubReply refused(QNetworkReply::ConnectionRefusedError, 0, {});
    boxes.clear();
    controller()->registerIpAddressFinished(&refused);
    EXPECT_EQ(QStringList{"Connection Error: A connection with our sync servers could not be "
                          "established."},
              boxes);

    const QString log = networkLog();
    EXPECT_TRUE(log.contains("Server returned error in registerIpAddressFinished"));
    // The password is in no reply, but the client holds it while the errors are logged, so it is
    // searched for along with the header values.
    for (const char* secret :
         {"cookie-value", "session-value", "auth-value", "key-value", "hunter2-secret"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(VexaWebApi, APasswordGoesOnlyToAnHttpsWebApi) {
    WebApiStub stub(certificates);
    useWebApi(stub.server, "http");
    GetApplicationState()->logNetworkErrors = true;
    vexa()->connectSession.userName = "ann";
    vexa()->connectSession.password = "pw";
    controller()->RegisterIpAddress("sync-7.example.com", "ab12cd");
    // Checked without waiting: the refusal is shown before RegisterIpAddress returns, with no
    // reply involved. ValidateCredentials below behaves the same way.
    EXPECT_EQ(QStringList{"Session Create Failed: Error verifying credentials. Code:0"}, boxes);
    boxes.clear();
    controller()->ValidateCredentials("ann", "pw", "ab12cd");
    EXPECT_EQ(QStringList{"Error becoming a session owner: The username or password is not valid "
                          "for this session"},
              boxes);
    // Gives a request that was sent by mistake time to reach the stub before the list is checked
    // to be empty.
    settle();
    EXPECT_TRUE(stub.server.requests().isEmpty());
    EXPECT_TRUE(networkLog().contains("the web API address is not https"));
}

TEST_F(VexaWebApi, BecomingTheOwnerFollowsTheStatusAlone) {
    WebApiStub stub(certificates);
    useWebApi(stub.server);
    // The refused case comes first, because ownership gained from the 200 row could otherwise hide
    // a wrong result for 403.
    const struct {
        int status;
        bool owner;
        const char* box;
    } rows[] = {{403, false,
                 "Error becoming a session owner: The username or password is not valid for "
                 "this session"},
                {200, true, "Becoming a session owner: You have now become a session owner"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        boxes.clear();
        stub.validate.status = row.status;
        // Both rows send the same "ok" body, so the HTTP status is the only thing that can tell
        // them apart.
        stub.validate.body = R"({"status":"ok"})";
        controller()->ValidateCredentials("ann", "p&ss=w", "KEY");
        ASSERT_TRUE(waitFor([this] { return !boxes.isEmpty(); }));
        EXPECT_EQ(QStringList{row.box}, boxes);
        EXPECT_EQ(row.owner, vexa()->owner);
    }
    ASSERT_EQ(2, stub.server.requests().size());
    EXPECT_TRUE(stub.server.requests()[0].path.startsWith("/api/session/validateaccess/"));
    EXPECT_EQ((QStringList{"username=ann", "password=p%26ss%3Dw", "session_key=KEY"}),
              formFields(stub.server.requests()[0].body));
}

TEST_F(VexaWebApi, TheVerificationSlotsAnswerByName) {
    // The error code counts before the body: refused (1) and closed (2) connections share one
    // message, and an unknown host (3) is shown with its code. Without an error the body decides,
    // and a join refused with a code the client does not know, here "nope", is reported as an
    // invalid key.
    const struct {
        const char* slot;
        QByteArray body;
        QNetworkReply::NetworkError code;
        const char* box; // empty: connected
    } rows[] = {
        {"joinCredentialsVerifyFinished",
         R"({"status":"ok","data":{"session_key":"JK1","server":"sync-9.example.com"}})",
         QNetworkReply::NoError, ""},
        {"createCredentialsVerifyFinished", R"({"status":"ok","data":{"session_key":"CK1"}})",
         QNetworkReply::NoError, ""},
        {"joinCredentialsVerifyFinished", R"({"status":"error","code":"session_limit_exceeded"})",
         QNetworkReply::NoError, "Session Join Failed: You have exceeded your session limit."},
        {"joinCredentialsVerifyFinished", R"({"status":"error","code":"nope"})",
         QNetworkReply::NoError, "Session Join Failed: Invalid session key."},
        {"createCredentialsVerifyFinished", R"({"status":"error"})", QNetworkReply::NoError,
         "Session Create Failed: Error verifying credentials."},
        {"joinCredentialsVerifyFinished", "", QNetworkReply::ConnectionRefusedError,
         "Connection Error: A connection with our sync servers could not be established."},
        {"createCredentialsVerifyFinished", "", QNetworkReply::RemoteHostClosedError,
         "Connection Error: A connection with our sync servers could not be established."},
        {"createCredentialsVerifyFinished", "", QNetworkReply::HostNotFoundError,
         "Session Create Failed: Error verifying credentials. Code:3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.slot) + " " + row.body.toStdString());
        boxes.clear();
        sent.clear();
        controller()->sessionEvents.clear();
        // The status is 200 even in the rows with a network error, so the result there cannot come
        // from the status.
        StubReply reply(row.code, 200, row.body);
        // The slot is looked up by name at run time, so a renamed slot fails here and not in the
        // compiler. The direct connection runs it before invokeMethod returns, while reply is
        // still alive on the stack.
        ASSERT_TRUE(QMetaObject::invokeMethod(controller(), row.slot, Qt::DirectConnection,
                                              Q_ARG(QNetworkReply*, &reply)));
        if (std::string(row.box).empty()) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ("SvrCreateOrJoinSession", sent.last().command) << "the client is started";
            // The key from the reply has to reach the helper as well, since GetSessionKeyString
            // shows the helper's key during a session.
            EXPECT_EQ(vexa()->connectSession.sessionKey, vexa()->helper->sessionKey);
            EXPECT_NE(nullptr, controller()->keepAlive);
        } else {
            EXPECT_EQ(QStringList{row.box}, boxes);
            EXPECT_EQ("ShowLoginBox", controller()->sessionEvents.back());
        }
    }

    // A create that must set a guest password: cancelled, the login dialog opens again.
    controller()->sessionEvents.clear();
    sent.clear();
    // Answers are queued before the dialog asks for them: nullopt stands for cancelling, a string
    // for what the user typed.
    SessionPasswordDialog::answersForTests.push_back(std::nullopt);
    StubReply forced(QNetworkReply::NoError, 200,
                     R"({"status":"ok","data":{"session_key":"CK2","forceGuestPasswords":true}})");
    controller()->createCredentialsVerifyFinished(&forced);
    // Cancelling stops the create before any command goes out.
    EXPECT_TRUE(sent.texts.empty());
    EXPECT_EQ("ShowLoginBox", controller()->sessionEvents.back());
    // Given: it goes with the create.
    // The set-a-password mode takes no spaces at all.
    SessionPasswordDialog::answersForTests.push_back(QString("guests1"));
    StubReply again(QNetworkReply::NoError, 200,
                    R"({"status":"ok","data":{"session_key":"CK3","forceGuestPasswords":true}})");
    controller()->createCredentialsVerifyFinished(&again);
    ASSERT_FALSE(sent.texts.empty());
    // The command carries the hash as its argument at index 10; the readable password stays in
    // connectSession.
    EXPECT_EQ(SessionPasswordDialog::HashPassword("guests1").toStdString(), sent.last().args[10]);
    EXPECT_EQ("guests1", vexa()->connectSession.sessionPasswordText);
}

TEST_F(VexaWebApi, TheSessionKeyShownIsTheSessionsTheReviewSyncsOrOffline) {
    EXPECT_EQ("Offline", controller()->GetSessionKeyString());
    EXPECT_FALSE(controller()->IsConnected());
    GetReviziz()->connectSession.sessionKey = "R-KEY";
    EXPECT_EQ("R-KEY", controller()->GetSessionKeyString());
    // In a sync session the socket serves it, and its key is the one shown.
    vexa()->helper->sessionKey = "ab12-cd34";
    // The helper's key is set but ignored until inSession is true, so the review sync's key is
    // still the one shown.
    EXPECT_EQ("R-KEY", controller()->GetSessionKeyString()) << "not in the session yet";
    vexa()->inSession = true;
    EXPECT_EQ("ab12-cd34", controller()->GetSessionKeyString());
    // No socket is opened in this test, so being in a session is enough to count as connected.
    EXPECT_TRUE(controller()->IsConnected());
}

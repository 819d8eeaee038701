// The tracking-service client's requests against the strict local service: the operation lists,
// the "/api" address and headers, the numbering, the request log, a reply that is empty or never
// comes, the proxy prompt; the user-id query.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanetask.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanetransporttest {

// The log the tests read back. It lies outside any per-test folder and would survive from one test
// to the next, so SetUp deletes it.
QString logFile() {
    return FileLog::GetLogFolder() + "/Mirelo Player/orvane.txt";
}

// A file that cannot be opened reads as empty. Tests that look for expected lines then fail on
// those lines.
QByteArray logText() {
    QFile file(logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drives the client and its task controller without a main window. A message box adds two entries
// to boxes, the title and then the text, so the expected lists hold pairs.
class OrvaneTransport : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(logFile());
        // Reset before the test as well as after it: task numbers are expected to start at 0,
        // whatever ran earlier in the process.
        ResetOrvaneForTests();
        ResetOrvaneTaskControllerForTests();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title << text;
        };
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        // Pending tasks carry handlers that are methods of the client, so the task controller goes
        // before the client. The service goes last, after everything that might still be connected
        // to it.
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // A test's function may refer to that test's local variables, so it must not stay
        // installed.
        UsernamePasswordDialog::answerForTests = nullptr;
        fake.reset();
    }
    //! The service with its users; the client signed in as `name` with `key`, at `url` (the
    //! fake's address when empty).
    void start(const QString& name = "ann", const QString& key = "KEY-1",
               const QString& url = QString()) {
        // Accounts and User entities differ on purpose. The account ghost has a valid key but no
        // entity, so its request is accepted and its query finds nothing. The name a"b\c holds
        // both characters that need escaping in a query.
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{user("U-1", "ann", "KEY-1"), user("U-2", "a\"b\\c", "KEY-2"),
                                 user("U-9", "ghost", "KEY-3")}},
            {"entities",
             QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}},
                                             QJsonObject{{"id", "U-2"}, {"username", "a\"b\\c"}},
                                             QJsonObject{{"id", "U-3"}, {"username", "x"}}}}}}});
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = (url.isEmpty() ? fake->baseUrl() : url).toStdString();
        state->orvaneUser = name.toStdString();
        state->orvaneApiKey = key.toStdString();
        client = OrvaneInstance();
    }
    //! A raw GET of the upload metadata (its query carries the API key) with the user-id
    //! handler, which leaves the user id alone for such a reply.
    QPointer<OrvaneTask> rawGet() {
        QUrl url(fake->baseUrl() + "/component/getPutMetadata");
        QUrlQuery query;
        query.addQueryItem("username", "ann");
        query.addQueryItem("apiKey", "KEY-1");
        // The five bytes of "hello". Size and checksum announced here have to agree with the file
        // that is uploaded to the signed address later.
        query.addQueryItem("fileSize", "5");
        query.addQueryItem("fileName", "frame.png");
        const QByteArray md5 = QCryptographicHash::hash("hello", QCryptographicHash::Md5);
        query.addQueryItem("checksum", QString::fromLatin1(md5.toBase64()));
        url.setQuery(query);
        auto* task = new OrvaneTask();
        task->request = QNetworkRequest(url);
        // The reply gives access to its request, and through this object the finished reply can be
        // traced back to its task.
        task->request.setOriginatingObject(task);
        task->SetCallback(&Orvane::setupUserIdResponse);
        GetOrvaneTaskController()->addRawGetRequestTask(task);
        return task;
    }

    std::unique_ptr<FakeOrvaneService> fake;
    Orvane* client = nullptr;
    QStringList boxes;
};

} // namespace orvanetransporttest

using orvanetransporttest::logFile;
using orvanetransporttest::logText;
using orvanetransporttest::OrvaneTransport;

TEST(OrvaneOperationLists, QueryAndBatchAreCompactArraysInOrder) {
    QString expression = "select id from User where username is \"a\\\"b\"";
    EXPECT_EQ(
        R"([{"action":"query","expression":"select id from User where username is \"a\\\"b\""}])",
        setupQueryString(expression).toStdString())
        << "the JSON writer escapes the quote once more, and nothing else";
    std::vector<QString> two{"select id from A", "select id from B"};
    EXPECT_EQ(
        R"([{"action":"query","expression":"select id from A"},{"action":"query","expression":"select id from B"}])",
        setupBatchQueryString(two).toStdString());
    std::vector<QString> none;
    // No expressions still give a valid, empty JSON array rather than an empty text.
    EXPECT_EQ("[]", setupBatchQueryString(none).toStdString());
}

TEST_F(OrvaneTransport, UserIdGoesToApiWithTheHeadersAndEscapedName) {
    // A path, query and fragment in the configured address are replaced by "/api".
    start("a\"b\\c", "KEY-2", QString());
    // Set on the client directly, after start() has filled the state. The request must still
    // arrive at /api with an empty query.
    client->serverUrl = fake->baseUrl() + "/studio/path?x=1#top";
    // The argument true asks for the success box that is checked at the end.
    client->setupUserId(true);
    ASSERT_TRUE(waitFor([&] { return !client->userId.isEmpty(); }));
    EXPECT_EQ("U-2", client->userId.toStdString()) << "the name matched as typed";
    const QList<QJsonObject> posts = fake->requests("POST /api");
    ASSERT_EQ(1, posts.size());
    EXPECT_EQ("", posts[0].value("query").toString().toStdString());
    const QJsonObject headers = posts[0].value("headers").toObject();
    // The header carries the name exactly as typed, while the query expression below carries it
    // escaped: a"b\c becomes a\"b\\c.
    EXPECT_EQ("a\"b\\c", headers.value("orvane-user").toString().toStdString());
    EXPECT_EQ("KEY-2", headers.value("orvane-api-key").toString().toStdString());
    EXPECT_EQ(QStringList{R"(select id from User where username is "a\"b\\c")"},
              fake->expressions());
    // The wait above ends as soon as the id is set, so at this point the delayed box must not have
    // appeared yet.
    EXPECT_TRUE(boxes.isEmpty()) << "the success box comes 50 ms after the reply";
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }, 2000));
    EXPECT_EQ((QStringList{"Logging into orvane",
                           "You have successfully logged into your orvane server."}),
              boxes);
}

TEST_F(OrvaneTransport, UserIdRepliesThatTellNothingKeepTheId) {
    start("ghost", "KEY-3");
    // A known old value shows the difference between an id that was kept and one that was cleared.
    client->userId = "U-OLD";
    // Applies to one request, so the second call below is answered normally.
    fake->command("fault POST /api 500");
    client->setupUserId(true);
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ("U-OLD", client->userId.toStdString());
    EXPECT_EQ((QStringList{"Error validating with orvane", "Error: fault"}), boxes)
        << "the service's error object is told with its content";

    // A user the service does not know: an empty "data" changes nothing and shows nothing.
    boxes.clear();
    client->setupUserId(true);
    // The failed request counts too, so the second one brings the total to two. This shows only
    // that the request arrived, not that its answer has been handled.
    ASSERT_TRUE(waitFor([&] { return fake->requests("POST /api").size() == 2; }));
    // Nothing visible marks the end of this request, so the test simply gives the answer time to
    // be processed.
    spin(300);
    EXPECT_EQ("U-OLD", client->userId.toStdString());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(OrvaneTransport, TasksAreNumberedAcrossKindsAndTheLogHoldsNoSecret) {
    start();
    GetApplicationState()->orvaneEnableLogging = true;
    // The order of the calls fixes the numbers checked in the log: the query is 0, the GET 1 and
    // the PUT 2, all from one counter.
    client->setupUserId(false);
    QPointer<OrvaneTask> get = rawGet();
    // Both requests must be over before the upload starts: the GET's task is deleted and the query
    // has set the id.
    ASSERT_TRUE(waitFor([&] { return get.isNull() && client->userId == "U-1"; }));
    // The service records its replies, so the signed address and headers are taken from there; the
    // handler used for the GET does not pass them on.
    const QJsonObject metadata =
        QJsonDocument::fromJson(
            fake->requests("GET /component/getPutMetadata")[0].value("reply").toString().toUtf8())
            .object();
    ASSERT_FALSE(metadata.value("url").toString().isEmpty());

    // The PUT of the file to the signed storage address, with its signed headers.
    auto* put = new OrvaneTask();
    put->request = QNetworkRequest(QUrl(metadata.value("url").toString()));
    const QJsonObject signedHeaders = metadata.value("headers").toObject();
    // The signed headers are copied exactly as the service issued them, since its signature covers
    // what it handed out.
    for (auto it = signedHeaders.begin(); it != signedHeaders.end(); ++it) {
        put->request.setRawHeader(it.key().toLocal8Bit(), it.value().toString().toLocal8Bit());
    }
    // The same hash that was announced as the checksum in the metadata request.
    put->request.setRawHeader(
        "Content-MD5", QCryptographicHash::hash("hello", QCryptographicHash::Md5).toBase64());
    put->request.setOriginatingObject(put);
    auto* body = new QFile(QString::fromStdString((fake->dir / "frame.png").string()));
    {
        // Written through a second file object in its own scope. Its destructor flushes and closes
        // the file, so the upload device opened below sees all five bytes.
        QFile file(body->fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello");
    }
    ASSERT_TRUE(body->open(QIODevice::ReadOnly));
    put->uploadDevice = body;
    put->SetCallback(&Orvane::setupUserIdResponse);
    GetOrvaneTaskController()->addRawPutFileRequestTask(put);
    // Nothing has been processed since the task was handed over, as the event loop has not run, so
    // the pointer is still good to watch.
    QPointer<OrvaneTask> watched = put;
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }));
    ASSERT_EQ(1, fake->requests("PUT /upload/").size());
    EXPECT_EQ(200, fake->requests("PUT /upload/")[0].value("status").toInt());
    EXPECT_EQ(3, GetOrvaneTaskController()->taskCount);

    const QString log = QString::fromUtf8(logText());
    // The line break in these searches ends the number, so task 0 cannot be confused with a longer
    // number that begins with the same digit.
    EXPECT_TRUE(log.contains("Sending task: 0\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Sending raw get task: 1\n"));
    EXPECT_TRUE(log.contains("Sending raw put task: 2\n"));
    EXPECT_TRUE(log.contains("Response for task: 2\n"));
    // The log holds the JSON text, so each quote of the expression appears there with a backslash
    // before it.
    EXPECT_TRUE(log.contains("select id from User where username is \\\"ann\\\""))
        << "the operation list is logged";
    // The line break directly after the colon shows that no value follows the name.
    EXPECT_TRUE(log.contains("x-storage-signature:\n")) << "header names are logged";
    // The part before the first question mark, followed at once by the line end, so the signed
    // query cannot be on that line.
    EXPECT_TRUE(log.contains(metadata.value("url").toString().section('?', 0, 0) + "\n"))
        << "the storage address without its query";
    // The parameter name apiKey is in the list because finding it would mean that the GET's query
    // had been written. A value missing from the metadata would be an empty string, which contains
    // finds in any text, so the check would fail rather than pass unnoticed.
    for (const QString& secret :
         {QString("KEY-1"), QString("apiKey"),
          signedHeaders.value("x-storage-signature").toString(), metadata.value("url").toString(),
          metadata.value("url").toString().section('?', 1),
          metadata.value("componentId").toString()}) {
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in\n" << log.toStdString();
    }
}

TEST_F(OrvaneTransport, WithLoggingOffNothingIsWritten) {
    start();
    client->setupUserId(false);
    // The id is set by the reply, so both sending and answering have taken place before the file
    // is looked for. SetUp removed any earlier log.
    ASSERT_TRUE(waitFor([&] { return client->userId == "U-1"; }));
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(OrvaneTransport, AnEmptyOrStalledReplyStillRunsTheHandler) {
    start();
    // Short enough for the test, yet longer than the 300 ms after which the stalled task must
    // still be waiting.
    GetOrvaneTaskController()->transferTimeoutMs = 700;
    fake->command("fault GET /component/getPutMetadata empty");
    QPointer<OrvaneTask> empty = rawGet();
    ASSERT_TRUE(waitFor([&] { return empty.isNull(); }, 5000));

    fake->command("fault GET /component/getPutMetadata stall");
    QPointer<OrvaneTask> stalled = rawGet();
    spin(300);
    EXPECT_FALSE(stalled.isNull()) << "still waiting for data";
    ASSERT_TRUE(waitFor([&] { return stalled.isNull(); }, 5000))
        << "a transfer without data ends after the time-out";

    // Three drops leave room for repeated sends by the network layer, so that a retry does not
    // suddenly succeed and set the id.
    fake->command("fault POST /api drop count=3");
    client->setupUserId(false);
    // The network layer may send a request once more when its connection closes unanswered.
    ASSERT_TRUE(waitFor([&] { return fake->requests("POST /api").size() >= 1; }));
    spin(300);
    EXPECT_TRUE(client->userId.isEmpty());
    // Counts tasks, not transmissions: the two GETs and the query, however often the query was
    // sent.
    EXPECT_EQ(3, GetOrvaneTaskController()->taskCount);
}

namespace orvanetransporttest {
//! Blind data that counts its deletions.
struct Counted {
    // The counter belongs to the test and has to outlive each record that points to it.
    explicit Counted(int* deletions)
        : deletions(deletions) {}
    ~Counted() { ++*deletions; }
    int* deletions;
};
} // namespace orvanetransporttest

TEST_F(OrvaneTransport, UnansweredTasksReleaseTheirBlindDataAnsweredOnesLeaveItToTheHandler) {
    using orvanetransporttest::Counted;
    start();
    int deletions = 0;
    // The data is attached after the request has been handed over. This works because no reply can
    // be handled until the event loop runs again.
    const auto send = [&] {
        QPointer<OrvaneTask> task = rawGet();
        task->blindData = new Counted(&deletions);
        // blindData is an untyped pointer, so the task needs a function that knows the real type
        // in order to delete it.
        task->releaseBlindData = &releaseBlindRecord<Counted>;
        return task;
    };
    // The handler ran: the data is its own (this one treats it as a flag and keeps it).
    auto* kept = new Counted(&deletions);
    {
        QPointer<OrvaneTask> answered = send();
        // Swaps the record made by send() for one the test keeps a pointer to. This deletion
        // raises the counter to 1, so it is set back to 0 before the reply is awaited.
        delete static_cast<Counted*>(answered->blindData);
        answered->blindData = kept;
        deletions = 0;
        ASSERT_TRUE(waitFor([&] { return answered.isNull(); }));
    }
    EXPECT_EQ(0, deletions);
    // After an answered request the record was left alone, so the test deletes it.
    delete kept;
    deletions = 0;

    // No reply: the manager replaced at sign-out, then the controller itself, take their tasks
    // and the tasks' data with them.
    fake->command("fault GET /component/getPutMetadata stall count=2");
    QPointer<OrvaneTask> first = send();
    // One request came from the answered task and one from this. Waiting for the service to have
    // it makes sure that the reset hits a transfer in progress.
    ASSERT_TRUE(
        waitFor([&] { return fake->requests("GET /component/getPutMetadata").size() == 2; }));
    GetOrvaneTaskController()->resetNetworkManager();
    // The tasks are deleted through deferred events, which are delivered here so that the result
    // can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(1, deletions);
    QPointer<OrvaneTask> second = send();
    ASSERT_TRUE(
        waitFor([&] { return fake->requests("GET /component/getPutMetadata").size() == 3; }));
    // Here the controller itself goes, and the task is gone with it immediately, without any
    // deferred events being delivered.
    ResetOrvaneTaskControllerForTests();
    EXPECT_TRUE(second.isNull());
    // One deletion for each unanswered task; a record released twice would show as a higher
    // number.
    EXPECT_EQ(2, deletions);
}

TEST_F(OrvaneTransport, ProxyPromptCancelledChangesNothingAndConfirmedIsStored) {
    if (!QFile::exists("/usr/bin/tinyproxy")) {
        MIRELO_SKIP_MISSING() << "tinyproxy is not installed";
    }
    start();
    orvanetest::TinyProxy proxy;
    // On the client's own manager: the application-wide proxy is never used for a loopback
    // address, the fake's.
    GetOrvaneTaskController()->networkManager->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", static_cast<quint16>(proxy.port)));
    ApplicationState* state = GetApplicationState();
    state->proxyServer = "127.0.0.1";
    QStringList prompts;
    UsernamePasswordDialog::answerForTests = [&prompts](UsernamePasswordDialog& dialog) {
        // The label is recorded to show that the prompt names the configured proxy server.
        prompts << dialog.messageLabel()->text();
        return false;
    };
    client->setupUserId(false);
    ASSERT_TRUE(waitFor([&] { return !prompts.isEmpty(); }));
    // Time for a second prompt to turn up, so that the comparison with a single entry means
    // something.
    spin(300);
    EXPECT_EQ(QStringList{"127.0.0.1"}, prompts);
    EXPECT_TRUE(state->proxyUsername.empty());
    EXPECT_TRUE(state->proxyPassword.empty());
    EXPECT_TRUE(client->userId.isEmpty());

    // Confirmed: stored, the request goes through.
    UsernamePasswordDialog::answerForTests = [](UsernamePasswordDialog& dialog) {
        dialog.userEdit()->setText("proxyuser");
        dialog.passwordEdit()->setText("proxypass");
        return true;
    };
    client->setupUserId(false);
    // The id can arrive only through the proxy, so this shows that the credentials were used for
    // the request as well as stored.
    ASSERT_TRUE(waitFor([&] { return client->userId == "U-1"; }));
    EXPECT_EQ("proxyuser", state->proxyUsername);
    EXPECT_EQ("proxypass", state->proxyPassword);
}

// The Flow request chain and request kinds against the strict local Flow site: the exact bodies,
// the numbering, the masked request log, and the replies of failed requests.

#include "flowfakesite.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/startup.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotguntask.h"
#include "app/shotgun/shotguntaskbase.h"
#include "tests/fakes/localservers.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

using flowtest::FlowFakeSite;
using flowtest::waitFor;

//! Receives the replies as the client's handlers do.
struct ReplyCatcher : Shotgun {
    // replies and blinds grow together in onReply, so the same index in both belongs to the same
    // call.
    std::vector<QString> replies;
    std::vector<void*> blinds;
    void onReply(QString& reply, void* blindData) {
        replies.push_back(reply);
        blinds.push_back(blindData);
    }
};

namespace {

ShotgunReplyHandler catcherHandler() {
    // The cast turns a member pointer of ReplyCatcher into one of its base Shotgun. That is valid
    // as long as the handler is called on an object that really is a ReplyCatcher, so it must be
    // paired with a catcher in SetCallback.
    return static_cast<ShotgunReplyHandler>(&ReplyCatcher::onReply);
}

QString flowLogPath() {
    return FileLog::GetLogFolder() + "/Mirelo Player/flow.txt";
}

QByteArray flowLog() {
    // A log that was never created reads as empty, just like a log without lines. The test with
    // logging off relies on this.
    QFile file(flowLogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject world() {
    QJsonArray people;
    // Makes the ids 10, 11 and 12 with the names Person 0 to Person 2. The read test expects
    // exactly these three people back, so a change of the count must be made there too.
    for (int i = 0; i < 3; ++i) {
        people.append(QJsonObject{
            {"id", 10 + i}, {"name", QString("Person %1").arg(i)}, {"sg_status_list", "act"}});
    }
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"users", QJsonArray{QJsonObject{
                      {"login", "ann"}, {"password", "PW-SECRET-1"}, {"code", "123456"}}}},
        {"entities", QJsonObject{{"HumanUser", people}}}};
}

//! Starts a request of any kind with the catcher as its handler.
template <class Task>
Task* started(ReplyCatcher& catcher, const std::function<void(Task&)>& fill) {
    // The task is not deleted here or by the callers, because requests delete themselves later
    // through the event loop. Use the returned pointer before the next wait; after the reply the
    // task may be gone.
    auto* task = new Task();
    // The members are filled in before Start, since Start builds the request body from them.
    fill(*task);
    task->SetCallback(&catcher, catcherHandler());
    task->Start(0);
    return task;
}

using mirelo::test::TinyProxy;

} // namespace

// Fixture for tests that send real requests from the client to a local site. SetUp gives a fresh
// controller and an empty log, startSite brings up the site when a test wants one, and the replies
// collect in catcher in the order they arrive. TearDown then fails the test if the site noted any
// request it did not expect.
class FlowRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh controller starts numbering at 0 again, which the test of the numbered log lines
        // depends on.
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        // The log file outlives a test, so without this the lines of an earlier test would be
        // found in it.
        QFile::remove(flowLogPath());
        ResetApplicationStateForTests();
    }
    void TearDown() override {
        // A test that provokes refusals on purpose drops the site itself, and this check is then
        // passed over.
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
        // Let the requests' deferred deletes run before the catcher goes.
        waitFor([] { return false; }, 50);
        site.reset();
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        // Environment variables belong to the whole process. Left set, this one would still name
        // the certificate file of a finished test.
        qunsetenv("CA_BUNDLE");
    }
    void startSite(bool trusted = true) {
        // The flag goes in inverted: startSite(false) passes true here, and the branch below then
        // also leaves the client without a bundle for the site's certificate.
        certificates = std::make_unique<mirelo::test::TestCertificates>(!trusted);
        ASSERT_TRUE(certificates->valid());
        if (trusted) {
            qputenv("CA_BUNDLE", certificates->caPath().toLocal8Bit());
        } else {
            qunsetenv("CA_BUNDLE");
        }
        // Must come after the environment is settled and before the first request, so that the
        // client works with this test's certificates.
        CheckForAndInstallSelfSignedCerts();
        site = std::make_unique<FlowFakeSite>(world(), *certificates);
        ASSERT_NE(0, site->port);
        ShotgunInstance()->apiUrl = site->apiUrl();
    }
    //! A session token of the site, by script key.
    QString token() {
        // Waits for one reply more than there were before and then takes the last one. No other
        // request may be under way at the time, or its reply could be mistaken for the token. The
        // call also uses up one request number and one place in catcher.replies, which shifts the
        // indexes of later replies.
        const size_t before = catcher.replies.size();
        started<RequestionSessionTokenApiKey>(catcher, [](auto& task) {
            task.scriptName = "review";
            task.scriptKey = "KEY-SECRET-1";
        });
        EXPECT_TRUE(waitFor([&] { return catcher.replies.size() > before; }));
        return QJsonDocument::fromJson(catcher.replies.back().toUtf8())
            .object()
            .value("session_id")
            .toString();
    }
    bool replies(size_t count, int ms = 15000) {
        // The count is the total since the test began, not the number of new replies. A test that
        // has already had two replies and sends another must ask for 3. False means the time ran
        // out first.
        return waitFor([&] { return catcher.replies.size() >= count; }, ms);
    }

    // Members are destroyed in reverse order, so the certificates outlive the site that was built
    // from them.
    std::unique_ptr<mirelo::test::TestCertificates> certificates;
    std::unique_ptr<FlowFakeSite> site;
    ReplyCatcher catcher;
};

TEST_F(FlowRequests, EveryKindWritesItsExactBody) {
    // Nothing listens at an empty endpoint: only the bodies matter here.
    ShotgunInstance()->apiUrl.clear();
    // The name Pilot appears in none of the expected bodies: an entity is sent with its id and
    // type alone.
    ShotgunEntity project("Project", 3, "Pilot");
    std::vector<ShotgunEntity> none;
    // One group covers three kinds of value: null, text and boolean. The cast gives the null
    // pointer the type of a text, so that the constructor for texts is chosen; it is written as
    // [null], not as an empty string.
    ShotgunConditionGroup either("or",
                                 {ShotgunCondition("sg_uploaded_movie.Attachment.id", "is_not",
                                                   static_cast<const char*>(nullptr)),
                                  ShotgunCondition("sg_path", "contains", "shot"),
                                  ShotgunCondition("viewed", "is", false)});
    // make is a factory and not a finished task, because the loop below builds every case twice to
    // compare the two bodies.
    struct Case {
        const char* what;
        std::function<ShotgunTaskBase*()> make;
        const char* body;
    };
    // The bodies are compared byte for byte. QJsonObject keeps its keys sorted, so auth_token
    // stands before user_login whatever the order of assignment. Arrays such as return_fields keep
    // the order they were given.
    const std::vector<Case> cases = {
        {"site information", [] { return new ShotgunLoginTask(); },
         R"({"method_name":"info","params":[]})"},
        {"token by password, no code",
         [] {
             // authToken is left unset, and the body then has no auth_token key at all instead of
             // an empty one.
             auto* task = new RequestionSessionToken();
             task->userLogin = "ann";
             task->userPassword = "pw";
             return task;
         },
         R"({"method_name":"get_session_token","params":[{"user_login":"ann","user_password":"pw"}]})"},
        {"token by password with a code",
         [] {
             auto* task = new RequestionSessionToken();
             task->userLogin = "ann";
             task->userPassword = "pw";
             task->authToken = "123456";
             return task;
         },
         R"({"method_name":"get_session_token","params":[{"auth_token":"123456","user_login":"ann","user_password":"pw"}]})"},
        {"token by script key",
         [] {
             auto* task = new RequestionSessionTokenApiKey();
             task->scriptName = "review";
             task->scriptKey = "k";
             return task;
         },
         R"({"method_name":"get_session_token","params":[{"script_key":"k","script_name":"review"}]})"},
        {"schema without project",
         [] {
             auto* task = new ShotgunSchemaRequest();
             task->entityType = "Version";
             task->fieldName = "sg_status_list";
             // -1 stands for no project and drops the project key from the body.
             task->projectId = -1;
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"schema_field_read","params":[{"session_token":"T"},{"field_name":"sg_status_list","type":"Version"}]})"},
        {"schema for project 0",
         [] {
             auto* task = new ShotgunSchemaRequest();
             task->entityType = "Version";
             task->fieldName = "sg_movie";
             // 0 counts as a real project id and must be sent. A test for ids above zero in the
             // request would lose it.
             task->projectId = 0;
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"schema_field_read","params":[{"session_token":"T"},{"field_name":"sg_movie","project":{"id":0,"type":"Project"},"type":"Version"}]})"},
        {"default read: page 1 of 200, no filters, no sorts",
         [] {
             // Without an operator and a sorter the keys filters and sorts are left out, while
             // return_fields is written even when empty and paging falls back to page 1 with 200
             // entities.
             auto* task = new ShotgunFindRequest();
             task->entityType = "Project";
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"read","params":[{"session_token":"T"},{"api_return_image_urls":true,"paging":{"current_page":1,"entities_per_page":200},"return_fields":[],"type":"Project"}]})"},
        {"read at 75 a page, sorted down, conditions without operator dropped",
         [] {
             auto* task = new ShotgunFindRequest();
             task->entityType = "Project";
             task->returnFields = {"name", "image"};
             // The condition is added but the logical operator stays empty, so the body has no
             // filters. The operator decides whether filters are written, not the number of
             // conditions.
             task->filters.conditions.emplace_back("name", "is", "x");
             task->sorter = ShotgunFieldNameSorter("name", false);
             task->entitiesPerPage = 75;
             task->currentPage = 2;
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"read","params":[{"session_token":"T"},{"api_return_image_urls":true,"paging":{"current_page":2,"entities_per_page":75},"return_fields":["name","image"],"sorts":[{"direction":"desc","field_name":"name"}],"type":"Project"}]})"},
        {"nested group, null, text and boolean values, entity and integer conditions",
         [&] {
             auto* task = new ShotgunFindRequest();
             task->entityType = "Version";
             task->returnFields = {"code"};
             // The inner group is written in place as one more entry of the conditions, with its
             // own logical_operator. Single values are wrapped in an array, so 42 becomes [42] and
             // the project becomes an array of one object.
             task->filters = ShotgunConditionGroup(
                 "and", {ShotgunCondition("project", "is", project), ShotgunCondition(either),
                         ShotgunCondition("id", "is", 42)});
             task->sorter = ShotgunFieldNameSorter("code", true);
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"read","params":[{"session_token":"T"},{"api_return_image_urls":true,"filters":{"conditions":[{"path":"project","relation":"is","values":[{"id":3,"type":"Project"}]},{"conditions":[{"path":"sg_uploaded_movie.Attachment.id","relation":"is_not","values":[null]},{"path":"sg_path","relation":"contains","values":["shot"]},{"path":"viewed","relation":"is","values":[false]}],"logical_operator":"or"},{"path":"id","relation":"is","values":[42]}],"logical_operator":"and"},"paging":{"current_page":1,"entities_per_page":200},"return_fields":["code"],"sorts":[{"direction":"asc","field_name":"code"}],"type":"Version"}]})"},
        {"an operator without conditions still writes them, empty",
         [] {
             auto* task = new ShotgunFindRequest();
             task->entityType = "Group";
             // The reverse of the case with a condition and no operator: setting the operator is
             // enough to get filters, here with an empty conditions array.
             task->filters.logicalOperator = "and";
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"read","params":[{"session_token":"T"},{"api_return_image_urls":true,"filters":{"conditions":[],"logical_operator":"and"},"paging":{"current_page":1,"entities_per_page":200},"return_fields":[],"type":"Group"}]})"},
        {"update with an empty entity list and a text",
         [&] {
             auto* task = new ShotgunUpdateRequest();
             task->entityType = "Note";
             task->entityId = 5;
             // none is a typed vector, so the field is built as an entity list and written as [].
             // Field values are not wrapped as condition values are: the text goes out as a bare
             // "hi".
             task->fields = {ShotgunField("addressings_to", none), ShotgunField("content", "hi")};
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"update","params":[{"session_token":"T"},{"fields":[{"field_name":"addressings_to","value":[]},{"field_name":"content","value":"hi"}],"id":5,"type":"Note"}]})"},
        {"create with an entity field",
         [&] {
             auto* task = new ShotgunCreateRequest();
             task->entityType = "Note";
             task->returnFields = {"id"};
             // A single entity becomes a plain object with id and type, not a list of one.
             task->fields = {ShotgunField("project", project)};
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"create","params":[{"session_token":"T"},{"fields":[{"field_name":"project","value":{"id":3,"type":"Project"}}],"return_fields":["id"],"type":"Note"}]})"},
        {"delete",
         [] {
             auto* task = new ShotgunDeleteRequest();
             task->entityType = "Note";
             task->entityId = 9;
             task->sessionToken = "T";
             return task;
         },
         R"({"method_name":"delete","params":[{"session_token":"T"},{"id":9,"type":"Note"}]})"},
    };
    for (const Case& c : cases) {
        ShotgunTaskBase* task = c.make();
        task->SetCallback(&catcher, catcherHandler());
        task->Start(0);
        // The body is read straight after Start with no event loop in between, so Start must have
        // written it before returning, and the task cannot have been deleted yet.
        EXPECT_EQ(c.body, task->requestBody.toStdString()) << c.what;
        // The same members give the same bytes.
        ShotgunTaskBase* again = c.make();
        again->SetCallback(&catcher, catcherHandler());
        again->Start(0);
        EXPECT_EQ(task->requestBody, again->requestBody) << c.what;
    }
    // Every request calls back once, also when nothing could be sent.
    EXPECT_TRUE(replies(cases.size() * 2, 5000));
    // There are 13 cases started twice, so 26 replies are awaited, and with no endpoint to answer,
    // every one must be empty.
    for (const QString& reply : catcher.replies) {
        EXPECT_EQ("", reply.toStdString());
    }
}

TEST_F(FlowRequests, TheLogMasksEverySecret) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // The samples pin the edges of the masking. An escaped quote inside a value must not end it
    // early, a space after the colon must not hide a key, and names such as user_login stay
    // readable. A link loses everything from the question mark on, but the closing quote and the
    // fields after it remain.
    const std::vector<Case> cases = {
        {R"({"params":[{"session_token":"abc"},{"type":"Version"}]})",
         R"({"params":[{"session_token":"<Redacted>"},{"type":"Version"}]})"},
        {R"({"results":{"session_id":"s\"1"}})", R"({"results":{"session_id":"<Redacted>"}})"},
        {R"({"auth_token":"123456","user_login":"ann","user_password":"pw"})",
         R"({"auth_token":"<Redacted>","user_login":"ann","user_password":"<Redacted>"})"},
        {R"({"script_key": "k","script_name":"review"})",
         R"({"script_key": "<Redacted>","script_name":"review"})"},
        {R"({"url":"https://store.example/a.mp4?X-Amz-Signature=abc&Expires=1","name":"a"})",
         R"({"url":"https://store.example/a.mp4","name":"a"})"},
    };
    for (const Case& c : cases) {
        // The whole text is compared, so a change outside the secrets, such as a lost space, fails
        // as well.
        EXPECT_EQ(c.masked, MaskForFlowLog(c.text).toStdString()) << c.text;
    }
}

TEST_F(FlowRequests, RequestsAreNumberedAndLoggedWithoutSecrets) {
    startSite();
    // Logging is switched on before the first request, otherwise the lines for task 0 would be
    // missing.
    GetApplicationState()->shotgunEnableLogging = true;
    started<ShotgunLoginTask>(catcher, [](auto&) {});
    ASSERT_TRUE(replies(1));
    EXPECT_EQ(
        QJsonArray({8, 40, 0}),
        QJsonDocument::fromJson(catcher.replies[0].toUtf8()).object().value("version").toArray());
    // This is request 1, and its reply takes index 1. The password login after it is therefore
    // request 2, and the read is request 3.
    const QString session = token();
    ASSERT_FALSE(session.isEmpty());
    started<RequestionSessionToken>(catcher, [](auto& task) {
        task.userLogin = "ann";
        task.userPassword = "PW-SECRET-1";
        task.authToken = "123456";
    });
    ASSERT_TRUE(replies(3));
    const QString secondSession = QJsonDocument::fromJson(catcher.replies[2].toUtf8())
                                      .object()
                                      .value("session_id")
                                      .toString();
    ASSERT_FALSE(secondSession.isEmpty());
    // Entity, fields, operator and sorting together form a query the fake site knows. The same
    // read without operator and sorting is refused in a later test.
    auto* read = started<ShotgunFindRequest>(catcher, [&](auto& task) {
        task.entityType = "HumanUser";
        task.returnFields = {"name", "sg_status_list"};
        task.filters.logicalOperator = "and";
        task.sorter = ShotgunFieldNameSorter("name", true);
        task.sessionToken = session;
    });
    // Checked before waiting for the reply, while the task surely still exists.
    EXPECT_EQ(3, read->taskNumber);
    ASSERT_TRUE(replies(4));
    const QJsonObject people = QJsonDocument::fromJson(catcher.replies[3].toUtf8()).object();
    EXPECT_EQ(3, people.value("results").toObject().value("entities").toArray().size());

    // The log is read after the fourth reply has come, so that the response line of task 3 is
    // already in it.
    const QByteArray log = flowLog();
    for (const char* line : {"Sending task: 0", "Response for task: 0", "Sending task: 1",
                             "Sending task: 3", "Response for task: 3", "Sending to: "}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    EXPECT_TRUE(log.contains(R"("session_token":"<Redacted>")"));
    EXPECT_TRUE(log.contains(R"("session_id":"<Redacted>")"));
    // The two session tokens are issued while the test runs, so they are taken from the replies.
    // They would show up in the log twice over, in the reply that issues them and in requests that
    // carry them.
    for (const QString& secret : {QString("PW-SECRET-1"), QString("KEY-SECRET-1"),
                                  QString("123456"), session, secondSession}) {
        EXPECT_FALSE(log.contains(secret.toUtf8())) << secret.toStdString();
    }
    // The site received the secrets; the log holds none of them.
    EXPECT_TRUE(site->transcriptText().contains("PW-SECRET-1"));
}

// Nothing switches logging on here: the test relies on SetUp having put the application state back
// to its defaults.
TEST_F(FlowRequests, NoLogLinesWhileLoggingIsOff) {
    startSite();
    started<ShotgunLoginTask>(catcher, [](auto&) {});
    // Waiting for the reply gives both the sending and the response their chance to write a line
    // before the log is checked.
    ASSERT_TRUE(replies(1));
    EXPECT_TRUE(flowLog().isEmpty());
}

TEST_F(FlowRequests, FailedRequestsStillCallBackWithWhatArrived) {
    startSite();
    // Must stay well below the 10000 ms the loop waits, so that the stalled request is ended by
    // its own time-out and not by the test giving up.
    ShotgunTaskController::Get()->transferTimeoutMs = 1500;
    // Its address is what matters, not the 7. The handler must get the same pointer back for all
    // three requests, whatever became of them.
    int blind = 7;
    // The faults are used up one per request in the order given: the first is dropped, the second
    // gets a page that is not JSON, the third stalls. The loop waits for a reply before it sends
    // the next request, which keeps this pairing.
    site->command("fault info drop");
    site->command("fault info nonjson");
    site->command("fault info stall");
    for (int i = 0; i < 3; ++i) {
        started<ShotgunLoginTask>(catcher, [&](auto& task) { task.blindData = &blind; });
        ASSERT_TRUE(replies(static_cast<size_t>(i) + 1, 10000)) << "request " << i;
    }
    EXPECT_EQ("", catcher.replies[0].toStdString());
    // The body is handed on as it came, without a check that it is JSON. Handlers must expect text
    // that does not parse.
    EXPECT_TRUE(catcher.replies[1].contains("<html>"));
    // The stalled request ends at the transfer time-out, with nothing.
    EXPECT_EQ("", catcher.replies[2].toStdString());
    for (void* data : catcher.blinds) {
        EXPECT_EQ(&blind, data);
    }
}

TEST_F(FlowRequests, AnUntrustedSiteAnswersNothingEvenWithTheIgnorePreference) {
    startSite(false);
    GetApplicationState()->shotgunEnableLogging = true;
    // The preference is set to show that it changes nothing: the reply stays empty and the log has
    // the SSL errors but no word of ignoring them.
    GetApplicationState()->shotgunIgnoreSSLErrors = true;
    started<ShotgunLoginTask>(catcher, [](auto&) {});
    ASSERT_TRUE(replies(1));
    EXPECT_EQ("", catcher.replies[0].toStdString());
    const QByteArray log = flowLog();
    EXPECT_TRUE(log.contains("ShotgunTaskController SSL Errors:"));
    EXPECT_FALSE(log.contains("Ignored"));
    // The connection fails in the TLS handshake, before any HTTP request is sent, so the site has
    // nothing to record.
    EXPECT_TRUE(site->entries().isEmpty());
}

TEST_F(FlowRequests, TheFakeRefusesAReadOfNoKnownQuery) {
    startSite();
    const QString session = token();
    // Each of the two reads is wrong in one way. This one has a valid token but lacks the operator
    // and the sorting; the next has the known form but a token the site never gave out. The two
    // messages can thus be told apart.
    started<ShotgunFindRequest>(catcher, [&](auto& task) {
        task.entityType = "HumanUser";
        task.returnFields = {"name"};
        task.sessionToken = session;
    });
    started<ShotgunFindRequest>(catcher, [&](auto& task) {
        task.entityType = "HumanUser";
        task.returnFields = {"name", "sg_status_list"};
        task.filters.logicalOperator = "and";
        task.sorter = ShotgunFieldNameSorter("name", true);
        task.sessionToken = "NOT-ISSUED";
    });
    // Three replies are the token and the two refused reads, since a refused request calls back
    // too.
    ASSERT_TRUE(replies(3));
    // The text is fetched before the site is dropped below, and that drop is also what keeps
    // TearDown from failing on these refusals.
    const QString refused = site->deviations();
    EXPECT_TRUE(refused.contains("read of no known query")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("session token not issued")) << refused.toStdString();
    // Those two were meant to be refused.
    site.reset();
}

TEST_F(FlowRequests, TheProxyPromptIsAskedAndWhatIsConfirmedIsStored) {
    if (!QFile::exists("/usr/bin/tinyproxy")) {
        MIRELO_SKIP_MISSING() << "tinyproxy is not installed";
    }
    startSite();
    // The network layer goes round a proxy for a loopback address: the site is named by a
    // host name that resolves to the loopback.
    ShotgunInstance()->apiUrl =
        QStringLiteral("https://vexa.localhost:%1/api3/json").arg(site->port);
    TinyProxy proxy;
    ApplicationState* state = GetApplicationState();
    // The settings must be complete before SetupProxyServerSupport is called, as that call puts
    // them into use.
    state->useProxy = true;
    state->proxyServer = "127.0.0.1";
    state->proxyPort = proxy.port;
    MainWindow::SetupProxyServerSupport();
    QStringList prompts;
    // The hook answers in place of a user, and its result stands for the button: false cancels,
    // true confirms. It captures prompts by reference, so it must be replaced before this function
    // ends.
    UsernamePasswordDialog::answerForTests = [&prompts](UsernamePasswordDialog& dialog) {
        prompts << dialog.messageLabel()->text();
        return false;
    };
    // Cancelled: nothing stored, the request ends with nothing.
    started<ShotgunLoginTask>(catcher, [](auto&) {});
    ASSERT_TRUE(replies(1));
    // One request asks exactly once, and the label holds the host of the proxy without its port.
    EXPECT_EQ(QStringList{"127.0.0.1"}, prompts);
    EXPECT_EQ("", catcher.replies[0].toStdString());
    EXPECT_TRUE(state->proxyUsername.empty());

    // Confirmed: stored, and the site answers through the proxy.
    UsernamePasswordDialog::answerForTests = [](UsernamePasswordDialog& dialog) {
        // Since the cancelled prompt stored nothing, the next request has to ask again, and this
        // time the hook fills in both fields before confirming.
        dialog.userEdit()->setText("proxyuser");
        dialog.passwordEdit()->setText("proxypass");
        return true;
    };
    started<ShotgunLoginTask>(catcher, [](auto&) {});
    ASSERT_TRUE(replies(2));
    // The word version comes from the site's own information reply, so finding it shows that the
    // request went all the way through the proxy.
    EXPECT_TRUE(catcher.replies[1].contains("version")) << catcher.replies[1].toStdString();
    EXPECT_EQ("proxyuser", state->proxyUsername);
    // The hook and Qt's application proxy are global and SetUp does not reset them by name, so
    // both are cleared here. Otherwise later tests would send their requests towards a proxy that
    // ended with this one.
    UsernamePasswordDialog::answerForTests = nullptr;
    state->useProxy = false;
    MainWindow::SetupProxyServerSupport();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

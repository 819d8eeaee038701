// The asset-service client against the strict local service: the request queue and its log,
// sign-in and the session, storages and mount points, the custom action.

#include "browsercatcher.h"
#include "mirelofakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/mirelo/securekeystore.h"
#include "app/mirelo/mirelo.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/multipartuploader.h"

#include <QBuffer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <set>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Drives the asset-service client through its public calls and handlers, then checks what a local
// server received and what state the client kept. A test that needs the service describes it as a
// JSON world, starts the fake from that, triggers a call and waits, because replies come in
// through the event loop. Time does not pass by itself: delayed calls collect in a list the test
// empties by hand, and the clock is a number it adds to. The client, the task controller and the
// application state are shared by the whole program, so the fixture resets the first two around
// its tests.
QString logFile() {
    return FileLog::GetLogFolder() + "/Mirelo Player/mirelo.txt";
}

// Reads the whole file again on every call, so a count covers what was logged since the file was
// last removed. A file that cannot be opened gives empty bytes, the same as an empty log.
QByteArray logText() {
    QFile file(logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one page of the storage listing from id and name pairs. The description is made from the
// name, so a storage named "a renamed" is described as "about a renamed"; the merge test uses that
// to see that a later page replaced the whole entry and not the name alone.
QJsonArray storagesPage(std::initializer_list<std::pair<const char*, const char*>> idsAndNames) {
    QJsonArray page;
    for (const auto& [id, name] : idsAndNames) {
        page.append(QJsonObject{{"id", id},
                                {"name", name},
                                {"method", "GCS"},
                                {"purpose", "FILES"},
                                {"description", QString("about ") + name},
                                {"scanner_status", "IDLE"}});
    }
    return page;
}

// Shared ground for the client tests. A test calls start() to get a fake service and a client
// wired to the test's clock and call list; a test that needs no fake takes the client from
// MireloInstance() itself and leaves the members here untouched.
class MireloClient : public ::testing::Test {
protected:
    // Resets before the test as well as after it, because the client and the controller are
    // program-wide objects and whatever ran earlier in the process may have left state in them.
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
    }
    // The order matters: the fake's complaints are read while it still exists, then the client and
    // the controller go, and the fake goes last, so the objects that send requests are reset
    // before the server they talk to.
    void TearDown() override {
        // The fake is null in a test that never called start(), and then there is nothing to ask.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
    }
    void start(QJsonObject world) {
        if (!world.contains("accounts")) {
            world.insert("accounts", QJsonArray{account("ann@example.com", "pass-1", "TOKEN-ANN")});
        }
        fake = std::make_unique<FakeMireloService>(world);
        ASSERT_NE(0, fake->port);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        // Fetched anew at each start, because a reset makes the earlier pointer stale; the custom
        // action test resets the client between its cases and relies on this.
        client = MireloInstance();
        // Scheduled calls wait in a list the test runs, as a clock it turns would.
        client->schedule = [this](int ms, std::function<void()> call) {
            scheduled.push_back({ms, std::move(call)});
        };
        // Reads the member at the time of the call, so "clockNow += 1801" takes effect on the
        // client's next look at the clock. This function and the one above hold the fixture's
        // address, so the client has to be reset before the fixture is destroyed, which TearDown
        // does.
        client->clock = [this] { return clockNow; };
    }
    // Puts a session in place without a request: app id, token and the time of the token. It sets
    // no user id, domain or roles, so a test that depends on those assigns them itself.
    void signInDirectly() {
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        // Gives the token an age of zero. Renewal then depends on how far the test moves the
        // clock: 1800 seconds later none is due, 1801 seconds later one is.
        client->authTokenTime = clockNow;
    }
    //! Runs the first scheduled call.
    bool runNext() {
        if (scheduled.empty()) {
            return false;
        }
        // The call is moved out and its entry removed before it runs, because it may schedule
        // another one, which is pushed onto this same list. Calls run in the order they were
        // scheduled; the delay stored with them is not looked at.
        auto next = std::move(scheduled.front());
        scheduled.pop_front();
        next.second();
        return true;
    }
    // Waits until the fake has at least this many requests whose "METHOD path" begins with the
    // given text. The count runs from the start of the fake, not from this call, so repeated steps
    // pass a running total. More requests than asked for also satisfy it, so a test that needs an
    // exact number compares the size afterwards.
    bool waitRequests(const QString& start, int count) {
        return waitFor([&] { return fake->requests(start).size() >= count; });
    }

    std::unique_ptr<FakeMireloService> fake;
    // Borrowed, not owned: null until start(), and stale after the client is reset.
    Mirelo* client = nullptr;
    // Delay in milliseconds and the call itself, oldest at the front. An empty list after a step
    // means the client has nothing planned.
    std::deque<std::pair<int, std::function<void()>>> scheduled;
    // The client's present time in seconds. The starting value has no meaning to the tests, which
    // look at differences from it.
    qint64 clockNow = 1'700'000'000;
};

} // namespace

// With 120 tasks and 50 sent at a time, the requests go out as 50, 50 and 20. The first 50 leave
// as they are queued, and the other two lots wait for dispatchNext().
TEST_F(MireloClient, QueueSendsFiftyATickInQueueOrder) {
    start({});
    signInDirectly();
    MireloTaskController* controller = MireloTaskController::Get();
    // With the timer running, the next lot could leave while the test is still waiting for the
    // first, and the check for exactly pages 1 to 50 would fail. From here the test does the
    // ticking.
    controller->dispatchTimer.stop();
    GetApplicationState()->mireloEnableLogging = true;
    for (int page = 1; page <= 120; ++page) {
        auto* task = new MireloTask();
        // The page number in the query marks each request, so the fake's record tells which of the
        // 120 tasks have arrived.
        task->url =
            client->GetUrl("/API/files/v1/storages/?per_page=99&page=" + QString::number(page));
        task->SetCallback(&Mirelo::setupAddAssetToKorvalaActionResponse);
        task->Start(1);
    }
    // Collects the page numbers that have arrived into a set, since requests sent together may
    // arrive in a different order from the one they were sent in. The sending order is checked
    // from the log at the end instead.
    auto pagesSeen = [&] {
        std::set<int> pages;
        for (const QJsonObject& entry : fake->requests("GET /API/files/v1/storages/")) {
            pages.insert(QUrlQuery(entry.value("query").toString()).queryItemValue("page").toInt());
        }
        return pages;
    };
    // The pages from first to last, both included: upTo(1, 3) is 1, 2 and 3.
    auto upTo = [](int first, int last) {
        std::set<int> pages;
        for (int page = first; page <= last; ++page) {
            pages.insert(page);
        }
        return pages;
    };
    ASSERT_TRUE(waitRequests("GET /API/files/v1/storages/", 50));
    // Lets pending events run once more, so that a fifty-first request sent too early has a chance
    // to show up before the set is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(upTo(1, 50), pagesSeen());
    // 120 queued less the 50 already sent.
    EXPECT_EQ(70, controller->waitingTasks.size());
    controller->dispatchNext();
    ASSERT_TRUE(waitRequests("GET /API/files/v1/storages/", 100));
    EXPECT_EQ(upTo(1, 100), pagesSeen());
    // Fewer than 50 are left, so this tick sends the remaining 20 and empties the queue.
    controller->dispatchNext();
    ASSERT_TRUE(waitRequests("GET /API/files/v1/storages/", 120));
    EXPECT_EQ(upTo(1, 120), pagesSeen());
    EXPECT_EQ(120, controller->totalCalls);

    // The log: each task queued at once, sent in the order it was queued.
    const QList<QByteArray> lines = logText().split('\n');
    QStringList queued;
    QStringList sent;
    for (const QByteArray& line : lines) {
        // A record begins with a bracketed date and time and a space, 17 characters together: two
        // brackets, eight for the date, five for the time and two spaces. A shorter line gives an
        // empty text here and matches neither test below.
        const QString text = QString::fromUtf8(line).mid(17);
        if (text.startsWith("Queuing task: ")) {
            // "Queuing task: " and "Sending task: " are both 14 characters long, so the same cut
            // leaves the task's id in either case.
            queued << text.mid(14);
        } else if (text.startsWith("Sending task: ")) {
            sent << text.mid(14);
        }
    }
    EXPECT_EQ(120, queued.size());
    // Compares the two lists place by place, so this fails on a changed order as well as on a
    // missing task.
    EXPECT_EQ(queued, sent);
}

// Sends one request per case and compares which of the watched headers arrive. A share token goes
// before a temporary token, and that goes before the session's. A raw request carries none of
// them. A host other than the service gets neither the app id nor the session or temporary token,
// while the share's token and user address still go along.
TEST_F(MireloClient, HeadersFollowTheSignInStateAndTokensStayWithTheService) {
    QList<mirelo::test::HttpRequest> seen;
    mirelo::test::HttpsTestServer service([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{200, "application/json", "{}"};
    });
    mirelo::test::HttpsTestServer other([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{200, "application/json", "{}"};
    });
    GetApplicationState()->mireloBaseUrl = service.url("").toStdString();
    // Needed for the cases with a share token, which expect this user address to be sent beside
    // it.
    GetApplicationState()->mireloShareURLUser = "guest@example.com";
    Mirelo* mirelo = MireloInstance();
    mirelo->appId = "APP-1";
    // One sign-in state and the headers it should lead to. The empty string stands for a token
    // that is not there.
    struct Case {
        const char* name;
        std::string share;
        std::string session;
        QString temp;
        bool raw;
        bool toOtherHost;
        QStringList expected; // header names sent, in the table's order
    };
    const std::vector<Case> cases = {
        {"share and temp token",
         "SHARE",
         "SESSION",
         "TEMP",
         false,
         false,
         {"app-id", "share-auth-token", "share-user-email", "x-request-id"}},
        {"temp only",
         "",
         "SESSION",
         "TEMP",
         false,
         false,
         {"app-id", "temp-auth-token", "x-request-id"}},
        {"session only", "", "SESSION", "", false, false, {"app-id", "auth-token", "x-request-id"}},
        {"raw", "", "SESSION", "TEMP", true, false, {}},
        {"session to another host", "", "SESSION", "", false, true, {"x-request-id"}},
        {"temp to another host", "", "", "TEMP", false, true, {"x-request-id"}},
        {"share to another host",
         "SHARE",
         "",
         "",
         false,
         true,
         {"share-auth-token", "share-user-email", "x-request-id"}},
    };
    // Also fixes the order of the comparison: the sent list is built by walking this one, so a
    // case's expected names have to be in the same order or equal sets would be reported as
    // different.
    const QStringList watched{"app-id",          "share-auth-token", "share-user-email",
                              "temp-auth-token", "auth-token",       "x-request-id"};
    for (const Case& c : cases) {
        mirelo->shareAuthToken = c.share;
        mirelo->authToken = c.session;
        // The request's absolute address decides its host; the service's base address stays the
        // same for the whole table.
        mirelo::test::HttpsTestServer& target = c.toOtherHost ? other : service;
        // Counted before the task starts, so the wait below ends on this case's request, and
        // last() is not one left from an earlier case on the same server.
        const int before = target.requests().size();
        auto* task = new MireloTask();
        task->url = target.url("/API/x/");
        task->tempAuthToken = c.temp;
        task->rawRequest = c.raw;
        task->SetCallback(&Mirelo::setupAddAssetToKorvalaActionResponse);
        task->Start(1);
        ASSERT_TRUE(waitFor([&] { return target.requests().size() > before; })) << c.name;
        const mirelo::test::HttpRequest& request = target.requests().last();
        QStringList sent;
        for (const QString& name : watched) {
            if (request.headers.contains(name.toLatin1())) {
                sent << name;
            }
        }
        EXPECT_EQ(c.expected, sent) << c.name;
        // A raw request must lack the content type as well, so both sides are true for it; for the
        // others both are false.
        EXPECT_EQ(c.raw, !request.headers.contains("content-type")) << c.name;
        if (!c.raw && !c.toOtherHost) {
            EXPECT_EQ("APP-1", request.headers.value("app-id")) << c.name;
        }
        // The client notes the id of each request it sends, and the newest noted id has to be the
        // one in the header. A raw request carries no id to compare.
        if (!c.raw) {
            EXPECT_EQ(mirelo->usedRequestIds.last().toLatin1(),
                      request.headers.value("x-request-id"))
                << c.name;
        }
    }
    // A share open on another service: its app id and token go there.
    mirelo->sessionBaseUrl = other.url("").toStdString();
    mirelo->shareAuthToken = "SHARE";
    mirelo->authToken.clear();
    {
        const int before = other.requests().size();
        auto* task = new MireloTask();
        task->url = other.url("/API/x/");
        task->SetCallback(&Mirelo::setupAddAssetToKorvalaActionResponse);
        task->Start(1);
        ASSERT_TRUE(waitFor([&] { return other.requests().size() > before; }));
        EXPECT_EQ("APP-1", other.requests().last().headers.value("app-id"));
        EXPECT_EQ("SHARE", other.requests().last().headers.value("share-auth-token"));
    }
    // Clears the share state so that the id check below starts from a client with no share open.
    mirelo->sessionBaseUrl.clear();
    mirelo->shareAuthToken.clear();
    // The last 15 ids are kept, oldest first: the sixteenth pushes the first out.
    mirelo->usedRequestIds.clear();
    for (int i = 1; i <= 16; ++i) {
        mirelo->storeUsedRequestId(QString::number(i));
    }
    EXPECT_EQ(15, mirelo->usedRequestIds.size());
    EXPECT_FALSE(mirelo->hasUsedRequestId("1"));
    EXPECT_TRUE(mirelo->hasUsedRequestId("2"));
    EXPECT_TRUE(mirelo->hasUsedRequestId("16"));
}

// Makes three calls, a token renewal, a password sign-in and one poll of the web sign-in, and
// reads the log they leave. It then tries the mask alone: whole member names are matched, so
// "tokens" keeps its value while "token" loses it, an escaped quote does not end a value early,
// and a link keeps its address but loses its query.
TEST_F(MireloClient, RequestLogRecordsEachStepAndMasksSecrets) {
    QJsonObject ann = account("ann@example.com", "pass-1", "TOKEN-ANN");
    ann.insert("renewToken", "RENEWED-SECRET-TOKEN");
    start({{"accounts", QJsonArray{ann}}});
    // Starts from no file, so that the first record below is the first one this test writes.
    QFile::remove(logFile());
    MireloTaskController* controller = MireloTaskController::Get();
    controller->dispatchTimer.stop();
    GetApplicationState()->mireloEnableLogging = true;
    // The queue is still empty, so this tick just writes the rate line, which becomes record 0
    // with zeros in it.
    controller->dispatchNext();
    signInDirectly();
    // One second past the 1800 that a token is left alone, so the check below sends a renewal.
    clockNow += 1801;
    client->checkAndRefreshAuthToken();
    ASSERT_TRUE(waitFor([&] { return "RENEWED-SECRET-TOKEN" == client->authToken; }));
    // A password sign-in and a web sign-in's poll: secrets the log must not show.
    GetApplicationState()->mireloUsername = "ann@example.com";
    client->SetLoginPassword("pass-1");
    client->Login();
    ASSERT_TRUE(waitFor([&] { return !scheduled.empty(); }));
    // Drops the steps planned after the password sign-in. If they ran, their requests would be
    // logged and counted, and the total at the end would not be 3. It also makes the poll the next
    // call for runNext().
    scheduled.clear();
    BrowserCatcher browser;
    client->LoginViaBrowser();
    const QString pollId = client->browserLoginId;
    ASSERT_TRUE(runNext());
    ASSERT_TRUE(waitRequests("GET /API/auth/v1/apps/external/auth/", 1));
    // The sign-in has not been accepted, so the reply leads to another planned poll. Waiting for
    // that shows the reply has been handled and logged before the log is read.
    ASSERT_TRUE(waitFor([&] { return !scheduled.empty(); }));
    controller->dispatchNext();

    const QString log = QString::fromUtf8(logText());
    const QStringList records = log.split('\n', Qt::SkipEmptyParts);
    QStringList texts;
    for (const QString& record : records) {
        // Cuts the date and time where there is one. A line that does not start with a bracket is
        // part of a longer record and is kept whole.
        texts << (record.startsWith('[') ? record.mid(17) : record);
    }
    ASSERT_GE(texts.size(), 10);
    EXPECT_EQ("Mirelo API rate: 0 calls/sec | peak: 0 | total: 0 | queued: 0", texts[0]);
    EXPECT_TRUE(texts[1].startsWith("Queuing task: "));
    // The id from the first record is looked for again in the sending and response records, which
    // ties the three to the same task.
    const QString taskId = texts[1].mid(14);
    EXPECT_EQ(36, taskId.size());
    EXPECT_EQ(client->GetUrl("/API/auth/v1/auth/token/"), texts[2]);
    EXPECT_EQ("Sending task: " + taskId, texts[3]);
    EXPECT_EQ(client->GetUrl("/API/auth/v1/auth/token/"), texts[4]);
    EXPECT_EQ("Response for task: " + taskId, texts[5]);
    EXPECT_TRUE(texts[6].contains("\"token\": \"********\"")) << texts[6].toStdString();
    // Three calls in all: the renewal, the password sign-in and the poll. The line comes from the
    // tick made just before the log was read.
    EXPECT_EQ("Mirelo API rate: 3 calls/sec | peak: 3 | total: 3 | queued: 0", texts.last());
    EXPECT_TRUE(
        QRegularExpression(R"(^\[\d\d\.\d\d\.\d\d \d\d:\d\d\] )").match(records[0]).hasMatch());
    // The poll's id is among these because it is part of the request's path, and the log writes
    // out addresses; masking the bodies alone would leave it readable.
    for (const QString& secret :
         {QString("RENEWED-SECRET-TOKEN"), QString("TOKEN-ANN"), QString("pass-1"), pollId}) {
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    }

    // The mask's members and signed links.
    EXPECT_EQ(R"({"password": "********", "hash": "********", "share_token": "********", )"
              R"("authToken": "********", "tokens": "x", "url": "https://s.example/f?********"})",
              MaskForRequestLog(R"({"password": "p\"w", "hash": "h", "share_token": "s", )"
                                R"("authToken": "a", "tokens": "x", )"
                                R"("url": "https://s.example/f?X-Signature=abc&Expires=1"})")
                  .toStdString());
    // The text ends at the first null character: "ab", a null and "cd" come out as "ab".
    EXPECT_EQ("ab", MaskForRequestLog(QString("ab") + QChar(0) + "cd").toStdString());
}

// Walks through the answers a password sign-in can get: several domains, one domain, a redirect
// status that carries a session, and a refusal. The cases share one client and one fake, so later
// counts include the requests of earlier cases.
TEST_F(MireloClient, PasswordSignInByItsReplies) {
    QJsonObject twoDomains = account("two@example.com", "pw", "");
    twoDomains.insert(
        "domains",
        QJsonArray{QJsonObject{{"system_domain_id", "D-A"}, {"system_domain_name", "A"}},
                   QJsonObject{{"system_domain_id", "D-B"}, {"system_domain_name", "B"}}});
    // This account's domain brings a token of its own; the next account's domain has none, and its
    // token stands at the top level of the reply.
    QJsonObject ownToken = account("own@example.com", "pw", "TOKEN-OWN");
    ownToken.insert("domains", QJsonArray{QJsonObject{{"system_domain_id", "D-A"},
                                                      {"system_domain_name", "A"},
                                                      {"token", "DOMAIN-TOKEN"}}});
    QJsonObject topToken = account("top@example.com", "pw", "TOKEN-TOP");
    topToken.insert("topToken", "TOP-TOKEN");
    topToken.insert("domains", QJsonArray{QJsonObject{{"system_domain_id", "D-A"},
                                                      {"system_domain_name", "A"}}});
    start({{"accounts", QJsonArray{twoDomains, ownToken, topToken,
                                   account("plain@example.com", "pw", "TOKEN-PLAIN")}}});
    ApplicationState* state = GetApplicationState();
    // Login() returns before the reply is in. A check straight after this sees what the
    // preparation did, and a check of the outcome has to wait.
    auto signIn = [&](const char* email, const char* password) {
        state->mireloUsername = email;
        client->SetLoginPassword(password);
        client->Login();
    };
    EXPECT_NE("pw", state->mireloAppCredentials);
    // The comma puts the two calls in order: the password is set first, then read back.
    EXPECT_EQ("pw", (client->SetLoginPassword("pw"), client->GetLoginPassword()));

    // Two domains: the choice waits, no session.
    signIn("two@example.com", "pw");
    ASSERT_TRUE(waitRequests("POST /API/auth/v1/auth/simple/login/", 1));
    ASSERT_TRUE(waitFor([&] { return client->domainChoicePending; }));
    EXPECT_TRUE(client->authToken.empty());
    EXPECT_TRUE(client->domainChoiceToken.isEmpty());
    // The text also covers the sign-in path beneath it, so this rules out any request for a domain
    // the user has not yet chosen.
    EXPECT_EQ(0, fake->requests("POST /API/auth/v1/auth/multidomain/").size());

    // One domain: the domain sign-in at once, with its token or else the top-level one (the
    // fake refuses any other Temp-Auth-Token).
    for (const char* email : {"own@example.com", "top@example.com"}) {
        const int before = fake->requests("POST /API/auth/v1/auth/multidomain/login/").size();
        signIn(email, "pw");
        // Checked before any wait: Login() itself drops the choice left pending by the account
        // with two domains, without waiting for the reply.
        EXPECT_FALSE(client->domainChoicePending);
        ASSERT_TRUE(waitRequests("POST /API/auth/v1/auth/multidomain/login/", before + 1)) << email;
        ASSERT_TRUE(waitFor([&] { return !client->authToken.empty(); }))
            << email << fake->transcriptText().toStdString();
        const QJsonObject sent = fake->requests("POST /API/auth/v1/auth/multidomain/login/").last();
        // The left side is made a std::string so that the texts are compared. Two plain character
        // pointers would compare addresses.
        EXPECT_EQ(
            std::string("own@example.com") == email ? "DOMAIN-TOKEN" : "TOP-TOKEN",
            sent.value("headers").toObject().value("Temp-Auth-Token").toString().toStdString());
        EXPECT_EQ("D-A", client->systemDomainId);
    }

    // A 302 with a session is a success; the steps after it wait 5 ms.
    scheduled.clear();
    fake->command("fault POST /simple/login/ 302 keep");
    signIn("plain@example.com", "pw");
    ASSERT_TRUE(waitFor([&] { return !client->authToken.empty(); }));
    EXPECT_EQ("TOKEN-PLAIN", client->authToken);
    EXPECT_EQ("U-plain", client->userId);
    // Taken before the planned steps run, so that the wait below asks for one listing more than
    // there was.
    const int custom = fake->requests("GET /API/assets/v1/custom_actions/").size();
    // Runs the steps planned after the sign-in. They ask for the storages, the custom actions, the
    // roles and the system settings.
    ASSERT_TRUE(runNext());
    ASSERT_TRUE(waitRequests("GET /API/files/v1/storages/", 1));
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/custom_actions/", custom + 1));
    EXPECT_EQ("per_page=99&page=1",
              fake->requests("GET /API/files/v1/storages/").last().value("query").toString());
    ASSERT_TRUE(waitRequests("GET /API/users/v1/users/current/roles/", 1));
    ASSERT_TRUE(waitRequests("GET /API/settings/v1/system/current/", 1));

    // A refusal leaves the session as the preparation left it.
    signIn("plain@example.com", "wrong");
    // The old token is gone as soon as Login() returns, before the service has answered.
    EXPECT_TRUE(client->authToken.empty());
    ASSERT_TRUE(waitFor([&] {
        const auto sent = fake->requests("POST /API/auth/v1/auth/simple/login/");
        // The fifth sign-in of this test: one each for the accounts with two domains, with the
        // domain's token and with the top-level token, then two for the plain account.
        return sent.size() >= 5 && sent.last().value("status").toInt() == 401;
    }));
    // The fake has recorded its answer, but the client may not have handled it yet. This lets it
    // do so before the token is looked at again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->authToken.empty());
}

// Each poll is planned 3000 ms after the one before and leaves exactly one call waiting. The
// twenty-sixth planned call ends the sign-in instead of asking again.
TEST_F(MireloClient, WebSignInPollsTwentyFiveTimesThenTimesOut) {
    start({});
    BrowserCatcher browser;
    client->LoginViaBrowser();
    ASSERT_EQ(1, browser.opened.size());
    const QString id = client->browserLoginId;
    EXPECT_EQ(43, id.size()); // SHA-256 in URL-safe Base64 without "="
    // The page opened in the browser names both the sign-in's id and the client's session, in that
    // order.
    EXPECT_EQ(client->GetUrl("/authenticate/") + id + "/" + client->sessionUuid,
              browser.opened[0].toString());
    for (int attempt = 0; attempt < 25; ++attempt) {
        ASSERT_EQ(1U, scheduled.size()) << attempt;
        EXPECT_EQ(3000, scheduled.front().first);
        runNext();
        // The next poll is planned when the reply to this one is in, so waiting for it keeps the
        // attempts from overlapping.
        ASSERT_TRUE(waitFor([&] { return !scheduled.empty(); })) << attempt;
    }
    EXPECT_EQ(25, fake->requests("GET /API/auth/v1/apps/external/auth/" + id + "/").size());
    runNext(); // attempt 25: the time-out, without a request
    // Nothing planned and no id left: the time-out ends the sign-in fully and a later one starts
    // afresh.
    EXPECT_TRUE(scheduled.empty());
    EXPECT_TRUE(client->browserLoginId.isEmpty());
    QCoreApplication::processEvents();
    // Searches without the id, so a poll that went out with an empty or different id would be
    // counted too.
    EXPECT_EQ(25, fake->requests("GET /API/auth/v1/apps/external/auth/").size());
}

// The first poll comes before the user has accepted and leads to a second one; the second brings
// the session. After it the test runs no further planned call, so the user's read and the storage
// listing have to follow from the accepted reply itself.
TEST_F(MireloClient, WebSignInAcceptedReadsTheUserThenRunsThePostLogin) {
    start({});
    BrowserCatcher browser;
    client->LoginViaBrowser();
    runNext();
    ASSERT_TRUE(waitFor([&] { return !scheduled.empty(); }));
    fake->command("accept-web ann@example.com");
    runNext();
    ASSERT_TRUE(waitRequests("GET /API/files/v1/storages/", 1));
    EXPECT_EQ("TOKEN-ANN", client->authToken);
    EXPECT_EQ("APP-1", client->appId);
    EXPECT_EQ("U-ann", client->userId);
    EXPECT_EQ("D-1", client->systemDomainId);
    // The web sign-in's own user read comes before the steps after the sign-in (which read
    // the user again).
    QStringList order;
    // Writes the requests down in the order the fake recorded them. indexOf() gives the first
    // match, so the later read of the user by the steps after the sign-in does not disturb the
    // comparison.
    for (const QJsonObject& entry : fake->entries()) {
        order << entry.value("method").toString() + " " + entry.value("path").toString();
    }
    const auto user = order.indexOf("GET /API/users/v1/users/current/");
    // A missing request would give -1, which is less than any position, and the comparison below
    // would pass without it.
    ASSERT_NE(-1, user);
    EXPECT_LT(user, order.indexOf("GET /API/files/v1/storages/"));
}

// Follows one token through three checks: at an age of 1800 seconds nothing is sent, at 1801 a
// renewal is sent and fails, and 30 seconds later it is sent again and succeeds.
TEST_F(MireloClient, RenewalOnlyPastHalfAnHourAndAgainAfterAFailure) {
    start({});
    signInDirectly();
    client->userRoles = {"can_read_notifications"};
    client->notificationsReadTime = clockNow;
    clockNow += 1800;
    client->checkAndRefreshAuthToken();
    QCoreApplication::processEvents();
    EXPECT_EQ(0, fake->requests("PUT /API/auth/v1/auth/token/").size());
    // Makes the first renewal fail with a server error; the second one gets the normal answer.
    fake->command("fault PUT /auth/token/ 500");
    clockNow += 1;
    client->checkAndRefreshAuthToken();
    ASSERT_TRUE(waitRequests("PUT /API/auth/v1/auth/token/", 1));
    QCoreApplication::processEvents();
    // The failure leaves the token's time where it was at the sign-in, 1801 seconds back. The
    // token therefore still counts as due, and that is what makes the next check try again.
    EXPECT_EQ(clockNow - 1801, client->authTokenTime);
    clockNow += 30;
    client->checkAndRefreshAuthToken();
    ASSERT_TRUE(waitRequests("PUT /API/auth/v1/auth/token/", 2));
    // A successful renewal moves the token's time to the present, so the half hour starts anew.
    ASSERT_TRUE(waitFor([&] { return client->authTokenTime == clockNow; }));
    // Notifications are asked for again after 30 s.
    EXPECT_TRUE(waitRequests("GET /API/users-notifications/v1/notifications/", 1));
}

// Signing in from the stored token finds nothing to use here, so it ends with an empty session and
// no request to the service.
TEST_F(MireloClient, StoredTokenSignInEndsAtTheSignInDialogOnLinux) {
    start({});
    client->tryAutoLogin();
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->appId.empty());
    EXPECT_TRUE(client->authToken.empty());
    EXPECT_EQ(0, fake->entries().size());

    // Only the start-up's call signs in: a later version check (Check For Updates) after a
    // failed sign-in starts none, so no sign-in window comes back by itself.
    client->appId = "APP-KEPT";
    // The failed sign-in above emptied the app id. A marker put there survives if those steps are
    // not run a second time.
    client->tryAutoLogin();
    QCoreApplication::processEvents();
    EXPECT_EQ("APP-KEPT", client->appId) << "the failed sign-in's steps ran again";
    EXPECT_EQ(0, fake->entries().size());
}

// Fills the client with session data, resets it and checks field by field what stays and what
// goes. The second half signs out while a renewal is still being answered.
TEST_F(MireloClient, ResetKeepsTheSessionAndLogOutDropsRunningReplies) {
    start({});
    signInDirectly();
    client->browserLoginId = "B";
    client->offlineMediaChoice = 1;
    client->syncCluster = "C";
    client->localMountPoints["S"] = "/mnt";
    client->userSelectedStorages["A"] = "S";
    client->usedRequestIds = {"R"};
    client->shareId = "SH";
    client->userRoles = {"role"};
    client->storages.push_back({});
    client->postLoginTasks.push_back({});
    client->shares.push_back({});
    client->domainChoicePending = true;
    client->sessionBaseUrl = "https://share.example";
    client->posterStorages.push_back({"Frames", "P1", "GCS", true});
    // The two asset browsers each have their own tree and current place, so both are filled and
    // both are checked.
    for (int browser : {0, 1}) {
        client->collectionTrees[browser].children.push_back({"Reels", "/Reels", "C1", {}});
        client->currentCollectionName[browser] = "Reels";
        client->currentCollectionPath[browser] = "/Reels/";
        client->currentCollectionId[browser] = "C1";
    }
    client->Reset();
    // Survivors.
    EXPECT_EQ("APP-1", client->appId);
    EXPECT_EQ("TOKEN-ANN", client->authToken);
    EXPECT_EQ("B", client->browserLoginId);
    EXPECT_EQ(1, client->offlineMediaChoice);
    EXPECT_EQ("C", client->syncCluster);
    EXPECT_EQ(1U, client->localMountPoints.size());
    EXPECT_EQ(1U, client->userSelectedStorages.size());
    EXPECT_EQ(QStringList{"R"}, client->usedRequestIds);
    // Dropped.
    EXPECT_TRUE(client->shareId.empty());
    EXPECT_TRUE(client->userRoles.empty());
    EXPECT_TRUE(client->storages.empty());
    EXPECT_TRUE(client->postLoginTasks.empty());
    EXPECT_TRUE(client->shares.empty());
    EXPECT_TRUE(client->sessionBaseUrl.empty());
    EXPECT_FALSE(client->domainChoicePending);
    // The time is set to the present and not to zero, so the wait until the next reading of the
    // notifications starts from the reset.
    EXPECT_EQ(clockNow, client->notificationsReadTime);
    EXPECT_TRUE(client->posterStorages.empty());
    for (int browser : {0, 1}) {
        EXPECT_TRUE(client->collectionTrees[browser].children.empty()) << browser;
        EXPECT_EQ("", client->currentCollectionName[browser]) << browser;
        // Back at the root, which is written "/"; the name and the id of the root are empty.
        EXPECT_EQ("/", client->currentCollectionPath[browser]) << browser;
        EXPECT_EQ("", client->currentCollectionId[browser]) << browser;
    }

    // A reply still running when the user signs out reaches no handler.
    signInDirectly();
    // Holds the reply back for 800 ms, long enough for the sign-out to come first.
    fake->command("fault PUT /auth/token/ 200 keep delay=800");
    clockNow += 4000;
    client->checkAndRefreshAuthToken();
    client->LogOut();
    EXPECT_TRUE(client->appId.empty());
    // Reset() kept this choice, but signing out clears it.
    EXPECT_EQ(0, client->offlineMediaChoice);
    ASSERT_TRUE(waitRequests("PUT /API/auth/v1/auth/token/", 1));
    // The condition cannot come true, so this runs the event loop for the full 1500 ms. That is
    // longer than the 800 ms delay, so the late reply has come in by the time the token is
    // checked.
    waitFor([] { return false; }, 1500);
    EXPECT_TRUE(client->authToken.empty());
}

// Two pages name S1 twice, and the later entry wins, which leaves three storages and not four. The
// order is by character code, capitals before small letters: "B", "Cloud", "a renamed".
TEST_F(MireloClient, StoragesMergePagesSortAndComplete) {
    start({{"storagePages", QJsonArray{storagesPage({{"S1", "b"}, {"S2", "B"}}),
                                       storagesPage({{"S1", "a renamed"}, {"S3", "Cloud"}})}}});
    signInDirectly();
    // Stands for an entry known before the listing was read. The service does not list it, so it
    // must be gone afterwards.
    client->storages.push_back({"", "OLD", "placeholder", "GCS", "", "FILES", ""});
    MireloPostLoginTask add{0, "ASSET-1", -1};
    MireloPostLoginTask proxy{2, "", 7};
    client->addPostLoginTask(add);
    client->addPostLoginTask(proxy);
    client->setupStorageListAndRunPostLoginTasks(1);
    // The tasks are taken off once the last page is in, so an empty list shows that the storages
    // are complete as well.
    ASSERT_TRUE(waitFor([&] { return client->postLoginTasks.empty(); }));
    ASSERT_EQ(3U, client->storages.size());
    EXPECT_EQ("B", client->storages[0].name);
    EXPECT_EQ("Cloud", client->storages[1].name);
    EXPECT_EQ("a renamed", client->storages[2].name);
    EXPECT_EQ("S1", client->storages[2].id);
    EXPECT_EQ("about a renamed", client->storages[2].description);
    EXPECT_EQ(nullptr, client->getStorage("OLD"));
    // An empty id finds nothing, just as an unknown one does.
    EXPECT_EQ(nullptr, client->getStorage(""));
    // The kind-0 task ran (its asset is read), the kind-2 one went.
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/assets/ASSET-1/", 1));
    // The first listings: the root search and the root collections of both browsers.
    ASSERT_TRUE(waitRequests("POST /API/search/v1/search/", 1));
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/", 2));
    EXPECT_EQ("per_page=100&page=1",
              fake->requests("POST /API/search/v1/search/")[0].value("query").toString());

    // A failing second page still completes, with what the first gave, unsorted.
    fake->command("fault GET /storages/ 500");
    client->setupStorageListAndRunPostLoginTasks(2);
    // The second search is the sign that the completing steps ran although the page failed.
    ASSERT_TRUE(waitRequests("POST /API/search/v1/search/", 2));

    // Placeholders at their sorted place.
    client->storages.clear();
    // With no method and kind 0 there is nothing to name the storage by, and no entry is made.
    client->addMireloStorage("P0", "", 0);
    EXPECT_TRUE(client->storages.empty());
    client->addMireloStorage("G", "GCS", 0);
    client->addMireloStorage("P", "", 1);
    // The id is already in the list, so this adds nothing, and the entry keeps its first name,
    // "Original GCS".
    client->addMireloStorage("G", "S3", 0);
    ASSERT_EQ(2U, client->storages.size());
    EXPECT_EQ("Original GCS", client->storages[0].name);
    EXPECT_EQ("FILES", client->storages[0].purpose);
    EXPECT_EQ("Proxy", client->storages[1].name);
    EXPECT_EQ("PROXIES", client->storages[1].purpose);
}

// A mount point set by the user goes before the storage's own path. The overrides are saved with
// the preferences and come back in a new client; the storages the user picked are not saved.
TEST_F(MireloClient, MountPointsByOverrideThenStorageAndSavedWithThePreferences) {
    Mirelo* mirelo = MireloInstance();
    MireloStorage own{"", "S1", "n", "FILE", "/storage/own", "FILES", ""};
    MireloStorage none{"", "S2", "n", "FILE", "", "FILES", ""};
    EXPECT_EQ("", mirelo->getLocalMountPoint(nullptr));
    EXPECT_EQ("/storage/own", mirelo->getLocalMountPoint(&own));
    EXPECT_EQ("", mirelo->getLocalMountPoint(&none));
    // An empty override still counts as one: it hides the storage's own path until it is changed.
    mirelo->addLocalMountPoint("S1", "");
    EXPECT_EQ("", mirelo->getLocalMountPoint(&own));
    mirelo->addLocalMountPoint("S1", "/mnt/mine");
    mirelo->addLocalMountPoint("S0", "/mnt/zero");
    EXPECT_EQ("/mnt/mine", mirelo->getLocalMountPoint(&own));
    mirelo->removeLocalMountPoint("S0");
    mirelo->addLocalMountPoint("S9", "/mnt/nine");
    mirelo->addUserSelectedStorage("A1", "S1");
    EXPECT_EQ("S1", mirelo->getUserSelectedStorage("A1"));
    EXPECT_EQ("", mirelo->getUserSelectedStorage("A2"));

    GetApplicationState()->SavePreferences();
    ResetMireloForTests();
    Mirelo* fresh = MireloInstance();
    // The new client starts with no overrides, so whatever is found after loading came from the
    // preferences.
    ASSERT_TRUE(fresh->localMountPoints.empty());
    GetApplicationState()->LoadPreferences();
    EXPECT_EQ((std::map<QString, QString>{{"S1", "/mnt/mine"}, {"S9", "/mnt/nine"}}),
              fresh->localMountPoints);
    EXPECT_TRUE(fresh->userSelectedStorages.empty());
}

// The client reads the list of actions and makes its own when no page has it. An entry counts if
// its title and its context fit: another title, or the same title for collections, leads to one
// POST. A list that cannot be read leads to none.
TEST_F(MireloClient, TheOpenInPlayerActionIsMadeOnlyWhenMissing) {
    const QJsonObject entry{{"app_id", "APP-1"},
                            {"context", "ASSET"},
                            {"title", "Open in Mirelo Player"},
                            {"type", "OPEN"},
                            {"url", "duruvadezira://mirelo/addasset"}};
    QJsonObject otherTitle = entry;
    otherTitle["title"] = "Open in Player";
    QJsonObject collection = entry;
    collection["context"] = "COLLECTION";
    collection["url"] = "duruvadezira://mirelo/addcollection";
    // The fault may be null for a service that answers normally. The two numbers are exact counts,
    // not minimums.
    struct Case {
        const char* name;
        QJsonArray pages;
        const char* fault;
        int posts;
        int lists;
    };
    // A single page is wrapped in a QJsonValue because a brace list with one array in it may be
    // taken as a copy of that array, not as an array holding it. With two pages there is no such
    // doubt.
    const std::vector<Case> cases = {
        {"no entry", QJsonArray{QJsonValue(QJsonArray{})}, nullptr, 1, 1},
        {"another title", QJsonArray{QJsonValue(QJsonArray{otherTitle})}, nullptr, 1, 1},
        {"only the collection entry", QJsonArray{QJsonValue(QJsonArray{collection})}, nullptr, 1,
         1},
        {"the exact entry", QJsonArray{QJsonValue(QJsonArray{collection, entry})}, nullptr, 0, 1},
        {"the entry on page 2", QJsonArray{QJsonArray{otherTitle}, QJsonArray{entry}}, nullptr, 0,
         2},
        {"a 404", QJsonArray{QJsonValue(QJsonArray{})}, "fault GET /custom_actions/ 404", 0, 1},
    };
    for (const Case& c : cases) {
        // The client goes before its fake, as in TearDown. Each case needs a fresh pair, since the
        // counts below run from the start of the fake.
        ResetMireloForTests();
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString()) << c.name;
        }
        fake.reset();
        start({{"customActionPages", c.pages}});
        signInDirectly();
        if (c.fault) {
            fake->command(c.fault);
        }
        client->checkCustomActions();
        ASSERT_TRUE(waitRequests("GET /API/assets/v1/custom_actions/", c.lists)) << c.name;
        // That something is not sent cannot be waited for, so the test gives a surplus request 300
        // ms to arrive before it counts.
        waitFor([] { return false; }, 300);
        EXPECT_EQ(c.lists, fake->requests("GET /API/assets/v1/custom_actions/").size()) << c.name;
        const auto posts = fake->requests("POST /API/assets/v1/custom_actions/ASSET/");
        ASSERT_EQ(c.posts, posts.size()) << c.name;
        if (c.posts) {
            // Compared as parsed objects, so the order of the members in the body does not matter.
            EXPECT_EQ(entry,
                      QJsonDocument::fromJson(posts[0].value("body").toString().toUtf8()).object());
        }
    }
}

// An id becomes part of a request path, so one that could change the path must stop the request.
// The web poll and the playlist message are both tried with "../users", and then a message with a
// plain id shows that the same way works.
TEST_F(MireloClient, UnsafeIdsSendNothing) {
    start({});
    signInDirectly();
    client->browserLoginId = "../users";
    client->checkLoginViaBrowser(0);
    client->shareId = "SHARE-1";
    client->processWebsocketPlaylistMessage(
        R"({"operation":"update","realm":"entity","object_id":"../users","data":{}})");
    client->processWebsocketPlaylistMessage(
        R"({"operation":"update","realm":"entity","object_id":"PL-1","data":{}})");
    // The share's reply reads the playlist again.
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/playlists/", 2));
    // The two requests for PL-1 are the whole record, so the calls with the other ids added
    // nothing to it.
    EXPECT_EQ(2, fake->entries().size());
    EXPECT_EQ("/API/assets/v1/playlists/PL-1/shares/SHARE-1/",
              fake->entries()[0].value("path").toString());
    EXPECT_EQ("/API/assets/v1/playlists/PL-1/", fake->entries()[1].value("path").toString());
    // Letters of either case, digits, the underscore and the hyphen pass. An empty id, one of 129
    // characters and one with a slash do not.
    EXPECT_TRUE(Mirelo::IsSafePathId("Ab_9-x"));
    EXPECT_FALSE(Mirelo::IsSafePathId(""));
    EXPECT_FALSE(Mirelo::IsSafePathId(QString(129, 'a')));
    EXPECT_FALSE(Mirelo::IsSafePathId("a/b"));
}

// A share view is a share token, or a signed-in session together with a share id. There the
// share's own settings answer and the roles are ignored. Outside it, a signed-in user needs the
// exact role, and a signed-out one may write and create but sees no versions.
TEST_F(MireloClient, RoleChecksAnswerFromTheShareInAShareViewElseFromTheRoles) {
    Mirelo* mirelo = MireloInstance();
    EXPECT_EQ("/", mirelo->currentCollectionPath[0]);
    EXPECT_EQ("/", mirelo->currentCollectionPath[1]);
    EXPECT_FALSE(mirelo->shareAllowComments);
    struct Case {
        const char* name;
        const char* authToken;
        const char* shareAuthToken;
        const char* shareId;
        QSet<QString> roles;
        // In a share view the setting for comments decides both writing and creating, and the
        // setting for versions decides the third answer.
        bool allowComments, allowVersions;
        bool write, create, versions;
    };
    const QSet<QString> all{"can_write_segments", "can_create_segments", "web_can_view_versions"};
    const std::vector<Case> cases = {
        // Signed out, comments are the user's own; versions need the service.
        {"signed out", "", "", "", {}, false, false, true, true, false},
        {"signed in with every role", "T", "", "", all, false, false, true, true, true},
        {"signed in with no role", "T", "", "", {}, false, false, false, false, false},
        {"signed in, write only",
         "T",
         "",
         "",
         {"can_write_segments"},
         false,
         false,
         true,
         false,
         false},
        {"role names are exact",
         "T",
         "",
         "",
         {"Can_Write_Segments"},
         false,
         false,
         false,
         false,
         false},
        {"a share id without a session token is no share view",
         "",
         "",
         "S",
         {},
         false,
         false,
         true,
         true,
         false},
        {"share link refusing comments despite the roles", "", "ST", "", all, false, false, false,
         false, false},
        {"share link allowing both", "", "ST", "", {}, true, true, true, true, true},
        {"signed-in visit to a share", "T", "", "S", all, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field the answers depend on is set for each case, so nothing carries over from the
        // one before.
        mirelo->authToken = c.authToken;
        mirelo->shareAuthToken = c.shareAuthToken;
        mirelo->shareId = c.shareId;
        mirelo->userRoles = c.roles;
        mirelo->shareAllowComments = c.allowComments;
        mirelo->shareAllowViewVersions = c.allowVersions;
        EXPECT_EQ(c.write, mirelo->canWriteSegments());
        EXPECT_EQ(c.create, mirelo->canCreateSegments());
        EXPECT_EQ(c.versions, mirelo->canViewVersions());
    }
}

// disconnect() returns true when it found a connection to remove, which makes it a way to ask
// whether a link exists. It also removes the link, so each pair can be asked about once per
// client.
TEST_F(MireloClient, TheUploadQueueReportsToTheClient) {
    Mirelo* mirelo = MireloInstance();
    MultipartUploader* uploader = GetMultipartUploader().get();
    // Each signal reaches the client's slot of the same name: disconnecting finds the link.
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadStarted, mirelo,
                                    &Mirelo::uploadStarted));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadProgress, mirelo,
                                    &Mirelo::uploadProgress));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadFinished, mirelo,
                                    &Mirelo::uploadFinished));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadFailed, mirelo,
                                    &Mirelo::uploadFailed));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadCancelled, mirelo,
                                    &Mirelo::uploadCancelled));
    // The signal and the slot differ here in the case of one letter.
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::s3UploadIdReady, mirelo,
                                    &Mirelo::s3uploadIdReady));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::b2CancelNeeded, mirelo,
                                    &Mirelo::b2CancelNeeded));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::b2FinishNeeded, mirelo,
                                    &Mirelo::b2FinishNeeded));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::b2PartUploadUrlNeeded, mirelo,
                                    &Mirelo::b2PartUploadUrlNeeded));
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::b2StartNeeded, mirelo,
                                    &Mirelo::b2StartNeeded));
    // A client made again is connected again.
    ResetMireloForTests();
    mirelo = MireloInstance();
    // The uploader is still the same object; making the new client is what connected them.
    EXPECT_TRUE(QObject::disconnect(uploader, &MultipartUploader::uploadFinished, mirelo,
                                    &Mirelo::uploadFinished));
}

TEST_F(MireloClient, GetUrlDropsOneTrailingSlashOfTheSessionOrConfiguredBase) {
    Mirelo* mirelo = MireloInstance();
    GetApplicationState()->mireloBaseUrl = "https://svc.example/";
    EXPECT_EQ("https://svc.example/API/x/", mirelo->GetUrl("/API/x/"));
    GetApplicationState()->mireloBaseUrl = "https://svc.example//";
    EXPECT_EQ("https://svc.example//API/x/", mirelo->GetUrl("/API/x/"));
    mirelo->sessionBaseUrl = "https://share.example";
    EXPECT_EQ("https://share.example/API/x/", mirelo->GetUrl("/API/x/"));
}

// Uploads the same body for two playlist items. The first runs to its end; the second belongs to
// an item already in the stopped state, so it is broken off and its callback gets status 0.
TEST_F(MireloClient, RawUploadsReportProgressAndStopWhenTheirItemIsStopped) {
    mirelo::test::HttpsTestServer storage([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{200, "text/plain", ""};
    });
    Mirelo* mirelo = MireloInstance();
    PlaylistController* playlist = GetPlaylistController();
    auto upload = [&](Movie* movie) {
        auto* task = new MireloTask();
        // The raw upload takes a ready-made request instead of the task's url, so the request is
        // built here in full, with the task named as its originating object.
        task->request = QNetworkRequest(QUrl(storage.url("/bucket/file?X-Signature=1")));
        task->request.setOriginatingObject(task);
        auto* body = new QBuffer();
        // Eight mebibytes, so that the body goes out in pieces and there is progress to report.
        body->setData(QByteArray(8 * 1024 * 1024, 'x'));
        body->open(QIODevice::ReadOnly);
        task->uploadDevice = body;
        task->SetCallback(&Mirelo::recordReply);
        MireloTaskController::Get()->addRawPutFileRequestTask(task, movie->id);
    };
    Movie* going = playlist->NewMovie("/m/going.mov");
    upload(going);
    ASSERT_TRUE(waitFor([&] { return mirelo->recordedReplies.size() == 1; }));
    // The recorded text begins with the status and a space; here nothing follows.
    EXPECT_EQ("200 ", mirelo->recordedReplies[0]);
    EXPECT_EQ(2, going->transferState);
    EXPECT_EQ("Finalising upload", going->transferStatusText);
    ASSERT_EQ(1, storage.requests().size());
    for (const char* header : {"app-id", "auth-token", "x-request-id"}) {
        EXPECT_FALSE(storage.requests()[0].headers.contains(header)) << header;
    }

    Movie* stopped = playlist->NewMovie("/m/stopped.mov");
    // Set before the upload starts. The state is still 5 at the end, so the broken-off upload
    // changes the item's text but not its state.
    stopped->transferState = 5;
    upload(stopped);
    ASSERT_TRUE(waitFor([&] { return mirelo->recordedReplies.size() == 2; }));
    EXPECT_EQ("0 ", mirelo->recordedReplies[1]);
    EXPECT_EQ("Upload Error", stopped->transferStatusText);
    EXPECT_EQ(5, stopped->transferState);
}

// Covers the PUT and the POST way in turn. No reply can come, so the task cannot be cleaned up by
// its callback and has to go with the network manager that was carrying it.
TEST_F(MireloClient, ARawUploadStillRunningGoesWithTheManagerReplacedAtSignOut) {
    // A storage that takes the upload and never answers.
    QTcpServer storage;
    ASSERT_TRUE(storage.listen(QHostAddress::LocalHost));
    // These pointers turn null when the object they point to is deleted, so the test can see a
    // deletion it does not do itself.
    QPointer<MireloTask> held;
    QPointer<QBuffer> body;
    for (const bool put : {true, false}) {
        auto* task = new MireloTask();
        task->request = QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/bucket/file").arg(storage.serverPort())));
        task->request.setOriginatingObject(task);
        body = new QBuffer();
        body->setData(QByteArray(1024, 'x'));
        body->open(QIODevice::ReadOnly);
        task->uploadDevice = body;
        task->blindData = stringToBlindData("{}");
        task->SetCallback(&Mirelo::recordReply);
        held = task;
        MireloTaskController* controller = MireloTaskController::Get();
        if (put) {
            // No playlist item was made for this upload, so the largest unsigned value is passed
            // as the id.
            controller->addRawPutFileRequestTask(task, static_cast<unsigned int>(-1));
        } else {
            controller->addRawPostFileRequestTask(task);
        }
        // Waits for the connection, so that the upload is really under way when the manager is
        // replaced.
        ASSERT_TRUE(waitFor([&] { return storage.hasPendingConnections(); })) << put;
        // Held open: the upload is still running when the manager goes.
        storage.nextPendingConnection();
        controller->resetNetworkManager();
        // The task, its body and its blind data go with the old manager, unanswered.
        ASSERT_TRUE(waitFor([&] {
            // What the program's event loop deletes later.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return held.isNull();
        })) << put;
        EXPECT_TRUE(body.isNull()) << put;
        // The callback would have left an entry here, so an empty list shows it was not run.
        EXPECT_TRUE(MireloInstance()->recordedReplies.empty()) << put;
    }
}

TEST_F(MireloClient, ASignedLinkIsFetchedWithoutTheSessionsHeaders) {
    mirelo::test::TempDir media;
    const std::string path = (media / "proxy.mp4").string();
    // The stream is a temporary and closes at the end of the statement, so the 11 bytes are on
    // disk before the fake is asked for them.
    std::ofstream(path) << "proxy bytes";
    start({{"files", QJsonObject{{"proxy.mp4", QString::fromStdString(path)}}}});
    signInDirectly();
    auto* task = new MireloTask();
    task->url = client->GetUrl("/files/proxy.mp4");
    task->rawRequest = true;
    task->SetCallback(&Mirelo::recordReply);
    task->Start(1);
    ASSERT_TRUE(waitFor([&] { return !client->recordedReplies.empty(); }));
    EXPECT_EQ("200 ", client->recordedReplies[0]);
    // The fake notes the length of a file and not its contents. value(0) gives an empty object if
    // there was no request, so the check then fails without reading past the list.
    EXPECT_EQ("<11 bytes>",
              fake->requests("GET /files/proxy.mp4").value(0).value("reply").toString());
}

// Opens links of several forms from a signed-out client and checks the request sent, the message
// shown or the page opened in the browser. After that it signs in to a share with a password,
// first as a guest and then with a session.
TEST_F(MireloClient, ShareLinksByTheirForm) {
    QJsonObject world{
        {"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                          {"hash", "H1"},
                                          {"object_type", "assets"},
                                          {"object_id", "A1"},
                                          {"content", QJsonObject{{"allow_sync", false}}},
                                          {"token", "SHARE-T1"}},
                              QJsonObject{{"id", "S2"},
                                          {"hash", "H2"},
                                          {"object_type", "playlists"},
                                          {"object_id", "P2"},
                                          {"content", QJsonObject{{"allow_sync", false}}},
                                          {"token", "SHARE-T2"},
                                          {"password", " p w "}},
                              QJsonObject{{"id", "S3"},
                                          {"hash", "H3"},
                                          {"object_type", "assets"},
                                          {"object_id", "A3"},
                                          {"token", "SHARE-T3"},
                                          {"emails", QJsonArray{"a+b@x.com"}}}}},
        // The short links redirect to the service's own forms.
        {"shortLinks",
         QJsonObject{{"abc", "/s/?object_id=A1&hash=H1&object_type=assets"},
                     {"port", "https://portfolio.example/p/?object_type=portfolios"}}}};
    start(world);
    const QString here = fake->baseUrl();
    BrowserCatcher browser;
    QStringList boxes;
    auto& showMessage = GetApplicationHooks().showMessage;
    const auto shownBefore = showMessage.get();
    // A shared pointer runs its deleter even when it holds null, so the old message hook comes
    // back however the test ends, also when an assertion leaves early. It is declared after the
    // list of boxes and so goes first; the hook does not outlive the list it writes to.
    std::shared_ptr<void> restore(nullptr, [&](void*) { showMessage = shownBefore; });
    showMessage = [&](const QString& title, const QString& text) { boxes << title + " | " + text; };
    GetApplicationState()->mireloEnableLogging = true;
    QFile::remove(logFile());

    struct Case {
        QString link;
        QString request; // "METHOD PATH" expected last at the fake; empty: none
        QString body;
        QString opened; // the shared object's read that follows the sign-in; empty: none
    };
    const QString login = "POST /API/assets/v1/shares/auth/login/";
    const QString assetShare = "GET /API/assets/v1/assets/A1/shares/S1/";
    const Case cases[] = {
        {here + "/s/?object_id=A1&hash=H1&object_type=assets", login, R"({"hash":"H1"})",
         assetShare},
        {here + "/u/abc", login, R"({"hash":"H1"})", assetShare},
        {"https://portfolio.example/x?object_type=portfolios", "", "", ""},
        {here + "/u/port", "", "", ""},
        {here + "/s/?object_id=A1&object_type=assets", "", "", ""},
        {here + "/s/?object_id=a/../b&hash=H1&object_type=assets", "", "", ""},
        {here + "/u/nope", "", "", ""},
        // A wrong hash reaches the service, whose refusal is shown with its code.
        {here + "/s/?object_id=A1&hash=H9&object_type=assets", login, R"({"hash":"H9"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // These counts are taken before the link is opened, so the checks below look at this
        // case's requests and not at those of the cases before.
        const int requests = fake->entries().size();
        const int opened = browser.opened.size();
        const int shareReads = fake->requests(assetShare).size();
        const int added = assetReads(*fake, "A1");
        const QString settings = "GET /API/settings/v1/system/current/";
        const int settingsReads = fake->requests(settings).size();
        // Back to a guest with no share, so that the service, the token and the share id found
        // afterwards came from this link.
        client->sessionBaseUrl.clear();
        client->shareAuthToken.clear();
        client->appId.clear();
        client->shareId.clear();
        boxes.clear();
        QString link = c.link;
        QString password;
        client->openShareLink(link, password, false);
        if (c.request.isEmpty()) {
            // A short link costs one request to find out where it leads; the other links in this
            // group are settled without asking the service. For "/u/nope" that one request is made
            // and the message is then shown.
            const bool shortLink = c.link.contains("/u/");
            const bool portfolio = c.link.contains("port");
            if (shortLink) {
                ASSERT_TRUE(waitFor([&] { return fake->entries().size() > requests; }));
            }
            waitFor([&] { return !boxes.isEmpty() || browser.opened.size() > opened; }, 3000);
            EXPECT_EQ(portfolio ? opened + 1 : opened, browser.opened.size());
            EXPECT_EQ(portfolio ? QStringList{}
                                : QStringList{"Error logging into Mirelo | Invalid share URL"},
                      boxes);
            // Exactly the request for the short link, or none, so a refused link does not reach
            // the share sign-in.
            EXPECT_EQ(requests + (shortLink ? 1 : 0), fake->entries().size());
            continue;
        }
        ASSERT_TRUE(waitRequests(c.request, fake->requests(c.request).size() + 1));
        const QJsonObject sent = fake->requests(c.request).last();
        EXPECT_EQ(c.body, sent.value("body").toString());
        EXPECT_EQ(here.toStdString(), client->sessionBaseUrl);
        // The service was asked and refused. The message then gives its status, not the text used
        // for a link that could not be read.
        if (c.opened.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
            EXPECT_EQ(QStringList{"Error logging into Mirelo | Code 404"}, boxes);
            continue;
        }
        // Signed out, the share's grant becomes the session: its token reads the asset's share.
        ASSERT_TRUE(waitRequests(c.opened, shareReads + 1));
        const QJsonObject read = fake->requests(c.opened).last();
        EXPECT_EQ("SHARE-T1",
                  read.value("headers").toObject().value("Share-Auth-Token").toString());
        EXPECT_EQ("APP-S", read.value("headers").toObject().value("App-ID").toString());
        EXPECT_EQ("S1", client->shareId);
        ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A1") > added; }));
        // The system settings are read beside the share, in either order: the next case counts
        // from after both.
        ASSERT_TRUE(waitFor([&] { return fake->requests(settings).size() > settingsReads; }));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    }
    boxes.clear();
    // The last page opened is the one from the short link, with the full address it redirected to.
    EXPECT_EQ(QUrl("https://portfolio.example/p/?object_type=portfolios"), browser.opened.last());

    // A share's password goes as typed in the body only: not in the log, not in the record.
    const QString playlistShare = "GET /API/assets/v1/playlists/P2/shares/S2/";
    // Signs in to the playlist share with the given password and returns the fake's record of that
    // request. On success it waits for the reads that follow, so that they do not arrive in the
    // middle of the next step.
    auto shareLogin = [&](QString password) {
        client->shareAuthToken.clear();
        QString url = here + "/s/", hash = "H2", type = "playlists", id = "P2";
        const int before = fake->requests(login).size();
        const int reads = fake->requests("GET /API/assets/v1/playlists/P2/").size();
        client->ShareLogin(url, hash, type, id, password);
        EXPECT_TRUE(waitFor([&] { return fake->requests(login).size() > before; }));
        const QJsonObject sent = fake->requests(login).last();
        if (200 == sent.value("status").toInt()) {
            // The share opens: its share read, then the playlist's.
            EXPECT_TRUE(waitFor([&] {
                // The share's read has a path beneath the playlist's own, so this text matches
                // both requests and the count goes up by two.
                return fake->requests("GET /API/assets/v1/playlists/P2/").size() == reads + 2;
            }));
        }
        return sent;
    };
    QJsonObject sent = shareLogin(" p w ");
    EXPECT_EQ(R"({"hash":"H2","password":" p w "})", sent.value("body").toString());
    EXPECT_EQ(1, fake->requests(playlistShare).size());
    EXPECT_FALSE(logText().contains(" p w "));
    EXPECT_FALSE(logText().contains("H2"));
    // Without a password the service asks for one.
    sent = shareLogin("");
    // An empty password is left out of the body altogether.
    EXPECT_EQ(R"({"hash":"H2"})", sent.value("body").toString());
    EXPECT_EQ(401, sent.value("status").toInt());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // Signed in: the session joins the share, but only at the service signed in to. The same
    // fake under another host name is another service.
    signInDirectly();
    client->systemDomainId = "D-1";
    client->sessionBaseUrl.clear();
    sent = shareLogin(" p w ");
    // With a session at the same service, the body also carries the app id and the token.
    // QJsonObject keeps its members sorted by name, which fixes the order of this text.
    EXPECT_EQ(R"({"app_id":"APP-1","hash":"H2","password":" p w ","token":"TOKEN-ANN"})",
              sent.value("body").toString());
    EXPECT_EQ("TOKEN-ANN", sent.value("headers").toObject().value("Auth-Token").toString());
    // The link still names the old host, while the configured service now has another name. The
    // two no longer match, so the session's token must stay out of both the headers and the body.
    GetApplicationState()->mireloBaseUrl = "http://localhost:" + std::to_string(fake->port);
    sent = shareLogin(" p w ");
    EXPECT_EQ(R"({"hash":"H2","password":" p w "})", sent.value("body").toString());
    EXPECT_FALSE(sent.value("headers").toObject().contains("Auth-Token"));
    EXPECT_FALSE(sent.value("body").toString().contains("TOKEN-ANN"));
    GetApplicationState()->mireloBaseUrl = here.toStdString();
    client->authToken.clear();
    client->appId.clear();
}

// A magic link is first validated with its hash and the guest's address; the token that comes back
// is kept under the share's id and opens the share. A later visit uses the kept token while it is
// valid and validates again when it is not.
TEST_F(MireloClient, MagicLinksValidateOrUseTheirCachedToken) {
    start({{"shares", QJsonArray{QJsonObject{{"id", "S3"},
                                             {"hash", "H3"},
                                             {"object_type", "assets"},
                                             {"object_id", "A3"},
                                             {"token", "SHARE-T3"},
                                             {"content", QJsonObject{{"allow_sync", false}}},
                                             {"emails", QJsonArray{"a+b@x.com"}}}}},
           {"settings", QJsonObject{{"name", "Studio"}}}});
    const QString here = fake->baseUrl();
    QStringList boxes;
    auto& showMessage = GetApplicationHooks().showMessage;
    const auto shownBefore = showMessage.get();
    std::shared_ptr<void> restore(nullptr, [&](void*) { showMessage = shownBefore; });
    showMessage = [&](const QString& title, const QString& text) { boxes << title + " | " + text; };
    const QString link = here + "/review/magic_link/share/S3/auth?hash=H3&email=a%2Bb%40x.com";
    const QString validate = "POST /API/assets/v1/shares/S3/magic_link/validate/";
    // As pasted, and wrapped in a search engine's redirect page.
    const QString wrapped = "https://www.google.com/url?q=" + link + "&sa=D&ust=1";
    const QString assetShare = "GET /API/assets/v1/assets/A3/shares/S3/";
    // Running number of validations. The fake's record is not cleared between the steps, so each
    // wait asks for one more than the step before.
    int sentSoFar = 0;
    // From outside (a link of the program's scheme), and pasted wrapped.
    for (const auto& [pasted, outside] : {std::pair{link, true}, std::pair{wrapped, false}}) {
        SCOPED_TRACE(pasted.toStdString());
        client->magicLinkTokens.clear();
        client->shareAuthToken.clear();
        client->identityConfirmationRequired = false;
        QString url = pasted, password;
        client->openShareLink(url, password, outside);
        // A link that came from outside asks the guest to confirm who they are; one pasted into
        // the program does not.
        EXPECT_EQ(outside, client->identityConfirmationRequired);
        ASSERT_TRUE(waitRequests(validate, ++sentSoFar));
        // The escaped plus sign and at sign have to be decoded once, with the plus kept as a plus.
        // In the wrapped form the inner link is not escaped again, so its address parameter looks
        // like one of the outer page's and still has to be found.
        EXPECT_EQ(R"({"email":"a+b@x.com","hash":"H3"})",
                  fake->requests(validate).last().value("body").toString());
        // The validation's grant is kept for the share and opens it.
        ASSERT_TRUE(waitRequests(assetShare, sentSoFar));
        ASSERT_EQ(1U, client->magicLinkTokens.count("S3"));
        // 259200 seconds are three days, counted from the client's clock.
        EXPECT_EQ(clockNow + 259200, client->magicLinkTokens["S3"].expiresAt);
        EXPECT_EQ("SHARE-T3", client->magicLinkTokens["S3"].token.value("token").toString());
        EXPECT_EQ("SHARE-T3", client->shareAuthToken);
        EXPECT_EQ(here.toStdString(), client->sessionBaseUrl);
        // The shared asset is added; its read goes out before the next case changes the
        // session.
        ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A3") >= sentSoFar; }));
    }

    // Signed in: the user stays signed in and who they are; the validation goes with the
    // session's token, and the grant brings the share's token alone.
    signInDirectly();
    client->userId = "U-ANN";
    client->systemDomainId = "D-1";
    client->userRoles = {"can_read_shares"};
    client->magicLinkTokens.clear();
    client->sessionCalls.clear();
    // Set on purpose, so that finding it false below shows that opening the link cleared it for a
    // signed-in user.
    client->identityConfirmationRequired = true;
    QString url = link, password;
    client->openShareLink(url, password, true);
    EXPECT_TRUE(client->sessionCalls.empty());
    EXPECT_EQ("TOKEN-ANN", client->authToken);
    EXPECT_FALSE(client->identityConfirmationRequired) << "the user is known";
    ASSERT_TRUE(waitRequests(validate, ++sentSoFar));
    EXPECT_EQ(
        "TOKEN-ANN",
        fake->requests(validate).last().value("headers").toObject().value("Auth-Token").toString());
    ASSERT_TRUE(waitRequests(assetShare, sentSoFar));
    EXPECT_EQ("SHARE-T3", client->shareAuthToken);
    EXPECT_EQ("APP-1", client->appId);
    EXPECT_EQ("U-ANN", client->userId);
    EXPECT_EQ("D-1", client->systemDomainId);
    EXPECT_TRUE(client->userRoles.contains("can_read_shares"));
    ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A3") >= sentSoFar; }));
    // The rest as a guest.
    client->LogOut();
    client->sessionCalls.clear();

    // A cached token that has not expired is used as the share's; an expired one is dropped.
    MagicLinkShareToken cached;
    cached.shareId = "S3";
    cached.type = "assets";
    cached.objectId = "A3";
    cached.token = QJsonObject{{"token", "SHARE-T3"},
                               {"app_id", "APP-S"},
                               {"user_id", "U-S"},
                               {"system_domain_id", "D-S"},
                               {"roles", QJsonArray{"can_read_assets"}}};
    // One second in the past, so the kept token has run out.
    cached.expiresAt = clockNow - 1;
    client->magicLinkTokens["S3"] = cached;
    url = link;
    client->openShareLink(url, password, true);
    // The expired token is dropped while the link is being opened, before the reply to the new
    // validation puts another in its place.
    EXPECT_EQ(0U, client->magicLinkTokens.count("S3"));
    ASSERT_TRUE(waitRequests(validate, ++sentSoFar));
    ASSERT_TRUE(waitFor([&] { return 1U == client->magicLinkTokens.count("S3"); }));

    cached.expiresAt = clockNow + 600;
    // The kept token opens the share by itself this time, so it also has to name the object that
    // is shared.
    cached.token.insert("object_type", "assets");
    cached.token.insert("object_id", "A3");
    client->magicLinkTokens["S3"] = cached;
    const int reads = fake->requests(assetShare).size();
    const int settingsReads = fake->requests("GET /API/settings/v1/system/current/").size();
    url = link;
    client->openShareLink(url, password, true);
    ASSERT_TRUE(waitRequests("GET /API/settings/v1/system/current/", settingsReads + 1));
    ASSERT_TRUE(waitRequests(assetShare, reads + 1));
    const QJsonObject headers =
        fake->requests("GET /API/settings/v1/system/current/").last().value("headers").toObject();
    EXPECT_EQ("SHARE-T3", headers.value("Share-Auth-Token").toString());
    EXPECT_EQ("APP-S", headers.value("App-ID").toString());
    EXPECT_EQ("U-S", client->userId);
    EXPECT_TRUE(client->userRoles.contains("can_read_assets"));
    // The number of validations has not grown, so the kept token was used without asking the
    // service again.
    EXPECT_EQ(sentSoFar, fake->requests(validate).size());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

// Hands replies straight to five handlers. Text that is no JSON, JSON of another shape and a
// server error must leave the old lists in place and not empty them; each of the three unreadable
// replies with status 200 is also logged once per handler.
TEST_F(MireloClient, GarbageOrAFailedReplyKeepsEachListAndIsLogged) {
    start({});
    signInDirectly();
    GetApplicationState()->mireloEnableLogging = true;
    MireloReplyHeaders headers;
    // Puts one known entry in each list. It runs again for each reply, so a list damaged by one
    // does not affect the check of the next.
    auto fill = [&] {
        client->assetList = {MireloAsset{.id = "A-KEPT"}};
        client->shares = {MireloShare{.id = "S-KEPT"}};
        client->notifications = {MireloNotification{.id = "N-KEPT"}};
        client->collectionTrees[0] = MireloCollection();
        client->collectionTrees[0].children.push_back({"Reels", "/Reels", "C-KEPT", {}});
    };
    struct Reply {
        const char* name;
        int status;
        QString text;
    };
    for (const Reply& r : {Reply{"html", 200, "<html><body>Service unavailable</body></html>"},
                           Reply{"JSON of another form", 200, "[1,2]"},
                           Reply{"no list inside", 200, R"({"objects":"none"})"},
                           Reply{"server error", 500, R"({"errors":["down"]})"}}) {
        fill();
        // The count of messages below has to cover this reply alone.
        QFile::remove(logFile());
        QString text = r.text;
        client->setupAssetListResponse(text, nullptr, r.status, headers);
        // The text is copied again before each handler, so that a change made to it by one does
        // not reach the next.
        text = r.text;
        client->setUpSharesResponse(text, nullptr, r.status, headers);
        text = r.text;
        client->getNotificationsResponse(text, nullptr, r.status, headers);
        text = r.text;
        client->setupCollectionListResponse(
            text, stringToBlindData(R"({"collectionId":"","targetWidget":0})"), r.status, headers);
        text = r.text;
        client->getNotesForAssetResponse(
            text, stringToBlindData(R"({"assetId":"A-KEPT","page":1})"), r.status, headers);
        ASSERT_EQ(1U, client->assetList.size()) << r.name;
        EXPECT_EQ("A-KEPT", client->assetList[0].id) << r.name;
        ASSERT_EQ(1U, client->shares.size()) << r.name;
        EXPECT_EQ("S-KEPT", client->shares[0].id) << r.name;
        ASSERT_EQ(1U, client->notifications.size()) << r.name;
        EXPECT_EQ("N-KEPT", client->notifications[0].id) << r.name;
        ASSERT_EQ(1U, client->collectionTrees[0].children.size()) << r.name;
        if (200 == r.status) {
            // One message from each of the five handlers called above, including the one for
            // notes, whose list is not checked here.
            EXPECT_EQ(5, logText().count("Mirelo reply not understood")) << r.name;
        }
    }
    // A share listing read in pages replaces the list only once its last page is in.
    fill();
    QString first = R"({"page":1,"pages":2,"objects":[{"id":"S-1","object_type":"assets"}]})";
    client->userRoles = {"can_read_shares"};
    client->setUpSharesResponse(first, nullptr, 200, headers);
    // Page 1 of 2 is held back, and the old entry is still what the list shows.
    ASSERT_EQ(1U, client->shares.size());
    EXPECT_EQ("S-KEPT", client->shares[0].id);
    QString second = R"({"page":2,"pages":2,"objects":[{"id":"S-2","object_type":"assets"}]})";
    client->setUpSharesResponse(second, nullptr, 200, headers);
    ASSERT_EQ(2U, client->shares.size());
    EXPECT_EQ("S-1", client->shares[0].id);
    EXPECT_EQ("S-2", client->shares[1].id);
}

// A child's path is built from its parent's node, and the ancestors' reply later corrects both the
// browser's current path and the paths stored in the tree.
TEST_F(MireloClient, AChildsPathIsItsParentsAndTheAncestorsSettleIt) {
    start({});
    signInDirectly();
    MireloReplyHeaders headers;
    client->collectionTrees[0] = MireloCollection();
    client->collectionTrees[0].children.push_back({"Shots", "/Shots", "C-S", {}});
    // The browser's path still that of the root: the ancestors of "Shots" not read yet.
    client->currentCollectionPath[0] = "/";
    client->currentCollectionId[0] = "C-S";
    QString children = R"({"objects":[{"id":"C-SEQ","title":"Sequence 010"}]})";
    // The reply belongs to "Shots", so the child gets "/Shots" plus its own title. Built from the
    // browser's current path, which is still "/", it would have come out as "/Sequence 010".
    client->setupCollectionListResponse(
        children, stringToBlindData(R"({"collectionId":"C-S","targetWidget":0})"), 200, headers);
    MireloCollection* sequence = client->getCollection("C-SEQ", 0);
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ("/Shots/Sequence 010", sequence->path);

    // A node whose path was read wrong is set right by its ancestors, and so is its subtree.
    sequence->path = "/Sequence 010";
    sequence->children.push_back({"Shot 1", "/Sequence 010/Shot 1", "C-1", {}});
    client->currentCollectionId[0] = "C-SEQ";
    QString ancestors = R"({"objects":[{"id":"C-S","title":"Shots"}]})";
    client->setupCollectionAncestorsResponse(
        ancestors, stringToBlindData(R"({"name":"Sequence 010","targetWidget":0})"), 200, headers);
    // The browser's current path ends in a slash, while the paths of the nodes do not. It is put
    // together from the ancestor's title and the name passed along with the request.
    EXPECT_EQ("/Shots/Sequence 010/", client->currentCollectionPath[0]);
    // Looked up again and not reused, because the pointer leads into the tree that the reply may
    // have changed.
    sequence = client->getCollection("C-SEQ", 0);
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ("/Shots/Sequence 010", sequence->path);
    // The child had the wrong path as its beginning; that part is replaced and its own name is
    // kept.
    EXPECT_EQ("/Shots/Sequence 010/Shot 1", sequence->children[0].path);
}

// Runs without the fixture, as neither the client nor the fake service is involved.
TEST(SecureKeyStore, WithoutASecretServiceTheKeyStoreKeepsNothingAndSaysSo) {
    // The test's session-bus address, where nothing listens: every call fails at once, the
    // read with nothing, the write and the removal with false.
    std::string name = "MireloAuthToken";
    std::string value = "{\"authToken\":\"T\"}";
    EXPECT_EQ(0, secureKeyStoreWrite(name, value));
    EXPECT_EQ("", secureKeyStoreRead(name));
    EXPECT_FALSE(secureKeyStoreRemove(name));
}

/*
 * Drives the analytics client against a local HTTPS server and inspects what it posts. Tracked
 * events wait in a queue until flush sends a batch to "/track"; a batch that fails or times out
 * returns to the queue. The fixture's answer function records the posts and decides whether they
 * succeed, fail or stall. Client and server share the test's event loop, so results appear only
 * while waitUntil runs it.
 */
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/startup.h"

#include "tests/fakes/httpstestserver.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

// Made once and shared by all the tests of this fixture.
const TestCertificates& certificates() {
    static TestCertificates certs;
    return certs;
}

// The analytics client against one local HTTPS server that plays both the analytics service
// and the geolocation service.
class MixPanelTest : public testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        ResetMixPanelControllerForTests();
        // The client has to trust the test certificates before its first request, so the bundle is
        // named and installed before the server and client are set up.
        qputenv("CA_BUNDLE", certificates().caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        server = std::make_unique<HttpsTestServer>(
            certificates(), [this](const HttpRequest& r) { return answer(r); });
        ASSERT_TRUE(server->listening());
        client = GetMixPanelController();
        client->analyticsUrl = QUrl(server->url(""));
        client->geolocationUrl = QUrl(server->url(""));
    }
    void TearDown() override {
        // The client goes first, while the server its requests point to still exists. The
        // certificate setup runs again once the variable is unset, so later tests do not keep this
        // bundle.
        ResetMixPanelControllerForTests();
        server.reset();
        ResetApplicationStateForTests();
        qunsetenv("CA_BUNDLE");
        CheckForAndInstallSelfSignedCerts();
    }

    HttpResponse answer(const HttpRequest& request) {
        HttpResponse response;
        if (request.path == "/json") {
            response.contentType = "application/json";
            response.body = R"({"city": "Leeds", "country": "United Kingdom"})";
            return response;
        }
        // Failed and stalled posts are recorded too, so the size of this list counts attempts and
        // not successes. Geolocation requests have returned above and are not counted.
        posts.push_back(request);
        response.status = failNext > 0 ? 500 : 200;
        failNext = std::max(0, failNext - 1);
        response.stall = stall;
        response.body = "1";
        return response;
    }

    // The events of one "/track" body.
    static QJsonArray trackBatch(const HttpRequest& request) {
        // The five characters of "data=" are cut off before the rest is decoded from Base64 to a
        // JSON array.
        EXPECT_TRUE(request.body.startsWith("data="));
        return QJsonDocument::fromJson(QByteArray::fromBase64(request.body.mid(5))).array();
    }

    // The argument is the total number of posts since the test began, not the number this flush
    // adds. A failed assertion in here leaves only this helper, and the test goes on.
    void flushAndWait(size_t posts_) {
        client->flush();
        ASSERT_TRUE(
            waitUntil([&] { return posts.size() >= posts_ && server->openRequests() == 0; }));
        // The server being done does not mean the client has read the reply, so the loop runs 50
        // ms longer.
        waitUntil([] { return false; }, 50);
    }

    std::unique_ptr<HttpsTestServer> server;
    // Not owned here; it is the shared controller, and a reset of that controller ends its use.
    MixPanelController* client = nullptr;
    std::vector<HttpRequest> posts;
    // How many of the next posts get status 500; each post takes one off until it is zero.
    int failNext = 0;
    bool stall = false;
};

} // namespace

TEST_F(MixPanelTest, EventsCarryTheStandardPropertiesAndTheGeolocation) {
    client->initialize("0123456789abcdef0123456789abcdef");
    // The city and country come from an asynchronous request, and events tracked before its reply
    // would lack them.
    ASSERT_TRUE(waitUntil([&] { return !client->country().isEmpty(); }));
    EXPECT_EQ("Leeds", client->city());
    const QString anonymous = GetApplicationState()->mixPanelAnonymousId;
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(anonymous)
                    .hasMatch());

    client->alias("user-7");
    client->identify("user-7");
    // The "token" given here must lose to the client's own, while "extra" has no counterpart and
    // is passed on.
    client->trackEvent("User Logged In", QJsonObject{{"token", "caller"}, {"extra", 1}});
    client->setUserProperties(QJsonObject{{"$email", "a@b.c"}});
    flushAndWait(2);

    ASSERT_EQ(2U, posts.size());
    // Events and profile changes go out as two separate posts, which may arrive in either order.
    const HttpRequest& track = posts[0].path == "/track" ? posts[0] : posts[1];
    const HttpRequest& engage = posts[0].path == "/track" ? posts[1] : posts[0];
    EXPECT_EQ("application/x-www-form-urlencoded", track.headers.value("content-type"));
    const QJsonArray events = trackBatch(track);
    ASSERT_EQ(2, events.size());
    const QJsonObject alias = events[0].toObject();
    EXPECT_EQ("$create_alias", alias["event"].toString());
    // The alias ties the anonymous id to the new one, so it must carry the id from before
    // identify, even though it is sent after that call.
    EXPECT_EQ(anonymous, alias["properties"].toObject()["distinct_id"].toString());
    EXPECT_EQ("user-7", alias["properties"].toObject()["alias"].toString());
    EXPECT_FALSE(alias["properties"].toObject().contains("$os"));

    const QJsonObject login = events[1].toObject()["properties"].toObject();
    EXPECT_EQ("User Logged In", events[1].toObject()["event"].toString());
    EXPECT_EQ("0123456789abcdef0123456789abcdef", login["token"].toString());
    EXPECT_EQ("user-7", login["distinct_id"].toString());
    EXPECT_EQ("Linux", login["$os"].toString());
    EXPECT_EQ("Leeds", login["$city"].toString());
    EXPECT_EQ("GB", login["mp_country_code"].toString());
    EXPECT_EQ("v1.0.5", login["AppVersion"].toString());
    EXPECT_EQ(client->runId(), login["SessionId"].toString());
    EXPECT_EQ("DESKTOP_PLAYER", login["Platform"].toString());
    EXPECT_EQ(1, login["extra"].toInt());

    EXPECT_EQ("application/json", engage.headers.value("content-type"));
    const QJsonArray profiles = QJsonDocument::fromJson(engage.body).array();
    ASSERT_EQ(1, profiles.size());
    EXPECT_EQ("user-7", profiles[0].toObject()["$distinct_id"].toString());
    EXPECT_EQ("a@b.c", profiles[0].toObject()["$set"].toObject()["$email"].toString());

    // A later start keeps the installation's id.
    ResetMixPanelControllerForTests();
    // The reset leaves a new controller without the fixture's addresses, so this one is set again,
    // and the old client pointer is no longer used. The application state was not reset, which is
    // where the id survives.
    GetMixPanelController()->geolocationUrl = QUrl(server->url(""));
    GetMixPanelController()->initialize("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(anonymous, GetMixPanelController()->anonymousId());
}

TEST_F(MixPanelTest, BatchesOfFiftyAndFailedBatchesGoBackInOrder) {
    client->initialize("0123456789abcdef0123456789abcdef");
    for (int i = 0; i < 120; ++i) {
        client->trackEvent(QString("e%1").arg(i), {});
    }
    // The first batch, e0 to e49, gets status 500, leaving 70 events in the queue until those 50
    // come back.
    failNext = 1;
    flushAndWait(1);
    // The failed batch is back at the head, in the order it left (once the client has read the
    // failed reply, which on a loaded machine can come well after the server sent it).
    ASSERT_TRUE(waitUntil([&] { return client->queuedEvents().size() == 120; }));
    QList<QJsonObject> queued = client->queuedEvents();
    ASSERT_EQ(120, queued.size());
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(QString("e%1").arg(i), queued[i]["event"].toString());
    }
    std::vector<int> sizes;
    for (int round = 0; round < 3; ++round) {
        // Each flush sends one batch, so every round waits for one post more than before. The
        // rounds start at e0, e50 and e100, and the last takes the remaining 20.
        flushAndWait(posts.size() + 1);
        sizes.push_back(trackBatch(posts.back()).size());
        EXPECT_EQ(QString("e%1").arg(round * 50),
                  trackBatch(posts.back())[0].toObject()["event"].toString());
    }
    EXPECT_EQ((std::vector<int>{50, 50, 20}), sizes);
    EXPECT_TRUE(waitUntil([&] { return client->queuedEvents().isEmpty(); }));
}

TEST_F(MixPanelTest, AStalledRequestIsAbortedAndItsBatchPutBack) {
    // Set before the flush so that the request gives up after 200 ms, well within the 5000 ms wait
    // below.
    client->requestTimeoutMs = 200;
    client->trackEvent("a", {});
    client->trackEvent("b", {});
    stall = true;
    client->flush();
    ASSERT_TRUE(waitUntil([&] { return client->queuedEvents().size() == 2; }, 5000));
    EXPECT_EQ("a", client->queuedEvents()[0]["event"].toString());
}

TEST_F(MixPanelTest, SendsNothingToAnAddressThatIsNotHttps) {
    // The port is the test server's own, so only the scheme can be the reason that nothing is
    // sent.
    client->analyticsUrl = QUrl(QString("http://127.0.0.1:%1").arg(server->port()));
    client->trackEvent("a", {});
    client->flush();
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(posts.empty());
    // The event is kept in the queue, not dropped.
    EXPECT_EQ(1, client->queuedEvents().size());
}

TEST(MixPanelCountries, NamesToCodes) {
    // Letter case does not matter, and an unknown name gives an empty code.
    EXPECT_EQ("GB", MixPanelController::countryNameToCode("united kingdom"));
    EXPECT_EQ("FR", MixPanelController::countryNameToCode("France"));
    EXPECT_EQ("DE", MixPanelController::countryNameToCode("GERMANY"));
    EXPECT_EQ("", MixPanelController::countryNameToCode("Atlantis"));
}

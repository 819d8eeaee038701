// Approvals and notifications against the strict local service: the request chains, the state
// they leave on the item, the share test, the user directory, the senders and marking read.

#include "mirelofakeservice.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Runs the client's approval and notification calls against a fake service and compares three
// things: the order of requests, the state left on client and item, and what is not sent. start()
// gives a test its fake world, a signed-in client and one item for asset A1, version V1. After a
// call, settled() waits for the exact number of requests, and log() then yields them for
// comparison. The share test uses no service at all; it sets the client's fields and reads the
// verdict.
class MireloApprovals : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    // The check for null is needed because the chain test calls TearDown and SetUp itself after
    // each case, so googletest's own TearDown finds no fake. The client is reset while the fake
    // still listens, and the fake goes last.
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        resetAll();
        fake.reset();
    }
    static void resetAll() {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
    }
    // Can be called again after a reset: client and movie are fetched anew each time, since the
    // resets drop the objects they pointed to. The account is put into whatever world the caller
    // passes, so that TOKEN-ANN is known to the fake.
    void start(QJsonObject world = {}) {
        world.insert("accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")});
        fake = std::make_unique<FakeMireloService>(world);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->userId = "U-ann";
        movie = GetPlaylistController()->NewMovie("/media/a1.mov");
        movie->mireloAssetId = "A1";
        movie->mireloVersionId = "V1";
    }
    //! The requests after the first `from`, as "METHOD path".
    QStringList log(int from = 0) const {
        QStringList lines;
        const QList<QJsonObject> all = fake->entries();
        for (int i = from; i < all.size(); ++i) {
            lines << all[i].value("method").toString() + " " + all[i].value("path").toString();
        }
        return lines;
    }
    // True only if the count is reached and then not exceeded for 300 ms. settled(3) fails with
    // two requests and also with a fourth arriving late, so every success costs those 300 ms.
    // Called with the number already reached, it proves that nothing more was sent.
    bool settled(int count) {
        return waitFor([&] { return fake->entries().size() >= count; }) &&
               !waitFor([&] { return fake->entries().size() > count; }, 300);
    }

    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
    Movie* movie = nullptr;
};

} // namespace

TEST_F(MireloApprovals, EachChoiceRunsItsChainAndEndsWithTheStatusRead) {
    const QString asset = "/API/assets/v1/assets/A1/approvals/";
    const QString read = "GET /API/assets/v1/assets/A1/versions/V1/approvals/request/";
    struct Case {
        const char* name;
        bool requested;
        std::string share;
        std::function<void(Mirelo*, unsigned int)> choose;
        QStringList chain;
        std::pair<bool, std::string> after;
    };
    // The last argument of the calls selects the action: for createApprovalForAsset false approves
    // and true rejects; for updateApprovalForAsset 1 rejects, 2 cancels the request and 3 removes
    // the approval. Without a request one is created first, hence POST before PUT. Every chain
    // ends with the status read, and the item takes its state from that answer, so removing an
    // approval leaves REQUESTED.
    const Case cases[] = {
        {"approve without a request",
         false,
         "",
         [](Mirelo* m, unsigned int id) { m->createApprovalForAsset(id, "A1", "V1", false); },
         {"POST " + asset + "request/", "PUT " + asset, read},
         {true, "APPROVED"}},
        {"reject inside a share",
         false,
         "SH1",
         [](Mirelo* m, unsigned int id) { m->createApprovalForAsset(id, "A1", "V1", true); },
         {"POST " + asset + "request/", "PUT " + asset, read},
         {true, "NOT_APPROVED"}},
        {"reject with a request",
         true,
         "",
         [](Mirelo* m, unsigned int id) { m->updateApprovalForAsset(id, "A1", "V1", 1); },
         {"PUT " + asset, read},
         {true, "NOT_APPROVED"}},
        {"cancel the request",
         true,
         "",
         [](Mirelo* m, unsigned int id) { m->updateApprovalForAsset(id, "A1", "V1", 2); },
         {"DELETE " + asset + "request/", read},
         {false, ""}},
        {"remove the approval",
         true,
         "",
         [](Mirelo* m, unsigned int id) { m->updateApprovalForAsset(id, "A1", "V1", 3); },
         {"DELETE " + asset, read},
         {true, "REQUESTED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry for A1 makes the fake start with a request in place; with an empty object the
        // asset has none, and a chain that begins with PUT would have nothing to work on.
        QJsonObject approvals;
        if (c.requested) {
            approvals.insert("A1", "MIXED");
        }
        start({{"approvals", approvals}});
        client->shareId = c.share;
        movie->mireloApprovalStatus = {false, ""};
        c.choose(client, movie->id);
        ASSERT_TRUE(settled(static_cast<int>(c.chain.size())));
        EXPECT_EQ(c.chain, log());
        // Only the chains that create a request begin with POST, and it is then the first entry.
        // It names the signed-in user, and carries share_id only when the client is inside a
        // share.
        if (c.chain[0].startsWith("POST")) {
            const QJsonObject body =
                QJsonDocument::fromJson(fake->entries()[0].value("body").toString().toUtf8())
                    .object();
            EXPECT_EQ(QJsonArray({"U-ann"}), body.value("users").toArray());
            EXPECT_EQ(!c.share.empty(), body.contains("share_id"));
        }
        EXPECT_EQ(c.after, movie->mireloApprovalStatus);
        // After a cancel the final read answers 404. That is the normal sign that no request
        // exists, and the item ends as {false, ""}.
        EXPECT_EQ(c.after.first ? 200 : 404, client->approvalRequestStatus);
        // Ends the case as if it were a test of its own: deviations are reported under this case's
        // trace, and the next one starts with an empty log, which log() without an offset relies
        // on.
        TearDown();
        SetUp();
    }
}

TEST_F(MireloApprovals, RefusalsStopTheChainAndAFailedReadKeepsTheState) {
    start();
    QStringList answers;
    // The first link of the chain is refused, so neither the PUT nor the status read may follow.
    // The caller hears of it through the callback, with the status code in front of the text.
    fake->command("fault POST /approvals/request/ 500");
    client->createApprovalForAsset(movie->id, "A1", "V1", false,
                                   [&](const QString& error) { answers << error; });
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    EXPECT_TRUE(answers[0].startsWith("500"));
    EXPECT_TRUE(settled(1));
    EXPECT_EQ(QStringList{"POST /API/assets/v1/assets/A1/approvals/request/"}, log());

    // The read fails: the item keeps what it had and a share withdraws its approvals.
    movie->mireloApprovalStatus = {true, "APPROVED"};
    client->shareAuthToken = "SHARE";
    client->sharedObjectType = "assets";
    client->shareReplyUrlEmpty = true;
    EXPECT_TRUE(client->showApprovalForShare()) << "no read yet";
    // The object type and the missing reply URL stay as they are, so the refusal at the end of the
    // test comes from the failed read. The token plays no part in the verdict, as the table test
    // below shows, where none is set.
    client->shareAuthToken.clear();
    fake->command("fault GET /approvals/request/ 500");
    client->setUpApprovalForAssetAndVersion(movie->id, "A1", "V1");
    // Starting a read puts the status at 0, which stands for no answer yet. Read right after the
    // call, before the event loop can deliver the reply.
    EXPECT_EQ(0, client->approvalRequestStatus) << "a read under way";
    ASSERT_TRUE(waitFor([&] { return 500 == client->approvalRequestStatus; }));
    EXPECT_EQ(std::make_pair(true, std::string("APPROVED")), movie->mireloApprovalStatus);
    EXPECT_FALSE(client->showApprovalForShare());
}

TEST(MireloApprovalShareTest, OfferedOnlyForLinklessAssetAndPlaylistShares) {
    struct Case {
        const char* type;
        bool withoutUrl;
        std::vector<QString> emails;
        int status;
        bool shown;
    };
    // The first two rows meet every condition: an asset or playlist share, no reply URL, no link
    // marker among the addresses, and a status of 0 or 200. Each of the others breaks exactly one
    // of them, so a row that fails names the condition at fault.
    const Case cases[] = {
        {"assets", true, {}, 0, true},
        {"playlists", true, {"a@b.example"}, 200, true},
        {"collections", true, {}, 200, false},
        {"assets", false, {}, 200, false},
        {"assets", true, {"_SHARE_LINK_"}, 200, false},
        {"assets", true, {}, 403, false},
    };
    ResetMireloForTests();
    Mirelo* client = MireloInstance();
    for (const Case& c : cases) {
        client->sharedObjectType = c.type;
        client->shareReplyUrlEmpty = c.withoutUrl;
        client->shareUserEmails = c.emails;
        client->approvalRequestStatus = c.status;
        EXPECT_EQ(c.shown, client->showApprovalForShare()) << c.type << " " << c.status;
    }
    ResetMireloForTests();
}

namespace {

// Fills in what a notification needs around the fields given in more. A given object_type is kept,
// with "assets" as the default; the other fields set here replace whatever the caller passed.
QJsonObject notification(const char* id, const char* sender, QJsonObject more = {}) {
    more.insert("id", id);
    more.insert("sender_id", sender);
    more.insert("object_type", more.contains("object_type") ? more.value("object_type") : "assets");
    more.insert("event_type", "comment");
    more.insert("sub_object_type", "comments");
    more.insert("date_created", "2026-12-28T10:00:00Z");
    return more;
}

} // namespace

TEST_F(MireloApprovals, NotificationsReadTheDirectoryThenTheUnknownSendersOnce) {
    const QJsonArray directory{
        QJsonObject{{"id", "U1"}, {"first_name", "Ann"}, {"last_name", "Lee"}},
        QJsonObject{{"id", "U9"}, {"email", "noname@example.com"}},
        QJsonObject{{"id", "U3"}, {"first_name", "Cy"}}};
    // The empty second page is what ends the paging of the directory, so two directory reads are
    // expected. The notifications cover the title rules: with a url the title field counts, for
    // "assets" the asset_title, and "Assets" with a capital falls back to title. The values "no"
    // mark the field that must not be chosen.
    start(
        {{"userPages", QJsonArray{directory, QJsonArray{}}},
         {"users", QJsonArray{QJsonObject{{"id", "a"}, {"first_name", "Al"}},
                              QJsonObject{{"id", "b"}, {"first_name", "Bo"}, {"last_name", "Ek"}}}},
         {"notifications",
          QJsonArray{
              notification("n1", "a"), notification("n2", "a", {{"status", "READ"}}),
              notification("n3", "b", {{"share_user_id", QJsonValue(QJsonValue::Null)}}),
              notification("n4", "U1",
                           {{"context", QJsonObject{{"url", "https://x.example/p"},
                                                    {"title", "Page"},
                                                    {"asset_title", "no"}}}}),
              notification("n5", "U1",
                           {{"context", QJsonObject{{"asset_title", "Shot 1"}, {"title", "no"}}}}),
              notification("n6", "U1",
                           {{"object_type", "Assets"},
                            {"context", QJsonObject{{"asset_title", "no"}, {"title", "T"}}}})}}});
    client->userRoles = {"can_read_notifications"};
    client->setupAllUsersAndNotifications(1);
    ASSERT_TRUE(settled(4));
    EXPECT_EQ((QStringList{"GET /API/users/v1/users/basic/", "GET /API/users/v1/users/basic/",
                           "GET /API/users-notifications/v1/notifications/",
                           "GET /API/users/v1/users/basic/"}),
              log());
    const QList<QJsonObject> entries = fake->entries();
    EXPECT_EQ("per_page=999&page=2", entries[1].value("query").toString());
    // Only senders missing from the directory are asked for, in one request: a and b, with a named
    // once although it sent n1 and n2. U1 came with the directory. %2C is the encoded comma.
    EXPECT_EQ("ids=a%2Cb", entries[3].value("query").toString());

    ASSERT_TRUE(waitFor([&] {
        return client->notificationUsers.count("b") &&
               "Bo Ek" == client->notificationUsers["b"].name;
    }));
    EXPECT_EQ("Ann Lee", client->notificationUsers["U1"].name);
    EXPECT_EQ("Cy", client->notificationUsers["U3"].name);
    // The check uses count() because operator[] on the map would create the missing entry. The
    // directory takes a user with a first name alone, such as Cy, but leaves out one without
    // names; a sender looked up by id needs both names, so a stays without one.
    EXPECT_EQ(0U, client->notificationUsers.count("U9")) << "a user without a name";
    EXPECT_EQ("", client->notificationUsers["a"].name) << "a sender needs both names";
    ASSERT_EQ(6U, client->notifications.size());
    // Six notifications, of which n2 arrived as READ, leave five.
    EXPECT_EQ(5, client->getNumberUnReadNotifications());
    EXPECT_EQ("url", client->getNotificationList("n4").objectType);
    EXPECT_EQ("https://x.example/p", client->getNotificationList("n4").objectId);
    EXPECT_EQ("Page", client->getNotificationList("n4").title);
    EXPECT_EQ("Shot 1", client->getNotificationList("n5").title);
    EXPECT_EQ("T", client->getNotificationList("n6").title);
    EXPECT_EQ("b", client->getNotificationList("n3").userId);
    EXPECT_TRUE(client->getNotificationList("none").id.isEmpty());

    // The bell: marked read on the service, then read again.
    client->setNotificationsAsRead();
    // Four earlier requests plus the PUT and the new read make six. No sender is looked up again,
    // not even a, whose name stayed empty: a sender once asked for is not asked for twice.
    ASSERT_TRUE(settled(6));
    EXPECT_EQ((QStringList{"PUT /API/users-notifications/v1/notifications/all/read/",
                           "GET /API/users-notifications/v1/notifications/"}),
              log(4));
    ASSERT_TRUE(waitFor([&] { return 0 == client->getNumberUnReadNotifications(); }));
    EXPECT_EQ(6U, client->notifications.size());

    // Without the role, or in a share, nothing is asked for.
    client->userRoles.clear();
    client->getNotifications();
    client->userRoles = {"can_read_notifications"};
    client->shareId = "SH1";
    client->getNotifications();
    // Still the six requests from before, so neither call sent anything, and the list already held
    // is kept.
    EXPECT_TRUE(settled(6));
    EXPECT_EQ(6U, client->notifications.size());
}

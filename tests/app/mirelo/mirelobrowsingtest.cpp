// The asset-service client's reads for browsing, against the strict local service: the user,
// roles and system settings with the watermark; collection trees, listings, searches and
// lookups; collection paths; the choice of an asset's file.

#include "mirelofakeservice.h"

#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Fixture that runs the client singleton against an in-process service. `state` and `client` point
// at objects the fixture does not own; `fake` belongs to it and exists only after `start()`, so
// tests that merely build strings or pick files run with no service at all. A test usually fills
// the fake's world, calls the client, waits on a visible effect and then compares. Replies that
// are awkward to provoke over HTTP go straight into the handlers through `reply()`.
class MireloBrowsing : public ::testing::Test {
protected:
    // The resets come before `MireloInstance()`, so `client` is the instance left after them. The
    // three settings are saved because the application state outlives a single test. The user name
    // is cleared because a user reply fills it only when it is empty.
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        state = GetApplicationState();
        savedUsername = state->mireloUsername;
        savedShowAllTypes = state->mireloShowAllTypes;
        savedPreferred = state->mireloPreferredNSGForOrginalFiles;
        state->mireloUsername.clear();
        client = MireloInstance();
    }
    // The fake is asked for its deviations first, while it still exists; the null check covers
    // tests that never called `start()`. The client and the task controller are reset before the
    // fake is destroyed, so the service outlasts its user.
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        state->mireloUsername = savedUsername;
        state->mireloShowAllTypes = savedShowAllTypes;
        state->mireloPreferredNSGForOrginalFiles = savedPreferred;
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
    }
    // Brings up the service with `world` as its content and signs the client in by hand, with no
    // login request. Any "accounts" in `world` is replaced by `who`. An account passed in must
    // carry the token TOKEN-ANN, since that is what the client is given whatever the account says.
    // If the port assertion fails, only this helper returns: the test body goes on with the client
    // not signed in.
    void start(QJsonObject world,
               QJsonObject who = account("ann@example.com", "pass-1", "TOKEN-ANN")) {
        world.insert("accounts", QJsonArray{who});
        fake = std::make_unique<FakeMireloService>(world);
        ASSERT_NE(0, fake->port);
        state->mireloBaseUrl = fake->baseUrl().toStdString();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        client->authTokenTime = client->now();
    }
    // Counts pile up over the life of the fake, so `count` is a total since `start()` and not the
    // number of new requests. A test that adds a call before an existing wait has to raise the
    // later totals too.
    bool waitRequests(const QString& start, int count) {
        return waitFor([&] { return fake->requests(start).size() >= count; });
    }
    //! Calls a reply handler as the queue would.
    void reply(void (Mirelo::*handler)(QString&, void*, int, MireloReplyHeaders&), QString text,
               int status = 200, void* blindData = nullptr) {
        // The headers stay empty, and `text` is taken by value because the handlers want a
        // reference they may write to. The handler runs to its end before this returns, so its
        // effects can be checked on the next line.
        MireloReplyHeaders headers;
        (client->*handler)(text, blindData, status, headers);
    }
    //! Resolves a path at the fake, waiting for the answer.
    std::pair<QString, QString> resolve(const QString& path) {
        // Returns the id first and the error second. On a timeout both stay empty, and the failed
        // expectation names the path, which tells that case from a real answer.
        bool answered = false;
        std::pair<QString, QString> result;
        client->resolveCollectionPath(path, [&](const QString& id, const QString& error) {
            answered = true;
            result = {id, error};
        });
        EXPECT_TRUE(waitFor([&] { return answered; })) << path.toStdString();
        return result;
    }

    ApplicationState* state = nullptr;
    std::string savedUsername;
    bool savedShowAllTypes = true;
    std::string savedPreferred;
    // Null until `start()` runs, and destroyed last in `TearDown()`.
    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
};

// An empty `parent` gives a root with `is_root` true; otherwise the parent is named and `is_root`
// is left out altogether. A collection with `is_root` false and no parent has to be written by
// hand, as C-NR is in the path test.
QJsonObject collection(const QString& id, const QString& title, const QString& parent = {}) {
    QJsonObject c{{"id", id}, {"title", title}};
    if (parent.isEmpty()) {
        c.insert("is_root", true);
    } else {
        c.insert("parent", parent);
    }
    return c;
}

} // namespace

// Follows the chain from user reply to roles request to roles reply, first through the service and
// then with broken replies. The roles request is sent only after a good user reply, so its arrival
// also serves as the sign that the user reply has been handled.
TEST_F(MireloBrowsing, UserRepliesFillTheUserAndStartTheRoles) {
    QJsonObject who = account("ann@example.com", "pass-1", "TOKEN-ANN");
    // With the first name blank, joining the two names carelessly would give " Lee".
    who.insert("first_name", "");
    who.insert("roles", QJsonArray{"can_read_storages", "web_can_download_original"});
    start({}, who);

    client->setupCurrentUser();
    // Roles arrive last in the chain, so once both are in, the user fields checked below have been
    // filled.
    ASSERT_TRUE(waitFor([&] { return client->userRoles.size() == 2; }));
    EXPECT_EQ("Lee", client->userDisplayName); // last name only, no leading blank
    EXPECT_EQ("Lee", client->userFullName) << "a comment just posted shows no author";
    EXPECT_EQ("U-ann", client->userId);
    EXPECT_EQ("D-1", client->systemDomainId);
    EXPECT_EQ("ann@example.com", state->mireloUsername);
    EXPECT_TRUE(client->hasUserRole("can_read_storages"));

    // A second reply keeps the id, photo and domain it finds, and replaces the name.
    client->userId = "U-kept";
    client->systemDomainId = "D-kept";
    client->userPhotoUrl = "http://127.0.0.1:1/kept.png";
    client->userDisplayName = "Old";
    state->mireloUsername = "kept@example.com";
    client->setupCurrentUser();
    // `userRoles` already holds two entries from the first round, so its size cannot show that the
    // second reply came; the second roles request can.
    ASSERT_TRUE(waitRequests("GET /API/users/v1/users/current/roles/", 2));
    EXPECT_EQ("Lee", client->userDisplayName);
    EXPECT_EQ("U-kept", client->userId);
    EXPECT_EQ("D-kept", client->systemDomainId);
    EXPECT_EQ("http://127.0.0.1:1/kept.png", client->userPhotoUrl);
    EXPECT_EQ("kept@example.com", state->mireloUsername);

    // A failed or unparsable user reply asks for no roles.
    fake->command("fault GET /users/current/$ 500");
    client->setupCurrentUser();
    // The recorded status shows that the fault was served, not merely that a third request was
    // sent. The fault's pattern ends in `$`, so it does not match the roles address below the same
    // path.
    ASSERT_TRUE(waitFor([&] {
        const auto sent = fake->requests("GET /API/users/v1/users/current/");
        return !sent.isEmpty() && sent.last().value("status").toInt() == 500;
    }));
    reply(&Mirelo::setupCurrentUserResponse, "not json");
    // Gives a wrongly started roles request the chance to go out before the count. Two is the
    // number of good user replies so far.
    QCoreApplication::processEvents();
    EXPECT_EQ(2, fake->requests("GET /API/users/v1/users/current/roles/").size());

    // A roles reply without "objects" empties the set; an unparsable one keeps it.
    client->userRoles = {"a"};
    // The unparsable reply has to go first, while the set still holds "a"; after `{}` there would
    // be nothing left to keep.
    reply(&Mirelo::setupCurrentUserRolesResponse, "not json");
    EXPECT_EQ(1, client->userRoles.size());
    reply(&Mirelo::setupCurrentUserRolesResponse, "{}");
    EXPECT_TRUE(client->userRoles.isEmpty());
    EXPECT_FALSE(client->hasUserRole("can_read_storages"));
}

// One full reply comes from the service, then partial and broken ones are fed to the handler. They
// build on each other: what a reply leaves out is checked against the values the previous one set,
// so their order matters.
TEST_F(MireloBrowsing, SystemSettingsFillTheWatermark) {
    start({{"settings",
            QJsonObject{{"allow_sync", false},
                        {"client_ip", "10.1.2.3"},
                        {"default_share_options", QJsonObject{{"show_existing_comments", true}}},
                        {"watermark_options", QJsonObject{{"show_watermark", true},
                                                          {"text_opacity", 1.0},
                                                          {"shadow_opacity", 0.5},
                                                          {"show_in_context", "proxies"},
                                                          {"custom_text", "Line 1\nLine 2"},
                                                          {"include_date_time", false},
                                                          {"text_appearance", "top"}}}}}});
    client->setupCurrentSystem();
    // The address is empty before the reply and set by it, which makes it the signal that the
    // settings have arrived.
    ASSERT_TRUE(waitFor([&] { return !client->clientIpAddress.isEmpty(); }));
    // A reference into the client, so it shows the effect of each later reply without being
    // fetched again.
    const WaterMark& mark = client->waterMark;
    EXPECT_FALSE(client->syncAllowed);
    EXPECT_TRUE(client->showExistingComments);
    EXPECT_TRUE(mark.show);
    // Opacity times 255 with the fraction cut off: 1.0 gives 255, and 0.5 gives 127.5, hence 127.
    EXPECT_EQ(255, mark.alpha);
    EXPECT_EQ(127, mark.shadow);
    EXPECT_TRUE(mark.proxiesOnly);
    EXPECT_EQ("Line 1\nLine 2", mark.message);
    EXPECT_EQ("top", mark.position);
    EXPECT_FALSE(mark.includeDateTime);
    // Neither this flag nor the user name flag is in the reply; an include flag that is left out
    // counts as on.
    EXPECT_TRUE(mark.includeIpAddress);
    EXPECT_TRUE(mark.appendUserName);
    client->setupWaterMarkString();
    EXPECT_EQ("10.1.2.3", mark.title); // only the address, no leading ", "

    // "include_custom_text" false keeps the old text; "Proxies" is not "proxies".
    reply(&Mirelo::setupCurrentSystemResponse,
          R"({"watermark_options":{"include_custom_text":false,"custom_text":"new",)"
          R"("show_in_context":"Proxies","include_ip_address":false,"include_date_time":false}})");
    EXPECT_EQ("Line 1\nLine 2", mark.message);
    EXPECT_FALSE(mark.proxiesOnly);
    // `text_opacity` is not in this reply, so the alpha goes to its default of 178 instead of
    // keeping the 255 from before.
    EXPECT_EQ(178, mark.alpha);
    // The top-level values fall back in the same way: sync returns to allowed, existing comments
    // to hidden and the address to empty. A successful reply replaces the settings as a whole; the
    // custom text kept above is the exception.
    EXPECT_TRUE(client->syncAllowed);
    EXPECT_FALSE(client->showExistingComments);
    EXPECT_TRUE(client->clientIpAddress.isEmpty());
    client->setupWaterMarkString();
    EXPECT_EQ("", mark.title);

    // Opacities outside 0 to 1 are held to it before they become alphas: 1e10 times 255 is
    // past what an int holds, and the conversion gave any value at all.
    const struct {
        const char* opacity;
        int alpha;
    } opacities[] = {{"1e10", 255}, {"-1e10", 0}, {"1.5", 255}, {"-0.25", 0}, {"0.5", 127}};
    // `arg()` replaces both `%1` marks with the one value, so text and shadow go through the same
    // limits. For 1.5 the limit gives 1.0 and so 255, where the bare product would be 382.
    for (const auto& row : opacities) {
        SCOPED_TRACE(row.opacity);
        reply(&Mirelo::setupCurrentSystemResponse,
              QString(R"({"watermark_options":{"text_opacity":%1,"shadow_opacity":%1}})")
                  .arg(row.opacity));
        EXPECT_EQ(row.alpha, mark.alpha);
        EXPECT_EQ(row.alpha, mark.shadow);
    }

    // Without options: off, every include flag on, both alphas 178, no custom text.
    reply(&Mirelo::setupCurrentSystemResponse, R"({"client_ip":"1.2.3.4"})");
    EXPECT_FALSE(mark.show);
    EXPECT_TRUE(mark.includeDateTime && mark.includeIpAddress && mark.appendUserName);
    EXPECT_EQ(178, mark.alpha);
    EXPECT_EQ(178, mark.shadow);
    EXPECT_EQ("", mark.message);
    EXPECT_EQ("center", mark.position);
    client->setupWaterMarkString();
    // The title holds the time of the run, so only its shape can be matched: date, time, then the
    // address after ", ". With both parts present the separator appears, unlike in the two cases
    // above.
    const QString line = QString::fromStdString(mark.title);
    EXPECT_TRUE(QRegularExpression(R"(^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d, 1\.2\.3\.4$)")
                    .match(line)
                    .hasMatch())
        << line.toStdString();

    // An unparsable or failed reply changes nothing.
    reply(&Mirelo::setupCurrentSystemResponse, "nonsense");
    // The body is valid and carries another address, so only the status 500 can be what keeps it
    // out.
    reply(&Mirelo::setupCurrentSystemResponse, R"({"client_ip":"9.9.9.9"})", 500);
    EXPECT_EQ("1.2.3.4", client->clientIpAddress);
}

// The bodies are compared as text, so the order of members and of list entries counts. Writing
// them through a `QJsonObject` would sort the keys and fail here. No service is started, because
// the functions only build strings.
TEST_F(MireloBrowsing, SearchBodiesKeepTheServicesMemberOrder) {
    // The input is `c"a\t*` with a real backslash followed by a t. In the body the quote gains a
    // backslash and the backslash is doubled; were it left single, a JSON reader would see a tab.
    const QString head =
        R"({"query":"c\"a\\t*","doc_types":["assets","collections"],)"
        R"("filter":{"operator":"AND","terms":[{"name":"status","value":"ACTIVE"})";
    const QString fields =
        R"("facets_filters":[],"search_fields":["title","description","segment_text",)"
        R"("file_names","metadata"],"include_fields":["object_type","id","title","object_type",)";
    const QString tail = R"("type","time_end_milliseconds","time_start_milliseconds"],)"
                         R"("facets":[],"sort":[{"name":"title","order":"asc"}]})";
    // The `]},` closes a filter that holds nothing but the status term. Besides the filter, the
    // three bodies differ in where "versions" stands: after "keyframes" here, first in the
    // collection search, and after "proxies" in the root search.
    EXPECT_EQ(head + "]}," + fields + R"("media_type","keyframes","versions","proxies","files",)" +
                  tail,
              client->getJsonStringForAllSearch("c\"a\\t*"));
    // With the flag off, the collection search gains a term that limits the media types. The root
    // search below runs with the flag off as well and has no such term.
    state->mireloShowAllTypes = false;
    EXPECT_EQ(head +
                  R"(,{"name":"in_collections","value":"C-1"},)"
                  R"({"name":"media_type","value_in":["audio","video","image","pdf"]}]},)" +
                  fields + R"("versions","media_type","keyframes","proxies","files",)" + tail,
              client->getJsonStringForCollectionSearch("c\"a\\t*", "C-1"));
    client->assetSortAscending = false;
    // A root is a collection whose `is_root` is true or absent, so the two conditions are joined
    // by OR in a nested filter beside the status term.
    QString root = R"({"query":"","doc_types":["assets","collections"],)"
                   R"("filter":{"operator":"AND","terms":[{"name":"status","value":"ACTIVE"}],)"
                   R"("filters":[{"operator":"OR","terms":[{"name":"is_root","value":"true"},)"
                   R"({"name":"is_root","missing":true}]}]},)" +
                   fields + R"("media_type","keyframes","proxies","versions","files",)" + tail;
    // The quoted word occurs once in the body, in the sort entry, so descending order changes
    // nothing else.
    root.replace("\"asc\"", "\"desc\"");
    EXPECT_EQ(root, client->getJsonStringForRootSearch());
}

// Runs as one long session on widget slot 0: the tree first, then the asset list, then a failed
// search. Later steps rely on the lists, the current collection and the request totals left by
// earlier ones, so steps cannot be moved or dropped singly.
TEST_F(MireloBrowsing, ListingsAndSearchesAtTheService) {
    QJsonObject who = account("ann@example.com", "pass-1", "TOKEN-ANN");
    who.insert("roles", QJsonArray{"web_can_download_original"});
    // Shared by A1, A2 and A3, so each has a file to load, and A2 can only be left out for its
    // empty title.
    const QJsonArray proxies{
        QJsonObject{{"id", "P1"},
                    {"name", "a.mp4"},
                    {"storage_id", "S-P"},
                    {"storage_method", "GCS"},
                    {"status", "CLOSED"},
                    {"frame_rate", "25"},
                    {"resolution", QJsonObject{{"width", 640}, {"height", 360}}}}};
    const QJsonArray keyframes{QJsonObject{{"type", "KEYFRAME"}, {"url", "http://k/1.png"}},
                               QJsonObject{{"type", "THUMB"}, {"url", "http://k/t.png"}},
                               QJsonObject{{"type", "KEYFRAME"}, {"url", "http://k/2.png"}}};
    start({{"collections",
            QJsonArray{collection("C-A", "Alpha"), collection("C-b", "beta"),
                       collection("C-a2", "alpha2"), collection("C-N", "A child", "C-A"),
                       collection("C-M", "Deeper", "C-N")}},
           {"assets",
            QJsonArray{
                QJsonObject{
                    {"id", "A1"},
                    {"title", "Shot"},
                    {"object_type", "assets"},
                    {"media_type", "video"},
                    {"keyframes", keyframes},
                    {"versions", QJsonArray{QJsonObject{{"id", "V1"}}, QJsonObject{{"id", "V3"}}}},
                    {"proxies", proxies},
                    {"collections", QJsonArray{"C-A"}}},
                QJsonObject{
                    {"id", "A2"}, {"title", ""}, {"media_type", "video"}, {"proxies", proxies}},
                QJsonObject{
                    {"id", "A3"}, {"title", "Doc"}, {"media_type", "text"}, {"proxies", proxies}},
                QJsonObject{{"id", "C-b"}, {"title", "beta"}, {"object_type", "collections"}}}}},
          who);
    client->setupCurrentUser();
    ASSERT_TRUE(waitFor([&] { return !client->userRoles.isEmpty(); }));

    // The root: one vanished child goes, a new one comes, a known one keeps its subtree.
    MireloCollection& root = client->collectionTrees[0];
    // C-X is unknown to the service, so it can only be found afterwards if the old subtree was
    // carried over, not rebuilt from the reply.
    MireloCollection kept{"Alpha", "/Alpha", "C-A", {MireloCollection{"x", "/Alpha/x", "C-X", {}}}};
    root.children = {MireloCollection{"Gone", "/Gone", "C-GONE", {}}, kept};
    client->setupCollectionList("", "", 0);
    // Two children are there at the start, so three marks the merge as done: Alpha stays, alpha2
    // and beta are added and Gone is removed. C-N and C-M have parents and do not count as roots.
    ASSERT_TRUE(waitFor([&] { return root.children.size() == 3; }));
    EXPECT_EQ("Alpha", root.children[0].title);
    EXPECT_EQ(1U, root.children[0].children.size());
    EXPECT_EQ("alpha2", root.children[1].title);
    EXPECT_EQ("beta", root.children[2].title);
    EXPECT_EQ("/beta", root.children[2].path);
    EXPECT_EQ(nullptr, client->getCollection("C-GONE", 0));
    EXPECT_EQ("x", client->getCollectionName("C-X", 0));
    // The last argument picks the tree. Tree 1 does not hold C-X, and an id that is not found
    // gives an empty name.
    EXPECT_EQ("", client->getCollectionName("C-X", 1));

    // A sub-collection: its children under it, the root kept, the path from the ancestors.
    client->setupCollectionList("C-N", "A child", 0);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C-N/ancestors/", 1));
    ASSERT_TRUE(waitFor([&] { return client->currentCollectionPath[0] == "/Alpha/A child/"; }));
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C-N/contents/", 1));
    // The fake has recorded the contents request, but its reply may still be waiting in the event
    // loop; it should be handled before the tree is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ("C-N", client->currentCollectionId[0]);
    // C-N is not in the tree: its reply was dropped and the root kept.
    EXPECT_EQ(nullptr, client->getCollection("C-M", 0));
    EXPECT_EQ(3U, root.children.size());
    // C-N is added with an empty path, yet its child must come out with the full "/Alpha/A
    // child/Deeper".
    client->collectionTrees[0].children[0].children.push_back({"A child", "", "C-N", {}});
    client->setupCollectionList("C-N", "A child", 0);
    ASSERT_TRUE(waitFor([&] { return nullptr != client->getCollection("C-M", 0); }));
    EXPECT_EQ("/Alpha/A child/Deeper", client->getCollection("C-M", 0)->path);
    // The blind data carries the name and the target slot along with the request. When the
    // ancestors cannot be parsed, the path is made from that name alone, in slot 1, so slot 0 is
    // left as it was.
    reply(&Mirelo::setupCollectionAncestorsResponse, "nonsense", 200,
          stringToBlindData(R"({"name":"C","targetWidget":1})"));
    EXPECT_EQ("/C/", client->currentCollectionPath[1]);
    // An unsafe id sends nothing.
    const int before = fake->requests("GET /API/assets/v1/collections/").size();
    // Both ids contain a slash, which would change the address they are put into. The events are
    // processed before the count, so that a request sent by mistake would show.
    client->setupCollectionList("../x", "x", 0);
    client->setupCollectionAncestors("a/b", "x", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(before, fake->requests("GET /API/assets/v1/collections/").size());

    // The root listing: titled assets with files, and collections.
    state->mireloShowAllTypes = true;
    client->setupAssetList("", 1);
    ASSERT_TRUE(waitFor([&] { return client->assetList.size() == 3; })); // not A2: no title
    QString shotId("A1");
    const MireloAsset& shot = client->getAssetForAssetId(shotId);
    EXPECT_EQ("http://k/2.png", shot.keyframeUrl); // the last KEYFRAME
    EXPECT_EQ("V3", shot.versionId);
    ASSERT_EQ(1U, shot.files.size());
    EXPECT_EQ(640, shot.files[0].width);
    QString betaId("C-b");
    EXPECT_EQ("collections", client->getAssetForAssetId(betaId).objectType);
    QString unknown("NOPE");
    // An unknown id yields an asset with an empty id, which is how a caller can tell that nothing
    // was found.
    EXPECT_EQ("", client->getAssetForAssetId(unknown).id);
    EXPECT_EQ(1, client->assetListPages);

    // Unsupported types are listed only while every type is shown.
    state->mireloShowAllTypes = false;
    client->searchAssets("", 0, 1);
    // The total is two because the root listing above also went out as a search. Each listing or
    // search from here on adds one, which leads to the totals 5 and 6 below.
    ASSERT_TRUE(waitRequests("POST /API/search/v1/search/", 2));
    // A1 and the collection remain. A3 is of type "text" and drops out, while a collection stays
    // even though it has no media type.
    ASSERT_TRUE(waitFor([&] { return client->assetList.size() == 2; }));
    state->mireloShowAllTypes = true;
    client->searchAssets("do", 0, 1);
    ASSERT_TRUE(waitFor([&] { return client->assetList.size() == 1; }));
    // "do" finds "Doc" because the client adds the `*` for a prefix search, as the recorded body
    // shows.
    EXPECT_EQ("A3", client->assetList[0].id);
    EXPECT_EQ(
        "do*",
        QJsonDocument::fromJson(
            fake->requests("POST /API/search/v1/search/").last().value("body").toString().toUtf8())
            .object()
            .value("query")
            .toString());

    // Scope 1 in the current collection; with none, everywhere from "/".
    client->currentCollectionId[0] = "C-A";
    state->mireloShowAllTypes = false;
    client->setupAssetList("C-A", 1);
    ASSERT_TRUE(waitFor([&] { return client->assetList.size() == 1; }));
    EXPECT_EQ("A1", client->assetList[0].id);
    // Scope 1 means the current collection. With its id empty there is nothing to search within,
    // so the search covers everything and the stale path gives way to "/".
    client->currentCollectionId[0].clear();
    client->currentCollectionPath[0] = "/somewhere/";
    client->searchAssets("", 1, 1);
    EXPECT_EQ("/", client->currentCollectionPath[0]);
    ASSERT_TRUE(waitRequests("POST /API/search/v1/search/", 5));
    // Its answer is in before the next search starts.
    ASSERT_TRUE(waitFor([&] { return !client->assetList.empty(); }));

    // A failed listing brings back the list and the path shown before it, together.
    const std::vector<MireloAsset> shown = client->assetList;
    client->currentCollectionId[0] = "C-A";
    client->currentCollectionPath[0] = "/A/";
    fake->command("fault POST /search/ 500");
    client->searchAssets("", 0, 1);
    // Checked before any event is processed, so the emptied list and the "/" path come from the
    // call itself and not from a reply.
    EXPECT_TRUE(client->assetList.empty()) << "emptied while it is asked";
    EXPECT_EQ("/", client->currentCollectionPath[0]);
    ASSERT_TRUE(waitRequests("POST /API/search/v1/search/", 6));
    // The only way the list can fill again is the failure handler putting the old entries back.
    ASSERT_TRUE(waitFor([&] { return !client->assetList.empty(); }));
    ASSERT_EQ(shown.size(), client->assetList.size());
    EXPECT_EQ(shown[0].id, client->assetList[0].id);
    EXPECT_EQ("/A/", client->currentCollectionPath[0]);
    EXPECT_EQ("C-A", client->currentCollectionId[0]);
}

// Walks paths one segment at a time. A segment has to match exactly one title under its parent, so
// the whole level is read before deciding, however early a match turns up.
TEST_F(MireloBrowsing, CollectionPathsResolveLevelByLevel) {
    // "A" and "a" differ only in case, and N is neither a root nor anyone's child, so it must not
    // be reachable from the top.
    QJsonArray all{collection("C-A", "A"), collection("C-a", "a"),
                   QJsonObject{{"id", "C-NR"}, {"title", "N"}, {"is_root", false}},
                   collection("C-B", "B", "C-A"), collection("C-Q", "Q", "C-A")};
    // 200 filler children under Q, with B on the first and third page.
    all.append(collection("C-QB1", "B", "C-Q"));
    // Q ends up with 202 children. At 99 a page that makes 99, 99 and 4, which puts the second B
    // on page three. The whole list has 207 collections, also three pages.
    for (int i = 0; i < 200; ++i) {
        all.append(collection(QString("C-F%1").arg(i), QString("f%1").arg(i), "C-Q"));
    }
    all.append(collection("C-QB2", "B", "C-Q"));
    start({{"collections", all}});

    // Leading, doubled and trailing slashes make empty segments, which are skipped, so this is the
    // same path as "A/B".
    EXPECT_EQ(std::make_pair(QString("C-B"), QString()), resolve("/A//B/"));
    // The top level's three pages (every collection is listed), then one page under A.
    QStringList pages;
    // Cutting the path at "/" puts the collection id in field 5, as in
    // /API/assets/v1/collections/C-A/contents/. The top-level listing has nothing there, so its
    // entries begin with "?".
    for (const QJsonObject& sent : fake->requests("GET /API/assets/v1/collections/")) {
        pages << sent.value("path").toString().section('/', 5, 5) + "?" +
                     sent.value("query").toString();
    }
    EXPECT_EQ(QStringList({"?per_page=99&page=1", "?per_page=99&page=2", "?per_page=99&page=3",
                           "C-A?type=collections&per_page=99&page=1"}),
              pages);
    EXPECT_EQ("type=collections&per_page=99&page=1",
              fake->requests("GET /API/assets/v1/collections/C-A/contents/")
                  .last()
                  .value("query")
                  .toString());
    EXPECT_EQ(std::make_pair(QString("C-B"), QString()), resolve("A/B"));

    // No segments: answered at once.
    bool answered = false;
    // The callback has to run before the call returns: no events are processed between the call
    // and the check.
    client->resolveCollectionPath("///", [&](const QString& id, const QString& error) {
        answered = id.isEmpty() && error.isEmpty();
    });
    EXPECT_TRUE(answered);
    answered = false;
    client->resolveCollectionPath("", [&](const QString&, const QString&) { answered = true; });
    EXPECT_TRUE(answered);

    // The error names the first segment that fails and the path resolved up to it. N fails
    // although the top-level listing contains it, since `is_root` is false; B holds no
    // collections; and "b" fails because case counts.
    const struct {
        const char* path;
        const char* error;
    } failures[] = {
        {"N", "collection segment 'N' not found under /"},
        {"A/Q/B", "collection segment 'B' is ambiguous under /A/Q (2 matches)"},
        {"A/B/C", "collection segment 'C' not found under /A/B"},
        {"A/b", "collection segment 'b' not found under /A"},
    };
    for (const auto& failure : failures) {
        EXPECT_EQ(std::make_pair(QString(), QString(failure.error)), resolve(failure.path))
            << failure.path;
    }
    // Three pages of Q's children were read before the decision.
    EXPECT_EQ(3, fake->requests("GET /API/assets/v1/collections/C-Q/contents/").size());
    EXPECT_EQ("type=collections&per_page=99&page=3",
              fake->requests("GET /API/assets/v1/collections/C-Q/contents/")
                  .last()
                  .value("query")
                  .toString());
    // "a" is its own collection, not "A".
    EXPECT_EQ(std::make_pair(QString("C-a"), QString()), resolve("a"));

    // Page one still answers and already holds one B. The failed second page must end in an error
    // all the same, because a level read in part cannot show that the match is the only one.
    fake->command("fault GET /C-Q/contents/.*page=2$ 404");
    EXPECT_EQ(std::make_pair(QString(), QString("HTTP 404 listing collections")), resolve("A/Q/B"));
}

// Checks which files an asset keeps and which of them is chosen by default, calling the functions
// directly on hand-made JSON with no service behind them.
TEST_F(MireloBrowsing, TheFileToLoad) {
    // S-C is cloud storage and S-G a gateway. The file entries below all say GCS, even the one on
    // S-G, so this list is what tells the two apart.
    client->storages = {{"", "S-C", "cloud", "GCS", "", "FILES", ""},
                        {"", "S-G", "gateway", "FILE", "", "FILES", ""}};
    client->userRoles = {"web_can_download_original", "can_read_storages"};
    const auto entry = [](const char* id, const char* name, const char* storage,
                          const char* fileSet = "", const char* status = "CLOSED") {
        return QJsonObject{{"id", id},
                           {"name", name},
                           {"original_name", name},
                           {"storage_id", storage},
                           {"file_set_id", fileSet},
                           {"status", status},
                           {"storage_method", "GCS"}};
    };
    // Three of the five originals must go: O-dup repeats the file set of O-C, O-txt has an
    // extension that is not accepted, and O-none has none.
    QJsonObject json{
        {"files",
         QJsonArray{entry("O-G", "a.MOV", "S-G", "set1"), entry("O-C", "b.mov", "S-C", "set2"),
                    entry("O-dup", "c.mov", "S-C", "set2"), entry("O-txt", "d.txt", "S-C"),
                    entry("O-none", "noext", "S-C")}},
        {"proxies",
         QJsonArray{
             QJsonObject{
                 {"id", "P0"}, {"storage_id", "S-C"}, {"status", "OPEN"}, {"frame_rate", "0"}},
             QJsonObject{
                 {"id", "P1"}, {"storage_id", "S-C"}, {"status", "CLOSED"}, {"frame_rate", ""}},
             QJsonObject{{"id", "P2"},
                         {"storage_id", "S-C"},
                         {"status", "CLOSED"},
                         {"frame_rate", "25"}}}}};
    MireloAsset asset;
    asset.id = "A1";
    setupFiles(asset, json);
    ASSERT_EQ(5U, asset.files.size()); // O-G, O-C, then three proxies
    EXPECT_EQ("O-G", asset.files[0].id);
    EXPECT_EQ("O-C", asset.files[1].id);
    // The originals carry no frame rate and take it from the proxies. P0 has "0" and P1 an empty
    // string, so 25 comes from P2, while P1 itself stays at 0.
    EXPECT_FLOAT_EQ(25.0F, asset.files[0].frameRate);
    EXPECT_FLOAT_EQ(25.0F, asset.files[1].frameRate);
    EXPECT_FLOAT_EQ(0.0F, asset.files[3].frameRate);

    // `expected` is an index into `asset.files`: 0 is O-G on the gateway, 1 is O-C in the cloud,
    // and 2 to 4 are the proxies P0 to P2. P0 comes before P1 but is still open, so the proxy
    // chosen is 3.
    const struct {
        int versionType;
        const char* preferred;
        const char* picked;
        int expected;
    } cases[] = {
        {1, "", "", 3},    // proxies first: the first closed cloud proxy
        {0, "", "", 1},    // originals first: the cloud original
        {0, "S-G", "", 0}, // the preferred gateway's original
        {1, "S-G", "", 3}, // the cloud proxy wins over the gateway
        {1, "", "S-G", 0}, // the user's storage first
        {1, "", "S-UNKNOWN", 3},
    };
    for (const auto& c : cases) {
        state->mireloPreferredNSGForOrginalFiles = c.preferred;
        // Picks are kept per asset id in the client, so one left over from an earlier row would
        // override the settings of the next.
        client->userSelectedStorages.clear();
        if (*c.picked) {
            client->addUserSelectedStorage("A1", c.picked);
        }
        EXPECT_EQ(c.expected, GetDefaultFileToAddFromAsset(asset, c.versionType))
            << c.versionType << " " << c.preferred << " " << c.picked;
    }
    state->mireloPreferredNSGForOrginalFiles.clear();
    client->userSelectedStorages.clear();
    // With no preferred gateway set, there is no match and the result is -1, not a fallback to
    // some other file.
    EXPECT_EQ(-1, GetFileIndexForPreferredNSG(asset, 1));

    // A proxy on an unknown storage counts as cloud only in a share view.
    MireloAsset shared;
    shared.files.push_back({1, "P", "p", "p", "", "S-ELSEWHERE", "CLOSED", "", "", 0, 0, 0.0F});
    EXPECT_EQ(-1, GetDefaultFileToAddFromAsset(shared, 1));
    // The share token is what makes it a share view. It is cleared again afterwards so that the
    // checks below run as an ordinary session.
    client->shareAuthToken = "SHARE";
    EXPECT_EQ(0, GetDefaultFileToAddFromAsset(shared, 1));
    client->shareAuthToken.clear();

    // Without the role only proxies are read, and the originals' storages are not registered.
    client->userRoles.clear();
    // Emptied so that the count shows what `setupFiles` registers itself. The proxies all lie on
    // S-C, hence one; S-G appears only among the originals, which are not read here.
    client->storages.clear();
    MireloAsset proxiesOnly;
    setupFiles(proxiesOnly, json);
    EXPECT_EQ(3U, proxiesOnly.files.size());
    EXPECT_EQ(1U, client->storages.size());

    EXPECT_TRUE(IsFileTypeSupported("video"));
    // Types are compared with their case, so "Video" is refused once the flag is off, whereas the
    // extension "MOV" is accepted in capitals.
    state->mireloShowAllTypes = false;
    EXPECT_FALSE(IsFileTypeSupported("Video"));
    EXPECT_TRUE(HasAllowedExtension("x.MOV"));
    EXPECT_FALSE(HasAllowedExtension("noext"));
}

// Loading tracks takes two steps: the lists for the asset version, then one request per text. A
// track appears in `client->subtitles` only when its text has arrived, so the size of that list is
// what the test waits on.
TEST_F(MireloBrowsing, SubtitlesAndTranscriptionsOfTheCurrentVersion) {
    const auto vtt = [](const QString& cue) {
        return "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n" + cue + "\n";
    };
    QJsonArray many;
    // Enough tracks to need three pages at 100 each: 100, 100 and 50.
    for (int i = 0; i < 250; ++i) {
        many.append(QJsonObject{{"id", QString("S%1").arg(i)},
                                {"language", QString("l%1").arg(i)},
                                {"text", vtt(QString::number(i))}});
    }
    start(
        {{"tracks",
          QJsonObject{
              {"A1/V1",
               QJsonObject{
                   {"transcriptions",
                    QJsonArray{QJsonObject{{"id", "T1"}, {"language", "en"}, {"text", vtt("t1")}},
                               QJsonObject{{"id", "T2"}, {"language", "fr"}, {"text", vtt("t2")}}}},
                   {"subtitles",
                    QJsonArray{QJsonObject{{"id", "S1"}, {"language", "en"}, {"text", vtt("s1")}},
                               QJsonObject{{"id", "S2"}, {"language", "de"}, {"text", vtt("s2")}},
                               QJsonObject{{"id", "S3"},
                                           {"language", "en"},
                                           {"closed_captions", true},
                                           {"text", vtt("cc")}}}}}},
              {"A2/V2", QJsonObject{{"subtitles", many}}}}}});

    // Five texts in the three forms; a 404 on one leaves the other four, with no message.
    fake->command("fault GET /subtitles/de/webvtt/ 404");
    client->getSubtitlesTranscriptionsForAssetVersion("A1", "V1", 1);
    // Seven is two lists plus five texts: T1, T2, S1, S2 and S3.
    ASSERT_TRUE(waitFor([&] { return fake->requests("GET /API/").size() >= 7; }));
    ASSERT_TRUE(waitFor([&] { return client->subtitles.size() == 4; }));
    // Lets a late fifth entry show itself before the size is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(4U, client->subtitles.size());
    EXPECT_EQ(2, fake->requests("GET /API/assets/v1/assets/A1/segments/vtt/").size());
    // The texts are asked for together, so they reach the service in any order.
    QStringList vttQueries;
    for (const QJsonObject& request :
         fake->requests("GET /API/assets/v1/assets/A1/segments/vtt/")) {
        vttQueries << request.value("query").toString();
    }
    EXPECT_TRUE(vttQueries.contains(
        "segment_type=TRANSCRIPTION&version_id=V1&transcription_id=T1&words_per_line=15"))
        << vttQueries.join("\n").toStdString();
    // S1 and S3 are both "en"; the extra "cc" in the address is what keeps the captions apart from
    // the plain subtitle.
    EXPECT_EQ(
        1,
        fake->requests("GET /API/files/v1/assets/A1/versions/V1/subtitles/en/cc/webvtt/").size());
    // Keyed by id because the entries stand in the order in which their texts happened to arrive.
    std::map<QString, SubtitleTranscription> byId;
    for (const SubtitleTranscription& track : client->subtitles) {
        byId[track.subtitleId] = track;
    }
    ASSERT_EQ(4U, byId.size());
    EXPECT_EQ(SubtitleTranscription::Transcription, byId["T2"].subtitleType);
    EXPECT_EQ("fr", byId["T2"].language);
    EXPECT_EQ(vtt("t2"), byId["T2"].vttText);
    EXPECT_EQ(SubtitleTranscription::ClosedCaptions, byId["S3"].subtitleType);
    EXPECT_EQ(vtt("cc"), byId["S3"].vttText);
    EXPECT_EQ(SubtitleTranscription::Subtitle, byId["S1"].subtitleType);
    // `count` and not `[]`, which would insert the very entry that should be absent.
    EXPECT_EQ(0U, byId.count("S2"));

    // 250 tracks in three pages; the list is emptied only before the first.
    client->getSubtitlesTranscriptionsForAssetVersion("A2", "V2", 1);
    ASSERT_TRUE(waitFor([&] { return client->subtitles.size() == 250; }, 30000))
        << client->subtitles.size();
    QStringList pages;
    for (const QJsonObject& sent :
         fake->requests("GET /API/files/v1/assets/A2/versions/V2/subtitles/")) {
        // The prefix also matches the requests for single texts, which have no query; only the
        // list pages carry one.
        if (!sent.value("query").toString().isEmpty()) {
            pages << sent.value("query").toString();
        }
    }
    EXPECT_EQ(QStringList({"per_page=100&page=1", "per_page=100&page=2", "per_page=100&page=3"}),
              pages);

    // A text of the previous item that answers after the next item's list is dropped.
    fake->command("fault GET /A1/segments/vtt/ 200 keep delay=400 count=0");
    client->getSubtitlesTranscriptionsForAssetVersion("A1", "V1", 1);
    // Two of these requests date from the first load, so a third shows that a delayed text of A1
    // is under way before A2 is asked for.
    ASSERT_TRUE(waitFor(
        [&] { return fake->requests("GET /API/assets/v1/assets/A1/segments/vtt/").size() >= 3; }));
    client->getSubtitlesTranscriptionsForAssetVersion("A2", "V2", 1);
    ASSERT_TRUE(waitFor([&] { return client->subtitles.size() == 250; }, 30000));
    // A recorded status means the fake has answered, so both late texts are now on their way to
    // the client.
    ASSERT_TRUE(waitFor([&] {
        const auto sent = fake->requests("GET /API/assets/v1/assets/A1/segments/vtt/");
        return sent.size() >= 4 && sent.last().contains("status");
    }));
    // About half a second of event handling, so that the late answers reach the client before the
    // list is checked.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // A2 has subtitles only, so any transcription in the list would be a leftover of A1.
    for (const SubtitleTranscription& track : client->subtitles) {
        EXPECT_NE(SubtitleTranscription::Transcription, track.subtitleType)
            << track.subtitleId.toStdString();
    }
    EXPECT_EQ(250U, client->subtitles.size());

    // An unsafe id sends nothing.
    const int before = fake->requests("GET /API/").size();
    // The asset id in the first call and the language in the second each contain a slash, and
    // either one alone must stop its request.
    client->getSubtitlesTranscriptionsForAssetVersion("../A1", "V1", 1);
    client->getLanguageTranscriptionOrSubtitleTextForAssetVersion("A1", "V1", "S1", "e/n", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(before, fake->requests("GET /API/").size());
    // The 250 tracks of A2 are gone although nothing was sent: the list is emptied even when the
    // id is refused, so the previous item's tracks do not linger.
    EXPECT_TRUE(client->subtitles.empty());
}

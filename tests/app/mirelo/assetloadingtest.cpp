// Assets into the playlist, against the strict local service: the add chain with its signed
// URLs and versions, gateway originals from a mount point, URL refresh and missing media,
// collections as groups, and an agent upload's item and notes.

#include "heldmireloqueue.h"
#include "mirelofakeservice.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/filetransferaccount.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloaddcontext.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/downloadcontroller.h"
#include "tests/app/media/pdffixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Describes one rendition the way the service lists it. The defaults, closed and on cloud storage,
// make it a file the add chain will load; passing "OPEN" gives one it passes over. The frame rate
// travels as text, so "25" here is read back as 25.0 in an item's fps. The "file" value is a key
// into the "files" map that start() fills, which leads to the real clip on disk.
QJsonObject proxy(const QString& id, const QString& status = "CLOSED",
                  const QString& storage = "CLOUD", const QString& rate = "25") {
    return QJsonObject{{"id", id},
                       {"name", id + ".mp4"},
                       {"status", status},
                       {"storage_id", storage},
                       {"storage_method", "GCS"},
                       {"frame_rate", rate},
                       {"resolution", QJsonObject{{"width", 640}, {"height", 360}}},
                       {"file", "clip.mov"}};
}

// Storage and method decide the route of an original: "CLOUD" with "GCS" is loaded through a
// signed URL, "NSG" with "FILE" is looked for under the gateway's mount point, at directory plus
// name. The file set id is derived from the id, so "O1" gives "FS-O1".
QJsonObject original(const QString& id, const QString& storage, const QString& method,
                     const QString& directory = "", const QString& name = "shot.mov") {
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"original_name", name},
                       {"directory_path", directory},
                       {"status", "CLOSED"},
                       {"storage_id", storage},
                       {"storage_method", method},
                       {"file_set_id", "FS-" + id},
                       {"file", "clip.mov"}};
}

// Versions are listed oldest first: with {"V1", "V2"} the tests expect V2 to be taken as the
// newest, so the order of the argument matters. Each one is ACTIVE. The "collections" key is left
// out altogether when the asset belongs to none.
QJsonObject asset(const QString& id, const QString& title, const QStringList& versions,
                  const QStringList& collections = {}) {
    QJsonArray list;
    for (const QString& version : versions) {
        list.append(QJsonObject{{"id", version}, {"status", "ACTIVE"}});
    }
    QJsonObject a{{"id", id}, {"title", title}, {"media_type", "video"}, {"versions", list}};
    if (!collections.isEmpty()) {
        a.insert("collections", QJsonArray::fromStringList(collections));
    }
    return a;
}

// The tests work on process-wide objects: the application state, the playlist, the hooks and the
// Mirelo client. SetUp resets the client and saves the settings that TearDown writes back. The
// service is not started here; a test calls start() with its own world, and tests that hold the
// request queue instead can do without it.
class AssetLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        state = GetApplicationState();
        // Filled by position, so this list must keep the order of the members of Saved. It comes
        // before the first ASSERT because GoogleTest still runs TearDown after a fatal failure in
        // SetUp, and TearDown would then write the struct's defaults over the settings.
        saved = {state->mireloVersionType, state->mireloShowAllTypes,
                 state->mireloPreferredNSGForOrginalFiles, state->mireloCollectionUpdateMode};
        client = MireloInstance();
        ASSERT_TRUE(home.isValid());
        // One second at 25 frames a second, 64 by 48 pixels. The JSON from proxy() claims 640 by
        // 360 for the same clip, so a test can tell a width taken from the service's data from one
        // read out of the file.
        ASSERT_TRUE(mirelo::test::makeFiles(
            home.path().toStdString(),
            {"ffmpeg -y -v error -f lavfi -i testsrc=s=64x48:r=25:d=1 -pix_fmt yuv420p "
             "'{dir}/clip.mov'"}));
        movieFile = home.filePath("clip.mov");
        // Boxes are recorded, never shown: a modal box would hold the test.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
        // Every question is answered with no by default, so a test that wants to go down a
        // prompt's path has to install its own answer first.
        GetApplicationHooks().askQuestion = [](const QString&, const QString&, const QString&,
                                               const QString&) { return false; };
    }
    void TearDown() override {
        // The service is absent when a test never called start() or when SetUp failed early. Where
        // it exists it must have nothing to report, so a request it objects to fails the test even
        // if no expectation looked at that request.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        // The recording hook captures this fixture, and tests put in question hooks that capture
        // their own locals. Both are cleared here because the hooks outlive the fixture and a
        // later call would reach destroyed objects.
        GetApplicationHooks().showMessage = nullptr;
        GetApplicationHooks().askQuestion = nullptr;
        state->mireloVersionType = saved.versionType;
        state->mireloShowAllTypes = saved.showAllTypes;
        state->mireloPreferredNSGForOrginalFiles = saved.preferred;
        state->mireloCollectionUpdateMode = saved.updateMode;
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
    }
    // Completes the world with the account and the clip, starts the service and points the client
    // at it. The client is signed in by setting its token directly, so no login request shows up
    // in the log. It writes to the current client, so after a reset the pointer must be fetched
    // anew before this is called.
    void start(QJsonObject world) {
        QJsonObject who = account("ann@example.com", "pass-1", "TOKEN-ANN");
        world.insert("accounts", QJsonArray{who});
        world.insert("files", QJsonObject{{"clip.mov", movieFile}});
        fake = std::make_unique<FakeMireloService>(world);
        ASSERT_NE(0, fake->port);
        state->mireloBaseUrl = fake->baseUrl().toStdString();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        // The token is dated by the client's own clock, which makes it brand new when the test
        // begins.
        client->authTokenTime = client->now();
        // Index 0 is the cloud storage and index 1 the gateway; one test changes the gateway's
        // mount point by that index. The mount directory is only named here, not created, so a
        // test that wants files in it makes it itself.
        client->storages = {{"", "CLOUD", "Cloud", "GCS", "", "PROXIES", ""},
                            {"", "NSG", "Gateway", "FILE", home.filePath("mount"), "FILES", ""}};
    }
    //! The requests whose method, path and query ("GET /path?query") start so.
    int requestsTo(const QString& start) const {
        int count = 0;
        for (const QJsonObject& entry : fake->entries()) {
            const QString query = entry.value("query").toString();
            const QString line = entry.value("method").toString() + " " +
                                 entry.value("path").toString() +
                                 (query.isEmpty() ? "" : "?" + query);
            // A prefix match, so the length of the text sets how much is counted. "GET" with an
            // asset's bare path counts the plain request and the one with a query; adding
            // "?include" narrows it to the request for the versions. A path that ends at a version
            // counts its files and proxies listings alike.
            count += line.startsWith(start) ? 1 : 0;
        }
        return count;
    }
    // The count runs from the start of the service and is not reset between waits, so a request
    // already seen satisfies the default at once. To wait for a repeat, pass a higher number, such
    // as the earlier count plus one.
    bool waitRequests(const QString& start, int count = 1) {
        return waitFor([&] { return requestsTo(start) >= count; });
    }
    //! The asset and file requests the fake saw, in order.
    QStringList assetRequests() const {
        QStringList seen;
        for (const QJsonObject& entry : fake->entries()) {
            const QString path = entry.value("path").toString();
            // Account and collection requests are left out, so a test can compare the whole list
            // with the exact chain of an add.
            if (path.startsWith("/API/assets/v1/assets/") || path.startsWith("/API/files/")) {
                const QString query = entry.value("query").toString();
                seen << path + (query.isEmpty() ? "" : "?" + query);
            }
        }
        return seen;
    }
    //! The playlist's items of an asset.
    std::vector<Movie*> itemsOf(const std::string& assetId) {
        std::vector<Movie*> found;
        PlaylistController* playlist = GetPlaylistController();
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            // The pointers are borrowed from the playlist, which owns the items, and follow its
            // order, so the first is the item placed first. A removal ends their use; keep the id
            // instead when an item may go.
            Movie* movie = playlist->GetMoviePtr(id);
            if (movie && movie->mireloAssetId == assetId) {
                found.push_back(movie);
            }
        }
        return found;
    }
    // A missing account reads as an empty string, so the polling conditions can look at an item
    // before its URL has come, and a failed expectation prints a value instead of crashing.
    QString accountUrl(const std::shared_ptr<FileTransferAccount>& account) const {
        return account ? account->url.toString() : QString();
    }
    // Hands a reply to one of the client's handlers directly, without any request. The text is
    // taken by value because the handlers want a modifiable string, and the context is packed the
    // way a queued request would carry it.
    void reply(void (Mirelo::*handler)(QString&, void*, int, MireloReplyHeaders&), QString text,
               const QJsonObject& context, int status = 200) {
        MireloReplyHeaders headers;
        (client->*handler)(text, mireloadd::contextData(context), status, headers);
    }
    // Gives the versions reply something to work on: that handler fills the item that is current,
    // and only when the item's asset id is the one in the reply's context. The path need not
    // exist, as nothing opens it.
    Movie* currentItem(const std::string& assetId) {
        Movie* movie = GetPlaylistController()->NewMovie("/nowhere/item.mov");
        movie->mireloAssetId = assetId;
        GetMediaController()->currentMovieId = movie->id;
        return movie;
    }

    struct Saved {
        int versionType = 1;
        bool showAllTypes = true;
        std::string preferred;
        int updateMode = 0;
    } saved;
    ApplicationState* state = nullptr;
    QTemporaryDir home;
    QString movieFile;
    QStringList boxes;
    std::unique_ptr<FakeMireloService> fake;
    Mirelo* client = nullptr;
};

// The first of the two requests that end an add. It has no method in front because it is compared
// with assetRequests(), which lists path and query only.
const char* versionsRequest =
    "/API/assets/v1/assets/A1/?include_collections=true&include_users=true";

} // namespace

TEST_F(AssetLoading, TheChainAsksForTheNewestVersionsFilesThenTheSignedUrlOfTheChoice) {
    // Each case names only the requests that differ; the two closing ones, the same for all, are
    // appended before the comparison. The file id tells which candidate must end up in the item.
    struct Case {
        const char* name;
        bool originalRole;
        int versionType;
        bool originalsFail;
        QStringList requests;
        const char* fileId;
    };
    const QString base = "/API/files/v1/assets/A1/versions/V2/";
    const std::vector<Case> cases = {
        {"proxies only without the role",
         false,
         0,
         false,
         {"/API/assets/v1/assets/A1/", base + "proxies/",
          "/API/files/v1/assets/A1/proxies/P1/?generate_signed_url=true"},
         "P1"},
        {"the original first with the role and type 0",
         true,
         0,
         false,
         {"/API/assets/v1/assets/A1/", base + "files/?per_page=999999", base + "proxies/",
          "/API/files/v1/assets/A1/files/O1/?generate_signed_url=true"},
         "O1"},
        {"failed originals fall back to the proxies",
         true,
         0,
         true,
         {"/API/assets/v1/assets/A1/", base + "files/?per_page=999999", base + "proxies/",
          "/API/files/v1/assets/A1/proxies/P1/?generate_signed_url=true"},
         "P1"},
    };
    // Every case starts from nothing: service, playlist, client and task controller are all
    // replaced. The roles and faults are set after start(), since they belong to the new client
    // and the new service, and before the add, since the chain reads them on its way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.reset();
        GetPlaylistController()->RemoveAllMireloMovies();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        client = MireloInstance();
        start({{"assets", QJsonArray{asset("A1", "Shot 10", {"V1", "V2"})}},
               {"versionFiles",
                QJsonObject{
                    {"A1/V2", QJsonObject{{"files", QJsonArray{original("O1", "CLOUD", "GCS")}},
                                          {"proxies", QJsonArray{proxy("P1")}}}}}}});
        if (c.originalRole) {
            client->userRoles = {"web_can_download_original"};
        }
        state->mireloVersionType = c.versionType;
        if (c.originalsFail) {
            fake->command("fault GET /versions/V2/files/ 500");
        }
        ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, -1));
        // This is the last request of the chain, so once it has been seen the list of requests is
        // complete and can be compared as a whole.
        ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/proxies/?include_all_versions"));
        QStringList expected = c.requests;
        expected << versionsRequest
                 << "/API/files/v1/assets/A1/proxies/?include_all_versions=true&per_page=100";
        EXPECT_EQ(expected, assetRequests());

        // The versions' own proxy items come last.
        ASSERT_TRUE(waitFor([&] { return itemsOf("A1").size() >= 2; }));
        const std::vector<Movie*> items = itemsOf("A1");
        Movie* item = items.front();
        EXPECT_EQ("Shot 10", item->name);
        EXPECT_EQ("V2", item->mireloVersionId);
        EXPECT_EQ(c.fileId, item->mireloFileId);
        // The width comes from the service's data; the clip itself is 64 pixels wide. The value
        // holds in the original's case too, although original() carries no resolution, so there it
        // must have come from the proxy.
        EXPECT_EQ(640, item->mireloProxyWidth);
        EXPECT_FLOAT_EQ(25.0F, item->fps);
        EXPECT_TRUE(accountUrl(item->fileTransferAccount)
                        .startsWith(fake->baseUrl() + "/files/clip.mov?signature="));
        // The add must have made its item current, because the versions reply that follows is
        // applied to the current item.
        EXPECT_EQ(item->id, GetMediaController()->currentMovieId);
        // The versions went to the current item; the live version's proxy got an item too.
        ASSERT_EQ(2U, item->mireloVersions.size());
        EXPECT_EQ("v2", item->mireloVersions[1].name);
        // V1 is live as well but has no proxy in this world, so there are two items and not three:
        // the one that was added and the one for V2's proxy.
        ASSERT_EQ(2U, items.size());
        EXPECT_EQ("v2", items[1]->name);
    }
}

TEST_F(AssetLoading, WithoutAVersionOrALoadableFileAPlaceholderWaitsAndTheVersionsAreAsked) {
    // The asset has a version, but its one proxy is still "OPEN", so the chain has something to
    // list and nothing to load.
    QJsonObject unfinished = asset("A2", "Open proxy", {"W1"});
    start({{"assets", QJsonArray{asset("A1", "No versions", {}), unfinished}},
           {"versionFiles",
            QJsonObject{{"A2/W1", QJsonObject{{"proxies", QJsonArray{proxy("Q1", "OPEN")}}}}}}});
    // The last argument is the frame to show. The 12 must survive in the placeholder as its last
    // displayed frame, even though there is no media yet to show it from.
    ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, 12));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/proxies/?include_all_versions"));
    EXPECT_EQ(
        (QStringList{"/API/assets/v1/assets/A1/", versionsRequest,
                     "/API/files/v1/assets/A1/proxies/?include_all_versions=true&per_page=100"}),
        assetRequests())
        << "no request with an empty version segment";
    ASSERT_EQ(1U, itemsOf("A1").size());
    Movie* placeholder = itemsOf("A1")[0];
    EXPECT_EQ("No versions", placeholder->name);
    // With no file there is no rate to read, and a placeholder stands at 24 rather than at the 25
    // of the proxies used elsewhere.
    EXPECT_FLOAT_EQ(24.0F, placeholder->fps);
    EXPECT_TRUE(placeholder->filePath.empty());
    EXPECT_EQ(12, placeholder->GetLastDisplayedFrame());

    ASSERT_TRUE(client->addAssetTokorvala("A2", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A2/proxies/?include_all_versions"));
    ASSERT_EQ(1U, itemsOf("A2").size());
    // The item still learns which version it stands for, W1, though it gets no account to download
    // from. That separates this case from the asset without versions.
    EXPECT_EQ("W1", itemsOf("A2")[0]->mireloVersionId);
    EXPECT_FALSE(itemsOf("A2")[0]->fileTransferAccount);
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/A2/proxies/Q1/"));

    // Ids that cannot go into a path send nothing.
    EXPECT_FALSE(client->addAssetTokorvala("", "", -1, false, -1));
    EXPECT_FALSE(client->addAssetTokorvala("../A1", "", -1, false, -1));
    EXPECT_FALSE(client->addAssetTokorvala("A1", "V/1", -1, false, -1));
}

TEST_F(AssetLoading, AFailedOrNonWebSignedUrlRemovesTheNewItem) {
    QJsonObject local = proxy("P2");
    // The address has a scheme that is not of the web, so it must not become a download even
    // though the service's reply itself succeeds.
    local.insert("url", "file:///etc/passwd");
    start(
        {{"assets", QJsonArray{asset("A1", "Shot", {"V1"}), asset("A2", "Local", {"V1"})}},
         {"versionFiles", QJsonObject{{"A1/V1", QJsonObject{{"proxies", QJsonArray{proxy("P1")}}}},
                                      {"A2/V1", QJsonObject{{"proxies", QJsonArray{local}}}}}}});
    fake->command("fault GET /proxies/P1/ 500");
    ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/proxies/P1/"));
    // The item is made before its signed URL is known, so a failed reply has to take it out again
    // rather than merely not add it.
    EXPECT_TRUE(waitFor([&] { return itemsOf("A1").empty(); }));

    ASSERT_TRUE(client->addAssetTokorvala("A2", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A2/proxies/P2/"));
    EXPECT_TRUE(waitFor([&] { return itemsOf("A2").empty(); }));
    // A condition that is never true makes this a plain pause of 300 milliseconds. The tests use
    // it before checking that something did not happen, because without the wait the check would
    // pass simply for being early.
    waitFor([] { return false; }, 300);
    // The query in the prefix matters: the plain request for the asset was sent and would be
    // counted without it. What must be absent is the later request for the versions, as there is
    // no item left to give them to.
    EXPECT_TRUE(0 == requestsTo("GET /API/assets/v1/assets/A2/?include"));
}

TEST_F(AssetLoading, ASubClipTakesItsUrlFromItsVersionsProxyList) {
    QJsonObject clip = asset("A1", "Clip", {"V1"});
    clip.insert("type", "SUBCLIP");
    clip.insert("time_start_milliseconds", 1000);
    clip.insert("time_end_milliseconds", 3000);
    // The unfinished P0 stands before the closed P1, so taking simply the first entry of the list
    // would be caught.
    start({{"assets", QJsonArray{clip}},
           {"versionFiles",
            QJsonObject{{"A1/V1", QJsonObject{{"proxies",
                                               QJsonArray{proxy("P0", "OPEN"), proxy("P1")}}}}}}});
    ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, -1));
    // A sub-clip skips the signing request for a single file and takes the address out of the
    // version's proxy listing. The last expectation of the test holds the other half of this: P1
    // is not asked for on its own.
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/versions/V1/proxies/?per_page=100"));
    ASSERT_TRUE(
        waitFor([&] { return !itemsOf("A1").empty() && itemsOf("A1")[0]->fileTransferAccount; }));
    Movie* item = itemsOf("A1")[0];
    EXPECT_EQ("P1", item->mireloFileId);
    // The range stays in milliseconds as the service gave it, here the two seconds from 1000 to
    // 3000.
    EXPECT_EQ(1000, item->mireloSubClipStartMilliSeconds);
    EXPECT_EQ(3000, item->mireloSubClipEndMilliSeconds);
    EXPECT_EQ("SUBCLIP", item->mireloType);
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/A1/proxies/P1/"));
}

TEST_F(AssetLoading, TwoAddsInFlightEachKeepTheirOwnRecord) {
    start(
        {{"assets", QJsonArray{asset("A1", "First", {"V1"}), asset("A2", "Second", {"W1", "W2"})}},
         {"versionFiles",
          QJsonObject{{"A1/V1", QJsonObject{{"proxies", QJsonArray{proxy("P1")}}}},
                      {"A2/W2", QJsonObject{{"proxies", QJsonArray{proxy("Q2")}}}}}}});
    ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, -1));
    // Sent without waiting for the first, so the replies of the two chains can mix. The version
    // ids share no name, V1 against W1 and W2, so a record kept in one shared place would show up
    // as a path with one asset's id and the other's version.
    ASSERT_TRUE(client->addAssetTokorvala("A2", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/proxies/P1/?generate_signed_url=true"));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A2/proxies/Q2/?generate_signed_url=true"));
    EXPECT_EQ(1, requestsTo("GET /API/files/v1/assets/A2/versions/W2/proxies/"));
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/A2/versions/V1/"));
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/A1/versions/W2/"));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A2/proxies/?include_all_versions"));
    for (const char* id : {"A1", "A2"}) {
        for (Movie* item : itemsOf(id)) {
            EXPECT_EQ(std::string(id) == "A1" ? "V1" : "W2", item->mireloVersionId) << id;
        }
    }
    ASSERT_FALSE(itemsOf("A2").empty());
    EXPECT_EQ("Second", itemsOf("A2")[0]->name);
}

TEST_F(AssetLoading, TheSignedUrlsAccountFollowsTheProtectionSettings) {
    struct Case {
        bool protect;
        bool watermark;
        bool watermarkEnabled;
        int whoCanSave;
    };
    state->mireloEncryptWaterMarkMessage = "Confidential";
    state->mireloEncryptWaterMarkRgba = 0x11223344u;
    // Columns are protection, watermark wanted, watermark expected and who may save. The watermark
    // needs both settings: the third case asks for it without protection and gets none, with an
    // empty message. Protection also sets the saving limit to 1; without it the limit is 0.
    for (const Case& c :
         {Case{true, true, true, 1}, Case{true, false, false, 1}, Case{false, true, false, 0}}) {
        state->mireloEncryptAndAutoDeleteFiles = c.protect;
        state->mireloEncryptWaterMarkEnabled = c.watermark;
        auto account = mireloadd::accountForSignedUrl("https://bucket.example/x.mov?sig=1");
        ASSERT_TRUE(account);
        EXPECT_EQ(c.protect, account->autoDelete);
        EXPECT_EQ(c.protect, account->encryptFileOnSave);
        EXPECT_EQ(c.watermarkEnabled, account->watermarkEnabled);
        EXPECT_EQ(c.watermarkEnabled ? "Confidential" : "", account->watermarkMessage);
        EXPECT_EQ(c.whoCanSave, account->whocansave);
    }
    // These two settings are not among those the fixture saves, so the test sets them itself
    // before it ends.
    state->mireloEncryptAndAutoDeleteFiles = true;
    state->mireloEncryptWaterMarkEnabled = false;
}

TEST_F(AssetLoading, VersionsAreNamedByPlacePromotedWhenRepeatedAndLiveOnesGetProxyItems) {
    // While this object lives, requests are collected instead of sent, so the test needs no
    // service and can read the path and context of what the client would have asked.
    HeldMireloQueue held;
    const QString three =
        R"({"versions":[{"id":"A","status":"ACTIVE"},{"id":"B","status":"ACTIVE"},)"
        R"({"id":"A","status":"ACTIVE"}]})";
    // In the reply A stands at places 1 and 3. The first A is therefore v1, marked as promoted to
    // v3, B is v2 and the second A is v3. Names count places in the reply and not distinct ids.
    Movie* item = currentItem("X1");
    reply(&Mirelo::setupVersionsResponse, three, {{"assetId", "X1"}});
    ASSERT_EQ(3U, item->mireloVersions.size());
    EXPECT_EQ("v1", item->mireloVersions[0].name);
    EXPECT_EQ("PROMOTED", item->mireloVersions[0].status);
    EXPECT_EQ("v3", item->mireloVersions[0].promotedTo);
    EXPECT_EQ("v2", item->mireloVersions[1].name);
    EXPECT_EQ("v3", item->mireloVersions[2].name);
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/files/v1/assets/X1/proxies/?include_all_versions=true&per_page=100",
              held.requests()[0].first);

    // A shared-playlist entry: "latest" gives the newest only; "B" only B, named by its place.
    client->assetList = {{.id = "X1", .playlistItemId = "PI", .playlistVersionIds = {"latest"}}};
    // The entry in assetList is matched by asset id and filters the reply. The survivor keeps the
    // name of its place in the full reply, so a list of one may hold a v3.
    reply(&Mirelo::setupVersionsResponse, three, {{"assetId", "X1"}});
    ASSERT_EQ(1U, item->mireloVersions.size());
    EXPECT_EQ("v3", item->mireloVersions[0].name);
    client->assetList[0].playlistVersionIds = {"B"};
    reply(&Mirelo::setupVersionsResponse, three, {{"assetId", "X1"}});
    ASSERT_EQ(1U, item->mireloVersions.size());
    EXPECT_EQ("v2", item->mireloVersions[0].name);
    // Another asset's reply empties the list and adds nothing.
    reply(&Mirelo::setupVersionsResponse, three, {{"assetId", "OTHER"}});
    EXPECT_TRUE(item->mireloVersions.empty());

    // Proxies: two of live B give two items; a promoted or deleted version's proxy none.
    item->mireloVersions = {
        {"A", "v3", "v1", "PROMOTED"}, {"B", "", "v2", "ACTIVE"}, {"D", "", "v3", "DELETED"}};
    const size_t before = GetPlaylistController()->GetNumberOfMovies();
    QString proxies = R"({"objects":[
        {"id":"p1","url":"https://h.example/1.mp4","asset_id":"X1","version_id":"B"},
        {"id":"p2","url":"https://h.example/2.mp4","asset_id":"X1","version_id":"B",
         "resolution":{"width":320,"height":180}},
        {"id":"p3","url":"https://h.example/3.mp4","asset_id":"X1","version_id":"A"},
        {"id":"p4","url":"https://h.example/4.mp4","asset_id":"X1","version_id":"D"}]})";
    MireloReplyHeaders headers;
    client->getVersionUrlResponse(proxies, nullptr, 200, headers);
    EXPECT_EQ(before + 2, GetPlaylistController()->GetNumberOfMovies());
    std::vector<Movie*> added = itemsOf("X1");
    // The item made at the top is among the three and comes first, so the new ones start at index
    // 1: p1, then p2 with its own resolution of 320 by 180.
    ASSERT_EQ(3U, added.size());
    EXPECT_EQ("v2", added[1]->name);
    EXPECT_EQ("p2", added[2]->mireloFileId);
    EXPECT_EQ(320, added[2]->mireloProxyWidth);
}

TEST_F(AssetLoading, GatewayPathsStayUnderTheMountPoint) {
    // The expected paths are built on the resolved directory, since a temporary directory can be
    // reached through a symbolic link and the function answers with the resolved path.
    const QString mount = QFileInfo(home.path()).canonicalFilePath();
    struct Case {
        const char* directory;
        const char* name;
        QString expected;
    };
    // Single dots and doubled slashes fold away, so "a//b/" gives a/b/x.mov. A ".." is refused as
    // such, not by where it leads: "a" with "b/../../x.mov" would come out at x.mov inside the
    // mount point and still gives nothing. Absolute parts are refused, and backslashes count as
    // separators. No x.mov exists here, so the file itself need not be present to get a path.
    for (const Case& c :
         {Case{"a/./b", "x.mov", mount + "/a/b/x.mov"}, Case{"", "x.mov", mount + "/x.mov"},
          Case{"a//b/", "x.mov", mount + "/a/b/x.mov"}, Case{"../etc", "x.mov", ""},
          Case{"a/../../etc", "x", ""}, Case{"a", "/etc/passwd", ""}, Case{"/etc", "passwd", ""},
          Case{"a", "b/../../x.mov", ""}, Case{"a\\..\\..", "x.mov", ""}}) {
        MireloFile file;
        file.directoryPath = c.directory;
        file.name = c.name;
        EXPECT_EQ(c.expected, Mirelo::localPathForGatewayFile(home.path(), file))
            << c.directory << " + " << c.name;
    }
    // The mount directory, unlike the file, must exist: with an absent one even a plain name gives
    // an empty path.
    MireloFile file;
    file.name = "x.mov";
    EXPECT_EQ("", Mirelo::localPathForGatewayFile(home.filePath("absent"), file));
}

TEST_F(AssetLoading, AGatewayOriginalPlaysInPlaceWithTheProxyBesideItOrDownloadsTheProxy) {
    // Lies under the mount point that start() gives the gateway storage, so the file is found
    // there by directory and name.
    ASSERT_TRUE(QDir(home.path()).mkpath("mount/reels/a"));
    ASSERT_TRUE(QFile::copy(movieFile, home.filePath("mount/reels/a/g.mov")));
    struct Case {
        const char* name;
        const char* directory;
        bool playsInPlace;
    };
    // The third directory leads back to the very file that exists, by way of "..", and must still
    // count as not found. It falls back to the proxy just as the missing one does.
    for (const Case& c : {Case{"present", "reels/./a", true}, Case{"missing", "reels/b", false},
                          Case{"outside the mount point", "../mount/reels/a", false}}) {
        SCOPED_TRACE(c.name);
        fake.reset();
        GetPlaylistController()->RemoveAllMireloMovies();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        client = MireloInstance();
        start({{"assets", QJsonArray{asset("G1", "Gateway shot", {"V1"})}},
               {"versionFiles",
                QJsonObject{
                    {"G1/V1", QJsonObject{{"files", QJsonArray{original("O1", "NSG", "FILE",
                                                                        c.directory, "g.mov")}},
                                          {"proxies", QJsonArray{proxy("P1")}}}}}}});
        // Both roles and the preferred storage are needed for the gateway's original to be the
        // choice; they are set after start() because the client is new in each round.
        client->userRoles = {"web_can_download_original", "can_read_storages"};
        state->mireloVersionType = 0;
        state->mireloPreferredNSGForOrginalFiles = "NSG";
        ASSERT_TRUE(client->addAssetTokorvala("G1", "", -1, false, -1));
        // The versions are asked for after the file's address has been dealt with, so when this
        // request is seen the accounts below are settled and need no wait of their own.
        ASSERT_TRUE(waitRequests("GET /API/assets/v1/assets/G1/?include_collections"));
        EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/G1/files/O1/"))
            << "a gateway original is never signed";
        // The proxy is signed once in every case: beside a local original it is the alternative,
        // and without one it is what gets downloaded.
        EXPECT_EQ(1, requestsTo("GET /API/files/v1/assets/G1/proxies/P1/?generate"));
        ASSERT_EQ(1U, itemsOf("G1").size());
        Movie* item = itemsOf("G1")[0];
        // The item goes on standing for the original on the gateway, even where the media it
        // downloads is the proxy.
        EXPECT_EQ("O1", item->mireloFileId);
        EXPECT_EQ("NSG", item->mireloStorageId);
        // The proxy's account has two places. With a local file it is the alternate and the main
        // account stays empty; with no local file it is the main account and the alternate stays
        // empty.
        if (c.playsInPlace) {
            EXPECT_EQ(QFileInfo(home.filePath("mount/reels/a/g.mov")).canonicalFilePath(),
                      QString::fromStdString(item->filePath));
            EXPECT_FALSE(item->fileTransferAccount);
            EXPECT_TRUE(accountUrl(item->alternateFileTransferAccount).contains("/files/clip.mov"));
        } else {
            EXPECT_TRUE(accountUrl(item->fileTransferAccount).contains("/files/clip.mov"));
            EXPECT_FALSE(item->alternateFileTransferAccount);
        }
    }
}

TEST_F(AssetLoading, AMissingMountPointAsksOrFallsBackToTheProxy) {
    start({});
    // The path is set but the directory does not exist, which must be treated like a gateway with
    // no mount point.
    client->storages[1].mountPoint = home.filePath("not-mounted");
    MireloStorage* gateway = client->getStorage("NSG");
    MireloAsset record;
    record.id = "G1";
    record.title = "Gateway shot";
    MireloFile file;
    file.kind = 0;
    file.id = "O1";
    file.name = "g.mov";
    file.storageId = "NSG";
    file.status = "CLOSED";
    record.files = {file};
    HeldMireloQueue held;
    // The fourth argument allows a prompt. With false the user gets one box and the call fails;
    // the later calls with true ask for a folder. The fifth is the item to relocate, invalid here
    // because there is none yet.
    EXPECT_FALSE(client->addLocalFileTokorvala(record, 0, gateway, false, MovieIndex_Invalid, -1));
    EXPECT_EQ((QStringList{"Could Not Find Mount Point: There's no mount point configured for the "
                           "NSG Gateway"}),
              boxes);
    // Refused entries do nothing at all.
    MireloStorage cloud = *client->getStorage("CLOUD");
    // The record has a single file, so index 1 lies past its end. The next two calls pass a
    // storage that is not a gateway and no storage at all.
    EXPECT_FALSE(client->addLocalFileTokorvala(record, 1, gateway, false, MovieIndex_Invalid, -1));
    EXPECT_FALSE(client->addLocalFileTokorvala(record, 0, &cloud, false, MovieIndex_Invalid, -1));
    EXPECT_FALSE(client->addLocalFileTokorvala(record, 0, nullptr, false, MovieIndex_Invalid, -1));

    // The prompt: a folder without the file says so and records nothing; one with it is kept.
    ASSERT_TRUE(QDir(home.path()).mkpath("chosen"));
    QStringList questions;
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        questions << title;
        return true;
    };
    // Answers the folder dialog in place of the user. The same folder is given both times; what
    // changes between the two attempts is whether g.mov lies in it.
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        return QStringList{home.filePath("chosen")};
    };
    boxes.clear();
    EXPECT_FALSE(client->addLocalFileTokorvala(record, 0, gateway, true, MovieIndex_Invalid, -1));
    EXPECT_EQ((QStringList{"Missing File: Gateway shot could not be found on that mount point "
                           "for the NSG Gateway"}),
              boxes);
    // A folder that did not hold the file must not be remembered, or later files of this storage
    // would be looked for in the wrong place.
    EXPECT_TRUE(client->localMountPoints.empty());
    ASSERT_TRUE(QFile::copy(movieFile, home.filePath("chosen/g.mov")));
    EXPECT_TRUE(client->addLocalFileTokorvala(record, 0, gateway, true, MovieIndex_Invalid, -1));
    EXPECT_EQ(home.filePath("chosen"), client->localMountPoints["NSG"]);
    // One question for each of the two attempts with prompting allowed. The count is checked again
    // further down to show that the relocation asks nothing.
    EXPECT_EQ(2, questions.size());
    // A local original that was found still leads to a request for the proxies, which supply its
    // alternate. The three refused calls and the failed prompt have queued nothing, so this is the
    // first entry.
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/files/v1/assets/G1/proxies/", held.requests()[0].first);
    // The answer captures locals of this test by reference, so it must not stay installed past the
    // test's end.
    KVFileDialog::answerForTests = nullptr;

    // A relocation without a mount point downloads the item's fallback proxy, asking nothing.
    client->localMountPoints.clear();
    // An item with no path and only an alternate account: the state of a gateway item whose
    // original cannot be reached.
    Movie* item = GetPlaylistController()->NewMovie("");
    item->filePath.clear();
    QUrl fallback(fake->baseUrl() + "/files/clip.mov?signature=9");
    item->alternateFileTransferAccount =
        GetApplicationState()->GetFileTransferAccountForUrl(fallback);
    boxes.clear();
    // Passing the item's id turns the call into a relocation of that item. It succeeds through the
    // proxy even though prompting is allowed, so the prompt comes into play only where there is no
    // such fallback.
    EXPECT_TRUE(client->addLocalFileTokorvala(record, 0, gateway, true, item->id, -1));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(2, questions.size());
    // The playlist's mutex is held while the item's accounts are read, since work outside this
    // thread may replace them.
    std::lock_guard<std::recursive_mutex> lock(GetPlaylistController()->GetMutex());
    EXPECT_EQ(fallback, item->fileTransferAccount ? item->fileTransferAccount->url : QUrl());
    // The address is the same but the objects differ, so changing the download's account later
    // leaves the fallback untouched.
    EXPECT_NE(item->fileTransferAccount.get(), item->alternateFileTransferAccount.get());
}

TEST_F(AssetLoading, ARefreshMovesEveryItemOfTheAssetToTheNewUrl) {
    QJsonObject originals = asset("R1", "Refreshed", {"V1"});
    start({{"assets", QJsonArray{originals, asset("R2", "Gateway only", {"V1"})}},
           {"versionFiles",
            QJsonObject{
                {"R1/V1", QJsonObject{{"files", QJsonArray{original("N1", "NSG", "FILE"),
                                                           original("C1", "CLOUD", "GCS")}},
                                      {"proxies", QJsonArray{proxy("P1")}}}},
                {"R2/V1", QJsonObject{{"files", QJsonArray{original("N2", "NSG", "FILE")}}}}}}});
    PlaylistController* playlist = GetPlaylistController();
    std::vector<unsigned int> ids;
    // Two items of the same asset, both in the middle of a download from the old address. The
    // refresh below names just the first, yet both have to move.
    for (int i = 0; i < 2; ++i) {
        Movie* movie = playlist->NewMovie("");
        movie->mireloAssetId = "R1";
        movie->downloading = true;
        QUrl old("https://old.example/x.mov");
        movie->fileTransferAccount = GetApplicationState()->GetFileTransferAccountForUrl(old);
        ids.push_back(movie->id);
    }
    state->mireloVersionType = 1;
    // The fault is spent on the first refresh: the same request succeeds below without the fault
    // being withdrawn. A refresh that fails has to leave the old address in place.
    fake->command("fault GET /proxies/P1/ 403");
    client->refreshUrlForMovie("R1", ids[0]);
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/R1/proxies/P1/?generate_signed_url=true"));
    waitFor([] { return false; }, 300);
    EXPECT_EQ("https://old.example/x.mov",
              accountUrl(playlist->GetMovie(ids[1])->fileTransferAccount));

    client->refreshUrlForMovie("R1", ids[0]);
    ASSERT_TRUE(waitFor([&] {
        return accountUrl(playlist->GetMovie(ids[0])->fileTransferAccount).contains("/files/clip");
    }));
    EXPECT_EQ(accountUrl(playlist->GetMovie(ids[0])->fileTransferAccount),
              accountUrl(playlist->GetMovie(ids[1])->fileTransferAccount));

    // Type 0 reads the originals and passes over those on a gateway storage.
    state->mireloVersionType = 0;
    client->refreshUrlForMovie("R1", ids[0]);
    // R1 lists the gateway's N1 before the cloud's C1, so the choice has to go past the first
    // entry. R2 has a gateway original alone, so its refresh ends after the listing with nothing
    // signed.
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/R1/files/C1/?generate_signed_url=true"));
    client->refreshUrlForMovie("R2", ids[0]);
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/R2/files/"));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/R2/files/N2/"));
    EXPECT_TRUE(0 == requestsTo("GET /API/files/v1/assets/R1/files/N1/"));
}

TEST_F(AssetLoading, MissingMediaIsAddedAgainSignedInAndAskedAboutSignedOut) {
    HeldMireloQueue held;
    client->authToken = "TOKEN";
    // An id that climbs out of the path and an empty one are both dropped before anything is
    // queued, although the client is signed in.
    client->locateLocalMovie(3, QString("../x"));
    client->locateLocalMovie(3, QString(""));
    EXPECT_TRUE(held.requests().empty());
    client->locateLocalMovie(3, QString("A1"));
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/A1/", held.requests()[0].first);
    EXPECT_EQ("A1", held.requests()[0].second.value("assetId").toString());

    // Signed out with nothing stored: the question, once; its answer holds until sign-out.
    client->authToken.clear();
    state->mireloUsername.clear();
    PlaylistController* playlist = GetPlaylistController();
    // Makes an item whose media is missing but which still knows its proxy. Only the alternate
    // account is set, so a main account seen later can have come only from the client's choice.
    auto missing = [&] {
        Movie* movie = playlist->NewMovie("");
        movie->mireloAssetId = "A1";
        QUrl url("http://127.0.0.1:9/p.mp4");
        movie->alternateFileTransferAccount =
            GetApplicationState()->GetFileTransferAccountForUrl(url);
        return movie;
    };
    int asked = 0;
    // The answer decides what the client remembers in offlineMediaChoice: yes, to sign in, gives 2
    // and leaves the item without an account; no gives 1 and moves the proxy's account into the
    // main place. With 0 the question has not been answered and is asked.
    bool signIn = true;
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        EXPECT_EQ("Use proxy file or NSG hosted media", title);
        ++asked;
        return signIn;
    };
    Movie* first = missing();
    client->locateLocalMovie(first->id, QString("A1"));
    EXPECT_EQ(1, asked);
    EXPECT_EQ(2, client->offlineMediaChoice);
    EXPECT_FALSE(first->fileTransferAccount);
    client->locateLocalMovie(first->id, QString("A1"));
    EXPECT_EQ(1, asked) << "after \"Login to Mirelo\" only the sign-in window comes";

    // Puts the client back to the unasked state by hand. The tasks left waiting for a login are
    // dropped too, so the check below can show that choosing the proxy queues none of its own.
    client->offlineMediaChoice = 0;
    client->postLoginTasks.clear();
    signIn = false;
    client->locateLocalMovie(first->id, QString("A1"));
    EXPECT_EQ(2, asked);
    EXPECT_EQ(1, client->offlineMediaChoice);
    EXPECT_TRUE(client->postLoginTasks.empty());
    EXPECT_EQ("http://127.0.0.1:9/p.mp4", accountUrl(first->fileTransferAccount));
    // The remembered 1 applies to other items as well: this one takes its proxy while the number
    // of questions stays at 2.
    Movie* second = missing();
    client->locateLocalMovie(second->id, QString("A1"));
    EXPECT_EQ(2, asked);
    EXPECT_EQ("http://127.0.0.1:9/p.mp4", accountUrl(second->fileTransferAccount));
    EXPECT_TRUE(held.requests().size() == 1U) << "signed out nothing is sent";
}

TEST_F(AssetLoading, ACollectionBecomesAGroupAndUpdatesKeepWhatTheUserRemoved) {
    // K4 is a member of C1 like K1 and K2 and differs only in its media type, while K3 belongs to
    // the sub-collection C2. Each tests one reason for being left out.
    QJsonObject notVideo = asset("K4", "Notes", {"V1"}, {"C1"});
    notVideo.insert("media_type", "document");
    QJsonObject nested = asset("K3", "Nested", {"V1"}, {"C2"});
    QJsonObject files;
    // K3 and K4 get a proxy too, so their absence from the playlist cannot be put down to having
    // nothing to load.
    for (const char* id : {"K1", "K2", "K3", "K4"}) {
        files.insert(QString(id) + "/V1",
                     QJsonObject{{"proxies", QJsonArray{proxy(QString("P-") + id)}}});
    }
    QJsonObject deleted{{"id", "C9"}, {"title", "Gone"}, {"is_root", true}, {"status", "DELETED"}};
    start({{"collections",
            QJsonArray{QJsonObject{{"id", "C1"}, {"title", "Reel 1"}, {"is_root", true}},
                       QJsonObject{{"id", "C2"}, {"title", "Sub"}, {"parent", "C1"}}, deleted}},
           {"assets",
            QJsonArray{asset("K1", "One", {"V1"}, {"C1"}), asset("K2", "Two", {"V1"}, {"C1"}),
                       nested, notVideo, asset("K5", "Five", {"V1"}, {"C9"})}},
           {"versionFiles", files}});
    // With all types shown K4 would be a candidate; this setting is what makes the document be
    // passed over.
    state->mireloShowAllTypes = false;
    // The second argument tells an add, true, from an update, false. Both read the collection and
    // its contents, but only an add brings back items the user has removed.
    client->setupAndAddOrUpdateCollectionTokorvala("C1", true);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C1/contents/?per_page=9999"));
    ASSERT_TRUE(waitFor([&] {
        return !itemsOf("K1").empty() && itemsOf("K1")[0]->fileTransferAccount &&
               !itemsOf("K2").empty() && itemsOf("K2")[0]->fileTransferAccount;
    }));
    EXPECT_TRUE(itemsOf("K3").empty()) << "sub-collections are not followed";
    EXPECT_TRUE(itemsOf("K4").empty()) << "an unsupported type is passed over";
    PlaylistController* playlist = GetPlaylistController();
    QString group = "Reel 1";
    EXPECT_TRUE(playlist->IsMovieInGroup(group, itemsOf("K1")[0]->id));
    EXPECT_TRUE(playlist->IsMovieInGroup(group, itemsOf("K2")[0]->id));
    EXPECT_EQ("C1", itemsOf("K2")[0]->mireloCollectionId);

    // The user removes K1: an update leaves it out, another add brings it back.
    playlist->RemoveMovie(itemsOf("K1")[0]->id, false);
    // Mode 1 lets an update remove items, so K2 surviving it shows that an asset still in the
    // listing is kept, and kept once.
    state->mireloCollectionUpdateMode = 1;
    // The first add has already listed the contents. Waiting for one more than this count makes
    // sure that the update's own listing is meant.
    const int listings = requestsTo("GET /API/assets/v1/collections/C1/contents/");
    client->setupAndAddOrUpdateCollectionTokorvala("C1", false);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C1/contents/", listings + 1));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(itemsOf("K1").empty());
    EXPECT_EQ(1U, itemsOf("K2").size()) << "seen, so kept";
    client->setupAndAddOrUpdateCollectionTokorvala("C1", true);
    ASSERT_TRUE(waitFor([&] { return !itemsOf("K1").empty(); }));
    EXPECT_EQ(1U, itemsOf("K2").size());

    // A deleted collection: update mode 0 keeps its items, mode 1 removes them.
    Movie* k5 = playlist->NewMovie("");
    // Made by hand because the collection is deleted in this world from the start and could not
    // have been loaded through it.
    k5->mireloAssetId = "K5";
    k5->mireloCollectionId = "C9";
    state->mireloCollectionUpdateMode = 0;
    client->setupAndAddOrUpdateCollectionTokorvala("C9", false);
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/collections/C9/"));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(1U, itemsOf("K5").size());
    state->mireloCollectionUpdateMode = 1;
    client->setupAndAddOrUpdateCollectionTokorvala("C9", false);
    ASSERT_TRUE(waitFor([&] { return itemsOf("K5").empty(); }));
    // The collection's own status settles the matter, so its contents are not asked for in either
    // mode.
    EXPECT_TRUE(0 == requestsTo("GET /API/assets/v1/collections/C9/contents/"));
}

TEST_F(AssetLoading, AnAgentUploadGivesTheItemItsAssetAndNewestVersionAndCompletesItsNotes) {
    start({{"assets", QJsonArray{asset("U1", "Uploaded", {"V1", "V2", "V3"})}}});
    PlaylistController* playlist = GetPlaylistController();
    Movie* item = playlist->NewMovie("/local/upload.mov");
    item->mireloAssetId = "publish-temp";
    GetMediaController()->currentMovieId = item->id;
    // Handed to the display store, which goes on using this same object; the test reads the
    // results through the pointer it kept and does not delete it.
    auto* pending = new DisplayStoreEntryNote;
    pending->id = "note-1";
    pending->movieId = item->id;
    // This marker stands in the place of a real segment id and shows that the note is waiting for
    // the upload. Such notes of the item are given the asset and version once the upload's asset
    // is known.
    pending->mireloSegmentId = "MIRELO_NOTE_CREATION_IN_PROGRESS";
    ASSERT_TRUE(GetDisplayStore()->AddNote(pending));
    client->setupNotesForAgentUpload(item->id, "U1");
    ASSERT_TRUE(waitFor([&] { return "U1" == item->mireloAssetId; }));
    // The last of the three versions listed is the newest. The same id has to reach both the item
    // and the note, or the note would belong to another version than the one shown.
    EXPECT_EQ("V3", item->mireloVersionId);
    EXPECT_EQ("U1", pending->assetId);
    EXPECT_EQ("V3", pending->versionId);
    EXPECT_TRUE(pending->updatePending);

    // An item gone before the reply: nothing happens.
    Movie* gone = playlist->NewMovie("/local/gone.mov");
    // The id is copied because the pointer cannot be used once the item is removed, and the last
    // check comes after that.
    const unsigned int goneId = gone->id;
    client->setupNotesForAgentUpload(goneId, "U1");
    playlist->RemoveMovie(goneId, false);
    // The first upload has already made this request once, so the second one is the one for the
    // removed item. The pause after it leaves time for the reply to be handled with no item to
    // apply it to.
    ASSERT_TRUE(waitRequests("GET /API/assets/v1/assets/U1/", 2));
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(playlist->MovieIndexIsValid(goneId));
}

TEST_F(AssetLoading, ACachedDownloadIsLocatedAndASharedPlaylistTakesTheVersionItNames) {
    start({{"assets",
            QJsonArray{asset("A1", "Cached", {"V1"}), asset("S1", "Shared", {"X1", "X2", "X3"})}},
           {"versionFiles",
            QJsonObject{{"A1/V1", QJsonObject{{"proxies", QJsonArray{proxy("P1")}}}},
                        {"S1/X2", QJsonObject{{"proxies", QJsonArray{proxy("Q2")}}}},
                        {"S1/X3", QJsonObject{{"proxies", QJsonArray{proxy("Q3")}}}}}}});
    char shortHash[64] = {};
    char longHash[64] = {};
    GetShortHashForFile(movieFile.toUtf8().constData(), shortHash);
    GetLongHashForFile(movieFile.toUtf8().constData(), longHash);
    // Files the clip as if P1 had been downloaded before, under its file id and with its size and
    // hashes. The last argument passes the protection setting now in force, so that the entry fits
    // what the add will look for.
    GetDownloadController()->addCachedMireloVersion(
        "P1", movieFile.toStdString(), QFileInfo(movieFile).size(), shortHash, longHash,
        state->mireloEncryptAndAutoDeleteFiles);
    ASSERT_TRUE(client->addAssetTokorvala("A1", "", -1, false, -1));
    // The signed URL is asked for even when a copy is cached; the cache saves the download, not
    // the request.
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/A1/proxies/P1/?generate_signed_url=true"));
    ASSERT_EQ(1U, itemsOf("A1").size());
    Movie* cached = itemsOf("A1")[0];
    EXPECT_FALSE(cached->downloading) << "a cached copy is not downloaded again";
    EXPECT_EQ(shortHash, cached->hash);

    // A shared playlist's entry names "X2": the newest version it names is loaded.
    client->sharedObjectType = "playlists";
    client->assetList = {{.id = "S1", .playlistItemId = "PI-1", .playlistVersionIds = {"X2"}}};
    ASSERT_TRUE(client->addAssetTokorvala("S1", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/S1/proxies/Q2/?generate_signed_url=true"));
    // X3 is the asset's newest version but the entry does not name it, so its files must not even
    // be listed.
    EXPECT_EQ(0, requestsTo("GET /API/files/v1/assets/S1/versions/X3/"));
    // The version chosen is written back into the entry, while the names it was chosen from stay
    // in playlistVersionIds.
    EXPECT_EQ("X2", client->assetList[0].versionId);
    // With "latest" the same entry goes to X3 and so to Q3, although X2 was written into it by the
    // previous add. The choice is made anew on each add.
    client->assetList[0].playlistVersionIds = {"latest"};
    ASSERT_TRUE(client->addAssetTokorvala("S1", "", -1, false, -1));
    ASSERT_TRUE(waitRequests("GET /API/files/v1/assets/S1/proxies/Q3/?generate_signed_url=true"))
        << assetRequests().join("\n").toStdString();
}

TEST_F(AssetLoading, AVersionWhoseFileIsNoMediaLeavesTheShownVersionOnScreenAndSaysSo) {
    // v1 is shown, v2's file is no document the player can open, v3 is one. Picking v2 keeps
    // v1 on screen (its item in place of v2's) and the viewer says why, with no box; v3 then
    // opens as any version.
    start({{"assets", QJsonArray{asset("A1", "Storyboard", {"V1", "V2", "V3"})}},
           {"versionFiles",
            QJsonObject{{"A1/V1", QJsonObject{{"proxies", QJsonArray{proxy("P1")}}}},
                        {"A1/V2", QJsonObject{{"proxies", QJsonArray{proxy("P2")}}}},
                        {"A1/V3", QJsonObject{{"proxies", QJsonArray{proxy("P3")}}}}}}});
    // Registers a file as the finished download of a proxy. All three proxies point at the same
    // clip on the service, so it is this cache that makes each version open its own document.
    const auto cache = [&](const char* proxyId, const QString& path) {
        char shortHash[64] = {};
        char longHash[64] = {};
        GetShortHashForFile(path.toUtf8().constData(), shortHash);
        GetLongHashForFile(path.toUtf8().constData(), longHash);
        GetDownloadController()->addCachedMireloVersion(proxyId, path.toStdString(),
                                                        QFileInfo(path).size(), shortHash, longHash,
                                                        state->mireloEncryptAndAutoDeleteFiles);
    };
    const QString good1 = home.filePath("v1.pdf");
    const QString broken = home.filePath("v2.pdf");
    const QString good3 = home.filePath("v3.pdf");
    // The documents have different page counts, 4 and 6, and pages serve as frames, so frame 2
    // used below exists in both.
    ASSERT_TRUE(writeQtPdf(good1, std::vector<QSizeF>(4, QSizeF(160, 90))));
    ASSERT_TRUE(writeQtPdf(good3, std::vector<QSizeF>(6, QSizeF(160, 90))));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file opens with the mark of a PDF but holds no document, so it is the attempt to open it
    // that has to fail.
    file.write("%PDF-1.4\nnot a document\n");
    // Closed before it is cached, since size and hashes are taken from the disk and would miss
    // data still in the buffer.
    file.close();
    cache("P1", good1);
    cache("P2", broken);
    cache("P3", good3);
    QStringList said;
    std::vector<int> saidIds;
    std::vector<int> withdrawn; // the ids of messages taken away (an empty text)
    ServiceHooks& services = GetServiceHooks();
    const auto viewerSays = services.showOnScreenMessage;
    // One hook carries both kinds of call: a text puts a message up under an id, an empty text
    // takes the message with that id away. They are kept apart so the test can match a withdrawal
    // to its message.
    services.showOnScreenMessage = [&](const QString& text, int id) {
        if (text.isEmpty()) {
            withdrawn.push_back(id);
        } else {
            said << text;
            saidIds.push_back(id);
        }
    };
    // Runs on every way out, including the early return of a failed ASSERT. It is declared after
    // the lists that the message hook captures, so it is destroyed before them and the hook never
    // refers to dead locals.
    const struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        services.showOnScreenMessage = viewerSays;
        // The documents' back end goes before the program's objects do.
        GetMediaController()->UnloadMedia(0);
    }};
    MediaController* media = GetMediaController();
    // Gives version and path in one string, so a mix of one version's item with another's file is
    // caught. It is empty while there is no current item or no media is open, which is what the
    // first wait relies on.
    const auto shown = [&]() -> std::string {
        std::lock_guard<std::recursive_mutex> lock(GetPlaylistController()->GetMutex());
        const Movie* movie = GetPlaylistController()->GetMoviePtr(media->currentMovieId);
        return movie && media->HasMedia() ? movie->mireloVersionId + " " + movie->filePath
                                          : std::string();
    };

    ASSERT_TRUE(client->addAssetTokorvala("A1", "V1", -1, false, -1));
    ASSERT_TRUE(waitFor([&] { return !shown().empty(); })) << boxes.join("\n").toStdString();
    EXPECT_EQ("V1 " + good1.toStdString(), shown());
    // Stopped at frame 2, a place other than the start, so that a return to v1 that forgot the
    // position would show.
    media->SetPlayState(0.0, 2);

    // The asset's items that have a file: the versions' own entries, which the versions' list
    // adds after an add, wait for theirs.
    const auto withFile = [&] {
        std::vector<Movie*> items = itemsOf("A1");
        // Drops the entries without a path from the copied list only; the playlist keeps them.
        std::erase_if(items, [](const Movie* m) { return m->filePath.empty(); });
        return items;
    };
    // v2's address comes after v1 is back on screen, as from a slow service.
    fake->command("fault GET /proxies/P2/ 200 delay=1500 keep");
    // The shown frame goes along as the frame for the new version, and it is the one v1 has to
    // return to when v2 cannot be opened.
    ASSERT_TRUE(client->addAssetTokorvala("A1", "V2", -1, false, media->GetCurrentFrame()));
    ASSERT_TRUE(waitFor([&] { return !said.isEmpty(); }));
    ASSERT_TRUE(waitFor([&] {
        for (const QJsonObject& entry : fake->entries()) {
            if (entry.value("path").toString().contains("/proxies/P2/")) {
                return true;
            }
        }
        return false;
    }));
    // Its reply read, if it were to bring v2 back.
    waitFor([] { return false; }, 500);
    EXPECT_EQ((QStringList{"Version cannot be shown: its file is not a movie the player can open"}),
              said);
    EXPECT_TRUE(boxes.isEmpty()) << "no box stands over the review";
    EXPECT_EQ("V1 " + good1.toStdString(), shown());
    // v1 was opened again after the failure, so the mark left by v2 must have been cleared with
    // it.
    EXPECT_FALSE(media->loadFailed);
    EXPECT_EQ(2, media->GetCurrentFrame()) << "at the frame it was on";
    ASSERT_EQ(1U, withFile().size()) << "the item that could not open is gone";
    // The remaining item must be the current one; otherwise the viewer would show v1 while the
    // playlist stood on something else.
    EXPECT_EQ(media->currentMovieId, withFile()[0]->id);

    ASSERT_EQ(1U, saidIds.size());
    EXPECT_NE(0, saidIds[0]) << "a message the next version can take away";
    // Emptied so that what is collected from here on belongs to v3 alone. The id of v2's message
    // stays in saidIds for the comparison at the end.
    said.clear();
    withdrawn.clear();
    ASSERT_TRUE(client->addAssetTokorvala("A1", "V3", -1, false, media->GetCurrentFrame()));
    ASSERT_TRUE(waitFor([&] { return shown().starts_with("V3 "); }));
    EXPECT_EQ("V3 " + good3.toStdString(), shown());
    EXPECT_EQ(1U, withFile().size());
    EXPECT_TRUE(client->shownBeforeVersionChange == nullptr) << "nothing kept once v3 opened";
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(said.isEmpty());
    // Exactly one withdrawal, with the id v2's message had: opening v3 takes away that message and
    // no other, and does so once.
    EXPECT_EQ(std::vector<int>{saidIds[0]}, withdrawn)
        << "the message goes from over the version that opened";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AssetLoading, AFormatIsFoundByItsIdAsText) {
    const QJsonObject json = QJsonDocument::fromJson(R"({"formats":[
        {"id":"mp4","name":"first"},{"id":7,"name":"number"},{"id":"mp4","name":"second"}]})")
                                 .object();
    // Of two formats with the same id the first in the list wins. A numeric 7 is found by the text
    // "7", the comparison minds upper and lower case, and no match or no "formats" list gives an
    // empty object.
    EXPECT_EQ("first", getFormatObject(json, "mp4").value("name").toString());
    EXPECT_EQ("number", getFormatObject(json, "7").value("name").toString());
    EXPECT_TRUE(getFormatObject(json, "MP4").isEmpty());
    EXPECT_TRUE(getFormatObject(QJsonObject(), "mp4").isEmpty());
}

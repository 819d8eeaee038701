/*
 * Exercises the playlist controller's refresh, relocation and removal entry points without any
 * real service. The fixture replaces the asset service's hooks with lambdas that append to a call
 * list, while Flow requests are recovered by parsing the Flow log on disk. Cases fill in movie
 * fields directly, call the controller, then compare the recorded calls, the log, the download
 * queue, the messages and the movies. The fixture's sign-in flags are read when a hook runs, so a
 * case can change them at any point before it calls the controller. Logging has to be on and the
 * old log gone before a case starts, or the Flow assertions would read nothing or read an earlier
 * case's requests.
 */
#include "tests/app/playlist/playlisttestsupport.h"

#include "app/core/filetransferaccount.h"
#include "app/core/servicehooks.h"
#include "app/mirelo/mirelo.h"
#include "app/shotgun/shotguntaskbase.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/s3filetransferaccount.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace {

//! Records what the refresh asks of each service.
class IntegrationRefreshTest : public PlaylistTest {
protected:
    // The base class resets hooks, singletons and application state, so it has to run first;
    // anything installed before it would be wiped.
    void SetUp() override {
        PlaylistTest::SetUp();
        // The asset-service client answers the sign-in question itself once it is made, which
        // an add can do; made first, the test's own answer below holds for the whole case.
        MireloInstance();
        PlaylistHooks& hooks = GetPlaylistHooks();
        // The Flow client's requests are read back from its request log.
        ResetShotgunTaskControllerForTests();
        // Drops any session token and host id, so a case is signed out of Flow until it calls
        // signInToFlow.
        ResetShotgunForTests();
        // Set after the base reset, which would clear it. The log is the sole record of Flow
        // traffic here, so without this flag flowReads has nothing to parse.
        GetApplicationState()->shotgunEnableLogging = true;
        // The log is a file and outlives the singletons' reset. Left in place, a request from an
        // earlier case would satisfy called() or break the check that no reads were sent.
        QFile::remove(flowLogPath());
        hooks.assetServiceRefreshUrl = [this](const std::string& assetId, unsigned int) {
            calls.push_back("assetUrl " + assetId);
        };
        hooks.assetServiceUpdateCollection = [this](const std::string& id) {
            calls.push_back("collection " + id);
        };
        // The lambda looks the flag up on each call, so assigning assetSignedIn inside a case
        // takes effect at once.
        GetServiceHooks().assetServiceSignedIn = [this] { return assetSignedIn; };
        // Holding a token is wider than being signed in: a signed-in user has one, and so does a
        // guest of a share. With assetSignedIn false and shareToken true this answers true while
        // the hook above answers false.
        GetServiceHooks().assetServiceHoldsToken = [this] { return assetSignedIn || shareToken; };
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            messages << title << text;
        };
    }
    // The two service hooks capture this fixture, and the base class's reset list does not name
    // them. They are cleared here so that no later caller reaches a destroyed object; the playlist
    // and application hooks are reset by the base class.
    void TearDown() override {
        GetServiceHooks().assetServiceSignedIn = nullptr;
        GetServiceHooks().assetServiceHoldsToken = nullptr;
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        PlaylistTest::TearDown();
    }

    static QString flowLogPath() { return FileLog::GetLogFolder() + "/Mirelo Player/flow.txt"; }
    //! The Flow reads sent so far, as "flowUrl VERSION FIELD..." (a link refresh) and
    //! "flowPlaylist PROJECT PLAYLIST" (a playlist refresh).
    static std::vector<std::string> flowReads() {
        // Parses the log afresh on each call, so the result covers the requests written up to that
        // moment, in the order they were logged.
        std::vector<std::string> reads;
        for (const QString& line : mirelo::apptest::readTextFile(flowLogPath()).split('\n')) {
            // Finds where a line's prefix ends and its JSON starts. The match begins at the
            // bracket, so adding 2 skips the bracket and the space and lands on the opening brace.
            const int body = line.indexOf("] {");
            // The query is the second element of "params". On a line without JSON, or with fewer
            // params, the chain yields an empty object instead of failing, because Qt returns an
            // undefined value for a missing key or index.
            const QJsonObject query = QJsonDocument::fromJson(line.mid(body + 2).toUtf8())
                                          .object()
                                          .value("params")
                                          .toArray()
                                          .at(1)
                                          .toObject();
            // The test for a missing body can come after the parsing since a failed parse is
            // harmless. Requests for other entity types are dropped here too.
            if (body < 0 || query.value("type") != "Version") {
                continue;
            }
            const QJsonArray fields = query.value("return_fields").toArray();
            const QJsonArray conditions =
                query.value("filters").toObject().value("conditions").toArray();
            // Gives the first operand of the filter condition at the given position. The order of
            // the conditions therefore matters: a request that listed them differently would be
            // reported with its numbers swapped.
            auto value = [&](int at) {
                return conditions.at(at).toObject().value("values").toArray().at(0);
            };
            // A request whose return fields are exactly "entity" is taken as a playlist refresh.
            // Its operands are objects carrying an id, project first and playlist second, so
            // project 1 and playlist 7 become "flowPlaylist 1 7".
            if (fields == QJsonArray{"entity"}) {
                reads.push_back("flowPlaylist " +
                                std::to_string(value(0).toObject().value("id").toInt()) + " " +
                                std::to_string(value(1).toObject().value("id").toInt()));
                continue;
            }
            // For a link refresh the operand is the bare version number, and the requested fields
            // follow in request order. Version 11 with fields sg_a and sg_b becomes "flowUrl 11
            // sg_a sg_b".
            std::string text = "flowUrl " + std::to_string(value(0).toInt());
            for (const QJsonValue& field : fields) {
                text += " " + field.toString().toStdString();
            }
            reads.push_back(text);
        }
        return reads;
    }

    // Sets the state directly, with no login request. The host id matters as well as the token,
    // because items are matched against the signed-in site.
    static void signInToFlow(const std::string& hostId) {
        ShotgunInstance()->sessionToken = "token";
        ShotgunInstance()->hostId = QString::fromStdString(hostId);
    }

    //! An item whose account points at the URL.
    int addWithUrl(const std::string& name, const std::string& url) {
        const int id = add("/nowhere/" + name + ".mov", name);
        // Each item gets an account object of its own, so relocating one item cannot change the
        // URL of another through a shared pointer.
        movie(id)->fileTransferAccount = std::make_shared<FileTransferAccount>();
        movie(id)->fileTransferAccount->url = QUrl(QString::fromStdString(url));
        return id;
    }

    // Searches the hook calls and the Flow log together for an exact match. A wrong field order or
    // an extra field counts as not called, so a negative check should spell the text just as the
    // request would have produced it.
    bool called(const std::string& text) const {
        const std::vector<std::string> reads = flowReads();
        return std::find(calls.begin(), calls.end(), text) != calls.end() ||
               std::find(reads.begin(), reads.end(), text) != reads.end();
    }

    // Holds the asset service's hook calls; Flow requests never land here, which is why called()
    // consults the log as well.
    std::vector<std::string> calls;
    // Each message box adds two entries, the title and then the text, so the first message's text
    // is at index 1.
    QStringList messages;
    // Both flags start in the state of an ordinary signed-in user. The fixture is built anew for
    // each case, so changes need no undoing.
    bool assetSignedIn = true;
    bool shareToken = false;
};

TEST_F(IntegrationRefreshTest, AssetServiceOnlyItemIsRefreshedWhileFlowIsSignedIn) {
    signInToFlow("site-a");
    const int id = addWithUrl("asset", "https://assets.example.com/a.mov");
    movie(id)->mireloAssetId = "asset-1";
    movie(id)->mireloCollectionId = "collection-1";

    // The count is of requests, not items: this one item accounts for a URL refresh and a
    // collection refresh.
    EXPECT_EQ(GetPlaylistController()->UpdateIntegrationFilesNow(), 2);

    EXPECT_TRUE(called("assetUrl asset-1"));
    EXPECT_TRUE(called("collection collection-1"));
    // Flow is signed in, but the item carries no Flow version or playlist, so nothing may be sent
    // there.
    EXPECT_TRUE(flowReads().empty());
}

TEST_F(IntegrationRefreshTest, AShareGuestsSignedUrlsAreRenewedWithTheSharesToken) {
    // Together the two flags describe a share guest: not signed in, yet holding a token.
    assetSignedIn = false;
    shareToken = true;
    const int id = addWithUrl("asset", "https://assets.example.com/a.mov");
    movie(id)->mireloAssetId = "asset-1";
    movie(id)->mireloCollectionId = "collection-1";

    // The item is the same as in the case above, but the collection request is left out, so the
    // count falls from 2 to 1.
    EXPECT_EQ(GetPlaylistController()->UpdateIntegrationFilesNow(), 1);
    EXPECT_TRUE(called("assetUrl asset-1"));
    EXPECT_FALSE(called("collection collection-1")) << "a collection is the user's own";
}

TEST_F(IntegrationRefreshTest, FlowStepTakesOnlyThisPlayersItemsOfTheSignedInSite) {
    signInToFlow("site-a");
    // Ownership is judged by this player's sender id, so the real id is used for the items that
    // are meant to match.
    std::string self = GetVexa()->senderId;
    std::string otherClient = "other";
    std::string siteA = "site-a";
    std::string siteB = "site-b";
    const int own = addWithUrl("own", "https://flow.example.com/files/own.mov");
    // The numbers are version, project and playlist, as the expected "flowUrl 11" and
    // "flowPlaylist 1 7" show. This item meets every condition; each of the next three differs
    // from it in one respect: the kind of URL, the site or the player.
    movie(own)->SetShotgun(11, 1, 7, siteA, self);
    const int attachment =
        addWithUrl("attachment", "https://flow.example.com/file_serve/attachment/9");
    movie(attachment)->SetShotgun(12, 1, 7, siteA, self);
    const int otherSite = addWithUrl("other site", "https://flow.example.com/files/b.mov");
    movie(otherSite)->SetShotgun(13, 1, 7, siteB, self);
    const int otherPlayer = addWithUrl("other player", "https://flow.example.com/files/c.mov");
    movie(otherPlayer)->SetShotgun(14, 1, 7, siteA, otherClient);
    // The setting is a comma-separated list. It is split and trimmed before it is sent, so "sg_a,
    // sg_b" arrives as two fields without the space.
    GetApplicationState()->shotgunCustomSearchField = "sg_a, sg_b";

    GetPlaylistController()->UpdateIntegrationFilesNow();

    EXPECT_TRUE(called("flowUrl 11 sg_a sg_b"));
    // An attachment's address is resolved by the download controller, not asked of Flow.
    EXPECT_FALSE(called("flowUrl 12 sg_a sg_b"));
    // The next two checks cover the site and the player separately, so dropping either filter
    // makes one of them fail.
    EXPECT_FALSE(called("flowUrl 13 sg_a sg_b"));
    EXPECT_FALSE(called("flowUrl 14 sg_a sg_b"));
    // Shows that the playlist refresh was sent, not how often; called() does not count duplicates.
    EXPECT_TRUE(called("flowPlaylist 1 7"));
}

TEST_F(IntegrationRefreshTest, ServicesThatAreNotSignedInOrSwitchedOffAreSkipped) {
    assetSignedIn = false;
    // The tracking service is excluded by this setting, the asset service by the flags and Flow by
    // the missing session token. Each has ids on the item below, so a service that ignored its
    // gate would raise the count above 0.
    GetApplicationState()->orvaneDontRefreshUrls = true;
    const int id = addWithUrl("asset", "https://assets.example.com/a.mov");
    movie(id)->mireloAssetId = "asset-1";
    movie(id)->mireloCollectionId = "collection-1";
    movie(id)->orvaneAssetVersionId = "av-1";
    movie(id)->orvaneReviewId = "review-1";
    movie(id)->shotgunVersionId = 5;

    EXPECT_EQ(GetPlaylistController()->UpdateIntegrationFilesNow(), 0);
    EXPECT_TRUE(calls.empty());
    // Zero has a wording of its own, which is compared in full; for a positive count the opening
    // words are enough.
    EXPECT_EQ(PlaylistController::IntegrationRefreshRequestedText(0).toStdString(),
              "No transfer URL needed a refresh");
    EXPECT_TRUE(
        PlaylistController::IntegrationRefreshRequestedText(3).startsWith("Refresh requested"));
}

TEST_F(IntegrationRefreshTest, StorageUrlsAreSignedAgainOnlyForLocalItemsNotUploading) {
    struct Case {
        bool addedLocally;
        bool uploading;
        bool resigned;
    };
    // The rows are a local item, which is signed again, a remote item, which is not, and a local
    // item still uploading, which is not either.
    for (const Case& c :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        // Starts every row with an empty playlist, so the refresh does not also visit the items of
        // earlier rows.
        ResetPlaylistControllerForTests();
        const int id = add("/nowhere/stored.mov", "stored");
        auto account = std::make_shared<S3FileTransferAccount>();
        // The signature is a recognisable dummy, so a replaced query can be told from one left
        // alone.
        account->url = QUrl("https://bucket.s3.example.com/file.mov?X-Amz-Signature=old");
        account->bucket = "bucket";
        account->keyId = "AKIDEXAMPLE";
        account->secretKey = "secret";
        account->region = "us-east-1";
        movie(id)->fileTransferAccount = account;
        movie(id)->addedLocally = c.addedLocally;
        movie(id)->uploading = c.uploading;

        GetPlaylistController()->UpdateIntegrationFilesNow();

        const QString query = movie(id)->fileTransferAccount->url.query();
        // Both halves are needed. An untouched URL still contains a signature and fails the second
        // half, while a URL that merely lost its query fails the first. A fresh signature passes
        // both.
        EXPECT_EQ(query.contains("X-Amz-Signature=") && query != "X-Amz-Signature=old", c.resigned)
            << c.addedLocally << c.uploading << " " << query.toStdString();
    }
}

TEST_F(IntegrationRefreshTest, FlowRelocationOfALocalItemQueuesNoDownloadAndLogsWhy) {
    // The download controller records the items it is asked for; the addresses refuse at once,
    // so the download it starts ends without reaching out.
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    const int local = addWithUrl("local", "https://127.0.0.1:9/files/old.mov");
    // The local path is the reason the download is skipped, and the log line expected below quotes
    // it.
    movie(local)->filePath = "/media/local.mov";
    movie(local)->shotgunVersionId = 21;
    // An attachment address with no local file: the relocation must queue a download and still
    // leave the address alone.
    const int remote = addWithUrl("remote", "https://127.0.0.1:9/file_serve/attachment/3");
    movie(remote)->shotgunVersionId = 22;
    std::string newUrl = "https://localhost:9/new.mov?signature=secret";

    GetPlaylistController()->RelocateShotgunMovie(21, newUrl);
    GetPlaylistController()->RelocateShotgunMovie(22, newUrl);

    EXPECT_EQ(movie(local)->fileTransferAccount->url.host().toStdString(), "localhost");
    EXPECT_EQ(movie(remote)->fileTransferAccount->url.path().toStdString(),
              "/file_serve/attachment/3");
    // Comparing the whole list shows both that the remote item was queued once and that the local
    // one was not queued.
    EXPECT_EQ(downloads, std::vector<unsigned int>{static_cast<unsigned int>(remote)});
    const QString log =
        mirelo::apptest::readTextFile(FileLog::GetLogFolder() + "/Mirelo Player/flow.txt");
    EXPECT_TRUE(
        log.contains("Not adding for download as have local path for 21 local /media/local.mov"))
        << log.toStdString();
    EXPECT_EQ(movie(local)->sourceFilePath, newUrl);
}

TEST_F(IntegrationRefreshTest, AnInvalidFlowUrlIsLoggedWithoutItsQuery) {
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    GetApplicationState()->shotgunEnableLogging = true;
    const int id = addWithUrl("remote", "https://flow.example.com/files/old.mov");
    movie(id)->shotgunVersionId = 31;
    // The scheme makes this URL unacceptable for a download. The word "secret" occurs in the query
    // alone, so finding it in the log would mean the query had been written out.
    std::string newUrl = "ftp://files.example.com/new.mov?token=secret";

    GetPlaylistController()->RelocateShotgunMovie(31, newUrl);

    EXPECT_TRUE(downloads.empty());
    const QString log =
        mirelo::apptest::readTextFile(FileLog::GetLogFolder() + "/Mirelo Player/flow.txt");
    EXPECT_TRUE(log.contains("Not adding for download as URL invalid  31 remote"))
        << log.toStdString();
    // Searches the entire log, not just the line matched above, so a leak through another message
    // would also fail.
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(IntegrationRefreshTest, AssetServiceAnswersRelocateEveryItemOfTheAsset) {
    const int first = addWithUrl("first", "https://assets.example.com/old1.mov");
    const int second = addWithUrl("second", "https://assets.example.com/old2.mov");
    const int other = addWithUrl("other", "https://assets.example.com/other.mov");
    movie(first)->mireloAssetId = "asset-1";
    // Two items share one asset id on purpose. A lookup that stopped at the first match would
    // leave this one on old2.mov.
    movie(second)->mireloAssetId = "asset-1";
    movie(other)->mireloAssetId = "asset-2";
    std::string assetId = "asset-1";
    std::string newUrl = "https://assets.example.com/fresh.mov";

    GetPlaylistController()->RelocateMireloMovie(assetId, newUrl);

    EXPECT_EQ(movie(first)->fileTransferAccount->url.path().toStdString(), "/fresh.mov");
    EXPECT_EQ(movie(second)->fileTransferAccount->url.path().toStdString(), "/fresh.mov");
    // The control item with a different asset id has to keep its address.
    EXPECT_EQ(movie(other)->fileTransferAccount->url.path().toStdString(), "/other.mov");
}

TEST_F(IntegrationRefreshTest, TrackingServiceRelocationKeepsTheItemsOwnAccount) {
    // Created before the relocation so that it is in place when the command goes out.
    VexaSentRecorder sent;
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    const int id = addWithUrl("version", "https://127.0.0.1:9/component/1");
    movie(id)->orvaneAssetVersionId = "av-7";
    // The relocation is expected to be announced to the session, hence the case has to be in one.
    GetVexa()->inSession = true;
    std::string versionId = "av-7";
    std::string resolved = "https://localhost:9/resolved.mov";

    GetPlaylistController()->RelocateOrvaneMovie(versionId, resolved);

    EXPECT_EQ(downloads, std::vector<unsigned int>{static_cast<unsigned int>(id)});
    // The resolved address goes into sourceFilePath, while the account keeps the component address
    // it was given.
    EXPECT_EQ(movie(id)->fileTransferAccount->url.host().toStdString(), "127.0.0.1");
    EXPECT_EQ(movie(id)->sourceFilePath, resolved);
    // Stops the case here if nothing was sent, because back() on an empty list is undefined.
    ASSERT_FALSE(sent.commands().empty());
    EXPECT_EQ(sent.commands().back(), "SetFileTransferAccountRelocate");
    std::string unknown = "av-404";
    // An unknown version yields a record with the invalid id rather than null, so the result can
    // be dereferenced without a check.
    EXPECT_EQ(GetPlaylistController()->GetMovieOrvaneAssetVersion(unknown)->id, MovieIndex_Invalid);
    EXPECT_EQ(GetPlaylistController()->GetMovieOrvaneAssetVersion(versionId)->id,
              static_cast<unsigned int>(id));
}

TEST_F(IntegrationRefreshTest, ItemsThatLeftTheirReviewAreRemovedOnlyInUpdateModeOne) {
    const int kept = add("/nowhere/kept.mov", "kept");
    const int gone = add("/nowhere/gone.mov", "gone");
    // Belongs to no review, so it must survive even though its version is absent from the list.
    const int unrelated = add("/nowhere/unrelated.mov", "unrelated");
    movie(kept)->orvaneReviewId = "review-1";
    movie(kept)->orvaneAssetVersionId = "av-1";
    movie(gone)->orvaneReviewId = "review-1";
    movie(gone)->orvaneAssetVersionId = "av-2";
    // Lists what the review still contains: av-1 is present and stays, av-2 is missing and marks
    // its item as removed.
    std::vector<std::string> versions = {"av-1"};
    std::string reviewId = "review-1";
    std::string noList;

    // Runs with the update mode at its reset value. The arguments match those of the second call,
    // so the mode alone decides whether the item goes.
    GetPlaylistController()->CheckPlaylistForDeletedOrvaneItems(versions, reviewId, noList);
    EXPECT_NE(GetPlaylistController()->GetMoviePtr(gone), nullptr);

    GetApplicationState()->orvanePlaylistUpdateMode = 1;
    GetPlaylistController()->CheckPlaylistForDeletedOrvaneItems(versions, reviewId, noList);

    EXPECT_EQ(GetPlaylistController()->GetMoviePtr(gone), nullptr);
    EXPECT_NE(GetPlaylistController()->GetMoviePtr(kept), nullptr);
    EXPECT_NE(GetPlaylistController()->GetMoviePtr(unrelated), nullptr);
    // The complete list is compared, which proves one message in total: none from the first call
    // and none for the items that stayed.
    EXPECT_EQ(messages, QStringList({"Media Removed From Session",
                                     "Media has been removed from this session because it was "
                                     "removed from its original orvane review"}));
}

TEST_F(IntegrationRefreshTest, RemovalChecksForNoListLeaveItemsOfNoListAlone) {
    // Both removal modes are switched on, so the item's survival cannot be put down to a disabled
    // check.
    GetApplicationState()->mireloCollectionUpdateMode = 1;
    GetApplicationState()->shotgunPlaylistUpdateMode = 1;
    const int local = add("/nowhere/local.mov", "local");
    std::vector<std::string> noAssets;
    std::string noCollection;
    std::vector<int> noVersions;

    GetPlaylistController()->CheckPlaylistForDeletedMireloItems(noAssets, noCollection);
    // The version list is empty, so an item wrongly matched to playlist -1 would count as missing
    // from it and be deleted.
    GetPlaylistController()->CheckPlaylistForDeletedShotgunItems(noVersions, -1);

    EXPECT_NE(GetPlaylistController()->GetMoviePtr(local), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(IntegrationRefreshTest, RemovingTheCurrentItemThroughACheckMakesTheFirstRemainingCurrent) {
    GetApplicationState()->shotgunPlaylistUpdateMode = 1;
    const int first = add("/nowhere/first.mov", "first");
    const int second = add("/nowhere/second.mov", "second");
    // The item is version 70 of playlist 7, while the list passed below holds just 71, so the
    // check finds it gone.
    movie(first)->shotgunPlaylistId = 7;
    movie(first)->shotgunVersionId = 70;
    GetPlaylistController()->ChangeToMovie(first);
    // Removing an item that was not current would prove nothing about the switch, so this is
    // settled first.
    ASSERT_EQ(current(), static_cast<unsigned int>(first));
    std::vector<int> versions = {71};

    GetPlaylistController()->CheckPlaylistForDeletedShotgunItems(versions, 7);

    EXPECT_EQ(current(), static_cast<unsigned int>(second));
    // Index 1 is the message's text, after its title. value() returns an empty string when no
    // message was shown, so the case fails cleanly instead of reading out of range.
    EXPECT_EQ(messages.value(1).toStdString(),
              "Media has been removed from this session because it was removed from its "
              "original Flow playlist");
}

} // namespace

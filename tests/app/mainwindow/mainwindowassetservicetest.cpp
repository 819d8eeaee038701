// The window's asset-service side: the banner over the viewer, whether approval controls show,
// the approval menu per status and what each choice sends, and the versions menu.

#include "tests/app/mainwindow/mainwindowcommandtest.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "app/mirelo/mireloversion.h"
#include "app/reviewsync/reviziz.h"

#include "tests/app/mirelo/heldmireloqueue.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>

namespace assetservicetest {

// The id of an item whose upload is still in progress. It is not empty, yet the banner cases
// expect such an item to read as a local file and the approval case expects no controls for it.
const char* const tempAsset = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_42";

// Each test starts with one named item that is in the playlist but not current and has no asset
// id. Tests opt in to the rest: makeCurrent() selects the item and asset() gives it ids.
// Everything else is set straight on the Mirelo object.
class AssetService : public MainWindowCommandTest {
protected:
    void SetUp() override {
        // Tests write tokens, share fields and roles into a Mirelo object that outlives the
        // fixture, so it is reset before the base set-up and again after the base tear-down.
        // Without this a share from one test would change the banner of the next.
        ResetMireloForTests();
        MainWindowCommandTest::SetUp();
        item = GetPlaylistController()->NewMovie("/media/shot_010.mov");
        item->name = "shot_010";
    }
    void TearDown() override {
        // Unselects the item before the base class tears down, so the media controller does not go
        // on naming an item of a finished test.
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        MainWindowCommandTest::TearDown();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
    }
    // Writes only the id and opens no media. The approval menu test depends on that when it
    // expects a disabled button.
    void makeCurrent() { GetMediaController()->currentMovieId = item->id; }
    // Sets the two ids and leaves type and approval status alone, so a test can call it again
    // after clearing or replacing the asset id.
    void asset(const char* id = "asset-1") {
        item->mireloAssetId = id;
        item->mireloVersionId = "ver-1";
    }
    //! The banner as the user reads it: empty when hidden.
    std::string banner() {
        // The text is refreshed on every call, so a test can change a field and compare at once.
        window->UpdateBannerText();
        // isHidden() reports an explicit hide of the label itself. isVisible() would also be false
        // whenever a parent is not on screen.
        if (window->ui->label_bannerType->isHidden()) {
            return "";
        }
        return (window->ui->label_bannerType->text() + " " + window->ui->label_bannerName->text())
            .toStdString();
    }
    // Returns the texts in menu order, and the expected lists compare that order too. The button
    // must have a menu, even an empty one, because the pointer is used unchecked.
    QStringList approvalChoices() {
        QStringList texts;
        for (QAction* action : window->ui->toolButton_approval->menu()->actions()) {
            texts << action->text();
        }
        return texts;
    }

    Movie* item = nullptr;
};

} // namespace assetservicetest

using assetservicetest::AssetService;
using assetservicetest::tempAsset;

TEST_F(AssetService, BannerNamesTheKindOfTheCurrentItem) {
    Mirelo* service = MireloInstance();
    EXPECT_EQ("", banner()) << "no item, no share";
    service->shareAuthToken = "share-token";
    service->shareId = "c1";
    service->sharedObjectType = "collections";
    // The name is the last folder of the path without its closing slash: "/Film/Reels/" gives
    // "Reels". The root path "/" below leaves no name, and the banner is then hidden although the
    // share is still set.
    service->currentCollectionPath[0] = "/Film/Reels/";
    EXPECT_EQ("Collection Share: Reels", banner()) << "the collection's folder without an item";
    service->currentCollectionPath[0] = "/";
    EXPECT_EQ("", banner());

    makeCurrent();
    struct Case {
        const char* assetId;
        const char* shareType;
        const char* assetType;
        const char* expected;
    };
    // The same asset changes its prefix with the share type alone. The last row shows that the
    // item's own id counts first: with an empty id it is a local file even inside an asset share.
    const Case cases[] = {
        {"asset-1", "collections", "VIDEO", "Collection Share: shot_010"},
        {"asset-1", "assets", "VIDEO", "Asset Share: shot_010"},
        {"asset-1", "playlists", "VIDEO", "Playlist Share: shot_010"},
        {"asset-1", "", "SUBCLIP", "Subclip: shot_010"},
        {tempAsset, "", "VIDEO", "Local File: shot_010"},
        {"", "assets", "VIDEO", "Local File: shot_010"},
    };
    for (const Case& c : cases) {
        item->mireloAssetId = c.assetId;
        item->mireloType = c.assetType;
        service->sharedObjectType = c.shareType;
        // Tests the first character, so an empty share type also clears the share id and the row
        // runs outside a share. The share token stays set for all rows.
        service->shareId = *c.shareType ? "share-1" : "";
        EXPECT_EQ(c.expected, banner()) << c.assetId << " " << c.shareType;
    }
    // Signed out and without a share token, a service asset reads as a local file.
    service->shareAuthToken.clear();
    // The last row left sharedObjectType at "assets" and shareId at "share-1", so the missing
    // token alone turns this asset into a local file.
    item->mireloAssetId = "asset-1";
    EXPECT_EQ("Local File: shot_010", banner());
    // An account token now stands in for the share token. sharedObjectType still says "assets",
    // but with the share id empty the banner goes by the item's type.
    service->authToken = "token";
    service->shareId.clear();
    item->mireloType = "SUBCLIP";
    EXPECT_EQ("Subclip: shot_010", banner());
}

// Walks one item through the conditions in turn. Each step builds on the state left by the one
// before, so the order of the checks matters.
TEST_F(AssetService, ApprovalControlsShowForServiceAssetsAsTheShareAllows) {
    Mirelo* service = MireloInstance();
    EXPECT_FALSE(window->ShowMireloApproval()) << "no item";
    makeCurrent();
    EXPECT_FALSE(window->ShowMireloApproval()) << "a local file";
    asset(tempAsset);
    EXPECT_FALSE(window->ShowMireloApproval()) << "an upload in progress";
    asset();
    EXPECT_TRUE(window->ShowMireloApproval()) << "outside a share";

    service->shareAuthToken = "share-token";
    service->shareId = "s1";
    service->sharedObjectType = "assets";
    EXPECT_FALSE(window->ShowMireloApproval()) << "before the share's reply";
    // Being in an asset share is not enough: the controls stay hidden until this flag is set.
    service->shareReplyUrlEmpty = true;
    EXPECT_TRUE(window->ShowMireloApproval());
    service->approvalRequestStatus = 403;
    EXPECT_FALSE(window->ShowMireloApproval()) << "the status request failed";
    // Put back to a success code so that only the address list can explain the next refusal.
    service->approvalRequestStatus = 200;
    // One link entry is enough to hide the controls, even beside an ordinary address.
    service->shareUserEmails = {"a@studio.example", "_SHARE_LINK_"};
    EXPECT_FALSE(window->ShowMireloApproval()) << "a link share";
    // Emptied again so that the collection type alone accounts for the last result.
    service->shareUserEmails.clear();
    service->sharedObjectType = "collections";
    EXPECT_FALSE(window->ShowMireloApproval()) << "a collection share";
}

TEST_F(AssetService, ApprovalMenuFollowsTheStatus) {
    makeCurrent();
    asset();
    // known and status become the two halves of the item's approval status. An empty colour
    // expects no style sheet at all.
    struct Case {
        bool known;
        const char* status;
        bool canRequest;
        const char* colour;
        QStringList choices;
        const char* button;
    };
    // "Cancel Request" needs both the REQUESTED status and the role: the first row has the role
    // but no request and does not offer it. A rejected item lists "Reject" first, and an
    // unrecognised status gives an empty menu and an empty button text.
    const Case cases[] = {
        {false, "", true, "", {"Approve", "Reject"}, "Set Approval"},
        {true, "MIXED", false, "", {"Approve", "Reject"}, "Mixed"},
        {true, "REQUESTED", false, "219,132,0", {"Approve", "Reject"}, "Set Approval"},
        {true,
         "REQUESTED",
         true,
         "219,132,0",
         {"Approve", "Reject", "Cancel Request"},
         "Set Approval"},
        {true,
         "APPROVED",
         false,
         "104,172,104",
         {"Approve", "Reject", "Remove Approval"},
         "Approved"},
        {true,
         "NOT_APPROVED",
         false,
         "172,104,104",
         {"Reject", "Approve", "Remove Reject"},
         "Rejected"},
        {true, "SOMETHING", false, "", {}, ""},
    };
    for (const Case& c : cases) {
        // Roles would otherwise carry over: the first row grants the one that the third row needs
        // to be absent.
        MireloInstance()->userRoles.clear();
        if (c.canRequest) {
            MireloInstance()->userRoles.insert("can_write_approval_request");
        }
        item->mireloApprovalStatus = {c.known, c.status};
        window->UpdateMireloApproval();
        const QString style = window->ui->label_approvalIcon->styleSheet();
        // The whole style string is compared, spaces included. As SOMETHING comes right after
        // NOT_APPROVED, its empty style also proves that the earlier colour is taken off.
        EXPECT_EQ(*c.colour ? QString("QLabel {    border-width:1px;   border-radius:8px;    "
                                      "background-color:rgb(%1); }")
                                  .arg(c.colour)
                            : QString(),
                  style)
            << c.status;
        EXPECT_EQ(c.choices, approvalChoices()) << c.status;
        EXPECT_EQ(c.button, window->ui->toolButton_approval->text().toStdString()) << c.status;
    }
    EXPECT_FALSE(window->ui->toolButton_approval->isEnabled()) << "no media is open";
}

TEST_F(AssetService, ApprovalChoicesSendAndSetTheStatusAndARefusalRestoresIt) {
    // The service accepts every change until `refuse` is set; the status read after each
    // change fails, so the status the window set stays to be looked at.
    bool refuse = false;
    // The handler holds refuse by reference, so changing the variable later changes the answers to
    // later requests. It is declared before the server and therefore outlives it.
    mirelo::test::HttpsTestServer server([&](const mirelo::test::HttpRequest& request) {
        if (request.method == "GET") {
            return mirelo::test::HttpResponse{404, "application/json", "{}"};
        }
        return refuse ? mirelo::test::HttpResponse{403, "text/plain", "Forbidden"}
                      : mirelo::test::HttpResponse{200, "application/json", "{}"};
    });
    GetApplicationState()->mireloBaseUrl = server.url("").toStdString();
    makeCurrent();
    const QString approvals = "/API/assets/v1/assets/asset-1/approvals/";
    struct Case {
        bool known;
        int code;
        QString sent;
        std::pair<bool, std::string> after;
    };
    // For the same choice 0, an unknown status is sent as POST to "request/" and a known one as
    // PUT to the approvals path. Choices 3 and 4 go back to REQUESTED; only choice 2 ends with no
    // known status.
    const Case cases[] = {
        {false, 0, "POST " + approvals + "request/", {true, "APPROVED"}},
        {false, 1, "POST " + approvals + "request/", {true, "NOT_APPROVED"}},
        {true, 0, "PUT " + approvals, {true, "APPROVED"}},
        {true, 2, "DELETE " + approvals + "request/", {false, ""}},
        {true, 3, "DELETE " + approvals, {true, "REQUESTED"}},
        {true, 4, "DELETE " + approvals, {true, "REQUESTED"}},
    };
    // Lists the requests logged from a given position on, as "METHOD path". All cases share one
    // server, so each notes the log size before its change and reads only what came after.
    auto sentSince = [&](int from) {
        QStringList sent;
        for (int i = from; i < server.requests().size(); ++i) {
            const mirelo::test::HttpRequest& request = server.requests()[i];
            sent << QString::fromLatin1(request.method + " " + request.path);
        }
        return sent;
    };
    for (const Case& c : cases) {
        asset();
        // Known cases start from MIXED, which no choice produces, so a status left untouched
        // cannot pass the check.
        item->mireloApprovalStatus = {c.known, c.known ? "MIXED" : ""};
        const int before = static_cast<int>(server.requests().size());
        window->UpdateApprovalInMirelo(c.code);
        // Checked right after the call and once more when the chain is over: the window sets the
        // status itself, and an accepted change followed by a failed read must not undo it.
        EXPECT_EQ(c.after, item->mireloApprovalStatus) << c.code;
        // Each chain ends with the status read.
        ASSERT_TRUE(mirelo::test::waitUntil(
            [&] { return sentSince(before).value(sentSince(before).size() - 1).startsWith("GET"); },
            5000));
        // The change has to be the first request of the chain. value() gives an empty string for
        // an index outside the list, so an empty log fails the comparison instead of crashing.
        EXPECT_EQ(c.sent, sentSince(before).value(0)) << c.code;
        EXPECT_EQ(c.after, item->mireloApprovalStatus) << c.code;
        // A local item changes only its status.
        item->mireloAssetId.clear();
        item->mireloApprovalStatus = {c.known, c.known ? "MIXED" : ""};
        const int local = static_cast<int>(server.requests().size());
        window->UpdateApprovalInMirelo(c.code);
        // The condition is never true, so this simply lets 50 ms pass. A request sent by mistake
        // then has time to reach the log before it is checked.
        mirelo::test::waitUntil([] { return false; }, 50);
        EXPECT_EQ(c.after, item->mireloApprovalStatus) << c.code;
        EXPECT_TRUE(sentSince(local).isEmpty()) << c.code;
    }
    EXPECT_EQ("Set Approval", window->ui->toolButton_approval->text().toStdString());

    // The service refuses: the earlier status comes back and the menu with it.
    asset();
    // A known status other than the one about to be chosen, so that the restore can be told from
    // the change.
    item->mireloApprovalStatus = {true, "REQUESTED"};
    refuse = true;
    window->UpdateApprovalInMirelo(0);
    // The button already says "Approved" before the refusal has come back; the wait below is for
    // the return to REQUESTED.
    EXPECT_EQ("Approved", window->ui->toolButton_approval->text().toStdString());
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&] { return "REQUESTED" == item->mireloApprovalStatus.second; }, 5000));
    EXPECT_EQ("Set Approval", window->ui->toolButton_approval->text().toStdString());
}

TEST_F(AssetService, VersionsMenuOffersTheChoosableVersionsAndLoadsTheChoice) {
    makeCurrent();
    asset();
    item->mireloVersionId = "a";
    // The second field of the version stays empty; the menu is checked for label and status only.
    auto add = [&](const char* id, const char* label, const char* status) {
        MireloVersion version{id, QString(), label, status};
        item->addMireloVersion(version);
    };
    add("a", "v1", "ACTIVE");
    window->UpdateMireloVersionsMenu();
    EXPECT_EQ(nullptr, window->ui->toolButton_versions->menu()) << "one entry gives no menu";
    EXPECT_EQ("v1", window->ui->toolButton_versions->text().toStdString());

    // The same id is added again under a new label. Both entries stay in the list, and the older
    // one is shown as promoted to the newer.
    add("a", "v2", "ACTIVE");
    add("c", "v3", "DELETED");
    window->UpdateMireloVersionsMenu();
    ASSERT_NE(nullptr, window->versionsActionGroup);
    QStringList texts;
    QStringList data;
    for (QAction* action : window->versionsActionGroup->actions()) {
        texts << action->text();
        data << action->data().toString();
    }
    // Entries appear in reverse order of adding. The version id travels in the action's data, and
    // an empty string there marks an entry that cannot be chosen.
    EXPECT_EQ((QStringList{"v3 Deleted", "v2", "v1 Promoted to v2"}), texts);
    EXPECT_EQ((QStringList{"", "a", ""}), data) << "deleted and promoted are not choosable";
    EXPECT_NE(nullptr, window->ui->toolButton_versions->menu());
    EXPECT_EQ("v2", window->ui->toolButton_versions->text().toStdString())
        << "the successor names the button";

    // The chosen version is not in the playlist yet: the service is asked for it.
    item->mireloVersionId = "shown";
    // From here on the requests can be read back as pairs of path and parameters.
    HeldMireloQueue held;
    // Entry 0 is "v3 Deleted" with empty data, so no request may follow. Entry 1 is "v2" with id
    // "a" and must give exactly one.
    window->verionsActionGroup_triggered(window->versionsActionGroup->actions()[0]);
    EXPECT_TRUE(held.requests().empty());
    window->verionsActionGroup_triggered(window->versionsActionGroup->actions()[1]);
    ASSERT_EQ(1U, held.requests().size());
    EXPECT_EQ("/API/assets/v1/assets/asset-1/", held.requests()[0].first);
    EXPECT_EQ("a", held.requests()[0].second.value("versionId").toString());
    // The current frame goes along with the version id in the request.
    EXPECT_EQ(GetMediaController()->GetCurrentFrame(),
              held.requests()[0].second.value("frameIndex").toInt());
}

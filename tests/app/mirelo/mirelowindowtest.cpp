// The client's sign-in steps as the main window's dialogs show them.

#include "dialogtestsupport.h"
#include "heldmireloqueue.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/annotations/noteswindow.h"
#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexacontroller.h"
#include "app/sidepanel/sidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTreeWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// Fixture for window tests of the client. SetUp and TearDown both reset the client and its task
// controller, so sign-in state, lists and settings put on the shared client by one test do not
// reach the next. A test that needs real replies starts a service in `fake`; the others leave it
// null and call the client's reply handlers directly.
class MireloWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
    }
    void TearDown() override {
        // Only a test that started a service has deviations to check. They are read here because
        // the object is destroyed further down, and with EXPECT rather than ASSERT so that the
        // resets below run even when the check fails.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        // Teardown goes in the reverse direction of use: the client and its queue are reset while
        // the service still exists, then the service is dropped, and the base window test ends
        // last.
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<FakeMireloService> fake;
};

} // namespace

// The sign-in window is driven by a script of steps while the client's own stored sign-in opens
// it. Texts are captured inside the script and compared after the window has closed.
TEST_F(MireloWindow, SignInRepliesReachTheSignInWindow) {
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    MainWindow window;
    mirelotest::releaseNotesRead();
    // The hook is emptied so that the sign-in under test is the one started explicitly by
    // client->tryAutoLogin() below, after the user steps are in place.
    GetServiceHooks().tryAutoLogin = [] {};
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = fake->baseUrl().toStdString();
    Mirelo* client = MireloInstance();
    MireloLogingDialog* login = window.mireloLogingDialog;
    auto* status = login->findChild<QLabel*>("label_Message");

    // The stored sign-in finds nothing here and asks for a sign-in; the service's own refusal
    // text reaches the window's status line.
    state->mireloUsername = "ann@example.com";
    // The account's password in the fake's world is "pw", so the name is known but the sign-in is
    // refused, and the text captured later is the one for bad credentials.
    client->SetLoginPassword("wrong");
    QString refusal;
    QString timedOut;
    mirelotest::UserSteps steps;
    // The step has to be registered before the sign-in starts: it waits for the window to become
    // visible and is also what closes it, which the wait after tryAutoLogin() depends on.
    steps.when([&] { return login->isVisible(); },
               [&] {
                   client->Login();
                   // The result of the wait is not checked here. If no text arrives in time,
                   // `refusal` stays empty and the comparison at the end of the test fails, while
                   // the script still goes on to close the window.
                   waitFor([&] { return !status->text().isEmpty(); });
                   // The text is copied at once because the web sign-in's message replaces it in
                   // the same label.
                   refusal = status->text();
                   // The web sign-in's time-out is told while the window shows.
                   client->browserLoginId = "ID";
                   client->checkLoginViaBrowser(25);
                   timedOut = status->text();
                   login->done(0);
               });
    client->tryAutoLogin();
    ASSERT_TRUE(waitFor([&] { return !login->isVisible(); }));
    EXPECT_EQ("Invalid e-mail or password", refusal);
    EXPECT_EQ("Mirelo login timed out", timedOut);
    // The id was set by hand in the script, so finding it empty shows that the time-out ended the
    // web sign-in as well as reporting it.
    EXPECT_TRUE(client->browserLoginId.isEmpty());
}

TEST_F(MireloWindow, TheMountPointOverridesAreBackWhenTheWindowLoadsThePreferences) {
    MireloInstance()->addLocalMountPoint("S1", "/mnt/nsg");
    // The order matters: the mount point must be saved before the client and the application state
    // are both reset. After that the stored preferences are the one place it can come from when
    // the new window loads them.
    GetApplicationState()->SavePreferences();
    ResetMireloForTests();
    ResetApplicationStateForTests();
    MainWindow window;
    EXPECT_EQ((std::map<QString, QString>{{"S1", "/mnt/nsg"}}), MireloInstance()->localMountPoints);
}

TEST_F(MireloWindow, ReplyErrorsShowOnlyWhileErrorCodesAreOn) {
    MainWindow window;
    ApplicationState* state = GetApplicationState();
    // With this value the test looks for the status line in the browser dialog; SignedInWindow
    // uses 0 and works with the side panel's browser instead.
    state->preferredMireloBrowserUI = 1;
    Mirelo* client = MireloInstance();
    QString reply = "{\"detail\":\"Not found.\"}";
    QLabel* status = window.mireloBrowserDialog->browser()->findChild<QLabel*>("label_Status");
    ASSERT_NE(nullptr, status);
    // The handler is called directly, without a service. The same 404 reply is given twice, first
    // with the setting as it stands and then with error codes on, so the setting is what makes the
    // difference between an empty line and the two-line message.
    client->handleMireloError(reply, stringToBlindData("{\"counter\":1}"), 404);
    EXPECT_EQ("", status->text());
    state->mireloShowErrorCodes = true;
    client->handleMireloError(reply, stringToBlindData("{\"counter\":2}"), 404);
    EXPECT_EQ("Error, code 404\n{\"detail\":\"Not found.\"}", status->text());
}

//! A signed-in user's main window with the side panel's browser, its panel built; the
//! requests wait in the queue.
struct SignedInWindow {
    // The constructor body runs after all members are initialised, so the window and the client
    // exist here. The browser choice and the session are set before build(), so the panel is built
    // for a signed-in user.
    SignedInWindow() {
        GetApplicationState()->preferredMireloBrowserUI = 0;
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        sidebar->build();
    }
    // Declaration order is part of the set-up: the queue is held before the window is constructed
    // and released after it is destroyed, and `sidebar` can be initialised only once `window`
    // exists.
    HeldMireloQueue held;
    MainWindow window;
    Mirelo* client = MireloInstance();
    Sidebar* sidebar = window.getSidebar();
};

// Seven lists are each run against three failures, 21 runs in all. A run delivers the failure
// straight to the reply handler, checks the text and the other lines, then makes the next request
// and checks that the text is gone.
TEST_F(MireloWindow, EachListsFailureIsToldWhereTheListIsWithItsReason) {
    // Every failure of a list the person asked for is told where that list is shown, with the
    // reason the request log has, and the list shown stays (a navigation's path with it).
    SignedInWindow signedIn;
    MainWindow& window = signedIn.window;
    Mirelo* client = signedIn.client;
    Sidebar* sidebar = signedIn.sidebar;
    // Labels are looked up by object name under the widget that owns them. The parent matters:
    // "label_commentsStatus" exists both in the side panel and in the notes window, and the test
    // must tell the two apart.
    QLabel* browserLine = sidebar->findChild<QLabel*>("label_Status");
    QLabel* sharesLine = sidebar->findChild<QLabel*>("label_sharesStatus");
    QLabel* commentsLine = sidebar->findChild<QLabel*>("label_commentsStatus");
    QLabel* notificationsLine =
        window.mireloNotificationsDialog->findChild<QLabel*>("label_notificationsStatus");
    // The comments' own window, where "preferredNoteUI" 1 puts them.
    QLabel* notesWindowLine = getNotesWindow()->findChild<QLabel*>("label_commentsStatus");
    ASSERT_TRUE(browserLine && sharesLine && commentsLine && notificationsLine && notesWindowLine);
    const std::vector<QLabel*> lines{browserLine, sharesLine, commentsLine, notificationsLine,
                                     notesWindowLine};
    MireloReplyHeaders headers;
    struct Failure {
        const char* what;
        int status;
        QString body;
        QString transferError; // what the queue found wrong with the transfer
        QString told;
    };
    // The told text is the status code, then the reason. A transfer error is preferred as the
    // reason: the 500 row tells "Internal Server Error", not the "down" of its body. The garbage
    // row has status 200 and no transfer error, yet its HTML body is not a list, so it must count
    // as a failure too.
    const Failure failures[] = {
        {"timeout", 0, "", "no reply for 60 s", "Error, code 0\nno reply for 60 s"},
        {"garbage", 200, "<html><body>Service unavailable</body></html>", "",
         "Error, code 200\nunexpected reply"},
        {"500", 500, R"({"errors":["down"]})", "Internal Server Error",
         "Error, code 500\nInternal Server Error"},
    };
    struct List {
        const char* what;
        QLabel* line;
        // Besides delivering the failure, most rows also put known content in the list first and
        // check here that it has survived.
        std::function<void(const Failure&)> fail;
        //! The list's next request, which takes the failure away.
        std::function<void()> again;
    };
    client->userRoles = {"can_read_shares", "can_read_notifications"};
    // Hands a failure to a reply handler as the queue would. The handler takes no argument for the
    // transfer error, so that is placed on the task controller for the duration of the call and
    // cleared afterwards, or it would colour later replies. An empty context is passed as a null
    // pointer, not as an empty JSON object.
    const auto answer = [&](void (Mirelo::*handler)(QString&, void*, int, MireloReplyHeaders&),
                            const Failure& f, const QJsonObject& context) {
        MireloTaskController::Get()->replyError = f.transferError;
        QString text = f.body;
        (client->*handler)(text,
                           context.isEmpty()
                               ? nullptr
                               : stringToBlindData(QString::fromUtf8(
                                     QJsonDocument(context).toJson(QJsonDocument::Compact))),
                           f.status, headers);
        MireloTaskController::Get()->replyError.clear();
    };
    // A navigation from /Old/ to /New/: the new path has come when its list fails.
    const auto navigate = [&] {
        // The old folder is set up by hand as the state to return to. The two requests that follow
        // empty the asset list at once, before any reply, so a failure has to bring the old rows
        // back and not merely leave them alone.
        client->currentCollectionId[0] = "C-OLD";
        client->currentCollectionName[0] = "Old";
        client->currentCollectionPath[0] = "/Old/";
        client->assetList = {MireloAsset{.title = "old", .id = "A-OLD"}};
        client->setupCollectionList("C-NEW", "New", 0);
        client->setupAssetList("C-NEW", 1);
        EXPECT_TRUE(client->assetList.empty());
        // No ancestors plus the name "New" gives the path "/New/". The context carries the current
        // browseRun, which marks the reply as belonging to this navigation.
        QString ancestors = R"({"objects":[]})";
        client->setupCollectionAncestorsResponse(
            ancestors,
            stringToBlindData(QStringLiteral(R"({"name":"New","targetWidget":0,"browseRun":%1})")
                                  .arg(client->browseRun)),
            200, headers);
        EXPECT_EQ("/New/", client->currentCollectionPath[0]);
    };
    // Path, id and rows must return as a set, since a mix would show one folder's assets under
    // another's name. The ASSERT on the size guards the access to element 0; it leaves this lambda
    // only, not the whole test.
    const auto oldTogether = [&](const char* what) {
        EXPECT_EQ("/Old/", client->currentCollectionPath[0]) << what;
        EXPECT_EQ("C-OLD", client->currentCollectionId[0]) << what;
        ASSERT_EQ(1U, client->assetList.size()) << what;
        EXPECT_EQ("A-OLD", client->assetList[0].id) << what;
    };
    const List lists[] = {
        {"assets", browserLine,
         [&](const Failure& f) {
             // navigate() must come first: the context on the next line reads browseRun, and it
             // has to be the number of the navigation just made for the failure to be taken as its
             // own.
             navigate();
             answer(&Mirelo::setupAssetListResponse, f, {{"browseRun", client->browseRun}});
             oldTogether("assets");
         },
         navigate},
        {"collections", browserLine,
         [&](const Failure& f) {
             navigate();
             answer(&Mirelo::setupCollectionListResponse, f,
                    {{"collectionId", "C-NEW"},
                     {"collectionName", "New"},
                     {"targetWidget", 0},
                     {"browseRun", client->browseRun}});
             oldTogether("collections");
             // The navigation's list coming later changes nothing.
             QString late = R"({"objects":[],"page":1,"pages":1})";
             // This reply is a well-formed 200 with no objects, so it would empty the restored
             // list if it were accepted. Its browseRun is one less than the current number, which
             // marks it as belonging to a run that is over.
             client->setupAssetListResponse(
                 late,
                 stringToBlindData(
                     QStringLiteral(R"({"browseRun":%1})").arg(client->browseRun - 1)),
                 200, headers);
             oldTogether("collections, then the list");
         },
         navigate},
        {"shares", sharesLine,
         [&](const Failure& f) {
             // A recognisable row stands for the list already shown; after the failure it must be
             // the one row left.
             client->shares = {MireloShare{.id = "S-KEPT"}};
             answer(&Mirelo::setUpSharesResponse, f, {});
             ASSERT_EQ(1U, client->shares.size());
             EXPECT_EQ("S-KEPT", client->shares[0].id);
         },
         [&] { client->setUpShares(1); }},
        {"notifications", notificationsLine,
         [&](const Failure& f) {
             client->notifications = {MireloNotification{.id = "N-KEPT"}};
             answer(&Mirelo::getNotificationsResponse, f, {});
             ASSERT_EQ(1U, client->notifications.size());
         },
         [&] { client->getNotifications(); }},
        {"comments", commentsLine,
         [&](const Failure& f) {
             answer(&Mirelo::getNotesForAssetResponse, f, {{"assetId", "A-OLD"}, {"page", 1}});
         },
         [&] { client->getNotesForAsset("A-OLD", "V1", 0, 1); }},
        {"comments in their own window", notesWindowLine,
         [&](const Failure& f) {
             // The setting chooses which of the two comment lines is told, so it has to be in
             // place before the reply is handled. It stays at 1 until `again` has run, because the
             // next request must clear the line in the same window.
             GetApplicationState()->preferredNoteUI = 1;
             answer(&Mirelo::getNotesForAssetResponse, f, {{"assetId", "A-OLD"}, {"page", 1}});
         },
         [&] {
             client->getNotesForAsset("A-OLD", "V1", 0, 1);
             // Back to the side panel for the following failure and the following rows, whose
             // checks expect the notes window's line to stay empty.
             GetApplicationState()->preferredNoteUI = 0;
         }},
        {"add", browserLine,
         [&](const Failure& f) {
             // A failed add must not leave an entry in the playlist, so the number of items is
             // compared before and after the reply.
             const auto items = GetPlaylistController()->GetNumberOfMovies();
             answer(&Mirelo::setupAssetAndAddTokorvalaResponse, f,
                    {{"assetId", "A1"}, {"versionId", ""}, {"fileIndex", -1}, {"frameIndex", -1}});
             EXPECT_EQ(items, GetPlaylistController()->GetNumberOfMovies());
         },
         navigate},
    };
    // The failure stays where it is told: no timer takes it away.
    const auto timed = [&](QLabel* line) {
        // The browser's line is timed by a timer of its widget, the other lines by a direct child
        // named "statusTimer". A line without such a child has no timer running and counts as not
        // timed.
        auto* timer = line->findChild<QTimer*>("statusTimer", Qt::FindDirectChildrenOnly);
        return line == browserLine
                   ? sidebar->GetMireloBrowserWidget()->statusMessageTimer->isActive()
                   : timer && timer->isActive();
    };
    for (const List& list : lists) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(list.what) + ", " + f.what);
            // All lines are emptied before each run, so text found on another line afterwards can
            // only come from the failure just delivered.
            for (QLabel* line : lines) {
                line->clear();
            }
            list.fail(f);
            EXPECT_EQ(f.told, list.line->text());
            EXPECT_FALSE(timed(list.line));
            for (QLabel* other : lines) {
                if (other != list.line) {
                    EXPECT_EQ("", other->text()) << "told only where the list is";
                }
            }
            list.again();
            EXPECT_EQ("", list.line->text()) << "the next request takes the failure away";
        }
    }
}

// Opening a folder moves the client to it before the listing has arrived. When the listing fails,
// the client returns to the old folder, and the tree has to follow in three respects: expansion,
// current item and selection.
TEST_F(MireloWindow, AFailedNavigationClosesItsFolderInTheTreeAndSelectsTheShownOne) {
    SignedInWindow signedIn;
    Mirelo* client = signedIn.client;
    MireloBrowserWidget* browser = signedIn.sidebar->GetMireloBrowserWidget();
    MireloCollection root{"", "", "", {}};
    root.children.push_back(MireloCollection{"Old", "/Old/", "C-OLD", {}});
    // The new folder is given a child so that it can really be expanded; a leaf would make the
    // later check for a closed folder meaningless.
    root.children.push_back(MireloCollection{
        "New", "/New/", "C-NEW", {MireloCollection{"Deep", "/New/Deep/", "C-D", {}}}});
    browser->UpdateCollectionTree(&root);
    QTreeWidget* tree = browser->findChild<QTreeWidget*>("collectionTreeWidget");
    ASSERT_NE(nullptr, tree);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_EQ(2, top->childCount());
    QTreeWidgetItem* old = top->child(0);
    QTreeWidgetItem* fresh = top->child(1);
    client->currentCollectionId[0] = "C-OLD";
    client->currentCollectionName[0] = "Old";
    client->currentCollectionPath[0] = "/Old/";
    tree->setCurrentItem(old);
    // The person opens the new folder, as its arrow does; its listing fails.
    tree->setCurrentItem(fresh);
    fresh->setExpanded(true);
    // This is the precondition for the checks at the end: selecting the item has already made
    // C-NEW current, so finding C-OLD there means the failure put it back.
    ASSERT_EQ("C-NEW", client->currentCollectionId[0]);
    QString reply = R"({"errors":["down"]})";
    MireloReplyHeaders headers;
    client->setupCollectionListResponse(
        reply,
        stringToBlindData(
            QString::fromUtf8(QJsonDocument(QJsonObject{{"collectionId", "C-NEW"},
                                                        {"collectionName", "New"},
                                                        {"targetWidget", 0},
                                                        {"browseRun", client->browseRun}})
                                  .toJson(QJsonDocument::Compact))),
        500, headers);
    EXPECT_EQ("C-OLD", client->currentCollectionId[0]);
    EXPECT_FALSE(fresh->isExpanded());
    EXPECT_EQ(old, tree->currentItem());
    // Qt keeps the current item and the selected items separately, so a correct current item alone
    // would not show that the highlight has left the failed folder.
    EXPECT_FALSE(fresh->isSelected());
}

// Seven kinds of reply are delivered with status 200 and 500, 14 runs. In each, a share is opened,
// the context is taken, the share is left, and only then does the reply arrive.
TEST_F(MireloWindow, RepliesOfAShareJustLeftChangeNothing) {
    // The share's reads are under way when the user leaves it: their replies, coming late,
    // neither switch the side panel's tab nor add, list or ask anything.
    SignedInWindow signedIn;
    HeldMireloQueue& held = signedIn.held;
    MainWindow& window = signedIn.window;
    Mirelo* client = signedIn.client;
    Sidebar* sidebar = signedIn.sidebar;
    MireloReplyHeaders headers;
    using Handler = void (Mirelo::*)(QString&, void*, int, MireloReplyHeaders&);
    const auto deliver = [&](Handler handler, const QJsonObject& context, const QJsonObject& body,
                             int status) {
        QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        (client->*handler)(text,
                           stringToBlindData(QString::fromUtf8(
                               QJsonDocument(context).toJson(QJsonDocument::Compact))),
                           status, headers);
    };
    const QJsonObject asset{{"object_type", "assets"},
                            {"id", "A1"},
                            {"title", "Trailer"},
                            {"media_type", "video"},
                            {"versions", QJsonArray{QJsonObject{{"id", "V1"}}}}};
    const QJsonObject collection{{"id", "C1"}, {"title", "Season"}};
    const QJsonObject items{{"objects", QJsonArray{asset}}, {"page", 1}, {"pages", 1}};
    // `context` holds just the fields the handler itself needs; shareContext() completes it while
    // the share is open.
    struct Reply {
        const char* what;
        const char* type; // of the share
        Handler handler;
        QJsonObject context;
        QJsonObject body;
    };
    const Reply replies[] = {
        {"asset share", "assets", &Mirelo::setupAssetResponseShare, {{"assetId", "A1"}}, {}},
        {"playlist share",
         "playlists",
         &Mirelo::setupPlaylistResponseShare,
         {{"playlistId", "P1"}},
         {}},
        {"playlist",
         "playlists",
         &Mirelo::setupPlaylistResponse,
         {{"playlistId", "P1"}, {"playlistAllowOriginalFiles", true}},
         {{"playlist_items", QJsonArray{QJsonObject{{"id", "I1"}, {"object_id", "A1"}}}}}},
        {"playlist items",
         "playlists",
         &Mirelo::setupPlaylistItemsResponse,
         {{"playlistId", "P1"},
          {"playlist_items", QJsonArray{}},
          {"playlistAllowOriginalFiles", true}},
         items},
        {"collection share",
         "collections",
         &Mirelo::setupCollectionShareResponse,
         {{"collectionId", ""}, {"korvalaGroupName", ""}},
         collection},
        {"collection contents",
         "collections",
         &Mirelo::setupCollectionShareContentResponse,
         {{"collectionId", "C1"}, {"korvalaGroupName", ""}},
         items},
        {"collection watermark",
         "collections",
         &Mirelo::setupCollectionWaterMarkResponse,
         {},
         {{"show_watermark", true}}},
    };
    for (const Reply& reply : replies) {
        for (const int status : {200, 500}) {
            SCOPED_TRACE(std::string(reply.what) + ", " + std::to_string(status));
            QString type = reply.type, share = "S1", object = "O1", link = "https://h/s/";
            // The context has to be built before the share is left. Taken after ResetMirelo(),
            // when shareId is empty, it would no longer be that of a reply to the old share.
            client->ShareSetupObject(type, share, object, link);
            // What the share's reads carry when they are asked for.
            const QJsonObject context = client->shareContext(reply.context);
            window.ResetMirelo(); // "Leave Share", answered Yes
            ASSERT_TRUE(client->shareId.empty());
            sidebar->SetSidebarView(Sidebar::SharesViewIndex);
            // The user's own list after leaving. Several bodies carry the asset A1, so a reply
            // wrongly accepted would show up as a changed size or a different id.
            client->assetList = {MireloAsset{.title = "mine", .id = "A-MINE"}};
            // The counts are taken directly before the delivery, so requests made by opening or
            // leaving the share are not held against the late reply.
            const std::size_t asked = held.requests().size();
            const std::size_t items = GetPlaylistController()->GetNumberOfMovies();
            deliver(reply.handler, context, reply.body, status);
            EXPECT_EQ(Sidebar::SharesViewIndex, sidebar->GetSidebarView()) << "the tab stays";
            EXPECT_EQ(asked, held.requests().size()) << "nothing asked for";
            EXPECT_EQ(items, GetPlaylistController()->GetNumberOfMovies()) << "nothing added";
            ASSERT_EQ(1U, client->assetList.size());
            EXPECT_EQ("A-MINE", client->assetList[0].id);
            EXPECT_FALSE(client->waterMark.show);
        }
    }
    // The same reply while the share is held is taken: the panel shows the share's content.
    QString type = "collections", share = "S1", object = "O1", link = "https://h/s/";
    // The counterpart to the loop: without it, handlers that ignored every reply would pass. The
    // context is built while the share is open and the reply arrives before it is left, so the
    // panel must move from the shares tab to index 0.
    client->ShareSetupObject(type, share, object, link);
    sidebar->SetSidebarView(Sidebar::SharesViewIndex);
    deliver(&Mirelo::setupCollectionShareResponse,
            client->shareContext({{"collectionId", ""}, {"korvalaGroupName", ""}}), collection,
            200);
    EXPECT_EQ(0, sidebar->GetSidebarView());
    window.ResetMirelo();
}

TEST_F(MireloWindow, ASignedInUserLeavesEveryKindOfShareForTheirOwnSession) {
    // Signed in, the user opens a share by each road, then leaves it (or cancels the share's
    // password): the session and its token stay, My Shares lists the shares again, and the
    // share's review sync stays ended, also when its socket had dropped.
    const QJsonObject asset{{"object_type", "assets"},
                            {"id", "A1"},
                            {"title", "Trailer"},
                            {"media_type", "video"},
                            {"type", "ASSET"},
                            {"keyframes", QJsonArray{}},
                            {"proxies", QJsonArray{}},
                            {"files", QJsonArray{}},
                            {"versions", QJsonArray{QJsonObject{{"id", "V1"}}}}};
    // The token is made from the id, "T-S-A" for "S-A", and so differs from the user's
    // "TOKEN-ANN". A share token left in the session would be noticed by the token check at the
    // end of each run.
    const auto share = [](const char* id, const char* type, const char* object, const char* hash) {
        return QJsonObject{
            {"id", id},       {"object_type", type},         {"object_id", object},
            {"hash", hash},   {"token", QString("T-") + id}, {"system_domain_id", "D-1"},
            {"cluster", "c1"}};
    };
    QJsonObject withPassword = share("S-W", "assets", "A1", "HW");
    withPassword.insert("password", "pw");
    QJsonObject magic = share("S-M", "assets", "A1", "HM");
    magic.insert("emails", QJsonArray{"ann@example.com"});
    QJsonObject ann = account("ann@example.com", "pass-1", "TOKEN-ANN");
    ann.insert("roles", QJsonArray{"can_read_shares"});
    const QJsonArray listing{QJsonObject{{"id", "S-A"},
                                         {"object_type", "assets"},
                                         {"object_id", "A1"},
                                         {"title", "Trailer"},
                                         {"url", "https://share.example/s/1"},
                                         {"expires", "2031-05-06T07:08:09Z"}}};
    fake = std::make_unique<FakeMireloService>(QJsonObject{
        {"accounts", QJsonArray{ann}},
        {"shares", QJsonArray{share("S-A", "assets", "A1", "HA"), withPassword,
                              share("S-P", "playlists", "P1", "HP"),
                              share("S-C", "collections", "C1", "HC"), magic}},
        {"shareListing", listing},
        {"assets", QJsonArray{QJsonObject{{"id", "A1"},
                                          {"title", "Trailer"},
                                          {"versions", QJsonArray{QJsonObject{{"id", "V1"}}}}}}},
        {"playlists",
         QJsonObject{
             {"P1", QJsonObject{{"playlist_items",
                                 QJsonArray{QJsonObject{
                                     {"id", "I1"}, {"object_id", "A1"}, {"version_id", ""}}}},
                                {"objects", QJsonArray{asset}}}}}},
        {"collections", QJsonArray{QJsonObject{
                            {"id", "C1"}, {"title", "Season"}, {"contents", QJsonArray{asset}}}}},
        {"shortLinks", QJsonObject{{"abc", "/s/?object_id=A1&hash=HA&object_type=assets"}}}});
    ASSERT_NE(0, fake->port);
    MainWindow window;
    mirelotest::releaseNotesRead();
    // The boxes are recorded, not shown: nothing answers the review sync's socket here.
    QStringList boxes;
    GetApplicationHooks().showMessage = [&](const QString& title, const QString&) {
        boxes << title;
    };
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        boxes << title;
        return false;
    };
    TobrikConnectionErrorBox::shownForTests = [&](TobrikConnectionErrorBox& box) {
        boxes << box.title();
    };
    // A shared_ptr runs its deleter even for a null pointer, so the static hook is cleared on
    // every way out of the test, including a failed ASSERT. It is declared after `boxes`, which
    // the hook writes to, and is therefore destroyed first.
    std::shared_ptr<void> unhook(nullptr,
                                 [](void*) { TobrikConnectionErrorBox::shownForTests = nullptr; });
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = fake->baseUrl().toStdString();
    state->mireloShareURLUser = "ann@example.com";
    Mirelo* client = MireloInstance();
    Reviziz* review = GetReviziz();
    Sidebar* sidebar = window.getSidebar();
    const QString base = fake->baseUrl();
    const auto plain = [&](const char* object, const char* hash, const char* type) {
        return base + "/s/?object_id=" + object + "&hash=" + hash + "&object_type=" + type;
    };
    struct Road {
        const char* what;
        QString link;
        bool password; // the share asks for one
        bool syncs;    // its review sync is connected on opening
    };
    // The short road leads to the same share as the asset road, since the fake's world maps "abc"
    // to the link with hash HA. The collection is the one road that is not expected to start a
    // review sync.
    const Road roads[] = {
        {"asset", plain("A1", "HA", "assets"), false, true},
        {"password", plain("A1", "HW", "assets"), true, true},
        {"short", base + "/u/abc", false, true},
        {"playlist", plain("P1", "HP", "playlists"), false, true},
        {"collection", plain("C1", "HC", "collections"), false, false},
        {"magic link", base + "/review/magic_link/share/S-M/auth?hash=HM&email=ann%40example.com",
         false, true},
    };
    for (const Road& road : roads) {
        // Cancelling makes sense only where a password is asked for, so the six roads give seven
        // runs: one each, and a second one for the password road.
        for (const bool cancel : {false, true}) {
            if (cancel && !road.password) {
                continue;
            }
            SCOPED_TRACE(std::string(road.what) + (cancel ? ", password cancelled" : ", left"));
            // The session is written afresh for each run, so no road depends on what the one
            // before it left. The shares are cleared as well, so a filled list later on must have
            // been fetched during this run.
            client->appId = "APP-1";
            client->authToken = "TOKEN-ANN";
            client->authTokenTime = client->now();
            client->systemDomainId = "D-1";
            client->userId = "U-ann";
            client->userRoles = {"can_read_shares"};
            client->shares.clear();
            mirelotest::UserSteps steps;
            // The answer is registered before the link is opened, so that it is ready when the
            // password prompt appears; its second argument is false in the run that cancels.
            if (road.password) {
                steps.answerPrompt("pw", !cancel);
            }
            QString link = road.link;
            QString none;
            client->openShareLink(link, none, road.link.contains("magic_link"));
            // After a cancelled password there is no share id to wait for, so the sign of
            // completion is the panel's return to the shares tab.
            if (cancel) {
                ASSERT_TRUE(
                    waitFor([&] { return Sidebar::SharesViewIndex == sidebar->GetSidebarView(); }));
            } else {
                ASSERT_TRUE(waitFor([&] { return !client->shareId.empty(); }));
                // The share's chain has run to its end (its last reply may switch the panel).
                for (qsizetype seen = -1; seen != fake->entries().size();) {
                    seen = fake->entries().size();
                    waitFor([] { return false; }, 400);
                }
                if (road.syncs) {
                    // The session must be held before it is dropped, or the later check that it is
                    // not held would prove nothing.
                    ASSERT_TRUE(waitFor([&] { return review->HoldsSession(); }));
                    // Its socket drops: nothing answers the review sync here.
                    review->Reset();
                }
                window.ResetMirelo(); // "Leave Share", answered Yes
                sidebar->SetSidebarView(Sidebar::SharesViewIndex);
            }
            EXPECT_EQ("TOKEN-ANN", client->authToken);
            EXPECT_TRUE(client->LoggedIn());
            EXPECT_TRUE(client->shareId.empty());
            EXPECT_FALSE(review->HoldsSession());
            EXPECT_EQ(nullptr, GetVexaController()->keepAlive);
            ASSERT_TRUE(waitFor([&] { return !client->shares.empty(); })) << "My Shares lists";
            EXPECT_EQ("S-A", client->shares[0].id);
            EXPECT_EQ("ann@example.com", state->mireloShareURLUser);
            // Long after, no keep-alive brings the review back.
            GetVexaController()->connectUrl.clear();
            // The review's clock is moved 3600 s ahead for a single Tick(). The connect URL was
            // emptied just before, so any text in it afterwards would mean that the tick had tried
            // to connect again.
            review->now = [] { return std::time(nullptr) + 3600; };
            review->Tick();
            // The real clock is restored before the next road, whose review sync would otherwise
            // run an hour ahead.
            review->now = [] { return std::time(nullptr); };
            EXPECT_TRUE(GetVexaController()->connectUrl.empty());
        }
    }
}

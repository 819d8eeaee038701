// The client's sign-in steps as the main window's dialogs show them.

#include "dialogtestsupport.h"
#include "heldmireloqueue.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/sidebar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

class MireloWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<FakeMireloService> fake;
};

} // namespace

TEST_F(MireloWindow, SignInRepliesReachTheSignInWindow) {
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    MainWindow window;
    mirelotest::releaseNotesRead();
    GetServiceHooks().tryAutoLogin = [] {};
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = fake->baseUrl().toStdString();
    Mirelo* client = MireloInstance();
    MireloLogingDialog* login = window.mireloLogingDialog;
    auto* status = login->findChild<QLabel*>("label_Message");

    // The stored sign-in finds nothing here and asks for a sign-in; the service's own refusal
    // text reaches the window's status line.
    state->mireloUsername = "ann@example.com";
    client->SetLoginPassword("wrong");
    QString refusal;
    QString timedOut;
    mirelotest::UserSteps steps;
    steps.when([&] { return login->isVisible(); },
               [&] {
                   client->Login();
                   waitFor([&] { return !status->text().isEmpty(); });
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
    EXPECT_TRUE(client->browserLoginId.isEmpty());
}

TEST_F(MireloWindow, TheMountPointOverridesAreBackWhenTheWindowLoadsThePreferences) {
    MireloInstance()->addLocalMountPoint("S1", "/mnt/nsg");
    GetApplicationState()->SavePreferences();
    ResetMireloForTests();
    ResetApplicationStateForTests();
    MainWindow window;
    EXPECT_EQ((std::map<QString, QString>{{"S1", "/mnt/nsg"}}), MireloInstance()->localMountPoints);
}

TEST_F(MireloWindow, ReplyErrorsShowOnlyWhileErrorCodesAreOn) {
    MainWindow window;
    ApplicationState* state = GetApplicationState();
    state->preferredMireloBrowserUI = 1;
    Mirelo* client = MireloInstance();
    QString reply = "{\"detail\":\"Not found.\"}";
    QLabel* status = window.mireloBrowserDialog->browser()->findChild<QLabel*>("label_Status");
    ASSERT_NE(nullptr, status);
    client->handleMireloError(reply, stringToBlindData("{\"counter\":1}"), 404);
    EXPECT_EQ("", status->text());
    state->mireloShowErrorCodes = true;
    client->handleMireloError(reply, stringToBlindData("{\"counter\":2}"), 404);
    EXPECT_EQ("Error, code 404\n{\"detail\":\"Not found.\"}", status->text());
}

TEST_F(MireloWindow, EachListsFailureIsToldWhereTheListIsWithItsReason) {
    // Every failure of a list the person asked for is told where that list is shown, with the
    // reason the request log has, and the list shown stays (a navigation's path with it).
    HeldMireloQueue held;
    MainWindow window;
    Mirelo* client = MireloInstance();
    client->appId = "APP-1";
    client->authToken = "TOKEN-ANN";
    Sidebar* sidebar = window.getSidebar();
    sidebar->build();
    QLabel* browserLine = sidebar->findChild<QLabel*>("label_Status");
    QLabel* sharesLine = sidebar->findChild<QLabel*>("label_sharesStatus");
    QLabel* commentsLine = sidebar->findChild<QLabel*>("label_commentsStatus");
    QLabel* notificationsLine =
        window.mireloNotificationsDialog->findChild<QLabel*>("label_notificationsStatus");
    ASSERT_TRUE(browserLine && sharesLine && commentsLine && notificationsLine);
    MireloReplyHeaders headers;
    struct Failure {
        const char* what;
        int status;
        QString body;
        QString transferError; // what the queue found wrong with the transfer
        QString told;
    };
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
        std::function<void(const Failure&)> fail;
    };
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
        client->currentCollectionId[0] = "C-OLD";
        client->currentCollectionName[0] = "Old";
        client->currentCollectionPath[0] = "/Old/";
        client->assetList = {MireloAsset{.title = "old", .id = "A-OLD"}};
        client->setupCollectionList("C-NEW", "New", 0);
        client->setupAssetList("C-NEW", 1);
        EXPECT_TRUE(client->assetList.empty());
        QString ancestors = R"({"objects":[]})";
        client->setupCollectionAncestorsResponse(
            ancestors,
            stringToBlindData(QStringLiteral(R"({"name":"New","targetWidget":0,"browseRun":%1})")
                                  .arg(client->browseRun)),
            200, headers);
        EXPECT_EQ("/New/", client->currentCollectionPath[0]);
    };
    const auto oldTogether = [&](const char* what) {
        EXPECT_EQ("/Old/", client->currentCollectionPath[0]) << what;
        EXPECT_EQ("C-OLD", client->currentCollectionId[0]) << what;
        ASSERT_EQ(1U, client->assetList.size()) << what;
        EXPECT_EQ("A-OLD", client->assetList[0].id) << what;
    };
    const List lists[] = {
        {"assets", browserLine,
         [&](const Failure& f) {
             navigate();
             answer(&Mirelo::setupAssetListResponse, f, {{"browseRun", client->browseRun}});
             oldTogether("assets");
         }},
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
             client->setupAssetListResponse(
                 late,
                 stringToBlindData(QStringLiteral(R"({"browseRun":%1})").arg(client->browseRun - 1)),
                 200, headers);
             oldTogether("collections, then the list");
         }},
        {"shares", sharesLine,
         [&](const Failure& f) {
             client->shares = {MireloShare{.id = "S-KEPT"}};
             answer(&Mirelo::setUpSharesResponse, f, {});
             ASSERT_EQ(1U, client->shares.size());
             EXPECT_EQ("S-KEPT", client->shares[0].id);
         }},
        {"notifications", notificationsLine,
         [&](const Failure& f) {
             client->notifications = {MireloNotification{.id = "N-KEPT"}};
             answer(&Mirelo::getNotificationsResponse, f, {});
             ASSERT_EQ(1U, client->notifications.size());
         }},
        {"comments", commentsLine,
         [&](const Failure& f) {
             answer(&Mirelo::getNotesForAssetResponse, f, {{"assetId", "A-OLD"}, {"page", 1}});
         }},
        {"add", browserLine,
         [&](const Failure& f) {
             const auto items = GetPlaylistController()->GetNumberOfMovies();
             answer(&Mirelo::setupAssetAndAddTokorvalaResponse, f,
                    {{"assetId", "A1"}, {"versionId", ""}, {"fileIndex", -1}, {"frameIndex", -1}});
             EXPECT_EQ(items, GetPlaylistController()->GetNumberOfMovies());
         }},
    };
    for (const List& list : lists) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(list.what) + ", " + f.what);
            for (QLabel* line : {browserLine, sharesLine, commentsLine, notificationsLine}) {
                line->clear();
            }
            list.fail(f);
            EXPECT_EQ(f.told, list.line->text());
            for (QLabel* other : {browserLine, sharesLine, commentsLine, notificationsLine}) {
                if (other != list.line) {
                    EXPECT_EQ("", other->text()) << "told only where the list is";
                }
            }
        }
    }
}

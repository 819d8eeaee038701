// The client's sign-in steps as the main window's dialogs show them.

#include "dialogtestsupport.h"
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

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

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

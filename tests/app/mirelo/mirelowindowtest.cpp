// The client's sign-in steps as the main window's dialogs show them.

#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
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

bool recorded(const MireloLogingDialog* dialog, const char* call) {
    return std::find(dialog->calls.begin(), dialog->calls.end(), call) != dialog->calls.end();
}

} // namespace

TEST_F(MireloWindow, SignInRepliesReachTheSignInAndDomainDialogs) {
    QJsonObject two = account("two@example.com", "pw", "");
    two.insert("domains", QJsonArray{QJsonObject{{"system_domain_id", "D-A"}, {"system_domain_name", "A"}},
                                     QJsonObject{{"system_domain_id", "D-B"}, {"system_domain_name", "B"}}});
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{two, account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    MainWindow window;
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = fake->baseUrl().toStdString();
    Mirelo* client = MireloInstance();
    MireloLogingDialog* login = window.mireloLogingDialog;

    // The stored sign-in finds nothing here and asks for a sign-in.
    client->tryAutoLogin();
    EXPECT_TRUE(recorded(login, "showAndUpdate(true)"));
    EXPECT_TRUE(login->isVisible());

    // The service's own refusal text reaches the dialog's status line.
    state->mireloUsername = "ann@example.com";
    client->SetLoginPassword("wrong");
    client->Login();
    ASSERT_TRUE(waitFor([&] { return !login->statusMessages.empty(); }));
    EXPECT_EQ("Invalid e-mail or password", login->statusMessages.back());
    EXPECT_TRUE(recorded(login, "hideBusyDialog"));

    // Two domains: the sign-in closes and the domain dialog lists them.
    state->mireloUsername = "two@example.com";
    client->SetLoginPassword("pw");
    client->Login();
    MireloDomainDialog* domains = window.mireloDomainDialog;
    ASSERT_TRUE(waitFor([&] { return domains->isVisible(); }));
    EXPECT_FALSE(login->isVisible());
    ASSERT_EQ(2U, domains->domains.size());
    EXPECT_EQ("D-A", domains->domains[0].id);
    EXPECT_EQ("B", domains->domains[1].name);
    EXPECT_TRUE(client->authToken.empty());

    // The web sign-in's time-out is told while the sign-in window shows.
    login->show();
    client->browserLoginId = "ID";
    client->checkLoginViaBrowser(25);
    EXPECT_EQ("Mirelo login timed out", login->statusMessages.back());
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
    client->handleMireloError(reply, stringToBlindData("{\"counter\":1}"), 404);
    EXPECT_TRUE(window.mireloBrowserDialog->statusMessages.empty());
    state->mireloShowErrorCodes = true;
    client->handleMireloError(reply, stringToBlindData("{\"counter\":2}"), 404);
    ASSERT_EQ(1U, window.mireloBrowserDialog->statusMessages.size());
    EXPECT_EQ("Error, code 404\n{\"detail\":\"Not found.\"}", window.mireloBrowserDialog->statusMessages[0]);
}

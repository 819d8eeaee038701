// The tracking-service browser and web views reached from a real main window at the strict
// local service: each "Orvane" entry and both strip buttons validate the stored sign-in once,
// then reach their window or view; validated, they reach it at once.

#include "orvanefakeservice.h"

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanetask.h"
#include "app/scripting/browserform.h"

#include "ui_mainwindow.h"

#include <QAction>
#include <QNetworkProxy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanereachtest {

class OrvaneReach : public MainWindowCommandTest {
protected:
    void SetUp() override {
        MainWindowCommandTest::SetUp();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        MessageBoxes::SetRecordingForTests(true);
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{user("U-1", "ann", "KEY-1")}},
            {"entities",
             QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}}}}});
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUrlCredentials = state->orvaneUrl;
        state->orvaneUser = "ann";
        state->orvaneApiKey = "KEY-1";
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        MessageBoxes::SetRecordingForTests(false);
        fake.reset();
        MainWindowCommandTest::TearDown();
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationHooksForTests();
    }
    //! The user-id queries the validation sends.
    int validations() const {
        return static_cast<int>(
            fake->expressions().count("select id from User where username is \"ann\""));
    }

    std::unique_ptr<FakeOrvaneService> fake;
};

} // namespace orvanereachtest

using orvanereachtest::OrvaneReach;

MIRELO_SUITE_LOADS_WEB(OrvaneReach);

TEST_F(OrvaneReach, EachEntryValidatesOnceThenReachesItsWindowOrView) {
    Ui_MainWindow& ui = *window->ui;
    struct Entry {
        const char* name;
        std::function<void()> use;
        std::function<QWidget*()> target;
    };
    const auto form = [this](size_t view) {
        return [this, view]() -> QWidget* { return window->browserForms[view].get(); };
    };
    const auto browser = [this]() -> QWidget* { return window->orvaneBrowserDialog; };
    const Entry entries[] = {
        {"Application UI / Browse", [&] { ui.actionBrowseOrvane->trigger(); }, browser},
        {"Web UI / Browse", [&] { ui.actionOrvaneBrowse->trigger(); }, form(0)},
        {"Web UI / Info", [&] { ui.actionInfo->trigger(); }, form(1)},
        {"Web UI / Notes", [&] { ui.actionNotes->trigger(); }, form(2)},
        {"strip info", [&] { ui.toolButtonOrvaneInfo->click(); }, form(1)},
        {"strip notes", [&] { ui.toolButtonOrvaneNotes->click(); }, form(2)},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        window->orvaneDialog->signInValidated = false;
        QWidget* target = entry.target();
        ASSERT_TRUE(target);
        target->close();
        const int before = validations();
        entry.use();
        EXPECT_FALSE(target->isVisible()) << "the stored sign-in is validated first";
        ASSERT_TRUE(waitFor([&] { return target->isVisible(); }));
        EXPECT_TRUE(window->orvaneDialog->signInValidated);
        // The browser's first show looks the user up once more, for itself.
        const int expected = before + (target == window->orvaneBrowserDialog ? 2 : 1);
        waitFor([&] { return validations() >= expected; }, 3000);
        spin(200);
        EXPECT_EQ(expected, validations()) << "one validation";

        // Validated in this run: the entry reaches its window at once, sending nothing more.
        target->close();
        const int sent = static_cast<int>(fake->requests("POST /api").size());
        entry.use();
        EXPECT_TRUE(target->isVisible());
        spin(200);
        if (target != window->orvaneBrowserDialog) {
            EXPECT_EQ(sent, static_cast<int>(fake->requests("POST /api").size()));
        }
        target->close();
    }
    // The browser window came up on the projects page.
    EXPECT_EQ(0, window->orvaneBrowserDialog->currentView);
}

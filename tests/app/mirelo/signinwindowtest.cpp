// The sign-in window and the domain choice, used as a user does against the local service.

#include "browsercatcher.h"
#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/busydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/comparecontroller.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::account;
using mirelotest::choose;
using mirelotest::FakeMireloService;
using mirelotest::type;
using mirelotest::UserSteps;
using mirelotest::waitFor;

namespace {

// Each test gets a newly built main window and reset client singletons. A test registers its user
// steps first, then shows the sign-in window and waits in untilClosed while those steps fire; what
// a step reads from visible widgets is copied into locals and checked after the window has closed.
class SignInWindow : public mainwindowtest::WindowTest {
protected:
    // The order counts. The singletons are reset before the main window is built, so the window
    // starts on fresh ones, and the client pointer is fetched only after the reset, so it does not
    // refer to an earlier test's object.
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        window = std::make_unique<MainWindow>();
        mirelotest::releaseNotesRead();
        login = window->mireloLogingDialog;
        client = MireloInstance();
        // The start-up's stored sign-in is started by the tests themselves.
        GetServiceHooks().tryAutoLogin = [] {};
        // Both hooks stand in for modal boxes that would otherwise need a click. They capture the
        // fixture, and a message and a question land in the same list as "title | text", so a test
        // can check wording, order and absence with one comparison.
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        hooks.askQuestion = [this](const QString& title, const QString& text, const QString&,
                                   const QString&) {
            boxes << title + " | " + text;
            return quit;
        };
    }
    // Taken down in order of use: the steps first, since their lambdas refer to the window and to
    // locals of the finished test, then the window, then the singletons it worked with. The local
    // service goes last, after everything that could still talk to it.
    void TearDown() override {
        steps.reset();
        // Only tests that need the service create one. Its deviations must be read before it is
        // destroyed, and any text there fails the test even when the test's own checks passed.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        window.reset();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        fake.reset();
        WindowTest::TearDown();
    }
    // Looks a widget up by object name and type. findChild gives nullptr when either does not
    // match, and the callers use the result directly, so the names passed in have to follow the
    // names in the dialog.
    template <typename T>
    T* field(const char* name) {
        return login->findChild<T*>(name);
    }
    QString status() { return field<QLabel>("label_Message")->text(); }
    //! Until the sign-in window is gone again (its steps have run).
    void untilClosed() {
        // A timeout here is recorded as a failure but does not stop the test, so the checks after
        // it still run and show how far the steps got.
        EXPECT_TRUE(waitFor([&] { return !login->isVisible(); }));
    }
    //! The requests' bodies at the fake, for one "METHOD PATH".
    QStringList bodies(const QString& route) {
        // Keeps the order in which the service lists the requests, so a test can compare a whole
        // exchange with one expected list, such as a first try without a password followed by the
        // retries.
        QStringList out;
        for (const QJsonObject& entry : fake->requests(route)) {
            out << entry.value("body").toString();
        }
        return out;
    }

    std::unique_ptr<FakeMireloService> fake;
    std::unique_ptr<MainWindow> window;
    // Borrowed from the main window; not valid once TearDown has reset the window.
    MireloLogingDialog* login = nullptr;
    Mirelo* client = nullptr;
    // Held by pointer so that TearDown can end the steps before the window they act on.
    std::unique_ptr<UserSteps> steps = std::make_unique<UserSteps>();
    // Grows through the whole test. A test that runs several passes clears it at the start of each
    // one, or the earlier boxes would show up in the comparison.
    QStringList boxes;
    // The answer given to questions through the hook from SetUp; false means "No", so by default
    // no test quits the program by accident.
    bool quit = false;
};

// An account that belongs to two domains. Each domain carries its own temporary token, which must
// be sent back when that domain is chosen; TOKEN-TWO is the session token the client should hold
// at the end. Different values for all three make a mix-up visible.
QJsonObject twoDomains() {
    QJsonObject two = account("two@example.com", " pw ", "");
    two.insert("domains", QJsonArray{QJsonObject{{"system_domain_id", "D-A"},
                                                 {"system_domain_name", "Alpha"},
                                                 {"token", "TEMP-A"}},
                                     QJsonObject{{"system_domain_id", "D-B"},
                                                 {"system_domain_name", "Beta"},
                                                 {"token", "TEMP-B"}}});
    // insert replaces a value already stored under the same key, so this takes the place of
    // whatever account() put there for its empty token argument.
    two.insert("token", "TOKEN-TWO");
    return two;
}

} // namespace

TEST_F(SignInWindow, TheBaseAddressIsStoredCleanAndTheRowsFollowTheMethod) {
    ApplicationState* state = GetApplicationState();
    BrowserCatcher browser;
    // Each row gives the typed text, the address expected in the settings and whether it is
    // refused. The first keeps only scheme, host and port: user info, path, query and fragment are
    // dropped. The second loses its blanks and the closing slash. The third has no scheme and is
    // refused.
    struct Case {
        QString typed;
        std::string stored;
        bool refused;
    };
    for (const Case& c :
         {Case{"https://u:p@h:8443/x?q#f/", "https://h:8443", false},
          Case{"  http://127.0.0.1:9/  ", "http://127.0.0.1:9", false}, Case{"h.com", "", true}}) {
        boxes.clear();
        browser.opened.clear();
        // Style 0 is the web sign-in. The stored name and password are emptied on every pass so
        // that each row starts from the same state.
        state->mireloLoginStyle = 0;
        state->mireloUsername.clear();
        client->SetLoginPassword("");
        // Starts as false so that a step that never ran fails the check below instead of passing
        // unnoticed.
        bool hidden = false;
        QString shownStatus;
        steps->when([&] { return login->isVisible(); },
                    [&] {
                        // Visibility has to be read inside the step: once the dialog is closed,
                        // its children count as invisible whatever the method, and the check would
                        // prove nothing.
                        hidden = !field<QLineEdit>("lineEditUsername")->isVisible() &&
                                 !field<QLineEdit>("lineEditPassword")->isVisible() &&
                                 !field<QLabel>("label_Username")->isVisible();
                        type(field<QLineEdit>("lineEdit_baseUrl"), c.typed);
                        QTest::mouseClick(field<QPushButton>("pushButtonLogin"), Qt::LeftButton);
                        shownStatus = status();
                        // Ends the dialog without the quit question that the Cancel button raises,
                        // which is why the box list stays empty for the accepted addresses.
                        login->done(0);
                    });
        login->showAndUpdate(false);
        untilClosed();
        EXPECT_TRUE(hidden) << c.typed.toStdString();
        EXPECT_EQ(c.stored, state->mireloBaseUrl) << c.typed.toStdString();
        if (c.refused) {
            EXPECT_EQ(QStringList{"Protocol Error | Please use a fully qualified URL including "
                                  "either the HTTPS or HTTP protocol."},
                      boxes);
            EXPECT_TRUE(browser.opened.isEmpty());
        } else {
            // Web sign-in with nothing stored: the browser opens the service's page.
            EXPECT_TRUE(boxes.isEmpty());
            // Must be an ASSERT, because the next check indexes the first entry and the list could
            // be empty.
            ASSERT_EQ(1, browser.opened.size()) << c.typed.toStdString();
            EXPECT_TRUE(browser.opened[0].toString().startsWith(QString::fromStdString(c.stored) +
                                                                "/authenticate/"));
            EXPECT_EQ("Please login to mirelo via the web browser", shownStatus);
        }
        // The web sign-in was begun but not completed; dropping its id keeps it from carrying over
        // into the next row.
        client->browserLoginId.clear();
    }
}

TEST_F(SignInWindow, SwitchingTheMethodReloadsTheStoredValues) {
    ApplicationState* state = GetApplicationState();
    state->mireloUsername = "ann@example.com";
    state->mireloBaseUrl = "http://127.0.0.1:9";
    client->SetLoginPassword("secret");
    QString user;
    QString base;
    bool rowsShown = false;
    // A value the client would not store by itself, so an empty result can only come from the step
    // having run.
    std::string storedUser = "unset";
    steps->when([&] { return login->isVisible(); },
                [&] {
                    type(field<QLineEdit>("lineEdit_baseUrl"), "http://typed.example");
                    type(field<QLineEdit>("lineEditUsername"), "typed@example.com");
                    // Index 1 is the password method. The switch must throw away the two typed
                    // values above and bring back the stored ones, and it makes the password row
                    // visible.
                    choose(field<QComboBox>("comboBox"), 1);
                    user = field<QLineEdit>("lineEditUsername")->text();
                    base = field<QLineEdit>("lineEdit_baseUrl")->text();
                    rowsShown = field<QLineEdit>("lineEditPassword")->isVisible();
                    // A user name of blanks passes the emptiness test and is stored empty.
                    type(field<QLineEdit>("lineEditUsername"), "   ");
                    field<QPushButton>("pushButtonLogin")->click();
                    // Read right after the click and before the dialog is ended, so it is the
                    // value that the click itself stored.
                    storedUser = state->mireloUsername;
                    login->done(0);
                });
    // The click on Login does not return while the busy indicator runs its loop. Dismissing the
    // indicator lets the step go on to read the stored name and end the dialog.
    steps->dismissWhenShown(login->busyDialog);
    login->showAndUpdate(false);
    untilClosed();
    EXPECT_EQ(1, state->mireloLoginStyle);
    EXPECT_EQ("ann@example.com", user);
    EXPECT_EQ("http://127.0.0.1:9", base);
    EXPECT_TRUE(rowsShown);
    EXPECT_EQ("", storedUser);
}

TEST_F(SignInWindow, AnArmedShowSignsInOnlyWithAllThreeValues) {
    // The service knows this account, so a sign-in sent by mistake would reach it and be seen in
    // its request list.
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    ApplicationState* state = GetApplicationState();
    state->mireloLoginStyle = 1;
    struct Case {
        std::string user, password, base;
    };
    const std::string url = fake->baseUrl().toStdString();
    // Each row leaves out exactly one of user, password and address while the other two are
    // usable, so a missing check on any one of them would show up here.
    for (const Case& c : {Case{"", "pw", url}, Case{"ann@example.com", "", url},
                          Case{"ann@example.com", "pw", ""}}) {
        state->mireloUsername = c.user;
        client->SetLoginPassword(c.password);
        state->mireloBaseUrl = c.base;
        steps->dismissWhenShown(login);
        // The argument true arms the automatic sign-in; with a value missing, the window must
        // simply show and wait for the user.
        login->showAndUpdate(true);
        untilClosed();
        // A sign-in the show started would be queued or under way still, or at the service.
        EXPECT_FALSE(client->SignInPending()) << c.user << "|" << c.password << "|" << c.base;
    }
    EXPECT_TRUE(fake->requests("POST").isEmpty());
    // With all three the start-up sign-in sends exactly one request and lands signed in (the
    // signed-in session then asks for its assets, a search by POST of its own).
    state->mireloUsername = "ann@example.com";
    client->SetLoginPassword("pw");
    state->mireloBaseUrl = url;
    // Called on the client directly, because SetUp has replaced the start-up hook of the same name
    // with one that does nothing.
    client->tryAutoLogin();
    ASSERT_TRUE(waitFor([&] { return !client->authToken.empty() && !login->isVisible(); }));
    EXPECT_EQ("TOKEN-ANN", client->authToken);
    // Counted on the login route alone, since other POSTs may have followed by now.
    EXPECT_EQ(1, fake->requests("POST /API/auth/v1/auth/simple/login/").size());
}

TEST_F(SignInWindow, AStalledSignInEndsWithItsReasonAndCancelEndsItAtOnce) {
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    GetApplicationState()->mireloLoginStyle = 1;
    MireloTaskController* queue = MireloTaskController::Get();
    // The two ways a waiting sign-in can end. With 1500 ms the transfer timeout ends it, and the
    // reason gives whole seconds, hence "1 s". With 60000 ms the timeout is out of reach, so only
    // the Cancel button can end the second one in time.
    struct Case {
        const char* name;
        int timeoutMs;
        bool cancel;
        QString status;
    };
    // The service accepts and waits far beyond both ends.
    for (const Case& c :
         {Case{"no progress", 1500, false, "Error logging into Mirelo. Code 0: no reply for 1 s"},
          Case{"cancelled", 60000, true, "Error logging into Mirelo. Code 0: cancelled"}}) {
        // Armed again for every pass. The delay of 30 s is longer than both time limits checked
        // below, so a late reply from the service cannot be what ended the sign-in.
        fake->command("fault POST /auth/simple/login/ 200 keep delay=30000");
        // The controller is shared by the whole client, so the limit applies to the login request
        // that the dialog queues.
        queue->transferTimeoutMs = c.timeoutMs;
        QElapsedTimer clock;
        QString shown;
        bool busyGone = false;
        steps->when([&] { return login->isVisible(); },
                    [&] {
                        type(field<QLineEdit>("lineEdit_baseUrl"), fake->baseUrl());
                        type(field<QLineEdit>("lineEditUsername"), "ann@example.com");
                        type(field<QLineEdit>("lineEditPassword"), "pw");
                        clock.start();
                        // The busy indicator runs its own loop until the sign-in ends.
                        QTest::mouseClick(field<QPushButton>("pushButtonLogin"), Qt::LeftButton);
                        // Taken as soon as the click returns, since the indicator has to be gone
                        // by then and not merely some time later.
                        busyGone = !login->busyDialog->isVisible();
                        shown = status();
                        login->done(0);
                    });
        if (c.cancel) {
            // This step fires while the one above is still inside its mouse click: the busy loop
            // runs nested in that click, and pressing Cancel here is what lets it return.
            steps->when([&] { return login->busyDialog->isVisible(); },
                        [&] {
                            mirelotest::windowShot(login->busyDialog,
                                                   "asset_service_sign_in_busy_cancel.png");
                            auto* cancel =
                                login->busyDialog->findChild<QPushButton*>("pushButton_cancel");
                            // An ASSERT inside a lambda leaves only the lambda. The test itself
                            // would go on, and with no cancel the checks below would fail as well.
                            ASSERT_TRUE(cancel && cancel->isVisible());
                            QTest::mouseClick(cancel, Qt::LeftButton);
                        });
        }
        login->showAndUpdate(false);
        untilClosed();
        EXPECT_TRUE(busyGone) << c.name;
        EXPECT_EQ(c.status, shown) << c.name;
        // The clock started just before the click. 10 s is far below the 60 s timeout of the
        // cancel case, and 25 s is below the service's 30 s delay, so each limit rules out the
        // wrong cause while leaving room for a slow machine.
        EXPECT_LT(clock.elapsed(), c.cancel ? 10000 : 25000) << c.name;
        EXPECT_TRUE(client->authToken.empty()) << c.name;
        EXPECT_FALSE(client->SignInPending()) << c.name;
    }
}

TEST_F(SignInWindow, APasswordSignInWithTwoDomainsEndsInTheChosenOne) {
    QJsonArray page;
    page.append(QJsonObject{
        {"id", "S-NSG"}, {"name", "Gateway"}, {"method", "FILE"}, {"purpose", "FILES"}});
    // The storages are served as a list of pages, each itself a list; here it is one page with one
    // storage.
    QJsonArray pages;
    pages.append(page);
    QJsonObject world;
    world.insert("accounts", QJsonArray{twoDomains()});
    world.insert("storagePages", pages);
    fake = std::make_unique<FakeMireloService>(world);
    ASSERT_NE(0, fake->port);
    ApplicationState* state = GetApplicationState();
    MireloDomainDialog* domains = window->mireloDomainDialog;
    QStringList names;
    QString busyText;
    // The three steps follow one another: the login click, the busy indicator it brings up, then
    // the domain choice. None of them ends the sign-in window, so untilClosed also proves that the
    // program closes it by itself.
    steps->when([&] { return login->isVisible(); },
                [&] {
                    // The method first: switching it reloads the fields from the settings.
                    choose(field<QComboBox>("comboBox"), 1);
                    type(field<QLineEdit>("lineEdit_baseUrl"), fake->baseUrl());
                    type(field<QLineEdit>("lineEditUsername"), "two@example.com");
                    type(field<QLineEdit>("lineEditPassword"), " pw ");
                    QTest::mouseClick(field<QPushButton>("pushButtonLogin"), Qt::LeftButton);
                });
    // The text can only be read while the indicator is up, and that is during the click in the
    // step above.
    steps->when([&] { return login->busyDialog->isVisible(); },
                [&] { busyText = login->busyDialog->text(); });
    steps->when([&] { return domains->isVisible(); },
                [&] {
                    auto* combo = domains->findChild<QComboBox*>("comboBox_Domains");
                    for (int i = 0; i < combo->count(); ++i) {
                        names << combo->itemText(i);
                    }
                    mirelotest::windowShot(domains, "asset_service_domain_choice.png");
                    // Index 1 is Beta. The rest of the test follows from it: domain id D-B, the
                    // temporary token TEMP-B in the request, and D-B as the client's domain.
                    choose(combo, 1);
                    QTest::mouseClick(domains->findChild<QPushButton*>("pushButton_Login"),
                                      Qt::LeftButton);
                });
    login->showAndUpdate(false);
    untilClosed();
    // The window may be gone before the domain login has been answered, so the token is waited for
    // separately.
    ASSERT_TRUE(waitFor([&] { return !client->authToken.empty(); }));
    EXPECT_EQ("Connecting to Mirelo", busyText);
    EXPECT_EQ((QStringList{"Alpha", "Beta"}), names);
    EXPECT_FALSE(domains->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ("TOKEN-TWO", client->authToken);
    EXPECT_EQ("D-B", client->systemDomainId);
    // The password went out as typed, blanks and all, and is stored only encoded.
    ASSERT_EQ(1, bodies("POST /API/auth/v1/auth/simple/login/").size());
    EXPECT_EQ(" pw ",
              QJsonDocument::fromJson(bodies("POST /API/auth/v1/auth/simple/login/")[0].toUtf8())
                  .object()
                  .value("password")
                  .toString());
    EXPECT_EQ(" pw ", client->GetLoginPassword());
    // The stored credentials may hold the password only in a form in which the typed letters
    // cannot be found.
    EXPECT_EQ(std::string::npos, state->mireloAppCredentials.find("pw"));
    const QList<QJsonObject> chosen = fake->requests("POST /API/auth/v1/auth/multidomain/login/");
    // One choice means one request; the ASSERT also protects the indexing below.
    ASSERT_EQ(1, chosen.size());
    EXPECT_EQ("TEMP-B", chosen[0].value("headers").toObject().value("Temp-Auth-Token").toString());
    // Compared as exact text, so the field names, their order and the absence of blanks are all
    // part of the check.
    EXPECT_EQ("{\"email\":\"two@example.com\",\"system_domain_id\":\"D-B\"}",
              chosen[0].value("body").toString());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    // The preferences show the account's storages once the storage list is in.
    ASSERT_TRUE(waitFor([&] { return !client->storages.empty(); }));
    window->OpenMireloPreferences();
    auto* storages =
        window->mireloPreferencesDialog->findChild<QComboBox*>("comboBox_PreferredNSG");
    // One storage from the service plus the entry for no choice, which comes last.
    ASSERT_EQ(2, storages->count());
    EXPECT_EQ("Gateway", storages->itemText(0));
    EXPECT_EQ("Not Set", storages->itemText(1));
    window->mireloPreferencesDialog->close();
}

TEST_F(SignInWindow, AWebSignInEndsWhenTheBrowserHasBeenToThePage) {
    fake = std::make_unique<FakeMireloService>(
        QJsonObject{{"accounts", QJsonArray{account("ann@example.com", "pw", "TOKEN-ANN")}}});
    ASSERT_NE(0, fake->port);
    BrowserCatcher browser;
    QString shownStatus;
    // Only the address is typed: no name or password is involved, and the step does not end the
    // dialog. It has to close once the service reports the sign-in as done.
    steps->when([&] { return login->isVisible(); },
                [&] {
                    type(field<QLineEdit>("lineEdit_baseUrl"), fake->baseUrl());
                    QTest::mouseClick(field<QPushButton>("pushButtonLogin"), Qt::LeftButton);
                    // Copied here because the dialog disappears as soon as the sign-in succeeds.
                    shownStatus = status();
                    mirelotest::windowShot(login, "asset_service_sign_in_web.png");
                });
    // The user's browser opens the page the client asked for.
    QNetworkAccessManager network;
    steps->when([&] { return !browser.opened.isEmpty(); },
                [&] { network.get(QNetworkRequest(browser.opened[0])); });
    login->showAndUpdate(false);
    untilClosed();
    EXPECT_EQ("Please login to mirelo via the web browser", shownStatus);
    EXPECT_EQ("TOKEN-ANN", client->authToken);
    EXPECT_EQ(1, fake->requests("GET /authenticate/").size());
    // A signed-in client goes on to ask who the user is; that request comes after the window has
    // closed, so it is waited for.
    ASSERT_TRUE(
        waitFor([&] { return !fake->requests("GET /API/users/v1/users/current/").isEmpty(); }));
}

TEST_F(SignInWindow, ClosingAsksToQuitOnlyWhileNothingIsUnderWay) {
    // Signed out: the quit question; "No" keeps the window.
    quit = false;
    bool stayed = false;
    steps->when([&] { return login->isVisible(); },
                [&] {
                    QTest::mouseClick(field<QPushButton>("pushButtonCancel"), Qt::LeftButton);
                    // Read before done(0) hides the window, as otherwise "stayed" would be false
                    // whatever the answer did.
                    stayed = login->isVisible();
                    login->done(0);
                });
    login->showAndUpdate(false);
    untilClosed();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(QStringList{"Mirelo Player | A connection to an mirelo domain is required for "
                          "Mirelo Player to run. Are you sure you want to quit?"},
              boxes);

    // A domain choice waiting, or the main window closing: no question.
    for (int condition = 0; condition < 2; ++condition) {
        boxes.clear();
        client->domainChoicePending = 0 == condition;
        window->closing = 1 == condition;
        bool closed = false;
        steps->when([&] { return login->isVisible(); },
                    [&] {
                        login->close();
                        closed = !login->isVisible();
                        login->done(0);
                    });
        login->showAndUpdate(false);
        untilClosed();
        EXPECT_TRUE(closed) << condition;
        EXPECT_TRUE(boxes.isEmpty()) << condition;
    }
    // Both flags go back to normal before the window is taken down.
    client->domainChoicePending = false;
    window->closing = false;
}

// "Yes" to the sign-in's quit question is a quit like the window's own: unsaved work is asked
// about (the close question is not asked again), and keeping it keeps both windows.
TEST_F(SignInWindow, QuittingFromTheSignInAsksAboutUnsavedWorkFirst) {
    // The added movie is what makes the session count as unsaved work.
    Movie* item = GetPlaylistController()->NewMovie("/media/plate.mov");
    ASSERT_NE(nullptr, item);
    // Switched on deliberately: with it off, the absence of a second close question would prove
    // nothing.
    GetApplicationState()->showCloseConfirmation = true;
    // Yes to quitting and to saving; the save's file dialog is cancelled.
    bool saveAnswer = true;
    // Replaces the hook from SetUp and records titles only. Every question is answered with "Yes"
    // except the one about saving, which follows saveAnswer.
    GetApplicationHooks().askQuestion = [&](const QString& title, const QString&, const QString&,
                                            const QString&) {
        boxes << title;
        return title.startsWith("Save the drawings") ? saveAnswer : true;
    };
    // An empty list is what a cancelled file dialog returns.
    KVFileDialog::answerForTests = [](const QString&, const QString&) { return QStringList(); };
    // The answer is a static member that outlives the test, so a guard clears it on every way out,
    // including an early return from an ASSERT.
    struct Reset {
        ~Reset() { KVFileDialog::answerForTests = nullptr; }
    } reset;
    // The order matters. Saving with the file dialog cancelled calls the quit off and leaves the
    // main window usable for another pass; not saving really closes it, and once it is closing no
    // quit question would come.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "the save cancelled" : "not saved");
        saveAnswer = save;
        boxes.clear();
        bool stayed = false;
        steps->when([&] { return login->isVisible(); },
                    [&] {
                        QTest::mouseClick(field<QPushButton>("pushButtonCancel"), Qt::LeftButton);
                        stayed = login->isVisible();
                        login->done(0);
                    });
        login->showAndUpdate(false);
        untilClosed();
        EXPECT_EQ((QStringList{"Mirelo Player", "Save the drawings and playlist in this session?"}),
                  boxes);
        // With save true, the quit is abandoned and both windows stay; with save false, the
        // sign-in window goes and the main window is closing. The two checks together catch a quit
        // that stops halfway.
        EXPECT_EQ(save, stayed) << "the sign-in window";
        EXPECT_EQ(!save, window->closing) << "the main window's close";
    }
}

TEST_F(SignInWindow, ShareLinksOpenWithoutSigningIn) {
    fake = std::make_unique<FakeMireloService>(QJsonObject{
        {"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                          {"hash", "H"},
                                          {"object_type", "assets"},
                                          {"object_id", "A1"},
                                          {"token", "SHARE-T"},
                                          {"content", QJsonObject{{"allow_sync", false}}},
                                          {"emails", QJsonArray{"a+b@x.com"}}}}}});
    ASSERT_NE(0, fake->port);
    const QString here = fake->baseUrl();
    ApplicationState* state = GetApplicationState();
    // Cancelled or empty: nothing changes, the window stays.
    for (const bool ok : {false, true}) {
        QString heading;
        steps->when([&] { return login->isVisible(); },
                    [&] {
                        // Set up before the click, because the click is what opens the prompt.
                        steps->answerPrompt(ok ? "   " : "https://h/x", ok, &heading);
                        QTest::mouseClick(field<QPushButton>("pushButton_OpenShare"),
                                          Qt::LeftButton);
                        EXPECT_TRUE(login->isVisible());
                        login->done(0);
                    });
        login->showAndUpdate(false);
        untilClosed();
        EXPECT_EQ("Open Mirelo Share", heading);
        EXPECT_TRUE(fake->requests("").isEmpty()) << "nothing asked of the service";
        EXPECT_EQ("Guest", state->mireloShareURLUser);
    }

    // A plain link: the guest must say who they are; the window closes without a question.
    steps->when([&] { return login->isVisible(); },
                [&] {
                    // The link has a blank at either end, which has to be removed before it is
                    // used. The step does not end the dialog: opening the share must close it.
                    steps->answerPrompt(" " + here + "/s/?object_id=A1&hash=H&object_type=assets ",
                                        true);
                    QTest::mouseClick(field<QPushButton>("pushButton_OpenShare"), Qt::LeftButton);
                });
    login->showAndUpdate(false);
    untilClosed();
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(client->identityConfirmationRequired);
    // The link, trimmed, signs in to the share, which then opens its asset.
    const QString assetShare = "GET /API/assets/v1/assets/A1/shares/S1/";
    // The exact count of one is the starting point for the magic links below, which reach the same
    // route.
    ASSERT_TRUE(waitFor([&] { return 1 == fake->requests(assetShare).size(); }));
    EXPECT_EQ(QStringList{R"({"hash":"H"})"}, bodies("POST /API/assets/v1/shares/auth/login/"));
    ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A1") > 0; }));

    // Magic links: the e-mail is decoded and kept when it can go into a header; compare goes off.
    struct Case {
        QString email;
        std::string stored;
    };
    for (const Case& c :
         {Case{"a%2Bb%40x.com", "a+b@x.com"}, Case{"a%40x.com%0D%0AX-Evil:1", ""}}) {
        CompareController* compare = GetCompareController();
        // A copy of the current options with a mode other than off. The ASSERT below makes sure
        // compare is really on, or the final check that it went off would hold trivially.
        vl::timeline::CompareOptions options = compare->compareOptions->get();
        options.mode = static_cast<decltype(options.mode)>(1);
        compare->SetCompareOptions(true, false, options);
        ASSERT_TRUE(compare->InCompareMode());
        client->identityConfirmationRequired = true;
        const QString link = here + "/review/magic_link/share/S1/auth?hash=H&email=" + c.email;
        steps->answerPrompt(link, true);
        // Emptied on every pass, so the token counted below must come from this link.
        client->magicLinkTokens.clear();
        boxes.clear();
        // The plain link, and any earlier pass, has already been on this route, so only an
        // increase over this number shows that the new link opened the share.
        const int reads = fake->requests(assetShare).size();
        login->openShareLink();
        EXPECT_EQ(c.stored, state->mireloShareURLUser) << c.email.toStdString();
        // The client asks who the visitor is again once the link is validated.
        EXPECT_TRUE(client->identityConfirmationRequired);
        // A visitor the service does not know is refused with its code.
        if (c.stored.empty()) {
            ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
            EXPECT_EQ(QStringList{"Error logging into Mirelo | Code 404"}, boxes);
        } else {
            ASSERT_TRUE(waitFor([&] { return fake->requests(assetShare).size() > reads; }));
            // The token is kept under the id of the share taken from the link's path.
            EXPECT_EQ(1U, client->magicLinkTokens.count("S1"));
        }
        EXPECT_FALSE(compare->InCompareMode());
    }
}

TEST_F(SignInWindow, TheSharePasswordPromptSignsInOrBacksOut) {
    fake = std::make_unique<FakeMireloService>(QJsonObject{
        {"shares", QJsonArray{QJsonObject{{"id", "S1"},
                                          {"hash", "H"},
                                          {"object_type", "assets"},
                                          {"object_id", "A1"},
                                          {"token", "SHARE-T"},
                                          {"content", QJsonObject{{"allow_sync", false}}},
                                          {"password", " p w "}}}}});
    ASSERT_NE(0, fake->port);
    const QString link = fake->baseUrl() + "/s/?object_id=A1&hash=H&object_type=assets";
    const QString route = "POST /API/assets/v1/shares/auth/login/";
    // The service asks for the password: the prompt, in password echo; a wrong one asks again;
    // OK passes the text as typed.
    QStringList headings;
    // Starts as Normal, so Password at the end must have been read from the prompt.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QImage shot;
    // Each answer waits for its own prompt; the next one is set up once this one is answered,
    // since the second prompt can open before the test sees the second request.
    std::function<void(const QString&, std::function<void()>)> answer;
    // Registers a step for the next text prompt and runs "then" after OK was pressed. The text and
    // the follow-up are captured by value, because the step fires long after this call has
    // returned; the lists and the picture are the test's own and are captured by reference.
    answer = [&](const QString& text, std::function<void()> then) {
        steps->when(
            [] {
                return nullptr != qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
            },
            [&, text, then] {
                auto* entry = qobject_cast<TextEntryDialog*>(QApplication::activeModalWidget());
                headings << entry->findChild<QLabel*>("label_Title")->text() + " / " +
                                entry->findChild<QLabel*>("label_Desc")->text();
                auto* edit = entry->findChild<QLineEdit*>("lineEdit_Text");
                echo = edit->echoMode();
                edit->setText(text);
                // Only the first prompt is photographed; later ones would overwrite the picture.
                if (1 == headings.size()) {
                    shot = mirelotest::windowShot(entry, "asset_service_share_password.png");
                }
                QTest::mouseClick(entry->findChild<QPushButton*>("pushButton_OK"), Qt::LeftButton);
                if (then) {
                    then();
                }
            });
    };
    // A wrong password first, then the right one, which starts and ends with a blank. The second
    // answer is registered from within the first, and an empty function ends the chain.
    answer("pw", [&] { answer(" p w ", {}); });
    QString url = link, none;
    client->openShareLink(url, none, false);
    ASSERT_TRUE(waitFor([&] { return fake->requests(route).size() >= 2; }));
    ASSERT_TRUE(waitFor(
        [&] { return 1 == fake->requests("GET /API/assets/v1/assets/A1/shares/S1/").size(); }));
    // Three requests for two prompts: the first try carries no password field at all, and that is
    // what makes the service ask. The blanks of " p w " must arrive unchanged.
    EXPECT_EQ((QStringList{R"({"hash":"H"})", R"({"hash":"H","password":"pw"})",
                           R"({"hash":"H","password":" p w "})"}),
              bodies(route));
    EXPECT_EQ((QStringList{"Open Mirelo Share URL / Password Required",
                           "Open Mirelo Share URL / Password Required"}),
              headings);
    EXPECT_EQ(QLineEdit::Password, echo);
    EXPECT_FALSE(shot.isNull());

    // The shared asset is added; its read goes out before the session changes below.
    ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A1") > 0; }));

    // "Invalid password" asks whatever the status: in a 200 reply too (as a guest again).
    client->shareAuthToken.clear();
    client->appId.clear();
    answer(" p w ", {});
    QString refused = R"({"errors":["Invalid password"]})";
    MireloReplyHeaders noHeaders;
    // The details of the attempt travel with the request and come back with its reply; the client
    // needs them to ask again and retry the same share.
    const QJsonObject attempt{{"sharelinkUrl", link},
                              {"hash", "H"},
                              {"type", "assets"},
                              {"objectId", "A1"},
                              {"password", ""}};
    client->ShareLoginResponse(
        refused,
        stringToBlindData(QString::fromUtf8(QJsonDocument(attempt).toJson(QJsonDocument::Compact))),
        200, noHeaders);
    // Checked without waiting, so the third prompt must have been opened and answered inside the
    // call above.
    EXPECT_EQ(3, headings.size());
    // One read has already been counted, so a second one shows that the retry reached the asset.
    ASSERT_TRUE(waitFor([&] { return assetReads(*fake, "A1") > 1; }));

    // Cancelled while signed in: the session is reset and the shares view shows.
    client->authToken = "TOKEN";
    client->appId = "APP";
    client->sessionCalls.clear();
    steps->answerPrompt("", false);
    login->openShareLinkForPassword("https://h/s", "H", "assets", "A1");
    EXPECT_EQ((std::vector<std::string>{"Reset", "PostLogin"}), client->sessionCalls);
    EXPECT_EQ(3, window->getSidebar()->GetSidebarView());

    // Cancelled signed out: signed out, and the sign-in window comes up.
    client->authToken.clear();
    client->sessionCalls.clear();
    int shown = 0;
    steps->answerPrompt("", false);
    steps->dismissWhenShown(login, &shown);
    login->openShareLinkForPassword("https://h/s", "H", "assets", "A1");
    // Only the first call is checked, as others may follow while the sign-in window is being
    // brought up.
    EXPECT_EQ("LogOut", client->sessionCalls.front());
    EXPECT_TRUE(waitFor([&] { return 1 == shown; }, 5000));
}

TEST_F(SignInWindow, LeavingTheDomainChoiceBringsTheSignInBack) {
    MireloDomainDialog* domains = window->mireloDomainDialog;
    // The choice is filled in directly with id, name and temporary token, so no service is needed.
    domains->domains = {{"D-A", "Alpha", "TA"}, {"D-B", "Beta", "TB"}};
    client->domainChoicePending = true;
    int shown = 0;
    steps->dismissWhenShown(login, &shown);
    domains->show();
    // Showing the dialog arms the return to the sign-in; closing it without a choice then uses it.
    EXPECT_TRUE(domains->reopenLoginOnClose);
    domains->close();
    // The sign-in window comes up through the event loop after close has returned, so it is waited
    // for with a limit of 5 s.
    ASSERT_TRUE(waitFor([&] { return 1 == shown; }, 5000));
    EXPECT_EQ("Reset", client->sessionCalls.back());
    EXPECT_FALSE(client->domainChoicePending);

    // While the program closes, nothing comes back.
    client->sessionCalls.clear();
    window->closing = true;
    domains->show();
    domains->close();
    // The condition is never true, so this simply lets events run for 300 ms, giving an unwanted
    // sign-in window the time to appear. The result is of no interest.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(client->sessionCalls.empty());
    // Still the count from the first half, so the window did not come up a second time.
    EXPECT_EQ(1, shown);
    window->closing = false;
}

// The password sign-in as a person meets it after a refused try: the address, the name and the
// password rows (the password as dots), the way chosen, the buttons, and the reason in red.
TEST_F(SignInWindow, ThePasswordSignInShowsItsRowsButtonsAndTheRefusalInRed) {
    ApplicationState* state = GetApplicationState();
    // Set before the window is shown, because showing it fills the rows from the stored values;
    // nothing is typed in this test.
    state->mireloLoginStyle = 1;
    state->mireloUsername = "ann@example.com";
    client->SetLoginPassword("secret");
    QImage shot;
    QStringList texts;
    QColor reasonColour;
    bool passwordHidden = false;
    steps->when([&] { return login->isVisible(); },
                [&] {
                    login->ShowStatusMessage("Invalid e-mail or password", Qt::red);
                    // Lets the new message be laid out and painted before the picture is taken.
                    QCoreApplication::processEvents();
                    shot = mirelotest::windowShot(login, "asset_service_sign_in.png");
                    // Collected while the dialog is up, as only texts on visible widgets count.
                    texts = mirelo::apptest::visibleTexts(login);
                    const auto* reason = login->findChild<QLabel*>("label_Message");
                    // A missing label gives an invalid colour, which differs from red, so the
                    // check below fails cleanly without using a null pointer.
                    reasonColour =
                        reason ? reason->palette().color(QPalette::WindowText) : QColor();
                    const auto* password = login->findChild<QLineEdit*>("lineEditPassword");
                    passwordHidden = password && password->echoMode() == QLineEdit::Password;
                    login->done(0);
                });
    login->showAndUpdate(false);
    untilClosed();
    ASSERT_FALSE(shot.isNull());
    // The size outlasts the closing, so it can be checked here. A change to the layout that makes
    // the dialog larger or smaller has to be matched in this number.
    EXPECT_EQ(QSize(515, 474), login->size());
    for (const char* text : {"Base URL:", "Username:", "ann@example.com",
                             "Password:", "Login Via:", "Username and Password", "Open Share",
                             "Cancel", "Login", "Invalid e-mail or password"}) {
        EXPECT_TRUE(texts.contains(text)) << text << " in " << texts.join(" | ").toStdString();
    }
    EXPECT_FALSE(texts.contains("secret")) << "the password shows as dots";
    EXPECT_FALSE(texts.contains("Web Authentication")) << "the way not chosen is not shown";
    EXPECT_TRUE(passwordHidden);
    EXPECT_EQ(QColor(Qt::red), reasonColour);
}

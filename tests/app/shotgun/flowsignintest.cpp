// Signing in to the strict local Flow site by key, by password with a two-factor code and by a
// browser's token; the site's host id; the people and groups; the site's status names and
// field types; signing out.

#include "flowfakesite.h"

#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgun2fadialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlogin.h"
#include "app/shotgun/shotguntaskbase.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using flowtest::FlowFakeSite;
using flowtest::waitFor;

namespace {

// Ids start at 1000, clear of the small ids siteWorld adds by hand. The number is padded to three
// digits, so i = 7 gives "Person 007" and the names sort in the same order as the ids.
QJsonArray people(int count, const QString& status = "act") {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", 1000 + i},
                                {"name", QString("Person %1").arg(i, 3, 10, QChar('0'))},
                                {"sg_status_list", status}});
    }
    return list;
}

// Builds the whole content of the fake site. Passing an undefined version leaves the key out of
// the site's info altogether, which is how a site that names no version is played.
QJsonObject siteWorld(const QJsonValue& version = QJsonArray{8, 40, 0}) {
    QJsonObject site;
    if (!version.isUndefined()) {
        site.insert("version", version);
    }
    QJsonArray humans = people(2);
    // Three edge cases for the people filter: the exact name "Template User", its lower-case twin,
    // and a person whose status is "dis" instead of "act".
    humans.append(QJsonObject{{"id", 7}, {"name", "Template User"}, {"sg_status_list", "act"}});
    humans.append(QJsonObject{{"id", 8}, {"name", "template user"}, {"sg_status_list", "act"}});
    humans.append(QJsonObject{{"id", 9}, {"name", "Gone"}, {"sg_status_list", "dis"}});
    return QJsonObject{
        {"site", site},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"users", QJsonArray{QJsonObject{
                      {"login", "ann"}, {"password", "PW-SECRET-1"}, {"code", "123456"}}}},
        {"statuses", QJsonObject{{"rev", "Pending Review"}, {"apr", "Approved"}}},
        {"fieldTypes", QJsonObject{{"12", QJsonObject{{"sg_movie", "url"}, {"sg_path", "text"}}}}},
        {"expiredTokens", QJsonArray{"EXPIRED-TOKEN"}},
        {"entities",
         QJsonObject{{"HumanUser", humans},
                     {"Group", QJsonArray{QJsonObject{{"id", 1}, {"code", "Lighting"}}}}}}};
}

} // namespace

// Drives the one Shotgun client against a fake site and reads the results from two records:
// window.calls, which holds what the client told the browser window, and site->entries(), which
// holds what reached the site. A test calls startSite first, then one of the sign-in helpers, then
// outcome() for the verdict and settle() for the reads that follow it. The client, the task
// controller and the application state are shared by the whole process, so they are reset before
// each test.
class FlowClientSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationStateForTests();
        ASSERT_TRUE(certificates.valid());
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        client = ShotgunInstance();
        // Stands in for the code dialog. With typedCode left empty it returns false, which is the
        // answer of a person who cancels; a test that wants to get past the prompt must set
        // typedCode first.
        client->askTwoFactorCode = [this](QString& code) {
            ++codePrompts;
            code = typedCode;
            return !typedCode.isEmpty();
        };
    }
    void TearDown() override {
        // The site's own complaints about malformed requests have to be read before the site is
        // destroyed below. The pointer is null in a test that never started a site.
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
        // The condition never holds, so this is a plain pause of 50 ms that lets open requests
        // finish while the site still exists.
        waitFor([] { return false; }, 50);
        site.reset();
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        qunsetenv("CA_BUNDLE");
    }
    void startSite(const QJsonObject& world = siteWorld()) {
        // A second call replaces the running site, and its record of requests and deviations goes
        // with it. TearDown sees the last site only.
        site = std::make_unique<FlowFakeSite>(world, certificates);
        ASSERT_NE(0, site->port);
        siteUrl = site->siteUrl();
        client->apiUrl = site->apiUrl();
    }
    //! What the login panel does for a password sign-in: stores what was typed, then Login.
    void signInByPassword(const QString& user = "ann", const QString& secret = "PW-SECRET-1") {
        // The password path has its input in the application state as well as in the arguments, so
        // the state is filled before Login is called.
        ApplicationState* state = GetApplicationState();
        state->shotgunUrl = siteUrl.toStdString();
        state->shotgunUsername = user.toStdString();
        state->shotgunApikey = secret.toStdString();
        QString u = user;
        QString p = secret;
        QString s = siteUrl;
        QString code;
        client->Login(u, p, s, code);
    }
    // The three-argument Login is the one for script keys; the password sign-in passes a fourth
    // argument for the two-factor code.
    void signInByKey(const QString& key = "KEY-SECRET-1") {
        QString name = "review";
        QString k = key;
        QString s = siteUrl;
        client->Login(name, k, s);
    }
    // Returns as soon as any verdict is on record, including one left by an earlier sign-in. A
    // test that signs in twice must clear window.calls in between or wait for a larger count.
    bool outcome(int ms = 15000) {
        return waitFor(
            [&] {
                return window.calls.filter(QRegularExpression("^(LoginSuccess|versionFailed)"))
                           .size() > 0;
            },
            ms);
    }
    // Gives the full list and not just the last verdict, so that comparing it with a one-element
    // list also catches a verdict reported twice.
    QStringList outcomes() const {
        return window.calls.filter(QRegularExpression("^(LoginSuccess|versionFailed)"));
    }
    //! Waits until the reading of people and groups has stopped asking.
    void settle() {
        // Starting at -1 forces at least one round. With 4 requests on record it waits 300 ms,
        // finds 5, waits again, finds 5 and stops, so the site has been quiet for one full
        // interval.
        int seen = -1;
        while (seen != static_cast<int>(site->entries().size())) {
            seen = static_cast<int>(site->entries().size());
            waitFor([] { return false; }, 300);
        }
    }

    // Declared before the site, which is built from it, so that it is also destroyed after it.
    mirelo::test::TestCertificates certificates;
    std::unique_ptr<FlowFakeSite> site;
    ShotgunBrowserWindow window;
    Shotgun* client = nullptr;
    QString siteUrl;
    // Empty means that the code prompt is cancelled.
    QString typedCode;
    int codePrompts = 0;
};

TEST_F(FlowClientSignIn, ByScriptKeyReadsThePeopleAndGroupsAfterTheToken) {
    startSite();
    signInByKey();
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess true"}, outcomes());
    EXPECT_FALSE(client->sessionToken.isEmpty());
    settle();
    QStringList order;
    for (const QJsonObject& entry : site->entries()) {
        QString rpc = entry.value("rpc").toString();
        // Every entity is fetched by the same "read" call, so the entity type from the second
        // parameter is added to tell them apart, as in "read HumanUser".
        if ("read" == rpc) {
            const QJsonObject body =
                QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
            rpc += " " + body.value("params").toArray().at(1).toObject().value("type").toString();
        }
        order << rpc;
    }
    // The browser window reads the status names and the first page of projects beside the
    // people.
    EXPECT_EQ(1, order.removeAll("schema_field_read"));
    // removeAll returns how many it removed, so these lines check for exactly one request and also
    // take it out of the list. What remains has a fixed order that can be compared whole.
    EXPECT_EQ(1, order.removeAll("read Project"));
    EXPECT_EQ((QStringList{"info", "get_session_token", "read HumanUser", "read Group"}), order);
    const QJsonObject token = site->calls("get_session_token").at(0);
    // keys() comes back sorted, and comparing the whole list proves that no login or password
    // field travels with a script key.
    EXPECT_EQ(QStringList({"script_key", "script_name"}),
              token.value("params").toArray().at(0).toObject().keys());
    // Only active people, "Template User" left out (its lower-case twin kept), then the group.
    QStringList names;
    for (const ShotgunUser& user : Shotgun::allShotgunUsers) {
        names << user.name + (user.isGroup ? "*" : "");
    }
    EXPECT_EQ((QStringList{"Person 000", "Person 001", "template user", "Lighting*"}), names);
}

TEST_F(FlowClientSignIn, ByPasswordThroughTheTwoFactorCode) {
    startSite();
    // The blanks around the code are deliberate: the request checked below must carry "123456"
    // without them.
    typedCode = " 123456 ";
    signInByPassword();
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess true"}, outcomes());
    EXPECT_EQ(1, codePrompts);
    // The panel was reset for the prompt, then said it is connecting; the success reset it.
    EXPECT_EQ("", window.login->statusLabel->text().toStdString());
    EXPECT_TRUE(window.login->shotgunLoginButton->isEnabled());
    const QList<QJsonObject> tokens = site->calls("get_session_token");
    // The first request carries no code and is turned down, which leads to the prompt; the second
    // one repeats the sign-in with the code as auth_token.
    ASSERT_EQ(2, tokens.size());
    EXPECT_EQ(QStringList({"user_login", "user_password"}),
              tokens[0].value("params").toArray().at(0).toObject().keys());
    const QJsonObject second = tokens[1].value("params").toArray().at(0).toObject();
    EXPECT_EQ("123456", second.value("auth_token").toString());
    // The attempt with the code runs the sign-in from its start, site check included, so "info" is
    // seen twice.
    EXPECT_EQ(2, site->calls("info").size());
    settle();
    // Three of the five people in siteWorld pass the filter, and the one group makes four.
    EXPECT_EQ(4, static_cast<int>(Shotgun::allShotgunUsers.size()));
}

// The code's own box opens over the browser the person signs in from, and once signed in the
// project browser is the window in front, as after a sign-in without a code.
TEST_F(FlowClientSignIn, TheCodesBoxOpensOverTheBrowserWhichComesInFrontAfterwards) {
    startSite();
    QWidget behind; // another of the program's windows
    behind.show();
    window.show();
    QWidget* owner = nullptr;
    // The program's own box, answered as soon as it is up.
    client->askTwoFactorCode = [&, ask = Shotgun().askTwoFactorCode](QString& code) {
        // Queued before ask() blocks in the dialog, so it runs inside the dialog's own event loop,
        // when the box is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<Shotgun2FADialog*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no code box";
                return;
            }
            // The parent is noted before the click, while the box is still open.
            owner = box->parentWidget();
            box->lineEdit->setText("123456");
            // Closing the box hands the keyboard to another window, as a desktop may.
            behind.activateWindow();
            box->pushButtonOK->click();
        });
        // A box left open would hold the case for ever.
        QTimer::singleShot(10000, [] {
            // This timer captures nothing because it can fire after the test has returned, when
            // the test's locals are gone.
            if (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
            }
        });
        return ask(code);
    };
    signInByPassword();
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess true"}, outcomes());
    EXPECT_EQ(&window, owner);
    // The window system grants activation some time later, so the result is waited for and not
    // read at once.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
}

TEST_F(FlowClientSignIn, CancellingTheCodeSendsNothingMore) {
    startSite();
    signInByPassword();
    // A cancelled sign-in reports no verdict, so outcome() would only time out here; the prompt
    // counter is the sign that the flow got this far.
    ASSERT_TRUE(waitFor([&] { return codePrompts > 0; }));
    settle();
    EXPECT_TRUE(outcomes().isEmpty());
    // The panel takes input again, without a message.
    EXPECT_TRUE(window.login->shotgunLoginButton->isEnabled());
    EXPECT_EQ("", window.login->statusLabel->text().toStdString());
    // The site check and the one token request that was turned down, with nothing after the
    // cancel.
    EXPECT_EQ(2, site->entries().size());
    EXPECT_TRUE(client->sessionToken.isEmpty());
}

TEST_F(FlowClientSignIn, OnlySitesFromVersionFiveThreeOn) {
    struct Case {
        const char* what;
        QJsonValue version;
        const char* outcome;
    };
    // 5.3 and 5.2 sit on either side of the limit. 6.0 has a smaller minor number than 5.3 and 4.9
    // a larger one, so comparing minor numbers without the major one would get both wrong.
    const std::vector<Case> cases = {
        {"5.3", QJsonArray{5, 3}, "LoginSuccess true"},
        {"6.0", QJsonArray{6, 0}, "LoginSuccess true"},
        {"5.2", QJsonArray{5, 2}, "versionFailed 5.3"},
        {"4.9", QJsonArray{4, 9}, "versionFailed 5.3"},
        {"none", QJsonValue(QJsonValue::Undefined), "versionFailed 5.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, outcome() would be satisfied at once by the verdict of the round before.
        window.calls.clear();
        startSite(siteWorld(c.version));
        signInByKey();
        ASSERT_TRUE(outcome());
        EXPECT_EQ(QStringList{c.outcome}, outcomes());
        settle();
        // Checked in every round because the next startSite discards this site and its record.
        EXPECT_EQ("", site->deviations().toStdString());
        client->LogoutOut();
    }
}

TEST_F(FlowClientSignIn, TheHostIdIsGivenDerivedOrRandomised) {
    QJsonObject world = siteWorld();
    QJsonObject named = world.value("site").toObject();
    named.insert("analytics_site_id", "site-42");
    // value() returned a copy, so the changed object has to be put back into the world.
    world.insert("site", named);
    startSite(world);
    signInByKey();
    ASSERT_TRUE(outcome());
    EXPECT_EQ("site-42", client->GetShotgunHostId());
    settle();

    // A site without an id: the same id at every sign-in, made from its address.
    client->LogoutOut();
    startSite();
    QStringList derived;
    // The second round signs in while still signed in, so the id is worked out again after the
    // sign-out that Login does by itself.
    for (int i = 0; i < 2; ++i) {
        window.calls.clear();
        signInByKey();
        ASSERT_TRUE(outcome());
        derived << client->hostId;
        settle();
    }
    EXPECT_EQ(derived[0], derived[1]);
    EXPECT_EQ(Shotgun::DerivedHostId(siteUrl), derived[0]);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(derived[0]).hasMatch());
    // The scheme's letter case and the default https port make no difference to the id, so two
    // spellings of one address share it.
    EXPECT_EQ(Shotgun::DerivedHostId("HTTPS://127.0.0.1:443"),
              Shotgun::DerivedHostId("https://127.0.0.1"));

    GetApplicationState()->randomiseFlowHostId = true;
    // A fixed number in place of a random one, so that the id can be compared exactly. This site
    // gives no id of its own, so without the flag the derived one would be used.
    client->randomHostNumber = [] { return 77; };
    window.calls.clear();
    signInByKey();
    ASSERT_TRUE(outcome());
    EXPECT_EQ("77", client->GetShotgunHostId());
    settle();
}

TEST_F(FlowClientSignIn, PlainHttpSendsNothingAndSaysWhy) {
    startSite();
    const QString plain = QStringLiteral("http://127.0.0.1:%1").arg(site->port);
    siteUrl = plain;
    client->apiUrl = plain + "/api3/json";
    const QString why = QStringLiteral("Flow sites are reached over https only.");
    // The refusal comes from within the call itself: the message is read straight afterwards, with
    // no waiting.
    signInByKey();
    EXPECT_EQ(why, window.login->statusLabel->text());
    // Cleared between the attempts so that each way of signing in has to write the message itself.
    window.login->statusLabel->clear();
    signInByPassword();
    EXPECT_EQ(why, window.login->statusLabel->text());
    window.login->statusLabel->clear();
    client->SetSessionIdFromBrowser("abc");
    EXPECT_EQ(why, window.login->statusLabel->text());
    EXPECT_EQ((QStringList{"LoginSuccess false", "LoginSuccess false", "LoginSuccess false"}),
              outcomes());
    EXPECT_TRUE(client->sessionToken.isEmpty());
    // Gives a request sent by mistake time to arrive before the record is checked to be empty.
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(site->entries().isEmpty());
}

TEST_F(FlowClientSignIn, ALateReplyOfAnEarlierSignInIsDropped) {
    startSite();
    // Set before the first request goes out, and shorter than the 2000 ms pause below, so the
    // stalled request runs into its timeout while the test is still watching.
    ShotgunTaskController::Get()->transferTimeoutMs = 1500;
    site->command("fault info stall");
    // The wrong key makes the two attempts distinguishable: if the first were carried on, it would
    // end in "LoginSuccess false".
    signInByKey("WRONG-KEY");
    // The first sign-in's site check stalls; the second one goes through.
    ASSERT_TRUE(waitFor([&] { return site->entries().size() >= 1; }));
    signInByKey();
    ASSERT_TRUE(outcome());
    settle();
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(QStringList{"LoginSuccess true"}, outcomes());
    EXPECT_FALSE(client->sessionToken.isEmpty());
}

TEST_F(FlowClientSignIn, ANewSignInWhileSignedInSignsOutFirstAndAFailedOneKeepsNoToken) {
    startSite();
    signInByKey();
    ASSERT_TRUE(outcome());
    settle();
    window.calls.clear();
    signInByKey("WRONG-KEY");
    // Seen directly after the call, before any reply, so the old session is dropped at the start
    // of the new sign-in and not when it succeeds.
    EXPECT_TRUE(window.calls.contains("Reset"));
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess false"}, outcomes());
    EXPECT_TRUE(client->sessionToken.isEmpty());
}

TEST_F(FlowClientSignIn, ABrowserTokenCountsOnlyWhenThePeopleAnswer) {
    startSite();
    // SetSessionIdFromBrowser receives nothing but the token, so the site's address must already
    // be in the client.
    client->siteUrl = siteUrl;
    client->SetSessionIdFromBrowser("EXPIRED-TOKEN");
    EXPECT_TRUE(outcomes().isEmpty()) << "no success before the site has answered";
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess false"}, outcomes());
    EXPECT_TRUE(client->sessionToken.isEmpty());

    // A token the site issued (here by key) passes the same way.
    signInByKey();
    // The failure from the expired token is still on record, so the wait is for a second verdict;
    // outcome() would return immediately.
    ASSERT_TRUE(waitFor([&] { return outcomes().size() == 2; }));
    // Copied before LogoutOut, which empties the client's token.
    const QString issued = client->sessionToken;
    settle();
    client->LogoutOut();
    window.calls.clear();
    client->siteUrl = siteUrl;
    client->apiUrl = site->apiUrl();
    client->SetSessionIdFromBrowser(issued.toStdString());
    ASSERT_TRUE(outcome());
    EXPECT_EQ(QStringList{"LoginSuccess true"}, outcomes());
    // The host id can arrive after the success has been reported, so it gets a wait of its own.
    ASSERT_TRUE(waitFor([&] { return !client->hostId.isEmpty(); }));
    settle();
}

TEST_F(FlowClientSignIn, StatusNamesOutliveTheLogout) {
    startSite();
    signInByKey();
    ASSERT_TRUE(outcome());
    client->SetupStatusList();
    ASSERT_TRUE(waitFor([&] { return 2 == client->statusDisplayValues.size(); }));
    std::string code = "apr";
    EXPECT_EQ("Approved", client->GetStatusDescription(code));
    settle();
    client->LogoutOut();
    // Signing out clears everything tied to the session: host id, token, API address and people.
    // The status names are the exception and still answer below.
    EXPECT_EQ("", client->GetShotgunHostId());
    EXPECT_TRUE(client->sessionToken.isEmpty());
    EXPECT_TRUE(client->apiUrl.isEmpty());
    EXPECT_TRUE(Shotgun::allShotgunUsers.empty());
    EXPECT_TRUE(window.calls.contains("Reset"));
    EXPECT_EQ("Approved", client->GetStatusDescription(code));
    std::string none;
    EXPECT_EQ("", client->GetStatusDescription(none));
}

TEST_F(FlowClientSignIn, FourHundredFiftyPeopleAndThreeGroups) {
    QJsonObject world = siteWorld();
    // Replaces all entities of siteWorld, hand-made people included, so the expected total is
    // exactly 450 + 3 = 453.
    world.insert("entities",
                 QJsonObject{{"HumanUser", people(450)},
                             {"Group", QJsonArray{QJsonObject{{"id", 1}, {"code", "A"}},
                                                  QJsonObject{{"id", 2}, {"code", "B"}},
                                                  QJsonObject{{"id", 3}, {"code", "C"}}}}});
    startSite(world);
    signInByKey();
    ASSERT_TRUE(outcome());
    ASSERT_TRUE(waitFor([&] { return 453 == Shotgun::allShotgunUsers.size(); }));
    settle();
    QStringList pages;
    for (const QJsonObject& read : site->calls("read")) {
        const QJsonObject query = read.value("params").toArray().at(1).toObject();
        if (query.value("type") == "Project") {
            continue; // the browser window's first page of projects
        }
        pages << query.value("type").toString() + " " +
                     QString::number(
                         query.value("paging").toObject().value("current_page").toInt());
    }
    // The order matters as well as the count: the people are read page by page, and the groups are
    // asked for only after the last page.
    EXPECT_EQ((QStringList{"HumanUser 1", "HumanUser 2", "HumanUser 3", "Group 1"}), pages);
    // People fill indexes 0 to 449, and the groups follow from 450 on.
    EXPECT_FALSE(Shotgun::allShotgunUsers[449].isGroup);
    EXPECT_TRUE(Shotgun::allShotgunUsers[450].isGroup);
}

TEST_F(FlowClientSignIn, FieldTypesPerProjectAndLateRepliesOfAnOlderBatch) {
    QString text = "sg_a , sg b,,sg_c";
    // Blanks are removed even inside a name, so "sg b" becomes "sgb", and the gap between two
    // commas stays as an empty entry.
    EXPECT_EQ((std::vector<QString>{"sg_a", "sgb", "", "sg_c"}), Shotgun::SplitSearchString(text));

    startSite();
    signInByKey();
    ASSERT_TRUE(outcome());
    settle();
    GetApplicationState()->shotgunCustomSearchField = "sg_movie, sg_path";
    client->SetupSchemaForProject(12);
    // One request per listed field, counted as soon as the call returns.
    EXPECT_EQ(2, client->pendingSchemaRequests);
    // A second batch before any reply: the first batch's replies neither store nor count.
    client->SetupSchemaForProject(12);
    ASSERT_TRUE(waitFor([&] { return 0 == client->pendingSchemaRequests; }));
    // Replies of the first batch may still come in after the counter has reached 0; if they
    // counted, they would move it away from 0 again.
    settle();
    EXPECT_EQ(0, client->pendingSchemaRequests);
    EXPECT_EQ(2, static_cast<int>(client->customSearchFields.size()));
    QString movie = "sg_movie";
    EXPECT_EQ("url", client->GetCustomSearchFieldType(12, movie));
    // Types are kept per project, and a project that was never read yields an empty string.
    EXPECT_EQ("", client->GetCustomSearchFieldType(13, movie));
    EXPECT_TRUE(window.calls.contains("updateUserInterface"));
    // Known fields are not asked again.
    const int schemaReads = site->calls("schema_field_read").size();
    client->SetupSchemaForProject(12);
    settle();
    EXPECT_EQ(schemaReads, site->calls("schema_field_read").size());
}

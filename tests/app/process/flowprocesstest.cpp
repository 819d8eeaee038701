// The Flow browser as a new user meets it in the built program: "Flow" → "Browse" from the
// menu bar, the site, "API Key", the script's name and key typed into the sign-in panel, and
// the site's projects listed, against the strict local Flow site.

#include "tests/app/process/playerprocess.h"
#include "tests/app/shotgun/flowfakesite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QThread>

using namespace mirelo::processtest;

namespace {

QJsonObject flowWorld() {
    QJsonArray projects;
    for (int i = 0; i < 2; ++i) {
        projects.append(QJsonObject{{"id", 12 + i},
                                    {"cached_display_name", QString("Show %1").arg(i)},
                                    {"image", QString("$SITE/images/show%1.png?sig=S").arg(i)},
                                    {"archived", false},
                                    {"is_template", false},
                                    {"name", QString("Show %1").arg(i)}});
    }
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"users", QJsonArray{QJsonObject{
                      {"login", "ann"}, {"password", "PW-SECRET-1"}, {"code", "123456"}}}},
        {"statuses", QJsonObject{{"rev", "Pending Review"}}},
        {"images", QJsonObject{{"show0.png", QJsonArray{200, 120, 40}},
                               {"show1.png", QJsonArray{40, 120, 200}}}},
        {"entities",
         QJsonObject{{"HumanUser", QJsonArray{}}, {"Group", QJsonArray{}}, {"Project", projects}}}};
}

class FlowProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

} // namespace

TEST_F(FlowProcess, ANewUserBrowsesFlowAndSignsInWithAScriptKey) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    flowtest::FlowFakeSite site(flowWorld(), certificates);
    ASSERT_NE(0, site.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    PlayerProcess player({});
    qunsetenv("CA_BUNDLE");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(1000);
    const QString main = player.mainWindowId();

    // The menu bar by keyboard: Alt, then from the first menu left past "Help" to
    // "Integrations", down to "Flow", into it, and the entry `downs` below "Browse".
    auto pickFlowEntry = [&](int downs) {
        PlayerProcess::pressKeys(main, {"Alt_L"});
        QThread::msleep(300);
        QStringList keys{"Left", "Left", "Down", "Down", "Right"};
        for (int i = 0; i < downs; ++i) {
            keys << "Down";
        }
        keys << "Return";
        for (const QString& key : keys) {
            PlayerProcess::pressKeys(main, {key});
            QThread::msleep(250);
        }
    };
    //! The entry's window; the menu is tried again while it does not come up.
    auto flowMenu = [&](int downs, const QString& title) {
        QString shown;
        for (int attempt = 0; attempt < 3 && shown.isEmpty(); ++attempt) {
            pickFlowEntry(downs);
            waitFor(
                [&] {
                    shown = player.windowWithTitle(title);
                    return !shown.isEmpty();
                },
                5000);
            if (shown.isEmpty()) {
                for (int i = 0; i < 3; ++i) {
                    PlayerProcess::pressKeys(main, {"Escape"});
                }
            }
        }
        return shown;
    };
    QString browser = flowMenu(0, "Flow");
    ASSERT_FALSE(browser.isEmpty()) << "\"Flow\" → \"Browse\" showed no browser window";
    QThread::msleep(500);

    // The site; the style "API Key"; its name and key; Login.
    ASSERT_TRUE(typeKeys(browser, "^a" + site.siteUrl() + "\t\v\treview\tKEY-SECRET-1"));
    QThread::msleep(300);
    PlayerProcess::screenshot(browser, outputPath("flow_sign_in_typed.png"));
    ASSERT_TRUE(typeKeys(browser, "\t "));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 30000))
        << "no projects view";
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& read : site.calls("read")) {
                if ("Project" ==
                    read.value("params").toArray().at(1).toObject().value("type").toString()) {
                    return true;
                }
            }
            return false;
        },
        20000));
    QThread::msleep(1500);
    const QImage projects = PlayerProcess::screenshot(player.windowWithTitle("Flow - Projects"),
                                                      outputPath("flow_projects.png"));
    EXPECT_FALSE(projects.isNull());
    const QList<QJsonObject> tokens = site.calls("get_session_token");
    ASSERT_EQ(1, tokens.size());
    EXPECT_EQ("review", tokens[0]
                            .value("params")
                            .toArray()
                            .at(0)
                            .toObject()
                            .value("script_name")
                            .toString()
                            .toStdString());

    // "Take Ownership Of Files" shows its table; then "Logout".
    const QString ownership = flowMenu(4, "Flow File Ownership");
    ASSERT_FALSE(ownership.isEmpty());
    QThread::msleep(500);
    EXPECT_FALSE(
        PlayerProcess::screenshot(ownership, outputPath("flow_ownership_dialog.png")).isNull());
    PlayerProcess::pressKeys(ownership, {"Escape"});
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow File Ownership").isEmpty(); }, 5000));
    pickFlowEntry(5);
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Flow - Projects").isEmpty(); }, 5000))
        << "the logout left the browser";

    // "Legacy": user and password, then the two-factor code the site asks for.
    browser = flowMenu(0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    QThread::msleep(500);
    ASSERT_TRUE(typeKeys(browser, "\t\v\t^aann\t^aPW-SECRET-1\t "));
    QString prompt;
    ASSERT_TRUE(waitFor(
        [&] {
            prompt = player.windowWithTitle("Flow Two Factor Authentication");
            return !prompt.isEmpty();
        },
        20000))
        << "no two-factor prompt";
    QThread::msleep(300);
    PlayerProcess::screenshot(prompt, outputPath("flow_two_factor.png"));
    ASSERT_TRUE(typeKeys(prompt, "123456\n"));
    ASSERT_TRUE(waitFor([&] { return 3 == site.calls("get_session_token").size(); }, 20000));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 20000));
    const QJsonObject withCode =
        site.calls("get_session_token").at(2).value("params").toArray().at(0).toObject();
    EXPECT_EQ("ann", withCode.value("user_login").toString().toStdString());
    EXPECT_EQ("123456", withCode.value("auth_token").toString().toStdString());
    EXPECT_EQ("", site.deviations().toStdString());
    EXPECT_EQ(QProcess::Running, player.process().state());
}

// The Flow preferences as a new user meets them in the built program: signed in through the
// panel with a script key, "Flow" → "Flow Preferences" shows the stored site and name, "All
// Results" is chosen and saved, and the settings file holds it with the key protected.

#include "tests/app/process/playerprocess.h"
#include "tests/app/shotgun/flowfakesite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSettings>

using namespace mirelo::processtest;

namespace {

QJsonObject preferencesWorld() {
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"statuses", QJsonObject{{"rev", "Revision"}}},
        {"entities", QJsonObject{{"HumanUser", QJsonArray{}},
                                 {"Group", QJsonArray{}},
                                 {"Project", QJsonArray{QJsonObject{{"id", 12},
                                                                    {"cached_display_name", "Show"},
                                                                    {"image", ""},
                                                                    {"archived", false},
                                                                    {"is_template", false},
                                                                    {"name", "Show"}}}}}}};
}

class FlowPreferencesProcess : public NewUserCase {};

} // namespace

TEST_F(FlowPreferencesProcess, ANewUserSavesAllResultsAndTheKeyStaysProtected) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    flowtest::FlowFakeSite site(preferencesWorld(), certificates);
    ASSERT_NE(0, site.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    PlayerProcess player({});
    qunsetenv("CA_BUNDLE");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    ASSERT_FALSE(PlayerProcess::waitForStill(player.mainWindowId(), 30000).isNull())
        << "the main window never settled";

    // Signed in through the panel: the site, "API Key", the script's name and key, Login.
    const QString browser = openFlowMenuEntry(player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_FALSE(PlayerProcess::waitForStill(browser, 30000).isNull()) << "no sign-in panel";
    ASSERT_TRUE(typeKeys(browser, "^a" + site.siteUrl() + "\t\v\treview\tKEY-SECRET-1\t "));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 30000))
        << "no projects view";

    // "Flow Preferences": the entities combo is reached from the search field by Tab, "End"
    // picks "All Results"; Save.
    const QString preferences = openFlowMenuEntry(player, 3, "Flow Preferences");
    ASSERT_FALSE(preferences.isEmpty()) << "\"Flow Preferences\" showed no window";
    const QImage opened =
        PlayerProcess::waitForStill(preferences, 30000, outputPath("flow_preferences_opened.png"));
    ASSERT_FALSE(opened.isNull());
    // The click puts the text cursor at the start of the empty search field (it blinks: a
    // picture with it is waited for).
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(400, 147)));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(preferences, opened, 10000, {}, QRect(203, 141, 12, 14), 0.01)
            .isNull())
        << "the click gave the search field no cursor";
    // The dialog reads Tab before End, so the focus is on the combo when End comes; the combo
    // shows no focus of its own: its new choice is what both keys are waited for by.
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"Tab"}));
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"End"}));
    ASSERT_FALSE(PlayerProcess::waitForChange(preferences, opened, 10000,
                                              outputPath("flow_preferences_all_results.png"),
                                              QRect(203, 168, 380, 20), 0.01)
                     .isNull())
        << "End chose nothing in \"Entities Per Page\"";
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(565, 463)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow Preferences").isEmpty(); }, 10000))
        << "Save left the window open";

    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    QByteArray text;
    ASSERT_TRUE(waitFor(
        [&] {
            QFile file(store.fileName());
            text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return text.contains("shotgunEntitiesPerPage=-1");
        },
        10000))
        << store.fileName().toStdString() << "\n"
        << text.toStdString();
    EXPECT_TRUE(text.contains(site.siteUrl().toUtf8())) << "the site the panel stored";
    EXPECT_TRUE(text.contains("shotgunUsername=review"));
    EXPECT_TRUE(text.contains("shotgunApikeyEncoded="));
    EXPECT_FALSE(text.contains("KEY-SECRET-1")) << "never the clear key";
    EXPECT_EQ("", site.deviations().toStdString());
    EXPECT_EQ(QProcess::Running, player.process().state());
}

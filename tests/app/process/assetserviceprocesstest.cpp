// The asset-service connection as a new user meets it in the built program: the sign-in
// window comes up by itself, and a link to add an asset waits for the sign-in.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QThread>

using namespace mirelo::processtest;

namespace {

QString assetServiceShot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

class AssetServiceProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

} // namespace

TEST_F(AssetServiceProcess, TheSignInComesUpByItselfAndALinkWaitsForIt) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    PlayerProcess player({});
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    // No key store on this platform: the stored sign-in ends at the sign-in window.
    QString login;
    ASSERT_TRUE(waitFor(
        [&] {
            login = player.windowWithTitle("Mirelo Login");
            return !login.isEmpty();
        },
        60000))
        << "the sign-in window did not come up";
    QImage shot;
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(login, assetServiceShot("asset_service_sign_in.png"));
            return !shot.isNull();
        },
        10000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 0);

    // A second start hands over a link to add an asset; signed out, it waits for the sign-in.
    {
        PlayerProcess secondStart({"duruvadezira://mirelo/addasset?asset_ids=ASSET-1"});
        ASSERT_TRUE(secondStart.waitForExit(30000));
        EXPECT_EQ(QProcess::NormalExit, secondStart.process().exitStatus());
        EXPECT_EQ(0, secondStart.process().exitCode());
    }
    QThread::msleep(1500);
    waitFor([] { return false; }, 500);
    EXPECT_EQ(QProcess::Running, player.process().state());

    const QString log = readEngineLog();
    for (const char* slot :
         {"ServiceHooks.tryAutoLogin", "ServiceHooks.assetServiceSignedIn", "ServiceHooks.addAssets",
          "ServiceHooks.addAssetsAfterLogin", "PlaylistHooks.checkAndRefreshAuthToken",
          "PlaylistViewHooks.assetServiceHasUserRole", "ApplicationHooks.localMountPoints",
          "ApplicationHooks.addLocalMountPoint", "ApplicationHooks.shareTokens",
          "MediaControllerHooks.assetServiceLoad",
          "MediaControllerHooks.assetServiceUnsubscribe"}) {
        EXPECT_FALSE(log.contains(QString("not connected yet: ") + slot)) << slot;
    }
    EXPECT_FALSE(player.windowWithTitle("Mirelo Login").isEmpty()) << "the sign-in window went";
}

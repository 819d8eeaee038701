// The asset-service connection as a new user meets it in the built program: the sign-in
// window comes up by itself, a link to add an asset waits for the sign-in, and the user signs in
// to the local service through that window, typing and clicking.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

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

//! The world of the local service: one account for the web sign-in, one with two domains.
QJsonObject assetServiceWorld() {
    QJsonArray page;
    page.append(QJsonObject{
        {"id", "S-NSG"}, {"name", "Gateway"}, {"method", "FILE"}, {"purpose", "FILES"}});
    QJsonArray pages;
    pages.append(page);
    QJsonObject ann{
        {"email", "ann@example.com"}, {"password", "pw"},     {"id", "U-ann"},
        {"app_id", "APP-1"},          {"token", "TOKEN-ANN"}, {"system_domain_id", "D-1"}};
    QJsonObject two{
        {"email", "two@example.com"}, {"password", " pw"},    {"id", "U-two"},
        {"app_id", "APP-2"},          {"token", "TOKEN-TWO"}, {"system_domain_id", "D-A"}};
    QJsonArray domains;
    domains.append(QJsonObject{
        {"system_domain_id", "D-A"}, {"system_domain_name", "Alpha"}, {"token", "TEMP-A"}});
    domains.append(QJsonObject{
        {"system_domain_id", "D-B"}, {"system_domain_name", "Beta"}, {"token", "TEMP-B"}});
    two.insert("domains", domains);
    QJsonObject world;
    world.insert("accounts", QJsonArray{ann, two});
    world.insert("webAccount", "ann@example.com");
    world.insert("storagePages", pages);
    return world;
}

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
            login = player.windowWithTitle("Mirelo");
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
         {"ServiceHooks.tryAutoLogin", "ServiceHooks.assetServiceSignedIn",
          "ServiceHooks.addAssets", "ServiceHooks.addAssetsAfterLogin",
          "PlaylistHooks.checkAndRefreshAuthToken", "PlaylistViewHooks.assetServiceHasUserRole",
          "ApplicationHooks.localMountPoints", "ApplicationHooks.addLocalMountPoint",
          "ApplicationHooks.shareTokens", "MediaControllerHooks.assetServiceLoad",
          "MediaControllerHooks.assetServiceUnsubscribe"}) {
        EXPECT_FALSE(log.contains(QString("not connected yet: ") + slot)) << slot;
    }
    EXPECT_FALSE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in window went";
}

TEST_F(AssetServiceProcess, ANewUserSignsInThroughTheWebSignIn) {
    for (const char* tool : {"xwininfo", "xprop", "import", "xdg-open", "curl"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    LocalAssetService service(assetServiceWorld());
    ASSERT_NE(0, service.port);
    // The user's web browser: it opens the sign-in page, where the user signs in.
    const QString browser = service.dir.filePath("browser.sh");
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec curl -s -o /dev/null \"$1\"\n");
    }
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", browser.toUtf8());
    PlayerProcess player({});
    qunsetenv("BROWSER");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    QString login;
    ASSERT_TRUE(waitFor(
        [&] {
            login = player.windowWithTitle("Mirelo");
            return !login.isEmpty();
        },
        60000))
        << "the sign-in window did not come up";
    // The release notes a new user meets first are modal: read and closed before the sign-in
    // takes any typing.
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(500);

    // "Base URL:", everything in it replaced by the local service's address; "Login" with the
    // method a new user has, "Web Authentication".
    const QString address = QString("http://127.0.0.1:%1").arg(service.port);
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "^a" + address));
    QThread::msleep(300);
    PlayerProcess::screenshot(login, assetServiceShot("asset_service_sign_in_typed.png"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(402, 314)));
    QImage waiting;
    waitFor(
        [&] {
            waiting = PlayerProcess::screenshot(
                login, assetServiceShot("asset_service_sign_in_waiting.png"));
            return !waiting.isNull();
        },
        3000);

    // The browser visits the page, the next poll signs in, and the window closes.
    EXPECT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); }, 20000))
        << service.requests().join("\n").toStdString();
    const QStringList requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    const int visit = requests.indexOf(QRegularExpression("^GET /authenticate/.*"));
    const int user = requests.indexOf("GET /API/users/v1/users/current/");
    const int actions = requests.indexOf("GET /API/assets/v1/custom_actions/");
    const int storages = requests.indexOf("GET /API/files/v1/storages/");
    EXPECT_LE(0, visit) << requests.join("\n").toStdString();
    EXPECT_LT(visit, user);
    // The two steps after the sign-in leave together, each on a connection of its own, so they
    // may arrive in either order (the queue's own order is checked by the client's tests).
    EXPECT_LT(user, actions);
    EXPECT_LT(user, storages);
    EXPECT_TRUE(requests.at(user - 1).startsWith("GET /API/auth/v1/apps/external/auth/"));
    QThread::msleep(1000);
    PlayerProcess::screenshot(player.mainWindowId(),
                              assetServiceShot("asset_service_signed_in.png"));
    EXPECT_EQ(QProcess::Running, player.process().state());
}

TEST_F(AssetServiceProcess, ANewUserSignsInWithAPasswordAndChoosesADomain) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    LocalAssetService service(assetServiceWorld());
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    QString login;
    ASSERT_TRUE(waitFor(
        [&] {
            login = player.windowWithTitle("Mirelo");
            return !login.isEmpty();
        },
        60000))
        << "the sign-in window did not come up";
    // The release notes a new user meets first are modal: read and closed before the sign-in
    // takes any typing.
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(500);

    // "Login Via:" becomes "Username and Password" (from "Base URL:", Tab, the Down arrow): the
    // user-name and password rows show. Then the address, the user and a password that starts
    // with a blank, and "Login".
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "\t\v"));
    QThread::msleep(500);
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 221)));
    ASSERT_TRUE(typeKeys(login, QString("^ahttp://127.0.0.1:%1").arg(service.port)));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "^atwo@example.com"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 283)));
    ASSERT_TRUE(typeKeys(login, "^a pw"));
    QThread::msleep(300);
    PlayerProcess::screenshot(login, assetServiceShot("asset_service_sign_in_password.png"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(402, 345)));

    // Two domains: "Select Domain"; the second is chosen and signed in to.
    QString domains;
    ASSERT_TRUE(waitFor(
        [&] {
            domains = player.windowWithTitle("Select Domain");
            return !domains.isEmpty();
        },
        30000))
        << service.requests().join("\n").toStdString();
    EXPECT_TRUE(player.windowWithTitle("Mirelo").isEmpty());
    QThread::msleep(500);
    ASSERT_TRUE(PlayerProcess::click(domains, QPoint(200, 122)));
    ASSERT_TRUE(typeKeys(domains, "\v\n"));
    QThread::msleep(300);
    PlayerProcess::screenshot(domains, assetServiceShot("asset_service_domain_choice.png"));
    ASSERT_TRUE(PlayerProcess::click(domains, QPoint(349, 171)));
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    EXPECT_TRUE(player.windowWithTitle("Select Domain").isEmpty());
    const QStringList requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    EXPECT_EQ(1, requests.filter("POST /API/auth/v1/auth/simple/login/").size());
    ASSERT_EQ(1, requests.filter("POST /API/auth/v1/auth/multidomain/login/").size());
    // The password as typed, blank and all; the second domain with its own token.
    QFile file(service.transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString path = entry.value("path").toString();
        const QJsonObject body =
            QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
        if ("/API/auth/v1/auth/simple/login/" == path) {
            EXPECT_EQ(" pw", body.value("password").toString());
            EXPECT_EQ(200, entry.value("status").toInt());
        } else if ("/API/auth/v1/auth/multidomain/login/" == path) {
            EXPECT_EQ("D-B", body.value("system_domain_id").toString());
            EXPECT_EQ("TEMP-B",
                      entry.value("headers").toObject().value("Temp-Auth-Token").toString());
        }
    }
    EXPECT_EQ(QProcess::Running, player.process().state());
}

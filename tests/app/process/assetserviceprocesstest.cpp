// The asset-service connection as a new user meets it in the built program: the sign-in
// window comes up by itself, a link to add an asset waits for the sign-in, and the user signs in
// to the local service through that window, typing and clicking.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace mirelo::processtest;

namespace {

class AssetServiceProcess : public NewUserCase {};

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
    // No key store on this platform: the stored sign-in ends at the sign-in window, which comes
    // up once the release notes are closed.
    const QString login = waitForAssetSignIn(player);
    ASSERT_FALSE(login.isEmpty()) << "the sign-in window did not come up";
    QImage shot;
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(login, outputPath("asset_service_sign_in.png"));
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
          "PlaylistHooks.checkAndRefreshAuthToken", "ApplicationHooks.localMountPoints",
          "ApplicationHooks.addLocalMountPoint", "ApplicationHooks.shareTokens",
          "MediaControllerHooks.assetServiceLoad", "MediaControllerHooks.assetServiceUnsubscribe",
          "MediaControllerHooks.assetServiceLoadFailed"}) {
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
    const QString browser = makeBrowserScript(service.dir.path());
    ASSERT_FALSE(browser.isEmpty());
    qputenv("BROWSER", browser.toUtf8());
    PlayerProcess player({});
    qunsetenv("BROWSER");
    const QString login = waitForAssetSignIn(player);
    ASSERT_FALSE(login.isEmpty()) << "the sign-in window did not come up";

    ASSERT_TRUE(
        typeWebSignIn(login, service.address(), outputPath("asset_service_sign_in_typed.png")));
    QImage waiting;
    waitFor(
        [&] {
            waiting =
                PlayerProcess::screenshot(login, outputPath("asset_service_sign_in_waiting.png"));
            return !waiting.isNull();
        },
        3000);

    // The browser visits the page, the next poll signs in, and the window closes.
    EXPECT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    // The two steps after the sign-in may arrive in either order: both are waited for.
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList sent = service.requests();
            return !sent.filter("GET /API/files/v1/storages/").isEmpty() &&
                   !sent.filter("GET /API/assets/v1/custom_actions/").isEmpty();
        },
        20000))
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
    PlayerProcess::waitForStill(player.mainWindowId(), 30000,
                                outputPath("asset_service_signed_in.png"));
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
    const QString login = waitForAssetSignIn(player);
    ASSERT_FALSE(login.isEmpty()) << "the sign-in window did not come up";

    // The password sign-in, typed, with a password that starts with a blank.
    ASSERT_TRUE(typePasswordSignIn(login, service.address(), "two@example.com", " pw",
                                   outputPath("asset_service_sign_in_password.png")));

    // Two domains: "Select Domain"; the second is chosen and signed in to.
    const QString domains = player.waitForWindow("Select Domain", 30000);
    ASSERT_FALSE(domains.isEmpty()) << service.requests().join("\n").toStdString();
    EXPECT_TRUE(player.windowWithTitle("Mirelo").isEmpty());
    const QString list = clickForPopup(player, domains, QPoint(200, 122));
    ASSERT_FALSE(list.isEmpty()) << "no domain list";
    ASSERT_TRUE(typeKeys(domains, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(list); }, 10000));
    PlayerProcess::screenshot(domains, outputPath("asset_service_domain_choice.png"));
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

TEST_F(AssetServiceProcess, PreferencesLogoutAndTheLogAreReachedThroughTheMenus) {
    for (const char* tool : {"xwininfo", "xprop", "import", "xdg-open", "curl"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    LocalAssetService service(assetServiceWorld());
    ASSERT_NE(0, service.port);
    const QString browser = makeBrowserScript(service.dir.path());
    ASSERT_FALSE(browser.isEmpty());
    qputenv("BROWSER", browser.toUtf8());
    PlayerProcess player({});
    qunsetenv("BROWSER");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_TRUE(signInThroughTheWeb(player, service.address()))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(
        waitFor([&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); },
                20000));
    const QString window = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 30000).isNull())
        << "the main window did not settle";

    // A pop-up menu of the menu bar, opened with a click on its title.
    const auto waitWindow = [&](const QString& title) {
        return player.waitForWindow(title, 20000);
    };

    // "Mirelo" -> "Preferences".
    const QString mireloMenu =
        clickForPopup(player, window, QPoint(394, 10), outputPath("asset_service_mirelo_menu.png"));
    ASSERT_FALSE(mireloMenu.isEmpty());
    ASSERT_TRUE(typeKeys(mireloMenu, "\v\v\v\v\v\n"));
    const QString preferences = waitWindow("Mirelo Preferences");
    ASSERT_FALSE(preferences.isEmpty()) << "no preferences window";
    ASSERT_FALSE(PlayerProcess::waitForStill(preferences, 20000).isNull());
    // "Enable Logging:" on; the gateway storage as the preferred one for originals.
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(213, 396)));
    const QStringList beforeList = player.windowIds(40 * 20);
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(315, 178)));
    QString list;
    waitFor(
        [&] {
            for (const QString& id : player.windowIds(40 * 20)) {
                if (!beforeList.contains(id)) {
                    list = id;
                }
            }
            return !list.isEmpty();
        },
        5000);
    ASSERT_FALSE(list.isEmpty()) << "the storage list did not open";
    PlayerProcess::waitForStill(list, 20000, outputPath("asset_service_preferred_storage.png"));
    // The list opens over the box: the gateway first, then "Not Set".
    ASSERT_TRUE(PlayerProcess::click(list, QPoint(60, 12)));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(list); }, 10000))
        << "the storage list did not close";
    PlayerProcess::waitForStill(preferences, 20000, outputPath("asset_service_preferences.png"));

    // "Mount Point", "Change" to a folder of the test home.
    const QString folder = QDir::home().filePath("Gateway mount");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(533, 178)));
    const QString mount = waitWindow("Local Mount Point");
    ASSERT_FALSE(mount.isEmpty()) << "no mount-point window";
    PlayerProcess::waitForStill(mount, 20000, outputPath("asset_service_mount_point.png"));
    ASSERT_TRUE(PlayerProcess::click(mount, QPoint(485, 104)));
    const QString chooser = waitWindow("Select Mount Point");
    ASSERT_FALSE(chooser.isEmpty()) << "no folder choice";
    ASSERT_FALSE(PlayerProcess::waitForStill(chooser, 20000).isNull());
    const QStringList beforeTyping = popupIds(player);
    ASSERT_TRUE(typeKeys(chooser, "^a" + folder));
    PlayerProcess::waitForStill(chooser, 20000, outputPath("asset_service_mount_point_folder.png"));
    const QStringList beforeBox = player.windowIds();
    // "Choose" until the chooser closes. A click while the completion list the typing opened is
    // up only closes the list; the list's folder contents are read on a thread of the dialog's
    // own, so on a loaded machine it can open after the typing looked settled, even after the
    // first click. Each click is followed until it has done one of the two.
    const auto chooserGone = [&] { return player.windowWithTitle("Select Mount Point").isEmpty(); };
    const auto openLists = [&] {
        QStringList lists = popupIds(player);
        for (const QString& id : beforeTyping) {
            lists.removeAll(id);
        }
        return lists;
    };
    for (int click = 0; click < 3 && !chooserGone(); ++click) {
        QStringList lists = openLists();
        ASSERT_TRUE(PlayerProcess::click(chooser, QPoint(570, 360)));
        waitFor(
            [&] {
                if (chooserGone()) {
                    return true;
                }
                const QStringList shown = openLists();
                for (const QString& id : shown) {
                    if (!lists.contains(id)) {
                        lists << id;
                    }
                }
                return !lists.isEmpty() && shown.isEmpty();
            },
            20000);
    }
    ASSERT_TRUE(chooserGone()) << "the folder was not chosen";
    // The box has no title of its own on the display: the new window.
    QString changed;
    waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (!beforeBox.contains(id)) {
                    changed = id;
                }
            }
            return !changed.isEmpty();
        },
        20000);
    ASSERT_FALSE(changed.isEmpty()) << "no confirmation";
    PlayerProcess::waitForStill(changed, 20000,
                                outputPath("asset_service_mount_point_changed.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(changed, "Return"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(changed); }, 10000))
        << "the confirmation did not close";
    PlayerProcess::waitForStill(mount, 20000, outputPath("asset_service_mount_point_set.png"));
    ASSERT_TRUE(PlayerProcess::click(mount, QPoint(400, 104)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Local Mount Point").isEmpty(); }, 10000))
        << "the mount-point window did not close";
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(545, 496)));
    EXPECT_TRUE(
        waitFor([&] { return player.windowWithTitle("Mirelo Preferences").isEmpty(); }, 10000));
    // The settings file holds the gateway's override and the choices, and no password in clear.
    const QString settingsPath =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira").fileName();
    const auto settingsText = [&] {
        QFile settings(settingsPath);
        return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll())
                                                  : QString();
    };
    ASSERT_TRUE(waitFor([&] { return settingsText().contains("mireloLocalMountPoints"); }, 10000))
        << settingsPath.toStdString();
    const QString saved = settingsText();
    EXPECT_TRUE(saved.contains("Gateway mount")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("S-NSG")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("mireloEnableLogging=true")) << saved.toStdString();

    // "Mirelo" -> "Logout": the sign-in window comes back; the password sign-in of the second
    // account, whose password starts with a blank, and its second domain.
    const QString logoutMenu = clickForPopup(player, window, QPoint(394, 10),
                                             outputPath("asset_service_mirelo_menu_logout.png"));
    ASSERT_FALSE(logoutMenu.isEmpty());
    ASSERT_TRUE(typeKeys(logoutMenu, "\v\v\v\v\v\v\n"));
    const QString login = waitWindow("Mirelo");
    ASSERT_FALSE(login.isEmpty()) << "no sign-in window after the logout";
    PlayerProcess::waitForStill(login, 20000, outputPath("asset_service_after_logout.png"));
    ASSERT_TRUE(typePasswordSignIn(login, service.address(), "two@example.com", " pw"));
    const QString domains = waitWindow("Select Domain");
    ASSERT_FALSE(domains.isEmpty()) << service.requests().join("\n").toStdString();
    const QString again = clickForPopup(player, domains, QPoint(200, 122));
    ASSERT_FALSE(again.isEmpty()) << "no domain list";
    ASSERT_TRUE(typeKeys(domains, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(again); }, 10000));
    ASSERT_TRUE(PlayerProcess::click(domains, QPoint(349, 171)));
    ASSERT_TRUE(waitFor(
        [&] { return service.requests().filter("GET /API/files/v1/storages/").size() >= 2; },
        30000))
        << service.requests().join("\n").toStdString();
    const QString afterPassword = settingsText();
    EXPECT_FALSE(afterPassword.contains("\" pw\"")) << afterPassword.toStdString();
    EXPECT_FALSE(afterPassword.contains("= pw\n")) << afterPassword.toStdString();

    // "Edit" -> "Preferences...", once the domain choice has gone and the main window is drawn
    // again.
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Select Domain").isEmpty(); }, 10000));
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 30000).isNull());
    const QString editMenu =
        clickForPopup(player, window, QPoint(117, 10), outputPath("asset_service_edit_menu.png"));
    ASSERT_FALSE(editMenu.isEmpty());
    ASSERT_TRUE(PlayerProcess::click(editMenu, QPoint(50, 68)));
    QString playerPreferences;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (id != window && PlayerProcess::windowTitle(id).startsWith("Preferences")) {
                    playerPreferences = id;
                }
            }
            return !playerPreferences.isEmpty();
        },
        20000))
        << "no preferences window";
    const QImage firstTab = PlayerProcess::waitForStill(playerPreferences, 20000);
    ASSERT_FALSE(firstTab.isNull());
    // "Debug" -> "Show Mirelo Log".
    ASSERT_TRUE(PlayerProcess::click(playerPreferences, QPoint(594, 26)));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(playerPreferences, firstTab, 20000, {}, {}, 0.02).isNull())
        << "the debug page did not show";
    PlayerProcess::screenshot(playerPreferences,
                              outputPath("asset_service_player_preferences.png"));
    ASSERT_TRUE(PlayerProcess::click(playerPreferences, QPoint(84, 333)));
    const QString viewer = waitWindow("Mirelo Log Viewer");
    ASSERT_FALSE(viewer.isEmpty()) << "no log viewer";
    const QImage entries =
        PlayerProcess::waitForStill(viewer, 30000, outputPath("asset_service_log_viewer.png"));
    ASSERT_FALSE(entries.isNull());
    // The sign-in's reply, as a tree: its "token" masked.
    ASSERT_TRUE(PlayerProcess::click(viewer, QPoint(150, 20)));
    ASSERT_FALSE(PlayerProcess::waitForChange(viewer, entries, 20000, {}, {}, 0.01).isNull())
        << "the reply did not show";
    PlayerProcess::screenshot(viewer, outputPath("asset_service_log_viewer_reply.png"));
    QFile log(QFileInfo(engineLogPath()).dir().filePath("mirelo.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("/API/auth/v1/auth/simple/login/"));
    for (const char* secret : {"TEMP-A", "TEMP-B", "TOKEN-TWO"}) {
        EXPECT_FALSE(logged.contains(secret)) << secret;
    }
}

namespace {

//! A private session bus with GNOME Keyring's Secret Service on it, as a desktop session has,
//! its login keyring made and unlocked with a password; both end with the object.
class SecretServiceSession {
public:
    SecretServiceSession() {
        bus.setProgram("dbus-daemon");
        bus.setArguments({"--session", "--nofork", "--print-address=1"});
        bus.start();
        if (!bus.waitForStarted(10000) ||
            !waitFor([&] { return bus.canReadLine() || bus.waitForReadyRead(100); }, 20000)) {
            return;
        }
        address = QString::fromUtf8(bus.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        keyring.setProcessEnvironment(environment);
        keyring.setProgram("gnome-keyring-daemon");
        keyring.setArguments({"--foreground", "--unlock", "--components=secrets"});
        keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        keyring.start();
        if (!keyring.waitForStarted(10000)) {
            return;
        }
        // The unlock password on its input, then the end of it.
        keyring.write("keyring password");
        keyring.closeWriteChannel();
        ready = waitFor([&] { return ask({"org.freedesktop.secrets"}).contains("true"); }, 30000);
    }
    ~SecretServiceSession() {
        for (QProcess* process : {&keyring, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000)) {
                    process->kill();
                    process->waitForFinished(10000);
                }
            }
        }
    }
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    //! The text the Secret Service holds under the program's entry name, empty when none.
    QString stored(const QString& name) const {
        QProcess lookup;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        lookup.setProcessEnvironment(environment);
        lookup.start("secret-tool", {"lookup", "name", name});
        lookup.waitForFinished(20000);
        return QString::fromUtf8(lookup.readAllStandardOutput());
    }

    QString address;
    bool ready = false;

private:
    //! Whether the bus has an owner for the name ("boolean true" or "boolean false").
    QString ask(const QStringList& names) const {
        QProcess send;
        send.start("dbus-send", {"--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                 "string:" + names.value(0)});
        send.waitForFinished(10000);
        return QString::fromUtf8(send.readAllStandardOutput());
    }

    QProcess bus;
    QProcess keyring;
};

//! Points the programs the case starts at the session bus; the test's own no-bus address
//! comes back at the end.
class SessionBusForPlayers {
public:
    explicit SessionBusForPlayers(const QString& address)
        : saved(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~SessionBusForPlayers() { qputenv("DBUS_SESSION_BUS_ADDRESS", saved); }
    SessionBusForPlayers(const SessionBusForPlayers&) = delete;
    SessionBusForPlayers& operator=(const SessionBusForPlayers&) = delete;

private:
    QByteArray saved;
};

int keyStoreLines(const QString& log) {
    return static_cast<int>(log.count("The secure key store cannot"));
}

} // namespace

TEST_F(AssetServiceProcess, TheDesktopsKeyStoreRemembersTheSignInUntilLogout) {
    for (const char* tool : {"xwininfo", "xprop", "import", "dbus-daemon", "dbus-send",
                             "gnome-keyring-daemon", "secret-tool"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    SecretServiceSession secrets;
    ASSERT_TRUE(secrets.ready) << "no Secret Service on the private session bus";
    const SessionBusForPlayers bus(secrets.address);
    LocalAssetService service(assetServiceWorld());
    ASSERT_NE(0, service.port);
    const auto tokenChecks = [&] {
        return service.requests().filter("PUT /API/auth/v1/auth/token/").size();
    };
    const QString settingsPath =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira").fileName();
    {
        // A new user signs in with a password.
        PlayerProcess player({});
        ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"))
            << service.requests().join("\n").toStdString();
        ASSERT_TRUE(
            waitFor([&] { return secrets.stored("MireloAuthToken").contains("TOKEN-ANN"); }, 30000))
            << "the session is not in the Secret Service";
        const QJsonObject entry =
            QJsonDocument::fromJson(secrets.stored("MireloAuthToken").toUtf8()).object();
        EXPECT_EQ("APP-1", entry.value("apiID").toString());
        EXPECT_EQ("ann@example.com", entry.value("username").toString());
        EXPECT_EQ(0, keyStoreLines(player.engineLog()));
        // Quit: the close question, Yes.
        const QString window = player.mainWindowId();
        ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "q"}));
        const QStringList before{window};
        QString closeBox;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const QString& id : player.windowIds()) {
                    if (!before.contains(id)) {
                        closeBox = id;
                    }
                }
                return !closeBox.isEmpty() || player.process().state() == QProcess::NotRunning;
            },
            20000));
        if (!closeBox.isEmpty()) {
            ASSERT_TRUE(PlayerProcess::pressKey(closeBox, "Return"));
        }
        ASSERT_TRUE(player.waitForExit(60000)) << "the player did not quit";
    }
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settingsPath.toStdString();
    const QString settingsText = QString::fromUtf8(settings.readAll());
    settings.close();
    EXPECT_FALSE(settingsText.contains("TOKEN-ANN")) << "the session token in the settings file";
    EXPECT_FALSE(settingsText.contains("MireloAuthToken"));
    // The typed password is the Secret Service's too; the settings file names its entry only.
    EXPECT_EQ("pw", secrets.stored("Setting mireloAppCredentials"));
    EXPECT_TRUE(settingsText.contains("mireloAppCredentials=keystore:Setting mireloAppCredentials"))
        << settingsText.toStdString();

    {
        // The next start signs in silently: the token check, then the storages, and no
        // sign-in window.
        const int checksBefore = tokenChecks();
        const int storagesBefore =
            static_cast<int>(service.requests().filter("GET /API/files/v1/storages/").size());
        PlayerProcess player({});
        ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
            << "no main window";
        ASSERT_TRUE(waitFor(
            [&] {
                return tokenChecks() > checksBefore &&
                       service.requests().filter("GET /API/files/v1/storages/").size() >
                           storagesBefore;
            },
            60000))
            << service.requests().join("\n").toStdString();
        closeReleaseNotesIfShown(player);
        const QString window = player.mainWindowId();
        PlayerProcess::waitForStill(window, 30000, outputPath("key_store_silent_sign_in.png"));
        EXPECT_TRUE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in window came up";

        // "Mirelo" -> "Logout": the entry goes with the session.
        const QString logoutMenu =
            clickForPopup(player, window, QPoint(394, 10), outputPath("key_store_logout_menu.png"));
        ASSERT_FALSE(logoutMenu.isEmpty());
        ASSERT_TRUE(typeKeys(logoutMenu, "\v\v\v\v\v\v\n"));
        ASSERT_FALSE(player.waitForWindow("Mirelo", 20000).isEmpty())
            << "no sign-in window after the logout";
        EXPECT_TRUE(waitFor([&] { return secrets.stored("MireloAuthToken").isEmpty(); }, 20000))
            << "the entry stayed after the logout";
        ASSERT_TRUE(quitAnsweringYes(player, window)) << "the player did not quit";
    }
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString afterLogout = QString::fromUtf8(settings.readAll());
    settings.close();
    EXPECT_FALSE(QRegularExpression("mireloAppCredentials=[^\\n]").match(afterLogout).hasMatch())
        << "the password stayed in the settings file";
    EXPECT_EQ("", secrets.stored("Setting mireloAppCredentials"));
    {
        // Signed out stays signed out: the next start shows the sign-in window and sends no
        // sign-in of any kind.
        const auto signIns = [&] {
            return service.requests()
                .filter(QRegularExpression("^(POST /API/auth/v1/auth/(simple|multidomain)/login/|"
                                           "PUT /API/auth/v1/auth/token/)"))
                .size();
        };
        const int signInsBefore = static_cast<int>(signIns());
        PlayerProcess player({});
        const QString login = waitForAssetSignIn(player);
        ASSERT_FALSE(login.isEmpty()) << "the sign-in window did not come up";
        PlayerProcess::waitForStill(login, 20000, outputPath("key_store_after_logout_start.png"));
        waitFor([] { return false; }, 2000);
        EXPECT_EQ(signInsBefore, signIns()) << service.requests().join("\n").toStdString();
        EXPECT_FALSE(player.windowWithTitle("Mirelo").isEmpty()) << "the sign-in window went";
    }
}

TEST_F(AssetServiceProcess, WithoutASecretServiceTheSignInWindowComesAndTheLogSaysWhyOnce) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    // The test's own session-bus address, where nothing listens.
    LocalAssetService service(assetServiceWorld());
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(
        waitFor([&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); },
                30000));
    // The start's read and the sign-in's write both failed; the log says why once.
    ASSERT_TRUE(waitFor([&] { return keyStoreLines(player.engineLog()) > 0; }, 20000))
        << player.engineLog().toStdString();
    const QString log = player.engineLog();
    EXPECT_EQ(1, keyStoreLines(log)) << log.toStdString();
    EXPECT_TRUE(log.contains("sign-ins are not remembered")) << log.toStdString();
}

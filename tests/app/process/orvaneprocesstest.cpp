// The tracking service as a new user meets it in the built program: the desktop connector's
// account read at start-up and "Dev" → "Refresh Transfer URLs" keeping a session's version list
// in step with the local service; and the sign-in through the web browser that browsing asks
// for, typed and clicked, then the browser: a project's versions, one added that plays, and the
// notes page showing it and grabbing its frame.

#include "tests/app/process/playerprocess.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

using namespace mirelo::processtest;

namespace {

QString uuid(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

//! A version of list L-1 whose review encoding lives on the service's server.
QJsonObject version(int n) {
    const QString id = QStringLiteral("V-%1").arg(n);
    return QJsonObject{
        {"id", id},
        {"lists", QJsonArray{QJsonObject{{"id", "L-1"}}}},
        {"_link",
         QJsonArray{QJsonObject{{"type", "AssetVersion"}, {"name", QStringLiteral("v%1").arg(n)}}}},
        {"components",
         QJsonArray{QJsonObject{
             {"id", "C-mp4-" + id},
             {"name", "orvanereview-mp4"},
             {"metadata", QJsonArray{QJsonObject{{"key", "frameRate"}, {"value", 24}}}},
             {"component_locations",
              QJsonArray{QJsonObject{
                  {"resource_identifier", uuid(n)},
                  {"location", QJsonObject{{"id", "L-srv"}, {"label", "Server"}}}}}}}}}};
}

} // namespace

TEST(OrvaneProcess, RefreshTransferUrlsKeepsTheSessionsVersionListInStepWithTheService) {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    emptyHome();
    QTemporaryDir media;
    const QString local = media.filePath("v1.mov");
    const QString hosted = media.filePath("v2.mov");
    ASSERT_TRUE(makeMovie(local, "320x180", 2));
    ASSERT_TRUE(makeMovie(hosted, "320x240", 3));
    const QString key = "a&b+c#d";
    LocalTrackingService service(
        QJsonObject{{"users", QJsonArray{QJsonObject{{"id", "U-1"},
                                                     {"username", "ann"},
                                                     {"api_key", key},
                                                     {"first_name", "Ann"},
                                                     {"last_name", "Lee"}}}},
                    {"entities", QJsonObject{{"AssetVersion", QJsonArray{version(1), version(2)}}}},
                    {"files", QJsonObject{{uuid(2), hosted}}}});
    ASSERT_NE(0, service.port);
    const QString server = QString("http://127.0.0.1:%1").arg(service.port);

    // The desktop connector's file, as its installer leaves it in a new user's home.
    const QString connector = QDir::homePath() + "/.local/share/orvane-connect";
    QDir().mkpath(connector);
    {
        QFile file(connector + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"accounts", QJsonArray{QJsonObject{{"api_key", key},
                                                                          {"server_url", server},
                                                                          {"api_user", "ann"}}}}})
                .toJson());
    }
    // A session file with the list's first version as a local file.
    char hash[64] = {};
    GetShortHashForFile(local.toUtf8().constData(), hash);
    const QJsonObject item{{"name", "v1.mov"},        {"filePath", local},
                           {"sourceFilePath", local}, {"hash", QString::fromLatin1(hash)},
                           {"lastDisplayedFrame", 0}, {"orvaneAssetVersionId", "V-1"},
                           {"orvaneListId", "L-1"},   {"orvaneUrl", server}};
    const QString session = media.filePath("review.mvs");
    {
        QFile file(session);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"groups", QJsonArray()}, {"movies", QJsonArray{item}}})
                .toJson());
    }

    PlayerProcess player({"--showdev", session});
    QString window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = player.mainWindowId();
            return !window.isEmpty();
        },
        60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << readEngineLog().toStdString();
    window = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 20000, outputPath("orvane_session_loaded.png"))
                     .isNull())
        << "the window did not settle";

    // "Dev" on the menu bar, then its third shown entry, "Refresh Transfer URLs".
    ASSERT_FALSE(clickForPopup(player, window, QPoint(521, 10)).isEmpty()) << "no Dev menu";
    // The menu is a window of its own: the whole screen shows it.
    PlayerProcess::screenshot("root", outputPath("orvane_dev_menu.png"));
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(585, 83)));

    ASSERT_TRUE(waitFor([&] { return !service.entries().isEmpty(); }, 20000))
        << "nothing reached the service";
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& entry : service.entries()) {
                if (entry.value("path").toString().startsWith("/files/")) {
                    return true;
                }
            }
            return false;
        },
        30000))
        << service.summary().toStdString();
    QList<QJsonObject> entries = service.entries();
    ASSERT_FALSE(entries.isEmpty());
    // The list's query, with the connector's account.
    const QJsonObject list = entries[0];
    EXPECT_EQ(
        "POST /api",
        (list.value("method").toString() + " " + list.value("path").toString()).toStdString());
    EXPECT_TRUE(list.value("body").toString().contains("lists.id is L-1"));
    EXPECT_EQ("ann", list.value("headers").toObject().value("orvane-user").toString());
    EXPECT_EQ(key, list.value("headers").toObject().value("orvane-api-key").toString());
    // The other version's link, with the key whole, added only where it is fetched.
    bool fetched = false;
    for (const QJsonObject& entry : entries) {
        if (entry.value("path").toString() == "/component/get") {
            const QJsonObject values = entry.value("queryValues").toObject();
            EXPECT_EQ(uuid(2), values.value("id").toString());
            EXPECT_EQ(key, values.value("apiKey").toString());
            fetched = true;
        }
        EXPECT_FALSE(entry.contains("error")) << entry.value("error").toString().toStdString();
    }
    EXPECT_TRUE(fetched) << service.summary().toStdString();
    const QImage refreshed = PlayerProcess::waitForStill(player.mainWindowId(), 20000,
                                                         outputPath("orvane_list_refreshed.png"));
    ASSERT_FALSE(refreshed.isNull()) << "the window did not settle";

    // The refresh's box says what was asked for; OK closes it. The list's other version, then
    // chosen with the next-media key (Page Down) over the viewer, plays: its 320 x 240 picture
    // replaces the first version's 320 x 180 one.
    {
        const QString box = player.waitForWindow("Mirelo Player", 10000);
        ASSERT_FALSE(box.isEmpty()) << "no box after the refresh";
        PlayerProcess::screenshot(box, outputPath("orvane_refresh_box.png"));
        ASSERT_TRUE(PlayerProcess::pressKey(box, "Return"));
        ASSERT_TRUE(
            waitFor([&] { return player.windowWithTitle("Mirelo Player").isEmpty(); }, 10000));
        const int framesBefore = firstFramesShown();
        window = player.mainWindowId();
        ASSERT_TRUE(PlayerProcess::pressKey(window, "Next"));
        ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBefore; }, 60000))
            << readEngineLog().toStdString();
        // The other version's picture takes the viewer's place of the first one's.
        QImage chosen;
        waitFor(
            [&] {
                chosen =
                    PlayerProcess::screenshot(window, outputPath("orvane_other_version_plays.png"));
                return changedShare(refreshed, chosen, QRect(20, 80, 1400, 700)) > 0.05;
            },
            30000);
        EXPECT_GT(changedShare(refreshed, chosen, QRect(20, 80, 1400, 700)), 0.05);
    }

    const QString log = readEngineLog();
    EXPECT_FALSE(log.contains("not connected yet")) << log.toStdString();
    EXPECT_FALSE(log.contains(key)) << "the key is in no log";
    EXPECT_EQ(QProcess::Running, player.process().state());
}

TEST(OrvaneProcess, ANewUserSignsInWhenBrowsingAsksForItThenBrowsesAddsAVersionAndSeesItsNotes) {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import", "xdg-open"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    emptyHome();
    QTemporaryDir media;
    const QString hosted = media.filePath("v1.mov");
    ASSERT_TRUE(makeMovie(hosted, "320x240", 4));
    // A project with one version whose review encoding the service hosts.
    QJsonObject hostedVersion = version(1);
    hostedVersion["project_id"] = "P-1";
    hostedVersion["asset"] = QJsonObject{{"name", "v1"}};
    hostedVersion["status"] = QJsonObject{{"id", "S-1"}, {"name", "Pending"}};
    hostedVersion["date"] =
        QJsonObject{{"__type__", "datetime"}, {"value", "2024-03-05T10:00:00+0000"}};
    hostedVersion["user"] = QJsonObject{{"first_name", "Ann"}, {"last_name", "Lee"}};
    LocalTrackingService service(QJsonObject{
        {"users", QJsonArray{QJsonObject{{"id", "U-1"},
                                         {"username", "ann"},
                                         {"api_key", "K&+#1"},
                                         {"password", "pw"},
                                         {"first_name", "Ann"},
                                         {"last_name", "Lee"}}}},
        {"entities",
         QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}},
                     {"Project", QJsonArray{QJsonObject{{"id", "P-1"},
                                                        {"full_name", "Film"},
                                                        {"status", "active"},
                                                        {"thumbnail_id", ""}}}},
                     {"AssetVersion", QJsonArray{hostedVersion}}}},
        {"files", QJsonObject{{uuid(1), hosted}}}});
    ASSERT_NE(0, service.port);
    const QString browserLog = service.dir.filePath("browser.txt");
    qputenv("BROWSER", MIRELO_BROWSER_FAKE);
    qputenv("BROWSER_LOG", browserLog.toUtf8());
    qputenv("ORVANE_BROWSER_USER", "ann");
    qputenv("ORVANE_BROWSER_PASSWORD", "pw");
    PlayerProcess player({});
    for (const char* name :
         {"BROWSER", "BROWSER_LOG", "ORVANE_BROWSER_USER", "ORVANE_BROWSER_PASSWORD"}) {
        qunsetenv(name);
    }
    QString window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = player.mainWindowId();
            return !window.isEmpty();
        },
        60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    window = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 20000).isNull())
        << "the window did not settle";

    // "Integrations" → "Orvane" → "Application UI" → "Browse".
    for (const QPoint& entry : {QPoint(461, 10), QPoint(490, 34), QPoint(597, 34)}) {
        ASSERT_FALSE(clickForPopup(player, window, entry).isEmpty()) << entry.x();
    }
    PlayerProcess::screenshot("root", outputPath("orvane_menu.png"));
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(721, 34)));

    // No credentials yet: the sign-in, where the user types the service's address.
    const QString signIn = player.waitForWindow("orvane sign in", 20000);
    ASSERT_FALSE(signIn.isEmpty()) << "the sign-in did not come up";
    ASSERT_FALSE(PlayerProcess::waitForStill(signIn, 20000).isNull())
        << "the sign-in did not settle";
    const QString address = QString("http://127.0.0.1:%1").arg(service.port);
    ASSERT_TRUE(PlayerProcess::click(signIn, QPoint(167, 170)));
    ASSERT_TRUE(typeKeys(signIn, "^a" + address));
    PlayerProcess::waitForStill(signIn, 10000, outputPath("orvane_sign_in_typed.png"));
    ASSERT_TRUE(PlayerProcess::click(signIn, QPoint(167, 200)));

    // The browser signs in on the credential page; the key comes back and is validated, and the
    // browsing that asked for it goes on. The web engine's first page can take more than 30 s on
    // two loaded cores.
    const QString browser = player.waitForWindow("Browse orvane", 90000);
    ASSERT_FALSE(browser.isEmpty()) << service.summary().toStdString() << "\nthe browser opened:\n"
                                    << mirelo::apptest::readTextFile(browserLog).toStdString();
    EXPECT_TRUE(player.windowWithTitle("orvane sign in").isEmpty());
    QStringList paths;
    for (const QJsonObject& entry : service.entries()) {
        paths << entry.value("method").toString() + " " + entry.value("path").toString();
    }
    EXPECT_EQ((QStringList{"GET /", "GET /user/api_credentials",
                           "POST /user/api_credentials/sign_in", "POST /api"}),
              paths.mid(0, 4));
    QFile opened(browserLog);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QUrl page(QString::fromUtf8(opened.readAll()).trimmed());
    const QUrl redirect(QUrlQuery(page).queryItemValue("redirect_url", QUrl::FullyDecoded));
    EXPECT_EQ("localhost", redirect.host().toStdString()) << "the player's own listener";
    EXPECT_GT(redirect.path().size(), 1) << "its single-use token";

    // The browser lists the projects.
    const auto sent = [&service](const QString& text) {
        for (const QJsonObject& entry : service.entries()) {
            if (entry.value("body").toString().contains(text)) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return sent("from Project where status is active"); }, 20000))
        << service.summary().toStdString();
    // The page draws what the service answered: the project's name in the first row.
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(
            browser,
            [](const QImage& shot) { return lightPixels(shot, QRect(150, 85, 120, 30)) > 10; },
            60000, outputPath("orvane_browser_projects.png"))
            .isNull())
        << "the project is not listed";

    // The project opens its menu ("Versions", "Reviews", "Lists"); its "Versions" lists the
    // project's versions.
    ASSERT_TRUE(PlayerProcess::doubleClick(browser, QPoint(300, 100)));
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(
            browser,
            [](const QImage& shot) { return lightPixels(shot, QRect(150, 195, 120, 25)) > 10; },
            30000, outputPath("orvane_browser_project_menu.png"))
            .isNull())
        << "no project menu";
    ASSERT_TRUE(PlayerProcess::doubleClick(browser, QPoint(300, 100)));
    ASSERT_TRUE(waitFor([&] { return sent("from AssetVersion where project_id is P-1"); }, 20000))
        << service.summary().toStdString();
    // The version's row with its "Add To Session".
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(
            browser,
            [](const QImage& shot) { return lightPixels(shot, QRect(600, 100, 100, 25)) > 10; },
            60000, outputPath("orvane_browser_versions.png"))
            .isNull())
        << "the version is not listed";

    // "Add To Session": the hosted encoding is fetched and plays.
    const int framesBeforeAdd = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(browser, QPoint(645, 113)));
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& entry : service.entries()) {
                if (entry.value("path").toString().startsWith("/files/")) {
                    return true;
                }
            }
            return false;
        },
        30000))
        << service.summary().toStdString();
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBeforeAdd; }, 60000))
        << "the added version shows no frame";
    window = player.mainWindowId();
    const QRect viewer(100, 100, 800, 400);
    QImage before = PlayerProcess::screenshot(window, outputPath("orvane_added_version.png"));
    QImage after;
    // Playing, its picture moves within a few seconds, however loaded the machine.
    const auto moves = [&] {
        return waitFor(
            [&] {
                after =
                    PlayerProcess::screenshot(window, outputPath("orvane_added_version_later.png"));
                return changedShare(before, after, viewer) > 0.01;
            },
            5000);
    };
    if (!moves()) {
        // Not playing yet: the space bar starts it, as for any item.
        ASSERT_TRUE(PlayerProcess::pressKey(window, "space"));
        before = PlayerProcess::screenshot(window, outputPath("orvane_added_version.png"));
        moves();
    }
    EXPECT_GT(changedShare(before, after, viewer), 0.01) << "the added version plays";

    // "Integrations" → "Orvane" → "Web UI" → "Notes": the page shows the version playing.
    for (const QPoint& entry : {QPoint(461, 10), QPoint(490, 34), QPoint(597, 59)}) {
        ASSERT_FALSE(clickForPopup(player, window, entry).isEmpty()) << entry.x();
    }
    PlayerProcess::screenshot("root", outputPath("orvane_web_ui_menu.png"));
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(721, 109)));
    const QString notes = player.waitForWindow("Feedback", 20000);
    ASSERT_FALSE(notes.isEmpty()) << "the notes view did not come up";
    // The page drawn: the version it names and its blue "Grab Frame" button.
    const QImage view = PlayerProcess::waitForPicture(
        notes,
        [](const QImage& shot) {
            int blue = 0;
            for (int y = 84; y < 106 && y < shot.height(); ++y) {
                for (int x = 290; x < 385 && x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    blue += c.blue() > 180 && c.red() < 120 ? 1 : 0;
                }
            }
            return blue > 200 && lightPixels(shot, QRect(128, 58, 40, 14)) > 5;
        },
        60000, outputPath("orvane_notes_view.png"));
    ASSERT_FALSE(view.isNull()) << "the notes page is not drawn";
    // "Grab Frame": the page asks the player through the bridge and shows the frame it gets. A
    // first click into a web view that has not taken input yet can go unseen on this display
    // (the button shows no press): then the user clicks again.
    const QRect below(12, 120, 470, 360);
    const auto frameShown = [&](int ms) {
        return waitFor(
            [&] {
                const QImage now =
                    PlayerProcess::screenshot(notes, outputPath("orvane_notes_grabbed.png"));
                return changedShare(view, now, below) > 0.2;
            },
            ms);
    };
    ASSERT_TRUE(PlayerProcess::click(notes, QPoint(338, 95)));
    if (!frameShown(5000)) {
        ASSERT_TRUE(PlayerProcess::click(notes, QPoint(338, 95)));
        EXPECT_TRUE(frameShown(10000)) << "the grabbed frame is shown below the buttons";
    }
    EXPECT_FALSE(readEngineLog().contains("K&+#1")) << "the key is in no log";
    EXPECT_EQ(QProcess::Running, player.process().state());
}

// Assets of the local asset service played in the built program, as a new user meets them: a
// link handed over before the sign-in is added after it, a second start's link plays, the
// versions and the transcription are offered, and "Refresh Transfer URLs" renews the URLs.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace mirelo::processtest;

namespace {

QJsonObject proxyOf(const QString& id) {
    return QJsonObject{{"id", id},
                       {"name", id + ".mp4"},
                       {"status", "CLOSED"},
                       {"storage_id", "S-CLOUD"},
                       {"storage_method", "GCS"},
                       {"frame_rate", "24"},
                       {"resolution", QJsonObject{{"width", 320}, {"height", 240}}},
                       {"file", "clip.mp4"}};
}

QJsonObject assetWith(const QString& id, const QString& title, const QStringList& versions) {
    QJsonArray list;
    for (const QString& version : versions) {
        list.append(QJsonObject{{"id", version}, {"status", "ACTIVE"}});
    }
    return QJsonObject{{"id", id}, {"title", title}, {"media_type", "video"}, {"versions", list}};
}

//! One account signing in on the web page, one cloud storage, an asset of three versions with
//! an English transcription of the newest, and an asset of one version.
QJsonObject loadingWorld(const QString& movie, const QString& photo) {
    QJsonObject ann{
        {"email", "ann@example.com"}, {"password", "pw"},     {"id", "U-ann"},
        {"app_id", "APP-1"},          {"token", "TOKEN-ANN"}, {"system_domain_id", "D-1"},
        {"first_name", "Ann"},        {"last_name", "Lee"},   {"photo", "/files/photo.png"}};
    QJsonObject versionFiles;
    for (const char* version : {"V1", "V2", "V3"}) {
        versionFiles.insert(QString("A1/") + version,
                            QJsonObject{{"proxies", QJsonArray{proxyOf(QString("P-") + version)}}});
    }
    versionFiles.insert("A2/W1", QJsonObject{{"proxies", QJsonArray{proxyOf("P-W1")}}});
    // The gateway asset: its original on the gateway storage, its proxy in the cloud.
    const QJsonObject original{{"id", "O-G1"},
                               {"name", "g.mp4"},
                               {"original_name", "g.mp4"},
                               {"directory_path", "reels/./a"},
                               {"status", "CLOSED"},
                               {"storage_id", "S-NSG"},
                               {"storage_method", "FILE"},
                               {"file_set_id", "FS-G1"}};
    versionFiles.insert("G1/Y1", QJsonObject{{"files", QJsonArray{original}},
                                             {"proxies", QJsonArray{proxyOf("P-Y1")}}});
    const QJsonObject transcription{
        {"id", "T1"},
        {"language", "en"},
        {"text", "WEBVTT\n\n00:00:00.000 --> 00:00:05.000\nHello from the transcript\n"}};
    QJsonObject world;
    world.insert("accounts", QJsonArray{ann});
    world.insert("webAccount", "ann@example.com");
    world.insert("roles", QJsonArray{"web_can_view_versions", "web_can_download_original",
                                     "can_read_storages"});
    const QJsonObject cloud{
        {"id", "S-CLOUD"}, {"name", "Cloud"}, {"method", "GCS"}, {"purpose", "PROXIES"}};
    const QJsonObject gateway{
        {"id", "S-NSG"}, {"name", "Gateway"}, {"method", "FILE"}, {"purpose", "FILES"}};
    world.insert("storagePages", QJsonArray{QJsonValue(QJsonArray{cloud, gateway})});
    world.insert("assets", QJsonArray{assetWith("A1", "Shot 10", {"V1", "V2", "V3"}),
                                      assetWith("A2", "Shot 20", {"W1"}),
                                      assetWith("G1", "Gateway shot", {"Y1"})});
    world.insert("versionFiles", versionFiles);
    world.insert("files", QJsonObject{{"clip.mp4", movie}, {"photo.png", photo}});
    world.insert(
        "tracks",
        QJsonObject{{"A1/V3", QJsonObject{{"transcriptions", QJsonArray{transcription}}}}});
    return world;
}

//! The requests ("METHOD /path?query") that start so.
int countOf(const LocalAssetService& service, const QString& start) {
    int count = 0;
    for (const QJsonObject& entry : service.entries()) {
        const QString query = entry.value("query").toString();
        const QString line = entry.value("method").toString() + " " +
                             entry.value("path").toString() + (query.isEmpty() ? "" : "?" + query);
        count += line.startsWith(start) ? 1 : 0;
    }
    return count;
}

//! Whether the account's photo (an orange square) shows at the top right of the main window.
bool showsPhoto(const QImage& window) {
    for (int y = 0; y < std::min(90, window.height()); ++y) {
        for (int x = window.width() - 1; x >= std::max(0, window.width() - 120); --x) {
            const QColor colour = window.pixelColor(x, y);
            if (std::abs(colour.red() - 230) < 30 && std::abs(colour.green() - 120) < 30 &&
                colour.blue() < 60) {
                return true;
            }
        }
    }
    return false;
}

//! Whether the band under the timeline, the frames cached, reaches its end.
bool cachedToTheEnd(const QImage& window) {
    const QPoint end(window.width() - 20, 834);
    return window.rect().contains(end) && qGray(window.pixel(end)) > 60;
}

} // namespace

TEST(AssetLoadingProcess, ALinkedAssetPlaysWithItsVersionsAndItsUrlsAreRenewed) {
    for (const char* tool : {"xwininfo", "xprop", "import", "xdg-open", "curl", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    emptyHome();
    QTemporaryDir media;
    const QString movie = media.filePath("clip.mp4");
    ASSERT_TRUE(makeMovie(movie, "320x240", 5));
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(QColor(230, 120, 20));
    const QString photoPath = media.filePath("photo.png");
    ASSERT_TRUE(photo.save(photoPath));
    LocalAssetService service(loadingWorld(movie, photoPath));
    ASSERT_NE(0, service.port);
    const QString browser = makeBrowserScript(service.dir.path());
    ASSERT_FALSE(browser.isEmpty());
    qputenv("BROWSER", browser.toUtf8());
    PlayerProcess player({"--showdev"});
    qunsetenv("BROWSER");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_FALSE(waitForAssetSignIn(player).isEmpty()) << "the sign-in window did not come up";
    // How often the viewer has drawn the first frame of a media.

    // 1. The service's "Open in Mirelo Player" starts the player again with a link: signed out,
    // it waits for the sign-in, and is added after it.
    {
        PlayerProcess secondStart({"duruvadezira://mirelo/addasset?asset_ids=A1"});
        ASSERT_TRUE(secondStart.waitForExit(30000));
        EXPECT_EQ(0, secondStart.process().exitCode());
    }
    EXPECT_EQ(0, countOf(service, "GET /API/assets/v1/assets/A1/"));
    ASSERT_TRUE(
        signInThroughTheWeb(player, service.address(), outputPath("asset_loading_sign_in.png")))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] { return countOf(service, "GET /API/files/v1/assets/A1/proxies/P-V3/") > 0; }, 30000))
        << service.requests().join("\n").toStdString();

    // The newest version's proxy downloads through its signed URL and plays.
    ASSERT_TRUE(waitFor([&] { return readEngineLog().contains("First frame shown"); }, 60000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return countOf(service, "GET /API/files/v1/assets/A1/proxies/?include_all_versions") >
                   0;
        },
        30000));
    // The versions of the item and the transcription of its version were read.
    EXPECT_EQ(
        1, countOf(service, "GET /API/assets/v1/assets/A1/versions/V3/transcriptions/properties/"));
    EXPECT_TRUE(waitFor(
        [&] { return countOf(service, "GET /API/assets/v1/assets/A1/segments/vtt/") > 0; }, 20000));
    EXPECT_LE(1, countOf(service, "GET /files/photo.png"));
    const QString window = player.mainWindowId();
    // Laid out and drawn with the account's photo, which comes in after the item, and its
    // frames cached.
    const QImage plain = PlayerProcess::waitForPicture(
        window, [](const QImage& shot) { return showsPhoto(shot) && cachedToTheEnd(shot); }, 60000,
        outputPath("asset_loading_playing.png"));
    ASSERT_FALSE(plain.isNull()) << "the window did not settle with the photo";

    // 3. The versions button lists v1 to v3; the subtitle button offers the transcription,
    // whose cue is drawn once chosen.
    const QString versions = clickForPopup(player, window, QPoint(247, 869),
                                           outputPath("asset_loading_versions_menu.png"));
    ASSERT_FALSE(versions.isEmpty()) << "no versions menu";
    ASSERT_TRUE(PlayerProcess::pressKey(versions, "Escape"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(versions); }, 10000));
    const QString tracks = clickForPopup(player, window, QPoint(280, 869),
                                         outputPath("asset_loading_subtitles_menu.png"));
    ASSERT_FALSE(tracks.isEmpty()) << "no subtitle menu";
    ASSERT_TRUE(typeKeys(tracks, "\v\n"));
    // The cue's line over the lower part of the picture.
    const QRect cueArea(250, 660, 330, 50);
    const QImage cue = PlayerProcess::waitForShot(
        window, [&](const QImage& shot) { return changedShare(plain, shot, cueArea) > 0.05; },
        20000, outputPath("asset_loading_transcription.png"));
    EXPECT_GT(changedShare(plain, cue, cueArea), 0.05);

    // 2. A second start with another asset's link, signed in: it plays in place of the first.
    const auto framesBeforeSecond = firstFramesShown();
    {
        PlayerProcess secondStart({"duruvadezira://mirelo/addasset?asset_ids=A2"});
        ASSERT_TRUE(secondStart.waitForExit(30000));
        EXPECT_EQ(0, secondStart.process().exitCode());
    }
    ASSERT_TRUE(waitFor(
        [&] { return countOf(service, "GET /API/files/v1/assets/A2/proxies/P-W1/") > 0; }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return countOf(service, "GET /API/files/v1/assets/A2/proxies/?include_all_versions") >
                   0;
        },
        30000));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBeforeSecond; }, 60000))
        << "the second asset's first frame was not shown";
    EXPECT_FALSE(PlayerProcess::waitForPicture(window, cachedToTheEnd, 60000,
                                               outputPath("asset_loading_second_link.png"))
                     .isNull())
        << "the second asset's frames were not cached";

    // 5. "Dev" -> "Refresh Transfer URLs": the item's URL is asked for again.
    const int before = countOf(service, "GET /API/files/v1/assets/A2/proxies/P-W1/");
    const QStringList shown = player.windowIds();
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(522, 10)));
    QString menu;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (!shown.contains(id)) {
                    menu = id;
                }
            }
            return !menu.isEmpty();
        },
        10000));
    PlayerProcess::screenshot(menu, outputPath("asset_loading_dev_menu.png"));
    ASSERT_TRUE(typeKeys(menu, "\v\v\v\n"));
    ASSERT_TRUE(waitFor(
        [&] { return countOf(service, "GET /API/files/v1/assets/A2/proxies/P-W1/") > before; },
        20000))
        << service.requests().join("\n").toStdString();
    // The first of the refresh's two requests: the asset's proxies, without a query.
    EXPECT_EQ(1, service.requests().count("GET /API/files/v1/assets/A2/proxies/") -
                     countOf(service, "GET /API/files/v1/assets/A2/proxies/?"));
    // The box says what was asked for.
    QString box;
    EXPECT_TRUE(waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (!shown.contains(id) && id != menu) {
                    box = id;
                }
            }
            return !box.isEmpty();
        },
        10000));
    if (!box.isEmpty()) {
        PlayerProcess::waitForStill(box, 10000, outputPath("asset_loading_refresh_box.png"));
        PlayerProcess::pressKey(box, "Return");
    }
    // 4. (last, as its item has no download URL to renew) A gateway asset plays the file from its
    // mount point: "Mirelo" -> "Preferences", originals first from the gateway, its mount point a
    // folder of the test home.
    const QString mountFolder = QDir::home().filePath("NSG");
    ASSERT_TRUE(QDir().mkpath(mountFolder + "/reels/a"));
    ASSERT_TRUE(QFile::copy(movie, mountFolder + "/reels/a/g.mp4"));
    const QString mireloMenu = clickForPopup(player, window, QPoint(394, 10));
    ASSERT_FALSE(mireloMenu.isEmpty());
    ASSERT_TRUE(typeKeys(mireloMenu, "\v\v\v\v\v\n"));
    const QString preferences = player.waitForWindow("Mirelo Preferences", 20000);
    ASSERT_FALSE(preferences.isEmpty());
    ASSERT_FALSE(PlayerProcess::waitForStill(preferences, 30000).isNull())
        << "the preferences did not settle";
    // Each list opens over its box with the current entry there: the first entry above it.
    const QString fileTypes = clickForPopup(player, preferences, QPoint(388, 143));
    ASSERT_FALSE(fileTypes.isEmpty());
    ASSERT_TRUE(PlayerProcess::click(fileTypes, QPoint(60, 12)));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(fileTypes); }, 10000));
    ASSERT_FALSE(PlayerProcess::waitForStill(preferences, 20000).isNull());
    const QString storages = clickForPopup(player, preferences, QPoint(315, 178));
    ASSERT_FALSE(storages.isEmpty());
    ASSERT_TRUE(PlayerProcess::click(storages, QPoint(60, 12)));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(storages); }, 10000));
    ASSERT_FALSE(
        PlayerProcess::waitForStill(preferences, 20000, outputPath("asset_loading_preferences.png"))
            .isNull());
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(533, 178)));
    const QString mount = player.waitForWindow("Local Mount Point", 20000);
    ASSERT_FALSE(mount.isEmpty());
    ASSERT_FALSE(PlayerProcess::waitForStill(mount, 20000).isNull());
    ASSERT_TRUE(PlayerProcess::click(mount, QPoint(485, 104)));
    const QString chooser = player.waitForWindow("Select Mount Point", 20000);
    ASSERT_FALSE(chooser.isEmpty());
    // Laid out and its folder read before the keys.
    ASSERT_FALSE(PlayerProcess::waitForStill(chooser, 30000).isNull())
        << "the chooser did not settle";
    const QStringList beforeTyping = popupIds(player);
    ASSERT_TRUE(typeKeys(chooser, "^a" + mountFolder));
    ASSERT_FALSE(PlayerProcess::waitForStill(chooser, 20000).isNull());
    QString completion;
    for (const QString& id : popupIds(player)) {
        if (!beforeTyping.contains(id)) {
            completion = id;
        }
    }
    const QStringList beforeBox = player.windowIds();
    // The first click closes the completion list the typing opened; the second chooses.
    ASSERT_TRUE(PlayerProcess::click(chooser, QPoint(570, 360)));
    waitFor(
        [&] {
            return player.windowWithTitle("Select Mount Point").isEmpty() ||
                   (!completion.isEmpty() && !popupIds(player).contains(completion));
        },
        10000);
    if (!player.windowWithTitle("Select Mount Point").isEmpty()) {
        ASSERT_TRUE(PlayerProcess::click(chooser, QPoint(570, 360)));
    }
    const QString changed = newWindow(player, beforeBox, 20000);
    ASSERT_FALSE(changed.isEmpty()) << "no confirmation";
    ASSERT_TRUE(PlayerProcess::pressKey(changed, "Return"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(changed); }, 10000));
    ASSERT_TRUE(PlayerProcess::click(mount, QPoint(400, 104)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Local Mount Point").isEmpty(); }, 10000));
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(545, 496)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Mirelo Preferences").isEmpty(); }, 10000));
    const auto downloadsBeforeGateway = service.requests().filter("GET /files/clip.mp4").size();
    const auto framesBeforeGateway = firstFramesShown();
    {
        PlayerProcess secondStart({"duruvadezira://mirelo/addasset?asset_ids=G1"});
        ASSERT_TRUE(secondStart.waitForExit(30000));
    }
    ASSERT_TRUE(waitFor(
        [&] {
            return countOf(service, "GET /API/files/v1/assets/G1/proxies/?include_all_versions") >
                   0;
        },
        30000))
        << service.requests().join("\n").toStdString();
    EXPECT_EQ(0, countOf(service, "GET /API/files/v1/assets/G1/files/O-G1/"))
        << "a gateway original is never signed";
    EXPECT_EQ(1, countOf(service, "GET /API/files/v1/assets/G1/proxies/P-Y1/?generate"))
        << "its proxy's URL is kept beside it";
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBeforeGateway; }, 60000))
        << "the gateway asset's first frame was not shown";
    // It plays from the mount point: nothing was downloaded before its frame.
    EXPECT_EQ(0, service.requests().filter("GET /files/clip.mp4").size() - downloadsBeforeGateway)
        << "nothing is downloaded" << service.requests().join("\n").toStdString();
    EXPECT_FALSE(PlayerProcess::waitForPicture(window, cachedToTheEnd, 60000,
                                               outputPath("asset_loading_gateway.png"))
                     .isNull())
        << "the gateway asset's frames were not cached";

    const QStringList requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    EXPECT_EQ(QProcess::Running, player.process().state());
}

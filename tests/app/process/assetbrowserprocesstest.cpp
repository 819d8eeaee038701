// The asset browser as a new user meets it in the built program: signed in by typing, the side
// panel's browser shows the collections and the root's assets with their keyframes; the user
// opens a collection, searches, pages, reads a sub-clip's range, adds an asset, and opens the
// local files with their menu. Every step is looked at in a screenshot.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QUrlQuery>

#include <cstdlib>

using namespace mirelo::processtest;

namespace {

//! A web server for the keyframes: every path answers one PNG, slowly and one at a time.
struct KeyframeServer {
    KeyframeServer() {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(QColor(40, 140, 90));
        pngPath = dir.filePath("key.png");
        picture.save(pngPath);
        static const char* script = R"(
import http.server, sys, time
data = open(sys.argv[1], "rb").read()
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        time.sleep(0.1)
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
)";
        process.start("/usr/bin/python3", {"-c", script, pngPath});
        while (0 == port && process.waitForReadyRead(15000)) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port = line.mid(5).toInt();
                }
            }
        }
    }
    ~KeyframeServer() {
        process.kill();
        process.waitForFinished(3000);
    }
    QString url(const QString& name) const {
        return QString("http://127.0.0.1:%1/%2.png").arg(port).arg(name);
    }
    QTemporaryDir dir;
    QString pngPath;
    QProcess process;
    int port = 0;
};

QJsonObject proxy(const QString& id, const QString& storage, const QString& method) {
    return QJsonObject{{"id", id},
                       {"name", id + ".mp4"},
                       {"storage_id", storage},
                       {"storage_method", method},
                       {"status", "CLOSED"},
                       {"frame_rate", "24"},
                       {"resolution", QJsonObject{{"width", 640}, {"height", 360}}}};
}

QJsonObject asset(const QString& id, const QString& title, const QString& keyframe,
                  const QJsonArray& proxies) {
    return QJsonObject{
        {"id", id},
        {"title", title},
        {"object_type", "assets"},
        {"media_type", "video"},
        {"keyframes", QJsonArray{QJsonObject{{"type", "KEYFRAME"}, {"url", keyframe}}}},
        {"proxies", proxies}};
}

QJsonObject collection(const QString& id, const QString& title, const QString& parent = {}) {
    QJsonObject c{{"id", id}, {"title", title}};
    if (parent.isEmpty()) {
        c.insert("is_root", true);
    } else {
        c.insert("parent", parent);
    }
    return c;
}

//! One account; a cloud and a gateway storage (mounted in the test's home); collections three
//! levels deep with alike titles on two branches; 250 assets "cat NNN", a sub-clip and an asset
//! on both storages: its proxy in the cloud plays the movie, its original lies on the gateway
//! at "reels/both.mov".
QJsonObject browserWorld(const KeyframeServer& keyframes, const QString& mountPoint,
                         const QString& movie) {
    QJsonObject ann{
        {"email", "ann@example.com"}, {"password", "pw"},     {"id", "U-ann"},
        {"app_id", "APP-1"},          {"token", "TOKEN-ANN"}, {"system_domain_id", "D-1"}};
    QJsonArray storages{
        QJsonObject{
            {"id", "S-CLOUD"}, {"name", "Cloud"}, {"method", "GCS"}, {"purpose", "PROXIES"}},
        QJsonObject{{"id", "S-NSG"},
                    {"name", "Gateway"},
                    {"method", "FILE"},
                    {"purpose", "FILES"},
                    {"settings", QJsonObject{{"mount_point", mountPoint}}}}};
    QJsonArray collections{collection("C-A", "A"), collection("C-B", "B"),
                           collection("C-AS", "Shots", "C-A"), collection("C-BS", "Shots", "C-B"),
                           collection("C-AST", "Take", "C-AS")};
    QJsonArray assets;
    const QJsonArray cloud{proxy("P-CLOUD", "S-CLOUD", "GCS")};
    for (int i = 0; i < 250; ++i) {
        QJsonObject cat =
            asset(QString("CAT-%1").arg(i), QString("cat %1").arg(i, 3, 10, QChar('0')),
                  keyframes.url(QString("cat%1").arg(i)), cloud);
        cat.insert("collections", QJsonArray{"C-A"});
        assets.append(cat);
    }
    QJsonObject sub = asset("SUB-1", "a sub-clip", keyframes.url("sub"), cloud);
    sub.insert("type", "SUBCLIP");
    sub.insert("time_start_milliseconds", 1500);
    sub.insert("time_end_milliseconds", 4000);
    assets.append(sub);
    const QJsonObject original{{"id", "O-N2"},
                               {"name", "both.mov"},
                               {"original_name", "both.mov"},
                               {"directory_path", "reels"},
                               {"status", "CLOSED"},
                               {"storage_id", "S-NSG"},
                               {"storage_method", "FILE"},
                               {"file_set_id", "FS-N2"}};
    QJsonObject both = asset("BOTH-1", "b on two storages", keyframes.url("both"),
                             QJsonArray{proxy("P-C2", "S-CLOUD", "GCS")});
    both.insert("files", QJsonArray{original});
    both.insert("versions", QJsonArray{QJsonObject{{"id", "VB"}, {"status", "ACTIVE"}}});
    assets.append(both);
    QJsonObject playable = proxy("P-C2", "S-CLOUD", "GCS");
    playable.insert("file", "both.mp4");
    QJsonObject world;
    world.insert("versionFiles",
                 QJsonObject{{"BOTH-1/VB", QJsonObject{{"files", QJsonArray{original}},
                                                       {"proxies", QJsonArray{playable}}}}});
    world.insert("files", QJsonObject{{"both.mp4", movie}});
    world.insert("roles", QJsonArray{"web_can_download_original"});
    world.insert("accounts", QJsonArray{ann});
    world.insert("storagePages", QJsonArray{QJsonValue(storages)});
    world.insert("collections", collections);
    world.insert("assets", assets);
    return world;
}

class AssetBrowserProcess : public NewUserCase {};

//! The search requests at the service, with the time each was logged.
QList<QJsonObject> searches(const LocalAssetService& service) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : service.entries()) {
        if ("/API/search/v1/search/" == entry.value("path").toString()) {
            out << entry;
        }
    }
    return out;
}

// Parts of the side panel's browser, once it is widened: the path above the lists, the assets'
// titles, the assets' rows, and the first row's title.
const QRect heading(590, 120, 600, 40);
const QRect titles(1075, 180, 200, 570);
const QRect rows(950, 170, 470, 570);
const QRect firstTitle(1045, 175, 300, 30);

//! The window's picture once it holds still (null when it does not within 10 s).
QImage settled(const QString& windowId) {
    return PlayerProcess::waitForStill(windowId, 10000);
}

} // namespace

TEST_F(AssetBrowserProcess, ANewUserBrowsesSearchesAndPagesTheAssets) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    KeyframeServer keyframes;
    ASSERT_NE(0, keyframes.port);
    const QString mountPoint = QDir::homePath() + "/nsg";
    QDir().mkpath(mountPoint + "/reels");
    // The proxy and the original differ in size, so the screenshots tell them apart.
    QTemporaryDir media;
    const QString proxyMovie = media.filePath("both.mp4");
    ASSERT_TRUE(makeMovie(proxyMovie, "320x180", 4));
    ASSERT_TRUE(makeMovie(mountPoint + "/reels/both.mov", "640x360", 4));
    LocalAssetService service(browserWorld(keyframes, mountPoint, proxyMovie));
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    // The password sign-in a new user types.
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();

    // 1. The browser on the side panel: "/", "Local Files" and the root collections; the
    // first page of the root's assets with their keyframes.
    ASSERT_TRUE(waitFor([&] { return !searches(service).isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    const QString main = player.mainWindowId();
    // The side panel gets more room: the handle beside the viewer dragged to the left, once the
    // window is laid out; the panel then covers what was the viewer's.
    const QImage narrow = PlayerProcess::waitForStill(main, 60000);
    ASSERT_FALSE(narrow.isNull()) << "the main window did not settle";
    ASSERT_TRUE(PlayerProcess::drag(main, QPoint(819, 441), QPoint(569, 441)));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(main, narrow, 30000, {}, QRect(20, 120, 800, 600), 0.02)
            .isNull())
        << "the side panel did not widen";
    // The rows show their keyframes (the served picture's green), each asked for once.
    QImage first;
    ASSERT_TRUE(waitFor(
        [&] {
            first = PlayerProcess::screenshot(main, outputPath("asset_browser_signed_in.png"));
            const QColor shown = first.isNull() ? QColor() : first.pixelColor(1011, 202);
            return std::abs(shown.red() - 40) < 12 && std::abs(shown.green() - 140) < 12 &&
                   std::abs(shown.blue() - 90) < 12;
        },
        20000))
        << "no keyframe in the first row";

    // 2. A double click on the collection "A": its level and its path are asked for.
    ASSERT_TRUE(PlayerProcess::doubleClick(main, QPoint(670, 210)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !service.requests()
                        .filter("GET /API/assets/v1/collections/C-A/ancestors/")
                        .isEmpty();
        },
        10000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(!PlayerProcess::waitForChange(main, first, 30000, {}, titles, 0.001).isNull())
        << "the collection's level did not show";
    PlayerProcess::screenshot(main, outputPath("asset_browser_collection.png"));

    // Typing "cat": one search for the whole text, 750 ms after the last key.
    const int before = searches(service).size();
    const QImage collectionShown = settled(main);
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1358, 136)));
    ASSERT_TRUE(typeKeys(main, "cat"));
    QElapsedTimer typed;
    typed.start();
    ASSERT_TRUE(waitFor([&] { return searches(service).size() > before; }, 10000));
    EXPECT_GE(typed.elapsed(), 500);
    // A second search, were one sent, would leave within this time.
    QThread::msleep(1500);
    const QList<QJsonObject> sent = searches(service);
    ASSERT_EQ(before + 1, sent.size());
    EXPECT_EQ("cat*", QJsonDocument::fromJson(sent.last().value("body").toString().toUtf8())
                          .object()
                          .value("query")
                          .toString());
    ASSERT_TRUE(
        !PlayerProcess::waitForChange(main, collectionShown, 30000, {}, heading, 0.01).isNull())
        << "the search's assets did not show";
    const QImage searched = PlayerProcess::screenshot(main, outputPath("asset_browser_search.png"));

    // The next-page arrow: page 2 of 3.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1407, 776)));
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<QJsonObject> all = searches(service);
            return all.size() > before + 1 &&
                   all.last().value("query").toString().endsWith("page=2");
        },
        10000));
    ASSERT_TRUE(!PlayerProcess::waitForChange(main, searched, 30000, {}, titles, 0.001).isNull())
        << "the second page did not show";
    const QImage page2 = PlayerProcess::screenshot(main, outputPath("asset_browser_page2.png"));

    // 4. The search emptied: the root's assets again. A double click adds "b on two storages":
    // its cloud proxy plays, with the eye on its row.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1358, 136)));
    ASSERT_TRUE(typeKeys(main, "^a\b"));
    ASSERT_TRUE(waitFor([&] { return searches(service).size() > before + 2; }, 10000));
    ASSERT_TRUE(!PlayerProcess::waitForChange(main, page2, 30000, {}, titles, 0.001).isNull())
        << "the root's assets did not show again";
    const int shownBefore = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::doubleClick(main, QPoint(1134, 254)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > shownBefore; }, 60000))
        << service.requests().join("\n").toStdString();
    EXPECT_FALSE(
        service.requests().filter("GET /API/files/v1/assets/BOTH-1/proxies/P-C2/").isEmpty())
        << service.requests().join("\n").toStdString();
    const QImage firstFrame =
        PlayerProcess::waitForStill(main, 60000, outputPath("asset_browser_added.png"));
    ASSERT_FALSE(firstFrame.isNull()) << "the first frame did not settle";
    // The frame digits of the time display.
    const QRect timeDisplay(136, 860, 24, 18);
    // Five steps forward with the step button beside the play button: the time display moves,
    // each step's frame shown before the next click.
    QImage stepped = firstFrame;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(PlayerProcess::click(main, QPoint(761, 869)));
        const QImage previous = stepped;
        waitFor(
            [&] {
                stepped = settled(main);
                return changedShare(previous, stepped, timeDisplay) > 0;
            },
            20000);
    }
    const QImage proxyShown =
        PlayerProcess::waitForStill(main, 30000, outputPath("asset_browser_stepped.png"));
    EXPECT_GT(changedShare(firstFrame, proxyShown, timeDisplay), 0.04) << "no step was taken";
    // The menu is a small pop-up over the window: the whole display is pictured. Its first
    // entry is the original on the gateway, played from the mount point in the test's home.
    const QString storageMenu = clickForPopup(player, main, QPoint(1118, 275));
    ASSERT_FALSE(storageMenu.isEmpty()) << "no storage menu";
    PlayerProcess::waitForStill(PlayerProcess::rootWindowId(), 20000,
                                outputPath("asset_browser_storage_menu.png"));
    const int shownByProxy = firstFramesShown();
    ASSERT_TRUE(typeKeys(storageMenu, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > shownByProxy; }, 60000))
        << readEngineLog().toStdString();
    QImage originalShown = PlayerProcess::waitForStill(main, 60000);
    // The time display is written after the first frame is drawn; on a loaded machine the
    // picture can rest a while with the display still empty ("--:--:--:--").
    waitFor(
        [&] {
            originalShown = settled(main);
            return changedShare(proxyShown, originalShown, timeDisplay) < 0.02;
        },
        30000);
    originalShown.save(outputPath("asset_browser_storage_chosen.png"));
    EXPECT_TRUE(service.requests().filter("/files/O-N2/").isEmpty())
        << "a gateway original is never signed";
    EXPECT_GT(changedShare(proxyShown, originalShown, QRect(20, 120, 540, 600)), 0.05)
        << "the original, twice the proxy's size, shows";
    EXPECT_LT(changedShare(proxyShown, originalShown, timeDisplay), 0.02)
        << "the original opens at the frame the proxy showed";

    // 5. "Local Files": its menu adds a local file, renames it and deletes it.
    const QString movie = QDir::homePath() + "/local.mov";
    ASSERT_TRUE(makeMovie(movie, "320x180", 1));
    const QImage assetsShown = settled(main);
    ASSERT_TRUE(PlayerProcess::doubleClick(main, QPoint(675, 289)));
    const QImage localFiles =
        PlayerProcess::waitForChange(main, assetsShown, 30000, {}, rows, 0.05);
    ASSERT_FALSE(localFiles.isNull()) << "the local files did not show";
    auto openMenu = [&](const QPoint& at) {
        const QStringList shownBefore = player.windowIds();
        if (!PlayerProcess::rightClick(main, at)) {
            return QString();
        }
        const QString opened = newWindow(player, shownBefore, 10000);
        if (!opened.isEmpty()) {
            PlayerProcess::waitForStill(opened, 10000);
        }
        return opened;
    };
    QString menu = openMenu(QPoint(1178, 400));
    ASSERT_FALSE(menu.isEmpty()) << "no manage-media menu";
    PlayerProcess::screenshot(menu, outputPath("asset_browser_local_menu.png"));
    ASSERT_TRUE(typeKeys(menu, "\v\n"));
    const QString files = player.waitForWindow("Add Movies", 10000);
    ASSERT_FALSE(files.isEmpty());
    ASSERT_FALSE(PlayerProcess::waitForStill(files, 20000).isNull());
    ASSERT_TRUE(typeKeys(files, movie + "\n"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Add Movies").isEmpty(); }, 10000));
    ASSERT_TRUE(!PlayerProcess::waitForChange(main, localFiles, 30000, {}, rows, 0.005).isNull())
        << "the added file's row did not show";
    const QImage localAdded =
        PlayerProcess::screenshot(main, outputPath("asset_browser_local_added.png"));

    // The row is chosen (and drawn so) before its menu is opened.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1178, 202)));
    const QImage selected = PlayerProcess::waitForChange(main, localAdded, 30000, {}, rows, 0.005);
    ASSERT_FALSE(selected.isNull()) << "the row was not chosen";
    menu = openMenu(QPoint(1178, 202));
    ASSERT_FALSE(menu.isEmpty());
    PlayerProcess::screenshot(menu, outputPath("asset_browser_local_menu_row.png"));
    const QStringList beforeRename = player.windowIds();
    ASSERT_TRUE(typeKeys(menu, "\v\v\v\v\n"));
    QString rename;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& id : player.windowIds()) {
                if (!beforeRename.contains(id) && id != menu) {
                    rename = id;
                }
            }
            return !rename.isEmpty();
        },
        10000));
    PlayerProcess::waitForStill(rename, 20000, outputPath("asset_browser_rename.png"));
    ASSERT_TRUE(typeKeys(rename, "^arenamed clip\n"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(rename); }, 10000));
    ASSERT_TRUE(
        !PlayerProcess::waitForChange(main, selected, 30000, {}, firstTitle, 0.002).isNull())
        << "the new name did not show";
    const QImage renamed = PlayerProcess::screenshot(main, outputPath("asset_browser_renamed.png"));

    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1178, 202)));
    menu = openMenu(QPoint(1178, 202));
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_TRUE(typeKeys(menu, "\v\v\v\v\v\v\n"));
    ASSERT_TRUE(!PlayerProcess::waitForChange(main, renamed, 30000, {}, rows, 0.005).isNull())
        << "the deleted row did not go";
    PlayerProcess::screenshot(main, outputPath("asset_browser_deleted.png"));

    // 6. The asset-service preferences (the gear): the browser in a window of its own.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1375, 44)));
    const QString preferences = player.waitForWindow("Mirelo Preferences", 10000);
    ASSERT_FALSE(preferences.isEmpty());
    PlayerProcess::waitForStill(preferences, 20000, outputPath("asset_browser_preferences.png"));
    const QString choices = clickForPopup(player, preferences, QPoint(388, 318));
    ASSERT_FALSE(choices.isEmpty()) << "no list";
    ASSERT_TRUE(typeKeys(choices, "\v\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(choices); }, 10000));
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(545, 496)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Mirelo Preferences").isEmpty(); }, 10000));
    const QString browser = player.waitForWindow("Mirelo", 10000);
    ASSERT_FALSE(browser.isEmpty()) << "the browser window did not come up";
    PlayerProcess::waitForStill(browser, 60000, outputPath("asset_browser_window.png"));
    PlayerProcess::waitForStill(main, 30000, outputPath("asset_browser_window_main.png"));
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
    EXPECT_EQ(QProcess::Running, player.process().state());
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
}

// The user's shares as a new user meets them in the built program, against the local service
// over https: signed in by typing, the side panel's "My Shares" lists the shares with their
// thumbnails, "Open Share" on a playlist share plays its first asset and connects the share's
// review sync; a second start hands a magic link over, whose asset then plays; after a restart
// the same link opens with the kept token, and the kept token is not stored in clear. Every
// step is looked at in a screenshot.

#include "tests/app/process/playerprocess.h"

#include "tests/fakes/pythonfake.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QThread>

#include <cstdlib>

using namespace mirelo::processtest;

namespace {

QJsonObject shareProxy(const QString& id, const QString& file) {
    return QJsonObject{{"id", id},
                       {"name", id + ".mp4"},
                       {"status", "CLOSED"},
                       {"storage_id", "S-CLOUD"},
                       {"storage_method", "GCS"},
                       {"frame_rate", "24"},
                       {"resolution", QJsonObject{{"width", 320}, {"height", 240}}},
                       {"file", file}};
}

QJsonObject sharedAsset(const QString& id, const QString& title, const QString& version) {
    return QJsonObject{
        {"object_type", "assets"},
        {"id", id},
        {"title", title},
        {"media_type", "video"},
        {"type", "ASSET"},
        {"versions", QJsonArray{QJsonObject{{"id", version}, {"status", "ACTIVE"}}}}};
}

//! One account with the right to read shares; three shares, newest first, with their
//! thumbnails; the playlist share "S1" opens with one asset in the review-sync cluster "c1";
//! the magic link's share "SM" holds another asset.
QJsonObject sharesWorld(const QString& movie) {
    QJsonObject ann{{"email", "ann@example.com"},
                    {"password", "pw"},
                    {"id", "U-ann"},
                    {"app_id", "APP-1"},
                    {"token", "TOKEN-ANN"},
                    {"system_domain_id", "D-1"},
                    {"roles", QJsonArray{"can_read_shares", "web_can_download_original"}}};
    auto row = [](const QString& id, const QString& type, const QString& object,
                  const QString& title, const QString& hash) {
        const QString link = "/s/?object_id=" + object + "&hash=" + hash + "&object_type=" + type;
        return QJsonObject{{"id", id},
                           {"object_type", type},
                           {"object_id", object},
                           {"title", title},
                           {"url", "https://share.example" + link},
                           {"personal_url", "%BASE%" + link},
                           {"expires", "2031-05-06T07:08:09Z"}};
    };
    const QJsonArray listing{row("S1", "playlists", "P1", "Dailies reel", "HP"),
                             row("S-A", "assets", "A1", "Launch trailer", "HA"),
                             row("S-C", "collections", "C1", "Season two", "HC")};
    const QJsonObject playlistShare{
        {"id", "S1"},        {"hash", "HP"},       {"object_type", "playlists"},
        {"object_id", "P1"}, {"token", "SHARE-P"}, {"system_domain_id", "D-1"},
        {"cluster", "c1"}};
    const QJsonObject magicShare{{"id", "SM"},
                                 {"hash", "HM"},
                                 {"object_type", "assets"},
                                 {"object_id", "A2"},
                                 {"token", "SHARE-MAGIC-7f3a"},
                                 {"app_id", "APP-S"},
                                 {"user_id", "U-GUEST"},
                                 {"emails", QJsonArray{"ann@example.com"}},
                                 {"content", QJsonObject{{"allow_sync", false}}}};
    const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", ""}}};
    QJsonObject listed = sharedAsset("A1", "Launch trailer", "V1");
    listed.insert("keyframes", QJsonArray{});
    listed.insert("proxies", QJsonArray{});
    listed.insert("files", QJsonArray{});
    QJsonObject world;
    world.insert("accounts", QJsonArray{ann});
    world.insert("shareListing", listing);
    world.insert("shares", QJsonArray{playlistShare, magicShare});
    world.insert("thumbnails", QJsonObject{{"P1", "/thumbs/green.png"}, {"A1", "/thumbs/red.png"}});
    world.insert("playlists", QJsonObject{{"P1", QJsonObject{{"playlist_items", items},
                                                             {"objects", QJsonArray{listed}}}}});
    world.insert("assets", QJsonArray{sharedAsset("A1", "Launch trailer", "V1"),
                                      sharedAsset("A2", "Magic reel", "W1")});
    world.insert(
        "versionFiles",
        QJsonObject{
            {"A1/V1", QJsonObject{{"proxies", QJsonArray{shareProxy("P-V1", "clip.mp4")}}}},
            {"A2/W1", QJsonObject{{"proxies", QJsonArray{shareProxy("P-W1", "clip.mp4")}}}}});
    world.insert("files", QJsonObject{{"clip.mp4", movie}});
    return world;
}

//! The local review-sync server (tests/fakes/reviewsyncfake.py) over wss with the test
//! certificates.
struct ReviewSyncService : mirelo::test::PythonFake {
    explicit ReviewSyncService(const mirelo::test::TestCertificates& certificates) {
        transcript = QString::fromStdString((dir / "transcript.jsonl").string());
        process.start("/usr/bin/python3",
                      QStringList{MIRELO_REVIEWSYNC_FAKE, "--transcript", transcript} +
                          certificateArguments(certificates));
        while (0 == port && process.waitForReadyRead(15000)) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port = line.mid(5).toInt();
                }
            }
        }
    }
    //! "PATH?QUERY" of each handshake, in order.
    QStringList handshakes() const {
        QStringList out;
        for (const QJsonObject& entry : entries(QString())) {
            if (entry.contains("handshake")) {
                out << entry.value("handshake").toString() + "?" + entry.value("query").toString();
            }
        }
        return out;
    }
    //! The texts a participant sent, in order.
    QStringList sentBy(const QString& userId) const {
        QStringList out;
        for (const QJsonObject& entry : entries(QString())) {
            if (entry.value("from").toString() == userId) {
                out << entry.value("text").toString();
            }
        }
        return out;
    }
    //! Sends the message to the participant, as a web reviewer's would reach it.
    void sendTo(const QString& userId, const QJsonObject& message) {
        process.write("send " + userId.toUtf8() + " " +
                      QJsonDocument(message).toJson(QJsonDocument::Compact) + "\n");
        process.waitForBytesWritten(1000);
    }
    int port = 0;
};

class AssetSharesProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

bool near(const QColor& shown, int r, int g, int b) {
    return std::abs(shown.red() - r) < 16 && std::abs(shown.green() - g) < 16 &&
           std::abs(shown.blue() - b) < 16;
}

//! The requests ("METHOD /path?query") that start so, and carry the header when one is named.
int requestsSent(const LocalAssetService& service, const QString& start, const QString& header = {},
                 const QString& value = {}) {
    int count = 0;
    for (const QJsonObject& entry : service.entries()) {
        const QString query = entry.value("query").toString();
        const QString line = entry.value("method").toString() + " " +
                             entry.value("path").toString() + (query.isEmpty() ? "" : "?" + query);
        const bool carries =
            header.isEmpty() || entry.value("headers").toObject().value(header).toString() == value;
        count += line.startsWith(start) && carries ? 1 : 0;
    }
    return count;
}

int firstFramesShown() {
    return static_cast<int>(readEngineLog().count("First frame shown"));
}

//! Ctrl+Q, then Return to each question the program asks, until it has ended.
bool quitAnsweringYes(PlayerProcess& player, const QString& window) {
    if (!PlayerProcess::pressKeys(window, {"Control_L", "q"})) {
        return false;
    }
    for (int question = 0; question < 4 && !player.waitForExit(2000); ++question) {
        const QString box = newWindow(player, {window, player.windowWithTitle("Mirelo")}, 8000);
        if (box.isEmpty()) {
            continue;
        }
        PlayerProcess::screenshot(box,
                                  outputPath(QString("asset_shares_quit_%1.png").arg(question)));
        PlayerProcess::pressKey(box, "Return");
    }
    return player.waitForExit(20000);
}

} // namespace

TEST_F(AssetSharesProcess, MySharesOpensAShareThenAMagicLinkIsHandedOverAndKept) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    QTemporaryDir media;
    const QString movie = media.filePath("clip.mp4");
    ASSERT_TRUE(makeMovie(movie, "320x240", 5));
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    LocalAssetService service(sharesWorld(movie), &certificates);
    ASSERT_NE(0, service.port);
    ASSERT_EQ("https", service.scheme);
    ReviewSyncService review(certificates);
    ASSERT_NE(0, review.port);
    // Every start of the program trusts the test authority and finds the review sync's port.
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    qputenv("MIRELO_REVIEW_SYNC_PORT", QByteArray::number(review.port));
    std::shared_ptr<void> restoreEnvironment(nullptr, [](void*) {
        qunsetenv("CA_BUNDLE");
        qunsetenv("MIRELO_REVIEW_SYNC_PORT");
    });
    auto player = std::make_unique<PlayerProcess>(QStringList{});

    // Password sign-in, typed, to the https address.
    ASSERT_TRUE(signInWithPassword(*player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player->windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player->mainWindowId();
    QThread::msleep(1500);

    // "Mirelo" -> "My Shares": the side panel's shares, page 1 asked for, then the thumbnails.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(394, 10)));
    QThread::msleep(800);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath("asset_shares_menu.png"));
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service, "GET /API/assets/v1/shares/?per_page=100&page=1&");
        },
        20000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return 2 <= requestsSent(service, "GET /thumbs/"); }, 20000))
        << service.requests().join("\n").toStdString();
    // Three rows; the playlist's thumbnail (the served green) in the first, the asset's red in
    // the second.
    QImage list;
    ASSERT_TRUE(waitFor(
        [&] {
            list = PlayerProcess::screenshot(main, outputPath("asset_shares_list.png"));
            return !list.isNull() && near(list.pixelColor(907, 207), 40, 160, 60) &&
                   near(list.pixelColor(907, 308), 200, 40, 40);
        },
        20000))
        << "no thumbnails in the rows";
    EXPECT_EQ(1, requestsSent(service, "POST /API/search/v1/search/?save_search_history"));
    EXPECT_EQ(1, requestsSent(service, "GET /API/assets/v1/playlists/?ids=P1&per_page=1"));

    // "Open Share" on the playlist: its sign-in with the user's session, then its chain; the
    // first asset plays and the share's review sync connects.
    const int framesBefore = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service, "GET /API/files/v1/assets/A1/proxies/P-V1/",
                                    "Share-Auth-Token", "SHARE-P");
        },
        30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBefore; }, 60000))
        << service.requests().join("\n").toStdString();
    const QString syncPath = "/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=U-ann";
    ASSERT_TRUE(waitFor([&] { return review.handshakes().contains(syncPath); }, 20000))
        << review.handshakes().join("\n").toStdString();
    QThread::msleep(1500);
    PlayerProcess::screenshot(main, outputPath("asset_shares_opened.png"));
    QStringList requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    const int signIn = requests.indexOf("POST /API/assets/v1/shares/auth/login/");
    const int share = requests.indexOf("GET /API/assets/v1/playlists/P1/shares/S1/");
    const int playlist = requests.indexOf("GET /API/assets/v1/playlists/P1/");
    EXPECT_LE(0, signIn) << requests.join("\n").toStdString();
    EXPECT_LT(signIn, share);
    EXPECT_LT(share, playlist);
    for (const QJsonObject& entry : service.entries()) {
        if ("/API/assets/v1/shares/auth/login/" == entry.value("path").toString()) {
            EXPECT_EQ(R"({"app_id":"APP-1","hash":"HP","token":"TOKEN-ANN"})",
                      entry.value("body").toString());
        }
    }
    // The share's review sync: the token in the handshake, never in the address.
    EXPECT_EQ(1, review.handshakes().size());
    EXPECT_FALSE(review.handshakes().join("\n").contains("TOKEN-ANN"));
    // The bar's "Sync" joins the connected review.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1136, 44)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !review.sentBy("U-ann").filter(R"("mode":"SYNC")").isEmpty() &&
                   !review.sentBy("U-ann").filter("BOOTSTRAP").isEmpty();
        },
        10000))
        << review.sentBy("U-ann").join("\n").toStdString();
    QThread::msleep(800);
    PlayerProcess::screenshot(main, outputPath("asset_shares_in_sync.png"));

    // A second start handed a magic link: the running program signs the user out, validates
    // the link as the link's guest and plays the shared asset.
    const QString magicLink = "duruvadezira://127.0.0.1:" + QString::number(service.port) +
                              "/review/magic_link/share/SM/auth?hash=HM&email=ann%40example.com";
    const QString validate = "POST /API/assets/v1/shares/SM/magic_link/validate/";
    const int framesBeforeMagic = firstFramesShown();
    {
        PlayerProcess secondStart({magicLink});
        ASSERT_TRUE(secondStart.waitForExit(30000));
        EXPECT_EQ(0, secondStart.process().exitCode());
    }
    ASSERT_TRUE(waitFor([&] { return 1 == requestsSent(service, validate); }, 20000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service, "GET /API/files/v1/assets/A2/proxies/P-W1/",
                                    "Share-Auth-Token", "SHARE-MAGIC-7f3a");
        },
        30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBeforeMagic; }, 60000))
        << service.requests().join("\n").toStdString();
    QThread::msleep(1500);
    PlayerProcess::screenshot(player->mainWindowId(), outputPath("asset_shares_magic_link.png"));
    for (const QJsonObject& entry : service.entries()) {
        if ("/API/assets/v1/shares/SM/magic_link/validate/" == entry.value("path").toString()) {
            EXPECT_EQ(R"({"email":"ann@example.com","hash":"HM"})", entry.value("body").toString());
            EXPECT_FALSE(entry.value("headers").toObject().contains("Auth-Token"))
                << "the user was signed out first";
        }
    }

    // Quit: the kept token is written protected, never in clear.
    ASSERT_TRUE(quitAnsweringYes(*player, player->mainWindowId()));
    player.reset();
    const QString cache =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira_Cache")
            .fileName();
    QFile cacheFile(cache);
    ASSERT_TRUE(cacheFile.open(QIODevice::ReadOnly)) << cache.toStdString();
    const QByteArray kept = cacheFile.readAll();
    EXPECT_TRUE(kept.contains("MagicLinkTokens")) << kept.toStdString();
    EXPECT_FALSE(kept.contains("SHARE-MAGIC-7f3a")) << kept.toStdString();
    EXPECT_FALSE(kept.contains("U-GUEST")) << kept.toStdString();

    // A restart with the same link: the kept token opens it, no second validation.
    const int settingsReads = requestsSent(service, "GET /API/settings/v1/system/current/",
                                           "Share-Auth-Token", "SHARE-MAGIC-7f3a");
    const int shareReads = requestsSent(service, "GET /API/assets/v1/assets/A2/shares/SM/");
    const QString signedUrl = "GET /API/files/v1/assets/A2/proxies/P-W1/";
    const int signedUrls = requestsSent(service, signedUrl, "Share-Auth-Token", "SHARE-MAGIC-7f3a");
    PlayerProcess restarted({magicLink});
    ASSERT_TRUE(waitFor([&] { return !restarted.mainWindowId().isEmpty(); }, 60000));
    ASSERT_TRUE(waitFor(
        [&] {
            return shareReads < requestsSent(service, "GET /API/assets/v1/assets/A2/shares/SM/");
        },
        30000))
        << service.requests().join("\n").toStdString();
    EXPECT_LT(settingsReads, requestsSent(service, "GET /API/settings/v1/system/current/",
                                          "Share-Auth-Token", "SHARE-MAGIC-7f3a"));
    EXPECT_EQ(1, requestsSent(service, validate)) << "the kept token was validated again";
    // The shared asset is added again, as the link's guest.
    EXPECT_TRUE(waitFor(
        [&] {
            return signedUrls <
                   requestsSent(service, signedUrl, "Share-Auth-Token", "SHARE-MAGIC-7f3a");
        },
        30000))
        << service.requests().join("\n").toStdString();
    EXPECT_EQ(1, requestsSent(service, "POST /API/auth/v1/auth/simple/login/"))
        << "the stored sign-in ended the guest's share";
    QThread::msleep(1500);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                              outputPath("asset_shares_magic_link_restarted.png"));
    requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    EXPECT_EQ(QProcess::Running, restarted.process().state());
}

TEST_F(AssetSharesProcess, LeavingAShareGoesBackToTheUsersOwnSession) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    QTemporaryDir media;
    const QString movie = media.filePath("clip.mp4");
    ASSERT_TRUE(makeMovie(movie, "320x240", 5));
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    LocalAssetService service(sharesWorld(movie), &certificates);
    ASSERT_NE(0, service.port);
    ReviewSyncService review(certificates);
    ASSERT_NE(0, review.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    qputenv("MIRELO_REVIEW_SYNC_PORT", QByteArray::number(review.port));
    std::shared_ptr<void> restoreEnvironment(nullptr, [](void*) {
        qunsetenv("CA_BUNDLE");
        qunsetenv("MIRELO_REVIEW_SYNC_PORT");
    });
    PlayerProcess player(QStringList{});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000));
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player.mainWindowId();
    QThread::msleep(1500);

    // "Mirelo" -> "My Shares", then "Open Share" on the playlist share: its first asset plays.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(394, 10)));
    QThread::msleep(800);
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor([&] { return 2 <= requestsSent(service, "GET /thumbs/"); }, 20000));
    QThread::msleep(800);
    const int framesBefore = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBefore; }, 60000))
        << service.requests().join("\n").toStdString();
    QThread::msleep(1500);
    PlayerProcess::screenshot(main, outputPath("asset_shares_leave_before.png"));

    // "Leave Share" on the bar, and "Yes" (the box's focus starts on "No").
    const int userReads =
        requestsSent(service, "GET /API/users/v1/users/current/", "Auth-Token", "TOKEN-ANN");
    const int entriesBefore = static_cast<int>(service.entries().size());
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1234, 44)));
    const QString box = newWindow(player, {main}, 10000);
    ASSERT_FALSE(box.isEmpty());
    PlayerProcess::screenshot(box, outputPath("asset_shares_leave_box.png"));
    ASSERT_TRUE(PlayerProcess::pressKeys(box, {"Shift_L", "Tab"}));
    QThread::msleep(300);
    ASSERT_TRUE(PlayerProcess::pressKey(box, "space"));

    // The user's own session goes on: the steps after a sign-in run again with the user's
    // token, none is refused, and the Assets tab lists the user's root again.
    ASSERT_TRUE(waitFor(
        [&] {
            return userReads < requestsSent(service, "GET /API/users/v1/users/current/",
                                            "Auth-Token", "TOKEN-ANN");
        },
        30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/", "Auth-Token",
                                    "TOKEN-ANN");
        },
        30000));
    QThread::msleep(2000);
    const QList<QJsonObject> entries = service.entries();
    for (qsizetype i = entriesBefore; i < entries.size(); ++i) {
        EXPECT_NE(401, entries[i].value("status").toInt())
            << entries[i].value("path").toString().toStdString();
        EXPECT_FALSE(entries[i].value("headers").toObject().contains("Share-Auth-Token"))
            << entries[i].value("path").toString().toStdString();
    }
    PlayerProcess::screenshot(main, outputPath("asset_shares_left.png"));
    EXPECT_EQ(QProcess::Running, player.process().state());
}

TEST_F(AssetSharesProcess, AWebReviewersVersionChangePlaysThatVersionAndTheSyncGoesOn) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    QTemporaryDir media;
    const QString first = media.filePath("clip.mp4");
    const QString second = media.filePath("wide.mp4");
    ASSERT_TRUE(makeMovie(first, "320x240", 5));
    ASSERT_TRUE(makeMovie(second, "480x160", 5));
    // The shared asset has two versions, each with its proxy.
    QJsonObject world = sharesWorld(first);
    QJsonObject twoVersions = sharedAsset("A1", "Launch trailer", "V1");
    twoVersions.insert("versions", QJsonArray{QJsonObject{{"id", "V1"}, {"status", "ACTIVE"}},
                                              QJsonObject{{"id", "V2"}, {"status", "ACTIVE"}}});
    world.insert("assets", QJsonArray{twoVersions, sharedAsset("A2", "Magic reel", "W1")});
    QJsonObject listed = twoVersions;
    listed.insert("keyframes", QJsonArray{});
    listed.insert("proxies", QJsonArray{});
    listed.insert("files", QJsonArray{});
    const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", ""}}};
    world.insert("playlists", QJsonObject{{"P1", QJsonObject{{"playlist_items", items},
                                                             {"objects", QJsonArray{listed}}}}});
    QJsonObject versionFiles = world.value("versionFiles").toObject();
    versionFiles.insert("A1/V2",
                        QJsonObject{{"proxies", QJsonArray{shareProxy("P-V2", "wide.mp4")}}});
    world.insert("versionFiles", versionFiles);
    world.insert("files", QJsonObject{{"clip.mp4", first}, {"wide.mp4", second}});

    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    LocalAssetService service(world, &certificates);
    ASSERT_NE(0, service.port);
    ReviewSyncService review(certificates);
    ASSERT_NE(0, review.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    qputenv("MIRELO_REVIEW_SYNC_PORT", QByteArray::number(review.port));
    std::shared_ptr<void> restoreEnvironment(nullptr, [](void*) {
        qunsetenv("CA_BUNDLE");
        qunsetenv("MIRELO_REVIEW_SYNC_PORT");
    });
    PlayerProcess player(QStringList{});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000));
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player.mainWindowId();
    QThread::msleep(1500);
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(394, 10)));
    QThread::msleep(800);
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor([&] { return 2 <= requestsSent(service, "GET /thumbs/"); }, 20000));
    QThread::msleep(800);
    int frames = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > frames; }, 60000))
        << service.requests().join("\n").toStdString();
    const QString syncPath = "/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=U-ann";
    ASSERT_TRUE(waitFor([&] { return review.handshakes().contains(syncPath); }, 20000));
    QThread::msleep(1500);
    // The bar's "Sync" follows the review.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1136, 44)));
    ASSERT_TRUE(waitFor(
        [&] { return !review.sentBy("U-ann").filter(R"("mode":"SYNC")").isEmpty(); }, 10000));
    QThread::msleep(1000);
    // The version shown first, and the other one the reviewer picks.
    const bool firstIsV1 = 0 < requestsSent(service, "GET /API/files/v1/assets/A1/proxies/P-V1/");
    const QString other = firstIsV1 ? "V2" : "V1";
    const QString otherProxy = firstIsV1 ? "P-V2" : "P-V1";
    const QImage before = PlayerProcess::screenshot(main, outputPath("asset_version_before.png"));

    frames = firstFramesShown();
    review.sendTo("U-ann",
                  QJsonObject{{"command", "SYNC"},
                              {"timestamp", -1},
                              {"data", QJsonArray{QJsonObject{{"atom", "currentVersionId"},
                                                              {"value", other},
                                                              {"action", "SET"},
                                                              {"last_set_timestamp", 0}}}}});
    // The version's files are read and its proxy signed through the share, and it plays.
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service,
                                    "GET /API/files/v1/assets/A1/proxies/" + otherProxy + "/",
                                    "Share-Auth-Token", "SHARE-P");
        },
        30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > frames; }, 60000))
        << service.requests().join("\n").toStdString();
    QThread::msleep(1500);
    const QImage after = PlayerProcess::screenshot(main, outputPath("asset_version_after.png"));
    EXPECT_GT(changedShare(before, after, QRect(12, 75, 795, 720)), 0.2)
        << "the viewer shows the same picture";
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty());

    // A late reviewer's state request is answered, and play, seek and rate are followed.
    const int answers = review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")").size();
    review.sendTo("U-ann", QJsonObject{{"command", "BOOTSTRAP"}});
    ASSERT_TRUE(waitFor(
        [&] {
            return review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")").size() >
                   answers;
        },
        10000))
        << review.sentBy("U-ann").join("\n").toStdString();
    review.sendTo("U-ann",
                  QJsonObject{{"command", "SYNC"},
                              {"timestamp", -1},
                              {"data", QJsonArray{QJsonObject{{"atom", "targetTime"},
                                                              {"value", 2.0},
                                                              {"last_set_timestamp", 0}},
                                                  QJsonObject{{"atom", "playbackRate"},
                                                              {"value", 2.0},
                                                              {"last_set_timestamp", 0}}}}});
    QThread::msleep(1500);
    const int answersAfterSeek =
        review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")").size();
    review.sendTo("U-ann", QJsonObject{{"command", "BOOTSTRAP"}});
    ASSERT_TRUE(waitFor(
        [&] {
            return review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")").size() >
                   answersAfterSeek;
        },
        10000));
    const QString answer = review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")").last();
    EXPECT_TRUE(answer.contains(R"("atom":"playbackRate","last_set_timestamp":0,"value":2)"))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains(R"("atom":"targetTime","last_set_timestamp":0,"value":2)"))
        << answer.toStdString();
    PlayerProcess::screenshot(main, outputPath("asset_version_followed.png"));
    EXPECT_EQ(QProcess::Running, player.process().state());
}

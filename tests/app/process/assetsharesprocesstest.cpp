// The user's shares as a new user meets them in the built program: signed in by typing, the
// side panel's "My Shares" lists the shares with their thumbnails, and "Open Share" on a
// playlist share opens it. Every step is looked at in a screenshot.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <cstdlib>

using namespace mirelo::processtest;

namespace {

//! One account with the right to read shares; three shares, newest first, with their
//! thumbnails; the playlist share opens with one asset.
QJsonObject sharesWorld() {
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
    const QJsonArray listing{row("S-P", "playlists", "P1", "Dailies reel", "HP"),
                             row("S-A", "assets", "A1", "Launch trailer", "HA"),
                             row("S-C", "collections", "C1", "Season two", "HC")};
    QJsonObject playlistShare{{"id", "S-P"},
                              {"hash", "HP"},
                              {"object_type", "playlists"},
                              {"object_id", "P1"},
                              {"token", "SHARE-P"},
                              {"system_domain_id", "D-1"},
                              {"content", QJsonObject{{"allow_sync", false}}}};
    const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", ""}}};
    const QJsonObject asset{
        {"object_type", "assets"},   {"id", "A1"},
        {"title", "Launch trailer"}, {"media_type", "video"},
        {"type", "ASSET"},           {"versions", QJsonArray{QJsonObject{{"id", "V1"}}}},
        {"keyframes", QJsonArray{}}, {"proxies", QJsonArray{}},
        {"files", QJsonArray{}}};
    QJsonObject world;
    world.insert("accounts", QJsonArray{ann});
    world.insert("shareListing", listing);
    world.insert("shares", QJsonArray{playlistShare});
    world.insert("thumbnails", QJsonObject{{"P1", "/thumbs/green.png"}, {"A1", "/thumbs/red.png"}});
    world.insert("playlists", QJsonObject{{"P1", QJsonObject{{"playlist_items", items},
                                                             {"objects", QJsonArray{asset}}}}});
    return world;
}

class AssetSharesProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

bool near(const QColor& shown, int r, int g, int b) {
    return std::abs(shown.red() - r) < 16 && std::abs(shown.green() - g) < 16 &&
           std::abs(shown.blue() - b) < 16;
}

} // namespace

TEST_F(AssetSharesProcess, MySharesListsTheSharesAndOpensOne) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    LocalAssetService service(sharesWorld());
    ASSERT_NE(0, service.port);
    const QString base = QString("http://127.0.0.1:%1").arg(service.port);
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
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(500);

    // Password sign-in, typed.
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "\t\v"));
    QThread::msleep(500);
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 221)));
    ASSERT_TRUE(typeKeys(login, "^a" + base));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "^aann@example.com"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 283)));
    ASSERT_TRUE(typeKeys(login, "^apw"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(402, 345)));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            return !service.requests().filter("GET /API/users/v1/users/current/roles/").isEmpty();
        },
        30000));
    const QString main = player.mainWindowId();
    QThread::msleep(1500);

    // "Mirelo" -> "My Shares": the side panel's shares, page 1 asked for, then the thumbnails.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(394, 10)));
    QThread::msleep(800);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath("asset_shares_menu.png"));
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/assets/v1/shares/").isEmpty(); }, 20000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(
        waitFor([&] { return 2 <= service.requests().filter("GET /thumbs/").size(); }, 20000))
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
    int thumbnailSearches = 0;
    for (const QJsonObject& entry : service.entries()) {
        thumbnailSearches +=
            entry.value("query").toString().startsWith("save_search_history") ? 1 : 0;
    }
    EXPECT_EQ(1, thumbnailSearches);
    EXPECT_EQ(1, service.requests().filter("GET /API/assets/v1/playlists/").size());

    // "Open Share" on the playlist: its sign-in with the user's session, then its chain.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !service.requests().filter("GET /API/assets/v1/playlists/P1/items/").isEmpty();
        },
        20000))
        << service.requests().join("\n").toStdString();
    QThread::msleep(1500);
    PlayerProcess::screenshot(main, outputPath("asset_shares_opened.png"));
    const QStringList requests = service.requests();
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    const int signIn = requests.indexOf("POST /API/assets/v1/shares/auth/login/");
    const int share = requests.indexOf("GET /API/assets/v1/playlists/P1/shares/S-P/");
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
    EXPECT_EQ(QProcess::Running, player.process().state());
}

// The user's shares as a new user meets them in the built program, against the local service
// over https: signed in by typing, the side panel's "My Shares" lists the shares with their
// thumbnails, "Open Share" on a playlist share plays its first asset and connects the share's
// review sync; a second start hands a magic link over, whose asset then plays; after a restart
// the same link opens with the kept token, and the kept token is not stored in clear. Leaving a
// share goes back to the user's own session. In the share's review sync, a scripted web reviewer
// changes the version, plays, seeks and sets a rate, for one player and for two users' players
// side by side (one joining after a change), whose version menu and state answers go on, also
// after a version that cannot be read. Every step is looked at in a screenshot.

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
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QWebSocket>

#include <cstdlib>
#include <functional>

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

//! `sharesWorld` with the shared playlist's asset "A1" in versions, oldest first, each with
//! its proxy: "V1" (`first`, "clip.mp4") and "V2" (`second`, "wide.mp4", the newest, which the
//! share opens); with `broken`, an older "V0" too, whose proxy ("broken.mp4") is that file.
QJsonObject versionsWorld(const QString& first, const QString& second, const QString& broken = {}) {
    QJsonObject world = sharesWorld(first);
    QJsonObject asset = sharedAsset("A1", "Launch trailer", "V1");
    QJsonArray versions{QJsonObject{{"id", "V1"}, {"status", "ACTIVE"}},
                        QJsonObject{{"id", "V2"}, {"status", "ACTIVE"}}};
    QJsonObject versionFiles = world.value("versionFiles").toObject();
    QJsonObject files{{"clip.mp4", first}, {"wide.mp4", second}};
    versionFiles.insert("A1/V2",
                        QJsonObject{{"proxies", QJsonArray{shareProxy("P-V2", "wide.mp4")}}});
    if (!broken.isEmpty()) {
        versions.prepend(QJsonObject{{"id", "V0"}, {"status", "ACTIVE"}});
        versionFiles.insert("A1/V0",
                            QJsonObject{{"proxies", QJsonArray{shareProxy("P-V0", "broken.mp4")}}});
        files.insert("broken.mp4", broken);
    }
    asset.insert("versions", versions);
    world.insert("assets", QJsonArray{asset, sharedAsset("A2", "Magic reel", "W1")});
    QJsonObject listed = asset;
    listed.insert("keyframes", QJsonArray{});
    listed.insert("proxies", QJsonArray{});
    listed.insert("files", QJsonArray{});
    const QJsonArray items{QJsonObject{{"id", "I1"}, {"object_id", "A1"}, {"version_id", ""}}};
    world.insert("playlists", QJsonObject{{"P1", QJsonObject{{"playlist_items", items},
                                                             {"objects", QJsonArray{listed}}}}});
    world.insert("versionFiles", versionFiles);
    world.insert("files", files);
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

//! The local asset service over https and the share's review sync, every start of the program
//! pointed at them while they run: it trusts the test authority ("CA_BUNDLE") and finds the
//! review sync's port ("MIRELO_REVIEW_SYNC_PORT").
struct ShareServices {
    explicit ShareServices(const QJsonObject& world)
        : service(world, &certificates)
        , review(certificates) {
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        qputenv("MIRELO_REVIEW_SYNC_PORT", QByteArray::number(review.port));
    }
    ~ShareServices() {
        qunsetenv("CA_BUNDLE");
        qunsetenv("MIRELO_REVIEW_SYNC_PORT");
    }
    ShareServices(const ShareServices&) = delete;
    ShareServices& operator=(const ShareServices&) = delete;
    bool ready() const { return certificates.valid() && 0 != service.port && 0 != review.port; }

    mirelo::test::TestCertificates certificates;
    LocalAssetService service;
    ReviewSyncService review;
};

//! A web reviewer in a share's review, scripted as the reviewers' web page takes part: a
//! participant of the review-sync server that joins synchronised review and asks for the state,
//! sends its changes numbered "id-1", "id-2", ... with the server's last "timestamp", answers
//! the state requests of others with the state it holds (its own changes and those it
//! received), and keeps every message it received.
class WebReviewer {
public:
    WebReviewer(const ReviewSyncService& server, const QString& caPath,
                const QString& pathAndQuery) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(caPath));
        socket.setSslConfiguration(tls);
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { take(text); });
        socket.open(QUrl(QString("wss://127.0.0.1:%1%2").arg(server.port).arg(pathAndQuery)));
        waitFor([this] { return QAbstractSocket::ConnectedState == socket.state(); }, 15000);
    }
    bool connected() const { return QAbstractSocket::ConnectedState == socket.state(); }
    //! Mode "SYNC", then the state request.
    void join() {
        send(QJsonObject{{"command", "SET_MODE"}, {"data", QJsonObject{{"mode", "SYNC"}}}});
        askForState();
    }
    void askForState() { send(QJsonObject{{"command", "BOOTSTRAP"}}); }
    //! One change of the shared state: each pair an atom's name and value ("currentVersionId"
    //! is set with its "action").
    void change(const QList<std::pair<QString, QJsonValue>>& values) {
        QJsonArray atoms;
        for (const auto& [name, value] : values) {
            QJsonObject atom{{"atom", name}, {"value", value}};
            atom["last_set_timestamp"] = "currentVersionId" == name ? 0 : timestamp;
            if ("currentVersionId" == name) {
                atom["action"] = "SET";
            }
            atoms.append(atom);
            state[name] = atom;
        }
        send(QJsonObject{{"command", "SYNC"},
                         {"command_id", QString("id-%1").arg(counter++)},
                         {"data", atoms},
                         {"timestamp", timestamp}});
    }
    //! The "SYNC" messages of other participants received so far.
    QList<QJsonObject> changesReceived() const {
        QList<QJsonObject> out;
        for (const QJsonObject& message : received) {
            if ("SYNC" == message.value("command").toString() &&
                message.value("command_id").toString().isEmpty()) {
                out << message;
            }
        }
        return out;
    }

    QList<QJsonObject> received;

private:
    void send(const QJsonObject& message) {
        socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    void take(const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        received << message;
        if (message.contains("timestamp")) {
            timestamp = message.value("timestamp").toInteger();
        }
        const QString command = message.value("command").toString();
        if ("BOOTSTRAP" == command && !message.contains("data")) {
            QJsonArray atoms;
            for (const auto& [name, atom] : state) {
                atoms.append(atom);
            }
            send(QJsonObject{{"command", "BOOTSTRAP"}, {"data", atoms}, {"timestamp", timestamp}});
            return;
        }
        const bool others =
            ("SYNC" == command && message.value("command_id").toString().isEmpty()) ||
            "BOOTSTRAP" == command;
        for (const QJsonValue& atom : others ? message.value("data").toArray() : QJsonArray{}) {
            state[atom.toObject().value("atom").toString()] = atom.toObject();
        }
    }

    QWebSocket socket;
    std::map<QString, QJsonObject> state;
    qint64 timestamp = 0;
    quint64 counter = 1;
};

//! The state answers ("BOOTSTRAP" with data) the participant sent, oldest first, each as the
//! values of its atoms by name.
QList<QJsonObject> stateAnswers(const ReviewSyncService& review, const QString& userId) {
    QList<QJsonObject> out;
    for (const QString& text : review.sentBy(userId)) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if ("BOOTSTRAP" != message.value("command").toString() || !message.contains("data")) {
            continue;
        }
        QJsonObject atoms;
        for (const QJsonValue& atom : message.value("data").toArray()) {
            atoms[atom.toObject().value("atom").toString()] = atom.toObject().value("value");
        }
        out << atoms;
    }
    return out;
}

//! The reviewer asks for the state; each participant's answer to it (an empty object for one
//! that did not answer within 20 s).
QList<QJsonObject> answersTo(WebReviewer& reviewer, const ReviewSyncService& review,
                             const QStringList& userIds) {
    QList<qsizetype> before;
    for (const QString& user : userIds) {
        before << stateAnswers(review, user).size();
    }
    reviewer.askForState();
    waitFor(
        [&] {
            for (qsizetype i = 0; i < userIds.size(); ++i) {
                if (stateAnswers(review, userIds[i]).size() <= before[i]) {
                    return false;
                }
            }
            return true;
        },
        20000);
    QList<QJsonObject> out;
    for (qsizetype i = 0; i < userIds.size(); ++i) {
        const QList<QJsonObject> answers = stateAnswers(review, userIds[i]);
        out << (answers.size() > before[i] ? answers.last() : QJsonObject());
    }
    return out;
}

//! The rows of the viewer (the window's left part) that show a picture: a 4:3 movie fills about
//! 600, a 3:1 one about 265, none 0.
int pictureRows(const QImage& window) {
    int rows = 0;
    for (int y = 75; y < std::min(window.height(), 795); ++y) {
        bool shown = false;
        for (int x = 60; x < std::min(window.width(), 790) && !shown; x += 60) {
            shown = qGray(window.pixel(x, y)) > 40;
        }
        rows += shown ? 1 : 0;
    }
    return rows;
}

class AssetSharesProcess : public NewUserCase {};

bool near(const QColor& shown, int r, int g, int b) {
    return std::abs(shown.red() - r) < 16 && std::abs(shown.green() - g) < 16 &&
           std::abs(shown.blue() - b) < 16;
}

//! "My Shares" with its rows' thumbnails: the playlist's (the served green) in the first row,
//! the asset's red in the second.
bool sharesListed(const QImage& window) {
    return near(window.pixelColor(907, 207), 40, 160, 60) &&
           near(window.pixelColor(907, 308), 200, 40, 40);
}

//! The bar's "Sync" button (its left part): grey once the review sync is connected, light blue
//! while the player follows the review; the bar's own colour while it is hidden.
bool syncShown(const QImage& window) {
    return near(window.pixelColor(1100, 44), 71, 71, 71);
}
bool inSync(const QImage& window) {
    return near(window.pixelColor(1100, 44), 171, 199, 255);
}

//! A 4:3 movie in the viewer, a 3:1 one (see `pictureRows`), each read to its end: the
//! timeline's line of the frames read (its lower edge) reaches the end.
bool movieRead(const QImage& window) {
    return near(window.pixelColor(1400, 834), 80, 80, 80);
}
bool standardShown(const QImage& window) {
    return pictureRows(window) > 450 && movieRead(window);
}
bool wideShown(const QImage& window) {
    const int rows = pictureRows(window);
    return rows > 150 && rows < 350 && movieRead(window);
}

//! A message in the viewer's upper right corner, over the letterbox of a 4:3 or 3:1 movie:
//! its white text.
bool viewerMessageShown(const QImage& window) {
    int bright = 0;
    for (int y = 88; y < std::min(window.height(), 120); ++y) {
        for (int x = 400; x < std::min(window.width(), 800); ++x) {
            bright += qGray(window.pixel(x, y)) > 200 ? 1 : 0;
        }
    }
    return bright > 50;
}

//! "Yes" ("Join") in a question whose focus starts on "No": the box, drawn, saved under `png`,
//! Shift+Tab, and once the box shows the focus on the other button, space; false when a step
//! could not be done.
bool answerYes(const QString& box, const QString& png) {
    const QImage asked = PlayerProcess::waitForStill(box, 10000, png);
    if (asked.isNull() || !PlayerProcess::pressKeys(box, {"Shift_L", "Tab"})) {
        return false;
    }
    const bool moved = waitFor(
        [&] {
            const QImage now = PlayerProcess::waitForStill(box, 10000);
            return !now.isNull() && changedShare(asked, now, asked.rect()) > 0;
        },
        10000);
    return moved && PlayerProcess::pressKey(box, "space");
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

//! A new user's way into the playlist share's review, typed and clicked: the password sign-in,
//! "Mirelo" -> "My Shares", "Open Share" on the playlist share, whose first asset plays, and
//! the share's review sync connects as the user; then the user follows the review: with no one
//! following yet by the bar's "Sync", else by "Join" in the question the player asks.
void openShareAndFollow(PlayerProcess& player, const LocalAssetService& service,
                        const ReviewSyncService& review, const QString& email,
                        const QString& userId, bool othersFollow) {
    const int thumbnails = requestsSent(service, "GET /thumbs/");
    ASSERT_TRUE(signInWithPassword(player, service, email, "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000));
    ASSERT_TRUE(waitFor(
        [&] {
            return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/", "Auth-Token",
                                    "TOKEN-" + email.section('@', 0, 0).toUpper());
        },
        30000));
    const QString main = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(main, 30000).isNull()) << "the window did not settle";
    ASSERT_FALSE(clickForPopup(player, main, QPoint(394, 10)).isEmpty()) << "no menu";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(
        waitFor([&] { return thumbnails + 2 <= requestsSent(service, "GET /thumbs/"); }, 20000));
    ASSERT_TRUE(sharesListed(PlayerProcess::waitForPicture(main, sharesListed, 20000)))
        << "no thumbnails in the rows";
    const int frames = firstFramesShown(player.engineLog());
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown(player.engineLog()) > frames; }, 60000))
        << service.requests().join("\n").toStdString();
    const QString syncPath = "/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=" + userId;
    ASSERT_TRUE(waitFor([&] { return review.handshakes().contains(syncPath); }, 20000))
        << review.handshakes().join("\n").toStdString();
    if (othersFollow) {
        // "Join the Sync review?", its focus on "No".
        const QString box = newWindow(player, {main}, 20000);
        ASSERT_FALSE(box.isEmpty()) << "no question to join the review";
        ASSERT_TRUE(answerYes(box, outputPath("asset_review_join_" + userId + ".png")));
    } else {
        ASSERT_TRUE(syncShown(PlayerProcess::waitForPicture(main, syncShown, 20000)))
            << "no \"Sync\" on the bar";
        ASSERT_TRUE(PlayerProcess::click(main, QPoint(1136, 44)));
    }
    ASSERT_TRUE(
        waitFor([&] { return !review.sentBy(userId).filter(R"("mode":"SYNC")").isEmpty(); }, 10000))
        << review.sentBy(userId).join("\n").toStdString();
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
    ShareServices services(sharesWorld(movie));
    ASSERT_TRUE(services.ready());
    LocalAssetService& service = services.service;
    ASSERT_EQ("https", service.scheme);
    ReviewSyncService& review = services.review;
    auto player = std::make_unique<PlayerProcess>(QStringList{});

    // Password sign-in, typed, to the https address.
    ASSERT_TRUE(signInWithPassword(*player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player->windowWithTitle("Mirelo").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player->mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(main, 30000).isNull()) << "the window did not settle";

    // "Mirelo" -> "My Shares": the side panel's shares, page 1 asked for, then the thumbnails.
    ASSERT_FALSE(clickForPopup(*player, main, QPoint(394, 10)).isEmpty()) << "no menu";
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
    ASSERT_TRUE(sharesListed(PlayerProcess::waitForPicture(main, sharesListed, 20000,
                                                           outputPath("asset_shares_list.png"))))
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
    // The asset's picture, and "Sync" on the bar for the connected review.
    const QImage opened = PlayerProcess::waitForPicture(
        main, [](const QImage& shot) { return standardShown(shot) && syncShown(shot); }, 60000,
        outputPath("asset_shares_opened.png"));
    ASSERT_TRUE(standardShown(opened) && syncShown(opened)) << "no picture or no \"Sync\"";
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
    EXPECT_TRUE(inSync(
        PlayerProcess::waitForPicture(main, inSync, 20000, outputPath("asset_shares_in_sync.png"))))
        << "the bar does not show the followed review";

    // A second start handed a magic link: the running program keeps the user signed in,
    // validates the link with the user's session and plays the shared asset.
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
    EXPECT_TRUE(standardShown(PlayerProcess::waitForPicture(
        player->mainWindowId(), standardShown, 60000, outputPath("asset_shares_magic_link.png"))))
        << "no picture of the shared asset";
    for (const QJsonObject& entry : service.entries()) {
        if ("/API/assets/v1/shares/SM/magic_link/validate/" == entry.value("path").toString()) {
            EXPECT_EQ(R"({"email":"ann@example.com","hash":"HM"})", entry.value("body").toString());
            EXPECT_EQ("TOKEN-ANN", entry.value("headers").toObject().value("Auth-Token").toString())
                << "the user stays signed in";
        }
    }

    // Quit: the kept token is written protected, never in clear.
    ASSERT_TRUE(quitAnsweringYes(*player, player->mainWindowId(), outputPath("asset_shares_quit")));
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
    EXPECT_TRUE(standardShown(
        PlayerProcess::waitForPicture(restarted.mainWindowId(), standardShown, 60000)))
        << "no picture of the shared asset after the restart";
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
    ShareServices services(sharesWorld(movie));
    ASSERT_TRUE(services.ready());
    LocalAssetService& service = services.service;
    PlayerProcess player(QStringList{});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000));
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(main, 30000).isNull()) << "the window did not settle";

    // "Mirelo" -> "My Shares", then "Open Share" on the playlist share: its first asset plays.
    ASSERT_FALSE(clickForPopup(player, main, QPoint(394, 10)).isEmpty()) << "no menu";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor([&] { return 2 <= requestsSent(service, "GET /thumbs/"); }, 20000));
    ASSERT_TRUE(sharesListed(PlayerProcess::waitForPicture(main, sharesListed, 20000)))
        << "no thumbnails in the rows";
    const int framesBefore = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > framesBefore; }, 60000))
        << service.requests().join("\n").toStdString();
    EXPECT_TRUE(standardShown(PlayerProcess::waitForPicture(
        main, standardShown, 60000, outputPath("asset_shares_leave_before.png"))))
        << "no picture of the shared asset";

    // "Leave Share" on the bar, and "Yes" (the box's focus starts on "No").
    const int userReads =
        requestsSent(service, "GET /API/users/v1/users/current/", "Auth-Token", "TOKEN-ANN");
    const int entriesBefore = static_cast<int>(service.entries().size());
    const int rootSearches =
        requestsSent(service, "POST /API/search/v1/search/", "Auth-Token", "TOKEN-ANN");
    const int userLists =
        requestsSent(service, "GET /API/users/v1/users/basic/", "Auth-Token", "TOKEN-ANN");
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1234, 44)));
    const QString box = newWindow(player, {main}, 10000);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(answerYes(box, outputPath("asset_shares_leave_box.png")));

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
    // The last of those steps: the root's assets searched for and the users listed.
    ASSERT_TRUE(waitFor(
        [&] {
            return rootSearches < requestsSent(service, "POST /API/search/v1/search/", "Auth-Token",
                                               "TOKEN-ANN") &&
                   userLists < requestsSent(service, "GET /API/users/v1/users/basic/", "Auth-Token",
                                            "TOKEN-ANN");
        },
        30000))
        << service.requests().join("\n").toStdString();
    const QList<QJsonObject> entries = service.entries();
    for (qsizetype i = entriesBefore; i < entries.size(); ++i) {
        EXPECT_NE(401, entries[i].value("status").toInt())
            << entries[i].value("path").toString().toStdString();
        EXPECT_FALSE(entries[i].value("headers").toObject().contains("Share-Auth-Token"))
            << entries[i].value("path").toString().toStdString();
    }
    EXPECT_FALSE(
        PlayerProcess::waitForStill(main, 30000, outputPath("asset_shares_left.png")).isNull())
        << "the window did not settle";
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
    const QJsonObject world = versionsWorld(first, second);

    ShareServices services(world);
    ASSERT_TRUE(services.ready());
    LocalAssetService& service = services.service;
    ReviewSyncService& review = services.review;
    PlayerProcess player(QStringList{});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 30000));
    ASSERT_TRUE(
        waitFor([&] { return 0 < requestsSent(service, "GET /API/users/v1/users/current/roles/"); },
                30000));
    const QString main = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(main, 30000).isNull()) << "the window did not settle";
    ASSERT_FALSE(clickForPopup(player, main, QPoint(394, 10)).isEmpty()) << "no menu";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(418, 83)));
    ASSERT_TRUE(waitFor([&] { return 2 <= requestsSent(service, "GET /thumbs/"); }, 20000));
    ASSERT_TRUE(sharesListed(PlayerProcess::waitForPicture(main, sharesListed, 20000)))
        << "no thumbnails in the rows";
    int frames = firstFramesShown();
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1037, 243)));
    ASSERT_TRUE(waitFor([&] { return firstFramesShown() > frames; }, 60000))
        << service.requests().join("\n").toStdString();
    const QString syncPath = "/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=U-ann";
    ASSERT_TRUE(waitFor([&] { return review.handshakes().contains(syncPath); }, 20000));
    // The bar's "Sync" follows the review.
    ASSERT_TRUE(syncShown(PlayerProcess::waitForPicture(main, syncShown, 20000)))
        << "no \"Sync\" on the bar";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1136, 44)));
    ASSERT_TRUE(waitFor(
        [&] { return !review.sentBy("U-ann").filter(R"("mode":"SYNC")").isEmpty(); }, 10000));
    ASSERT_TRUE(inSync(PlayerProcess::waitForPicture(main, inSync, 20000)))
        << "the bar does not show the followed review";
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
    const QImage after =
        PlayerProcess::waitForPicture(main, "V1" == other ? standardShown : wideShown, 60000,
                                      outputPath("asset_version_after.png"));
    EXPECT_GT(changedShare(before, after, QRect(12, 75, 795, 720)), 0.2)
        << "the viewer shows the same picture";
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty());

    // A late reviewer's state request is answered, and play, seek and rate are followed.
    const auto stateAnswer = [&] {
        const auto answers = [&] {
            return review.sentBy("U-ann").filter(R"("command":"BOOTSTRAP","data")");
        };
        const qsizetype before = answers().size();
        review.sendTo("U-ann", QJsonObject{{"command", "BOOTSTRAP"}});
        return waitFor([&] { return answers().size() > before; }, 10000) ? answers().last()
                                                                         : QString();
    };
    ASSERT_FALSE(stateAnswer().isEmpty()) << review.sentBy("U-ann").join("\n").toStdString();
    review.sendTo("U-ann",
                  QJsonObject{{"command", "SYNC"},
                              {"timestamp", -1},
                              {"data", QJsonArray{QJsonObject{{"atom", "targetTime"},
                                                              {"value", 2.0},
                                                              {"last_set_timestamp", 0}},
                                                  QJsonObject{{"atom", "playbackRate"},
                                                              {"value", 2.0},
                                                              {"last_set_timestamp", 0}}}}});
    // Asked again until the answer holds the change, or none comes.
    const QString rate = R"("atom":"playbackRate","last_set_timestamp":0,"value":2)";
    const QString target = R"("atom":"targetTime","last_set_timestamp":0,"value":2)";
    QString answer;
    waitFor(
        [&] {
            answer = stateAnswer();
            return answer.isEmpty() || (answer.contains(rate) && answer.contains(target));
        },
        20000);
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_TRUE(answer.contains(rate)) << answer.toStdString();
    EXPECT_TRUE(answer.contains(target)) << answer.toStdString();
    PlayerProcess::screenshot(main, outputPath("asset_version_followed.png"));
    EXPECT_EQ(QProcess::Running, player.process().state());
}

TEST_F(AssetSharesProcess, TwoPlayersInAShareFollowAWebReviewersVersionChanges) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    QTemporaryDir media;
    const QString standard = media.filePath("clip.mp4");
    const QString wide = media.filePath("wide.mp4");
    const QString broken = media.filePath("broken.mp4");
    ASSERT_TRUE(makeMovie(standard, "320x240", 5));
    ASSERT_TRUE(makeMovie(wide, "480x160", 5));
    {
        // An upload that went wrong: no movie at all.
        QFile bytes(broken);
        ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
        bytes.write(QByteArray(64 * 1024, 'x'));
    }
    // Versions V0 (broken), V1 (4:3) and V2 (3:1, the newest, which the share opens); Ann and
    // Bob may both read the shares and see versions.
    QJsonObject world = versionsWorld(standard, wide, broken);
    QJsonArray accounts = world.value("accounts").toArray();
    QJsonObject annAccount = accounts.first().toObject();
    QJsonArray roles = annAccount.value("roles").toArray();
    roles.append("web_can_view_versions");
    annAccount.insert("roles", roles);
    QJsonObject bobAccount = annAccount;
    bobAccount.insert("email", "bob@example.com");
    bobAccount.insert("id", "U-bob");
    bobAccount.insert("app_id", "APP-2");
    bobAccount.insert("token", "TOKEN-BOB");
    QJsonObject cidAccount = annAccount;
    cidAccount.insert("email", "cid@example.com");
    cidAccount.insert("id", "U-cid");
    cidAccount.insert("app_id", "APP-3");
    cidAccount.insert("token", "TOKEN-CID");
    world.insert("accounts", QJsonArray{annAccount, bobAccount, cidAccount});

    ShareServices services(world);
    ASSERT_TRUE(services.ready());
    LocalAssetService& service = services.service;
    ReviewSyncService& review = services.review;
    const auto signedUrls = [&](const QString& proxy) {
        return requestsSent(service, "GET /API/files/v1/assets/A1/proxies/" + proxy + "/",
                            "Share-Auth-Token", "SHARE-P");
    };
    // The version an answer names: the newest, V2, goes without the atom (and with it while
    // the player has not listed the versions yet).
    const auto shownVersion = [](const QJsonObject& answer) {
        return answer.value("currentVersionId").toString("V2");
    };
    const auto same = [&](const QList<QJsonObject>& answers, const QStringList& keys) {
        EXPECT_EQ(shownVersion(answers[0]), shownVersion(answers[1]));
        for (const QString& key : keys) {
            EXPECT_EQ(answers[0].value(key), answers[1].value(key))
                << key.toStdString() << ": "
                << QJsonDocument(answers[0]).toJson(QJsonDocument::Compact).toStdString() << " / "
                << QJsonDocument(answers[1]).toJson(QJsonDocument::Compact).toStdString();
        }
    };
    const QStringList itemAndFrame{"currentPlaylistItemId", "targetTime", "shouldBePlaying",
                                   "playbackRate"};
    const QStringList itemAndPlay{"currentPlaylistItemId", "shouldBePlaying", "playbackRate"};

    // Each user has a player of their own from an empty home. Ann follows the share's review;
    // the web reviewer joins and asks for the state, which Ann gives.
    QTemporaryDir homes;
    PlayerProcess ann({}, homes.filePath("ann"));
    ASSERT_NO_FATAL_FAILURE(
        openShareAndFollow(ann, service, review, "ann@example.com", "U-ann", false));
    WebReviewer reviewer(review, services.certificates.caPath(),
                         "/sync/sessions/S1?sys=c1&system_domain_id=D-1&user_id=U-web");
    ASSERT_TRUE(reviewer.connected());
    reviewer.join();
    ASSERT_TRUE(waitFor([&] { return !stateAnswers(review, "U-ann").isEmpty(); }, 20000))
        << review.sentBy("U-ann").join("\n").toStdString();
    EXPECT_EQ("I1", stateAnswers(review, "U-ann").last().value("currentPlaylistItemId").toString());
    EXPECT_EQ("V2", shownVersion(stateAnswers(review, "U-ann").last()));

    // Paused, the reviewer picks V1: Ann's player loads it through the share.
    int signedBefore = signedUrls("P-V1");
    int annFrames = firstFramesShown(ann.engineLog());
    reviewer.change({{"currentVersionId", "V1"}});
    EXPECT_TRUE(waitFor([&] { return signedUrls("P-V1") > signedBefore; }, 30000))
        << service.requests().join("\n").toStdString();
    EXPECT_TRUE(waitFor([&] { return firstFramesShown(ann.engineLog()) > annFrames; }, 60000));

    // A late joiner's player opens the share's newest version, then the review's V1 from the
    // state it is given, signed for it through the share.
    const auto joinsLate = [&](PlayerProcess& player, const QString& name) {
        const int signedFor = signedUrls("P-V1");
        ASSERT_NO_FATAL_FAILURE(
            openShareAndFollow(player, service, review, name + "@example.com", "U-" + name, true));
        EXPECT_TRUE(waitFor([&] { return signedUrls("P-V1") > signedFor; }, 30000))
            << service.requests().join("\n").toStdString();
        EXPECT_TRUE(waitFor([&] { return firstFramesShown(player.engineLog()) >= 2; }, 60000))
            << name.toStdString() << "'s player shows no second version";
    };
    // Bob joins after the change: both show V1 at the same frame.
    PlayerProcess bobs({}, homes.filePath("bob"));
    ASSERT_NO_FATAL_FAILURE(joinsLate(bobs, "bob"));
    const QStringList users{"U-ann", "U-bob"};
    const std::vector<PlayerProcess*> players{&ann, &bobs};
    // Each player's window once its viewer shows what `shown` accepts (or after 60 s).
    const auto shots = [&](const QString& name, const std::function<bool(const QImage&)>& shown) {
        QList<QImage> out;
        for (std::size_t i = 0; i < players.size(); ++i) {
            out << PlayerProcess::waitForPicture(
                players[i]->mainWindowId(), shown, 60000,
                outputPath(QString("asset_review_%1_%2.png").arg(name, users[i])));
        }
        return out;
    };
    // The same while the players play: the picture never settles, so each is taken again and
    // again until it shows what `shown` accepts (or for 60 s).
    const auto playingShots = [&](const QString& name,
                                  const std::function<bool(const QImage&)>& shown) {
        QList<QImage> out;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const QString png = outputPath(QString("asset_review_%1_%2.png").arg(name, users[i]));
            QImage shot;
            waitFor(
                [&] {
                    shot = PlayerProcess::screenshot(players[i]->mainWindowId(), png);
                    return !shot.isNull() && shown(shot);
                },
                60000);
            out << shot;
        }
        return out;
    };
    const auto framesShown = [&] {
        QList<int> out;
        for (const PlayerProcess* player : players) {
            out << firstFramesShown(player->engineLog());
        }
        return out;
    };
    // Both players show the version, each its first frame anew, after its proxy was signed
    // for each through the share.
    const auto bothLoad = [&](const QString& proxy, int signedBefore, const QList<int>& before) {
        EXPECT_TRUE(waitFor([&] { return signedUrls(proxy) >= signedBefore + 2; }, 30000))
            << proxy.toStdString() << " signed " << signedUrls(proxy) << " times\n"
            << service.requests().join("\n").toStdString();
        EXPECT_TRUE(waitFor(
            [&] {
                const QList<int> now = framesShown();
                return now[0] > before[0] && now[1] > before[1];
            },
            60000))
            << "not shown by both: " << framesShown()[0] << " " << framesShown()[1];
    };
    QList<QJsonObject> answers = answersTo(reviewer, review, users);
    ASSERT_FALSE(answers[0].isEmpty()) << "Ann did not answer:\n"
                                       << review.sentBy("U-ann").join("\n").toStdString() << "\n"
                                       << ann.engineLog().toStdString();
    ASSERT_FALSE(answers[1].isEmpty()) << "Bob did not answer:\n"
                                       << review.sentBy("U-bob").join("\n").toStdString() << "\n"
                                       << bobs.engineLog().toStdString();
    same(answers, itemAndFrame);
    EXPECT_EQ("V1", shownVersion(answers[1]));
    for (const QImage& shot : shots("late_join", standardShown)) {
        EXPECT_GT(pictureRows(shot), 450) << "not the 4:3 version";
    }

    // The reviewer pauses at a time: both answer it, in step.
    const auto pauseAt = [&](double seconds) {
        reviewer.change({{"shouldBePlaying", false}});
        reviewer.change({{"targetTime", seconds}});
        ASSERT_TRUE(waitFor(
            [&] {
                answers = answersTo(reviewer, review, users);
                return seconds == answers[0].value("targetTime").toDouble() &&
                       seconds == answers[1].value("targetTime").toDouble();
            },
            30000));
        same(answers, itemAndFrame);
    };

    // Paused, the reviewer picks V2: both load it through the share, in step.
    signedBefore = signedUrls("P-V2");
    QList<int> before = framesShown();
    reviewer.change({{"currentVersionId", "V2"}});
    bothLoad("P-V2", signedBefore, before);
    for (const QImage& shot : shots("version_changed", wideShown)) {
        EXPECT_LT(pictureRows(shot), 350) << "not the wide version";
    }
    answers = answersTo(reviewer, review, users);
    same(answers, itemAndFrame);
    EXPECT_EQ("V2", shownVersion(answers[0]));
    EXPECT_FALSE(answers[0].value("shouldBePlaying").toBool());

    // Play, a seek and a rate while playing, then a pause at a time: both follow each.
    reviewer.change({{"shouldBePlaying", true}});
    reviewer.change({{"playbackRate", 2.0}});
    reviewer.change({{"targetTime", 1.0}});
    answers = answersTo(reviewer, review, users);
    same(answers, itemAndPlay);
    EXPECT_TRUE(answers[0].value("shouldBePlaying").toBool());
    EXPECT_EQ(2.0, answers[0].value("playbackRate").toDouble());
    ASSERT_NO_FATAL_FAILURE(pauseAt(2.5));

    // Playing at twice the speed, the reviewer picks V1: both load it and play on at that
    // rate, as the review does, and stop at the same frame.
    reviewer.change({{"shouldBePlaying", true}});
    signedBefore = signedUrls("P-V1");
    before = framesShown();
    reviewer.change({{"currentVersionId", "V1"}});
    bothLoad("P-V1", signedBefore, before);
    answers = answersTo(reviewer, review, users);
    same(answers, itemAndPlay);
    EXPECT_EQ("V1", shownVersion(answers[0]));
    EXPECT_TRUE(answers[0].value("shouldBePlaying").toBool()) << "the review plays on";
    EXPECT_EQ(2.0, answers[0].value("playbackRate").toDouble()) << "the review's rate";
    ASSERT_NO_FATAL_FAILURE(pauseAt(1.5));

    // Ann's version menu still works: her choice of "v3" (V2) loads there, reaches the
    // reviewer and loads in Bob's player too.
    const QString annMain = ann.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForStill(annMain, 30000).isNull())
        << "Ann's window did not settle";
    const auto changesBefore = reviewer.changesReceived().size();
    signedBefore = signedUrls("P-V2");
    before = framesShown();
    const QString menu =
        clickForPopup(ann, annMain, QPoint(246, 869), outputPath("asset_review_version_menu.png"));
    ASSERT_FALSE(menu.isEmpty()) << "no version menu";
    // The entries from the oldest, "v1", down, each step seen in the menu before the next key.
    QImage seen = PlayerProcess::waitForStill(menu, 10000);
    for (int down = 0; down < 3; ++down) {
        ASSERT_TRUE(PlayerProcess::pressKeys(menu, {"Down"}));
        ASSERT_TRUE(waitFor(
            [&] {
                const QImage now = PlayerProcess::waitForStill(menu, 10000);
                const bool moved = !now.isNull() && changedShare(seen, now, now.rect()) > 0;
                seen = moved ? now : seen;
                return moved;
            },
            10000))
            << "the menu did not follow Down " << down + 1;
    }
    ASSERT_TRUE(PlayerProcess::pressKeys(menu, {"Return"}));
    bothLoad("P-V2", signedBefore, before);
    ASSERT_TRUE(waitFor([&] { return reviewer.changesReceived().size() > changesBefore; }, 10000));
    EXPECT_TRUE(QJsonDocument(reviewer.changesReceived().last())
                    .toJson(QJsonDocument::Compact)
                    .contains(R"("atom":"currentVersionId","last_set_timestamp":0,"value":"V2")"))
        << QJsonDocument(reviewer.changesReceived().last()).toJson().toStdString();
    answers = answersTo(reviewer, review, users);
    same(answers, itemAndFrame);
    EXPECT_EQ("V2", shownVersion(answers[1]));

    // Playing at twice the speed, the reviewer picks V0, which cannot be read: each player keeps
    // V2 on screen and says so in its viewer, with no box, and the review goes on: both answer
    // the reviewer, playing at 2x, and a change to V1 plays in both at that rate.
    reviewer.change({{"shouldBePlaying", true}});
    signedBefore = signedUrls("P-V0");
    reviewer.change({{"currentVersionId", "V0"}});
    EXPECT_TRUE(waitFor([&] { return signedUrls("P-V0") >= signedBefore + 2; }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            for (const PlayerProcess* player : players) {
                if (!player->engineLog().contains("Invalid data found when processing input")) {
                    return false;
                }
            }
            return true;
        },
        60000))
        << "the broken version was not read\n"
        << [&] {
               // What each player's engine said of its reads and errors since: the log writes
               // "ERROR: " and "Warning: " after the prefix, ffmpeg's guess of a format it is
               // unsure of says "detected only with low score", and an open's entry names the
               // file and the streams it found on lines of their own.
               QStringList lines;
               for (const PlayerProcess* player : players) {
                   QStringList said;
                   for (const QString& line : player->engineLog().split('\n')) {
                       if (line.contains("ERROR: ") || line.contains("Warning: ") ||
                           line.contains("detected only with low score") ||
                           line.contains("Create from path") || line.contains("    Video: ")) {
                           said << line;
                       }
                   }
                   lines << "--- a player:" << said.mid(std::max<qsizetype>(0, said.size() - 15));
               }
               return lines.join('\n').toStdString();
           }();
    // Both keep the wide version on screen while the review plays, the message over it.
    for (const QImage& shot : playingShots("version_broken", wideShown)) {
        EXPECT_TRUE(wideShown(shot)) << "the wide version went from the screen";
    }
    EXPECT_EQ(1, ann.windowIds().size()) << "no box stands over the review";
    EXPECT_EQ(1, bobs.windowIds().size()) << "no box stands over the review";
    answers = answersTo(reviewer, review, users);
    ASSERT_FALSE(answers[0].isEmpty()) << "Ann stopped answering";
    ASSERT_FALSE(answers[1].isEmpty()) << "Bob stopped answering";
    same(answers, itemAndPlay);
    EXPECT_EQ("V2", shownVersion(answers[0])) << "each names the version it shows";
    EXPECT_TRUE(answers[0].value("shouldBePlaying").toBool()) << "the review plays on";
    EXPECT_EQ(2.0, answers[0].value("playbackRate").toDouble());
    signedBefore = signedUrls("P-V1");
    before = framesShown();
    reviewer.change({{"currentVersionId", "V1"}});
    bothLoad("P-V1", signedBefore, before);
    for (const QImage& shot : playingShots("after_broken", standardShown)) {
        EXPECT_GT(pictureRows(shot), 450) << "not the 4:3 version";
        EXPECT_FALSE(viewerMessageShown(shot)) << "the message stays over the version shown";
    }
    answers = answersTo(reviewer, review, users);
    same(answers, itemAndPlay);
    EXPECT_EQ("V1", shownVersion(answers[0]));
    EXPECT_TRUE(answers[0].value("shouldBePlaying").toBool()) << "the next version plays on";
    EXPECT_EQ(2.0, answers[0].value("playbackRate").toDouble()) << "at the review's rate";

    // Cid joins while the review plays V1 at twice the speed: his player takes V1, its play
    // state and its rate from the state he is given, and plays it as the others do.
    PlayerProcess cids({}, homes.filePath("cid"));
    ASSERT_NO_FATAL_FAILURE(joinsLate(cids, "cid"));
    const QStringList all{"U-ann", "U-bob", "U-cid"};
    const auto cidPlays = [&] {
        answers = answersTo(reviewer, review, all);
        return "V1" == shownVersion(answers[2]) && answers[2].value("shouldBePlaying").toBool() &&
               2.0 == answers[2].value("playbackRate").toDouble();
    };
    EXPECT_TRUE(waitFor(cidPlays, 30000))
        << "Cid: " << QJsonDocument(answers[2]).toJson(QJsonDocument::Compact).toStdString();
    same(answers, itemAndPlay);
    EXPECT_EQ(answers[0].value("currentPlaylistItemId"), answers[2].value("currentPlaylistItemId"));
    EXPECT_EQ(answers[0].value("shouldBePlaying"), answers[2].value("shouldBePlaying"));
    EXPECT_EQ(answers[0].value("playbackRate"), answers[2].value("playbackRate"));
    QImage cidPlaying;
    waitFor(
        [&] {
            cidPlaying = PlayerProcess::screenshot(
                cids.mainWindowId(), outputPath("asset_review_late_join_playing.png"));
            return !cidPlaying.isNull() && standardShown(cidPlaying);
        },
        60000);
    EXPECT_TRUE(standardShown(cidPlaying)) << "not the 4:3 version";

    ASSERT_NO_FATAL_FAILURE(pauseAt(1.5));
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty());
    EXPECT_EQ(QProcess::Running, ann.process().state());
    EXPECT_EQ(QProcess::Running, bobs.process().state());
    EXPECT_EQ(QProcess::Running, cids.process().state());
}

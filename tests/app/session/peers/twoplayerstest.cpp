// Two players, each a process of its own started from an empty home as a new user starts it, in
// one sync session on the local sync-session server. Each is pointed at the server through its
// preferences; the first creates the session from its login dialog, the second joins with the
// key the first shows, and then follows what the first does, also without the right to control.
// A server that stays silent, closes or drops ends the create, the join or the session with the
// connection-error box, and leaves a window to work in.
#include "tests/app/session/vexasessiontestsupport.h"
#include "app/core/filehash.h"
#include "app/session/vexahelper.h"
#include "tests/app/support/peerprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

using mirelo::apptest::newRedPixels;

namespace {

//! Each step's goal: the second player shows the first's change this soon after it.
constexpr qint64 followGoalMs = 5000;
//! The most any step is waited for on a loaded machine.
constexpr int stepBoundMs = 30000;

//! One player: the peer program on the test's display, with a home, a user name and the test's
//! certificate authority of its own, nothing else set up.
class Player : public mirelo::apptest::PeerProcess {
public:
    Player(const QString& user, const QString& caBundle, const QStringList& arguments)
        : PeerProcess(MIRELO_SESSION_PEER, arguments, identity(user, caBundle), stepBoundMs)
        , user(user) {}

    //! The milliseconds until the player's state meets the condition, -1 (reported with the
    //! last state) when it did not within the bound.
    qint64 shows(const std::function<bool(const QJsonObject&)>& condition, const char* what) {
        return PeerProcess::shows(condition, stepBoundMs,
                                  user.toStdString() + " never showed " + what);
    }

    QImage shot(const QString& path) {
        EXPECT_EQ("ok", command("shot " + path.toUtf8())) << user.toStdString();
        return QImage(path);
    }

    QString user;

private:
    static QProcessEnvironment identity(const QString& user, const QString& caBundle) {
        QProcessEnvironment environment;
        environment.insert("USER", user);
        environment.insert("CA_BUNDLE", caBundle);
        return environment;
    }
};

QJsonArray field(const QJsonObject& state, const char* key) {
    return state.value(key).toArray();
}

//! A value of the state as text: a string as it is, an array in compact JSON.
std::string text(const QJsonObject& state, const char* key) {
    const QJsonValue value = state.value(key);
    return value.isArray()
               ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString()
               : value.toString().toStdString();
}

//! The strokes on the frame are the same: ids, colours, widths and every point.
bool sameStrokes(const QJsonArray& a, const QJsonArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        const QJsonObject x = a[i].toObject();
        const QJsonObject y = b[i].toObject();
        const QJsonArray p = x.value("points").toArray();
        const QJsonArray q = y.value("points").toArray();
        if (x.value("id") != y.value("id") || x.value("colour") != y.value("colour") ||
            x.value("width") != y.value("width") || p.size() != q.size()) {
            return false;
        }
        for (int k = 0; k < p.size(); ++k) {
            for (int c = 0; c < 2; ++c) {
                if (std::abs(p[k].toArray()[c].toDouble() - q[k].toArray()[c].toDouble()) > 1e-4) {
                    return false;
                }
            }
        }
    }
    return true;
}

//! Both players pointed at the local servers, their movies in.
struct TwoPlayers {
    explicit TwoPlayers(const QStringList& guestMovies = {})
        : server(certificates)
        , webApi(certificates, confirmingSessionRegistration)
        , host("anna", certificates.caPath(),
               {"--at", "0", QString(MIRELO_PEER_MOVIES) + "/test_video_1.mov",
                QString(MIRELO_PEER_MOVIES) + "/test_video_2.mov"})
        , guest("ben", certificates.caPath(), QStringList{"--at", "720"} + guestMovies) {}

    bool ready() {
        if (!certificates.valid() || server.port <= 0 || !webApi.listening() || !host.started ||
            !guest.started) {
            return false;
        }
        if (!mirelo::test::waitUntil(
                [&] { return "ok" == host.command("ready") && "ok" == guest.command("ready"); },
                stepBoundMs)) {
            return false;
        }
        const QByteArray servers = "servers " + QByteArray::number(server.port) +
                                   " https://vexa.localhost:" + QByteArray::number(webApi.port());
        return "ok" == host.command(servers) && "ok" == guest.command(servers);
    }

    //! The host creates a session and shows its key.
    bool hostCreates() {
        if ("ok" != host.command("create anna account-pw")) {
            return false;
        }
        return host.shows(
                   [](const QJsonObject& s) {
                       return s.value("inSession").toBool() && !s.value("busy").toBool() &&
                              s.value("key").toString().contains('-');
                   },
                   "the created session") >= 0;
    }

    //! The host creates a session and the guest is asked to join it with its key; `created`
    //! is the host's state once the session is made.
    bool guestJoins(QJsonObject& created) {
        if (!hostCreates()) {
            return false;
        }
        created = host.state();
        return "ok" == guest.command("join " + created.value("key").toString().toUtf8());
    }

    mirelo::test::TestCertificates certificates;
    FakeVexaServer server;
    mirelo::test::HttpsTestServer webApi;
    Player host;
    Player guest;
};

//! The player ended its create or join with the connection-error box (the `count`th), its busy
//! dialog gone, out of any session and with no dialog in front of its window.
bool endedWithTheBox(const QJsonObject& s, int count) {
    const QJsonArray boxes = field(s, "boxes");
    int errors = 0;
    for (const QJsonValue& box : boxes) {
        errors += box.toString().startsWith("Connection Error | ") ? 1 : 0;
    }
    return count == errors && !s.value("busy").toBool() && !s.value("inSession").toBool() &&
           s.value("modal").toString().isEmpty();
}

} // namespace

TEST(SessionPlayers, TheSecondJoinsWithTheFirstsKeyAndFollowsIt) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    FakeVexaServer server(certificates);
    ASSERT_GT(server.port, 0);
    mirelo::test::HttpsTestServer webApi(certificates, confirmingSessionRegistration);
    ASSERT_TRUE(webApi.listening());
    const QByteArray servers = "servers " + QByteArray::number(server.port) +
                               " https://vexa.localhost:" + QByteArray::number(webApi.port());

    const QString movies = MIRELO_PEER_MOVIES;
    Player host("anna", certificates.caPath(),
                {"--at", "0", movies + "/test_video_1.mov", movies + "/test_video_2.mov"});
    Player guest("ben", certificates.caPath(), {"--at", "720"});
    ASSERT_TRUE(host.started && guest.started);
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&] { return "ok" == host.command("ready") && "ok" == guest.command("ready"); },
        stepBoundMs));
    ASSERT_EQ("ok", host.command(servers));
    ASSERT_EQ("ok", guest.command(servers));

    // The host creates the session; its share bar shows the key.
    ASSERT_EQ("ok", host.command("create anna account-pw"));
    const qint64 createdIn = host.shows(
        [](const QJsonObject& s) {
            return s.value("inSession").toBool() && s.value("keyShown").toBool() &&
                   s.value("key").toString().contains('-') && !s.value("busy").toBool();
        },
        "the created session's key");
    ASSERT_GE(createdIn, 0);
    const QJsonObject created = host.state();
    const QString key = created.value("key").toString();
    EXPECT_TRUE(created.value("owner").toBool());
    EXPECT_EQ(key.toUpper().toStdString(), key.toStdString());
    EXPECT_EQ(2, field(created, "items").size());
    ASSERT_EQ(1, webApi.requests().size()) << "the created session's address is registered";

    // The host opens its second item, moves into it and takes the guests' control away.
    ASSERT_EQ("ok", host.command("item 1"));
    ASSERT_GE(host.shows([](const QJsonObject& s) { return 1 == s.value("current").toInt(); },
                         "its second item"),
              0);
    ASSERT_EQ("ok", host.command("seek 0.3"));
    ASSERT_GE(
        host.shows([](const QJsonObject& s) { return s.value("frame").toInt() > 0; }, "the seek"),
        0);
    ASSERT_EQ("ok", host.command("trigger actionGuests_can_control"));
    ASSERT_GE(host.shows([](const QJsonObject& s) { return !s.value("guestsCanControl").toBool(); },
                         "guests without control"),
              0);
    const QJsonObject beforeJoin = host.state();

    // The guest joins with that key and holds the host's items, the same one open on the host's
    // frame: the replay's frame lands on the item it opens.
    ASSERT_EQ("ok", guest.command("join " + key.toUtf8()));
    const qint64 joined = guest.shows(
        [&](const QJsonObject& s) {
            return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                   s.value("media").toBool() && field(s, "items") == field(beforeJoin, "items") &&
                   s.value("current") == beforeJoin.value("current") &&
                   s.value("frame") == beforeJoin.value("frame");
        },
        "the host's items, item and frame");
    ASSERT_GE(joined, 0);
    EXPECT_LE(joined, followGoalMs) << "joining took " << joined << " ms";
    EXPECT_FALSE(guest.state().value("owner").toBool());
    EXPECT_FALSE(guest.state().value("guestsCanControl").toBool());

    // A seek, a play and a pause on the host.
    const int before = host.state().value("frame").toInt();
    ASSERT_EQ("ok", host.command("seek 0.5"));
    ASSERT_GE(host.shows([&](const QJsonObject& s) { return s.value("frame").toInt() != before; },
                         "the seek"),
              0);
    const int sought = host.state().value("frame").toInt();
    const qint64 seekFollowed = guest.shows(
        [&](const QJsonObject& s) { return sought == s.value("frame").toInt(); }, "the seek");
    EXPECT_GE(seekFollowed, 0);
    EXPECT_LE(seekFollowed, followGoalMs);

    ASSERT_EQ("ok", host.command("play"));
    const qint64 playFollowed =
        guest.shows([](const QJsonObject& s) { return s.value("playing").toBool(); }, "the play");
    EXPECT_GE(playFollowed, 0);
    EXPECT_LE(playFollowed, followGoalMs);
    ASSERT_EQ("ok", host.command("pause"));
    ASSERT_GE(
        host.shows([](const QJsonObject& s) { return !s.value("playing").toBool(); }, "the pause"),
        0);
    const int paused = host.state().value("frame").toInt();
    const qint64 pauseFollowed = guest.shows(
        [&](const QJsonObject& s) {
            return !s.value("playing").toBool() && paused == s.value("frame").toInt();
        },
        "the pause on the host's frame");
    EXPECT_GE(pauseFollowed, 0);
    EXPECT_LE(pauseFollowed, followGoalMs);

    // The guest's own Space is refused and told; it stays where the host is.
    ASSERT_EQ("ok", guest.command("space"));
    EXPECT_GE(guest.shows(
                  [](const QJsonObject& s) {
                      return field(s, "onScreen").contains("Control disabled by the host.");
                  },
                  "the refusal"),
              0);
    const QJsonObject refused = guest.state();
    EXPECT_FALSE(refused.value("playing").toBool());
    EXPECT_EQ(paused, refused.value("frame").toInt());
    EXPECT_FALSE(field(host.state(), "onScreen").contains("Control disabled by the host."));

    // The host's frame rate for the item reaches the guest.
    ASSERT_EQ("ok", host.command("framerate 12"));
    ASSERT_GE(
        host.shows([](const QJsonObject& s) { return 12.0 == s.value("itemSpeed").toDouble(); },
                   "its new frame rate"),
        0);
    const qint64 rateFollowed =
        guest.shows([](const QJsonObject& s) { return 12.0 == s.value("itemSpeed").toDouble(); },
                    "the host's frame rate");
    EXPECT_GE(rateFollowed, 0);
    EXPECT_LE(rateFollowed, followGoalMs);

    // A red stroke drawn on the host's viewer shows on the guest's.
    const QImage plain = guest.shot(output + "/two-players-guest-before.png");
    ASSERT_EQ("ok", host.command("pencil 255 0 0"));
    ASSERT_EQ("ok", host.command("draw 0.3 0.3 0.7 0.6"));
    ASSERT_GE(host.shows([](const QJsonObject& s) { return 1 == field(s, "drawings").size(); },
                         "its own stroke"),
              0);
    const QJsonArray stroke = field(host.state(), "drawings");
    const qint64 strokeShown =
        guest.shows([&](const QJsonObject& s) { return sameStrokes(stroke, field(s, "drawings")); },
                    "the host's stroke");
    EXPECT_GE(strokeShown, 0);
    EXPECT_LE(strokeShown, followGoalMs);
    EXPECT_EQ((QJsonArray{255, 0, 0}), stroke[0].toObject().value("colour").toArray());
    const QImage drawn = guest.shot(output + "/two-players-guest.png");
    EXPECT_GT(newRedPixels(plain, drawn), 50) << "the guest's viewer shows the stroke";
    host.shot(output + "/two-players-host.png");
    std::cout << "Created in " << createdIn << " ms; the guest followed in ms: join " << joined
              << ", seek " << seekFollowed << ", play " << playFollowed << ", pause "
              << pauseFollowed << ", rate " << rateFollowed << ", stroke " << strokeShown
              << std::endl;

    // Both share bars show the one key; both list the same two participants.
    const QJsonObject hostNow = host.state();
    const QJsonObject guestNow = guest.state();
    EXPECT_EQ(key.toStdString(), text(guestNow, "key"));
    EXPECT_TRUE(guestNow.value("keyShown").toBool());
    EXPECT_EQ(key.toStdString(), text(hostNow, "key"));
    EXPECT_TRUE(hostNow.value("keyShown").toBool());
    EXPECT_EQ("[\"anna\",\"ben\"]", text(hostNow, "participants"));
    EXPECT_EQ("[\"anna\",\"ben\"]", text(guestNow, "participants"));
    EXPECT_TRUE(field(hostNow, "boxes").isEmpty()) << QJsonDocument(hostNow).toJson().constData();
    EXPECT_TRUE(field(guestNow, "boxes").isEmpty()) << QJsonDocument(guestNow).toJson().constData();
    if (::testing::Test::HasFailure()) {
        // What went over the wire, for whoever reads the failure.
        QFile::remove(output + "/two-players-transcript.jsonl");
        QFile::copy(server.transcript, output + "/two-players-transcript.jsonl");
    }
}

TEST(SessionPlayers, ASilentOrClosingServerEndsTheCreateAndTheJoinWithTheErrorBox) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    TwoPlayers players;
    ASSERT_TRUE(players.ready());
    Player& host = players.host;
    Player& guest = players.guest;
    constexpr qint64 endGoalMs = 25000;

    // A server that takes the socket and never answers, then one that closes it at once: each
    // time the host's create and the guest's join end with the box, and the window is usable
    // (the second round goes through the same dialogs again).
    const struct {
        const char* answer;
        const char* name;
    } rounds[] = {{"answer silent", "silent"}, {"answer close 1000", "closing"}};
    int round = 0;
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        ++round;
        players.server.command(r.answer);
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ("ok", host.command("create anna account-pw"));
        ASSERT_EQ("ok", guest.command("join ABCD-1234"));
        ASSERT_GE(host.shows([](const QJsonObject& s) { return s.value("busy").toBool(); },
                             "the busy dialog"),
                  0);
        // Each time is counted from the clicks; the two wait at once.
        EXPECT_GE(host.shows([round](const QJsonObject& s) { return endedWithTheBox(s, round); },
                             "the error box"),
                  0);
        const qint64 hostEnded = clock.elapsed();
        EXPECT_GE(guest.shows([round](const QJsonObject& s) { return endedWithTheBox(s, round); },
                              "the error box"),
                  0);
        const qint64 guestEnded = clock.elapsed();
        EXPECT_LE(hostEnded, endGoalMs) << "the create ended after " << hostEnded << " ms";
        EXPECT_LE(guestEnded, endGoalMs) << "the join ended after " << guestEnded << " ms";
        std::cout << r.name << " server: the create ended in " << hostEnded << " ms, the join in "
                  << guestEnded << " ms" << std::endl;
        const QString name = output + "/ended-" + r.name;
        EXPECT_EQ("ok", host.command("boxshot " + (name + "-box.png").toUtf8()));
        host.shot(name + "-host.png");
        guest.shot(name + "-guest.png");
    }
    // The host's window still plays its media.
    const int before = host.state().value("frame").toInt();
    ASSERT_EQ("ok", host.command("seek 0.6"));
    EXPECT_GE(host.shows([&](const QJsonObject& s) { return s.value("frame").toInt() != before; },
                         "a seek after the error"),
              0);
    EXPECT_EQ(4, players.server.count("from", "SvrCreateOrJoinSession"));
}

TEST(SessionPlayers, ADroppedServerIsToldAtOnceAndItemsSwitchAfterIt) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    TwoPlayers players;
    ASSERT_TRUE(players.ready());
    Player& host = players.host;
    Player& guest = players.guest;
    ASSERT_TRUE(players.hostCreates());
    const QByteArray key = host.state().value("key").toString().toUtf8();
    ASSERT_EQ("ok", guest.command("join " + key));
    ASSERT_GE(guest.shows(
                  [](const QJsonObject& s) {
                      return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                             s.value("media").toBool();
                  },
                  "the joined session"),
              0);

    // The server goes: both are told within two seconds, once, and leave the session.
    QElapsedTimer clock;
    clock.start();
    players.server.command("drop");
    const auto dropped = [](const QJsonObject& s) {
        return !s.value("inSession").toBool() && !s.value("keyShown").toBool() &&
               field(s, "boxes")
                   .contains("Connection Dropped | The connection between you and "
                             "the server has droppped.");
    };
    EXPECT_GE(host.shows(dropped, "the dropped connection"), 0);
    const qint64 hostTold = clock.elapsed();
    EXPECT_GE(guest.shows(dropped, "the dropped connection"), 0);
    const qint64 guestTold = clock.elapsed();
    EXPECT_LE(hostTold, 2000);
    EXPECT_LE(guestTold, 2000);
    std::cout << "The drop was told in " << hostTold << " ms and " << guestTold << " ms"
              << std::endl;

    // Outside the session each opens another item at once.
    for (Player* player : {&host, &guest}) {
        SCOPED_TRACE(player->user.toStdString());
        const int current = player->state().value("current").toInt();
        const int other = 0 == current ? 1 : 0;
        ASSERT_EQ("ok", player->command("item " + QByteArray::number(other)));
        EXPECT_GE(player->shows(
                      [other](const QJsonObject& s) {
                          return other == s.value("current").toInt() && s.value("media").toBool();
                      },
                      "the other item"),
                  0);
        const QJsonArray boxes = field(player->state(), "boxes");
        EXPECT_EQ(1, boxes.size()) << QJsonDocument(boxes).toJson().constData();
    }
    host.shot(output + "/dropped-host.png");
    guest.shot(output + "/dropped-guest.png");
}

TEST(SessionPlayers, ASequenceMadeInTheEditorIsTheSameOnBothPlayers) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    TwoPlayers players;
    ASSERT_TRUE(players.ready());
    Player& host = players.host;
    Player& guest = players.guest;
    QJsonObject created;
    ASSERT_TRUE(players.guestJoins(created));
    ASSERT_GE(guest.shows(
                  [&](const QJsonObject& s) {
                      return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                             field(s, "items") == field(created, "items");
                  },
                  "the host's items"),
              0);
    const QJsonArray items = field(created, "items");
    ASSERT_EQ(2, items.size());
    const QString first = items[0].toObject().value("name").toString();
    const QString second = items[1].toObject().value("name").toString();

    // The host makes a sequence of both movies from the side panel's menu, the second with
    // handles 2 and 3; it becomes the current item on both players.
    ASSERT_EQ("ok", host.command("sequence 1 2 3"));
    const auto theSequence = [&](const QJsonArray& order, const QJsonArray& handles) {
        return [order, handles](const QJsonObject& s) {
            const QJsonArray sequences = field(s, "sequences");
            return 1 == sequences.size() &&
                   sequences[0].toObject().value("members").toArray() == order &&
                   sequences[0].toObject().value("handles").toArray() == handles &&
                   2 == s.value("current").toInt() && s.value("media").toBool() &&
                   sequences[0].toObject().value("frames").toInt() > 0;
        };
    };
    const QJsonArray handles{QJsonArray{0, 0}, QJsonArray{2, 3}};
    ASSERT_GE(host.shows(theSequence({first, second}, handles), "the new sequence"), 0);
    ASSERT_GE(guest.shows(theSequence({first, second}, handles), "the host's sequence"), 0);
    QJsonObject sequence = field(host.state(), "sequences")[0].toObject();
    EXPECT_EQ("Sequence_1", sequence.value("name").toString().toStdString());
    // Each member's part starts at its first frame after its in handle.
    QJsonArray starts = sequence.value("starts").toArray();
    ASSERT_EQ(2, starts.size()) << QJsonDocument(sequence).toJson().constData();
    SCOPED_TRACE(QJsonDocument(sequence).toJson().toStdString());
    EXPECT_EQ((QJsonArray{0, first, 0}), starts[0].toArray());
    EXPECT_EQ(first, starts[0].toArray()[1].toString());
    EXPECT_EQ(second, starts[1].toArray()[1].toString());
    EXPECT_EQ(2, starts[1].toArray()[2].toInt()) << "the second member after its in handle";
    guest.shot(output + "/sequence-guest.png");
    // The first frame of the second member's part shows that member's frame 2 (burnt in).
    const int boundary = starts[1].toArray()[0].toInt();
    ASSERT_GT(boundary, 0);
    ASSERT_EQ("ok", host.command("frame " + QByteArray::number(boundary)));
    ASSERT_GE(host.shows(
                  [boundary](const QJsonObject& s) { return boundary == s.value("frame").toInt(); },
                  "the second member's first frame"),
              0);
    host.shot(output + "/sequence-host-boundary.png");

    // The host moves the last member first: both players play the new order.
    ASSERT_EQ("ok", host.command("sequence-last-first"));
    const QJsonArray swapped{QJsonArray{2, 3}, QJsonArray{0, 0}};
    ASSERT_GE(host.shows(theSequence({second, first}, swapped), "the edited sequence"), 0);
    ASSERT_GE(guest.shows(theSequence({second, first}, swapped), "the host's edit"), 0);
    starts = field(host.state(), "sequences")[0].toObject().value("starts").toArray();
    ASSERT_EQ(2, starts.size());
    EXPECT_EQ((QJsonArray{0, second, 2}), starts[0].toArray());
    EXPECT_EQ(first, starts[1].toArray()[1].toString());
    EXPECT_EQ(0, starts[1].toArray()[2].toInt());
    guest.shot(output + "/sequence-guest-edited.png");
    EXPECT_TRUE(field(host.state(), "boxes").isEmpty());
    EXPECT_TRUE(field(guest.state(), "boxes").isEmpty());
    if (::testing::Test::HasFailure()) {
        QFile::remove(output + "/sequence-transcript.jsonl");
        QFile::copy(players.server.transcript, output + "/sequence-transcript.jsonl");
    }
}

// A session file holding a sequence of the host's two movies, which the playlist already holds
// with other handles, opened by the host in the session: both players play the sequence with the
// file's handles.
TEST(SessionPlayers, ASessionFileWithASequenceOpenedInTheSessionPlaysOnBothWithItsHandles) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    TwoPlayers players;
    ASSERT_TRUE(players.ready());
    Player& host = players.host;
    Player& guest = players.guest;
    QJsonObject created;
    ASSERT_TRUE(players.guestJoins(created));
    ASSERT_GE(guest.shows(
                  [&](const QJsonObject& s) {
                      return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                             field(s, "items") == field(created, "items");
                  },
                  "the host's items"),
              0);

    // The document as a save writes it: the members, then the sequence naming their hashes.
    const QString movies = MIRELO_PEER_MOVIES;
    QJsonArray entries;
    QJsonArray hashes;
    const QJsonArray handles{QJsonArray{5, 7}, QJsonArray{3, 4}};
    for (int i = 0; i < 2; ++i) {
        const QString name = QString("test_video_%1.mov").arg(i + 1);
        const QString path = movies + "/" + name;
        char hash[64] = {};
        GetShortHashForFile(path.toUtf8().constData(), hash);
        hashes.append(QString::fromLatin1(hash));
        entries.append(QJsonObject{{"name", name},
                                   {"filePath", path},
                                   {"sourceFilePath", path},
                                   {"hash", QString::fromLatin1(hash)},
                                   {"inHandle", handles[i].toArray()[0]},
                                   {"outHandle", handles[i].toArray()[1]}});
    }
    entries.append(QJsonObject{{"name", "Cut"}, {"sequenceMembersHashes", hashes}});
    mirelo::test::TempDir dir;
    const QString session = QString::fromStdString(dir.path().string()) + "/cut.mvs";
    {
        QFile file(session);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"movies", entries}}).toJson());
    }
    ASSERT_EQ("ok", host.command("files " + session.toUtf8()));
    ASSERT_EQ("ok", host.command("trigger actionOpen_session"));

    const QJsonArray names{"test_video_1.mov", "test_video_2.mov"};
    const auto theCut = [&](bool current) {
        return [names, handles, current](const QJsonObject& s) {
            const QJsonArray sequences = field(s, "sequences");
            if (1 != sequences.size()) {
                return false;
            }
            const QJsonObject cut = sequences[0].toObject();
            return cut.value("name") == "Cut" && cut.value("members").toArray() == names &&
                   cut.value("handles").toArray() == handles &&
                   (!current ||
                    (2 == s.value("current").toInt() && s.value("media").toBool() &&
                     cut.value("frames").toInt() > 0 && 2 == cut.value("starts").toArray().size()));
        };
    };
    ASSERT_GE(host.shows(theCut(false), "the file's sequence"), 0);
    ASSERT_GE(guest.shows(theCut(false), "the host's sequence"), 0);
    ASSERT_EQ("ok", host.command("item 2"));
    ASSERT_GE(host.shows(theCut(true), "the file's sequence played"), 0);
    ASSERT_GE(guest.shows(theCut(true), "the host's sequence played"), 0);
    for (Player* player : {&host, &guest}) {
        SCOPED_TRACE(player->user.toStdString());
        const QJsonArray starts =
            field(player->state(), "sequences")[0].toObject().value("starts").toArray();
        ASSERT_EQ(2, starts.size());
        // Each member's part starts after the file's in handle.
        EXPECT_EQ((QJsonArray{0, names[0], 5}), starts[0].toArray());
        EXPECT_EQ(names[1], starts[1].toArray()[1]);
        EXPECT_EQ(3, starts[1].toArray()[2].toInt());
    }
    guest.shot(output + "/sequence-file-guest.png");
    if (::testing::Test::HasFailure()) {
        QFile::remove(output + "/sequence-file-transcript.jsonl");
        QFile::copy(players.server.transcript, output + "/sequence-file-transcript.jsonl");
    }
}

// The host shuttles with L up to twice the speed: the guest plays at twice the speed too, not
// at its own 1x. J at the last frame plays backwards from there on both. A loop range from a
// participant that no item has (the widest integers) is refused by both players with a line in
// their logs, and their range stays as it was.
TEST(SessionPlayers, AShuttleAtTwiceTheSpeedPlaysSoOnTheGuestAndAWildLoopIsRefused) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    TwoPlayers players;
    ASSERT_TRUE(players.ready());
    Player& host = players.host;
    Player& guest = players.guest;
    QJsonObject created;
    ASSERT_TRUE(players.guestJoins(created));
    const QByteArray key = created.value("key").toString().toUtf8();
    ASSERT_GE(guest.shows(
                  [&](const QJsonObject& s) {
                      return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                             s.value("media").toBool() &&
                             s.value("current") == created.value("current");
                  },
                  "the host's item"),
              0);

    // L plays at 1x, then each L goes a step up the ladder: 1.25, 1.5, 1.75, 2.
    for (int press = 0; press < 5; ++press) {
        ASSERT_EQ("ok", host.command("key L"));
    }
    ASSERT_GE(host.shows(
                  [](const QJsonObject& s) {
                      return s.value("playing").toBool() && 2.0 == s.value("rate").toDouble() &&
                             std::abs(s.value("speed").toDouble() - 2.0) < 1e-6;
                  },
                  "its own shuttle at 2x"),
              0);
    const qint64 followed = guest.shows(
        [](const QJsonObject& s) {
            return s.value("playing").toBool() &&
                   std::abs(s.value("speed").toDouble() - 2.0) < 1e-6;
        },
        "the host's 2x");
    EXPECT_GE(followed, 0);
    EXPECT_LE(followed, followGoalMs);
    EXPECT_EQ(2.0, guest.state().value("rate").toDouble()) << "the guest's menu says 2x";
    guest.shot(output + "/shuttle-guest.png");

    // K stops and puts the speed back to 1x on both.
    ASSERT_EQ("ok", host.command("key K"));
    ASSERT_GE(
        host.shows([](const QJsonObject& s) { return !s.value("playing").toBool(); }, "the stop"),
        0);
    const int stopped = host.state().value("frame").toInt();
    EXPECT_GE(guest.shows(
                  [stopped](const QJsonObject& s) {
                      return !s.value("playing").toBool() && stopped == s.value("frame").toInt();
                  },
                  "the host's stop"),
              0);

    // J at the last frame plays backwards from there, on the host and as it says on the wire;
    // the guest plays backwards near the end too.
    ASSERT_EQ("ok", host.command("frame 1000000"));
    ASSERT_GE(host.shows(
                  [](const QJsonObject& s) {
                      return !s.value("playing").toBool() && s.value("frame").toInt() > 0;
                  },
                  "the last frame"),
              0);
    const int last = host.state().value("frame").toInt();
    ASSERT_GE(guest.shows([last](const QJsonObject& s) { return last == s.value("frame").toInt(); },
                          "the host's last frame"),
              0);
    const auto backwardsFromTheEnd = [last](const QJsonObject& s) {
        return s.value("playing").toBool() && s.value("speed").toDouble() < 0.0 &&
               s.value("frame").toInt() > last / 2;
    };
    const size_t sentBefore = players.server.messages("from").size();
    ASSERT_EQ("ok", host.command("key J"));
    EXPECT_GE(host.shows(backwardsFromTheEnd, "its own play backwards from the end"), 0);
    EXPECT_GE(guest.shows(backwardsFromTheEnd, "the host's play backwards from the end"), 0);
    // The first play the host sent after the key starts where its pause at the last frame
    // stood, backwards.
    const std::vector<JSONParseResult> sent = players.server.messages("from");
    ASSERT_GE(sent.size(), sentBefore);
    const auto split = sent.begin() + static_cast<std::ptrdiff_t>(sentBefore);
    const auto pause = std::find_if(std::make_reverse_iterator(split), sent.rend(),
                                    [](const JSONParseResult& m) { return "Pause" == m.command; });
    const auto play = std::find_if(split, sent.end(),
                                   [](const JSONParseResult& m) { return "Play" == m.command; });
    ASSERT_NE(sent.rend(), pause);
    ASSERT_NE(sent.end(), play);
    ASSERT_EQ(2U, play->args.size());
    ASSERT_FALSE(pause->args.empty());
    EXPECT_EQ(pause->args[0], play->args[0]) << "the play starts elsewhere than the last frame";
    EXPECT_LT(std::stod(play->args[1]), 0.0) << "sent as forward play";
    guest.shot(output + "/reverse-from-end-guest.png");
    ASSERT_EQ("ok", host.command("key K"));
    ASSERT_GE(
        host.shows([](const QJsonObject& s) { return !s.value("playing").toBool(); }, "the stop"),
        0);

    // Another participant's loop range of the widest integers on the shown item.
    const QJsonArray before = guest.state().value("inOut").toArray();
    const int item = static_cast<int>(guest.state().value("currentId").toInteger());
    const std::string text =
        VexaHelper::SyncCommandText("wild-loop", item, "single", key.toStdString(), "LoopInOut",
                                    {"-2147483648", "2147483647"}, "false", 1, "someone");
    players.server.command("relay-as someone " + QByteArray::fromStdString(text));
    const auto refusedLoop = [](const QJsonObject& s) {
        for (const QJsonValue& line : field(s, "refused")) {
            if (line.toString().contains("\"LoopInOut\" dropped")) {
                return true;
            }
        }
        return false;
    };
    EXPECT_GE(guest.shows(refusedLoop, "the loop refused in its log"), 0);
    EXPECT_GE(host.shows(refusedLoop, "the loop refused in its log"), 0);
    EXPECT_EQ(before, guest.state().value("inOut").toArray());
    EXPECT_EQ((QJsonArray{-1, -1}), host.state().value("inOut").toArray());
    guest.shot(output + "/wild-loop-guest.png");
    if (::testing::Test::HasFailure()) {
        QFile::remove(output + "/shuttle-transcript.jsonl");
        QFile::copy(players.server.transcript, output + "/shuttle-transcript.jsonl");
    }
}

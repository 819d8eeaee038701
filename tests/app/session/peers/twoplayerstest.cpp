// Two players, each a process of its own started from an empty home as a new user starts it, in
// one sync session on the local sync-session server. Each is pointed at the server through its
// preferences; the first creates the session from its login dialog, the second joins with the
// key the first shows, and then follows what the first does.
#include "tests/app/session/vexasessiontestsupport.h"
#include "tests/app/support/peerprocess.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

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

    // The guest joins with that key and holds the host's items, the same one open.
    ASSERT_EQ("ok", guest.command("join " + key.toUtf8()));
    const qint64 joined = guest.shows(
        [&](const QJsonObject& s) {
            return s.value("inSession").toBool() && !s.value("replaying").toBool() &&
                   s.value("media").toBool() && field(s, "items") == field(created, "items") &&
                   s.value("current") == created.value("current");
        },
        "the host's items");
    ASSERT_GE(joined, 0);
    EXPECT_LE(joined, followGoalMs) << "joining took " << joined << " ms";
    EXPECT_FALSE(guest.state().value("owner").toBool());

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
              << pauseFollowed << ", stroke " << strokeShown << std::endl;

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
        QFile::copy(server.transcriptPath, output + "/two-players-transcript.jsonl");
    }
}

// Two players, each a process of its own with its own empty home, kept in step through the local
// review-sync server: what one does along its window's controls the other shows.
#include "tests/app/support/peerprocess.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/pythonfake.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using mirelo::apptest::newRedPixels;
using mirelo::test::waitUntil;

//! The local review-sync server in a process of its own.
class Server : public mirelo::test::PythonFake {
public:
    Server() { port = launch(MIRELO_REVIEWSYNC_FAKE, {}, {"PORT"})[0]; }
    QByteArray address() const {
        return "127.0.0.1:" + QByteArray::number(port) + "/sync/sessions/S1";
    }

    int port = 0;
};

//! One participant: the peer program started as a new user starts the player, on the test's
//! display, with the two players' movies (the demo movies made small).
class Peer : public mirelo::apptest::PeerProcess {
public:
    Peer(const QString& name, const QStringList& identity)
        : PeerProcess(MIRELO_REVIEWSYNC_PEER, QStringList(identity) << movie(1) << movie(2))
        , name(name) {}

    //! Polls the state until the condition holds on it (at most 20 s, for a slow machine).
    bool shows(const std::function<bool(const QJsonObject&)>& condition) {
        return PeerProcess::shows(condition, 20000, name.toStdString()) >= 0;
    }

    QString name;

private:
    static QString movie(int n) {
        return QString(MIRELO_PEER_MOVIES) + "/test_video_" + QString::number(n) + ".mov";
    }
};

//! The fields of the state named.
QJsonObject pick(const QJsonObject& state, const QStringList& keys) {
    QJsonObject out;
    for (const QString& key : keys) {
        out[key] = state.value(key);
    }
    return out;
}

QStringList names(const QJsonObject& state) {
    QStringList out;
    for (const QJsonValue& user : state.value("participants").toArray()) {
        out << user.toObject().value("name").toString();
    }
    out.sort();
    return out;
}

bool following(const QJsonObject& state) {
    return state.value("connected").toBool() && state.value("inSync").toBool() &&
           2 == state.value("participants").toArray().size();
}

//! The fields of the shared state both players hold alike.
const QStringList sharedKeys{"item", "version", "frame", "rate", "loop",
                             "flip", "flop",    "in",    "out"};

//! The entries of the state that are not the player's own are the drawings of the other, under
//! their ids in upper case, with their colour, width and points.
bool sameDrawings(const QJsonArray& theirs, const QJsonObject& state) {
    QJsonArray others;
    for (const QJsonValue& entry : state.value("entries").toArray()) {
        if (!entry.toObject().value("own").toBool()) {
            others.append(entry);
        }
    }
    if (others.size() != theirs.size()) {
        return false;
    }
    for (const QJsonValue& value : theirs) {
        const QJsonObject drawing = value.toObject();
        bool found = false;
        for (const QJsonValue& other : others) {
            const QJsonObject entry = other.toObject();
            if (entry.value("id").toString() != drawing.value("id").toString().toUpper()) {
                continue;
            }
            found = entry.value("class") == drawing.value("class") &&
                    entry.value("colour") == drawing.value("colour") &&
                    entry.value("width") == drawing.value("width");
            const QJsonArray a = drawing.value("points").toArray();
            const QJsonArray b = entry.value("points").toArray();
            found = found && a.size() == b.size();
            for (int i = 0; found && i < a.size(); ++i) {
                for (int k = 0; k < 2; ++k) {
                    found = found && std::abs(a[i].toArray()[k].toDouble() -
                                              b[i].toArray()[k].toDouble()) < 1e-4;
                }
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

//! The wipe of the state is the other's: the same centre, the rotation within a thousandth of a
//! degree.
bool sameWipe(const QJsonObject& theirs, const QJsonObject& state) {
    const auto near = [&](const char* key, double within) {
        return std::abs(state.value(key).toDouble() - theirs.value(key).toDouble()) < within;
    };
    return near("wipeX", 1e-6) && near("wipeY", 1e-6) && near("wipeRotation", 1e-3);
}

int ownEntries(const QJsonObject& state) {
    int count = 0;
    for (const QJsonValue& entry : state.value("entries").toArray()) {
        count += entry.toObject().value("own").toBool() ? 1 : 0;
    }
    return count;
}

//! B comes to show A's values of the keys (A's state read once, after A's change).
bool follows(Peer& b, Peer& a, const QStringList& keys) {
    const QJsonObject wanted = pick(a.state(), keys);
    const bool held = b.shows([&](const QJsonObject& s) { return pick(s, keys) == wanted; });
    if (!held) {
        ADD_FAILURE() << "A: "
                      << QJsonDocument(wanted).toJson(QJsonDocument::Compact).toStdString();
    }
    return held;
}

//! The server and its two participants, Alice with an account and Bob as a guest, both with the
//! movies in.
class ReviewSyncPeers : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(MIRELO_TEST_OUTPUT);
        ASSERT_NE(0, server.port);
        ASSERT_TRUE(a.started && b.started);
        ASSERT_TRUE(waitUntil(
            [&] { return "ok" == a.command("ready") && "ok" == b.command("ready"); }, 30000));
    }

    Server server;
    Peer a{"A", {"--user", "u-alice", "Alice Example"}};
    Peer b{"B", {"--guest", "bob@example.com", "--at", "720"}};
};

TEST_F(ReviewSyncPeers, TwoPlayersFollowEachOtherThroughTheServer) {
    // Both join; each lists the other by name.
    EXPECT_EQ("ok", a.command("connect " + server.address()));
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return s.value("inSync").toBool(); }));
    EXPECT_EQ("ok", b.command("connect " + server.address()));
    ASSERT_TRUE(b.shows(following));
    ASSERT_TRUE(a.shows(following));
    EXPECT_EQ((QStringList{"Alice Example", "bob@example.com"}), names(a.state()));
    EXPECT_EQ((QStringList{"Alice Example", "bob@example.com"}), names(b.state()));
    EXPECT_EQ("ASSET-1", b.state().value("item").toString());
    // B's participants dialog, opened as its user opens it, lists both as following.
    const QJsonArray rows = QJsonDocument::fromJson(b.command("participants")).array();
    QStringList listed;
    for (const QJsonValue& row : rows) {
        listed << row.toArray().at(0).toString() + " " + row.toArray().at(1).toString();
    }
    listed.sort();
    EXPECT_EQ((QStringList{"Alice Example SYNC", "bob@example.com SYNC"}), listed);

    // Play, pause on a frame, seek, step.
    a.command("play");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return s.value("speed").toDouble() > 0.0; }));
    a.command("pause");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return 0.0 == s.value("speed").toDouble(); }));
    const int paused = a.state().value("frame").toInt();
    EXPECT_TRUE(b.shows([&](const QJsonObject& s) {
        return 0.0 == s.value("speed").toDouble() && paused == s.value("frame").toInt();
    }));
    a.command("seek 100");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return 100 == s.value("frame").toInt(); }));
    a.command("step");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return 101 == s.value("frame").toInt(); }));
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return 101 == s.value("frame").toInt(); }));

    // The rate, given twice, plays B at the rate once.
    a.command("play");
    a.command("rate 2");
    a.command("rate 2");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) {
        return 2.0 == s.value("rate").toDouble() && 2.0 == s.value("speed").toDouble();
    }));
    a.command("pause");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return 0.0 == s.value("speed").toDouble(); }));
    EXPECT_TRUE(follows(b, a, {"frame", "rate"}));
    // B stays where A stopped until it seeks itself.
    EXPECT_EQ("ok", b.command("seek 120"));
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return 120 == s.value("frame").toInt(); }))
        << "B: " << QJsonDocument(b.state()).toJson(QJsonDocument::Compact).toStdString();

    // Loop both ways, flip, flop, a range set and cleared.
    const bool looping = a.state().value("loop").toBool();
    for (const bool loop : {!looping, looping}) {
        a.command("loop");
        EXPECT_TRUE(
            b.shows([&](const QJsonObject& s) { return loop == s.value("loop").toBool(); }));
    }
    a.command("flip");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return s.value("flip").toBool(); }));
    a.command("flop");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return s.value("flop").toBool(); }));
    a.command("flip");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) {
        return !s.value("flip").toBool() && s.value("flop").toBool();
    }));
    a.command("in 50");
    a.command("out 150");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) {
        return 50 == s.value("in").toInt() && 150 == s.value("out").toInt();
    }));
    EXPECT_TRUE(follows(b, a, {"in", "out"}));
    a.command("clearinout");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return 50 != s.value("in").toInt(); }));
    EXPECT_TRUE(follows(b, a, {"in", "out"}));

    // The second item: B shows it at A's frame.
    a.command("item 2");
    a.command("seek 40");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) {
        return "ASSET-2" == s.value("item").toString() && 40 == s.value("frame").toInt();
    }));
    EXPECT_TRUE(follows(b, a, {"item", "version", "frame"}));

    // A pen stroke and an arrow reach B as reviewers' drawings; undo and a cleared frame take
    // A's away on B, B's own stroke staying.
    const QString output = MIRELO_TEST_OUTPUT;
    b.command("shot " + (output + "/peer-b-before-drawing.png").toUtf8());
    a.command("tool pencil");
    a.command("colour 255 0 0");
    EXPECT_EQ("ok", a.command("draw 0.3 0.3 0.6 0.5"));
    a.command("tool arrow");
    EXPECT_EQ("ok", a.command("draw 0.2 0.7 0.4 0.8"));
    const QJsonArray drawn = a.state().value("entries").toArray();
    ASSERT_EQ(2, drawn.size());
    EXPECT_TRUE(b.shows([&](const QJsonObject& s) { return sameDrawings(drawn, s); }));
    waitUntil([] { return false; }, 500);
    a.command("shot " + (output + "/peer-a-drawn.png").toUtf8());
    b.command("shot " + (output + "/peer-b-drawn.png").toUtf8());
    // On B's viewer, what A's red drawings changed is red.
    EXPECT_GT(newRedPixels(QImage(output + "/peer-b-before-drawing.png"),
                           QImage(output + "/peer-b-drawn.png")),
              100);
    b.command("tool pencil");
    b.command("colour 0 0 255");
    b.command("draw 0.6 0.2 0.8 0.3");
    a.command("undo");
    EXPECT_TRUE(b.shows([&](const QJsonObject& s) {
        return sameDrawings(QJsonArray{drawn[0]}, s) && 1 == ownEntries(s);
    }));
    a.command("clearframe");
    EXPECT_TRUE(b.shows(
        [&](const QJsonObject& s) { return sameDrawings(QJsonArray{}, s) && 1 == ownEntries(s); }));

    // Back on the first item, A chooses the second as B on the compare dialog's list, switches
    // compare on, overlay at 0.4, then wipe mode.
    a.command("item 1");
    EXPECT_TRUE(a.shows([](const QJsonObject& s) { return "ASSET-1" == s.value("item"); }));
    EXPECT_TRUE(follows(b, a, {"item", "version", "frame"}));
    EXPECT_EQ("ok", a.command("compareb 2"));
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return "ASSET-2" == s.value("compareB"); }));
    EXPECT_EQ("ok", a.command("compare on"));
    EXPECT_EQ("ok", a.command("comparemode overlay"));
    EXPECT_EQ("ok", a.command("opacity 0.4"));
    EXPECT_TRUE(b.shows([](const QJsonObject& s) {
        return s.value("compare").toBool() && "ASSET-2" == s.value("compareB").toString() &&
               std::abs(s.value("overlay").toDouble() - 0.4) < 0.01;
    }));
    EXPECT_NEAR(a.state().value("overlay").toDouble(), b.state().value("overlay").toDouble(), 1e-6);
    EXPECT_TRUE(follows(b, a, {"compare", "compareB", "compareMode"}));
    EXPECT_EQ("ok", a.command("comparemode wipe"));
    EXPECT_TRUE(follows(b, a, {"compare", "compareB", "compareMode"}));

    // The wipe dragged on A's viewer with Control held: its centre, then its handle turned to
    // point straight down.
    const QJsonObject unmoved = a.state();
    EXPECT_EQ("ok", a.command("wipe 0.2 0.2 0.4 0.5"));
    EXPECT_EQ("ok", a.command("wipeturn 0 100"));
    const QJsonObject wiped = a.state();
    EXPECT_NE(unmoved.value("wipeX").toDouble(), wiped.value("wipeX").toDouble());
    EXPECT_NEAR(180.0, wiped.value("wipeRotation").toDouble(), 0.01);
    EXPECT_TRUE(b.shows([&](const QJsonObject& s) { return sameWipe(wiped, s); }));
    // Turned up right and down left: off the axes the angle the session carries depends on the
    // picture's shape, and comes back the same.
    for (const QByteArray& turn : {QByteArray("100 -100"), QByteArray("-100 100")}) {
        EXPECT_EQ("ok", a.command("wipeturn " + turn));
        const QJsonObject turned = a.state();
        EXPECT_TRUE(b.shows([&](const QJsonObject& s) { return sameWipe(turned, s); }))
            << turn.toStdString();
    }

    a.command("shot " + QByteArray(MIRELO_TEST_OUTPUT) + "/peer-a.png");
    b.command("shot " + QByteArray(MIRELO_TEST_OUTPUT) + "/peer-b.png");
}

TEST_F(ReviewSyncPeers, AJoinerTakesTheStateTheOthersChangedWhileItWasAway) {
    a.command("connect " + server.address());
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return s.value("inSync").toBool(); }));
    b.command("connect " + server.address());
    ASSERT_TRUE(b.shows(following));

    // B leaves; A changes item, frame, rate, loop, range and flip, draws a stroke, then compares
    // in wipe mode with the first item as B and drags the wipe.
    b.command("leave");
    ASSERT_TRUE(b.shows([](const QJsonObject& s) { return !s.value("inSync").toBool(); }));
    a.command("item 2");
    // The range and the frame belong to the item once it is on.
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return "ASSET-2" == s.value("item"); }));
    a.command("in 20");
    a.command("out 100");
    a.command("seek 60");
    a.command("rate 0.5");
    a.command("loop");
    a.command("flip");
    a.command("tool pencil");
    a.command("colour 0 255 0");
    EXPECT_EQ("ok", a.command("draw 0.2 0.6 0.5 0.7"));
    EXPECT_EQ("ok", a.command("compare on"));
    EXPECT_EQ("ok", a.command("compareb 1"));
    EXPECT_EQ("ok", a.command("comparemode wipe"));
    EXPECT_EQ("ok", a.command("wipe 0.7 0.2 0.6 0.4"));
    EXPECT_EQ("ok", a.command("wipeturn -60 60"));
    EXPECT_TRUE(a.shows([](const QJsonObject& s) {
        return "ASSET-2" == s.value("item").toString() && 60 == s.value("frame").toInt() &&
               s.value("flip").toBool() && s.value("compare").toBool() &&
               1 == s.value("entries").toArray().size() && 0 == s.value("unconfirmed").toInt();
    }));
    EXPECT_EQ("ASSET-1", b.state().value("item").toString());
    EXPECT_FALSE(b.state().value("compare").toBool());

    // B joins again and is told the whole state, A's drawing included.
    b.command("join");
    EXPECT_TRUE(b.shows([](const QJsonObject& s) { return s.value("inSync").toBool(); }));
    EXPECT_TRUE(follows(b, a, sharedKeys + QStringList{"compare", "compareB", "compareMode"}));
    const QJsonObject wanted = a.state();
    EXPECT_TRUE(b.shows([&](const QJsonObject& s) {
        return sameDrawings(wanted.value("entries").toArray(), s) && sameWipe(wanted, s);
    }));
    const QString output = MIRELO_TEST_OUTPUT;
    a.command("shot " + (output + "/peer-a-bootstrap.png").toUtf8());
    b.command("shot " + (output + "/peer-b-bootstrap.png").toUtf8());
}

} // namespace

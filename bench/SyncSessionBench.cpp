// A player in a sync session under a flood of its peers' drawings: the session peer program (the
// player as the program starts it, from an empty home of its own) pinned to one core with
// `taskset`, creates a session on the local sync-session server (tests/fakes/vexafake.py) with
// the web API's stub; 40 scripted peers then draw into it through the server (each its
// "SvrAddUser" first), together 80 strokes (a start, five points and an end each) and 20 text
// notes a second, about 580 messages a second, spread over the movie's 240 frames, with the
// server's tick every second. It prints, per ten seconds and at the end: the ticks sent and
// answered and the longest answer (from the tick's line in the server's transcript to its
// answer's, read as the transcript grows), the longest answer to input (a command on the player's
// stdin every 50 ms, read by its GUI thread), the GUI thread's longest busy stretch (between two
// waits of its event loop for input, watched from outside: a loop that keeps turning without a wait
// counts as one), the player's share of its core, the strokes and notes it holds beside those sent,
// and its resident memory above its memory at the flood's start per stored stroke or note.
//
//     bench_sync_session [--seconds S] [--core N] [--points P]   (180, 14, 5)
//
// It needs a display (DISPLAY) and python3 with its websockets module. Goals: every tick
// answered, no answer (tick or input) later than 200 ms, under 5 kB per stored stroke.

#include "ProgramStart.h"
#include "StallProbe.h"
#include "tests/app/support/peerprocess.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/fakes/vexafakeprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace programstart;

namespace {

constexpr int peerCount = 40;
constexpr double strokesPerSecond = 80.0;
constexpr double notesPerSecond = 20.0;
//! Every fifth drawing of a peer is a text note: 80 strokes and 20 notes a second.
constexpr int drawingsPerNote = 5;
//! The frames the peers draw on: every frame of the 10 s movie.
constexpr int frames = 240;

//! One session message of a peer, as the server relays it.
QByteArray message(const QString& key, const char* command, const QString& commandId, int item,
                   const char* type, const QStringList& args) {
    const QJsonObject root{
        {"korvala",
         QJsonArray{QJsonObject{{"sessionKey", key}}, QJsonObject{{"command", command}},
                    QJsonObject{{"args", QJsonArray::fromStringList(args)}},
                    QJsonObject{{"type", type}}, QJsonObject{{"includeMe", "false"}},
                    QJsonObject{{"commandId", commandId}}, QJsonObject{{"syncObjectId", item}},
                    QJsonObject{{"sender", ""}}, QJsonObject{{"timeStamp", "1"}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

//! One scripted peer: its drawing in progress, a message at a time.
struct Peer {
    QString name;
    int drawing = 0;
    //! The next message of the drawing in progress: 0 its start, then its points, then its end.
    int step = 0;
};

struct Sent {
    int strokes = 0;
    int notes = 0;
    long messages = 0;
};

//! The peer's next message; counts the drawings it finishes.
QByteArray next(Peer& peer, int points, const QString& key, int item, Sent& sent) {
    const bool note = drawingsPerNote - 1 == peer.drawing % drawingsPerNote;
    const QString id = peer.name + "-" + QString::number(peer.drawing);
    const QString frame = QString::number((peer.drawing * 7 + peer.name.size()) % frames);
    auto coordinate = [&](int p, bool x) {
        const double t = static_cast<double>(p) / std::max(1, points);
        return QString::number(x ? 0.1 + 0.8 * t : 0.5 + 0.3 * std::sin(t * 6.28 + peer.drawing),
                               'f', 6);
    };
    QByteArray out;
    if (note) {
        out = message(key, "ScreenNoteCreate", id, item, "single",
                      {frame, "00FF00", "0.3", "0.4", "90", "0", "0", "0",
                       "Check the edge here, " + id, "24", "Sans"});
        ++sent.notes;
        ++peer.drawing;
        peer.step = 0;
    } else if (0 == peer.step) {
        out = message(key, "LineStartV2", id, item, "list",
                      {frame, "FF0000", coordinate(0, true), coordinate(0, false), peer.name, "4",
                       "90", "0", "0", "0", "0.8"});
        ++peer.step;
    } else if (peer.step <= points) {
        out = message(key, "Line", id, item, "list",
                      {frame, "FF0000", coordinate(peer.step, true), coordinate(peer.step, false),
                       peer.name, "4", "0.8"});
        ++peer.step;
    } else {
        out = message(key, "LineEnd", id, item, "single", {});
        ++sent.strokes;
        ++peer.drawing;
        peer.step = 0;
    }
    ++sent.messages;
    return "relay-as " + peer.name.toUtf8() + " " + out;
}

int intOption(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (0 == std::strcmp(argv[i], name)) {
            return std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    if (!haveDisplay("bench_sync_session")) {
        return 1;
    }
    const int seconds = intOption(argc, argv, "--seconds", 180);
    const int core = intOption(argc, argv, "--core", 14);
    const int points = intOption(argc, argv, "--points", 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    mirelo::test::TestCertificates certificates;
    mirelo::test::VexaFakeProcess server(certificates);
    mirelo::test::HttpsTestServer webApi(certificates, mirelo::test::confirmingSessionRegistration);
    if (!certificates.valid() || server.port <= 0 || !webApi.listening()) {
        std::fprintf(stderr, "bench_sync_session: the local servers did not start\n");
        return 1;
    }
    QProcessEnvironment environment;
    environment.insert("USER", "anna");
    environment.insert("CA_BUNDLE", certificates.caPath());
    environment.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    mirelo::apptest::PeerProcess player("/usr/bin/taskset",
                                        {"-c", QString::number(core), MIRELO_SESSION_PEER, "--at",
                                         "0", QString(MIRELO_PEER_MOVIES) + "/test_video_1.mov"},
                                        environment, 60000);
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "bench_sync_session: %s\n", what);
        return 1;
    };
    if (!player.started) {
        return fail("the player did not start");
    }
    const pid_t pid = static_cast<pid_t>(player.process.processId());
    if (!mirelo::test::waitUntil([&] { return "ok" == player.command("ready"); }, 60000)) {
        return fail("the player's movie did not open");
    }
    if ("ok" != player.command("servers " + QByteArray::number(server.port) +
                               " https://vexa.localhost:" + QByteArray::number(webApi.port())) ||
        "ok" != player.command("create anna account-pw")) {
        return fail("the player did not take the servers or the login");
    }
    QJsonObject state;
    if (!mirelo::test::waitUntil(
            [&] {
                state = player.state();
                return state.value("inSession").toBool() && !state.value("busy").toBool() &&
                       state.value("key").toString().contains('-');
            },
            60000)) {
        return fail("the session was not created");
    }
    const QString key = state.value("key").toString().toLower();
    const int item = state.value("currentId").toInt();
    std::vector<Peer> peers(peerCount);
    for (int p = 0; p < peerCount; ++p) {
        peers[p].name = QString("peer%1").arg(p, 2, 10, QChar('0'));
        server.write("relay-as " + peers[p].name.toUtf8() + " " +
                     message(key, "SvrAddUser", "-1", -1, "single",
                             {peers[p].name, peers[p].name, peers[p].name.toUpper(), "", "off"}));
    }
    mirelo::test::waitUntil([] { return false; }, 2000);

    StallProbe stalls(pid);
    const double startMiB = residentMiB(pid);
    std::printf("player pid %d on core %d, %.1f MiB at the flood's start; %d peers, %.0f strokes "
                "(%d points) and %.0f notes a second for %d s\n",
                static_cast<int>(pid), core, startMiB, peerCount, strokesPerSecond, points + 1,
                notesPerSecond, seconds);
    std::fflush(stdout);
    stalls.arm();
    const double startCpu = cpuSeconds(pid);

    // Messages a second: each stroke its start, points and end, each note one.
    const double rate = strokesPerSecond * (points + 2) + notesPerSecond;
    Sent sent;
    QElapsedTimer clock;
    clock.start();
    double peakMiB = startMiB;
    std::size_t turn = 0;
    // The ticks sent; when the server sent each on (its transcript's line, read as it grows) and
    // when its answer came back, read the same way.
    int ticks = 0;
    std::vector<qint64> tickOut;
    int answered = 0;
    double longestTickMs = 0.0;
    QFile transcript(server.transcript);
    transcript.open(QIODevice::ReadOnly);
    QByteArray partial;
    // Answers read after the flood's end count, without a time.
    bool timing = true;
    auto readAnswers = [&] {
        for (;;) {
            const QByteArray line = transcript.readLine();
            if (line.isEmpty()) {
                return;
            }
            partial += line;
            if (!partial.endsWith('\n')) {
                continue;
            }
            if (partial.startsWith("{\"to\"") && partial.contains("\\\"SvrTick\\\"")) {
                tickOut.push_back(clock.elapsed());
            } else if (partial.startsWith("{\"from\"") && partial.contains("\\\"SvrTickRsp\\\"") &&
                       answered < static_cast<int>(tickOut.size())) {
                const qint64 outAt = tickOut[answered++];
                if (timing) {
                    longestTickMs =
                        std::max(longestTickMs, static_cast<double>(clock.elapsed() - outAt));
                }
            }
            partial.clear();
        }
    };
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (clock.elapsed() >= seconds * 1000LL) {
            return;
        }
        const long due = std::lround(rate * static_cast<double>(clock.elapsed()) / 1000.0);
        while (sent.messages < due) {
            server.write(next(peers[turn++ % peers.size()], points, key, item, sent));
        }
        if (ticks * 1000LL <= clock.elapsed()) {
            server.write("tick");
            ++ticks;
        }
        peakMiB = std::max(peakMiB, residentMiB(pid));
        readAnswers();
    });
    feed.start(5);
    // Input as the window takes it: a command on the player's stdin every 50 ms, answered by
    // its GUI thread.
    double longestAnswerMs = 0.0;
    int reported = 0;
    while (clock.elapsed() < seconds * 1000LL && player.running()) {
        QElapsedTimer asked;
        asked.start();
        player.command("ping");
        longestAnswerMs = std::max(longestAnswerMs, static_cast<double>(asked.elapsed()));
        if (clock.elapsed() >= (reported + 10) * 1000LL) {
            reported += 10;
            std::printf("%4d s: %d strokes and %d notes sent, %.1f MiB; longest: input answer "
                        "%.0f ms, tick answer %.0f ms, busy stretch %.0f ms\n",
                        reported, sent.strokes, sent.notes, residentMiB(pid), longestAnswerMs,
                        longestTickMs, stalls.longestMs());
            std::fflush(stdout);
        }
        mirelo::test::waitUntil([] { return false; }, 50);
    }
    feed.stop();
    readAnswers();
    timing = false;
    const double floodMs = stalls.longestMs();
    const double floodCore = (cpuSeconds(pid) - startCpu) / (clock.elapsed() / 1000.0);
    // What was sent is all in once the player holds it.
    QJsonObject counts;
    QElapsedTimer drain;
    drain.start();
    mirelo::test::waitUntil(
        [&] {
            counts = QJsonDocument::fromJson(player.command("counts")).object();
            return counts.value("strokes").toInt() >= sent.strokes &&
                   counts.value("notes").toInt() >= sent.notes;
        },
        120000);
    const double caughtUpS = static_cast<double>(drain.elapsed()) / 1000.0;
    mirelo::test::waitUntil([] { return false; }, 2000);
    const double endMiB = residentMiB(pid);
    const int strokes = counts.value("strokes").toInt();
    const int notes = counts.value("notes").toInt();
    player.command("quit");
    player.process.waitForFinished(20000);
    server.process.closeWriteChannel();
    server.process.waitForFinished(20000);
    readAnswers();
    std::printf("%d s: %ld messages, %d ticks sent, %d answered (the longest in %.0f ms)\n",
                seconds, sent.messages, ticks, answered, longestTickMs);
    std::printf("longest answer to input %.0f ms\n", longestAnswerMs);
    std::printf("held: %d of %d strokes, %d of %d notes, all in %.1f s after the flood\n", strokes,
                sent.strokes, notes, sent.notes, caughtUpS);
    std::printf("the player used %.0f %% of its core over the flood\n", 100.0 * floodCore);
    std::printf("longest busy stretch of the GUI thread %.1f ms (%d over 100 ms: %s; running %.0f "
                "%%, else in %s)\n",
                floodMs, stalls.longStalls(), stalls.longStallsSeen().c_str(),
                100.0 * stalls.longestRunningShare(), stalls.longestSleptIn().c_str());
    const int stored = std::max(1, strokes + notes);
    std::printf("memory %.1f MiB at the start, %.1f MiB at the end (peak %.1f): %.2f kB per "
                "stored stroke or note\n",
                startMiB, endMiB, peakMiB, (endMiB - startMiB) * 1048576.0 / 1000.0 / stored);
    return 0;
}

// Publishing as the program runs it: a player started as a new user starts it signs in to the
// local asset service through its sign-in window, typing, and publishes a movie and an image
// sequence with its baked proxy; the items' rows pass from "Generating checksum" to "Upload
// complete", the storage holds the movie the item's link now serves, the gateway the frames.
#include "tests/app/support/peerprocess.h"
#include "tests/fakes/pythonfake.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// True only if ffmpeg started, ended within 60 seconds and returned 0. The -y flag overwrites
// existing output, so ffmpeg never stops to ask on stdin.
bool ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
    return process.waitForFinished(60000) && 0 == process.exitCode();
}

// A file that can't be opened reads as empty bytes, so a missing copy shows up as a mismatch
// against the bytes of a real file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blocks in a local event loop until the reply finishes. The finished signal arrives through that
// loop, so connecting after get() misses nothing. A failed request isn't reported here: the caller
// gets whatever body came, and its comparison fails.
QByteArray fetch(const QString& url) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// A value that is missing or not an array gives an empty list, since toArray() then returns an
// empty array.
QStringList texts(const QJsonValue& list) {
    QStringList out;
    for (const QJsonValue& value : list.toArray()) {
        out << value.toString();
    }
    return out;
}

} // namespace

TEST(PublishProcess, AMovieAndASequenceArePublishedFromTheRunningPlayer) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg missing";
    }
    // Declared before the service and the player, so it is destroyed after them and the files they
    // use outlast both processes.
    QTemporaryDir dir;
    const QString movie = dir.filePath("movie.mov");
    const QString frames = dir.filePath("seq");
    const QString proxy = dir.filePath("proxy.mov");
    const QString gateway = dir.filePath("gateway");
    QDir().mkpath(frames);
    QDir().mkpath(gateway);
    QDir().mkpath(dir.filePath("stored"));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=24:duration=1", "-c:v",
                        "libx264", "-pix_fmt", "yuv420p", movie}));
    // testsrc has no duration here, so -frames:v is what ends it: five files, shot.0001.exr to
    // shot.0005.exr.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x36:rate=24", "-frames:v", "5",
                        "-start_number", "1", frames + "/shot.%04d.exr"}));
    // The proxy is encoded from the frames themselves. Its bytes differ from the movie's, so the
    // two links can't be mistaken for each other further down.
    ASSERT_TRUE(ffmpeg({"-framerate", "24", "-start_number", "1", "-i", frames + "/shot.%04d.exr",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", proxy}));

    // The local asset service: the account, a cloud storage and the gateway mounted here.
    const QJsonObject world{
        {"accounts", QJsonArray{QJsonObject{{"email", "ann@example.com"},
                                            {"password", "pw"},
                                            {"id", "U-ann"},
                                            {"app_id", "APP-1"},
                                            {"token", "TOKEN-ANN"},
                                            {"system_domain_id", "D-1"}}}},
        {"storageDir", dir.filePath("stored")},
        {"storagePages",
         QJsonArray{QJsonValue(QJsonArray{
             QJsonObject{
                 {"id", "CLOUD"}, {"name", "Cloud"}, {"method", "S3"}, {"purpose", "FILES"}},
             QJsonObject{{"id", "NSG"},
                         {"name", "Gateway"},
                         {"method", "FILE"},
                         {"purpose", "FILES"},
                         {"settings", QJsonObject{{"mount_point", gateway}}}}})}}};
    QFile worldFile(dir.filePath("world.json"));
    ASSERT_TRUE(worldFile.open(QIODevice::WriteOnly));
    worldFile.write(QJsonDocument(world).toJson());
    // Closing flushes the JSON to disk before the service is started and reads it.
    worldFile.close();
    const QString transcript = dir.filePath("transcript.jsonl");
    QProcess service;
    service.start("/usr/bin/python3", {MIRELO_ASSET_SERVICE_FAKE, "--world", worldFile.fileName(),
                                       "--transcript", transcript});
    // The service picks its port and prints it: "PORT 40123" gives 40123 from the sixth character
    // on. If it exits or stays silent for 15 seconds, the wait returns false, port stays 0 and the
    // assertion below stops the test.
    int port = 0;
    while (0 == port && service.waitForReadyRead(15000)) {
        const QByteArray line = service.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            port = line.mid(5).toInt();
        }
    }
    ASSERT_NE(0, port);

    // The order of these arguments sets the numbers in the publish commands: the movie is item 1,
    // the sequence, given by its first frame, item 2.
    mirelo::apptest::PeerProcess player(MIRELO_PUBLISH_PEER, {movie, frames + "/shot.0001.exr"});
    ASSERT_TRUE(player.started);
    ASSERT_EQ("signed-in", player.command("signin http://127.0.0.1:" + QByteArray::number(port) +
                                          " ann@example.com pw"));
    // The storage holds both uploads back a while, so the rows are seen uploading.
    ASSERT_TRUE(
        mirelo::test::sendCommand(service, "fault PUT ^/storage/ 200 keep delay=4000 count=2", [&] {
            return mirelo::test::transcriptEntries(transcript, "command").size();
        }));
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    ASSERT_EQ("ok", player.command("localfiles"));
    // An "ok" only says that the publish was started. Both run side by side from here, and their
    // progress is read from the player's state.
    ASSERT_EQ("ok", player.command("publish 1 CLOUD"));
    ASSERT_EQ("ok", player.command("publishseq 2 " + proxy.toUtf8() + " CLOUD NSG " +
                                   gateway.toUtf8() + "/Sequence"));
    // Looks through the statuses each item has passed, not its present one, so it holds even if
    // one item has moved on before the other starts uploading. The count at the end matters: an
    // empty list would get through the loop unchallenged.
    const auto uploading = [](const QJsonObject& state) {
        const QJsonArray items = state.value("items").toArray();
        for (const QJsonValue& item : items) {
            if (!item.toObject().value("seen").toArray().contains(QJsonValue("Uploading file"))) {
                return false;
            }
        }
        return 2 == items.size();
    };
    ASSERT_LE(0, player.shows(uploading, 30000, "both uploading"));
    // Clicking the tab again also refreshes its table, so the picture is taken of up-to-date rows.
    ASSERT_EQ("ok", player.command("localfiles"));
    ASSERT_EQ("ok", player.command("shot " + QString(MIRELO_TEST_OUTPUT).toUtf8() +
                                   "/publish_rows_uploading.png"));
    // Either end state, 6 or 7, stops the wait, and the status texts below decide whether the
    // publish succeeded. A missing state reads as 0 and counts as still running.
    const auto ended = [](const QJsonObject& state) {
        const QJsonArray items = state.value("items").toArray();
        for (const QJsonValue& item : items) {
            const int transfer = item.toObject().value("state").toInt();
            if (6 != transfer && 7 != transfer) {
                return false;
            }
        }
        return 2 == items.size();
    };
    ASSERT_LE(0, player.shows(ended, 60000, "both publishes ended"));
    ASSERT_EQ("ok",
              player.command("shot " + QString(MIRELO_TEST_OUTPUT).toUtf8() + "/publish_done.png"));
    // The player lists its items in playlist order, so index 0 is item 1 of the commands.
    const QJsonArray items = player.state().value("items").toArray();
    const QJsonObject published = items[0].toObject();
    const QJsonObject sequence = items[1].toObject();
    EXPECT_EQ("Upload complete", published.value("status").toString().toStdString());
    EXPECT_EQ("Upload complete", sequence.value("status").toString().toStdString());
    const QStringList movieSteps = texts(published.value("seen"));
    // value(0) gives an empty string for an empty history, so this check fails cleanly where an
    // index would assert.
    EXPECT_EQ("Generating checksum", movieSteps.value(0).toStdString())
        << movieSteps.join(" | ").toStdString();
    EXPECT_TRUE(movieSteps.contains("Configuring uploaded file"))
        << movieSteps.join(" | ").toStdString();
    EXPECT_EQ("Upload complete", movieSteps.last().toStdString());
    const QStringList sequenceSteps = texts(sequence.value("seen"));
    EXPECT_EQ("Generating checksum", sequenceSteps.value(0).toStdString());
    // The status names the storage by its id, NSG, and not by its display name, Gateway.
    EXPECT_TRUE(sequenceSteps.contains("Setting up files on NSG"))
        << sequenceSteps.join(" | ").toStdString();

    // The movie's link serves what was published; the gateway holds the frames.
    EXPECT_EQ(contentOf(movie), fetch(published.value("url").toString()));
    // A sequence's link serves its proxy; the frames themselves are looked for in the gateway
    // folder.
    EXPECT_EQ(contentOf(proxy), fetch(sequence.value("url").toString()));
    for (int frame = 1; frame <= 5; ++frame) {
        // Pads the number to four digits as ffmpeg's %04d did: frame 3 is shot.0003.exr.
        const QString name = QString("shot.%1.exr").arg(frame, 4, 10, QChar('0'));
        EXPECT_EQ(contentOf(frames + "/" + name), contentOf(gateway + "/Sequence/" + name))
            << name.toStdString();
    }
    // The player must still answer commands after both publishes.
    EXPECT_EQ("ok", player.command("play"));

    QFile log(transcript);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Any transcript line with an "error" key fails the test, even when both items ended well. The
    // empty piece after the last newline passes.
    for (const QByteArray& line : log.readAll().split('\n')) {
        EXPECT_FALSE(line.contains("\"error\"")) << line.toStdString();
    }
    // The service runs until it is killed. Waiting lets the process end before its QProcess is
    // destroyed; when an assertion returns early, that destructor does the killing.
    service.kill();
    service.waitForFinished(3000);
}

// The bulk uploader as a new user meets it in the built program: signed in to the local asset
// service by typing, a movie and an image sequence are queued from their playlist rows, the
// sequence's frames are sent to the gateway storage, the queue is exported to a manifest and
// "Upload" runs it: the agent is not running, so the user retries with the embedded uploader.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using namespace mirelo::processtest;

namespace {

class BulkUploaderProcess : public NewUserCase {};

//! Every file under the folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        out << QDir(folder).relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

} // namespace

TEST_F(BulkUploaderProcess, ANewUserQueuesExportsAndUploadsAMovieAndASequence) {
    for (const char* tool : {"xwininfo", "xprop", "import", "oiiotool", "ffmpeg", "ffprobe"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QString movie = media.filePath("clip.mov");
    ASSERT_TRUE(makeMovie(movie, "320x180", 1));
    QDir().mkpath(media.filePath("frames"));
    for (int i = 1; i <= 3; ++i) {
        QProcess oiio;
        oiio.start("oiiotool",
                   {"--pattern", "constant:color=0.4,0.3,0.2", "128x72", "3", "-d", "half", "-o",
                    media.filePath(QString("frames/shot.%1.exr").arg(i, 4, 10, QChar('0')))});
        ASSERT_TRUE(oiio.waitForFinished(30000) && 0 == oiio.exitCode());
    }
    const QString gateway = media.filePath("gateway");
    QDir().mkpath(gateway);

    QJsonObject ann{{"email", "ann@example.com"},
                    {"password", "pw"},
                    {"id", "U-ann"},
                    {"app_id", "APP-1"},
                    {"token", "TOKEN-ANN"},
                    {"system_domain_id", "D-1"},
                    {"roles", QJsonArray{"web_can_upload"}}};
    QJsonArray storages{
        QJsonObject{{"id", "S-GCS"}, {"name", "Cloud"}, {"method", "GCS"}, {"purpose", "FILES"}},
        QJsonObject{{"id", "S-NSG"},
                    {"name", "Gateway"},
                    {"method", "FILE"},
                    {"purpose", "FILES"},
                    {"settings", QJsonObject{{"mount_point", gateway}}}}};
    // The published files' bytes land in a folder of the service's own.
    QTemporaryDir stored;
    ASSERT_TRUE(stored.isValid());
    LocalAssetService service(QJsonObject{{"accounts", QJsonArray{ann}},
                                          {"storagePages", QJsonArray{QJsonValue(storages)}},
                                          {"storageDir", stored.path()}});
    ASSERT_NE(0, service.port);

    PlayerProcess player({"--addfile", movie, "--addfile", media.filePath("frames/shot.0001.exr")});
    // The password sign-in a new user types.
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"));
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 20000));
    const QString window = player.mainWindowId();
    ASSERT_FALSE(
        PlayerProcess::waitForStill(window, 30000, outputPath("bulk_uploader_signed_in.png"))
            .isNull())
        << "the window did not settle";
    // The side panel's local files: the playlist, a row per item.
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(958, 92)));
    ASSERT_FALSE(
        PlayerProcess::waitForStill(window, 30000, outputPath("bulk_uploader_playlist.png"))
            .isNull())
        << "the local files did not settle";

    // Each row's upload button queues its item in "Upload to Mirelo".
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(967, 204)));
    const QString uploader = player.waitForWindow("Upload to Mirelo", 20000);
    ASSERT_FALSE(uploader.isEmpty()) << "the bulk uploader did not come up";
    const QImage one = PlayerProcess::waitForStill(uploader, 30000);
    ASSERT_FALSE(one.isNull()) << "the uploader did not settle";
    ASSERT_TRUE(PlayerProcess::click(window, QPoint(967, 294)));
    // The second row joins the queue.
    ASSERT_FALSE(
        PlayerProcess::waitForChange(uploader, one, 30000, outputPath("bulk_uploader_queued.png"))
            .isNull())
        << "the sequence was not queued";

    // The sequence's "Frame Storage": the gateway, above "Leave in place".
    const QString storageList = clickForPopup(player, uploader, QPoint(375, 383));
    ASSERT_FALSE(storageList.isEmpty()) << "no storage list";
    ASSERT_TRUE(typeKeys(uploader, "\f\n"));
    ASSERT_TRUE(waitFor([&] { return !popupIds(player).contains(storageList); }, 10000));
    PlayerProcess::waitForStill(uploader, 20000, outputPath("bulk_uploader_gateway.png"));

    // The queue menu's "Export queued uploads to manifest file", the path typed.
    const QString manifest = media.filePath("queue");
    const QString queueMenu = clickForPopup(player, uploader, QPoint(20, 736));
    ASSERT_FALSE(queueMenu.isEmpty()) << "no queue menu";
    ASSERT_TRUE(typeKeys(queueMenu, "\v\v\v\v\n"));
    const QString save = player.waitForWindow("Export mirelo manifest", 20000);
    ASSERT_FALSE(save.isEmpty()) << "no save dialog";
    // Laid out and its folder read before the keys.
    ASSERT_FALSE(PlayerProcess::waitForStill(save, 30000).isNull()) << "the dialog did not settle";
    const QStringList beforeBox = player.windowIds();
    // The file's whole path, then Return. While the dialog still reads the folders, the folder
    // part typed can stay selected in its list, and Return then opens that folder, as the
    // dialog does for a chosen folder, and saves nothing: the path is typed again as a user
    // would, in the folder now open.
    const auto saved = [&] { return QFile::exists(manifest + ".json"); };
    bool exported = false;
    for (int attempt = 0; attempt < 3 && !exported; ++attempt) {
        if (player.windowWithTitle("Export mirelo manifest").isEmpty()) {
            exported = waitFor(saved, 20000);
            break;
        }
        ASSERT_TRUE(typeKeys(save, "^a" + manifest));
        if (0 == attempt) {
            PlayerProcess::waitForStill(save, 10000, outputPath("bulk_uploader_save.png"));
        }
        ASSERT_TRUE(typeKeys(save, "\n"));
        exported = waitFor(saved, 2 == attempt ? 20000 : 5000);
    }
    ASSERT_TRUE(exported) << "no manifest";
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Export mirelo manifest").isEmpty(); }, 10000));
    const QString written = newWindow(player, beforeBox, 20000);
    ASSERT_FALSE(written.isEmpty()) << "no box after the export";
    PlayerProcess::waitForStill(written, 20000, outputPath("bulk_uploader_exported.png"));
    ASSERT_TRUE(typeKeys(written, "\n"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(written); }, 10000));
    QFile file(manifest + ".json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray tasks = document.value("tasks").toArray();
    ASSERT_EQ(2, tasks.size());
    const QJsonObject first = tasks[0].toObject();
    EXPECT_EQ(movie, first.value("filePath").toString());
    EXPECT_EQ("clip", first.value("assetTitle").toString());
    EXPECT_EQ("Cloud", first.value("storageName").toString());
    const QJsonObject second = tasks[1].toObject();
    EXPECT_EQ(media.filePath("frames/shot.0001.exr"), second.value("filePath").toString());
    EXPECT_EQ("shot.0001", second.value("assetTitle").toString());
    EXPECT_EQ("ProRes", second.value("frameSeqCodec").toString());
    EXPECT_EQ(QJsonValue(24), second.value("frameSeqFPS"));
    EXPECT_EQ(0, second.value("inputVideoLevels").toInt());

    // "Upload": no agent answers, so its dialog; "Embedded Uploader", "Retry".
    ASSERT_TRUE(PlayerProcess::click(uploader, QPoint(590, 736)));
    const QString agent = player.waitForWindow("Mirelo Agent Not Running", 20000);
    ASSERT_FALSE(agent.isEmpty()) << "no agent dialog";
    PlayerProcess::waitForStill(agent, 20000, outputPath("bulk_uploader_agent.png"));
    ASSERT_TRUE(typeKeys(agent, "\v\n"));

    // The sequence is baked into a ProRes proxy beside the program's other files and handed to
    // the publish with its frames' folder on the gateway.
    const QString encodes = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            "/Mirelo Player/Encodes";
    QStringList proxies;
    ASSERT_TRUE(waitFor(
        [&] {
            proxies = filesUnder(encodes).filter(QRegularExpression("/shot\\.0001\\.mov$"));
            return !proxies.isEmpty();
        },
        60000))
        << filesUnder(encodes).join(" ").toStdString();
    ASSERT_TRUE(waitFor([&] { return QDir(gateway + "/shot.0001").exists(); }, 30000));
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json",
                            encodes + "/" + proxies.first()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QJsonObject stream = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                   .object()
                                   .value("streams")[0]
                                   .toObject();
    EXPECT_EQ("prores", stream.value("codec_name").toString());
    EXPECT_EQ(128, stream.value("width").toInt());
    EXPECT_EQ("3", stream.value("nb_read_frames").toString());
    EXPECT_EQ("24/1", stream.value("r_frame_rate").toString());
    // The uploads' progress may still move: the shot is taken once it rests or after 5 s.
    if (PlayerProcess::waitForStill(uploader, 5000, outputPath("bulk_uploader_uploading.png"))
            .isNull()) {
        PlayerProcess::screenshot(uploader, outputPath("bulk_uploader_uploading.png"));
    }
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
    EXPECT_EQ(QProcess::Running, player.process().state());
}

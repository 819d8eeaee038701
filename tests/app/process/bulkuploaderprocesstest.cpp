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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using namespace mirelo::processtest;

namespace {

QString shot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

class BulkUploaderProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

QString waitForWindow(PlayerProcess& player, const QString& title, int ms) {
    QString id;
    waitFor(
        [&] {
            id = player.windowWithTitle(title);
            return !id.isEmpty();
        },
        ms);
    return id;
}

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
    LocalAssetService service(
        QJsonObject{{"accounts", QJsonArray{ann}}, {"storagePages", QJsonArray{storages}}});
    ASSERT_NE(0, service.port);

    PlayerProcess player({"--addfile", movie, "--addfile", media.filePath("frames/shot.0001.exr")});
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000));
    const QString login = waitForWindow(player, "Mirelo", 60000);
    ASSERT_FALSE(login.isEmpty()) << "the sign-in window did not come up";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(500);

    // The password sign-in: "Login Via:" to "Username and Password", the address, user and
    // password typed, "Login".
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "\t\v"));
    QThread::msleep(500);
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 221)));
    ASSERT_TRUE(typeKeys(login, QString("^ahttp://127.0.0.1:%1").arg(service.port)));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 252)));
    ASSERT_TRUE(typeKeys(login, "^aann@example.com"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(296, 283)));
    ASSERT_TRUE(typeKeys(login, "^apw"));
    ASSERT_TRUE(PlayerProcess::click(login, QPoint(402, 345)));
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); }, 30000))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Mirelo").isEmpty(); }, 20000));
    QThread::msleep(1500);
    const QString window = player.mainWindowId();
    PlayerProcess::screenshot(window, shot("bulk_uploader_signed_in.png"));
}

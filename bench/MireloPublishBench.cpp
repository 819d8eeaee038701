// Publishing: the checksum of a 1 GiB file by `PublishMD5FrameTask` beside `md5sum` of the same
// file in the same run (goal: at least 0.9 times its speed), and an image sequence's frames
// (2,000 frames of 2 MiB by default, "MIRELO_BENCH_FRAMES" and "MIRELO_BENCH_FRAME_MIB" change
// them) through checksum, registration with the local asset service at the request queue's 50
// requests a second and the copy to a gateway folder, beside `cp` of the folder: frames per
// second and the time spent with requests waiting on the queue's budget. Runs headless; settings,
// logs and files go to temporary folders of its own.
#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A variable that is unset, not a whole number, zero or negative gives the fallback, so callers
// can divide by the result or loop up to it without a check of their own.
int envInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Fills the file from one 1 MiB block, reused for each write. 131 is odd, so i * 131 runs through
// 256 values before repeating, and i / 4096 shifts each 4 KiB page by one more, which keeps the
// pages of a block different from each other. The seed shifts the whole pattern, so neighbouring
// frames differ.
void writePattern(const QString& path, qint64 bytes, int seed) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>((i * 131 + seed * 17 + i / 4096) & 0xff);
    }
    for (qint64 written = 0; written < bytes; written += block.size()) {
        // Stamps the block with its index, so that consecutive blocks differ: 0 for the first MiB,
        // 1 for the second, and 0 again at the 257th. The write below is cut to what is left, so
        // the file gets its exact length even when that is no multiple of 1 MiB.
        block[0] = static_cast<char>(written >> 20);
        file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
    }
}

// Wall time of one synchronous call. Work that runs an event loop has to leave it before the time
// is taken.
double secondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_PublishChecksumBesideMd5sum(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.mov");
    writePattern(path, qint64(1) << 30, 1);
    for (auto _ : state) {
        QString ours;
        // Our digest goes first in each round, so any part of the file that is not cached yet is
        // read at our expense and not at md5sum's.
        const double ourSeconds = secondsOf([&] { ours = PublishMD5FrameTask::fileMd5(path); });
        QByteArray theirs;
        const double theirSeconds = secondsOf([&] {
            QProcess md5sum;
            md5sum.start("md5sum", {path});
            // -1 lifts QProcess's default limit of 30 seconds. The measured time also holds
            // starting the process and collecting its output.
            md5sum.waitForFinished(-1);
            // md5sum prints the digest, then the path; the first 32 characters are the hex digest.
            // If the program did not run, this stays empty and the comparison below reports an
            // error.
            theirs = md5sum.readAllStandardOutput().left(32);
        });
        // With UseManualTime only this value counts as the iteration's time, so md5sum's run shows
        // up in the counters alone.
        state.SetIterationTime(ourSeconds);
        state.counters["ours_s"] = ourSeconds;
        state.counters["md5sum_s"] = theirSeconds;
        // Above 1 means we are faster: 1.8 s for md5sum against 2.0 s for ours gives 0.9, just the
        // goal.
        state.counters["speed_vs_md5sum"] = theirSeconds / ourSeconds;
        if (ours.toLatin1() != theirs) {
            state.SkipWithError("the digests differ");
        }
    }
}
BENCHMARK(BM_PublishChecksumBesideMd5sum)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

void BM_PublishFramesBesideCp(benchmark::State& state) {
    const int frameCount = envInt("MIRELO_BENCH_FRAMES", 2000);
    // Widened before the shift, since 2048 MiB would already be 2^31 bytes and overflow an int.
    const qint64 frameBytes = qint64(envInt("MIRELO_BENCH_FRAME_MIB", 2)) << 20;
    QTemporaryDir root;
    const QString frames = root.filePath("seq");
    QDir().mkpath(frames);
    for (int i = 1; i <= frameCount; ++i) {
        // Numbers are padded to four digits, which makes frame 1 the shot.0001.exr that the
        // publish below starts from.
        writePattern(QString("%1/shot.%2.exr").arg(frames).arg(i, 4, 10, QChar('0')), frameBytes,
                     i);
    }
    writePattern(root.filePath("proxy.mov"), 1 << 20, 0);
    const QString gateway = root.filePath("gateway");
    QDir().mkpath(gateway);

    // The local asset service.
    QJsonObject world{{"accounts", QJsonArray{QJsonObject{{"email", "ann@example.com"},
                                                          {"password", "pw"},
                                                          {"id", "U-1"},
                                                          {"app_id", "APP-1"},
                                                          {"token", "TOKEN-ANN"}}}},
                      {"storageDir", root.filePath("stored")}};
    QDir().mkpath(root.filePath("stored"));
    QFile worldFile(root.filePath("world.json"));
    worldFile.open(QIODevice::WriteOnly);
    worldFile.write(QJsonDocument(world).toJson());
    worldFile.close();
    QProcess service;
    service.start("/usr/bin/python3", {MIRELO_ASSET_SERVICE_FAKE, "--world", worldFile.fileName(),
                                       "--transcript", root.filePath("transcript.jsonl")});
    int port = 0;
    // Each wait may take up to 15 seconds, and ends early when the service exits. Other output is
    // skipped until a line such as "PORT 8123" arrives, from which mid(5) takes 8123; a port of 0
    // means none was announced.
    while (0 == port && service.waitForReadyRead(15000)) {
        const QByteArray line = service.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            port = line.mid(5).toInt();
        }
    }
    if (0 == port) {
        state.SkipWithError("the local asset service did not start");
        // Leaving here destroys the QProcess, which kills a service that is still running.
        return;
    }
    GetApplicationState()->mireloBaseUrl = QString("http://127.0.0.1:%1").arg(port).toStdString();
    GetApplicationState()->disableMultiPartUploads = true;
    Mirelo* client = MireloInstance();
    // App id and token repeat those of the account in the world file above; change them together.
    client->appId = "APP-1";
    client->authToken = "TOKEN-ANN";
    MireloStorage nsg;
    nsg.id = "NSG";
    nsg.method = "FILE";
    nsg.mountPoint = gateway;
    MireloStorage cloud;
    cloud.id = "CLOUD";
    cloud.method = "S3";
    client->storages = {nsg, cloud};

    int run = 0;
    for (auto _ : state) {
        // A new number for each round gives each publish an empty destination, Shot1 first.
        const QString dest = QString("%1/Shot%2").arg(gateway).arg(++run);
        QDir().mkpath(dest);
        const QString first = frames + "/shot.0001.exr";
        Movie* movie = GetPlaylistController()->NewMovie(first.toStdString());
        movie->filePath = first.toStdString();
        // The id is kept, not the pointer, and the poll below looks the movie up again under the
        // playlist's mutex.
        const unsigned int id = movie->id;
        auto task = std::make_shared<PublishFrameSequenceTask>();
        task->clear();
        task->movieId = static_cast<int>(id);
        task->title = "Shot";
        task->storageId = "NSG";
        task->copyDestinationFolder = dest;
        task->directoryPath = QFileInfo(dest).fileName();
        MireloTaskController* queue = MireloTaskController::Get();
        qint64 waitingMs = 0;
        QElapsedTimer sample;
        QTimer watch;
        // Samples the queue every 10 ms and charges the whole interval since the last tick as
        // waiting if tasks wait now. Ticks at 10, 20 and 30 ms with tasks waiting at the last two
        // add 20 ms. The other branch restarts the timer too, or idle time would be charged to the
        // next waiting tick.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!queue->waitingTasks.isEmpty()) {
                waitingMs += sample.restart();
            } else {
                sample.restart();
            }
        });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            const int transfer = playlist->GetMovie(id)->transferState;
            // Either state ends the round; the status text read afterwards tells success from
            // failure. A quit before exec() has no effect, but the poll repeats every 5 ms and
            // asks again.
            if (6 == transfer || 7 == transfer) {
                loop.quit();
            }
        });
        const double ours = secondsOf([&] {
            // Must start before the watch, whose first tick calls restart(), undefined on a timer
            // that was never started.
            sample.start();
            watch.start(10);
            poll.start(5);
            client->publishFile(id, "Shot", root.filePath("proxy.mov"), "", "", "CLOUD", false,
                                task);
            loop.exec();
            watch.stop();
            poll.stop();
        });
        const QString outcome = GetPlaylistController()->GetMovie(id)->transferStatusText;
        const QString copy = root.filePath(QString("cp%1").arg(run));
        // The target must not exist yet: cp -r would otherwise put the folder inside it.
        const double cp = secondsOf([&] { QProcess::execute("cp", {"-r", frames, copy}); });
        // Both copies are removed outside the timed parts, so disc use does not grow with the
        // rounds; at the defaults each holds about 4 GB.
        QDir(copy).removeRecursively();
        QDir(dest).removeRecursively();
        state.SetIterationTime(ours);
        state.counters["frames_per_s"] = frameCount / ours;
        state.counters["budget_wait_s"] = static_cast<double>(waitingMs) / 1000.0;
        state.counters["cp_s"] = cp;
        state.counters["cp_frames_per_s"] = frameCount / cp;
        if (outcome != "Upload complete") {
            state.SkipWithError(outcome.toStdString().c_str());
        }
    }
    service.kill();
    // Waits for the process to end before the temporary folder it writes to is deleted.
    service.waitForFinished(3000);
}
BENCHMARK(BM_PublishFramesBesideCp)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before the application object and the singletons exist, so that paths derived from these
    // variables lead to the temporary home. It is declared first and therefore removed last.
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, home.path().toUtf8());
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

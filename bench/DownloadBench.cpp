// Downloads of a 2 GiB file from the local range server (plain HTTP, on a thread of its own,
// serving a block held in memory so that it never reads a file): through the parallel range
// engine (8 requests of 16 MiB, as the download controller runs it), through the libcurl worker
// CurlDownload, and with the curl command line fetching the same file from the same server in
// the same run. Every download writes a real file, checked against the served bytes and removed
// after it, and the next starts a second after all writes are on disk; within a run the three
// take turns going first. Each run prints the three rates in MiB/s and the ratios over curl's
// in that run; the summary gives the median of each over all runs (goals: 0.9 for the range
// engine, 0.95 for CurlDownload). Every transfer prints its progress every two seconds.
//
//     taskset -c 8-15 bench_download [runs, 5 when not given]
//
// Give it cores no other timing uses: on the shared build machine 0 and 1 run another benchmark.

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/curldownload.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/multipartdownload.h"
#include "tests/fakes/rangefileserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kSize = qint64(2) << 30;
constexpr double kMiB = 1048576.0;
//! The served file is this block repeated; its odd length makes every 16 MiB part different.
constexpr qsizetype kBlockSize = 1048576 + 4093;

QByteArray servedBlock() {
    QByteArray block(kBlockSize, Qt::Uninitialized);
    QRandomGenerator generator(59);
    for (char& c : block) {
        c = static_cast<char>(generator.bounded(256));
    }
    return block;
}

//! Compares 64 KiB at every 16 MiB of the file, and its last bytes, with the served bytes.
bool sameAsServed(const QString& path, const QByteArray& block) {
    QFile file(path);
    if (QFileInfo(path).size() != kSize || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    constexpr qint64 kProbe = 65536;
    std::vector<qint64> offsets;
    for (qint64 at = 0; at < kSize; at += 16 << 20) {
        offsets.push_back(at);
    }
    offsets.push_back(kSize - kProbe);
    QByteArray expected(kProbe, Qt::Uninitialized);
    for (const qint64 at : offsets) {
        for (qint64 k = 0; k < kProbe; ++k) {
            expected[k] = block[static_cast<qsizetype>((at + k) % block.size())];
        }
        if (!file.seek(at) || file.read(kProbe) != expected) {
            return false;
        }
    }
    return true;
}

//! The range server on a thread of its own, so the clients' event loop never slows it down.
class ServerThread : public QThread {
public:
    explicit ServerThread(QByteArray block)
        : _block(std::move(block)) {}
    QString url;

    void waitReady() { _ready.acquire(); }

protected:
    void run() override {
        mirelo::test::RangeFileServer server(false);
        server.addRepeatedBlock("/big.bin", _block, kSize);
        url = server.url("/big.bin");
        _ready.release();
        exec();
    }

private:
    QByteArray _block;
    QSemaphore _ready;
};

//! Prints "label: 42% 812.3 MiB/s" every two seconds of a transfer.
class Progress {
public:
    explicit Progress(const char* label)
        : _label(label) {
        _clock.start();
        _last.start();
    }
    void report(qint64 bytes) {
        if (_last.elapsed() < 2000) {
            return;
        }
        _last.restart();
        const double seconds = static_cast<double>(_clock.elapsed()) / 1000.0;
        std::printf("  %s: %3d%% %.1f MiB/s\n", _label, static_cast<int>(bytes * 100 / kSize),
                    seconds > 0 ? static_cast<double>(bytes) / kMiB / seconds : 0.0);
        std::fflush(stdout);
    }

private:
    const char* _label;
    QElapsedTimer _clock;
    QElapsedTimer _last;
};

class FileDelegate : public MultipartDownloadDelegate {
public:
    FileDelegate(QString path, QEventLoop& loop)
        : _path(std::move(path))
        , _loop(loop) {}
    QFile* mpOpenOutputFile(unsigned int, const QByteArray&) override {
        auto* file = new QFile(_path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            delete file;
            return nullptr;
        }
        return file;
    }
    qint64 mpWriteOrdered(unsigned int, QFile* file, const char* data, qint64 length) override {
        return file->write(data, length) == length ? length : -1;
    }
    void mpProgress(unsigned int, qint64 received, qint64) override { progress.report(received); }
    void mpFinished(unsigned int, QFile* file) override {
        ok = file->flush();
        delete file;
        _loop.quit();
    }
    void mpFailed(unsigned int, QFile* file, int, bool, const QString& message) override {
        delete file;
        std::printf("  range engine failed: %s\n", qPrintable(message));
        _loop.quit();
    }
    bool mpAbortRequested(unsigned int) override { return false; }

    bool ok = false;
    Progress progress{"range engine"};

private:
    QString _path;
    QEventLoop& _loop;
};

//! The rate in MiB/s of a download that took `ms`, or 0 when its file is not the served one.
double rateOf(qint64 ms, const QString& path, const QByteArray& block, const char* label) {
    if (!sameAsServed(path, block)) {
        std::printf("  %s: the downloaded file is not the served one\n", label);
        return 0.0;
    }
    return static_cast<double>(kSize) / kMiB /
           (static_cast<double>(std::max<qint64>(ms, 1)) / 1000.0);
}

double rangeEngine(const QString& url, const QString& out, const QByteArray& block) {
    QNetworkAccessManager manager;
    QEventLoop loop;
    FileDelegate delegate(out, loop);
    MultipartDownload engine(1, QUrl(url), &manager, &delegate, MultipartDownload::Config());
    QElapsedTimer clock;
    clock.start();
    engine.start();
    loop.exec();
    const qint64 ms = clock.elapsed();
    const double rate = delegate.ok ? rateOf(ms, out, block, "range engine") : 0.0;
    QFile::remove(out);
    return rate;
}

QString newestFile(const QString& folder) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.first().filePath();
}

double curlDownload(const QString& url, const QString& folder, const QByteArray& block) {
    GetApplicationState()->downloadFolder = folder.toStdString();
    Movie* movie = GetPlaylistController()->NewMovie(url.toStdString(), "big.bin");
    auto account = std::make_shared<FileTransferAccount>();
    account->url = QUrl(url);
    account->scheme = "http";
    movie->fileTransferAccount = account;
    const unsigned int id = movie->id;
    CurlDownload worker(id);
    Progress progress("CurlDownload");
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> finished = false;
    std::thread thread([&] {
        worker.run();
        finished = true;
    });
    while (!finished) {
        QThread::msleep(100);
        const QString file = newestFile(folder);
        progress.report(file.isEmpty() ? 0 : QFileInfo(file).size());
    }
    thread.join();
    const qint64 ms = clock.elapsed();
    const double rate = rateOf(ms, newestFile(folder), block, "CurlDownload");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return rate;
}

double curlCommand(const QString& url, const QString& out, const QByteArray& block) {
    QProcess curl;
    Progress progress("curl");
    QElapsedTimer clock;
    clock.start();
    curl.start("curl", {"-s", "-f", "-o", out, url});
    while (!curl.waitForFinished(100)) {
        progress.report(QFileInfo(out).size());
    }
    const qint64 ms = clock.elapsed();
    const double rate = curl.exitCode() == 0 ? rateOf(ms, out, block, "curl") : 0.0;
    QFile::remove(out);
    return rate;
}

//! Lets the writes of the download before end (its file was just removed), so that each starts
//! on a quiet disk and page cache: otherwise whichever comes second pays for the first.
void settle() {
    ::sync();
    QThread::msleep(1000);
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir(QDir::tempPath() + "/mirelo-download-bench-XXXXXX");
    const QByteArray block = servedBlock();
    // The controller lives on this thread, as in the program (the worker asks it for its file).
    GetDownloadController();
    ServerThread server(block);
    server.start();
    server.waitReady();
    const QString folder = dir.filePath("downloads");
    QDir().mkpath(folder);
    std::printf("2 GiB from %s, %d runs\n", qPrintable(server.url), runs);
    std::fflush(stdout);
    std::vector<double> curlRates;
    std::vector<double> engineRates;
    std::vector<double> workerRates;
    std::vector<double> engineRatios;
    std::vector<double> workerRatios;
    for (int run = 0; run < runs; ++run) {
        // The three take turns going first, so none always meets the others' file writes.
        double curl = 0;
        double engine = 0;
        double worker = 0;
        for (int step = 0; step < 3; ++step) {
            settle();
            switch ((run + step) % 3) {
                case 0:
                    curl = curlCommand(server.url, dir.filePath("curl.bin"), block);
                    break;
                case 1:
                    engine = rangeEngine(server.url, dir.filePath("engine.bin"), block);
                    break;
                default:
                    worker = curlDownload(server.url, folder, block);
                    break;
            }
        }
        const double engineRatio = curl > 0 ? engine / curl : 0.0;
        const double workerRatio = curl > 0 ? worker / curl : 0.0;
        curlRates.push_back(curl);
        engineRates.push_back(engine);
        workerRates.push_back(worker);
        engineRatios.push_back(engineRatio);
        workerRatios.push_back(workerRatio);
        std::printf("run %d: curl %.1f MiB/s, range engine %.1f MiB/s (%.2fx), CurlDownload "
                    "%.1f MiB/s (%.2fx)\n",
                    run + 1, curl, engine, engineRatio, worker, workerRatio);
        std::fflush(stdout);
    }
    const double engineRatio = median(engineRatios);
    const double workerRatio = median(workerRatios);
    std::printf("median of %d runs: curl %.1f MiB/s, range engine %.1f MiB/s, ratio %.2fx (goal "
                "0.90, %s), CurlDownload %.1f MiB/s, ratio %.2fx (goal 0.95, %s)\n",
                runs, median(curlRates), median(engineRates), engineRatio,
                engineRatio >= 0.9 ? "met" : "NOT met", median(workerRates), workerRatio,
                workerRatio >= 0.95 ? "met" : "NOT met");
    std::fflush(stdout);
    server.quit();
    server.wait();
    return 0;
}

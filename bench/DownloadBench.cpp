// Downloads of a 2 GiB file from the local range server (plain HTTP, on a thread of its own):
// through the parallel range engine (8 requests of 16 MiB, as the download controller runs
// it), through the libcurl worker CurlDownload, and with the curl command line fetching the same
// file from the same server in the same run. Every download writes a real file, removed after
// it; from run to run the three take turns going first. It prints each rate in MiB/s and the ratios
// over curl's (goals: 0.9 for the range engine, 0.95 for CurlDownload), and the progress of each
// transfer every two seconds.
//
//     bench_download [runs]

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
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThread>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kSize = qint64(2) << 30;
constexpr double kMiB = 1048576.0;

//! The range server on a thread of its own, so the clients' event loop never slows it down.
class ServerThread : public QThread {
public:
    explicit ServerThread(QString file)
        : _file(std::move(file)) {}
    QString url;

protected:
    void run() override {
        mirelo::test::RangeFileServer server(false);
        server.addFile("/big.bin", _file);
        url = server.url("/big.bin");
        _ready.release();
        exec();
    }

public:
    void waitReady() { _ready.acquire(); }

private:
    QString _file;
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
    explicit FileDelegate(QString path)
        : _path(std::move(path)) {}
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
        delete file;
        ok = true;
        done = true;
    }
    void mpFailed(unsigned int, QFile* file, int, bool, const QString& message) override {
        delete file;
        std::printf("  range engine failed: %s\n", qPrintable(message));
        done = true;
    }
    bool mpAbortRequested(unsigned int) override { return false; }

    bool done = false;
    bool ok = false;
    Progress progress{"range engine"};

private:
    QString _path;
};

double rangeEngine(const QString& url, const QString& out) {
    QNetworkAccessManager manager;
    FileDelegate delegate(out);
    MultipartDownload engine(1, QUrl(url), &manager, &delegate, MultipartDownload::Config());
    QElapsedTimer clock;
    clock.start();
    engine.start();
    while (!delegate.done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const bool whole = QFileInfo(out).size() == kSize;
    QFile::remove(out);
    return delegate.ok && whole ? static_cast<double>(kSize) / kMiB / seconds : 0.0;
}

qint64 newestFileSize(const QString& folder) {
    qint64 size = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        size = std::max(size, info.size());
    }
    return size;
}

double curlDownload(const QString& url, const QString& folder) {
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
    bool finished = false;
    std::thread thread([&] {
        worker.run();
        finished = true;
    });
    while (!finished) {
        QThread::msleep(100);
        progress.report(newestFileSize(folder));
    }
    thread.join();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const bool whole = newestFileSize(folder) == kSize;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return whole ? static_cast<double>(kSize) / kMiB / seconds : 0.0;
}

double curlCommand(const QString& url, const QString& out) {
    QProcess curl;
    Progress progress("curl");
    QElapsedTimer clock;
    clock.start();
    curl.start("curl", {"-s", "-f", "-o", out, url});
    while (!curl.waitForFinished(100)) {
        progress.report(QFileInfo(out).size());
    }
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const bool whole = curl.exitCode() == 0 && QFileInfo(out).size() == kSize;
    QFile::remove(out);
    return whole ? static_cast<double>(kSize) / kMiB / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QTemporaryDir dir(QDir::tempPath() + "/mirelo-download-bench-XXXXXX");
    const QString source = dir.filePath("big.bin");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kSize)) {
            std::printf("cannot make the 2 GiB source file\n");
            return 1;
        }
    }
    // The controller lives on this thread, as in the program (the worker asks it for its file).
    GetDownloadController();
    ServerThread server(source);
    server.start();
    server.waitReady();
    const QString folder = dir.filePath("downloads");
    QDir().mkpath(folder);
    std::printf("2 GiB from %s\n", qPrintable(server.url));
    for (int run = 0; run < runs; ++run) {
        // The three take turns going first, so none always meets the others' file writes.
        double curl = 0;
        double engine = 0;
        double worker = 0;
        for (int step = 0; step < 3; ++step) {
            switch ((run + step) % 3) {
                case 0:
                    curl = curlCommand(server.url, dir.filePath("curl.bin"));
                    break;
                case 1:
                    engine = rangeEngine(server.url, dir.filePath("engine.bin"));
                    break;
                default:
                    worker = curlDownload(server.url, folder);
                    break;
            }
        }
        std::printf("run %d: curl %.1f MiB/s, range engine %.1f MiB/s (%.2fx), CurlDownload "
                    "%.1f MiB/s (%.2fx)\n",
                    run + 1, curl, engine, curl > 0 ? engine / curl : 0.0, worker,
                    curl > 0 ? worker / curl : 0.0);
        std::fflush(stdout);
    }
    server.quit();
    server.wait();
    return 0;
}

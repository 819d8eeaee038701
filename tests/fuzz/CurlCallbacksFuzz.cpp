// What libcurl hands the program from an FTP, FTPS, SFTP or HTTP server, from outside: the
// bytes in pieces through the write callbacks of a download and of a folder listing, the
// transfer's progress numbers through the download's progress callback and the debug lines
// (text, headers in and out) through both debug callbacks, as libcurl calls them on the
// worker's thread; the listing's text then goes to the remote-file browser's controller as
// the worker hands it over. None may crash or read past what arrived. The first byte picks the
// listing or the download; the rest is cut into pieces at each byte 0x01. For the download the
// first sixteen bytes of the rest are also the total and the count of the progress numbers.
#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/curlbrowser.h"
#include "app/transfer/curldownload.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"

#include <curl/curl.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<QByteArray> pieces(const QByteArray& input) {
    std::vector<QByteArray> out;
    for (const QByteArray& piece : input.split('\x01')) {
        out.push_back(piece);
    }
    return out;
}

std::shared_ptr<FTPFileTransferAccount> ftpAccount() {
    auto account = std::make_shared<FTPFileTransferAccount>();
    account->accountName = QStringLiteral("Studio");
    account->url = QUrl(QStringLiteral("ftp://127.0.0.1:1/media/clip.mov"));
    return account;
}

void listing(const QByteArray& input) {
    CurlBrowser browser(ftpAccount());
    int type = 0;
    for (QByteArray piece : pieces(input)) {
        CurlBrowser::debugOut(nullptr, type++ % (CURLINFO_HEADER_OUT + 2), piece.data(),
                              static_cast<size_t>(piece.size()), &browser);
        CurlBrowser::writefunc(piece.data(), 1, static_cast<size_t>(piece.size()),
                               &browser.listing);
    }
    TransferBrowserController controller;
    controller.account = browser.account;
    controller.onFinishedCurl(QString::fromUtf8(browser.listing), false);
    controller.account.reset();
}

void download(const QByteArray& input) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* movie = playlist->NewMovie("");
    movie->name = "clip.mov";
    movie->fileTransferAccount = ftpAccount();
    const unsigned int id = movie->id;
    {
        CurlDownload worker(id);
        worker.owner = &worker;
        qint64 numbers[2] = {0, 0};
        if (input.size() >= 16) {
            std::memcpy(numbers, input.constData(), sizeof(numbers));
        }
        int type = 0;
        for (QByteArray piece : pieces(input)) {
            CurlDownload::debugOut(nullptr, type++ % (CURLINFO_HEADER_OUT + 2), piece.data(),
                                   static_cast<size_t>(piece.size()), &worker);
            if (0 == CurlDownload::writefunc(piece.data(), 1, static_cast<size_t>(piece.size()),
                                             &worker) &&
                !piece.isEmpty()) {
                break;
            }
            CurlDownload::progressCallbackDownload(&worker, numbers[0], numbers[1], 0, 0);
        }
        if (worker.outputFile) {
            const QString written = worker.outputFile->fileName();
            worker.outputFile.reset();
            QFile::remove(written);
        }
    }
    QCoreApplication::sendPostedEvents();
    ResetPlaylistControllerForTests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_curl_callbacks";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        const QString folder = QDir::homePath() + "/fuzz_downloads";
        QDir().mkpath(folder);
        GetApplicationState()->downloadFolder = folder.toStdString();
        GetDownloadController();
    }
    if (0 == size) {
        return 0;
    }
    const QByteArray input(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0) {
        listing(input);
    } else {
        download(input);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

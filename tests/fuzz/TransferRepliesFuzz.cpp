// What bucket services and file servers send back, from outside, through the program's own
// entry points: a listing of an S3 and of an OSS folder through the remote-file browser's
// controller (the pages the listing follows, then the entries read from them), and the first
// answer of a multipart download (its status, its "Content-Range" and its bytes). Every request
// is answered in the process by the fake transport (every part's request with the same
// answer); the download writes to a temporary file.
// The first byte picks the entry point; for a listing the rest is every page's body (a page
// that says it is truncated is followed: the first three follow-ups get the same body, later
// ones a last, empty page); for a download the rest is the "Content-Range" value, a newline
// and the body.
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/multipartdownload.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "tests/fuzz/servedreplies.h"

#include <QApplication>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

//! Writes what a download receives to a temporary file of its own, removed with it.
class TemporaryFileDelegate : public MultipartDownloadDelegate {
public:
    QFile* mpOpenOutputFile(unsigned int, const QByteArray&) override {
        file = std::make_unique<QTemporaryFile>();
        return file->open() ? file.get() : nullptr;
    }
    qint64 mpWriteOrdered(unsigned int, QFile* into, const char* data, qint64 n) override {
        return into->write(data, n);
    }
    void mpProgress(unsigned int, qint64, qint64) override {}
    void mpFinished(unsigned int, QFile*) override { ++ends; }
    void mpFailed(unsigned int, QFile*, int, bool, const QString&) override { ++ends; }
    bool mpAbortRequested(unsigned int) override { return false; }

    std::unique_ptr<QTemporaryFile> file;
    int ends = 0;
};

void listFolder(std::shared_ptr<FileTransferAccount> account, const QByteArray& body) {
    account->url = QUrl(QStringLiteral("https://bucket.storage.test/media/shots/"));
    fuzzing::ServingManager manager;
    manager.answer = [&body](int n, const QNetworkRequest&) {
        fuzzing::Answer answer;
        answer.body = n < 4 ? body
                            : QByteArray("<?xml version=\"1.0\"?><ListBucketResult><IsTruncated>"
                                         "false</IsTruncated></ListBucketResult>");
        return answer;
    };
    TransferBrowserController controller;
    controller.setNetworkManager(&manager);
    controller.account = std::move(account);
    controller.update();
    fuzzing::deliverUntil([&controller] { return controller.statusString != "Updating..."; },
                          100000);
    // A listing ends, whatever its pages say: the pages it follows are bounded.
    if (controller.statusString == "Updating...") {
        std::abort();
    }
    for (const RemoteFileInfo& entry : controller.files) {
        (void)entry;
    }
    controller.account.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void download(const QByteArray& input, bool partial) {
    const qsizetype newline = input.indexOf('\n');
    const QByteArray range = newline < 0 ? input : input.left(newline);
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    fuzzing::ServingManager manager;
    manager.answer = [&](int, const QNetworkRequest&) {
        fuzzing::Answer answer;
        answer.status = partial ? 206 : 200;
        answer.headers.append({"Content-Range", range});
        answer.body = body;
        return answer;
    };
    MultipartDownload::Config config;
    config.parallel = 4;
    config.chunkSize = 1024 * 1024;
    config.maxRetries = 0;
    config.backoffBaseMs = 0;
    config.singleStreamThreshold = 16;
    TemporaryFileDelegate delegate;
    {
        MultipartDownload engine(1, QUrl(QStringLiteral("https://files.test/a/clip.mov")),
                                 &manager, &delegate, config);
        engine.start();
        fuzzing::deliverUntil([&delegate] { return delegate.ends > 0; }, 64);
    }
    // A download ends at most once.
    if (delegate.ends > 1) {
        std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_transfer_replies";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    if (0 == size) {
        return 0;
    }
    const QByteArray input(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
        case 0:
            listFolder(std::make_shared<S3FileTransferAccount>(), input);
            break;
        case 1:
            listFolder(std::make_shared<AliCloudFileTransferAccount>(), input);
            break;
        case 2:
            download(input, true);
            break;
        default:
            download(input, false);
            break;
    }
    return 0;
}

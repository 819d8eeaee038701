// What bucket services and file servers send back, from outside, through the program's own
// entry points: a listing of an S3 and of an OSS folder through the remote-file browser's
// controller (the pages the listing follows, then the entries read from them), and the first
// answer of a multipart download (its status, its "Content-Range" and its bytes). Every request
// is answered in the process by the fake transport (every part's request with the same
// answer); the download writes to a temporary file. Then the answers to the S3 multipart and
// the GCS resumable uploads of a small file: the initiation's body (its "UploadId"), the
// session's address, the "Range" of a chunk's answer, a part's "ETag" and the completion's body.
// The Azure block and the B2 native uploads (single and large file) take the same answers,
// the B2 caller's questions (upload addresses, the large file's start and finish) answered as
// the program answers them; and a multipart download whose first answer is a sound one takes
// the input as the answer of each of its parts. The first byte picks the entry point; for a
// listing the rest is every page's body (a page that says it is truncated is followed: the
// first three follow-ups get the same body, later ones a last, empty page); for a download the
// rest is the "Content-Range" value, a newline and the body (for the parts after a sound first
// answer, a status line before them); for an upload, see `upload`.
#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/azureblockuploader.h"
#include "app/transfer/b2nativeuploader.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/gcsresumableuploader.h"
#include "app/transfer/multipartdownload.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/s3multipartuploader.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "tests/fuzz/InputWork.h"
#include "tests/fuzz/servedreplies.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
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
        MultipartDownload engine(1, QUrl(QStringLiteral("https://files.test/a/clip.mov")), &manager,
                                 &delegate, config);
        engine.start();
        fuzzing::deliverUntil([&delegate] { return delegate.ends > 0; }, 64);
    }
    // A download ends at most once.
    if (delegate.ends > 1) {
        std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

//! A multipart download whose first answer is sound (a part of a 4 KB file at 1 KB parts):
//! each later part is answered with the input's status (its first line), "Content-Range" (its
//! second) and body (the rest).
void downloadAfterFirstAnswer(const QByteArray& input) {
    const QList<QByteArray> lines = input.split('\n');
    fuzzing::Answer part;
    part.status = lines.value(0).trimmed().toInt();
    part.headers.append({"Content-Range", lines.value(1)});
    part.body =
        input.mid(std::min(input.size(), lines.value(0).size() + lines.value(1).size() + 2));
    fuzzing::ServingManager manager;
    manager.answer = [&part](int n, const QNetworkRequest&) {
        if (n > 0) {
            return part;
        }
        fuzzing::Answer first;
        first.status = 206;
        first.headers.append({QByteArray("Content-Range"), QByteArray("bytes 0-1023/4096")});
        first.body = QByteArray(1024, 'f');
        return first;
    };
    MultipartDownload::Config config;
    config.parallel = 3;
    config.chunkSize = 1024;
    config.maxRetries = 0;
    config.backoffBaseMs = 0;
    config.singleStreamThreshold = 16;
    TemporaryFileDelegate delegate;
    {
        MultipartDownload engine(1, QUrl(QStringLiteral("https://files.test/a/clip.mov")), &manager,
                                 &delegate, config);
        engine.start();
        fuzzing::deliverUntil([&delegate] { return delegate.ends > 0; }, 256);
    }
    if (delegate.ends > 1) {
        std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

//! A cloud back end on the fake transport in place of its own manager.
template <class Uploader>
class FakeTransportUploader : public Uploader {
public:
    explicit FakeTransportUploader(QNetworkAccessManager* manager)
        : Uploader(nullptr) {
        this->network = manager;
        // A retry would wait: none is made, the upload ends at its first refusal.
        this->setRetryScheduler([](int, QObject*, std::function<void()>) {});
        this->setMaxRetries(0);
    }
};

//! Runs `uploader` over a small file with every request answered by the input: its first line
//! the status, its second the value of the "Location", "Range", "ETag" and
//! "X-GUploader-UploadID" headers, the rest the body. An upload ends at most once.
template <class Uploader>
void upload(const QByteArray& input, const std::function<void(Uploader&)>& prepare,
            bool poolThreads = false) {
    const QList<QByteArray> lines = input.split('\n');
    fuzzing::Answer answer;
    answer.status = lines.value(0).trimmed().toInt();
    const QByteArray value = lines.value(1);
    for (const char* header : {"Location", "Range", "ETag", "X-GUploader-UploadID"}) {
        answer.headers.append({header, value});
    }
    const qsizetype bodyAt = std::min(input.size(), lines.value(0).size() + value.size() + 2);
    answer.body = input.mid(bodyAt);
    fuzzing::ServingManager manager;
    manager.answer = [&answer](int, const QNetworkRequest&) { return answer; };
    QTemporaryFile source;
    if (!source.open()) {
        return;
    }
    source.write(QByteArray(300 * 1024, 'm'));
    source.flush();
    int ends = 0;
    {
        FakeTransportUploader<Uploader> uploader(&manager);
        QObject::connect(&uploader, &CloudUploaderBase::uploadFinished, [&ends] { ++ends; });
        QObject::connect(&uploader, &CloudUploaderBase::uploadFailed,
                         [&ends](const QString&) { ++ends; });
        uploader.setFilePath(source.fileName());
        uploader.setChunkSize(256 * 1024);
        prepare(uploader);
        if (uploader.start()) {
            if (poolThreads) {
                // Its sums come from a pool thread: events are delivered as they arrive, for
                // a bounded time.
                QElapsedTimer clock;
                clock.start();
                while (ends == 0 && clock.elapsed() < 2000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
            } else {
                fuzzing::deliverUntil([&ends] { return ends > 0; }, 64);
            }
        }
    }
    if (ends > 1) {
        std::abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

//! The B2 caller's part: every question answered from the event loop as the program's B2
//! account answers it.
void answerB2(B2NativeUploader& b2, bool large) {
    b2.setForceMode(large ? B2NativeUploader::ForceMulti : B2NativeUploader::ForceSingle);
    // Its refetches of a refused address are bounded: they run at once.
    b2.setRetryScheduler([](int, QObject* context, std::function<void()> retry) {
        QTimer::singleShot(0, context, std::move(retry));
    });
    const auto later = [&b2](std::function<void()> step) {
        QMetaObject::invokeMethod(&b2, std::move(step), Qt::QueuedConnection);
    };
    QObject::connect(&b2, &B2NativeUploader::b2StartNeeded, &b2,
                     [&b2, later](const QString&, qint64, bool multi) {
                         later([&b2, multi] {
                             if (multi) {
                                 b2.resumeWithMultiStart(QStringLiteral("F-1"));
                             } else {
                                 b2.resumeWithSingleUpload(QUrl("https://b2.test/upload/1"),
                                                           QStringLiteral("T-1"),
                                                           QStringLiteral("in/clip.mov"));
                             }
                         });
                     });
    QObject::connect(&b2, &B2NativeUploader::b2PartUploadUrlNeeded, &b2,
                     [&b2, later](int part, const QString&) {
                         later([&b2, part] {
                             b2.providePartUploadUrl(part, QUrl("https://b2.test/part/1"),
                                                     QStringLiteral("T-2"));
                         });
                     });
    QObject::connect(&b2, &B2NativeUploader::b2FinishNeeded, &b2,
                     [&b2, later](const QString&, const QStringList&) {
                         later([&b2] { b2.confirmFinish(true, QString()); });
                     });
    QObject::connect(&b2, &B2NativeUploader::b2CancelNeeded, &b2,
                     [&b2, later](const QString&) { later([&b2] { b2.confirmCancel(); }); });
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
    switch (data[0] % 11) {
        case 0:
            listFolder(std::make_shared<S3FileTransferAccount>(), input);
            break;
        case 1:
            listFolder(std::make_shared<AliCloudFileTransferAccount>(), input);
            break;
        case 2:
            download(input, true);
            break;
        case 3:
            download(input, false);
            break;
        case 4:
            upload<S3MultipartUploader>(input, [](S3MultipartUploader& s3) {
                s3.setInitiationUrl(QUrl("https://bucket.s3.test/in/clip.mov?uploads"));
            });
            break;
        case 5:
            // A signed address starts with the session's initiation, whose answer names the
            // session's address.
            upload<GCSResumableUploader>(input, [](GCSResumableUploader& gcs) {
                gcs.setResumableUrl(QUrl("https://storage.test/b/clip.mov?X-Goog-Signature=ab"));
            });
            break;
        case 6:
            upload<GCSResumableUploader>(input, [](GCSResumableUploader& gcs) {
                gcs.setResumableUrl(QUrl("https://storage.test/upload?upload_id=U1"));
            });
            break;
        case 7:
            upload<AzureBlockUploader>(
                input,
                [](AzureBlockUploader& azure) {
                    azure.setResumableUrl(
                        QUrl("https://account.blob.test/media/clip.mov?sv=2023&sig=ab"));
                },
                true);
            break;
        case 8:
            upload<B2NativeUploader>(
                input, [](B2NativeUploader& b2) { answerB2(b2, false); }, true);
            break;
        case 9:
            upload<B2NativeUploader>(
                input, [](B2NativeUploader& b2) { answerB2(b2, true); }, true);
            break;
        default:
            downloadAfterFirstAnswer(input);
            break;
    }
    // An upload that ended early may leave its part's read running in Qt's thread pool: it
    // ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    return 0;
}

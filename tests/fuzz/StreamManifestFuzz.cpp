// Stream manifests from outside: any bytes through the DASH and the HLS readers, as a first
// manifest and as a variant. None of them may crash, hang or build an unbounded segment list,
// and every download that starts ends exactly once. Nothing goes to the network: the engines'
// manager answers every request in the process with the input itself (so a master playlist's
// variant is the same bytes again), and the delegate opens no output file, so no segment is
// ever asked for. The replies finish through posted events, which the target delivers itself:
// each input runs the same way whatever ran before it.
#include "app/transfer/dashdownload.h"
#include "app/transfer/hlsdownload.h"
#include "tests/fuzz/servedreplies.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class NoFileDelegate : public MultipartDownloadDelegate {
public:
    QFile* mpOpenOutputFile(unsigned int, const QByteArray&) override { return nullptr; }
    qint64 mpWriteOrdered(unsigned int, QFile*, const char*, qint64) override { return -1; }
    void mpProgress(unsigned int, qint64, qint64) override {}
    void mpFinished(unsigned int, QFile*) override { ++ends; }
    void mpFailed(unsigned int, QFile*, int, bool, const QString&) override { ++ends; }
    bool mpAbortRequested(unsigned int) override { return false; }

    int ends = 0;
};

//! Starts `engine` and delivers posted events until it has ended; a download that does not end
//! once its requests have all been answered, or that ends twice, is a fault.
void runToEnd(SegmentedDownload& engine, fuzzing::ServingManager& manager,
              NoFileDelegate& delegate) {
    engine.start();
    // Each round answers the requests of the round before; a manifest leads to at most one
    // more (the variant of a master playlist).
    for (int round = 0; round < 8 && delegate.ends == 0; ++round) {
        QCoreApplication::sendPostedEvents();
    }
    if (delegate.ends != 1 || manager.requests > 2) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_stream_manifest";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
    }
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QUrl url(QStringLiteral("https://streams.test/a/b/manifest"));
    SegmentedDownload::Config config;
    config.preferredContentType = QStringLiteral("video");
    config.allowLiveSnapshot = size % 2 == 0;
    // Every request is answered with the input itself.
    fuzzing::ServingManager manager;
    manager.answer = [&body](int, const QNetworkRequest&) {
        return fuzzing::Answer{200, {}, body};
    };
    {
        NoFileDelegate delegate;
        DashDownload dash(1, url, &manager, &delegate, config);
        runToEnd(dash, manager, delegate);
    }
    {
        NoFileDelegate delegate;
        manager.requests = 0;
        HlsDownload hls(1, url, &manager, &delegate, config);
        runToEnd(hls, manager, delegate);
    }
    {
        // The bytes as a variant, whatever a master playlist would have chosen.
        NoFileDelegate delegate;
        HlsDownload hls(1, url, &manager, &delegate, config);
        hls.onManifestBody(body, url, 1);
        if (delegate.ends != 1) {
            std::abort();
        }
    }
    // The replies the engines let go of are deleted here, not at the end of the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

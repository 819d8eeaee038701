// Stream manifests from outside: any bytes through the DASH and the HLS readers, as a first
// manifest and as a variant. None of them may crash, hang or build an unbounded segment list;
// nothing is fetched because the delegate opens no output file.
#include "app/transfer/dashdownload.h"
#include "app/transfer/hlsdownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <cstddef>
#include <cstdint>

namespace {

class NoFileDelegate : public MultipartDownloadDelegate {
public:
    QFile* mpOpenOutputFile(unsigned int, const QByteArray&) override { return nullptr; }
    qint64 mpWriteOrdered(unsigned int, QFile*, const char*, qint64) override { return -1; }
    void mpProgress(unsigned int, qint64, qint64) override {}
    void mpFinished(unsigned int, QFile*) override {}
    void mpFailed(unsigned int, QFile*, int, bool, const QString&) override {}
    bool mpAbortRequested(unsigned int) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_stream_manifest";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
    }
    static QNetworkAccessManager manager;
    NoFileDelegate delegate;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QUrl url(QStringLiteral("https://streams.test/a/b/manifest"));
    SegmentedDownload::Config config;
    config.preferredContentType = QStringLiteral("video");
    config.allowLiveSnapshot = size % 2 == 0;
    {
        DashDownload dash(1, url, &manager, &delegate, config);
        dash.onManifestBody(body, url, 0);
    }
    for (int depth = 0; depth < 2; ++depth) {
        HlsDownload hls(1, url, &manager, &delegate, config);
        hls.onManifestBody(body, url, depth);
    }
    return 0;
}

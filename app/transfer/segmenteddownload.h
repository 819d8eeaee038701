#pragma once

#include "app/transfer/ordereddownload.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

//! The base of the manifest-driven download engines (DASH, HLS). It fetches manifests, lets the
//! subclass turn them into an ordered list of segment requests, downloads the segments several
//! at a time with retries and hands each complete segment to its delegate in list order, so the
//! output file is the concatenation of all segments. Only http and https segments are accepted,
//! a manifest that came over https may name no http target, and a manifest may describe at
//! most `kMaxSegments` segments.
class SegmentedDownload : public OrderedDownload {
    Q_OBJECT

public:
    static constexpr int kMaxSegments = 100000;

    struct Config {
        int concurrency = 6;
        int maxRetries = 4;
        qint64 backoffBaseMs = 500;
        bool allowHttp2 = false;
        int window = 0;
        qint64 maxBandwidth = 0;
        bool allowLiveSnapshot = false;
        QString baseUrl;
        QString preferredContentType;
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
    };

    struct SegmentRequest {
        QUrl url;
        bool hasRange = false;
        qint64 rangeStart = 0;
        qint64 rangeLength = 0;
        bool isInit = false;
    };

    struct Segment {
        SegmentRequest asked;
        QByteArray buffer;
        qint64 bytesReceived = 0;
        int retries = 0;
        bool done = false;
        bool lengthNoted = false;
        QNetworkReply* reply = nullptr;
        qint64 startedAtMs = -1;
    };

    SegmentedDownload(unsigned int movieId, const QUrl& url, QNetworkAccessManager* manager,
                      MultipartDownloadDelegate* delegate, Config config,
                      QObject* parent = nullptr);
    ~SegmentedDownload() override;

    void start() override;

    const Config& config() const { return _config; }
    const QUrl& url() const { return _url; }
    const std::vector<Segment>& segments() const { return _segments; }
    int segmentCount() const { return static_cast<int>(_segments.size()); }

    //! The URL a manifest reference names (absolute as written, under `baseUrl`, or against
    //! `base`).
    QUrl resolveUrl(const QString& reference, const QUrl& base) const;
    //! Appends one segment in output order. False (and nothing added) when its URL is not an
    //! allowed target or the list is full; `refusal` then says why.
    bool addSegment(const SegmentRequest& asked);
    //! Whether `count` more segments still fit; false sets `refusal`.
    bool roomFor(qint64 count);
    //! Why the last `addSegment`, `roomFor` or `allowedTarget` said no.
    const QString& refusal() const { return _refusal; }
    //! Whether a manifest may lead to `target`: http or https, and not http once a manifest
    //! came over https. False sets `refusal`.
    bool allowedTarget(const QUrl& target);

    //! The estimate of the total bytes passed with progress reports (-1 unknown).
    qint64 estimatedTotal() const;

protected:
    virtual void beginFetch() = 0;
    virtual void onManifestBody(const QByteArray& body, const QUrl& manifestUrl, int depth) = 0;

    void fetchManifest(const QUrl& url, int depth);
    void beginSegments();

    qint64 progressTotal() const override { return estimatedTotal(); }
    void abortReplies() override;
    void markReplies(int code) override;
    void logSummary(bool ok, const QString& reason) const override;

private:
    void _applyHeaders(QNetworkRequest& request) const;
    void _onManifestReply(QNetworkReply* reply, const QUrl& requestedUrl, int depth);
    void _pumpSegments();
    void _startSegment(int i);
    void _handleReadyRead(int i);
    void _noteContentLength(Segment& segment, QNetworkReply* reply);
    void _handleFinished(int i);
    void _retryOrFail(int i, const QString& reason);
    void _drain();
    void _checkComplete();

    Config _config;
    QByteArray _contentDisposition;
    std::vector<Segment> _segments;
    QNetworkReply* _manifestReply = nullptr; //!< the manifest request in flight, if any
    qint64 _completedBytes = 0;
    qint64 _knownLengthSum = 0;
    int _knownLengthCount = 0;
    bool _secureManifest = false; //!< some manifest of this download came over https
    QString _refusal;
};

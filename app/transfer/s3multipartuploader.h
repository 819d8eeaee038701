#pragma once

#include "app/transfer/clouduploaderbase.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Uploads one file to S3-compatible storage through presigned URLs that the caller supplies: one
// PUT, parts over a map of part URLs and a completion URL, or parts after opening the upload
// through an initiation URL (then s3UploadIdReady asks the caller for the part URLs).
class S3MultipartUploader : public CloudUploaderBase {
    Q_OBJECT
public:
    struct Part {
        int partNumber = 0;
        qint64 offset = 0;
        qint64 size = 0;
        QUrl url;
        QString etag;
        int attempts = 0;
    };

    static constexpr qint64 kMinPartSize = 5 * 1024 * 1024;

    explicit S3MultipartUploader(QObject* parent);
    ~S3MultipartUploader() override;

    void setResumableUrl(const QUrl& url) override;
    void setFilePath(const QString& path) override;
    void setChunkSize(qint64 bytes) override;
    void setMaxRetries(int retries) override;
    bool start() override;
    void cancel() override;
    qint64 totalBytes() const override { return bytesTotal; }
    int totalChunks() const override;

    void setConcurrency(int count);
    void setInitiationUrl(const QUrl& url);
    void setMultipartUrls(const QMap<int, QUrl>& partUrls, const QUrl& completionUrl);
    void s3ResumeWithPartUrls(const QMap<int, QUrl>& partUrls, const QUrl& completionUrl);

    qint64 chunkSizeSetting() const { return chunkSize; }
    int concurrencySetting() const { return concurrency; }
    int maxRetriesSetting() const { return maxRetries; }
    //! Retry delays run through this scheduler (tests run them at once).
    //! A part or completion request that moves no data for this long fails into the retry path.
    void setTransferTimeout(int ms) { transferTimeoutMs = ms; }

    //! The parts of a file of total bytes over n part URLs, numbered 1..n (URLs left empty).
    static QList<Part> layoutParts(qint64 total, int n);
    //! The number of the first part S3 would refuse (empty, or under 5 MiB and not the last), or 0.
    static int refusedPart(const QList<Part>& parts);
    //! The CompleteMultipartUpload document for the parts, in their order.
    static QByteArray completionDocument(const QList<Part>& parts);
    //! An S3 error body with its signing details and credentials blanked, for the log.
    static QString scrubErrorBody(const QString& body);

signals:
    void s3UploadIdReady(const QString& uploadId, qint64 fileSize);

private:
    bool buildPartList(QString* refusal);
    void dispatchParts();
    void uploadPart(int index);
    void onPartFinished(QNetworkReply* reply, int index);
    void scheduleRetry(int index, int delayMs);
    void completeUpload();
    void initiateMultipartUpload();
    void onInitiateReply(QNetworkReply* reply);
    //! One request fewer in flight; true (and the upload ended) when it was cancelled.
    bool settledCancelled();
    void uploadSinglePart();
    void onSinglePartFinished(QNetworkReply* reply);
    void fail(const QString& message);

    QUrl presignedUrl;
    QString filePath;
    qint64 chunkSize = 16 * 1024 * 1024;
    int concurrency = 4;
    int maxRetries = 5;
    QMap<int, QUrl> partUrls;
    QUrl completionUrl;
    QUrl initiationUrl;
    bool multipartMode = false;
    bool initiationMode = false;
    bool awaitingPartUrls = false;
    QFile* file = nullptr;
    QList<Part> parts;
    int nextPartIndex = 0;
    int activeRequests = 0;
    QHash<int, qint64> partBytesSent;
    qint64 bytesTotal = 0;
    bool completing = false; // the completion request is out; a cancel no longer stops it
    int transferTimeoutMs = 120000;
};

#pragma once

#include "app/transfer/clouduploaderbase.h"

#include <QMutex>
#include <QNetworkRequest>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Uploads one file through a GCS resumable-upload session, one request at a time: the session is
// opened from a signed URL when given one, the service's persisted offset is asked for, and the
// file follows in chunks of a multiple of 256 KiB, each PUT with its "Content-Range".
class GCSResumableUploader : public CloudUploaderBase {
    Q_OBJECT
public:
    static constexpr qint64 kQuantum = 262144;

    explicit GCSResumableUploader(QObject* parent);
    ~GCSResumableUploader() override;

    void setResumableUrl(const QUrl& url) override { resumableUrl = url; }
    void setFilePath(const QString& path) override { filePath = path; }
    void setChunkSize(qint64 bytes) override;
    void setMaxRetries(int retries) override { maxRetries = retries < 0 ? 0 : retries; }
    bool start() override;
    void cancel() override;
    qint64 totalBytes() const override { return fileSize; }
    int totalChunks() const override { return chunkCount; }

    void resumeFrom(qint64 offset);
    qint64 chunkSizeSetting() const { return chunkSize; }
    //! A chunk or query request that moves no data for this long fails into the retry path.
    void setTransferTimeout(int ms) { transferTimeoutMs = ms; }

    static qint64 alignChunkSize(qint64 bytes);
    static bool isSignedUrl(const QUrl& url);

private:
    qint64 computeTotalChunks() const;
    void initiateSession();
    void onInitiateReply(QNetworkReply* reply);
    void queryResumeOffset();
    void onQueryReply(QNetworkReply* reply);
    void sendNextChunk();
    void onChunkReply(QNetworkReply* reply, qint64 first);
    void retryAfterWait(int status, const QString& error);
    void fail(const QString& message);
    void finish();
    bool endIfCancelled();
    QNetworkReply* send(const QByteArray& verb, QNetworkRequest request, QIODevice* body);

    QUrl resumableUrl;
    QString filePath;
    qint64 chunkSize = 32 * 1024 * 1024;
    int maxRetries = 3;
    qint64 resumeOffset = 0;
    bool queryBeforeStart = true;
    QFile* file = nullptr;
    qint64 fileSize = 0;
    qint64 nextOffset = 0;
    int chunkCount = 0;
    int retryCount = 0;
    bool waiting = false; // a retry wait, with nothing in flight
    int transferTimeoutMs = 120000;
};

#pragma once

#include "app/transfer/clouduploaderbase.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Uploads one file as an Azure block blob through a SAS URL: numbered blocks sent with Put Block,
// several at once and each retried on its own, then committed in order with Put Block List.
class AzureBlockUploader : public CloudUploaderBase {
    Q_OBJECT
public:
    struct Block {
        int index = 0;
        QString id;
        qint64 offset = 0;
        qint64 size = 0;
        int retries = 0;
        QByteArray md5; //!< Base64 MD5 of the block's bytes, once hashed; kept for retries
    };

    static constexpr qint64 kMiB = 1024 * 1024;
    static constexpr qint64 kMaxBlock = 4000 * kMiB;
    static constexpr qint64 kMaxBlocks = 50000;

    explicit AzureBlockUploader(QObject* parent);
    ~AzureBlockUploader() override;

    void setResumableUrl(const QUrl& url) override { sasUrl = url; }
    void setFilePath(const QString& path) override { filePath = path; }
    void setChunkSize(qint64 bytes) override { blockSize = qBound(kMiB, bytes, kMaxBlock); }
    void setMaxRetries(int retries) override { maxRetries = retries < 0 ? 0 : retries; }
    bool start() override;
    void cancel() override;
    qint64 totalBytes() const override;
    int totalChunks() const override { return int(blocks.size()); }

    void setConcurrency(int n) { concurrency = n <= 0 ? 1 : qMin(n, 8); }
    void setContentType(const QString& type) { contentType = type; }
    //! A block request that moves no data for this long fails into the retry path.
    void setTransferTimeout(int ms) { transferTimeoutMs = ms; }
    qint64 blockSizeSetting() const { return blockSize; }
    int concurrencySetting() const { return concurrency; }

    static QString makeBlockId(int index);
    //! The block length for a file of size bytes at the configured length, grown to stay within
    //! the service's 50,000 blocks.
    static qint64 adjustedBlockSize(qint64 size, qint64 configured);
    QUrl blockUrl(const QString& id) const;
    QUrl commitUrl() const;

private:
    void buildBlockList();
    void dispatchBlocks();
    void uploadBlock(int index);
    void sendBlock(int index);
    void onBlockReply(QNetworkReply* reply, int index);
    void scheduleRetry(int index, int delayMs);
    void commitBlockList();
    void fail(const QString& message);
    void completeCancelIfIdle();
    //! A block stopped by a cancellation or failure leaves the flight; true when it did.
    bool settledIfStopped();

    QUrl sasUrl;
    QString filePath;
    qint64 blockSize = 16 * kMiB;
    int concurrency = 4;
    int maxRetries = 3;
    QString contentType = QStringLiteral("application/octet-stream");
    QFile* file = nullptr;
    QList<Block> blocks;
    int nextIndex = 0;
    int inFlight = 0;
    int waiting = 0; // blocks out a retry wait
    bool committing = false;
    QHash<int, qint64> sentPerBlock;
    int transferTimeoutMs = 120000;
};

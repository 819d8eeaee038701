#pragma once

#include "app/transfer/clouduploaderbase.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Uploads one file through the B2 native upload API, as one POST or as a large file of parts.
// It holds no account credentials: upload URLs, tokens, starting, finishing and cancelling a
// large file are asked of the caller through the four *Needed signals and answered through the
// matching public methods. SHA-1 sums are computed on a pool thread.
class B2NativeUploader : public CloudUploaderBase {
    Q_OBJECT
public:
    enum Mode { Auto = 0, ForceSingle = 1, ForceMulti = 2 };
    enum PartState {
        Pending = 0,
        Hashing = 1,
        AwaitingUrl = 2,
        Uploading = 3,
        Done = 4,
        Stopped = 5
    };
    struct Part {
        int partNumber = 0;
        qint64 offset = 0;
        qint64 size = 0;
        QString sha1;
        QUrl uploadUrl;
        QString token;
        int retries = 0;
        int refetches = 0;
        PartState state = Pending;
    };

    static constexpr qint64 kMiB = 1024 * 1024;
    static constexpr qint64 kMinPart = 5 * kMiB;
    static constexpr qint64 kMaxPart = 5 * 1024 * kMiB;
    static constexpr int kMaxRefetches = 10;

    explicit B2NativeUploader(QObject* parent);
    ~B2NativeUploader() override;

    void setResumableUrl(const QUrl&) override {}
    void setFilePath(const QString& path) override { filePath = path; }
    void setChunkSize(qint64 bytes) override { partSize = qBound(kMinPart, bytes, kMaxPart); }
    void setMaxRetries(int retries) override { maxRetries = retries < 0 ? 0 : retries; }
    bool start() override;
    void cancel() override;
    qint64 totalBytes() const override { return bytesTotal; }
    int totalChunks() const override { return multi ? int(parts.size()) : 1; }

    void setConcurrency(int count) { concurrency = count < 1 ? 1 : count; }
    void setContentType(const QString& type) { contentType = type; }
    void setForceMode(Mode mode) { forceMode = mode; }
    //! A POST that moves no data for this long fails into the retry path.
    void setTransferTimeout(int ms) { transferTimeoutMs = ms; }
    qint64 partSizeSetting() const { return partSize; }
    const QList<Part>& partList() const { return parts; }
    //! How many SHA-1 sums were computed (whole file or part) since construction.
    int hashesComputed() const { return hashCount; }

    void resumeWithSingleUpload(const QUrl& uploadUrl, const QString& token,
                                const QString& fileName);
    void resumeWithMultiStart(const QString& uploadFileId);
    void providePartUploadUrl(int partNumber, const QUrl& uploadUrl, const QString& token);
    void confirmFinish(bool ok, const QString& message);
    void confirmCancel();
    void reportBackendError(const QString& message);

    static QString sha1Hex(const QString& path, qint64 offset, qint64 length);
    static QByteArray encodeFileName(const QString& name);
    //! The parts of a large file of total bytes at the given part size, the size grown so that
    //! the file stays under 10,000 parts.
    static QList<Part> layoutParts(qint64 total, qint64* partSize);

signals:
    void b2StartNeeded(const QString& filePath, qint64 fileSize, bool multi);
    void b2PartUploadUrlNeeded(int partNumber, const QString& uploadFileId);
    void b2FinishNeeded(const QString& uploadFileId, const QStringList& sha1List);
    void b2CancelNeeded(const QString& uploadFileId);

private:
    void hashOnPool(qint64 offset, qint64 length, std::function<void(const QString&)> done);
    void beginSingleUpload();
    void uploadSingle();
    void onSingleFinished(QNetworkReply* reply);
    void askSingleStart();
    void dispatchParts();
    void startPart(int index);
    void uploadPart(int index);
    void onPartFinished(QNetworkReply* reply, int index);
    void stopPart(int index, const char* line);
    void requestFinish();
    void askCancel(const char* line);
    void finishCancellation();
    //! True when the upload has ended, or was cancelled and ends now.
    bool endedOrCancelled();
    void fail(const QString& message);
    bool stopped() const;
    QNetworkReply* post(QNetworkRequest request, qint64 offset, qint64 length, QString* error);

    QString filePath;
    qint64 partSize = 16 * kMiB;
    int concurrency = 4;
    int maxRetries = 5;
    QString contentType = QStringLiteral("b2/x-auto");
    Mode forceMode = Auto;

    qint64 bytesTotal = 0;
    bool multi = false;
    QUrl uploadUrl;
    QString authToken;
    QString fileName;
    QString fileSha1;
    bool awaitingSingleStart = false;
    int singleRetries = 0;
    int singleRefetches = 0;
    bool singleWaiting = false; // a single-file retry or refetch wait, nothing in flight
    QString uploadFileId;
    bool awaitingMultiStart = false;
    bool awaitingFinish = false;
    bool awaitingCancel = false;
    QList<Part> parts;
    int nextPartIndex = 0;
    int activeParts = 0;
    QHash<int, qint64> partBytesSent;
    QList<int> waitingParts; // parts out a retry wait
    int hashCount = 0;
    int transferTimeoutMs = 120000;
};

#pragma once

#include "app/transfer/clouduploaderbase.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class B2NativeUploader;
class QTimer;

// The process-wide queue of cloud upload jobs. The caller sets the next job's URLs and tuning,
// calls start, and answers the back end's requests relayed through the queue's signals. One job
// runs at a time; whenever a job ends, whatever the outcome, the next one starts on the next turn
// of the event loop. Every job ends with exactly one of uploadFinished, uploadFailed or
// uploadCancelled, carrying its own userData.
class MultipartUploader : public QObject {
    Q_OBJECT
public:
    struct UploadJob {
        QString filePath;
        QString method;
        void* userData = nullptr;
        QUrl url;
        QUrl initiationUrl;
        bool hasInitiationUrl = false;
        QMap<int, QUrl> partUrls;
        QUrl completionUrl;
        bool hasMultipartUrls = false;
        qint64 chunkSize = -1;
        int concurrency = -1;
    };

    using UploaderFactory =
        std::function<CloudUploaderBase*(const QString& method, QObject* parent)>;
    using Clock = std::function<qint64()>; // monotonic milliseconds

    static std::shared_ptr<MultipartUploader> instance;

    explicit MultipartUploader(QObject* parent = nullptr);
    ~MultipartUploader() override;

    void setUrl(const QUrl& url);
    void setInitiationUrl(const QUrl& url);
    void setMultipartUrls(const QMap<int, QUrl>& partUrls, const QUrl& completionUrl);
    void setChunkSize(qint64 bytes);
    void setConcurrency(int count);

    bool start(const QString& filePath, const QString& method, void* userData);
    void cancel();
    void clearQueue();
    bool isRunning() const;
    int queuedJobCount() const { return int(queue.size()); }

    //! A job whose back end waits on the caller (part URLs, a handshake answer) fails after this
    //! long without an answer, so the queue moves on. Default ten minutes.
    void setCallerTimeout(int ms) { callerTimeoutMs = ms; }
    //! Replaces the back ends the queue makes (tests); an empty function restores the real ones.
    void setUploaderFactory(UploaderFactory factory) { uploaderFactory = std::move(factory); }
    //! Replaces the progress clock (tests).
    void setClock(Clock clock);

    void s3ResumeWithPartUrls(const QMap<int, QUrl>& partUrls, const QUrl& completionUrl);
    void b2ResumeWithMultiStart(const QString& fileId);
    void b2ResumeWithSingleUpload(const QUrl& uploadUrl, const QString& token, const QString& name);
    void b2ProvidePartUploadUrl(int partNumber, const QUrl& uploadUrl, const QString& token);
    void b2ConfirmFinish(bool ok, const QString& message);
    void b2ConfirmCancel();
    void b2ReportBackendError(const QString& message);

    static QString formatBytes(qint64 bytes);
    static QString formatSpeed(qint64 bytes, qint64 ms);

signals:
    void uploadStarted(const QString& filePath, const QString& method, void* userData);
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal, void* userData);
    void uploadFinished(void* userData);
    void uploadFailed(const QString& errorMessage, void* userData);
    void uploadCancelled(void* userData);
    void s3UploadIdReady(const QString& uploadId, qint64 fileSize, void* userData);
    void b2StartNeeded(const QString& filePath, qint64 fileSize, bool multi, void* userData);
    void b2PartUploadUrlNeeded(int partNumber, const QString& uploadFileId, void* userData);
    void b2FinishNeeded(const QString& uploadFileId, const QStringList& sha1List, void* userData);
    void b2CancelNeeded(const QString& uploadFileId, void* userData);

private slots:
    void onProgress(qint64 bytesSent, qint64 bytesTotal);
    void onChunkCompleted(int chunkNumber, int totalChunks);
    void onFinished();
    void onFailed(const QString& errorMessage);
    void onCancelled();
    void onS3UploadIdReady(const QString& uploadId, qint64 fileSize);

private:
    void resetPending();
    void startNextJob();
    void scheduleNextJob();
    CloudUploaderBase* createUploader(const QString& method);
    void teardownCurrent();
    qint64 elapsedMs() const;
    void waitForCaller();
    void callerAnswered();
    void onCallerTimeout();
    B2NativeUploader* currentB2(const char* relay);

    UploadJob pending;
    QList<UploadJob> queue;
    UploadJob currentJob;
    CloudUploaderBase* currentUploader = nullptr;
    Clock clock;
    qint64 jobStartMs = 0;
    qint64 lastProgressBytes = 0;
    qint64 lastProgressMs = 0;
    UploaderFactory uploaderFactory;
    int callerTimeoutMs = 10 * 60 * 1000;
    QTimer* callerTimer;
};

std::shared_ptr<MultipartUploader> GetMultipartUploader();

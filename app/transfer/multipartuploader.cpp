/*
 * Runs cloud uploads one after another. The setters fill a pending job, start() copies it into the
 * queue, and startNextJob() takes the front job, builds its back end and wires the back end's
 * signals to this object. Signals that need something from the caller arm a timer, and the relay
 * methods that bring the answer stop it. The ending slots read their figures from the back end,
 * tear it down, emit the caller's signal and then schedule the next job. A null currentUploader
 * marks the queue as free. Nothing here is locked, so calls belong on the object's own thread.
 */
#include "app/transfer/multipartuploader.h"

#include "app/transfer/azureblockuploader.h"
#include "app/transfer/b2nativeuploader.h"
#include "app/transfer/gcsresumableuploader.h"
#include "app/transfer/multipartlog.h"
#include "app/transfer/s3multipartuploader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

std::shared_ptr<MultipartUploader> MultipartUploader::instance;

// Makes the shared queue on first use. The static pointer keeps its own reference, so the queue
// lives on when callers drop theirs.
std::shared_ptr<MultipartUploader> GetMultipartUploader() {
    if (!MultipartUploader::instance)
        MultipartUploader::instance = std::make_shared<MultipartUploader>();
    return MultipartUploader::instance;
}

namespace {

const QString kRule(61, QLatin1Char('='));

// Strips the directories for log lines: "/a/b/film.mkv" becomes "film.mkv".
QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

// The timer fires once per wait, because its slot ends the job. setClock({}) installs the built-in
// clock here, so elapsedMs() has something to call from the start.
MultipartUploader::MultipartUploader(QObject* parent)
    : QObject(parent)
    , callerTimer(new QTimer(this)) {
    callerTimer->setSingleShot(true);
    connect(callerTimer, &QTimer::timeout, this, &MultipartUploader::onCallerTimeout);
    setClock({});
}

MultipartUploader::~MultipartUploader() = default;

// An empty function brings back the built-in clock. Swap clocks between jobs: jobStartMs holds a
// reading of the clock that was in place when the job started.
void MultipartUploader::setClock(Clock c) {
    if (c) {
        clock = std::move(c);
        return;
    }
    // The lambda shares ownership of the timer, so it lives as long as the clock does and copies
    // of the function count from the same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock = [timer] { return timer->elapsed(); };
}

qint64 MultipartUploader::elapsedMs() const {
    return clock() - jobStartMs;
}

// Back to the defaults, so one job's URLs and tuning do not carry over to the next.
void MultipartUploader::resetPending() {
    pending = UploadJob();
}

void MultipartUploader::setUrl(const QUrl& url) {
    pending.url = url;
}

// The flag, not the URL, records that the caller made this choice; startNextJob() tests only the
// flag.
void MultipartUploader::setInitiationUrl(const QUrl& url) {
    pending.initiationUrl = url;
    pending.hasInitiationUrl = true;
}

// Part URLs and completion URL travel under one flag, and startNextJob() hands them on only to an
// S3 back end.
void MultipartUploader::setMultipartUrls(const QMap<int, QUrl>& partUrls,
                                         const QUrl& completionUrl) {
    pending.partUrls = partUrls;
    pending.completionUrl = completionUrl;
    pending.hasMultipartUrls = true;
}

// Zero or less leaves the back end's own setting alone, since startNextJob() passes on only values
// above zero. The concurrency follows the same rule.
void MultipartUploader::setChunkSize(qint64 bytes) {
    pending.chunkSize = bytes;
}

void MultipartUploader::setConcurrency(int count) {
    pending.concurrency = count;
}

// The method name is matched without regard to case, so "s3" queues an "S3" job. False means
// nothing was queued and no signal follows; true means only that the job was queued, and later
// trouble arrives through uploadFailed. On a free queue the job starts inside this call, so its
// first signals can be emitted before start() returns.
bool MultipartUploader::start(const QString& filePath, const QString& method, void* userData) {
    const QString upper = method.toUpper();
    if (upper != QLatin1String("S3") && upper != QLatin1String("GCS") &&
        upper != QLatin1String("AZURE") && upper != QLatin1String("B2")) {
        MultipartLog::Stream() << "[MultipartUploader] Unknown method:" << method
                               << "- expected S3, GCS, AZURE, or B2";
        // The rejected job's settings go too, or the next start() would inherit them.
        resetPending();
        return false;
    }
    UploadJob job = pending;
    job.filePath = filePath;
    job.method = upper;
    job.userData = userData;
    // Cleared before startNextJob(), whose signals can reach slots that already fill in the next
    // job.
    resetPending();
    queue.append(job);
    MultipartLog::Stream() << "[MultipartUploader] Job queued:" << fileNameOf(filePath) << "("
                           << upper << ") - queue depth now" << queue.size()
                           << ", running:" << isRunning();
    // With a job in progress, its ending slot schedules the next one. A slot of an ending signal
    // may also call start(): the back end is gone by then, so the oldest queued job starts right
    // here.
    if (!currentUploader)
        startNextJob();
    return true;
}

// The detour through the event loop lets the ended back end's call stack unwind first, and keeps a
// row of jobs that fail at once from nesting one startNextJob() call in another. The timer is
// bound to this object, so it does nothing once the queue is destroyed.
void MultipartUploader::scheduleNextJob() {
    QTimer::singleShot(0, this, &MultipartUploader::startNextJob);
}

void MultipartUploader::startNextJob() {
    // A scheduled call can come too late: if a slot has called start() in the meantime, a job is
    // already current and this call has nothing to do. The running job's own ending schedules
    // another.
    if (currentUploader || queue.isEmpty())
        return;
    currentJob = queue.takeFirst();
    // A reference, not a copy: resetting currentJob empties `job` as well.
    const UploadJob& job = currentJob;
    const bool hasUrl = job.url.isValid() && !job.url.isEmpty();
    // B2 is exempt because its upload URLs are asked of the caller while the upload runs. For the
    // other methods one of the three kinds of URL is enough to pass.
    if (job.method != QLatin1String("B2") && !job.hasMultipartUrls && !job.hasInitiationUrl &&
        !hasUrl) {
        const QString message = QStringLiteral("No URL set for queued job");
        MultipartLog::Stream() << "[MultipartUploader]" << message << "-"
                               << fileNameOf(job.filePath);
        // Copied out first, as the reset below would turn it into null before the signal is
        // emitted.
        void* userData = job.userData;
        currentJob = UploadJob();
        emit uploadFailed(message, userData);
        scheduleNextJob();
        return;
    }
    CloudUploaderBase* uploader = createUploader(job.method);
    if (!uploader) {
        const QString message =
            QStringLiteral("Failed to create uploader for method: %1").arg(job.method);
        MultipartLog::Stream() << "[MultipartUploader]" << message;
        void* userData = job.userData;
        currentJob = UploadJob();
        emit uploadFailed(message, userData);
        scheduleNextJob();
        return;
    }
    // Set before uploadStarted is emitted, so a start() called from one of its slots queues its
    // job instead of starting a second one beside this.
    currentUploader = uploader;
    // The casts give null for a back end of another class, including one from a test factory, and
    // the options specific to a class are then skipped.
    auto* s3 = qobject_cast<S3MultipartUploader*>(uploader);
    auto* b2 = qobject_cast<B2NativeUploader*>(uploader);
    if (job.chunkSize > 0)
        uploader->setChunkSize(job.chunkSize);
    if (job.concurrency > 0 && s3)
        s3->setConcurrency(job.concurrency);
    if (job.concurrency > 0 && b2)
        b2->setConcurrency(job.concurrency);
    if (auto* azure = qobject_cast<AzureBlockUploader*>(uploader); azure && job.concurrency > 0)
        azure->setConcurrency(job.concurrency);
    if (s3) {
        if (job.hasInitiationUrl)
            s3->setInitiationUrl(job.initiationUrl);
        if (job.hasMultipartUrls)
            s3->setMultipartUrls(job.partUrls, job.completionUrl);
    } else if (job.hasInitiationUrl || job.hasMultipartUrls) {
        // Not fatal: the job goes on with whatever else was set, and the log tells why these URLs
        // were ignored.
        MultipartLog::Stream() << "[MultipartUploader] setMultipartUrls/setInitiationUrl"
                               << "have no effect for" << job.method;
    }
    if (hasUrl)
        uploader->setResumableUrl(job.url);
    uploader->setFilePath(job.filePath);

    connect(uploader, &CloudUploaderBase::uploadProgress, this, &MultipartUploader::onProgress);
    connect(uploader, &CloudUploaderBase::chunkCompleted, this,
            &MultipartUploader::onChunkCompleted);
    connect(uploader, &CloudUploaderBase::uploadFinished, this, &MultipartUploader::onFinished);
    connect(uploader, &CloudUploaderBase::uploadFailed, this, &MultipartUploader::onFailed);
    connect(uploader, &CloudUploaderBase::uploadCancelled, this, &MultipartUploader::onCancelled);
    if (s3)
        connect(s3, &S3MultipartUploader::s3UploadIdReady, this,
                &MultipartUploader::onS3UploadIdReady);
    if (b2) {
        connect(b2, &B2NativeUploader::b2StartNeeded, this,
                [this](const QString& path, qint64 size, bool multi) {
                    MultipartLog::Stream() << "[MultipartUploader] B2 b2StartNeeded"
                                           << "| multi:" << multi << "| size:" << formatBytes(size);
                    // The timer is armed before the signal because a slot may answer at once. The
                    // answer stops the timer; if it were armed after the signal, it would go on
                    // running and fail a job that had its answer. The other relays keep the same
                    // order.
                    waitForCaller();
                    emit b2StartNeeded(path, size, multi, currentJob.userData);
                });
        connect(b2, &B2NativeUploader::b2PartUploadUrlNeeded, this,
                [this](int part, const QString& id) {
                    waitForCaller();
                    emit b2PartUploadUrlNeeded(part, id, currentJob.userData);
                });
        connect(b2, &B2NativeUploader::b2FinishNeeded, this,
                [this](const QString& id, const QStringList& sha1s) {
                    MultipartLog::Stream() << "[MultipartUploader] B2 b2FinishNeeded"
                                           << "| parts:" << sha1s.size();
                    waitForCaller();
                    emit b2FinishNeeded(id, sha1s, currentJob.userData);
                });
        connect(b2, &B2NativeUploader::b2CancelNeeded, this, [this](const QString& id) {
            MultipartLog::Stream() << "[MultipartUploader] B2 b2CancelNeeded";
            waitForCaller();
            emit b2CancelNeeded(id, currentJob.userData);
        });
    }

    // The log gets a copy without the query, which is where presigned URLs carry their signature.
    // The job's own URL stays whole.
    QUrl shown = job.url;
    shown.setQuery(QString());
    MultipartLog::log(kRule);
    MultipartLog::log(QStringLiteral("[MultipartUploader] Starting upload"));
    MultipartLog::Stream() << "  Method   :" << job.method;
    MultipartLog::Stream() << "  File     :" << fileNameOf(job.filePath);
    MultipartLog::Stream() << "  Size     :" << formatBytes(QFileInfo(job.filePath).size());
    if (job.method == QLatin1String("B2"))
        MultipartLog::Stream() << "  URL      :"
                               << QStringLiteral("(B2 - fetched per-part from backend)");
    else
        MultipartLog::Stream() << "  URL      :" << shown.toString();
    MultipartLog::Stream() << "  Queued   :" << queue.size() << "more after this";
    MultipartLog::log(kRule);

    // The progress baseline restarts with the job: lastProgressMs counts from jobStartMs, so zero
    // stands for the start of this upload.
    lastProgressBytes = 0;
    lastProgressMs = 0;
    jobStartMs = clock();
    emit uploadStarted(job.filePath, job.method, job.userData);
    if (currentUploader != uploader)
        return; // a slot of uploadStarted ended the job already
    if (!uploader->start()) {
        MultipartLog::Stream() << "[MultipartUploader] Uploader failed to start";
        // Saved before teardownCurrent() clears the job it belongs to.
        void* userData = currentJob.userData;
        teardownCurrent();
        emit uploadFailed(QStringLiteral("Uploader failed to start"), userData);
        scheduleNextJob();
    }
}

// A factory, when set, replaces the choice for all methods. The back ends made here are children
// of the queue, so they go with it if it is destroyed in mid-upload; otherwise teardownCurrent()
// disposes of them.
CloudUploaderBase* MultipartUploader::createUploader(const QString& method) {
    if (uploaderFactory)
        return uploaderFactory(method, this);
    if (method == QLatin1String("S3"))
        return new S3MultipartUploader(this);
    if (method == QLatin1String("GCS"))
        return new GCSResumableUploader(this);
    if (method == QLatin1String("B2"))
        return new B2NativeUploader(this);
    if (method == QLatin1String("AZURE"))
        return new AzureBlockUploader(this);
    return nullptr;
}

// Lets go of the back end and the job. Disconnecting keeps late signals from being taken for those
// of the next job, and deletion is deferred because this usually runs inside a signal of the very
// object being deleted. Callers must copy userData and read any figures beforehand.
void MultipartUploader::teardownCurrent() {
    callerTimer->stop();
    if (currentUploader) {
        disconnect(currentUploader, nullptr, this, nullptr);
        currentUploader->deleteLater();
        currentUploader = nullptr;
    }
    currentJob = UploadJob();
}

// Can be false while jobs are queued, for instance between the end of one job and the start of the
// next.
bool MultipartUploader::isRunning() const {
    return currentUploader && currentUploader->isRunning();
}

// Passes on a report only when a second has gone by since the last one passed on, or when all
// bytes are sent. With reports at 400, 900 and 1300 ms the first two are dropped; the third goes
// out, and the next has to wait until 2300 ms unless it completes the upload. The speed covers
// just the stretch since the last report passed on, not the whole job.
void MultipartUploader::onProgress(qint64 bytesSent, qint64 bytesTotal) {
    const qint64 now = elapsedMs();
    const qint64 interval = now - lastProgressMs;
    if (interval < 1000 && bytesSent < bytesTotal)
        return;
    // An empty file has a total of 0 and shows 0.0 % instead of dividing by zero.
    const double percent = bytesTotal >= 1 ? double(bytesSent) / double(bytesTotal) * 100.0 : 0.0;
    MultipartLog::log(
        QStringLiteral("[MultipartUploader] ") +
        QString::asprintf(
            " Progress: %s / %s  (%.1f%%)  %s", formatBytes(bytesSent).toLocal8Bit().constData(),
            formatBytes(bytesTotal).toLocal8Bit().constData(), percent,
            formatSpeed(bytesSent - lastProgressBytes, interval).toLocal8Bit().constData()));
    lastProgressBytes = bytesSent;
    lastProgressMs = now;
    emit uploadProgress(bytesSent, bytesTotal, currentJob.userData);
}

// Goes to the log alone; no signal tells the caller about single chunks.
void MultipartUploader::onChunkCompleted(int chunkNumber, int totalChunks) {
    MultipartLog::log(
        QString::asprintf("[MultipartUploader] Chunk %d / %d complete", chunkNumber, totalChunks));
}

void MultipartUploader::onFinished() {
    // Read before the teardown, which drops the back end that knows it.
    const qint64 total = currentUploader ? currentUploader->totalBytes() : 0;
    const qint64 ms = elapsedMs();
    MultipartLog::log(kRule);
    MultipartLog::log(QStringLiteral("[MultipartUploader] Upload SUCCESS"));
    MultipartLog::Stream() << "  Method   :" << currentJob.method;
    MultipartLog::Stream() << "  Uploaded :" << formatBytes(total);
    MultipartLog::Stream() << "  Elapsed  :" << QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2);
    MultipartLog::Stream() << "  Avg speed:" << formatSpeed(total, ms);
    MultipartLog::log(kRule);
    void* userData = currentJob.userData;
    // The teardown comes before the signal, so a slot that calls start() finds the queue free, and
    // a slot that asks isRunning() hears false.
    teardownCurrent();
    emit uploadFinished(userData);
    scheduleNextJob();
}

// Reached from the back end's own signal and from onCallerTimeout(), which calls it directly while
// currentUploader is still set so that the figures below can be read.
void MultipartUploader::onFailed(const QString& errorMessage) {
    const qint64 uploaded = currentUploader ? currentUploader->uploadedBytes() : 0;
    const qint64 total = currentUploader ? currentUploader->totalBytes() : 0;
    const int done = currentUploader ? currentUploader->completedChunks() : 0;
    const int chunks = currentUploader ? currentUploader->totalChunks() : 0;
    MultipartLog::log(kRule);
    MultipartLog::log(QStringLiteral("[MultipartUploader] Upload FAILED"));
    MultipartLog::Stream() << "  Method   :" << currentJob.method;
    MultipartLog::Stream() << "  Error    :" << errorMessage;
    MultipartLog::Stream() << "  Progress :" << formatBytes(uploaded) << "/" << formatBytes(total);
    MultipartLog::Stream() << "  Chunks   :" << done << "/" << chunks;
    MultipartLog::Stream() << "  Elapsed  :"
                           << QStringLiteral("%1 s").arg(elapsedMs() / 1000.0, 0, 'f', 2);
    MultipartLog::log(kRule);
    void* userData = currentJob.userData;
    teardownCurrent();
    emit uploadFailed(errorMessage, userData);
    scheduleNextJob();
}

// Ends the current job only; the jobs behind it still run unless clearQueue() has removed them.
void MultipartUploader::onCancelled() {
    const qint64 uploaded = currentUploader ? currentUploader->uploadedBytes() : 0;
    const qint64 total = currentUploader ? currentUploader->totalBytes() : 0;
    const int done = currentUploader ? currentUploader->completedChunks() : 0;
    const int chunks = currentUploader ? currentUploader->totalChunks() : 0;
    MultipartLog::log(kRule);
    MultipartLog::log(QStringLiteral("[MultipartUploader] Upload CANCELLED"));
    MultipartLog::Stream() << "  Progress :" << formatBytes(uploaded) << "/" << formatBytes(total);
    MultipartLog::Stream() << "  Chunks   :" << done << "/" << chunks;
    MultipartLog::log(kRule);
    void* userData = currentJob.userData;
    teardownCurrent();
    emit uploadCancelled(userData);
    scheduleNextJob();
}

// The job now waits for s3ResumeWithPartUrls(), with the caller timer limiting the wait.
void MultipartUploader::onS3UploadIdReady(const QString& uploadId, qint64 fileSize) {
    MultipartLog::Stream() << "[MultipartUploader] uploadId ready:" << uploadId
                           << "| fileSize:" << formatBytes(fileSize)
                           << "- waiting for part URLs from backend";
    waitForCaller();
    emit s3UploadIdReady(uploadId, fileSize, currentJob.userData);
}

// A repeated call restarts the one timer, so the time counts from the latest request. A negative
// time-out switches the limit off.
void MultipartUploader::waitForCaller() {
    if (callerTimeoutMs >= 0)
        callerTimer->start(callerTimeoutMs);
}

void MultipartUploader::callerAnswered() {
    callerTimer->stop();
}

void MultipartUploader::onCallerTimeout() {
    if (!currentUploader)
        return;
    // The back end is stopped without a say in the outcome: its own ending signals no longer
    // reach the queue, which ends the job itself.
    CloudUploaderBase* uploader = currentUploader;
    disconnect(uploader, nullptr, this, nullptr);
    uploader->cancel();
    // onFailed() does the teardown and moves the queue on. The default of 600000 ms reads "Timed
    // out after 600.0 s".
    onFailed(QStringLiteral("Timed out after %1 s waiting for the caller's answer")
                 .arg(callerTimeoutMs / 1000.0, 0, 'f', 1));
}

// An answer that arrives when the current job is not S3, or when there is none, is logged and
// dropped without touching the timer of whatever job is waiting.
void MultipartUploader::s3ResumeWithPartUrls(const QMap<int, QUrl>& partUrls,
                                             const QUrl& completionUrl) {
    auto* s3 = qobject_cast<S3MultipartUploader*>(currentUploader);
    if (!s3) {
        MultipartLog::Stream() << "[MultipartUploader] s3ResumeWithPartUrls() only valid for S3";
        return;
    }
    callerAnswered();
    s3->s3ResumeWithPartUrls(partUrls, completionUrl);
}

// Common gate of the B2 relays: yields the back end if the current job is B2, otherwise logs the
// relay's name and returns null, and the relay does nothing.
B2NativeUploader* MultipartUploader::currentB2(const char* relay) {
    auto* b2 = qobject_cast<B2NativeUploader*>(currentUploader);
    if (!b2) {
        MultipartLog::Stream() << relay << "current upload is not B2 - ignoring";
        return nullptr;
    }
    // Stopped before the relay calls the back end, which may ask for the next thing at once and
    // arm the timer anew; stopping it afterwards would cancel that new wait.
    callerAnswered();
    return b2;
}

void MultipartUploader::b2ResumeWithMultiStart(const QString& fileId) {
    if (auto* b2 = currentB2("[MultipartUploader] b2ResumeWithMultiStart: "))
        b2->resumeWithMultiStart(fileId);
}

void MultipartUploader::b2ResumeWithSingleUpload(const QUrl& url, const QString& token,
                                                 const QString& name) {
    if (auto* b2 = currentB2("[MultipartUploader] b2ResumeWithSingleUpload: "))
        b2->resumeWithSingleUpload(url, token, name);
}

void MultipartUploader::b2ProvidePartUploadUrl(int partNumber, const QUrl& url,
                                               const QString& token) {
    if (auto* b2 = currentB2("[MultipartUploader] b2ProvidePartUploadUrl: "))
        b2->providePartUploadUrl(partNumber, url, token);
}

void MultipartUploader::b2ConfirmFinish(bool ok, const QString& message) {
    if (auto* b2 = currentB2("[MultipartUploader] b2ConfirmFinish: "))
        b2->confirmFinish(ok, message);
}

void MultipartUploader::b2ConfirmCancel() {
    if (auto* b2 = currentB2("[MultipartUploader] b2ConfirmCancel: "))
        b2->confirmCancel();
}

void MultipartUploader::b2ReportBackendError(const QString& message) {
    if (auto* b2 = currentB2("[MultipartUploader] b2ReportBackendError: "))
        b2->reportBackendError(message);
}

// Only asks the back end to stop. The job ends when the back end reports its ending, and a B2
// upload may first send b2CancelNeeded to the caller and wait for the answer.
void MultipartUploader::cancel() {
    if (currentUploader && currentUploader->isRunning()) {
        MultipartLog::Stream() << "[MultipartUploader] Cancelling upload...";
        currentUploader->cancel();
    }
}

// Leaves the running job alone. The dropped jobs emit no signal, so whatever their userData points
// to remains the caller's to release.
void MultipartUploader::clearQueue() {
    const int n = int(queue.size());
    queue.clear();
    if (n > 0)
        MultipartLog::Stream() << "[MultipartUploader] Cleared" << n << "queued job(s)";
}

// Picks the largest binary unit the value reaches: 1023 gives "1023 B", 1536 gives "1.5 KiB" and
// 5242880 gives "5.00 MiB". A negative size counts as unknown.
QString MultipartUploader::formatBytes(qint64 n) {
    if (n < 0)
        return QStringLiteral("? B");
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    if (n < (qint64(1) << 20))
        return QStringLiteral("%1 KiB").arg(double(n) / 1024.0, 0, 'f', 1);
    if (n < (qint64(1) << 30))
        return QStringLiteral("%1 MiB").arg(double(n) / double(1 << 20), 0, 'f', 2);
    return QStringLiteral("%1 GiB").arg(double(n) / double(1 << 30), 0, 'f', 3);
}

// Average over the given span: 10485760 bytes in 2000 ms give "5.00 MiB/s". With no time or no
// bytes there is no meaningful rate, and the dashes also avoid a division by zero.
QString MultipartUploader::formatSpeed(qint64 bytes, qint64 ms) {
    if (ms <= 0 || bytes <= 0)
        return QStringLiteral("-- MiB/s");
    return QStringLiteral("%1 MiB/s")
        .arg((double(bytes) / double(1 << 20)) / (ms / 1000.0), 0, 'f', 2);
}

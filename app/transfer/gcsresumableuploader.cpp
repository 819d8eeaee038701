/*
 * Drives a resumable upload as a chain of replies, where each finished request decides the next
 * step. start() opens a session by POST, asks for the stored offset, or sends from a given offset;
 * after that, chunks follow one another until the service reports the end. A failed chunk waits
 * and then asks for the offset again, so sending continues from what the service really holds.
 * Reply handlers check for cancellation first, and the mutex guards the run flags and counters
 * shared with cancel().
 */
#include "app/transfer/gcsresumableuploader.h"

#include "app/transfer/multipartlog.h"
#include "app/transfer/windowedfilereader.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

constexpr const char* gcsTag = "GCS";

//! The last byte of a "Range" header "bytes=0-N", or -2 when the header has no such form.
qint64 rangeLast(const QByteArray& range) {
    // For "bytes=0-524287" the second part gives 524287. An empty header splits into one part and
    // so yields -2.
    const QList<QByteArray> parts = range.split('-');
    if (parts.size() != 2)
        return -2;
    bool ok = false;
    const qint64 last = parts[1].trimmed().toLongLong(&ok);
    return ok ? last : 0;
}

} // namespace

GCSResumableUploader::GCSResumableUploader(QObject* parent)
    : CloudUploaderBase(parent) {}

GCSResumableUploader::~GCSResumableUploader() = default;

qint64 GCSResumableUploader::alignChunkSize(qint64 bytes) {
    // Rounds up to a whole quantum: 300000 becomes 2 * 262144 = 524288, while 262144 stays as it
    // is. The service accepts only such multiples for chunks other than the last.
    return ((bytes + kQuantum - 1) / kQuantum) * kQuantum;
}

bool GCSResumableUploader::isSignedUrl(const QUrl& url) {
    const QUrlQuery query(url);
    return query.hasQueryItem(QStringLiteral("Signature")) ||
           query.hasQueryItem(QStringLiteral("X-Goog-Signature"));
}

void GCSResumableUploader::setChunkSize(qint64 bytes) {
    // Zero aligns to zero and negative sizes don't align above it, so the lower bound lifts both
    // to one quantum.
    chunkSize = qMax(kQuantum, alignChunkSize(bytes));
}

void GCSResumableUploader::resumeFrom(qint64 offset) {
    resumeOffset = offset;
    // Zero means the offset is unknown and makes start() ask the service; another offset is used
    // as given, without a query. A signed URL overrides both, because it opens a new session.
    queryBeforeStart = offset == 0;
}

qint64 GCSResumableUploader::computeTotalChunks() const {
    if (fileSize == 0 || chunkSize == 0)
        return 0;
    // Rounds up so that a short last chunk counts: 70 MiB in chunks of 32 MiB makes 3.
    return (fileSize + chunkSize - 1) / chunkSize;
}

QNetworkReply* GCSResumableUploader::send(const QByteArray& verb, QNetworkRequest request,
                                          QIODevice* body) {
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->sendCustomRequest(request, verb, body);
    // The network manager doesn't take ownership of the body, which must outlive the transfer. As
    // a child of the reply it is freed with it.
    body->setParent(reply);
    return reply;
}

bool GCSResumableUploader::start() {
    {
        QMutexLocker lock(&mutex);
        if (running) {
            lock.unlock();
            MultipartLog::Stream(gcsTag) << "Upload already in progress";
            return false;
        }
    }
    if (!resumableUrl.isValid() || resumableUrl.isEmpty()) {
        MultipartLog::Stream(gcsTag) << "No valid resumable session URI set";
        return false;
    }
    if (!openSource(gcsTag, file, filePath))
        return false;
    fileSize = file->size();
    {
        // Clears what an earlier run left behind, so the object can be started again. This comes
        // after the checks above, so a refused start leaves these flags untouched.
        QMutexLocker lock(&mutex);
        failed = false;
        running = true;
        cancelled = false;
        ended = false;
        waiting = false;
        retryCount = 0;
        chunksDone = 0;
    }
    chunkCount = int(computeTotalChunks());
    if (isSignedUrl(resumableUrl)) {
        MultipartLog::Stream(gcsTag)
            << "Signed URL detected — initiating resumable session via POST";
        initiateSession();
    } else if (queryBeforeStart) {
        nextOffset = bytesUploaded = 0;
        MultipartLog::Stream(gcsTag) << "Querying GCS for resume offset before starting";
        queryResumeOffset();
    } else {
        nextOffset = bytesUploaded = resumeOffset;
        // With chunks of 32 MiB, an offset of 64 MiB counts as 2 chunks done, and the next is
        // logged as chunk 3.
        chunksDone = int(resumeOffset / chunkSize);
        MultipartLog::Stream(gcsTag) << "Resuming from byte" << resumeOffset << "(chunk"
                                     << chunksDone + 1 << "of" << chunkCount << ")";
        sendNextChunk();
    }
    return true;
}

void GCSResumableUploader::initiateSession() {
    QNetworkRequest request(resumableUrl);
    request.setRawHeader("x-goog-resumable", "start");
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    auto* body = new QBuffer;
    body->open(QIODevice::ReadOnly);
    QNetworkReply* reply = send("POST", request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        onInitiateReply(reply);
        // A reply must not be deleted directly inside its own finished signal, hence the deferred
        // deletion.
        reply->deleteLater();
    });
}

void GCSResumableUploader::onInitiateReply(QNetworkReply* reply) {
    if (endIfCancelled())
        return;
    const int status = httpStatusOf(reply);
    for (const auto& header : reply->rawHeaderPairs()) {
        // These two values give access to the session, so only their names are logged. HTTP header
        // names ignore case, and so does the comparison.
        const bool secret = header.first.compare("Location", Qt::CaseInsensitive) == 0 ||
                            header.first.compare("X-GUploader-UploadID", Qt::CaseInsensitive) == 0;
        if (secret)
            MultipartLog::Stream(gcsTag) << "  Response header:" << header.first << "=";
        else
            MultipartLog::Stream(gcsTag)
                << "  Response header:" << header.first << "=" << header.second;
    }
    if (status == 200 || status == 201) {
        QString session = QString::fromUtf8(reply->rawHeader("Location"));
        const QByteArray uploadId = reply->rawHeader("X-GUploader-UploadID");
        if (session.isEmpty() && !uploadId.isEmpty()) {
            QUrl copy = resumableUrl;
            QUrlQuery query(copy);
            // An upload_id already in the URL is removed first, so that the query doesn't carry
            // two.
            query.removeAllQueryItems(QStringLiteral("upload_id"));
            query.addQueryItem(QStringLiteral("upload_id"), QString::fromLatin1(uploadId));
            copy.setQuery(query);
            session = copy.toString(QUrl::FullyEncoded);
            MultipartLog::Stream(gcsTag)
                << "Location header absent — reconstructed from X-GUploader-UploadID";
        }
        if (session.isEmpty()) {
            fail(QStringLiteral(
                "Session initiation succeeded (HTTP 200) but GCS returned neither a Location nor "
                "X-GUploader-UploadID header"));
            return;
        }
        // From here on the session address replaces the signed URL, and both chunks and offset
        // queries go to it.
        resumableUrl = QUrl(session, QUrl::TolerantMode);
        QUrl shown = resumableUrl;
        // The query part can hold the upload id, so it is cut from the copy that is logged.
        shown.setQuery(QString());
        MultipartLog::Stream(gcsTag) << "Session URI obtained:" << shown.toString();
        nextOffset = bytesUploaded = 0;
        sendNextChunk();
        return;
    }
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    MultipartLog::Stream(gcsTag) << "Session initiation failed. Status:" << status;
    MultipartLog::Stream(gcsTag) << "Response body:"
                                 << (body.isEmpty() ? QStringLiteral("(empty)") : body);
    fail(QStringLiteral("Failed to initiate resumable session (HTTP %1)").arg(status));
}

void GCSResumableUploader::queryResumeOffset() {
    QNetworkRequest request(resumableUrl);
    request.setRawHeader("Content-Range", "bytes */" + QByteArray::number(fileSize));
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    auto* body = new QBuffer;
    body->open(QIODevice::ReadOnly);
    QNetworkReply* reply = send("PUT", request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        onQueryReply(reply);
        reply->deleteLater();
    });
}

void GCSResumableUploader::onQueryReply(QNetworkReply* reply) {
    if (endIfCancelled())
        return;
    const int status = httpStatusOf(reply);
    // Here 308 means that the session is still incomplete, and its Range header names the bytes
    // already stored.
    if (status == 308) {
        const QByteArray range = reply->rawHeader("Range");
        if (!range.isEmpty()) {
            const qint64 last = rangeLast(range);
            if (last != -2) {
                {
                    QMutexLocker lock(&mutex);
                    // The range is inclusive, so sending resumes one byte later: "bytes=0-524287"
                    // gives offset 524288, which is 2 chunks of 262144.
                    bytesUploaded = nextOffset = last + 1;
                    chunksDone = int((last + 1) / chunkSize);
                }
                MultipartLog::Stream(gcsTag)
                    << "GCS confirmed up to byte" << last << "— resuming from" << last + 1;
            } else {
                MultipartLog::Stream(gcsTag)
                    << "Unexpected Range header format:" << range << "— starting from byte 0";
                QMutexLocker lock(&mutex);
                nextOffset = bytesUploaded = 0;
            }
        } else {
            MultipartLog::Stream(gcsTag) << "GCS has no data yet, starting from byte 0";
            QMutexLocker lock(&mutex);
            nextOffset = bytesUploaded = 0;
        }
        if (nextOffset >= fileSize) {
            // Every byte is confirmed: the object only awaits nothing more.
            finish();
            return;
        }
        sendNextChunk();
        return;
    }
    // This can happen when the last chunk was stored but its reply got lost, so the query before
    // the retry finds the object complete.
    if (status == 200 || status == 201) {
        MultipartLog::Stream(gcsTag) << "GCS reports upload already complete";
        finish();
        return;
    }
    fail(QStringLiteral("Resume query failed (HTTP %1): %2 — session URI may have expired")
             .arg(status)
             .arg(reply->errorString()));
}

void GCSResumableUploader::sendNextChunk() {
    {
        QMutexLocker lock(&mutex);
        if (cancelled || failed)
            return;
    }
    if (nextOffset >= fileSize) {
        MultipartLog::Stream(gcsTag) << "sendNextChunk called but nextOffset >= fileSize";
        finish();
        return;
    }
    const qint64 first = nextOffset;
    // With 600000 bytes in chunks of 262144, the third chunk starts at 524288, has 75712 bytes and
    // ends at 599999, giving "bytes 524288-599999/600000".
    const qint64 length = qMin(chunkSize, fileSize - first);
    const qint64 last = first + length - 1;
    auto* reader = new WindowedFileReader(filePath, first, length);
    if (!reader->open(QIODevice::ReadOnly)) {
        // The message is copied before the reader is deleted. Only send() hands the reader to a
        // reply, so on this path it has to be freed here.
        const QString why = reader->errorString();
        delete reader;
        fail(QStringLiteral("Cannot open file window at offset %1: %2").arg(first).arg(why));
        return;
    }
    const QByteArray contentRange =
        QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(fileSize).toLatin1();
    QNetworkRequest request(resumableUrl);
    request.setRawHeader("Content-Range", contentRange);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, length);
    QNetworkReply* reply = send("PUT", request, reader);
    MultipartLog::Stream(gcsTag) << "PUT chunk" << chunksDone + 1 << "of" << chunkCount << "| bytes"
                                 << first << "-" << last << "| Content-Range:" << contentRange;
    // The signal counts bytes within this request, so the chunk's start is added. Values that
    // don't exceed the known progress are dropped, which also covers Qt's closing signal with zero
    // counts. The lock is released before emitting, so a slot can call back into the uploader.
    connect(reply, &QNetworkReply::uploadProgress, this, [this, first](qint64 sent, qint64) {
        const qint64 value = first + sent;
        {
            QMutexLocker lock(&mutex);
            if (value <= bytesUploaded)
                return;
            bytesUploaded = value;
        }
        emit uploadProgress(value, fileSize);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, first] {
        onChunkReply(reply, first);
        reply->deleteLater();
    });
}

void GCSResumableUploader::onChunkReply(QNetworkReply* reply, qint64 first) {
    if (endIfCancelled())
        return;
    const int status = httpStatusOf(reply);
    if (status == 308 || status == 200 || status == 201) {
        bool progressed = true;
        if (status == 308) {
            const qint64 last = rangeLast(reply->rawHeader("Range"));
            QMutexLocker lock(&mutex);
            // The confirmed offset replaces the count of bytes sent and may be lower. If the
            // service kept only part of the chunk, the next one starts right after that part.
            if (!reply->rawHeader("Range").isEmpty() && last != -2)
                bytesUploaded = nextOffset = last + 1;
            // Without a usable Range header nextOffset still equals the chunk's start, so this
            // counts as no progress.
            progressed = nextOffset > first;
        } else {
            QMutexLocker lock(&mutex);
            bytesUploaded = nextOffset = fileSize;
        }
        if (!progressed) {
            // The service kept nothing of this chunk: that counts as a failed try.
            MultipartLog::Stream(gcsTag)
                << "Chunk" << chunksDone + 1 << "made no progress (HTTP" << status << ")";
            retryAfterWait(status, QStringLiteral("no bytes confirmed"));
            return;
        }
        int done;
        {
            QMutexLocker lock(&mutex);
            // Progress clears the counter, so maxRetries limits failures in a row and not those of
            // the whole upload.
            retryCount = 0;
            done = ++chunksDone;
        }
        emit chunkCompleted(done, chunkCount);
        emit uploadProgress(bytesUploaded, fileSize);
        MultipartLog::Stream(gcsTag)
            << "Chunk" << done << "of" << chunkCount << "accepted (HTTP" << status << ")"
            << "| confirmed up to byte" << bytesUploaded;
        if (status == 308 && nextOffset < fileSize) {
            sendNextChunk();
            return;
        }
        MultipartLog::Stream(gcsTag) << "Upload complete!";
        finish();
        return;
    }
    const QString error = reply->errorString();
    MultipartLog::Stream(gcsTag) << "Chunk" << chunksDone + 1 << "failed:" << status << error
                                 << "| retry" << retryCount << "/" << maxRetries;
    retryAfterWait(status, error);
}

void GCSResumableUploader::retryAfterWait(int status, const QString& error) {
    if (retryCount >= maxRetries) {
        fail(QStringLiteral("Chunk %1 failed after %2 retries (HTTP %3): %4")
                 .arg(chunksDone + 1)
                 .arg(maxRetries)
                 .arg(status)
                 .arg(error));
        return;
    }
    // The wait doubles with each try: 1000, 2000, then 4000 with the default of 3 retries, after
    // which the next failure ends the upload. Capping the shift at 20 gives at most 1048576000,
    // which still fits an int.
    const int k = retryCount++;
    {
        QMutexLocker lock(&mutex);
        // Set before the wait is scheduled, so that cancel() knows no reply will come to end the
        // upload.
        waiting = true;
    }
    retryScheduler(1000 << qMin(k, 20), this, [this] {
        {
            QMutexLocker lock(&mutex);
            waiting = false;
            // A cancel during the wait has already ended the upload, and the timer must not end it
            // a second time or send anything.
            if (ended)
                return;
        }
        if (endIfCancelled())
            return;
        MultipartLog::Stream(gcsTag) << "Querying GCS for confirmed offset before retry";
        // The failed request may have stored some of its bytes, so the offset is asked for again
        // before anything is resent.
        queryResumeOffset();
    });
}

void GCSResumableUploader::finish() {
    finishUpload(file);
}

void GCSResumableUploader::fail(const QString& message) {
    // The qualified name is needed because this method hides the base class's fail().
    CloudUploaderBase::fail(gcsTag, file, message);
}

bool GCSResumableUploader::endIfCancelled() {
    {
        QMutexLocker lock(&mutex);
        if (!cancelled)
            return false;
    }
    // Called after the inner scope has released the mutex, so the ending doesn't run under the
    // lock.
    endCancelled();
    return true;
}

void GCSResumableUploader::cancel() {
    if (!markCancelled())
        return;
    bool idle;
    {
        QMutexLocker lock(&mutex);
        // A request in flight isn't aborted here; its finished handler sees the flag and ends the
        // upload through endIfCancelled().
        idle = waiting; // a retry wait has nothing in flight to report the end
    }
    MultipartLog::Stream(gcsTag) << "Cancellation requested at byte" << uploadedBytes();
    if (idle)
        endCancelled();
}

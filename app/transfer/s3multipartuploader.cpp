/*
 * Uploads a file to S3 through presigned URLs in one of three ways: a single PUT, a multipart
 * upload with the part URLs given beforehand, or one that first asks S3 for an upload id and
 * pauses until the part URLs arrive. start picks the way; in multipart mode dispatchParts keeps up
 * to `concurrency` parts in flight, and each finished part starts the next or, as the last one,
 * triggers completeUpload. activeRequests counts the slots in use, and cancellation relies on it
 * to know when no reply is still to come. The state under the mutex is touched in short locked
 * blocks, and the lock is released before signals or calls that may lock again.
 */
#include "app/transfer/s3multipartuploader.h"

#include "app/transfer/multipartlog.h"
#include "app/transfer/windowedfilereader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

constexpr const char* s3Tag = "S3";

// Wants exactly status 200; another 2xx status counts as a failure.
bool succeeded(QNetworkReply* reply) {
    return reply->error() == QNetworkReply::NoError && httpStatusOf(reply) == 200;
}

QString xmlEscaped(const QString& text) {
    QString out = text.toHtmlEscaped(); // & < > "
    // Replaced after the other characters, so the ampersand of this entity isn't escaped a second
    // time.
    out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

} // namespace

S3MultipartUploader::S3MultipartUploader(QObject* parent)
    : CloudUploaderBase(parent) {}

S3MultipartUploader::~S3MultipartUploader() = default;

// Clearing multipartMode is enough to choose the single PUT, since start looks at it before
// initiationMode.
void S3MultipartUploader::setResumableUrl(const QUrl& url) {
    presignedUrl = url;
    multipartMode = false;
}

// Sets both flags: the upload is multipart, but its parts can be laid out only after S3 has given
// an upload id and s3ResumeWithPartUrls has brought the URLs.
void S3MultipartUploader::setInitiationUrl(const QUrl& url) {
    initiationUrl = url;
    multipartMode = true;
    initiationMode = true;
}

void S3MultipartUploader::setMultipartUrls(const QMap<int, QUrl>& urls, const QUrl& completion) {
    partUrls = urls;
    completionUrl = completion;
    multipartMode = true;
}

void S3MultipartUploader::setFilePath(const QString& path) {
    filePath = path;
}

// Clamps to the range from kMinPartSize to 5 GiB. The first factor is 64-bit because 5 GiB doesn't
// fit in a 32-bit int.
void S3MultipartUploader::setChunkSize(qint64 bytes) {
    chunkSize = qBound(kMinPartSize, bytes, qint64(5) * 1024 * 1024 * 1024);
}

// At least one, as dispatchParts would never start a part with a limit of zero.
void S3MultipartUploader::setConcurrency(int count) {
    concurrency = count < 1 ? 1 : count;
}

// Zero means that a part's first failure ends the upload.
void S3MultipartUploader::setMaxRetries(int retries) {
    maxRetries = retries < 0 ? 0 : retries;
}

// Counts the parts laid out, so with an initiation URL the number is known only once the part URLs
// have arrived.
int S3MultipartUploader::totalChunks() const {
    return multipartMode ? int(parts.size()) : 1;
}

// Splits the total into n consecutive parts numbered from 1, whose sizes add up to the total. The
// size follows from the number of parts, and n below 1 gives an empty list.
QList<S3MultipartUploader::Part> S3MultipartUploader::layoutParts(qint64 total, int n) {
    QList<Part> out;
    if (n < 1)
        return out;
    // Rounds up, so that n parts always cover the whole: 10 bytes over 3 parts give a size of 4
    // and the parts 4, 4 and 2.
    const qint64 partSize = (total + n - 1) / n;
    qint64 offset = 0;
    for (int number = 1; number <= n; ++number) {
        Part part;
        part.partNumber = number;
        part.offset = offset;
        // Takes what is left near the end. With a small total the last parts can come out empty,
        // as 4 bytes over 3 parts give 2, 2 and 0; refusedPart catches that.
        part.size = qMin(partSize, total - offset);
        offset += part.size;
        out.append(part);
    }
    return out;
}

// Gives the number of the first part S3 would not take, or 0 when there is none, which is free
// because parts count from 1.
int S3MultipartUploader::refusedPart(const QList<Part>& list) {
    for (int i = 0; i < list.size(); ++i) {
        const bool last = i == list.size() - 1;
        // The last part may be short but not empty. 16 MiB over 4 URLs means 4 MiB each, so part 1
        // is refused; over 3 URLs the parts are above 5 MiB and pass.
        if (list[i].size <= 0 || (!last && list[i].size < kMinPartSize))
            return list[i].partNumber;
    }
    return 0;
}

// Lists the parts in the order of the list, which layoutParts made ascending, as S3 requires. The
// quotes that onPartFinished took off the ETag are put back here and escaped.
QByteArray S3MultipartUploader::completionDocument(const QList<Part>& list) {
    QString xml = QStringLiteral(
        "<CompleteMultipartUpload xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">");
    for (const Part& part : list)
        xml += QStringLiteral("<Part><PartNumber>%1</PartNumber><ETag>%2</ETag></Part>")
                   .arg(part.partNumber)
                   .arg(xmlEscaped(QLatin1Char('"') + part.etag + QLatin1Char('"')));
    xml += QStringLiteral("</CompleteMultipartUpload>");
    return xml.toUtf8();
}

// Error answers of S3 can echo parts of the signed request, and they go into the log. The listed
// elements keep their tags but lose their text; other elements stay readable for diagnosis.
QString S3MultipartUploader::scrubErrorBody(const QString& body) {
    // The back reference makes the closing tag match the opening one, so
    // <Credential>abc</Credential> becomes <Credential>(removed)</Credential>. The text may not
    // contain another tag.
    static const QRegularExpression secret(QStringLiteral(
        "<(StringToSign|StringToSignBytes|CanonicalRequest|CanonicalRequestBytes|AWSAccessKeyId|"
        "SignatureProvided|Credential|X-Amz-Credential)>[^<]*</\\1>"));
    QString out = body;
    out.replace(secret, QStringLiteral("<\\1>(removed)</\\1>"));
    return out;
}

// Returns false, with nothing sent, when an upload is running, a URL needed for the chosen way is
// missing, or the file or its layout is refused. The running flag is set only after these checks.
bool S3MultipartUploader::start() {
    {
        QMutexLocker lock(&mutex);
        if (running) {
            lock.unlock();
            MultipartLog::Stream(s3Tag) << "Upload already in progress";
            return false;
        }
    }
    auto refuse = [](const char* line) {
        MultipartLog::Stream(s3Tag) << line;
        return false;
    };
    if (multipartMode && !initiationMode) {
        if (partUrls.isEmpty())
            return refuse("Multipart mode: no part URLs set");
        if (!completionUrl.isValid() || completionUrl.isEmpty())
            return refuse("Multipart mode: no completion URL set");
    } else if (multipartMode) {
        if (!initiationUrl.isValid() || initiationUrl.isEmpty())
            return refuse("Initiation mode: no initiation URL set");
    } else if (!presignedUrl.isValid() || presignedUrl.isEmpty()) {
        return refuse("Single-part mode: no presigned URL set");
    }
    if (!openSource(s3Tag, file, filePath))
        return false;
    const qint64 size = file->size();
    if (multipartMode && !initiationMode) {
        // The layout is checked before anything is sent, as S3 would refuse it at completion.
        bytesTotal = size;
        QString refusal;
        if (!buildPartList(&refusal)) {
            MultipartLog::Stream(s3Tag) << refusal;
            delete file;
            file = nullptr;
            parts.clear();
            return false;
        }
    }
    {
        // The counters and flags are reset together before the first request, because its handlers
        // read them.
        QMutexLocker lock(&mutex);
        bytesUploaded = 0;
        chunksDone = 0;
        nextPartIndex = 0;
        activeRequests = 0;
        running = true;
        cancelled = false;
        failed = false;
        ended = false;
        completing = false;
        bytesTotal = size;
    }
    partBytesSent.clear();
    if (!multipartMode) {
        MultipartLog::Stream(s3Tag) << "Single-part PUT | size:" << size;
        uploadSinglePart();
    } else if (initiationMode) {
        MultipartLog::Stream(s3Tag) << "Initiating multipart upload via POST";
        initiateMultipartUpload();
    } else {
        MultipartLog::Stream(s3Tag)
            << "Multipart upload | file:" << filePath << "| size:" << size
            << "| parts:" << parts.size() << "| concurrency:" << concurrency;
        dispatchParts();
    }
    // True means that the upload was begun, not that it went well: a failure inside the calls
    // above is reported through fail.
    return true;
}

// Lays the file out over the given URLs and fills `refusal` when that can't work. bytesTotal must
// be set before. Used by start for URLs known beforehand and by s3ResumeWithPartUrls for those
// that came later.
bool S3MultipartUploader::buildPartList(QString* refusal) {
    const int n = int(partUrls.size());
    parts = layoutParts(bytesTotal, n);
    // Has to stand before parts.first(), which needs a part to exist.
    if (n < 1) {
        *refusal = QStringLiteral("No part URLs to lay out the upload over");
        return false;
    }
    const qint64 partSize = parts.first().size;
    MultipartLog::Stream(s3Tag) << "Building part list:" << n << "parts"
                                << "| derived part size:" << partSize / 1048576.0 << "MiB"
                                << "| last part:" << (bytesTotal - (n - 1) * partSize) / 1048576.0
                                << "MiB";
    // The map's keys must run from 1 to n. With the keys 2 and 3 there are two parts, and part 1
    // gets an empty URL, which uploadPart reports as a failure.
    for (Part& part : parts)
        part.url = partUrls.value(part.partNumber);
    if (const int bad = refusedPart(parts)) {
        *refusal =
            QStringLiteral("Part %1 of %2 bytes cannot be stored: parts but the last need at least "
                           "5 MiB and none may be empty")
                .arg(bad)
                .arg(parts[bad - 1].size);
        return false;
    }
    return true;
}

// Fills the free slots. With 5 parts and a concurrency of 3 it starts the first three, and later
// calls from onPartFinished start the others one by one.
void S3MultipartUploader::dispatchParts() {
    QMutexLocker lock(&mutex);
    while (!cancelled && !failed && activeRequests < concurrency && nextPartIndex < parts.size()) {
        const int index = nextPartIndex++;
        ++activeRequests;
        // The index and the slot are taken under the lock, which is then released because
        // uploadPart locks the mutex itself. The loop's conditions are read again after relocking,
        // as the part may have failed at once.
        lock.unlock();
        uploadPart(index);
        lock.relock();
    }
}

// The caller has already counted this part in activeRequests, whether it comes from dispatchParts
// or from a retry. A part that is no longer wanted gives that slot back.
void S3MultipartUploader::uploadPart(int index) {
    {
        QMutexLocker lock(&mutex);
        if (cancelled || failed) {
            --activeRequests;
            return;
        }
    }
    const Part part = parts[index];
    if (!part.url.isValid() || part.url.isEmpty()) {
        fail(QStringLiteral("No presigned URL for part %1").arg(part.partNumber));
        return;
    }
    // Each attempt opens its own view of the file, so parallel parts don't move each other's
    // position and a retry begins again at the part's offset.
    auto* reader = new WindowedFileReader(filePath, part.offset, part.size);
    if (!reader->open(QIODevice::ReadOnly)) {
        const QString why = reader->errorString();
        delete reader;
        fail(QStringLiteral("Cannot open file window for part %1: %2")
                 .arg(part.partNumber)
                 .arg(why));
        return;
    }
    QNetworkRequest request(part.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    // The length of the part's window, not of the file.
    request.setHeader(QNetworkRequest::ContentLengthHeader, part.size);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->put(request, reader);
    // The request doesn't take ownership of the reader; as a child of the reply it lives as long
    // as the data is being sent and is deleted with it.
    reader->setParent(reply);
    followPart(reply, partBytesSent, part.partNumber, bytesTotal,
               [this, reply, index] { onPartFinished(reply, index); });
    MultipartLog::Stream(s3Tag) << "PUT part" << part.partNumber << "offset" << part.offset
                                << "size" << part.size;
}

// Settles one attempt: a cancelled upload winds down, a failure is retried or ends the upload, and
// a success records the ETag and moves on. On each of these paths the slot is given back exactly
// once.
void S3MultipartUploader::onPartFinished(QNetworkReply* reply, int index) {
    {
        QMutexLocker lock(&mutex);
        if (cancelled) {
            --activeRequests;
            // Decided under the lock, so just the reply that brings the count to zero reports the
            // cancellation.
            const bool last = activeRequests == 0;
            lock.unlock();
            if (last)
                endCancelled();
            return;
        }
    }
    Part& part = parts[index];
    const int status = httpStatusOf(reply);
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError || status != 200) {
        const QString errorText = reply->errorString();
        const QString body = QString::fromUtf8(reply->readAll()).trimmed();
        // Status 0 means that no HTTP answer came at all. Such connection failures get a longer
        // wait before the next try.
        const bool connection = status == 0 || error == QNetworkReply::RemoteHostClosedError ||
                                error == QNetworkReply::NetworkSessionFailedError ||
                                error == QNetworkReply::UnknownNetworkError;
        MultipartLog::Stream(s3Tag) << "Part" << part.partNumber << "failed:" << status << errorText
                                    << (connection ? "(connection reset)" : "") << "| retry"
                                    << part.attempts << "/" << maxRetries;
        if (!body.isEmpty())
            MultipartLog::Stream(s3Tag) << "S3 response body:" << scrubErrorBody(body);
        QString reason;
        if (status == 404)
            reason = QStringLiteral(
                "multipart upload session no longer exists (uploadId aborted or expired)");
        else if (status == 403)
            reason = QStringLiteral("access denied — check credentials and URL expiry");
        else if (part.attempts < maxRetries) {
            // Doubles with each attempt: 1, 2 and 4 seconds after an error answer, 3, 6 and 12
            // seconds after a lost connection. 403 and 404 don't get here, since the same URL
            // would be refused again.
            const int delay = (connection ? 3000 : 1000) << part.attempts;
            ++part.attempts;
            {
                // A part that waits for its retry holds no slot. cancel depends on this: with
                // nothing else in flight it can end the upload at once instead of waiting for a
                // reply.
                QMutexLocker lock(&mutex);
                --activeRequests;
            }
            scheduleRetry(index, delay);
            return;
        } else {
            reason = QStringLiteral("after %1 retries").arg(maxRetries);
        }
        {
            QMutexLocker lock(&mutex);
            --activeRequests;
        }
        fail(QStringLiteral("Part %1 failed (HTTP %2): %3")
                 .arg(part.partNumber)
                 .arg(status)
                 .arg(reason));
        return;
    }
    // Kept without quotes, as completionDocument adds its own.
    part.etag = QString::fromUtf8(reply->rawHeader("ETag")).remove(QLatin1Char('"'));
    int done;
    {
        QMutexLocker lock(&mutex);
        // Parts may finish in a different order from the one they were started in, so the end is
        // found by counting them, not by the part number. The count is copied under the lock for
        // the test below.
        done = ++chunksDone;
        --activeRequests;
    }
    MultipartLog::Stream(s3Tag) << "Part" << part.partNumber << "done, ETag:" << part.etag;
    emit chunkCompleted(part.partNumber, int(parts.size()));
    bool stop;
    {
        QMutexLocker lock(&mutex);
        // Read after the signal, because another part or a receiver of the signal may have ended
        // the upload meanwhile.
        stop = failed;
    }
    // The completion request needs the ETag of each part, so it waits for the last one. Otherwise
    // the free slot goes to the next part; dispatchParts does nothing when none is left or the
    // upload has stopped.
    if (done == parts.size() && !stop)
        completeUpload();
    else
        dispatchParts();
}

void S3MultipartUploader::scheduleRetry(int index, int delayMs) {
    MultipartLog::Stream(s3Tag) << "Retrying part" << parts[index].partNumber << "in" << delayMs
                                << "ms";
    retryScheduler(delayMs, this, [this, index] {
        {
            QMutexLocker lock(&mutex);
            // Takes the slot again before uploadPart, which expects it to be counted and gives it
            // back if the upload was cancelled or failed during the wait.
            ++activeRequests;
        }
        uploadPart(index);
    });
}

// Asks S3 to join the stored parts into one object. It is sent once: a failure here ends the
// upload without another try.
void S3MultipartUploader::completeUpload() {
    {
        // No part is in flight any more, so activeRequests is 0. Without this flag cancel would
        // take the upload for idle and end it while this request is still open.
        QMutexLocker lock(&mutex);
        completing = true;
    }
    const QByteArray document = completionDocument(parts);
    QNetworkRequest request(completionUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, document.size());
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->post(request, document);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (!succeeded(reply)) {
            const int status = httpStatusOf(reply);
            MultipartLog::Stream(s3Tag)
                << "CompleteMultipartUpload failed:" << status
                << scrubErrorBody(QString::fromUtf8(reply->readAll()).trimmed());
            fail(QStringLiteral("CompleteMultipartUpload failed (HTTP %1)").arg(status));
            return;
        }
        MultipartLog::Stream(s3Tag) << "Multipart upload complete!";
        finishUpload(file);
    });
}

void S3MultipartUploader::initiateMultipartUpload() {
    QNetworkRequest request(initiationUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setTransferTimeout(transferTimeoutMs);
    {
        // Counts as a slot although no part is sent, so that a cancel during the request waits for
        // its reply; settledCancelled gives it back.
        QMutexLocker lock(&mutex);
        ++activeRequests;
    }
    QNetworkReply* reply = network->post(request, QByteArray());
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        onInitiateReply(reply);
        reply->deleteLater();
    });
}

// Reads the upload id from the answer and then pauses. Nothing more is sent until
// s3ResumeWithPartUrls is called.
void S3MultipartUploader::onInitiateReply(QNetworkReply* reply) {
    if (settledCancelled())
        return;
    const int status = httpStatusOf(reply);
    const QByteArray body = reply->readAll();
    if (!succeeded(reply)) {
        MultipartLog::Stream(s3Tag) << "Multipart initiation failed. Status:" << status;
        MultipartLog::Stream(s3Tag) << "Response:" << scrubErrorBody(QString::fromUtf8(body));
        fail(QStringLiteral("Multipart initiation failed (HTTP %1)").arg(status));
        return;
    }
    const QByteArray open = "<UploadId>";
    const int from = int(body.indexOf(open));
    const int to = int(body.indexOf("</UploadId>"));
    if (from < 0 || to < from + open.size()) {
        MultipartLog::Stream(s3Tag) << "Could not parse UploadId from:" << QString::fromUtf8(body);
        fail(QStringLiteral("Multipart initiation: missing UploadId in response"));
        return;
    }
    // The id lies between the tags: in "<UploadId>ab12</UploadId>" the opening tag has 10
    // characters and the closing one starts at 14, which leaves 4 characters from position 10.
    const QString uploadId =
        QString::fromUtf8(body.mid(from + open.size(), to - from - open.size()));
    MultipartLog::Stream(s3Tag) << "Got UploadId:" << uploadId;
    // Turns the initiation URL into the address of this upload, "?uploads" becoming
    // "?uploadId=ab12". It serves as the completion URL when none is given later. An earlier id is
    // removed first so that the query holds one.
    QUrlQuery query(initiationUrl);
    query.removeQueryItem(QStringLiteral("uploads"));
    query.removeQueryItem(QStringLiteral("uploadId"));
    query.addQueryItem(QStringLiteral("uploadId"), uploadId);
    initiationUrl.setQuery(query);
    // Set before the signal, because a receiver may call s3ResumeWithPartUrls straight from its
    // slot and would be ignored otherwise. cancel also reads it to see that no reply is due.
    awaitingPartUrls = true;
    MultipartLog::Stream(s3Tag) << "Paused — waiting for part URLs from backend";
    emit s3UploadIdReady(uploadId, bytesTotal);
}

// Continues the paused upload. The flag is cleared once the URLs are taken, so a second call is
// ignored, and a cancelled or failed upload isn't woken up again.
void S3MultipartUploader::s3ResumeWithPartUrls(const QMap<int, QUrl>& urls,
                                               const QUrl& completion) {
    if (!awaitingPartUrls) {
        MultipartLog::Stream(s3Tag)
            << "s3ResumeWithPartUrls() called but not awaiting part URLs — ignoring";
        return;
    }
    {
        QMutexLocker lock(&mutex);
        if (cancelled || failed)
            return;
    }
    partUrls = urls;
    completionUrl = completion.isValid() ? completion : initiationUrl;
    awaitingPartUrls = false;
    QString refusal;
    if (!buildPartList(&refusal)) {
        // The upload is already running here, so a bad layout ends it through fail, where start
        // can simply return false.
        fail(refusal);
        return;
    }
    MultipartLog::Stream(s3Tag) << "Resuming multipart upload | parts:" << parts.size()
                                << "| concurrency:" << concurrency;
    dispatchParts();
}

// Sends the whole file in one request through its own file object. There is no retry in this mode:
// a failed PUT ends the upload.
void S3MultipartUploader::uploadSinglePart() {
    auto* body = new QFile(filePath);
    if (!body->open(QIODevice::ReadOnly)) {
        const QString why = body->errorString();
        delete body;
        fail(QStringLiteral("Cannot open file for upload: %1").arg(why));
        return;
    }
    QNetworkRequest request(presignedUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->put(request, body);
    // Ties the file to the reply, which reads from it until the request is over.
    body->setParent(reply);
    {
        QMutexLocker lock(&mutex);
        ++activeRequests;
    }
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        {
            QMutexLocker lock(&mutex);
            // Replaced, not added to, since the one request reports its own running total. The
            // signal below goes out after the lock is released, so a receiver may call back into
            // the uploader.
            bytesUploaded = sent;
        }
        emit uploadProgress(sent, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        onSinglePartFinished(reply);
        reply->deleteLater();
    });
}

void S3MultipartUploader::onSinglePartFinished(QNetworkReply* reply) {
    if (settledCancelled())
        return;
    if (!succeeded(reply)) {
        fail(QStringLiteral("Single-part PUT failed (HTTP %1): %2")
                 .arg(httpStatusOf(reply))
                 .arg(reply->errorString()));
        return;
    }
    MultipartLog::Stream(s3Tag) << "Single-part upload complete";
    finishWhole(bytesTotal);
}

void S3MultipartUploader::fail(const QString& message) {
    CloudUploaderBase::fail(s3Tag, file, message);
}

// For the initiation and the single PUT, where one request is in flight at a time. It gives the
// slot back in either case, so a reply handler must call it once and before anything else; true
// means that the cancellation has been reported and the handler should stop.
bool S3MultipartUploader::settledCancelled() {
    {
        QMutexLocker lock(&mutex);
        --activeRequests;
        if (!cancelled)
            return false;
    }
    endCancelled();
    return true;
}

// Ends the upload here only when no reply is outstanding. With parts in flight onPartFinished does
// it at the last reply, and for a single request settledCancelled does.
void S3MultipartUploader::cancel() {
    if (!markCancelled())
        return;
    bool idle;
    {
        QMutexLocker lock(&mutex);
        // Nothing in flight (waiting for part URLs or out every retry wait): no reply will come
        // back to report the cancellation, so it ends here.
        idle = awaitingPartUrls || (activeRequests == 0 && !completing);
    }
    MultipartLog::Stream(s3Tag) << "Cancellation requested";
    if (idle)
        endCancelled();
}

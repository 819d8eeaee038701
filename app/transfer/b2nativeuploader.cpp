/*
 * Moves one file to B2 by a chain of requests, answers and callbacks rather than a blocking loop.
 * start() picks single or multi mode and emits b2StartNeeded. From then on each step sets an
 * awaiting flag or part state before its signal goes out, and the matching answer method ignores
 * calls that do not fit it. In multi mode each part goes through hashing, a URL request and a
 * POST, while activeParts limits how many do so at once; when the last part is done the hashes are
 * sent out for finishing. The mutex guards the flags and counters and is released before signals
 * are emitted, so a slot may call straight back in.
 */
#include "app/transfer/b2nativeuploader.h"

#include "app/transfer/multipartlog.h"
#include "app/transfer/windowedfilereader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr const char* b2Tag = "B2";

// A status of 0 counts as a connection issue whatever the error code says. Both finish handlers
// treat a true result like a 5xx: they ask for a new upload URL instead of reusing the old one.
bool connectionIssue(QNetworkReply* reply) {
    const auto e = reply->error();
    return httpStatusOf(reply) == 0 || e == QNetworkReply::RemoteHostClosedError ||
           e == QNetworkReply::NetworkSessionFailedError || e == QNetworkReply::UnknownNetworkError;
}

} // namespace

B2NativeUploader::B2NativeUploader(QObject* parent)
    : CloudUploaderBase(parent) {}

B2NativeUploader::~B2NativeUploader() = default;

// Covers cancellation and failure but not a normal end, which is why some callbacks test ended as
// well. It takes the mutex itself, so do not call it with the lock held.
bool B2NativeUploader::stopped() const {
    QMutexLocker lock(&mutex);
    return cancelled || failed;
}

// Hashes only the window of length bytes at offset, so it serves both whole files and parts. An
// empty string is the failure mark that callers test for; a file that ends before the window does
// also gives it, so a truncated file never yields a sum for fewer bytes than asked.
QString B2NativeUploader::sha1Hex(const QString& path, qint64 offset, qint64 length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MultipartLog::Stream(b2Tag) << "sha1Hex: cannot open" << path;
        return {};
    }
    if (!file.seek(offset)) {
        MultipartLog::Stream(b2Tag) << "sha1Hex: cannot seek to" << offset;
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The buffer is at most 1 MiB, so memory use does not grow with part size. The inner qMax
    // keeps it at one byte or more when length is 0, in which case the loop is skipped and the sum
    // of no data is returned.
    QByteArray buffer(int(qMin<qint64>(kMiB, qMax<qint64>(length, 1))), Qt::Uninitialized);
    qint64 remaining = length;
    while (remaining > 0) {
        const qint64 got = file.read(buffer.data(), qMin<qint64>(buffer.size(), remaining));
        if (got <= 0) {
            MultipartLog::Stream(b2Tag)
                << "sha1Hex: short read with" << remaining << "bytes remaining";
            return {};
        }
        hash.addData(QByteArrayView(buffer.constData(), got));
        remaining -= got;
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Percent-encodes the UTF-8 bytes, not the characters, because the name travels in an HTTP header.
// For example "a b/é" becomes "a%20b%2F%C3%A9"; the slash is encoded too.
QByteArray B2NativeUploader::encodeFileName(const QString& name) {
    QByteArray out;
    for (const char c : name.toUtf8()) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and spoil both
        // the range tests and the hex number.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.' || u == '_' || u == '~')
            out += char(u);
        else
            out += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

// Returns parts that cover the file in order without gaps, numbered from 1. The size is read and
// written: it must be above zero on entry, and a grown value goes back to the caller, so start()
// leaves it in partSize.
QList<B2NativeUploader::Part> B2NativeUploader::layoutParts(qint64 total, qint64* size) {
    QList<Part> out;
    qint64 n = (total + *size - 1) / *size;
    if (n > 10000) {
        // Takes the smallest size that fits 10,000 parts and rounds it up to a whole MiB, which
        // can only lower the count. A 200 GiB file at 16 MiB would need 12,800 parts; 20.48 MiB is
        // rounded up to 21 MiB, which gives 9,753 parts.
        qint64 g = (total + 9999) / 10000;
        g = ((g + kMiB - 1) / kMiB) * kMiB;
        g = qBound(kMinPart, g, kMaxPart);
        *size = g;
        n = (total + g - 1) / g;
        MultipartLog::Stream(b2Tag)
            << "Grew part size to" << g << "to stay under 10,000-part cap -> " << n << "parts";
    }
    // Coming from start(), a count of 1 arises only with ForceMulti, since the automatic choice
    // goes multi only when the file is larger than one part.
    if (n == 1) {
        // Two parts need at least 10 MiB here, so that the first has the 5 MiB minimum and the
        // second is no smaller. A 12 MiB file becomes 5 MiB at offset 0 and 7 MiB at offset 5 MiB.
        if (total >= 2 * kMinPart) {
            MultipartLog::Stream(b2Tag) << "Forcing 2-part split: file fits in one chunk but B2"
                                        << "refuses to finish single-part multi-file uploads";
            Part first;
            first.partNumber = 1;
            first.size = kMinPart;
            Part second;
            second.partNumber = 2;
            second.offset = kMinPart;
            second.size = total - kMinPart;
            out << first << second;
            return out;
        }
        MultipartLog::Stream(b2Tag)
            << "WARNING: file is" << total << "bytes - too small to split into 2 valid B2 parts"
            << "(min 5 MiB for non-last part). b2_finish_large_file"
            << "will likely return 404. Use single-file mode if available.";
    }
    for (qint64 i = 1; i <= n; ++i) {
        Part part;
        part.partNumber = int(i);
        part.offset = (i - 1) * *size;
        // The last part takes what is left: 40 MiB at 16 MiB gives parts of 16, 16 and 8 MiB.
        part.size = qMin(*size, total - part.offset);
        out.append(part);
    }
    return out;
}

void B2NativeUploader::hashOnPool(qint64 offset, qint64 length,
                                  std::function<void(const QString&)> done) {
    // Counted when the job is queued, so sums that later fail to read are included.
    ++hashCount;
    // The job works on a copy of the path, so the pool thread never reads the member while
    // setFilePath() may be changing it.
    const QString path = filePath;
    runOnPool(
        this, [path, offset, length] { return sha1Hex(path, offset, length).toLatin1(); },
        [done = std::move(done)](const QByteArray& hash) { done(QString::fromLatin1(hash)); });
}

// Returns false, with nothing emitted, when an upload is running or the file is missing,
// unreadable, empty or too big for the forced mode. On true the outcome comes through signals, and
// a directly connected slot may already have answered before this returns.
bool B2NativeUploader::start() {
    if (isRunning()) {
        MultipartLog::Stream(b2Tag) << "Upload already in progress";
        return false;
    }
    if (filePath.isEmpty()) {
        MultipartLog::Stream(b2Tag) << "No file path set";
        return false;
    }
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isReadable()) {
        MultipartLog::Stream(b2Tag) << "File missing or unreadable:" << filePath;
        return false;
    }
    const qint64 size = info.size();
    if (size == 0) {
        MultipartLog::Stream(b2Tag) << "File is empty";
        return false;
    }
    bool useMulti;
    if (forceMode == ForceSingle) {
        if (size > kMaxPart) {
            MultipartLog::Stream(b2Tag)
                << "ForceSingle requested but file exceeds 5 GiB single-file cap";
            return false;
        }
        useMulti = false;
    } else {
        // A file of exactly partSize still goes as a single upload; one byte more makes it multi.
        // With the default of 16 MiB, a file of 16 MiB + 1 byte gets two parts, the second of one
        // byte.
        useMulti = forceMode == ForceMulti || size > partSize || size > kMaxPart;
    }
    bytesTotal = size;
    multi = useMulti;
    {
        // Everything left from an earlier run is reset before the first signal goes out, because
        // the answer to that signal already relies on these counters and flags.
        QMutexLocker lock(&mutex);
        bytesUploaded = 0;
        running = true;
        cancelled = false;
        chunksDone = 0;
        failed = false;
        ended = false;
        nextPartIndex = 0;
        activeParts = 0;
    }
    partBytesSent.clear();
    parts.clear();
    waitingParts.clear();
    uploadFileId.clear();
    uploadUrl.clear();
    authToken.clear();
    fileName.clear();
    fileSha1.clear();
    awaitingSingleStart = awaitingMultiStart = awaitingFinish = awaitingCancel = false;
    singleRetries = singleRefetches = 0;
    singleWaiting = false;
    MultipartLog::Stream(b2Tag) << "Starting upload | file:" << filePath << "| size:" << size
                                << "| mode:" << (multi ? "multi" : "single");
    if (multi) {
        parts = layoutParts(size, &partSize);
        MultipartLog::Stream(b2Tag)
            << "Multi-file upload | parts:" << parts.size() << "| concurrency:" << concurrency;
        // Set before the emit, since a directly connected slot can call resumeWithMultiStart()
        // from inside it and would otherwise be ignored.
        awaitingMultiStart = true;
        MultipartLog::Stream(b2Tag) << "Emitting b2StartNeeded (multi)";
        emit b2StartNeeded(filePath, bytesTotal, true);
    } else {
        askSingleStart();
    }
    return true;
}

void B2NativeUploader::askSingleStart() {
    awaitingSingleStart = true;
    MultipartLog::Stream(b2Tag) << "Emitting b2StartNeeded (single)";
    emit b2StartNeeded(filePath, bytesTotal, false);
}

// Answers the first request for a URL and also each later refetch. The flag is cleared at once, so
// one request accepts one answer and a repeated call cannot start a second POST.
void B2NativeUploader::resumeWithSingleUpload(const QUrl& url, const QString& token,
                                              const QString& name) {
    if (!awaitingSingleStart) {
        MultipartLog::Stream(b2Tag)
            << "resumeWithSingleUpload() called but not awaiting - ignoring";
        return;
    }
    awaitingSingleStart = false;
    {
        QMutexLocker lock(&mutex);
        if (cancelled) {
            // Released first because finishCancellation() emits a signal, and a slot may call a
            // method that takes this mutex.
            lock.unlock();
            finishCancellation();
            return;
        }
        if (failed)
            return;
    }
    if (!url.isValid() || url.isEmpty() || token.isEmpty() || name.isEmpty()) {
        fail(QStringLiteral("resumeWithSingleUpload: invalid arguments"));
        return;
    }
    uploadUrl = url;
    authToken = token;
    fileName = name;
    beginSingleUpload();
}

void B2NativeUploader::beginSingleUpload() {
    // A refetched URL leads back here with the sum already known, so the file is not read again
    // for each new URL.
    if (!fileSha1.isEmpty()) {
        uploadSingle();
        return;
    }
    MultipartLog::Stream(b2Tag) << "Computing SHA1 for single-file upload...";
    singleWaiting = true; // nothing in flight while the pool hashes
    hashOnPool(0, bytesTotal, [this](const QString& hash) {
        singleWaiting = false;
        // cancel() ends the upload at once while singleWaiting is set, so a late hash result must
        // find that out here and not begin a POST.
        if (endedOrCancelled())
            return;
        if (hash.isEmpty()) {
            fail(QStringLiteral("Failed to compute SHA1 for file"));
            return;
        }
        fileSha1 = hash;
        MultipartLog::Stream(b2Tag) << "SHA1:" << hash;
        uploadSingle();
    });
}

// Streams one window of the file as the request body. Returns null and fills error when the window
// cannot be opened, so callers must check before connecting to the reply.
QNetworkReply* B2NativeUploader::post(QNetworkRequest request, qint64 offset, qint64 length,
                                      QString* error) {
    auto* reader = new WindowedFileReader(filePath, offset, length);
    if (!reader->open(QIODevice::ReadOnly)) {
        *error = reader->errorString();
        delete reader;
        return nullptr;
    }
    request.setHeader(QNetworkRequest::ContentLengthHeader, length);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->post(request, reader);
    // The network manager reads from the device while the POST runs, so the reader must live as
    // long as the reply. As its child it is deleted along with it.
    reader->setParent(reply);
    return reply;
}

void B2NativeUploader::uploadSingle() {
    if (stopped())
        return;
    QNetworkRequest request(uploadUrl);
    request.setRawHeader("Authorization", authToken.toUtf8());
    request.setRawHeader("X-Bz-File-Name", encodeFileName(fileName));
    request.setRawHeader("X-Bz-Content-Sha1", fileSha1.toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    QString error;
    QNetworkReply* reply = post(request, 0, bytesTotal, &error);
    if (!reply) {
        fail(QStringLiteral("Cannot open file for single-file upload: %1").arg(error));
        return;
    }
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        {
            QMutexLocker lock(&mutex);
            // Assigned rather than added up, because a single upload has just one reply and sent
            // is already the running total.
            bytesUploaded = sent;
        }
        emit uploadProgress(sent, bytesTotal);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        onSingleFinished(reply);
        reply->deleteLater();
    });
    MultipartLog::Stream(b2Tag) << "POST single-file"
                                << "| size:" << bytesTotal << "| filename:" << fileName;
}

// Settles one POST. Cancellation is tested before the status, so a cancelled upload ends as
// cancelled even if the server had accepted the file.
void B2NativeUploader::onSingleFinished(QNetworkReply* reply) {
    if (isCancelled()) {
        finishCancellation();
        return;
    }
    const int status = httpStatusOf(reply);
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        MultipartLog::Stream(b2Tag) << "Single-file upload complete";
        finishWhole(bytesTotal);
        return;
    }
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    MultipartLog::Stream(b2Tag) << "Single-file POST failed:" << status << reply->errorString()
                                << "| body:" << body;
    {
        QMutexLocker lock(&mutex);
        // A retry sends the whole file again, so the progress shown goes back to zero.
        bytesUploaded = 0;
    }
    emit uploadProgress(0, bytesTotal);
    auto later = [this](int ms, bool refetch) {
        // Marks the wait as having nothing in flight, which lets cancel() end the upload without
        // waiting for the timer. The timer still fires and then returns at the ended check.
        singleWaiting = true;
        retryScheduler(ms, this, [this, refetch] {
            singleWaiting = false;
            if (endedOrCancelled())
                return;
            if (stopped())
                return;
            if (refetch) {
                uploadUrl.clear();
                authToken.clear();
                // Must be set again before the emit, or resumeWithSingleUpload() would ignore the
                // new URL.
                awaitingSingleStart = true;
                emit b2StartNeeded(filePath, bytesTotal, false);
            } else {
                uploadSingle();
            }
        });
    };
    if (connectionIssue(reply) || (status >= 500 && status <= 599)) {
        // Ten refetches are allowed for the whole upload and the next such failure ends it. The
        // count is reset only in start().
        if (singleRefetches > kMaxRefetches - 1) {
            fail(QStringLiteral("Single-file upload failed after %1 URL refetches")
                     .arg(singleRefetches));
            return;
        }
        ++singleRefetches;
        MultipartLog::Stream(b2Tag) << "5xx / connection issue - refetching upload URL ("
                                    << singleRefetches << "/" << kMaxRefetches << ")";
        // The count is already raised here, so the waits are 500 ms, 1 s, 2 s and so on, up to 256
        // s for the tenth.
        later(250 << singleRefetches, true);
        return;
    }
    // These two statuses keep the same URL and have their own budget. Waits are 1, 2, 4, 8 and 16
    // s with the default of five retries; after that, 408 and 429 fall through to the failure
    // below, as other statuses do.
    if ((status == 408 || status == 429) && singleRetries < maxRetries) {
        const int delay = 1000 << singleRetries++;
        MultipartLog::Stream(b2Tag) << "Retrying single-file upload in" << delay << "ms";
        later(delay, false);
        return;
    }
    fail(QStringLiteral("Single-file POST failed (HTTP %1): %2").arg(status).arg(body));
}

void B2NativeUploader::resumeWithMultiStart(const QString& id) {
    if (!awaitingMultiStart) {
        MultipartLog::Stream(b2Tag) << "resumeWithMultiStart() called but not awaiting - ignoring";
        return;
    }
    awaitingMultiStart = false;
    if (isCancelled()) {
        uploadFileId = id;
        if (id.isEmpty() || awaitingCancel)
            finishCancellation();
        else
            askCancel("Cancel arrived during multi start - emitting b2CancelNeeded");
        return;
    }
    if (stopped())
        return;
    if (id.isEmpty()) {
        fail(QStringLiteral("resumeWithMultiStart: empty uploadFileId"));
        return;
    }
    uploadFileId = id;
    MultipartLog::Stream(b2Tag) << "Got uploadFileId:" << id << "- dispatching parts";
    dispatchParts();
}

// Reserves free slots and part indexes under one lock, then starts the parts with the lock
// released, because startPart() takes it too. With 10 parts and a concurrency of 4, the first call
// starts indexes 0 to 3; when one part is done the next call starts index 4.
void B2NativeUploader::dispatchParts() {
    int first, k;
    {
        QMutexLocker lock(&mutex);
        if (cancelled || failed || activeParts >= concurrency || nextPartIndex >= parts.size())
            return;
        k = qMin(concurrency - activeParts, int(parts.size()) - nextPartIndex);
        first = nextPartIndex;
        activeParts += k;
        nextPartIndex += k;
    }
    for (int i = first; i < first + k; ++i)
        startPart(i);
}

// Expects the slot to be counted in activeParts already, which is why it gives it back when the
// upload has stopped in the meantime.
void B2NativeUploader::startPart(int index) {
    {
        QMutexLocker lock(&mutex);
        if (cancelled || failed) {
            --activeParts;
            return;
        }
    }
    Part& part = parts[index];
    part.state = Hashing;
    hashOnPool(part.offset, part.size, [this, index](const QString& hash) {
        if (ended)
            return;
        // Looked up again by index, because a reference taken before the hashing might no longer
        // be valid when the callback runs.
        Part& p = parts[index];
        if (stopped()) {
            stopPart(index, "Last hashing part stopped - emitting b2CancelNeeded");
            return;
        }
        if (hash.isEmpty()) {
            fail(QStringLiteral("Failed to compute SHA1 for part %1").arg(p.partNumber));
            return;
        }
        p.sha1 = hash;
        MultipartLog::Stream(b2Tag) << "Part" << p.partNumber << "SHA1:" << hash;
        p.state = AwaitingUrl;
        MultipartLog::Stream(b2Tag) << "Emitting b2PartUploadUrlNeeded for part" << p.partNumber;
        emit b2PartUploadUrlNeeded(p.partNumber, uploadFileId);
    });
}

// Takes a part out for good and frees its slot. When that was the last slot of a cancelled upload,
// it also asks the caller to cancel the large file, so that request waits until no part is active.
// After a failure without a cancel, only the slot is freed.
void B2NativeUploader::stopPart(int index, const char* line) {
    parts[index].state = Stopped;
    // A retry timer may still be pending for this part. Without its entry in the list the timer
    // does nothing, so the slot is not freed twice.
    waitingParts.removeAll(index);
    bool last;
    {
        QMutexLocker lock(&mutex);
        --activeParts;
        last = cancelled && activeParts == 0;
    }
    if (last && !awaitingCancel && !uploadFileId.isEmpty() && !ended)
        askCancel(line);
}

void B2NativeUploader::askCancel(const char* line) {
    awaitingCancel = true;
    if (line)
        MultipartLog::Stream(b2Tag) << line;
    emit b2CancelNeeded(uploadFileId);
}

// Part numbers start at 1 and list indexes at 0. The state test drops late or repeated answers:
// once a URL is accepted and the POST is under way, the part is no longer AwaitingUrl.
void B2NativeUploader::providePartUploadUrl(int number, const QUrl& url, const QString& token) {
    if (number - 1 < 0 || number - 1 >= parts.size()) {
        MultipartLog::Stream(b2Tag) << "providePartUploadUrl: partNumber out of range:" << number;
        return;
    }
    const int index = number - 1;
    Part& part = parts[index];
    if (part.state != AwaitingUrl) {
        MultipartLog::Stream(b2Tag)
            << "providePartUploadUrl: part" << number
            << "not awaiting URL (state=" << int(part.state) << ") - ignoring";
        return;
    }
    if (stopped()) {
        stopPart(index, "Last awaiting-URL part dropped - emitting b2CancelNeeded");
        return;
    }
    if (!url.isValid() || url.isEmpty() || token.isEmpty()) {
        fail(QStringLiteral("providePartUploadUrl: invalid arguments for part %1").arg(number));
        return;
    }
    part.uploadUrl = url;
    part.token = token;
    uploadPart(index);
}

void B2NativeUploader::uploadPart(int index) {
    if (stopped()) {
        stopPart(index, "uploadPart aborted by cancel - emitting b2CancelNeeded");
        return;
    }
    Part& part = parts[index];
    QNetworkRequest request(part.uploadUrl);
    request.setRawHeader("Authorization", part.token.toUtf8());
    request.setRawHeader("X-Bz-Part-Number", QByteArray::number(part.partNumber));
    request.setRawHeader("X-Bz-Content-Sha1", part.sha1.toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    // Changed before the POST, and kept during a retry wait, so a URL that comes unasked in that
    // time is ignored.
    part.state = Uploading;
    QString error;
    QNetworkReply* reply = post(request, part.offset, part.size, &error);
    if (!reply) {
        fail(QStringLiteral("Cannot open file window for part %1: %2")
                 .arg(part.partNumber)
                 .arg(error));
        return;
    }
    // partBytesSent is keyed by part number, not index; onPartFinished() uses the same key to take
    // back the bytes of a failed attempt.
    followPart(reply, partBytesSent, part.partNumber, bytesTotal,
               [this, reply, index] { onPartFinished(reply, index); });
    MultipartLog::Stream(b2Tag) << "POST part" << part.partNumber << "offset" << part.offset
                                << "size" << part.size;
}

// A done part frees its slot and either starts the next part or, if it was the last, asks for the
// finish. A failed part that will be retried keeps its slot through the wait, so waiting parts
// count towards the concurrency limit.
void B2NativeUploader::onPartFinished(QNetworkReply* reply, int index) {
    if (ended)
        return;
    Part& part = parts[index];
    if (isCancelled()) {
        stopPart(index, "Last active part settled - emitting b2CancelNeeded");
        return;
    }
    const int status = httpStatusOf(reply);
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        part.state = Done;
        int done;
        {
            QMutexLocker lock(&mutex);
            // The new count is kept in a local variable so that the test for the last part uses
            // the value this reply produced, not one read after the lock is gone.
            done = ++chunksDone;
            --activeParts;
        }
        MultipartLog::Stream(b2Tag) << "Part" << part.partNumber << "done";
        emit chunkCompleted(part.partNumber, int(parts.size()));
        if (done == parts.size())
            requestFinish();
        else
            dispatchParts();
        return;
    }
    const bool connection = connectionIssue(reply);
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    MultipartLog::Stream(b2Tag) << "Part" << part.partNumber << "failed:" << status
                                << reply->errorString() << (connection ? "(connection reset)" : "")
                                << "| body:" << body << "| 5xx-refetches" << part.refetches << "/"
                                << kMaxRefetches << "| retries" << part.retries << "/"
                                << maxRetries;
    // The failed attempt's bytes are taken out of the total, since the part is sent again from its
    // start. If 40 MiB were counted and this part had sent 6, progress drops to 34 MiB. Zeroing
    // the entry keeps them from being subtracted twice.
    if (const qint64 v = partBytesSent.value(part.partNumber, 0); v > 0) {
        qint64 now;
        {
            QMutexLocker lock(&mutex);
            now = bytesUploaded = qMax<qint64>(0, bytesUploaded - v);
        }
        partBytesSent[part.partNumber] = 0;
        emit uploadProgress(now, bytesTotal);
    }
    auto retry = [this, index](int delay, bool fresh) {
        Part& p = parts[index];
        MultipartLog::Stream(b2Tag) << "Retrying part" << p.partNumber << "in" << delay << "ms"
                                    << (fresh ? "(fresh URL)" : "(same URL)");
        waitingParts.append(index);
        retryScheduler(delay, this, [this, index, fresh] {
            // The entry is missing when cancel() has already stopped the part through stopPart()
            // during the wait.
            if (ended || !waitingParts.contains(index))
                return;
            waitingParts.removeAll(index);
            Part& q = parts[index];
            if (stopped()) {
                stopPart(index, nullptr);
                return;
            }
            // A fresh URL sends the part back to AwaitingUrl; otherwise it is posted again with
            // the URL and token it has. In both cases the stored SHA-1 is reused.
            if (fresh) {
                q.uploadUrl.clear();
                q.token.clear();
                q.state = AwaitingUrl;
                MultipartLog::Stream(b2Tag)
                    << "Emitting b2PartUploadUrlNeeded for part" << q.partNumber << "(refetch)";
                emit b2PartUploadUrlNeeded(q.partNumber, uploadFileId);
            } else {
                uploadPart(index);
            }
        });
    };
    if (connection || (status >= 500 && status <= 599)) {
        // The budget is per part and shared with reportBackendError(), so failed POSTs and failed
        // URL requests add up to the same ten.
        if (part.refetches > kMaxRefetches - 1) {
            fail(QStringLiteral("Part %1 failed after %2 URL refetches")
                     .arg(part.partNumber)
                     .arg(part.refetches));
            return;
        }
        ++part.refetches;
        retry(250 << part.refetches, true);
        return;
    }
    if ((status == 408 || status == 429) && part.retries < maxRetries) {
        // The shift uses the count before it is raised, so the first wait is 1 s and the second 2
        // s.
        retry(1000 << part.retries++, false);
        return;
    }
    fail(QStringLiteral("Part %1 failed (HTTP %2): %3").arg(part.partNumber).arg(status).arg(body));
}

// Hashes are gathered in list order, which is part number order, however the parts happened to
// complete.
void B2NativeUploader::requestFinish() {
    if (stopped())
        return;
    QStringList hashes;
    for (const Part& part : parts)
        hashes << part.sha1;
    awaitingFinish = true;
    MultipartLog::Stream(b2Tag) << "All parts uploaded - emitting b2FinishNeeded with"
                                << hashes.size() << "SHA1s";
    emit b2FinishNeeded(uploadFileId, hashes);
}

void B2NativeUploader::confirmFinish(bool ok, const QString& message) {
    if (!awaitingFinish) {
        MultipartLog::Stream(b2Tag) << "confirmFinish() called but not awaiting - ignoring";
        return;
    }
    awaitingFinish = false;
    if (!ok) {
        fail(message.isEmpty() ? QStringLiteral("b2_finish_large_file failed") : message);
        return;
    }
    MultipartLog::Stream(b2Tag) << "Multi-file upload complete!";
    finishUpload(nullptr);
}

void B2NativeUploader::confirmCancel() {
    if (!awaitingCancel) {
        MultipartLog::Stream(b2Tag) << "confirmCancel() called but not awaiting - ignoring";
        return;
    }
    awaitingCancel = false;
    finishCancellation();
}

// The message does not say which request failed, so the pending state decides. An awaited start or
// finish makes the upload fail. Otherwise the first part in AwaitingUrl is charged with the error:
// if parts 2 and 4 are waiting, part 2 uses up a refetch and asks again at once, and part 4 is
// left alone.
void B2NativeUploader::reportBackendError(const QString& message) {
    if (awaitingSingleStart || awaitingMultiStart || awaitingFinish) {
        awaitingSingleStart = awaitingMultiStart = awaitingFinish = false;
        fail(message.isEmpty() ? QStringLiteral("Backend error") : message);
        return;
    }
    for (int i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        if (part.state != AwaitingUrl)
            continue;
        if (part.refetches > kMaxRefetches - 1) {
            fail(QStringLiteral("Part %1 URL fetch failed: %2").arg(part.partNumber).arg(message));
            return;
        }
        ++part.refetches;
        MultipartLog::Stream(b2Tag) << "Part" << part.partNumber << "URL fetch failed - retrying ("
                                    << part.refetches << "/" << kMaxRefetches << ")";
        MultipartLog::Stream(b2Tag) << "Emitting b2PartUploadUrlNeeded for part" << part.partNumber;
        emit b2PartUploadUrlNeeded(part.partNumber, uploadFileId);
        return;
    }
    MultipartLog::Stream(b2Tag) << "reportBackendError: nothing pending - ignoring";
}

// Not a plain query: for a cancelled upload it emits the final signal, so callers must do nothing
// more after true.
bool B2NativeUploader::endedOrCancelled() {
    if (ended)
        return true;
    if (!isCancelled())
        return false;
    finishCancellation();
    return true;
}

void B2NativeUploader::finishCancellation() {
    // Several paths can arrive here for the same cancel, such as cancel() itself and a late
    // callback; endOnce() decides whether the signal still goes out.
    if (!endOnce())
        return;
    MultipartLog::Stream(b2Tag) << "Upload cancelled";
    emit uploadCancelled();
}

void B2NativeUploader::fail(const QString& message) {
    CloudUploaderBase::fail(b2Tag, nullptr, message);
}

// Ends the upload at once where nothing is in flight. Otherwise it only marks it, and the
// callbacks of running hashes and POSTs complete the cancellation.
void B2NativeUploader::cancel() {
    if (!markCancelled())
        return;
    MultipartLog::Stream(b2Tag) << "Cancellation requested";
    if (!multi) {
        if (awaitingSingleStart || singleWaiting) {
            // Nothing in flight: no reply will come back to end the upload.
            awaitingSingleStart = false;
            finishCancellation();
        }
        // A POST is in flight, so onSingleFinished() ends the upload when the reply comes.
        return;
    }
    if (awaitingMultiStart) {
        // Cleared so that an answer to the start request arriving later is ignored.
        awaitingMultiStart = false;
        finishCancellation();
        return;
    }
    if (uploadFileId.isEmpty()) {
        finishCancellation();
        return;
    }
    // Parts waiting for their URL or out a retry wait have nothing in flight: they stop now
    // rather than when an answer or a timer comes.
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].state == AwaitingUrl || waitingParts.contains(i))
            stopPart(i, "Last waiting part stopped - emitting b2CancelNeeded");
    // Read after the waiting parts were stopped, so it counts those still hashing or uploading.
    // The last of them sends the cancel request through stopPart().
    int active;
    {
        QMutexLocker lock(&mutex);
        active = activeParts;
    }
    // Covers the case where no part was left to send the request. Nothing is asked while a finish
    // is awaited, or when a part stopped above has already asked.
    if (active == 0 && !awaitingFinish && !awaitingCancel)
        askCancel("Emitting b2CancelNeeded (no active parts)");
}

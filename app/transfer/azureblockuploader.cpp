/*
 * Cuts a file into numbered blocks, sends several at a time and, once all are accepted, commits
 * their ids as one list. start opens the file, builds the list and fills the flight; each accepted
 * block then either dispatches more or triggers the commit, while a failed one goes out again
 * after a wait. inFlight counts the places taken by blocks being hashed or sent, and with the
 * state flags it is changed under the mutex. A cancellation is reported once no place is taken.
 */
#include "app/transfer/azureblockuploader.h"

#include "app/transfer/multipartlog.h"
#include "app/transfer/windowedfilereader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr const char* azureTag = "Azure";
constexpr const char* kVersion = "2023-11-03";

QUrl withComp(const QUrl& sas, const QString& comp, const QString& blockId) {
    QUrl url = sas;
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("comp"));
    query.removeAllQueryItems(QStringLiteral("blockid"));
    query.addQueryItem(QStringLiteral("comp"), comp);
    if (!blockId.isEmpty())
        query.addQueryItem(QStringLiteral("blockid"), blockId);
    url.setQuery(query);
    return url;
}

} // namespace

AzureBlockUploader::AzureBlockUploader(QObject* parent)
    : CloudUploaderBase(parent) {}

AzureBlockUploader::~AzureBlockUploader() = default;

qint64 AzureBlockUploader::totalBytes() const {
    return file ? file->size() : 0;
}

QString AzureBlockUploader::makeBlockId(int index) {
    // Azure wants block ids of equal length within a blob, hence the padding: index 1 gives 000001
    // and then MDAwMDAx. Six digits cover the highest index, 49,999.
    return QString::fromLatin1(
        QString::number(index).rightJustified(6, QLatin1Char('0')).toLatin1().toBase64());
}

qint64 AzureBlockUploader::adjustedBlockSize(qint64 size, qint64 configured) {
    // Both divisions round up, and configured must be above zero. A 1 TiB file at 16 MiB would
    // need 65,536 blocks; spread over 50,000 it takes about 20.97 MiB each, which is rounded up to
    // 21 MiB and gives 49,933 blocks.
    if ((size + configured - 1) / configured <= kMaxBlocks)
        return configured;
    const qint64 perBlock = (size + kMaxBlocks - 1) / kMaxBlocks;
    return ((perBlock + kMiB - 1) / kMiB) * kMiB;
}

QUrl AzureBlockUploader::blockUrl(const QString& id) const {
    return withComp(sasUrl, QStringLiteral("block"), id);
}

QUrl AzureBlockUploader::commitUrl() const {
    return withComp(sasUrl, QStringLiteral("blocklist"), QString());
}

void AzureBlockUploader::buildBlockList() {
    blocks.clear();
    const qint64 size = file->size();
    // The grown length applies to this run; blockSize keeps the configured value. With 16 MiB
    // blocks a 40 MiB file gives 16, 16 and 8.
    const qint64 length = adjustedBlockSize(size, blockSize);
    if (length != blockSize)
        MultipartLog::Stream(azureTag) << "Block size auto-adjusted to" << length / kMiB
                                       << "MiB to stay within Azure's 50,000-block limit";
    qint64 offset = 0;
    int index = 0;
    while (offset < size) {
        Block block;
        block.index = index;
        block.id = makeBlockId(index);
        block.offset = offset;
        block.size = qMin(length, size - offset);
        blocks.append(block);
        offset += block.size;
        ++index;
    }
}

bool AzureBlockUploader::start() {
    if (isRunning()) {
        MultipartLog::Stream(azureTag) << "Upload already in progress";
        return false;
    }
    if (!sasUrl.isValid() || sasUrl.isEmpty()) {
        MultipartLog::Stream(azureTag) << "No valid SAS URL set";
        return false;
    }
    if (!openSource(azureTag, file, filePath))
        return false;
    {
        // Counters and flags of an earlier run are reset before the first block goes out.
        QMutexLocker lock(&mutex);
        bytesUploaded = 0;
        running = true;
        cancelled = false;
        chunksDone = 0;
        failed = false;
        ended = false;
        nextIndex = inFlight = waiting = 0;
        committing = false;
    }
    sentPerBlock.clear();
    buildBlockList();
    MultipartLog::Stream(azureTag) << "Starting upload:" << filePath << "| size:" << file->size()
                                   << "| blocks:" << blocks.size() << "| blockSize:" << blockSize
                                   << "| concurrency:" << concurrency;
    dispatchBlocks();
    return true;
}

void AzureBlockUploader::dispatchBlocks() {
    QMutexLocker lock(&mutex);
    if (cancelled || failed)
        return;
    while (inFlight < concurrency && nextIndex < blocks.size()) {
        // The place is taken before the lock is released, so the count already includes this
        // block. The lock must be open during uploadBlock, which takes the same mutex in
        // settledIfStopped and would otherwise deadlock; that check also catches a cancellation
        // made in between.
        ++inFlight;
        const int index = nextIndex++;
        lock.unlock();
        uploadBlock(index);
        lock.relock();
    }
}

void AzureBlockUploader::completeCancelIfIdle() {
    {
        QMutexLocker lock(&mutex);
        // A block in flight, or a block list already on its way, puts off the end; a block's
        // handler comes back here once it has given up its place.
        if (!cancelled || inFlight > 0 || !running || committing || ended)
            return;
        running = false;
        ended = true;
    }
    // Emitted with the lock released, so a slot may call methods that take the mutex.
    emit uploadCancelled();
}

// The caller must hold a place in inFlight. On true that place has been given back, so the caller
// just returns and must not decrement again.
bool AzureBlockUploader::settledIfStopped() {
    {
        QMutexLocker lock(&mutex);
        if (!cancelled && !failed)
            return false;
        --inFlight;
    }
    completeCancelIfIdle();
    return true;
}

void AzureBlockUploader::uploadBlock(int index) {
    if (settledIfStopped())
        return;
    Block& block = blocks[index];
    if (!block.md5.isEmpty()) {
        sendBlock(index);
        return;
    }
    // Each block carries the MD5 of its bytes: the service checks it against what arrived and
    // then need not compute a checksum of its own. The hash is taken on a pool thread, once per
    // block, and kept for its retries.
    const QString path = filePath;
    const qint64 offset = block.offset;
    const qint64 size = block.size;
    auto why = std::make_shared<QString>();
    runOnPool(
        this,
        [path, offset, size, why] {
            return WindowedFileReader::digest(path, offset, size, QCryptographicHash::Md5,
                                              why.get());
        },
        [this, index, why](const QByteArray& digest) {
            // The upload may have been cancelled or have failed during the hashing.
            if (settledIfStopped())
                return;
            if (digest.isEmpty()) {
                fail(QStringLiteral("Cannot open file window for block %1: %2")
                         .arg(blocks[index].index)
                         .arg(*why));
                return;
            }
            blocks[index].md5 = digest.toBase64();
            sendBlock(index);
        });
}

void AzureBlockUploader::sendBlock(int index) {
    const Block& block = blocks[index];
    auto* reader = new WindowedFileReader(filePath, block.offset, block.size);
    if (!reader->open(QIODevice::ReadOnly)) {
        const QString why = reader->errorString();
        delete reader;
        fail(QStringLiteral("Cannot open file window for block %1: %2").arg(block.index).arg(why));
        return;
    }
    QNetworkRequest request(blockUrl(block.id));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, block.size);
    request.setRawHeader("x-ms-version", kVersion);
    request.setRawHeader("Content-MD5", block.md5);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->put(request, reader);
    // The reply reads the body while it runs; as its child the reader lives as long and is deleted
    // with it.
    reader->setParent(reply);
    MultipartLog::Stream(azureTag) << "PUT block" << block.index << "id" << block.id << "offset"
                                   << block.offset << "size" << block.size;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, index](qint64 sent, qint64) {
        countSent(sentPerBlock, index, sent, totalBytes());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, index] {
        onBlockReply(reply, index);
        reply->deleteLater();
    });
}

void AzureBlockUploader::onBlockReply(QNetworkReply* reply, int index) {
    {
        QMutexLocker lock(&mutex);
        // After a cancellation the result no longer counts, even a success: the block just gives
        // back its place, and the last one to do so ends the upload.
        if (cancelled) {
            --inFlight;
            lock.unlock();
            completeCancelIfIdle();
            return;
        }
    }
    Block& block = blocks[index];
    const int status = httpStatusOf(reply);
    if (reply->error() == QNetworkReply::NoError && status == 201) {
        int done;
        {
            QMutexLocker lock(&mutex);
            done = ++chunksDone;
            --inFlight;
        }
        MultipartLog::Stream(azureTag) << "Block" << block.index << "accepted";
        emit chunkCompleted(block.index + 1, int(blocks.size()));
        // Blocks can finish out of order, so the count of accepted ones, not the index, tells when
        // to commit.
        if (done == blocks.size())
            commitBlockList();
        else
            dispatchBlocks();
        return;
    }
    const QString error = reply->errorString();
    MultipartLog::Stream(azureTag) << "Block" << block.index << "failed:" << status << error
                                   << "| retry" << block.retries << "/" << maxRetries;
    {
        QMutexLocker lock(&mutex);
        // The place is given back for the length of the retry wait; the timer's callback takes one
        // again.
        --inFlight;
    }
    if (block.retries < maxRetries) {
        // Waits double: 1000, 2000 and 4000 ms with the default three retries. Capping the shift
        // at 20 gives at most 1,048,576,000, which still fits an int.
        const int k = block.retries++;
        scheduleRetry(index, 1000 << qMin(k, 20));
        return;
    }
    fail(QStringLiteral("Block %1 failed after %2 retries (HTTP %3): %4")
             .arg(block.index)
             .arg(maxRetries)
             .arg(status)
             .arg(error));
}

void AzureBlockUploader::scheduleRetry(int index, int delayMs) {
    MultipartLog::Stream(azureTag)
        << "Retrying block" << blocks[index].index << "in" << delayMs << "ms";
    ++waiting;
    retryScheduler(delayMs, this, [this, index] {
        --waiting;
        // The upload ended during the wait, for instance by a cancellation, and the block must not
        // go out again.
        if (ended)
            return;
        {
            QMutexLocker lock(&mutex);
            ++inFlight;
        }
        uploadBlock(index);
    });
}

void AzureBlockUploader::commitBlockList() {
    {
        QMutexLocker lock(&mutex);
        if (failed)
            return;
        // From here completeCancelIfIdle leaves the upload alone; the commit's reply decides how
        // it ends.
        committing = true;
    }
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BlockList>\n";
    // The order of the entries fixes the order of the bytes in the blob, whatever order the blocks
    // arrived in.
    for (const Block& block : blocks)
        body += "  <Latest>" + block.id.toLatin1() + "</Latest>\n";
    body += "</BlockList>";
    QNetworkRequest request(commitUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/xml; charset=utf-8"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setRawHeader("x-ms-version", kVersion);
    // This becomes the blob's own type; the Content-Type header above describes the XML body.
    request.setRawHeader("x-ms-blob-content-type", contentType.toUtf8());
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->put(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = httpStatusOf(reply);
        if (reply->error() == QNetworkReply::NoError && status == 201) {
            MultipartLog::Stream(azureTag) << "Block list committed — upload complete!";
            finishUpload(file);
            return;
        }
        const QByteArray text = reply->readAll();
        QString message = reply->errorString();
        const int from = int(text.indexOf("<Message>"));
        const int to = from < 0 ? -1 : int(text.indexOf("</Message>", from));
        // Nine is the length of the opening Message tag. The first line alone is kept, since Azure
        // adds lines with the request id and time; without a filled element the reply's own error
        // text stays.
        if (from >= 0 && to > from + 9) {
            const QString inner = QString::fromUtf8(text.mid(from + 9, to - from - 9));
            message = inner.section(QLatin1Char('\n'), 0, 0).trimmed();
        }
        fail(QStringLiteral("PutBlockList failed (HTTP %1): %2").arg(status).arg(message));
    });
}

void AzureBlockUploader::fail(const QString& message) {
    CloudUploaderBase::fail(azureTag, file, message);
}

void AzureBlockUploader::cancel() {
    if (!markCancelled())
        return;
    MultipartLog::Stream(azureTag) << "Cancellation requested";
    // With every outstanding block out a retry wait nothing is in flight: end now.
    completeCancelIfIdle();
}

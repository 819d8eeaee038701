/*
 * Builds and signs the S3 requests of an account: a PUT for an upload, a GET for each page of a
 * folder listing, and a presigned GET link. These paths share one recipe: fix the time, resolve
 * the host, write the canonical request, hash it into the string to sign, and let aws_sign_v4 turn
 * that into the signature. What is sent must match what was signed byte for byte, so a change to a
 * header, path or query has to be made on both sides. getHostString may rewrite the region, so it
 * runs before the region enters a scope. The download link also depends on the URL that
 * setupFilenameForVexa stored earlier.
 */
#include "app/transfer/s3filetransferaccount.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/transfer/transferendings.h"
#include "app/transfer/bucketrequests.h"
#include "app/transfer/listingpagesreply.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDomDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimeZone>

#include <future>

namespace {

// Payload hash of the bodiless listing GET. It goes out as a header and also closes the canonical
// request, and the two have to agree.
const char* const emptyPayloadHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Takes the key first, as the signing chain reads, while Qt's function wants the message first.
// Swapping them would still compile but give wrong signatures.
QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace

S3FileTransferAccount::S3FileTransferAccount() {
    scheme = "s3";
    path = "/";
    accountName = TranslationStrings::GetDefaultS3String();
    browseable = true;
}

// Accepts an account of another kind too: the S3 settings are then left empty and just the base
// part is taken over. The scheme is set last, so the result is an S3 account whatever the source
// was. A cached file hash is not carried over, so the copy hashes its upload itself.
S3FileTransferAccount::S3FileTransferAccount(const FileTransferAccount* other)
    : FileTransferAccount(other) {
    if (const auto* s3 = dynamic_cast<const S3FileTransferAccount*>(other)) {
        _takeSettings(*s3);
        clock = s3->clock;
    }
    scheme = "s3";
}

// Shared by the copying constructor and updateFromOtherTransferAccount, so a new setting added
// here reaches both. The clock stays out of it: a copy takes the clock, an update keeps its own.
void S3FileTransferAccount::_takeSettings(const S3FileTransferAccount& s3) {
    bucket = s3.bucket;
    secretKey = s3.secretKey;
    keyId = s3.keyId;
    region = s3.region;
}

S3FileTransferAccount::~S3FileTransferAccount() = default;

void S3FileTransferAccount::jsonRead(const QJsonObject& record) {
    bucket = record.value("bucket").toString();
    readSecret(record.value("secretkey"), secretKey);
    keyId = record.value("keyId").toString();
    region = record.value("region").toString();
    FileTransferAccount::jsonRead(record);
}

// Without secrets the bucket, key id and region are left out as well, not just the secret key, so
// such a record holds nothing of this kind's own settings.
void S3FileTransferAccount::jsonWrite(QJsonObject& record, bool withoutSecrets) const {
    if (!withoutSecrets) {
        record["bucket"] = bucket;
        if (!secretKey.isEmpty()) {
            record["secretkey"] = encodeSecret(secretKey);
        }
        record["keyId"] = keyId;
        record["region"] = region;
    }
    FileTransferAccount::jsonWrite(record, withoutSecrets);
}

void S3FileTransferAccount::updateFromOtherTransferAccount(const FileTransferAccount* other) {
    if (const auto* s3 = dynamic_cast<const S3FileTransferAccount*>(other)) {
        _takeSettings(*s3);
    }
    FileTransferAccount::updateFromOtherTransferAccount(other);
}

QDateTime S3FileTransferAccount::now() const {
    return bucketrequests::utcNow(clock);
}

// Not a plain getter: it can change the region. Callers fetch the host first and use the region
// afterwards, so that the host, the scope and the signing key name the same region code.
QString S3FileTransferAccount::getHostString() {
    if (region.isEmpty()) {
        return QStringLiteral(".s3.amazonaws.com");
    }
    // "US East (Ohio) us-east-2" splits at the bracket into "US East (Ohio" and " us-east-2"; the
    // last piece without its spaces is "us-east-2". A region that is already a code has no bracket
    // and passes through unchanged.
    if (region.contains(')')) {
        const QStringList parts = region.split(')');
        if (parts.size() > 1) {
            region = parts.last();
        }
        region.remove(' ');
    }
    return QStringLiteral("s3.%1.amazonaws.com").arg(region);
}

// Derives the signing key by chaining HMACs over date, region, service and terminator, each result
// being the key of the next. The order and the values must be those of the scope in the string to
// sign and in the credential.
QString S3FileTransferAccount::aws_sign_v4(const QString& scopeDate,
                                           const QString& stringToSign) const {
    QByteArray key = hmac(("AWS4" + secretKey).toUtf8(), scopeDate.toUtf8());
    key = hmac(key, region.toUtf8());
    key = hmac(key, "s3");
    key = hmac(key, "aws4_request");
    // The intermediate keys stay raw bytes; just the final signature is turned into hex. Hex in
    // between would give a different key.
    return QString::fromLatin1(hmac(key, stringToSign.toUtf8()).toHex());
}

namespace {

// Ties the canonical request, by its hash, to the time stamp and the scope. The line breaks are
// part of the signed text.
QString stringToSign(const QString& stamp, const QString& scopeDate, const QString& region,
                     const QString& canonicalRequest) {
    return QStringLiteral("AWS4-HMAC-SHA256\n%1\n%2/%3/s3/aws4_request\n%4")
        .arg(stamp, scopeDate, region, S3FileTransferAccount::getSha256Buffer(canonicalRequest));
}

} // namespace

QString S3FileTransferAccount::getSha256Buffer(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The calling thread waits in result.get() until the pool thread is done, so a large file holds
// the caller up for the whole read.
QString S3FileTransferAccount::GetSha256File(const QString& path) {
    // A promise can't be copied, but the pool's task must be copyable, hence the shared pointer.
    // Each way out of the task has to set the value once, or the waiting caller gets no result.
    auto promise = std::make_shared<std::promise<QString>>();
    std::future<QString> result = promise->get_future();
    QThreadPool::globalInstance()->start([path, promise] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            promise->set_value(QString());
            return;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(block.data(), block.size());
            // A negative count is a read error and gives an empty string; zero is the end of the
            // file. An empty file therefore still gets a proper hash.
            if (n < 0) {
                promise->set_value(QString());
                return;
            }
            if (n == 0) {
                break;
            }
            // Just the n bytes read count, as the last block is usually short: a file of 2.5 MiB
            // comes as 1 MiB, 1 MiB and 512 KiB, and the rest of the buffer still holds old data.
            hash.addData(QByteArrayView(block.constData(), n));
        }
        promise->set_value(QString::fromLatin1(hash.result().toHex()));
    });
    return result.get();
}

bool S3FileTransferAccount::ObjectInBucket(const QString& name,
                                           const std::vector<RemoteFileInfo>& entries) {
    return bucketrequests::objectInBucket(name, entries);
}

// Stores the object's URL for getUrlForVexa, with the bucket as the first path segment. Bucket
// "b", folder "clips/" and name "x.mov" give "/b/clips/x.mov"; the name is appended directly, so
// the folder has to end in a slash.
void S3FileTransferAccount::setupFilenameForVexa(QString& fileName) {
    QString folder = getNormalisedPath();
    if (folder != "/") {
        folder.prepend('/');
    }
    url = QUrl();
    url.setScheme("https");
    url.setHost(getHostString(), QUrl::DecodedMode);
    url.setPath("/" + bucket + folder + fileName, QUrl::DecodedMode);
}

// Needs setupFilenameForVexa to have run, since the object path is read back from the stored URL.
// The signature covers the host and the query but not the content, which the canonical request
// marks as unsigned.
QString S3FileTransferAccount::getUrlForVexa() {
    const QString host = getHostString();
    if (region.isEmpty()) {
        return {};
    }
    // The path is decoded first and then escaped once, so that an escape already in the URL isn't
    // escaped again. The same string is signed and put in the link.
    const QString objectPath = escapeStringForUrl(url.path(QUrl::FullyDecoded));
    const QDateTime time = now();
    const QString stamp = time.toString("yyyyMMdd'T'HHmmss'Z'");
    const QString scopeDate = stamp.left(8);
    const QString credential =
        "X-Amz-Credential=" +
        bucketrequests::queryValue(
            QStringLiteral("%1/%2/%3/s3/aws4_request").arg(keyId, scopeDate, region));
    // The parameters stand in sorted order, as the canonical form demands. The values go in
    // through one arg call on purpose: chained calls could take an escape such as %2F inside the
    // credential for a place marker.
    const QString query =
        QStringLiteral("X-Amz-Algorithm=AWS4-HMAC-SHA256&%1&X-Amz-Date=%2&"
                       "X-Amz-Expires=%3&X-Amz-SignedHeaders=host")
            .arg(credential, stamp, QString::number(bucketrequests::linkLifetimeSeconds));
    // The empty line after the host line closes the block of signed headers; leaving it out
    // changes the hash.
    const QString canonical = QStringLiteral("GET\n%1\n%2\nhost:%3\n\nhost\nUNSIGNED-PAYLOAD")
                                  .arg(objectPath, query, host);
    const QString signature =
        aws_sign_v4(scopeDate, stringToSign(stamp, scopeDate, region, canonical));
    return QStringLiteral("https://%1%2?%3&X-Amz-Signature=%4")
        .arg(host, objectPath, query, signature);
}

// Runs before uploads and listings are signed. A stray space around a pasted key would otherwise
// become part of the signing key or the credential.
void S3FileTransferAccount::sanitiseStrings() {
    bucket = bucket.trimmed();
    secretKey = secretKey.trimmed();
    keyId = keyId.trimmed();
    region = region.trimmed();
    FileTransferAccount::sanitiseStrings();
}

// Signs one page at the time of the call, so later pages of a long listing carry a fresh stamp. An
// empty marker asks for the first page.
QNetworkRequest S3FileTransferAccount::listingRequest(const QString& marker) {
    const QDateTime time = now();
    const QString stamp = time.toString("yyyyMMdd'T'HHmmss'Z'");
    const QString scopeDate = stamp.left(8);
    const QString host = getHostString();
    const QString folder = getNormalisedPath();
    // The canonical query names its parameters in sorted order.
    QString query = QStringLiteral("delimiter=%2F");
    if (!marker.isEmpty()) {
        query += "&marker=" + bucketrequests::queryValue(marker);
    }
    if (folder != "/") {
        query += "&prefix=" + bucketrequests::queryValue(folder);
    }
    // Here the bucket is part of the Host header instead of the path, while the URL connects to
    // the regional host. The signature covers this header value, so the line below and the header
    // must use the same string.
    const QString bucketHost = bucket + "." + host;
    const QString canonical =
        QStringList{"GET",
                    "/",
                    query,
                    "host:" + bucketHost,
                    QStringLiteral("x-amz-content-sha256:") + emptyPayloadHash,
                    "x-amz-date:" + stamp,
                    "",
                    "host;x-amz-content-sha256;x-amz-date",
                    emptyPayloadHash}
            .join('\n');
    const QString signature =
        aws_sign_v4(scopeDate, stringToSign(stamp, scopeDate, region, canonical));
    url = QUrl();
    url.setScheme("https");
    url.setHost(host);
    url.setPath("/");
    // Strict mode takes the query as it was escaped and signed, without Qt correcting it.
    url.setQuery(query, QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("Host", bucketHost.toUtf8());
    request.setRawHeader("X-Amz-Content-SHA256", emptyPayloadHash);
    request.setRawHeader("X-Amz-Date", stamp.toLatin1());
    request.setRawHeader(
        "Authorization",
        QStringLiteral("AWS4-HMAC-SHA256 Credential=%1/%2/%3/s3/aws4_request, "
                       "SignedHeaders=host;x-amz-content-sha256;x-amz-date, Signature=%4")
            .arg(keyId, scopeDate, region, signature)
            .toUtf8());
    return request;
}

QNetworkReply* S3FileTransferAccount::setupNetworkBrowseRequest(QNetworkAccessManager* manager) {
    sanitiseStrings();
    if (!manager) {
        return nullptr;
    }
    // A truncated page names the key to go on from (NextMarker, sent with a delimiter), else
    // the last key of the page is that key.
    const auto continuation = [](const QByteArray& body) -> QString {
        const QDomElement root = bucketrequests::truncatedPage(body);
        if (root.isNull()) {
            return {};
        }
        QString next = root.firstChildElement("NextMarker").text();
        if (next.isEmpty()) {
            next = root.lastChildElement("Contents").firstChildElement("Key").text();
        }
        return next;
    };
    // The reply calls back into this account for its pages, so the account has to stay alive as
    // long as the listing runs.
    return new ListingPagesReply(
        manager, [this](const QString& marker) { return listingRequest(marker); }, continuation);
}

void S3FileTransferAccount::networkBrowseRequestComplete(QNetworkReply* reply,
                                                         std::vector<RemoteFileInfo>& entries) {
    const QString folder = getNormalisedPath();
    bucketrequests::ListingRules rules;
    // Common prefixes become folder entries, marked by the 1: "clips/takes/" loses its slash and
    // is listed as "takes".
    rules.prefix = [](const QDomElement& prefixes, std::vector<RemoteFileInfo>& list) {
        QString prefix = prefixes.firstChildElement().text();
        if (prefix.endsWith('/')) {
            prefix.chop(1);
        }
        const QString name = prefix.split('/').last();
        if (!name.isEmpty()) {
            list.push_back({name, 0, 1, 0});
        }
    };
    // Returns whether the key gave an entry. In folder "clips/" the key "clips/a.mov" is listed as
    // "a.mov", while the key "clips/" itself, which stands for the folder, leaves no name and is
    // skipped.
    rules.key = [&folder](QString key, std::vector<RemoteFileInfo>& list) {
        if (folder != "/" && key.startsWith(folder)) {
            key = key.mid(folder.size());
        }
        const QString name = key.mid(key.lastIndexOf('/') + 1);
        if (name.isEmpty()) {
            return false;
        }
        list.push_back({name, 0, 0, 0});
        return true;
    };
    bucketrequests::readListing(*this, reply, entries, rules);
}

// Returns null, with nothing sent, when the manager is missing, the file can't be opened or the
// region is empty. The region is tested after the host is fetched because that call may rewrite
// it.
QNetworkReply* S3FileTransferAccount::setupNetworkRequest(QNetworkAccessManager* manager,
                                                          QString& localPath) {
    sanitiseStrings();
    uploadFile.reset();
    auto file = std::make_unique<QFile>(localPath);
    if (!manager || !file->open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QString host = getHostString();
    QString folder = getNormalisedPath();
    if (folder != "/") {
        folder.prepend('/');
    }
    const QString objectPath = "/" + bucket + folder + QFileInfo(localPath).fileName();
    if (region.isEmpty()) {
        return nullptr;
    }
    const QDateTime time = now();
    const QString stamp = time.toString("yyyyMMdd'T'HHmmss'Z'");
    const QString scopeDate = stamp.left(8);
    // A cached hash spares reading the file twice, but it is signed as it stands, so it must
    // belong to exactly this file.
    const QString sha = cachedSha256.isEmpty() ? GetSha256File(localPath) : cachedSha256;
    // The four signed headers stand in alphabetical order, both as lines and in the list after
    // them. The file's hash is used twice, as a header and as the closing payload hash.
    const QString canonical =
        QStringLiteral("PUT\n%1\n\nhost:%2\nx-amz-content-sha256:%3\nx-amz-date:%4\n"
                       "x-amz-server-side-encryption:AES256\n\n"
                       "host;x-amz-content-sha256;x-amz-date;x-amz-server-side-encryption\n%3")
            .arg(escapeStringForUrl(objectPath), host, sha, stamp);
    const QString signature =
        aws_sign_v4(scopeDate, stringToSign(stamp, scopeDate, region, canonical));
    url = QUrl();
    url.setScheme("https");
    url.setHost(host);
    // The path goes out in the very form that was signed.
    url.setPath(escapeStringForUrl(objectPath), QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setRawHeader("Host", host.toUtf8());
    request.setRawHeader("X-Amz-Content-SHA256", sha.toLatin1());
    request.setRawHeader("X-Amz-Date", stamp.toLatin1());
    request.setRawHeader("X-Amz-Server-Side-Encryption", "AES256");
    request.setRawHeader(
        "Authorization",
        QStringLiteral("AWS4-HMAC-SHA256 Credential=%1/%2/%3/s3/aws4_request, SignedHeaders="
                       "host;x-amz-content-sha256;x-amz-date;x-amz-server-side-encryption, "
                       "Signature=%4")
            .arg(keyId, scopeDate, region, signature)
            .toUtf8());
    applyTransferTimeout(request);
    // The request reads from the file while it is sent and doesn't own it, so the account keeps it
    // open until the next upload replaces it.
    uploadFile = std::move(file);
    return manager->put(request, uploadFile.get());
}

void S3FileTransferAccount::networkRequestComplete(Movie& movie, QNetworkReply*) {
    uploadFinished(movie);
}

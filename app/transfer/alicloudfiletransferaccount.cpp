/*
 * Turns a bucket's settings into signed requests: a PUT for an upload, a paged GET for a folder
 * listing and a link that carries its signature in the query. Each builds a plain text of verb,
 * time and resource, signs it with getSha256Buffer and puts the same time beside the signature.
 * The upload and browse set-ups run sanitiseStrings first, because path and file name are joined
 * without adding slashes. The upload also sets linkFileName, so a later getUrlForVexa links to the
 * file just sent.
 */
#include "app/transfer/alicloudfiletransferaccount.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/transfer/transferendings.h"
#include "app/transfer/bucketrequests.h"
#include "app/transfer/listingpagesreply.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDomDocument>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrlQuery>

namespace {} // namespace

AliCloudFileTransferAccount::AliCloudFileTransferAccount() {
    scheme = "ac";
    path = "/";
    accountName = TranslationStrings::GetDefaultAliCloudString();
    browseable = true;
}

AliCloudFileTransferAccount::AliCloudFileTransferAccount(const FileTransferAccount* other)
    : FileTransferAccount(other) {
    // For an account of another kind the cast gives null: the bucket settings then stay empty and
    // the base class's share alone is copied.
    if (const auto* oss = dynamic_cast<const AliCloudFileTransferAccount*>(other)) {
        _takeSettings(*oss);
        clock = oss->clock;
    }
    // Set after the base copy, so the scheme is right even when other is an account of another
    // kind.
    scheme = "ac";
}

void AliCloudFileTransferAccount::_takeSettings(const AliCloudFileTransferAccount& oss) {
    bucket = oss.bucket;
    host = oss.host;
    secretKey = oss.secretKey;
    keyId = oss.keyId;
    linkFileName = oss.linkFileName;
}

AliCloudFileTransferAccount::~AliCloudFileTransferAccount() = default;

void AliCloudFileTransferAccount::jsonRead(const QJsonObject& record) {
    bucket = record.value("bucket").toString();
    host = record.value("host").toString();
    readSecret(record.value("secretkey"), secretKey);
    keyId = record.value("keyId").toString();
    FileTransferAccount::jsonRead(record);
}

void AliCloudFileTransferAccount::jsonWrite(QJsonObject& record, bool withoutSecrets) const {
    // Without secrets the bucket, host and key ID are left out too, not just the key; jsonRead
    // then finds no such members and sets them to empty texts.
    if (!withoutSecrets) {
        record["bucket"] = bucket;
        record["host"] = host;
        if (!secretKey.isEmpty()) {
            record["secretkey"] = encodeSecret(secretKey);
        }
        record["keyId"] = keyId;
    }
    FileTransferAccount::jsonWrite(record, withoutSecrets);
}

void AliCloudFileTransferAccount::updateFromOtherTransferAccount(const FileTransferAccount* other) {
    if (const auto* oss = dynamic_cast<const AliCloudFileTransferAccount*>(other)) {
        _takeSettings(*oss);
    }
    FileTransferAccount::updateFromOtherTransferAccount(other);
}

QDateTime AliCloudFileTransferAccount::now() const {
    return bucketrequests::utcNow(clock);
}

QString AliCloudFileTransferAccount::getTimeString() const {
    // GMT is quoted, so it is literal text and no conversion takes place: now() has to be in UTC
    // already.
    return QLocale::c().toString(now(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

QString AliCloudFileTransferAccount::getSha256Buffer(const QString& text) const {
    // SHA-1 gives 20 bytes and so 28 Base64 characters, which can include +, / and =; a link must
    // therefore pass the result through queryValue.
    return QString::fromLatin1(QMessageAuthenticationCode::hash(text.toUtf8(), secretKey.toUtf8(),
                                                                QCryptographicHash::Sha1)
                                   .toBase64());
}

bool AliCloudFileTransferAccount::ObjectInBucket(const QString& name,
                                                 const std::vector<RemoteFileInfo>& entries) {
    return bucketrequests::objectInBucket(name, entries);
}

void AliCloudFileTransferAccount::sanitiseStrings() {
    host = host.trimmed();
    bucket = bucket.trimmed();
    secretKey = secretKey.trimmed();
    keyId = keyId.trimmed();
    FileTransferAccount::sanitiseStrings();
    // An empty path means the bucket's root. Otherwise a/b becomes a/b/ and then /a/b/, the form
    // that the resource strings and listingRequest's mid(1) count on.
    if (path.isEmpty()) {
        path = "/";
        return;
    }
    if (!path.endsWith('/')) {
        path += '/';
    }
    if (!path.startsWith('/')) {
        path.prepend('/');
    }
}

QString AliCloudFileTransferAccount::getUrlForVexa() {
    const QString expires =
        QString::number(now().toSecsSinceEpoch() + bucketrequests::linkLifetimeSeconds);
    // The signature covers the unencoded name, while the URL carries it percent-encoded. The path
    // is used as it stands, so it must already begin and end with a slash.
    const QString resource = "/" + bucket + path + linkFileName;
    const QString signature =
        getSha256Buffer(QStringLiteral("GET\n\n\n%1\n%2").arg(expires, resource));
    url = QUrl();
    url.setScheme("https");
    url.setHost(bucketHost(), QUrl::DecodedMode);
    url.setPath(path + linkFileName, QUrl::DecodedMode);
    // The values are encoded before they are joined; StrictMode makes QUrl take the text as
    // encoded already, without tolerant repairs.
    url.setQuery("OSSAccessKeyId=" + bucketrequests::queryValue(keyId) + "&Expires=" + expires +
                     "&Signature=" + bucketrequests::queryValue(signature),
                 QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QNetworkRequest AliCloudFileTransferAccount::listingRequest(const QString& continuation) {
    const QString resource = "/" + bucket + "/";
    const QString date = getTimeString();
    const QString signature =
        getSha256Buffer(QStringLiteral("GET\n\n\n%1\n%2").arg(date, resource));
    // Only the folder's own entries: a prefix ending in "/" (so that a sibling such as "ab/" is
    // not inside "a/") and the delimiter that folds the sub-folders.
    QString query = QStringLiteral("list-type=2&delimiter=%2F");
    if (!continuation.isEmpty()) {
        query += "&continuation-token=" + bucketrequests::queryValue(continuation);
    }
    // Object keys have no leading slash, so path /a/b/ asks for prefix a/b/; the root sends no
    // prefix at all.
    if (path != "/") {
        query += "&prefix=" + bucketrequests::queryValue(path.mid(1));
    }
    url = QUrl();
    url.setScheme("https");
    url.setHost(bucketHost());
    url.setPath("/");
    url.setQuery(query, QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("Host", bucketHost().toUtf8());
    request.setRawHeader("Date", date.toLatin1());
    request.setRawHeader("Authorization", ("OSS " + keyId + ":" + signature).toUtf8());
    return request;
}

QNetworkReply*
AliCloudFileTransferAccount::setupNetworkBrowseRequest(QNetworkAccessManager* manager) {
    sanitiseStrings();
    if (!manager) {
        return nullptr;
    }
    const auto continuation = [](const QByteArray& body) -> QString {
        return bucketrequests::truncatedPage(body)
            .firstChildElement("NextContinuationToken")
            .text();
    };
    // The callback holds this account and reads its settings for each page, so the account must
    // outlive the reply's paging.
    return new ListingPagesReply(
        manager, [this](const QString& token) { return listingRequest(token); }, continuation);
}

void AliCloudFileTransferAccount::networkBrowseRequestComplete(
    QNetworkReply* reply, std::vector<RemoteFileInfo>& entries) {
    const QString folder = getNormalisedPath();
    // With folder a/ the key a/b.txt becomes b.txt; the key a/ of the folder itself becomes empty
    // and is skipped below.
    const auto relative = [&folder](QString key) {
        if (folder != "/" && key.startsWith(folder)) {
            key = key.mid(folder.size());
        }
        return key;
    };
    const auto addFolder = [](const QString& name, std::vector<RemoteFileInfo>& list) {
        // One sub-folder can turn up both as a prefix and through the keys below it; the name
        // check keeps it to one row.
        if (!name.isEmpty() && !ObjectInBucket(name, list)) {
            list.push_back({name, 0, 1, 0});
        }
    };
    bucketrequests::ListingRules rules;
    rules.prefix = [&](const QDomElement& prefixes, std::vector<RemoteFileInfo>& list) {
        addFolder(relative(prefixes.firstChildElement("Prefix").text()).section('/', 0, 0), list);
    };
    // Only the folder's own entries: a key further down names the sub-folder it lies in.
    rules.key = [&](const QString& text, std::vector<RemoteFileInfo>& list) {
        const QString key = relative(text);
        if (key.isEmpty()) {
            return false;
        }
        if (key.contains('/')) {
            addFolder(key.section('/', 0, 0), list);
            return false;
        }
        list.push_back({key, 0, 0, 0});
        return true;
    };
    bucketrequests::readListing(*this, reply, entries, rules);
}

QNetworkReply* AliCloudFileTransferAccount::setupNetworkRequest(QNetworkAccessManager* manager,
                                                                QString& localPath) {
    sanitiseStrings();
    // Drops the file of an earlier upload, so a failed set-up leaves none behind.
    uploadFile.reset();
    auto file = std::make_unique<QFile>(localPath);
    if (!manager || !file->open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    linkFileName = QFileInfo(localPath).fileName();
    const QString resource = "/" + bucket + path + linkFileName;
    const QString contentType = QStringLiteral("regular file");
    // Read once: the signed date and the Date header must be the same text, and so must the
    // content type, or the service refuses the signature.
    const QString date = getTimeString();
    const QString signature =
        getSha256Buffer(QStringLiteral("PUT\n\n%1\n%2\n%3").arg(contentType, date, resource));
    url = QUrl();
    url.setScheme("https");
    url.setHost(bucketHost(), QUrl::DecodedMode);
    url.setPath(path + linkFileName, QUrl::DecodedMode);
    QNetworkRequest request(url);
    request.setRawHeader("Host", bucketHost().toUtf8());
    request.setRawHeader("Date", date.toLatin1());
    request.setRawHeader("Content-Type", contentType.toLatin1());
    request.setRawHeader("Authorization", ("OSS " + keyId + ":" + signature).toUtf8());
    applyTransferTimeout(request);
    // put reads from the device while the reply runs, so the account keeps the file open after
    // this method returns.
    uploadFile = std::move(file);
    return manager->put(request, uploadFile.get());
}

void AliCloudFileTransferAccount::networkRequestComplete(Movie& movie, QNetworkReply*) {
    uploadFinished(movie);
}

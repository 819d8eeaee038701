#pragma once

#include "app/core/filetransferaccount.h"

#include <QByteArrayList>
#include <QString>

#include <vector>

class QNetworkReply;

// What the S3 and OSS kinds share in building requests and reading listings.
namespace bucketrequests {

//! How long a signed link to a bucket object stays valid.
inline constexpr int linkLifetimeSeconds = 3600;

//! A query value in RFC 3986 form: every byte but the unreserved characters escaped.
QString queryValue(const QString& text);
//! A listing's "LastModified" ("2024-01-31T23:59:59.000Z") as seconds since 1970; the time is
//! UTC. 0 when it cannot be read.
qint64 lastModified(const QString& text);
//! True when an entry has exactly this name.
bool objectInBucket(const QString& name, const std::vector<RemoteFileInfo>& entries);
//! The bodies of a finished listing: every page of a `ListingPagesReply`, else the one body.
QByteArrayList pages(QNetworkReply* reply);
//! The texts "Data in browse complete callback" and the body, when the account logs.
void logListing(FileTransferAccount& account, const QByteArray& body);

} // namespace bucketrequests

#pragma once

#include "app/core/filetransferaccount.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QDomElement>
#include <QString>

#include <functional>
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

//! The time a request is signed with: `clock`'s, else the current time, in UTC.
QDateTime utcNow(const std::function<QDateTime()>& clock);
//! The root element of a listing page that says it is truncated; a null element for the last
//! page and for a body that is not XML.
QDomElement truncatedPage(const QByteArray& body);

//! What the elements of a listing add to the entries.
struct ListingRules {
    //! A "CommonPrefixes" element (a folder's prefix, "a/b/").
    std::function<void(const QDomElement& prefixes, std::vector<RemoteFileInfo>& entries)> prefix;
    //! A "Contents" element's key; true when it added a file entry, which the element's "Size"
    //! and "LastModified" then fill. False skips the rest of the element.
    std::function<bool(const QString& key, std::vector<RemoteFileInfo>& entries)> key;
};
//! Reads a finished listing, every page, into `entries` (emptied first) by `rules`. A reply
//! with an error adds nothing (its text to the debug output); else the account's folder goes
//! to its history first and each page is logged.
void readListing(FileTransferAccount& account, QNetworkReply* reply,
                 std::vector<RemoteFileInfo>& entries, const ListingRules& rules);

} // namespace bucketrequests

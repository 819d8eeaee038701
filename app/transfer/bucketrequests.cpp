/*
 * Turns the pages of a bucket listing into file entries, and supplies the escaped query values and
 * UTC time that requests are built from. readListing drives the reading: it gets the page bodies
 * from pages, logs each one, walks the XML and lets the caller's rules decide which entries exist,
 * then fills in size and time itself. Nothing is remembered between calls; the results live in the
 * caller's vector.
 */
#include "app/transfer/bucketrequests.h"

#include "app/transfer/listingpagesreply.h"
#include "app/transfer/transferendings.h"

#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QNetworkReply>
#include <QTimeZone>

namespace bucketrequests {

QString queryValue(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

qint64 lastModified(const QString& text) {
    // The first 19 characters end at the seconds, so "2024-01-31T23:59:59.000Z" is read as
    // "2024-01-31T23:59:59", without the fraction and the zone letter.
    QDateTime time = QDateTime::fromString(text.left(19), "yyyy-MM-dd'T'HH:mm:ss");
    if (!time.isValid()) {
        return 0;
    }
    // Parsing gave a local time. This keeps the clock reading and changes only the zone, so
    // "1970-01-02T00:00:00" gives 86400 whatever zone the machine is in.
    time.setTimeZone(QTimeZone::utc());
    return time.toSecsSinceEpoch();
}

bool objectInBucket(const QString& name, const std::vector<RemoteFileInfo>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const RemoteFileInfo& entry) { return entry.name == name; });
}

QByteArrayList pages(QNetworkReply* reply) {
    if (auto* paged = qobject_cast<ListingPagesReply*>(reply)) {
        return paged->pages();
    }
    return {reply->readAll()};
}

void logListing(FileTransferAccount& account, const QByteArray& body) {
    if (!account.loggingEnabled()) {
        return;
    }
    QString line = QStringLiteral("Data in browse complete callback");
    account.LogMessage(line);
    QString text = QString::fromUtf8(body);
    account.LogMessage(text);
}

QDateTime utcNow(const std::function<QDateTime()>& clock) {
    return (clock ? clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

QDomElement truncatedPage(const QByteArray& body) {
    QDomDocument document;
    if (!document.setContent(body)) {
        return {};
    }
    const QDomElement root = document.documentElement();
    // A page without this element yields an empty text and so counts as the last one.
    if (root.firstChildElement("IsTruncated").text() != "true") {
        return {};
    }
    return root;
}

void readListing(FileTransferAccount& account, QNetworkReply* reply,
                 std::vector<RemoteFileInfo>& entries, const ListingRules& rules) {
    entries.clear();
    if (!reply) {
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << transferErrorText(reply);
        return;
    }
    account.PushHistory();
    for (const QByteArray& body : pages(reply)) {
        logListing(account, body);
        QDomDocument document;
        document.setContent(body);
        const QDomElement root = document.documentElement();
        for (QDomElement element = root.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            if (element.tagName() == "CommonPrefixes") {
                rules.prefix(element, entries);
                continue;
            }
            if (element.tagName() != "Contents") {
                continue;
            }
            bool hasEntry = false;
            for (QDomElement child = element.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (child.tagName() == "Key") {
                    // The key has to come before the size and time: until it has added an entry,
                    // entries.back() would be an earlier file's entry or, in an empty vector,
                    // undefined.
                    hasEntry = rules.key(child.text(), entries);
                    if (!hasEntry) {
                        break;
                    }
                } else if (hasEntry && child.tagName() == "Size") {
                    entries.back().size = child.text().toLongLong();
                } else if (hasEntry && child.tagName() == "LastModified") {
                    entries.back().time = lastModified(child.text());
                }
            }
        }
    }
}

} // namespace bucketrequests

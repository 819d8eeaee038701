#include "app/transfer/bucketrequests.h"

#include "app/transfer/listingpagesreply.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QTimeZone>

namespace bucketrequests {

QString queryValue(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

qint64 lastModified(const QString& text) {
    QDateTime time = QDateTime::fromString(text.left(19), "yyyy-MM-dd'T'HH:mm:ss");
    if (!time.isValid()) {
        return 0;
    }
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

} // namespace bucketrequests

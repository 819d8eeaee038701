#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>

//! The token of an asset-service share link the user opened; valid until it expires.
struct MagicLinkShareToken {
    std::int64_t expiresAt = 0; //!< seconds since 1970-01-01 UTC
    QString shareId;
    QJsonObject token;
    QString type;
    QString objectId;
    //! The service the token was validated at ("scheme://host:port"); empty for a token kept
    //! before origins were recorded, which belongs to "mireloBaseUrl".
    QString origin;

    //! True when the expiry time is earlier than `now` (seconds since 1970-01-01 UTC).
    bool hasExpired(std::int64_t now) const { return expiresAt < now; }

    void jsonRead(const QJsonObject& record);
    void jsonWrite(QJsonObject& record) const;
};

#include "app/core/magiclinksharetoken.h"

#include "app/core/checkednumber.h"

void MagicLinkShareToken::jsonRead(const QJsonObject& record) {
    // A time no 64-bit integer holds (a store edited by hand) reads as 0: the token has expired.
    expiresAt = checked::ToInt64(record.value("expiresAt").toDouble(0.0)).value_or(0);
    shareId = record.value("shareId").toString();
    token = record.value("token").toObject();
    type = record.value("type").toString();
    objectId = record.value("objectId").toString();
    origin = record.value("origin").toString();
}

void MagicLinkShareToken::jsonWrite(QJsonObject& record) const {
    record["expiresAt"] = static_cast<qint64>(expiresAt);
    record["shareId"] = shareId;
    record["token"] = token;
    record["type"] = type;
    record["objectId"] = objectId;
    if (!origin.isEmpty()) {
        record["origin"] = origin;
    }
}

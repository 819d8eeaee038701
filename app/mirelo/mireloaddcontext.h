#pragma once

// What the add, gateway, refresh and collection chains share: their request contexts (compact
// JSON as heap-text blind data) and the transfer account of a signed URL.

#include <QJsonObject>
#include <QString>

#include <memory>
#include <string>

class FileTransferAccount;
struct MireloAsset;

namespace mireloadd {

//! The context as compact JSON heap text, for a request's blind data.
char* contextData(const QJsonObject& context);
//! The blind data read back (an empty object without one) and released.
QJsonObject readContext(void* blindData);
//! An integer member; `fallback` when absent or of another type.
int intOf(const QJsonObject& context, const char* key, int fallback);
//! An http or https address: the only signed URLs the player downloads or keeps.
bool webUrl(const QString& url);
//! A plain account for the URL with the asset service's encryption, removal and watermark
//! settings.
std::shared_ptr<FileTransferAccount> accountForSignedUrl(const QString& url);
//! Width and height of the asset's last proxy, -1 each without one.
void proxySize(const MireloAsset& asset, int& width, int& height);
//! The group an item goes into: the collection's, else the playlist's active one.
std::string groupNameFor(const QString& korvalaGroupName);

} // namespace mireloadd

#pragma once

// What the browser panels and their cells call of the browser in use (the window while
// "preferredMireloBrowserUI" is not 0, else the side panel's), and the add calls of the client.

#include "app/mirelo/mirelo.h"

#include <QColor>
#include <QString>

#include <type_traits>

//! The browser window is the browser in use.
bool BrowserWindowInUse();
void ShowStatusInBrowserInUse(QString& text, QColor colour, int seconds);
void SelectCollectionInBrowserInUse(QString& collectionId);
void ClearSearchInBrowserInUse();
//! The thumbnail cache's callback that refreshes the cells of the browser in use.
using ThumbnailRefresh = void (*)();
ThumbnailRefresh ThumbnailRefreshOfBrowserInUse();

//! Adds an asset through the client's add chain; true unless the chain refused it (a chain
//! that answers nothing counts as started).
template <typename Client>
bool AddAssetToPlayer(Client* client, QString assetId, int fileIndex, int frame) {
    QString versionId;
    using Result = decltype(client->addAssetTokorvala(assetId, versionId, fileIndex, true, frame));
    if constexpr (std::is_void_v<Result>) {
        client->addAssetTokorvala(assetId, versionId, fileIndex, true, frame);
        return true;
    } else {
        return static_cast<bool>(
            client->addAssetTokorvala(assetId, versionId, fileIndex, true, frame));
    }
}

//! Adds a collection's assets as one playlist group; until the client can, the call is
//! recorded in its `standInCalls`.
template <typename Client>
void AddCollectionToPlayer(Client* client, QString collectionId) {
    if constexpr (requires {
                      client->setupAndAddOrUpdateCollectionTokorvala(collectionId, true);
                  }) {
        client->setupAndAddOrUpdateCollectionTokorvala(collectionId, true);
    } else {
        client->standInCalls.push_back("setupAndAddOrUpdateCollectionTokorvala " + collectionId);
    }
}

#pragma once

#include "app/core/hook.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileTransferAccount;

//! A credentials prompt of the transfers (download, upload): the playlist adds the refused
//! transfers to it and shows it.
class TransferAuthPrompt {
public:
    virtual ~TransferAuthPrompt() = default;
    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    //! True when the prompt lists accounts and its first one has the host of `account`.
    virtual bool compareAccountToDisplayedAccont(std::shared_ptr<FileTransferAccount> account) = 0;
    //! Appends the item and account to the prompt's list; `fill` clears the list first and
    //! shows the account's host and user name.
    virtual void updateDetails(unsigned int movieId, std::shared_ptr<FileTransferAccount> account,
                               bool fill) = 0;
};

//! The calls of the playlist controller into the asset-service client (`Mirelo`), which
//! installs them while it exists; a hook left empty does nothing. Every window (the side panel,
//! the asset-service browser and bulk uploader, the transfers and their credential prompts) and
//! the tracking-service client (`Orvane`) are called directly (playlistneighbours.h).
struct PlaylistHooks {
    MIRELO_HOOK_TABLE(PlaylistHooks);

    MIRELO_HOOK(checkAndRefreshAuthToken, void()); //!< Mirelo::checkAndRefreshAuthToken

    // Integration refresh: the service clients, each of which answers later through the
    // relocation and deleted-item checks.
    //! Mirelo::refreshUrlForMovie
    MIRELO_HOOK(assetServiceRefreshUrl, void(const std::string& assetId, unsigned int id));
    //! Mirelo::setupAndAddOrUpdateCollectionTokorvala(collectionId, false)
    MIRELO_HOOK(assetServiceUpdateCollection, void(const std::string& collectionId));
};

//! The hooks, created on first use.
PlaylistHooks& GetPlaylistHooks();

//! Test only: removes every installed hook.
void ResetPlaylistHooksForTests();

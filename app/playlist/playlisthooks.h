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

//! The calls of the playlist controller into neighbours that are not built yet (the members of
//! dialogs and panels that do not exist yet, the transfers, the asset service, Flow, the
//! tracking service, the credential prompts). Every neighbour that exists is called directly.
//! The neighbour installs its part when it lands; a hook left empty does nothing and answers
//! with an empty value.
struct PlaylistHooks {
    MIRELO_HOOK_TABLE(PlaylistHooks);

    // Members of the browser not built yet.
    MIRELO_HOOK(updateMireloBrowser, void()); //!< MireloBrowserDialog::UpdateUserInterface

    // Transfers.
    MIRELO_HOOK(addDownloadTask, void(unsigned int id));
    MIRELO_HOOK(abortDownloadTask, void(unsigned int id));
    MIRELO_HOOK(abortUploadTask, void(unsigned int id));
    MIRELO_HOOK(downloadAuthPrompt, TransferAuthPrompt*());
    MIRELO_HOOK(uploadAuthPrompt, TransferAuthPrompt*());
    //! The account the remote file browser shows, and its prompt (refilled and shown).
    MIRELO_HOOK(browsedAccount, std::shared_ptr<FileTransferAccount>());
    MIRELO_HOOK(showBrowseAuthPrompt, void());

    // Asset service.
    MIRELO_HOOK(checkAndRefreshAuthToken, void()); //!< Mirelo::checkAndRefreshAuthToken
    //! MireloBulkUploaderDialog::removeFileUpload, and its refresh when it is shown.
    MIRELO_HOOK(removeBulkUpload, void(unsigned int id));

    // Integration refresh: the service clients and the transfer engine's resolvers, each of
    // which answers later through the relocation and deleted-item checks.
    //! DownloadController::addShotgunResolveRedirectURLTask
    MIRELO_HOOK(resolveFlowRedirectUrl, void(const QUrl& url, int versionId));
    //! Shotgun::GetShotgunUploadLoadedMovieField
    MIRELO_HOOK(flowUploadedMovieFields, std::vector<std::string>());
    //! Shotgun::UpdateMovieURL
    MIRELO_HOOK(flowUpdateMovieUrl, void(int versionId, const std::vector<std::string>& fields));
    //! Shotgun::UpdatePlayList
    MIRELO_HOOK(flowUpdatePlaylist, void(int projectId, int playlistId));
    //! Mirelo::refreshUrlForMovie
    MIRELO_HOOK(assetServiceRefreshUrl, void(const std::string& assetId, unsigned int id));
    //! Mirelo::setupAndAddOrUpdateCollectionTokorvala(collectionId, false)
    MIRELO_HOOK(assetServiceUpdateCollection, void(const std::string& collectionId));
    //! Orvane::refreshURLPlayList
    MIRELO_HOOK(orvaneRefreshUrl, void(const QUrl& url, const std::string& assetVersionId));
    //! Orvane::setupMoviesAndAddToKorvalaForList(listId, false)
    MIRELO_HOOK(orvaneUpdateList, void(const std::string& listId));
    //! Orvane::setupMoviesAndAddToKorvalaForReview(reviewId, false)
    MIRELO_HOOK(orvaneUpdateReview, void(const std::string& reviewId));
    //! FileTransferAccount::getUrlForVexa of an S3 or Alibaba Cloud OSS account: a freshly
    //! signed URL, or an invalid one when the account has no bucket or no key id.
    MIRELO_HOOK(storageUrlForVexa, QUrl(const std::shared_ptr<FileTransferAccount>& account));
};

//! The hooks, created on first use.
PlaylistHooks& GetPlaylistHooks();

//! Test only: removes every installed hook.
void ResetPlaylistHooksForTests();

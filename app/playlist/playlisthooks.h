#pragma once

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
    // Members of the main window, side panel, browser and dialogs not built yet.
    std::function<void()> checkFor360Drawings;   //!< MainWindow::CheckFor360Drawings
    std::function<void()> clearSidebarSearch;    //!< Sidebar::ClearSearch
    std::function<void()> updateMireloBrowser;   //!< MireloBrowserDialog::UpdateUserInterface
    std::function<void()> updateTimeCodeDialog;  //!< TimeCodeDialog::updateUINow
    std::function<void()> updateFrameRateDialog; //!< ChangeFrameRateDialog::updateUINow
    std::function<bool()> frameRateApplyToAll;   //!< ChangeFrameRateDialog::applyToAllChecked

    // Transfers.
    std::function<void(unsigned int id)> addDownloadTask;
    std::function<void(unsigned int id)> abortDownloadTask;
    std::function<void(unsigned int id)> abortUploadTask;
    std::function<TransferAuthPrompt*()> downloadAuthPrompt;
    std::function<TransferAuthPrompt*()> uploadAuthPrompt;
    //! The account the remote file browser shows, and its prompt (refilled and shown).
    std::function<std::shared_ptr<FileTransferAccount>()> browsedAccount;
    std::function<void()> showBrowseAuthPrompt;

    // Asset service.
    std::function<void()> checkAndRefreshAuthToken; //!< Mirelo::checkAndRefreshAuthToken
    //! MireloBulkUploaderDialog::removeFileUpload, and its refresh when it is shown.
    std::function<void(unsigned int id)> removeBulkUpload;

    // Integration refresh: the service clients and the transfer engine's resolvers, each of
    // which answers later through the relocation and deleted-item checks.
    //! DownloadController::addShotgunResolveRedirectURLTask
    std::function<void(const QUrl& url, int versionId)> resolveFlowRedirectUrl;
    //! Shotgun::GetShotgunUploadLoadedMovieField
    std::function<std::vector<std::string>()> flowUploadedMovieFields;
    //! Shotgun::UpdateMovieURL
    std::function<void(int versionId, const std::vector<std::string>& fields)> flowUpdateMovieUrl;
    //! Shotgun::UpdatePlayList
    std::function<void(int projectId, int playlistId)> flowUpdatePlaylist;
    //! Mirelo::refreshUrlForMovie
    std::function<void(const std::string& assetId, unsigned int id)> assetServiceRefreshUrl;
    //! Mirelo::setupAndAddOrUpdateCollectionTokorvala(collectionId, false)
    std::function<void(const std::string& collectionId)> assetServiceUpdateCollection;
    //! Orvane::refreshURLPlayList
    std::function<void(const QUrl& url, const std::string& assetVersionId)> orvaneRefreshUrl;
    //! Orvane::setupMoviesAndAddToKorvalaForList(listId, false)
    std::function<void(const std::string& listId)> orvaneUpdateList;
    //! Orvane::setupMoviesAndAddToKorvalaForReview(reviewId, false)
    std::function<void(const std::string& reviewId)> orvaneUpdateReview;
    //! FileTransferAccount::getUrlForVexa of an S3 or Alibaba Cloud OSS account: a freshly
    //! signed URL, or an invalid one when the account has no bucket or no key id.
    std::function<QUrl(const std::shared_ptr<FileTransferAccount>& account)> storageUrlForVexa;
};

//! The hooks, created on first use.
PlaylistHooks& GetPlaylistHooks();

//! Test only: removes every installed hook.
void ResetPlaylistHooksForTests();

//! Calls a hook when it is installed; answers `fallback` when it is not.
template <typename R, typename... Args, typename... CallArgs>
R callHook(const std::function<R(Args...)>& hook, R fallback, CallArgs&&... args) {
    return hook ? hook(std::forward<CallArgs>(args)...) : fallback;
}
template <typename... Args, typename... CallArgs>
void callHook(const std::function<void(Args...)>& hook, CallArgs&&... args) {
    if (hook) {
        hook(std::forward<CallArgs>(args)...);
    }
}

#pragma once

#include "app/core/hook.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileTransferAccount;

namespace vl::image {
class Image;
}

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

//! The calls of the playlist controller into its neighbours that are still being built on
//! their own (media loading and thumbnails, the viewer's renders, the compare and colour
//! controllers, the windows and panels that show the playlist, the
//! transfers, the asset service, the credential prompts). The neighbour installs its part when
//! it lands; a hook left empty does nothing and answers with an empty value.
struct PlaylistHooks {
    MIRELO_HOOK_TABLE(PlaylistHooks);

    // Media controller.
    MIRELO_HOOK(loadMedia, void(unsigned int id, int frame));
    MIRELO_HOOK(unloadMedia, void(bool saveState));
    MIRELO_HOOK(currentFrame, int());
    MIRELO_HOOK(updateOrvaneForPlayListChange,
                void(const std::string& assetVersionId, unsigned int id, int frame));
    //! Renders the item's thumbnail at its last displayed frame (the movie's own render).
    MIRELO_HOOK(generateThumbnail, void(unsigned int id));

    // Viewer: the current frame rendered offscreen, or null; the viewer's redraw.
    MIRELO_HOOK(renderCurrentFrame, std::shared_ptr<vl::image::Image>());
    MIRELO_HOOK(viewUpdated, void(bool));

    // Compare controller.
    MIRELO_HOOK(compareAddMovie, void(unsigned int id));
    MIRELO_HOOK(compareRemoveMovie, void(unsigned int id));
    MIRELO_HOOK(compareClearPlayList, void());

    // Colour controller.
    MIRELO_HOOK(validateDefaultOcioProfile, void());
    MIRELO_HOOK(ocioProfileExists, bool(const std::string& name));
    MIRELO_HOOK(ocioProfileIsTemporary, bool(const std::string& name));
    MIRELO_HOOK(deleteOcioProfile, void(const std::string& name));
    MIRELO_HOOK(loadOcioProfile, void(const std::string& name));

    // Main window, panels and browsers that show the playlist.
    MIRELO_HOOK(updateMainWindow, void());    //!< MainWindow::updateUINow
    MIRELO_HOOK(updateBanner, void());        //!< MainWindow::UpdateBannerText
    MIRELO_HOOK(checkFor360Drawings, void()); //!< MainWindow::CheckFor360Drawings
    MIRELO_HOOK(closeNotesAndInfoBrowserWindows, void(bool clear));
    MIRELO_HOOK(buildAllMenus, void());            //!< ApplicationController::BuildAllMenus
    MIRELO_HOOK(updatePlaylistPanel, void());      //!< PlayListDialog::updateUIRateLimited
    MIRELO_HOOK(updatePlaylistContents, void());   //!< PlayListDialog::updatePlaylistContents
    MIRELO_HOOK(clearPlaylistPanelSearch, void()); //!< PlayListDialog::clearSearch
    MIRELO_HOOK(clearSidebarSearch, void());       //!< Sidebar::ClearSearch
    MIRELO_HOOK(sidebarNotesVisible, bool());      //!< Sidebar::IsNotesVisible
    MIRELO_HOOK(updateSidebar, void());            //!< Sidebar::UpdateUserInterface
    MIRELO_HOOK(updateNotesWindow, void());        //!< NotesWindow::updateUserInterface
    MIRELO_HOOK(updateFlowBrowser, void());        //!< ShotgunBrowserWindow
    MIRELO_HOOK(updateOrvaneBrowser, void());      //!< OrvaneBrowserDialog
    MIRELO_HOOK(updateMireloBrowser, void());      //!< MireloBrowserDialog::UpdateUserInterface
    MIRELO_HOOK(updateTimeCodeDialog, void());     //!< TimeCodeDialog::updateUINow
    MIRELO_HOOK(updateFrameRateDialog, void());    //!< ChangeFrameRateDialog::updateUINow
    MIRELO_HOOK(frameRateApplyToAll, bool());      //!< ChangeFrameRateDialog::applyToAllChecked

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

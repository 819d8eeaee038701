#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class FileTransferAccount;
class PlaylistTable;
class QObject;
class QWidget;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class TransferAuthPrompt;

namespace vl::image {
class Image;
}

//! The windows around the playlist, called directly: the main window and the dialogs it owns,
//! the side panel, the playlist panel and the comments window. Each call does nothing while
//! its window does not exist (tests, start-up, shutdown), and none creates a window, except the
//! comments window, which is made on first use.
namespace playlistneighbours {

//! While one lives, the window refreshes that each change asks for at once (the main window,
//! its banner, the sequence editor, the comments window, the side panel) are only noted, and
//! each noted one runs once when the last ends, in that order. A script's run holds one: its
//! thousand adds refresh the windows once, after the run, since none repaints within it.
class GatheredRefreshes {
public:
    GatheredRefreshes();
    ~GatheredRefreshes();
    GatheredRefreshes(const GatheredRefreshes&) = delete;
    GatheredRefreshes& operator=(const GatheredRefreshes&) = delete;
    //! True while one lives.
    static bool active();
    //! Work that would make the run's turn longer still (the viewer's show): while one lives it
    //! waits until the last ends and then runs in a turn of its own, once what the run left has
    //! run and the event loop waited for input for the shortest pause (`pauseAfterTurnMs`),
    //! unless `context` is gone by then; with none alive it runs now.
    static void inATurnOfItsOwn(QObject* context, std::function<void()> work);
};

// Main window.
QWidget* mainWindow();      //!< the main window, null while there is none
void refreshMainWindow();   //!< MainWindow::updateUINow
void checkFor360Drawings(); //!< MainWindow::CheckFor360Drawings
void updateBannerText();    //!< MainWindow::UpdateBannerText
void buildComboPlaylist();  //!< MainWindow::buildComboPlaylist
void closeNotesAndInfoBrowserWindows(bool clear);
//! MainWindow::ShowAutoSaveRefused: the auto-save folder refused the work (`keptIn` the file
//! that holds it instead, empty when none does).
void autoSaveRefused(const QString& folder, const QString& reason, const QString& keptIn);
//! MainWindow::ExportSequenceMovieToOtio: asks for the file and writes the item's timeline.
void exportSequenceToOtio(unsigned int id);
//! SequenceDialog::updateUINow while the sequence editor is shown.
void refreshSequenceEditor();
//! A playback hot key of the main window (MainWindow::IsKeyEventHotKey).
bool isHotKey(QKeyEvent* event);
//! Hands a key or a drop of URLs to the main window's own handler.
void mainWindowKeyPress(QKeyEvent* event);
void mainWindowDrop(QDropEvent* event);

// The playlist panel (PlayListDialog::Instance()).
void refreshPlaylistPanel(); //!< PlayListDialog::updateUIRateLimited
void refreshPlaylistContents();
void clearPlaylistPanelSearch();

// Side panel, comments window, browsers and dialogs of the main window.
bool sidebarNotesVisible();
bool sidebarMireloBrowserVisible();
void refreshSidebar(); //!< Sidebar::UpdateUserInterface
// The side panel's playlist views: its table and search, the group combo, the asset-service
// table and the context menus of both (no table, not visible, an empty search without a panel).
PlaylistTable* sidebarPlaylistTable();           //!< Sidebar::GetPlaylistTable
PlaylistTable* builtSidebarPlaylistTable();      //!< the same, null while the panel is not built
bool sidebarPlaylistVisible();                   //!< Sidebar::IsPlayListVisible
QString sidebarPlaylistSearch();                 //!< Sidebar::PlaylistSearchString
void clearSidebarSearch();                       //!< Sidebar::ClearSearch
void rebuildSidebarGroupCombo();                 //!< Sidebar::RebuildPlaylistGroupCombo
bool sidebarMireloPlaylistVisible();             //!< Sidebar::IsPlayListVisibleMirelo
PlaylistTable* sidebarMireloPlaylistTable();     //!< Sidebar::GetPlaylistTableMirelo
void updateSidebarMireloPlaylist();              //!< Sidebar::UpdatePlaylistTableMirelo
void showSidebarContextMenu(QMouseEvent* event); //!< Sidebar::ShowContextMenu
void showSidebarMireloContextMenu(QMouseEvent* event); //!< Sidebar::ShowMireloBrowserContextMenu
// The asset-service browser window's playlist views and refresh, while the window exists (no
// table, not visible without it).
bool mireloBrowserPlaylistVisible();                   //!< MireloBrowserDialog::IsPlayListVisible
PlaylistTable* mireloBrowserPlaylistTable();           //!< MireloBrowserDialog::GetPlaylistTable
void updateMireloBrowserPlaylist();                    //!< MireloBrowserDialog::UpdatePlaylistTable
void showMireloBrowserContextMenu(QMouseEvent* event); //!< ShowMireloBrowserContextMenu
void refreshMireloBrowser();                           //!< MireloBrowserDialog::UpdateUserInterface
// The bulk uploader, while it exists: an item's download progress in its queue, items of the
// playlist queued for upload (the window shown and raised first), and an item dropped from
// the queue (the window redrawn when it is shown).
void bulkUploaderLoadingProgress(unsigned int id);
void bulkUploaderAddFromPlaylist(const std::vector<unsigned int>& ids);
void removeBulkUpload(unsigned int id);
void refreshNotesWindow();
bool notesWindowVisible();
void refreshFlowBrowser();
void refreshOrvaneBrowser();
bool mireloBrowserVisible();
bool bulkUploaderVisible();
bool compareDialogVisible();
bool flowOwnershipDialogVisible();
void refreshFlowOwnershipDialog(); //!< ShotgunOwnershipChangeDialog::UpdateUserInterface
void refreshCompareDialog();
//! Redraws the download progress in the compare dialog's item lists while it is shown.
void compareDialogLoadingProgress();

// The transfers: the download and upload controllers, the credential prompts of refused
// transfers and the remote file browser's. Each call does nothing (and answers null) while its
// controller or prompt does not exist; none makes one.
void addDownloadTask(unsigned int id);   //!< DownloadController::addDownloadTask
void abortDownloadTask(unsigned int id); //!< DownloadController::abortDownloadTask
void abortUploadTask(unsigned int id);   //!< UploadController::abortUploadTask
//! DownloadController::addShotgunResolveRedirectURLTask; false when there is no controller to
//! ask.
bool resolveFlowRedirectUrl(const QString& url, int versionId);
TransferAuthPrompt* downloadAuthPrompt();
TransferAuthPrompt* uploadAuthPrompt();
//! The account the remote file browser shows, and its prompt (refilled and shown).
std::shared_ptr<FileTransferAccount> browsedAccount();
void showBrowseAuthPrompt();
//! A freshly signed URL of an S3 or Alibaba Cloud OSS account for the sync session; an invalid
//! one for another kind, or when the account has no bucket or no key id.
QUrl storageUrlForVexa(const std::shared_ptr<FileTransferAccount>& account);

// The viewer, when there is one: its redraw (ViewController::ViewUpdated), and the current
// item's current frame rendered offscreen (null without a viewer or a frame).
void viewUpdated(bool force);
std::shared_ptr<vl::image::Image> renderCurrentFrame();

} // namespace playlistneighbours

//! The main window's font scale (1 while there is no main window).
float PlaylistViewFontScale();
//! The graphic of a resource for the current colour mode.
QString PlaylistViewGraphic(const QString& path);

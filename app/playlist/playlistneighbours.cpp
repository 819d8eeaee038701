#include "app/playlist/playlistneighbours.h"

#include "app/annotations/noteswindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/sequencedialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/filetransferbrowseauthdialog.h"
#include "app/transfer/filetransferdownloadauthdialog.h"
#include "app/transfer/filetransferuploadauthdialog.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/uploadcontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/comparedialog.h"

#include <QDropEvent>
#include <QKeyEvent>

namespace playlistneighbours {

namespace {

Sidebar* sidebar() {
    return Sidebar::current();
}

//! A dialog of the main window, or null while there is no window or no such dialog.
template <typename Dialog>
Dialog* dialog(Dialog* MainWindow::*member) {
    MainWindow* window = getMainWindow();
    return window ? window->*member : nullptr;
}

//! A dialog made after the window's first frame: null until it is made (nothing to refresh,
//! nothing shown).
template <typename Dialog>
Dialog* dialog(DeferredDialog<Dialog> MainWindow::*member) {
    MainWindow* window = getMainWindow();
    return window ? (window->*member).made() : nullptr;
}

template <typename Dialog>
bool visible(Dialog* MainWindow::*member) {
    const Dialog* shown = dialog(member);
    return shown && shown->isVisible();
}

template <typename Dialog>
bool visible(DeferredDialog<Dialog> MainWindow::*member) {
    const Dialog* shown = dialog(member);
    return shown && shown->isVisible();
}

} // namespace

void checkFor360Drawings() {
    if (MainWindow* window = getMainWindow()) {
        window->CheckFor360Drawings();
    }
}

void refreshMainWindow() {
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
}

void updateBannerText() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateBannerText();
    }
}

void buildComboPlaylist() {
    if (MainWindow* window = getMainWindow()) {
        window->buildComboPlaylist();
    }
}

void exportSequenceToOtio(unsigned int id) {
    if (MainWindow* window = getMainWindow()) {
        window->ExportSequenceMovieToOtio(id);
    }
}

void refreshSequenceEditor() {
    if (SequenceDialog* editor = dialog(&MainWindow::sequenceDialog);
        editor && editor->isVisible()) {
        emit editor->updateUINow();
    }
}

void closeNotesAndInfoBrowserWindows(bool clear) {
    if (MainWindow* window = getMainWindow()) {
        window->closeNotesAndInfoBrowserWindows(clear);
    }
}

bool isHotKey(QKeyEvent* event) {
    return MainWindow::IsKeyEventHotKey(event);
}

void mainWindowKeyPress(QKeyEvent* event) {
    if (MainWindow* window = getMainWindow()) {
        window->keyPressEvent(event);
    }
}

void mainWindowDrop(QDropEvent* event) {
    if (MainWindow* window = getMainWindow()) {
        window->dropEvent(event);
    }
}

void refreshPlaylistPanel() {
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updateUIRateLimited();
    }
}

void refreshPlaylistContents() {
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->updatePlaylistContents();
    }
}

void clearPlaylistPanelSearch() {
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->clearSearch();
    }
}

bool sidebarNotesVisible() {
    const Sidebar* panel = sidebar();
    return panel && panel->IsNotesVisible();
}

bool sidebarMireloBrowserVisible() {
    const Sidebar* panel = sidebar();
    return panel && panel->IsMireloBrowserVisible();
}

void refreshSidebar() {
    if (Sidebar* panel = sidebar()) {
        panel->UpdateUserInterface();
    }
}

PlaylistTable* sidebarPlaylistTable() {
    Sidebar* panel = sidebar();
    return panel ? panel->GetPlaylistTable() : nullptr;
}

PlaylistTable* builtSidebarPlaylistTable() {
    Sidebar* panel = sidebar();
    return panel && panel->isBuilt() ? panel->GetPlaylistTable() : nullptr;
}

bool sidebarPlaylistVisible() {
    const Sidebar* panel = sidebar();
    return panel && panel->IsPlayListVisible();
}

QString sidebarPlaylistSearch() {
    Sidebar* panel = sidebar();
    return panel ? panel->PlaylistSearchString() : QString();
}

void clearSidebarSearch() {
    if (Sidebar* panel = sidebar()) {
        panel->ClearSearch();
    }
}

void rebuildSidebarGroupCombo() {
    if (Sidebar* panel = sidebar()) {
        panel->RebuildPlaylistGroupCombo();
    }
}

bool sidebarMireloPlaylistVisible() {
    Sidebar* panel = sidebar();
    return panel && panel->IsPlayListVisibleMirelo();
}

PlaylistTable* sidebarMireloPlaylistTable() {
    Sidebar* panel = sidebar();
    return panel ? panel->GetPlaylistTableMirelo() : nullptr;
}

void updateSidebarMireloPlaylist() {
    if (Sidebar* panel = sidebar()) {
        panel->UpdatePlaylistTableMirelo();
    }
}

void showSidebarContextMenu(QMouseEvent* event) {
    if (Sidebar* panel = sidebar()) {
        panel->ShowContextMenu(event);
    }
}

void showSidebarMireloContextMenu(QMouseEvent* event) {
    if (Sidebar* panel = sidebar()) {
        panel->ShowMireloBrowserContextMenu(event);
    }
}

bool mireloBrowserPlaylistVisible() {
    MireloBrowserDialog* browser = MireloBrowserDialog::instance;
    return browser && browser->IsPlayListVisible();
}

PlaylistTable* mireloBrowserPlaylistTable() {
    MireloBrowserDialog* browser = MireloBrowserDialog::instance;
    return browser ? browser->GetPlaylistTable() : nullptr;
}

void updateMireloBrowserPlaylist() {
    if (MireloBrowserDialog* browser = MireloBrowserDialog::instance) {
        browser->UpdatePlaylistTable();
    }
}

void showMireloBrowserContextMenu(QMouseEvent* event) {
    if (MireloBrowserDialog* browser = MireloBrowserDialog::instance) {
        browser->ShowMireloBrowserContextMenu(event);
    }
}

void refreshMireloBrowser() {
    if (MireloBrowserDialog* browser = MireloBrowserDialog::instance) {
        browser->UpdateUserInterface();
    }
}

void bulkUploaderLoadingProgress(unsigned int id) {
    if (MireloBulkUploaderDialog* uploader = MireloBulkUploaderDialog::current()) {
        uploader->updateLoadingProgress(id);
    }
}

void bulkUploaderAddFromPlaylist(const std::vector<unsigned int>& ids) {
    if (MireloBulkUploaderDialog* uploader = MireloBulkUploaderDialog::current()) {
        uploader->show();
        uploader->raise();
        uploader->addFromPlaylist(ids);
    }
}

void removeBulkUpload(unsigned int id) {
    if (MireloBulkUploaderDialog* uploader = MireloBulkUploaderDialog::current()) {
        uploader->removeFileUpload(id);
        if (uploader->isVisible()) {
            uploader->updateUserInterface();
        }
    }
}

void refreshNotesWindow() {
    // A comments window not made yet has nothing to refresh: it fills itself when it is shown.
    if (notesWindowExists()) {
        getNotesWindow()->updateUserInterface();
    }
}

bool notesWindowVisible() {
    return notesWindowExists() && getNotesWindow()->isVisible();
}

void refreshFlowBrowser() {
    if (ShotgunBrowserWindow* browser = dialog(&MainWindow::shotgunBrowserWindow)) {
        browser->updateUserInterface();
    }
}

void refreshOrvaneBrowser() {
    if (OrvaneBrowserDialog* browser = dialog(&MainWindow::orvaneBrowserDialog)) {
        browser->updateUserInterface();
    }
}

bool mireloBrowserVisible() {
    return visible(&MainWindow::mireloBrowserDialog);
}

bool bulkUploaderVisible() {
    return visible(&MainWindow::mireloBulkUploaderDialog);
}

bool compareDialogVisible() {
    return visible(&MainWindow::compareDialog);
}

bool flowOwnershipDialogVisible() {
    return visible(&MainWindow::shotgunOwnershipChangeDialog);
}

void refreshFlowOwnershipDialog() {
    if (ShotgunOwnershipChangeDialog* ownership =
            dialog(&MainWindow::shotgunOwnershipChangeDialog)) {
        ownership->UpdateUserInterface();
    }
}

void refreshCompareDialog() {
    // A hidden compare dialog fills its lists (an icon per item) when it is shown.
    CompareDialog* compare = dialog(&MainWindow::compareDialog);
    if (compare && compare->isVisible()) {
        emit compare->updateUINow();
    }
}

void compareDialogLoadingProgress() {
    CompareDialog* compare = dialog(&MainWindow::compareDialog);
    if (compare && compare->isVisible()) {
        compare->updateLoadingProgress();
    }
}

void addDownloadTask(unsigned int id) {
    if (DownloadController::instance) {
        DownloadController::instance->addDownloadTask(id);
    }
}

void abortDownloadTask(unsigned int id) {
    if (DownloadController::instance) {
        DownloadController::instance->abortDownloadTask(id);
    }
}

void abortUploadTask(unsigned int id) {
    if (UploadController::instance) {
        UploadController::instance->abortUploadTask(id);
    }
}

bool resolveFlowRedirectUrl(const QString& url, int versionId) {
    if (!DownloadController::instance) {
        return false;
    }
    DownloadController::instance->addShotgunResolveRedirectURLTask(url, versionId);
    return true;
}

TransferAuthPrompt* downloadAuthPrompt() {
    return FileTransferDownloadAuthDialog::current();
}

TransferAuthPrompt* uploadAuthPrompt() {
    return FileTransferUploadAuthDialog::current();
}

std::shared_ptr<FileTransferAccount> browsedAccount() {
    return FileTransferBrowseAuthDialog::current() && TransferBrowserController::instance
               ? TransferBrowserController::instance->account
               : nullptr;
}

void showBrowseAuthPrompt() {
    if (FileTransferBrowseAuthDialog* prompt = FileTransferBrowseAuthDialog::current()) {
        prompt->updateDetails();
        prompt->show();
        prompt->raise();
    }
}

QUrl storageUrlForVexa(const std::shared_ptr<FileTransferAccount>& account) {
    return SignedStorageUrl(account);
}

void viewUpdated(bool force) {
    if (ViewController::instance) {
        ViewController::instance->ViewUpdated(force);
    }
}

std::shared_ptr<vl::image::Image> renderCurrentFrame() {
    GLWidget* viewer =
        ViewController::instance ? ViewController::instance->GetRenderTarget() : nullptr;
    return viewer ? viewer->RenderCurrentFrameToTlImage(GetMediaController()->currentMovieId)
                  : nullptr;
}

} // namespace playlistneighbours

float PlaylistViewFontScale() {
    const MainWindow* window = getMainWindow();
    return window ? window->GetFontScale() : 1.0F;
}

QString PlaylistViewGraphic(const QString& path) {
    return MainWindow::GetGraphicForMode(path);
}

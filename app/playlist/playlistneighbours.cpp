/*
 * Looks up the window, dialog or controller a playlist call is meant for and forwards the call,
 * with a quiet fallback (nothing done, null, false or an empty value) when the target is absent.
 * Targets are looked up again at each call and not kept. Five of the refreshes first ask `noted`,
 * which records them as bits in one shared state while a `GatheredRefreshes` lives; the destructor
 * of the last one calls the same functions again, and this time they do the work. Work handed to
 * `inATurnOfItsOwn` is queued in that state too and leaves it through timers.
 */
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

#include "app/core/backgroundturns.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace playlistneighbours {

namespace {

Sidebar* sidebar() {
    return Sidebar::current();
}

//! A dialog of the main window, or null while there is no window or no such dialog.
template <typename Dialog>
Dialog* dialog(Dialog* MainWindow::*member) {
    // `member` names which of the window's dialog pointers to read, so one template serves them
    // all and the test for a missing window stands in one place.
    MainWindow* window = getMainWindow();
    return window ? window->*member : nullptr;
}

//! A dialog made after the window's first frame: null until it is made (nothing to refresh,
//! nothing shown).
template <typename Dialog>
Dialog* dialog(DeferredDialog<Dialog> MainWindow::*member) {
    MainWindow* window = getMainWindow();
    // The parentheses are needed: a call binds tighter than `->*`.
    return window ? (window->*member).made() : nullptr;
}

// The type of the member picks the matching `dialog` overload. A missing window, a dialog not made
// yet and a hidden dialog all answer false.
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

//! The refreshes noted while refreshes are gathered, in the order they run.
enum Refresh : unsigned {
    // One bit for each refresh, so a set of them fits in one unsigned: main window and side panel
    // together are 1 | 16 = 17. A new refresh needs its own bit here, a `noted` test in its
    // function and a branch in the destructor's loop; without that branch its bit would be cleared
    // and the refresh lost.
    MainWindowRefresh = 1U << 0U,
    BannerRefresh = 1U << 1U,
    SequenceEditorRefresh = 1U << 2U,
    NotesWindowRefresh = 1U << 3U,
    SidebarRefresh = 1U << 4U,
};

// `depth` counts the living `GatheredRefreshes`, which may nest; `noted` holds the `Refresh` bits
// asked for meanwhile.
struct Gathered {
    int depth = 0;
    unsigned noted = 0;
    //! What waits for a turn of its own after the last ends (`inATurnOfItsOwn`).
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> later;
};

// The state has no lock, so gathering and the refreshes belong on one thread, the one that runs
// the windows.
Gathered& gathered() {
    static Gathered state;
    return state;
}

//! True when the refresh is noted for later, false when it is to run now.
bool noted(Refresh refresh) {
    Gathered& state = gathered();
    if (0 == state.depth) {
        return false;
    }
    // Asking again sets a bit that is already set, so a thousand requests still end in one
    // refresh.
    state.noted |= refresh;
    return true;
}

} // namespace

GatheredRefreshes::GatheredRefreshes() {
    ++gathered().depth;
}

GatheredRefreshes::~GatheredRefreshes() {
    Gathered& state = gathered();
    // With two nested, the inner one brings the depth from 2 to 1 and leaves the notes alone; the
    // outer one brings it to 0 and runs them. The depth has to drop before the loop: at 1 the
    // functions called below would only note themselves again and the loop would not end.
    if (--state.depth > 0) {
        return;
    }
    // Each runs as it would have at once; one asked for by another's run runs then too.
    while (0 != state.noted) {
        // The set is copied and cleared before anything runs, so a bit noted during the run is
        // kept for another pass and not wiped afterwards.
        const unsigned noted = state.noted;
        state.noted = 0;
        if (0 != (noted & MainWindowRefresh)) {
            refreshMainWindow();
        }
        if (0 != (noted & BannerRefresh)) {
            updateBannerText();
        }
        if (0 != (noted & SequenceEditorRefresh)) {
            refreshSequenceEditor();
        }
        if (0 != (noted & NotesWindowRefresh)) {
            refreshNotesWindow();
        }
        if (0 != (noted & SidebarRefresh)) {
            refreshSidebar();
        }
    }
    // Each waits for what the run left and what came due meanwhile (deleted menus, layouts,
    // repaints, the timers' ticks), which a first shortest pause lets run, then for a second,
    // in which the event loop waits for input.
    auto later = std::move(state.later);
    // A moved-from vector has no promised content; clearing it makes sure that the next gathering
    // starts empty.
    state.later.clear();
    for (auto& [context, work] : later) {
        // The `QPointer` turns null when its object is deleted, which drops the work. Work queued
        // with a null context is dropped here as well.
        if (context) {
            QObject* target = context.data();
            // `target` is also the timers' context object: Qt does not run the callback once it is
            // deleted, so the raw pointer captured here is valid whenever the outer callback uses
            // it to start the second timer.
            QTimer::singleShot(pauseAfterTurnMs(0), target, [target, work = std::move(work)] {
                QTimer::singleShot(pauseAfterTurnMs(0), target, work);
            });
        }
    }
}

bool GatheredRefreshes::active() {
    return gathered().depth > 0;
}

void GatheredRefreshes::inATurnOfItsOwn(QObject* context, std::function<void()> work) {
    Gathered& state = gathered();
    // With nothing gathered the work runs inside this call, before it returns, and `context` is
    // not looked at.
    if (0 == state.depth) {
        work();
        return;
    }
    state.later.emplace_back(context, std::move(work));
}

QWidget* mainWindow() {
    return getMainWindow();
}

void checkFor360Drawings() {
    if (MainWindow* window = getMainWindow()) {
        window->CheckFor360Drawings();
    }
}

void refreshMainWindow() {
    // The note is made before the window is looked up, so a window that appears while refreshes
    // are gathered is still refreshed at the end.
    if (noted(MainWindowRefresh)) {
        return;
    }
    if (MainWindow* window = getMainWindow()) {
        emit window->updateUINow();
    }
}

void updateBannerText() {
    if (noted(BannerRefresh)) {
        return;
    }
    if (MainWindow* window = getMainWindow()) {
        window->UpdateBannerText();
    }
}

void autoSaveRefused(const QString& folder, const QString& reason, const QString& keptIn) {
    if (MainWindow* window = getMainWindow()) {
        window->ShowAutoSaveRefused(folder, reason, keptIn);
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
    if (noted(SequenceEditorRefresh)) {
        return;
    }
    // Visibility is tested when the refresh runs, not when it is noted: an editor closed in
    // between is skipped, one opened in between is refreshed.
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
    // A static call, so it answers without a main window too.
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

// This is not one of the gathered refreshes: it reaches the panel at once even while a
// `GatheredRefreshes` lives.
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
    if (noted(SidebarRefresh)) {
        return;
    }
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
    // `isBuilt` is asked first, so a panel not built yet never gets the call for its table.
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
    // The playlist views go through the dialog's own static pointer, while `mireloBrowserVisible`
    // reads the main window's member.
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
        // The window is shown and raised even when `ids` is empty.
        uploader->show();
        uploader->raise();
        uploader->addFromPlaylist(ids);
    }
}

void removeBulkUpload(unsigned int id) {
    if (MireloBulkUploaderDialog* uploader = MireloBulkUploaderDialog::current()) {
        // The item leaves the queue even while the window is hidden; only the redraw depends on
        // visibility.
        uploader->removeFileUpload(id);
        if (uploader->isVisible()) {
            uploader->updateUserInterface();
        }
    }
}

void refreshNotesWindow() {
    if (noted(NotesWindowRefresh)) {
        return;
    }
    // A comments window not made yet has nothing to refresh: it fills itself when it is shown.
    if (notesWindowExists()) {
        getNotesWindow()->updateUserInterface();
    }
}

bool notesWindowVisible() {
    // The existence test must come first: `getNotesWindow` makes the window on first use, and a
    // mere question should not create one.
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
    // Without a controller the request is dropped, not kept for later, and the caller is not told.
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
    // True means only that the task was handed over; it says nothing about whether the URL
    // resolves.
    return true;
}

TransferAuthPrompt* downloadAuthPrompt() {
    // The dialog is returned as its `TransferAuthPrompt` base; a null pointer stays null in that
    // conversion.
    return FileTransferDownloadAuthDialog::current();
}

TransferAuthPrompt* uploadAuthPrompt() {
    return FileTransferUploadAuthDialog::current();
}

std::shared_ptr<FileTransferAccount> browsedAccount() {
    // Both are needed: with the controller but no prompt, the answer is still null.
    return FileTransferBrowseAuthDialog::current() && TransferBrowserController::instance
               ? TransferBrowserController::instance->account
               : nullptr;
}

void showBrowseAuthPrompt() {
    if (FileTransferBrowseAuthDialog* prompt = FileTransferBrowseAuthDialog::current()) {
        // The details are filled in before the prompt is shown, so it does not appear with those
        // of an earlier account.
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
    // The item's id is read at the moment of the call, so the frame belongs to whatever item is
    // current then.
    return viewer ? viewer->RenderCurrentFrameToTlImage(GetMediaController()->currentMovieId)
                  : nullptr;
}

} // namespace playlistneighbours

float PlaylistViewFontScale() {
    const MainWindow* window = getMainWindow();
    // 1 leaves sizes unchanged when they are multiplied by the scale.
    return window ? window->GetFontScale() : 1.0F;
}

QString PlaylistViewGraphic(const QString& path) {
    return MainWindow::GetGraphicForMode(path);
}

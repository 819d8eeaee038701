/*
 * Wraps one browser panel in a window of its own and passes the window's operations on to it. The
 * constructor registers the window as the shared instance and hooks the viewer's local-files link
 * to it; the destructor undoes both. Thumbnail refreshes arrive through a static callback that
 * finds the window by that instance and spaces them with a time stamp and a pending flag. Opening
 * the local files goes through a free function that picks this window or the side panel at the
 * moment of the call.
 */
#include "app/mirelo/mirelobrowserdialog.h"

#include "app/core/platform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewerlinks.h"

#include "ui_mirelobrowserdialog.h"

#include <QCoreApplication>
#include <QTimer>

#include <cassert>
#include <cmath>

MireloBrowserDialog* MireloBrowserDialog::instance = nullptr;
std::function<int64_t()> MireloBrowserDialog::thumbnailClock;

namespace {

// The throttle reads its time only here, so a replaced clock governs both the comparison and the
// stored time stamp.
int64_t thumbnailSecondsNow() {
    if (MireloBrowserDialog::thumbnailClock) {
        return MireloBrowserDialog::thumbnailClock();
    }
    return wholeSecondsNow();
}

// Without a main window this is false, so a browser window standing alone still refreshes its
// thumbnails.
bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

// The hook captures no window: the browser in use is looked up on each call, so a changed
// preference takes effect without hooking again.
void installHooks() {
    GetViewerLinks().openLocalFileBrowser = [] { OpenLocalFilesInBrowserInUse(); };
}

void removeHooks() {
    GetViewerLinks().openLocalFileBrowser = nullptr;
}

} // namespace

MireloBrowserDialog::MireloBrowserDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_MireloBrowserDialog) {
    ui->setupUi(this);
    if (objectName().isEmpty()) {
        setObjectName("MireloBrowserDialog");
    }
    // The size laid out in the form becomes the lower limit.
    setMinimumSize(size());
    instance = this;
    installHooks();
}

MireloBrowserDialog::~MireloBrowserDialog() {
    // Only the registered window clears the pointer and the hook. If a second window has been made
    // since, both belong to that one and must survive the end of the first.
    if (instance == this) {
        removeHooks();
        instance = nullptr;
    }
    delete ui;
}

MireloBrowserDialog* TheMireloBrowserWindow() {
    // In a build with NDEBUG the check is gone and a null pointer would be returned, so callers
    // have to be sure that the window exists.
    assert(MireloBrowserDialog::instance);
    return MireloBrowserDialog::instance;
}

void OpenLocalFilesInBrowserInUse() {
    // When the window is the browser in use but has not been made, nothing opens; the side panel
    // is no fallback.
    if (BrowserWindowInUse()) {
        if (MireloBrowserDialog::instance) {
            MireloBrowserDialog::instance->OpenLocalFileBrowser();
        }
    } else if (MainWindow* window = getMainWindow()) {
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->OpenLocalFileBrowserMirelo();
        }
    }
}

MireloBrowserWidget* MireloBrowserDialog::browser() const {
    return ui->mireloBrowserWidget;
}

void MireloBrowserDialog::UpdateUserInterface() {
    ui->mireloBrowserWidget->UpdateUserInterface();
    if (MainWindow* window = getMainWindow()) {
        window->UpdateShareButton();
    }
}

void MireloBrowserDialog::ShowAndUpdate() {
    // Shown before the panel is refreshed, because the panel's UpdateUserInterface returns at once
    // while it is not visible.
    show();
    raise();
    ui->mireloBrowserWidget->ShowAndUpdate();
}

void MireloBrowserDialog::OpenLocalFileBrowser() {
    show();
    raise();
    ui->mireloBrowserWidget->OpenLocalFileBrowser();
}

void MireloBrowserDialog::UpdateSearchAndPathMirelo() {
    if (isVisible()) {
        ui->mireloBrowserWidget->UpdateSearchAndPath();
    }
}

// With the last refresh in second 100, a call at 100.9 reads 100, finds no whole second passed and
// starts the timer. Further calls return on the pending flag until the timer refreshes the cells
// at about 101.9 and stores 101.
void MireloBrowserDialog::UpdateThumbnails() {
    MireloBrowserDialog* window = instance;
    if (!window || mainWindowClosing() || window->thumbnailUpdatePending) {
        return;
    }
    const int64_t now = thumbnailSecondsNow();
    // If the clock was set back the difference is negative and the call takes the timer's way,
    // which stores the new time, so the throttle recovers after one delayed refresh.
    if (now - window->lastThumbnailUpdate > 0) {
        window->lastThumbnailUpdate = now;
        window->UpdateAssetThumbnailsInCells();
        return;
    }
    window->thumbnailUpdatePending = true;
    // The timer hangs on the application object, not on the window, so the window may be gone when
    // it fires; that is why the instance is read again instead of being captured.
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
        MireloBrowserDialog* shown = instance;
        if (!shown || mainWindowClosing()) {
            return;
        }
        shown->UpdateAssetThumbnailsInCells();
        // Cleared after the refresh, so a callback that arrives during the refresh is dropped
        // instead of starting another timer.
        shown->thumbnailUpdatePending = false;
        shown->lastThumbnailUpdate = thumbnailSecondsNow();
    });
}

// Passed to the panel.

void MireloBrowserDialog::UpdateCollectionTree(MireloCollection* node) {
    ui->mireloBrowserWidget->UpdateCollectionTree(node);
}

void MireloBrowserDialog::UpdateAssetThumbnailsInCells() {
    ui->mireloBrowserWidget->UpdateAssetThumbnailsInCells();
}

void MireloBrowserDialog::ClearSearch() {
    ui->mireloBrowserWidget->ClearSearch();
}

void MireloBrowserDialog::UpdateView() {
    ui->mireloBrowserWidget->UpdateView();
}

void MireloBrowserDialog::ShowStatusMessage(QString& text, QColor colour, int seconds) {
    ui->mireloBrowserWidget->ShowStatusMessage(text, colour, seconds);
}

void MireloBrowserDialog::SelectCollectionInTree(QString& collectionId) {
    ui->mireloBrowserWidget->SelectCollectionInTree(collectionId);
}

void MireloBrowserDialog::ClearCollectionTree() {
    ui->mireloBrowserWidget->ClearCollectionTree();
}

bool MireloBrowserDialog::IsPlayListVisible() {
    return ui->mireloBrowserWidget->IsPlayListVisible();
}

void MireloBrowserDialog::UpdatePlaylistTable() {
    ui->mireloBrowserWidget->UpdatePlaylistTable();
}

void MireloBrowserDialog::ShowMireloBrowserContextMenu(QMouseEvent* event) {
    ui->mireloBrowserWidget->ShowMireloBrowserContextMenu(event);
}

PlaylistTable* MireloBrowserDialog::GetPlaylistTable() {
    return ui->mireloBrowserWidget->GetPlaylistTable();
}

void MireloBrowserDialog::ShowCollectionTree(bool show) {
    ui->mireloBrowserWidget->ShowCollectionTree(show);
}

bool MireloBrowserDialog::IsCollectionTreeVisible() {
    return ui->mireloBrowserWidget->IsCollectionTreeVisible();
}

// The side panel's transfer operations on the selected playlist items: download from, upload
// to and browse the user's transfer accounts, forget local files, and the account settings.
#include "app/sidepanel/sidebar.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisttable.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferaccountswindow.h"
#include "app/transfer/transferbrowsercontroller.h"
#include "app/transfer/uploadcontroller.h"

#include "ui_sidebar.h"

#include <QAction>
#include <QMenu>

namespace {

// True for a transfer in either direction, so an upload in progress also rules out a download of
// the same item.
bool transferring(const Movie& movie) {
    return movie.downloading || movie.uploading;
}

// An item can be fetched when it has an account to come from, nothing is running for it, and it
// has no local path yet. The menu entry and Download() use this same test.
bool downloadable(const Movie& movie) {
    return movie.fileTransferAccount && !transferring(movie) && movie.filePath.empty();
}

//! Where an account logs in, password included: an FTP account keeps its login beside its URL.
QUrl loginOf(const FileTransferAccount& account) {
    // For an FTP account the login is put together from separate fields. Other kinds return their
    // URL as it is, with whatever login it contains.
    if (const auto* ftp = dynamic_cast<const FTPFileTransferAccount*>(&account)) {
        QUrl login;
        login.setScheme(ftp->getFtpScheme());
        login.setHost(ftp->host);
        login.setPort(ftp->port);
        login.setUserName(ftp->username);
        login.setPassword(ftp->password);
        return login;
    }
    return account.url;
}

//! The item's account takes the password of the user's own saved account for the same server
//! and user, as typed credentials are taken: beside the URL, never in it.
void takeSavedCredentials(FileTransferAccount& account) {
    const QUrl wanted = loginOf(account);
    // The first saved account that matches is used. Without a match the item's account is left as
    // it was.
    for (const std::shared_ptr<FileTransferAccount>& saved :
         GetApplicationState()->fileTransferAccounts) {
        if (!saved) {
            continue;
        }
        const QUrl login = loginOf(*saved);
        // Saved accounts without a password are of no use here. Scheme and host are compared
        // without regard to case, port and user name exactly. QUrl reports a missing port as -1,
        // so an address without a port does not match one that names it.
        if (login.password().isEmpty() ||
            0 != login.scheme().compare(wanted.scheme(), Qt::CaseInsensitive) ||
            0 != login.host().compare(wanted.host(), Qt::CaseInsensitive) ||
            login.port() != wanted.port() || login.userName() != wanted.userName()) {
            continue;
        }
        account.sessionUserName = login.userName();
        account.sessionPassword = login.password();
        return;
    }
}

// Transfers change what the main window's playlist box and the panel show, so both are rebuilt,
// the panel last.
void refreshAfterTransferChange(Sidebar* panel) {
    if (MainWindow* window = getMainWindow()) {
        window->buildComboPlaylist();
    }
    panel->UpdateUserInterface();
}

} // namespace

// Fills the given menu and hands the two submenus back through the pointers, which must not be
// null. The caller keeps them so that their actions can be freed later.
void Sidebar::SetupTransferMenu(QMenu* menu, QMenu** uploadMenu, QMenu** addFromServerMenu) {
    // The panel is the parent of this and the other two direct entries, so they outlive the menu
    // unless the caller gives them a new parent.
    auto* download = new QAction(tr("Download Selected Media"), this);
    download->setEnabled(EnableDownloadContextMenu());
    connect(download, &QAction::triggered, this, &Sidebar::Download);
    menu->addAction(download);
    QMenu* upload = menu->addMenu(tr("Upload To Server"));
    // One connection serves the whole submenu: QMenu passes on the chosen action, and its data
    // tells Upload() which account is meant.
    connect(upload, &QMenu::triggered, this, &Sidebar::Upload);
    QMenu* browse = menu->addMenu(tr("Add From Server"));
    connect(browse, &QMenu::triggered, this, &Sidebar::Browse);
    *uploadMenu = upload;
    *addFromServerMenu = browse;

    const std::vector<std::shared_ptr<FileTransferAccount>>& accounts =
        GetApplicationState()->fileTransferAccounts;
    if (!accounts.empty()) {
        // Uploading needs a selection, while adding from a server needs the right to edit. The two
        // submenus are therefore enabled by different conditions.
        const bool selection = ui->tableWidgetPlaylist->selectionModel()->hasSelection();
        const bool edit = GetApplicationController()->UserMayControl();
        QList<QAction*> uploads;
        for (size_t i = 0; i < accounts.size(); ++i) {
            const FileTransferAccount& account = *accounts[i];
            auto* action = new QAction(QIcon(account.getIconPath()), account.accountName, upload);
            // The data is the position in the settings' account list, not the account itself.
            // Upload() and Browse() check the range again, as the list may have become shorter
            // while the menu was open.
            action->setData(static_cast<int>(i));
            action->setEnabled(selection);
            uploads << action;
            // Every account gets an upload entry, but only a browseable one is offered under "Add
            // From Server".
            if (account.browseable) {
                auto* entry =
                    new QAction(QIcon(account.getIconPath()), account.accountName, browse);
                entry->setData(static_cast<int>(i));
                entry->setEnabled(edit);
                browse->addAction(entry);
            }
        }
        upload->addActions(uploads);
    }

    auto* clear = new QAction(tr("Clear selected transfer status"), this);
    clear->setEnabled(EnableClearTransferStatusMenu());
    connect(clear, &QAction::triggered, this, &Sidebar::ClearSelectedTransferStatus);
    menu->addAction(clear);
    auto* configure = new QAction(tr("Configure Transfer Accounts"), this);
    connect(configure, &QAction::triggered, this, &Sidebar::ConfigureTransferAccounts);
    menu->addAction(configure);
}

bool Sidebar::EnableDownloadContextMenu() {
    const std::vector<unsigned int> chosen = selectedItems();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    bool any = false;
    for (unsigned int id : chosen) {
        const Movie* movie = playlist->GetMovie(id);
        // One downloadable item is enough to enable the entry; Download() skips the rest.
        any = any || (movie && downloadable(*movie));
    }
    playlist->UnLock();
    return any;
}

void Sidebar::Download() {
    const std::vector<unsigned int> chosen = selectedItems();
    PlaylistController* playlist = GetPlaylistController();
    DownloadController* downloads = GetDownloadController();
    playlist->Lock();
    for (unsigned int id : chosen) {
        Movie* movie = playlist->GetMovie(id);
        // Tested again for each item, because its state may have changed since the menu was built.
        if (!movie || !downloadable(*movie)) {
            continue;
        }
        FileTransferAccount& account = *movie->fileTransferAccount;
        // The URL may reach peers, so it keeps no password; the login of the user's own saved
        // account goes with the download instead.
        takeSavedCredentials(account);
        QString name = QString::fromStdString(movie->name);
        account.setupFilenameForVexa(name);
        // The URL may be replaced only after the credentials were looked up: for accounts other
        // than FTP, loginOf() compares this very URL.
        account.url = QUrl(account.getUrlForVexa());
        // Only the id is queued, so the account has to be complete by this point.
        downloads->addDownloadTask(id);
    }
    playlist->UnLock();
    refreshAfterTransferChange(this);
}

void Sidebar::Upload(QAction* action) {
    const std::vector<std::shared_ptr<FileTransferAccount>>& accounts =
        GetApplicationState()->fileTransferAccounts;
    // Without an action the index is -1, which the range check below turns into doing nothing.
    const int index = action ? action->data().toInt() : -1;
    if (index >= 0 && index < static_cast<int>(accounts.size())) {
        UploadSelectedFilesToAccount(accounts[static_cast<size_t>(index)]);
    }
}

// Passes the selection on unfiltered; this method does not judge which items are fit for upload.
void Sidebar::UploadSelectedFilesToAccount(std::shared_ptr<FileTransferAccount> account) {
    GetUploadController()->uploadItemsToAccount(selectedItems(), account);
}

void Sidebar::Browse(QAction* action) {
    const std::vector<std::shared_ptr<FileTransferAccount>>& accounts =
        GetApplicationState()->fileTransferAccounts;
    const int index = action ? action->data().toInt() : -1;
    if (index >= 0 && index < static_cast<int>(accounts.size())) {
        BrowseSelectedAccount(accounts[static_cast<size_t>(index)]);
    }
}

void Sidebar::BrowseSelectedAccount(std::shared_ptr<FileTransferAccount> account) {
    TransferBrowserController* browser = GetTransferBrowserController();
    browser->account = GetApplicationState()->CopyFileTransferAccount(account);
    // The account is set and updated before the dialog is shown, so the dialog opens on the
    // account just chosen and not on the one browsed before.
    browser->update();
    MainWindow* window = getMainWindow();
    if (window && window->fileTransferBrowserDialog) {
        window->fileTransferBrowserDialog->show();
        window->fileTransferBrowserDialog->raise();
        window->fileTransferBrowserDialog->updateUINow();
    }
}

bool Sidebar::EnableUnlocateContextMenu() {
    const std::vector<unsigned int> chosen = selectedItems();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    bool any = false;
    for (unsigned int id : chosen) {
        const Movie* movie = playlist->GetMovie(id);
        // Enabled when at least one selected item has both a local path and a hash, is not a
        // sequence and has no transfer running.
        any = any || (movie && !movie->IsSequence() && !transferring(*movie) &&
                      !movie->filePath.empty() && !movie->hash.empty());
    }
    playlist->UnLock();
    return any;
}

void Sidebar::Unlocate() {
    const std::vector<unsigned int> chosen = selectedItems();
    MediaController* media = GetMediaController();
    const unsigned int current = media->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    for (unsigned int id : chosen) {
        Movie* movie = playlist->GetMovie(id);
        if (!movie || movie->IsSequence()) {
            continue;
        }
        // For the movie on display the media controller acts first, before the movie's own record
        // is changed.
        if (id == current) {
            media->UnlocateMedia();
        }
        movie->UnlocateMovie();
    }
    // The lock covers the whole loop and is released before the interface is rebuilt.
    playlist->UnLock();
    refreshAfterTransferChange(this);
}

bool Sidebar::EnableClearTransferStatusMenu() {
    PlaylistController* playlist = GetPlaylistController();
    for (unsigned int id : selectedItems()) {
        const Movie* movie = playlist->GetMovie(id);
        // Uses the same test as ClearSelectedTransferStatus(), so an enabled entry has at least
        // one status to clear. The search stops at the first hit.
        if (movie && TransferHasEnded(*movie)) {
            return true;
        }
    }
    return false;
}

void Sidebar::ConfigureTransferAccounts() {
    ShowTransferAccountEditors();
}

void Sidebar::AddTransferMenuIfAccounts(QMenu* menu) {
    // Without accounts nothing is added, not even the separator, and the two submenu pointers keep
    // the null that FreePopupMenu() gave them.
    if (GetApplicationState()->fileTransferAccounts.empty()) {
        return;
    }
    menu->addSeparator();
    QMenu* transfers = menu->addMenu(tr("File Transfers"));
    // The submenus are stored in the panel's members, where FreePopupMenu() looks for them.
    SetupTransferMenu(transfers, &popupUploadMenu, &popupAddFromServerMenu);
    // The entries go with the right-click menu, as its own do.
    for (QAction* action : transfers->actions()) {
        // FreeMenuActions() does not descend into this submenu, so its direct entries would stay
        // behind as children of the panel. With the submenu as parent they are deleted together
        // with it. Entries that open a menu belong to that menu and keep their owner.
        if (!action->menu()) {
            action->setParent(transfers);
        }
    }
}
